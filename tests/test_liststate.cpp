// Saving a list view's items and view position and rebuilding the list from
// the snapshot, on a real (hidden) list view of 40 items.
#include <gtest/gtest.h>

#include "forms/ListState.h"
#include "support/FormsTestUtil.h"

#include <memory>
#include <string>

namespace {

constexpr int kItems = 40;

struct ListForm : forms::Form {
    ListForm() : forms::Form("ListForm")
    {
        SetBorderStyle(forms::BorderStyle::None);
        Move(0, 0, 6000, 6000);
        GameList.Move(0, 0, 4500, 2700);
        GameList.SetCheckBoxes(true);
        GameList.SetHideColumnHeaders(true);
        GameList.AddColumn("Game", 4000);
    }
    forms::ListView GameList{*this, "GameList"};
};

forms::Color ColourOf(int i) { return static_cast<forms::Color>(0x010203 * i); }

class ListStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        form_ = std::make_unique<ListForm>();
        ASSERT_TRUE(form_->Load());
        Fill();
        rows_ = List().VisibleRowCount();
        ASSERT_GE(rows_, 3);
        ASSERT_LT(rows_, 20) << "the list must need scrolling";
    }
    void TearDown() override
    {
        if (form_->IsLoaded()) form_->Unload();
    }
    forms::ListView& List() { return form_->GameList; }

    void Fill()
    {
        List().Clear();
        for (int i = 1; i <= kItems; ++i) {
            forms::ListItem& item = List().Add(i, "Game " + std::to_string(i));
            item.SetForeColor(ColourOf(i));
            item.SetBold(i % 3 == 0);
            item.SetChecked(i % 2 == 0);
        }
    }
    // Scrolls from the top until item `top` is the first visible row. (Select
    // first: selecting from code may scroll the selected item into view.)
    void ScrollTo(int top)
    {
        List().Item(1).EnsureVisible();
        List().Item(std::min(kItems, top + rows_ - 1)).EnsureVisible();
        ASSERT_EQ(List().FirstVisibleIndex(), top);
    }
    // The list the user sees meanwhile: other items, elsewhere.
    void Disturb()
    {
        List().Clear();
        for (int i = 1; i <= 7; ++i) List().Add(i, "Other " + std::to_string(i));
        List().SetSelectedIndex(2);
    }
    static void Call(forms::ListView& list, int32_t mode) { mFunctions::SaveRestoreListState(list, mode); }

    std::unique_ptr<ListForm> form_;
    int rows_ = 0;
};

TEST_F(ListStateTest, ItemsComeBackWithColourAndBoldButUnchecked)
{
    List().SetSelectedIndex(25);
    ScrollTo(20);
    Call(List(), 0);
    Disturb();
    Call(List(), 1);

    ASSERT_EQ(List().Count(), kItems);
    for (int i = 1; i <= kItems; ++i) {
        const forms::ListItem& item = List().Item(i);
        EXPECT_EQ(item.Text(), "Game " + std::to_string(i));
        EXPECT_EQ(item.ForeColor(), ColourOf(i)) << i;
        EXPECT_EQ(item.Bold(), i % 3 == 0) << i;
        EXPECT_FALSE(item.Checked()) << i;
    }
}

TEST_F(ListStateTest, FirstVisibleAndSelectedItemsAreRestored)
{
    const struct {
        int top;
        int selected;
    } cases[] = {
        {20, 25},  // selected item on the restored page
        {20, 3},   // selected item above it: the page still starts at 20
        {2, 2},    // top items within the first page
        {5, 30},
        {kItems - rows_ + 1, kItems},  // scrolled to the end
    };
    for (const auto& c : cases) {
        Fill();
        List().SetSelectedIndex(c.selected);
        ScrollTo(c.top);
        Call(List(), 0);
        Disturb();
        Call(List(), 1);
        EXPECT_EQ(List().FirstVisibleIndex(), c.top) << c.top << "/" << c.selected;
        EXPECT_EQ(List().SelectedIndex(), c.selected) << c.top << "/" << c.selected;
        ASSERT_NE(List().SelectedItem(), nullptr);
        EXPECT_TRUE(List().SelectedItem()->Selected());
    }
}

TEST_F(ListStateTest, ListAtItsTopShowsTheSelectedItem)
{
    const int selected = rows_ + 10;  // below the first page
    List().SetSelectedIndex(selected);
    ScrollTo(1);
    Call(List(), 0);
    Disturb();
    Call(List(), 1);
    const int first = List().FirstVisibleIndex();
    EXPECT_GT(first, 1);
    EXPECT_LE(first, selected);
    EXPECT_GE(first + rows_ - 1, selected);
    EXPECT_EQ(List().SelectedIndex(), selected);
}

TEST_F(ListStateTest, TopBeyondWhatATallerListCanShowGivesTheLastItem)
{
    // Saved from a short list scrolled to its end; restored into a taller one,
    // the saved top item cannot be the first row: the list shows its end.
    List().Move(0, 0, 4500, 1500);
    const int shortRows = List().VisibleRowCount();
    ASSERT_LT(shortRows, rows_);
    List().Item(kItems).EnsureVisible();
    const int top = List().FirstVisibleIndex();
    ASSERT_EQ(top, kItems - shortRows + 1);
    List().SetSelectedIndex(top);
    Call(List(), 0);

    List().Move(0, 0, 4500, 2700);
    ASSERT_EQ(List().VisibleRowCount(), rows_);
    Disturb();
    Call(List(), 1);
    EXPECT_EQ(List().FirstVisibleIndex(), kItems - rows_ + 1);
    EXPECT_EQ(List().SelectedIndex(), top);
}

TEST_F(ListStateTest, ListWithoutSelectionRestoresWithoutSelection)
{
    // An earlier snapshot's selection must not come back.
    List().SetSelectedIndex(9);
    ScrollTo(5);
    Call(List(), 0);
    List().SetSelectedIndex(0);
    ScrollTo(12);
    Call(List(), 0);
    Disturb();
    Call(List(), 1);
    EXPECT_EQ(List().Count(), kItems);
    EXPECT_EQ(List().SelectedIndex(), 0);
    EXPECT_EQ(List().SelectedItem(), nullptr);
    EXPECT_EQ(List().FirstVisibleIndex(), 12);
}

TEST_F(ListStateTest, EmptyListRestoresEmpty)
{
    List().Clear();
    Call(List(), 0);
    Disturb();
    Call(List(), 1);
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(List().SelectedItem(), nullptr);
}

TEST_F(ListStateTest, OtherModesDoNothing)
{
    List().SetSelectedIndex(25);
    ScrollTo(20);
    Call(List(), 0);
    Disturb();
    for (int32_t mode : {2, -1, 100}) {
        Call(List(), mode);
        EXPECT_EQ(List().Count(), 7) << mode;
        EXPECT_EQ(List().SelectedIndex(), 2) << mode;
    }
    // The snapshot is untouched by them.
    Call(List(), 1);
    EXPECT_EQ(List().Count(), kItems);
    EXPECT_EQ(List().FirstVisibleIndex(), 20);
    EXPECT_EQ(List().SelectedIndex(), 25);
}

}  // namespace
