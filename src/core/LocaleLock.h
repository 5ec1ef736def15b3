#pragma once

#include <mutex>
#include <wx/string.h>

// The C runtime's number conversions follow the process locale, and date
// formatting switches that locale for one call at a time. Every conversion of
// numbers through the C runtime holds this one process-wide lock, so that no
// temporary switch on another thread changes the decimal separator under it.
//
// The lock is recursive: code holding it may call the locked conversions.
// Lock order: the preferences lock is taken before this one, never after.
class LocaleLock
{
public:
    LocaleLock() : m_guard(Mutex()) {}
    LocaleLock(const LocaleLock&) = delete;
    LocaleLock& operator=(const LocaleLock&) = delete;

    // The process-wide mutex itself, for code that needs another lock type.
    static std::recursive_mutex& Mutex();

private:
    std::lock_guard<std::recursive_mutex> m_guard;
};

// The value formatted by the C runtime's printf rules under the locale lock.
// The format holds exactly one floating conversion (flags, width and
// precision allowed, "%%" allowed in the text around it); a format that does
// not is never handed to the C runtime: the value is then written with "%f".
wxString FormatDoubleLocked(const wxString& format, const double& value);

// The whole text converted by the C runtime's text-to-double conversion under
// the locale lock. False when the text is empty, is not entirely a number, is
// out of range or not finite, or when value is null; value is then untouched.
bool ParseDoubleLocked(const wxString& text, double* value);
