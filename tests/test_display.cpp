// Display modes and display devices: the item texts the resolution list
// parses, and the live enumeration on whatever screen the test runs on.
#include <gtest/gtest.h>

#include "services/DisplayDevices.h"
#include "services/DisplaySettings.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using pnt::DisplayModeValues;

namespace {

// Fixes the text format of display modes and display devices, first with hand-made values and then
// with what the running screen reports. The rows of one table go through DisplayModeItemText as a
// mode plus the current mode, and a second test splits the same texts again. The live mode list is
// taken apart by ParseItem and rebuilt with DisplayModeItemText, so the fixed rows anchor what the
// live check relies on. Device reports follow the same path: Record fills structures by hand for
// exact comparison, and the live report is checked for its shape only. The live tests need a
// screen whose first monitor offers a mode of 16 bits or deeper.
struct ItemCase {
    DisplayModeValues mode;
    DisplayModeValues current;
    // Compared as a whole, so blanks count: a number that is not negative has one in front, and
    // the sixth field is a single blank when the mode is not the current one.
    const char* expected;
};

// Two tests share these rows. They also fix the colour names by depth: 4 bits give "16 Color", 8
// give "256 Color", 16 give "High Color", and 24 and 32 both give "True Color".
const ItemCase kItemCases[] = {
    // The current mode, whatever the refresh rate.
    {{3840, 1024, 32, 60}, {3840, 1024, 32, 60}, " 3840, 1024, 32, 60,True Color,Current"},
    {{1920, 1080, 32, 75}, {1920, 1080, 32, 60}, " 1920, 1080, 32, 75,True Color,Current"},
    {{1920, 1080, 32, 0}, {1920, 1080, 32, 60}, " 1920, 1080, 32, 0,True Color,Current"},
    // Same size at another depth, or another size at the same depth, is not current.
    {{1920, 1080, 16, 60}, {1920, 1080, 32, 60}, " 1920, 1080, 16, 60,High Color, "},
    {{800, 600, 16, 75}, {1920, 1080, 32, 60}, " 800, 600, 16, 75,High Color, "},
    {{1920, 1200, 32, 60}, {1920, 1080, 32, 60}, " 1920, 1200, 32, 60,True Color, "},
    {{1280, 1080, 32, 60}, {1920, 1080, 32, 60}, " 1280, 1080, 32, 60,True Color, "},
    {{1024, 768, 24, 60}, {1920, 1080, 32, 60}, " 1024, 768, 24, 60,True Color, "},
    {{640, 480, 8, 60}, {1920, 1080, 32, 60}, " 640, 480, 8, 60,256 Color, "},
    {{640, 480, 4, 60}, {1920, 1080, 32, 60}, " 640, 480, 4, 60,16 Color, "},
    // A minus sign takes the place of the leading blank.
    {{-1, 480, 32, -60}, {1920, 1080, 32, 60}, "-1, 480, 32,-60,True Color, "},
};

TEST(DisplayModeItem, TextHasSixCommaSeparatedFields)
{
    for (const ItemCase& c : kItemCases) {
        EXPECT_EQ(pnt::DisplayModeItemText(c.mode, c.current), c.expected)
            << c.mode.width << "x" << c.mode.height << "x" << c.mode.bitsPerPel;
    }
}

// The resolution list trims an item and splits it at ", ": width and height
// must come out as the first two pieces, for current and other modes alike.
TEST(DisplayModeItem, TrimmedItemSplitsIntoWidthAndHeight)
{
    for (const ItemCase& c : kItemCases) {
        if (c.mode.width < 0) continue;
        std::string item = pnt::DisplayModeItemText(c.mode, c.current);
        item.erase(0, item.find_first_not_of(' '));
        // An item that is not current ends in ", ", which would read as one more separator;
        // trimming leaves "...High Color,".
        item.erase(item.find_last_not_of(' ') + 1);
        // For "800, 600, 16, 75,High Color," the first separator is at 3 and the second, searched
        // from 5, at 8, so the height is 8 - 3 - 2 = 3 characters long.
        const size_t first = item.find(", ");
        // Stops here on failure, because npos + 2 wraps round to a small number and the next
        // search would start at a meaningless place.
        ASSERT_NE(first, std::string::npos) << item;
        const size_t second = item.find(", ", first + 2);
        ASSERT_NE(second, std::string::npos) << item;
        EXPECT_EQ(item.substr(0, first), std::to_string(c.mode.width));
        EXPECT_EQ(item.substr(first + 2, second - first - 2), std::to_string(c.mode.height));
    }
}

TEST(DisplayModeItem, ModeRecordFieldsAreRead)
{
    DEVMODEA record{};
    record.dmSize = sizeof(record);
    // Four different values, so fields read in the wrong order would change the text.
    record.dmPelsWidth = 1280;
    record.dmPelsHeight = 1024;
    record.dmBitsPerPel = 16;
    record.dmDisplayFrequency = 85;
    const DisplayModeValues values = pnt::DisplayModeValuesOf(record);
    // A current mode of all ones matches neither size nor depth, so the marker stays blank.
    EXPECT_EQ(pnt::DisplayModeItemText(values, {1, 1, 1, 1}), " 1280, 1024, 16, 85,High Color, ");
}

TEST(DisplayModeItem, CurrentResolutionTextHasNoBlanks)
{
    // Unlike a list item, this text has no blank in place of a sign, and a zero is written out
    // rather than dropped.
    const struct {
        DisplayModeValues mode;
        const char* expected;
    } cases[] = {
        {{1920, 1080, 32, 60}, "1920x1080x32@60hz"},
        {{3840, 1024, 16, 0}, "3840x1024x16@0hz"},
        {{0, 0, 0, 0}, "0x0x0@0hz"},
    };
    for (const auto& c : cases) EXPECT_EQ(pnt::CurrentResolutionText(c.mode), c.expected);
}

// Splits a live item back into its numbers; fails the test on a malformed one.
DisplayModeValues ParseItem(const std::string& item, std::string* marker)
{
    std::vector<std::string> fields;
    size_t start = 0;
    // Each round stores the piece before a comma with its blanks kept; the rest after the last
    // comma is added below. Five commas therefore give six fields, the last of which may be just "
    // ".
    for (size_t comma; (comma = item.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(item.substr(start, comma - start));
    fields.push_back(item.substr(start));
    EXPECT_EQ(fields.size(), 6u) << item;
    // ASSERT macros need a function returning void, hence EXPECT and an early return. The marker
    // is then left untouched and no field beyond the end is read.
    if (fields.size() != 6) return {};
    // Also rejects a negative number, whose minus sign would stand where the blank is expected.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fields[i][0], ' ') << item;
    *marker = fields[5];
    // atoi skips the leading blank, so " 1920" gives 1920.
    return {std::atoi(fields[0].c_str()), std::atoi(fields[1].c_str()), std::atoi(fields[2].c_str()),
            std::atoi(fields[3].c_str())};
}

TEST(DisplaySettings, CachedValuesMatchCurrentResolutionText)
{
    cEnumDisplaySettings settings;
    EXPECT_GT(settings.GetHorizontalResolution(), 0);
    EXPECT_GT(settings.GetVerticalResolution(), 0);
    EXPECT_GT(settings.GetColourDepth(), 0);
    const std::string text = settings.GetCurrentResolution();
    // The refresh rate is only compared, not required to be above 0 as the other three values are.
    EXPECT_EQ(text, std::to_string(settings.GetHorizontalResolution()) + "x" +
                        std::to_string(settings.GetVerticalResolution()) + "x" +
                        std::to_string(settings.GetColourDepth()) + "@" +
                        std::to_string(settings.GetRefreshRate()) + "hz");
    EXPECT_EQ(text.find(' '), std::string::npos);
}

TEST(DisplaySettings, ModeListOfMonitorOneIsFilteredByDepthAndMarksCurrentMode)
{
    cEnumDisplaySettings settings;
    // A minimum depth of 0 lets every mode through, which makes this the reference for the
    // filtered list.
    const auto all = settings.GetDisplayModeList(0, 1);
    const auto deep = settings.GetDisplayModeList(16, 1);
    ASSERT_TRUE(all.has_value());
    ASSERT_TRUE(deep.has_value());
    ASSERT_FALSE(deep->empty());

    // Built from the same object that made the lists, so the marks are judged against the mode it
    // holds.
    const DisplayModeValues current{settings.GetHorizontalResolution(), settings.GetVerticalResolution(),
                                    settings.GetColourDepth(), settings.GetRefreshRate()};
    std::vector<std::string> expectedDeep;
    bool sawCurrent = false;
    for (const std::string& item : *all) {
        std::string marker;
        const DisplayModeValues mode = ParseItem(item, &marker);
        // The refresh rate is left out, so several items of the same size and depth can be marked
        // "Current" at once.
        const bool isCurrent = mode.width == current.width && mode.height == current.height &&
                               mode.bitsPerPel == current.bitsPerPel;
        EXPECT_EQ(marker, isCurrent ? "Current" : " ") << item;
        // Rebuilding the item from its numbers catches what atoi passes over, such as a surplus
        // blank or a wrong colour name.
        EXPECT_EQ(item, pnt::DisplayModeItemText(mode, current));
        sawCurrent = sawCurrent || isCurrent;
        // The limit is inclusive: a 16-bit mode stays, an 8-bit one goes.
        if (mode.bitsPerPel >= 16) expectedDeep.push_back(item);
    }
    EXPECT_TRUE(sawCurrent) << "the current mode is one of the monitor's modes";
    // The filtered list is the full list without the shallow modes, in the same order.
    EXPECT_EQ(*deep, expectedDeep);
}

TEST(DisplaySettings, MonitorIndexBelowOneGivesNoListAndUnknownMonitorAnEmptyOne)
{
    cEnumDisplaySettings settings;
    // No value at all is a different answer from an empty list. The last index is the lowest an
    // int16_t can hold.
    for (int16_t index : {int16_t(0), int16_t(-1), int16_t(-32768)})
        EXPECT_FALSE(settings.GetDisplayModeList(16, index).has_value()) << index;

    const auto missing = settings.GetDisplayModeList(16, 99);
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->empty());

    // Monitor 1 exists but has no mode this deep, so the result is a list with nothing in it, not
    // a missing one.
    const auto tooDeep = settings.GetDisplayModeList(1000, 1);
    ASSERT_TRUE(tooDeep.has_value());
    EXPECT_TRUE(tooDeep->empty());
}

// Zero-filled first, so each string is followed by NULs. The copies are unbounded: with its NUL,
// the name must fit 32 characters and the text 128. ID and key are the same in every record.
DISPLAY_DEVICEA Record(const char* name, const char* text, DWORD flags)
{
    DISPLAY_DEVICEA record{};
    record.cb = sizeof(record);
    std::strcpy(record.DeviceName, name);
    std::strcpy(record.DeviceString, text);
    std::strcpy(record.DeviceID, "PCI\\VEN_1234&DEV_5678");
    std::strcpy(record.DeviceKey, "\\Registry\\Machine\\Video\\{X}\\0000");
    record.StateFlags = flags;
    return record;
}

TEST(DisplayDevices, RecordIsTheDocumentedSize)
{
    // 4 + 32 + 128 + 4 + 128 + 128 bytes: the size field, name, string, flags, ID and key.
    EXPECT_EQ(sizeof(DISPLAY_DEVICEA), 424u);
}

TEST(DisplayDevices, AdapterWithoutMonitorHasElevenLines)
{
    // 0x8000000 is 134217728, and 4 and 1 make it the 134217733 expected below. The null monitor
    // leaves out the MON_ lines.
    const DISPLAY_DEVICEA adapter = Record("\\\\.\\DISPLAY1", "Card", 0x1 | 0x4 | 0x8000000);
    const std::vector<std::string> expected = {
        "\\\\.\\DISPLAY1",
        "DISP_DeviceID=PCI\\VEN_1234&DEV_5678",
        "DISP_DeviceKey=\\Registry\\Machine\\Video\\{X}\\0000",
        "DISP_DeviceString=Card",
        "DISP_StateFlags= 134217733",
        "DISP_FLAG_ATTACHED_TO_DESKTOP=Yes",
        "DISP_FLAG_PRIMARY_DEVICE=Yes",
        "DISP_FLAG_MIRRORING_DRIVER=No",
        "DISP_FLAG_VGA_COMPATIBLE=No",
        "DISP_FLAG_REMOVABLE=No",
        "DISP_FLAG_MODESPRUNED=Yes",
    };
    EXPECT_EQ(pnt::DisplayAdapterLines(adapter, nullptr), expected);
}

TEST(DisplayDevices, AdapterWithMonitorHasSeventeenLines)
{
    // 8 + 16 + 32 = 56. These are the three flags the previous test leaves off, so between them
    // the two tests see each of the six flags as both Yes and No.
    const DISPLAY_DEVICEA adapter = Record("\\\\.\\DISPLAY2", "Card", 0x8 | 0x10 | 0x20);
    const DISPLAY_DEVICEA monitor = Record("\\\\.\\DISPLAY2\\Monitor0", "Screen", 0x1 | 0x2);
    const std::vector<std::string> lines = pnt::DisplayAdapterLines(adapter, &monitor);
    // Must hold before the iterators below reach up to index 16.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[4], "DISP_StateFlags= 56");
    const std::vector<std::string> flags(lines.begin() + 5, lines.begin() + 11);
    EXPECT_EQ(flags, (std::vector<std::string>{"DISP_FLAG_ATTACHED_TO_DESKTOP=No", "DISP_FLAG_PRIMARY_DEVICE=No",
                                                "DISP_FLAG_MIRRORING_DRIVER=Yes", "DISP_FLAG_VGA_COMPATIBLE=Yes",
                                                "DISP_FLAG_REMOVABLE=Yes", "DISP_FLAG_MODESPRUNED=No"}));
    const std::vector<std::string> tail(lines.begin() + 11, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "MON_DeviceID=PCI\\VEN_1234&DEV_5678",
                        "MON_DeviceKey=\\Registry\\Machine\\Video\\{X}\\0000",
                        "MON_DeviceName=\\\\.\\DISPLAY2\\Monitor0",
                        "MON_DeviceString=Screen",
                        "MON_StateFlags= 3",
                        "MON_FLAG_MULTI_DRIVER=Yes",
                    }));
}

