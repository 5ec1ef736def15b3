// Painting of the page list: the grid cells in their display colours, the
// top markers, numbers, kind lines and use marks, the thumbnails, the list
// rows, the drop marker and the busy veil.

#include "wxStrScroll.h"

#include "CanvasLabels.h"
#include "CommandData.h"
#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "FileType.h"
#include "KeptTextLayouts.h"
#include "KitHost.h"
#include "MessageText.h"
#include "PageGroup.h"
#include "PagePreview.h"
#include "PaletteGlobals.h"
#include "TextTable.h"
#include "ThumbnailPaint.h"
#include "WorkspaceBackground.h"
#include "ZobrBarvy.h"
#include "wxStrPanel.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>

namespace
{

// Display-colour entries of the page list.
constexpr int PlainEntry = 13;
constexpr int UsedEntry = 14;
constexpr int SelectedEntry = 16;
constexpr int CurrentEntry = 17;
constexpr int DropEntry = 12;
constexpr int MarkerEntry = 32;
constexpr int ChangedEntry = 33;
constexpr int BlankEntry = 34;
// TextOpacity is used only in the thumbnail modes, when the labels entry has a fill mode of 1 or
// more. The strip modes pass 0.
constexpr int TextOpacity = 60;
constexpr int NormalWeight = 90;
// FittedSizeOfShape tests for the literal 92 to choose bold, so this value and that test must
// change together.
constexpr int BoldWeight = 92;

// The veil over a list whose rows are rebuilt for a long time.
const wxColour VeilColour(240, 240, 240, 148);

// The band spans the full cell width, and its top counts from the cell's own top. Callers give the
// last band the rounding rest: for a height of 100 it starts at 66 and is 34 high, while the first
// third is 33.
wxRect Band(const wxRect& cell, int top, int height)
{
    return wxRect(cell.x, cell.y + top, cell.width, height);
}

} // namespace

int wxStrScroll::CellColourEntry(int index) const
{
    return CellColourEntry(GetShownGroup(), index, GetImpositionTag());
}

// The first match wins, so the order is the precedence. A blank page with a repeat count of 2 gets
// ChangedEntry, not BlankEntry, and a page carrying the tag gets UsedEntry only when nothing above
// applies. CellPictureLook lists every entry returned here, so a new one has to be added there
// too.
int wxStrScroll::CellColourEntry(const PageGroup& group, int index, int tag)
{
    const SourcePage& page = group.GetPage(index);
    if (page.current)
        return CurrentEntry;
    if (page.selected)
        return SelectedEntry;
    if (page.repeatCount != 0 || page.scaleMode != 0)
        return ChangedEntry;
    if (page.blank)
        return BlankEntry;
    if (page.boxesDiffer)
        return ChangedEntry;
    if (group.PageHasTag(tag, index))
        return UsedEntry;
    return PlainEntry;
}

