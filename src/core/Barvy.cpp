/*
 * Keeps lists of ink colours that are merged by separation name, and saves and loads them. The
 * merging methods share one path: work out the separation name, drop a colour that has none or is
 * flagged none, search the list, then append the colour or decide whether the entry found gives
 * way. The priority flag and the presence of a CMYK definition settle that decision. Loading tries
 * the block form first and falls back to a flat list of names and screen colours.
 */
#include "Barvy.h"

#include "DataFile.h"

#include <algorithm>

namespace {

constexpr int ListBlockTag = static_cast<int>(0x80000016u);
// Used in both stored forms: inside the list block, and at the current level in the flat form.
constexpr int TagCount = 204;
// This tag and those after it are read by the flat form; Save does not write them itself.
constexpr int TagName = 205;
constexpr int TagUnused = 206;
constexpr int TagRed = 207;
constexpr int TagGreen = 208;
constexpr int TagBlue = 209;

// A name that may stand in a list of its own: neither empty nor a process
// separation.
bool IsListName(const wxString& name)
{
    return !name.empty() && !IsProcessName(name);
}

} // namespace

void BarvaArray::DoCopy(const BarvaArray& other)
{
    if (&other == this)
    {
        // Inserting a vector's own range into itself is undefined, because growing may move the
        // source. The detour through a copy turns a, b into a, b, a, b.
        const std::vector<Barva> copy = m_items;
        m_items.insert(m_items.end(), copy.begin(), copy.end());
        return;
    }
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
}

void BarvaArray::RemoveAt(std::size_t i, std::size_t count)
{
    if (i >= m_items.size())
        return;
    // The end is clamped to the list: with 5 colours, i = 3 and count = 10 give last = 5, so
    // entries 3 and 4 go.
    const std::size_t last = std::min(m_items.size(), i + count);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i),
                  m_items.begin() + static_cast<std::ptrdiff_t>(last));
}

void BarvyArray::RemoveAt(std::size_t i, std::size_t count)
{
    if (i >= m_items.size())
        return;
    const std::size_t last = std::min(m_items.size(), i + count);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i),
                  m_items.begin() + static_cast<std::ptrdiff_t>(last));
}

Barva& Barvy::Item(int i)
{
    // A failed search gives -1, which lands here and yields the spare. The spare is one shared
    // object, so a change made through the returned reference shows up in later out-of-range
    // calls.
    if (i < 0 || static_cast<std::size_t>(i) >= entries.GetCount())
        return spare;
    return entries[static_cast<std::size_t>(i)];
}

const Barva& Barvy::Item(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= entries.GetCount())
        return spare;
    return entries[static_cast<std::size_t>(i)];
}

// Compares the computed separation name, not the raw name field that FindByName uses. The match is
// case-sensitive and the first one wins.
int Barvy::FindBySeparation(const wxString& separation) const
{
    for (std::size_t i = 0; i < entries.GetCount(); ++i)
    {
        if (entries[i].GetSeparationName() == separation)
            return static_cast<int>(i);
    }
    return -1;
}

// Records that a separation occurs: whatever happens to the definition, the entry ends up marked
// in use. Compare AddOrUpdate, which does not set that mark.
void Barvy::MergeSeparation(const Barva& colour, bool priority)
{
    const wxString separation = colour.GetSeparationName();
    if (separation.empty() || colour.none)
        return;

    const int found = FindBySeparation(separation);
    if (found < 0)
    {
        Barva added(colour);
        added.inUse = true;
        added.none = false;
        added.priority = priority;
        entries.Add(added);
        return;
    }

    Barva& entry = entries[static_cast<std::size_t>(found)];
    // A colour from the user or a mark wins over one found in a document, and
    // a CMYK definition over one without.
    const bool takesPriority =
        priority && (!entry.priority || (!entry.cmykDefined && colour.cmykDefined));
    // An entry not yet in use gives way to whatever comes in. One in use gives way to a priority
    // colour if it lacks priority itself, or if it has no CMYK definition and the newcomer brings
    // one.
    if (takesPriority || !entry.inUse)
    {
        entry = colour;
        // The flag must follow the argument, not the incoming colour's own flag; the next step
        // sets it again for a priority call.
        entry.priority = false;
        entry.none = false;
    }
    if (priority)
    {
        entry.none = false;
        entry.priority = true;
    }
    // Has to come after the assignment above, which may bring in a colour not marked as used.
    entry.inUse = true;
}

void Barvy::AddOrUpdate(const Barva& colour, bool priority, bool force)
{
    const wxString separation = colour.GetSeparationName();
    if (separation.empty() || colour.none)
        return;

    const int found = FindBySeparation(separation);
    if (found < 0)
    {
        Barva added(colour);
        if (priority)
        {
            added.none = false;
            added.priority = true;
        }
        entries.Add(added);
        return;
    }

    Barva& entry = entries[static_cast<std::size_t>(found)];
    // A priority entry holds its place unless the newcomer would add a CMYK definition it lacks.
    const bool entryHolds = entry.priority && (entry.cmykDefined || !colour.cmykDefined);
    // With neither priority nor force, a known separation is left untouched, so such a call can
    // add but not change.
    if (!force && !(priority && !entryHolds))
        return;
    entry = colour;
    entry.none = false;
    entry.priority = priority;
}

