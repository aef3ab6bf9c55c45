/*
 * Reads PNT.ini through one shared reader and turns its text into values for the rest of the
 * program. GetSettingValue and GetSettingSection do the reading, and ReadSettings gathers their
 * answers into one record. EntryValue, TruthValue and NativeMessageTexts touch no file: they work
 * on text that has already been read.
 */
#include "skins/Settings.h"

#include "forms/Forms.h"
#include "services/Program.h"
#include "services/Shared.h"
#include "services/Text.h"
#include "services/cPrivateProfile.h"

#include <cctype>

namespace mSettings {

namespace {

// The settings module's own INI reader, created on first use.
cPrivateProfile& SettingsProfile()
{
    static cPrivateProfile profile;
    return profile;
}

// The cast is needed because std::isdigit is undefined for negative values, which is what
// characters above 127 are where char is signed.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A whole decimal number: optional sign, digits with an optional fraction
// (at least one digit in all), optional exponent; or "&H" and hex digits.
bool IsWholeNumber(const std::string& s)
{
    // The size test sends a bare "&H" on to the decimal part, where it fails for having no digits.
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) {
        for (std::size_t i = 2; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        return true;
    }
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // The count covers both sides of the point, so "5." and ".5" pass while "." and "+" do not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

std::string SettingsFilePath() { return pnt::AppPath() + "\\PNT.ini"; }

std::string GetSettingValue(const std::string& szSectionName, const std::string& szKeyName)
{
    return SettingsProfile().GetIniStringValue(SettingsFilePath(), szSectionName, szKeyName);
}

std::vector<std::string> GetSettingSection(const std::string& szSectionName)
{
    return SettingsProfile().GetIniSection(SettingsFilePath(), szSectionName);
}

PntSettings ReadSettings()
{
    PntSettings s;
    s.Skin = GetSettingValue(kSetupSection, kSkinKey);
    s.ShowAllGames = GetSettingValue(kSetupSection, kShowAllGamesKey);
    s.WebSiteAddress = GetSettingValue(kSetupSection, kWebSiteKey);
    s.NativeMsgLines = GetSettingSection(kNativeMsgSection);
    s.MaxVideoCardRes = GetSettingSection(kMaxVideoCardResSection);
    s.Resolutions = GetSettingSection(kResolutionsSection);
    s.DefaultRes = GetSettingValue(kDefaultResSection, kDefaultKey);
    return s;
}

std::string EntryValue(const std::string& entry)
{
    // In "a=b=c" the signs are at 1 and 3, so the value is the one character from 2, "b"; "a="
    // gives "".
    std::size_t eq = entry.find('=');
    if (eq == std::string::npos) return std::string();
    std::size_t second = entry.find('=', eq + 1);
    return second == std::string::npos ? entry.substr(eq + 1) : entry.substr(eq + 1, second - eq - 1);
}

std::optional<bool> TruthValue(const std::string& text)
{
    std::string t = pnt::LowerAscii(pnt::TrimBlanks(text));
    if (t == "true") return true;
    if (t == "false") return false;
    // The check covers the whole text, so "1e" or "2 games" ends in nullopt and is not judged by
    // its leading digits.
    if (IsWholeNumber(t)) return LeadingNumber(t) != 0.0;
    return std::nullopt;
}

std::vector<std::string> NativeMessageTexts(const std::vector<std::string>& lines)
{
    std::vector<std::string> texts;
    for (const std::string& line : lines) {
        std::string text = EntryValue(line);
        if (!text.empty()) texts.push_back(text);
    }
    if (texts.empty()) texts.emplace_back();
    return texts;
}

}  // namespace mSettings
