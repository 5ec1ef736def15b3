#include "Montaz.h"

#include "LengthUnit.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr unsigned MaxGridSide = 1000;

// One laid-out orientation as the orientation choice compares it.
struct LayoutRecord
{
    unsigned count = 0;
    unsigned rows = 0;
    unsigned columns = 0;
    double scale = 1.0;
    FPoint content;
    FRect printable;
    FRect trimbox;

    // Until a layout fills it.
    bool IsEmpty() const { return printable.width == 0 && printable.height == 0; }
};

// Within the equality tolerance of the unit.
bool Fits(const LayoutRecord& r, double tolerance)
{
    return r.content.x <= r.printable.width + tolerance &&
           r.content.y <= r.printable.height + tolerance;
}

// No tolerance: a layout that only just fits also exceeds.
bool Exceeds(const LayoutRecord& r)
{
    return r.content.x > r.printable.width || r.content.y > r.printable.height;
}

// The trim box lies within the printable rectangle, with the overlap
// tolerance of slack on each side.
bool IsInside(const LayoutRecord& r, double slack)
{
    const FRect& t = r.trimbox;
    const FRect& p = r.printable;
    return t.x + slack >= p.x && t.y + slack >= p.y && p.x + p.width + slack >= t.x + t.width &&
           p.y + p.height + slack >= t.y + t.height;
}

double Room(const LayoutRecord& r)
{
    return std::min(r.printable.width - r.trimbox.width, r.printable.height - r.trimbox.height);
}

// Both exceed: true when the second layout is the better one. Equal room
// keeps the first.
bool SecondWinsTieBreak(const LayoutRecord& first, const LayoutRecord& second, double slack)
{
    const bool firstInside = IsInside(first, slack);
    const bool secondInside = IsInside(second, slack);
    if (secondInside && !firstInside)
        return true;
    if (firstInside && !secondInside)
        return false;
    return Room(second) > Room(first);
}

// The orientation trial: true when B, the turned sheet, is taken.
bool ChooseTurned(const LayoutRecord& a, const LayoutRecord& b, double tolerance, double slack)
{
    const bool aFits = Fits(a, tolerance);
    const bool bFits = Fits(b, tolerance);
    if (aFits && bFits)
        return b.count > a.count;
    if (Exceeds(a) && bFits)
        return true;
    if (aFits && Exceeds(b))
        return false;
    return SecondWinsTieBreak(a, b, slack);
}

// Whether the content should rather lie on the turned sheet, by its shape.
bool AspectWantsTurn(const FPoint& content, const FRect& printable)
{
    const double W = content.x;
    const double H = content.y;
    const double w = printable.width;
    const double h = printable.height;
    if (!(W > 0) || !(H > 0) || !(h > 0))
        return false;
    const bool fitsAsIs = w / W >= 1 && h / H >= 1;
    const bool fitsTurned = w / H >= 1 && h / W >= 1;
    const bool aspectsDiffer = (W / H > 1) != (w / h > 1);
    return (fitsTurned && !fitsAsIs) || (aspectsDiffer && (!fitsAsIs || fitsTurned));
}

// The largest k >= 1 with extent + k * step < room, or 0 when there is none.
unsigned MoreThatFit(double extent, double step, double room, unsigned most)
{
    if (most == 0 || !(room - extent > step))
        return 0;
    if (!(step > 0))
        return most;
    const double q = (room - extent) / step;
    if (q > static_cast<double>(most) + 1)
        return most;
    unsigned k = static_cast<unsigned>(std::ceil(q)) - 1;
    // The division may round across a whole number; the strict test decides.
    while (k > 0 && !(extent + k * step < room))
        --k;
    while (k < most && extent + (k + 1) * step < room)
        ++k;
    return std::min(k, most);
}
} // namespace

bool Montaz::HasAutoGrid() const { return autofillpos && autorowcols && impotype != 1 && !freemode; }

