/*
 * Writes an imposition to a job file and reads it back, as a layout block followed by a parameter
 * block, each with one nested block per position. Load runs the steps in a fixed order: the layout
 * settles the grid, the number of positions and the kind, which the parameters rely on, and the
 * check of the automatic page filling needs both. The marks come last. Binary files must contain
 * both blocks and get fixed defaults for many missing values, while an XML control file may name
 * just a few values and leaves the rest of the imposition as it is.
 */
#include "Montaz.h"

#include "DataFile.h"
#include "DataProstredi.h"
#include "FirstPageCode.h"
#include "JobNavigation.h"
#include "MontazFileServices.h"
#include "SheetOrder.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int ImpositionIdTag = 17;
constexpr int ImpositionNameTag = 18;
// Block tags have the top bit set, which makes them negative as int and keeps them apart from the
// positive tags of single values.
constexpr int LayoutBlock = static_cast<int>(0x8000000Bu);
constexpr int PositionLayoutBlock = static_cast<int>(0x80000004u);
constexpr int ParamsBlock = static_cast<int>(0x8000000Au);
constexpr int PositionParamsBlock = static_cast<int>(0x80000003u);

// Limits each side of the grid read from a file, before any positions are made for it.
constexpr unsigned MaxGridSide = 1000;

unsigned Flag(bool value)
{
    return value ? 1u : 0u;
}

// "binary d": a binary file without the tag gives d, an XML file keeps the
// member.
void ReadFlag(DataFile& file, bool& member, bool binaryDefault, int tag)
{
    file.GetBoolDef(member, binaryDefault, tag);
}

// There is no separate default for binary files. A caller that needs one sets the member first, as
// LoadLayout does with setbleedbox.
void ReadFlagKept(DataFile& file, bool& member, int tag)
{
    file.GetBool(member, tag);
}

void ReadInt(DataFile& file, int32_t& member, int tag)
{
    member = file.GetIntOr(member, tag);
}

// Takes two fallbacks, one for binary files and the present value for XML files.
void ReadIntDefault(DataFile& file, int32_t& member, int binaryDefault, int tag)
{
    member = file.GetIntKeep(binaryDefault, member, tag);
}

// The file holds only locks set by the user, so the automatic lock is cleared; otherwise the flag
// just read could pass for an automatic one.
void ReadTemplateLock(DataFile& file, Mezery& gap, int tag)
{
    const int current = gap.IsUserLocked() ? 1 : 0;
    gap.locked = file.GetIntKeep(0, current, tag) != 0;
    gap.autoLocked = false;
}

void ReadGap(DataFile& file, Mezery& gap, int valueTag, int lockTag, int index)
{
    gap.value = file.GetDoubleAtOr(gap.value, valueTag, index);
    // A binary file without the lock tag means unlocked, while an XML file keeps the user's lock.
    // An automatic lock counts as unlocked in both cases.
    const int current = file.IsBinary() ? 0 : (gap.IsUserLocked() ? 1 : 0);
    gap.locked = file.GetIntAtOr(current, lockTag, index) != 0;
    gap.autoLocked = false;
}

// Writes exactly count entries, filling in default gaps where the array is shorter, so that the
// indexes in the file have no holes. Automatic locks are written as 0 and do not come back as
// locks of the user.
void WriteGaps(DataFile& file, const MezeryArray& gaps, int count, int valueTag, int lockTag)
{
    for (int i = 0; i < count; ++i)
    {
        const Mezery gap = static_cast<std::size_t>(i) < gaps.GetCount()
                               ? gaps[static_cast<std::size_t>(i)]
                               : Mezery();
        file.PutDouble2(gap.value, valueTag, i);
        file.PutInt(gap.IsUserLocked() ? 1 : 0, lockTag, i);
    }
}

