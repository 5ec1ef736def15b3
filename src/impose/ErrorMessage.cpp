/*
 * Builds a check message from plain values and optional number lists passed by pointer.
 */
#include "ErrorMessage.h"

ErrorMessage::ErrorMessage(const wxString& text, int severity, int code,
                           const SortedIntArray* numbers, int extra, const SortedIntArray* numbers2)
    : text(text), severity(severity), code(code)
{
    // The parameters hide the members of the same name, hence this->.
    if (numbers)
        this->numbers = *numbers;
    if (numbers2)
        this->numbers2 = *numbers2;
    if (extra > 0)
        this->numbers.Add(extra);
}
