// The list view on a real (hidden) window: 1-based items, colours and bold
// type as drawn, check boxes, selection, scrolling, and which changes raise
// events.
#include <gtest/gtest.h>

#include "forms/Controls.h"
#include "forms/Forms.h"
#include "forms/ListView.h"
#include "support/FormsTestUtil.h"

#include <commctrl.h>
#include <windows.h>

#include <functional>
#include <string>

using namespace forms;

namespace {

// Each test puts a ListView on a form, fills it before or after Load creates the window, and then
// compares what the ListView answers with what the native control reports through LVM_ messages or
// paints into a bitmap. ListView counts items and columns from 1 while the messages count from 0,
// so an index loses one on its way into a message. User input is imitated by sending key and mouse
// messages to the window, because changes made from code are expected to raise no events.
class ListForm : public Form {
public:
    ListForm() : Form("ListForm"), List(*this, "List")
    {
        SetBorderStyle(BorderStyle::None);
        Move(0, 0, 6000, 4000);
        // Sizes are in twips, fifteen to a pixel at 96 DPI, so the list is 300 by 200 pixels
        // there. The scrolling test needs more than 3 and fewer than 30 visible rows, and the bulk
        // update test needs 30 rows not to fit.
        List.Move(0, 0, 4500, 3000);  // about ten rows
        List.SetCheckBoxes(true);
        List.AddColumn("Game List", 4000);
        // White has equal red, green and blue, so InkOfRow counts no background pixel as ink.
        List.SetBackColor(RGB(255, 255, 255));
    }
    ListView List;
};

// Pixels of a row of the list view, as it draws itself.
struct RowInk {
    int red = 0, blue = 0;
};

// Has the control paint its client area into a memory bitmap, which works without the window being
// on screen, then counts the clearly red and clearly blue pixels in the label of the given 1-based
// row. The row must be scrolled into view, since only the client area is painted.
RowInk InkOfRow(ListView& list, int index)
{
    RECT r{};
    // LVM_GETITEMRECT reads the wanted part from left before it overwrites the rectangle.
    // LVIR_LABEL keeps the check box out of the count.
    r.left = LVIR_LABEL;
    SendMessageA(list.hWnd(), LVM_GETITEMRECT, static_cast<WPARAM>(index - 1), reinterpret_cast<LPARAM>(&r));
    RECT client;
    GetClientRect(list.hWnd(), &client);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC, because a new memory DC holds a monochrome bitmap and
    // a bitmap compatible with that would lose the colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(mem, bmp);
    SendMessageA(list.hWnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
    RowInk ink;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = GetPixel(mem, x, y);
            int R = GetRValue(c), G = GetGValue(c), B = GetBValue(c);
            // A channel must exceed 120 and lead both others by more than 60. Pure red (255,0,0)
            // counts, and so does a softened edge such as (255,150,150), while black, white and
            // grey do not.
            if (R > 120 && R > G + 60 && R > B + 60) ++ink.red;
            if (B > 120 && B > G + 60 && B > R + 60) ++ink.blue;
        }
    }
    // The bitmap has to leave the DC before it can be deleted. The created DC is then deleted,
    // while the screen DC is only released.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ink;
}

void Fill(ListView& list, int n)
{
    list.Clear();
    for (int i = 1; i <= n; ++i) list.Add("Game " + std::to_string(i));
}

}  // namespace

