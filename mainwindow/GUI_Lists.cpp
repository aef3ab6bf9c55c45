// The game list's and the resolution list's events.
//
// GameList_Click is the hub: it makes the selected row the current game and
// puts the window into that game's state. Code that selects a row raises no
// click (the list view's rule), so every handler that changes the selection
// runs the click itself.
#include "mainwindow/GUI.h"

#include "forms/Dialogs.h"
#include "recipes/GameList.h"
#include "recipes/GameRecipe.h"
#include "recipes/GameStatus.h"
#include "recipes/Messages.h"
#include "recipes/RecipeReader.h"
#include "services/Shared.h"
#include "services/Text.h"
#include "services/cPrivateProfile.h"
#include "skins/ButtonStates.h"
#include "skins/ResolutionList.h"
#include "skins/Settings.h"
#include "skins/SkinApply.h"

#include <limits>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace {

using mOptimize::CurrentGame;
using mSkinCustomize::kButtonEnabled;
using mSkinCustomize::kButtonVisible;
using mSkinCustomize::SetButtonState;
using pnt::TrimBlanks;

// The main window's own INI reader and writer for the recipes.
cPrivateProfile& GuiProfile()
{
    static cPrivateProfile profile;
    return profile;
}

// The native-support box shows this much of a how-to line: the system box
// measures a wrapped line again for each of its rows, and a box taller than
// the screen helps nobody. The How-To window shows every line whole.
constexpr std::size_t kBoxLineLimit = 1000;

constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;

// The number at the start of a resolution part as a 16-bit integer; nothing
// beyond 16 bits.
std::optional<std::int16_t> ResolutionPart(const std::string& part)
{
    const long long v = RoundHalfEven(LeadingNumber(TrimBlanks(part)));
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(v);
}

// The width and height of a resolution row; both or neither: a width from
// one entry with the height of another is a resolution nobody picked.
std::optional<std::pair<std::int16_t, std::int16_t>> ResolutionOfRow(const forms::ListItem* item)
{
    if (!item) return std::nullopt;
    const std::vector<std::string> parts = pnt::Split(item->Text(), 'x');
    if (parts.size() < 2) return std::nullopt;
    const std::optional<std::int16_t> width = ResolutionPart(parts[0]);
    const std::optional<std::int16_t> height = ResolutionPart(parts[1]);
    if (!width || !height) return std::nullopt;
    return std::make_pair(*width, *height);
}

}  // namespace

void GUI::ShowGameLocation()
{
    std::string caption = CurrentGame.UserLoc.empty() ? CurrentGame.GameFolder : CurrentGame.UserLoc;
    // A location that names a file shows its folder.
    const std::size_t slash = caption.rfind('\\');
    if (caption.find('.') != std::string::npos && slash != std::string::npos && caption.size() > 3)
        caption = caption.substr(0, slash);
    PathLbl.SetCaption(caption);
}

void GUI::ShowNativeSupportGame(std::int16_t i, const std::string& t)
{
    CurrentGame = mOptimize::ReadRecipe(t);
    mOptimize::SelectedGameName = t;
    // Its own location, so that a later Browse does not take the previous
    // game's folder for this one's.
    ShowGameLocation();
    mOptimize::UpdateGameStatus(*this, i);

    const std::vector<std::string>& lines = CurrentGame.HowToLines;
    if (lines.size() >= 2 && !SuppressHowToBox) {
        std::string text;
        for (const std::string& line : lines) {
            const std::string part = mSettings::EntryValue(line);
            if (part.size() <= 2) continue;
            if (part.size() > kBoxLineLimit)
                text.append(part, 0, kBoxLineLimit).append("...");
            else
                text += part;
            text += "\r\n";
        }
        if (!TrimBlanks(text).empty())
            forms::MsgBox(text, forms::vbOKOnly | forms::vbMsgBoxSetForeground, "How To Information");
    }
    SuppressHowToBox = false;
}

int GUI::RowOfGame(const std::string& name)
{
    for (int i = 1; i <= GameList.Count(); ++i)
        if (GameList.Item(i).Text() == name) return i;
    return 0;
}

