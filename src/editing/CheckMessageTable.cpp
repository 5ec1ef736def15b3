/*
 * Holds the fixed catalogue of check messages, each a code with a text id and a default severity,
 * and builds on it what a settings window needs to show and change severities.
 * FillCheckMessageCatalogue turns the catalogue into entries, and InstallCheckMessageCatalogue
 * registers it as the source. The other functions look a code up in a Messages table and combine
 * its default with the user's choice. Rows carry their code inside their id, which is how
 * UpdateRowTexts finds the entry again.
 */
#include "CheckMessageTable.h"

#include "MessageText.h"
#include "Messages.h"
#include "TextTable.h"

#include <algorithm>

namespace
{

// The values are the ones the check window passes when it asks for messages: 1 for errors, 2 for
// warnings, 4 for information.
enum : int
{
    Error = 1,
    Warning = 2,
    Info = 4
};

// The text is an id, looked up only when the catalogue is filled, and the severity is the default
// that a user's choice may replace.
struct CatalogueEntry
{
    int code;
    int text;
    int severity;
};

// Registration order is the order of the settings window when unsorted.
// Entries from code 59 onward are the variable-data and barcode checks.
const CatalogueEntry Catalogue[] = {
    {21, TXT_CHECKMESS_PAGESCOUNT, Info},
    {84, TXT_CHECKMESS_POSCOUNT, Info},
    {85, TXT_CHECKMESS_COUNT, Info},
    {47, TXT_CHECKMESS_SHEETSIZE, Info},
    {46, TXT_CHECKMESS_SMALLSHEET, Error},
    {48, TXT_CHECKMESS_TRIM, Info},
    {49, TXT_CHECKMESS_MARKS, Warning},
    {50, TXT_CHECKMESS_BLEED, Warning},
    {51, TXT_CHECKMESS_NONPPRINTAREAERROR, Error},
    {52, TXT_CHECKMESS_SMALLSHEETFORMARGIN, Warning},
    {53, TXT_CHECKMESS_NONPPRINTAREAMARKSERROR, Warning},
    {1, TXT_CHECKMESS_BIGPAGE, Warning},
    {2, TXT_CHECKMESS_SMALLPAGE, Warning},
    {3, TXT_CHECKMESS_FITPAGE, Info},
    {4, TXT_CHECKMESS_UNSUITABLENUMBEROFPAGES, Warning},
    {6, TXT_CHECKMESS_BLANK, Error},
    {7, TXT_CHECKMESS_FREESHEETGROUPS, Warning},
    {8, TXT_CHECKMESS_FREESHEET, Warning},
    {9, TXT_CHECKMESS_FREEPOSNUMBER, Warning},
    {10, TXT_CHECKMESS_LOSSPAGES, Warning},
    {11, TXT_CHECKMESS_FREEPOS, Warning},
    {12, TXT_CHECKMESS_LACKPAGES, Warning},
    {13, TXT_CHECKMESS_SKIPPAGES, Warning},
    {15, TXT_CHECKMESS_SKIPPAGESBOOKLET, Error},
    {14, TXT_CHECKMESS_BACKSIDENOTAUTO, Warning},
    {36, TXT_CHECKMESS_BACKSIDENOTFOUND, Error},
    {41, TXT_CHECKMESS_BACKSIDEERROR, Error},
    {16, TXT_CHECKMESS_ERRCOUNTPOS, Error},
    {17, TXT_CHECKMESS_INCORRECTPOSCOUNT, Error},
    {18, TXT_CHECKMESS_INCORRECTREPEAT, Warning},
    {19, TXT_CHECKMESS_INCORRECTREPEATFREESHEET, Error},
    {20, TXT_CHECKMESS_MIXEDSCALE, Warning},
    {22, TXT_CHECKMESS_PAGESREPEAT, Info},
    {23, TXT_CHECKMESS_PAGESREPEATDOUBLESIDE, Warning},
    {87, TXT_CHECKMESS_DOUBLEPAGE, Warning},
    {24, TXT_CHECKMESS_IMPOREPEATFROMBEGIN, Info},
    {25, TXT_CHECKMESS_IMPOREPEAT, Info},
    {26, TXT_CHECKMESS_AUTOIMPOREPEAT, Warning},
    {27, TXT_CHECKMESS_PAGESSCALE, Info},
    {28, TXT_CHECKMESS_IMPOSCALE, Info},
    {29, TXT_CHECKMESS_BOOKLETREPEAT, Warning},
    {30, TXT_CHECKMESS_MIXEDREPEAT, Warning},
    {31, TXT_CHECKMESS_EQUALPOS, Info},
    {97, TXT_CHECKMESS_ROTBACK180, Info},
    {32, TXT_CHECKMESS_BADBOOKLETLAYOUT, Error},
    {33, TXT_CHECKMESS_BADLAYOUT, Error},
    {34, TXT_CHECKMESS_EQUALPOSREPEAT, Error},
    {35, TXT_CHECKMESS_SKIPANDREPEAT, Error},
    {37, TXT_CHECKMESS_AUTOMIXEDIMPO, Warning},
    {38, TXT_CHECKMESS_CUTSTACKWORKTURN, Warning},
    {39, TXT_CHECKMESS_GROUPSNOEFFECT, Warning},
    {40, TXT_CHECKMESS_IMPOERROR, Error},
    {42, TXT_CHECKMESS_CUTSTACKCROSSFOLD, Warning},
    {43, TXT_CHECKMESS_CALENDARFOLD, Warning},
    {44, TXT_CHECKMESS_FOLDNOEFFECT, Warning},
    {45, TXT_CHECKMESS_FOLDINCORRECT, Warning},
    {54, TXT_CHECKMESS_WORKTURNMARGINERROR, Error},
    {55, TXT_CHECKMESS_WORKTURNALIGNMENTERROR, Warning},
    {56, TXT_CHECKMESS_SMALLPLATE, Error},
    {89, TXT_CHECKMESS_POSITIONSOVERLAP, Warning},
    {57, TXT_CHECKMESS_UNSUITABLECORRECTION, Warning},
    {98, TXT_THICKNESS_INACTIVE, Warning},
    {58, TXT_CHECKMESS_AUTOPOSANDSCALE, Warning},
    {61, TXT_CHECKMESS_NUMBERINGNOTEXHAUSTED, Error},
    {62, TXT_CHECKMESS_INVISIBLEOBJECT, Warning},
    {90, TXT_CHECKMESS_NONPRINTABLEOBJECT, Warning},
    {96, TXT_CHECKMESS_CUSTOMPDFNOTDEFINED, Error},
    {88, TXT_CHECKMESS_VARIABLEMOVINGPOSITIONASSIGNMENT, Warning},
    {63, TXT_CHECKMESS_NUMBERINGNOTUSED, Error},
    {64, TXT_CHECKMESS_UNSUPPORTED, Error},
    {65, TXT_CHECKMESS_AUTOASSIGNANDVARDATA, Warning},
    {66, TXT_CHECKMESS_AUTOASSIGNVARDATAGROUPS, Warning},
    {67, TXT_CHECKMESS_VARIABLEDATASHOWONPAGE, Error},
    {68, TXT_CHECKMESS_NUMBERINGBADREPEAT, Warning},
    {69, TXT_CHECKMESS_REPEATANDNUMBERING, Warning},
    {74, TXT_CHECKMESS_NUMBERINGBADASSIGN, Warning},
    {75, TXT_CHECKMESS_MORENUMBERINGUSED, Warning},
    {79, TXT_CHECKMESS_DEFPAGE, Info},
    {80, TXT_CHECKMESS_LARGERDEFPAGE, Warning},
    {81, TXT_CHECKMESS_EXPORTOPTIONSUSED, Info},
    {82, TXT_CHECKMESS_EXPORTOPTIONSUNCOMPAT, Warning},
    {83, TXT_CHECKMESS_EXPORTOPTIONSAREACTIVE, Info},
    {86, TXT_CHECKMESS_BOOKLETBADASSIGN, Error},
    {59, TXT_CHECKMESS_VARIABLEDATAFILENOTDEFINED, Error},
    {60, TXT_CHECKMESS_VARIABLEDATAFILEERROR, Error},
    {70, TXT_CHECKMESS_VARIABLEDATABADREPEAT, Error},
    {71, TXT_CHECKMESS_VARIABLEDATABADASSIGNBACK, Error},
    {72, TXT_CHECKMESS_VARIABLEDATABADASSIGN, Error},
    {91, TXT_CHECKMESS_VARDATAFEWRECORDS, Warning},
    {92, TXT_CHECKMESS_VARDATAEMPTYFIELDS, Info},
    {93, TXT_CHECKMESS_VARDATAEMPTYPDF, Warning},
    {95, TXT_CHECKMESS_VARDATAPDFPAGEERROR, Error},
    {73, TXT_CHECKMESS_VARIABLEDATAANDNUMBERING, Warning},
    {76, TXT_CHECKMESS_BARCODEERROR, Error},
    {77, TXT_CHECKMESS_BARCODENODATA, Warning},
    {78, TXT_CHECKMESS_BARCODEERRNODATA, Error},
};

// The code whose text names the "show on" setting of a mark.
constexpr int NumberingNotShownCode = 63;

} // namespace

