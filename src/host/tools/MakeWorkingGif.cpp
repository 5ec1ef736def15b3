// Writes the navigator's preview-activity animation at build time:
// make_working_gif <folder> makes "working.gif" and the double-size
// "workingg.gif" in it. Needs no display.

#include "NavigatorPictures.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_working_gif <folder>\n");
        return 2;
    }
    wxInitializer init;
    if (!init.IsOk())
    {
        std::fprintf(stderr, "make_working_gif: the toolkit did not start\n");
        return 1;
    }
    const wxString folder = wxString::FromUTF8(argv[1]);
    for (int scale : {1, 2})
    {
        const wxString path = wxFileName(folder, WorkingAnimationName(scale)).GetFullPath();
        if (!WriteWorkingAnimation(path, scale))
        {
            std::fprintf(stderr, "make_working_gif: cannot write %s\n", path.utf8_str().data());
            return 1;
        }
    }
    return 0;
}
