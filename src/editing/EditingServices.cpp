/*
 * Forwards the editing code's questions through one shared record of function pointers, and gives
 * a neutral answer when the entry point or the imposition's document or view window is absent.
 * InstallEditingServices works the other way and supplies two geometry answers to the mark value
 * record.
 */
#include "EditingServices.h"

#include "MarkValueServices.h"
#include "Montaz.h"

namespace
{
EditingServices installed;
}

void SetEditingServices(const EditingServices& services)
{
    installed = services;
}

const EditingServices& GetEditingServices()
{
    return installed;
}

int GetEditMode(const Montaz& imposition)
{
    // The fallback is -1 because 0 is already a tool number, zoom in.
    if (!installed.getEditMode || !imposition.document)
        return -1;
    return installed.getEditMode(imposition.document);
}

void SetEditMode(Montaz& imposition, int mode, bool withGuides)
{
    if (!installed.setEditMode || !imposition.document)
        return;
    installed.setEditMode(imposition.document, mode,
                          withGuides ? &imposition.guidelines : nullptr);
}

int GetCanvasState(const Montaz& imposition)
{
    if (!installed.getCanvasState || !imposition.viewwindow)
        return 0;
    return installed.getCanvasState(imposition);
}

int GetViewOption(const Montaz& imposition, ViewOption option)
{
    if (!installed.getViewOption || !imposition.document)
        return 0;
    return installed.getViewOption(imposition.document, option);
}

void InstallEditingServices()
{
    // Changing two fields of a copy and storing it whole keeps the entries that were already in
    // the record.
    MarkValueServices services = GetMarkValueServices();
    services.getExtentRight = [](const Montaz& imposition) { return imposition.GetExtentRight(); };
    services.getSidePlateRect = [](const Montaz& imposition, bool back) {
        return imposition.GetPlateRectSide(back);
    };
    SetMarkValueServices(services);
}
