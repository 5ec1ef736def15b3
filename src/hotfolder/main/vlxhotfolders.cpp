// Sets up the hot folders from the command line, in the settings of the
// user that runs it:
//
//   vlxhotfolders add DIR TEMPLATE.vlx   makes the folder's layout and enters
//                                        it as an active hot folder
//   vlxhotfolders list                   prints each folder with its state
//
// A running hot-folder service follows the change within one scan cycle.
// Exit status 0, or 1 with one line on the standard error stream saying why.

#include "HotFolderSetup.h"
#include "UConfig.h"

#include <cstdio>
#include <string>

#include <wx/init.h>

int main(int argc, char** argv)
{
    wxInitializer init;
    if (!init.IsOk())
    {
        std::fprintf(stderr, "vlxhotfolders: the toolkit could not start\n");
        return 1;
    }
    const std::string command = argc > 1 ? argv[1] : "";
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    if (command == "add" && argc == 4)
    {
        wxString entered;
        wxString error;
        if (!AddHotFolder(store, wxString::FromUTF8(argv[2]), wxString::FromUTF8(argv[3]), entered,
                          error))
        {
            std::fprintf(stderr, "vlxhotfolders: %s\n", error.utf8_string().c_str());
            return 1;
        }
        std::printf("added hot folder %s\n", entered.utf8_string().c_str());
        return 0;
    }
    if (command == "list" && argc == 2)
    {
        const std::vector<ListedHotFolder> folders = ListHotFolders(store);
        if (folders.empty())
            std::printf("no hot folder is set up\n");
        for (const ListedHotFolder& folder : folders)
            std::printf("%s\n", ListedHotFolderLine(folder).utf8_string().c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: vlxhotfolders add DIR TEMPLATE.vlx | vlxhotfolders list\n");
    return 1;
}