FPoint Montaz::GetPrintableSheetSize() const
{
    double width = sheetrect.width;
    double height = sheetrect.height;
    if (sheetnonprint && !autosheetsize)
    {
        const FSides m = GetNonPrintMargins(false);
        // A margin pair wider than the sheet is ignored rather than leaving
        // a negative room.
        if (width - m.left - m.right >= 0)
            width -= m.left + m.right;
        if (height - m.top - m.bottom >= 0)
            height -= m.top + m.bottom;
    }
    return FPoint(width > 0 ? width : 0.001, height > 0 ? height : 0.001);
}

FRect Montaz::GetPrintableSheetRect() const
{
    FRect r = sheetrect;
    if (sheetnonprint && !autosheetsize)
    {
        const FSides m = GetNonPrintMargins(false);
        r.x += m.left;
        r.y += m.top;
        r.width = std::max(r.width - m.left - m.right, 0.0);
        r.height = std::max(r.height - m.top - m.bottom, 0.0);
    }
    if (r.width == 0)
        r.width = 0.001;
    if (r.height == 0)
        r.height = 0.001;
    return r;
}

bool Montaz::RestorePositions(const Montaz& saved)
{
    const unsigned rows = static_cast<unsigned>(std::max(rowscount, 0));
    const unsigned columns = static_cast<unsigned>(std::max(columnscount, 0));
    const unsigned savedRows = static_cast<unsigned>(std::max(saved.rowscount, 1));
    const unsigned savedColumns = static_cast<unsigned>(std::max(saved.columnscount, 1));
    for (unsigned r = 1; r <= rows; ++r)
    {
        for (unsigned c = 1; c <= columns; ++c)
        {
            // A cell the saved grid does not have takes the saved cell that
            // a new row or column copies, so that every trial starts from
            // the sizes from before the search.
            const Pozice& source =
                saved.GetPositionAt(std::min(r, savedRows), std::min(c, savedColumns));
            if (source.blank)
                continue;
            const unsigned index = (r - 1) * columns + (c - 1);
            if (index >= GetPositionCount())
                continue;
            if (&positions[index] != &source)
                positions[index] = source;
        }
    }
    return false;
}

void Montaz::FitGridToArea(Montaz& saved, const FPoint& avail, bool legacyFill)
{
    if (freemode)
        return;
    const int mode = GetTrialScaleMode(legacyFill);
    double scale = 1.0;
    FitScaleAndMargins(mode, true, avail, scale, true, legacyFill);

    const unsigned rows = static_cast<unsigned>(std::max(rowscount, 1));
    const unsigned columns = static_cast<unsigned>(std::max(columnscount, 1));
    if (GetPositionCount() < rows * columns)
        return;

    // Columns: along the first row.
    unsigned newColumns = columns;
    {
        const double room = avail.x - impomarginleft - impomarginright;
        const double left = positions[0].posleft;
        unsigned fitting = 0;
        while (fitting < columns)
        {
            const Pozice& p = positions[fitting];
            if (p.posleft + p.poswidth - left > room)
                break;
            ++fitting;
        }
        if (fitting < columns)
            newColumns = std::max(fitting, 1u);
        else
        {
            const Pozice& last = positions[columns - 1];
            const double gap = columns > 1 ? std::max(GetColumnGap(columns), 0.0) : 0.0;
            const double extent = last.posleft + last.poswidth - left;
            const unsigned limit = std::min(MaxGridSide, MaxPositionCount / rows);
            const unsigned most = limit > columns ? limit - columns : 0;
            newColumns = columns + MoreThatFit(extent, last.poswidth + gap, room, most);
        }
        if (newColumns != columns)
            SetGridSize(rows, newColumns, false, &saved);
    }

    // Rows: down the first column.
    const unsigned currentColumns = static_cast<unsigned>(std::max(columnscount, 1));
    unsigned newRows = rows;
    {
        const double room = avail.y - impomargintop - impomarginbottom;
        const double top = positions[0].postop;
        unsigned fitting = 0;
        while (fitting < rows)
        {
            const Pozice& p = positions[fitting * currentColumns];
            if (p.postop + p.posheight - top > room)
                break;
            ++fitting;
        }
        if (fitting < rows)
            newRows = std::max(fitting, 1u);
        else
        {
            const Pozice& last = positions[(rows - 1) * currentColumns];
            const double gap = rows > 1 ? std::max(GetRowGap(rows), 0.0) : 0.0;
            const double extent = last.postop + last.posheight - top;
            const unsigned limit = std::min(MaxGridSide, MaxPositionCount / currentColumns);
            const unsigned most = limit > rows ? limit - rows : 0;
            newRows = rows + MoreThatFit(extent, last.posheight + gap, room, most);
        }
        if (newRows != rows)
            SetGridSize(newRows, currentColumns, false, &saved);
    }

    if (static_cast<unsigned>(rowscount) != rows || static_cast<unsigned>(columnscount) != columns)
    {
        RestorePositions(saved);
        scale = 1.0;
        FitScaleAndMargins(mode, true, avail, scale, true, legacyFill);
    }
}