// The highest page reference on the positions; -1 for blank positions.
int HighestPageReference(const PoziceArray& positions, bool oneSided)
{
    int highest = -1;
    for (const Pozice& p : positions)
    {
        highest = std::max(highest, p.GetPage(false));
        // The back of a one-sided imposition may still hold old references, which must not count.
        if (!oneSided)
            highest = std::max(highest, p.GetPage(true));
    }
    return highest;
}
} // namespace

// ---------------------------------------------------------------------------
// Writing

void Montaz::SaveLayout(DataFile& file) const
{
    // The id and the name stand before the layout block, so LoadLayout does not read them.
    file.PutUInt(static_cast<unsigned>(impoid), ImpositionIdTag);
    file.PutString(imponame, ImpositionNameTag);

    file.BeginBlock(LayoutBlock);
    file.PutUInt(Flag(freemode), 528);
    file.PutUInt(GetPositionCount(), 529);
    // A free layout has no grid and is written as 1 by 1, the same values that LoadLayout sets for
    // it; the position count above carries the real number.
    file.PutUInt(freemode ? 1u : static_cast<unsigned>(rowscount), 19);
    file.PutUInt(freemode ? 1u : static_cast<unsigned>(columnscount), 20);
    file.PutUInt(static_cast<unsigned>(impotype), 21);
    file.PutUInt(Flag(impocutstack), 425);
    file.PutUInt(static_cast<unsigned>(autoassignmaxsheet), 22);
    file.PutUInt(Flag(autoassignlimit), 23);
    file.PutUInt(Flag(autorowcols), 24);
    file.PutUInt(Flag(autofillpos), 25);
    file.PutUInt(Flag(autosizepos), 26);
    file.PutUInt(Flag(autofurthersheets), 27);
    file.PutUInt(Flag(onesided), 28);
    file.PutUInt(Flag(bindfrontback), 29);
    file.PutUInt(Flag(crossfold), 245);
    file.PutUInt(static_cast<unsigned>(cutstackcount), 426);
    file.PutUInt(static_cast<unsigned>(subtype), 249);
    file.PutUInt(Flag(autgaps), 250);
    if (impotype == 1 && subtype == 1)
        file.SetFileVersion(2);
    file.PutUInt(Flag(forcebleed), 255);
    if (forcebleed)
        file.SetFileVersion(3);
    file.PutUInt(static_cast<unsigned>(identback), 350);
    file.PutUInt(static_cast<unsigned>(identbackno), 351);
    if (identback != 0)
        file.SetFileVersion(7);
    file.PutUInt(Flag(croppages), 355);
    file.PutUInt(static_cast<unsigned>(firstpage), 336);
    file.PutUInt(static_cast<unsigned>(filldirection), 337);
    file.PutUInt(static_cast<unsigned>(workturn), 338);
    file.PutUInt(Flag(groupssheet), 69);
    file.PutUInt(static_cast<unsigned>(groupssheetcount), 70);
    file.PutUInt(Flag(foldedtogether), 478);
    file.PutUInt(static_cast<unsigned>(foldedtogethercount), 479);
    file.PutUInt(Flag(autocutter), 495);
    file.PutUInt(Flag(setbleedbox), 536);

    if (freemode)
        file.RequireFileVersion(16);
    {
        // Works out the order that the current kind has by default, to compare it with the one in
        // use. The subtype matters only for kind 1 and is passed as 0 for the others.
        const int kindSubtype = impotype == 1 ? subtype : 0;
        int defaultFirst = firstpage;
        int defaultFill = 0;
        int defaultTurn = 4;
        ComputeOrderDefaults(defaultFirst, defaultFill, defaultTurn, impotype, kindSubtype);
        const bool booklet = impotype == 1 && subtype == 0;
        // Booklets compare the whole first-page code. For the other kinds only the corner counts,
        // so a variant of the default corner does not ask for the newer version.
        const int first = booklet ? firstpage : CornerOf(firstpage);
        // Older readers only know the default order of each kind.
        if (first != defaultFirst || filldirection != defaultFill || GetWorkTurn() != defaultTurn)
            file.SetFileVersion(6);
    }

    // Each block carries the index of its position, by which LoadLayout finds it again.
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        file.PutBool(static_cast<int>(i), PositionLayoutBlock);
        positions[i].SaveLayout(file);
        file.EndBlock();
    }
    file.EndBlock();
}

