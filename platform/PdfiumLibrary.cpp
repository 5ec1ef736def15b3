/*
 * Loads PDFium with dlopen, resolves its functions into member pointers and wraps the calls in
 * methods. The constructor finds, opens, resolves and initialises in that order and stops at the
 * first failure with the reason in error. Only the last step sets initialised, and without it the
 * public wrappers do not call into the library. Documents, pages and bitmaps carry a pointer to
 * the PdfiumLibrary that made them, so that object must outlive them.
 */
#include "PdfiumLibrary.h"

#include "ProgramPath.h"

#include <climits>
#include <cmath>
#include <map>
#include <mutex>

#include <dlfcn.h>

#include <wx/filename.h>

namespace
{
std::mutex folderMutex;
wxString pdfiumFolder;

// The library's global state is one per loaded file: it is set up by the
// first holder and torn down by the last.
std::mutex initMutex;
// Keyed by the dlopen handle, which is the same when one file is opened twice: two PdfiumLibrary
// objects on one file share a count of 2, while different files are counted apart.
std::map<void*, int> initCounts;
} // namespace

void SetPdfiumFolder(const wxString& folder)
{
    std::lock_guard<std::mutex> lock(folderMutex);
    pdfiumFolder = folder;
}

wxString GetPdfiumFolder()
{
    {
        // The inner block copies the folder under the lock and releases it before GetProgramFolder
        // is called.
        std::lock_guard<std::mutex> lock(folderMutex);
        if (!pdfiumFolder.empty())
            return pdfiumFolder;
    }
    return GetProgramFolder();
}

void PdfiumLibrary::DocumentCloser::operator()(FPDF_DOCUMENT document) const
{
    // A default-constructed owner has a null library pointer, hence the test of library as well as
    // of the handle.
    if (document && library && library->closeDocument)
        library->closeDocument(document);
}

void PdfiumLibrary::PageCloser::operator()(FPDF_PAGE page) const
{
    if (page && library && library->closePage)
        library->closePage(page);
}

void PdfiumLibrary::BitmapDestroyer::operator()(FPDF_BITMAP bitmap) const
{
    if (bitmap && library && library->destroyBitmap)
        library->destroyBitmap(bitmap);
}

