// Previews of source pages drawn by the host's own renderer. PDFium draws
// the requests the host does not: a transparent background, a page with
// annotations, and fit mode, whose bitmap size only the PDFium path works
// out. A missing document or a page beyond its end draws nothing.

#include "AcroFunc.h"
#include "EngineReply.h"
#include "HostTables.h"
#include "LengthUnit.h"
#include "SheetPlacement.h"
#include "TextTable.h"
#include "seam/prewBMP.h"

#include <vector>

using namespace hostsdk;

namespace
{

double FixedValue(double value)
{
    return ToFixedPoints(value, UnitPoint) / 65536.0;
}

} // namespace

void AcroFunc::RenderPreview(CommandData& command)
{
    command.boolA = false;
    auto* record = static_cast<prewBMP*>(command.object);
    if (!record)
        return;
    if (command.byteA != 0 || command.flagB || !record->bitmap.IsOk())
    {
        PdfFunc::RenderPreview(command);
        return;
    }
    const int width = record->bitmap.GetWidth();
    const int height = record->bitmap.GetHeight();
    // A white bitmap: what the page does not paint stays white.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0xFF);

    HostDocument document = GetOpenDocument(command.path, command.requestor);
    if (!document)
        return;

    bool drawn = false;
    bool toPdfium = false;
    bool failed = false;
    wxString error;
    PDPage page = nullptr;
    host::InHostFrame(
        [&]
        {
            Document doc = static_cast<Document>(document);
            if (command.page < 0 || command.page >= host::Model().DocGetNumPages(doc))
                return;
            page = host::Model().DocAcquirePage(doc, command.page);
            if (!page)
                return;
            if (host::Model().PageGetNumAnnots(page) > 0)
            {
                toPdfium = true;
            }
            else
            {
                FixedMatrix d;
                host::Model().PageGetDefaultMatrix(page, &d);
                // The request in fixed points: its top-left corner becomes
                // pixel (0, 0), x to the right and y downwards.
                const double sx = FixedValue(command.values[0]);
                const double sy = FixedValue(command.values[1]);
                const double left = FixedValue(command.rect1.x);
                const double top = FixedValue(command.rect1.y);
                const double right = left + FixedValue(command.rect1.width);
                const double bottom = top - FixedValue(command.rect1.height);
                const PlaceMatrix toDisplay = PlaceMatrix::FromFixed(d);
                double ul = left, ub = bottom, ur = right, ut = top;
                toDisplay.Inverted().MapBox(ul, ub, ur, ut);
                const hostsdk::FixedRect update{ToFixedPoints(ul, UnitPoint), ToFixedPoints(ut, UnitPoint),
                                       ToFixedPoints(ur, UnitPoint), ToFixedPoints(ub, UnitPoint)};
                const PlaceMatrix toPixels{sx, 0.0, 0.0, -sy, -left * sx, top * sy};
                const FixedMatrix m = Then(toDisplay, toPixels).ToFixed();
                host::Model().PageDrawContentsToMemory(page, &m, &update, width, height, width * 4,
                                                       pixels.data());
                drawn = true;
            }
            host::Model().PageRelease(page);
            page = nullptr;
        },
        [&](const HostError& e)
        {
            failed = true;
            error = host::HostErrorText(e);
        });
    if (page)
        host::InHostFrame([&] { host::Model().PageRelease(page); }, [](const HostError&) {});

    if (toPdfium)
    {
        PdfFunc::RenderPreview(command);
        return;
    }
    if (failed)
    {
        PostEngineMessage(command.requestor, error.empty() ? GetTextForKey("MSG/PREVIEWERROR") : error, true);
        return;
    }
    if (!drawn)
        return;
    unsigned char* rgb = record->bitmap.GetData();
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
    {
        rgb[3 * i] = pixels[4 * i + 2];
        rgb[3 * i + 1] = pixels[4 * i + 1];
        rgb[3 * i + 2] = pixels[4 * i];
    }
    command.boolA = true;
}
