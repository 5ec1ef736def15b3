#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include <wx/string.h>

// The result of the last check run of the current imposition: the message
// texts filed by severity (1 errors, 2 warnings, 4 information) and whether
// they are the result of a completed run. Written by the check thread, read
// by the windows; every list access takes the lock.
class CheckResult
{
public:
    CheckResult() = default;
    CheckResult(const CheckResult&) = delete;
    CheckResult& operator=(const CheckResult&) = delete;
    virtual ~CheckResult() = default;

    // 0 while not valid or for a severity without a list.
    unsigned GetCount(int severity) const;
    // A copy of the text; empty when not valid or out of range.
    wxString GetMessage(int severity, unsigned index) const;
    // Appends unless the list holds the same text; false when nothing was
    // added (a duplicate, or no list for the severity).
    bool AddMessage(int severity, const wxString& text);
    // A copy of the list; empty for a severity without one.
    std::vector<wxString> GetList(int severity) const;
    // Every text of the list, each after a line feed and "- ".
    wxString GetAllText(int severity) const;

    // The state of the job's linked files as the main window found it after
    // a completed check: kind 1 files missing, 2 variable data missing, 4
    // all fine. Replaces the text of the previous state; false when the
    // result is not valid or nothing changed.
    bool SetLinksStatus(int kind, bool moreImpositions);
    int GetLinksStatus() const;

    // Empties the lists, clears the valid flag and the links status: the
    // start of a run.
    void Reset();
    void SetValid(bool valid) { m_valid.store(valid); }
    bool IsValid() const { return m_valid.load(); }

private:
    std::vector<wxString>* ListOf(int severity);
    const std::vector<wxString>* ListOf(int severity) const;

    mutable std::mutex m_lock;
    int m_linksStatus = 0;
    std::vector<wxString> m_infos;
    std::vector<wxString> m_warnings;
    std::vector<wxString> m_errors;
    // Read by the windows without the lock to decide whether to look at all.
    std::atomic<bool> m_valid{false};
};