namespace
{
// One axis of the step-by-step grid search: the count along it, how to set
// it and the extent of the content that must fit.
struct GridAxis
{
    bool columns;

    unsigned Count(const Montaz& m) const
    {
        return static_cast<unsigned>(std::max(columns ? m.columnscount : m.rowscount, 1));
    }
    bool Set(Montaz& m, unsigned n, Montaz& saved) const
    {
        const unsigned rows = static_cast<unsigned>(std::max(m.rowscount, 1));
        const unsigned cols = static_cast<unsigned>(std::max(m.columnscount, 1));
        return columns ? m.SetGridSize(rows, n, false, &saved)
                       : m.SetGridSize(n, cols, false, &saved);
    }
    double Content(const Montaz& m) const { return columns ? m.arearect.width : m.arearect.height; }
    double Avail(const FPoint& avail) const { return columns ? avail.x : avail.y; }
};

// Adds rows (or columns) while the content fits, then takes them away again
// until it fits; every trial is laid out afresh from the saved positions.
// Both walks are bounded by the largest grid the imposition accepts.
void FitAxis(Montaz& m, const GridAxis& axis, Montaz& saved, const FPoint& avail, double& scale,
             bool fit, bool legacyFill)
{
    const int mode = fit ? m.GetTrialScaleMode(legacyFill) : m.GetScaleMode();
    // A grid scaled to fill the room exactly comes out a rounding error
    // larger or smaller; lengths within the equality tolerance are equal.
    const double room = axis.Avail(avail) + GetEqualityTolerance(m.unit);
    auto layOut = [&]() {
        m.RestorePositions(saved);
        m.FitScaleAndMargins(mode, true, avail, scale, fit, legacyFill);
    };

    const unsigned start = axis.Count(m);
    unsigned n = start;
    bool tooLarge = false;
    for (; n <= MaxGridSide; ++n)
    {
        if (!axis.Set(m, n, saved))
            break;
        if (n != start)
            layOut();
        if (axis.Content(m) > room)
        {
            tooLarge = true;
            break;
        }
    }

    if (tooLarge && n > 1)
    {
        for (unsigned k = n - 1; k >= 1; --k)
        {
            if (!axis.Set(m, k, saved))
                break;
            layOut();
            if (axis.Content(m) <= room)
                break;
        }
    }
    else if (axis.columns && (n > MaxGridSide || (tooLarge && n == 1)))
        layOut();
}
} // namespace

void Montaz::FitColumns(Montaz& saved, const FPoint& avail, double& scale, bool fit,
                        bool legacyFill)
{
    FitAxis(*this, GridAxis{true}, saved, avail, scale, fit, legacyFill);
}

void Montaz::FitRows(Montaz& saved, const FPoint& avail, double& scale, bool fit, bool legacyFill)
{
    FitAxis(*this, GridAxis{false}, saved, avail, scale, fit, legacyFill);
}

