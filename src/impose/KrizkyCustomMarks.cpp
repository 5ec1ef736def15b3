/*
 * Answers questions about the custom marks of a Krizky object, gathers the colours its marks use
 * and maps them to a job's colours. The queries and collectors walk custommarks and share the
 * local predicates, which decide from a mark's kind which of its colours count. CollectColours
 * takes the marks without asking whether they are switched on, while CollectSheetColours keeps to
 * what shows on one side of one sheet. Two free functions stand beside them: one finds files named
 * in imported data, the other ties copied stepping marks to their sources.
 */
#include "Krizky.h"

#include "Barvy.h"
#include "DataProstredi.h"
#include "FileType.h"
#include "Montaz.h"

#include <wx/filename.h>

namespace
{

// The kinds with a colour of their own; the centre lines' colour is that of
// MarkKindCentreLine, their show-on words those of the vertical and the
// horizontal line.
constexpr int PrinterMarkKinds[] = {MarkKindTrim, MarkKindCentre, MarkKindBleed,
                                    MarkKindReg,  MarkKindIn,     MarkKindCentreLine,
                                    MarkKindInfo, MarkKindCutMark};

bool IsSpot(const Barva& colour)
{
    return !colour.IsNone() && !colour.IsProcessColour();
}

// Kinds are bit flags, so one mask tests a whole set. For a kind outside the set fillColour may
// still hold a value, but the code here ignores it.
bool HasFill(int kind)
{
    return (kind & (CustomMark::KindRectangle | CustomMark::KindEllipse | CustomMark::KindSide |
                    CustomMark::KindNumber | CustomMark::KindText | CustomMark::KindBarcode)) != 0;
}

// Number and text marks are not in this set; MapMarkColours adds them by itself, and the outline
// colours inside rich text come through ForEachRunColour.
bool HasOutline(int kind)
{
    return (kind & (CustomMark::KindRectangle | CustomMark::KindEllipse | CustomMark::KindLine |
                    CustomMark::KindCross | CustomMark::KindBarcode)) != 0;
}

// Number marks count even when limited to the first or last sheet.
bool ChangesPerSheet(const CustomMark& mark)
{
    return mark.kind == CustomMark::KindNumber || mark.VariesPerSheet();
}

// A mark whose content is one PDF page known in advance: a PDF mark that
// does not change with the data, a strip or side mark showing a PDF page.
bool ShowsFixedPdfPage(const CustomMark& mark)
{
    if (mark.kind == CustomMark::KindPdf)
        return !mark.IsVariable();
    return (mark.kind == CustomMark::KindStrip || mark.kind == CustomMark::KindSide) &&
           mark.subkind == CustomMark::SubkindPdf;
}

// The colours and outline colours the runs of a text mark's rich text set.
template <class Use>
void ForEachRunColour(const CustomMark& mark, Use use)
{
    // One run can call use twice, once for its colour and once for its outline, and the same
    // colour comes again for each run that sets it.
    if (mark.kind != CustomMark::KindText)
        return;
    for (const TextAttr& format : mark.formats)
    {
        if (format.IsColourSpecified() && !format.GetColour().IsNone())
            use(format.GetColour());
        if (format.IsOutlineSpecified() && !format.GetOutlineColour().IsNone())
            use(format.GetOutlineColour());
    }
}

// With merge the separations go in through MergeSeparation, as CollectColours needs; without it
// through AddOrUpdate, as for the colours of one sheet.
void AddPageColours(Barvy& list, const CPdfPage& page, bool merge)
{
    for (std::size_t i = 0; i < page.colours.GetCount(); ++i)
    {
        if (merge)
            list.MergeSeparation(page.colours.Item(static_cast<int>(i)), true);
        else
            list.AddOrUpdate(page.colours.Item(static_cast<int>(i)), true, false);
    }
}

wxString WithSeparator(const wxString& folder)
{
    // An empty folder has to stay empty: LocateDataFile takes that as "not set", and a lone
    // separator would point to the root folder instead.
    if (folder.empty() || wxFileName::IsPathSeparator(folder.Last()))
        return folder;
    return folder + wxFileName::GetPathSeparator();
}

} // namespace

