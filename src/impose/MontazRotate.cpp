/*
 * Turns the imposition in quarter turns, resets rotations and maps window points to the sheet.
 * With a selection, each selected position turns in place; without one, positions, margins,
 * bleeds, gaps, marks and the first-page corner turn together. Automatic filling can overwrite a
 * turn, so for booklets the code tries work turns and first-page corners on the live object,
 * renumbers, and looks whether the wanted rotation survived. Failed tries leave positions altered,
 * so the caller holds copies to put back.
 */
#include "Montaz.h"

#include "DataProstredi.h"
#include "FirstPageCode.h"
#include "MontazEditServices.h"
#include "QuarterTurns.h"
#include "TextTable.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
bool IsSelected(const Pozice& p, bool oneSided)
{
    return p.selectedfront || (!oneSided && p.selectedback);
}

// Turns the position kind quarter turns (3 is one turn back).
void TurnPosition(Pozice& p, int kind, bool swapSize)
{
    if (kind == 3)
        p.RotateQuarterBack(swapSize);
    else
        for (int i = 0; i < kind; ++i)
            p.RotateQuarter(swapSize);
}

// The corner a first-page code moves to when the whole sheet turns; the
// variants +1 (along the row) and +2 (down the column) exchange under a
// quarter turn. Codes outside the corners stay.
int TurnFirstPage(int code, int kind)
{
    // Corners in clockwise order: top left, top right, bottom right, bottom left, as
    // CornerPositionIndex places them. A turn is then kind steps along this ring.
    static const int clockwise[] = {4, 8, 32, 16};
    const int corner = CornerOf(code);
    const int variant = code - corner;
    const int* at = std::find(std::begin(clockwise), std::end(clockwise), corner);
    if (at == std::end(clockwise) || variant < 0 || variant > 2 || kind < 1 || kind > 3)
        return code;
    const int turned = clockwise[(at - std::begin(clockwise) + kind) % 4];
    // Code 5 is corner 4 with variant 1; kind 1 moves it to corner 8 and makes the variant 2,
    // giving 10. A half turn keeps the variant, giving 33.
    const int turnedVariant = (kind != 2 && variant != 0) ? 3 - variant : variant;
    return turned + turnedVariant;
}

// Side values (left, right, top, bottom) after the sheet turns.
void TurnSides(double& left, double& right, double& top, double& bottom, int kind)
{
    // Copies are needed because the references are overwritten one by one. For kind 1, left 10,
    // right 20, top 30 and bottom 40 become left 40, right 30, top 10 and bottom 20.
    const double l = left, r = right, t = top, b = bottom;
    switch (kind)
    {
    case 1:
        top = l;
        left = b;
        bottom = r;
        right = t;
        break;
    case 2:
        std::swap(left, right);
        std::swap(top, bottom);
        break;
    case 3:
        top = r;
        right = b;
        bottom = l;
        left = t;
        break;
    default:
        break;
    }
}

void Reverse(MezeryArray& gaps)
{
    MezeryArray reversed;
    for (std::size_t i = gaps.GetCount(); i > 0; --i)
        reversed.Add(gaps[i - 1]);
    gaps = reversed;
}

// The page a side shows, as the automatic order compares them.
struct ShownPage
{
    int page;
    int group;
    bool fromEnd;
    bool operator==(const ShownPage& o) const
    {
        return page == o.page && group == o.group && fromEnd == o.fromEnd;
    }
};

ShownPage FrontOf(const Pozice& p, bool booklet)
{
    return ShownPage{p.GetPage(false), p.GetPageGroup(false), booklet && p.posfrontfromend};
}
} // namespace

// Index of the corner in the row-by-row list, or -1 for a code that is no plain corner, so
// variants go through CornerOf first. With 2 rows and 3 columns the corners are 0, 2, 3 and 5. The
// list may be shorter than the grid, so check the index against GetPositionCount before use.
int Montaz::CornerPositionIndex(int code) const
{
    const int rows = std::max(rowscount, 1);
    const int columns = std::max(columnscount, 1);
    switch (code)
    {
    case 4:
        return 0;
    case 8:
        return columns - 1;
    case 16:
        return (rows - 1) * columns;
    case 32:
        return columns * rows - 1;
    default:
        return -1;
    }
}

