/*
 * Encodes a mark's data with the zint library, measures the symbol, and draws it as a screen
 * bitmap or queues it as vector shapes. DrawBarcodeMark is the main path: UpdateBarcodeSize
 * supplies the size, GetMarkPosition the place, and a fresh encoding then feeds DrawOnScreen or
 * QueueOutput. The measured size is kept in the mark's Barcode, so an unforced call can skip the
 * library. Measuring takes and releases the library lock itself; the drawing helpers instead run
 * under the lock that DrawBarcodeMark holds.
 */
#include "BarcodeDrawing.h"

#include "Barcode.h"
#include "BarcodeLibrary.h"
#include "BarcodeServices.h"
#include "CustomMark.h"
#include "CustomMarkGeometry.h"
#include "CustomMarkRects.h"
#include "MarkPrimitives.h"
#include "MarkTextToken.h"
#include "MarkTextTokenizer.h"
#include "Montaz.h"
#include "MontazView.h"

#include <zint.h>

#include <algorithm>
#include <cmath>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace
{

// About 0.973, applied to the symbol's own height, which lies across the screen after an odd turn.
constexpr double MaxiCodeAspect = 72.0 / 74.0;

bool IsDotCode(int code)
{
    return code == 115;
}

bool IsMaxiCode(int code)
{
    return code == 57;
}

// The mark's rectangle gets the symbol size of the placement in the mark's
// unit and is stored as its placed rectangle.
void StoreRect(CustomMark& mark, const Barcode& barcode, int position, bool back, FRect& rect)
{
    // Only the size is worked out here. x and y are stored as they came in, since DrawBarcodeMark
    // sets them after this call.
    rect.width = PointsToUnit(barcode.GetScaledWidth(position, back), mark.lengthUnit);
    rect.height = PointsToUnit(barcode.GetScaledHeight(position, back), mark.lengthUnit);
    mark.positions.SetRect(position, back, rect);
}

// Quarter turn of the bitmap on the canvas: the mark's turn, a half turn
// more on a back side turned over, and odd turns the other way round on
// the back because the back side is shown mirrored.
int ScreenQuarterTurn(int q, const CustomMark& mark, bool back)
{
    // A free angle is rendered upright here and turned later by DrawRotatedBitmap.
    if (q == CustomMark::RotationFree)
        q = 0;
    if (back)
    {
        if (mark.turnOnBack)
            q = (q + 2) % 4;
        // On the back a turn of 1 becomes 3. With turnOnBack it goes from 1 to 3 and back to 1.
        // Adding 2 never changes whether a turn is odd, which DrawOnScreen relies on for oddTurn.
        if (q % 2 == 1)
            q = (q + 2) % 4;
    }
    return q;
}

wxImage ImageFromRaster(const ZintRaster& raster)
{
    // The image is not cleared because the copy fills it. raster.rgb must hold exactly 3 * width *
    // height bytes, the size of the image's buffer.
    wxImage image(raster.width, raster.height, false);
    std::copy(raster.rgb.begin(), raster.rgb.end(), image.GetData());
    return image;
}

// Corrects the proportions and also does any shrinking, because DrawOnScreen asks for a raster at
// scale 1 or more. An upright 200 by 200 raster with fitScale 0.5 becomes 100 by 97. Enlarging is
// left to the magnification.
wxImage RescaleMaxiCode(const wxImage& image, bool oddTurn, double fitScale)
{
    const double fx = oddTurn ? MaxiCodeAspect : 1.0;
    const double fy = oddTurn ? 1.0 : MaxiCodeAspect;
    const double base = fitScale < 1.0 ? fitScale : 1.0;
    const int w = std::max(1, static_cast<int>(image.GetWidth() * base * fx));
    const int h = std::max(1, static_cast<int>(image.GetHeight() * base * fy));
    return image.Scale(w, h, wxIMAGE_QUALITY_NORMAL);
}

// Draws the bitmap at the window point, stretched by the magnification and,
// for a free angle, turned about that point. The stretch is left to the
// device context, so a large zoom never builds a large bitmap.
void DrawRotatedBitmap(wxDC& dc, const wxBitmap& source, double x, double y, double magnification,
                       bool freeAngle, double angle)
{
    wxBitmap bitmap = source;
    if (freeAngle && angle != 0.0)
    {
        wxImage image = source.ConvertToImage();
        wxPoint offset;
        image = image.Rotate(angle * 3.14159265358979323846 / 180.0, wxPoint(0, 0), true, &offset);
        // The offset is in pixels of the unstretched bitmap, so it must grow with the stretch: an
        // offset of -10 at magnification 2 moves the point by -20.
        x += offset.x * magnification;
        y += offset.y * magnification;
        bitmap = wxBitmap(image);
    }
    wxMemoryDC source_dc;
    source_dc.SelectObjectAsSource(bitmap);
    const int w = std::max(1, static_cast<int>(std::lround(bitmap.GetWidth() * magnification)));
    const int h = std::max(1, static_cast<int>(std::lround(bitmap.GetHeight() * magnification)));
    dc.StretchBlit(static_cast<wxCoord>(std::lround(x)), static_cast<wxCoord>(std::lround(y)), w, h,
                   &source_dc, 0, 0, bitmap.GetWidth(), bitmap.GetHeight(), wxCOPY,
                   bitmap.GetMask() != nullptr || bitmap.HasAlpha());
    source_dc.SelectObject(wxNullBitmap);
}

// The same symbol in black on white: its dark pixels are the bars.
bool MakeBarsMask(const CustomMark& mark, const Montaz& imposition, bool ascii,
                  const std::string& bytes, float scale, int rotation, bool maxiCode, bool oddTurn,
                  double fitScale, wxImage& mask)
{
    // A second symbol leaves the caller's colours alone. Scale, rotation and rescaling must be the
    // same as for the visible image, or the two will not match pixel for pixel.
    ZintSymbol symbol = CreateZintSymbol();
    if (!symbol)
        return false;
    SetZintSymbolOptions(*symbol, mark, imposition, ascii);
    // Set after the options, so black and white hold whatever colours those chose.
    std::snprintf(symbol->fgcolour, sizeof symbol->fgcolour, "000000");
    std::snprintf(symbol->bgcolour, sizeof symbol->bgcolour, "ffffff");
    symbol->scale = scale;
    wxString ignored;
    if (EncodeZintSymbol(*symbol, bytes, ignored) >= ZINT_ERROR)
        return false;
    ZintRaster raster;
    if (RenderZintRaster(*symbol, rotation, raster) >= ZINT_ERROR || raster.width == 0 ||
        raster.height == 0)
        return false;
    mask = ImageFromRaster(raster);
    if (maxiCode)
        mask = RescaleMaxiCode(mask, oddTurn, fitScale);
    return true;
}

void DrawOnScreen(const MarkDrawContext& context, CustomMark& mark, const Montaz& imposition,
                  const BarcodePlacement& placement, const std::string& bytes, bool ascii,
                  zint_symbol& symbol, FRect& rect)
{
    // Dereferenced without a test: DrawBarcodeMark has already returned for a mark without a
    // barcode.
    Barcode& barcode = *mark.GetBarcode();
    const int code = barcode.GetSymbology();
    const bool back = context.back;

    wxString libraryText;
    const int result = EncodeZintSymbol(symbol, bytes, libraryText);
    // Recorded before the test below so that a failed encoding is reported too. Codes below
    // ZINT_ERROR are warnings and drawing goes on.
    barcode.RecordResult(result, libraryText, placement.position, back, placement.sheet);
    if (result >= ZINT_ERROR)
        return;

    // Two turns are kept apart: the unadjusted one decides which corner the bitmap hangs from, and
    // q, with the back side worked in, decides how the library renders it.
    const int unadjusted = mark.GetSnappedRotationStep(
        placement.inheritedTurn, placement.positionTurn, placement.facingFlip);
    const bool freeAngle = unadjusted == CustomMark::RotationFree;
    const int q = ScreenQuarterTurn(unadjusted, mark, back);
    // The mark's quarter turns run against the library's: one turn asks for 270 degrees, three
    // turns for 90.
    static const int RotationOfQuarter[4] = {0, 270, 180, 90};
    const int rotation = RotationOfQuarter[q];
    const bool oddTurn = !freeAngle && unadjusted % 2 == 1;

    double w1 = 0.0;
    double h1 = 0.0;
    if (!GetZintRasterSizeAtScale1(symbol, rotation, 100.0, w1, h1) || w1 <= 0.0 || h1 <= 0.0)
        return;
    if (IsMaxiCode(code))
    {
        if (oddTurn)
            w1 *= MaxiCodeAspect;
        else
            h1 *= MaxiCodeAspect;
    }

    const double viewScale = context.view->scale;
    // The longer side decides the scale, measured in whole window pixels. A width of 100 at view
    // scale 2 with w1 = 75 gives 200 / 75, about 2.67. That renders at 2.5 below and is stretched
    // by about 1.07.
    double fitScale = 0.0;
    if (w1 > h1)
        fitScale = std::floor(rect.width * viewScale + 0.5) / w1;
    else
        fitScale = std::floor(rect.height * viewScale + 0.5) / h1;
    // Written as a negation so that a NaN scale is turned away as well.
    if (!(fitScale >= 0.001))
        return;
    // Past the cap the bitmap is stretched: a fitScale of 8 renders at 5 with magnification 1.6.
    double renderScale = std::min(fitScale, IsDotCode(code) ? 20.0 : 5.0);
    // The library draws modules of whole pixels only at halves of its
    // scale; in between its bars come out uneven and a reader may fail. The
    // bitmap is stretched the rest of the way instead.
    if (renderScale >= 0.5)
        renderScale = std::floor(renderScale * 2.0) / 2.0;
    if (IsMaxiCode(code))
        renderScale = std::max(1.0, renderScale);
    // However large the zoom, the raster stays within its bound; the bitmap
    // is stretched for the rest.
    const double bound = std::sqrt(MaxBarcodeRasterPixels / (w1 * h1)) * 0.9;
    // The pixel count grows with the square of the scale, hence the root; the factor 0.9 leaves a
    // margin. If the bound comes out at 1.8, the scale drops to 1.5, and it is not lowered below
    // 0.5.
    if (renderScale > bound)
        renderScale = std::max(0.5, std::floor(bound * 2.0) / 2.0);
    symbol.scale = static_cast<float>(renderScale);

    const Barva outline = mark.GetOutlineColour();
    const Barva fill = mark.GetFillColour();
    if (outline.IsNone() && fill.IsNone())
        return;
    // With a fill colour but no outline colour, the bars take the fill colour. It can be set this
    // late because the symbol is rendered only below.
    if (outline.IsNone())
    {
        const wxColour screen =
            mark.GetOutputFillColour(const_cast<Montaz*>(&imposition)).GetScreenColour();
        std::snprintf(symbol.fgcolour, sizeof symbol.fgcolour, "%02x%02x%02x", screen.Red(),
                      screen.Green(), screen.Blue());
    }

    ZintRaster raster;
    if (RenderZintRaster(symbol, rotation, raster) >= ZINT_ERROR || raster.width == 0 ||
        raster.height == 0)
        return;

    wxImage mask;
    // Without a fill the background must let the sheet show through, so the mask tells bars from
    // background. If the mask cannot be made, the image is drawn opaque.
    const bool masked =
        fill.IsNone() && MakeBarsMask(mark, imposition, ascii, bytes, symbol.scale, rotation,
                                      IsMaxiCode(code), oddTurn, fitScale, mask);

    wxImage image = ImageFromRaster(raster);
    if (IsMaxiCode(code))
        image = RescaleMaxiCode(image, oddTurn, fitScale);
    // The alpha loop indexes both images with one counter, so their sizes must agree.
    if (masked && mask.GetWidth() == image.GetWidth() && mask.GetHeight() == image.GetHeight())
    {
        // Only the bars stay opaque.
        image.InitAlpha();
        const unsigned char* m = mask.GetData();
        unsigned char* alpha = image.GetAlpha();
        const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
        // The mask is black on white, so its red byte alone separates them: 0 gives alpha 255, 255
        // gives alpha 0.
        for (size_t i = 0; i < count; ++i)
            alpha[i] = m[3 * i] < 128 ? 255 : 0;
    }
    const wxBitmap bitmap(image);

    // A MaxiCode below scale 1 was already shrunk by RescaleMaxiCode; dividing again would shrink
    // it twice.
    const double magnification = IsMaxiCode(code) && fitScale < 1.0 ? 1.0 : fitScale / renderScale;
    const MontazView& view = *context.view;
    // The back side is shown mirrored to the right of the front. With mirrorWidth 500, scale 1,
    // gap 20 and rect.x 100 the point lands at 920, which is 400 into a back side that starts at
    // 520.
    double x = back ? 2.0 * context.mirrorWidth * viewScale + view.gap - rect.x * viewScale
                    : rect.x * viewScale;
    x += view.originX;
    double y = rect.y * viewScale + view.originY;
    const double width = bitmap.GetWidth() * magnification;
    const double height = bitmap.GetHeight() * magnification;
    // The point is the mark's anchor corner, but the blit needs the bitmap's top left. On the
    // front, turn 2 with the anchor at 300, 200 and an 80 by 40 bitmap starts at 220, 160. On the
    // back the horizontal shifts swap because of the mirroring. A free angle skips this, as
    // DrawRotatedBitmap adds its own offset.
    if (!freeAngle)
    {
        switch (unadjusted)
        {
        case 0:
            if (back)
                x -= width;
            break;
        case 1:
            y -= height;
            if (back)
                x -= width;
            break;
        case 2:
            y -= height;
            if (!back)
                x -= width;
            break;
        case 3:
            if (!back)
                x -= width;
            break;
        default:
            break;
        }
    }
    const double angle = mark.GetRotationAngle(placement.inheritedTurn, placement.positionTurn,
                                               placement.facingFlip);
    DrawRotatedBitmap(*context.dc, bitmap, x, y, magnification, freeAngle, back ? -angle : angle);
}

void QueueOutput(const MarkDrawContext& context, CustomMark& mark,
                 const BarcodePlacement& placement, const std::string& bytes, zint_symbol& symbol,
                 FRect& rect)
{
    wxString libraryText;
    // The error is not recorded here: for output, DrawBarcodeMark forces a measuring first, and
    // that has recorded the result.
    if (EncodeZintSymbol(symbol, bytes, libraryText) >= ZINT_ERROR)
        return;
    auto shapes = std::make_unique<BarcodeShapeList>();
    shapes->shapes.push_back(BarcodeShape{});
    if (!AddZintVectorShapes(symbol, *shapes))
        return;
    // This changes the caller's rectangle too: x 100 on a width of 500 becomes 400.
    if (context.back)
        rect.x = context.mirrorWidth - rect.x;
    double angle = mark.GetRotationAngle(placement.inheritedTurn, placement.positionTurn,
                                         placement.facingFlip);
    if (context.back && mark.turnOnBack)
        angle += 180.0;

    BarcodeDrawCommand draw;
    draw.x = rect.x;
    draw.y = rect.y;
    draw.outline = mark.GetOutlineColour();
    draw.fill = mark.GetFillColour();
    mark.GetFontName(draw.face);
    draw.style = mark.fontStyle;
    draw.weight = mark.fontWeight;
    draw.angle = angle;
    draw.turnOnBack = mark.turnOnBack;
    draw.name = mark.GetName();
    QueueBarcodeDraw(context.CommandBase(), draw, std::move(shapes));
}

// Encodes the data of the placement at scale 1 under the library's lock;
// the result code, with the vector size when it is below 5.
int EncodeAtScale1(CustomMark& mark, const Montaz& imposition, const std::string& bytes, bool ascii,
                   wxString& libraryText, double& width, double& height, bool& sized)
{
    // The lock ends with this function, so DrawBarcodeMark can measure first and take the lock for
    // drawing afterwards.
    BarcodeLibraryLock lock(BarcodeLibraryMutex());
    ZintSymbol symbol = CreateZintSymbol();
    if (!symbol)
        return ZINT_ERROR_MEMORY;
    SetZintSymbolOptions(*symbol, mark, imposition, ascii);
    symbol->scale = 1.0f;
    const int result = EncodeZintSymbol(*symbol, bytes, libraryText);
    // On an error sized stays false, and the caller must not use width and height.
    sized = result < ZINT_ERROR && GetZintVectorSize(*symbol, width, height);
    return result;
}

void ParseText(TextItemArray& items, const wxString& text, bool* hasField)
{
    ParseMarkText(items, text, hasField);
}

void UpdateSize(CustomMark& mark, const Montaz& imposition, int sheet, int position, bool back,
                bool force)
{
    mark.UpdateBarcodeSize(imposition, sheet, position, back, force, nullptr);
}

} // namespace

