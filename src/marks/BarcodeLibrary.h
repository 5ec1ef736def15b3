#pragma once

// The one door to the barcode library (Zint): its process-wide lock, the
// symbol handle, the symbol settings of a barcode mark, and the size,
// vector shapes and raster of an encoded symbol. The library is not used
// concurrently: every call into it runs while BarcodeLibraryLock is held.

#include "BarcodeCommand.h"

#include <memory>
#include <mutex>
#include <string>

#include <wx/string.h>

struct zint_symbol;
class CustomMark;
class Montaz;

struct ZintSymbolDeleter
{
    void operator()(zint_symbol* symbol) const;
};
using ZintSymbol = std::unique_ptr<zint_symbol, ZintSymbolDeleter>;

// The lock held around every use of the library; nothing else is done
// under it.
std::mutex& BarcodeLibraryMutex();
using BarcodeLibraryLock = std::lock_guard<std::mutex>;

// A symbol with the library's defaults; null when the library could not
// make one. Call with the lock held.
ZintSymbol CreateZintSymbol();

// Fills the symbol record from the mark's barcode settings; ascii: the data
// text is plain ASCII (ECI 3). Call with the lock held.
void SetZintSymbolOptions(zint_symbol& symbol, const CustomMark& mark, const Montaz& imposition,
                          bool ascii);

// Encodes the bytes; the library's result code and error text. Call with
// the lock held.
int EncodeZintSymbol(zint_symbol& symbol, const std::string& bytes, wxString& libraryText);

// Width and height of the encoded symbol's vector output at its scale, in
// points (one library vector unit is one point). False when the library
// could not lay it out. Call with the lock held.
bool GetZintVectorSize(zint_symbol& symbol, double& width, double& height);

// The shapes of the encoded symbol at its scale after the first node, which
// receives the total size. Call with the lock held.
bool AddZintVectorShapes(zint_symbol& symbol, BarcodeShapeList& shapes);

// A raster of the encoded symbol turned by 0, 90, 180 or 270 degrees: 24-bit
// RGB rows, top row first.
struct ZintRaster
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// The largest raster drawn or probed, in pixels: a mark can never ask for
// more memory than this.
constexpr double MaxBarcodeRasterPixels = 16.0 * 1024.0 * 1024.0;

// Renders the raster at the symbol's scale; the library's result code (5 and
// above: nothing rendered). A raster larger than MaxBarcodeRasterPixels is
// refused with ZINT_ERROR_MEMORY. Call with the lock held.
int RenderZintRaster(zint_symbol& symbol, int rotation, ZintRaster& out);

// The size of the raster the library renders at the given scale and
// rotation, divided by that scale: the size at scale 1 in pixels. The
// raster is probed at a scale low enough to stay within
// MaxBarcodeRasterPixels. The symbol's scale is restored. Call with the
// lock held.
bool GetZintRasterSizeAtScale1(zint_symbol& symbol, int rotation, double wantedScale, double& width,
                               double& height);
