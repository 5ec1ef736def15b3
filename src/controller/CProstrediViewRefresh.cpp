// Keeping the notebook of impositions, the tool palettes, the canvas and
// the linked-file check in step with the job.

#include "CProstredi.h"

#include "LinksThread.h"
#include "Montaz.h"

namespace
{
// Clears the interface-update flag for the life of the guard, so that the
// palettes rebuilt meanwhile send no updates of their own back.
class InterfaceUpdatesOff
{
public:
    explicit InterfaceUpdatesOff(bool& flag) : flag(flag), before(flag) { flag = false; }
    ~InterfaceUpdatesOff() { flag = before; }
    InterfaceUpdatesOff(const InterfaceUpdatesOff&) = delete;
    InterfaceUpdatesOff& operator=(const InterfaceUpdatesOff&) = delete;

private:
    bool& flag;
    bool before;
};
} // namespace

void CProstredi::UpdateImpositionTabs()
{
    if (!mainwindow)
        return;
    if (!mainwindow->IsGuiThread())
    {
        // Windows belong to the GUI thread: it runs this again when the
        // posted event arrives.
        mainwindow->PostTabUpdate();
        return;
    }
    {
        InterfaceUpdatesOff off(interfaceupdates);
        mainwindow->UpdateImpositionTabs();
    }
    NotifyImpositionChanged();
}

void CProstredi::UpdateToolPalettes()
{
    if (!mainwindow || !interfaceupdates)
        return;
    InterfaceUpdatesOff off(interfaceupdates);
    mainwindow->UpdateToolPalettes(*GetCurrentMontaz());
}

void CProstredi::UpdateMarkControls(bool force)
{
    if (!mainwindow || !interfaceupdates)
        return;
    const int tool = mainwindow->GetToolState();
    if (tool != 4 && tool != 6)
        return;
    Montaz* current = GetCurrentMontaz();
    if (!current || !current->GetKrizky().HasSelectedCustomMark())
        return;
    InterfaceUpdatesOff off(interfaceupdates);
    mainwindow->UpdateMarkControls(force);
}

void CProstredi::CheckLinkedFiles()
{
    LinksRequestPending.store(false);
    if (mainwindow && !SourcePagesLoading.load())
        mainwindow->RequestLinksCheck(true);
}

void CProstredi::RedrawCanvasIfPreviewsReady()
{
    if (mainwindow && mainwindow->AreCanvasPreviewsReady())
        mainwindow->RedrawCanvas(false);
}
