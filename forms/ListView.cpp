/*
 * Keeps a list of items, columns and one selection that works with or without a Win32 list view
 * behind it. Changes from code go into this stored copy first and then, where a window exists, to
 * the window as messages; CreateWindowFor and FillWindow build a new window from the copy. What
 * the user does comes back through OnNotify, which updates the copy and raises events. codeChange_
 * is above zero while code alters rows, marks or the selection, so that check changes made then
 * raise no event. Positions are 1-based here and 0-based in the window, hence the steps by one
 * throughout.
 */
#include "forms/ListView.h"

#include "forms/ToolkitInternal.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

namespace forms {

namespace {

// Check marks are the state images 1 (clear) and 2 (ticked).
UINT CheckState(bool checked) { return INDEXTOSTATEIMAGEMASK(checked ? 2 : 1); }

}  // namespace

// ---------------------------------------------------------------------------
// ListItem

ListItem::ListItem(ListView& owner, int index, std::string text, Color fore)
    : owner_(&owner), index_(index), text_(std::move(text)), foreColor_(fore)
{
}

void ListItem::SetText(const std::string& s)
{
    // Stored before the message, because pszText points into text_ itself.
    text_ = s;
    if (HWND w = owner_->hWnd()) {
        LVITEMA it{};
        it.iSubItem = 0;
        it.pszText = const_cast<char*>(text_.c_str());
        SendMessageA(w, LVM_SETITEMTEXTA, static_cast<WPARAM>(index_ - 1), reinterpret_cast<LPARAM>(&it));
    }
}

// The window is not told the colour: the redraw makes it ask again through NM_CUSTOMDRAW, where
// OnNotify reads foreColor_.
void ListItem::SetForeColor(Color c)
{
    foreColor_ = c;
    owner_->RedrawItem(index_);
}

void ListItem::SetBold(bool b)
{
    bold_ = b;
    owner_->RedrawItem(index_);
}

// With a window the answer comes from its state image, held in bits 12 to 15: a ticked row gives
// 0x2000, which shifted right by 12 is 2. Without a window the stored mark answers.
bool ListItem::Checked() const
{
    if (HWND w = owner_->hWnd()) {
        UINT state = static_cast<UINT>(
            SendMessageA(w, LVM_GETITEMSTATE, static_cast<WPARAM>(index_ - 1), LVIS_STATEIMAGEMASK));
        return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
    }
    return checked_;
}

void ListItem::SetChecked(bool c)
{
    // The window's mark is mirrored in checked_ (every change of it is
    // notified), so an unchanged mark needs no round trip to the window.
    if (c == checked_) return;
    // Set before the message, since LVN_ITEMCHANGED arrives while SendMessageA is still running.
    // The raised codeChange_ keeps that notification from raising OnItemCheck.
    checked_ = c;
    if (HWND w = owner_->hWnd()) {
        ++owner_->codeChange_;
        LVITEMA it{};
        it.stateMask = LVIS_STATEIMAGEMASK;
        it.state = CheckState(c);
        SendMessageA(w, LVM_SETITEMSTATE, static_cast<WPARAM>(index_ - 1), reinterpret_cast<LPARAM>(&it));
        --owner_->codeChange_;
    }
}

bool ListItem::Selected() const { return owner_->SelectedIndex() == index_; }

// Deselecting an item that is not the selected one does nothing, so another item's selection
// survives.
void ListItem::SetSelected(bool s)
{
    if (s) owner_->SetSelectedIndex(index_);
    else if (Selected()) owner_->SetSelectedIndex(0);
}

void ListItem::EnsureVisible()
{
    // FALSE rules out partial visibility: a row that is cut off at the edge is scrolled until it
    // shows whole.
    if (HWND w = owner_->hWnd()) SendMessageA(w, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index_ - 1), FALSE);
}

// ---------------------------------------------------------------------------
// ListView

ListView::ListView(Container& c, const std::string& name, int index) : Control(c, ControlKind::ListView, name, index)
{
    width_ = 3000;
    height_ = 2000;
}

ListView::~ListView() = default;

