/*
 * Builds numbered output names and answers questions about an imposition's grid: whether pages
 * need clipping, whether two impositions match, and how many cut stacks the page order implies.
 * The grid functions share one storage order, row after row, in the positions array. The clipping
 * answer is cached in clipstate, which SetLayoutValid(false) resets, so a changed layout has to be
 * reported there before the answer is asked for again.
 */
#include "MontazUtil.h"

#include "FSides.h"
#include "Montaz.h"

#include <wx/filename.h>

wxString MakeNumberedFileName(const wxString& path, const wxString& suffix, int number, int width)
{
    // The folder part stays as the caller wrote it; only the file name is
    // rebuilt.
    const size_t separator = path.find_last_of(wxFileName::GetPathSeparators());
    // Without a separator the folder is empty and the whole path is the file name.
    const size_t nameStart = separator == wxString::npos ? 0 : separator + 1;
    const wxString folder = path.Left(nameStart);
    const wxString file = path.Mid(nameStart);
    // A leading dot starts a hidden name, not an extension.
    const size_t dot = file.rfind('.');
    const bool hasExtension = dot != wxString::npos && dot > 0;
    const wxString name = hasExtension ? file.Left(dot) : file;
    // The extension keeps its dot, so joining the parts again needs no separator, and a name
    // without an extension gains none.
    const wxString extension = hasExtension ? file.Mid(dot) : wxString();

    wxString numbered = name;
    if (number > 0)
    {
        // The width is a minimum: 7 at width 3 gives "_007", while 1234 stays whole.
        if (width > 1)
            numbered += wxString::Format("_%0*i", width, number);
        else
            numbered += wxString::Format("_%i", number);
    }
    // With number 7, width 3 and suffix "_A", "out/job.pdf" becomes "out/job_007_A.pdf".
    numbered += suffix;
    return folder + numbered + extension;
}

// Pages that are not cropped always report true and grid layouts with cropping report false. Only
// cropped pages in free mode need the overlap test, whose result is kept in clipstate: 0 not yet
// known, 1 some bleeds overlap, 2 none do.
bool Montaz::MustClipPages()
{
    if (!croppages)
        return true;
    if (!freemode)
        return false;
    if (clipstate == 0)
    {
        // Starts from "no overlap", which is also the answer for fewer than two positions. The
        // first overlapping pair sets 1, and that value ends the outer loop as well.
        clipstate = 2;
        const unsigned count = GetPositionCount();
        for (unsigned i = 0; i < count && clipstate == 2; ++i)
        {
            const FRect first = positions[i].GetBleedRect();
            // Starting behind i tests each pair once and never a position against itself.
            for (unsigned j = i + 1; j < count; ++j)
            {
                if (first.OverlapsClearly(positions[j].GetBleedRect(), unit))
                {
                    clipstate = 1;
                    break;
                }
            }
        }
    }
    return clipstate == 1;
}

// Rows count from 0 here, unlike in GetPositionAt as UpdateAutoCutStackCount uses it. A row
// outside the grid changes nothing.
void Montaz::SetRowHeight(int row, double height)
{
    if (row < 0 || row >= rowscount)
        return;
    for (int column = 0; column < columnscount; ++column)
    {
        // With 4 columns, row 1 and column 2 give index 6. The array may hold fewer positions than
        // the grid has cells, hence the check before each access.
        const unsigned index = static_cast<unsigned>(row * columnscount + column);
        if (index < GetPositionCount())
            positions[index].SetHeight(height);
    }
}

void Montaz::SetColumnWidth(int column, double width)
{
    if (column < 0 || column >= columnscount)
        return;
    for (int row = 0; row < rowscount; ++row)
    {
        // Consecutive cells of a column lie columnscount entries apart: with 4 columns, column 2
        // is at 2, 6, 10 and so on.
        const unsigned index = static_cast<unsigned>(row * columnscount + column);
        if (index < GetPositionCount())
            positions[index].SetWidth(width);
    }
}

