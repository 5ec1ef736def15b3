#include "ZobrBarvy.h"

namespace
{

using Guard = std::lock_guard<std::recursive_mutex>;

ZBarva Entry(int line, int style, int lineMode, int fill, int fillMode)
{
    const auto rgb = [](int packed)
    {
        return wxColour(static_cast<unsigned char>((packed >> 16) & 0xFF),
                        static_cast<unsigned char>((packed >> 8) & 0xFF),
                        static_cast<unsigned char>(packed & 0xFF));
    };
    return ZBarva(rgb(line), style, lineMode, rgb(fill), fillMode);
}

struct DefaultEntry
{
    int index;
    ZBarva entry;
};

// Set in this order: entries that derive from others come after them.
const DefaultEntry* Defaults(size_t& count)
{
    constexpr int Solid = ZBarva::PenSolid;
    constexpr int Dash = ZBarva::PenShortDash;
    static const DefaultEntry table[] = {
        {23, Entry(0x000000, Solid, 255, 0xEBEBEB, 255)}, // plate
        {0, Entry(0x000000, Solid, 255, 0xFFFFFF, 255)},  // sheet
        {1, Entry(0x000000, Solid, 255, 0xFFFFFF, 0)},    // imposition area
        {2, Entry(0xFF0000, Solid, 255, 0xFFC8C8, 0)},    // sheet with a warning
        {3, Entry(0x000000, Solid, -1, 0x000000, 255)},   // divider strip
        {4, Entry(0x808080, Solid, 255, 0xA0FFFF, 255)},  // position
        {15, Entry(0xFF0000, Solid, 0, 0xFFC8C8, 155)},   // position with a warning
        {9, Entry(0x0000FF, Solid, 255, 0x0000FF, 155)},  // selected position
        {19, Entry(0x0000FF, Solid, 255, 0x0000FF, 155)}, // current selected position
        {5, Entry(0x808080, Solid, 255, 0x64C8C8, 255)},  // page without preview
        {10, Entry(0x0000FF, Dash, 255, 0x0000FF, 155)},  // selected position with a page
        {7, Entry(0x000000, Solid, -1, 0xC8F0F0, 255)},   // reserved
        {8, Entry(0x808080, Dash, -1, 0x00F0F0, 255)},    // page bleed without preview
        {6, Entry(0x808080, Solid, 255, 0xEBFFFF, 255)},  // top edge of a page
        {11, Entry(0x000000, Solid, 255, 0x64F0F0, 0)},   // reserved
        {12, Entry(0x00FF00, Solid, 255, 0x64FF64, 155)}, // drop target
        {13, Entry(0x000000, Solid, 255, 0xF0F0F0, 255)}, // page in the page list
        {14, Entry(0x646464, Solid, 0, 0xCDCDCD, 255)},   // page list: used in the imposition
        {16, Entry(0xFF6464, Solid, 255, 0xFFC8C8, 255)}, // page list: selected
        {17, Entry(0xFF6464, Solid, 255, 0xE1AFAF, 255)}, // page list: current
        {18, Entry(0xFF0000, Solid, -1, 0xFF9B9B, 155)},  // non-printable area
        {21, Entry(0x808080, Dash, -1, 0x9B9B9B, 0)},     // page bleed with preview
        {20, Entry(0x808080, Solid, 255, 0x9B9B9B, 0)},   // page with preview
        {22, Entry(0x808080, Dash, 255, 0x9B9B9B, 0)},    // position bleed
        {24, Entry(0x00FFFF, Solid, 255, 0xFFFFFF, 0)},   // guide line
        {25, Entry(0x8080FF, Solid, 255, 0xFFFFFF, 0)},   // selected guide line
        {26, Entry(0x0037FF, Solid, 255, 0xFFFFFF, 0)},   // positions line
        {27, Entry(0xFF0000, Solid, 255, 0xFFFFFF, 0)},   // positions line in error
        {28, Entry(0x000000, Solid, 255, 0xFFFFFF, 0)},   // ruler distance line
        {29, Entry(0x0000FF, Solid, 255, 0xF5F5F5, 255)}, // trim box
        {31, Entry(0x000000, ZBarva::PenCrossDiagHatch, 255, 0xC8FFFF, 255)}, // page numbers
        {32, Entry(0x32FFFF, Solid, 0, 0x64FFFF, 255)}, // page list: top marker
        {33, Entry(0x0064FF, Solid, 0, 0xC3EBFF, 255)}, // page list: changed page
        {34, Entry(0xFFC800, Solid, 0, 0xFAFAA0, 255)}, // page list: blank page
    };
    count = sizeof(table) / sizeof(table[0]);
    return table;
}

void CopyOutline(ZBarva& to, const ZBarva& from)
{
    to.lineColour = from.lineColour;
    to.lineMode = from.lineMode;
}

void CopyFill(ZBarva& to, const ZBarva& from)
{
    to.fillColour = from.fillColour;
    to.fillMode = from.fillMode;
}

// The toolkit counts the data a colour shares with its copies without
// atomics. Any thread may read or set an entry, and it releases its copy
// after the lock is gone: an entry that crosses the lock is rebuilt, so that
// no colour data is shared between the table and another thread's copy.
wxColour Unshared(const wxColour& colour)
{
    return colour.IsOk() ? wxColour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()) : wxColour();
}

