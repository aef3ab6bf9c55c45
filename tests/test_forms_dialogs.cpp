// Message boxes and common dialogs through their test hooks: what the caller
// asked for reaches the hook, and the answers (Cancel with and without
// CancelError) reach the caller.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "forms/Dialogs.h"
#include "support/FormsTestUtil.h"

#include <functional>

using namespace forms;

namespace {

// Drives MsgBox, the CommonDialog calls and EndProgram with hooks standing in for real windows, so
// no test waits for a user. Most tests hold a scoped helper that hands out queued answers and
// records each request. The test of waiting forms installs hooks of its own, which look at the
// windows while the call is still pending. The last test starts without a scoped helper and
// expects the fallback hooks to report a failure. DialogForm gives the dialog a form to belong to.
class DialogForm : public Form {
public:
    DialogForm() : Form("DialogForm"), Dialog(*this, "Dialog") {}
    CommonDialog Dialog;
};

}  // namespace

TEST(MessageBoxes, TheHookGetsTextTitleAndStyleAndAnswers)
{
    // vbNo is the fallback and vbYes is queued for one box, so two identical calls answer vbYes
    // and then vbNo.
    formstest::ScopedMessageBoxes boxes(vbNo);
    boxes.Answer(vbYes);
    EXPECT_EQ(MsgBox("Close the PNT App?", vbYesNo | vbQuestion, "Close PNT"), vbYes);
    EXPECT_EQ(MsgBox("Close the PNT App?", vbYesNo | vbQuestion, "Close PNT"), vbNo);  // the default answer
    // A box with only an OK button answers vbOK although the fallback is vbNo, a button it does
    // not have.
    EXPECT_EQ(MsgBox("No Skins for the App were found...closing this app!"), vbOK);
    // Stops here on a wrong count, because the next lines index the record.
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(boxes.Shown()[0].Title, "Close PNT");
    EXPECT_EQ(boxes.Shown()[0].Style, static_cast<unsigned>(vbYesNo | vbQuestion));
    EXPECT_EQ(boxes.Last().Title, "PNT");  // no title: the program's title
    EXPECT_EQ(boxes.Last().Text, "No Skins for the App were found...closing this app!");
    EXPECT_EQ(boxes.Last().Style, static_cast<unsigned>(vbOKOnly));
}

TEST(MessageBoxes, NoOtherFormTakesInputWhileABoxOrACommonDialogIsUp)
{
    // The box or dialog belongs to the active form; every other form waits
    // for it, and one that was disabled before stays so afterwards.
    DialogForm owner;
    // Each form covers one state: other is visible, hidden has a window but is not shown, and off
    // is shown and then disabled.
    Form other("Other"), hidden("Hidden"), off("Off");
    owner.Show();
    other.Show();
    off.Show();
    ASSERT_TRUE(hidden.Load());
    off.SetEnabled(false);
    // The form shown last was off, and the MsgBox call below names no owner, so the active window
    // has to be set by hand.
    SetActiveWindow(owner.hWnd());
    struct Seen {
        bool owner, other, hidden;
    } during{};
    // Runs inside a hook, the only moment at which the other forms are expected to be disabled.
    const auto look = [&] {
        during = {IsWindowEnabled(owner.hWnd()) != FALSE, IsWindowEnabled(other.hWnd()) != FALSE,
                  IsWindowEnabled(hidden.hWnd()) != FALSE};
    };
    const struct {
        const char* what;
        std::function<void()> wait;
    } waits[] = {
        {"message box", [] { MsgBox("Working..."); }},
        {"open-file dialog", [&] { owner.Dialog.ShowOpen(); }},
        {"font dialog", [&] { owner.Dialog.ShowFont(); }},
        {"colour dialog", [&] { owner.Dialog.ShowColor(); }},
    };
    // Both hooks hold references to locals of this test, so the previous ones must be put back
    // before it returns. The checks in the loop are nonfatal, so a failed one still reaches that
    // step.
    MessageBoxHook previousBoxes = SetMessageBoxHook([&](const MessageBoxRequest&) {
        look();
        return static_cast<int>(vbOK);
    });
    CommonDialogHook previousDialogs = SetCommonDialogHook([&](DialogKind, CommonDialog&) {
        look();
        return false;
    });
    for (const auto& w : waits) {
        SCOPED_TRACE(w.what);
        // Starts with the opposite of each expected value. If a hook never ran, all three checks
        // would fail instead of passing on stale data.
        during = {false, true, true};
        w.wait();
        EXPECT_TRUE(during.owner);  // the system disables the box's own owner
        EXPECT_FALSE(during.other);
        EXPECT_FALSE(during.hidden);
        EXPECT_TRUE(IsWindowEnabled(owner.hWnd()));
        EXPECT_TRUE(IsWindowEnabled(other.hWnd()));
        EXPECT_TRUE(IsWindowEnabled(hidden.hWnd()));
        // Enabling every form after the wait would wrongly switch this one on; its earlier state
        // has to be remembered.
        EXPECT_FALSE(IsWindowEnabled(off.hWnd()));
    }
    SetMessageBoxHook(previousBoxes);
    SetCommonDialogHook(previousDialogs);
    // The braced list needs a single element type, and &owner alone would be a DialogForm pointer.
    for (Form* f : {static_cast<Form*>(&off), &hidden, &other, static_cast<Form*>(&owner)}) f->Unload();
}