// Returns false without drawing when the mode has no strip or the marker entry has neither line
// nor fill. The rotation is counted in quarter turns and decides which side of the cell the strip
// lies on.
bool wxStrScroll::DrawTopMarker(wxDC& dc, const wxRect& cell, int rotation, int mode, int cellEntry)
{
    int limit = 0;
    switch (mode)
    {
    case StripMode::Small:
        limit = GetHiDpiScaled(8);
        break;
    case StripMode::Middle:
        limit = GetHiDpiScaled(11);
        break;
    case StripMode::Big:
        limit = GetHiDpiScaled(15);
        break;
    default:
        return false;
    }
    const ZBarva marker = GetScreenColourEntry(MarkerEntry);
    if (marker.lineMode <= 0 && marker.fillMode <= 0)
        return false;
    const bool outline = marker.lineMode > 0;
    wxRect area = cell;
    int inward = 0;
    if (!outline)
    {
        // Without its own outline the strip lies inside the cell's left and
        // top outline, one pixel thicker.
        ++limit;
        const int shift = IsHighDensityDisplay() ? 2 : 1;
        area.x += shift;
        area.y += shift;
        area.width -= shift;
        area.height -= shift;
        // Moving the area's left and top edges leaves its right and bottom edges where the cell's
        // are. Strips on those two sides therefore need their own step inward: 0 pixels for a
        // shift of 1, and 1 pixel for a shift of 2.
        inward = shift - 1;
    }
    // C++ keeps the sign in a remainder, so 4 is added before the second one: a rotation of -1
    // becomes 3, and 5 becomes 1.
    const int turns = ((rotation % 4) + 4) % 4;
    // A fifth of the cell across the strip.
    const int across = turns % 2 == 0 ? cell.height : cell.width;
    // With a limit of 8, a cell 60 high would give 12 and is cut to 8, while one 30 high gives 6.
    const int thickness = std::min(across / 5, limit);
    wxRect strip;
    switch (turns)
    {
    case 0:
        strip = wxRect(area.x, area.y, area.width, thickness);
        break;
    case 1:
        strip = wxRect(area.GetRight() + 1 - thickness - inward, area.y, thickness, area.height);
        break;
    case 2:
        strip = wxRect(area.x, area.GetBottom() + 1 - thickness - inward, area.width, thickness);
        break;
    default:
        strip = wxRect(area.x, area.y, thickness, area.height);
        break;
    }
    DrawUiBox(dc, strip, MarkerEntry, false, false, false, false);
    // A strip on the right or bottom can reach the cell's last pixel row, so the cell's box is
    // drawn once more on top, provided its entry has a line.
    if (!outline && GetScreenColourEntry(cellEntry).lineMode > 0)
        DrawUiBox(dc, cell, cellEntry, false, true, false, false);
    return true;
}

// Blank is tested first, so a blank page's file name is never looked at. The page number comes
// from the shown group, so the index must belong to that group.
wxString wxStrScroll::KindLine(const SourcePage& page, int index) const
{
    if (page.blank)
        return GetText(TXT_PAGES_BLANK);
    if (IsImageFile(page.GetFileName()))
        return GetText(TXT_PAGES_IMAGE);
    return FormatMsgInt(GetText(TXT_PAGES_PDF), GetShownGroup().GetPageNumberAt(index));
}

// The turned page is scaled to fit the cell less one pixel on each side, keeping its proportions,
// and is centred. With 100 by 140 pixels inside and a page of 200 by 200, the factor is the
// smaller of 0.5 and 0.7, which gives 100 by 100 with 20 pixels free above and below.
void wxStrScroll::PaintThumbnail(wxDC& dc, const SourcePage& page, const wxRect& cell)
{
    if (page.blank)
        return;
    const wxRect inner = wxRect(cell).Deflate(1);
    const FRect turned = page.GetRotatedRect();
    // The factor stays 1 for a page without width or height, which avoids a division by zero.
    double factor = 1.0;
    if (turned.width > 0.0 && turned.height > 0.0)
        factor = std::min(inner.width / turned.width, inner.height / turned.height);
    const double width = turned.width * factor;
    const double height = turned.height * factor;
    const FRect destination(inner.x + std::lround((inner.width - width) / 2),
                            inner.y + std::lround((inner.height - height) / 2), std::lround(width),
                            std::lround(height));
    // The region is the whole page along its own, unturned axes.
    const FRect trim = page.GetPageRect();
    const FRect whole(0.0, 0.0, trim.width * factor, trim.height * factor);
    DrawPageRecordPreview(0, InteractiveRequestor, DocumentUnit(), dc, page, GetId(), 1.0, factor,
                          factor, whole, whole, 0, destination, false, 0.0, 2);
}

std::size_t wxStrScroll::CellTextKeyHash::operator()(const CellTextKey& key) const
{
    // The multiplication between the parts makes their order count, so a rectangle of 80 by 20
    // normally hashes differently from one of 20 by 80.
    std::size_t h = std::hash<wxString>()(key.text);
    for (const std::size_t part : {std::size_t(key.width), std::size_t(key.height), std::size_t(key.pointSize),
                                   std::size_t(key.weightCode), std::hash<const void*>()(key.device)})
        h = h * 1000003u ^ part;
    return h;
}

