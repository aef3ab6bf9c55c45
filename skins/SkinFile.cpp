/*
 * Finds the current skin's folder, reads values from its Skin.ini and turns their text into
 * numbers, colours, window shapes and section names. Skin values go through ReadSkinValue, which
 * answers from a live SkinFileReading of that file or else from the shared profile reader. The
 * parsers give nullopt instead of a substitute number, so LoadGameDetectionColours can skip the
 * store and leave the old colour standing. KeepStatusColoursApart changes those same program-wide
 * colours, so it has to run after they are loaded. The chain of readings and the last reported
 * failure are plain shared state without a lock, so this code belongs on one thread.
 */
#include "services/Program.h"
#include "skins/SkinFile.h"

#include "recipes/GameRecipe.h"
#include "services/FileSystem.h"
#include "services/SystemError.h"
#include "forms/Dialogs.h"
#include "forms/Forms.h"
#include "services/Shared.h"
#include "services/Text.h"
#include "services/mFunctions.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace mSkinCustomize {

float DpiScaleFactor = 1.0f;

cPrivateProfile& SkinPrivProfile()
{
    // Built at the first call, so code that runs during start-up can use it whatever order the
    // globals are initialised in.
    static cPrivateProfile profile;
    return profile;
}

namespace {

std::string ProgramFolder() { return pnt::AppPath() + "\\"; }

// The skins folder's last listing failure that a box reported, so that the
// start-up's several looks for the skin show it once.
std::string& ReportedListingFailure()
{
    static std::string failure;
    return failure;
}

void ReportListingFailure(const std::string& folder, unsigned long error)
{
    // The key joins folder and error number: error 3 followed by error 5 on the same folder shows
    // two boxes, error 3 twice in a row shows one.
    const std::string failure = folder + "|" + std::to_string(error);
    if (ReportedListingFailure() == failure) return;
    // Stored before the box opens, so a skin lookup made while the box is still up finds the
    // failure already reported.
    ReportedListingFailure() = failure;
    forms::MsgBox(std::to_string(error) + "\r\n" + pnt::SystemErrorDescription(error), forms::vbOKOnly,
                  pnt::kProgramTitle);
}

// The reading that answers for a skin file now, innermost first.
SkinFileReading* g_reading = nullptr;

}  // namespace

