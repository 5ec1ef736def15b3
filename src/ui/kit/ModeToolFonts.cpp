/*
 * Stores measured label fonts as semicolon-separated settings values and reads them back.
 * ReadFontDispCache parses the group's entries and keeps those that match the current resolution
 * and mode names; Find then looks a font up among them. WriteFontDispCache formats the dirty
 * candidates and takes new keys from the cache it is given, so that cache must have been read
 * first or occupied keys could be handed out. Parse and Format must agree on the field order,
 * which ReadsBack checks before a value is written.
 */
#include "ModeToolFonts.h"

#include "DisplayScale.h"
#include "LocaleLock.h"
#include "TextTable.h"
#include "UConfig.h"

#include <cmath>
#include <cwchar>
#include <string>

namespace
{

const wxString Group = "/FType";

// Cuts the text before the first ";" into field and leaves the rest.
bool NextField(wxString& rest, wxString& field)
{
    // Every field needs its closing semicolon: "1;96;" gives "1" and leaves "96;", while a bare
    // "96" fails and changes nothing.
    const int at = rest.Find(';');
    if (at == wxNOT_FOUND)
        return false;
    field = rest.Left(static_cast<size_t>(at));
    rest = rest.Mid(static_cast<size_t>(at) + 1);
    return true;
}

bool NextInt(wxString& rest, int& out)
{
    wxString field;
    long value = 0;
    if (!NextField(rest, field) || !field.ToLong(&value, 10))
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

std::vector<wxString> ModeLabelTextsInRecordOrder()
{
    return {GetTextForKey("TOOL/MODE/AUTO"), GetTextForKey("TOOL/MODE/STANDARD"),
            GetTextForKey("TOOL/MODE/EXPERT"), GetTextForKey("TOOL/MODE/STANDARDFREE"),
            GetTextForKey("TOOL/MODE/EXPERTFREE")};
}

FontDisp::FontDisp(const wxString& faceName, int weight, int style)
    : weight(weight), style(style), faceName(faceName)
{
}

bool FontDisp::SameFont(const FontDisp& other) const
{
    return weight == other.weight && style == other.style && faceName == other.faceName;
}

bool FontDisp::Parse(const wxString& value)
{
    wxString rest = value;
    wxString field;
    if (!NextField(rest, field) || field != "1")
        return false;
    long dpi = 0;
    if (!NextField(rest, field) || !field.ToLong(&dpi, 10) || dpi != GetScreenDpiY())
        return false;
    for (const wxString& text : ModeLabelTextsInRecordOrder())
        if (!NextField(rest, field) || field != text)
            return false;
    if (!rest.StartsWith("\""))
        return false;
    // The quotes let a face name contain a plain semicolon. In "Sans";92; the closing pair is at
    // 5, so the name is the four characters from 1 and the rest starts at 7.
    const size_t close = rest.find("\";", 1);
    if (close == wxString::npos)
        return false;
    // Fields go into a separate record, so a failure further on leaves this one as it was.
    FontDisp read(rest.Mid(1, close - 1), weight, style);
    rest = rest.Mid(close + 2);
    if (!NextInt(rest, read.weight) || !NextInt(rest, read.style) || !NextInt(rest, read.pixelWidth) ||
        !NextInt(rest, read.pixelHeight))
        return false;
    // The factor is whatever number the field starts with; without one the
    // record keeps its factor.
    if (!NextField(rest, field))
        return false;
    {
        // wcstod takes its decimal separator from the locale, so the lock is taken before it runs.
        LocaleLock lock;
        const std::wstring wide = field.ToStdWstring();
        wchar_t* end = nullptr;
        const double factor = std::wcstod(wide.c_str(), &end);
        if (end != wide.c_str())
            read.scale = factor;
        else
            read.scale = scale;
    }
    if (!NextInt(rest, read.inkWidth) || !NextInt(rest, read.inkHeight))
        return false;
    // The stored text holds neither the key nor the dirty flag, so both are carried over the
    // assignment.
    read.configKey = configKey;
    read.dirty = dirty;
    read.valid = true;
    *this = read;
    return true;
}

wxString FontDisp::Format() const
{
    const std::vector<wxString> texts = ModeLabelTextsInRecordOrder();
    wxString factor = FormatDoubleLocked("%f", scale);
    factor.Replace(",", ".");
    return wxString::Format("%s;%i;%s;%s;%s;%s;%s;\"%s\";%i;%i;%i;%i;%s;%i;%i;", "1", GetScreenDpiY(), texts[0],
                            texts[1], texts[2], texts[3], texts[4], faceName, weight, style, 0, pixelHeight,
                            factor, inkWidth, inkHeight);
}

bool FontDisp::ReadsBack() const
{
    FontDisp back(wxString(), 0, 0);
    // Parse keeps the old factor when the field has no number; -1 makes that show as a mismatch
    // with a factor of 0 or more.
    back.scale = -1.0;
    if (!back.Parse(Format()))
        return false;
    return back.SameFont(*this) && back.pixelHeight == pixelHeight && back.inkWidth == inkWidth &&
           back.inkHeight == inkHeight && std::fabs(back.scale - scale) < 1e-6;
}

const FontDisp* FontDispCache::Find(const FontDisp& font) const
{
    for (const FontDisp& record : records)
        if (record.SameFont(font))
            return &record;
    return nullptr;
}

wxString FontDispCache::TakeFreeKey()
{
    long key = 0;
    // With 0, 1 and 3 in use this stops at 2.
    while (usedKeys.count(key))
        ++key;
    usedKeys.insert(key);
    return wxString::Format("%ld", key);
}

FontDispCache ReadFontDispCache()
{
    FontDispCache cache;
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.SetPath(Group);
    wxString key;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(key, cookie); more; more = config.GetNextEntry(key, cookie))
    {
        wxString value;
        FontDisp record(wxString(), 0, 0);
        // A rejected entry's key stays out of usedKeys, so a new record may take it and overwrite
        // the stale value.
        if (!config.ReadString(key, &value) || !record.Parse(value))
            continue;
        record.configKey = key;
        long number = 0;
        if (key.ToLong(&number, 10) && number >= 0)
            cache.usedKeys.insert(number);
        cache.records.push_back(record);
    }
    return cache;
}

void WriteFontDispCache(std::vector<FontDisp>& candidates, FontDispCache& cache)
{
    // A first pass avoids opening the settings when nothing would be written.
    bool any = false;
    for (const FontDisp& candidate : candidates)
        any = any || (candidate.dirty && candidate.ReadsBack());
    if (!any)
        return;
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.SetPath(Group);
    for (FontDisp& candidate : candidates)
    {
        if (!candidate.dirty || !candidate.ReadsBack())
            continue;
        // A candidate that already has a key overwrites its own entry.
        if (candidate.configKey.empty())
            candidate.configKey = cache.TakeFreeKey();
        config.WriteString(candidate.configKey, candidate.Format());
        candidate.dirty = false;
    }
}
