#pragma once

#include <string>

namespace vlxviewer {

// The allocator takes some settings only when a program starts (from the
// environment, GLIBC_TUNABLES). The viewer asks it for transparent huge pages
// for its heap: an export builds its output document in memory, and faulting
// the growing heap in 4 KB at a time was about a tenth of an export's time.
//
// The value GLIBC_TUNABLES needs, the given settings kept, or empty when
// nothing is to change (huge pages already asked for, or the user set them
// otherwise).
std::string TunablesWithHugePages(const char* current);

// Starts the program again, once, with those settings when the environment
// lacks them; returns when no restart is needed, after a restart, or when it
// failed (the viewer then runs as it is). Call first in main, before any
// thread starts.
void RestartWithAllocatorSettings(char** argv);

// The viewer is two programs in one folder: "vlxviewer", which a user runs,
// puts the allocator settings into the environment and runs the viewer
// program proper in its place. The program proper loads the toolkit and
// everything the plug-in needs as it starts, so that the dynamic linker
// finds the plug-in's symbols in the first libraries it looks in (see the
// program's build); a restart of that program would load all of it twice,
// where the small starter loads little more than the C library.
inline constexpr const char* ViewerProgramName = "vlxviewer-main";

// Runs PROGRAM in place of this process with the same arguments and the
// allocator settings in its environment (the restart above then has
// nothing to do). Returns only when it could not be run, with errno set.
void RunWithAllocatorSettings(const std::string& program, char** argv);

// Settings of the viewer process made once, at the start of the program,
// while it runs a single thread (the environment is changed here).
//
// - The allocator keeps blocks of up to 32 MB in its own heap and keeps up
//   to 64 MB free at the heap's top: the PDF writer holds each stream whole
//   while it writes it, and with the allocator's starting values every
//   stream of some hundred kilobytes is mapped fresh from the system and
//   given back, faulting in every page again (an export of large images
//   spent most of its time there). These are the values the allocator
//   itself moves to after its first large blocks, set from the start.
// - GTK is told not to open the OpenGL driver ("GDK_GL=disable") unless the
//   environment already says otherwise: no window of the plug-in draws with
//   OpenGL, and GTK opens the driver only to choose visuals — with a
//   software renderer that loads some forty megabytes of compiler and takes
//   a good part of the start-up.
void PrepareViewerProcess();

// For a run that opens no window (no menu item chosen: a job handed over,
// the hot-folder service): GTK is told not to start its accessibility
// bridge ("NO_AT_BRIDGE=1") unless the environment already says otherwise.
// The bridge looks for the session's accessibility bus while the toolkit
// starts, starting a D-Bus helper process when there is none, a fifth of a
// headless start-up; only windows have anything for it to read.
// - GTK is given the viewer's empty theme ("GTK_THEME", unless the user set
//   one), found through the data folder THEMEFOLDER added at the end of
//   "XDG_DATA_DIRS" (nothing changes when the folder lacks the theme). The
//   toolkit otherwise parses its whole default style sheet, some 170 KB, as
//   it starts: a third of a headless start-up, for the looks of windows that
//   never show. No font, size or resolution comes from the theme: the
//   toolkit's default font and the screen's resolution, which an export
//   reads, stay as they are.
// Call while the program runs a single thread.
void PrepareWindowlessRun(const std::string& themeFolder);

// The theme that a windowless run gives GTK, and the folder (below the
// viewer program's folder) whose "themes" folder holds it.
inline constexpr const char* NoWindowTheme = "VorlexNoWindow";
inline constexpr const char* ThemeDataFolder = "share";
// The data folders GTK searches with FOLDER added last, the system's
// defaults kept when none were given; empty when FOLDER is already there.
std::string DataDirsWith(const char* current, const std::string& folder);
// The folder holding the viewer program, from the system (empty when not
// known).
std::string ProgramFolder();

} // namespace vlxviewer
