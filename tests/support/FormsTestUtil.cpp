/*
 * Keeps a test from stopping at a message box or common dialog, and from being ended by the
 * program under test, by installing hooks that forms calls instead. InstallUnansweredHooks sets
 * hooks that fail the test; a scoped object then puts its own in their place, records the requests
 * and, for boxes and dialogs, takes queued answers first in, first out. Such a hook holds the
 * object's address, so nested scopes must end in reverse order. The other helpers send mouse
 * messages, pump the queue and make test data.
 */
#include "support/FormsTestUtil.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace formstest {

namespace {

void UnexpectedEndProgram(int exitCode)
{
    ADD_FAILURE() << "EndProgram(" << exitCode << ") ran with no ScopedEndProgram";
}

}  // namespace

void InstallUnansweredHooks()
{
    forms::SetMessageBoxHook([](const forms::MessageBoxRequest& r) {
        ADD_FAILURE() << "A message box with no scoped answer: \"" << r.Title << "\": " << r.Text;
        // The low four bits of Style hold the button set; an OK-only box has no No button to
        // answer with.
        return (r.Style & 0xF) == forms::vbOKOnly ? static_cast<int>(forms::vbOK) : static_cast<int>(forms::vbNo);
    });
    forms::SetCommonDialogHook([](forms::DialogKind kind, forms::CommonDialog& d) {
        ADD_FAILURE() << "A common dialog (kind " << static_cast<int>(kind) << ", filter \"" << d.Filter
                      << "\") with no scoped answer";
        return false;
    });
    forms::SetEndProgramHook(&UnexpectedEndProgram);
}

ScopedMessageBoxes::ScopedMessageBoxes(int defaultAnswer) : DefaultAnswer(defaultAnswer)
{
    previous_ = forms::SetMessageBoxHook([this](const forms::MessageBoxRequest& r) {
        shown_.push_back(r);
        // A queued answer wins even for an OK-only box. DefaultAnswer is read at each call, so a
        // test may change it midway.
        if (!queued_.empty()) {
            int a = queued_.front();
            queued_.pop_front();
            return a;
        }
        return (r.Style & 0xF) == forms::vbOKOnly ? static_cast<int>(forms::vbOK) : DefaultAnswer;
    });
}

ScopedMessageBoxes::~ScopedMessageBoxes() { forms::SetMessageBoxHook(previous_); }

ScopedDialogs::ScopedDialogs()
{
    previous_ = forms::SetCommonDialogHook([this](forms::DialogKind kind, forms::CommonDialog& d) {
        shown_.push_back(kind);
        filters_.push_back(d.Filter);
        flags_.push_back(d.Flags);
        if (queued_.empty()) return false;
        // Taken off the queue before it runs, so an answer that queues another or opens a second
        // dialog finds the queue in order.
        auto answer = std::move(queued_.front());
        queued_.pop_front();
        return answer(kind, d);
    });
}

ScopedDialogs::~ScopedDialogs() { forms::SetCommonDialogHook(previous_); }

void ScopedDialogs::PickFile(const std::string& path)
{
    Answer([path](forms::DialogKind, forms::CommonDialog& d) {
        d.FileName = path;
        return true;
    });
}

void ScopedDialogs::PickColor(forms::Color c)
{
    Answer([c](forms::DialogKind, forms::CommonDialog& d) {
        d.SelectedColor = c;
        return true;
    });
}

void ScopedDialogs::PickFont(const std::string& name, double size, bool bold, bool italic)
{
    Answer([=](forms::DialogKind, forms::CommonDialog& d) {
        d.FontName = name;
        d.FontSize = size;
        d.FontBold = bold;
        d.FontItalic = italic;
        return true;
    });
}

void ScopedDialogs::Cancel()
{
    Answer([](forms::DialogKind, forms::CommonDialog&) { return false; });
}

ScopedEndProgram::ScopedEndProgram()
{
    forms::SetEndProgramHook([this](int code) {
        ended_ = true;
        exitCode_ = code;
    });
}

ScopedEndProgram::~ScopedEndProgram()
{
    // Puts back the failing hook, not a saved one, so keep to one such scope at a time.
    forms::SetEndProgramHook(&UnexpectedEndProgram);
    forms::ResetProgramEnded();
}

void MouseAt(forms::Form& form, UINT msg, int x, int y, WPARAM keys)
{
    // The form has handled the message when this returns. Each coordinate is cut to 16 bits: x =
    // -5 travels as 0xFFFB.
    SendMessageA(form.hWnd(), msg, keys, MAKELPARAM(x, y));
}

POINT CenterOf(const forms::Control& c)
{
    RECT r = c.PixelRectInForm();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ClickAt(forms::Form& form, POINT pt)
{
    MouseAt(form, WM_LBUTTONDOWN, pt.x, pt.y, MK_LBUTTON);
    MouseAt(form, WM_LBUTTONUP, pt.x, pt.y, 0);
}

// Needs folder_ declared before path_, since members are initialised in that order.
ScopedTempDir::ScopedTempDir() : path_(folder_.path().substr(0, folder_.path().size() - 1)) {}

std::string ScopedTempDir::Write(const std::string& name, const std::string& bytes) const
{
    std::string full = path_ + "\\" + name;
    fstest::WriteBytes(full, bytes);
    return full;
}

std::string FromHex(const std::string& hex)
{
    std::string out;
    // An odd last digit is dropped: "0AFF1" gives the bytes 0A and FF.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

void PumpMessagesFor(unsigned milliseconds)
{
    DWORD start = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    while (GetTickCount() - start < milliseconds) {
        forms::DoEvents();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    forms::DoEvents();
}

bool PumpUntil(const std::function<bool()>& condition, unsigned timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        forms::DoEvents();
        // Tested before the time, so even a timeout of 0 pumps and checks once.
        if (condition()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

}  // namespace formstest
