#include "skins/ResolutionList.h"

#include "skins/Settings.h"
#include "recipes/GameRecipe.h"
#include "recipes/RecipeReader.h"
#include "services/DisplaySettings.h"
#include "services/Handles.h"
#include "services/Shared.h"
#include "services/Text.h"
#include "services/cPrivateProfile.h"

#include <objbase.h>
#include <oleauto.h>
#include <wbemdisp.h>

#include <cctype>
#include <utility>

namespace mResolutionList {

namespace {

constexpr long kMaxSide = 32767;  // width and height are 16-bit integers
constexpr std::size_t kVendorIdLength = 4;
// Sizes kept without a matching display mode, held as text because they are compared with split
// pieces.
constexpr const char* kFixedWide[][2] = {{"1920", "480"}, {"2400", "600"}, {"3072", "768"}, {"3840", "1024"}};

// The module's own INI reader for the recipes' [GAMERESOLUTIONS].
cPrivateProfile& RecipeProfile()
{
    // Created on the first call and shared by all later ones.
    static cPrivateProfile profile;
    return profile;
}

// A piece of a resolution: blanks off, decimal digits only, 1 to 32767.
std::optional<long> SideOf(const std::string& piece)
{
    std::string t = pnt::TrimBlanks(piece);
    // Five characters keep the value at 99999 or less, so the sum below cannot overflow before the
    // range check. Leading zeros count: "00800" gives 800, "000800" is refused.
    if (t.empty() || t.size() > 5) return std::nullopt;
    long value = 0;
    for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxSide) return std::nullopt;
    return value;
}

// A resolution text with "X" made "x", or the text as it is.
std::string LowerX(std::string text)
{
    for (char& c : text)
        if (c == 'X') c = 'x';
    return text;
}

// Width and height as the numbers at the start of the two pieces around the
// first "x" (a missing piece gives 0).
std::pair<double, double> SizeOf(const std::string& text)
{
    // Text after a second "x" is ignored: "1024x768x32" gives 1024 and 768.
    std::size_t x = text.find('x');
    if (x == std::string::npos) return {LeadingNumber(pnt::TrimBlanks(text)), 0.0};
    std::size_t y = text.find('x', x + 1);
    std::string second = y == std::string::npos ? text.substr(x + 1) : text.substr(x + 1, y - x - 1);
    return {LeadingNumber(pnt::TrimBlanks(text.substr(0, x))), LeadingNumber(pnt::TrimBlanks(second))};
}

// True when size a is at or beyond size b (width first, then height).
bool AtOrBeyond(const std::pair<double, double>& a, const std::pair<double, double>& b)
{
    return a.first > b.first || (a.first == b.first && a.second >= b.second);
}

// Up to length characters following the first marker, fewer when the text ends sooner, "" when the
// marker is absent. The search is case-sensitive.
std::string After(const std::string& id, const std::string& marker, std::size_t length)
{
    std::size_t at = id.find(marker);
    if (at == std::string::npos) return std::string();
    return id.substr(at + marker.size(), length);
}

// Expects id in upper case already; the card's parts are raised here. Vendor and device may come
// in either order around the dot. The checks for empty parts keep a blank card from matching an id
// such as ".".
bool MatchesCard(const std::string& id, const VideoCardId& card)
{
    const std::string vendor = pnt::UpperAscii(card.Vendor);
    const std::string device = pnt::UpperAscii(card.Device);
    const std::string subSys = pnt::UpperAscii(card.SubSys);
    if (!vendor.empty() && id == vendor) return true;
    if (!vendor.empty() && !device.empty() && (id == vendor + "." + device || id == device + "." + vendor))
        return true;
    return !subSys.empty() && id == subSys;
}

// A VARIANT cleared at the end of its scope.
class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&v_); }
    ~ScopedVariant() { VariantClear(&v_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    // Clears the old value first, since a callee writing over it would leak the string or object
    // it holds.
    VARIANT* put() { VariantClear(&v_); return &v_; }
    const VARIANT& get() const { return v_; }

private:
    VARIANT v_;
};

// The PNPDeviceID of one WMI object, "" when it has none.
std::string PnpDeviceIdOf(IDispatch* object)
{
    pnt::ComPtr<ISWbemObject> wbemObject;
    if (!object || FAILED(object->QueryInterface(IID_ISWbemObject, wbemObject.put_void()))) return std::string();
    pnt::ComPtr<ISWbemPropertySet> properties;
    if (FAILED(wbemObject->get_Properties_(properties.put())) || !properties) return std::string();
    pnt::UniqueBstr name(SysAllocString(L"PNPDeviceID"));
    pnt::ComPtr<ISWbemProperty> property;
    if (FAILED(properties->Item(name.get(), 0, property.put())) || !property) return std::string();
    ScopedVariant value;
    // A property without a value comes back as another variant type, so the type is checked before
    // the string is read.
    if (FAILED(property->get_Value(value.put())) || value.get().vt != VT_BSTR || !value.get().bstrVal)
        return std::string();
    return pnt::Narrow(value.get().bstrVal);
}

void ShowRows(forms::ListView& list, const std::vector<std::string>& rows)
{
    forms::ListUpdateScope bulk(list);
    list.Clear();
    for (const std::string& row : rows) list.Add(row);
}

}  // namespace

