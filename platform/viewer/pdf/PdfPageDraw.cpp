// Drawing a page into memory, as a viewer shows it, with PDFium: the
// document as it stands (its file when unchanged, else the document written
// into memory) is handed to the renderer, and the page drawn with the
// caller's matrix.

#include "PdfModelOps.h"
#include "PdfiumLibrary.h"

#include <qpdf/QPDFWriter.hh>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace viewerpdf {
namespace {

// The viewer's own hold on the renderer, made at the first drawing.
const PdfiumLibrary& Renderer()
{
    // Kept for the life of the process and shared by all drawings. A library that failed to load
    // is made anew at the next call, with the folder asked for again.
    static std::unique_ptr<PdfiumLibrary> library;
    if (!library || !library->IsLoaded())
        library = std::make_unique<PdfiumLibrary>(GetPdfiumFolder());
    if (!library->IsLoaded())
        Fail(ErrPdfGeneral, std::string(library->GetError().utf8_str()));
    return *library;
}

std::string DocumentBytes(DocumentRec& doc)
{
    if (doc.file && !(doc.flags & PDDocNeedsSave)) {
        std::ifstream in(doc.file->utf8, std::ios::binary);
        std::ostringstream all;
        // Inserting the stream buffer fails when the file is unreadable or empty; the code then
        // falls through and writes the document from memory.
        if (in && (all << in.rdbuf()))
            return all.str();
    }
    QPDFWriter writer(*doc.cos.qpdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // Copied out, so that the bytes do not depend on the writer's buffer.
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// The renderer knows pages by zero-based position only, so the page object is looked up in qpdf's
// page list. Writing the document may renumber objects but keeps the page order, so the index also
// fits the written bytes.
int PageIndex(PDPageRec& page)
{
    const auto pages = page.doc->cos.qpdf->getAllPages();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].getObjGen() == page.obj.getObjGen())
            return static_cast<int>(i);
    Fail(ErrPdfPageRange, "the page is not in its document");
}

} // namespace

void PageDrawContentsToMemory(PDPage page, const FixedMatrix* matrix, const FixedRect*, int32_t width,
                              int32_t height, int32_t stride, uint8_t* buffer)
{
    Guarded([&] {
        Require(page != nullptr && page->doc != nullptr, ErrPdfBadParameter, "no page");
        // Four bytes per pixel: a width of 100 needs a stride of at least 400.
        Require(matrix != nullptr && buffer != nullptr && width > 0 && height > 0 && stride >= 4 * width,
                ErrPdfBadParameter, "no drawing target");
        const PdfiumLibrary& lib = Renderer();
        const int index = PageIndex(*page);
        // PDFium reads from this memory as long as the document is open. Declared before the
        // document, the string is destroyed after it; keep that order.
        const std::string bytes = DocumentBytes(*page->doc);
        PdfiumLibrary::Document document = lib.LoadMemDocument(bytes.data(), bytes.size());
        Require(document != nullptr, ErrPdfDamaged, "the renderer cannot read the document");
        PdfiumLibrary::Page drawn = lib.LoadPage(document.get(), index);
        Require(drawn != nullptr, ErrPdfDamaged, "the renderer cannot read the page");
        PdfiumLibrary::Bitmap bitmap = lib.CreateBitmap(width, height);
        uint8_t* pixels = lib.GetBitmapBuffer(bitmap.get());
        Require(pixels != nullptr, ErrPdfGeneral, "no memory for the drawing");
        // The bitmap's rows may be longer than the caller's, so both copies go row by row, each
        // side with its own stride.
        const int rowBytes = lib.GetBitmapStride(bitmap.get());
        // The page paints over what the buffer holds.
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(pixels + static_cast<size_t>(y) * rowBytes, buffer + static_cast<size_t>(y) * stride,
                        static_cast<size_t>(width) * 4);
        // The order is a, b, c, d and then the translation h, v.
        const double m[6] = {FromFixed(matrix->a), FromFixed(matrix->b), FromFixed(matrix->c),
                             FromFixed(matrix->d), FromFixed(matrix->h), FromFixed(matrix->v)};
        Require(lib.RenderPageWithMatrix(bitmap.get(), width, height, drawn.get(), m), ErrPdfBadParameter,
                "the page cannot be drawn with this matrix");
        // Reached only after a successful drawing; a failure earlier leaves the caller's buffer
        // unchanged. Padding bytes beyond width * 4 are not written.
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(buffer + static_cast<size_t>(y) * stride, pixels + static_cast<size_t>(y) * rowBytes,
                        static_cast<size_t>(width) * 4);
    });
}

} // namespace viewerpdf
