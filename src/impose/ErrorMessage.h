#pragma once

#include "SortedIntArray.h"

#include <cstdint>
#include <wx/string.h>

// One check message of an imposition: its text, severity (1 error,
// 2 warning, 4 info), the code of the check that raised it and two lists of
// numbers it concerns (positions, sheets, ...).
class ErrorMessage
{
public:
    ErrorMessage() = default;
    // Copies the lists given (none leaves a list empty); extra is added to
    // the first list when it is greater than 0.
    ErrorMessage(const wxString& text, int severity, int code,
                 const SortedIntArray* numbers = nullptr, int extra = 0,
                 const SortedIntArray* numbers2 = nullptr);
    ErrorMessage(const ErrorMessage&) = default;
    ErrorMessage& operator=(const ErrorMessage&) = default;
    virtual ~ErrorMessage() = default;

    wxString text;
    int32_t severity = 0;
    int32_t code = 0;
    SortedIntArray numbers;
    SortedIntArray numbers2;
};
