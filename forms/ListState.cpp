#include "forms/ListState.h"

#include <string>
#include <vector>

namespace mFunctions {

namespace {

struct ListSnapshot {
    bool taken = false;
    // Element i - 1 belongs to item i.
    std::vector<std::string> texts;
    std::vector<forms::Color> colours;
    std::vector<bool> bold;
    int selectedIndex = 0;  // 1-based, 0 for none
    int topIndex = 0;       // 1-based, 0 for an empty list
};

// The one snapshot of the program; the GUI thread is the only user.
ListSnapshot& Snapshot()
{
    static ListSnapshot snapshot;
    return snapshot;
}

void Save(forms::ListView& list)
{
    ListSnapshot& s = Snapshot();
    const int count = list.Count();
    s.texts.assign(static_cast<size_t>(count), std::string());
    s.colours.assign(static_cast<size_t>(count), 0);
    s.bold.assign(static_cast<size_t>(count), false);
    // A list without a selection or without items saves "none" rather than
    // keeping an older snapshot's positions.
    s.selectedIndex = list.SelectedIndex();
    s.topIndex = list.FirstVisibleIndex();
    for (int i = 1; i <= count; ++i) {
        const forms::ListItem& item = list.Item(i);
        s.texts[static_cast<size_t>(i - 1)] = item.Text();
        s.colours[static_cast<size_t>(i - 1)] = item.ForeColor();
        s.bold[static_cast<size_t>(i - 1)] = item.Bold();
    }
    s.taken = true;
}

void EnsureVisible(forms::ListView& list, int index)
{
    if (forms::ListItem* item = list.FindItem(index)) item->EnsureVisible();
}

void Restore(forms::ListView& list)
{
    const ListSnapshot& s = Snapshot();
    if (!s.taken) return;

    list.Clear();
    for (size_t i = 0; i < s.texts.size(); ++i) {
        forms::ListItem& item = list.Add(static_cast<int>(i) + 1, s.texts[i]);
        item.SetForeColor(s.colours[i]);
        item.SetBold(s.bold[i]);
    }

    // Selecting may scroll the list (Wine's list view brings the focused item
    // into view), so the selection comes before the scrolling.
    list.SetSelectedIndex(list.FindItem(s.selectedIndex) ? s.selectedIndex : 0);

    // The saved top item becomes the first visible row again: coming from the
    // end of the list, showing it scrolls until it is the first row (or, when
    // the list cannot scroll that far, the list shows its end). A list saved
    // at its top shows the selected item instead.
    if (s.topIndex > 1 && list.FindItem(s.topIndex)) {
        EnsureVisible(list, list.Count());
        EnsureVisible(list, s.topIndex);
    } else {
        EnsureVisible(list, s.selectedIndex);
    }
}

}  // namespace

void SaveRestoreListState(forms::ListView& list, int32_t& mode)
{
    // No exception may leave an event handler's helper; a failing step ends
    // the work quietly, as every step of it may fail on its own.
    try {
        if (mode == 0)
            Save(list);
        else if (mode == 1)
            Restore(list);
    } catch (...) {
    }
}

}  // namespace mFunctions