std::optional<std::string> NormalizeResolutionText(const std::string& text)
{
    std::vector<std::string> pieces = pnt::Split(LowerX(text), 'x');
    // Exactly two pieces are required, so "1024x768x32" is refused, while " 1024 X 0768" becomes
    // "1024x768".
    if (pieces.size() != 2) return std::nullopt;
    std::optional<long> w = SideOf(pieces[0]);
    std::optional<long> h = SideOf(pieces[1]);
    if (!w || !h) return std::nullopt;
    return std::to_string(*w) + "x" + std::to_string(*h);
}

VideoCardId VideoCardIdOf(const std::string& pnpDeviceId)
{
    VideoCardId card;
    // For "PCI\VEN_1234&DEV_5678&SUBSYS_9ABCDEF0" this gives "1234", "5678" and "9ABCDEF0".
    card.Vendor = After(pnpDeviceId, "\\VEN_", 4);
    card.Device = After(pnpDeviceId, "&DEV_", 4);
    card.SubSys = After(pnpDeviceId, "&SUBSYS_", 8);
    return card;
}

std::vector<VideoCardId> VideoCardIdsOf(const std::vector<std::string>& pnpDeviceIds)
{
    std::vector<VideoCardId> cards;
    for (const std::string& id : pnpDeviceIds)
        if (!id.empty() && id.find("\\VEN_") != std::string::npos) cards.push_back(VideoCardIdOf(id));
    // Callers get at least one card; a blank one matches no settings line.
    if (cards.empty()) cards.emplace_back();
    return cards;
}

// Walks the lines in order, and a later match replaces an earlier one. With "1234=1920x1080"
// followed by "1234.5678=2560x1440", card 1234/5678 first takes 1920x1080, then 2560x1440.
std::string CardMaximumResolution(const std::vector<std::string>& maxVideoCardRes,
                                  const std::vector<VideoCardId>& cards)
{
    std::string maxRes;
    for (const std::string& line : maxVideoCardRes) {
        std::size_t eq = line.find('=');
        std::string id = pnt::UpperAscii(eq == std::string::npos ? line : line.substr(0, eq));
        if (id.empty()) continue;
        bool matched = false;
        for (const VideoCardId& card : cards) {
            if (MatchesCard(id, card)) {
                maxRes = mSettings::EntryValue(line);
                matched = true;
            }
        }
        // An id longer than a bare vendor is specific enough to end the search; a vendor match is
        // provisional, so the following lines are still tried.
        if (matched && id.size() > kVendorIdLength) break;
    }
    return maxRes;
}