bool Krizky::HasPerSheetCustomMarks() const
{
    if (!IsCustomMarksOn())
        return false;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        // Asks VariesPerSheet and not ChangesPerSheet, so being a number mark is not enough here.
        if (custommarks.GetMark(i)->VariesPerSheet())
            return true;
    }
    return false;
}

FRect Krizky::GetCustomMarksExtent() const
{
    return IsCustomMarksOn() ? custommarks.GetExtent() : FRect();
}

bool Krizky::HasPerSheetMarksOnSheet() const
{
    if (!IsCustomMarksOn())
        return false;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const CustomMark& mark = *custommarks.GetMark(i);
        // Marks set on positions are left out here and answered by HasMarkOnPosition, so a mark
        // that changes per sheet belongs to one of the two queries and not to both.
        if (!mark.positions.IsOnPositions() && ChangesPerSheet(mark))
            return true;
    }
    return false;
}

bool Krizky::HasMarkOnPosition(int position) const
{
    if (!IsCustomMarksOn())
        return false;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const CustomMark& mark = *custommarks.GetMark(i);
        if (mark.positions.IsOnPositions() && ChangesPerSheet(mark) &&
            mark.positions.IsOnPosition(position))
            return true;
    }
    return false;
}

// Does not ask IsCustomMarksOn, so a spot colour counts even while the marks are switched off. The
// kind must use the colour: a line mark with a spot colour left in fillColour does not count, but
// one with a spot outline does.
bool Krizky::HasSpotColourMarks() const
{
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const CustomMark& mark = *custommarks.GetMark(i);
        if ((HasFill(mark.kind) && IsSpot(mark.fillColour)) ||
            (HasOutline(mark.kind) && IsSpot(mark.outlineColour)))
            return true;
    }
    return false;
}

// Each argument narrows the search: pdfOnly to PDF marks, onlyWhenShown to the case that custom
// marks are on, skipBackground to marks not on the background. With all three false, one variable
// mark of whatever kind is enough.
bool Krizky::HasVariableMarks(bool pdfOnly, bool onlyWhenShown, bool skipBackground) const
{
    if (onlyWhenShown && !IsCustomMarksOn())
        return false;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const CustomMark& mark = *custommarks.GetMark(i);
        if (skipBackground && mark.onBackground)
            continue;
        if (mark.IsVariable() && (!pdfOnly || mark.kind == CustomMark::KindPdf))
            return true;
    }
    return false;
}

bool Krizky::HasOuterMarks() const
{
    return markson && (bleedon || colorbaron || graybaron || stripon || infoon);
}

// Bit 1 of the mask clears the front flags and bit 2 the back flags, so 3 clears both. The result
// says whether there are marks at all, not whether a flag was set before.
bool Krizky::ClearMarkCacheFlags(int mask)
{
    const int count = custommarks.GetCount();
    for (int i = 0; i < count; ++i)
    {
        CustomMark& mark = *custommarks.GetMark(i);
        if ((mask & 1) != 0)
            mark.frontCacheFlag = false;
        if ((mask & 2) != 0)
            mark.backCacheFlag = false;
    }
    if (count > 0)
        custommarks.MarkChanged();
    return count > 0;
}

// Looks a spot colour up by name and returns a copy of the job's entry with the tint of the colour
// passed in. None, process colours and names the job does not have come back unchanged.
Barva MapToJobColour(const Barva& colour, const Barvy& jobColours)
{
    if (colour.IsNone() || colour.IsProcessColour())
        return colour;
    const int found = jobColours.FindByName(colour.GetName());
    if (found < 0)
        return colour;
    Barva mapped = jobColours.Item(found);
    return mapped.SetTint(colour.tint);
}