// The caller sets the wanted rotation first; this renumbers, applies the automatic rotation and
// checks that the wanted one came out, trying another work turn once if not. True leaves the new
// numbering, and perhaps the other work turn, in force. False restores the work turn but not the
// positions.
bool Montaz::KeepRotationUnderAutoRotation(int index)
{
    if (index < 0 || static_cast<unsigned>(index) >= GetPositionCount())
        return false;
    const unsigned i = static_cast<unsigned>(index);
    const int wanted = positions[i].posrotation;
    const int mode = GetDocumentMode();
    auto derive = [&]() {
        NumberPositions(positions[i].pospagefrontgrouppages, mode);
        ApplyAutoRotation(mode);
    };
    derive();
    if (positions[i].posrotation == wanted)
        return true;
    if (GetWorkTurn() == 4)
        return false;
    const int32_t savedTurn = workturn;
    workturn = workturn == 2 ? 1 : 2;
    positions[i].SetRotation(wanted);
    derive();
    if (positions[i].posrotation == wanted)
        return true;
    workturn = savedTurn;
    return false;
}

// Looks for a first-page code under which the position holds its turned rotation. Three passes
// widen the choice: variants of the current corner, then plain corners with four rotations each,
// then any of these that keeps the rotation alone. In the first two, an attempt that also keeps
// the page wins at once; otherwise the first that kept just the rotation is replayed.
bool Montaz::SearchFirstPageForRotation(int oldRotation, int quarterTurns, int index)
{
    if (index < 0 || static_cast<unsigned>(index) >= GetPositionCount())
        return false;
    const unsigned i = static_cast<unsigned>(index);
    const int target = NormalizeQuarterTurns(oldRotation + quarterTurns);
    const int home = GetNormalizedFirstPage();
    const bool booklet = impotype == 1;
    // Read before the first attempt, because each attempt renumbers the positions.
    const ShownPage page = FrontOf(positions[i], booklet);

    bool c = false;
    struct Fallback
    {
        bool found = false;
        int code = 0;
        int cornerRotation = 0;
    } fallback;

    auto turnCorner = [&](int code, int rotation) {
        const int corner = CornerPositionIndex(CornerOf(code));
        if (corner >= 0 && static_cast<unsigned>(corner) < GetPositionCount())
            positions[static_cast<unsigned>(corner)].SetRotation(rotation);
    };
    auto cornerRotation = [&](int code) {
        const int corner = CornerPositionIndex(CornerOf(code));
        return (corner >= 0 && static_cast<unsigned>(corner) < GetPositionCount())
                   ? positions[static_cast<unsigned>(corner)].posrotation
                   : -1;
    };
    // Sets the corner and tries; true when the try keeps the page as well.
    auto attempt = [&](int code) {
        firstpage = code;
        // Taken before the position is turned, since it may be the corner itself; a replay needs
        // the rotation the attempt began with.
        const int rotationBefore = cornerRotation(code);
        positions[i].SetRotation(target);
        c = KeepRotationUnderAutoRotation(index);
        const bool keeps = FrontOf(positions[i], booklet) == page;
        if (c && !keeps && !fallback.found)
            fallback = Fallback{true, code, rotationBefore};
        return c && keeps;
    };
    // Later attempts may have changed the corner and the position, so the remembered one is set up
    // again in the same order. The result comes from this replay, not from the earlier success.
    auto applyFallback = [&]() {
        firstpage = fallback.code;
        turnCorner(fallback.code, fallback.cornerRotation);
        positions[i].SetRotation(target);
        c = KeepRotationUnderAutoRotation(index);
    };

    // The variants of the current corner first, turning the corner position
    // through its four rotations for the plain corner.
    const int base = CornerOf(home);
    if (IsPlainCorner(base))
    {
        for (int code = base; code <= base + 2; ++code)
        {
            if (code == home)
                continue;
            if (code == base)
            {
                const int start = cornerRotation(code);
                // With start 1 the attempts run at 1, 2, 3 and 4. The turn after the last failure
                // sets start + 4, a full round, so the variants that follow begin from the
                // starting rotation.
                for (int s = start + 1; s <= start + 4; ++s)
                {
                    if (attempt(code))
                        return c;
                    turnCorner(code, s);
                }
            }
            else if (attempt(code))
                return c;
        }
        if (fallback.found)
        {
            applyFallback();
            return c;
        }
    }

    // Every other corner with every rotation of its position.
    static const int corners[] = {4, 8, 16, 32};
    fallback = Fallback();
    for (int corner : corners)
    {
        if (corner == home || CornerPositionIndex(corner) < 0)
            continue;
        for (int j = 0; j < 4; ++j)
        {
            turnCorner(corner, j);
            if (attempt(corner))
                return c;
        }
    }
    if (fallback.found)
    {
        applyFallback();
        return c;
    }

    // Last resort: any corner that keeps the rotation, whatever page the
    // position then shows.
    for (int corner : corners)
    {
        if (corner == home || CornerPositionIndex(corner) < 0)
            continue;
        for (int j = 0; j < 4; ++j)
        {
            turnCorner(corner, j);
            attempt(corner);
            if (c)
                return c;
        }
    }
    // No code worked: the first page goes back, while the positions stay as the last attempt left
    // them and are the caller's to restore.
    firstpage = home;
    return c;
}

