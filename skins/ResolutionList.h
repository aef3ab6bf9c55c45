// The resolutions the main window offers, in two stages:
//  1. FillResolutionList (each time a skin is applied) builds ResolutionList
//     from the settings file's [RESOLUTIONS]: kept when monitor 1 can show
//     them (or one of the four fixed wide resolutions), sorted ascending,
//     and cut at the largest resolution listed for the installed video card
//     in [MAXVIDEOCARDRES]. It also sets DefaultResolution.
//  2. FillGameResolutionList (a click on the game list) narrows ResListBox
//     to the selected game's [GAMERESOLUTIONS] Min..Max and answers the row
//     to select.
//
// The deciding logic takes its inputs (settings lines, card ids, display
// mode items) and answers lists, so it runs without WMI or a display; the
// functions that read the platform or fill a list view are kept apart.
//
// Resolution text: decimal width, a lower-case "x", decimal height
// ("3840x1024"), both 1 to 32767. Entries are taken in that form: a capital
// "X", blanks around the numbers and leading zeros are undone, so every
// entry splits at "x"; entries that are no such text are skipped.
#pragma once

#include "forms/ListView.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mSettings {
struct PntSettings;
}

namespace mResolutionList {

// The ids of one video controller, from its Plug and Play device id
// (PCI\VEN_10DE&DEV_1C82&SUBSYS_85AA1043&REV_A1\...: 10DE, 1C82, 85AA1043).
struct VideoCardId {
    std::string Vendor;  // 4 characters after "\VEN_"
    std::string Device;  // 4 characters after "&DEV_"
    std::string SubSys;  // 8 characters after "&SUBSYS_"
};

// --- logic ---

// The text in the resolution form, or nothing when it is not a resolution.
std::optional<std::string> NormalizeResolutionText(const std::string& text);

// The ids of one device id; a part whose marker is missing stays empty.
VideoCardId VideoCardIdOf(const std::string& pnpDeviceId);
// One record per device id that is not empty and holds "\VEN_", in order;
// none such: one record of empty texts.
std::vector<VideoCardId> VideoCardIdsOf(const std::vector<std::string>& pnpDeviceIds);

// The card maximum of [MAXVIDEOCARDRES] entries ("id=resolution") for the
// cards: every line whose id (any letter case) equals a card's Vendor,
// Vendor.Device, Device.Vendor or SubSys sets it; a match of a longer id than
// a vendor id is final, a vendor match can be replaced by a later line. An
// empty id, or a card part that is empty, matches nothing. "" when no line
// matches.
std::string CardMaximumResolution(const std::vector<std::string>& maxVideoCardRes,
                                  const std::vector<VideoCardId>& cards);

// The entries that monitor 1 can show, by its mode item texts
// (" 3840, 1024, 32, 60,True Color,Current"), and the fixed 1920x480,
// 2400x600, 3072x768 and 3840x1024 while there is any mode; in mode order,
// each written form once. Nothing kept: {""}.
std::vector<std::string> FilterSupportedResolutions(const std::vector<std::string>& entries,
                                                    const std::vector<std::string>& modeItems);

// Ascending by width, then height (numbers, not texts).
void SortResolutions(std::vector<std::string>& list);

// ResolutionList's contents: the valid [RESOLUTIONS] entries, filtered by the
// modes, sorted, and ending at the entry equal to maxRes (included; "" or a
// maximum that equals no entry cuts nothing). Nothing offered: {""}.
std::vector<std::string> BuildResolutionList(const std::vector<std::string>& resolutions,
                                             const std::vector<std::string>& modeItems,
                                             const std::string& maxRes);

// DefaultResolution from the [DEFAULTRES] Default value: "0" (matching no
// entry) when it is empty.
std::string DefaultResolutionOf(const std::string& defaultSetting);

// The part of the list that a game's Min..Max allows. "" sets no bound on
// its side; with one bound given the other is the list's first or last
// element. An element is shown from the first at or beyond Min up to and
// including the first at or beyond Max.
std::vector<std::string> GameResolutionRange(const std::vector<std::string>& list, const std::string& Min,
                                             const std::string& Max);

// The 1-based row of the first entry equal to res; the last row when none
// is; 1 for an empty list.
std::int16_t RowOfResolution(const std::vector<std::string>& shown, const std::string& res);

// --- platform ---

// The PNPDeviceID of every WMI Win32_VideoController, in WMI's order; empty
// when WMI is not there.
std::vector<std::string> QueryVideoControllerIds();
// VideoCardIdsOf(QueryVideoControllerIds()).
// The card does not change while the program runs: the first answer serves
// every later call.
std::vector<VideoCardId> GetVideoCardIds();
// The mode item texts of monitor 1 with at least 16 bits per pixel.
std::vector<std::string> DisplayModeItems();

// --- the list views ---

// Rebuilds ResolutionList and DefaultResolution from the settings, the cards
// and the modes, fills ResListBox with ResolutionList and selects the
// default's row (the last row when no row shows it). No event is raised.
void FillResolutionList(forms::ListView& ResListBox, const mSettings::PntSettings& settings,
                        const std::vector<VideoCardId>& cards, const std::vector<std::string>& modeItems);
// The same from the settings file, the installed cards and monitor 1.
void FillResolutionList(forms::ListView& ResListBox);

// Refills ResListBox with the part of ResolutionList allowed by the recipe
// of the game selected in GameList (found by the item's text) and answers
// the 1-based row of res in it, res being empty for the row selected now;
// the last row when res is not shown; 1 when nothing is. res "none" (any
// letter case) empties ResListBox and answers 1. Selects nothing itself.
std::int16_t FillGameResolutionList(forms::ListView& GameList, forms::ListView& ResListBox, const std::string& res);

}  // namespace mResolutionList