void ListView::CreateWindowFor(HWND formWnd)
{
    RECT r = PixelRectInForm();
    // Single selection is what lets one number, selected_, describe the whole selection.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    if (hideHeaders_) style |= LVS_NOCOLUMNHEADER;
    if (IsShownInForm()) style |= WS_VISIBLE;
    if (!IsEnabledInForm()) style |= WS_DISABLED;
    hwnd_ = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, formWnd,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(detail::NextChildId())),
                            GetModuleHandleA(nullptr), nullptr);
    // After a failure hwnd_ stays null, and the list goes on working from its stored items and
    // columns.
    if (!hwnd_) return;
    SubclassWindow();
    DWORD ex = 0;
    if (checkBoxes_) ex |= LVS_EX_CHECKBOXES;
    if (fullRowSelect_) ex |= LVS_EX_FULLROWSELECT;
    // The WPARAM is a mask: just these two styles are set or cleared, and other extended styles
    // keep their state.
    SendMessageA(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, ex);
    ApplyFont();
    ApplyColors();
    implicitColumn_ = false;
    for (size_t i = 0; i < columns_.size(); ++i) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<char*>(columns_[i].text.c_str());
        col.cx = TwipsToPixelsX(columns_[i].width);
        SendMessageA(hwnd_, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
    }
    if (columns_.empty()) {
        // Items show only in a column: until the program adds its own, one
        // plain column spans the list.
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<char*>("");
        // A list 300 pixels wide gets a 276 pixel column; one 30 pixels wide would get 6 and is
        // held at 20.
        col.cx = std::max<LONG>(20, r.right - r.left - 24);
        SendMessageA(hwnd_, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
        implicitColumn_ = true;
    }
    // Rows come last, when the check box style and at least one column are in place.
    FillWindow();
}

// Rebuilds all rows from items_. The selection is set after the rows are in, because its row must
// exist by then.
void ListView::FillWindow()
{
    if (!hwnd_) return;
    ++codeChange_;
    SendMessageA(hwnd_, LVM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < items_.size(); ++i) PushItem(static_cast<int>(i) + 1);
    if (selected_ > 0 && selected_ <= Count()) {
        LVITEMA it{};
        it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        it.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(selected_ - 1), reinterpret_cast<LPARAM>(&it));
    }
    --codeChange_;
}

// Inserts the row for an item already in items_ at pos. It needs a window, and callers raise
// codeChange_ around it so that setting the mark raises no event.
void ListView::PushItem(int pos)
{
    ListItem& item = *items_[static_cast<size_t>(pos - 1)];
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_STATE;
    it.iItem = pos - 1;
    it.pszText = const_cast<char*>(item.text_.c_str());
    it.stateMask = LVIS_STATEIMAGEMASK;
    it.state = CheckState(item.checked_);
    SendMessageA(hwnd_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
    // List views with check boxes insert every item unticked: a ticked one
    // is ticked again.
    if (!item.checked_) return;
    LVITEMA st{};
    st.stateMask = LVIS_STATEIMAGEMASK;
    st.state = CheckState(item.checked_);
    SendMessageA(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(pos - 1), reinterpret_cast<LPARAM>(&st));
}

// Each item stores its own position, so an insertion or removal must correct all items from that
// point on. With item 2 of 4 removed, the former items 3 and 4 become 2 and 3.
void ListView::Renumber(int from)
{
    for (size_t i = static_cast<size_t>(std::max(0, from - 1)); i < items_.size(); ++i)
        items_[i]->index_ = static_cast<int>(i) + 1;
}

void ListView::Clear()
{
    // Destroys the items, so references and pointers to them end here. They go before the rows do:
    // a notification sent during the deletion finds no item in FindItem and changes nothing.
    items_.clear();
    selected_ = 0;
    if (hwnd_) {
        ++codeChange_;
        SendMessageA(hwnd_, LVM_DELETEALLITEMS, 0, 0);
        --codeChange_;
    }
}

// A position outside 1 to Count() + 1 appends: with three items, 0 and 9 both give position 4,
// while 2 moves the old items 2 and 3 down. The returned reference outlives later additions,
// because items_ holds pointers, and ends when the item is removed or the list cleared.
ListItem& ListView::Add(int index, const std::string& text)
{
    int pos = (index <= 0 || index > Count() + 1) ? Count() + 1 : index;
    items_.insert(items_.begin() + (pos - 1), std::make_unique<ListItem>(*this, pos, text, foreColor_));
    Renumber(pos);
    // The selection follows its item: with item 2 selected, an insertion at 1 or 2 makes it 3.
    if (selected_ >= pos) ++selected_;
    if (hwnd_) {
        ++codeChange_;
        PushItem(pos);
        --codeChange_;
    }
    return *items_[static_cast<size_t>(pos - 1)];
}

void ListView::Remove(int index)
{
    if (index < 1 || index > Count()) return;
    // Read before the row is deleted, while the window's positions still match the old numbering.
    int sel = SelectedIndex();
    items_.erase(items_.begin() + (index - 1));
    Renumber(index);
    if (hwnd_) {
        ++codeChange_;
        SendMessageA(hwnd_, LVM_DELETEITEM, static_cast<WPARAM>(index - 1), 0);
        --codeChange_;
    }
    // With item 3 selected, removing 3 leaves no selection, removing 1 makes it 2 and removing 5
    // leaves it 3. Written after the message, so it also overrides what a notification stored
    // meanwhile.
    selected_ = sel == index ? 0 : (sel > index ? sel - 1 : sel);
}

// Calls nest: the outermost one alone turns redrawing off, and each needs its own EndUpdate.
// redrawOffWnd_ records which window was really switched off.
void ListView::BeginUpdate()
{
    if (updateDepth_++ > 0 || !hwnd_) return;
    // Only a shown list: turning redrawing back on marks a window visible.
    if (!(GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE)) return;
    SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0);
    redrawOffWnd_ = hwnd_;
}

