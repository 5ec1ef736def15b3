// Export of one sheet side as engine commands: the sheet page with its
// boxes, the colour readings of the PDF pages used on it, then the custom
// marks behind the pages, the marks' own PDF page, the pages of the
// positions, the printer's marks and the custom marks in front.

#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "ExportCommands.h"
#include "ExportSetting.h"
#include "FileType.h"
#include "Krizky.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "PagePlacement.h"
#include "SheetExportSetting.h"
#include "SourcePage.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

// More queued commands than this and the export waits for the host.
constexpr std::size_t QueueThrottle = 5000;

CommandRect ToCommand(const FRect& r)
{
    return CommandRect{r.x, r.y, r.width, r.height};
}

// A rectangle with a negative size made positive by moving its corner.
FRect Normalised(FRect r)
{
    if (r.width < 0)
    {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

int32_t RequestorOf(const Montaz& m)
{
    // Without a document the export runs under the interactive requestor, so cancel checks and
    // queued commands still share one id.
    return m.document != nullptr ? m.document->GetRequestorId() : InteractiveRequestor;
}

const PageGroups* GroupsOf(const Montaz& m)
{
    // Null when the layout has no document. Callers then leave out the pages of the positions but
    // still handle the marks.
    return m.document != nullptr ? m.document->GetPageGroups() : nullptr;
}

// Waits while the engine's queue is too full; false when the export was
// cancelled meanwhile.
bool WaitForRoom(int32_t requestor)
{
    // The count is read again on each turn, and so is the cancel flag, so a full queue cannot hold
    // a cancelled export here.
    while (GetQueuedCommandCount() > QueueThrottle)
    {
        if (IsRequestCancelled(requestor))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Cancelling is checked once more because the loop may not have run at all, or the cancel may
    // have come during the last sleep.
    return !IsRequestCancelled(requestor);
}

// One PDF page whose colours are to be read, with the area to read. Path and page number together
// identify it; the rectangle takes no part in the comparison for duplicates.
struct PageColourEntry
{
    wxString path;
    int page = 1;
    FRect rect;
};

} // namespace

// The order of the calls is the stacking order on the sheet, so moving one changes what covers
// what. False means cancelled or a sheet number out of range. A cancel inside the position loop
// returns after part of the side has been queued, so the caller must not take false to mean that
// nothing was sent.
bool Montaz::ExportSheetSide(wxDC* dc, int sheet, bool back, int layers, bool coloursFront,
                             bool coloursBack, const ExportSetting* setting)
{
    const int32_t requestor = RequestorOf(*this);
    if (IsRequestCancelled(requestor))
        return false;
    if (!WaitForRoom(requestor))
        return false;
    // A side of a sheet the layout does not hold would be a page made of
    // nothing: the job is damaged, and no part of the side is queued.
    if (sheet < 1 || sheet > sheetcount || sheets.GetSheet(sheet) == nullptr)
        return false;

    // Stands in when the caller passes no setting, so the side setting is built the same way in
    // both cases.
    const ExportSetting fallback;
    const double sheetSize[2] = {sheetrect.width, sheetrect.height};
    const SheetExportSetting sideSetting(setting != nullptr ? *setting : fallback, back, sheetSize);
    const bool setBleedBox = (setbleedbox || GetDocumentMode() == 1) && !plate;

    const FPoint origin = GetSheetOrigin(back);
    const FRect pageRect = GetPlateOrSheetRect(back);
    const FRect trim = GetTrimBoxRect(back);
    // The trim box is already that of the requested side, but the bleeds are stored for the front,
    // so on the back the right bleed lies on the left. With bleeds of 3 left and 5 right, x moves
    // by 3 on the front and by 5 on the back, while the width grows by 8 on both.
    FRect bleed = trim;
    bleed.x -= back ? bleedright : bleedleft;
    bleed.width += bleedleft + bleedright;
    bleed.y -= bleedtop;
    bleed.height += bleedtop + bleedbottom;
    FRect area = arearect;
    // The back is the front mirrored within the drawing's right extent. With an extent of 100 and
    // an area from 5 to 85, the mirrored area starts at 100 - 85 = 15.
    if (back)
        area.x = GetExtentRight() - (arearect.x + arearect.width);
    // Normalising after the mirroring also works for a negative width, because x plus width is the
    // same sum whichever corner x names.
    area = Normalised(area);

    QueueAddSheetPage(requestor, unit, CommandPoint{origin.x, origin.y}, pageRect.width,
                      pageRect.height, !plate, ToCommand(trim), ToCommand(bleed), ToCommand(area),
                      sideSetting, setBleedBox);

    // Colours are read for background custom marks or the marks' PDF only while marks are on, but
    // a custom mark with a PDF page asks for them regardless of that switch.
    const CustomMarks& customs = marks.GetCustomMarks();
    if ((marks.markson && ((marks.custmarkson && customs.HasBackground()) || marks.custpdfon)) ||
        customs.HasPdfPage())
        QueueSheetPageColours(sheet, coloursFront, coloursBack);

    // The custom mark calls below get no origin argument, so the origin of this side has to be
    // stored in the marks before them. It stays there after the return.
    marks.draworiginx = origin.x;
    marks.draworiginy = origin.y;

    const double width = std::max(sheetrect.x + sheetrect.width, arearect.x + arearect.width);
    const int sideFlags = static_cast<int>(GetCustomMarkSheetMask(sheet, back));
    // Layers 1 and 3 give the whole side, 2 gives it without the front custom marks, and 0 or 4
    // give the front custom marks alone.
    if ((layers & 3) != 0)
    {
        marks.DrawCustomMarks(requestor, dc, nullptr, sideFlags, back, onesided, width, true, true,
                              sheet, this, true, nullptr, false);
        marks.DrawCustomPdf(requestor, dc, nullptr, nullptr, back, onesided, width, false, true,
                            sheetrect);
        if (const PageGroups* groups = GroupsOf(*this))
        {
            const PlacementOptions options = GetPlacementOptions(*this);
            const double extentRight = GetExtentRight();
            for (unsigned i = 0; i < GetPositionCount(); ++i)
            {
                // Checked for each position, so that a cancel takes effect in the middle of a
                // large sheet.
                if (IsRequestCancelled(requestor))
                    return false;
                const Pozice& p = positions[i];
                if (p.blank)
                    continue;
                const int reference = sheets.GetPage(sheet, static_cast<int>(i), back);
                p.PlaceOnSheet(requestor, unit, origin, *groups, reference, back,
                               GetThicknessShift(sheet, static_cast<int>(i)), thicknessscale,
                               options.scaleMode, options.bleedAware, options.scaleValue,
                               extentRight, options.cropToBleed);
            }
        }
        MarginRecord bleeds;
        bleeds.left = bleedleft;
        bleeds.right = bleedright;
        bleeds.top = bleedtop;
        bleeds.bottom = bleedbottom;
        marks.RenderMarks(requestor, this, dc, nullptr, nullptr, back, onesided, origin, arearect,
                          bleeds, GetRowCount(), GetColumnCount(), GetTitleText(), sheet, width,
                          false, true, sheetrect);
    }
    if (layers != 2)
        marks.DrawCustomMarks(requestor, dc, nullptr, sideFlags, back, onesided, width, true, true,
                              sheet, this, false, nullptr, false);
    return true;
}

// Works in two passes: it first collects the PDF pages of the positions and custom marks on the
// wanted sides, then queues one read for each distinct page. A one-sided layout contributes
// nothing for the back, even if it is asked for.
void Montaz::QueueSheetPageColours(int sheet, bool front, bool back)
{
    std::vector<PageColourEntry> entries;
    const PageGroups* groups = GroupsOf(*this);
    const bool withBack = back && !onesided;

    if (groups != nullptr)
        for (unsigned i = 0; i < GetPositionCount(); ++i)
            for (const bool side : {false, true})
            {
                if ((!side && !front) || (side && !withBack))
                    continue;
                const Pozice& p = positions[i];
                if (p.blank)
                    continue;
                const int group = side ? p.pospagebackgrouppages : p.pospagefrontgrouppages;
                const int reference = sheets.GetPage(sheet, static_cast<int>(i), side);
                // A negative group or reference means there is no page here, and neither may reach
                // the lookup below.
                if (group < 0 || reference < 0)
                    continue;
                const SourcePage& page = groups->GetPage(group, reference);
                if (page.isDefault || GetInputFileType(page.GetFileName()) != InputFilePdf)
                    continue;
                const FRect r = page.GetPageRect();
                const FSides m = page.GetBoxMargins(false);
                PageColourEntry entry;
                entry.path = page.GetFileName();
                entry.page = page.GetPageNumber();
                // The page box is widened by its margins. Here y moves up by the top margin while
                // the height grows by both, so y is the upper edge: y 800, height 800 and margins
                // of 10 give 810 and 820, reaching down to -10.
                entry.rect = FRect(r.x - m.left, r.y + m.top, r.width + m.left + m.right,
                                   r.height + m.top + m.bottom);
                entries.push_back(entry);
            }

    const CustomMarks& customs = marks.GetCustomMarks();
    for (int k = 0; k < customs.GetCount(); ++k)
    {
        const CustomMark& mark = *customs.GetMark(k);
        if (!mark.HasStaticPdfContent())
            continue;
        // A mark on the sheet or trim has a single place; any other mark is tried on each position
        // in turn.
        std::vector<int> placements;
        if (mark.IsOnSheet())
            placements.push_back(CustomMark::SelectedOnSheet);
        else if (mark.IsOnTrim())
            placements.push_back(CustomMark::SelectedOnTrim);
        else
            for (unsigned i = 0; i < GetPositionCount(); ++i)
                placements.push_back(static_cast<int>(i));
        for (const bool side : {false, true})
        {
            if ((!side && !front) || (side && !withBack))
                continue;
            const uint32_t mask = GetCustomMarkSheetMask(sheet, side);
            for (const int place : placements)
            {
                // Only a real position has a page reference; the sheet and trim places pass -1.
                const int reference = place >= 0 ? sheets.GetPage(sheet, place, side) : -1;
                if (!mark.IsShownOn(mask, place, sheet, groupssheet, reference))
                    continue;
                // The label is what the palettes show; the page's own file
                // is what is read.
                const CPdfPage& pdf = mark.GetPdfPage();
                const wxString path = pdf.GetFilePath();
                if (!path.empty() && GetInputFileType(path) == InputFilePdf)
                {
                    PageColourEntry entry;
                    entry.path = path;
                    entry.page = 1;
                    entry.rect = pdf.GetRect();
                    entries.push_back(entry);
                }
                // One place where the mark shows is enough for this side, as its PDF content does
                // not depend on the place.
                break;
            }
        }
    }

    const int32_t requestor = RequestorOf(*this);
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const PageColourEntry& e = entries[i];
        // Only earlier entries are searched, so the first use of a page wins and its rectangle is
        // the one read. A page used on positions 1 and 5 is read once, with the rectangle from
        // position 1.
        const bool seen = std::any_of(entries.begin(), entries.begin() + static_cast<long>(i),
                                      [&e](const PageColourEntry& earlier)
                                      { return earlier.path == e.path && earlier.page == e.page; });
        if (!seen)
            QueueReadPageColours(requestor, e.path, e.page, unit, ToCommand(e.rect));
    }
}
