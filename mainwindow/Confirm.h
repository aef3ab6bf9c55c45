// The Confirm dialog: tells the user that the selected game's configuration
// is about to be modified, shows the recipe's patch and note texts, offers
// the planned changes (DETAILS) and asks YES or NO. It is loaded once and
// only shown and hidden afterwards; every Optimize fills and sizes it anew.
#pragma once

#include "recipes/GameRecipe.h"
#include "forms/Controls.h"
#include "forms/Forms.h"

#include <cstdint>
#include <string>

// The dialog's answer: True after YES, False after NO or a close without an
// answer. AskConfirm sets it to False before the dialog opens.
extern bool ConfirmResult;

class Confirm : public forms::Form {
public:
    Confirm();

    forms::Label Label1;                       // the main explanation
    forms::ControlArray<forms::Label> Label2;  // 0: heading of the patch line, 1: the recipe's note
    forms::TextBox Text1;                      // the patch text, selectable
    forms::CommandButton YesButton;
    forms::CommandButton NoButton;
    forms::CommandButton DetailButton;

    // Fills the texts from the recipe (LatestPatchReq, Msg1) and lays the
    // dialog out, its top-left corner at (left, top) twips.
    void FillAndSize(const GameRecipe& game, double left, double top);

    // The resolution the caption showed when the dialog last became active.
    std::int16_t ShownWidth() const { return shownWidth_; }
    std::int16_t ShownHeight() const { return shownHeight_; }

    void YesButton_Click();
    void NoButton_Click();
    void DetailButton_Click();

    static constexpr double kButtonWidth = 1200;
    static constexpr double kButtonHeight = 375;
    static constexpr double kNoteLineHeight = 195;
    static constexpr double kNoteDesignHeight = 195;

protected:
    void Form_Activate() override;
    // A close from the title bar answers No and only hides the dialog, so
    // that it stays loaded for the next Optimize.
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;

private:
    void CentreOn(double width);

    std::int16_t shownWidth_ = 0;
    std::int16_t shownHeight_ = 0;
};

// The one Confirm dialog, created (not loaded) on first use.
Confirm& ConfirmForm();

// "Proceed with  3840 x 1024  optimizations?"
std::string ConfirmCaption(std::int16_t width, std::int16_t height);

// Fills and sizes the dialog for CurrentGame over the owner's top-left
// corner (where it was last when there is no owner), shows it modally, owned
// by the owner, and answers the user's choice (also left in ConfirmResult):
// true for YES. The DETAILS window shows CurrentGame as well.
bool AskConfirm(forms::Form* owner);
