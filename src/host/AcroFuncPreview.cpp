// Previews of source pages on the host side. The viewer's tables can read
// a page but offer no way to draw one into a bitmap, so every page the host
// can read is drawn by the PDFium renderer; the host still decides which
// requests reach it: a missing document or a page beyond its end draws
// nothing, and a page the host fails to read reports its error.

#include "AcroFunc.h"
#include "EngineReply.h"
#include "HostTables.h"
#include "TextTable.h"
#include "seam/prewBMP.h"

using namespace hostsdk;

void AcroFunc::RenderPreview(CommandData& command)
{
    command.boolA = false;
    if (!static_cast<prewBMP*>(command.object))
        return;
    // A transparent background is only the PDFium renderer's.
    if (command.byteA != 0)
    {
        PdfFunc::RenderPreview(command);
        return;
    }
    HostDocument document = GetOpenDocument(command.path, command.requestor);
    if (!document)
        return;

    bool readable = false;
    bool failed = false;
    wxString error;
    host::InHostFrame(
        [&]
        {
            Document doc = static_cast<Document>(document);
            if (command.page < 0 || command.page >= host::Model().DocGetNumPages(doc))
                return;
            PDPage page = host::Model().DocAcquirePage(doc, command.page);
            if (!page)
                return;
            // Annotations and pages the host cannot draw go to PDFium; with
            // no drawing in the viewer's tables that is every page.
            host::InHostFrame([&] { host::Model().PageGetNumAnnots(page); },
                              [&](const HostError& e)
                              {
                                  failed = true;
                                  error = host::HostErrorText(e);
                              });
            host::Model().PageRelease(page);
            readable = !failed;
        },
        [&](const HostError& e)
        {
            failed = true;
            error = host::HostErrorText(e);
        });

    if (failed)
    {
        PostEngineMessage(command.requestor, error.empty() ? GetTextForKey("MSG/PREVIEWERROR") : error, true);
        return;
    }
    if (readable)
        PdfFunc::RenderPreview(command);
}