ZBarva Unshared(const ZBarva& entry)
{
    ZBarva copy = entry;
    copy.lineColour = Unshared(entry.lineColour);
    copy.fillColour = Unshared(entry.fillColour);
    return copy;
}

} // namespace

ZobrBarvy::ZobrBarvy()
{
    SetDefaults();
}

void ZobrBarvy::SetDefaults()
{
    Guard lock(m_lock);
    userTable.Clear();
    drawTable.Clear();
    userTable.Add(ZBarva(), Count);
    drawTable.Add(ZBarva(), Count);
    size_t count = 0;
    const DefaultEntry* defaults = Defaults(count);
    for (size_t i = 0; i < count; ++i)
        SetEntryLocked(defaults[i].index, defaults[i].entry);
}

void ZobrBarvy::SetEntry(int index, const ZBarva& entry)
{
    const ZBarva own = Unshared(entry);
    Guard lock(m_lock);
    SetEntryLocked(index, own);
}

void ZobrBarvy::ApplyEntry(int index, const ZBarva& entry)
{
    const ZBarva own = Unshared(entry);
    Guard lock(m_lock);
    ApplyEntryLocked(index, own);
}

void ZobrBarvy::SetEntryLocked(int index, const ZBarva& entry)
{
    if (!IsValidIndex(index))
        return;
    userTable[index] = entry;
    if (index == 16 || index == 17)
        CopyOutline(userTable[17], userTable[16]);
    drawTable[index] = userTable[index];
    ApplyEntryLocked(index, entry);
}

void ZobrBarvy::ApplyEntryLocked(int index, const ZBarva& entry)
{
    if (!IsValidIndex(index))
        return;
    if (index != 17)
        userTable[index] = entry;
    drawTable[index] = entry;

    switch (index)
    {
    case 13:
        if (userTable[16].fillMode == 0)
        {
            CopyFill(drawTable[16], userTable[13]);
            CopyFill(drawTable[17], userTable[13]);
        }
        for (int child : {14, 34, 33})
        {
            if (userTable[child].fillMode == 0)
                CopyFill(drawTable[child], userTable[13]);
            if (userTable[child].lineMode == 0)
                CopyOutline(drawTable[child], userTable[13]);
        }
        break;
    case 14:
    case 33:
    case 34:
        if (entry.fillMode == 0)
            CopyFill(drawTable[index], userTable[13]);
        if (entry.lineMode == 0)
            CopyOutline(drawTable[index], userTable[13]);
        break;
    case 16:
        CopyOutline(drawTable[17], drawTable[16]);
        if (entry.fillMode == 0)
        {
            CopyFill(drawTable[16], userTable[13]);
            CopyFill(drawTable[17], userTable[13]);
        }
        else if (drawTable[17].fillMode == 0)
        {
            drawTable[17].fillMode = userTable[16].fillMode;
        }
        break;
    case 17:
        CopyOutline(drawTable[17], drawTable[16]);
        CopyFill(drawTable[17], userTable[16].fillMode == 0 ? userTable[13] : userTable[17]);
        break;
    case 24:
    case 25:
        if (userTable[25].lineMode == 0)
            CopyOutline(drawTable[25], userTable[24]);
        break;
    case 26:
    case 27:
        if (userTable[27].lineMode == 0)
            CopyOutline(drawTable[27], userTable[26]);
        break;
    default:
        break;
    }
}

ZBarva ZobrBarvy::GetUserEntry(int index) const
{
    Guard lock(m_lock);
    return IsValidIndex(index) ? Unshared(userTable[index]) : ZBarva();
}

ZBarva ZobrBarvy::GetDrawEntry(int index) const
{
    Guard lock(m_lock);
    return IsValidIndex(index) ? Unshared(drawTable[index]) : ZBarva();
}

int ZobrBarvy::GetCount() const
{
    Guard lock(m_lock);
    return static_cast<int>(userTable.GetCount());
}

ZobrBarvy& GetDisplayColours()
{
    static ZobrBarvy table;
    return table;
}

void ApplyDisplayColour(int index, const ZBarva& entry)
{
    GetDisplayColours().ApplyEntry(index, entry);
}

void ResetDisplayColours()
{
    GetDisplayColours().SetDefaults();
}
