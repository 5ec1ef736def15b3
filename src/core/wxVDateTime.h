#pragma once

#include <cstdint>
#include <limits>

#include <wx/string.h>

// A date and time as milliseconds since 1 January 1970 (UTC), the unit of
// file times and report dates of the hot folders. The smallest 64-bit value
// stands for "no time".
//
// Times read here come from the system clock, which may jump; a wait is
// never measured with it (the hot folders' waits run on a steady clock of
// their own).
class wxVDateTime
{
public:
    static constexpr int64_t InvalidValue = std::numeric_limits<int64_t>::min();

    wxVDateTime() = default;
    explicit wxVDateTime(int64_t milliseconds) : m_ms(milliseconds) {}
    virtual ~wxVDateTime() = default;
    wxVDateTime(const wxVDateTime&) = default;
    wxVDateTime& operator=(const wxVDateTime&) = default;

    static wxVDateTime Invalid() { return wxVDateTime(); }
    // The system clock now.
    static wxVDateTime Now();
    // The modification time of a file (of a link's target); invalid when
    // nothing is there.
    static wxVDateTime FileModified(const wxString& path);

    bool IsValid() const { return m_ms != InvalidValue; }
    int64_t GetValue() const { return m_ms; }

    bool operator==(const wxVDateTime& other) const { return m_ms == other.m_ms; }
    bool operator!=(const wxVDateTime& other) const { return m_ms != other.m_ms; }
    bool operator<(const wxVDateTime& other) const { return m_ms < other.m_ms; }

private:
    int64_t m_ms = InvalidValue;
};

// The later and the earlier of two times; an invalid time counts as earlier
// than every valid one.
wxVDateTime LaterTime(const wxVDateTime& a, const wxVDateTime& b);
wxVDateTime EarlierTime(const wxVDateTime& a, const wxVDateTime& b);