// Finds the font size once for all texts of the same shape. The digits 1 to 9 are replaced by 0,
// so "12" and "57" share the entry for "00". A result of 0 means that the shape does not fit, and
// that is kept as well.
int wxStrScroll::FittedSizeOfShape(wxDC& dc, const wxString& text, const wxRect& rect, int pointSize,
                                   int weightCode)
{
    wxString shape = text;
    for (wxString::iterator c = shape.begin(); c != shape.end(); ++c)
        if (*c >= '1' && *c <= '9')
            *c = '0';
    const wxString key =
        wxString::Format("%d %d %d %d ", rect.width, rect.height, pointSize, weightCode) + shape;
    auto found = fittedSizes.find(key);
    if (found == fittedSizes.end())
    {
        // The whole map is dropped when it grows too large. This happens before the new entry goes
        // in, so the iterator returned by emplace stays good.
        if (fittedSizes.size() > 4096)
            fittedSizes.clear();
        // The font DrawFittedLabel draws with.
        wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        if (!font.IsOk())
            font = wxFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_SWISS));
        font.SetStyle(wxFONTSTYLE_NORMAL);
        font.SetWeight(weightCode == 92 ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
        font.SetPointSize(std::max(pointSize, 1));
        // FitLabelFont changes the font it is given, so the fitted size is read back from that
        // same font.
        const int fitted = FitLabelFont(dc, font, shape, 0, rect) ? font.GetPointSize() : 0;
        found = fittedSizes.emplace(key, fitted).first;
    }
    return found->second;
}

const wxFont& wxStrScroll::CellFont(int pointSize, int weightCode)
{
    auto found = cellFonts.find({pointSize, weightCode});
    if (found == cellFonts.end())
        found = cellFonts.emplace(std::make_pair(pointSize, weightCode), LabelFont(pointSize, weightCode)).first;
    return found->second;
}

// The reference points into the map, and a later call may empty that map, so use the result before
// fitting another text. Texts that do not fit are kept too, which saves trying them again at each
// paint; callers recognise them by a point size of 0 or less.
const wxStrScroll::CellTextFit& wxStrScroll::FitCellText(wxDC& dc, const wxString& text,
                                                         const wxRect& rect, int pointSize,
                                                         int weightCode)
{
    // Extents differ between kinds of device context (their font options
    // do), so each kind keeps its own.
    const CellTextKey key{rect.width, rect.height, pointSize, weightCode, dc.GetClassInfo(), text};
    auto found = cellTexts.find(key);
    if (found == cellTexts.end())
    {
        if (cellTexts.size() > 16384)
            cellTexts.clear();
        CellTextFit fit;
        const int shapeSize = FittedSizeOfShape(dc, text, rect, pointSize, weightCode);
        // It still checks the text itself and shrinks it further if needed.
        if (shapeSize > 0)
            fit.pointSize = FitLabelText(dc, text, rect, shapeSize, weightCode, fit.extent);
        // The fitting left the fitted font set.
        if (fit.pointSize > 0)
            fit.ink = KeptTextLayouts::OfThisThread().InkBox(dc, text);
        found = cellTexts.emplace(key, fit).first;
    }
    return found->second;
}

void wxStrScroll::DrawCellText(wxDC& dc, const wxString& text, const wxColour& colour,
                               const wxRect& rect, int opacity, int pointSize, int weightCode)
{
    const CellTextFit& fit = FitCellText(dc, text, rect, pointSize, weightCode);
    if (fit.pointSize <= 0)
        return;
    const wxFont& font = CellFont(fit.pointSize, weightCode);
    // IsSameAs compares the shared font data rather than the attributes. That works here because
    // CellFont hands out the same kept font for the same size and weight.
    if (!dc.GetFont().IsSameAs(font))
        dc.SetFont(font);
    DrawMeasuredLabel(dc, text, colour, rect, fit.extent, opacity);
}