PdfiumLibrary::PdfiumLibrary(const wxString& folder)
{
    wxFileName file(folder, LibraryFileName);
    if (folder.empty())
        file.Assign(LibraryFileName);
    const wxString path = file.GetFullPath();
    if (!file.FileExists())
    {
        error = wxString::Format("The PDF renderer %s was not found.", path);
        return;
    }
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at a later
    // call.
    handle = dlopen(path.utf8_str(), RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (!handle)
    {
        // Reading dlerror also clears it, so the text is fetched once and kept.
        const char* reason = dlerror();
        error = wxString::Format("The PDF renderer %s could not be loaded: %s", path,
                                 reason ? wxString::FromUTF8(reason) : wxString("unknown reason"));
        return;
    }
    // On failure the handle stays set while initialised stays false, so the destructor closes the
    // file without touching the count or calling destroyLibrary.
    if (!Resolve())
        return;
    std::lock_guard<std::mutex> lock(initMutex);
    // A new entry starts at 0: the first holder sees 0 and initialises, a second sees 1 and does
    // not.
    if (initCounts[handle]++ == 0)
        initLibrary();
    initialised = true;
}

PdfiumLibrary::~PdfiumLibrary()
{
    if (initialised)
    {
        std::lock_guard<std::mutex> lock(initMutex);
        if (--initCounts[handle] == 0)
        {
            initCounts.erase(handle);
            // This must come before dlclose, since the function lies in the library that dlclose
            // may unmap.
            destroyLibrary();
        }
    }
    if (handle)
        dlclose(handle);
}

// Function is deduced from the member, so the cast follows its declared type. dlsym knows nothing
// of signatures: a name paired with a member of the wrong type would be accepted here and fail
// only when called.
template <typename Function>
bool PdfiumLibrary::ResolveOne(Function& target, const char* name)
{
    dlerror();
    void* symbol = dlsym(handle, name);
    if (!symbol)
    {
        error = wxString::Format("The PDF renderer lacks the function %s.", name);
        return false;
    }
    target = reinterpret_cast<Function>(symbol);
    return true;
}

bool PdfiumLibrary::Resolve()
{
    // The chain stops at the first missing function, so error names that one and the pointers
    // after it stay null.
    return ResolveOne(initLibrary, "FPDF_InitLibrary") && ResolveOne(destroyLibrary, "FPDF_DestroyLibrary") &&
           ResolveOne(loadCustomDocument, "FPDF_LoadCustomDocument") &&
           ResolveOne(loadMemDocument, "FPDF_LoadMemDocument") &&
           ResolveOne(closeDocument, "FPDF_CloseDocument") && ResolveOne(getPageCount, "FPDF_GetPageCount") &&
           ResolveOne(loadPage, "FPDF_LoadPage") && ResolveOne(closePage, "FPDF_ClosePage") &&
           ResolveOne(getPageWidth, "FPDF_GetPageWidthF") && ResolveOne(getPageHeight, "FPDF_GetPageHeightF") &&
           ResolveOne(getMediaBox, "FPDFPage_GetMediaBox") && ResolveOne(getCropBox, "FPDFPage_GetCropBox") &&
           ResolveOne(setMediaBox, "FPDFPage_SetMediaBox") && ResolveOne(setCropBox, "FPDFPage_SetCropBox") &&
           ResolveOne(createBitmap, "FPDFBitmap_Create") && ResolveOne(fillRect, "FPDFBitmap_FillRect") &&
           ResolveOne(getBuffer, "FPDFBitmap_GetBuffer") && ResolveOne(getStride, "FPDFBitmap_GetStride") &&
           ResolveOne(destroyBitmap, "FPDFBitmap_Destroy") &&
           ResolveOne(renderPageBitmap, "FPDF_RenderPageBitmap") && ResolveOne(getLastError, "FPDF_GetLastError") &&
           ResolveOne(renderWithMatrix, "FPDF_RenderPageBitmapWithMatrix") &&
           ResolveOne(deviceToPage, "FPDF_DeviceToPage");
}

PdfiumLibrary::Document PdfiumLibrary::LoadCustomDocument(FPDF_FILEACCESS& access) const
{
    if (!initialised)
        return Document(nullptr, DocumentCloser{this});
    return Document(loadCustomDocument(&access, nullptr), DocumentCloser{this});
}

PdfiumLibrary::Document PdfiumLibrary::LoadMemDocument(const void* data, size_t size) const
{
    // PDFium takes the size as an int, so a larger buffer is refused before the cast could change
    // its length. PDFium reads from the caller's buffer while the document is open, so the data
    // must stay valid that long.
    if (!initialised || size > static_cast<size_t>(INT_MAX))
        return Document(nullptr, DocumentCloser{this});
    return Document(loadMemDocument(data, static_cast<int>(size), nullptr), DocumentCloser{this});
}

int PdfiumLibrary::GetPageCount(FPDF_DOCUMENT document) const
{
    return initialised && document ? getPageCount(document) : 0;
}

PdfiumLibrary::Page PdfiumLibrary::LoadPage(FPDF_DOCUMENT document, int pageIndex) const
{
    if (!initialised || !document || pageIndex < 0)
        return Page(nullptr, PageCloser{this});
    return Page(loadPage(document, pageIndex), PageCloser{this});
}

double PdfiumLibrary::GetPageWidth(FPDF_PAGE page) const
{
    return initialised && page ? getPageWidth(page) : 0.0;
}

double PdfiumLibrary::GetPageHeight(FPDF_PAGE page) const
{
    return initialised && page ? getPageHeight(page) : 0.0;
}

bool PdfiumLibrary::GetMediaBox(FPDF_PAGE page, Box& box) const
{
    float l = 0, b = 0, r = 0, t = 0;
    if (!initialised || !page || !getMediaBox(page, &l, &b, &r, &t))
        return false;
    // Written only on success; on failure the caller's box keeps its values.
    box = Box{l, b, r, t};
    return true;
}

bool PdfiumLibrary::GetCropBox(FPDF_PAGE page, Box& box) const
{
    float l = 0, b = 0, r = 0, t = 0;
    if (!initialised || !page || !getCropBox(page, &l, &b, &r, &t))
        return false;
    box = Box{l, b, r, t};
    return true;
}

void PdfiumLibrary::SetMediaBox(FPDF_PAGE page, const Box& box) const
{
    if (initialised && page)
        setMediaBox(page, static_cast<float>(box.left), static_cast<float>(box.bottom),
                    static_cast<float>(box.right), static_cast<float>(box.top));
}

void PdfiumLibrary::SetCropBox(FPDF_PAGE page, const Box& box) const
{
    if (initialised && page)
        setCropBox(page, static_cast<float>(box.left), static_cast<float>(box.bottom),
                   static_cast<float>(box.right), static_cast<float>(box.top));
}

PdfiumLibrary::Bitmap PdfiumLibrary::CreateBitmap(int width, int height) const
{
    if (!initialised || width <= 0 || height <= 0)
        return Bitmap(nullptr, BitmapDestroyer{this});
    return Bitmap(createBitmap(width, height, 0), BitmapDestroyer{this});
}

void PdfiumLibrary::FillBitmap(FPDF_BITMAP bitmap, int left, int top, int width, int height, uint32_t colour) const
{
    if (initialised && bitmap)
        fillRect(bitmap, left, top, width, height, colour);
}

// The pointer belongs to the bitmap and is valid only until the bitmap is destroyed.
uint8_t* PdfiumLibrary::GetBitmapBuffer(FPDF_BITMAP bitmap) const
{
    return initialised && bitmap ? static_cast<uint8_t*>(getBuffer(bitmap)) : nullptr;
}

// Step from row to row by this value and not by width * 4, as rows may be padded.
int PdfiumLibrary::GetBitmapStride(FPDF_BITMAP bitmap) const
{
    return initialised && bitmap ? getStride(bitmap) : 0;
}

void PdfiumLibrary::RenderPage(FPDF_BITMAP bitmap, FPDF_PAGE page, int startX, int startY, int sizeX,
                               int sizeY) const
{
    if (initialised && bitmap && page)
        renderPageBitmap(bitmap, page, startX, startY, sizeX, sizeY, 0, 0);
}

bool PdfiumLibrary::RenderPageWithMatrix(FPDF_BITMAP bitmap, int width, int height, FPDF_PAGE page,
                                         const double matrix[6]) const
{
    if (!initialised || !bitmap || !page)
        return false;
    // The library puts its display matrix first; its inverse, read off
    // three device points, cancels it, so that `matrix` alone maps the page.
    const int sizeX = static_cast<int>(getPageWidth(page));
    // Both sizes are cut to whole points, as in the library's own display matrix: 595.28 becomes
    // 595. A page under one point either way gives 0 and is refused.
    const int sizeY = static_cast<int>(getPageHeight(page));
    if (sizeX <= 0 || sizeY <= 0)
        return false;
    // The images of (0,0), (1,0) and (0,1) fix the whole inverse: the first is its translation,
    // and the differences of the other two from it are its rows. An unrotated page 792 points high
    // with its origin at the corner gives (0,792), (1,792) and (0,791), so the rows are (1,0) and
    // (0,-1).
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!deviceToPage(page, 0, 0, sizeX, sizeY, 0, 0, 0, &x0, &y0) ||
        !deviceToPage(page, 0, 0, sizeX, sizeY, 0, 1, 0, &x1, &y1) ||
        !deviceToPage(page, 0, 0, sizeX, sizeY, 0, 0, 1, &x2, &y2))
        return false;
    // Row vectors: device (u, v) -> page (u, v, 1) * inverse.
    const double ia = x1 - x0, ib = y1 - y0, ic = x2 - x0, id = y2 - y0, ie = x0, iff = y0;
    const double* m = matrix;
    // This is inverse times matrix, in that order for row vectors. For the 792-point page, the
    // matrix (2, 0, 0, -2, 0, 1584) gives (2, 0, 0, 2, 0, 0): the two flips cancel and a plain
    // doubling is left.
    const double a = ia * m[0] + ib * m[2], b = ia * m[1] + ib * m[3];
    const double c = ic * m[0] + id * m[2], d = ic * m[1] + id * m[3];
    const double e = ie * m[0] + iff * m[2] + m[4], f = ie * m[1] + iff * m[3] + m[5];
    // One NaN or infinity makes the sum non-finite, so a single test covers all six. A determinant
    // near 0 would flatten the page to a line or a point.
    if (!std::isfinite(a + b + c + d + e + f) || std::fabs(a * d - b * c) < 1e-12)
        return false;
    const FS_MATRIX combined{static_cast<float>(a), static_cast<float>(b), static_cast<float>(c),
                             static_cast<float>(d), static_cast<float>(e), static_cast<float>(f)};
    const FS_RECTF clip{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    renderWithMatrix(bitmap, page, &combined, &clip, 0);
    return true;
}

unsigned long PdfiumLibrary::GetLastError() const
{
    // 0 also comes back when the library is not loaded, so IsLoaded has to be asked to tell the
    // cases apart.
    return initialised ? getLastError() : 0;
}
