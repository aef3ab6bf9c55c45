#include "forms/Translucence.h"

bool cTranslucence::TranslucentForm(const forms::Form& frm, uint8_t TranslucenceLevel)
{
    const HWND wnd = frm.hWnd();
    // The whole extended style is replaced, not added to. Whether it took is
    // read back from the window: SetWindowLongA answers the previous style,
    // which may be 0, and may leave an error code behind although it worked
    // (Wine does for a visible window without a display).
    SetWindowLongA(wnd, GWL_EXSTYLE, WS_EX_LAYERED);
    const bool layered = (GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    // A call that succeeds leaves an older error in place: clear it, so that
    // only this call's own error decides.
    SetLastError(0);
    const BOOL applied = SetLayeredWindowAttributes(wnd, 0, TranslucenceLevel, LWA_ALPHA);
    return layered && applied && GetLastError() == 0;
}
