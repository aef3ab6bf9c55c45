// Test helpers for code that shows message boxes or common dialogs, or ends
// the program: nothing a test runs may wait for a person or end the test
// process. Create one of these at the top of a test; it restores the previous
// state when it goes out of scope.
#pragma once

#include "forms/Dialogs.h"
#include "forms/Forms.h"
#include "services/Program.h"
#include "support/FsTestUtil.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace formstest {

// Installed by the test main for the whole run: a message box or common
// dialog that no scoped answer takes, or an EndProgram that no
// ScopedEndProgram holds, fails the running test at once (a box is answered
// OK or No, a dialog cancelled, the program not ended) instead of waiting
// for a person or ending the test process.
void InstallUnansweredHooks();

// Answers every message box without showing it and records what was asked.
// Answers come from the queue given to Answer(), then from the default
// answer (vbOK for OK-only boxes, else DefaultAnswer).
class ScopedMessageBoxes {
public:
    explicit ScopedMessageBoxes(int defaultAnswer = forms::vbNo);
    ~ScopedMessageBoxes();
    ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
    ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

    // Queues the answer for the next box.
    void Answer(int answer) { queued_.push_back(answer); }
    const std::vector<forms::MessageBoxRequest>& Shown() const { return shown_; }
    size_t Count() const { return shown_.size(); }
    const forms::MessageBoxRequest& Last() const { return shown_.back(); }
    void Clear() { shown_.clear(); }
    int DefaultAnswer = forms::vbNo;

private:
    std::vector<forms::MessageBoxRequest> shown_;
    std::deque<int> queued_;
    forms::MessageBoxHook previous_;
};

// Answers the common dialogs without showing them. Each answer is a function
// that fills the dialog and answers true (OK) or false (Cancel); with no
// queued answer a dialog is cancelled. Records the kinds asked for.
class ScopedDialogs {
public:
    ScopedDialogs();
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

    void Answer(std::function<bool(forms::DialogKind, forms::CommonDialog&)> answer) {
        queued_.push_back(std::move(answer));
    }
    // Shortcuts: the open-file dialog picks this path; the next dialog is cancelled.
    void PickFile(const std::string& path);
    void PickColor(forms::Color c);
    void PickFont(const std::string& name, double size, bool bold, bool italic);
    void Cancel();
    const std::vector<forms::DialogKind>& Shown() const { return shown_; }
    // The dialog's properties as the caller had set them when it was shown.
    const std::vector<std::string>& Filters() const { return filters_; }
    const std::vector<unsigned>& FlagsSeen() const { return flags_; }

private:
    std::deque<std::function<bool(forms::DialogKind, forms::CommonDialog&)>> queued_;
    std::vector<forms::DialogKind> shown_;
    std::vector<std::string> filters_;
    std::vector<unsigned> flags_;
    forms::CommonDialogHook previous_;
};

// Keeps EndProgram from ending the test process: it records the call (the
// windows are closed all the same) and clears the ended state on exit.
class ScopedEndProgram {
public:
    ScopedEndProgram();
    ~ScopedEndProgram();
    ScopedEndProgram(const ScopedEndProgram&) = delete;
    ScopedEndProgram& operator=(const ScopedEndProgram&) = delete;
    bool Ended() const { return ended_; }
    int ExitCode() const { return exitCode_; }
private:
    bool ended_ = false;
    int exitCode_ = -1;
};

// Sets the screen density used by the twips arithmetic for the scope.
class ScopedDpi {
public:
    explicit ScopedDpi(int dpi) { forms::SetScreenDpiOverride(dpi); }
    ~ScopedDpi() { forms::SetScreenDpiOverride(0); }
};

// Points the program folder elsewhere for the scope.
class ScopedAppPath {
public:
    explicit ScopedAppPath(const std::string& path) { pnt::SetAppPathOverride(path); }
    ~ScopedAppPath() { pnt::SetAppPathOverride(""); }
};

// Sends a mouse message to a form's client area at a point in pixels, as the
// system would deliver it (keys: the MK_ flags held after the event).
void MouseAt(forms::Form& form, UINT msg, int x, int y, WPARAM keys = 0);
// The centre of a control's rectangle in its form, pixels.
POINT CenterOf(const forms::Control& c);
// A press and release of the left button at a point (a click).
void ClickAt(forms::Form& form, POINT pt);

// A temporary folder removed (with its files) at the end of the scope.
class ScopedTempDir {
public:
    ScopedTempDir();
    // The folder's path, without a trailing "\".
    const std::string& Path() const { return path_; }
    // Writes a file of the folder (bytes as given); answers its full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
private:
    fstest::TempFolder folder_;
    std::string path_;
};
// Bytes from a text of hexadecimal digit pairs.
std::string FromHex(const std::string& hex);

// Processes window messages for a while (timers included).
void PumpMessagesFor(unsigned milliseconds);
// Processes window messages until the condition holds or the time is up;
// answers the condition.
bool PumpUntil(const std::function<bool()>& condition, unsigned timeoutMs = 5000);

}  // namespace formstest
