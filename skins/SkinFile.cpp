#include "services/Program.h"
#include "skins/SkinFile.h"

#include "recipes/GameRecipe.h"
#include "services/FileSystem.h"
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
    static cPrivateProfile profile;
    return profile;
}

namespace {

std::string ProgramFolder() { return pnt::AppPath() + "\\"; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole text is one decimal number: sign, digits with an optional "."
// fraction, optional exponent.
bool IsDecimalNumber(const std::string& t)
{
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < t.size() && IsDigit(t[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == t.size();
}

}  // namespace

bool IsPlainSkinName(const std::string& name)
{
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
        for (const std::string& name : mFunctions::GetSubFolderList(skinsFolder)) {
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
    if (name == "gui") return ReadSkinValue(file, "GUI", "Picture");
    if (name == "logo") return ReadSkinValue(file, "LOGO_IMAGE", "Picture");
    return "";
}

void LoadGameDetectionColours(const std::string& szSkinFile)
{
    const auto leading = [&](const char* key, std::uint32_t& colour) {
        if (auto c = SkinColor(ReadSkinValue(szSkinFile, "GAMEDETECTIONCOLOURS", key))) colour = *c;
    };
    const auto whole = [&](const char* key, std::uint32_t& colour) {
        if (auto c = WholeNumber(ReadSkinValue(szSkinFile, "GAMEDETECTIONCOLOURS", key)))
            colour = static_cast<std::uint32_t>(*c);
    };
    leading("GO_Color", mOptimize::GO_Color);
    leading("GCNF_Color", mOptimize::GCNF_Color);
    leading("GNO_Color", mOptimize::GNO_Color);
    whole("GND_Color", mOptimize::GND_Color);
    whole("GHNWS_Color", mOptimize::GHNWS_Color);
}

std::string SkinFilePath(const std::string& szSkinFolder, const std::string& sFileName)
{
    if (szSkinFolder.empty()) return sFileName;
    const bool folderEnds = szSkinFolder.back() == '\\' || szSkinFolder.back() == '/';
    const size_t nameStart = sFileName.find_first_not_of("\\/");
    if (nameStart == std::string::npos) return szSkinFolder + (folderEnds ? "" : "\\");
    return szSkinFolder + (folderEnds ? "" : "\\") + sFileName.substr(nameStart);
}

std::string ReadSkinValue(const std::string& szSkinFile, const std::string& sSection,
                          const std::string& sKey)
{
    return SkinPrivProfile().GetIniStringValue(szSkinFile, sSection, sKey);
}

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
        if (digits.size() > 8) return std::nullopt;
        for (char c : digits)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16)));
    }
    if (!IsDecimalNumber(t)) return std::nullopt;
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
    if (name == "gamelist") return {"LISTVIEW_BOX", SkinControlKind::ListBox};
    if (name == "reslistbox") return {"RESLIST_BOX", SkinControlKind::ListBox};
    if (name == "pathlbl") return {"PATH_BOX", SkinControlKind::Label};
    if (name == "statuslbl") return {"STATUS_BOX", SkinControlKind::Label};
    if (name == "titlelabel") return {"TITLE", SkinControlKind::Label};
    if (name == "logo") return {"LOGO_IMAGE", SkinControlKind::Image};
    if (name == "btnimagebox" && !ButtonSectionName(iIndex).empty())
        return {ButtonSectionName(iIndex), SkinControlKind::Button};
    return {};
}

}  // namespace mSkinCustomize
