/*
 * Keeps one colour list per key in m_colours, parallel to the keys of the base class, so a key and
 * its list must be added or removed together at the same position. StoreColours fills the cache,
 * feeds the register for new keys and takes the answered key out of m_pending; the getters then
 * read by key, position or separation name.
 */
#include "FFArrayColors.h"

wxIMPLEMENT_DYNAMIC_CLASS(FFArrayColors, FFArrayStringInt);

void FFArrayColors::Add(const wxString& text, int number)
{
    FFArrayStringInt::Add(text, number);
    m_colours.Add(Barvy());
}

void FFArrayColors::RemoveAt(unsigned position)
{
    FFArrayStringInt::RemoveAt(position);
    m_colours.RemoveAt(position);
}

void FFArrayColors::Clear()
{
    FFArrayStringInt::Clear();
    m_colours.Empty();
    m_register.Clear();
    m_pending.Clear();
}

bool FFArrayColors::StoreColours(const StringInt& key, const Barvy& colours)
{
    bool news = false;
    const int found = Find(key.text, key.number);
    if (found < 0)
    {
        // The base version is called by name because this class's own Add would also append an
        // empty colour list and shift the lists against the keys.
        FFArrayStringInt::Add(key.text, key.number);
        m_colours.Add(colours);
        for (int i = 0; i < static_cast<int>(colours.GetCount()); ++i)
        {
            // The lookup overwrites its argument on a hit, so it gets a copy; the first source of
            // a separation stays registered.
            Barva registered(colours.Item(i));
            if (!FindRegisteredColour(registered))
                m_register.Add(BarvaSoubor(colours.Item(i), key.text, key.number));
        }
        news = colours.HasNonProcessColour();
    }
    else
    {
        Barvy& stored = m_colours[static_cast<std::size_t>(found)];
        if (!stored.HasSameSpotNames(colours))
        {
            stored = colours;
            news = true;
        }
    }

    const int pending = m_pending.Find(key.text, key.number);
    if (pending >= 0)
        m_pending.RemoveAt(static_cast<unsigned>(pending));
    return news;
}

bool FFArrayColors::FindRegisteredColour(Barva& colour) const
{
    const wxString separation = colour.GetSeparationName();
    for (const BarvaSoubor& entry : m_register)
    {
        if (entry.colour.GetSeparationName() == separation)
        {
            colour = entry.colour;
            return true;
        }
    }
    return false;
}

StringInt FFArrayColors::GetColourSource(const wxString& separationName) const
{
    for (const BarvaSoubor& entry : m_register)
    {
        if (entry.colour.GetSeparationName() == separationName)
            return StringInt(entry.fileName, entry.number);
    }
    return StringInt(wxString(), 0);
}

const Barvy& FFArrayColors::GetColoursAt(int position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_colours.GetCount())
        return m_empty;
    return m_colours[static_cast<std::size_t>(position)];
}

const Barvy& FFArrayColors::GetColours(const wxString& text, int number) const
{
    // A key that is not stored gives -1, which GetColoursAt turns into the empty list.
    return GetColoursAt(Find(text, number));
}
