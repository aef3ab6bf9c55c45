/*
 * Reads PNT.ini through one shared reader and interprets its texts. GetSettingValue and
 * GetSettingSection fetch raw text, and ReadSettings gathers it into one record; EntryValue,
 * TruthValue and NativeMessageTexts work only on text already fetched. SettingsFileProblem takes a
 * snapshot of its own, since a plain lookup answers a missing file and an empty value alike.
 */
#include "skins/Settings.h"

#include "forms/Forms.h"
#include "services/FileSystem.h"
#include "services/Program.h"
#include "services/Shared.h"
#include "services/Text.h"
#include "services/cPrivateProfile.h"


namespace mSettings {

namespace {

// The settings module's own INI reader, created on first use.
cPrivateProfile& SettingsProfile()
{
    static cPrivateProfile profile;
    return profile;
}

}  // namespace

std::string SettingsFilePath() { return pnt::AppPath() + "\\PNT.ini"; }

std::optional<std::string> SettingsFileProblem()
{
    const std::string path = SettingsFilePath();
    // Tested before the snapshot, so that a missing file gets its own message and not the one for
    // an unreadable file.
    if (!FileSystem::FileExists(path)) return "The settings file was not found:\r\n" + path;
    const cProfileSnapshot file(path);
    if (!file.WasRead() || !file.HasSection(kSetupSection))
        return "The settings file cannot be read or holds no [" + std::string(kSetupSection) + "] section:\r\n" + path;
    return std::nullopt;
}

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
    // Kept as text: TruthValue can then still tell an unusable value from a false one.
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
    std::size_t eq = entry.find('=');
    if (eq == std::string::npos) return std::string();
    // With "a=b=c", eq is 1 and second is 3, so one character from position 2 is taken: "b". For
    // "a=" the search starts at the text's end, finds nothing, and substr answers "".
    std::size_t second = entry.find('=', eq + 1);
    return second == std::string::npos ? entry.substr(eq + 1) : entry.substr(eq + 1, second - eq - 1);
}

std::optional<bool> TruthValue(const std::string& text)
{
    std::string t = pnt::LowerAscii(pnt::TrimBlanks(text));
    if (t == "true") return true;
    if (t == "false") return false;
    if (IsNumberText(t)) return LeadingNumber(t) != 0.0;
    return std::nullopt;
}

std::vector<std::string> NativeMessageTexts(const std::vector<std::string>& lines)
{
    std::vector<std::string> texts;
    for (const std::string& line : lines) {
        std::string text = EntryValue(line);
        if (!text.empty()) texts.push_back(text);
    }
    // The answer always has a first element: the {""} of a missing section is skipped above and
    // put back here.
    if (texts.empty()) texts.emplace_back();
    return texts;
}

}  // namespace mSettings
