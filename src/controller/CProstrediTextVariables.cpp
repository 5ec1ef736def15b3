/*
 * Fills a list with the text variables that fit the present job, picking rows from one fixed table
 * by the condition each row carries. The job state and the mode are packed into one integer key,
 * and the list keeps the key it was last filled for, so a call in an unchanged state returns
 * without touching the list. Anything new that decides whether a row is shown must therefore also
 * go into the key, or the list stays stale. The rows keep the order of the table.
 */
#include "CProstredi.h"

#include "CSkupMont.h"
#include "DataProstredi.h"
#include "TextTable.h"

#include <iterator>

#include <wx/window.h>

namespace
{

// When a row is offered.
enum RowCondition
{
    Always,
    // Numbering that starts again in each imposition: only in a later one.
    Restart,
    // The total of the current imposition's groups: only with several.
    SeveralImpositions,
    // Sizes and grid places: only in the expert mode.
    Expert,
};

struct VariableRow
{
    const char* key;
    int token;
    RowCondition condition;
};

const VariableRow Rows[] = {
    {"CUSTOM/TEXTVARCMYK", 1, Always},
    {"CUSTOM/TEXTVARCMYKSPOT", 2, Always},
    {"CUSTOM/TEXTVARSPOT", 3, Always},
    {"CUSTOM/TEXTVAROUTFILE", 4, Always},
    {"CUSTOM/TEXTVARSIDE", 5, Always},
    {"CUSTOM/TEXTVARSHEETNR", 6, Always},
    {"CUSTOM/TEXTVARSHEETNRRESTART", 15, Restart},
    {"CUSTOM/TEXTVARSHEETNRBACKNEXT", 22, Always},
    {"CUSTOM/TEXTVARSHEETNRBACKNEXTRESTART", 23, Restart},
    {"CUSTOM/TEXTVARTOTALSHEETS", 18, Always},
    {"CUSTOM/TEXTVARTOTALSHEETSBACKNEXT", 24, Always},
    {"CUSTOM/TEXTVARGROUPNR", 7, Always},
    {"CUSTOM/TEXTVARGROUPTOTALALL", 53, Always},
    {"CUSTOM/TEXTVARGROUPTOTALCURRENT", 28, SeveralImpositions},
    {"CUSTOM/TEXTVARSHEETINGROUP", 29, Always},
    {"CUSTOM/TEXTVARTOTALSHEETINGROUP", 30, Always},
    {"CUSTOM/TEXTVARGROUPNRRESTART", 16, Restart},
    {"CUSTOM/TEXTVARFILENAME", 8, Always},
    {"CUSTOM/TEXTVARFILENAMEX", 26, Always},
    {"CUSTOM/TEXTVARFIRSTFILENAME", 25, Always},
    {"CUSTOM/TEXTVARFIRSTFILENAMEX", 27, Always},
    {"CUSTOM/TEXTVARPAGENR", 9, Always},
    {"CUSTOM/TEXTVARPAGENRINPAGES", 20, Always},
    {"CUSTOM/TEXTVARTOTALPAGES", 21, Always},
    {"CUSTOM/TEXTVARPAGENRINPDF", 17, Always},
    {"CUSTOM/TEXTVARTOTALPAGESINPDF", 19, Always},
    {"CUSTOM/TEXTVARIMPONAME", 11, Always},
    {"CUSTOM/TEXTVARSHEETTRIM", 12, Always},
    {"CUSTOM/TEXTVARPAGETRIM", 13, Always},
    {"CUSTOM/TEXTVARWIDTH", 42, Expert},
    {"CUSTOM/TEXTVARHEIGHT", 43, Expert},
    {"CUSTOM/TEXTVARSHEETWIDTH", 44, Expert},
    {"CUSTOM/TEXTVARSHEETHEIGHT", 45, Expert},
    {"CUSTOM/TEXTVARPOSNUMBER", 50, Expert},
    {"CUSTOM/TEXTVARROWNUMBER", 51, Expert},
    {"CUSTOM/TEXTVARCOLNUMBER", 52, Expert},
    {"CUSTOM/TEXTVARDATE", 10, Always},
    {"CUSTOM/TEXTVARFORMAT", 31, Always},
    {"CUSTOM/TEXTVARIF", 33, Always},
    {"CUSTOM/TEXTVARSUBSTR", 56, Always},
};

// Bits of the list's variant key.
constexpr int KeyFirstOrOnly = 1;
constexpr int KeyAlwaysSet = 2;
constexpr int KeySeveral = 4;
constexpr int KeyModeShift = 3;

wxString RowText(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// Freezes a window for the time of a rebuild.
class FreezeGuard
{
public:
    explicit FreezeGuard(wxWindow* window) : window(window)
    {
        // A null window turns the guard into a no-op, which is how a fill without freezing runs
        // through the same code.
        if (window != nullptr)
            window->Freeze();
    }
    ~FreezeGuard()
    {
        if (window != nullptr)
            window->Thaw();
    }
    // A copy would thaw the same window a second time, while each Freeze needs exactly one Thaw.
    FreezeGuard(const FreezeGuard&) = delete;
    FreezeGuard& operator=(const FreezeGuard&) = delete;

private:
    wxWindow* window;
};

} // namespace

// The flags take bits 0 to 2 and the mode starts at bit 3, so they cannot overlap. With a mode
// value of 1, a single imposition gives 1 + 2 + 8 = 11, and a later one of several gives 2 + 4 + 8
// = 14.
int CProstredi::GetTextVariableListKey() const
{
    CSkupMont& job = *GetJob();
    const bool several = job.GetCount() > 1;
    const bool firstOrOnly = !several || job.GetFirstMontaz() == job.GetCurrentMontaz();
    return (firstOrOnly ? KeyFirstOrOnly : 0) | KeyAlwaysSet | (several ? KeySeveral : 0) |
           (GetMode() << KeyModeShift);
}

void CProstredi::FillTextVariableList(TextVariableTarget& list, bool freeze)
{
    const int key = GetTextVariableListKey();
    if (key == list.GetVariantKey())
        return;
    // A clear bit implies several impositions with a later one current, because a single
    // imposition sets it.
    const bool restart = (key & KeyFirstOrOnly) == 0;
    const bool several = (key & KeySeveral) != 0;
    // Taken from the mode directly, yet still covered by the key, which holds the whole mode.
    const bool expert = (GetMode() & DataProstredi::ModeExpert) != 0;
    FreezeGuard frozen(freeze ? list.GetWindow() : nullptr);
    list.Clear();
    for (const VariableRow& row : Rows)
    {
        const bool shown = row.condition == Always || (row.condition == Restart && restart) ||
                           (row.condition == SeveralImpositions && several) ||
                           (row.condition == Expert && expert);
        if (shown)
            list.Append(RowText(row.key), row.token);
    }
    // Stored last, so the next call compares against the state these rows were chosen for.
    list.SetVariantKey(key);
}