// Turns a message template into a plain line for a list. Placeholders become dots, so "Pages: %1"
// reads "Pages: ...", and a text that ends in a colon gets dots too, so "Size: " becomes "Size:
// ...".
wxString MakeCheckDisplayText(wxString text)
{
    text.Replace(wxS("%1"), wxS("..."));
    text.Replace(wxS("%2"), wxS("..."));
    // Controls that take a single ampersand as a mnemonic mark show a doubled one as a plain
    // character.
    text.Replace(wxS("&"), wxS("&&"));
    // Trailing blanks have to go first, or the colon test below would miss "Size: ".
    text.Trim(true);
    if (text.EndsWith(wxS(":")))
        text += wxS(" ...");
    return text;
}

// Appends to the vector without clearing it, in catalogue order, with each entry's user severity
// set to the default marker.
void FillCheckMessageCatalogue(std::vector<CustomMsgCont>& out)
{
    for (const CatalogueEntry& entry : Catalogue)
    {
        wxString text = GetText(entry.text);
        // Has to come before MakeCheckDisplayText, which would replace the placeholder with dots.
        if (entry.code == NumberingNotShownCode)
            text = FormatMsgStr(text, GetText(TXT_CUSTOM_SHOWON));
        out.emplace_back(CustomMsgCont::UseDefaultSeverity, entry.severity,
                         MakeCheckDisplayText(text), entry.code);
    }
}