// Digest of everything outside the picture key that changes how a cell's shapes look: colours,
// line reach, display scale and workspace colour. Zero is reserved for painting without kept
// pictures, and PaintKeptCellShapes then refuses each cell.
std::uint64_t wxStrScroll::CellPictureLook() const
{
    if (!keepCellPictures)
        return 0;
    wxString look = wxString::Format(
        "%d %d %d %s", displayMode, UiBoxReach(), GetHiDpiScaled(10),
        wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE).GetAsString(wxC2S_HTML_SYNTAX));
    // These are the entries CellColourEntry can return, plus the marker. One of them with a fill
    // mode from 1 to 254 turns the pictures off for the whole grid, even if no cell shows it at
    // the moment.
    for (const int entry : {PlainEntry, UsedEntry, SelectedEntry, CurrentEntry, MarkerEntry,
                            ChangedEntry, BlankEntry})
    {
        const ZBarva colours = GetScreenColourEntry(entry);
        // A hatch lies on the window's grid, not the cell's: a picture
        // would move it.
        if (colours.fillMode > 0 && colours.fillMode < 255)
            return 0;
        look << ' ' << colours.ToText() << ' ' << GetDisplayColours().GetUserEntry(entry).lineMode;
    }
    const std::uint64_t digest = std::hash<wxString>()(look);
    // A digest that happens to be 0 becomes 1, so that it is not taken for the reserved value.
    return digest == 0 ? 1 : digest;
}

// Paints box, top marker and use mark as one kept picture. False means that the caller has to draw
// them itself. The labels are passed only to test where their ink falls; PaintCell draws them
// afterwards on top of the picture.
bool wxStrScroll::PaintKeptCellShapes(wxDC& dc, const wxRect& cell, int entry, int rotation,
                                      bool used, const wxRect& checkArea, const CellLabel* labels,
                                      int labelCount)
{
    if (paintLook == 0)
        return false;
    // What a cell draws may pass its edge by half the thickest outline and
    // a smoothed pixel; a picture holds that much around the cell, and it
    // must not reach what the next cell draws into the gap.
    const int reach = UiBoxReach();
    // Two neighbours can both draw into the same gap, so it has to hold the reach twice: a reach
    // of 2 needs gaps of at least 4 pixels in both directions.
    if (2 * reach > std::min(GetHorizontalGap(), GetVerticalGap()))
        return false;
    // Drawn directly, the use mark goes over the texts, but in a picture it lies under them. The
    // two orders look alike only while no label ink meets the mark, so any overlap sends the cell
    // down the direct path.
    const wxRect check = SelectCheckBounds(checkArea);
    for (int i = 0; i < labelCount; ++i)
    {
        const CellLabel& label = labels[i];
        const CellTextFit& fit =
            FitCellText(dc, label.text, label.rect, label.pointSize, label.weightCode);
        // A text that does not fit is not drawn, so it cannot meet the mark.
        if (fit.pointSize <= 0)
            continue;
        // Where DrawMeasuredLabel puts it.
        const wxPoint at = GetLabelPosition(0, fit.extent.x, fit.extent.y, label.rect);
        wxRect ink = fit.ink;
        ink.Offset(at.x + 1, at.y);
        // The font's ink box, and a pixel for a glyph's smoothed rim.
        if (ink.Inflate(1).Intersects(check))
            return false;
    }
    const int turns = ((rotation % 4) + 4) % 4;
    // The check area is not part of the key because PaintCell derives it from the display mode and
    // the cell size, both of which are, and from the display scale, which is in the look.
    KeptCellPictures::Key key{displayMode, entry, turns, used, cell.GetSize()};
    // Kept relative to the cell, since the picture is drawn at another place than the cell itself.
    const wxPoint checkOffset = checkArea.GetPosition() - cell.GetPosition();
    const wxSize checkSize = checkArea.GetSize();
    const int mode = displayMode;
    return cellPictures.Paint(
        dc, key, cell, reach, wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE),
        [&](wxDC& pictureDc, const wxRect& place)
        {
            DrawUiBox(pictureDc, place, entry, false, false, false, false);
            DrawTopMarker(pictureDc, place, turns, mode, entry);
            DrawSelectCheck(pictureDc, wxRect(place.GetPosition() + checkOffset, checkSize), used);
        });
}

