#pragma once

#include <wx/clntdata.h>
#include <wx/string.h>

// An input that travels with a command event to the controller: the kind
// tells the controller what the text and the value mean. The controller marks
// the record when it applied nothing, so that the sender can react.
class DataVstup : public wxClientData
{
public:
    DataVstup() = default;
    DataVstup(const wxString& text, int kind, int value, bool flag, int result = 0, int extra = 0)
        : m_kind(kind), m_value(value), m_flag(flag), m_text(text), m_result(result), m_extra(extra)
    {
    }
    DataVstup(const DataVstup&) = default;
    DataVstup& operator=(const DataVstup&) = default;
    ~DataVstup() override = default;

    int GetKind() const { return m_kind; }
    int GetValue() const { return m_value; }
    bool GetFlag() const { return m_flag; }
    wxString GetText() const { return m_text; }
    int GetResult() const { return m_result; }
    int GetExtra() const { return m_extra; }

    void MarkNotApplied() { m_result = 1; }

private:
    int m_kind = 0;
    int m_value = 0;
    bool m_flag = false;
    wxString m_text;
    int m_result = 0;
    int m_extra = 0;
};
