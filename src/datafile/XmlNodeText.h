#pragma once

#include <wx/string.h>
#include <wx/xml/xml.h>

// Small readings of the toolkit's XML nodes shared by the XML data file and
// its control-file queries.

inline bool IsElement(const wxXmlNode* node, const wxString& name)
{
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

// The element's first text or CDATA child; empty when it has none.
inline wxString ElementText(const wxXmlNode* element)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return child->GetContent();
    return wxString();
}

inline wxString Trimmed(wxString text)
{
    text.Trim(true).Trim(false);
    return text;
}

// True for a text of only spaces, tabs and line breaks, and for no text.
inline bool IsBlankText(const wxString& text)
{
    for (wxUniChar c : text)
        if (c != wxT(' ') && c != wxT('\t') && c != wxT('\n') && c != wxT('\r'))
            return false;
    return true;
}

inline wxString IntText(int value)
{
    return wxString::Format(wxT("%i"), value);
}