TEST(MessageBoxes, TheStyleValuesAreTheSystemsOwn)
{
    EXPECT_EQ(static_cast<unsigned>(vbYesNo), static_cast<unsigned>(MB_YESNO));
    EXPECT_EQ(static_cast<unsigned>(vbCritical), static_cast<unsigned>(MB_ICONHAND));
    EXPECT_EQ(static_cast<unsigned>(vbQuestion), static_cast<unsigned>(MB_ICONQUESTION));
    EXPECT_EQ(static_cast<unsigned>(vbExclamation), static_cast<unsigned>(MB_ICONEXCLAMATION));
    EXPECT_EQ(static_cast<unsigned>(vbMsgBoxSetForeground), static_cast<unsigned>(MB_SETFOREGROUND));
    EXPECT_EQ(static_cast<int>(vbYes), IDYES);
    EXPECT_EQ(static_cast<int>(vbNo), IDNO);
}

TEST(CommonDialogs, CancelFailsTheStepOnlyWithCancelError)
{
    formstest::ScopedDialogs dialogs;
    DialogForm f;
    // The expected result is false only for a cancel with CancelError set, so it equals pick or
    // not cancelError.
    struct Case {
        bool cancelError;
        bool pick;
        bool result;
        std::string fileName;
    } cases[] = {
        {true, true, true, "C:\\Games\\game.exe"},
        {true, false, false, ""},   // Cancel with CancelError: the step fails
        {false, false, true, ""},   // Cancel without it: no failure, nothing chosen
        {false, true, true, "C:\\Games\\game.exe"},
    };
    for (const Case& c : cases) {
        if (c.pick) dialogs.PickFile("C:\\Games\\game.exe");
        else dialogs.Cancel();
        f.Dialog.CancelError = c.cancelError;
        // The same dialog object serves all rounds. Without this, the path picked in the first
        // round could still stand in the second, which expects an empty name.
        f.Dialog.FileName = "";
        f.Dialog.Flags = 6148;
        f.Dialog.Filter = "EXE Files (*.exe)|*.exe";
        EXPECT_EQ(f.Dialog.ShowOpen(), c.result) << c.cancelError << c.pick;
        // Cancelled tells the two true results apart: in the third case ShowOpen succeeds although
        // nothing was chosen.
        EXPECT_EQ(f.Dialog.Cancelled(), !c.pick);
        EXPECT_EQ(f.Dialog.FileName, c.fileName);
    }
    ASSERT_EQ(dialogs.Shown().size(), 4u);
    EXPECT_EQ(dialogs.Filters().back(), "EXE Files (*.exe)|*.exe");
    EXPECT_EQ(dialogs.FlagsSeen().back(), 6148u);
}

TEST(CommonDialogs, FontAndColourAnswersReachTheCaller)
{
    formstest::ScopedDialogs dialogs;
    DialogForm f;
    f.Dialog.CancelError = true;
    // Answers are used up in the order they are queued, so these three lines must match the
    // ShowFont, ShowColor, ShowColor calls below.
    dialogs.PickFont("Arial", 12, true, false);
    // Three different components would reveal a swap of red and blue.
    dialogs.PickColor(RGB(1, 2, 3));
    dialogs.Cancel();
    ASSERT_TRUE(f.Dialog.ShowFont());
    EXPECT_EQ(f.Dialog.FontName, "Arial");
    EXPECT_DOUBLE_EQ(f.Dialog.FontSize, 12);
    EXPECT_TRUE(f.Dialog.FontBold);
    EXPECT_FALSE(f.Dialog.FontItalic);
    ASSERT_TRUE(f.Dialog.ShowColor());
    EXPECT_EQ(f.Dialog.SelectedColor, RGB(1, 2, 3));
    EXPECT_FALSE(f.Dialog.ShowColor());
    EXPECT_EQ(f.Dialog.SelectedColor, RGB(1, 2, 3));  // a cancelled pick changes nothing
    EXPECT_EQ(dialogs.Shown(), (std::vector<DialogKind>{DialogKind::Font, DialogKind::Color, DialogKind::Color}));
}

TEST(TestHooks, AnUnansweredBoxDialogOrEndFailsTheTestAtOnceAndEndsNothing)
{
    // Outside any scoped answer: the test main's hooks take them.
    int answer = 0;
    // Passes only if the statement raises exactly one nonfatal failure whose message contains the
    // given text. The call must still return an answer: vbNo for a Yes/No box, vbOK for a plain
    // one.
    EXPECT_NONFATAL_FAILURE(answer = MsgBox("Overwrite?", vbYesNo, "Ask"), "\"Ask\": Overwrite?");
    EXPECT_EQ(answer, vbNo);
    EXPECT_NONFATAL_FAILURE(answer = MsgBox("Done"), "no scoped answer");
    EXPECT_EQ(answer, vbOK);

    DialogForm form;
    form.Dialog.CancelError = true;
    form.Dialog.Filter = "EXE Files (*.exe)|*.exe";
    // Starts as true, so the false checked below must come from ShowOpen.
    bool chosen = true;
    EXPECT_NONFATAL_FAILURE(chosen = form.Dialog.ShowOpen(), "EXE Files (*.exe)|*.exe");
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(form.Dialog.Cancelled());

    // Gives EndProgram a loaded form to close.
    ASSERT_TRUE(form.Load());
    EXPECT_NONFATAL_FAILURE(EndProgram(4), "EndProgram(4)");
    EXPECT_FALSE(form.IsLoaded());  // the windows close all the same; the process goes on
    // Clears the ended state, so that the next EndProgram starts afresh.
    ResetProgramEnded();

    // A scoped answer still takes precedence, and the test hooks are back after it.
    {
        // The inner braces end this helper's life before EndProgram(5), which must meet the
        // fallback hook again.
        formstest::ScopedEndProgram end;
        EndProgram(2);
        EXPECT_TRUE(end.Ended());
    }
    EXPECT_NONFATAL_FAILURE(EndProgram(5), "EndProgram(5)");
    ResetProgramEnded();
}
