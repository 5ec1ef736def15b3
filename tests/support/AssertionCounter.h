#pragma once

// Counts the toolkit's assertions instead of stopping at them, for tests
// whose point is that some input never raises one. One counter at a time.

#include <wx/debug.h>
#include <wx/string.h>

class AssertionCounter
{
public:
    AssertionCounter()
    {
        count = 0;
        previous = wxSetAssertHandler(&Count);
    }
    ~AssertionCounter() { wxSetAssertHandler(previous); }
    AssertionCounter(const AssertionCounter&) = delete;
    AssertionCounter& operator=(const AssertionCounter&) = delete;
    int Seen() const { return count; }

private:
    static void Count(const wxString&, int, const wxString&, const wxString&, const wxString&) { ++count; }
    static inline int count = 0;
    wxAssertHandler_t previous = nullptr;
};
