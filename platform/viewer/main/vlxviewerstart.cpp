// The viewer as a user runs it ("vlxviewer"): puts the allocator settings
// into the environment and runs the viewer program proper, which lies
// beside it, in its place with the same arguments. Everything the viewer
// does, its exit status and its messages are the program proper's (see
// main/vlxviewer.cpp); the process stays the same one.
//
// Exit status 1, with one line on the standard error, when the program
// proper cannot be run.

#include "ProcessSetup.h"
#include "RunMeasure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    (void)argc;
    // The viewer's start-up figures count from here.
    vlxviewer::MarkStartForProgram();
    const std::string folder = vlxviewer::ProgramFolder();
    if (folder.empty())
    {
        std::fprintf(stderr, "%s: cannot run the viewer program: the folder of this program is not known\n", argv[0]);
        return 1;
    }
    const std::string program = folder + "/" + vlxviewer::ViewerProgramName;
    vlxviewer::RunWithAllocatorSettings(program, argv);
    std::fprintf(stderr, "%s: cannot run the viewer program %s: %s\n", argv[0], program.c_str(), std::strerror(errno));
    return 1;
}