// Writes sizes, margins, scaling, gaps and the parameters of the positions. Tags 69 and 70 repeat
// values of the layout block; LoadParams reads them later than LoadLayout does, so the copies here
// win.
void Montaz::SaveParams(DataFile& file) const
{
    file.BeginBlock(ParamsBlock);
    file.PutDouble(sheetrect.width, 48);
    file.PutDouble(sheetrect.height, 49);
    file.PutDouble(impomarginleft, 50);
    file.PutDouble(impomarginright, 51);
    file.PutDouble(impomargintop, 52);
    file.PutDouble(impomarginbottom, 53);
    file.PutString(sheetname, 489);
    file.PutUInt(Flag(plate), 480);
    file.PutDouble(platewidth, 481);
    file.PutDouble(plateheight, 482);
    file.PutDouble(platemarginleft, 483);
    file.PutDouble(platemarginright, 484);
    file.PutDouble(platemargintop, 485);
    file.PutDouble(platemarginbottom, 486);
    file.PutDouble(platex, 487);
    file.PutDouble(platey, 488);
    file.PutUInt(Flag(plateidentshift), 493);
    file.PutUInt(Flag(perfector), 509);
    file.PutString(platename, 490);
    file.PutUInt(Flag(plateassheet), 527);
    file.PutDouble(bleedleft, 54);
    file.PutDouble(bleedright, 55);
    file.PutDouble(bleedtop, 56);
    file.PutDouble(bleedbottom, 57);
    file.PutUInt(static_cast<unsigned>(alignhoriz), 58);
    file.PutUInt(static_cast<unsigned>(alignvert), 59);
    file.PutUInt(Flag(enablesheetalign), 537);
    file.SetFileVersion(16);
    file.PutUInt(Flag(repeat), 60);
    file.PutUInt(Flag(repeatfill), 61);
    file.PutUInt(static_cast<unsigned>(repeatcount), 62);
    file.PutUInt(Flag(repeatfrombegin), 516);
    file.PutUInt(Flag(thicknesscorr), 63);
    file.PutUInt(Flag(thicknesstogether), 64);
    file.PutUInt(Flag(thicknessapart), 65);
    file.PutDouble(thicknesssheet, 66);
    file.PutDouble(thicknessfirst, 67);
    file.PutDouble(thicknesslast, 68);
    file.PutUInt(Flag(thicknessscale), 535);
    file.PutUInt(Flag(groupssheet), 69);
    file.PutUInt(static_cast<unsigned>(groupssheetcount), 70);
    file.PutUInt(Flag(thicknesscontinue), 71);
    file.PutDouble(scaleval, 72);
    file.PutUInt(Flag(scalefit), 73);
    // Tag 74 is also set for scalenpfill, so a reader that knows only this tag still fills.
    // LoadParams clears scalefill again when tag 243 is set, which restores the original pair.
    file.PutUInt(Flag(scalefill || scalenpfill), 74);
    file.PutUInt(Flag(scalenpfill), 243);
    file.PutUInt(Flag(autosheetsize), 75);
    file.PutUInt(Flag(scale), 76);
    file.PutUInt(Flag(automargin), 77);
    file.PutUInt(Flag(nullmargin), 78);
    file.PutUInt(Flag(autobleed), 79);
    file.PutUInt(Flag(autoshift), 236);
    file.PutUInt(Flag(autosheetorientation), 328);
    file.PutUInt(Flag(shiftposfreemode), 538);
    // A copy of the grid that LoadParams reads and drops.
    file.PutUInt(freemode ? 1u : static_cast<unsigned>(rowscount), 19);
    file.PutUInt(freemode ? 1u : static_cast<unsigned>(columnscount), 20);
    file.PutDouble(lastcolumnwidth, 330);
    file.PutDouble(lastrowheight, 331);
    file.PutDouble(columngaptemplate.value, 334);
    file.PutUInt(Flag(columngaptemplate.IsUserLocked()), 335);
    file.PutDouble(rowgaptemplate.value, 332);
    file.PutUInt(Flag(rowgaptemplate.IsUserLocked()), 333);
    if (!freemode)
    {
        // There is one gap fewer than there are columns: 4 columns write gaps 0 to 2, a single
        // column writes none.
        WriteGaps(file, columngaps, columnscount - 1, 80, 235);
        WriteGaps(file, rowgaps, rowscount - 1, 81, 234);
    }
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        file.PutBool(static_cast<int>(i), PositionParamsBlock);
        positions[i].SaveParams(file);
        file.EndBlock();
    }
    file.PutUInt(Flag(lockmargins), 83);
    file.PutUInt(Flag(lockbleeds), 84);
    file.PutUInt(Flag(lockgaps), 85);
    file.PutUInt(Flag(lockpositionbleeds), 86);
    file.PutDouble(sheetmarginleft, 211);
    file.PutDouble(sheetmarginright, 212);
    file.PutDouble(sheetmargintop, 213);
    file.PutDouble(sheetmarginbottom, 214);
    file.PutUInt(static_cast<unsigned>(sheetrotatenonprint), 346);
    file.PutUInt(static_cast<unsigned>(sheetorigrot), 347);
    // An automatic sheet size switches this setting off in the file, though the member itself
    // keeps its value.
    const bool nonPrintWritten = sheetnonprint && !autosheetsize;
    file.PutUInt(Flag(nonPrintWritten), 348);
    if (nonPrintWritten)
        file.SetFileVersion(7);

    // Across the job the first imposition's repeat mode rules them all.
    int repeatModeInForce = repeatmode;
    if (document && document->IsAutoFill())
    {
        const std::vector<Montaz*> order = GetJobOrder(document);
        if (!order.empty() && order.front())
            repeatModeInForce = order.front()->repeatmode;
    }
    // The imposition's own mode is stored; the mode in force only decides about the file version.
    file.PutUInt(static_cast<unsigned>(repeatmode), 363);
    if (repeatModeInForce == 1)
        file.SetFileVersion(10);

    guidelines.Save(file);
    file.EndBlock();
}

