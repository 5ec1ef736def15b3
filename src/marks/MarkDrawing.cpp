/*
 * Runs a whole drawing of the marks and holds the pieces that differ between output and canvas.
 * RenderMarks stores the state of one drawing in the object, DrawMarks gathers the rest in a
 * MarkSide and calls the groups and the single kinds in turn, and the cut mark comes last under a
 * clip of its own. The information text, the strip's page and the angled cut mark split the same
 * way: with context.pdf set they queue a command for output, otherwise they serve the canvas.
 */
#include "CPdfPage.h"
#include "CustomMarkPdf.h"
#include "DrawPrimitives.h"
#include "FontCache.h"
#include "LengthUnit.h"
#include "MarkFonts.h"
#include "MarkGroups.h"
#include "MarkSide.h"
#include "Montaz.h"
#include "MontazView.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>
#include <wx/scrolwin.h>
#include <wx/window.h>

void Krizky::DrawInfoTextAt(const MarkSide& side, const wxFont& font, const wxString& text,
                            const Barva& colour, int code, const FPoint& point,
                            const wxString& face, double size, int style, int weight,
                            TextAttrArray& formats) const
{
    if (text.empty())
        return;
    const MarkDrawContext& context = side.context;
    // Only the first run is completed with the mark's own face, size, weight and style, and what
    // is already specified stays. This changes the caller's array.
    if (!formats.IsEmpty())
    {
        TextAttr& first = formats[0];
        if (!first.IsColourSpecified())
        {
            first.colour = colour;
            first.colour2 = colour;
            first.hasColour = true;
        }
        if (!first.IsOutlineSpecified())
            first.SetOutline(Barva(ColourKindNone), 0.0, Barva(ColourKindNone), 0.0, false);
        if (!first.IsKindSpecified(TextAttr::KindFace))
            first.SetFaceName(face, face);
        if (!first.IsKindSpecified(TextAttr::KindWeight))
            first.SetWeight(weight, weight);
        if (!first.IsKindSpecified(TextAttr::KindStyle))
            first.SetStyle(style, style);
        if (!first.IsKindSpecified(TextAttr::KindSize))
            first.SetSize(size, size);
    }

    if (context.pdf)
    {
        // Codes count quarter turns: 1 is 90 degrees, 3 is 270, and on the back these two swap.
        // DrawMarkGroup swaps the code on the back as well, so text at the left goes from 1 to 3
        // and its angle is 90 on both sides.
        double angle = 0.0;
        if (code == 1)
            angle = context.back ? 270.0 : 90.0;
        else if (code == 2)
            angle = 180.0;
        else if (code == 3)
            angle = context.back ? 90.0 : 270.0;
        MarkTextCommand command;
        command.text = text;
        command.face = face;
        command.size = size;
        command.italic = style == FontStyleItalic;
        command.bold = weight == FontWeightBold;
        command.colour = colour;
        command.rotation = code;
        command.angle = angle;
        command.rect = CommandRect{point.x, point.y, 0.0, 0.0};
        // Measured once, as output sets the line by the same metric.
        GetFontMetrics(face, style, weight);
        QueueDrawMark(context.CommandBase(true), command, formats);
        return;
    }
    if (!context.OnScreen() || !font.IsOk())
        return;

    wxDC& dc = *context.dc;
    wxFont shown = font;
    // On the canvas the size comes in pixels already; at a small zoom it may be 0, and the text is
    // then kept at one pixel.
    shown.SetPixelSize(wxSize(0, std::max(1, static_cast<int>(size))));
    shown.SetWeight(ToWxFontWeight(weight));
    shown.SetStyle(ToWxFontStyle(style));
    dc.SetFont(shown);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxPoint anchor;
    context.view->ToScreenPoint(anchor, point, context.back, context.mirrorWidth);
    int turn = code;
    if (context.back && turn % 2 != 0)
        turn = (turn + 2) % 4;
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetTextExtent(text, &w, &h);
    if (turn == 2)
        anchor.x += w + 2 * h;
    else if (turn == 3)
        anchor.x += h;
    // DrawRotatedText turns about the text's top left corner, so at turn 3 the letters reach h to
    // the left, which the step above makes up for. On the back code 1 has become turn 3, and the
    // two shifts of h cancel out.
    if (context.back && code % 2 != 0)
        anchor.x -= h;

    // Each run in its own colour, laid one after the other along the line.
    const double radians = turn * 90.0 * M_PI / 180.0;
    // Screen y grows downwards, so the sine is negated: at turn 1 the steps are 0 and -1 and the
    // runs follow each other upwards.
    const double dx = std::cos(radians);
    const double dy = -std::sin(radians);
    double advance = 0.0;
    for (size_t i = 0; i < formats.GetCount() || i == 0; ++i)
    {
        // A run's id is the index of its first character, and the run ends where the next begins:
        // ids 0 and 5 in a text of 12 give 0 to 5 and 5 to 12. A run added at the very end is
        // empty and skipped.
        const size_t from = formats.IsEmpty() ? 0 : static_cast<size_t>(formats[i].id);
        const size_t to =
            i + 1 < formats.GetCount() ? static_cast<size_t>(formats[i + 1].id) : text.length();
        if (from >= to)
        {
            if (formats.IsEmpty())
                break;
            continue;
        }
        const wxString piece = text.Mid(from, to - from);
        const Barva& pieceColour = formats.IsEmpty() ? colour : formats[i].GetColour();
        dc.SetTextForeground(pieceColour.GetScreenColour());
        const int x = anchor.x + static_cast<int>(std::lround(advance * dx));
        const int y = anchor.y + static_cast<int>(std::lround(advance * dy));
        dc.DrawRotatedText(piece, x, y, turn * 90.0);
        wxCoord pw = 0;
        wxCoord ph = 0;
        dc.GetTextExtent(piece, &pw, &ph);
        advance += pw;
        if (formats.IsEmpty())
            break;
    }
}

