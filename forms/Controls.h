// The controls of the forms layer (the list view is in ListView.h, the common
// dialog in Dialogs.h). Every constructor takes the container (a form or a
// frame), the control's name and, for a member of a control array, its index.
//
// Which changes made in code raise events, and which lists count from 0 or
// 1: see the rules at the top of Forms.h.
#pragma once

#include "forms/Forms.h"
#include "services/Handles.h"

#include <string>
#include <vector>

namespace forms {

// Windowless text, wrapped at the label's width. Raises OnClick, OnDblClick, OnMouseDown/Move/Up, OnDragDrop.
// A disabled label is drawn greyed and gets no mouse events.
class Label : public Control {
public:
    Label(Container& c, const std::string& name, int index = -1);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& s);
    // TransparentBack (the form and elements below show through) or OpaqueBack.
    int BackStyle() const { return backStyle_; }
    void SetBackStyle(int s);
    // AlignLeft, AlignRight or AlignCenter.
    int Alignment() const { return alignment_; }
    void SetAlignment(int a);
protected:
    void Paint(HDC dc) override;
private:
    std::string caption_;
    int backStyle_ = OpaqueBack;
    int alignment_ = AlignLeft;
};

// Windowless picture at its natural size: assigning a picture sets Width and
// Height to the picture's size; a size set later frames it (no stretching).
// Raises OnClick, OnDblClick, OnMouseDown/Move/Up, OnDragDrop.
class Image : public Control {
public:
    Image(Container& c, const std::string& name, int index = -1);
    const Picture& GetPicture() const { return picture_; }
    void SetPicture(const Picture& p);
    // Loads the file and assigns it; false (picture unchanged) when it cannot
    // be loaded. An empty path clears the picture.
    bool LoadPictureFile(const std::string& path);
    // Without a picture the image paints nothing, unless it is given a plain
    // face: its BackColor with a raised (or, pressed, a sunken) edge over its
    // whole rectangle, so a picture button whose picture is missing can still
    // be seen and aimed at. A picture assigned later is drawn instead.
    enum class Face { None, Raised, Pressed };
    Face PlainFace() const { return plainFace_; }
    void SetPlainFace(Face f);
protected:
    void Paint(HDC dc) override;
private:
    Picture picture_;
    Face plainFace_ = Face::None;
};

// Windowless container with an etched border and a caption. Controls
// constructed with the frame as their container are placed relative to it and
// are hidden / disabled with it. Raises OnMouseMove/Down/Up, OnClick, OnDragDrop.
class Frame : public Control, public Container {
public:
    Frame(Container& c, const std::string& name, int index = -1);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& s);
    void SetVisible(bool v) override;
    void SetEnabled(bool v) override;
    void SetLeft(double v) override;
    void SetTop(double v) override;
    // Container
    Form& OwnerForm() override { return Parent(); }
    double OriginX() const override;
    double OriginY() const override;
    bool IsShown() const override { return IsShownInForm(); }
    bool IsEnabledChain() const override { return IsEnabledInForm(); }
protected:
    void Paint(HDC dc) override;
private:
    void RefreshChildren();
    std::string caption_;
};

// Edit control. Raises OnChange (text changed, by the user or by code),
// OnLostFocus, OnKeyUp, OnMouseDown/Up, OnDragDrop.
class TextBox : public Control {
public:
    TextBox(Container& c, const std::string& name, int index = -1);
    std::string Text() const;
    void SetText(const std::string& s);
    // For a multi-line box that shows a text (no horizontal scrolling): sets
    // s with every line longer than kLongLine characters broken, at blanks
    // where it can, into the rows the box would wrap it into. The box itself
    // measures a line from its start again for each row it wraps, which on a
    // line of a hundred thousand characters takes many seconds; rows that
    // fit cost it one measure each. Shorter lines are left to the box, so
    // they follow its width when it is resized.
    void SetTextWrapped(const std::string& s);
    static constexpr std::size_t kLongLine = 300;
    bool Locked() const { return locked_; }
    void SetLocked(bool l);
    // Design time (before the form loads).
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool m) { multiLine_ = m; }
    // 0 none, 1 horizontal, 2 vertical, 3 both; design time.
    int ScrollBars() const { return scrollBars_; }
    void SetScrollBars(int s) { scrollBars_ = s; }
    // 0 no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);

    Handler OnChange;
    Handler OnLostFocus;
    Handler OnGotFocus;
    KeyHandler OnKeyUp;
