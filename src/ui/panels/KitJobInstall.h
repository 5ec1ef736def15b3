#pragma once

// Gives the kit the calls through which it asks the job's controller (the
// kit holds the controller without knowing it). The palette framework
// installs them with itself; tests of kit controls over a real controller
// call it too.
void InstallKitJobCalls();
