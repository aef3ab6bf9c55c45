#include "mainwindow/ModifcationInfo.h"
#include "mainwindow/GUI.h"

std::string ModInfoMode;

namespace {

constexpr const char* kBreak = "\r\n";
constexpr const char* kTab = "\t";

// Design size, twips: the text box fills a client area of 7680 x 4425.
constexpr double kClientWidth = 7680;
constexpr double kClientHeight = 4425;
constexpr double kTextWidth = 7665;
constexpr double kTextHeight = 4425;

// A list worth listing: it has lines and neither its first nor its last is
// empty (the reader's "nothing here" is a single empty line).
bool HasLines(const std::vector<std::string>& lines)
{
    return !lines.empty() && !lines.front().empty() && !lines.back().empty();
}

// Each how-to line's text between its first and second "=" (to its end
// without a second one), one per line; a line without "=" adds nothing.
void AppendHowToLines(std::string& text, const std::vector<std::string>& howToLines)
{
    for (const std::string& line : howToLines) {
        std::size_t first = line.find('=');
        if (first == std::string::npos) continue;
        std::size_t second = line.find('=', first + 1);
        text += line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        text += kBreak;
    }
}

std::string ModifyText(const GameRecipe& game)
{
    std::string t = "The following game configuration modification(s) will be done:";
    t += kBreak;
    if (!game.ShortcutParameters.empty()) {
        t += std::string(kBreak) + kTab + "Desktop Shortcut Icon - Launch Parameter" + kBreak + kBreak;
        t += game.ShortcutParameters + kBreak;
    }
    for (const CfgFileEntry& cfg : game.CfgFiles) {
        if (!HasLines(cfg.Mods)) continue;
        t += std::string(kBreak) + kTab + "'" + cfg.Path + "'" + kBreak + kBreak;
        for (const std::string& line : cfg.Mods) t += line + kBreak;
    }
    if (HasLines(game.RegistryLines)) {
        t += std::string(kBreak) + kBreak + kTab + "Game Registry Files" + kBreak + kBreak;
        for (const std::string& line : game.RegistryLines) t += line + kBreak;
    }
    t += std::string(kBreak) + kBreak + kBreak;
    return t;
}

std::string HowToText(const GameRecipe& game)
{
    std::string t = "'HOW TO' configuration info for:  ";
    t += std::string(kBreak) + kBreak + kTab + "'" + game.GameName + "'" + kBreak + kBreak;
    AppendHowToLines(t, game.HowToLines);
    return t;
}

std::string NativeText(const GameRecipe& game, const std::vector<std::string>& nativeMessages)
{
    std::string t = std::string(kBreak) + kTab + game.GameName + "  (has native support)" + kBreak + kBreak;
    for (const std::string& message : nativeMessages) t += message + kBreak + kBreak;
    AppendHowToLines(t, game.HowToLines);
    return t;
}

}  // namespace

std::optional<ModificationInfoContent> BuildModificationInfo(const std::string& mode, const GameRecipe& game,
                                                             const std::vector<std::string>& nativeMessages)
{
    if (mode == "Modify") return ModificationInfoContent{"Game Configuration Modifications", ModifyText(game)};
    if (mode == "HowTo") return ModificationInfoContent{"How To information", HowToText(game)};
    if (mode == "Native")
        return ModificationInfoContent{"Native Support Information", NativeText(game, nativeMessages)};
    return std::nullopt;
}

ModifcationInfo::ModifcationInfo() : forms::Form("ModifcationInfo"), Text1(*this, "Text1")
{
    SetCaption(kDesignCaption);
    SetBorderStyle(forms::BorderStyle::Sizable);
    SetShowInTaskbar(false);
    SetClientSize(kClientWidth, kClientHeight);
    Text1.SetMultiLine(true);
    Text1.SetLocked(true);
    Text1.SetScrollBars(2);
    Text1.Move(0, 0, kTextWidth, kTextHeight);
}

void ModifcationInfo::Form_Load()
{
    resize_ = std::make_unique<cFormResize>();
    resize_->hParam(Height());
    resize_->wParam(Width());
    resize_->hScaleParam(ScaleHeight());
    resize_->wScaleParam(ScaleWidth());
    resize_->Map(Text1, cFormResize::StretchBoth);

    // The form keeps its properties between showings: start from the design.
    SetCaption(kDesignCaption);
    Text1.SetText("");
    if (auto content = BuildModificationInfo(ModInfoMode, mOptimize::CurrentGame, mSkinCustomize::NativeMessages)) {
        SetCaption(content->Caption);
        Text1.SetTextWrapped(content->Text);
    }
}

void ModifcationInfo::Form_Resize()
{
    if (resize_) resize_->rSize(*this);
}

ModifcationInfo& ModifcationInfoForm()
{
    // Lives until the program ends, like the main window.
    static ModifcationInfo* form = new ModifcationInfo();
    return *form;
}

void ShowModificationInfo(forms::Form* owner)
{
    ModifcationInfo& window = ModifcationInfoForm();
    if (window.IsModalShowing()) return;
    if (window.IsLoaded()) window.Unload();
    if (!window.Load()) return;
    // Over the main window (Details opens from Confirm, which stands over
    // it), on that window's display.
    GUI& main = GUIForm();
    if (main.IsLoaded())
        forms::CentreOver(window, main);
    else if (owner)
        forms::CentreOver(window, *owner);
    // The main window re-reads the selected game when it is active again.
    RequestActivationRefresh();
    window.ShowModal(owner);
    if (window.IsLoaded()) window.Unload();
}