// The strip modes try the kept picture first and draw the texts over it; all other modes reaching
// this method show a thumbnail. In the strip modes the number appears even when the labels entry
// has no line, while the second line needs one. The thumbnail modes then show neither.
void wxStrScroll::PaintCell(wxDC& dc, const PageGroup& group, int index, const wxRect& cell, int tag,
                            const ZBarva& labels)
{
    const SourcePage& page = group.GetPage(index);
    const int entry = CellColourEntry(group, index, tag);
    const bool used = group.PageHasTag(tag, index);
    const bool texts = labels.lineMode > 0;
    const int fontSize = GetInterfaceFontSize();
    // With an interface font of 9 points this is 13.5, which rounds to 14.
    const int numberSize = static_cast<int>(std::lround(1.5 * fontSize));
    const wxString number = wxString::Format("%i", index + 1);
    const int h = cell.height;

    if (displayMode == StripMode::Small || displayMode == StripMode::Middle ||
        displayMode == StripMode::Big)
    {
        CellLabel cellLabels[2];
        int count = 0;
        const bool small = displayMode == StripMode::Small;
        cellLabels[count++] =
            CellLabel{number, Band(cell, 0, small ? h / 2 : h / 3), numberSize, BoldWeight};
        // Stays empty in the small mode, and in the middle mode for image files, so those cells
        // carry the number alone.
        wxString line;
        if (displayMode == StripMode::Middle)
        {
            if (page.blank)
                line = GetText(TXT_PAGES_BLANK);
            else if (!IsImageFile(page.GetFileName()))
                line = FormatSourcePageNumber(group.GetPageNumberAt(index));
        }
        else if (displayMode == StripMode::Big)
            line = KindLine(page, index);
        if (texts && !line.empty())
            cellLabels[count++] =
                CellLabel{line, Band(cell, 2 * h / 3, h - 2 * h / 3), fontSize, NormalWeight};
        // In the small mode the number fills the upper half, so the mark gets the lower half,
        // raised a little. At a height of 40 and a raise of 2 it starts at 18 and is 20 high.
        const wxRect checkArea = small ? Band(cell, h / 2 - GetHiDpiScaled(2), h / 2) : cell;
        const bool kept =
            PaintKeptCellShapes(dc, cell, entry, page.rotation, used, checkArea, cellLabels, count);
        if (!kept)
        {
            DrawUiBox(dc, cell, entry, false, false, false, false);
            DrawTopMarker(dc, cell, page.rotation, displayMode, entry);
        }
        for (int i = 0; i < count; ++i)
            DrawCellText(dc, cellLabels[i].text, labels.lineColour, cellLabels[i].rect, 0,
                         cellLabels[i].pointSize, cellLabels[i].weightCode);
        // Must come after the texts, which the mark is meant to cover where they meet.
        if (!kept)
            DrawSelectCheck(dc, checkArea, used);
        return;
    }

    // The thumbnail modes.
    DrawUiBox(dc, cell, entry, false, false, false, false);
    PaintThumbnail(dc, page, cell);
    if (texts)
    {
        const int opacity = labels.fillMode >= 1 ? TextOpacity : 0;
        DrawCellText(dc, number, labels.lineColour, Band(cell, 0, h / 3), opacity, numberSize,
                     BoldWeight);
        const wxString line = KindLine(page, index);
        if (!line.empty())
            DrawCellText(dc, line, labels.lineColour, Band(cell, 2 * h / 3, h - 2 * h / 3), opacity,
                         fontSize, NormalWeight);
    }
    DrawSelectCheck(dc, cell, used);
    // Draws the box again, so that its line lies above the thumbnail and the texts.
    DrawUiBox(dc, cell, entry, false, true, false, false);
}