std::vector<std::string> FilterSupportedResolutions(const std::vector<std::string>& entries,
                                                    const std::vector<std::string>& modeItems)
{
    std::vector<std::string> kept;
    // The result follows the order of the modes, not of the entries, so it has to be sorted
    // afterwards.
    for (const std::string& mode : modeItems) {
        // Only the first two pieces of a mode item count, width and height; they are compared as
        // text, so "0800" would not equal "800".
        std::vector<std::string> modePieces = pnt::Split(pnt::TrimBlanks(mode), ", ");
        const std::string mw = modePieces.size() > 0 ? modePieces[0] : std::string();
        const std::string mh = modePieces.size() > 1 ? modePieces[1] : std::string();
        for (const std::string& entry : entries) {
            if (entry.find_first_of("xX") == std::string::npos) continue;
            std::vector<std::string> pieces = pnt::Split(pnt::LowerAscii(entry), 'x');
            const std::string& w = pieces[0];
            const std::string h = pieces.size() > 1 ? pieces[1] : std::string();
            bool qualifies = w == mw && h == mh;
            // This test sits inside the loop over modes, so without any mode item not even the
            // fixed sizes are kept.
            for (const auto& fixed : kFixedWide)
                if (w == fixed[0] && h == fixed[1]) qualifies = true;
            if (!qualifies) continue;
            // A line written twice is offered once; different resolutions are
            // all kept, also when one's text ends another's ("840x1024").
            bool known = false;
            for (const std::string& k : kept)
                if (k == entry) known = true;
            if (!known) kept.push_back(entry);
        }
    }
    // The result is never empty: when nothing qualifies it holds one blank text, which ends up as
    // a blank row.
    if (kept.empty()) kept.emplace_back();
    return kept;
}

// Compares numbers, not text, so "800x600" comes before "1024x768"; equal widths are ordered by
// height.
void SortResolutions(std::vector<std::string>& list)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            std::pair<double, double> a = SizeOf(list[i]), b = SizeOf(list[j]);
            if (b.first < a.first || (b.first == a.first && b.second < a.second)) std::swap(list[i], list[j]);
        }
    }
}

std::vector<std::string> BuildResolutionList(const std::vector<std::string>& resolutions,
                                             const std::vector<std::string>& modeItems,
                                             const std::string& maxRes)
{
    std::vector<std::string> entries;
    for (const std::string& line : resolutions)
        if (std::optional<std::string> res = NormalizeResolutionText(line)) entries.push_back(*res);
    // A maximum that is no valid resolution keeps its raw text, which equals no normalised entry
    // and so cuts nothing.
    std::string cut = NormalizeResolutionText(maxRes).value_or(maxRes);

    std::vector<std::string> supported = FilterSupportedResolutions(entries, modeItems);
    SortResolutions(supported);
    std::vector<std::string> list;
    for (const std::string& entry : supported) {
        list.push_back(entry);
        // The maximum itself stays in the list, and only an exact match ends it. This relies on
        // the sort above, as everything after the match is taken to be larger.
        if (!cut.empty() && entry == cut) break;
    }
    return list;
}

std::string DefaultResolutionOf(const std::string& defaultSetting)
{
    // "0" equals no entry, so RowOfResolution then falls back to the last row.
    if (defaultSetting.empty()) return "0";
    return NormalizeResolutionText(defaultSetting).value_or(defaultSetting);
}

std::vector<std::string> GameResolutionRange(const std::vector<std::string>& list, const std::string& Min,
                                             const std::string& Max)
{
    // Also protects front() and back() below, which need at least one element.
    if ((Min.empty() && Max.empty()) || list.empty()) return list;
    // A missing bound is replaced by that end of the list, leaving that side open.
    const std::pair<double, double> minSize = SizeOf(LowerX(Min.empty() ? list.front() : Min));
    const std::pair<double, double> maxSize = SizeOf(LowerX(Max.empty() ? list.back() : Max));
    std::vector<std::string> shown;
    for (const std::string& entry : list) {
        std::pair<double, double> size = SizeOf(entry);
        if (AtOrBeyond(size, minSize)) shown.push_back(entry);
        // Tested after the entry is added, so the first size reaching Max is still shown. With Min
        // 1024x768 and Max 1280x720, the list 800x600, 1024x768, 1280x1024, 1920x1080 gives
        // 1024x768 and 1280x1024.
        if (AtOrBeyond(size, maxSize)) break;
    }
    return shown;
}

// Rows count from 1. A resolution not found gives the last row, the largest in a sorted list; an
// empty list gives 1.
std::int16_t RowOfResolution(const std::vector<std::string>& shown, const std::string& res)
{
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] == res) return static_cast<std::int16_t>(i + 1);
    return shown.empty() ? std::int16_t{1} : static_cast<std::int16_t>(shown.size());
}

