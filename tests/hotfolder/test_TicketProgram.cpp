/*
 * Tests two decisions about paths named by tickets: whether a program may be started, and whether
 * a path lies in the hot folder's tree or below a listed folder. Each test first builds real
 * files, modes and links in a temporary folder, then runs a table of paths against them.
 * TicketProgramRefusal answers with a reason that is empty when the program may start, so its
 * table compares part of the wording; LiesInsideTreeOrTrusted answers with a plain bool.
 */
#include "OutputFolderGuard.h"
#include "TempFolder.h"
#include "TicketProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

// The programs a ticket may start: an executable file below a trusted
// folder, which neither it nor its folder lets another user change; and the
// one check of "inside the hot folder's tree or below a trusted folder" that
// the program rule and the ticket guards share.

namespace
{
namespace fs = std::filesystem;

// Writes a minimal script and gives it exactly the mode asked for. Missing parent folders get the
// process's default mode, so a test that depends on a folder's mode must set it afterwards.
void MakeProgram(const fs::path& path, fs::perms perms)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    // Replacing sets the mode outright, so the umask that applied when the file was created does
    // not affect the result.
    fs::permissions(path, perms, fs::perm_options::replace);
}

wxString Wx(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// This is mode 0755: everyone may read and run, only the owner may write. Folders need it as well
// as programs, since a folder that others can write also leads to a refusal.
constexpr fs::perms Rwxr_xr_x = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;
} // namespace

TEST(TicketProgram, OnlyUnchangeableProgramsBelowATrustedFolderMayStart)
{
    TempFolder root("vlxticketprogram");
    const fs::path trusted = root.FsPath() / "tools";
    fs::create_directories(trusted);
    // The mode is set explicitly because create_directories leaves it to the umask, and a folder
    // left writable for its group could turn an expected acceptance into a refusal.
    fs::permissions(trusted, Rwxr_xr_x, fs::perm_options::replace);
    MakeProgram(trusted / "print", Rwxr_xr_x);
    MakeProgram(trusted / "sub" / "deep", Rwxr_xr_x);
    fs::permissions(trusted / "sub", Rwxr_xr_x, fs::perm_options::replace);
    MakeProgram(trusted / "shared", Rwxr_xr_x | fs::perms::group_write);
    MakeProgram(trusted / "open" / "prog", Rwxr_xr_x);
    // The program inside keeps mode 0755, so the refusal expected for it can come only from its
    // folder.
    fs::permissions(trusted / "open", fs::perms::all, fs::perm_options::replace);
    MakeProgram(trusted / "readme", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("/bin/sh", trusted / "shell");
    MakeProgram(root.FsPath() / "beside" / "print", Rwxr_xr_x);
    fs::create_directory_symlink(trusted, root.FsPath() / "tools-link");
    // Owned by another user: only the administrator can make one here.
    const bool canChown = ::geteuid() == 0;
    if (canChown)
    {
        MakeProgram(trusted / "theirs", Rwxr_xr_x);
        // Only the owner differs here, as the mode is the accepted 0755. Any id other than the
        // effective user 0 would do.
        ASSERT_EQ(::chown((trusted / "theirs").c_str(), 65534, 65534), 0);
    }

    struct Case
    {
        const char* what;
        fs::path program;
        wxArrayString trustedFolders;
        const char* rule; // empty: may start
    };
    wxArrayString list;
    list.Add(Wx(trusted));
    wxArrayString viaLink;
    // The list entry is a link and ends with a slash, while the program is given by its real path.
    // It matches only once the link is resolved.
    viaLink.Add(Wx(root.FsPath() / "tools-link") + "/");
    // A vector rather than an array, because the case with a foreign owner is added only when the
    // process can create one.
    std::vector<Case> cases = {
        {"a program of the trusted folder", trusted / "print", list, ""},
        {"one in a folder below it", trusted / "sub" / "deep", list, ""},
        {"the trusted folder named through a link", trusted / "print", viaLink, ""},
        {"a system shell", "/bin/sh", list, "does not lie below a trusted folder"},
        {"a link in the trusted folder to the shell", trusted / "shell", list,
         "does not lie below a trusted folder"},
        {"a program beside the trusted folder", root.FsPath() / "beside" / "print", list,
         "does not lie below a trusted folder"},
        {"no trusted folder at all", trusted / "print", wxArrayString(), "does not lie below a trusted folder"},
        {"a program its group may write", trusted / "shared", list, "can be changed by other users"},
        {"a program in a folder everyone may write", trusted / "open" / "prog", list,
         "can be changed by other users"},
        {"a file that cannot run", trusted / "readme", list, "is not an executable file"},
        {"a folder", trusted / "sub", list, "is not an executable file"},
        {"a missing program", trusted / "missing", list, "cannot be found"},
    };
    if (canChown)
        cases.push_back({"a program of another user", trusted / "theirs", list, "can be changed by other users"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString refusal = TicketProgramRefusal(Wx(c.program), c.trustedFolders);
        // An accepted program must give an entirely empty reason, so the checks on wording are
        // skipped for it.
        if (*c.rule == '\0')
        {
            EXPECT_TRUE(refusal.empty()) << refusal;
            continue;
        }
        EXPECT_TRUE(refusal.Contains(c.rule)) << refusal;
        // The reason names the program as the ticket gave it.
        EXPECT_TRUE(refusal.Contains(Wx(c.program))) << refusal;
    }
    // The shell behind the link is named too.
    EXPECT_TRUE(TicketProgramRefusal(Wx(trusted / "shell"), list).Contains("(/")) << "the resolved program";
}

TEST(TicketProgram, InsideTheTreeOrBelowATrustedFolder)
{
    TempFolder root("vlxtreeortrusted");
    const fs::path hot = root.FsPath() / "hot";
    const fs::path shared = root.FsPath() / "shared";
    fs::create_directories(hot / "sub");
    fs::create_directories(shared);
    fs::create_directories(root.FsPath() / "elsewhere");
    // The link itself lies in the tree but its target does not, so the path's text alone would
    // give the wrong answer.
    fs::create_directory_symlink(root.FsPath() / "elsewhere", hot / "away");
    wxArrayString trusted;
    trusted.Add(Wx(shared));
    struct Case
    {
        const char* what;
        fs::path path;
        wxString tree;
        bool allowed;
    };
    // None of the a.pdf files exist, only their folders, so the check must cope with a missing
    // last part. `hot/../elsewhere/a.pdf` begins with the tree's own text, yet resolves outside
    // it. An empty tree matches nothing rather than everything, and the list still counts.
    const Case cases[] = {
        {"in the tree", hot / "sub" / "a.pdf", Wx(hot), true},
        {"below a trusted folder", shared / "a.pdf", Wx(hot), true},
        {"out of the tree through a link", hot / "away" / "a.pdf", Wx(hot), false},
        {"climbing out", hot / ".." / "elsewhere" / "a.pdf", Wx(hot), false},
        {"in the tree when no tree counts", hot / "a.pdf", wxString(), false},
        {"below a trusted folder when no tree counts", shared / "a.pdf", wxString(), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LiesInsideTreeOrTrusted(Wx(c.path), c.tree, trusted), c.allowed);
    }
}
