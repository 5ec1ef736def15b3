#pragma once
// The tool dialogs handed to the windows below them that open them: the
// measuring tool to the export options, the size presets editor to the
// sheet and plate panels and to the main window's position sizes, the
// variable-data search palette to the main window's search command.

void InstallToolDialogs();