bool IsPlainSkinName(const std::string& name)
{
    // ".." is refused anywhere in the name, so "my..skin" fails too. An empty name passes, which
    // is why GetCurrentSkinPaths tests for it separately.
    return name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

bool GetCurrentSkinPaths(std::string& szSkinFile, std::string& szSkinFolder)
{
    const std::string skinsFolder = ProgramFolder() + "SKINS\\";
    std::string skin = SkinPrivProfile().GetIniStringValue(ProgramFolder() + "PNT.ini", "SETUP", "Skin");
    if (skin.empty() || !IsPlainSkinName(skin)) return false;

    if (!FileSystem::FileExists(skinsFolder + skin + "\\Skin.ini")) {
        // The first skin folder there is stands in for a missing one; the
        // fonts folder beside the skins is never a skin.
        unsigned long error = 0;
        const std::vector<std::string> folders = mFunctions::GetSubFolderList(skinsFolder, &error);
        if (error != 0) {
            ReportListingFailure(skinsFolder, error);
            return false;
        }
        // A listing that works forgets the last failure, so the same error shows its box again if
        // it comes back later.
        ReportedListingFailure().clear();
        for (const std::string& name : folders) {
            if (name != "FONTS") {
                skin = name;
                break;
            }
        }
    }
    const std::string file = skinsFolder + skin + "\\Skin.ini";
    if (!FileSystem::FileExists(file)) return false;
    szSkinFile = file;
    szSkinFolder = skinsFolder + skin + "\\";
    return true;
}

std::string GetSkinPicture(const std::string& sObjectName, bool /*bDown*/)
{
    std::string file, folder;
    if (!GetCurrentSkinPaths(file, folder)) return "";
    const std::string name = pnt::LowerAscii(sObjectName);
    if (name == "gui") return ReadSkinValue(file, kGuiSection, SkinKey::Picture);
    if (name == "logo") return ReadSkinValue(file, SkinSectionOf("logo", 0).Name, SkinKey::Picture);
    return "";
}

void LoadGameDetectionColours(const std::string& szSkinFile)
{
    // Text without a number reads as 0 and is stored as black; the old colour stays only when the
    // number does not fit 32 bits.
    const auto leading = [&](const char* key, std::uint32_t& colour) {
        if (auto c = SkinColor(ReadSkinValue(szSkinFile, kStatusColoursSection, key))) colour = *c;
    };
    const auto whole = [&](const char* key, std::uint32_t& colour) {
        if (auto c = WholeNumber(ReadSkinValue(szSkinFile, kStatusColoursSection, key)))
            colour = static_cast<std::uint32_t>(*c);
    };
    leading(SkinKey::GO_Color, mOptimize::GO_Color);
    leading(SkinKey::GCNF_Color, mOptimize::GCNF_Color);
    leading(SkinKey::GNO_Color, mOptimize::GNO_Color);
    whole(SkinKey::GND_Color, mOptimize::GND_Color);
    whole(SkinKey::GHNWS_Color, mOptimize::GHNWS_Color);
}

void KeepStatusColoursApart()
{
    std::uint32_t* const colours[] = {&mOptimize::GO_Color, &mOptimize::GCNF_Color, &mOptimize::GNO_Color,
                                      &mOptimize::GND_Color, &mOptimize::GHNWS_Color};
    const std::size_t count = sizeof(colours) / sizeof(colours[0]);
    for (std::size_t i = 1; i < count; ++i) {
        const auto taken = [&](std::uint32_t c) {
            // Looks only at colours before i, which are already settled. An earlier colour
            // therefore keeps its value and the later one moves.
            for (std::size_t j = 0; j < i; ++j)
                if (*colours[j] == c) return true;
            return false;
        };
        if (!taken(*colours[i])) continue;
        // Eight neighbours in the low bits of red: more than the earlier
        // colours can take.
        const std::uint32_t base = forms::ResolveColor(*colours[i]);
        // With all five at 0, GO stays 0 and the others become 1, 2, 3 and 4. At most four values
        // are taken before the last colour, so eight candidates always leave a free one. k = 0
        // tries the resolved colour itself, which can be free when the clash was on a system
        // colour's number.
        for (std::uint32_t k = 0; k < 8; ++k) {
            if (!taken(base ^ k)) {
                *colours[i] = base ^ k;
                break;
            }
        }
    }
}

std::string SkinFilePath(const std::string& szSkinFolder, const std::string& sFileName)
{
    if (szSkinFolder.empty()) return sFileName;
    const bool folderEnds = szSkinFolder.back() == '\\' || szSkinFolder.back() == '/';
    // Leading separators of the name are dropped, so "\a.bmp" and "a.bmp" give the same path.
    const size_t nameStart = sFileName.find_first_not_of("\\/");
    if (nameStart == std::string::npos) return szSkinFolder + (folderEnds ? "" : "\\");
    return szSkinFolder + (folderEnds ? "" : "\\") + sFileName.substr(nameStart);
}

std::string ReadSkinValue(const std::string& szSkinFile, const std::string& sSection,
                          const std::string& sKey)
{
    // The path is compared as exact text: the same file spelt in another case misses the copy and
    // is read through the profile reader.
    for (const SkinFileReading* r = g_reading; r; r = r->outer_)
        if (r->file_ == szSkinFile) return r->snapshot_.GetIniStringValue(sSection, sKey);
    return SkinPrivProfile().GetIniStringValue(szSkinFile, sSection, sKey);
}

SkinFileReading::SkinFileReading(const std::string& szSkinFile)
    : outer_(g_reading), file_(szSkinFile), snapshot_(szSkinFile)
{
    // Joins the chain only once the copy is complete. The destructor puts outer_ back, so readings
    // must end in the reverse order of their creation, as scoped locals do.
    g_reading = this;
}

SkinFileReading::~SkinFileReading() { g_reading = outer_; }

double SkinNumber(const std::string& text) { return LeadingNumber(text); }

std::optional<std::int32_t> ToInt32(double value)
{
    if (!std::isfinite(value)) return std::nullopt;
    const long long n = RoundHalfEven(value);
    if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(n);
}

std::optional<std::uint32_t> SkinColor(const std::string& text)
{
    const double value = LeadingNumber(text);
    if (!std::isfinite(value)) return std::nullopt;
    const long long n = RoundHalfEven(value);
    // The range spans both the signed and unsigned forms. The cast wraps a negative number:
    // -2147483633 becomes 2147483663, which is &H8000000F.
    if (n < INT32_MIN || n > static_cast<long long>(UINT32_MAX)) return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

std::optional<std::int32_t> WholeNumber(const std::string& text)
{
    const std::string t = pnt::TrimBlanks(text);
    if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) {
        // Hexadecimal is a 32-bit pattern: &H8000000F is the system colour,
        // as the signed -2147483633 is.
        const std::string digits = t.substr(2);
        // Eight digits fill 32 bits; a longer text is refused even when its extra digits are
        // leading zeros.
        if (digits.size() > 8) return std::nullopt;
        for (char c : digits)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16)));
    }
    // The whole text is checked first because strtod stops at the first character it cannot use
    // and would read "12abc" as 12.
    if (!IsNumberText(t)) return std::nullopt;
    return ToInt32(std::strtod(t.c_str(), nullptr));
}

WindowShape WindowShapeFromStyle(const std::string& sWindowStyle)
{
    const std::string style = pnt::LowerAscii(sWindowStyle);
    if (style == "elipse") return WindowShape::Ellipse;
    if (style == "roundrectangle" || style == "round rectangle") return WindowShape::RoundRectangle;
    return WindowShape::Rectangle;
}

std::string ButtonSectionName(int iIndex)
{
    // The position is the button's index in BtnImageBox, so reordering the names would make
    // buttons read and save each other's sections.
    static const char* const kSections[kSkinButtonCount] = {
        "OPTIMIZE_BUTTON", "RESTORE_BUTTON", "BROWSE_BUTTON",   "SEARCH_BUTTON",
        "VIEW_BUTTON",     "HOWTO_BUTTON",   "VISITWEB_BUTTON", "CLOSE_BUTTON",
    };
    if (iIndex < 0 || iIndex >= kSkinButtonCount) return "";
    return kSections[iIndex];
}

SkinSection SkinSectionOf(const std::string& sControlName, int iIndex)
{
    const std::string name = pnt::LowerAscii(sControlName);
    if (name == "gamelist") return {kGameListSection, SkinControlKind::ListBox};
    if (name == "reslistbox") return {kResListSection, SkinControlKind::ListBox};
    if (name == "pathlbl") return {kPathSection, SkinControlKind::Label};
    if (name == "statuslbl") return {kStatusSection, SkinControlKind::Label};
    if (name == "titlelabel") return {kTitleSection, SkinControlKind::Label};
    if (name == "logo") return {kLogoSection, SkinControlKind::Image};
    // An index outside the table gives an empty section name and falls through to the result of
    // kind None, which SaveControlSkin skips.
    if (name == "btnimagebox" && !ButtonSectionName(iIndex).empty())
        return {ButtonSectionName(iIndex), SkinControlKind::Button};
    return {};
}

}  // namespace mSkinCustomize