// A trial encoding: the result goes back to the caller and is neither recorded in the barcode nor
// used to update its measured size.
int CustomMark::ValidateBarcode(const Montaz& imposition, int sheet, int position, bool back,
                                wxString& libraryText)
{
    libraryText.clear();
    if (!barcode)
        return Barcode::ResultNoData;
    std::string bytes;
    bool ascii = true;
    if (!barcode->BuildEncoderInput(bytes, *this, imposition, sheet, position, back, false, ascii))
        return Barcode::ResultNoData;
    double width = 0.0;
    double height = 0.0;
    bool sized = false;
    return EncodeAtScale1(*this, imposition, bytes, ascii, libraryText, width, height, sized);
}

// A cached size skips the encoding, but a given rect is still filled from it. After an error no
// new size is stored, so rect then gets whatever size the barcode already holds.
void CustomMark::UpdateBarcodeSize(const Montaz& imposition, int sheet, int position, bool back,
                                   bool force, FRect* rect)
{
    if (!barcode)
        return;
    if (force || !barcode->IsSizeCached(sheet, position, back))
    {
        std::string bytes;
        bool ascii = true;
        // force also serves as the forOutput flag, so a forced measuring evaluates the text as
        // output will.
        if (barcode->BuildEncoderInput(bytes, *this, imposition, sheet, position, back, force,
                                       ascii))
        {
            wxString libraryText;
            double width = 0.0;
            double height = 0.0;
            bool sized = false;
            const int result =
                EncodeAtScale1(*this, imposition, bytes, ascii, libraryText, width, height, sized);
            barcode->RecordResult(result, libraryText, position, back, sheet);
            if (sized)
                barcode->StoreMeasuredSize(sheet, position, back, width, height);
        }
        else
        {
            barcode->RecordNoData(sheet, position, back);
        }
    }
    if (rect)
        StoreRect(*this, *barcode, position, back, *rect);
}

