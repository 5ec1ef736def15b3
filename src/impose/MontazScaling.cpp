#include "Montaz.h"

#include "DataProstredi.h"
#include "JobBleedLimit.h"
#include "LayoutPass.h"
#include "MontazStateServices.h"
#include "SourceCheckDialogs.h"
#include "SourcePage.h"
#include "TextTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// The kind of job-report entry that says the layout could not be fitted.
constexpr int32_t FitErrorReportKind = 24;
// Sums and content that differ by less than this between two steps of a
// solve count as settled.
constexpr double SettledDifference = 0.00001;
// A solve takes at most this many steps, whatever its values do.
constexpr int MaxSolveSteps = 100;

bool SearchesScale(int mode)
{
    return mode == ScaleFit || mode == ScaleFill || mode == ScaleStretch;
}

// Switches the job's limit on automatic bleeds off for this imposition's
// inner layouts only: the scale search must see the bleeds the pages would
// have, while other impositions and other threads keep reading the job's
// setting as it is.
class SuspendedBleedLimit
{
public:
    explicit SuspendedBleedLimit(Montaz& m) : m_imposition(m), m_before(m.bleedlimitoff)
    {
        m.bleedlimitoff = true;
    }
    ~SuspendedBleedLimit() { m_imposition.bleedlimitoff = m_before; }
    SuspendedBleedLimit(const SuspendedBleedLimit&) = delete;
    SuspendedBleedLimit& operator=(const SuspendedBleedLimit&) = delete;

private:
    Montaz& m_imposition;
    bool m_before;
};

// What the printer's marks need around the content, each left, right, top,
// bottom.
struct MarkExtents
{
    double trim[4] = {0, 0, 0, 0};
    double bleed[4] = {0, 0, 0, 0};
    double outer[4] = {0, 0, 0, 0};
};

enum class SolveEnd
{
    Settled,
    Failed,
    Exhausted,
};

struct SolveResult
{
    SolveEnd end = SolveEnd::Exhausted;
    bool relative = false;
};

// Tells the user, or the running job's report, that the layout does not fit.
void ReportFitError(const Montaz& m)
{
    const DataProstredi* document = m.document;
    const wxString text = GetText(TXT_MSG_FITERROR);
    if (document && document->HasControllerWindow())
    {
        SourceCheckMessage message;
        message.parent = document->GetMainWindow();
        message.buttons = SourceCheckOk;
        message.message = text;
        message.title = GetText(TXT_MSG_ERROR);
        ShowSourceCheckMessage(message);
        return;
    }
    // The report handler finds the job by its requestor, so the entry
    // reaches it from whichever thread lays the job out.
    AddJobReportEntry(FitErrorReportKind, document ? document->GetRequestorId() : 0, text,
                      wxString());
}

// The scale search of one imposition: both axes solved for the scale at
// which the content fills the available size.
class ScaleSearch
{
public:
    ScaleSearch(Montaz& m, const FPoint& avail) : m_m(m), m_avail(avail) {}

    // The scale found; failed tells that some axis could not fit at all.
    double Run(bool& failed)
    {
        Relayout(1);
        const SolveResult vertical = Solve(true, m_avail.y, m_vertical);
        failed = vertical.end == SolveEnd::Failed;
        if (failed)
            return m_vertical;
        if (vertical.relative)
        {
            m_m.AutoSizePositions(true);
            Relayout(1);
        }
        const SolveResult horizontal = Solve(false, m_avail.x, m_horizontal);
        if (horizontal.relative)
            m_m.AutoSizePositions(true);
        if (horizontal.end == SolveEnd::Failed)
        {
            failed = true;
            return m_vertical;
        }
        return std::min(m_vertical, m_horizontal);
    }

private:
    // Lays the grid out at s without the job's bleed limit and measures the
    // marks around the result when they set the margins.
    void Relayout(double s)
    {
        {
            SuspendedBleedLimit suspended(m_m);
            m_m.RecomputeGeometry(s);
            m_m.ComputeTrimBox();
        }
        if (m_m.automargin)
        {
            m_marks = MarkExtents();
            MeasureMarksThroughServices(m_m, m_marks.trim, m_marks.bleed, m_marks.outer);
        }
    }

    double BuildFit(bool rows, double factor, FitMezeraArray& list) const
    {
        const MarkExtents& k = m_marks;
        if (rows)
            return m_m.BuildRowGapFit(factor, k.trim[2], k.trim[3], k.outer[2], k.outer[3],
                                      k.bleed[2], k.bleed[3], list);
        return m_m.BuildColumnGapFit(factor, k.trim[0], k.trim[1], k.outer[0], k.outer[1],
                                     k.bleed[0], k.bleed[1], list);
    }

