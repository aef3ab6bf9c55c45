// A text report of the display adapters and their monitors.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace pnt {

// The text of a fixed-size record field: everything before its first NUL,
// the whole field when it holds none.
std::string TrimAtNull(const char* field, size_t size);
template <size_t N>
std::string TrimAtNull(const char (&field)[N])
{
    return TrimAtNull(field, N);
}

// True for the adapters the report leaves out: names that hold "DISPLAYV"
// in any letter case (\\.\DISPLAYV1 and the like).
bool IsSkippedAdapterName(const std::string& deviceName);

// The report lines of one adapter: its name, the four DISP_ text lines, the
// six DISP_FLAG_ lines and, when a monitor is given, the six MON_ lines.
std::vector<std::string> DisplayAdapterLines(const DISPLAY_DEVICEA& adapter, const DISPLAY_DEVICEA* monitor);

}  // namespace pnt

class cEnumDisplayDevices {
public:
    // The number of adapters EnumSystemDisplayDevices reports.
    size_t GetDisplayCount() const;

    // One list of report lines per adapter, in enumeration order.
    std::vector<std::vector<std::string>> EnumSystemDisplayDevices() const;
};
