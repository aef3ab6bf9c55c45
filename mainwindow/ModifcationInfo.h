// The information window: a read-only text about the current game, chosen by
// ModInfoMode before it is shown: "Modify" (the changes Optimize is about to
// make), "HowTo" (the recipe's how-to lines) or "Native" (the note for a game
// with native wide-screen support, the settings file's messages and the
// how-to lines). It is loaded afresh for each showing, so the text always
// comes from the state of that moment.
#pragma once

#include "skins/SkinApply.h"

#include "recipes/GameRecipe.h"
#include "forms/Controls.h"
#include "forms/FormResize.h"
#include "forms/Forms.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the information window shows: "Modify", "HowTo" or "Native", compared
// exactly (letter case counts). Set by the openers.
extern std::string ModInfoMode;

// The settings file's native-support texts ([NATIVEMSG]) are
// mSkinCustomize::NativeMessages, filled when a skin is applied.

// The window's caption and text for a mode; nothing for an unknown mode.
struct ModificationInfoContent {
    std::string Caption;
    std::string Text;
};
std::optional<ModificationInfoContent> BuildModificationInfo(const std::string& mode, const GameRecipe& game,
                                                             const std::vector<std::string>& nativeMessages);

class ModifcationInfo : public forms::Form {
public:
    ModifcationInfo();

    forms::TextBox Text1;  // multi-line, locked, vertical scroll bar; fills the client area

    static constexpr const char* kDesignCaption = "Game Configuration Modifications";

protected:
    // Builds caption and text from ModInfoMode, CurrentGame and NativeMessages.
    void Form_Load() override;
    // Text1 keeps its gaps to the window's edges.
    void Form_Resize() override;

private:
    // Made anew at each load: the text box is measured once per showing.
    std::unique_ptr<cFormResize> resize_;
};

// The one information window, created (not loaded) on first use.
ModifcationInfo& ModifcationInfoForm();

// Loads the window afresh and shows it modally, owned by owner, centred over
// the main window (over owner while the main window is not loaded) on that
// window's display; unloads it again when it is closed or hidden.
void ShowModificationInfo(forms::Form* owner);