namespace
{
void TurnSheet(Montaz& m) { std::swap(m.sheetrect.width, m.sheetrect.height); }

LayoutRecord TakeRecord(const Montaz& m, double scale)
{
    LayoutRecord r;
    r.count = m.GetPositionCount();
    r.rows = static_cast<unsigned>(std::max(m.rowscount, 1));
    r.columns = static_cast<unsigned>(std::max(m.columnscount, 1));
    r.scale = scale;
    r.content = FPoint(m.arearect.width, m.arearect.height);
    r.printable = m.GetPrintableSheetRect();
    r.trimbox = m.trimbox;
    return r;
}

bool FitsRoom(const FPoint& size, const FPoint& room) { return size.x <= room.x && size.y <= room.y; }

struct PlateCheck
{
    // The other orientation may still be tried.
    bool trialAllowed;
    // Only the turned sheet fits the plate, and the sheet was left turned.
    bool turned;
};

// A plate takes the sheet in one orientation or in both.
PlateCheck CheckPlate(Montaz& m, FPoint& avail)
{
    const FPoint room = m.GetFitArea();
    if (!FitsRoom(m.GetPrintableSheetSize(), room))
    {
        TurnSheet(m);
        avail = m.GetPrintableSheetSize();
        if (FitsRoom(avail, m.GetFitArea()))
            return PlateCheck{false, true};
        TurnSheet(m);
        avail = m.GetPrintableSheetSize();
        return PlateCheck{true, false};
    }
    TurnSheet(m);
    const bool turnedFits = FitsRoom(m.GetPrintableSheetSize(), m.GetFitArea());
    TurnSheet(m);
    avail = m.GetPrintableSheetSize();
    return PlateCheck{turnedFits, false};
}

// The grid search of one orientation from scale 1: the estimate, then
// columns and rows a step at a time, then, when the pages are scaled to the
// sheet, the same again at the scale that the layout reaches.
void SearchGrid(Montaz& m, Montaz& saved, const FPoint& avail, double& scale, bool legacyFill)
{
    scale = 1.0;
    m.FitGridToArea(saved, avail, legacyFill);
    m.FitColumns(saved, avail, scale, true, legacyFill);
    m.FitRows(saved, avail, scale, true, legacyFill);
    if (m.autosizepos && m.scale && (m.scalefit || m.scalefill || m.scalenpfill) && !legacyFill)
    {
        m.FitScaleAndMargins(m.GetScaleMode(), false, avail, scale, true, legacyFill);
        m.FitColumns(saved, avail, scale, false, false);
        m.FitRows(saved, avail, scale, false, false);
    }
}
} // namespace