// Kind 1 is a quarter turn clockwise, 2 a half turn and 3 a quarter turn back; other values do
// nothing and leave no undo step.
void Montaz::RotateLayout(int kind)
{
    if (kind < 1 || kind > 3)
        return;
    const int mode = GetDocumentMode();
    const bool booklet = impotype == 1 && subtype == 0;
    bool oneByOne = false;
    bool autoRotationLeftOn = false;

    bool anySelected = false;
    for (const Pozice& p : positions)
        anySelected = anySelected || IsSelected(p, onesided);

    if (anySelected)
    {
        oneByOne = true;
        // Serves the cancel and also gives each booklet position its starting rotation, since
        // renumbering for an earlier one may already have turned it.
        const PoziceArray original = positions;
        bool agreed = false;
        bool firstBookletPosition = true;
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            if (!IsSelected(positions[i], onesided))
                continue;
            int w = kind;
            // The back is seen mirrored, so a quarter turn of a position
            // selected only there runs the other way.
            if (!onesided && positions[i].selectedback && !positions[i].selectedfront && w != 2)
                w = 4 - w;
            const int index = static_cast<int>(i);

            if (freemode)
                TurnPosition(positions[i], w, true);
            else if (booklet && IsAutoFillActive(mode))
            {
                const PoziceArray beforeThis = positions;
                const int start = original[i].posrotation;
                bool kept = false;
                // Just the first selected position may move the first-page corner. Later ones must
                // hold under what it settled, or its result could be lost.
                if (firstBookletPosition)
                {
                    firstBookletPosition = false;
                    const int corner = CornerPositionIndex(CornerOf(GetNormalizedFirstPage()));
                    if (corner == index)
                    {
                        TurnPosition(positions[i], w, false);
                        kept = KeepRotationUnderAutoRotation(index) ||
                               SearchFirstPageForRotation(start, w, index);
                    }
                    else if (corner < 0 || static_cast<unsigned>(corner) >= GetPositionCount())
                        kept = SearchFirstPageForRotation(start, w, index);
                    else
                    {
                        // Before the first page is moved, the corner position is turned: from 1 it
                        // tries 2, 3 and 0. The wanted rotation is set anew each time because the
                        // try before may have changed it.
                        const int cornerStart = positions[static_cast<unsigned>(corner)].posrotation;
                        for (int attempt = 0; attempt < 3 && !kept; ++attempt)
                        {
                            positions[static_cast<unsigned>(corner)].SetRotation(
                                (cornerStart + 1 + attempt) % 4);
                            positions[i].SetRotation(start + w);
                            kept = KeepRotationUnderAutoRotation(index);
                        }
                        if (!kept)
                            kept = SearchFirstPageForRotation(start, w, index);
                    }
                }
                else if (!agreed)
                {
                    positions[i].SetRotation(start + w);
                    kept = KeepRotationUnderAutoRotation(index);
                }

                if (kept)
                    autoRotationLeftOn = true;
                else
                {
                    // Once the user has agreed, neither the question nor the tries are repeated
                    // for the rest of the selection.
                    if (!agreed && !AskAutoFillOff(document))
                    {
                        // Cancel: every position as it was, no undo step.
                        positions = original;
                        return;
                    }
                    agreed = true;
                    positions = beforeThis;
                    positions[i].SetRotation(start + w);
                }
            }
            else
            {
                TurnPosition(positions[i], w, false);
                if (IsAutoFillActive(mode) && GetWorkTurn() != 4)
                {
                    RotateTurnPartner(index);
                    autoRotationLeftOn = true;
                }
            }
        }
        if (agreed)
            autoRotationLeftOn = false;
    }
    else
    {
        firstpage = TurnFirstPage(GetNormalizedFirstPage(), kind);
        const double sheetWidth = sheetrect.width;
        const double sheetHeight = sheetrect.height;
        const double x0 = sheetrect.x;
        const double y0 = sheetrect.y;

        if (freemode)
        {
            for (Pozice& p : positions)
            {
                // Copies, because posleft is overwritten before postop needs it. On a sheet 100
                // wide and 70 high at the origin, a position at 10, 20 sized 30 by 15 goes for
                // kind 1 to left 70 - 20 - 15 = 35 and top 10.
                const double x = p.posleft, y = p.postop, w = p.poswidth, h = p.posheight;
                if (kind == 1)
                {
                    p.posleft = sheetHeight - (y - y0) - h;
                    p.postop = x - x0 + y0;
                }
                else if (kind == 2)
                {
                    p.posleft = sheetWidth - (x - x0) - w;
                    p.postop = sheetHeight - (y - y0) - h;
                }
                else
                {
                    p.posleft = y - y0 + x0;
                    p.postop = sheetWidth - (x - x0) - w;
                }
            }
            // Top left, top right, bottom left, bottom right.
            const int32_t tl = cornerpositions[0], tr = cornerpositions[1],
                          bl = cornerpositions[2], br = cornerpositions[3];
            const int32_t turned[3][4] = {{bl, tl, br, tr}, {br, bl, tr, tl}, {tr, br, tl, bl}};
            std::copy(std::begin(turned[kind - 1]), std::end(turned[kind - 1]), cornerpositions);
        }
        else
        {
            const int rows = rowscount;
            const int columns = columnscount;
            PoziceArray turned;
            turned.Add(Pozice(), GetPositionCount());
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= columns; ++c)
                {
                    // Indexes count row by row, and after a quarter turn the grid is rows wide.
                    // With 2 rows and 3 columns the first position goes to 1 * 2 - 1 = 1 for kind
                    // 1, to 3 * 2 - 1 = 5 for kind 2 and to 2 * 2 + 0 = 4 for kind 3.
                    const unsigned from = static_cast<unsigned>((r - 1) * columns + c - 1);
                    int to = 0;
                    if (kind == 1)
                        to = c * rows - r;
                    else if (kind == 2)
                        to = columns * (rows - r + 1) - c;
                    else
                        to = (columns - c) * rows + r - 1;
                    if (from < GetPositionCount() && static_cast<unsigned>(to) < turned.GetCount())
                        turned[static_cast<unsigned>(to)] = positions[from];
                }
            positions = turned;
        }

        for (Pozice& p : positions)
        {
            TurnPosition(p, kind, true);
            p.UpdateBleedRect();
        }

        TurnSides(impomarginleft, impomarginright, impomargintop, impomarginbottom, kind);
        TurnSides(bleedleft, bleedright, bleedtop, bleedbottom, kind);
        if (kind != 2)
        {
            // Exchanged only now, because the mapping above works with the old sheet size and
            // grid, while the marks below need the new orientation.
            std::swap(sheetrect.width, sheetrect.height);
            std::swap(arearect.width, arearect.height);
            std::swap(rowscount, columnscount);
        }
        // Marks set to turn with the sheet turn with it, told how the sheet
        // now lies.
        marks.GetCustomMarks().RotateSheetMarks(kind,
                                                static_cast<uint32_t>(GetSheetOrientation()));

        // A clockwise turn makes rows into columns from right to left, so the row gaps are
        // reversed, while columns become rows in the same order. Row gaps 2, 5 and column gaps 1,
        // 3, 4 become row gaps 1, 3, 4 and column gaps 5, 2.
        MezeryArray oldRows = rowgaps;
        MezeryArray oldColumns = columngaps;
        if (kind == 1)
        {
            Reverse(oldRows);
            rowgaps = oldColumns;
            columngaps = oldRows;
        }
        else if (kind == 3)
        {
            Reverse(oldColumns);
            rowgaps = oldColumns;
            columngaps = oldRows;
        }
        else
        {
            Reverse(rowgaps);
            Reverse(columngaps);
        }

        if (kind != 2)
        {
            // A work turn resolved to 1 becomes 2 just for a one-sided, automatically filled grid;
            // otherwise a 2 becomes 1 and other values stay.
            if (onesided && !freemode && IsAutoFillActive(mode) && ResolveWorkTurn(workturn) == 1)
                workturn = 2;
            else if (GetWorkTurnFor(workturn) == 2)
                workturn = 1;

            if (!(booklet && crossfold))
            {
                if (mode == DataProstredi::ModeExpert)
                {
                    // 0 and 1 change places, but 2, 3, 4 and 6 do not return: 2 becomes 1 and, at
                    // the next quarter turn, 0.
                    switch (filldirection)
                    {
                    case 0:
                    case 2:
                    case 3:
                    case 4:
                    case 6:
                        filldirection = 1;
                        break;
                    default:
                        filldirection = 0;
                        break;
                    }
                }
                else
                    filldirection = 1;
            }
        }

        if (IsAutoFillActive(mode) && GetPositionCount() > 0)
        {
            const int group = positions[0].pospagefrontgrouppages;
            // Numbering is tried on a copy, so that if the automatic order would show other front
            // pages, the turned positions stay as they are and automatic filling is switched off
            // instead.
            Montaz copy(*this);
            copy.NumberPositions(group, mode);
            bool same = copy.GetPositionCount() == GetPositionCount();
            for (unsigned i = 0; same && i < GetPositionCount(); ++i)
                same = FrontOf(copy.positions[i], impotype == 1) ==
                       FrontOf(positions[i], impotype == 1);
            if (same)
            {
                NumberPositions(group, mode);
                autoRotationLeftOn = true;
            }
            else
                autofillpos = false;
        }
    }

    if (!booklet)
    {
        if (GetWorkTurn() == 4 || !autoRotationLeftOn)
            autorotatepositions = false;
    }
    else if (!autoRotationLeftOn && (oneByOne || rowscount == columnscount))
    {
        // A booklet turned as a whole on a grid that is not square does not get here and keeps its
        // automatic rotation setting. Quick mode gives up the rotation alone.
        autorotatepositions = false;
        if (mode != DataProstredi::ModeQuick)
            autorowcols = autofillpos = false;
    }

    SetLayoutValid(false);
    if (document)
    {
        document->RefreshViews(true, false);
        document->PushUndo(GetText(TXT_UNDO_ROTATE));
    }
}

