// Keeps chosen controls of a resizable form anchored to its bottom or right
// edge, stretched with it or centred in it. The form sets the reference size
// (its own outer Height and Width when it loads), registers each control once
// with a mode and calls rSize from its Form_Resize. Twips throughout.
#pragma once

#include "forms/Forms.h"

#include <cstdint>
#include <vector>

class cFormResize {
public:
    // The resize modes Map accepts; any other number registers the control
    // without measures and rSize leaves it alone.
    enum SizeMode : int32_t {
        KeepBottomGap = 1,          // Top follows the bottom edge
        KeepRightGap = 2,           // Left follows the right edge
        KeepBottomRightGap = 3,     // both
        StretchHeight = 4,          // Height follows the form's height
        StretchWidth = 5,           // Width follows the form's width
        StretchBoth = 6,            // both
        CentreHorizontally = 7,
        CentreVertically = 8,
        CentreBoth = 9,
        BottomGapCentreHorizontally = 10,
        RightGapCentreVertically = 11,
    };

    // The reference outer height and width that Map measures against, and
    // the inner ones (stored, read by nothing). Whole twips: a fraction is
    // rounded to the nearest, halves to even.
    void hParam(double fh);
    void wParam(double fw);
    void hScaleParam(double fsh);
    void wScaleParam(double fsw);

    // Registers a control with a mode; the measures come from the control's
    // current Top, Left, Height and Width and the reference size. The control
    // must outlive this object. A control may be registered more than once;
    // every registration is its own entry.
    void Map(forms::Control& rCont, int32_t SizeInfo);

    // Moves and sizes every registered control, in registration order, for
    // the form's current outer Height and Width.
    void rSize(const forms::Form& cForm);

    // Shrinks the controls of a form when some do not fit into it: every
    // control's Left, Top, Width and Height are scaled by the one factor that
    // brings the farthest-reaching control inside (rounded down) and font
    // sizes become 0.8 of what they were.
    void ScaleToWindow(const forms::Form& oCtrls);

    // Registered entries, for inspection.
    int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }

private:
    struct Entry {
        forms::Control* control = nullptr;
        int32_t mode = 0;
        // Whole twips, measured when the control was registered.
        int32_t topGap = 0;
        int32_t leftGap = 0;
        int32_t heightGap = 0;
        int32_t widthGap = 0;
        int32_t horizontalCentre = 0;
        int32_t verticalCentre = 0;
    };

    int32_t height_ = 0;
    int32_t width_ = 0;
    int32_t scaleHeight_ = 0;
    int32_t scaleWidth_ = 0;
    std::vector<Entry> entries_;
};