// Registers the function and not a finished list, so the texts are looked up at the time it is
// called.
void InstallCheckMessageCatalogue()
{
    SetCheckMessageCatalogue(&FillCheckMessageCatalogue);
}

// The user's choice wins unless it is the default marker. Code 46 without a choice gives 1, its
// catalogue severity Error. A code the table does not know returns the marker itself, so callers
// must not take that value for a level.
int GetEffectiveSeverity(const Messages& table, int code)
{
    CustomMsgCont entry;
    if (!table.Find(code, entry))
        return CustomMsgCont::UseDefaultSeverity;
    return entry.userSeverity == CustomMsgCont::UseDefaultSeverity ? entry.defaultSeverity
                                                                   : entry.userSeverity;
}

// Gives an empty text for a value outside the four cases. The default marker has to be resolved to
// a real severity first, as GetSeverityTextByCode does.
wxString GetSeverityName(int severity)
{
    switch (severity)
    {
    case Error:
        return GetText(TXT_CHECK_ERROR);
    case Warning:
        return GetText(TXT_CHECK_WARNING);
    case Info:
        return GetText(TXT_CHECK_INFO);
    case CustomMsgCont::IgnoreSeverity:
        return GetText(TXT_CHECK_IGNORE);
    default:
        return wxString();
    }
}

