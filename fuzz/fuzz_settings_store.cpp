// The settings file that stands in for the registry: loaded whatever it
// holds, walked as the program walks its groups, changed and saved back.

#include "FuzzSupport.h"

#include "RegConfig.h"

#include <cstdio>

namespace
{

// The program's readers go a few levels deep; walking every level of a
// file that nests hundreds deep costs the square of its depth, and the
// loader has read all of it anyway.
constexpr int WalkDepth = 64;

// Reads every entry below the current group as the program's readers do.
void Walk(RegConfig& config, int depth)
{
    if (depth > WalkDepth)
        return;
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(name, cookie); more; more = config.GetNextEntry(name, cookie))
    {
        wxString text;
        long number = 0;
        (void)config.Read(name, &text);
        (void)config.Read(name, &number);
        (void)config.GetEntryType(name);
    }
    std::vector<wxString> groups;
    for (bool more = config.GetFirstGroup(name, cookie); more; more = config.GetNextGroup(name, cookie))
        groups.push_back(name);
    const wxString here = config.GetPath();
    for (const wxString& group : groups)
    {
        // Names that are path syntax cannot be entered by name.
        if (group.empty() || group == wxS(".") || group == wxS("..") || group.Find('/') != wxNOT_FOUND)
            continue;
        config.SetPath(here + wxS("/") + group);
        Walk(config, depth + 1);
        config.SetPath(here.empty() ? wxString(wxS("/")) : here);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    const wxString path = fuzz::WriteScratchFile("Settings.ini", data, size);
    std::remove((path + wxS(".damaged")).utf8_str().data());
    {
        RegConfig config(path);
        if (!config.IsOk())
            return 0;
        (void)config.GetNumberOfEntries(true);
        (void)config.GetNumberOfGroups(true);
        config.SetPath(wxS("/"));
        Walk(config, 0);

        config.SetPath(wxS("/"));
        if (!config.Write(wxS("/Fuzz/Written"), wxS("value")) || !config.Write(wxS("/Fuzz/Number"), 42L) ||
            !config.Flush())
            __builtin_trap();
    }
    // What was saved reads back, with the rest of the file around it.
    RegConfig again(path);
    wxString text;
    long number = 0;
    if (!again.IsOk() || !again.Read(wxS("/Fuzz/Written"), &text) || text != wxS("value") ||
        !again.Read(wxS("/Fuzz/Number"), &number) || number != 42)
        __builtin_trap();
    return 0;
}
