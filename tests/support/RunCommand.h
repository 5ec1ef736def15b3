#pragma once
// The one way for a test to run an outside tool (qpdf, pdfinfo, pdftoppm,
// zbarimg, the project's own programs) and read what it printed.

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

struct CommandResult
{
    // The exit status; -1 when the command did not end normally.
    int status = -1;
    std::string output;
};

// Runs the command in a shell and collects its standard output; the command
// carries its own redirections.
inline CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer;
    size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), count);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The same with standard error joined into the output, the status through
// the pointer.
inline std::string RunOutput(const std::string& command, int* status)
{
    CommandResult result = RunCommand(command + " 2>&1");
    *status = result.status;
    return std::move(result.output);
}

// The text in single quotes for the shell.
inline std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
