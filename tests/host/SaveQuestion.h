#pragma once
// The question whether a changed job is saved, as the window asks it when
// it closes: found among the dialogs a test's modal runner is given.

#include "TextTable.h"

#include <wx/dialog.h>
#include <wx/stattext.h>

namespace save_question
{

// The words of a label without its line breaks and blanks, so that a
// wrapped message still compares.
inline wxString Squeezed(wxString text)
{
    text.Replace("\n", wxString());
    text.Replace(" ", wxString());
    return text;
}

inline bool HasLabelStarting(wxWindow& window, const wxString& start)
{
    for (wxWindow* child : window.GetChildren())
    {
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            if (Squeezed(label->GetLabel()).StartsWith(start))
                return true;
        if (HasLabelStarting(*child, start))
            return true;
    }
    return false;
}

// The box "MSG/SAVE" with Yes and No (and Cancel where the close may be
// refused).
inline bool IsSaveQuestion(wxDialog& dialog)
{
    const wxString start = Squeezed(GetTextForKey("MSG/SAVE").BeforeFirst('%'));
    return dialog.FindWindow(wxID_YES) && dialog.FindWindow(wxID_NO) && !start.empty() &&
           HasLabelStarting(dialog, start);
}

} // namespace save_question