// ---------------------------------------------------------------------------
// Reading

bool Montaz::Load(DataFile& file, int fileUnit, int fileLineUnit, bool marksFlag, bool* reportError)
{
    lastpagegroup = -1;
    const bool binary = file.IsBinary();
    // The marks of an XML file stay as they are: XML files carry none.
    SetUnits(unit, fileUnit, binary);

    if (!LoadLayout(file))
        return false;
    if (!LoadParams(file))
        return false;
    // Runs only after both blocks, because it compares the stored pages with those the finished
    // layout would get automatically. XML files skip it, since they may change a setting without
    // listing the pages.
    if (binary)
        VerifyAutoFill();
    // Failing marks end the load of a binary file only.
    if (!LoadMarks(file, fileUnit, fileLineUnit, marksFlag, reportError) && binary)
        return false;

    if (NeedsAdvancedOrder() && !IsShowAdvancedLayout(document))
        ShowAdvancedLayout(document);

    // The view starts again at the first sheet, as the sheet shown before may not exist in the
    // loaded job.
    fittowindow = true;
    currentsheet = 1;
    return true;
}

bool Montaz::LoadLayout(DataFile& file)
{
    const bool binary = file.IsBinary();
    // A missing block is an error in a binary file, but leaves the layout unchanged in an XML one.
    if (!file.EnterTag(LayoutBlock, false))
        return !binary;

    // A control file that does not name the layout kind keeps the one it has.
    bool freeLayout = freemode;
    file.GetBoolDef(freeLayout, false, 528);

    if (freeLayout)
    {
        freemode = true;
        // Starts from the present count, which stays in force when the tag is missing.
        unsigned count = GetPositionCount();
        file.GetUInt(count, 529);
        // An imposition never has fewer than one position, and a damaged
        // count must not make thousands of them.
        count = std::clamp(count, 1u, MaxPositionCount);
        // Each added position copies the last one, loses its selection and moves to the top left
        // corner of the box around all positions. The binary file then supplies its real place in
        // the position blocks.
        while (count > GetPositionCount())
        {
            Pozice added = GetPositionCount() > 0 ? positions[GetPositionCount() - 1] : Pozice();
            added.selectedfront = added.selectedback = false;
            FRect box = added.GetRect();
            for (const Pozice& p : positions)
                box.Union(p.GetRect());
            added.posleft = box.x;
            added.postop = box.y;
            // Follows the move, because the bleed rectangle depends on the new left and top.
            added.UpdateBleedRect();
            positions.Add(added);
        }
        // Surplus positions go from the end, so the remaining ones keep their indexes.
        if (count < GetPositionCount())
            positions.RemoveAt(count, GetPositionCount() - count);
        rowscount = 1;
        columnscount = 1;
    }
    else
    {
        if (freemode)
        {
            // The free positions are put into a grid while freemode is still set; only then is the
            // flag cleared and the grid resized.
            ArrangePositionsInGrid();
            freemode = false;
        }
        // A control file that does not name the grid keeps the one it has.
        unsigned rows = static_cast<unsigned>(rowscount);
        unsigned columns = static_cast<unsigned>(columnscount);
        file.GetUIntDef(rows, 1, 19);
        file.GetUIntDef(columns, 1, 20);
        // Checked while the numbers are still unsigned, so that a negative count in the file shows
        // up as a huge one and is refused here.
        if (rows < 1 || rows > MaxGridSide || columns < 1 || columns > MaxGridSide)
            return false;
        // A grid the positions cannot hold is as damaged as a bad count.
        if (!SetGridSize(rows, columns, false, nullptr))
            return false;
    }

    unsigned kind = static_cast<unsigned>(impotype);
    file.GetUInt(kind, 21);
    // Kind 2 becomes kind 0 with the cut-stack flag set. Tag 425 is not read in this case, as it
    // could clear the flag again.
    if (kind == 2)
    {
        // The old cut-stack kind.
        impotype = 0;
        impocutstack = true;
    }
    else
    {
        impotype = static_cast<int32_t>(kind);
        ReadFlag(file, impocutstack, false, 425);
    }
    ReadInt(file, autoassignmaxsheet, 22);
    ReadFlagKept(file, autoassignlimit, 23);
    ReadFlagKept(file, autorowcols, 24);
    ReadFlagKept(file, autofillpos, 25);
    ReadFlagKept(file, autosizepos, 26);
    ReadFlagKept(file, autofurthersheets, 27);
    ReadFlagKept(file, onesided, 28);
    ReadFlagKept(file, bindfrontback, 29);
    // A binary file without this tag takes the preference of the document instead of a fixed
    // value.
    ReadFlag(file, crossfold, GetCrossPreference(document, crossfold), 245);
    ReadInt(file, cutstackcount, 426);
    ReadInt(file, subtype, 249);
    ReadFlag(file, autgaps, false, 250);
    ReadFlag(file, forcebleed, false, 255);

    // Must come after the kind and the subtype, which choose the defaults, and before tags 336 to
    // 338, which replace them. A binary file without those tags thus gets the usual order of its
    // kind, not the order this object had before.
    if (binary)
        ComputeOrderDefaults(firstpage, filldirection, workturn, impotype,
                             impotype == 1 ? subtype : 0);

    ReadIntDefault(file, identback, 0, 350);
    unsigned identNumber = 0;
    // Tag 502 is consulted only when 351 is missing; SaveLayout writes 351.
    if (file.FindUInt(identNumber, 351))
        identbackno = static_cast<int32_t>(identNumber);
    else
        ReadIntDefault(file, identbackno, 0, 502);
    ReadFlag(file, croppages, true, 355);
    ReadInt(file, firstpage, 336);
    ReadInt(file, filldirection, 337);
    ReadInt(file, workturn, 338);
    // Has to follow the reading of tag 338, since it overrides that value.
    if (file.GetFileVersion() < 12 && impocutstack && binary)
        workturn = 4;

    ReadFlagKept(file, groupssheet, 69);
    ReadInt(file, groupssheetcount, 70);
    ReadFlag(file, foldedtogether, false, 478);
    ReadInt(file, foldedtogethercount, 479);
    ReadFlag(file, autocutter, false, 495);
    if (binary)
        setbleedbox = true;
    ReadFlagKept(file, setbleedbox, 536);

    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        // Every position needs its block in a binary file, while an XML file may list just the
        // ones it changes. The block is left again after each position, so that the next index is
        // looked up at the same level.
        if (file.FindValue(i, PositionLayoutBlock))
        {
            if (!positions[i].LoadLayout(file))
                return false;
            file.LeaveBlock();
        }
        else if (binary)
            return false;
    }

    file.LeaveBlock();
    // Assumed for now; VerifyAutoFill clears it when the stored rotations differ from the
    // automatic ones.
    autorotatepositions = true;
    return true;
}