void Montaz::FitLayout(bool runLayout, bool legacyFill)
{
    // The search measures the same pages at every trial; their shapes are
    // read once into a table that lives as long as the search.
    struct ShapesDuringSearch
    {
        explicit ShapesDuringSearch(Montaz& m) : owner(m) { owner.pageshapes.Recreate(); }
        ~ShapesDuringSearch() { owner.pageshapes.Reset(); }
        ShapesDuringSearch(const ShapesDuringSearch&) = delete;
        ShapesDuringSearch& operator=(const ShapesDuringSearch&) = delete;
        Montaz& owner;
    } shapes(*this);
    const int startOrientation = GetSheetOrientation();
    const double tolerance = GetEqualityTolerance(unit);
    const double slack = GetOverlapTolerance(unit);
    FPoint avail = GetPrintableSheetSize();
    bool trialAllowed = true;
    std::unique_ptr<Montaz> saved;
    LayoutRecord other;
    double scale = 1.0;

    if (HasAutoGrid())
    {
        saved = std::make_unique<Montaz>(*this);
        if (plate && autosheetorientation)
            trialAllowed = CheckPlate(*this, avail).trialAllowed;

        SearchGrid(*this, *saved, avail, scale, legacyFill);
        unsigned rows = static_cast<unsigned>(std::max(rowscount, 1));
        unsigned columns = static_cast<unsigned>(std::max(columnscount, 1));

        if (autosheetorientation && trialAllowed)
        {
            AlignOnSheet();
            const LayoutRecord a = TakeRecord(*this, scale);
            TurnSheet(*this);
            avail = GetPrintableSheetSize();
            SearchGrid(*this, *saved, avail, scale, legacyFill);
            AlignOnSheet();
            const LayoutRecord b = TakeRecord(*this, scale);
            if (ChooseTurned(a, b, tolerance, slack))
            {
                rows = b.rows;
                columns = b.columns;
                other = a;
            }
            else
            {
                TurnSheet(*this);
                rows = a.rows;
                columns = a.columns;
                other = b;
            }
        }

        RestorePositions(*saved);
        SetGridSize(rows, columns, false, saved.get());
        RestorePositions(*saved);
        avail = GetPrintableSheetSize();
        FitScaleAndMargins(GetScaleMode(), runLayout, avail, scale, true, legacyFill);
        AlignOnSheet();
    }
    else
    {
        scale = 1.0;
        FitScaleAndMargins(GetScaleMode(), runLayout, avail, scale, true, legacyFill);
        AlignOnSheet();
        avail = GetPrintableSheetSize();
        if (plate && autosheetorientation && !autosheetsize)
        {
            const PlateCheck check = CheckPlate(*this, avail);
            trialAllowed = check.trialAllowed;
            if (check.turned)
                FitScaleAndMargins(GetScaleMode(), false, avail, scale, true, legacyFill);
        }
    }

    if (autosheetorientation && trialAllowed && !autosheetsize)
    {
        // Lays the turned or the current sheet out afresh at the full scale.
        auto layOutAfresh = [&](double& s) {
            s = 1.0;
            FitScaleAndMargins(GetScaleMode(), false, GetPrintableSheetSize(), s, true,
                               legacyFill);
            AlignOnSheet();
        };

        double currentScale = effectivescale;
        if (other.IsEmpty())
        {
            TurnSheet(*this);
            double s = 1.0;
            layOutAfresh(s);
            other = TakeRecord(*this, s);
            TurnSheet(*this);
            layOutAfresh(s);
            currentScale = s;
        }
        const LayoutRecord current = TakeRecord(*this, currentScale);
        const unsigned otherCount = other.rows * other.columns;
        const int mode = GetScaleMode();
        const bool scalingActive = mode != 0 && mode != 3;
        const bool currentFits = Fits(current, tolerance);
        const bool otherFits = Fits(other, tolerance);

        bool turn = false;
        bool byAspect = false;
        if ((std::fabs(currentScale - other.scale) > 0.000001 || current.count != otherCount) &&
            scalingActive && !autosheetsize && autosizepos && currentFits && otherFits)
            turn = !(current.count > otherCount ||
                     (current.count == otherCount && currentScale > other.scale));
        else if (Exceeds(other) && currentFits)
            turn = false;
        else if (otherFits && Exceeds(current))
            turn = true;
        else if (Exceeds(other) && Exceeds(current))
        {
            // Unlike the trial, equal room goes to the other orientation.
            const bool currentInside = IsInside(current, slack);
            const bool otherInside = IsInside(other, slack);
            if (currentInside != otherInside)
                turn = otherInside;
            else
                turn = !(Room(current) > Room(other));
        }
        else
            byAspect = true;

        if (byAspect)
        {
            if (AspectWantsTurn(current.content, current.printable))
            {
                TurnSheet(*this);
                avail = GetPrintableSheetSize();
                if (HasAutoGrid())
                {
                    double s = 1.0;
                    FitGridToArea(*this, avail, legacyFill);
                    FitColumns(*this, avail, s, true, legacyFill);
                    FitRows(*this, avail, s, true, legacyFill);
                }
                else
                {
                    double s = 1.0;
                    FitScaleAndMargins(GetScaleMode(), false, avail, s, true, legacyFill);
                }
                AlignOnSheet();
            }
        }
        else if (turn)
        {
            TurnSheet(*this);
            // Only a grid is resized; a free layout keeps its positions.
            if (!freemode && (static_cast<unsigned>(rowscount) != other.rows ||
                              static_cast<unsigned>(columnscount) != other.columns))
                SetGridSize(other.rows, other.columns, false, saved.get());
            if (saved)
                RestorePositions(*saved);
            double s = 1.0;
            layOutAfresh(s);
        }
    }

    saved.reset();
    const int orientation = GetSheetOrientation();
    if (orientation != startOrientation)
        marks.GetCustomMarks().RotateWithSheet(static_cast<uint32_t>(orientation));
}
