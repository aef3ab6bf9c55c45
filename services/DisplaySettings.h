// The current screen mode and the display modes one monitor supports.
//
// The resolution list of the main window reads the mode list to offer only
// resolutions that monitor 1 can show: it trims each item and splits it at
// ", ", so the item text below is a stored format, not a look.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pnt {

// The four numbers of a screen mode the program reads.
struct DisplayModeValues {
    int32_t width = 0;        // pixels
    int32_t height = 0;       // pixels
    int32_t bitsPerPel = 0;   // colour depth
    int32_t refreshRate = 0;  // Hz
};

// The numbers of a mode record filled by EnumDisplaySettingsA.
DisplayModeValues DisplayModeValuesOf(const DEVMODEA& mode) noexcept;

// True when width, height and depth are the current mode's; the refresh rate
// is not compared.
bool IsCurrentMode(const DisplayModeValues& mode, const DisplayModeValues& current) noexcept;

// "16 Color", "256 Color", "High Color" or "True Color" for 4, 8, 16, 24 and
// 32 bits; the empty text for any other depth.
std::string ColourDepthName(int32_t bitsPerPel);

// One item of the mode list: " W, H, B, R,<depth name>,<marker>", each number
// preceded by a blank (a minus sign takes its place), the marker "Current"
// when width, height and depth equal the current mode's (refresh rate not
// compared), a single blank otherwise.
std::string DisplayModeItemText(const DisplayModeValues& mode, const DisplayModeValues& current);

// "WxHxB@Rhz" without blanks, e.g. 1920x1080x32@60hz.
std::string CurrentResolutionText(const DisplayModeValues& current);

}  // namespace pnt

class cEnumDisplaySettings {
public:
    // Reads the current mode.
    cEnumDisplaySettings();

    // The values the last read left; none of these reads the screen again.
    int32_t GetHorizontalResolution() const noexcept { return current_.width; }
    int32_t GetVerticalResolution() const noexcept { return current_.height; }
    int32_t GetColourDepth() const noexcept { return current_.bitsPerPel; }
    int32_t GetRefreshRate() const noexcept { return current_.refreshRate; }

    // Re-reads the current mode and answers its text (1920x1080x32@60hz).
    std::string GetCurrentResolution();

    // The item texts of every mode of monitor iMonitorIndex (counted from 1)
    // with at least iBitsPerPel bits, in enumeration order. No list at all
    // when iMonitorIndex is below 1; an empty list when nothing qualifies or
    // the monitor does not exist.
    std::optional<std::vector<std::string>> GetDisplayModeList(int32_t iBitsPerPel, int16_t iMonitorIndex);

private:
    void ReadCurrentSettings() noexcept;

    pnt::DisplayModeValues current_;
};