    SolveResult Solve(bool rows, double available, double& s)
    {
        SolveResult result;
        s = 0;
        FitMezeraArray list;
        double lastShrink = 0, lastFixed = 0, lastTotal = 0;
        FRect lastContent;
        double evenMemory = 0, oddMemory = 0;
        bool evenRepeats = false, oddRepeats = false;
        for (int step = 0; step < MaxSolveSteps; ++step)
        {
            if (s > 0 && m_m.GetKrizky().HasOuterMarks())
            {
                // Marks around the content move with the layout: from now on
                // each step lays out at the scale reached and solves for
                // what is left.
                result.relative = true;
                m_m.AutoSizePositions(true);
                Relayout(s);
            }
            const double factor = result.relative ? 1.0 : s;
            const double extent = BuildFit(rows, factor, list);
            if (available <= extent)
            {
                result.end = SolveEnd::Failed;
                return result;
            }
            double shrink = 0, fixed = 0, total = 0;
            m_m.AccumulateGapFit(factor, list, shrink, fixed, total);
            const FRect& content = m_m.arearect;
            if (step > 0 && std::fabs(fixed - lastFixed) < SettledDifference &&
                std::fabs(shrink - lastShrink) < SettledDifference &&
                std::fabs(total - lastTotal) < SettledDifference && content.IsEqual(lastContent))
            {
                result.end = SolveEnd::Settled;
                return result;
            }
            lastShrink = shrink;
            lastFixed = fixed;
            lastTotal = total;
            lastContent = content;

            const double scaling = (rows ? content.height : content.width) + shrink - total;
            double next = (available - fixed) / scaling;
            if (result.relative)
                next *= s;
            if (!(scaling > 0) || !std::isfinite(next) || next <= 0)
            {
                // Nothing on the axis grows with the scale (or the sums
                // make no sense): the scale reached stands, the pages' own
                // size when none was reached yet.
                if (!(s > 0))
                    s = 1;
                result.end = SolveEnd::Exhausted;
                return result;
            }
            s = next;

            if (step > 2)
            {
                // Two values taking turns: the smaller one fits.
                if (step % 2 == 0)
                {
                    evenRepeats = next == evenMemory;
                    evenMemory = next;
                }
                else
                {
                    oddRepeats = next == oddMemory;
                    oddMemory = next;
                }
                if (evenRepeats && oddRepeats)
                {
                    s = std::min(evenMemory, oddMemory);
                    result.end = SolveEnd::Settled;
                    return result;
                }
            }
        }
        return result;
    }

    Montaz& m_m;
    const FPoint m_avail;
    MarkExtents m_marks;
    double m_vertical = 0;
    double m_horizontal = 0;
};
} // namespace

int Montaz::GetScaleMode() const
{
    if (!scale)
        return ScaleByImposition;
    if (scalefit)
        return ScaleFit;
    if (scalefill)
        return ScaleFill;
    if (scalenpfill)
        return ScaleStretch;
    return ScaleFixed;
}

double Montaz::GetFixedScale() const
{
    return GetScaleMode() == ScaleFixed ? scaleval : 1.0;
}

int Montaz::GetTrialScaleMode(bool legacyFill) const
{
    const int mode = GetScaleMode();
    if (!legacyFill && !autosizepos)
        return mode;
    return mode == ScaleFixed ? ScaleFixed : ScaleByImposition;
}

void Montaz::AccumulateGapFit(double factor, const FitMezeraArray& list, double& shrink,
                              double& fixed, double& total) const
{
    double limit = 0;
    const bool limited = GetJobBleedLimit(document, limit);
    for (const FitMezera& piece : list)
    {
        const double v = piece.value;
        const double f = piece.fixedwidth;
        const double a = piece.autowidth;
        if (v >= 0)
        {
            fixed += v;
            total += v;
            if (a > v)
                shrink -= a - v;
            continue;
        }
        double scaledLimit = -1, ownLimit = -1;
        if (limited)
        {
            // A gap holds the bleeds of two positions.
            const double l = piece.outer ? limit : 2 * limit;
            scaledLimit = a * factor > l ? l : -1;
            ownLimit = a > l ? l : -1;
        }
        if (f > a * factor)
        {
            fixed += f;
            total += std::max(a, f);
        }
        else if (f > a)
        {
            if (scaledLimit >= 0)
                fixed += std::max(scaledLimit, f);
            else
                shrink += a;
            total += f;
        }
        else if (scaledLimit >= 0 && scaledLimit >= f)
        {
            shrink -= a;
            fixed += scaledLimit;
        }
        else if (ownLimit >= 0 && ownLimit <= a && ownLimit <= f)
        {
            shrink -= a;
            fixed += f;
        }
    }
}

void Montaz::FitScaleAndMargins(int mode, bool runLayout, const FPoint& avail, double& scale,
                                bool fit, bool legacyFill)
{
    // The automatic position size needs the sheets the pages lie on.
    if (!layoutvalid && runLayout)
        sheetcount = LayoutSheets(document, this, legacyFill, true);

    const bool autosize = SearchesScale(mode) && !autosheetsize && autosizepos;
    AutoSizePositions(autosize);

    if (fit && !freemode)
    {
        scale = 1;
        if (autosize)
        {
            bool failed = false;
            scale = ScaleSearch(*this, avail).Run(failed);
            if (failed)
            {
                ReportFitError(*this);
                // A scale of nothing would leave every position without a
                // size; the pages' own size keeps the layout usable while
                // the user sees that it does not fit.
                if (!(scale > 0))
                    scale = 1;
            }
        }
    }

    RecomputeGeometry(scale);
    ComputeTrimBox();
    effectivescale = scale;
}
