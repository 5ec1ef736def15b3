/*
 * Turns an imposition's settings and its placed pages into what the engine and the canvas work
 * from: placement options, thickness shift, output turn and the queued place command. Those
 * functions keep no state here between calls. The preview drawer and the suspend flag are the
 * shared state, held in atomics so that threads can set and read them without a lock.
 */
#include "PagePlacement.h"

#include "CommandSink.h"
#include "ExportCommands.h"
#include "Montaz.h"
#include "QuarterTurns.h"
#include "SourcePage.h"

#include <atomic>
#include <memory>

namespace
{
// Installed once at start by the thumbnail cache; read by the GUI thread.
std::atomic<PagePreviewDrawer> previewDrawer{nullptr};
std::atomic<bool> drawingSuspended{false};
} // namespace

PlacementOptions GetPlacementOptions(const Montaz& montaz)
{
    PlacementOptions options;
    // The flags are tested in a fixed order, so the first one set wins: with scalefit and
    // scalefill both on, the mode is ScaleFit. With scale off none of them counts.
    if (!montaz.scale)
        options.scaleMode = ScaleByImposition;
    else if (montaz.scalefit)
        options.scaleMode = ScaleFit;
    else if (montaz.scalefill)
        options.scaleMode = ScaleFill;
    else if (montaz.scalenpfill)
        options.scaleMode = ScaleStretch;
    else
        options.scaleMode = ScaleFixed;
    // The other modes get the neutral factor 1.0, so a stored scaleval has no effect on them.
    options.scaleValue = options.scaleMode == ScaleFixed ? montaz.scaleval : 1.0;
    options.bleedAware = montaz.forcebleed;
    options.cropToBleed = montaz.croppages;
    options.shiftByScaling = montaz.thicknessscale;
    return options;
}

double GetPlacementShift(const Montaz& montaz, int sheet, int position)
{
    if (!montaz.thicknesscorr)
        return 0.0;
    double shift = montaz.sheets.GetShift(sheet, position);
    if (montaz.thicknessapart)
        shift += montaz.thicknessfirst;
    return shift;
}

int GetOutputRotation(int sideRotation, int pageRotation, bool back)
{
    // Normalised first, because the parity test and the subtraction below rely on 0..3. With side
    // rotation 1 and page rotation 1 the front gives 2; on the back the page's 1 becomes 3 and the
    // result is 0.
    int own = NormalizeQuarterTurns(pageRotation);
    // Seen from behind, a page's own clockwise turn runs counter-clockwise.
    if (back && own % 2 != 0)
        own = 4 - own;
    return NormalizeQuarterTurns(NormalizeQuarterTurns(sideRotation) + own);
}

void QueuePlaceOnSheet(int32_t requestor, int unit, const FPoint& sheetOrigin,
                       const SourcePage& page, const FPoint& origin, const FPoint& pageRectPosition,
                       double scaleX, double scaleY, int rotation, const FRect& clip,
                       const FRect& media, bool cropToBleed)
{
    // Tested before the count, so a cancelled request adds no placement.
    if (IsRequestCancelled(requestor))
        return;
    CountExportPlacement(requestor);
    auto command = std::make_unique<CommandData>();
    command->path = page.GetFileName();
    command->page = page.GetPageNumber() - 1;
    const CommandPoint sheet{sheetOrigin.x, sheetOrigin.y};
    // With the sheet at (100, 50), an origin of (130, 90) is stored as (30, 40).
    command->point = PointDifference(CommandPoint{origin.x, origin.y}, sheet);
    command->rect1 = CommandRect{pageRectPosition.x, pageRectPosition.y, 0.0, 0.0};
    command->values[0] = scaleX;
    command->values[1] = scaleY;
    const int turns = NormalizeQuarterTurns(rotation);
    command->quarterTurns = turns;
    command->angle = 90.0 * turns;
    command->pageBox = page.GetRotation();
    command->unit = unit;
    const CommandRect clipRect =
        RectRelativeTo(CommandRect{clip.x, clip.y, clip.width, clip.height}, sheet);
    command->rect2 = clipRect;
    command->rect4 = clipRect;
    command->rect3 = CommandRect{media.x, media.y, media.width, media.height};
    command->byteB = 0;
    command->id = 0;
    command->flagA = cropToBleed;
    QueueCommand(requestor, CmdPlacePage, std::move(command), false, false, wxString());
}

void SetPagePreviewDrawer(PagePreviewDrawer drawer)
{
    previewDrawer.store(drawer);
}

PagePreviewDrawer GetPagePreviewDrawer()
{
    return previewDrawer.load();
}

void SetPositionDrawingSuspended(bool suspended)
{
    drawingSuspended.store(suspended);
}

bool IsPositionDrawingSuspended()
{
    return drawingSuspended.load();
}