namespace
{

// Two gaps of equal size still differ when either lock flag differs. The counts are compared first
// so that the loop stays inside both arrays.
bool SameGaps(const MezeryArray& a, const MezeryArray& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (std::size_t i = 0; i < a.GetCount(); ++i)
    {
        if (!(a[i].value == b[i].value) || a[i].locked != b[i].locked ||
            a[i].autoLocked != b[i].autoLocked)
            return false;
    }
    return true;
}

} // namespace

// Compares settings, positions and marks, and stops at the first difference. Lengths are compared
// as stored, without converting units. Of the sheet rectangle only width and height count, not its
// place. A new setting that should make two impositions differ has to be added here.
bool Montaz::IsEqual(const Montaz& o) const
{
    // Doubles compare with == so that a NaN differs from everything.
    if (autocutter != o.autocutter || sheetname != o.sheetname || platename != o.platename ||
        plateidentshift != o.plateidentshift || perfector != o.perfector ||
        plateassheet != o.plateassheet || !(platex == o.platex) || !(platey == o.platey) ||
        !(platewidth == o.platewidth) || !(plateheight == o.plateheight) ||
        DiffersExactly(
            FSides(platemarginleft, platemarginright, platemargintop, platemarginbottom),
            FSides(o.platemarginleft, o.platemarginright, o.platemargintop, o.platemarginbottom)))
        return false;

    if (plate != o.plate || foldedtogether != o.foldedtogether ||
        foldedtogethercount != o.foldedtogethercount || repeatmode != o.repeatmode ||
        croppages != o.croppages || identback != o.identback || identbackno != o.identbackno ||
        sheetrotatenonprint != o.sheetrotatenonprint || sheetorigrot != o.sheetorigrot ||
        sheetnonprint != o.sheetnonprint || workturn != o.workturn ||
        impocutstack != o.impocutstack || filldirection != o.filldirection ||
        firstpage != o.firstpage || autosheetorientation != o.autosheetorientation ||
        forcebleed != o.forcebleed || subtype != o.subtype || autgaps != o.autgaps ||
        orderindex != o.orderindex || crossfold != o.crossfold || impoid != o.impoid ||
        imponame != o.imponame)
        return false;

    // Gaps count only outside free mode. If just one of the two is in free mode, the comparison at
    // the end still tells them apart, whichever object the call is made on.
    if (!freemode && (!SameGaps(rowgaps, o.rowgaps) || !SameGaps(columngaps, o.columngaps)))
        return false;

    // Must come before the loop, which indexes both arrays with the same i.
    if (GetPositionCount() != o.GetPositionCount())
        return false;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        if (!positions[i].IsSameAs(o.positions[i]))
            return false;
    }

    if (!marks.IsEqual(o.marks) || !marks.GetImportFile().IsSameAs(o.marks.GetImportFile()))
        return false;

    if (rowscount != o.rowscount || columnscount != o.columnscount ||
        !(sheetrect.width == o.sheetrect.width) || !(sheetrect.height == o.sheetrect.height) ||
        DiffersExactly(
            FSides(sheetmarginleft, sheetmarginright, sheetmargintop, sheetmarginbottom),
            FSides(o.sheetmarginleft, o.sheetmarginright, o.sheetmargintop, o.sheetmarginbottom)) ||
        DiffersExactly(
            FSides(impomarginleft, impomarginright, impomargintop, impomarginbottom),
            FSides(o.impomarginleft, o.impomarginright, o.impomargintop, o.impomarginbottom)) ||
        DiffersExactly(FSides(bleedleft, bleedright, bleedtop, bleedbottom),
                       FSides(o.bleedleft, o.bleedright, o.bleedtop, o.bleedbottom)))
        return false;

    if (automargin != o.automargin || autobleed != o.autobleed || nullmargin != o.nullmargin ||
        autoassignmaxsheet != o.autoassignmaxsheet || autoassignlimit != o.autoassignlimit ||
        thicknesscontinue != o.thicknesscontinue || autorowcols != o.autorowcols ||
        autofillpos != o.autofillpos || autosizepos != o.autosizepos ||
        autofurthersheets != o.autofurthersheets || onesided != o.onesided ||
        bindfrontback != o.bindfrontback || scale != o.scale || !(scaleval == o.scaleval) ||
        scalefit != o.scalefit || scalefill != o.scalefill || scalenpfill != o.scalenpfill ||
        autosheetsize != o.autosheetsize || alignhoriz != o.alignhoriz ||
        alignvert != o.alignvert || repeat != o.repeat || repeatfill != o.repeatfill ||
        repeatcount != o.repeatcount || autoshift != o.autoshift ||
        thicknesscorr != o.thicknesscorr || thicknesstogether != o.thicknesstogether ||
        thicknessapart != o.thicknessapart || !(thicknesssheet == o.thicknesssheet) ||
        !(thicknessfirst == o.thicknessfirst) || thicknessscale != o.thicknessscale ||
        groupssheet != o.groupssheet || groupssheetcount != o.groupssheetcount ||
        impotype != o.impotype || autorotatepositions != o.autorotatepositions ||
        identbackavailable != o.identbackavailable)
        return false;

    return freemode == o.freemode && enablesheetalign == o.enablesheetalign;
}

