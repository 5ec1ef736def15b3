#pragma once

#include "CustomMsgCont.h"

#include <vector>

#include <wx/string.h>

class Messages;

// The check codes of the preflight checks with their texts and built-in
// severities, in the order the settings window lists them. Texts are read
// from the text table and prepared for display (MakeCheckDisplayText).
void FillCheckMessageCatalogue(std::vector<CustomMsgCont>& out);

// Hands the catalogue to the settings, whose check-message table is filled
// from it when the settings are loaded. Called once at start.
void InstallCheckMessageCatalogue();

// A message text as a list row shows it: placeholders become "...", "&" is
// doubled so that it shows once, trailing white space goes, and a text that
// then ends in ":" gains " ...".
wxString MakeCheckDisplayText(wxString text);

// The severity a code's messages are filed under: the user's choice, or the
// built-in one when the user chose none; UseDefaultSeverity for a code the
// table lacks.
int GetEffectiveSeverity(const Messages& table, int code);

// The name of a severity (1, 2, 4, 16); empty for any other value.
wxString GetSeverityName(int severity);

// The name of a code's effective severity, followed by the text that marks
// a default when the user chose none; empty for an unknown code.
wxString GetSeverityTextByCode(const Messages& table, int code);

// One item of the severity choice of a code in the check settings window.
struct SeverityChoiceItem
{
    wxString name;
    int value = 0;
};

// The four items of a code's severity choice: information, warning, error,
// ignore. The item of the code's built-in severity shows the default mark
// and carries UseDefaultSeverity. `selection` is the item of the effective
// severity, or -1 when that is none of the four. False for an unknown code.
bool GetSeverityChoice(const Messages& table, int code, std::vector<SeverityChoiceItem>& items,
                       int& selection);

// The user chose a severity for a code: choosing the built-in one (or the
// default mark) stores the default mark. False for an unknown code or a
// value that is no severity, and nothing changes.
bool ChooseSeverity(Messages& table, int code, int value);

// The window id of the first row of the check settings window; a row's id
// is this plus its code.
inline constexpr int CheckRowBaseId = 7865;

// One row of the check settings window.
class CustomCont
{
public:
    CustomCont() = default;
    CustomCont(const wxString& text, const wxString& severityText, int id)
        : text(text), severityText(severityText), id(id)
    {
    }
    CustomCont(const CustomCont&) = default;
    CustomCont& operator=(const CustomCont&) = default;
    virtual ~CustomCont() = default;

    wxString text;
    wxString severityText;
    int id = 0;
};

// Sort bits of the check settings window: by text or by severity text,
// ascending or descending. Without a direction the rows keep table order.
inline constexpr int CheckSortByText = 0x100;
inline constexpr int CheckSortBySeverity = 0x200;
inline constexpr int CheckSortAscending = 0x40;
inline constexpr int CheckSortDescending = 0x80;

// The rows of every code of the table, in the window's own order, then
// sorted as the flags ask. Texts compare by character code.
void MakeCheckRows(const Messages& table, int sortFlags, std::vector<CustomCont>& rows);

// Refreshes the severity text of every row from the table.
void UpdateRowTexts(const Messages& table, std::vector<CustomCont>& rows);
