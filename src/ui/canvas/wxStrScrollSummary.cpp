// What the selected pages of a page list have in common, shown in the
// strip palette below the list (file, count and size, repeat, scale, trim
// and bleed per side), the palette's edits of trim and bleed, and the
// palette's status line.

#include "wxStrScroll.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "Montaz.h"
#include "NumberText.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "TextTable.h"
#include "wxStrPanel.h"

#include <wx/stattext.h>

#include <array>
#include <cmath>

namespace
{

// The sides in the order left, right, top, bottom, and the palette's
// numbers of the same sides (0 top, 1 right, 2 bottom, 3 left).
using Sides = std::array<double, 4>;
constexpr int PaletteSide[4] = {3, 1, 0, 2};

// This order is what PaletteSide is indexed by and what CommonSides unpacks, so all three must
// change together.
Sides SidesOf(const FSides& s)
{
    return {s.left, s.right, s.top, s.bottom};
}

// Sides and sizes compare within 0.01 mm.
double SummaryTolerance(int unit)
{
    // The base tolerance is multiplied by 100 here. Scale factors in the summary, and CommonSides,
    // use the base value and are therefore stricter.
    return GetEqualityTolerance(unit) * 100;
}

wxString SizeText(double width, double height, int unit)
{
    return FormatMsgStr2(GetText(TXT_WIDTHXHEIGHT), FormatDoubleTrim(width, 3),
                         FormatDoubleTrim(height, 3)) +
           GetUnitSuffix(unit);
}

// The four side values of one page, as turned by its rotation. The summary keeps one set as the
// reference and compares the other pages with it.
struct SideSet
{
    Sides bleed{};
    Sides fileBleed{};
    Sides trim{};
    Sides fileTrim{};
};

SideSet SideSetOf(const SourcePage& page)
{
    // The values are matched to the members by position only. As all four have the same type, a
    // swap would compile without a warning.
    return {SidesOf(page.GetRotatedSides()), SidesOf(page.GetRotatedFileSides()),
            SidesOf(page.GetRotatedTrimMargins()), SidesOf(page.GetRotatedFileTrimMargins())};
}

} // namespace

