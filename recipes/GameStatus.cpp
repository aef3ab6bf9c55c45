#include "recipes/GameStatus.h"

#include <windows.h>

#include "mainwindow/GUI.h"
#include "recipes/Backup.h"
#include "recipes/GameRecipe.h"
#include "recipes/RecipeReader.h"
#include "services/FileSystem.h"
#include "services/Text.h"
#include "skins/ButtonStates.h"

namespace mOptimize {

namespace {

enum Button : int { Optimize = 0, Restore = 1, View = 4, HowTo = 5, VisitWeb = 6, Close = 7 };

void SetEnabled(int button, bool value)
{
    mSkinCustomize::SetButtonState(GUIForm(), button, mSkinCustomize::kButtonEnabled, value);
}

void SetVisible(int button, bool value)
{
    mSkinCustomize::SetButtonState(GUIForm(), button, mSkinCustomize::kButtonVisible, value);
}

using pnt::TrimBlanks;

// A path the file system rejects outright as a file name.
bool IsBadFileName(const std::string& path)
{
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c < 32 || c == '<' || c == '>' || c == '"' || c == '|') return true;
        if (c == ':' && i != 1) return true;
    }
    return false;
}

bool IsExamined(const CfgFileEntry& entry)
{
    return entry.Kind != "MULTIPLE";
}

void SetItemColour(forms::ListItem* item, std::uint32_t colour)
{
    if (item) item->SetForeColor(colour);
    GUIForm().PathLbl.SetForeColor(colour);
}

void ShowStatusLine(int itemIndex)
{
    forms::ListItem* item = GUIForm().GameList.FindItem(itemIndex);
    if (!item) return;
    const std::uint32_t colour = item->ForeColor();
    const struct {
        std::uint32_t colour;
        const char* text;
    } states[] = {
        {GO_Color, StatusTextOptimized},      {GCNF_Color, StatusTextCfgNotFound},
        {GNO_Color, StatusTextNotOptimized},  {GND_Color, StatusTextNotDetected},
        {GHNWS_Color, StatusTextNativeSupport},
    };
    for (const auto& state : states) {
        if (colour == state.colour) {
            GUIForm().StatusLbl.SetBackColor(state.colour);
            GUIForm().StatusLbl.SetCaption(state.text);
            return;
        }
    }
}

} // namespace

std::string GetGameDetectionColour()
{
    const GameRecipe& game = CurrentGame;
    if (game.GameFolder.empty() && game.UserLoc.empty()) return "GREY";

    std::string verdict;
    for (std::size_t i = 0; i < game.CfgFiles.size(); ++i) {
        const CfgFileEntry& entry = game.CfgFiles[i];
        if (!IsExamined(entry)) continue;
        if (entry.Path.empty() || IsBadFileName(entry.Path)) return "RED";
        if (FileIsListed(CfgBackupPath(game.CfgFiles, i))) {
            verdict = "GREEN";
            continue;
        }
        if (!FileIsListed(entry.Path)) return "RED";
        return game.NativeWideframeSupport ? "BLUE" : "BLACK";
    }
    return verdict;
}

void UpdateGameStatus(std::int16_t itemIndex)
{
    GUI& gui = GUIForm();
    const GameRecipe& game = CurrentGame;
    forms::ListItem* item = gui.GameList.FindItem(itemIndex);

    if (game.NativeWideframeSupport) {
        SetItemColour(item, GHNWS_Color);
        gui.ResListBox.SetEnabled(false);
        gui.ResListBox.SetVisible(false);
        for (int b = Optimize; b <= View; ++b) SetEnabled(b, false);
        for (int b : {HowTo, VisitWeb, Close}) SetEnabled(b, true);
        for (int b = Optimize; b <= View; ++b) SetVisible(b, false);
        for (int b : {VisitWeb, Close}) SetVisible(b, true);
    } else if (game.GameFolder.empty() && game.UserLoc.empty()) {
        if (item) {
            item->SetChecked(false);
            item->SetBold(false);
        }
        SetItemColour(item, GND_Color);
        SetEnabled(Optimize, false);
        SetEnabled(Restore, false);
        SetVisible(View, true);
        SetEnabled(View, true);
    } else {
        bool missing = false;
        bool notBackedUp = false;
        bool backedUp = false;
        bool badName = false;
        for (std::size_t i = 0; i < game.CfgFiles.size(); ++i) {
            const CfgFileEntry& entry = game.CfgFiles[i];
            if (!entry.Path.empty() && IsBadFileName(TrimBlanks(entry.Path))) {
                badName = true;
                break;
            }
            const std::string backup = CfgBackupPath(game.CfgFiles, i);
            if (IsExamined(entry)) {
                if (entry.Path.empty())
                    missing = true;
                else if (FileSystem::FileExists(backup))
                    backedUp = true;
                else if (FileSystem::FileExists(TrimBlanks(entry.Path)))
                    notBackedUp = true;
                else
                    missing = true;
            } else if (FileSystem::FileExists(backup) && item && item->ForeColor() == GO_Color) {
                SetEnabled(Optimize, true);
            }
        }

        if (badName) {
            SetItemColour(item, GCNF_Color);
            SetEnabled(Optimize, false);
            SetEnabled(Restore, false);
            ShowStatusLine(itemIndex);
            return;
        }
        if (missing) {
            SetItemColour(item, GCNF_Color);
            SetEnabled(Optimize, true);
            SetEnabled(Restore, false);
        } else if (notBackedUp) {
            SetItemColour(item, GNO_Color);
            const bool somethingToApply =
                (!game.CfgFiles.empty() && !game.CfgFiles[0].Mods.empty() && !game.CfgFiles[0].Mods[0].empty()) ||
                (!game.RegistryLines.empty() && !game.RegistryLines[0].empty()) ||
                !game.ShortcutParameters.empty();
            if (somethingToApply) SetEnabled(Optimize, true);
            SetEnabled(Restore, false);
        } else if (backedUp) {
            SetItemColour(item, GO_Color);
            SetEnabled(Optimize, false);
            SetEnabled(Restore, true);
        }
        if (item) {
            item->SetChecked(true);
            item->SetBold(true);
        }
        SetVisible(View, true);
        SetEnabled(View, true);
    }
    ShowStatusLine(itemIndex);
}

} // namespace mOptimize
