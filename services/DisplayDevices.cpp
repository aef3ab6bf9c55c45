/*
 * Builds a text report of the display adapters by walking EnumDisplayDevicesA in two nested loops,
 * the outer numbering adapters and the inner numbering the monitors of each adapter that is kept.
 * The records become lists of text lines that start with the bare adapter name and go on with
 * key=value pairs. Fixed-size character fields are cut at their NUL before use. Nothing is cached,
 * so each count or report asks the system again.
 */
#include "services/DisplayDevices.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace pnt {

namespace {

std::string YesNo(DWORD flags, DWORD bit)
{
    return (flags & bit) ? "Yes" : "No";
}

// The blank-led decimal form of the state flags (Str$ of a positive value).
std::string FlagsField(DWORD flags)
{
    return " " + std::to_string(flags);
}

// EnumDisplayDevicesA needs cb to hold the record's size, so records start here, zeroed and sized.
DISPLAY_DEVICEA EmptyRecord() noexcept
{
    DISPLAY_DEVICEA record{};
    record.cb = sizeof(record);
    return record;
}

}  // namespace

std::string TrimAtNull(const char* field, size_t size)
{
    // The search stays within size bytes, so a field filled to its last byte is not read past its
    // end.
    const void* nul = std::memchr(field, '\0', size);
    return std::string(field, nul ? static_cast<const char*>(nul) - field : size);
}

bool IsSkippedAdapterName(const std::string& deviceName)
{
    std::string upper = deviceName;
    // Taking unsigned char keeps bytes above 127 from reaching toupper as negative values, which
    // is undefined.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper.find("DISPLAYV") != std::string::npos;
}

std::vector<std::string> DisplayAdapterLines(const DISPLAY_DEVICEA& adapter, const DISPLAY_DEVICEA* monitor)
{
    std::vector<std::string> lines;
    lines.push_back(TrimAtNull(adapter.DeviceName));
    lines.push_back("DISP_DeviceID=" + TrimAtNull(adapter.DeviceID));
    lines.push_back("DISP_DeviceKey=" + TrimAtNull(adapter.DeviceKey));
    lines.push_back("DISP_DeviceString=" + TrimAtNull(adapter.DeviceString));
    lines.push_back("DISP_StateFlags=" + FlagsField(adapter.StateFlags));
    // StateFlags 5 (0x1 and 0x4) gives Yes on this line and the next, and No on the four after
    // them.
    lines.push_back("DISP_FLAG_ATTACHED_TO_DESKTOP=" + YesNo(adapter.StateFlags, 0x1));
    lines.push_back("DISP_FLAG_PRIMARY_DEVICE=" + YesNo(adapter.StateFlags, 0x4));
    lines.push_back("DISP_FLAG_MIRRORING_DRIVER=" + YesNo(adapter.StateFlags, 0x8));
    lines.push_back("DISP_FLAG_VGA_COMPATIBLE=" + YesNo(adapter.StateFlags, 0x10));
    lines.push_back("DISP_FLAG_REMOVABLE=" + YesNo(adapter.StateFlags, 0x20));
    lines.push_back("DISP_FLAG_MODESPRUNED=" + YesNo(adapter.StateFlags, 0x8000000));
    if (monitor) {
        lines.push_back("MON_DeviceID=" + TrimAtNull(monitor->DeviceID));
        lines.push_back("MON_DeviceKey=" + TrimAtNull(monitor->DeviceKey));
        lines.push_back("MON_DeviceName=" + TrimAtNull(monitor->DeviceName));
        lines.push_back("MON_DeviceString=" + TrimAtNull(monitor->DeviceString));
        lines.push_back("MON_StateFlags=" + FlagsField(monitor->StateFlags));
        lines.push_back("MON_FLAG_MULTI_DRIVER=" + YesNo(monitor->StateFlags, 0x2));
    }
    return lines;
}

}  // namespace pnt

size_t cEnumDisplayDevices::GetDisplayCount() const
{
    return EnumSystemDisplayDevices().size();
}

std::vector<std::vector<std::string>> cEnumDisplayDevices::EnumSystemDisplayDevices() const
{
    std::vector<std::vector<std::string>> report;
    DISPLAY_DEVICEA adapter = pnt::EmptyRecord();
    // A null device name asks for adapters; the loop ends at the first number the system has none
    // for.
    for (DWORD adapterNumber = 0; EnumDisplayDevicesA(nullptr, adapterNumber, &adapter, 0); ++adapterNumber) {
        const std::string adapterName = pnt::TrimAtNull(adapter.DeviceName);
        if (!pnt::IsSkippedAdapterName(adapterName)) {
            // The first monitor with any state flag set is the adapter's own.
            DISPLAY_DEVICEA monitor = pnt::EmptyRecord();
            bool found = false;
            for (DWORD monitorNumber = 0;
                 EnumDisplayDevicesA(adapterName.c_str(), monitorNumber, &monitor, EDD_GET_DEVICE_INTERFACE_NAME);
                 ++monitorNumber) {
                // Breaking here leaves the matching record in monitor, whose address is passed on
                // below. When the loop runs out instead, found stays false and the MON_ lines are
                // left out.
                if (monitor.StateFlags > 0) {
                    found = true;
                    break;
                }
            }
            report.push_back(pnt::DisplayAdapterLines(adapter, found ? &monitor : nullptr));
        }
        // Skipped adapters pass here too, so no text or flags carry over into the next call.
        adapter = pnt::EmptyRecord();
    }
    return report;
}