// One pass over the selected pages compares each with a reference, and the results then go to the
// palette. The first selected page supplies the repeat count; the first one that is not blank
// supplies scale, sides, size and file. The mixed flags are only ever set, so one differing page
// is enough.
void wxStrScroll::UpdatePanelFromSelection()
{
    if (!palette)
        return;
    const PageGroup& group = GetShownGroup();
    const int unit = DocumentUnit();
    const double tolerance = SummaryTolerance(unit);
    const double factorTolerance = GetEqualityTolerance(unit);

    int n = 0;
    int repeat = 0;
    bool repeatMixed = false;
    bool withSides = false;
    bool sizeMixed = false;
    bool scaleMixed = false;
    bool factorUsed = false;
    bool filesDiffer = false;
    int scaleMode = 0;
    double factor = 1;
    FPoint size;
    wxString file;
    SideSet reference;
    std::array<bool, 4> bleedMixed{}, fileBleedMixed{}, trimMixed{}, fileTrimMixed{};

    for (int i = 0; i < group.GetPageCount(); ++i)
    {
        const SourcePage& page = group.GetPage(i);
        if (!page.selected)
            continue;
        if (n++ == 0)
            repeat = page.repeatCount;
        else if (page.repeatCount != repeat)
            repeatMixed = true;
        // Blank pages count towards the number of pages and the repeat, but have no say in size,
        // scale, sides or file.
        if (page.blank)
            continue;
        // Stands before the reference is taken, so that the reference page itself is counted too.
        if (page.scaleMode == ScaleFixed)
            factorUsed = true;
        if (!withSides)
        {
            withSides = true;
            scaleMode = page.scaleMode;
            factor = page.scale;
            reference = SideSetOf(page);
            size = page.GetRotatedSize();
            file = page.GetFileName();
            continue;
        }
        const SideSet sides = SideSetOf(page);
        for (int s = 0; s < 4; ++s)
        {
            auto differs = [&](const Sides& a, const Sides& b) { return std::abs(a[s] - b[s]) > tolerance; };
            bleedMixed[s] |= differs(sides.bleed, reference.bleed);
            trimMixed[s] |= differs(sides.trim, reference.trim);
            fileTrimMixed[s] |= differs(sides.fileTrim, reference.fileTrim);
            // File bleed also counts as mixed once the file trims on that side have differed, even
            // if the bleed values themselves agree.
            fileBleedMixed[s] |= differs(sides.fileBleed, reference.fileBleed) || fileTrimMixed[s];
        }
        const FPoint pageSize = page.GetRotatedSize();
        if (std::abs(pageSize.x - size.x) > tolerance || std::abs(pageSize.y - size.y) > tolerance)
            sizeMixed = true;
        // The factors matter only between pages that both use a fixed scale; in the other modes a
        // difference in them is ignored.
        if (page.scaleMode != scaleMode ||
            (scaleMode == ScaleFixed && std::abs(page.scale - factor) > factorTolerance))
            scaleMixed = true;
        if (page.GetFileName() != file)
            filesDiffer = true;
    }

    // Without a selection the fields are emptied and switched off here, because the code below
    // relies on a first page having set the reference.
    if (n == 0)
    {
        palette->ShowRepeat(false, 0, wxString());
        palette->ShowScale(false, 0, wxString());
        palette->ClearBleed();
        palette->ClearTrim();
        palette->SetSelectionText(GetText(TXT_PAGES_NONESELECTED));
        palette->SetFileText(wxString());
        palette->RefreshContent();
        return;
    }

    // A selection of blank pages alone has no file and shows "-".
    palette->SetFileText(filesDiffer ? GetText(TXT_PAGES_FILEDIFFER)
                                     : FormatMsgStr(GetText(TXT_PAGES_FILE), withSides ? file : wxString("-")));

    wxString sizeText = "-";
    if (sizeMixed)
        sizeText = GetText(TXT_PAGES_SIZEDIFFERENT);
    else if (size.x != 0 && size.y != 0)
    {
        sizeText = SizeText(size.x, size.y, unit);
        // The scaled size is added only if a page has a fixed scale. With 210 by 297 and a factor
        // of 0.5 the second size is 105 by 148.5; a factor of 1 adds nothing.
        if (factorUsed)
        {
            if (scaleMixed)
                sizeText += " -> " + GetText(TXT_PAGES_SIZEDIFFERENT);
            else if (factor != 1)
                sizeText += " -> " + SizeText(size.x * factor, size.y * factor, unit);
        }
    }
    palette->SetSelectionText(FormatMsgIntStr(GetText(TXT_PAGES_SELECTED), n, sizeText));

    // A repeat of -1 tells the palette that the pages differ, while 0 comes with the text for a
    // value that is not set.
    if (repeatMixed)
        palette->ShowRepeat(true, -1, wxString());
    else if (repeat != 0)
        palette->ShowRepeat(true, repeat, wxString());
    else
        palette->ShowRepeat(true, 0, GetText(TXT_PAGES_NOTSET));

    if (scaleMixed)
        palette->ShowScale(true, -1, wxString());
    else
        switch (scaleMode)
        {
        case ScaleFit:
            palette->ShowScale(true, 0, GetText(TXT_PAGES_SETFIT));
            break;
        case ScaleFill:
            palette->ShowScale(true, 0, GetText(TXT_PAGES_SETFILL));
            break;
        case ScaleStretch:
            palette->ShowScale(true, 0, GetText(TXT_PAGES_SETNPFILL));
            break;
        case ScaleFixed:
            // The palette takes percent, so a factor of 1.5 is passed as 150.
            palette->ShowScale(true, factor * 100, wxString());
            break;
        default:
            palette->ShowScale(true, 0, GetText(TXT_PAGES_NOTSET));
            break;
        }

    // The loop runs in the order of SidesOf and translates each index to the palette's number:
    // index 2, the top, becomes 0. Mixed bleed is passed as -1 in place of the value, whereas
    // mixed trim has its own flag. The last argument of each note says whether the file's value
    // differs from the one in effect.
    for (int s = 0; s < 4; ++s)
    {
        const int side = PaletteSide[s];
        palette->ShowBleedValue(withSides, side, bleedMixed[s] ? -1 : reference.bleed[s]);
        palette->ShowBleedNote(withSides, side, reference.fileBleed[s], fileBleedMixed[s],
                               std::abs(reference.fileBleed[s] - reference.bleed[s]) > tolerance);
        palette->ShowTrimValue(withSides, side, reference.trim[s], trimMixed[s]);
        palette->ShowTrimNote(withSides, side, reference.fileTrim[s], fileTrimMixed[s],
                              std::abs(reference.fileTrim[s] - reference.trim[s]) > tolerance);
    }
    palette->RefreshContent();
}