void ListView::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored, so the depth cannot fall below zero.
    if (updateDepth_ == 0 || --updateDepth_ > 0) return;
    HWND off = redrawOffWnd_;
    redrawOffWnd_ = nullptr;
    if (!hwnd_) return;
    // A window created since BeginUpdate was never switched off and needs no switching on.
    if (off == hwnd_) {
        SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
        // Hidden meanwhile: redrawing on has set the visible style again.
        if (!IsShownInForm()) ShowWindow(hwnd_, SW_HIDE);
    }
    // Needed even if redrawing stayed on, because RedrawItem skips its work during an update.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// For callers who know the item exists: a bad position throws, where FindItem returns null.
ListItem& ListView::Item(int index)
{
    ListItem* it = FindItem(index);
    if (!it) throw std::out_of_range("list item index");
    return *it;
}

ListItem* ListView::FindItem(int index)
{
    if (index < 1 || index > Count()) return nullptr;
    return items_[static_cast<size_t>(index - 1)].get();
}

ListItem* ListView::SelectedItem() { return FindItem(SelectedIndex()); }

int ListView::SelectedIndex() const
{
    if (hwnd_) {
        // The search starts after row -1, so it includes row 0. No selected row gives -1, which
        // becomes 0; row 4 becomes 5.
        int i = static_cast<int>(SendMessageA(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        return i < 0 ? 0 : i + 1;
    }
    return selected_;
}

// 0 clears the selection; a negative position or one past the end leaves it as it is.
void ListView::SetSelectedIndex(int index)
{
    if (index < 0 || index > Count()) return;
    selected_ = index;
    if (!hwnd_) return;
    ++codeChange_;
    LVITEMA clear{};
    clear.stateMask = LVIS_SELECTED;
    clear.state = 0;
    // Row -1 addresses all rows. If the selected item is being selected again, the notification of
    // this step sets selected_ to 0, and the one from the step below puts it back.
    SendMessageA(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    if (index > 0) {
        LVITEMA it{};
        it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        it.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(index - 1), reinterpret_cast<LPARAM>(&it));
    }
    --codeChange_;
}

ListItem* ListView::GetFirstVisible() { return FindItem(FirstVisibleIndex()); }

// 0 stands for an empty list. Without a window nothing can be scrolled, so the first item counts
// as the top.
int ListView::FirstVisibleIndex() const
{
    if (items_.empty()) return 0;
    if (!hwnd_) return 1;
    return static_cast<int>(SendMessageA(hwnd_, LVM_GETTOPINDEX, 0, 0)) + 1;
}

int ListView::VisibleRowCount() const
{
    return hwnd_ ? static_cast<int>(SendMessageA(hwnd_, LVM_GETCOUNTPERPAGE, 0, 0)) : 0;
}

// --- columns ---

void ListView::ClearColumns()
{
    columns_.clear();
    if (!hwnd_) return;
    // The list view keeps its first column (its items' text lives there):
    // the others go, and the first becomes the plain spare column again.
    int n = static_cast<int>(SendMessageA(
        reinterpret_cast<HWND>(SendMessageA(hwnd_, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0));
    // Goes from the last column down, so a deletion does not shift the columns still to be
    // deleted.
    for (int i = n - 1; i >= 1; --i) SendMessageA(hwnd_, LVM_DELETECOLUMN, static_cast<WPARAM>(i), 0);
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT;
    col.pszText = const_cast<char*>("");
    SendMessageA(hwnd_, LVM_SETCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
    implicitColumn_ = true;
}

void ListView::AddColumn(const std::string& text, double widthTwips)
{
    columns_.push_back({text, widthTwips});
    if (!hwnd_) return;
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<char*>(columns_.back().text.c_str());
    col.cx = TwipsToPixelsX(widthTwips);
    // The spare column is overwritten rather than joined by a second one, so the first real column
    // is the one that holds the items' text.
    if (implicitColumn_) {
        SendMessageA(hwnd_, LVM_SETCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
        implicitColumn_ = false;
        return;
    }
    // The new column is already in columns_, so size() - 1 is its 0-based place at the end.
    SendMessageA(hwnd_, LVM_INSERTCOLUMNA, columns_.size() - 1, reinterpret_cast<LPARAM>(&col));
}

std::string ListView::ColumnText(int index) const
{
    if (index < 1 || index > ColumnCount()) return "";
    return columns_[static_cast<size_t>(index - 1)].text;
}

double ListView::ColumnWidth(int index) const
{
    if (index < 1 || index > ColumnCount()) return 0;
    // The user can drag a column wider, so a live window is asked. It answers in pixels: at 15
    // twips to the pixel, 100 pixels give 1500.
    if (hwnd_) return SendMessageA(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index - 1), 0) * TwipsPerPixelX();
    return columns_[static_cast<size_t>(index - 1)].width;
}

void ListView::SetColumnText(int index, const std::string& text)
{
    if (index < 1 || index > ColumnCount()) return;
    columns_[static_cast<size_t>(index - 1)].text = text;
    if (!hwnd_) return;
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT;
    col.pszText = const_cast<char*>(columns_[static_cast<size_t>(index - 1)].text.c_str());
    SendMessageA(hwnd_, LVM_SETCOLUMNA, static_cast<WPARAM>(index - 1), reinterpret_cast<LPARAM>(&col));
}

void ListView::SetCheckBoxes(bool b)
{
    checkBoxes_ = b;
    if (hwnd_)
        SendMessageA(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, b ? LVS_EX_CHECKBOXES : 0);
}

void ListView::SetFullRowSelect(bool b)
{
    fullRowSelect_ = b;
    if (hwnd_)
        SendMessageA(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, b ? LVS_EX_FULLROWSELECT : 0);
}

void ListView::SetHideColumnHeaders(bool b) { hideHeaders_ = b; }

// --- drawing ---

void ListView::ApplyFont()
{
    // Drops the cached bold font, so the next bold row builds one from the new font.
    boldFont_.reset();
    Control::ApplyFont();
}

void ListView::ApplyColors()
{
    if (!hwnd_) return;
    COLORREF back = ResolveColor(backColor_);
    SendMessageA(hwnd_, LVM_SETBKCOLOR, 0, back);
    // The text background is a separate setting; left alone, it could show as blocks of another
    // colour behind the text.
    SendMessageA(hwnd_, LVM_SETTEXTBKCOLOR, 0, back);
    SendMessageA(hwnd_, LVM_SETTEXTCOLOR, 0, ResolveColor(foreColor_));
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Builds the bold font on first use and again when font_ has changed. boldFont_ keeps ownership,
// so callers must not delete the handle.
HFONT ListView::BoldFont()
{
    if (!boldFont_ || boldFontSpec_ != font_) {
        boldFont_.reset(detail::CreateFontFor(font_, true));
        boldFontSpec_ = font_;
    }
    return boldFont_.get();
}

void ListView::RedrawItem(int index)
{
    // During a bulk update the whole list is redrawn at its end.
    if (hwnd_ && updateDepth_ == 0)
        SendMessageA(hwnd_, LVM_REDRAWITEMS, static_cast<WPARAM>(index - 1), index - 1);
}

// Returns true when the notification is dealt with, result then being the answer for the list
// view; false leaves it to the caller.
bool ListView::OnNotify(NMHDR* hdr, LRESULT& result)
{
    switch (hdr->code) {
    case NM_CUSTOMDRAW: {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
            // Asks for a further notification per row; without this answer the item stage below
            // would not be reached.
            result = CDRF_NOTIFYITEMDRAW;
            return true;
        }
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            ListItem* item = FindItem(static_cast<int>(cd->nmcd.dwItemSpec) + 1);
            result = CDRF_DODEFAULT;
            if (item) {
                cd->clrText = ResolveColor(item->foreColor_);
                if (item->bold_) {
                    SelectObject(cd->nmcd.hdc, BoldFont());
                    // Tells the list view that another font was selected into the device context,
                    // so that it measures and draws with it.
                    result = CDRF_NEWFONT;
                }
            }
            return true;
        }
        result = CDRF_DODEFAULT;
        return true;
    }
    case LVN_ITEMCHANGED: {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        // iItem is -1 when a change concerns all rows at once, which names no single item to
        // update.
        if (!(nm->uChanged & LVIF_STATE) || nm->iItem < 0) return true;
        ListItem* item = FindItem(nm->iItem + 1);
        if (!item) return true;
        if (nm->uNewState & LVIS_SELECTED) selected_ = nm->iItem + 1;
        else if ((nm->uOldState & LVIS_SELECTED) && selected_ == nm->iItem + 1) selected_ = 0;
        UINT oldCheck = (nm->uOldState & LVIS_STATEIMAGEMASK) >> 12;
        UINT newCheck = (nm->uNewState & LVIS_STATEIMAGEMASK) >> 12;
        // State image 0 means no mark at all, as on a row just being given its first one. Only a
        // change between 1 and 2 counts as a toggle.
        if ((nm->uChanged & LVIF_STATE) && newCheck != 0 && oldCheck != 0 && oldCheck != newCheck) {
            item->checked_ = newCheck == 2;
            // Only the user's toggles are events; code changes raise nothing.
            if (codeChange_ == 0 && OnItemCheck) {
                // Works on a copy, so a handler that replaces OnItemCheck does not destroy the
                // function it is running in.
                auto h = OnItemCheck;
                RaiseEvent([&] { h(*item); });
            }
        }
        return true;
    }
    case LVN_DELETEALLITEMS:
        result = TRUE;  // no per-item notifications
        return true;
    case NM_CLICK:
        RaiseEvent(OnClick);
        return true;
    case NM_DBLCLK:
        RaiseEvent(OnDblClick);
        return true;
    default:
        return false;
    }
}

void ListView::MouseUpAfterTracking(int button, WPARAM wp, LPARAM lp)
{
    // Cleared before the event, so that a release message handled while the handler runs does not
    // report the same release again.
    buttonsDownTracked_ &= ~button;
    if (OnMouseUp) {
        // The coordinates are signed: with the mouse captured, a release left of or above the list
        // has negative ones.
        MouseEventArgs a = detail::MouseArgsAt(*this, button, static_cast<short>(LOWORD(lp)),
                                               static_cast<short>(HIWORD(lp)));
        auto h = OnMouseUp;
        RaiseEvent([&] { h(a); });
    }
    (void)wp;
}

bool ListView::HandleSubclassed(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    if (Control::HandleSubclassed(msg, wp, lp, result)) return true;
    int button = 0;
    switch (msg) {
    case WM_LBUTTONDOWN: button = LeftButton; break;
    case WM_RBUTTONDOWN: button = RightButton; break;
    case WM_MBUTTONDOWN: button = MiddleButton; break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        int b = msg == WM_LBUTTONUP ? LeftButton : (msg == WM_RBUTTONUP ? RightButton : MiddleButton);
        // The bit is gone if the press branch below has already reported this release. Returning
        // false still passes the message on to the list.
        if (buttonsDownTracked_ & b) MouseUpAfterTracking(b, wp, lp);
        return false;
    }
    case WM_KEYUP:
        detail::RaiseKeyUp(OnKeyUp, wp);
        return false;
    default:
        return false;
    }
    // A press: the event first, then the list's own handling, which follows
    // the mouse until the release and may swallow the release message; the
    // release event is raised then.
    buttonsDownTracked_ |= button;
    if (OnMouseDown) {
        MouseEventArgs a = detail::MouseArgsAt(*this, button, static_cast<short>(LOWORD(lp)),
                                               static_cast<short>(HIWORD(lp)));
        auto h = OnMouseDown;
        RaiseEvent([&] { h(a); });
    }
    HWND self = hwnd_;
    // The list's own handling runs here, inside the press, so the function returns true to keep it
    // from running twice.
    result = DefSubclassProc(self, msg, wp, lp);
    int vk = button == LeftButton ? VK_LBUTTON : (button == RightButton ? VK_RBUTTON : VK_MBUTTON);
    // A key state of zero or more means the button is up. If its bit is still set, the release
    // message never came through here and the event is raised now. hwnd_ is tested again because
    // the window may have gone during the handling.
    if (hwnd_ && (buttonsDownTracked_ & button) && GetKeyState(vk) >= 0) {
        DWORD pos = GetMessagePos();
        // The position is in screen coordinates, negative on a monitor left of or above the main
        // one, and is converted to the client coordinates a real release message carries.
        POINT pt{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
        ScreenToClient(hwnd_, &pt);
        MouseUpAfterTracking(button, 0, MAKELPARAM(pt.x, pt.y));
    }
    return true;
}

}  // namespace forms