void GUI::ShowNoGameSelected()
{
    CurrentGame = GameRecipe();
    mOptimize::SelectedGameName.clear();
    using namespace mOptimize;
    for (ButtonIndex b : {kOptimizeButton, kRestoreButton, kBrowseButton, kSearchButton, kViewButton, kHowToButton})
        SetButtonEnabled(b, false);
}

void GUI::GameList_Click()
{
    if (GameList.Count() == 0) return;
    forms::ListItem* item = GameList.SelectedItem();
    // Without a selected row every step would work on whichever game was read
    // last.
    if (!item) {
        ShowNoGameSelected();
        return;
    }
    const std::int16_t i = static_cast<std::int16_t>(item->Index());
    const std::string t = item->Text();

    if (!TrimBlanks(t).empty() && item->ForeColor() == mOptimize::GHNWS_Color) {
        ShowNativeSupportGame(i, t);
        return;
    }

    if (!TrimBlanks(t).empty()) {
        // Skipping the box is for the native game just shown in the window.
        SuppressHowToBox = false;
        // A refresh of the game already shown (every activation runs one)
        // keeps the resolution the user picked.
        const bool sameGame = t == ResolutionListGame && ResListBox.SelectedItem();
        std::string res;  // "" is the row selected now
        if (!sameGame) {
            res = item->ForeColor() == mOptimize::GO_Color
                      ? GuiProfile().GetIniStringValue(mOptimize::RecipeFilePath(t), "GAMERES", "RES")
                      : mOptimize::DefaultResolution;
        }
        const std::int16_t k = mResolutionList::FillGameResolutionList(GameList, ResListBox, res);
        ResolutionListGame = t;

        ResListBox.SetEnabled(true);
        ResListBox.SetVisible(true);
        if (ResListBox.FindItem(k)) ResListBox.SetSelectedIndex(k);
        ResListBox.SetFocus();
        ResListBox.Refresh();
        ResListBox_Click();
        GameList.SetFocus();

        CurrentGame = mOptimize::ReadRecipe(t);
        mOptimize::SelectedGameName = t;

        using namespace mOptimize;
        for (ButtonIndex b : {kOptimizeButton, kRestoreButton, kBrowseButton, kSearchButton, kViewButton,
                              kWebSiteButton, kCloseButton})
            SetButtonState(*this, b, kButtonVisible, true);
        SetButtonState(*this, kBrowseButton, kButtonEnabled, false);
        SetButtonState(*this, kSearchButton, kButtonEnabled, false);
        SetButtonState(*this, kBrowseButton, kButtonVisible, mSkinCustomize::BrowseButtonVisible);
        SetButtonState(*this, kSearchButton, kButtonVisible, mSkinCustomize::SearchButtonVisible);
        SetButtonState(*this, kViewButton, kButtonEnabled, true);
        const bool howTo = !CurrentGame.HowToLines.empty() && TrimBlanks(CurrentGame.HowToLines.back()).size() > 4;
        SetButtonState(*this, kHowToButton, kButtonEnabled, howTo);
        SetButtonState(*this, kWebSiteButton, kButtonEnabled, true);
        SetButtonState(*this, kCloseButton, kButtonEnabled, true);
    }

    ShowGameLocation();
    if (BtnImageBox(mOptimize::kBrowseButton).Enabled())
        SetButtonState(*this, mOptimize::kOptimizeButton, kButtonEnabled, false);
    SetButtonState(*this, mOptimize::kRestoreButton, kButtonEnabled, false);
    mOptimize::UpdateGameStatus(*this, i);

    if (!PathLbl.Caption().empty()) {
        // With a location shown: no dialog, the configuration files are
        // checked and Restore and Optimize set.
        BrowseForGameExe();
        return;
    }
    if (CurrentGame.NoLocationInfo)
        forms::MsgBox(mFunctions::GetMessageText(11, t),
                      forms::vbOKOnly | forms::vbExclamation | forms::vbMsgBoxSetForeground,
                      "PNT - Undetectable Game");
    for (mOptimize::ButtonIndex b : {mOptimize::kBrowseButton, mOptimize::kSearchButton}) {
        SetButtonState(*this, b, kButtonEnabled, true);
        SetButtonState(*this, b, kButtonVisible, true);
    }
}

