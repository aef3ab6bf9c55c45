#include "mainwindow/Confirm.h"
#include "mainwindow/GUI.h"

#include "mainwindow/ModifcationInfo.h"

#include <algorithm>

bool ConfirmResult = false;

namespace {

constexpr const char* kDesignCaption = "Proceed with optimizations?";
constexpr const char* kExplanation =
    "Your game configuration file(s) are about to be modified. Clicking "
    "the 'DETAILS' button below provides technical information on the exact changes "
    "that will be done. Click 'YES' to proceed or 'NO' to cancel.";
constexpr const char* kPatchHeading = "Download the latest game patches: ";
constexpr const char* kNotePrefix = "Please Note: ";

constexpr forms::Color kWhite = 0xFFFFFF;
constexpr forms::Color kButtonFace = forms::SystemColor(COLOR_BTNFACE);

// The dialog is 95 twips wide per character of the patch text, its lines 90,
// never narrower than for 65 characters.
constexpr std::size_t kMinChars = 65;
constexpr double kDialogTwipsPerChar = 95;
constexpr double kLineTwipsPerChar = 90;

// Design layout, twips.
constexpr double kMargin = 120;
constexpr double kLabel1Width = 4000;
constexpr double kLabel1Height = 975;  // five lines of the explanation
constexpr double kPatchHeadingTop = 1200;
constexpr double kPatchTextTop = 1440;
constexpr double kPatchTextHeight = 285;
constexpr double kNoteTop = 1845;
constexpr double kBottomMargin = 550;

}  // namespace

Confirm::Confirm()
    : forms::Form("Confirm"),
      Label1(*this, "Label1"),
      Label2(*this, "Label2", 2),
      Text1(*this, "Text1"),
      YesButton(*this, "YesButton"),
      NoButton(*this, "NoButton"),
      DetailButton(*this, "DetailButton")
{
    SetCaption(kDesignCaption);
    SetBorderStyle(forms::BorderStyle::FixedDialog);
    SetShowInTaskbar(false);

    const double width = kDialogTwipsPerChar * kMinChars;
    const double lineWidth = kLineTwipsPerChar * kMinChars;
    const double buttonTop = kNoteTop + kNoteDesignHeight + kButtonHeight;
    Move(0, 0, width, buttonTop + kButtonHeight + kBottomMargin);

    Label1.Move(0, kMargin, kLabel1Width, kLabel1Height);
    Label2(0).Move(kMargin, kPatchHeadingTop, lineWidth, kNoteLineHeight);
    Text1.Move(kMargin, kPatchTextTop, lineWidth, kPatchTextHeight);
    Label2(1).Move(kMargin, kNoteTop, lineWidth, kNoteDesignHeight);

    YesButton.SetCaption("YES");
    NoButton.SetCaption("NO");
    DetailButton.SetCaption("DETAILS");
    for (forms::CommandButton* b : {&YesButton, &NoButton, &DetailButton}) {
        b->SetWidth(kButtonWidth);
        b->SetHeight(kButtonHeight);
        b->SetTop(buttonTop);
    }
    CentreOn(width);

    YesButton.OnClick = [this] { YesButton_Click(); };
    NoButton.OnClick = [this] { NoButton_Click(); };
    DetailButton.OnClick = [this] { DetailButton_Click(); };
}

void Confirm::FillAndSize(const GameRecipe& game, double left, double top)
{
    const bool hasPatch = !game.LatestPatchReq.empty();
    const bool hasNote = !game.Msg1.empty();

    Label1.SetCaption(kExplanation);
    Label2(0).SetCaption(hasPatch ? kPatchHeading : "");
    Text1.SetText(game.LatestPatchReq);
    Text1.SetEnabled(hasPatch);
    Text1.SetVisible(hasPatch);
    Label2(1).SetCaption(hasNote ? kNotePrefix + game.Msg1 : "");
    Label2(1).SetBackColor(hasNote ? kWhite : kButtonFace);

    const std::size_t w = std::max(game.LatestPatchReq.size(), kMinChars);
    // The width as computed, not as read back from the window (which holds
    // whole pixels), so that the button row is centred on the exact value.
    const double width = kDialogTwipsPerChar * static_cast<double>(w);
    Move(left, top, width, Height());
    const double lineWidth = kLineTwipsPerChar * static_cast<double>(w);
    Label2(0).SetWidth(lineWidth);
    Label2(1).SetWidth(lineWidth);
    Text1.SetWidth(lineWidth);
    Text1.SetEnabled(true);

    CentreOn(width);

    // A note longer than a line grows the note label by one line per w
    // characters; a short one gets the design height back (the dialog is
    // reused, so a tall label from the last game must not stay).
    std::size_t lines = 0;
    if (game.Msg1.size() > w) {
        lines = game.Msg1.size() / w + 1;
        Label2(1).SetHeight(kNoteLineHeight * static_cast<double>(lines));
    } else {
        Label2(1).SetHeight(kNoteDesignHeight);
    }

    const double buttonTop = Label2(1).Top() + kNoteLineHeight * static_cast<double>(lines) + kButtonHeight;
    for (forms::CommandButton* b : {&YesButton, &NoButton, &DetailButton}) b->SetTop(buttonTop);
    SetHeight(YesButton.Top() + YesButton.Height() + kBottomMargin);
}

void Confirm::CentreOn(double width)
{
    // The three buttons as a row with 30-twip gaps, and the explanation,
    // centred on the dialog's width.
    YesButton.SetLeft(width / 2 - 1830);
    NoButton.SetLeft(width / 2 - 600);
    DetailButton.SetLeft(width / 2 + 630);
    Label1.SetLeft(width / 2 - 2000);
}

void Confirm::Form_Activate()
{
    shownWidth_ = mOptimize::SelectedWidth;
    shownHeight_ = mOptimize::SelectedHeight;
    SetCaption(ConfirmCaption(shownWidth_, shownHeight_));
}

void Confirm::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    if (UnloadMode != forms::FormControlMenu) return;
    Cancel = true;
    ConfirmResult = false;
    Hide();
}

void Confirm::YesButton_Click()
{
    ConfirmResult = true;
    Hide();
}

void Confirm::NoButton_Click()
{
    ConfirmResult = false;
    Hide();
}

void Confirm::DetailButton_Click()
{
    ModInfoMode = "Modify";
    ShowModificationInfo(this);
}

Confirm& ConfirmForm()
{
    // Lives until the program ends, like the main window.
    static Confirm* form = new Confirm();
    return *form;
}

std::string ConfirmCaption(std::int16_t width, std::int16_t height)
{
    return "Proceed with  " + std::to_string(width) + " x " + std::to_string(height) + "  optimizations?";
}

bool AskConfirm(forms::Form* owner)
{
    Confirm& dialog = ConfirmForm();
    // One question at a time: a second request while the dialog is up is a No.
    if (dialog.IsModalShowing()) return false;
    // No answer yet: a close without YES or NO counts as No.
    ConfirmResult = false;
    if (!dialog.IsLoaded() && !dialog.Load()) return false;
    const double left = owner ? owner->Left() : dialog.Left();
    const double top = owner ? owner->Top() : dialog.Top();
    dialog.FillAndSize(mOptimize::CurrentGame, left, top);
    dialog.Refresh();
    // The main window re-reads the selected game when the dialog gives it
    // back the activation.
    RequestActivationRefresh();
    dialog.ShowModal(owner);
    return ConfirmResult;
}
