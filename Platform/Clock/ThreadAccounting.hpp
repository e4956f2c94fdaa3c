// How the thread seam tells the clock which threads run: a thread counts as busy from the
// moment its start is asked for until it ends, except while it sleeps in a wait of the clock.
#pragma once

namespace nlclock::detail {

void ThreadStarting();     // on the starting thread, before the new one exists
void ThreadNeverStarted(); // the start failed
void EnterThread();        // first thing on the new thread
void LeaveThread();        // last thing on it

} // namespace nlclock::detail
