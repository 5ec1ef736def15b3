#pragma once

#include "OwningArray.h"

#include <wx/string.h>

// One check message of the check-message table: the severity the user chose
// (UseDefaultSeverity when the built-in one applies), the built-in severity
// (1 error, 2 warning, 4 information), its text and its code.
class CustomMsgCont
{
public:
    static constexpr int UseDefaultSeverity = 8;
    static constexpr int IgnoreSeverity = 16;

    // Whether a value is one a user severity may hold: 1 error, 2 warning,
    // 4 information, 16 ignore or the built-in marker.
    static constexpr bool IsSeverity(int value)
    {
        return value == 1 || value == 2 || value == 4 || value == IgnoreSeverity ||
               value == UseDefaultSeverity;
    }

    CustomMsgCont() = default;
    CustomMsgCont(int userSeverity, int defaultSeverity, const wxString& text, int code)
        : userSeverity(userSeverity), defaultSeverity(defaultSeverity), text(text), code(code)
    {
    }
    CustomMsgCont(const CustomMsgCont&) = default;
    CustomMsgCont& operator=(const CustomMsgCont&) = default;
    virtual ~CustomMsgCont() = default;

    int userSeverity = UseDefaultSeverity;
    int defaultSeverity = 0;
    wxString text;
    int code = 0;
};

using CustomMsgContArray = OwningArray<CustomMsgCont>;
