#pragma once

// Records the toolkit's assertions from any thread instead of letting the
// toolkit stop at them: its assertion dialog blocks the interface thread,
// so a program that asserted would only ever be seen as one that hung.
// Each assertion is printed as it happens and kept for the test to report.

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class ToolkitAssertions
{
public:
    ToolkitAssertions()
    {
        Clear();
        previous = wxSetAssertHandler(&Record);
    }
    ~ToolkitAssertions() { wxSetAssertHandler(previous); }
    ToolkitAssertions(const ToolkitAssertions&) = delete;
    ToolkitAssertions& operator=(const ToolkitAssertions&) = delete;

    static std::vector<std::string> Seen()
    {
        std::lock_guard<std::mutex> guard(Lock());
        return Records();
    }

private:
    static void Record(const wxString& file, int line, const wxString& func, const wxString& cond,
                       const wxString& msg)
    {
        const std::string text = file.utf8_string() + ":" + std::to_string(line) + " in " +
                                 func.utf8_string() + ": " + cond.utf8_string() + " " + msg.utf8_string();
        std::fprintf(stderr, "toolkit assertion: %s\n", text.c_str());
        std::lock_guard<std::mutex> guard(Lock());
        Records().push_back(text);
    }
    static void Clear()
    {
        std::lock_guard<std::mutex> guard(Lock());
        Records().clear();
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Records()
    {
        static std::vector<std::string> records;
        return records;
    }
    wxAssertHandler_t previous = nullptr;
};
