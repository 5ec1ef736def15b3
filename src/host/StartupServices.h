#pragma once
// The start-up wiring of the libraries below the plug-in: every seam that a
// library waits for and that the libraries built so far can fill, installed
// once by the application object on its GUI thread.

#include <thread>

namespace host {

void InstallStartupServices(std::thread::id guiThread);

} // namespace host