TEST(DisplayDevices, FieldsAreCutAtTheirFirstNul)
{
    char full[32];
    std::memset(full, 'A', sizeof(full));
    // The search has to stop at the end of the array, since nothing in it ends the string.
    EXPECT_EQ(pnt::TrimAtNull(full), std::string(32, 'A'));  // no NUL: the whole field
    char cut[8] = {'a', 'b', '\0', 'c', 'd', '\0', '\0', '\0'};
    EXPECT_EQ(pnt::TrimAtNull(cut), "ab");
    char empty[4] = {};
    EXPECT_EQ(pnt::TrimAtNull(empty), "");
}

TEST(DisplayDevices, VirtualAdapterNamesAreSkipped)
{
    // The "V" right after "DISPLAY" decides, in either letter case; an empty name is not skipped.
    const struct {
        const char* name;
        bool skipped;
    } cases[] = {
        {"\\\\.\\DISPLAYV1", true},  {"\\\\.\\displayv2", true}, {"\\\\.\\DisplayV10", true},
        {"\\\\.\\DISPLAY1", false},  {"\\\\.\\DISPLAY12", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(pnt::IsSkippedAdapterName(c.name), c.skipped) << c.name;
}

TEST(DisplayDevices, LiveReportListsTheAdaptersWithWellFormedLines)
{
    cEnumDisplayDevices devices;
    const auto report = devices.EnumSystemDisplayDevices();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(devices.GetDisplayCount(), report.size());
    for (const auto& lines : report) {
        // Eleven lines without a monitor, seventeen with one. Asserted first because the checks
        // below index into the lines.
        ASSERT_TRUE(lines.size() == 11 || lines.size() == 17) << lines.size();
        EXPECT_FALSE(pnt::IsSkippedAdapterName(lines[0])) << lines[0];
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with the text.
        EXPECT_EQ(lines[1].rfind("DISP_DeviceID=", 0), 0u);
        EXPECT_EQ(lines[4].rfind("DISP_StateFlags= ", 0), 0u);
        if (lines.size() == 17) {
            EXPECT_EQ(lines[16].rfind("MON_FLAG_MULTI_DRIVER=", 0), 0u);
        }
    }
}

}  // namespace
