// The resolution list: which settings entries are offered (display modes,
// the fixed wide four, the video card's maximum), their order and form, the
// range each game allows, and the list views filled with the right row
// selected.
#include <gtest/gtest.h>

#include "skins/ResolutionList.h"
#include "skins/Settings.h"
#include "recipes/GameRecipe.h"
#include "forms/Forms.h"
#include "forms/ListView.h"
#include "support/FormsTestUtil.h"
#include "support/FsTestUtil.h"

#include <string>
#include <vector>

using namespace mResolutionList;
using Lines = std::vector<std::string>;

namespace {

// Mode item texts as the display layer writes them.
std::string Mode(int w, int h, int bits = 32)
{
    // Mode(1024, 768) gives " 1024, 768, 32, 60,True Color, ". The leading blank and the blank
    // after each comma are part of the form the filter has to read.
    return " " + std::to_string(w) + ", " + std::to_string(h) + ", " + std::to_string(bits) + ", 60,True Color, ";
}

// Widest first and not in the order of the settings entries, so the filter tests can tell which of
// the two orders a result follows.
const Lines kModes = {Mode(5760, 1080), Mode(3840, 1024), Mode(1920, 1080), Mode(1024, 768)};

VideoCardId Card(const std::string& vendor, const std::string& device = "", const std::string& subSys = "")
{
    return VideoCardId{vendor, device, subSys};
}

TEST(ResolutionText, IsTakenWithALowerCaseXAndSixteenBitSides)
{
    // Blanks around either side, leading zeros and a capital X are all reduced to one form, so
    // later steps can compare plain text. The largest side is 32767, the limit of a signed 16-bit
    // number.
    const std::pair<const char*, const char*> valid[] = {
        {"3840x1024", "3840x1024"}, {"3840X1024", "3840x1024"}, {" 3840 x 1024 ", "3840x1024"},
        {"03840x01024", "3840x1024"}, {"32767x1", "32767x1"},
    };
    for (const auto& [text, form] : valid) EXPECT_EQ(NormalizeResolutionText(text), std::optional<std::string>(form)) << text;
    // Rejected are a missing, zero, negative, fractional or too large side, a third part, trailing
    // text such as "=1", and any separator other than x.
    const char* invalid[] = {"",           "3840",       "x1024",     "3840x",      "abcx100",    "32768x1024",
                             "3840x99999", "0x768",      "-3840x1024", "3840.5x1024", "3840x1024x32", "3840x1024=1",
                             "3840 1024",  "3840*1024"};
    for (const char* text : invalid) EXPECT_EQ(NormalizeResolutionText(text), std::nullopt) << text;
}

TEST(VideoCards, IdsComeFromThePlugAndPlayDeviceId)
{
    // Each id is the text after its mark up to the next separator. The revision and the instance
    // part after the second backslash are not used.
    VideoCardId c = VideoCardIdOf("PCI\\VEN_10DE&DEV_1C82&SUBSYS_85AA1043&REV_A1\\4&2A5E3B4C&0&0008");
    EXPECT_EQ(c.Vendor, "10DE");
    EXPECT_EQ(c.Device, "1C82");
    EXPECT_EQ(c.SubSys, "85AA1043");
    VideoCardId partial = VideoCardIdOf("PCI\\VEN_1002&REV_00");
    EXPECT_EQ(partial.Vendor, "1002");
    EXPECT_EQ(partial.Device, "");
    EXPECT_EQ(partial.SubSys, "");

    std::vector<VideoCardId> two =
        VideoCardIdsOf({"PCI\\VEN_10DE&DEV_1C82", "ROOT\\BASICDISPLAY\\0000", "", "PCI\\VEN_8086&DEV_3E92"});
    ASSERT_EQ(two.size(), 2u) << "ids without \\VEN_ and empty ids give no card";
    EXPECT_EQ(two[0].Vendor, "10DE");
    EXPECT_EQ(two[1].Device, "3E92");
    // Without a usable id the result is one card with empty ids and not an empty vector, so a
    // caller may read element 0 without a check. The lower-case id shows that the marks are
    // matched in capitals.
    for (const Lines& none : {Lines{}, Lines{""}, Lines{"ROOT\\BASICDISPLAY"}, Lines{"pci\\ven_10de"}}) {
        std::vector<VideoCardId> empty = VideoCardIdsOf(none);
        ASSERT_EQ(empty.size(), 1u);
        EXPECT_EQ(empty[0].Vendor + empty[0].Device + empty[0].SubSys, "");
    }
}

TEST(VideoCards, TheCardMaximumFollowsLineOrderAndPrecedence)
{
    const std::vector<VideoCardId> nvidia = {Card("10DE", "1C82", "85AA1043")};
    struct Case {
        const char* what;
        Lines lines;
        std::vector<VideoCardId> cards;
        const char* maximum;
    };
    // Lines are taken in order. A match on the vendor alone is remembered and the search goes on,
    // so a later vendor line replaces it; a match on the model or subsystem ends the search. Hence
    // 3072x768 in both of the first two cases, whichever line comes first. A line such as
    // "=2400x600" has an empty left side, which would equal a card's empty id if empty ids were
    // not excluded.
    const Case cases[] = {
        {"a vendor line is provisional", {"10DE=3840x1024", "10DE.1C82=3072x768"}, nvidia, "3072x768"},
        {"a model line is final", {"10DE.1C82=3072x768", "10DE=3840x1024"}, nvidia, "3072x768"},
        {"the later vendor line wins", {"10DE=2400x600", "10DE=3840x1024"}, nvidia, "3840x1024"},
        {"device.vendor", {"1C82.10DE=2400x600", "10DE=3840x1024"}, nvidia, "2400x600"},
        {"subsystem", {"85AA1043=1920x480", "10DE=3840x1024"}, nvidia, "1920x480"},
        {"any letter case", {"10de.1c82=3072x768"}, {Card("10de", "1c82")}, "3072x768"},
        {"a value up to a second =", {"10DE=3072x768=old"}, nvidia, "3072x768"},
        {"other cards only", {"1002=2400x600", "8086.3E92=1920x480"}, nvidia, ""},
        {"no section", {""}, nvidia, ""},
        {"the second card matches", {"8086=2400x600"}, {Card("10DE"), Card("8086", "3E92")}, "2400x600"},
        {"no card: empty ids match nothing", {"=2400x600", ".=3072x768"}, {Card("")}, ""},
        {"a card without subsystem", {"=2400x600"}, {Card("10DE", "1C82", "")}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CardMaximumResolution(c.lines, c.cards), c.maximum) << c.what;
}

TEST(ResolutionFilter, KeepsWhatMonitorOneShowsAndTheFixedFour)
{
    const Lines entries = {"5760x1080", "1920x480", "2400x600", "3072x768", "3840x1024", "6000x1200", "1280x1024"};
    // 1280x1024 and 6000x1200 fall out because no mode has them, and the mode 1920x1080 adds
    // nothing because it is not among the entries.
    EXPECT_EQ(FilterSupportedResolutions(entries, kModes),
              (Lines{"5760x1080", "1920x480", "2400x600", "3072x768", "3840x1024"}))
        << "mode order first; the fixed four with the first mode; modes the display lacks are left out";
    EXPECT_EQ(FilterSupportedResolutions(entries, {Mode(800, 600)}),
              (Lines{"1920x480", "2400x600", "3072x768", "3840x1024"}))
        << "a display that shows none still offers the fixed four";
    // Even the fixed four depend on at least one mode being listed. An empty result has the form
    // of one empty line, the same as an empty settings section.
    EXPECT_EQ(FilterSupportedResolutions(entries, {}), Lines{""}) << "no mode list: nothing";
    EXPECT_EQ(FilterSupportedResolutions({""}, kModes), Lines{""});
    EXPECT_EQ(FilterSupportedResolutions({"6000x1200", "no resolution"}, kModes), Lines{""});
}

TEST(ResolutionFilter, OffersADuplicatedLineOnceButKeepsDifferentResolutions)
{
    EXPECT_EQ(FilterSupportedResolutions({"3840x1024", "3840x1024", "1920x1080"}, kModes),
              (Lines{"3840x1024", "1920x1080"}));
    // "840x1024" is the tail of "3840x1024", so a plain substring search, for a mode or for a
    // duplicate, would confuse the two.
    const Lines tail = {Mode(3840, 1024), Mode(840, 1024)};
    EXPECT_EQ(FilterSupportedResolutions({"3840x1024", "840x1024"}, tail), (Lines{"3840x1024", "840x1024"}))
        << "840x1024 is a resolution of its own, not a copy of 3840x1024";
    // The capital X does not keep the entry from being recognised as one of the fixed four.
    // Putting it in lower case is left to BuildResolutionList.
    EXPECT_EQ(FilterSupportedResolutions({"3840X1024"}, {Mode(800, 600)}), Lines{"3840X1024"})
        << "the filter keeps the written form";
}

TEST(ResolutionSort, IsNumericByWidthThenHeight)
{
    // Sorted as text, 10000x100 would come before 1920x480, and 3840x1024 before 3840x800.
    Lines list = {"3840x1024", "3840x800", "1920x480", "10000x100", "5760x1080"};
    SortResolutions(list);
    EXPECT_EQ(list, (Lines{"1920x480", "3840x800", "3840x1024", "5760x1080", "10000x100"}));
    Lines one = {""};
    SortResolutions(one);
    EXPECT_EQ(one, Lines{""});
}

TEST(ResolutionListBuild, IsSortedAndCutAtTheCardMaximum)
{
    struct Case {
        const char* what;
        Lines resolutions;
        std::string maxRes;
        Lines list;
    };
    // Sorting comes before the cut: the first case becomes 2400x600, 3072x768, 3840x1024 and then
    // ends at 3072x768. The cut looks for an equal entry, so 3000x700 removes nothing although
    // 3840x1024 is larger. Entries are normalised before they are compared, which makes 3840X1024
    // and 3840x1024 one row.
    const Case cases[] = {
        {"cut at the card maximum, which is included",
         {"3840x1024", "2400x600", "3072x768"}, "3072x768", {"2400x600", "3072x768"}},
        {"a maximum that equals no entry cuts nothing",
         {"3840x1024", "2400x600"}, "3000x700", {"2400x600", "3840x1024"}},
        {"no maximum", {"5760x1080", "1920x480"}, "", {"1920x480", "5760x1080"}},
        {"a maximum written with a capital X", {"3840x1024", "2400x600"}, "2400X600", {"2400x600"}},
        {"entries with a capital X are offered with a lower-case x",
         {"3840X1024", "2400x600", "3840x1024"}, "", {"2400x600", "3840x1024"}},
        {"invalid entries are skipped",
         {"99999x1024", "abc", "3840x", "x600", "0x0", "2400x600=1", "1920x480"}, "", {"1920x480"}},
        {"an empty section", {""}, "", {""}},
        {"nothing that can be shown", {"6000x1200"}, "", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildResolutionList(c.resolutions, kModes, c.maxRes), c.list) << c.what;
}

TEST(ResolutionListBuild, TheDefaultIsZeroWhenNotSet)
{
    // "0" equals no resolution, so RowOfResolution falls back to the last row, the largest entry
    // of a sorted list.
    EXPECT_EQ(DefaultResolutionOf(""), "0");
    EXPECT_EQ(DefaultResolutionOf("3840x1024"), "3840x1024");
    EXPECT_EQ(DefaultResolutionOf("3840X1024"), "3840x1024");
    EXPECT_EQ(DefaultResolutionOf("wide"), "wide") << "a default that is no resolution matches no row";
}

TEST(GameRange, ShowsMinToTheFirstEntryAtOrBeyondMax)
{
    const Lines all = {"1920x480", "2400x600", "3072x768", "3840x1024", "5760x1080"};
    struct Case {
        const char* min;
        const char* max;
        Lines shown;
    };
    // The list starts at the first entry not below Min and ends with the first one that reaches
    // Max, which is itself shown. With 3500x900 that is 3840x1024. Heights count when widths are
    // equal: 3072x768 is above 3072x700 but short of 3072x800, so 3840x1024 is shown as well. An
    // empty limit leaves its side open.
    const Case cases[] = {
        {"2400x600", "3840x1024", {"2400x600", "3072x768", "3840x1024"}},
        {"2400x600", "3500x900", {"2400x600", "3072x768", "3840x1024"}},
        {"", "", all},
        {"3072x768", "", {"3072x768", "3840x1024", "5760x1080"}},
        {"", "2400x600", {"1920x480", "2400x600"}},
        {"3072x700", "3072x800", {"3072x768", "3840x1024"}},
        {"6000x1200", "", {}},
        {"2400X600", "3072X768", {"2400x600", "3072x768"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameResolutionRange(all, c.min, c.max), c.shown) << "Min=" << c.min << " Max=" << c.max;
    // One empty line passes through as it is, whereas a Min above all entries gives a list with no
    // lines.
    EXPECT_EQ(GameResolutionRange({""}, "", ""), Lines{""});
}

TEST(GameRange, TheRowIsTheResolutionsOrTheLast)
{
    const Lines shown = {"2400x600", "3072x768", "3840x1024"};
    // Rows count from 1, as in the list view. A text that is not found gives the last row, and an
    // empty list gives 1 and not 0.
    EXPECT_EQ(RowOfResolution(shown, "2400x600"), 1);
    EXPECT_EQ(RowOfResolution(shown, "3840x1024"), 3);
    EXPECT_EQ(RowOfResolution(shown, "5760x1080"), 3);
    EXPECT_EQ(RowOfResolution(shown, "0"), 3);
    EXPECT_EQ(RowOfResolution(shown, "3072X768"), 3) << "texts compare exactly";
    EXPECT_EQ(RowOfResolution({}, "2400x600"), 1);
}

// --- the list views ---

class ListsForm : public forms::Form {
public:
    ListsForm() : forms::Form("ResListForm"), GameList(*this, "GameList"), ResListBox(*this, "ResListBox")
    {
        Move(0, 0, 6000, 6000);
        GameList.Move(0, 0, 3000, 5000);
        ResListBox.Move(3000, 0, 3000, 5000);
        GameList.AddColumn("Game List", 2800);
        ResListBox.AddColumn("Resolution", 2800);
    }
    forms::ListView GameList;
    forms::ListView ResListBox;
};

Lines RowsOf(forms::ListView& list)
{
    Lines rows;
    for (int i = 1; i <= list.Count(); ++i) rows.push_back(list.Item(i).Text());
    return rows;
}

class ResolutionListViews : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(form_.Load()); }
    // ResolutionList and DefaultResolution are globals that the fill functions write, so they are
    // cleared here to keep one test's list out of the next.
    void TearDown() override
    {
        form_.Unload();
        mOptimize::ResolutionList.clear();
        mOptimize::DefaultResolution.clear();
    }
    void WriteRecipe(const std::string& game, const std::string& text)
    {
        fstest::MakeFolder(folder_.Path() + "\\MODS");
        folder_.Write("MODS\\" + game + ".txt", text);
    }
    // The game goes to row 2 behind another one, so that a test can also switch to a different
    // recipe by selecting row 1.
    void SelectGame(const std::string& game)
    {
        form_.GameList.Clear();
        form_.GameList.Add("Other Game");
        form_.GameList.Add(game);
        form_.GameList.SetSelectedIndex(2);
    }
    // Order matters: appPath_ is built from folder_.Path(), so folder_ must be declared first, and
    // it is then also destroyed after appPath_.
    formstest::ScopedTempDir folder_;
    formstest::ScopedAppPath appPath_{folder_.Path()};
    ListsForm form_;
};

TEST_F(ResolutionListViews, FillShowsTheListAndSelectsTheDefault)
{
    mSettings::PntSettings settings;
    settings.Resolutions = {"5760x1080", "3840X1024", "2400x600", "bad"};
    settings.MaxVideoCardRes = {"10DE=3840x1024"};
    settings.DefaultRes = "2400x600";
    // A row left from before has to disappear, since filling replaces the rows and does not append
    // to them.
    form_.ResListBox.Add("stale row");
    FillResolutionList(form_.ResListBox, settings, {Card("10DE")}, kModes);
    // "bad" is skipped, the capital X is lowered, and the vendor line cuts off 5760x1080.
    EXPECT_EQ(mOptimize::ResolutionList, (Lines{"2400x600", "3840x1024"}));
    EXPECT_EQ(mOptimize::DefaultResolution, "2400x600");
    EXPECT_EQ(RowsOf(form_.ResListBox), mOptimize::ResolutionList);
    EXPECT_EQ(form_.ResListBox.SelectedIndex(), 1);

    settings.DefaultRes = "";
    // A card with empty ids matches no line, so the maximum is empty and 5760x1080 comes back.
    FillResolutionList(form_.ResListBox, settings, {Card("")}, kModes);
    EXPECT_EQ(mOptimize::ResolutionList, (Lines{"2400x600", "3840x1024", "5760x1080"})) << "no card: no cut";
    EXPECT_EQ(mOptimize::DefaultResolution, "0");
    EXPECT_EQ(form_.ResListBox.SelectedIndex(), 3) << "no default: the last row";
}

TEST_F(ResolutionListViews, EmptySettingsGiveOneEmptyRow)
{
    mSettings::PntSettings missing;  // as a missing file reads
    // A missing section reads as one empty line and not as an empty vector; the assignment gives
    // all three sections that form.
    missing.MaxVideoCardRes = missing.Resolutions = missing.NativeMsgLines = {""};
    FillResolutionList(form_.ResListBox, missing, {Card("")}, kModes);
    EXPECT_EQ(mOptimize::ResolutionList, Lines{""});
    EXPECT_EQ(RowsOf(form_.ResListBox), Lines{""});
    EXPECT_EQ(form_.ResListBox.SelectedIndex(), 1);
    EXPECT_EQ(mOptimize::DefaultResolution, "0");
}

TEST_F(ResolutionListViews, FillFromTheSettingsFileCardsAndDisplay)
{
    // Whatever card the machine has, a line for its vendor cuts the list.
    std::vector<VideoCardId> cards = GetVideoCardIds();
    // cards[0] below depends on this; GetVideoCardIds gives at least one card even if its ids are
    // empty.
    ASSERT_FALSE(cards.empty());
    // A card without a vendor id gets an empty line, which cuts nothing; the expected list further
    // down makes the same distinction.
    const std::string vendorLine = cards[0].Vendor.empty() ? "" : cards[0].Vendor + "=2400x600";
    const std::string ini = "[RESOLUTIONS]\r\n3840x1024\r\n1920x480\r\n2400x600\r\n[MAXVIDEOCARDRES]\r\n" + vendorLine +
                            "\r\n[DEFAULTRES]\r\nDefault=1920x480\r\n";
    const std::string path = folder_.Write("PNT.ini", ini);
    ASSERT_FALSE(DisplayModeItems().empty()) << "monitor 1 lists its modes";
    // This overload takes no settings, cards or modes. It gathers them from PNT.ini under the
    // application path and from the machine.
    FillResolutionList(form_.ResListBox);
    // The three entries belong to the fixed four, so the result does not depend on which modes the
    // monitor has.
    Lines expected = cards[0].Vendor.empty() ? Lines{"1920x480", "2400x600", "3840x1024"} : Lines{"1920x480", "2400x600"};
    EXPECT_EQ(mOptimize::ResolutionList, expected);
    EXPECT_EQ(RowsOf(form_.ResListBox), expected);
    EXPECT_EQ(form_.ResListBox.SelectedIndex(), 1);
    EXPECT_EQ(fstest::ReadBytes(path), ini) << "the settings file is only read";
}

TEST(VideoCards, WmiListsTheVideoControllers)
{
    Lines ids = QueryVideoControllerIds();
    ASSERT_FALSE(ids.empty());
    // The query is expected to return plug and play ids, which VideoCardIdsOf can take apart. The
    // test needs a machine whose video controllers all have such an id.
    for (const std::string& id : ids) EXPECT_NE(id.find("\\VEN_"), std::string::npos) << id;
    EXPECT_FALSE(GetVideoCardIds()[0].Vendor.empty());
}

TEST_F(ResolutionListViews, GameListNarrowsToTheSelectedGamesRange)
{
    mOptimize::ResolutionList = {"1920x480", "2400x600", "3072x768", "3840x1024", "5760x1080"};
    WriteRecipe("Wide Game", "[GAMEINFO]\r\nGAMEEXE=w.exe\r\n[GAMERESOLUTIONS]\r\nMin=2400x600\r\nMax=3500x900\r\n");
    WriteRecipe("Other Game", "[GAMEINFO]\r\nGAMEEXE=o.exe\r\n");
    SelectGame("Wide Game");
    // Max=3500x900 equals no entry, so the range runs on to 3840x1024. In the three rows that
    // remain, 3072x768 is the second.
    EXPECT_EQ(FillGameResolutionList(form_.GameList, form_.ResListBox, "3072x768"), 2);
    EXPECT_EQ(RowsOf(form_.ResListBox), (Lines{"2400x600", "3072x768", "3840x1024"}));
    EXPECT_EQ(FillGameResolutionList(form_.GameList, form_.ResListBox, "5760x1080"), 3) << "outside the range: last row";
    EXPECT_EQ(FillGameResolutionList(form_.GameList, form_.ResListBox, "3840X1024"), 3);

    form_.ResListBox.SetSelectedIndex(1);
    // With an empty resolution the row that is already selected decides, so the choice survives a
    // refill.
    EXPECT_EQ(FillGameResolutionList(form_.GameList, form_.ResListBox, ""), 1) << "empty res: the selected row";

    form_.GameList.SetSelectedIndex(1);
    EXPECT_EQ(FillGameResolutionList(form_.GameList, form_.ResListBox, "1920x480"), 1);
    // Switching games starts again from the full global list and not from the rows the previous
    // game left, so entries that were hidden come back.
    EXPECT_EQ(RowsOf(form_.ResListBox), mOptimize::ResolutionList) << "a recipe without limits shows every entry";
}

TEST_F(ResolutionListViews, NoneEmptiesTheListAndAMinAboveEveryEntryShowsNothing)
{
    mOptimize::ResolutionList = {"2400x600", "3840x1024"};
    WriteRecipe("Huge", "[GAMERESOLUTIONS]\r\nMin=7680x1440\r\nMax=\r\n");
    SelectGame("Huge");
    // Gives the NONE call below something to remove; on an empty list the count of 0 would prove
    // nothing.
    form_.ResListBox.Add("2400x600");
    EXPECT_EQ(FillGameResolutionList(form_.GameList, form_.ResListBox, "NONE"), 1);
    EXPECT_EQ(form_.ResListBox.Count(), 0);
    // The recipe's Min is above both entries, so no row is added, and the result is still 1
    // although there is no such row. A caller has to check the count before using it.
    EXPECT_EQ(FillGameResolutionList(form_.GameList, form_.ResListBox, "2400x600"), 1);
    EXPECT_EQ(form_.ResListBox.Count(), 0);
}

}  // namespace
