/*
 * Offers a fixed list of encodings in a wxChoice and translates between the choice's items and
 * their codes. Filling attaches each code to its item, and both lookups read it back from there
 * instead of from the table, so they follow the choice's own positions and need it filled first. A
 * result of -1 is ambiguous: it is the code for automatic detection and also the answer of a
 * failed lookup.
 */
#include "ImportEncodings.h"

#include "BarcodeOptions.h"
#include "TextTable.h"

#include <iterator>

#include <wx/choice.h>

namespace
{

// Order matters where a code occurs twice: 27 stands at CP932 before SHIFT_JIS, so in an unsorted
// choice a setting made through SHIFT_JIS is found again as CP932.
const ImportEncodingItem Items[] = {
    {"AUTO", -1},           {"UTF7", 42},           {"UTF8", 43},          {"UTF16BE", 45},
    {"UTF16LE", 46},        {"UTF32BE", 47},        {"UTF32LE", 48},       {"ISO8859_1", 1},
    {"ISO8859_2", 2},       {"ISO8859_3", 3},       {"ISO8859_4", 4},      {"ISO8859_5", 5},
    {"ISO8859_6", 6},       {"ISO8859_7", 7},       {"ISO8859_8", 8},      {"ISO8859_9", 9},
    {"ISO8859_10", 10},     {"ISO8859_11", 11},     {"ISO8859_13", 13},    {"ISO8859_14", 14},
    {"ISO8859_15", 15},     {"KOI8", 17},           {"KOI8_U", 18},        {"CP437", 21},
    {"CP850", 22},          {"CP852", 23},          {"CP855", 24},         {"CP866", 25},
    {"CP874", 26},          {"CP932", 27},          {"CP936", 28},         {"CP949", 29},
    {"CP950", 30},          {"CP1250", 31},         {"CP1251", 32},        {"CP1252", 33},
    {"CP1253", 34},         {"CP1254", 35},         {"CP1255", 36},        {"CP1256", 37},
    {"CP1257", 38},         {"CP1258", 39},         {"CP1361", 40},        {"GB2312", 28},
    {"BIG5", 30},           {"SHIFT_JIS", 27},      {"EUCJP", 44},         {"EUCKR", 29},
    {"JOHAB", 40},          {"VIETNAMESE", 39},     {"ISO2022_JP", 89},    {"MACROMAN", 49},
    {"MACJAPANESE", 50},    {"MACCHINESETRAD", 51}, {"MACKOREAN", 52},     {"MACARABIC", 53},
    {"MACHEBREW", 54},      {"MACGREEK", 55},       {"MACCYRILLIC", 56},   {"MACDEVANAGARI", 57},
    {"MACGURMUKHI", 58},    {"MACGUJARATI", 59},    {"MACORIYA", 60},      {"MACBENGALI", 61},
    {"MACTAMIL", 62},       {"MACTELUGU", 63},      {"MACKANNADA", 64},    {"MACMALAJALAM", 65},
    {"MACSINHALESE", 66},   {"MACBURMESE", 67},     {"MACKHMER", 68},      {"MACTHAI", 69},
    {"MACLAOTIAN", 70},     {"MACGEORGIAN", 71},    {"MACARMENIAN", 72},   {"MACCHINESESIMP", 73},
    {"MACTIBETAN", 74},     {"MACMONGOLIAN", 75},   {"MACETHIOPIC", 76},   {"MACCENTRALEUR", 77},
    {"MACVIATNAMESE", 78},  {"MACARABICEXT", 79},   {"MACSYMBOL", 80},     {"MACDINGBATS", 81},
    {"MACTURKISH", 82},     {"MACCROATIAN", 83},    {"MACICELANDIC", 84},  {"MACROMANIAN", 85},
    {"MACCELTIC", 86},      {"MACGAELIC", 87},      {"MACKEYBOARD", 88},
};

} // namespace

const ImportEncodingItem* GetImportEncodingItems(std::size_t& count)
{
    count = std::size(Items);
    return Items;
}

void FillEncodingChoice(wxChoice* choice)
{
    // Nothing is cleared first, so a second call would double the items. The choice owns each
    // DataComboIndex and deletes it with its item.
    for (const ImportEncodingItem& item : Items)
        choice->Append(GetTextForKey(wxS("CUSTOM/IMPORTENCODING") + wxString::FromAscii(item.keySuffix)),
                       new DataComboIndex(item.code));
}

int GetEncodingItemCode(const wxChoice* choice, int item)
{
    // A wxChoice without a selection reports -1, which ends here and so reads as automatic.
    if (item < 0 || item >= static_cast<int>(choice->GetCount()))
        return -1;
    // The cast also turns client data of another type into null.
    const auto* data = dynamic_cast<const DataComboIndex*>(choice->GetClientObject(static_cast<unsigned>(item)));
    return data ? data->index : -1;
}

int FindEncodingItem(const wxChoice* choice, int code)
{
    const int count = static_cast<int>(choice->GetCount());
    // An item without a code reads as -1, so a search for -1 can stop at one.
    for (int i = 0; i < count; ++i)
        if (GetEncodingItemCode(choice, i) == code)
            return i;
    return -1;
}