// Expects LoadLayout to have run: the loops go by the grid, the gaps and the positions it made,
// and the conversions for older versions look at the kind and the cut-stack flag it read.
bool Montaz::LoadParams(DataFile& file)
{
    const bool binary = file.IsBinary();
    if (!file.EnterTag(ParamsBlock, false))
        return !binary;

    // These come first so that the tags of single gaps and positions further down can still
    // override them.
    if (!binary)
    {
        // Values of control files that set a whole grid at once.
        double common = 0;
        if (file.FindDouble(common, 498))
        {
            for (int c = 0; c < columnscount; ++c)
                SetColumnWidth(c, common);
            // Automatic sizing is switched off, or it could replace the width just given.
            autosizepos = false;
        }
        if (file.FindDouble(common, 499))
        {
            for (int r = 0; r < rowscount; ++r)
                SetRowHeight(r, common);
            autosizepos = false;
        }
        if (file.FindDouble(common, 500) && !freemode)
        {
            for (int i = 0; i + 1 < columnscount; ++i)
            {
                SetColumnGap(i, common);
                // The gaps are locked as the user's own choice, and the template gets the same
                // value and lock. A free layout has no gaps and skips this.
                if (static_cast<std::size_t>(i) < columngaps.GetCount())
                    columngaps[static_cast<std::size_t>(i)].SetLock(true);
            }
            columngaptemplate = Mezery(common, true);
        }
        if (file.FindDouble(common, 501) && !freemode)
        {
            for (int i = 0; i + 1 < rowscount; ++i)
            {
                SetRowGap(i, common);
                if (static_cast<std::size_t>(i) < rowgaps.GetCount())
                    rowgaps[static_cast<std::size_t>(i)].SetLock(true);
            }
            rowgaptemplate = Mezery(common, true);
        }
    }

    file.GetDouble(sheetrect.width, 48);
    file.GetDouble(sheetrect.height, 49);
    // Negative sizes from a damaged file become 0.
    sheetrect.width = std::max(sheetrect.width, 0.0);
    sheetrect.height = std::max(sheetrect.height, 0.0);
    file.GetDouble(impomarginleft, 50);
    file.GetDouble(impomarginright, 51);
    file.GetDouble(impomargintop, 52);
    file.GetDouble(impomarginbottom, 53);
    file.GetString(sheetname, 489);
    ReadFlag(file, plate, false, 480);
    double plateSize = -1;
    // A missing or negative plate size leaves the present one alone.
    if (file.FindDouble(plateSize, 481) && plateSize >= 0)
        platewidth = plateSize;
    plateSize = -1;
    if (file.FindDouble(plateSize, 482) && plateSize >= 0)
        plateheight = plateSize;
    file.GetDouble(platemarginleft, 483);
    file.GetDouble(platemarginright, 484);
    file.GetDouble(platemargintop, 485);
    file.GetDouble(platemarginbottom, 486);
    file.GetDouble(platex, 487);
    file.GetDouble(platey, 488);
    ReadFlagKept(file, plateidentshift, 493);
    ReadFlagKept(file, perfector, 509);
    file.GetString(platename, 490);
    if (binary)
        plateassheet = false;
    ReadFlagKept(file, plateassheet, 527);
    file.GetDouble(bleedleft, 54);
    file.GetDouble(bleedright, 55);
    file.GetDouble(bleedtop, 56);
    file.GetDouble(bleedbottom, 57);
    ReadInt(file, alignhoriz, 58);
    ReadInt(file, alignvert, 59);
    ReadFlagKept(file, enablesheetalign, 537);
    ReadFlagKept(file, repeat, 60);
    ReadFlagKept(file, repeatfill, 61);
    ReadInt(file, repeatcount, 62);
    ReadFlag(file, repeatfrombegin, false, 516);
    // The version rules below change values already read, so each of them stands after the tags it
    // overrides.
    const int version = file.GetFileVersion();
    // Cut stacks of older versions always repeated from the first page.
    if (version < 16 && impocutstack && repeat)
        repeatfrombegin = true;

    ReadFlagKept(file, thicknesscorr, 63);
    // Calendars of older versions could not repeat.
    if (version <= 11 && impotype == 1 && binary)
    {
        repeatcount = 1;
        repeat = false;
    }

    ReadFlagKept(file, thicknesstogether, 64);
    ReadFlagKept(file, thicknessapart, 65);
    file.GetDouble(thicknesssheet, 66);
    file.GetDouble(thicknessfirst, 67);
    file.GetDouble(thicknesslast, 68);
    if (binary)
        thicknessscale = false;
    ReadFlagKept(file, thicknessscale, 535);
    // Older versions stored the thickness of the whole stack of sheets that
    // the positions' pages make, not of one sheet.
    if (binary && version < 16 && GetPositionCount() > 0)
    {
        const int highest = HighestPageReference(positions, onesided);
        // Widened: a damaged file may hold the largest page reference there is.
        if (highest > 1)
            thicknesssheet /= static_cast<double>((static_cast<int64_t>(highest) + 1) / 2);
    }

    ReadFlagKept(file, groupssheet, 69);
    ReadInt(file, groupssheetcount, 70);
    ReadFlagKept(file, thicknesscontinue, 71);
    file.GetDouble(scaleval, 72);
    ReadFlagKept(file, scalefit, 73);
    ReadFlagKept(file, scalefill, 74);
    ReadFlag(file, scalenpfill, false, 243);
    // The two fill modes exclude each other, and SaveParams sets tag 74 for both, so the special
    // one wins.
    if (scalenpfill)
        scalefill = false;
    ReadFlagKept(file, autosheetsize, 75);
    ReadFlagKept(file, scale, 76);
    ReadFlagKept(file, automargin, 77);
    ReadFlagKept(file, nullmargin, 78);
    ReadFlagKept(file, autobleed, 79);
    ReadFlagKept(file, autoshift, 236);
    ReadFlag(file, autosheetorientation, false, 328);
    ReadFlagKept(file, shiftposfreemode, 538);
    // The grid comes from the layout block; these copies are not used.
    unsigned unusedCount = 0;
    file.GetUInt(unusedCount, 19);
    file.GetUInt(unusedCount, 20);
    file.GetDoubleDef(lastcolumnwidth, 0.0, 330);
    file.GetDoubleDef(lastrowheight, 0.0, 331);
    file.GetDouble(columngaptemplate.value, 334);
    ReadTemplateLock(file, columngaptemplate, 335);
    file.GetDouble(rowgaptemplate.value, 332);
    ReadTemplateLock(file, rowgaptemplate, 333);

    if (!freemode)
    {
        // Bounded by the array as well as by the grid, since the two need not have the same
        // length.
        for (int i = 0; i + 1 < columnscount && static_cast<std::size_t>(i) < columngaps.GetCount();
             ++i)
            ReadGap(file, columngaps[static_cast<std::size_t>(i)], 80, 235, i);
        for (int i = 0; i + 1 < rowscount && static_cast<std::size_t>(i) < rowgaps.GetCount(); ++i)
            ReadGap(file, rowgaps[static_cast<std::size_t>(i)], 81, 234, i);
    }

    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        // Unlike in LoadLayout, a missing block is accepted in binary files too, and the position
        // keeps its parameters.
        if (!file.FindValue(i, PositionParamsBlock))
            continue;
        if (!positions[i].LoadParams(file))
            return false;
        file.LeaveBlock();
    }

    ReadFlagKept(file, lockmargins, 83);
    ReadFlagKept(file, lockbleeds, 84);
    ReadFlagKept(file, lockgaps, 85);
    ReadFlagKept(file, lockpositionbleeds, 86);
    file.GetDouble(sheetmarginleft, 211);
    file.GetDouble(sheetmarginright, 212);
    file.GetDouble(sheetmargintop, 213);
    file.GetDouble(sheetmarginbottom, 214);
    ReadIntDefault(file, sheetrotatenonprint, 2, 346);
    ReadIntDefault(file, sheetorigrot, 0, 347);
    ReadFlag(file, sheetnonprint, false, 348);
    ReadIntDefault(file, repeatmode, 0, 363);
    guidelines.Load(file);
    file.LeaveBlock();
    return true;
}

