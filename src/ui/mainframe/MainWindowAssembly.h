#pragma once
// The plug-in's main window: installs the factory through which the
// application makes a wxMainFrm when the operator opens the system. The
// plug-in's entry calls it before the application starts; the canvas's
// factory is installed beside it by the canvas's own assembly.

void InstallMainWindow();
