/*
 * Files each text in an index under a key and finds it again by that key, then by comparing the
 * upper-case texts. The index holds positions in m_strings, so both change together; FFArrayFiles
 * keeps m_values in step by position.
 */
#include "FFArrayString.h"

#include "Crc32.h"

wxIMPLEMENT_DYNAMIC_CLASS(FFArrayString, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(FFArrayFiles, FFArrayString);

void FFArrayString::Add(const wxString& text)
{
    const auto position = static_cast<uint32_t>(m_strings.GetCount());
    m_strings.Add(text);
    InsertIndexEntry(IndexEntry{position, MakeTextKey(text)});
}

int FFArrayString::Find(const wxString& text) const
{
    const wxString upper = UpperCaseText(text);
    return m_index.FindItem(MakeUpperTextKey(upper), m_lastHit,
                            [&](uint32_t position) {
                                // Different texts can share a CRC-32 key, so the texts themselves
                                // decide.
                                return position < m_strings.GetCount() &&
                                       UpperCaseText(m_strings[position]) == upper;
                            });
}

void FFArrayString::RemoveAt(unsigned position)
{
    m_index.RemoveItemPosition(position);
    if (position < m_strings.GetCount())
        m_strings.RemoveAt(position);
}

void FFArrayString::InsertIndexEntry(const IndexEntry& entry)
{
    m_index.InsertSorted(entry);
}

void FFArrayString::Clear()
{
    m_index.Clear();
    m_strings.Clear();
    m_lastHit = 0;
}

void FFArrayFiles::Add(const wxString& text, int value)
{
    // An unqualified one-argument call would reach the override that calls this method again,
    // without end.
    FFArrayString::Add(text);
    m_values.push_back(value);
}

void FFArrayFiles::RemoveAt(unsigned position)
{
    FFArrayString::RemoveAt(position);
    if (position < m_values.size())
        m_values.erase(m_values.begin() + position);
}

void FFArrayFiles::Clear()
{
    FFArrayString::Clear();
    m_values.clear();
}

void FFArrayFiles::AddOrRaise(const wxString& text, int value)
{
    // A stored 3 becomes 5 when 5 comes and stays 3 when 2 comes.
    const int found = Find(text);
    if (found < 0)
        Add(text, value);
    else if (m_values[static_cast<std::size_t>(found)] < value)
        m_values[static_cast<std::size_t>(found)] = value;
}