TEST(ListViewItems, AreNumberedFromOneAndInsertedWhereAsked)
{
    ListForm f;
    f.List.Add("b");
    f.Load();
    f.List.Add("d");
    // The list grows from b, d to a, b, d and then a, b, c, d: inserting at a position pushes the
    // item there and those after it down by one. The first b was added before the window existed,
    // so its row also proves that Load carries earlier items over.
    f.List.Add(1, "a");
    f.List.Add(3, "c");
    ASSERT_EQ(f.List.Count(), 4);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(f.List.Item(i).Index(), i);
        EXPECT_EQ(f.List.Item(i).Text(), std::string(1, static_cast<char>('a' + i - 1)));
        char buf[16] = {};
        LVITEMA it{};
        it.pszText = buf;
        it.cchTextMax = sizeof(buf);
        // The message takes the row from wParam and the column from iSubItem, which the zeroed
        // struct leaves at 0, the item's own text.
        SendMessageA(f.List.hWnd(), LVM_GETITEMTEXTA, static_cast<WPARAM>(i - 1), reinterpret_cast<LPARAM>(&it));
        EXPECT_STREQ(buf, f.List.Item(i).Text().c_str()) << "window row " << i;
    }
    // Out of range, FindItem answers null while Item throws, so a caller picks by whether a
    // missing row is expected.
    EXPECT_EQ(f.List.FindItem(0), nullptr);
    EXPECT_EQ(f.List.FindItem(5), nullptr);
    EXPECT_THROW(f.List.Item(5), std::out_of_range);
    f.List.Clear();
    EXPECT_EQ(f.List.Count(), 0);
    EXPECT_EQ(SendMessageA(f.List.hWnd(), LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(f.List.SelectedItem(), nullptr);
    EXPECT_EQ(f.List.GetFirstVisible(), nullptr);
    f.Unload();
}

TEST(ListViewItems, ColourAndBoldAreDrawnPerItem)
{
    ListForm f;
    f.Load();
    f.List.SetForeColor(RGB(0, 0, 0));
    // The texts are identical so that differences in ink can come only from colour and weight.
    for (const char* t : {"Same Text", "Same Text", "Same Text"}) f.List.Add(t);
    EXPECT_EQ(f.List.Item(1).ForeColor(), RGB(0, 0, 0));  // a new item takes the list's colour
    f.List.Item(1).SetForeColor(RGB(255, 0, 0));
    f.List.Item(2).SetForeColor(RGB(255, 0, 0));
    f.List.Item(2).SetBold(true);
    f.List.Item(3).SetForeColor(RGB(0, 0, 255));
    RowInk plain = InkOfRow(f.List, 1), bold = InkOfRow(f.List, 2), blue = InkOfRow(f.List, 3);
    EXPECT_GT(plain.red, 0);
    EXPECT_EQ(plain.blue, 0);
    EXPECT_GT(bold.red, plain.red);  // the same text in bold type covers more pixels
    EXPECT_GT(blue.blue, 0);
    EXPECT_EQ(blue.red, 0);
    EXPECT_TRUE(f.List.Item(2).Bold());
    EXPECT_FALSE(f.List.Item(1).Bold());
    f.Unload();
}

TEST(ListViewItems, CheckMarksFromCodeRaiseNothingAndTheUsersRaiseItemCheckOnce)
{
    ListForm f;
    Fill(f.List, 3);
    f.List.Item(2).SetChecked(true);  // before the window exists
    f.Load();
    std::vector<std::pair<int, bool>> checks;
    f.List.OnItemCheck = [&](ListItem& item) { checks.push_back({item.Index(), item.Checked()}); };
    EXPECT_TRUE(f.List.Item(2).Checked());
    f.List.Item(1).SetChecked(true);
    f.List.Item(2).SetChecked(false);
    EXPECT_TRUE(checks.empty());
    EXPECT_TRUE(f.List.Item(1).Checked());
    EXPECT_FALSE(f.List.Item(2).Checked());
    // The user's toggle: the space bar on the focused item.
    f.List.SetSelectedIndex(3);
    // A list view with check boxes toggles the focused item on the space bar, so SetSelectedIndex
    // must have moved the focus to row 3 as well as the selection.
    SendMessageA(f.List.hWnd(), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(f.List.hWnd(), WM_KEYUP, VK_SPACE, 0);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0], std::make_pair(3, true));
    // A handler that puts the mark back from code ends with the mark back
    // and no second event.
    checks.clear();
    f.List.OnItemCheck = [&](ListItem& item) {
        checks.push_back({item.Index(), item.Checked()});
        item.SetChecked(!item.Checked());
    };
    // Row 3 is checked at this point. The key clears it, the handler records (3, false) and sets
    // the mark again; if that SetChecked raised the event, the handler would call itself again.
    SendMessageA(f.List.hWnd(), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(f.List.hWnd(), WM_KEYUP, VK_SPACE, 0);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0], std::make_pair(3, false));
    EXPECT_TRUE(f.List.Item(3).Checked());
    f.Unload();
}

