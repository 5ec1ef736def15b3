/*
 * Remembers where windows were, as records looked up by window name, and turns each record into a
 * line of twelve comma-separated integers and back. Setting a placement goes through the name
 * search, so a second call for a name updates the record already there. Loading appends the
 * entries of "/Windows" that parse, and saving writes the records back there under their names.
 * The parser eats its text from the left, so its calls must keep the order in which the formatter
 * prints.
 */
#include "PanelPlacements.h"

#include "UConfig.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

bool IsImportPaletteName(const wxString& name)
{
    return name == wxT("import");
}

void PanelPlacements::SetPanelPlacement(const wxString& name, const wxRect& rect, int dockState,
                                        int sizeState, int windowValue, bool flag, int floatingOnly,
                                        int dockIndex, const wxSize& ownerSize)
{
    const int found = FindPanelPlacement(name);
    PozicePanelu* record;
    if (found < 0)
    {
        m_list.push_back(std::make_unique<PozicePanelu>());
        record = m_list.back().get();
    }
    else
        record = m_list[static_cast<size_t>(found)].get();
    record->name = name;
    // A window that has no size yet keeps where it was.
    if (rect.width != 0 || rect.height != 0)
        record->rect = rect;
    record->dockState = dockState;
    record->sizeState = sizeState;
    record->windowValue = windowValue;
    record->flag = flag;
    record->floatingOnly = floatingOnly;
    record->dockIndex = dockIndex;
    // Only the width is tested: a zero width keeps the earlier owner size, whatever the height is.
    if (ownerSize.x != 0)
        record->ownerSize = ownerSize;
}

int PanelPlacements::FindPanelPlacement(const wxString& name) const
{
    // The first match wins, so of two records with one name the earlier is found and updated.
    for (size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i]->name == name)
            return static_cast<int>(i);
    return -1;
}

bool PanelPlacements::GetPanelPlacement(const wxString& name, wxRect* rect, int* windowValue,
                                        int* dockIndex) const
{
    const int found = FindPanelPlacement(name);
    if (found < 0)
    {
        // On a miss only windowValue is reset; rect and dockIndex keep what the caller had in
        // them.
        if (windowValue)
            *windowValue = 0;
        return false;
    }
    const PozicePanelu& record = *m_list[static_cast<size_t>(found)];
    if (rect)
        *rect = record.rect;
    if (windowValue)
        *windowValue = record.windowValue;
    if (dockIndex)
        *dockIndex = record.dockIndex;
    return true;
}

bool PanelPlacements::SavePanelPlacements(UConfig& config) const
{
    // An empty list counts as success and leaves the config's current path alone.
    if (m_list.empty())
        return true;
    config.SetPath(wxT("/Windows"));
    bool all = true;
    // The write stands left of && so that it runs even after an earlier one failed; swapped, the
    // first failure would skip the remaining records.
    for (const auto& record : m_list)
        all = config.WriteString(record->name, FormatPanelPlacement(*record)) && all;
    return all;
}

void PanelPlacements::LoadPanelPlacements(UConfig& config, FloatingByDefault floatsByDefault)
{
    config.SetPath(wxT("/Windows"));
    wxString entry;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(entry, cookie); more; more = config.GetNextEntry(entry, cookie))
    {
        wxString text;
        if (!config.ReadString(entry, &text))
            continue;
        auto record = std::make_unique<PozicePanelu>();
        if (ParsePanelPlacement(entry, text, *record, floatsByDefault))
            m_list.push_back(std::move(record));
    }
}

wxString FormatPanelPlacement(const PozicePanelu& p)
{
    return wxString::Format("%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i", p.rect.x, p.rect.y, p.rect.width,
                            p.rect.height, p.dockState, p.sizeState, p.windowValue, p.flag ? 1 : 0,
                            p.ownerSize.x, p.ownerSize.y, p.floatingOnly, p.dockIndex);
}

bool ParseNextInt(wxString& text, int& out)
{
    // Empty text leaves out untouched, while a bad token sets it to 0. A bad token is still cut
    // off, so the next call goes on behind it: "7,x,9" gives 7, then false, then 9.
    if (text.empty())
        return false;
    out = 0;
    const int comma = text.Find(',');
    wxString token;
    if (comma == wxNOT_FOUND)
    {
        token = text;
        text.clear();
    }
    else
    {
        token = text.Left(static_cast<size_t>(comma));
        text = text.Mid(static_cast<size_t>(comma) + 1);
    }
    const wxScopedCharBuffer utf8 = token.utf8_str();
    const char* begin = utf8.data();
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, hence the reset. The
    // end tests refuse an empty token and trailing characters as in "12px"; the INT limits matter
    // where long is wider than int.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool ParsePanelPlacement(const wxString& name, const wxString& stored, PozicePanelu& out,
                         FloatingByDefault floatsByDefault)
{
    wxString text = stored;
    out = PozicePanelu();
    out.name = name;
    out.dockIndex = -1;
    out.floatingOnly = 0;
    // The six required numbers: "10,20,300,200,3,0" gives the rectangle, dock state 3 and size
    // state 0, and everything after them falls back to defaults.
    if (!ParseNextInt(text, out.rect.x) || !ParseNextInt(text, out.rect.y))
        return false;
    if (!ParseNextInt(text, out.rect.width) || !ParseNextInt(text, out.rect.height))
        return false;
    if (!ParseNextInt(text, out.dockState) || !ParseNextInt(text, out.sizeState))
        return false;
    if (!ParseNextInt(text, out.windowValue))
        out.windowValue = 0;
    int flag = 0;
    out.flag = ParseNextInt(text, flag) && flag != 0;
    out.ownerSize = wxSize(0, 0);
    const bool haveWidth = ParseNextInt(text, out.ownerSize.x);
    const bool haveHeight = haveWidth && ParseNextInt(text, out.ownerSize.y);
    const bool defaultFloating = floatsByDefault && floatsByDefault(name);
    bool haveFloating = false;
    if (haveWidth && haveHeight)
    {
        // An unreadable floating value takes the default by name, as does a missing owner width; a
        // width without a height gives 0.
        haveFloating = ParseNextInt(text, out.floatingOnly);
        if (!haveFloating)
            out.floatingOnly = defaultFloating ? 1 : 0;
    }
    else if (!haveWidth)
        out.floatingOnly = defaultFloating ? 1 : 0;
    else
        out.floatingOnly = 0;
    // The -1 is set again because a bad token would have left 0, a possible index.
    if (haveFloating && !ParseNextInt(text, out.dockIndex))
        out.dockIndex = -1;
    return true;
}