void DrawStripPage(const Krizky& marks, const MarkSide& side, const FRect& rect, int code)
{
    const MarkDrawContext& context = side.context;
    const CPdfPage& page = marks.strippage;
    if (context.pdf)
    {
        const double W = context.mirrorWidth;
        FPoint anchor = rect.GetPosition();
        int sent = code;
        // A turned page hangs from another corner: on the front code 1 uses the top right and code
        // 3 the bottom left. On the back the rectangle is mirrored within W and the codes swap;
        // with W 1000, x 20 and width 10, code 1 then anchors at 970, at the lower edge, and is
        // sent as 3.
        if (code == 1)
        {
            anchor = context.back ? FPoint(W - rect.x - rect.width, rect.y + rect.height)
                                  : FPoint(rect.x + rect.width, rect.y);
            if (context.back)
                sent = 3;
        }
        else if (code == 3)
        {
            anchor =
                context.back ? FPoint(W - rect.x, rect.y) : FPoint(rect.x, rect.y + rect.height);
            if (context.back)
                sent = 1;
        }
        FRect box = rect;
        if (context.back)
            box.x = W - (rect.x + rect.width);
        QueuePlacePdfPage(context.CommandBase(), page.GetFilePath(), page.GetPageNumber(), anchor.x,
                          anchor.y, page.GetScaledRect(), sent,
                          CommandRect{box.x, box.y, box.width, box.height});
        return;
    }
    if (!context.OnScreen())
        return;
    if (!marks.drawpreview)
    {
        marks.DrawRectMark(side, rect, Barva(ColourKindNone), Barva(0.0, 0.0, 0.0, 0.3), 0.0,
                           false);
        return;
    }
    wxRect window;
    context.view->ToScreenRect(window, rect, context.back, context.mirrorWidth);
    if (context.back)
        window.x -= window.width;
    // The part the canvas shows, widened by a pixel each way.
    wxRect visible;
    // Stays empty when the window is not a scrolled one; the page is then rendered whole. The
    // result is relative to the page's rectangle, since render below starts at 0, 0.
    if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(marks.drawwindow))
    {
        int vx = 0;
        int vy = 0;
        scrolled->CalcUnscrolledPosition(0, 0, &vx, &vy);
        const wxSize client = scrolled->GetClientSize();
        visible = wxRect(vx - 1, vy - 1, client.x + 2, client.y + 2).Intersect(window);
        visible.Offset(-window.x, -window.y);
    }
    wxRect render(0, 0, window.width, window.height);
    // Whole pages are rendered up to the limit: 4000 by 3000 gives 36,000,000 and passes, 4000 by
    // 4000 gives 48,000,000 and is cut to the visible part with 20 pixels around it. The first
    // factor is a double because the product could overflow an int.
    if (static_cast<double>(window.width) * window.height * 3 > 40000000.0 && !visible.IsEmpty())
        render = visible.Inflate(20, 20).Intersect(render);
    // The engine cuts the parts out of the page as it lies unturned.
    const auto inPage = [&](const wxRect& part)
    {
        FRect r(part.x, part.y, part.width, part.height);
        if (!part.IsEmpty())
            PlaceRectInFrame(r, window.width, window.height, context.back, code, false);
        return CommandRect{r.x, r.y, r.width, r.height};
    };
    int sent = code;
    // Taking the code from 4 swaps 1 and 3 for the mirrored back.
    if (context.back && code % 2 != 0)
        sent = 4 - code;
    QueueRenderPdfPreview(context.CommandBase(), context.dc, page.GetFilePath(),
                          page.GetPageNumber(), context.view->scale,
                          CommandRect{double(window.x), double(window.y), double(window.width),
                                      double(window.height)},
                          inPage(visible), inPage(render), sent);
}