namespace
{

// The page a cell must hold at step k of an in-order walk: k one-sided;
// front 2k with back 2k + 1 two-sided.
bool CellInSequence(const Pozice& cell, int k, bool oneSided)
{
    if (oneSided)
        return cell.GetPage(false) == k;
    // At step 2 the front must hold page 4 and the back page 5.
    return cell.GetPage(false) == 2 * k && cell.GetPage(true) == 2 * k + 1;
}

} // namespace

// Works out cutstackcount from where the pages lie, for impotype 0 only. It finds page 0, then
// checks whether the pages run on along its row, which gives the number of columns, or along its
// column, which gives the number of rows. If neither fits, the old count stays.
void Montaz::UpdateAutoCutStackCount()
{
    if (impotype != 0)
        return;
    const int rows = rowscount;
    const int columns = columnscount;
    if (rows == 1 || columns == 1)
    {
        cutstackcount = 1;
        return;
    }

    // The first page as the numbering finds it: columns from the left,
    // rows from the top within a column.
    int startRow = 0;
    int startColumn = 0;
    // A startRow of 0 means "not found yet", which works because rows count from 1, and it also
    // ends the outer loop once the inner one breaks.
    for (int c = 1; c <= columns && startRow == 0; ++c)
    {
        for (int r = 1; r <= rows; ++r)
        {
            const Pozice& cell = GetPositionAt(static_cast<unsigned>(r), static_cast<unsigned>(c));
            // Page 0 may also be found on a back. Both walks then fail at their first step, which
            // wants page 0 in front and page 1 behind, and the count stays.
            if (cell.GetPage(false) == 0 || (!onesided && cell.GetPage(true) == 0))
            {
                startRow = r;
                startColumn = c;
                break;
            }
        }
    }
    if (startRow == 0)
        return;

    // From the last column the walk goes left, otherwise right. In a two-sided row of 3 starting
    // at column 3, columns 3, 2 and 1 must hold pages 0/1, 2/3 and 4/5.
    const int columnStep = startColumn == columns ? -1 : 1;
    bool match = true;
    for (int c = startColumn, k = 0; c >= 1 && c <= columns; c += columnStep, ++k)
    {
        const Pozice& cell =
            GetPositionAt(static_cast<unsigned>(startRow), static_cast<unsigned>(c));
        if (!CellInSequence(cell, k, onesided))
        {
            match = false;
            break;
        }
    }
    // The row is tried first, so it wins if both directions would match.
    if (match)
    {
        cutstackcount = columns;
        return;
    }

    const int rowStep = startRow == rows ? -1 : 1;
    for (int r = startRow, k = 0; r >= 1 && r <= rows; r += rowStep, ++k)
    {
        const Pozice& cell =
            GetPositionAt(static_cast<unsigned>(r), static_cast<unsigned>(startColumn));
        // A break in the sequence here leaves cutstackcount at its earlier value.
        if (!CellInSequence(cell, k, onesided))
            return;
    }
    cutstackcount = rows;
}
