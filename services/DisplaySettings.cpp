/*
 * Reads the current screen mode from the screen's device context and lists a monitor's modes as
 * comma-separated texts. The shared state is current_: the constructor, GetCurrentResolution and
 * each accepted GetDisplayModeList call refresh it, and the list marks its items by comparing them
 * with it. The free functions in pnt only convert and format.
 */
#include "services/DisplaySettings.h"

#include "services/Handles.h"

namespace pnt {

namespace {

// A number as the mode list writes it: a leading blank for a value that is
// not negative, the minus sign otherwise.
std::string SignedField(int32_t value)
{
    std::string text = std::to_string(value);
    // 1920 gives " 1920" and -1 gives "-1". After a comma the blank forms the ", " at which a
    // reader splits the item.
    return value < 0 ? text : " " + text;
}

}  // namespace

DisplayModeValues DisplayModeValuesOf(const DEVMODEA& mode) noexcept
{
    DisplayModeValues values;
    values.width = static_cast<int32_t>(mode.dmPelsWidth);
    values.height = static_cast<int32_t>(mode.dmPelsHeight);
    values.bitsPerPel = static_cast<int32_t>(mode.dmBitsPerPel);
    values.refreshRate = static_cast<int32_t>(mode.dmDisplayFrequency);
    return values;
}

bool IsCurrentMode(const DisplayModeValues& mode, const DisplayModeValues& current) noexcept
{
    // With 1920x1080x32 current, its 60 Hz and 144 Hz entries both match.
    return mode.width == current.width && mode.height == current.height && mode.bitsPerPel == current.bitsPerPel;
}

std::string ColourDepthName(int32_t bitsPerPel)
{
    switch (bitsPerPel) {
    case 4: return "16 Color";
    case 8: return "256 Color";
    case 16: return "High Color";
    case 24:
    case 32: return "True Color";
    default: return std::string();
    }
}

std::string DisplayModeItemText(const DisplayModeValues& mode, const DisplayModeValues& current)
{
    std::string text;
    text += SignedField(mode.width) + ",";
    text += SignedField(mode.height) + ",";
    text += SignedField(mode.bitsPerPel) + ",";
    text += SignedField(mode.refreshRate) + ",";
    text += ColourDepthName(mode.bitsPerPel) + ",";
    // A full item reads " 1920, 1080, 32, 60,True Color,Current". No blank precedes the depth
    // name, so splitting at ", " leaves "60,True Color,Current" as the last piece.
    text += IsCurrentMode(mode, current) ? "Current" : " ";
    return text;
}

std::string CurrentResolutionText(const DisplayModeValues& current)
{
    return std::to_string(current.width) + "x" + std::to_string(current.height) + "x" +
           std::to_string(current.bitsPerPel) + "@" + std::to_string(current.refreshRate) + "hz";
}

}  // namespace pnt

cEnumDisplaySettings::cEnumDisplaySettings()
{
    ReadCurrentSettings();
}

std::string cEnumDisplaySettings::GetCurrentResolution()
{
    ReadCurrentSettings();
    return pnt::CurrentResolutionText(current_);
}

std::optional<std::vector<std::string>> cEnumDisplaySettings::GetDisplayModeList(int32_t iBitsPerPel,
                                                                                  int16_t iMonitorIndex)
{
    // Tested before the read, so a rejected index leaves current_ as it was.
    if (iMonitorIndex < 1) return std::nullopt;
    ReadCurrentSettings();

    // Index 1 gives \\.\DISPLAY1.
    const std::string deviceName = "\\\\.\\DISPLAY" + std::to_string(iMonitorIndex);
    std::vector<std::string> items;

    // One record for every call; the fields are set once, before the first.
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    for (DWORD modeNumber = 0; EnumDisplaySettingsA(deviceName.c_str(), modeNumber, &mode); ++modeNumber) {
        // A skipped mode still advances modeNumber, so the listing goes on behind it. A minimum of
        // 0 keeps every depth.
        if (static_cast<int32_t>(mode.dmBitsPerPel) < iBitsPerPel) continue;
        items.push_back(pnt::DisplayModeItemText(pnt::DisplayModeValuesOf(mode), current_));
    }
    return items;
}

void cEnumDisplaySettings::ReadCurrentSettings() noexcept
{
    // The whole screen's device context; a failing query leaves 0.
    pnt::UniqueWindowDc screen(nullptr);
    HDC dc = screen.get();
    // Without a device context the four values become 0 instead of keeping those of an earlier
    // read.
    current_.width = dc ? GetDeviceCaps(dc, HORZRES) : 0;
    current_.height = dc ? GetDeviceCaps(dc, VERTRES) : 0;
    current_.bitsPerPel = dc ? GetDeviceCaps(dc, BITSPIXEL) : 0;
    current_.refreshRate = dc ? GetDeviceCaps(dc, VREFRESH) : 0;
}
