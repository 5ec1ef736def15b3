// The inks of source pages with the CMYK equivalents of their spot colours,
// and copying a source page's Separation space into the output.

#include "AcroFunc.h"

#include "HostTables.h"

#include "CommandQueue.h"

using namespace hostsdk;
using namespace host;

namespace {

// AddPageInk gets the list as its client data, once for each ink the host reports. Call this
// inside InHostFrame, as GetPageColours does.
void EnumerateInks(PDPage page, Barvy& list)
{
    Model().PageEnumInks(page, &AddPageInk, &list, false);
}

} // namespace

// Returns the inks of one page, or of a blank page when document is null. Both handles are
// declared outside the first frame so that the release and the close can run in frames of their
// own.
Barvy AcroFunc::GetPageColours(HostDocument document, int32_t page)
{
    Barvy list;
    PDPage acquired = nullptr;
    Document scratch = nullptr;
    InHostFrame(
        [&]
        {
            if (document)
            {
                acquired = Model().DocAcquirePage(static_cast<Document>(document), page);
                EnumerateInks(acquired, list);
            }
            else
            {
                // What the viewer reports for a blank page.
                scratch = Model().DocCreate();
                // The coordinates are 16.16 fixed numbers: 0x10000 is 1.0, so the page measures 1
                // by 1 point.
                hostsdk::FixedRect onePoint;
                onePoint.left = 0;
                onePoint.top = 0x10000;
                onePoint.right = 0x10000;
                onePoint.bottom = 0;
                acquired = Model().DocCreatePage(scratch, -1, onePoint);
                EnumerateInks(acquired, list);
            }
        });
    // The page is released before the scratch document that holds it is closed.
    if (acquired)
        InHostFrame([&] { Model().PageRelease(acquired); });
    if (scratch)
        InHostFrame([&] { Model().DocClose(scratch); });
    return list;
}

void AcroFunc::AddSeparationEquivalents(HostDocument document, int32_t page, Barvy& colours)
{
    if (!document)
        return;
    FindPdfColor record;
    record.hostColours = &hostColours;
    record.colours = &colours;
    // The same index is given as first and last page, so only this page's colour spaces reach the
    // callback.
    InHostFrame(
        [&] { Model().DocEnumResources(static_cast<Document>(document), page, page, "ColorSpace",
                                       &OnColourSpaceResource, &record); });
}

void AcroFunc::CopySourceSeparation(HostDocument document, int32_t pageNumber, const wxString& colorant,
                                    const wxString& sourcePath)
{
    if (!document || !outputDocument)
        return;
    InHostFrame(
        [&]
        {
            FindPdfColor record;
            record.copyMode = true;
            record.colorant = colorant;
            record.hostColours = &hostColours;
            record.copier = &copier;
            record.sourceIndex = copier.GetDocumentKey(sourcePath);
            // Set on every call, because new objects are created in whatever document destination
            // names.
            copier.destination = Model().DocGetCosDoc(outputDocument);
            // pageNumber counts from 1 and the host from 0: page 1 is enumerated as 0 to 0.
            Model().DocEnumResources(static_cast<Document>(document), pageNumber - 1, pageNumber - 1, "ColorSpace",
                                     &OnColourSpaceResource, &record);
        });
}

void AcroFunc::ReadPageColours(const wxString& path, int32_t page, const CommandRect&, int32_t, int32_t requestor)
{
    HostDocument document = GetHostDocument(path, requestor);
    if (!currentPage || !document)
        return;
    int32_t count = 0;
    InHostFrame([&] { count = GetPageCount(document); });
    if (page < 0 || page >= count || GetEngineQueue().IsExportStopped(requestor))
        return;
    // The call needs a list to fill, but nothing here reads it afterwards.
    Barvy unused;
    InHostFrame([&] { CollectPageSpotColours(document, page, unused); });
}
