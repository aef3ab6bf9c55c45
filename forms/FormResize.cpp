#include "forms/FormResize.h"

#include "services/Shared.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Measures are whole twips. They are kept in 32 bits: a form only a little
// wider than 2184 pixels is already beyond 16-bit twips.
int32_t WholeTwips(double value)
{
    const long long whole = RoundHalfEven(value);
    return static_cast<int32_t>(std::clamp<long long>(whole, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

bool AnchorsBottom(int32_t mode) { return mode == 1 || mode == 3 || mode == 10; }
bool AnchorsRight(int32_t mode) { return mode == 2 || mode == 3 || mode == 11; }
bool StretchesHeight(int32_t mode) { return mode == 4 || mode == 6; }
bool StretchesWidth(int32_t mode) { return mode == 5 || mode == 6; }
bool CentresHorizontally(int32_t mode) { return mode == 7 || mode == 9 || mode == 10; }
bool CentresVertically(int32_t mode) { return mode == 8 || mode == 9 || mode == 11; }

}  // namespace

void cFormResize::hParam(double fh) { height_ = WholeTwips(fh); }
void cFormResize::wParam(double fw) { width_ = WholeTwips(fw); }
void cFormResize::hScaleParam(double fsh) { scaleHeight_ = WholeTwips(fsh); }
void cFormResize::wScaleParam(double fsw) { scaleWidth_ = WholeTwips(fsw); }

void cFormResize::Map(forms::Control& rCont, int32_t SizeInfo)
{
    Entry entry;
    entry.control = &rCont;
    entry.mode = SizeInfo;
    const double h = height_;
    const double w = width_;
    // A control without a position (a timer) is registered all the same;
    // rSize finds nothing to set on it.
    const double top = rCont.Top();
    const double left = rCont.Left();
    const double height = rCont.Height();
    const double width = rCont.Width();
    if (AnchorsBottom(SizeInfo)) entry.topGap = WholeTwips(h - top);
    if (AnchorsRight(SizeInfo)) entry.leftGap = WholeTwips(w - left);
    if (StretchesHeight(SizeInfo)) entry.heightGap = WholeTwips(h - height);
    if (StretchesWidth(SizeInfo)) entry.widthGap = WholeTwips(w - width);
    if (CentresHorizontally(SizeInfo)) entry.horizontalCentre = WholeTwips(w - left - (w - width) / 2);
    if (CentresVertically(SizeInfo)) entry.verticalCentre = WholeTwips(h - top - (h - height) / 2);
    entries_.push_back(entry);
}

void cFormResize::rSize(const forms::Form& cForm)
{
    const double fh = cForm.Height();
    const double fw = cForm.Width();
    for (const Entry& entry : entries_) {
        forms::Control& control = *entry.control;
        if (!control.HasGeometry()) continue;
        const int32_t mode = entry.mode;
        if (AnchorsBottom(mode)) control.SetTop(fh - entry.topGap);
        if (AnchorsRight(mode)) control.SetLeft(fw - entry.leftGap);
        if (StretchesHeight(mode)) control.SetHeight(std::max<int32_t>(0, WholeTwips(fh - entry.heightGap)));
        if (StretchesWidth(mode)) control.SetWidth(std::max<int32_t>(0, WholeTwips(fw - entry.widthGap)));
        if (CentresHorizontally(mode)) control.SetLeft((fw - entry.horizontalCentre) / 2);
        if (CentresVertically(mode)) control.SetTop((fh - entry.verticalCentre) / 2);
    }
}

void cFormResize::ScaleToWindow(const forms::Form& oCtrls)
{
    const double fw = oCtrls.Width();
    const double fh = oCtrls.Height();

    // The factor that brings every control that reaches the form's edge
    // inside it on both axes: the smallest of the controls' own factors.
    // Taking the last such control's factor, or each control's factor on its
    // larger overrun only, leaves a control that overruns more (or on its
    // other axis) still outside after the shrink; the smallest factor over
    // both axes is the one that brings them all in.
    double ratio = 1;
    bool overrun = false;
    for (const forms::Control* control : oCtrls.Controls()) {
        if (!control->HasGeometry()) continue;
        const double right = control->Left() + control->Width();
        const double bottom = control->Top() + control->Height();
        if (right < fw && bottom < fh) continue;
        // An edge at or before the origin cannot be brought in by scaling.
        if (right <= 0 || bottom <= 0) continue;
        overrun = true;
        ratio = std::min({ratio, fw / right, fh / bottom});
    }
    if (!overrun || !(ratio < 1) || !(ratio > 0)) return;

    for (forms::Control* control : oCtrls.Controls()) {
        if (control->HasGeometry()) {
            const double left = std::floor(control->Left() * ratio);
            const double top = std::floor(control->Top() * ratio);
            const double width = std::floor(control->Width() * ratio);
            const double height = std::floor(control->Height() * ratio);
            control->Move(left, top, width, height);
        }
        if (control->HasFont()) control->SetFontSize(control->FontSize() * 0.8);
    }
}
