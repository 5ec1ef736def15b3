#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

class wxTemplPanel;

// Tile ids of the templates list. The not-assigned tile stands alone in an
// empty list and has no file; template tiles count up from the first id, and
// the same id is the command by which a keyboard shortcut applies the
// template.
constexpr int32_t TemplNotAssignedId = 8464;
constexpr int32_t TemplFirstTileId = 8465;
constexpr int32_t TemplLastTileId = 8564;

// layoutFlags: the layout kinds found over the impositions of a template;
// both bits of a pair set means the impositions differ.
enum TemplLayoutFlag : int32_t
{
    TemplNup = 0x1,
    TemplBooklet = 0x2,
    TemplCalendar = 0x4,
    TemplCutStack = 0x80,
    TemplFree = 0x100,
    TemplGrid = 0x200,
    TemplNotCutStack = 0x400,
    TemplWithPages = 0x800,
};

// state: 1 one imposition, 2 several, plus this bit while the file is missing
// or does not load.
constexpr int32_t TemplMissing = 4;

// One template of the templates list: its file, its name and tile, and a
// summary of the job in the file with the file's time and size, by which the
// checker notices a changed file.
class TemplCont
{
public:
    // An entry for a tile (its id, or -1 without one); no file yet. Defined
    // beside the tile, which is a window of the templates list.
    TemplCont(wxTemplPanel* tile, const wxString& name);
    // An entry read from its stored value; fields that do not read keep
    // their defaults, and a value that does not start with the quoted path
    // gives every default.
    TemplCont(const wxString& name, const wxString& value, int order);
    TemplCont(const TemplCont&) = default;
    TemplCont& operator=(const TemplCont&) = default;
    virtual ~TemplCont() = default;

    // Whether the summaries agree: never for an entry not yet summarised,
    // always for two missing files; path, name, tile and order do not count.
    bool SameSummary(const TemplCont& other) const;
    // The stored value: the quoted path, then the summary fields, each
    // ending with ";".
    wxString FormatValue() const;

    wxString path;
    wxString name;
    wxTemplPanel* tile = nullptr; // not owned; only the list dereferences it
    int32_t state = 0;
    bool autoPositions = false;
    bool oneSided = true;
    int32_t tileId = -1;
    int32_t order = 0;
    int32_t rows = 1;
    int32_t columns = 1;
    int32_t layoutFlags = 1;
    int64_t fileTime = 0; // milliseconds since 1970
    int64_t fileSize = 0;
};

// An owning array of entries: copies of an array share nothing but the tile
// pointers.
class TemplContArray
{
public:
    TemplContArray() = default;
    TemplContArray(const TemplContArray& other) { Append(other); }
    TemplContArray& operator=(const TemplContArray& other);
    TemplContArray(TemplContArray&&) = default;
    TemplContArray& operator=(TemplContArray&&) = default;

    size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    TemplCont& operator[](size_t i) { return *m_items[i]; }
    const TemplCont& operator[](size_t i) const { return *m_items[i]; }

    void Add(const TemplCont& entry);
    void Insert(const TemplCont& entry, size_t index, size_t copies = 1);
    void Append(const TemplContArray& other);
    void RemoveAt(size_t index);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TemplCont>> m_items;
};

// The path as it stands in a stored value: between double quotes, a quote
// inside it doubled.
wxString QuoteTemplatePath(const wxString& path);
// Reads the quoted path at the start of a value; false when the value does
// not start with a double quote. rest (may be null) receives what follows
// the closing quote.
bool UnquoteTemplatePath(const wxString& value, wxString& path, wxString* rest);

// A template name as it stands in a stored key: the settings store reads "/"
// as a group separator, so "/" and the escape character are escaped; any
// other name is stored unchanged.
wxString EncodeTemplateName(const wxString& name);
wxString DecodeTemplateName(const wxString& stored);