void Krizky::MapMarkColours(const Barvy& jobColours, Montaz* /*montaz*/)
{
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        CustomMark& mark = *custommarks.GetMark(i);
        auto map = [&](Barva& colour, bool keepOverprint)
        {
            if (!IsSpot(colour) || jobColours.FindByName(colour.GetName()) < 0)
                return;
            // The assignment below replaces the whole colour, overprint included, so the mark's
            // own setting has to be saved first.
            const bool overprint = colour.overprint;
            colour = MapToJobColour(colour, jobColours);
            // The job's entry of that name can itself be none. The colour is then marked as
            // defined and its screen colour renewed, and the saved overprint is not put back.
            if (colour.IsNone())
            {
                colour.defined = true;
                colour.UpdateScreenColour();
            }
            else if (keepOverprint)
                colour.overprint = overprint;
        };
        // Fills keep the overprint set on the mark; outlines take over that of the job's entry.
        if (HasFill(mark.kind))
            map(mark.fillColour, true);
        if (HasOutline(mark.kind) || mark.kind == CustomMark::KindNumber ||
            mark.kind == CustomMark::KindText)
            map(mark.outlineColour, false);
    }
    Barva* colours[] = {&commoncolor, &trimcolor,       &centrecolor,   &bleedcolor,  &regcolor,
                        &incolor,     &centrelinecolor, &infotextcolor, &cutmarkcolor};
    // The printer's marks go through MapToJobColour directly, so a mapped colour takes the
    // overprint of the job's entry and keeps only its tint.
    for (Barva* colour : colours)
        *colour = MapToJobColour(*colour, jobColours);
}

void Krizky::CollectColours(Barvy& list) const
{
    AddPageColours(list, custompage, true);
    for (int kind : PrinterMarkKinds)
        list.MergeSeparation(*GetMarkColour(kind), false);
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const CustomMark& mark = *custommarks.GetMark(i);
        if (ShowsFixedPdfPage(mark))
        {
            // The page's separations stand for the whole mark. A side mark is also a fill kind, so
            // without the continue its fillColour would be merged as well.
            AddPageColours(list, mark.GetPdfPage(), true);
            continue;
        }
        if (HasFill(mark.kind))
            list.MergeSeparation(mark.fillColour, false);
        if (HasOutline(mark.kind))
            list.MergeSeparation(mark.outlineColour, false);
        ForEachRunColour(mark, [&list](const Barva& colour) { list.MergeSeparation(colour, false); });
    }
}