// Works on the selection, or on every position when nothing is selected, but switches automatic
// rotation on for the whole imposition either way.
void Montaz::ResetPositions()
{
    bool anySelected = false;
    for (const Pozice& p : positions)
        anySelected = anySelected || IsSelected(p, onesided);
    for (Pozice& p : positions)
    {
        if (anySelected && !IsSelected(p, onesided))
            continue;
        // Back by the shorter way round; a damaged rotation is brought into
        // range by the first step.
        for (int step = 0; step < 8 && p.posrotation != 0; ++step)
        {
            // The sign picks the direction, and the limit of eight steps ends the loop whatever
            // value the rotation held.
            if (p.posrotation < 0)
                p.RotateQuarter(false);
            else
                p.RotateQuarterBack(false);
        }
        p.posrotback180 = false;
        p.posshift = 0;
    }
    autorotatepositions = true;
    VerifyAutoFill();
    SetLayoutValid(false);
    if (document)
    {
        document->RefreshViews(true, false);
        document->PushUndo(GetText(TXT_UNDO_RESET));
    }
}

void Montaz::WindowToSheetPoint(FPoint& out, const wxPoint& point, bool* back) const
{
    // The point counts from the visible corner of the canvas, so the scroll is added before the
    // view converts it.
    const wxPoint scrolled = point + GetCanvasScrollPixels(viewwindow);
    // The back is shown mirrored across the sheet or the content, whichever
    // reaches further right, as every other mirrored back side is.
    const double mirrorWidth =
        std::max(sheetrect.x + sheetrect.width, arearect.x + arearect.width);
    view.ToSheetPoint(out, scrolled, back, mirrorWidth, onesided);
}
