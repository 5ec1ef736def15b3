#pragma once

#include "PdfiumApi.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include <wx/string.h>

// The PDFium library, loaded at run time from a folder, with the few
// functions the engine and the viewer use resolved by name. It is the only
// code that calls them, and it is used on the host's thread only. The engine
// and the viewer each hold one; the library is initialised while any of them
// holds it, so one going away leaves the other working. Documents, pages and
// bitmaps come back as owners that close them through the library.
//
// The library carries its own FreeType, so it is opened with its symbols
// bound to itself first (RTLD_DEEPBIND) and kept out of the global namespace.
class PdfiumLibrary
{
public:
    static constexpr const char* LibraryFileName = "libpdfium.so";

    struct DocumentCloser
    {
        const PdfiumLibrary* library = nullptr;
        void operator()(FPDF_DOCUMENT document) const;
    };
    struct PageCloser
    {
        const PdfiumLibrary* library = nullptr;
        void operator()(FPDF_PAGE page) const;
    };
    struct BitmapDestroyer
    {
        const PdfiumLibrary* library = nullptr;
        void operator()(FPDF_BITMAP bitmap) const;
    };
    using Document = std::unique_ptr<PdfiumDocumentHandle, DocumentCloser>;
    using Page = std::unique_ptr<PdfiumPageHandle, PageCloser>;
    using Bitmap = std::unique_ptr<PdfiumBitmapHandle, BitmapDestroyer>;

    // A page box: left, bottom, right, top in points.
    struct Box
    {
        double left = 0.0;
        double bottom = 0.0;
        double right = 0.0;
        double top = 0.0;
    };

    // Opens the library in the folder and initialises it. Whether that
    // worked, and if not why, is told by IsLoaded and GetError.
    explicit PdfiumLibrary(const wxString& folder);
    PdfiumLibrary(const PdfiumLibrary&) = delete;
    PdfiumLibrary& operator=(const PdfiumLibrary&) = delete;
    ~PdfiumLibrary();

    bool IsLoaded() const { return initialised; }
    // Why the library could not be used; empty when it is loaded.
    const wxString& GetError() const { return error; }

    // The file is read through the access's block reader, which must stay
    // valid until the document is closed. Null documents on failure.
    Document LoadCustomDocument(FPDF_FILEACCESS& access) const;
    Document LoadMemDocument(const void* data, size_t size) const;
    int GetPageCount(FPDF_DOCUMENT document) const;
    Page LoadPage(FPDF_DOCUMENT document, int pageIndex) const;
    // The displayed size of the page in points (its crop box, turned by its
    // rotation).
    double GetPageWidth(FPDF_PAGE page) const;
    double GetPageHeight(FPDF_PAGE page) const;
    // False when the page itself has no such box.
    bool GetMediaBox(FPDF_PAGE page, Box& box) const;
    bool GetCropBox(FPDF_PAGE page, Box& box) const;
    // In memory only; the file is not changed.
    void SetMediaBox(FPDF_PAGE page, const Box& box) const;
    void SetCropBox(FPDF_PAGE page, const Box& box) const;

    // A bitmap of 4 bytes a pixel (blue, green, red, unused), or null.
    Bitmap CreateBitmap(int width, int height) const;
    // colour is 0xAARRGGBB.
    void FillBitmap(FPDF_BITMAP bitmap, int left, int top, int width, int height, uint32_t colour) const;
    uint8_t* GetBitmapBuffer(FPDF_BITMAP bitmap) const;
    int GetBitmapStride(FPDF_BITMAP bitmap) const;
    // Renders the page into the bitmap with its top-left corner at
    // (startX, startY) and scaled to sizeX by sizeY pixels; no extra
    // rotation, no flags.
    void RenderPage(FPDF_BITMAP bitmap, FPDF_PAGE page, int startX, int startY, int sizeX, int sizeY) const;
    // Renders the page into the bitmap (width by height pixels) with
    // `matrix` (a, b, c, d, e, f) from its user space to the pixels, y
    // downwards; false when the matrix or the page cannot be used.
    bool RenderPageWithMatrix(FPDF_BITMAP bitmap, int width, int height, FPDF_PAGE page,
                              const double matrix[6]) const;
    unsigned long GetLastError() const;

private:
    bool Resolve();
    template <typename Function>
    bool ResolveOne(Function& target, const char* name);

    void* handle = nullptr;
    bool initialised = false;
    wxString error;

    FPDF_InitLibrary_t initLibrary = nullptr;
    FPDF_DestroyLibrary_t destroyLibrary = nullptr;
    FPDF_LoadCustomDocument_t loadCustomDocument = nullptr;
    FPDF_LoadMemDocument_t loadMemDocument = nullptr;
    FPDF_CloseDocument_t closeDocument = nullptr;
    FPDF_GetPageCount_t getPageCount = nullptr;
    FPDF_LoadPage_t loadPage = nullptr;
    FPDF_ClosePage_t closePage = nullptr;
    FPDF_GetPageWidthF_t getPageWidth = nullptr;
    FPDF_GetPageHeightF_t getPageHeight = nullptr;
    FPDFPage_GetBox_t getMediaBox = nullptr;
    FPDFPage_GetBox_t getCropBox = nullptr;
    FPDFPage_SetBox_t setMediaBox = nullptr;
    FPDFPage_SetBox_t setCropBox = nullptr;
    FPDFBitmap_Create_t createBitmap = nullptr;
    FPDFBitmap_FillRect_t fillRect = nullptr;
    FPDFBitmap_GetBuffer_t getBuffer = nullptr;
    FPDFBitmap_GetStride_t getStride = nullptr;
    FPDFBitmap_Destroy_t destroyBitmap = nullptr;
    FPDF_RenderPageBitmap_t renderPageBitmap = nullptr;
    FPDF_GetLastError_t getLastError = nullptr;
    FPDF_RenderPageBitmapWithMatrix_t renderWithMatrix = nullptr;
    FPDF_DeviceToPage_t deviceToPage = nullptr;
};

// Where the engine looks for the PDFium library: a folder set at start, or
// the folder of the running program when none was set.
void SetPdfiumFolder(const wxString& folder);
wxString GetPdfiumFolder();