// Places a bar or an angle at one corner of the sheet, measured from sheetRect and not from the
// trim. Corner 1 is top right, 2 bottom left, 3 bottom right; other values mean top left.
void Krizky::DrawCutMark(const MarkSide& side)
{
    const MarkDrawContext& context = side.context;
    if (!cutmarkon || !side.applyRules || (context.back && !cutmarkonback))
        return;
    const bool angle = cutmarktype == 1;
    const double w = std::max(0.0, cutmarkwidth);
    // An arm of the angle cannot be thicker than its box is wide: with width 5 and height 8 the
    // angle takes 5, while the bar keeps 8. Negative sizes become 0.
    double t = (angle && cutmarkheight > cutmarkwidth) ? cutmarkwidth : cutmarkheight;
    t = std::max(0.0, t);
    const double h2 = angle ? w : t;
    const FRect& S = side.sheetRect;
    const double dx = cutmarkdistx;
    const double dy = cutmarkdisty;
    FPoint at;
    switch (cutmarkcorner)
    {
    case 1:
        at = FPoint(S.x + S.width - dx - w, S.y + dy);
        break;
    case 2:
        at = FPoint(S.x + dx, S.y + S.height - dy - h2);
        break;
    case 3:
        at = FPoint(S.x + S.width - dx - w, S.y + S.height - dy - h2);
        break;
    default:
        at = FPoint(S.x + dx, S.y + dy);
        break;
    }
    const Barva colour = *GetMarkColour(MarkKindCutMark);
    if (!angle)
    {
        DrawRectMark(side, FRect(at.x, at.y, w, t), Barva(ColourKindNone), colour, 0.0, false);
        return;
    }
    if (context.pdf)
    {
        // Output gets the x already mirrored, 985 for W 1000, w 10 and x 5, while the corner is
        // passed as set.
        const double x = context.back ? context.mirrorWidth - w - at.x : at.x;
        QueueDrawCutMark(context.CommandBase(), x, at.y, w, t, colour, cutmarkcorner);
        return;
    }
    if (!context.OnScreen() || colour.IsNone())
        return;
    auto window = [&](double px, double py)
    {
        wxPoint out;
        context.view->ToScreenPoint(out, FPoint(at.x + px, at.y + py), context.back,
                                    context.mirrorWidth);
        return out;
    };
    const wxColour screen = colour.GetScreenColour();
    // The thickness is rounded to pixels: 3 at scale 0.5 gives 2 and fills the polygon, 2 gives 1
    // and takes the thin line below.
    if (std::floor(context.view->scale * cutmarkheight + 0.5) >= 2)
    {
        // The L around the corner of the w x w box nearest the sheet corner.
        const double m = w - t;
        const double shapes[4][7][2] = {
            {{0, 0}, {w, 0}, {w, t}, {t, t}, {t, w}, {0, w}, {0, 0}},
            {{0, 0}, {w, 0}, {w, w}, {m, w}, {m, t}, {0, t}, {0, 0}},
            {{0, 0}, {t, 0}, {t, m}, {w, m}, {w, w}, {0, w}, {0, 0}},
            {{m, 0}, {w, 0}, {w, w}, {0, w}, {0, m}, {m, m}, {m, 0}},
        };
        wxPoint points[7];
        const int corner = std::clamp(cutmarkcorner, 0, 3);
        for (int i = 0; i < 7; ++i)
            points[i] = window(shapes[corner][i][0], shapes[corner][i][1]);
        FillPolygon(*context.dc, screen, 7, points);
        return;
    }
    // The line runs along the middle of the two arms, half a thickness in from their outer edges.
    const double h = t / 2;
    wxPoint line[3];
    switch (cutmarkcorner)
    {
    case 1:
        line[0] = window(0, h);
        line[1] = window(w - h, h);
        line[2] = window(w - h, w);
        break;
    case 2:
        line[0] = window(h, 0);
        line[1] = window(h, w - h);
        line[2] = window(w, w - h);
        break;
    case 3:
        line[0] = window(w - h, 0);
        line[1] = window(w - h, w - h);
        line[2] = window(0, w - h);
        break;
    default:
        line[0] = window(h, w);
        line[1] = window(h, h);
        line[2] = window(w, h);
        break;
    }
    DrawStyledPolyline(*context.dc, screen, 1, 3, line);
}

