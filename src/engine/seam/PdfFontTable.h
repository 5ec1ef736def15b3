#pragma once

// The font table: the faces and styles the engine was asked about since the
// program started, with whether PDF output can use them, and the faces the
// user's settings remember from earlier runs. The engine fills the table and
// the controller's font code reads it, so it lives here where both reach it.
// Both lists are guarded by the one font lock.

#include <mutex>
#include <vector>

#include <wx/string.h>

// One entry of the style table.
struct FontStyleItem
{
    wxString face;
    unsigned char bold = 0;
    unsigned char italic = 0;
    // 1 when the engine reported this style of the face as available.
    unsigned char available = 0;
};

// The styles the engine reported for faces. New items go to the front, so
// the last items are the oldest; faces compare exactly. Callers hold the
// font lock.
class ParamFontu
{
public:
    ParamFontu() = default;
    virtual ~ParamFontu() = default;

    // The index of the item that serves the style; bold and italic become
    // the style of a substitute item when the exact one is not available.
    int FindStyle(const wxString& face, unsigned char& bold, unsigned char& italic) const
    {
        int exact = -1;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].face == face && items[i].bold == bold && items[i].italic == italic)
            {
                exact = static_cast<int>(i);
                break;
            }
        if (exact < 0)
            return -1;
        if (items[static_cast<size_t>(exact)].available)
            return exact;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].face == face && items[i].bold == bold && items[i].available)
            {
                italic = items[i].italic;
                return static_cast<int>(i);
            }
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].face == face && items[i].available)
            {
                bold = items[i].bold;
                italic = items[i].italic;
                return static_cast<int>(i);
            }
        return -1;
    }

    void SetStyle(const wxString& face, unsigned char bold, unsigned char italic,
                  unsigned char available)
    {
        for (FontStyleItem& item : items)
            if (item.face == face && item.bold == bold && item.italic == italic)
            {
                item.available = available;
                return;
            }
        FontStyleItem item;
        item.face = face;
        item.bold = bold;
        item.italic = italic;
        item.available = available;
        items.insert(items.begin(), item);
    }

    wxString GetFace(size_t index) const
    {
        return index < items.size() ? items[index].face : wxString();
    }
    // Drops the newest item.
    void RemoveFirst()
    {
        if (!items.empty())
            items.erase(items.begin());
    }
    size_t GetCount() const { return items.size(); }

    std::vector<FontStyleItem> items;
};

// The process's one style table.
inline ParamFontu& GetParamFontu()
{
    static ParamFontu table;
    return table;
}

// The faces kept from one run to the next through the "Fonts" setting, in
// the order they were read; no face twice.
inline std::vector<wxString>& GetRememberedFonts()
{
    static std::vector<wxString> faces;
    return faces;
}

// Guards the style table and the remembered faces.
inline std::recursive_mutex& GetFontLock()
{
    static std::recursive_mutex lock;
    return lock;
}
