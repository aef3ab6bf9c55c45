// Keeping windows alive during a wait that must not take the user's input:
// only painting and timers run, everything else stays queued for later.
#pragma once

namespace forms {

// Dispatches the paint and timer messages waiting for this thread's windows
// (and messages sent from other threads, which the system delivers while the
// queue is looked at). Input, posted commands and WM_QUIT stay in the queue,
// so nothing the user does during the wait acts before the wait has ended.
void PumpPaintAndTimers();

}  // namespace forms
