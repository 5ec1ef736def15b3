#pragma once

// The few things the kit asks of GTK directly. GUI thread only, with the
// toolkit started.

// The screen resolution that text is laid out at: GDK's font resolution,
// which follows the X resource Xft.dpi and GDK_DPI_SCALE (the toolkit's own
// device-context resolution does not). 96 when GDK knows none.
int ReadGdkFontDpi();

// Reads the font resolution once and makes it the resolution every scaled
// size of the program follows (SetScreenDpiSource).
void InstallGdkScreenDpiSource();

// Makes the program's entries, buttons, combo boxes and spin buttons as
// compact as the interface font allows: the default theme pads them for
// touch screens. Applies to the program's own screen; a second call changes
// nothing.
void InstallCompactControlStyle();