void ResizeBarcodeMark(CustomMark& mark, Montaz& imposition, int position, bool back)
{
    const int sheet = imposition.GetCurrentSheet();
    // Not forced, so a size still cached is kept. Barcode::ResizeMark therefore invalidates it
    // first.
    mark.UpdateBarcodeSize(imposition, sheet, position, back, false, nullptr);
}

void Barcode::ResizeMark(CustomMark& mark, Montaz& imposition, int position, bool back)
{
    InvalidateSize();
    ResizeBarcodeMark(mark, imposition, position, back);
}

bool Barcode::SetCheckValueAndResize(int id, bool value, Montaz& imposition, CustomMark& mark,
                                     int position, bool back)
{
    // A refused value leaves the cached size valid, so nothing is measured again.
    if (!SetCheckValue(id, value))
        return false;
    ResizeMark(mark, imposition, position, back);
    return true;
}

bool Barcode::SetIntValueAndResize(int id, int value, Montaz& imposition, CustomMark& mark,
                                   int position, bool back)
{
    if (!SetIntValue(id, value))
        return false;
    ResizeMark(mark, imposition, position, back);
    return true;
}

void DrawBarcodeMark(const MarkDrawContext& context, CustomMark& mark, const Montaz& imposition,
                     bool draw, const BarcodePlacement& placement, FRect& rect)
{
    Barcode* barcode = mark.GetBarcode();
    if (!barcode)
        return;
    const bool forOutput = context.pdf;
    const bool back = context.back;
    // Done even when draw is false, because callers may want just the rectangle. Output forces a
    // new measuring, while the screen can use the cached size.
    mark.UpdateBarcodeSize(imposition, placement.sheet, placement.position, back, forOutput, &rect);
    const FPoint at = GetMarkPosition(mark, imposition, placement.sheet, placement.position, back,
                                      placement.frame, placement.inheritedTurn);
    rect.x = at.x;
    rect.y = at.y;
    if (!draw)
        return;
    if (!forOutput && !context.OnScreen())
        return;

    // The text is built again because measuring does not hand its bytes back, and with a cached
    // size it built none.
    std::string bytes;
    bool ascii = true;
    if (!barcode->BuildEncoderInput(bytes, mark, imposition, placement.sheet, placement.position,
                                    back, forOutput, ascii))
    {
        // On output the forced measuring has already recorded the missing data. On screen a cached
        // size may have skipped that step.
        if (!forOutput)
            barcode->RecordNoData(placement.sheet, placement.position, back);
        return;
    }

    // Held until the function returns, since MakeBarsMask and the rendering calls use the library
    // without locking.
    BarcodeLibraryLock lock(BarcodeLibraryMutex());
    ZintSymbol symbol = CreateZintSymbol();
    if (!symbol)
        return;
    SetZintSymbolOptions(*symbol, mark, imposition, ascii);
    if (forOutput)
        QueueOutput(context, mark, placement, bytes, *symbol, rect);
    else
        DrawOnScreen(context, mark, imposition, placement, bytes, ascii, *symbol, rect);
}

// The measuring goes in through the UpdateSize wrapper, which passes no rectangle;
// ResizeBarcodeMark is handed over directly.
void InstallBarcodeServices()
{
    BarcodeServices services;
    services.parseText = &ParseText;
    services.hasFieldToken = &ContainsFieldToken;
    services.updateSize = &UpdateSize;
    services.resizeMark = &ResizeBarcodeMark;
    SetBarcodeServices(services);
}