wxString GetSeverityTextByCode(const Messages& table, int code)
{
    CustomMsgCont entry;
    if (!table.Find(code, entry))
        return wxString();
    // The suffix tells a severity that follows the default from one the user set.
    if (entry.userSeverity == CustomMsgCont::UseDefaultSeverity)
        return GetSeverityName(entry.defaultSeverity) + GetText(TXT_CUSTOMCHECK_DEFAULTVALUE);
    return GetSeverityName(entry.userSeverity);
}

// Offers the four severities in a fixed order and reports which one is in effect. With default
// Error and user choice Warning, the third item carries the default suffix and selection is 1. For
// an unknown code it returns false and leaves items and selection as they were.
bool GetSeverityChoice(const Messages& table, int code, std::vector<SeverityChoiceItem>& items,
                       int& selection)
{
    CustomMsgCont entry;
    if (!table.Find(code, entry))
        return false;
    const int order[] = {Info, Warning, Error, CustomMsgCont::IgnoreSeverity};
    const int effective = entry.userSeverity == CustomMsgCont::UseDefaultSeverity
                              ? entry.defaultSeverity
                              : entry.userSeverity;
    items.clear();
    // Stays -1 if the severity in effect is none of the four offered.
    selection = -1;
    for (int value : order)
    {
        SeverityChoiceItem item;
        item.name = GetSeverityName(value);
        item.value = value;
        if (value == entry.defaultSeverity)
        {
            item.name += GetText(TXT_CUSTOMCHECK_DEFAULTVALUE);
            // The default's item carries the marker instead of its number, so choosing it means
            // following the default.
            item.value = CustomMsgCont::UseDefaultSeverity;
        }
        // Compares the loop value and not item.value, which may just have become the marker.
        if (value == effective)
            selection = static_cast<int>(items.size());
        items.push_back(item);
    }
    return true;
}

bool ChooseSeverity(Messages& table, int code, int value)
{
    CustomMsgCont entry;
    if (!CustomMsgCont::IsSeverity(value) || !table.Find(code, entry))
        return false;
    // Choosing the default severity is stored as the marker: Error for code 46 leaves the entry
    // without a user choice, and its text keeps the default suffix.
    const int stored = value == entry.defaultSeverity ? CustomMsgCont::UseDefaultSeverity : value;
    return table.SetUserSeverity(code, stored);
}

// Builds one row for each catalogue code found in the table and skips the others. The high four
// bits of sortFlags give the direction, the column flags choose the key; without a direction or a
// column the rows stay in catalogue order.
void MakeCheckRows(const Messages& table, int sortFlags, std::vector<CustomCont>& rows)
{
    rows.clear();
    for (const CatalogueEntry& catalogued : Catalogue)
    {
        CustomMsgCont entry;
        if (!table.Find(catalogued.code, entry))
            continue;
        rows.emplace_back(entry.text, GetSeverityTextByCode(table, entry.code),
                          CheckRowBaseId + entry.code);
    }
    if ((sortFlags & 0xF0) == 0)
        return;
    // Any other direction value that is not zero sorts descending.
    const bool ascending = (sortFlags & 0xF0) == CheckSortAscending;
    // When both column flags are set, the message text is the key.
    auto key = [sortFlags](const CustomCont& row) -> const wxString&
    { return (sortFlags & CheckSortByText) != 0 ? row.text : row.severityText; };
    // Without this test, a direction with no column would sort by severity, the key's fallback.
    if ((sortFlags & (CheckSortByText | CheckSortBySeverity)) == 0)
        return;
    // The stable sort keeps rows with equal keys in catalogue order, in both directions.
    // Severities are ordered by their displayed words, default suffix included, and not by their
    // numbers.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const CustomCont& a, const CustomCont& b)
                     {
                         // Both comparisons are strict, as the sort requires: equal rows must give
                         // false either way.
                         const int order = key(a).Cmp(key(b));
                         return ascending ? order < 0 : order > 0;
                     });
}

// Renews only the severity texts after a change and does not sort again, so rows keep their places
// even when sorted by severity. A row whose code is no longer in the table gets an empty text.
void UpdateRowTexts(const Messages& table, std::vector<CustomCont>& rows)
{
    for (CustomCont& row : rows)
        row.severityText = GetSeverityTextByCode(table, row.id - CheckRowBaseId);
}
