#include "BarcodeLibrary.h"

#include "Barcode.h"
#include "CustomMark.h"
#include "Montaz.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// Six lower-case hexadecimal digits of the colour's screen value.
void PutColour(char (&target)[10], const Barva& colour)
{
    const wxColour screen = colour.GetScreenColour();
    const wxString hex =
        wxString::Format(wxS("%02x%02x%02x"), screen.Red(), screen.Green(), screen.Blue());
    std::snprintf(target, sizeof target, "%s", static_cast<const char*>(hex.ToAscii()));
}

double RasterPixels(double width, double height)
{
    return std::max(0.0, width) * std::max(0.0, height);
}

} // namespace

void ZintSymbolDeleter::operator()(zint_symbol* symbol) const
{
    ZBarcode_Delete(symbol);
}

std::mutex& BarcodeLibraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

ZintSymbol CreateZintSymbol()
{
    return ZintSymbol(ZBarcode_Create());
}

void SetZintSymbolOptions(zint_symbol& symbol, const CustomMark& mark, const Montaz& imposition,
                          bool ascii)
{
    const Barcode* barcode = mark.GetBarcode();
    if (!barcode)
        return;
    const Barcode& b = *barcode;
    const int code = b.GetSymbology();
    const bool maxiCode = code == 57;

    symbol.symbology = b.GetZintSymbology();
    symbol.height = static_cast<float>(b.height);
    symbol.whitespace_width = maxiCode ? 0 : b.whitespace;
    symbol.border_width = b.borderKind != Barcode::BorderNone ? b.borderWidth : 0;
    symbol.scale = static_cast<float>(b.scale);
    symbol.show_hrt = b.showText ? 1 : 0;
    // The library's own field of the same name is its output; the initial
    // width is handed in as the settings say.
    symbol.width = b.initialWidth;
    symbol.output_options = 0;
    Montaz& target = const_cast<Montaz&>(imposition);
    PutColour(symbol.bgcolour, mark.GetOutputFillColour(&target));
    PutColour(symbol.fgcolour, mark.GetOutputOutlineColour(&target));
    if (!maxiCode)
    {
        if (b.borderKind == Barcode::BorderBind)
            symbol.output_options |= BARCODE_BIND;
        else if (b.borderKind == Barcode::BorderBox)
            symbol.output_options |= BARCODE_BOX;
    }
    if (code == Barcode::SymbologyGs1DataMatrix)
        symbol.input_mode = GS1_MODE;
    else
        symbol.input_mode = b.UsesUtf8Input() ? UNICODE_MODE : DATA_MODE;
    // The library refuses an ECI for a symbology without them, and in GS1
    // mode, instead of ignoring it: those get none.
    if (symbol.input_mode != GS1_MODE && ZBarcode_Cap(symbol.symbology, ZINT_CAP_ECI) != 0)
        symbol.eci = ascii ? 3 : b.GetDefaultEci();
    else
        symbol.eci = 0;
    symbol.debug = 0;
    if (code == 115)
        symbol.dot_size = static_cast<float>(b.dotSize);
    b.GetZintOption1(symbol.option_1);
    b.GetZintOption2(symbol.option_2);
    if (b.IsDataMatrix())
        symbol.option_3 = b.GetZintOption3();
}

int EncodeZintSymbol(zint_symbol& symbol, const std::string& bytes, wxString& libraryText)
{
    const int result =
        ZBarcode_Encode(&symbol, reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size()));
    symbol.errtxt[sizeof symbol.errtxt - 1] = '\0';
    libraryText = wxString::FromUTF8(symbol.errtxt);
    return result;
}

bool GetZintVectorSize(zint_symbol& symbol, double& width, double& height)
{
    if (ZBarcode_Buffer_Vector(&symbol, 0) >= ZINT_ERROR || !symbol.vector)
        return false;
    width = symbol.vector->width;
    height = symbol.vector->height;
    return true;
}

