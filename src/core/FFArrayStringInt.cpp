/*
 * Stores pairs in order and files each one's position under a key made from the upper-case text
 * and the number; Find builds the same key and then compares the pair itself, since keys can
 * collide.
 */
#include "FFArrayStringInt.h"

#include "Crc32.h"

wxIMPLEMENT_DYNAMIC_CLASS(FFArrayStringInt, wxObject);

void FFArrayStringInt::Add(const wxString& text, int number)
{
    const auto position = static_cast<uint32_t>(m_items.GetCount());
    m_items.Add(StringInt(text, number));
    m_index.InsertSorted(IndexEntry{position, MakeTextIntKey(UpperCaseText(text), number)});
}

int FFArrayStringInt::Find(const wxString& text, int number) const
{
    const wxString upper = UpperCaseText(text);
    return m_index.FindItem(MakeTextIntKey(upper, number), m_lastHit,
                            [&](uint32_t position)
                            {
                                if (position >= m_items.GetCount())
                                    return false;
                                const StringInt& item = m_items[position];
                                return item.number == number && UpperCaseText(item.text) == upper;
                            });
}

void FFArrayStringInt::RemoveAt(unsigned position)
{
    m_index.RemoveItemPosition(position);
    m_items.RemoveAt(position);
}

void FFArrayStringInt::Clear()
{
    m_index.Clear();
    m_items.Clear();
    // The last hit is a hint into the index just emptied, so it starts over too.
    m_lastHit = 0;
}
