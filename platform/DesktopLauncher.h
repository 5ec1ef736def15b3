#pragma once
// Programs of the desktop started for the user: a file handed to the program
// the desktop opens its type with, or a program of the desktop by name. The
// arguments go to the program one by one, never through a shell, so that a
// path with blanks, quotes or semicolons stays one argument and starts
// nothing else. The program is not waited for and leaves no zombie behind.
// Any thread may start one; tests put their own starter in.

#include <functional>
#include <string>
#include <vector>

// Starts arguments[0], looked up on the search path, with the arguments;
// false when it could not be started.
using DesktopProgramStarter = std::function<bool(const std::vector<std::string>& arguments)>;

// Replaces the starter; null restores the real one.
void SetDesktopProgramStarter(DesktopProgramStarter starter);

bool StartDesktopProgram(const std::vector<std::string>& arguments);

// Hands the file to the desktop's program for its type ("xdg-open" with the
// path as its one argument); false when xdg-open could not be started.
bool OpenWithDesktop(const std::string& path);
