/*
 * Checks, in a fixed order, whether a program may be started, and answers with the first rule it
 * breaks, or an empty string. The path is resolved once, and the later checks work on the resolved
 * path, so a link is judged by what it points to.
 */
#include "TicketProgram.h"

#include "OutputFolderGuard.h"

#include <climits>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Writable by someone other than the service's user: another owner (the
// administrator aside, who may write anything anyway), or write permission
// for the group or others.
bool WritableByOthers(const struct stat& st)
{
    const bool ownOwner = st.st_uid == ::geteuid() || st.st_uid == 0;
    return !ownOwner || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at place 0 must give "/", since cutting there would leave an empty path: "/tool"
    // gives "/", "/opt/bin/tool" gives "/opt/bin".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
} // namespace

wxString TicketProgramRefusal(const wxString& program, const wxArrayString& trustedFolders)
{
    const wxString named = "the program " + program;
    char buffer[PATH_MAX];
    if (program.empty() || ::realpath(program.utf8_string().c_str(), buffer) == nullptr)
        return named + " cannot be found";
    const std::string resolved = buffer;
    // The resolved path is added when it differs from the one given, so the reader sees which file
    // was judged.
    const wxString shown =
        wxString::FromUTF8(resolved) == program ? named : named + " (" + wxString::FromUTF8(resolved) + ")";
    struct stat file
    {
    };
    if (::stat(resolved.c_str(), &file) != 0 || !S_ISREG(file.st_mode) ||
        ::access(resolved.c_str(), X_OK) != 0)
        return shown + " is not an executable file";
    if (!LiesInsideTreeOrTrusted(wxString::FromUTF8(resolved), wxString(), trustedFolders))
        return shown +
               " does not lie below a trusted folder (the hot folders' trusted folders, "
               "/Main/HotTrustedFolders)";
    struct stat folder
    {
    };
    // The folder counts as much as the file: whoever may write to it can put another file under
    // the same name. A folder that cannot be looked at refuses too.
    if (WritableByOthers(file) || ::stat(FolderOf(resolved).c_str(), &folder) != 0 ||
        WritableByOthers(folder))
        return shown + " or its folder can be changed by other users than the one the hot folders run as";
    return wxString();
}