protected:
    void CreateWindowFor(HWND formWnd) override;
    void DestroyWindowFor() override;
    bool OnCommand(WORD code) override;
    HBRUSH OnCtlColor(HDC dc) override;
    bool HandleSubclassed(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
private:
    std::string text_;
    bool locked_ = false;
    bool multiLine_ = false;
    int scrollBars_ = 0;
    int maxLength_ = 0;
    bool settingText_ = false;
    pnt::UniqueBrush backBrush_;
    Color brushColor_ = 0;
};

// Push button. Raises OnClick, OnMouseDown/Up (with the Index through a
// control array), OnDragDrop. With a picture (and optionally a down picture)
// it shows the picture instead of its caption.
class CommandButton : public Control {
public:
    CommandButton(Container& c, const std::string& name, int index = -1);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& s);
    const Picture& GetPicture() const { return picture_; }
    void SetPicture(const Picture& p);
    const Picture& DownPicture() const { return downPicture_; }
    void SetDownPicture(const Picture& p);
    // Pushes the button from code: raises OnClick as a user's click does.
    void PerformClick();
    // Design time, for a button placed on the form itself: hidden when its
    // form loads, it gets its window only when it is first shown, so a button
    // that is never shown costs no window at start. Its properties are kept
    // meanwhile and given to the window when it is made.
    void SetWindowWhenShown(bool b) { windowWhenShown_ = b; }
    void SetVisible(bool v) override;
protected:
    void CreateWindowFor(HWND formWnd) override;
    bool OnCommand(WORD code) override;
    bool HandleSubclassed(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
private:
    void ApplyImage(bool pressed);
    bool windowWhenShown_ = false;
    std::string caption_;
    Picture picture_;
    Picture downPicture_;
    bool shownPressed_ = false;
};

// Check box; Value 0 unchecked, 1 checked, 2 greyed. Raises OnClick when the
// value changes (by the user or by code), OnMouseDown/Up, OnDragDrop.
class CheckBox : public Control {
public:
    CheckBox(Container& c, const std::string& name, int index = -1);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& s);
    int Value() const;
    void SetValue(int v);
protected:
    void CreateWindowFor(HWND formWnd) override;
    bool OnCommand(WORD code) override;
    HBRUSH OnCtlColor(HDC dc) override;
    void DestroyWindowFor() override;
private:
    std::string caption_;
    int value_ = 0;
    pnt::UniqueBrush backBrush_;
    Color brushColor_ = 0;
};

// List of text entries, numbered from 0; ListIndex -1 means no selection.
// Raises OnClick when the selected entry changes (by the user or by code),
// OnDblClick, OnMouseMove/Down/Up, OnDragDrop.
class ListBox : public Control {
public:
    ListBox(Container& c, const std::string& name, int index = -1);
    void AddItem(const std::string& text);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return static_cast<int>(items_.size()); }
    // Entry text; "" for an index outside the list.
    std::string List(int index) const;
    int ListIndex() const;
    void SetListIndex(int index);
    // The selected entry's text ("" when none).
    std::string Text() const;
protected:
    void CreateWindowFor(HWND formWnd) override;
    bool OnCommand(WORD code) override;
    bool HandleSubclassed(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
private:
    std::vector<std::string> items_;
    int listIndex_ = -1;
    bool settingSelection_ = false;
};

// Raises OnTimer every Interval milliseconds while Enabled and its form is
// loaded, also inside modal loops (message boxes, modal forms). A tick that
// comes while the timer's own handler still runs is dropped, so a handler
// that shows a modal box is never entered twice.
class Timer : public Control {
public:
    Timer(Container& c, const std::string& name, int index = -1);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned ms);
    void SetEnabled(bool e) override;
    Handler OnTimer;

    // Called by the form on WM_TIMER.
    void Fire();
    UINT_PTR TimerId() const { return id_; }
    void Start();
    void Stop();
protected:
    void CreateWindowFor(HWND formWnd) override;
    void DestroyWindowFor() override;
private:
    unsigned interval_ = 0;
    UINT_PTR id_;
    bool running_ = false;
    bool inHandler_ = false;
};

}  // namespace forms
