#include "forms/Pump.h"

#include <windows.h>

namespace forms {

namespace {

// Messages one call dispatches at most, so that a timer firing faster than
// it is handled cannot keep the caller from going on waiting.
constexpr int kMaxMessagesPerPump = 64;

}  // namespace

void PumpPaintAndTimers()
{
    MSG msg;
    for (int n = 0; n < kMaxMessagesPerPump; ++n) {
        // WM_TIMER is checked first: PeekMessage makes WM_PAINT only when no
        // other message of the range is there, which would starve timers.
        if (PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE) ||
            PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
            DispatchMessageA(&msg);
            continue;
        }
        break;
    }
}

}  // namespace forms