TEST(ListViewItems, ABulkUpdateLeavesTheWindowAsTheItemsSay)
{
    struct Case {
        const char* what;
        bool hiddenBefore;
        bool hiddenDuring;
        bool nested;
    } cases[] = {
        {"shown list", false, false, false},
        {"nested pairs", false, false, true},
        {"hidden during the update", false, true, false},
        {"hidden before the update", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListForm f;
        f.Load();
        // The update count must not drop below zero here, or the scope that follows would not be
        // balanced.
        f.List.EndUpdate();  // an unpaired end changes nothing
        if (c.hiddenBefore) f.List.SetVisible(false);
        {
            ListUpdateScope outer(f.List);
            Fill(f.List, 30);  // three pages
            if (c.nested) {
                // This scope closes while the outer one is still open, so the changes after it
                // still belong to the same update.
                ListUpdateScope inner(f.List);
                f.List.Item(30).SetChecked(true);
            }
            f.List.Item(2).SetForeColor(RGB(255, 0, 0));
            f.List.Item(2).SetBold(true);
            f.List.Item(3).SetChecked(true);
            if (c.hiddenDuring) f.List.SetVisible(false);
        }
        HWND w = f.List.hWnd();
        EXPECT_EQ(SendMessageA(w, LVM_GETITEMCOUNT, 0, 0), 30);
        EXPECT_TRUE(f.List.Item(3).Checked());
        EXPECT_EQ(f.List.Item(30).Checked(), c.nested);
        EXPECT_FALSE(f.List.Item(4).Checked());
        // Restoring redraw with WM_SETREDRAW gives a window the WS_VISIBLE style, so ending an
        // update must not reveal a list that was hidden before or during it.
        const bool shown = !c.hiddenBefore && !c.hiddenDuring;
        EXPECT_EQ((GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0, shown);
        if (shown) {
            // Measuring is back on: thirty rows need the scroll bar.
            EXPECT_NE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL, 0);
            EXPECT_GT(InkOfRow(f.List, 2).red, 0);
        }
        f.Unload();
    }
}

TEST(ListViewItems, SelectionFromCodeRaisesNothing)
{
    ListForm f;
    Fill(f.List, 5);
    f.List.SetSelectedIndex(4);  // kept until the window exists
    f.Load();
    int clicks = 0;
    f.List.OnClick = [&] { ++clicks; };
    EXPECT_EQ(f.List.SelectedIndex(), 4);
    // Only one row is selected at a time: choosing row 2 drops row 4.
    f.List.Item(2).SetSelected(true);
    EXPECT_EQ(f.List.SelectedIndex(), 2);
    EXPECT_FALSE(f.List.Item(4).Selected());
    ASSERT_NE(f.List.SelectedItem(), nullptr);
    EXPECT_EQ(f.List.SelectedItem()->Text(), "Game 2");
    // Index 0 stands for no selection, so this clears it.
    f.List.SetSelectedIndex(0);
    EXPECT_EQ(f.List.SelectedItem(), nullptr);
    EXPECT_EQ(clicks, 0);
    f.Unload();
}

TEST(ListViewItems, EnsureVisibleScrollsAsLittleAsNeeded)
{
    ListForm f;
    Fill(f.List, 40);
    f.Load();
    // The row height depends on the font, so the page size is measured and the expected positions
    // are worked out from it.
    int rows = f.List.VisibleRowCount();
    ASSERT_GT(rows, 3);
    ASSERT_LT(rows, 30);
    EXPECT_EQ(f.List.FirstVisibleIndex(), 1);
    struct Case {
        int ensure;
        int firstVisible;  // expected first visible row afterwards
    } cases[] = {
        {rows, 1},                // already shown: no scrolling
        {30, 30 - rows + 1},      // below: scrolled until it is the last row
        {35, 35 - rows + 1},
        {20, 20},                 // above: scrolled until it is the first row
        {40, 40 - rows + 1},
        {1, 1},
    };
    // The cases build on each other's scroll position. With ten visible rows the first visible row
    // goes 1, 21, 26, 20, 31, 1: row 20 counts as above only because row 35 has just left row 26
    // at the top.
    for (const Case& c : cases) {
        f.List.Item(c.ensure).EnsureVisible();
        EXPECT_EQ(f.List.FirstVisibleIndex(), c.firstVisible) << "after EnsureVisible(" << c.ensure << ")";
        EXPECT_EQ(f.List.GetFirstVisible()->Index(), c.firstVisible);
    }
    f.Unload();
}

TEST(ListViewItems, ColumnsInTwipsAndTheirTexts)
{
    // The DPI is fixed because the pixel width below depends on it: 4650 twips / 15 = 310 pixels.
    formstest::ScopedDpi dpi(96);
    ListForm f;
    f.Load();
    f.List.ClearColumns();
    f.List.AddColumn("Modifiable Games", 4650);
    EXPECT_EQ(f.List.ColumnCount(), 1);
    EXPECT_EQ(SendMessageA(f.List.hWnd(), LVM_GETCOLUMNWIDTH, 0, 0), 310);
    EXPECT_DOUBLE_EQ(f.List.ColumnWidth(1), 4650);
    f.List.SetColumnText(1, "Supported Games");
    char buf[32] = {};
    LVCOLUMNA col{};
    // LVM_GETCOLUMN fills in only the members named in mask, so the text needs its flag as well as
    // a buffer.
    col.mask = LVCF_TEXT;
    col.pszText = buf;
    col.cchTextMax = sizeof(buf);
    SendMessageA(f.List.hWnd(), LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
    EXPECT_STREQ(buf, "Supported Games");
    EXPECT_EQ(f.List.ColumnText(1), "Supported Games");
    f.Unload();
}

TEST(ListViewItems, InAutomaticDragModeAPressDragsTheListInstead)
{
    ListForm f;
    Image target(f, "Target");
    // The target starts at the list's right edge, 4500 twips, and fills the rest of the 6000 wide
    // form, so the drop point lies outside the list.
    target.Move(4500, 0, 1500, 3000);
    Fill(f.List, 3);
    f.Load();
    int downs = 0;
    Control* dropped = nullptr;
    f.List.OnMouseDown = [&](const MouseEventArgs&) { ++downs; };
    target.OnDragDrop = [&](Control& source, double, double) { dropped = &source; };
    f.List.SetDragMode(AutomaticDrag);
    // The press goes to the list in its own client pixels. It must start the drag without
    // OnMouseDown and without reaching the native control, which would select a row.
    SendMessageA(f.List.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    POINT drop = formstest::CenterOf(target);
    formstest::MouseAt(f, WM_MOUSEMOVE, drop.x, drop.y, MK_LBUTTON);
    formstest::MouseAt(f, WM_LBUTTONUP, drop.x, drop.y, 0);
    EXPECT_EQ(dropped, &f.List);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(f.List.SelectedIndex(), 0);  // the list did not take the press as a click
    f.List.SetDragMode(ManualDrag);
    f.Unload();
}
