// Units and colours: twips and pixels at the screen's density, system colours.
#include "forms/Forms.h"

#include "forms/ToolkitInternal.h"
#include "services/Handles.h"

namespace forms {

namespace {
int g_dpiOverride = 0;
}  // namespace

namespace detail {

// The screen density is fixed for a process's lifetime (Windows keeps the
// one it started with), so it is read once: every twips/pixels conversion
// asks for it, and a screen DC per conversion made each control change slow.
int MeasuredDpi()
{
    static const int dpi = [] {
        pnt::UniqueWindowDc dc(GetDesktopWindow());
        int d = dc ? GetDeviceCaps(dc.get(), LOGPIXELSX) : 0;
        return d > 0 ? d : 96;
    }();
    return dpi;
}


}  // namespace detail

using detail::MeasuredDpi;
using detail::RoundEven;

int ScreenDpi() { return g_dpiOverride > 0 ? g_dpiOverride : MeasuredDpi(); }
void SetScreenDpiOverride(int dpi) { g_dpiOverride = dpi > 0 ? dpi : 0; }
double TwipsPerPixelForDpi(int dpi) { return dpi > 0 ? 1440.0 / dpi : 15.0; }
double TwipsPerPixelX() { return TwipsPerPixelForDpi(ScreenDpi()); }
double TwipsPerPixelY() { return TwipsPerPixelForDpi(ScreenDpi()); }
double ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN) * TwipsPerPixelX(); }
double ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN) * TwipsPerPixelY(); }

double ScaleX(double value, ScaleUnit from, ScaleUnit to)
{
    if (from == to) return value;
    return from == ScaleUnit::Twips ? value / TwipsPerPixelX() : value * TwipsPerPixelX();
}
double ScaleY(double value, ScaleUnit from, ScaleUnit to)
{
    if (from == to) return value;
    return from == ScaleUnit::Twips ? value / TwipsPerPixelY() : value * TwipsPerPixelY();
}
int TwipsToPixelsX(double twips) { return static_cast<int>(RoundEven(twips / TwipsPerPixelX())); }
int TwipsToPixelsY(double twips) { return static_cast<int>(RoundEven(twips / TwipsPerPixelY())); }

COLORREF ResolveColor(Color c)
{
    if (c & 0x80000000u) return GetSysColor(static_cast<int>(c & 0xFFu));
    return static_cast<COLORREF>(c & 0x00FFFFFFu);
}

}  // namespace forms
