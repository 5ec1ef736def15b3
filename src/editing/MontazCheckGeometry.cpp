// Preflight check of the sheet geometry: the sheet against the area the
// layout needs, margins and bleeds, the non-printable area of the press,
// work-and-turn symmetry, the plate, thickness correction, automatic
// positions with scaling and overlapping positions of a free layout.

#include "BleedWarning.h"
#include "ErrorMessages.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "Montaz.h"
#include "NumberText.h"
#include "TextTable.h"

#include <cmath>

namespace
{

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// Takes finished text, not a key, because several messages here join two table texts with a line
// break. The nullptr and 0 arguments mean that no sheet or record is named.
void AddPlain(ErrorMessages& list, int code, const wxString& text)
{
    list.Add(code, text, nullptr, 0, nullptr, false);
}

// Works in two steps: the numbers first fill the WIDTHXHEIGHT text, and the result then fills the
// message found under the given key. The unit suffix is attached to the height alone, so it
// appears once, after the second number.
wxString SizeText(const char* key, double width, double height, int unit)
{
    const wxString size = FormatMsgStr2(Text("WIDTHXHEIGHT"), FormatDoubleTrim(width, 3),
                                        FormatDoubleTrim(height, 3) + GetUnitSuffix(unit));
    return FormatMsgStr(Text(key), size);
}

// The rectangle leaves the printable rectangle by more than the tolerance
// on some edge.
bool Leaves(const FRect& r, const FRect& printable, double t)
{
    // The right and bottom edges are compared as origin plus size, so both rectangles must use the
    // same coordinate system. With a printable x of 10 and t of 0.1, an r.x of 9.95 still passes
    // and 9.8 counts as leaving.
    return r.x < printable.x - t || r.y < printable.y - t ||
           r.x + r.width > printable.x + printable.width + t ||
           r.y + r.height > printable.y + printable.height + t;
}

// Each edge of inner may stand out of outer by up to slack.
bool LiesWithin(const FRect& inner, const FRect& outer, double slack)
{
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

} // namespace

// Adds messages only and changes nothing in the layout. Failures do not end the run: the
// work-and-turn, plate, thickness and position checks are made even for a sheet that is too small.
void Montaz::CheckSheetGeometry(ErrorMessages& list) const
{
    // Two tolerances depend on the unit: t for edges that cross a limit and e for margins that
    // should be equal. The pick allowance is a separate distance that is added to t only when the
    // area is compared with the sheet.
    const double t = GetOverlapTolerance(unit);
    const double e = GetEqualityTolerance(unit);
    const double allowance = GetPickTolerance();
    const FRect& sheet = sheetrect;
    const FRect& area = arearect;
    const FRect trim = GetTrimBoxRect(false);

    const wxString sheetText = SizeText("CHECKMESS/SHEETSIZE", sheet.width, sheet.height, unit);
    const wxString neededText = SizeText("CHECKMESS/NEEDSHEETSIZE", area.width, area.height, unit);
    const wxString trimText = SizeText("CHECKMESS/TRIM", trim.width, trim.height, unit);

    const FSides m0 = GetNonPrintMargins(false);
    const bool tooSmall = SheetTooSmallForArea(*this);
    // A sheet that is too small ends the sheet checks here. The marks, bleed and non-printable
    // tests below are skipped, and the user gets the sheet, needed and trim sizes instead.
    if (tooSmall)
    {
        AddPlain(list, 46, Text("CHECKMESS/SMALLSHEET"));
        AddPlain(list, 47, sheetText + wxS("\n") + neededText);
        AddPlain(list, 48, trimText);
    }
    else
    {
        if (marksoutsidemargins && !automargin)
            AddPlain(list, 49, Text("CHECKMESS/MARKS"));
        if (BleedWarningInGeometry(*this))
            AddPlain(list, 50, Text("CHECKMESS/BLEED"));

        // Insets the sheet by the non-printable margins. A 700 x 500 sheet at 0,0 with left 10,
        // right 10, top 5 and bottom 15 gives a printable rectangle at 10,5 of 680 x 480.
        const FRect printable(sheet.x + m0.left, sheet.y + m0.top, sheet.width - m0.left - m0.right,
                              sheet.height - m0.top - m0.bottom);
        bool trimInNonPrint = false;
        // The result is kept because the area test below is made only when the trim box itself is
        // inside. One cause then gives either message 51 or message 53, not both.
        if (sheetnonprint && !autosheetsize && Leaves(trim, printable, t))
        {
            trimInNonPrint = true;
            AddPlain(list, 51, Text("CHECKMESS/NONPPRINTAREAERROR"));
        }
        // Each edge of the area may pass the sheet edge by the pick allowance plus t. Beyond that,
        // message 52 is added whether or not the sheet size is automatic.
        const bool areaOnSheet = area.x >= sheet.x - allowance - t &&
                                 area.y >= sheet.y - allowance - t &&
                                 area.x + area.width <= sheet.x + sheet.width + allowance + t &&
                                 area.y + area.height <= sheet.y + sheet.height + allowance + t;
        if (areaOnSheet)
        {
            // With an automatic sheet size the needed size is left out of message 47, and the area
            // is not compared with the printable rectangle.
            if (autosheetsize)
                AddPlain(list, 47, sheetText);
            else
            {
                if (sheetnonprint && !trimInNonPrint && Leaves(area, printable, t))
                    AddPlain(list, 53, Text("CHECKMESS/NONPPRINTAREAMARKSERROR"));
                AddPlain(list, 47, sheetText + wxS("\n") + neededText);
            }
        }
        else
        {
            AddPlain(list, 47, sheetText + wxS("\n") + neededText);
            AddPlain(list, 52, Text("CHECKMESS/SMALLSHEETFORMARGIN"));
        }
    }

    // Work and turn prints both sides from one plate: the layout must be
    // symmetric across the turning axis.
    if (onesided)
    {
        const int turn = GetWorkTurn();
        // Value 1 compares top with bottom and value 2 compares left with right. Other values need
        // no symmetry and add nothing.
        if (turn == 1 || turn == 2)
        {
            const bool vertical = turn == 1;
            const double nonPrintA = vertical ? m0.top : m0.left;
            const double nonPrintB = vertical ? m0.bottom : m0.right;
            const int align = vertical ? alignvert : alignhoriz;
            const double marginA = vertical ? impomargintop : impomarginleft;
            const double marginB = vertical ? impomarginbottom : impomarginright;
            if (std::fabs(nonPrintA - nonPrintB) >= e && sheetnonprint && !autosheetsize)
                AddPlain(list, 54, Text("CHECKMESS/WORKTURNMARGINERROR"));
            // Equal margins help only when the alignment is 1 or the sheet size is automatic. Any
            // other alignment on a fixed sheet gets the message whatever the margins are. With
            // alignment 1, margins of 5 and 8 are reported as long as e is not above 3.
            if (((align == 1 || autosheetsize) && std::fabs(marginA - marginB) >= e) ||
                (align != 1 && !autosheetsize))
                AddPlain(list, 55, Text("CHECKMESS/WORKTURNALIGNMENTERROR"));
        }
    }

    // A fixed slack, whatever the unit, as the plate placement rounds.
    constexpr double plateSlack = 0.0005;
    // The second plate rectangle is tested only for two-sided work. One message covers both sides.
    if (plate && (!LiesWithin(sheet, GetPlateRectSide(false), plateSlack) ||
                  (!onesided && !LiesWithin(sheet, GetPlateRectSide(true), plateSlack))))
        AddPlain(list, 56, Text("CHECKMESS/SMALLPLATE"));

    AddPlain(list, 48, trimText);

    if (thicknesscorr)
    {
        const double last = GetChainMinThicknessLast();
        const bool booklet = impotype == 1 && subtype == 0;
        // Only impotype 1 with subtype 0 suits the correction. For other kinds a last value of
        // zero joins both texts in message 98, and a non-zero one gives message 57. For the
        // suitable kind, only zero is reported.
        if (!booklet)
        {
            if (last != 0.0)
                AddPlain(list, 57, Text("CHECKMESS/UNSUITABLECORRECTION"));
            else
                AddPlain(list, 98,
                         Text("THICKNESS/INACTIVE") + wxS("\n") +
                             Text("CHECKMESS/UNSUITABLECORRECTION"));
        }
        else if (last == 0.0)
            AddPlain(list, 98, Text("THICKNESS/INACTIVE"));
    }

    if (autofillpos && autorowcols && impotype != 1 && !freemode)
    {
        const int mode = GetScaleMode();
        if ((mode == 1 || mode == 2 || mode == 4) && !autosheetsize && autosizepos)
            AddPlain(list, 58, Text("CHECKMESS/AUTOPOSANDSCALE"));
    }

    // Each pair is tested once because j starts after i. The break leaves only the inner loop, so
    // a position adds at most one message: three positions that all overlap one another add it for
    // the first and the second.
    if (freemode)
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            const FRect a = GetPosition(i).GetRect();
            for (unsigned j = i + 1; j < GetPositionCount(); ++j)
                if (a.Intersects(GetPosition(j).GetRect(), unit))
                {
                    AddPlain(list, 89, Text("CHECKMESS/POSITIONSOVERLAP"));
                    break;
                }
        }
}
