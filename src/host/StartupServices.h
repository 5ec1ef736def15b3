#pragma once
// The start-up wiring of the libraries below the plug-in: every seam that a
// library waits for and that the libraries built so far can fill, installed
// once by the application object on its GUI thread.

#include <thread>

namespace host {

void InstallStartupServices(std::thread::id guiThread);

// Hands the data file names the controller read from the settings to the
// data-file layer, which waits less on the shared ones while saving. Called
// at start and again whenever the controller has read or changed them.
void PublishSharedFileNames();

} // namespace host