bool Montaz::LoadMarks(DataFile& file, int fileUnit, int fileLineUnit, bool marksFlag,
                       bool* reportError)
{
    // An imposition without a document uses 0 as requestor.
    const int32_t thread = document ? document->GetRequestorId() : 0;
    return marks.LoadFromJob(thread, document, file, fileUnit, fileLineUnit, marksFlag, reportError,
                             nullptr);
}

// Finds out whether the stored pages are what automatic filling would produce. If they differ,
// someone placed pages by hand, and filling is switched off so that the next update does not
// overwrite them. Stored pages and rotations are not changed here, only the two flags.
void Montaz::VerifyAutoFill()
{
    if (!autofillpos)
        return;

    // The automatic layout is computed on a copy, because UpdateAutoLayout would replace the
    // stored pages that are to be compared.
    Montaz scratch(document, 0, 0, viewwindow);
    scratch = *this;
    scratch.UpdateAutoLayout(GetDocumentMode());

    const auto differs = [&](unsigned i, bool back)
    {
        const Pozice& stored = GetPosition(i);
        // Should the automatic layout have fewer positions, its default position stands in for the
        // rest, so a page stored there counts as a difference unless it matches the default.
        const Pozice& automatic =
            i < scratch.GetPositionCount() ? scratch.GetPosition(i) : scratch.defaultposition;
        if (stored.GetPage(back) != automatic.GetPage(back) ||
            stored.GetPageGroup(back) != automatic.GetPageGroup(back))
            return true;
        // For this kind a page may be counted from the end, so equal numbers with different flags
        // mean different pages.
        if (impotype == 1)
        {
            const bool storedEnd = back ? stored.posbackfromend : stored.posfrontfromend;
            const bool automaticEnd = back ? automatic.posbackfromend : automatic.posfrontfromend;
            return storedEnd != automaticEnd;
        }
        return false;
    };

    for (int side = 0; side < (onesided ? 1 : 2); ++side)
    {
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            if (differs(i, side == 1))
            {
                // One differing page settles it: filling and automatic rotation both end, and the
                // remaining positions need no look.
                autofillpos = false;
                autorotatepositions = false;
                return;
            }
            const Pozice& automatic =
                i < scratch.GetPositionCount() ? scratch.GetPosition(i) : scratch.defaultposition;
            // A different rotation alone leaves filling on. The loop goes on, as a later position
            // may still differ in its page.
            if (positions[i].posrotation != automatic.posrotation)
                autorotatepositions = false;
        }
    }
}
