/*
 * Judges the recipe in CurrentGame by which of its configuration files and their backups exist,
 * once as a colour word and once as the look of the window. Both passes walk CfgFiles, set
 * wildcard entries apart and look for a backup before the file itself. The window pass stores its
 * result as the list item's text colour. The status line is then chosen by reading that colour
 * back, so the item has to be coloured first. CurrentGame must already hold the game in question,
 * as nothing here reads a recipe.
 */
#include "recipes/GameStatus.h"

#include <windows.h>

#include "recipes/Backup.h"
#include "recipes/GameRecipe.h"
#include "recipes/RecipeReader.h"
#include "recipes/RegistryMods.h"
#include "services/FileSystem.h"
#include "forms/ListView.h"
#include "services/Text.h"

namespace mOptimize {

namespace {

using pnt::TrimBlanks;

// A path the file system rejects outright as a file name.
bool IsBadFileName(const std::string& path)
{
    // The long-path prefix is part of a name the engine opens as it stands:
    // its drive's colon comes after it.
    static const std::string kLongPathPrefix = "\\\\?\\";
    // A colon may stand only directly after the drive letter: index 1 in "C:\a.ini", index 5 in
    // "\\?\C:\a.ini", where from is 4.
    const std::size_t from = path.compare(0, kLongPathPrefix.size(), kLongPathPrefix) == 0 ? kLongPathPrefix.size() : 0;
    for (std::size_t i = from; i < path.size(); ++i) {
        // Without the cast, a signed char of 0x80 or above would be negative and count as a
        // control character, rejecting accented names.
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c < 32 || c == '<' || c == '>' || c == '"' || c == '|') return true;
        if (c == ':' && i != from + 1) return true;
    }
    return false;
}

// Wildcard matches have no say in a game's state. The blank entry, whose Kind is "", does count,
// so its empty path makes the file missing.
bool IsExamined(const CfgFileEntry& entry)
{
    return entry.Kind != "MULTIPLE";
}

void SetItemColour(GameView& view, forms::ListItem* item, std::uint32_t colour)
{
    if (item) item->SetForeColor(colour);
    view.SetPathColour(colour);
}

// The first matching colour wins. Without an item, or with a colour outside the table, the status
// line keeps its earlier text.
void ShowStatusLine(GameView& view, int itemIndex)
{
    forms::ListItem* item = view.GameListView().FindItem(itemIndex);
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
            view.SetStatusLine(state.colour, state.text);
            return;
        }
    }
}

} // namespace

// The first examined file without a backup settles the verdict. With file 1 backed up and file 2
// merely present, GREEN is set in the first round, then BLACK or BLUE is returned in the second.
std::string GetGameDetectionColour()
{
    const GameRecipe& game = CurrentGame;
    if (game.GameFolder.empty() && game.UserLoc.empty()) return "GREY";

    std::string verdict;
    for (std::size_t i = 0; i < game.CfgFiles.size(); ++i) {
        const CfgFileEntry& entry = game.CfgFiles[i];
        if (!IsExamined(entry)) continue;
        if (entry.Path.empty() || IsBadFileName(entry.Path)) return "RED";
        // A backup is enough for GREEN, even if the configuration file itself is gone.
        if (FileIsListed(CfgBackupPath(game.CfgFiles, i))) {
            verdict = "GREEN";
            continue;
        }
        if (!FileIsListed(entry.Path)) return "RED";
        return game.NativeWideframeSupport ? "BLUE" : "BLACK";
    }
    return verdict;
}

void UpdateGameStatus(GameView& view, std::int16_t itemIndex)
{
    const GameRecipe& game = CurrentGame;
    forms::ListItem* item = view.GameListView().FindItem(itemIndex);
    const auto SetEnabled = [&view](ButtonIndex b, bool value) { view.SetButtonEnabled(b, value); };
    const auto SetVisible = [&view](ButtonIndex b, bool value) { view.SetButtonVisible(b, value); };
    // Optimize, Restore, Browse, Search and View: what a native-support game
    // cannot use.
    const ButtonIndex modifying[] = {kOptimizeButton, kRestoreButton, kBrowseButton, kSearchButton, kViewButton};

    // Tested before detection, so a native-support game shows as such even when it was not found;
    // GetGameDetectionColour answers GREY there.
    if (game.NativeWideframeSupport) {
        SetItemColour(view, item, GHNWS_Color);
        view.HideResolutionList();
        for (ButtonIndex b : modifying) SetEnabled(b, false);
        for (ButtonIndex b : {kHowToButton, kWebSiteButton, kCloseButton}) SetEnabled(b, true);
        for (ButtonIndex b : modifying) SetVisible(b, false);
        for (ButtonIndex b : {kWebSiteButton, kCloseButton}) SetVisible(b, true);
    } else if (game.GameFolder.empty() && game.UserLoc.empty()) {
        if (item) {
            item->SetChecked(false);
            item->SetBold(false);
        }
        SetItemColour(view, item, GND_Color);
        SetEnabled(kOptimizeButton, false);
        SetEnabled(kRestoreButton, false);
        SetVisible(kViewButton, true);
        SetEnabled(kViewButton, true);
    } else {
        bool missing = false;
        bool notBackedUp = false;
        bool backedUp = false;
        bool badName = false;
        // The loop only collects flags; the worst one decides afterwards: bad name, missing, not
        // backed up, backed up. One backed-up file and one missing file therefore give GCNF_Color.
        for (std::size_t i = 0; i < game.CfgFiles.size(); ++i) {
            const CfgFileEntry& entry = game.CfgFiles[i];
            // Wildcard entries are checked for bad names too. An empty path passes here and is
            // counted as missing below.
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
                // The colour tested is the one from before this call, since the item is recoloured
                // only after the loop. The branches below can still overrule this button state.
                SetEnabled(kOptimizeButton, true);
            }
        }

        if (badName) {
            SetItemColour(view, item, GCNF_Color);
            SetEnabled(kOptimizeButton, false);
            SetEnabled(kRestoreButton, false);
            ShowStatusLine(view, itemIndex);
            return;
        }
        if (missing) {
            SetItemColour(view, item, GCNF_Color);
            SetEnabled(kOptimizeButton, true);
            SetEnabled(kRestoreButton, false);
        } else if (notBackedUp) {
            SetItemColour(view, item, GNO_Color);
            // A recipe without modification lines holds one empty string in Mods, so the first
            // element is tested as well as the list. With nothing to apply, Optimize keeps its
            // current state.
            const bool somethingToApply =
                (!game.CfgFiles.empty() && !game.CfgFiles[0].Mods.empty() && !game.CfgFiles[0].Mods[0].empty()) ||
                HasRegistryLines(game) ||
                !game.ShortcutParameters.empty();
            if (somethingToApply) SetEnabled(kOptimizeButton, true);
            SetEnabled(kRestoreButton, false);
        } else if (backedUp) {
            SetItemColour(view, item, GO_Color);
            SetEnabled(kOptimizeButton, false);
            SetEnabled(kRestoreButton, true);
        }
        if (item) {
            item->SetChecked(true);
            item->SetBold(true);
        }
        SetVisible(kViewButton, true);
        SetEnabled(kViewButton, true);
    }
    ShowStatusLine(view, itemIndex);
}

} // namespace mOptimize
