#pragma once
// The element tree of page content: what the PDFEdit tables build and the
// content writer turns into a content stream.

#include "PdfModel.h"

#include <vector>

namespace viewerpdf {
struct FontData;
}

namespace hostsdk {

struct PDSysFontRec {
    std::string psName, family, style, file;
    int32_t index = 0;
    bool bold = false, italic = false;
    uint16_t protection = 0;
    int16_t italicAngle = 0;
    bool unicodeMap = false; // a Unicode character map
    bool anyMap = false;     // any character map
    bool outlines = false;   // scalable outlines
    bool protectionRead = false; // the face's file read for these facts
};

struct PDETextRun {
    PDEObject font = nullptr; // referenced
    std::string codes;        // encoded text (simple runs)
    std::vector<PDEGlyphRecord> glyphs;
    bool glyphRun = false;
    bool hasGState = false;
    PDEGraphicState gs; // its colour spaces and ext. state referenced
    PDETextState ts;
    FixedMatrix matrix;
};

struct PDEObjectRec {
    int32_t kind = PDEUnknownType;
    int refs = 1;

    // Elements.
    FixedMatrix matrix;
    PDEObject clip = nullptr;     // referenced
    bool hasGState = false;
    PDEGraphicState gs;           // its colour spaces and ext. state referenced
    PDOCMD ocmd = nullptr;

    // Paths.
    std::vector<Fixed> pathData;
    uint32_t paintOp = 0;

    // Clips and contents: referenced elements in order.
    std::vector<PDEObject> children;

    // Forms, images, extended graphic states: the object in its document.
    CosDocRec* cosDoc = nullptr;
    QPDFObjectHandle cos;
    QPDFObjectHandle resources; // forms
    PDEObject smask = nullptr;  // images, referenced

    // Containers.
    std::string tag;
    QPDFObjectHandle properties;
    PDEObject content = nullptr; // referenced

    // Colour spaces: the value written into resources (a name for device
    // spaces), its family and number of components.
    QPDFObjectHandle space;
    std::string family;
    int32_t comps = 0;

    // Texts and fonts.
    std::vector<PDETextRun> runs;
    std::shared_ptr<viewerpdf::FontData> fontData;

    // Pass-through: the page's former contents and resources.
    std::vector<QPDFObjectHandle> oldContents;
    QPDFObjectHandle oldResources;
};

} // namespace hostsdk

namespace viewerpdf {

hostsdk::PDEObject NewPde(int32_t kind);
void AcquirePde(hostsdk::PDEObject obj);
void ReleasePde(hostsdk::PDEObject obj);
[[noreturn]] void FailPdeRef(hostsdk::PDEObject obj, int32_t kind);
// The record of a content object of the kind (any for PDEUnknownType); a
// missing object or one of another kind fails. Inline: every call of the
// content tables asks it.
inline hostsdk::PDEObjectRec& PdeRef(hostsdk::PDEObject obj, int32_t kind)
{
    if (obj == nullptr || (kind != hostsdk::PDEUnknownType && obj->kind != kind))
        FailPdeRef(obj, kind);
    return *obj;
}
bool IsElementKind(int32_t kind);

// Writes a content object into a page: its content stream (or streams, when
// the page's former content is kept) and its resources.
void WriteContentToPage(hostsdk::PDPageRec& page, hostsdk::PDEObjectRec& content);
// The Flate bytes of a content stream, as qpdf's writer compresses it.
std::string CompressContent(const std::string& text);

// The font object of a font in a document, made on first use; refreshed
// with the widths and ToUnicode entries of the codes used so far.
QPDFObjectHandle FontObjectFor(hostsdk::PDEObjectRec& font, hostsdk::CosDocRec& doc,
                               const std::vector<uint32_t>& codes);
void ReleaseFontData(hostsdk::PDEObjectRec& font);
void EmbedFontNow(hostsdk::PDEObjectRec& font, hostsdk::CosDocRec& doc);
bool FontIsMultiByte(hostsdk::PDEObjectRec& font);
int32_t FontCodeWidth(hostsdk::PDEObjectRec& font, uint32_t code);
// The codes of an encoded text: one byte each, or two (high byte first).
std::vector<uint32_t> CodesOf(hostsdk::PDEObjectRec& font, const std::string& codes);
// The advance of codes in thousandths of the text size.
double CodesWidth(hostsdk::PDEObjectRec& font, const std::string& codes);
hostsdk::PDEFont NewFont(hostsdk::PDSysFontRec& sys, uint32_t flags, const std::string& encoding);
std::string EncodeText(hostsdk::PDEObjectRec& font, const std::u16string& text);

// Number formatting of content streams: the C locale, at most five decimals.
std::string FormatNumber(double value);
std::string FormatFixed(hostsdk::Fixed value);

} // namespace viewerpdf