void Krizky::CollectSheetColours(Barvy& list, int sideFlags, int sheet, bool back,
                                 bool groups, const Montaz* montaz, bool wait) const
{
    if (!markson)
        return;
    AddPageColours(list, custompage, false);
    for (int kind : PrinterMarkKinds)
    {
        const bool shown = kind == MarkKindCentreLine
                               ? IsShownOnSide(MarkKindCentreLineVert, sideFlags, groups, false) ||
                                     IsShownOnSide(MarkKindCentreLineHor, sideFlags, groups, false)
                               : IsShownOnSide(kind, sideFlags, groups, false);
        if (shown)
            list.AddOrUpdate(*GetMarkColour(kind), false, false);
    }
    // Comes after the printer's marks, whose colours are wanted even when the custom marks are
    // off. markson was tested at the top, so custmarkson alone decides here.
    if (!custmarkson)
        return;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const CustomMark& mark = *custommarks.GetMark(i);
        const uint32_t mask = static_cast<uint32_t>(sideFlags);
        // Without a montaz there is no sheet information to pass on, so the mark is asked through
        // IsShownOn, with -1 in the two places that have no value.
        const bool shown = montaz ? mark.IsShownOnSheet(mask, sheet, groups, montaz->sheets)
                                  : mark.IsShownOn(mask, -1, sheet, groups, -1);
        if (!shown)
            continue;
        if (ShowsFixedPdfPage(mark))
            AddPageColours(list, mark.GetPdfPage(), false);
        if (HasFill(mark.kind) && !mark.fillColour.IsNone())
            list.AddOrUpdate(mark.fillColour, mark.fillColour.priority, false);
        if (HasOutline(mark.kind) && !mark.outlineColour.IsNone())
            list.AddOrUpdate(mark.outlineColour, mark.outlineColour.priority, false);
        ForEachRunColour(mark, [&list](const Barva& colour) { list.AddOrUpdate(colour, false, false); });
    }
    // The pages variable PDF marks place change with the record: their
    // colours come from the job's cache of page colours.
    const DataProstredi* document = montaz ? montaz->document : nullptr;
    // Without a montaz, or with one that has no document, there is no cache to ask, and the list
    // ends with the colours gathered so far.
    if (!document)
        return;
    ForEachVariablePdfPage(sideFlags, sheet, back, groups, montaz,
                           [&](const wxString& path, int page)
                           {
                               // The cache can return null for a page; such a page adds nothing
                               // and the walk goes on with the next one.
                               if (const Barvy* colours = document->GetJobPageColours(path, page, wait))
                                   for (std::size_t c = 0; c < colours->GetCount(); ++c)
                                       list.AddOrUpdate(colours->Item(static_cast<int>(c)), true, false);
                           });
}

// Changes path only when a relative name is found; an absolute one is just tested. For "img/a.pdf"
// with default folder "/d" and data file "/jobs/list.csv" the order is /d/img/a.pdf, /d/a.pdf,
// /jobs/img/a.pdf, /jobs/a.pdf, and the first that exists wins.
bool LocateDataFile(wxString& path, const ImportFile& importSettings)
{
    // A name that is not a PDF or image type is refused before the disk is touched, even if such a
    // file exists.
    if (!IsPdfOrImageFile(path))
        return false;
    const wxFileName given(path);
    if (given.IsAbsolute())
        return wxFileName::FileExists(path);

    const wxString relativeFolders = given.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    const wxString name = given.GetFullName();
    const wxString defaultDir = WithSeparator(importSettings.GetDefaultDir());
    const wxString dataDir = WithSeparator(wxFileName(importSettings.GetFileName()).GetPath());
    wxArrayString candidates;
    if (!defaultDir.empty())
    {
        // Without folders in the given name both candidates would be the same path, so only the
        // plain one is added.
        if (!relativeFolders.empty())
            candidates.Add(defaultDir + relativeFolders + name);
        candidates.Add(defaultDir + name);
    }
    if (!dataDir.empty())
    {
        if (!relativeFolders.empty())
            candidates.Add(dataDir + relativeFolders + name);
        candidates.Add(dataDir + name);
    }
    for (const wxString& candidate : candidates)
    {
        if (wxFileName::FileExists(candidate))
        {
            wxFileName full(candidate);
            // The default folder or the data file's folder may itself be relative; the caller gets
            // a full path that no longer depends on the current directory.
            full.MakeAbsolute();
            path = full.GetFullPath();
            return true;
        }
    }
    return false;
}

// Marks are paired by index, so both lists must be in the same order; those beyond the shorter
// list stay as they are. The link itself stores the source's id, not its index.
void LinkSteppingMarks(CustomMarks& newMarks, const CustomMarks& sourceMarks,
                       int sourceImpositionId)
{
    const int count = std::min(newMarks.GetCount(), sourceMarks.GetCount());
    for (int i = 0; i < count; ++i)
    {
        CustomMark& mark = *newMarks.GetMark(i);
        const CustomMark& source = *sourceMarks.GetMark(i);
        if (mark.IsStepping() && source.IsStepping())
        {
            mark.linkImposition = sourceImpositionId;
            mark.linkMark = source.id;
        }
    }
}