void Krizky::DrawMarks(int32_t requestor, Montaz* imposition, wxDC* dc, const MontazView* view,
                       bool back, bool oneSided, const FRect& area, const MarginRecord& bleeds,
                       unsigned rows, unsigned columns, const wxString& baseText, int sheet,
                       bool applyRules, MarginRecord& trimMargins, MarginRecord& bleedMargins,
                       MarginRecord& outerMargins, double mirrorWidth, bool pdf,
                       const FRect& sheetRect, bool collectColours)
{
    MarkDrawContext context;
    context.requestor = requestor;
    context.imposition = imposition;
    context.dc = dc;
    context.view = view;
    context.back = back;
    context.mirrorWidth = mirrorWidth;
    context.pdf = pdf;
    context.units = units;
    context.lineUnits = unitslinewidth;
    context.origin = FPoint(draworiginx, draworiginy);
    context.layer = layer;

    MarkSide side(*this, context, imposition);
    side.oneSided = oneSided;
    side.area = area;
    side.bleeds = bleeds;
    side.rows = std::max(1u, rows);
    side.columns = std::max(1u, columns);
    side.applyRules = applyRules;
    side.trimMargins = &trimMargins;
    side.bleedMargins = &bleedMargins;
    side.outerMargins = &outerMargins;
    side.sideFlags = GetSheetSideFlags(*imposition, sheet, back);
    side.hasGroups = imposition->IsGroupsSheet();
    side.freeLayout = imposition->freemode;
    side.sheet = sheet;
    side.collectColours = collectColours;
    side.sheetRect = sheetRect;
    const bool screen = context.OnScreen();

    if (markson)
    {
        side.trim = imposition->GetTrimBoxRect(false);
        // This clip has to be undone before the cut mark, which is placed by the sheet and gets
        // another region.
        if (screen)
            side.ClipToArea();
        const struct
        {
            bool on;
            int kind;
            int showOn;
        } groups[] = {
            {graybaron, MarkGroupGreyBar, MarkKindCommon},
            {colorbaron, MarkGroupColourBar, MarkKindCommon},
            {stripon, MarkGroupStrip, MarkKindCommon},
            {infoon, MarkGroupInfo, MarkKindInfo},
        };
        for (const auto& group : groups)
            if (group.on && side.Shown(group.showOn))
                DrawMarkGroup(side, group.kind, group.kind == MarkGroupInfo ? baseText : wxString(),
                              group.kind >= MarkGroupStrip ? sheet : 0);
        DrawCropMarks(side);
        DrawBleedMarks(side);
        DrawCentreMarks(side);
        DrawRegistrationMarks(side);
        DrawInMarks(side);
        DrawCentreLines(side);
        if (screen)
            side.Unclip();
    }

    const bool sideClip = screen && !oneSided && applyRules;
    if (sideClip)
    {
        // Each side of a two-sided sheet keeps to its half of the canvas.
        const double rightEdge = std::max(sheetRect.x + sheetRect.width, area.x + area.width);
        wxPoint edge;
        view->ToScreenPoint(edge, FPoint(rightEdge, 0), back, mirrorWidth);
        const int X = edge.x;
        const int g = view->GetGap();
        int height = static_cast<int>(std::floor(area.height * view->scale + 0.5));
        if (drawwindow != nullptr)
            height = drawwindow->GetClientSize().y;
        // Both sides end two pixels short of the half gap. With g 20 and X 400 the front is
        // clipped to 0 to 408; with X 420 the back starts at 412, so the two keep clear of the
        // middle at 410.
        const wxRect clip = back ? wxRect(X - g / 2 + 2, 0, X + g / 2 - 2, height)
                                 : wxRect(0, 0, X + g / 2 - 2, height);
        // Setting a region on a wxDC intersects it with the one in force, so the old one is
        // removed first.
        dc->DestroyClippingRegion();
        dc->SetClippingRegion(clip);
    }
    if (markson && dc != nullptr &&
        IsShownOnSide(MarkKindCommon, side.sideFlags, side.hasGroups, false))
        DrawCutMark(side);
    if (sideClip)
        dc->DestroyClippingRegion();
}

// The fields set here are read further down, the origin and the preview switch by the drawing code
// and the window for the visible part, so they must be in place before DrawMarks runs. drawresult
// is cleared first, as DrawMarkGroup sets it when it has to make the font of the information text.
bool Krizky::RenderMarks(int32_t requestor, Montaz* imposition, wxDC* dc, wxWindow* window,
                         const MontazView* view, bool back, bool oneSided, const FPoint& origin,
                         const FRect& area, const MarginRecord& bleeds, unsigned rows,
                         unsigned columns, const wxString& baseText, int sheet, double mirrorWidth,
                         bool preview, bool pdf, const FRect& sheetRect)
{
    drawresult = false;
    drawpreview = preview;
    drawwindow = window;
    draworiginx = origin.x;
    draworiginy = origin.y;
    // The margins found on the way are dropped here; only the drawing counts.
    MarginRecord trim;
    MarginRecord bleed;
    MarginRecord outer;
    DrawMarks(requestor, imposition, dc, view, back, oneSided, area, bleeds, rows, columns,
              baseText, sheet, true, trim, bleed, outer, mirrorWidth, pdf, sheetRect, true);
    return drawresult;
}