void Barvy::MergeUserColour(const Barva& colour)
{
    const wxString separation = colour.GetSeparationName();
    if (separation.empty() || colour.none)
        return;

    const int found = FindBySeparation(separation);
    if (found < 0)
    {
        Barva added(colour);
        added.none = false;
        added.priority = true;
        entries.Add(added);
        return;
    }

    Barva& entry = entries[static_cast<std::size_t>(found)];
    // Same test as entryHolds in AddOrUpdate; the entry stays exactly as it is.
    if (entry.priority && (entry.cmykDefined || !colour.cmykDefined))
        return;
    // Without a screen colour from a document there is nothing to preserve, so the user's colour
    // replaces the entry whole. If the entry has one and the user's colour has no CMYK, neither
    // branch runs and the entry merely gains priority.
    if (!entry.rgbDefined)
    {
        entry = colour;
    }
    else if (colour.cmykDefined)
    {
        // Keep the document's screen colour; take only the user's inks.
        entry.c = colour.c;
        entry.m = colour.m;
        entry.y = colour.y;
        entry.k = colour.k;
        entry.cmykDefined = true;
    }
    entry.UpdateScreenColour();
    entry.none = false;
    entry.priority = true;
}

void Barvy::AddNamedColour(const wxString& name, const wxColour& screen)
{
    // Full tint, with priority but without force, so an existing priority entry can still hold its
    // place.
    AddOrUpdate(Barva(name, screen, 1.0), true, false);
}

int Barvy::FindByName(const wxString& name) const
{
    // Without this an empty name would match the first unnamed entry.
    if (name.empty())
        return -1;
    for (std::size_t i = 0; i < entries.GetCount(); ++i)
    {
        if (entries[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

wxString Barvy::GetSeparationNameAt(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= entries.GetCount())
        return wxString();
    return entries[static_cast<std::size_t>(i)].GetSeparationName();
}

bool Barvy::HasNonProcessColour() const
{
    return std::any_of(entries.begin(), entries.end(), [](const Barva& entry) {
        return !entry.IsProcessColour() && !entry.IsRegistration();
    });
}

bool Barvy::HasSpotColour() const
{
    // Goes by the name alone, whereas HasNonProcessColour asks the colour to classify itself.
    return std::any_of(entries.begin(), entries.end(),
                       [](const Barva& entry) { return IsListName(entry.name); });
}

bool Barvy::HasSameSpotColours(const Barvy& other) const
{
    auto covers = [](const Barvy& from, const Barvy& into) {
        for (const Barva& entry : from.entries)
        {
            if (entry.IsRegistration() || entry.IsProcessColour())
                continue;
            const int found = into.FindByName(entry.name);
            if (found < 0 || !into.Item(found).IsSameSpotDefinition(entry))
                return false;
        }
        return true;
    };
    // Both directions are needed: {A} is covered by {A, B}, but B is not found the other way
    // round. The order of entries does not matter.
    return covers(*this, other) && covers(other, *this);
}

bool Barvy::HasAllSpotNamesOf(const Barvy& other) const
{
    for (const Barva& entry : other.entries)
    {
        if (entry.IsRegistration() || entry.IsProcessColour())
            continue;
        if (FindByName(entry.name) < 0)
            return false;
    }
    return true;
}

bool Barvy::HasSameSpotNames(const Barvy& other) const
{
    // The counts include process colours and registration, so a process colour plus spot A differs
    // from spot A alone, although their spot names agree.
    return GetCount() == other.GetCount() && HasAllSpotNamesOf(other) &&
           other.HasAllSpotNamesOf(*this);
}

void Barvy::Save(DataFile& file) const
{
    file.PutString(wxString(), ListBlockTag);
    file.PutUInt(static_cast<unsigned>(entries.GetCount()), TagCount);
    // Process colours are implied by every job; the count still includes
    // them, so it may exceed the number of colour blocks.
    for (const Barva& entry : entries)
    {
        if (!entry.IsProcessColour())
            entry.Save(file, true);
    }
    file.EndBlock();
}

void Barvy::Load(DataFile& file)
{
    // Earlier contents go first, so a file without a list leaves this one empty.
    entries.Empty();

    wxString blockValue;
    if (file.FindStringQuiet(blockValue, ListBlockTag, true))
    {
        // May exceed the colour blocks that follow: for 6 entries of which 2 are process colours,
        // Save writes 4 blocks, the fifth Load fails and the loop ends.
        const int count = file.GetIntOr(0, TagCount);
        for (int i = 0; i < count; ++i)
        {
            Barva colour;
            // Searches run forward from the position, which a failed load
            // leaves in place: no later colour block can turn up.
            if (!colour.Load(file))
                break;
            if (IsListName(colour.name))
                entries.Add(colour);
        }
        // Also reached after the break above, so the block entered by the search is left either
        // way.
        file.LeaveBlock();
        return;
    }

    // The oldest form: names and screen colours flat at the current level.
    const int count = file.GetIntOr(0, TagCount);
    for (int i = 0; i < count; ++i)
    {
        wxString name;
        if (!file.FindString(name, TagName))
            break;
        unsigned unused = 0;
        unsigned red = 0;
        unsigned green = 0;
        unsigned blue = 0;
        file.GetUInt(unused, TagUnused);
        file.GetUInt(red, TagRed);
        file.GetUInt(green, TagGreen);
        file.GetUInt(blue, TagBlue);
        // Each channel is cut to its low byte, so 0x1FF becomes 0xFF. Adding without priority or
        // force lets the first of several equal names win.
        if (IsListName(name))
            AddOrUpdate(Barva(name, wxColour(red & 0xFF, green & 0xFF, blue & 0xFF, 255), 1.0),
                        false, false);
    }
}
