/*
 * Starts programs with posix_spawn and keeps the process ids of those not yet reaped. Start first
 * collects the children that have ended, then records the new one, so the list does not grow with
 * programs long gone. The lock guards that list alone and is not held while a program is spawned.
 */
#include "ProgramStarter.h"

#include "FilePath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

SpawnProgramStarter::~SpawnProgramStarter()
{
    // This does not wait: a program still running goes on after the starter is gone.
    ReapEnded();
}

bool SpawnProgramStarter::Start(const wxArrayString& argv, wxString& error)
{
    ReapEnded();
    if (argv.empty() || argv[0].empty())
    {
        error = "no program is set";
        return false;
    }
    const std::string program = argv[0].utf8_string();
    if (!IsStartableProgram(argv[0]))
    {
        error = wxString::Format("%s is not an executable file", argv[0]);
        return false;
    }
    std::vector<std::string> texts;
    texts.reserve(argv.size());
    for (const wxString& arg : argv)
        texts.push_back(arg.utf8_string());
    // The pointers lead into the strings of texts, so they are taken only once that vector is
    // complete; a later growth could move the strings. The list must end with a null pointer.
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);

    pid_t pid = 0;
    const int result =
        ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, pointers.data(), environ);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (result != 0)
    {
        error = wxString::Format("%s could not be started: %s", argv[0],
                                 wxString::FromUTF8(std::strerror(result)));
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_children.push_back(pid);
    return true;
}

void SpawnProgramStarter::ReapEnded()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // With WNOHANG waitpid gives 0 for a child still running, which stays in the list. Asking for
    // each recorded id, not for any child, leaves the process's other children to whoever started
    // them.
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                    [](pid_t pid)
                                    {
                                        int status = 0;
                                        const pid_t done = ::waitpid(pid, &status, WNOHANG);
                                        // ECHILD: somebody else reaped it.
                                        return done == pid || (done < 0 && errno == ECHILD);
                                    }),
                     m_children.end());
}

std::size_t SpawnProgramStarter::RunningCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_children.size();
}

SpawnProgramStarter& GetProgramStarter()
{
    static SpawnProgramStarter starter;
    return starter;
}

wxString DescribeArguments(const wxArrayString& argv)
{
    wxString line;
    for (const wxString& arg : argv)
    {
        if (!line.empty())
            line += ' ';
        line += '"';
        for (const wxUniChar c : arg)
        {
            // The argument a"b is written as "a\"b", and an empty argument still shows as "".
            if (c == '"' || c == '\\')
                line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}
