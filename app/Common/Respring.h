#pragma once
// Respring: the restart of the home screen after an install, so that it loads the new plug-in or
// the rewritten stock pictures. It is the device's own command "/usr/bin/respring", which ends the
// home screen of this device (and no other process) and leaves it to the device to start it again.

namespace Respring {

// Runs the device's respring command as an argument vector off the main thread; a failure is
// logged ("respring failed ...").
void respring();

}  // namespace Respring
