#include "Montaz.h"

#include "DataProstredi.h"
#include "DocumentController.h"
#include "JobNavigation.h"
#include "LayoutPass.h"
#include "CustomMarks.h"
#include "LengthUnit.h"
#include "MontazStateServices.h"
#include "RecomputeServices.h"
#include "ThicknessChain.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include <wx/thread.h>
#include <wx/utils.h>

namespace
{
std::atomic<void (*)(Montaz&)> zoomToFitHook{nullptr};
std::atomic<int (*)(const Montaz&)> canvasToolHook{nullptr};
// The default id stands for none recorded.
std::atomic<std::thread::id> guiThread{std::thread::id()};

// An automatic layout slower than this on the GUI thread is offered to the
// user for switching off.
constexpr long SlowLayoutMilliseconds = 1000;

// The widest and highest sheet a PDF page can be: 14400 points, in the
// unit the sheet size is kept in. Codes that are not lengths hold
// millimetres.
double LargestSheetSide(int unit)
{
    switch (unit)
    {
    case UnitCentimetre:
        return 508;
    case UnitInchShort:
    case UnitInch:
        return 200;
    case UnitPoint:
        return 14400;
    case UnitPointB:
        // Converted through millimetres, as every length of this unit is.
        return 14399.999999999998;
    default:
        return 5080;
    }
}

// The wait cursor while a layout runs, for the user at the main window
// only; begun only by the outermost caller.
class LayoutBusyCursor
{
public:
    explicit LayoutBusyCursor(const Montaz& m) : m_document(m.document)
    {
        if (Wanted())
        {
            wxBeginBusyCursor(wxHOURGLASS_CURSOR);
            m_begun = true;
        }
    }
    ~LayoutBusyCursor()
    {
        // Tested again: the window may have gone while the layout ran.
        if (m_begun && m_document && m_document->HasControllerWindow() &&
            IsRecomputeOnGuiThread())
            wxEndBusyCursor();
    }
    LayoutBusyCursor(const LayoutBusyCursor&) = delete;
    LayoutBusyCursor& operator=(const LayoutBusyCursor&) = delete;

private:
    bool Wanted() const
    {
        return m_document && m_document->HasControllerWindow() && IsRecomputeOnGuiThread() &&
               !wxIsBusy();
    }

    const DataProstredi* m_document;
    bool m_begun = false;
};

void RecomputeOne(Montaz& imposition) { imposition.Recompute(false, false); }

void RecomputeLayoutOf(Montaz& imposition, bool refreshView, bool search, bool legacyFill)
{
    imposition.RecomputeLayout(refreshView, search, legacyFill);
}

void LayoutSheetsOf(DataProstredi* document, Montaz& imposition)
{
    LayoutSheets(document, &imposition, false, false);
}
} // namespace

void SetRecomputeServices(const RecomputeServices& services)
{
    zoomToFitHook.store(services.zoomToFit);
    canvasToolHook.store(services.canvasToolCode);
}

RecomputeServices GetRecomputeServices()
{
    RecomputeServices services;
    services.zoomToFit = zoomToFitHook.load();
    services.canvasToolCode = canvasToolHook.load();
    return services;
}

int GetCanvasToolCode(const Montaz& imposition)
{
    const auto tool = canvasToolHook.load();
    return tool ? tool(imposition) : 0;
}

void SetRecomputeGuiThread(std::thread::id id) { guiThread.store(id); }

bool IsRecomputeOnGuiThread()
{
    const std::thread::id recorded = guiThread.load();
    // Unrecorded, the toolkit's own main thread is the interface thread: a
    // worker must never take the wait cursor, which walks every window.
    if (recorded == std::thread::id())
        return wxIsMainThread();
    return recorded == std::this_thread::get_id();
}

void InstallRecomputeServices()
{
    MontazStateServices state = GetMontazStateServices();
    state.recompute = &RecomputeOne;
    SetMontazStateServices(state);
    ThicknessChainServices chain;
    chain.layoutSheets = &LayoutSheetsOf;
    chain.recomputeLayout = &RecomputeLayoutOf;
    SetThicknessChainServices(chain);
    // The layout pass may install a pass of its own for the chain.
    InstallLayoutPassServices();
}

void Montaz::Recompute(bool refreshView, bool legacyFill)
{
    recomputerunning = true;
    {
        LayoutBusyCursor cursor(*this);
        const std::vector<Montaz*> job = GetJobOrder(document);
        if (document && document->IsAutoFill() && job.size() > 1)
        {
            // Pages run on from one imposition to the next, so the whole
            // job is laid out in its order.
            for (std::size_t i = 0; i < job.size(); ++i)
            {
                Montaz& member = *job[i];
                const bool search = i == 0 || (member.autofillpos && member.autorowcols &&
                                               member.impotype != 1 && !member.freemode);
                member.RecomputeLayout(refreshView, search, legacyFill);
            }
            MarkJobLayoutsValid();
        }
        else
        {
            minthicknessshift = ThicknessNoValue;
            RecomputeLayout(refreshView, true, legacyFill);
            if (FindThicknessPredecessor(job, this) || FindThicknessSuccessor(job, this))
            {
                // The chain shares one creep offset, so every member is
                // filled again whether its own layout changed or not. The
                // walk takes at most one step per imposition of the job.
                Montaz* member = FindThicknessChainHead(job, this);
                for (std::size_t steps = 0; member && steps < job.size(); ++steps)
                {
                    member->minthicknessshift = ThicknessNoValue;
                    LayoutSheets(document, member, legacyFill, false);
                    member = FindThicknessSuccessor(job, member);
                }
            }
        }
    }
    recomputerunning = false;
}

void Montaz::RecomputeLayout(bool refreshView, bool search, bool legacyFill)
{
    if (recomputeguard)
        return;
    recomputeguard = true;
    orderstate = 2;

    const bool timed = autofillpos && autorowcols && impotype != 1 && !freemode &&
                       IsRecomputeOnGuiThread();
    const auto start = std::chrono::steady_clock::now();
    {
        LayoutBusyCursor cursor(*this);
        if (!layoutvalid)
        {
            if (IsRecomputeOnGuiThread() && document && !document->detached)
                if (DocumentController* controller = document->GetControllerServices())
                    controller->NotifyDataChanged(true);

            FitLayout(search, legacyFill);

            if (autosheetsize)
            {
                const int before = GetSheetOrientation();
                const double largest = LargestSheetSide(unit);
                sheetrect.width = std::min(std::max(arearect.width, 0.0), largest);
                sheetrect.height = std::min(std::max(arearect.height, 0.0), largest);
                const int after = GetSheetOrientation();
                if (after != before)
                    marks.GetCustomMarks().RotateWithSheet(static_cast<uint32_t>(after));
            }
            AlignOnSheet();
            UpdateBleedRects();
            currentsheet = std::max(1, std::min(currentsheet, sheetcount));
            // Symbols sized for the old layout are measured again.
            marks.GetCustomMarks().ClearBarcodeCache();
        }
        if (refreshView)
        {
            PlaceCustomMarks(currentsheet);
            if (IsRecomputeOnGuiThread())
                if (const auto zoom = zoomToFitHook.load())
                    zoom(*this);
        }
        alignindex = -1;
        layoutvalid = true;
    }

    if (timed && IsRecomputeOnGuiThread() && document)
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
        if (elapsed > SlowLayoutMilliseconds)
            document->MarkKeyChanged(impoid, true);
    }
    recomputeguard = false;
}
