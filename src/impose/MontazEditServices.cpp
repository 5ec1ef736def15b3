/*
 * Holds the two entry points that the windows register, and calls them for the editing code, with
 * a neutral answer when one is missing or cannot apply.
 */
#include "MontazEditServices.h"

#include "DataProstredi.h"

#include <atomic>

namespace
{
// Set on the GUI thread at start; read wherever an imposition is edited.
std::atomic<bool (*)(DataProstredi*)> autoFillQuestion{nullptr};
std::atomic<bool (*)(const wxWindow*, wxPoint&)> scrollPixels{nullptr};
} // namespace

void SetMontazEditServices(const MontazEditServices& services)
{
    autoFillQuestion.store(services.askAutoFillOff);
    scrollPixels.store(services.getScrollPixels);
}

MontazEditServices GetMontazEditServices()
{
    MontazEditServices services;
    services.askAutoFillOff = autoFillQuestion.load();
    services.getScrollPixels = scrollPixels.load();
    return services;
}

bool AskAutoFillOff(DataProstredi* document)
{
    // The pointer is loaded once, so the one tested is the one called even if it is replaced
    // meanwhile.
    const auto ask = autoFillQuestion.load();
    if (!ask || !document || document->detached || !document->GetController())
        return false;
    return ask(document);
}

wxPoint GetCanvasScrollPixels(const wxWindow* canvas)
{
    const auto lookup = scrollPixels.load();
    wxPoint pixels(0, 0);
    // A failed lookup may have written to pixels, so zero is returned afresh.
    if (!canvas || !lookup || !lookup(canvas, pixels))
        return wxPoint(0, 0);
    return pixels;
}