std::vector<std::string> QueryVideoControllerIds()
{
    std::vector<std::string> ids;
    // Declared before the interface pointers so that it is destroyed after them; they must be
    // released while COM is still initialised.
    pnt::ComInit com;
    if (!com.ok()) return ids;
    pnt::ComPtr<ISWbemServices> services;
    // The moniker names no namespace, so WMI uses its default one, normally root\cimv2, where
    // Win32_VideoController lives.
    if (FAILED(CoGetObject(L"winmgmts:{impersonationLevel=impersonate}", nullptr, IID_ISWbemServices,
                           services.put_void())) ||
        !services)
        return ids;
    pnt::UniqueBstr className(SysAllocString(L"Win32_VideoController"));
    pnt::ComPtr<ISWbemObjectSet> instances;
    // With this flag the call returns before the instances are ready; the enumeration below waits
    // for them.
    if (FAILED(services->InstancesOf(className.get(), wbemFlagReturnImmediately, nullptr, instances.put())) ||
        !instances)
        return ids;
    pnt::ComPtr<IUnknown> enumUnknown;
    if (FAILED(instances->get__NewEnum(enumUnknown.put())) || !enumUnknown) return ids;
    pnt::ComPtr<IEnumVARIANT> items;
    if (FAILED(enumUnknown.As(items))) return ids;
    for (;;) {
        // A fresh variant each round releases the previous object.
        ScopedVariant item;
        ULONG fetched = 0;
        if (items->Next(1, item.put(), &fetched) != S_OK || fetched != 1) break;
        // A controller without an id adds "", which VideoCardIdsOf drops.
        if (item.get().vt == VT_DISPATCH) ids.push_back(PnpDeviceIdOf(item.get().pdispVal));
    }
    return ids;
}

std::vector<VideoCardId> GetVideoCardIds()
{
    // The query costs some 30 ms (most of it the WMI connection); a skin
    // applied again, by the skin editor's discard, reuses the first answer.
    static const std::vector<VideoCardId> cards = VideoCardIdsOf(QueryVideoControllerIds());
    return cards;
}

std::vector<std::string> DisplayModeItems()
{
    cEnumDisplaySettings display;
    return display.GetDisplayModeList(16, 1).value_or(std::vector<std::string>());
}

void FillResolutionList(forms::ListView& ResListBox, const mSettings::PntSettings& settings,
                        const std::vector<VideoCardId>& cards, const std::vector<std::string>& modeItems)
{
    std::string maxRes = CardMaximumResolution(settings.MaxVideoCardRes, cards);
    // Shared state: each later FillGameResolutionList call filters this full list, not the rows on
    // display.
    mOptimize::ResolutionList = BuildResolutionList(settings.Resolutions, modeItems, maxRes);
    mOptimize::DefaultResolution = DefaultResolutionOf(settings.DefaultRes);
    ShowRows(ResListBox, mOptimize::ResolutionList);
    ResListBox.SetSelectedIndex(RowOfResolution(mOptimize::ResolutionList, mOptimize::DefaultResolution));
}

void FillResolutionList(forms::ListView& ResListBox)
{
    FillResolutionList(ResListBox, mSettings::ReadSettings(), GetVideoCardIds(), DisplayModeItems());
}

std::int16_t FillGameResolutionList(forms::ListView& GameList, forms::ListView& ResListBox, const std::string& res)
{
    if (pnt::LowerAscii(res) == "none") {
        ResListBox.Clear();
        return 1;
    }
    std::string cur = res;
    if (cur.empty()) {
        // The selection has to be read before ShowRows clears the list it comes from.
        if (forms::ListItem* selected = ResListBox.SelectedItem()) cur = selected->Text();
    }
    cur = NormalizeResolutionText(cur).value_or(cur);

    std::string Min, Max;
    // With no game selected both bounds stay empty and the whole list is shown.
    if (forms::ListItem* game = GameList.SelectedItem()) {
        std::string recipe = mOptimize::RecipeFilePath(game->Text());
        Min = RecipeProfile().GetIniStringValue(recipe, "GAMERESOLUTIONS", "Min");
        Max = RecipeProfile().GetIniStringValue(recipe, "GAMERESOLUTIONS", "Max");
    }
    std::vector<std::string> shown = GameResolutionRange(mOptimize::ResolutionList, Min, Max);
    ShowRows(ResListBox, shown);
    // The row is only answered; selecting it is left to the caller.
    return RowOfResolution(shown, cur);
}

}  // namespace mResolutionList