// The status line needs both a palette and a current imposition, but the list is repainted in
// either case. The summary of the selection is rebuilt only on a full refresh.
void wxStrScroll::RefreshStatus(bool full)
{
    Montaz* imposition = GetStripController() ? GetStripController()->GetCurrentMontaz() : nullptr;
    if (palette && imposition)
    {
        const PageGroup& group = GetShownGroup();
        PageGroups* groups = Groups();
        // Without any page groups there is nothing to count, and the used number is 0.
        const int used = groups && groups->GetGroupCount() > 0
                             ? groups->CountTaggedPages(groupId, GetImpositionTag())
                             : 0;
        palette->SetStatusLine(FormatMsgInt2(GetText(TXT_PAGES_INFO), group.GetPageCount(), used));
        if (full)
            UpdatePanelFromSelection();
    }
    Refresh();
}

// ---- common values and the palette's edits ----

namespace
{

// Gives the value each side has in common over the selected pages, with -1 for a side that
// differs. Left sides of 3, 3 and 5 end as -1, and a further 3 does not bring the value back.
// Without a selection the result is false and all four are -1. Unlike the summary, this includes
// blank pages.
bool CommonSides(const PageGroup& group, int unit, bool bleed, double& left, double& right, double& top,
                 double& bottom)
{
    Sides common{-1, -1, -1, -1};
    bool any = false;
    const double tolerance = GetEqualityTolerance(unit);
    for (int i = 0; i < group.GetPageCount(); ++i)
    {
        const SourcePage& page = group.GetPage(i);
        if (!page.selected)
            continue;
        const Sides sides = SidesOf(bleed ? page.GetRotatedSides() : page.GetRotatedTrimMargins());
        if (!any)
            common = sides;
        else
            for (int s = 0; s < 4; ++s)
                if (std::abs(sides[s] - common[s]) >= tolerance)
                    common[s] = -1;
        any = true;
    }
    left = common[0];
    right = common[1];
    top = common[2];
    bottom = common[3];
    return any;
}

} // namespace

bool wxStrScroll::GetCommonBleed(double& left, double& right, double& top, double& bottom)
{
    return CommonSides(GetShownGroup(), DocumentUnit(), true, left, right, top, bottom);
}

bool wxStrScroll::GetCommonTrim(double& left, double& right, double& top, double& bottom)
{
    return CommonSides(GetShownGroup(), DocumentUnit(), false, left, right, top, bottom);
}

// Without commit only the page values change, with no undo step and no refresh, so a caller can
// pass interim values and finish with one committed call. That last call must still find a
// selected page, or it ends early as well.
void wxStrScroll::SetBleedOfSelection(int side, double value, bool commit)
{
    PageGroup& group = GetShownGroup();
    const int unit = DocumentUnit();
    bool any = false;
    for (int i = 0; i < group.GetPageCount(); ++i)
        if (group.GetPage(i).selected)
        {
            group.GetPageAt(i)->SetBleedSide(side, value, unit);
            any = true;
        }
    if (!commit || !any)
        return;
    group.changeStamp = -1;
    // Runs after the new values are in place and before the undo step, so that the step follows
    // the complete change.
    group.AutoOrientPages(group.autoOrientMode);
    PushUndoStep(GetText(TXT_UNDO_PAGESBLEED));
    RefreshWithLayouts();
}

// Works like SetBleedOfSelection, with the trim side and its own undo text; a change to the commit
// sequence belongs in both.
void wxStrScroll::SetTrimOfSelection(int side, double value, bool commit)
{
    PageGroup& group = GetShownGroup();
    const int unit = DocumentUnit();
    bool any = false;
    for (int i = 0; i < group.GetPageCount(); ++i)
        if (group.GetPage(i).selected)
        {
            group.GetPageAt(i)->SetTrimSide(side, value, unit);
            any = true;
        }
    // An edit that met no selected page leaves no empty undo step behind.
    if (!commit || !any)
        return;
    group.changeStamp = -1;
    group.AutoOrientPages(group.autoOrientMode);
    PushUndoStep(GetText(TXT_UNDO_PAGESTRIM));
    RefreshWithLayouts();
}