bool AddZintVectorShapes(zint_symbol& symbol, BarcodeShapeList& list)
{
    if (ZBarcode_Buffer_Vector(&symbol, 0) >= ZINT_ERROR || !symbol.vector)
        return false;
    const zint_vector& vector = *symbol.vector;
    std::vector<BarcodeShape>& shapes = list.shapes;
    if (shapes.empty())
        shapes.push_back(BarcodeShape{});
    shapes.front().kind = BarcodeShapeSymbol;
    shapes.front().x2 = vector.width;
    shapes.front().y2 = vector.height;
    shapes.front().fill = 1;

    for (const zint_vector_rect* r = vector.rectangles; r; r = r->next)
        shapes.push_back(BarcodeShape{BarcodeShapeRect, r->x, r->y, r->width, r->height, 1, {}});
    // A circle with a width is a ring: a disc in its colour out to the
    // ring's outer edge, and one in the other colour inside its inner edge;
    // the drawing fills such nested discs even-odd. A circle without a
    // width is a disc.
    for (const zint_vector_circle* c = vector.circles; c; c = c->next)
    {
        const int32_t fill = c->colour ? 0 : 1;
        if (c->width > 0.0f)
        {
            shapes.push_back(
                BarcodeShape{BarcodeShapeCircle, c->x, c->y, (c->diameter + c->width) / 2.0, 0.0, fill, {}});
            shapes.push_back(BarcodeShape{BarcodeShapeCircle, c->x, c->y,
                                          std::max(0.0, (c->diameter - c->width) / 2.0), 0.0, 1 - fill, {}});
        }
        else
        {
            shapes.push_back(BarcodeShape{BarcodeShapeCircle, c->x, c->y, c->diameter / 2.0, 0.0, fill, {}});
        }
    }
    for (const zint_vector_hexagon* h = vector.hexagons; h; h = h->next)
    {
        // A hexagon of the given diameter between opposite corners, its
        // corners up and down at rotation 0 and 180, left and right at 90
        // and 270.
        const double radius = h->diameter / 2.0;
        const bool pointsUp = h->rotation == 0 || h->rotation == 180;
        double px[6];
        double py[6];
        for (int i = 0; i < 6; ++i)
        {
            const double a = (pointsUp ? 90.0 : 0.0) + 60.0 * i;
            const double rad = a * 3.14159265358979323846 / 180.0;
            px[i] = h->x + radius * std::cos(rad);
            py[i] = h->y - radius * std::sin(rad);
        }
        for (int i = 0; i < 6; ++i)
        {
            const int j = (i + 1) % 6;
            shapes.push_back(
                BarcodeShape{BarcodeShapeHexagonSide, px[i], py[i], px[j], py[j], 1, {}});
        }
    }
    for (const zint_vector_string* s = vector.strings; s; s = s->next)
    {
        const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(s->text),
                                                 static_cast<size_t>(std::max(0, s->length)));
        shapes.push_back(BarcodeShape{BarcodeShapeText, s->x, s->y, s->width, s->fsize, 1, text});
    }
    return true;
}

int RenderZintRaster(zint_symbol& symbol, int rotation, ZintRaster& out)
{
    out = ZintRaster{};
    // The raster at scale 1 is small for every symbology; from it the size
    // at the symbol's scale is known before anything large is allocated.
    const float scale = symbol.scale;
    symbol.scale = 1.0f;
    int result = ZBarcode_Buffer(&symbol, rotation);
    symbol.scale = scale;
    if (result >= ZINT_ERROR)
        return result;
    const double factor = std::max(1.0, static_cast<double>(scale));
    if (RasterPixels((symbol.bitmap_width + 2.0) * factor, (symbol.bitmap_height + 2.0) * factor) >
        MaxBarcodeRasterPixels)
        return ZINT_ERROR_MEMORY;
    result = ZBarcode_Buffer(&symbol, rotation);
    if (result >= ZINT_ERROR)
        return result;
    if (!symbol.bitmap || symbol.bitmap_width <= 0 || symbol.bitmap_height <= 0)
        return result;
    out.width = symbol.bitmap_width;
    out.height = symbol.bitmap_height;
    const size_t bytes = static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3;
    out.rgb.assign(symbol.bitmap, symbol.bitmap + bytes);
    return result;
}

bool GetZintRasterSizeAtScale1(zint_symbol& symbol, int rotation, double wantedScale, double& width,
                               double& height)
{
    const float scale = symbol.scale;
    symbol.scale = 1.0f;
    if (ZBarcode_Buffer(&symbol, rotation) >= ZINT_ERROR || symbol.bitmap_width <= 0 ||
        symbol.bitmap_height <= 0)
    {
        symbol.scale = scale;
        return false;
    }
    const double pixels = RasterPixels(symbol.bitmap_width, symbol.bitmap_height);
    double probe = std::min(wantedScale, std::sqrt(MaxBarcodeRasterPixels / pixels));
    // The library rounds the scale to halves of a pixel per module.
    probe = std::max(1.0, std::floor(probe * 2.0) / 2.0);
    bool ok = true;
    if (probe > 1.0)
    {
        symbol.scale = static_cast<float>(probe);
        ok = ZBarcode_Buffer(&symbol, rotation) < ZINT_ERROR && symbol.bitmap_width > 0 &&
             symbol.bitmap_height > 0;
    }
    if (ok)
    {
        width = symbol.bitmap_width / probe;
        height = symbol.bitmap_height / probe;
    }
    symbol.scale = scale;
    return ok;
}