// BeginThumbnailPaint and EndThumbnailPaint bracket the loop with the same id, so an early return
// between them would leave the pair open. The look has to be computed and passed to the kept
// pictures before the first cell is painted.
void wxStrScroll::PaintGrid(wxDC& dc, const wxRect& visible)
{
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    BeginThumbnailPaint(GetId());
    const PageGroup& group = GetShownGroup();
    const int count = group.GetPageCount();
    const int columns = GetColumnsPerRow();
    const int stepY = cellHeight + GetVerticalGap();
    const int top = GetTopMargin();
    // Only the rows that meet the visible area are looked at: a long
    // group costs no more than a short one.
    const int firstRow = stepY > 0 ? std::max(0, (visible.y - top) / stepY) : 0;
    // With a top margin of 10 and a step of 50, a visible area from 120 to 330 covers rows 2 to 6.
    // Zero is the lower bound for an area that begins inside the margin.
    const int lastRow = stepY > 0 ? std::max(0, (visible.GetBottom() - top) / stepY) : 0;
    const int end = std::min(count, (lastRow + 1) * columns);
    const int tag = GetImpositionTag();
    const ZBarva labels = GetScreenColourEntry(LabelsColourEntry);
    paintLook = CellPictureLook();
    cellPictures.UseLook(paintLook);
    for (int i = firstRow * columns; i < end; ++i)
    {
        const wxRect cell = GetCellRect(i);
        // The row range also takes in gaps and columns outside the visible area, so each cell is
        // still tested.
        if (cell.Intersects(visible))
            PaintCell(dc, group, i, cell, tag, labels);
    }
    EndThumbnailPaint(GetId());
}

void wxStrScroll::PaintVeil(wxDC& dc, const wxRect& visible)
{
    // A graphics context is used because it blends the colour's alpha with the list below. Without
    // one the veil is left out.
    DcGraphics gc(dc);
    if (!gc)
        return;
    gc->SetPen(wxNullGraphicsPen);
    gc->SetBrush(wxBrush(VeilColour));
    gc->DrawRectangle(visible.x, visible.y, visible.width, visible.height);
}

void wxStrScroll::PaintContent(wxDC& dc)
{
    const bool veil = veilShown != 0;
    // Cleared before the early return below, so one request gives at most one veiled paint.
    veilShown = 0;
    PaintWorkspaceBackground(*this, dc);
    // While the main window is not ready or the palette is rebuilding its content, only the
    // background is painted and the group is not touched.
    if (!mainWindowReady.load() || (palette && palette->IsRebuildingContent()))
        return;
    const wxRect visible(GetViewStart(), GetClientSize());
    if (displayMode == StripMode::Rows)
        listView->Paint(dc, visible);
    else
        PaintGrid(dc, visible);
    if (dropMarker.x != -1)
    {
        // A fill alone: an outline's round joins would blend the corners
        // with what lies below.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(GetScreenColourEntry(DropEntry).fillColour));
        dc.DrawRectangle(dropMarker);
    }
    if (veil)
        PaintVeil(dc, visible);
}

void wxStrScroll::OnPaint(wxPaintEvent&)
{
    if (Palettes.closing)
    {
        // The paint device context must be created even when nothing is drawn: on Windows it
        // validates the damaged area, and without it paint messages would keep coming.
        wxPaintDC dc(this);
        return;
    }
    wxAutoBufferedPaintDC dc(this);
    // Shifts the origin to the scroll position, so all painting below uses list coordinates
    // instead of window ones.
    DoPrepareDC(dc);
    PaintContent(dc);
    ++paintCount;
}
