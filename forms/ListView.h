// The Common Controls list view in report view, with check boxes and per-item
// text colour and bold type (custom draw). Items are numbered from 1.
//
// The items live in the C++ object (text, colour, bold, check mark), so they
// can be filled before the form's window exists; selection, check marks and
// scrolling are read from the window while it exists.
//
// Changes made in code raise no event: setting an item's Checked or the
// selection from code calls no handler (callers run their own handler when
// they want it). The user's clicks raise OnClick, OnDblClick, OnMouseDown,
// OnMouseUp; the user's check-box toggles raise OnItemCheck with the item
// (its Checked already holds the new value); released keys raise OnKeyUp.
#pragma once

#include "forms/Forms.h"
#include "services/Handles.h"

#include <memory>
#include <string>
#include <vector>

namespace forms {

class ListView;

class ListItem {
public:
    int Index() const { return index_; }  // 1-based position
    const std::string& Text() const { return text_; }
    void SetText(const std::string& s);
    Color ForeColor() const { return foreColor_; }
    void SetForeColor(Color c);
    bool Bold() const { return bold_; }
    void SetBold(bool b);
    bool Checked() const;
    void SetChecked(bool c);
    bool Selected() const;
    // Selecting an item deselects the others (single selection).
    void SetSelected(bool s);
    // Scrolls the list as little as possible so that the item is shown.
    void EnsureVisible();

    ListItem(ListView& owner, int index, std::string text, Color fore);
private:
    friend class ListView;
    ListView* owner_;
    int index_;
    std::string text_;
    Color foreColor_;
    bool bold_ = false;
    bool checked_ = false;
};

class ListView : public Control {
public:
    ListView(Container& c, const std::string& name, int index = -1);
    ~ListView() override;

    // --- items (ListItems) ---
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear();
    // Adds an item at a 1-based position (index 0 or beyond the end: at the
    // end); answers it. Its colour is the list's ForeColor, not bold, not checked.
    ListItem& Add(int index, const std::string& text);
    ListItem& Add(const std::string& text) { return Add(0, text); }
    void Remove(int index);
    // Bulk changes: between BeginUpdate and EndUpdate (nested pairs count as
    // one) the list's window neither redraws nor re-measures itself after
    // each change; EndUpdate redraws it once. ListUpdateScope pairs them.
    void BeginUpdate();
    void EndUpdate();
    // The item at a 1-based position; throws std::out_of_range for another one.
    ListItem& Item(int index);
    // The item at a 1-based position, or nullptr.
    ListItem* FindItem(int index);

    // --- selection and scrolling ---
    // The selected item (nullptr when none).
    ListItem* SelectedItem();
    // 1-based index of the selected item, 0 when none.
    int SelectedIndex() const;
    // Selects the item at a 1-based position (0 clears the selection).
    void SetSelectedIndex(int index);
    // The first visible item (nullptr for an empty list) and its index (0).
    ListItem* GetFirstVisible();
    int FirstVisibleIndex() const;
    // Rows that fit in the list's client area (0 while the window does not exist).
    int VisibleRowCount() const;

    // --- columns (ColumnHeaders), widths in twips ---
    void ClearColumns();
    void AddColumn(const std::string& text, double widthTwips);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    std::string ColumnText(int index) const;  // 1-based
    void SetColumnText(int index, const std::string& text);
    double ColumnWidth(int index) const;      // 1-based

    // --- design properties ---
    bool CheckBoxes() const { return checkBoxes_; }
    void SetCheckBoxes(bool b);
    bool FullRowSelect() const { return fullRowSelect_; }
    void SetFullRowSelect(bool b);
    bool HideColumnHeaders() const { return hideHeaders_; }
    void SetHideColumnHeaders(bool b);  // design time

    std::function<void(ListItem& Item)> OnItemCheck;
    KeyHandler OnKeyUp;

protected:
    void CreateWindowFor(HWND formWnd) override;
    bool OnNotify(NMHDR* hdr, LRESULT& result) override;
    void ApplyFont() override;
    void ApplyColors() override;
    bool HandleSubclassed(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    friend class ListItem;
    struct Column {
        std::string text;
        double width;
    };
    void Renumber(int from);
    void FillWindow();
    void PushItem(int pos);
    void RedrawItem(int index);
    HFONT BoldFont();
    void MouseUpAfterTracking(int button, WPARAM wp, LPARAM lp);

    std::vector<std::unique_ptr<ListItem>> items_;
    std::vector<Column> columns_;
    int selected_ = 0;  // kept while there is no window
    bool checkBoxes_ = false;
    bool fullRowSelect_ = true;
    bool hideHeaders_ = false;
    int codeChange_ = 0;  // > 0 while the object itself changes the window
    pnt::UniqueFont boldFont_;
    bool implicitColumn_ = false;
    FontSpec boldFontSpec_;
    int buttonsDownTracked_ = 0;
    int updateDepth_ = 0;
    HWND redrawOffWnd_ = nullptr;  // the window whose redrawing BeginUpdate turned off
};

// Holds a list view in bulk-update mode for its lifetime.
class ListUpdateScope {
public:
    explicit ListUpdateScope(ListView& list) : list_(list) { list_.BeginUpdate(); }
    ~ListUpdateScope() { list_.EndUpdate(); }
    ListUpdateScope(const ListUpdateScope&) = delete;
    ListUpdateScope& operator=(const ListUpdateScope&) = delete;

private:
    ListView& list_;
};

}  // namespace forms
