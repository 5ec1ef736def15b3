#pragma once
// Programs that a hot-folder job starts (the output action that opens the
// outputs with a program, and the error-notification program) start from an
// argument vector, never through a shell or a file-type association, so no
// text of a ticket or a setting can start anything but the program named.
// They are not waited for.

#include <mutex>
#include <vector>

#include <sys/types.h>

#include <wx/arrstr.h>
#include <wx/string.h>

class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;
    // Starts argv[0] with the arguments argv; false, with the reason in
    // `error`, when it was not started.
    virtual bool Start(const wxArrayString& argv, wxString& error) = 0;
};

// Starts programs with posix_spawn. Only an executable regular file is
// started. Every program started is reaped once it ended (ReapEnded, called
// at each start and by the scan), so none stays behind as a zombie.
class SpawnProgramStarter : public ProgramStarter
{
public:
    SpawnProgramStarter() = default;
    ~SpawnProgramStarter() override;
    SpawnProgramStarter(const SpawnProgramStarter&) = delete;
    SpawnProgramStarter& operator=(const SpawnProgramStarter&) = delete;

    bool Start(const wxArrayString& argv, wxString& error) override;
    // Collects the status of every started program that has ended.
    void ReapEnded();
    // Programs started and not yet reaped.
    std::size_t RunningCount() const;

private:
    mutable std::mutex m_lock;
    std::vector<pid_t> m_children;
};

// The starter of the process.
SpawnProgramStarter& GetProgramStarter();

// An argument vector as one line for a report or the service's output: each
// argument in double quotes, a double quote or backslash inside escaped with
// a backslash, so that the line tells the arguments apart.
wxString DescribeArguments(const wxArrayString& argv);
