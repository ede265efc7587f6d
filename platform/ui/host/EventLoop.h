#pragma once
// Private to the platform library: the window system's event loop drives the dispatch main loop.
// Main-queue work wakes it and the next timer is kept as a window-system timer, so windows,
// network replies and dispatch work all run on the one main thread.

namespace ui::host {

// Hooks the dispatch main loop into the window system's loop (once; later calls do nothing).
// Makes the window system's application object when there is none yet.
void integrateMainLoop();
// Runs both loops for the time on the real clock, then returns (0 runs what is pending).
void runEventLoopFor(double seconds);
// Runs both loops until the window system's loop quits; returns its exit status.
int execEventLoop();

}  // namespace ui::host