void GUI::GameList_DblClick()
{
    if (GameList.Count() == 0) return;
    forms::ListItem* item = GameList.SelectedItem();
    if (!item) return;
    CurrentGame = mOptimize::ReadRecipe(item->Text());
    if (!CurrentGame.GameFolder.empty() || !CurrentGame.UserLoc.empty()) {
        item->SetSelected(true);
        ShowGameLocation();
        BrowseForGameExe();
        return;
    }
    if (forms::MsgBox(mFunctions::GetMessageText(4, item->Text()), forms::vbYesNo | forms::vbQuestion,
                      "Locate game executable") == forms::vbYes)
        BrowseForGameExe();
}

void GUI::GameList_ItemCheck(forms::ListItem& Item)
{
    using namespace mOptimize;
    const forms::Color c = Item.ForeColor();
    const bool checked = Item.Checked();
    if (c == GND_Color && checked) {
        Item.SetChecked(false);
        Item.SetSelected(true);
    } else if ((c == GNO_Color || c == GHNWS_Color || c == GO_Color) && !checked) {
        Item.SetChecked(true);
        Item.SetSelected(true);
    } else if (c == GCNF_Color && !checked) {
        Item.SetSelected(true);
        GuiProfile().SetIniStringValue(RecipeFilePath(Item.Text()), "GAMEINFO", "USERLOC", "");
        CurrentGame = ReadRecipe(Item.Text() + ".txt");
        GameList_Click();
        return;
    } else {
        return;
    }
    // The row it selected is now the game the window works on.
    EnsureSelectedGameIsCurrent();
}

void GUI::GameList_KeyUp(int KeyCode, int)
{
    if (KeyCode == kKeyUp || KeyCode == kKeyDown) {
        GameList_Click();
        return;
    }
    // Home, End, page keys and type-ahead move the selection too.
    EnsureSelectedGameIsCurrent();
}

void GUI::GameList_MouseDown(const forms::MouseEventArgs&)
{
    GameList.SetToolTipText("");
    // Raised before the list view handles the press.
    const forms::ListItem* selected = GameList.SelectedItem();
    GameAtPress = selected ? selected->Text() : std::string();
}

void GUI::GameList_MouseUp(const forms::MouseEventArgs& e)
{
    if (e.Button != forms::RightButton) return;
    // A press on a row selects it; one in the empty area selects nothing and
    // keeps the game selected before it.
    const forms::ListItem* selected = GameList.SelectedItem();
    const std::string previous = selected ? selected->Text() : GameAtPress;
    GameAtPress.clear();

    mOptimize::ShowAllGames = !mOptimize::ShowAllGames;
    mOptimize::FillGameList(*this);

    // The refill selects nothing and leaves CurrentGame at the last recipe it
    // read: select the same game again (or the first one when it is no
    // longer listed) and show it.
    if (GameList.Count() == 0) {
        EnsureSelectedGameIsCurrent();
        return;
    }
    int row = previous.empty() ? 0 : RowOfGame(previous);
    if (row == 0) row = 1;
    GameList.SetSelectedIndex(row);
    GameList.Item(row).EnsureVisible();
    GameList_Click();
}

void GUI::ResListBox_Click()
{
    const auto picked = ResolutionOfRow(ResListBox.SelectedItem());
    if (!picked) return;
    mOptimize::SelectedWidth = picked->first;
    mOptimize::SelectedHeight = picked->second;
    // The recipe's keywords take the new width and height.
    if (const forms::ListItem* game = GameList.SelectedItem()) CurrentGame = mOptimize::ReadRecipe(game->Text());
}

void GUI::ResListBox_KeyUp(int, int)
{
    // Arrow, page and Home/End keys and type-ahead move the selection without
    // a click; a key that moved nothing (Tab, Shift) leaves the pick, and the
    // recipe is not read again for it.
    const auto row = ResolutionOfRow(ResListBox.SelectedItem());
    if (row && row->first == mOptimize::SelectedWidth && row->second == mOptimize::SelectedHeight) return;
    ResListBox_Click();
}

void GUI::EnsureSelectedGameIsCurrent()
{
    const forms::ListItem* item = GameList.SelectedItem();
    if (!item) {
        // No game is shown, so no game is current: an action must not work on
        // the last recipe that happened to be read.
        ShowNoGameSelected();
        return;
    }
    if (CurrentGame.GameName != item->Text() || mOptimize::SelectedGameName != item->Text()) GameList_Click();
}
