/*
 * Draws previews of PDF pages and image files, and keeps a cache of documents opened in the host.
 * RunPreview is the entry: it sorts the request by file type, sends a PDF through RenderPreview to
 * RenderPdfPage and an image to PreviewImage, and both leave picture and measurements in the
 * command's prewBMP record. PDFium does the drawing, while PoDoFo supplies page boxes and rotation
 * that PDFium did not give. The cache is a pair of lists, documents and paths, that share their
 * indexes and so must change together. Operations that need a host throw here, to be overridden by
 * a derived engine.
 */
#include "PdfFunc.h"

#include "EngineReply.h"
#include "FRect.h"
#include "FileType.h"
#include "HostModifiedList.h"
#include "Image.h"
#include "LengthUnit.h"
#include "MemoryStatus.h"
#include "TextTable.h"
#include "prewBMP.h"
#include "wxMatrix.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>


#include <podofo/podofo.h>

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

namespace
{
// Edges closer than this count as equal, so rounding left over from the matrix mapping does not
// make RenderPdfPage change the boxes and reload the page.
constexpr double BoxTolerance = 0.0001;

// The two switches are static, so they hold for the whole process; call_once lets repeated calls
// cost nothing and makes a concurrent caller wait until they are set.
void SilencePoDoFo()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       PoDoFo::PdfError::EnableLogging(false);
                       PoDoFo::PdfError::EnableDebug(false);
                   });
}

void PostPreviewError(int32_t requestor)
{
    PostEngineMessage(requestor, GetTextForKey("MSG/PREVIEWERROR"), false);
}

// Bytes the process holds in memory and bytes of memory still free; the
// in-memory fallback of a preview reads a file whole only within a quarter
// of what is left.
bool ReadMemoryState(double& workingSet, double& available)
{
    int64_t workingSetKiB = 0;
    int64_t availableBytes = 0;
    if (!GetProcessWorkingSetKiB(workingSetKiB) || !GetAvailablePhysicalBytes(availableBytes))
        return false;
    // The working set comes in KiB and the free memory in bytes; this brings both to bytes so that
    // the caller can subtract them. 2048 KiB becomes 2097152.
    workingSet = static_cast<double>(workingSetKiB) * 1024;
    available = static_cast<double>(availableBytes);
    return true;
}

// A page box as left, bottom, right, top.
using Box = PdfiumLibrary::Box;

Box BoxFromRect(const FRect& r)
{
    // The rectangle's y is its lower edge: x 10, y 20, width 100, height 50 gives left 10, bottom
    // 20, right 110, top 70.
    return Box{r.x, r.y, r.x + r.width, r.y + r.height};
}

FRect RectFromBox(const Box& b)
{
    return FRect(b.left, b.bottom, b.right - b.left, b.top - b.bottom);
}

Box BoxFromPoDoFo(const PoDoFo::PdfRect& r)
{
    return Box{r.GetLeft(), r.GetBottom(), r.GetLeft() + r.GetWidth(), r.GetBottom() + r.GetHeight()};
}

// A request rectangle given as left, top, width, height with y upwards.
FRect RectFromTopDown(const CommandRect& r)
{
    // The y that comes in is the top edge, the one that goes out the bottom edge: top 800 with
    // height 200 becomes y 600.
    return FRect(r.x, r.y - r.height, r.width, r.height);
}

FRect MapBoundingBox(const wxMatrix& matrix, const FRect& r)
{
    FRect out;
    matrix.TransformBoundingBox(out, r);
    return out;
}

// Moves each edge of the box out to the matching edge of the reach that lies
// beyond it; true when an edge moved.
bool Widen(Box& box, const Box& reach)
{
    bool changed = false;
    // The box can only grow. A left edge at 0 moves to -5 for a reach of -5, but stays for
    // -0.00005, which lies within the tolerance.
    if (reach.left < box.left - BoxTolerance)
    {
        box.left = reach.left;
        changed = true;
    }
    if (reach.bottom < box.bottom - BoxTolerance)
    {
        box.bottom = reach.bottom;
        changed = true;
    }
    if (reach.right > box.right + BoxTolerance)
    {
        box.right = reach.right;
        changed = true;
    }
    if (reach.top > box.top + BoxTolerance)
    {
        box.top = reach.top;
        changed = true;
    }
    return changed;
}

int QuarterTurnsOf(int degrees)
{
    // Adding 360 before the second remainder brings negative angles into range: -90 gives 270 and
    // so 3, and 450 gives 90 and so 1. An angle between quarter turns is rounded down, 135 to 1.
    return (((degrees % 360) + 360) % 360) / 90;
}

// Copies a PDFium bitmap (blue, green, red, unused) into the image, which has
// the same size.
void CopyPixels(const PdfiumLibrary& pdfium, FPDF_BITMAP bitmap, wxImage& image)
{
    const uint8_t* source = pdfium.GetBitmapBuffer(bitmap);
    const int stride = pdfium.GetBitmapStride(bitmap);
    unsigned char* target = image.GetData();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    for (int y = 0; y < height; ++y)
    {
        // The bitmap's rows are stepped by its stride, which may be larger than width * 4, while
        // the image's rows are packed at three bytes a pixel.
        const uint8_t* row = source + static_cast<ptrdiff_t>(y) * stride;
        unsigned char* out = target + static_cast<ptrdiff_t>(y) * width * 3;
        for (int x = 0; x < width; ++x)
        {
            // Red and blue change places here, since wxImage stores red first.
            out[x * 3] = row[x * 4 + 2];
            out[x * 3 + 1] = row[x * 4 + 1];
            out[x * 3 + 2] = row[x * 4];
        }
    }
}

// Where the page painted nothing, its render on white stays near white and
// its render on black near black: those pixels become transparent.
void SetTransparency(const PdfiumLibrary& pdfium, FPDF_BITMAP onWhite, FPDF_BITMAP onBlack, wxImage& image)
{
    const uint8_t* white = pdfium.GetBitmapBuffer(onWhite);
    const uint8_t* black = pdfium.GetBitmapBuffer(onBlack);
    const int whiteStride = pdfium.GetBitmapStride(onWhite);
    const int blackStride = pdfium.GetBitmapStride(onBlack);
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (!image.HasAlpha())
        image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* w = white + static_cast<ptrdiff_t>(y) * whiteStride;
        const uint8_t* b = black + static_cast<ptrdiff_t>(y) * blackStride;
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* pw = w + x * 4;
            const uint8_t* pb = b + x * 4;
            // Both renders are needed to tell paper from paint. White paint is 255 on both and
            // fails the test on black; black paint is 0 on both and fails the test on white; both
            // stay opaque. Only a pixel that follows the background passes. The result is either 0
            // or 255, so soft edges get no partial alpha.
            const bool empty = pw[0] > 205 && pw[1] > 205 && pw[2] > 205 && pb[0] < 50 && pb[1] < 50 && pb[2] < 50;
            alpha[static_cast<ptrdiff_t>(y) * width + x] = empty ? 0 : 255;
        }
    }
}

// A picture of the size; a size the machine cannot hold fails the preview
// like any other lack of memory.
wxImage NewImage(int width, int height)
{
    // The exception thrown for a size that cannot be allocated ends in the catch-all handlers of
    // RunPreview or RenderPreview, which post the preview error.
    wxImage image(width, height, false);
    if (!image.IsOk())
        throw std::bad_alloc();
    return image;
}
} // namespace

int ReadFileBlock(void* stream, unsigned long position, unsigned char* buffer, unsigned long size)
{
    auto* input = static_cast<wxInputStream*>(stream);
    if (!input || !input->IsOk())
        return 0;
    // Each call seeks first because PDFium asks for blocks in any order, not one after the other.
    if (input->SeekI(static_cast<wxFileOffset>(position), wxFromStart) == wxInvalidOffset)
        return 0;
    input->Read(buffer, size);
    return input->LastRead() == size ? 1 : 0;
}

bool IsEncryptionError(const PoDoFo::PdfError& error)
{
    // PoDoFo keeps narrow and wide information texts separately, so both are searched in each
    // entry. The search minds case: just the two spellings given here match.
    for (const PoDoFo::PdfErrorInfo& info : error.GetCallstack())
    {
        const std::string& text = info.GetInformation();
        if (text.find("Encrypt") != std::string::npos || text.find("encrypt") != std::string::npos)
            return true;
        const std::wstring& wide = info.GetInformationW();
        if (wide.find(L"Encrypt") != std::wstring::npos || wide.find(L"encrypt") != std::wstring::npos)
            return true;
    }
    return false;
}

std::atomic<bool> notificationsMuted{false};

namespace
{
// An operation that only a PDF back end can carry out.
[[noreturn]] void NeedsBackEnd(const char* operation)
{
    throw std::logic_error(std::string(operation) + " needs a PDF back end");
}
} // namespace

PdfFunc::PdfFunc() = default;

PdfFunc::~PdfFunc()
{
    // The derived part of the engine is already gone at this point, and a virtual call would reach
    // this class's empty CloseHostDocument; the cached documents are not closed here.
    journal.Clear();
}

wxString PdfFunc::GetDocumentPath(HostDocument)
{
    NeedsBackEnd("GetDocumentPath");
}

bool PdfFunc::CloseDocument(HostDocument document)
{
    if (!document)
    {
        // Null stands for the whole cache. The result is true even when the cache was already
        // empty.
        for (HostDocument open : openDocuments)
            CloseHostDocument(open);
        openDocuments.clear();
        openDocumentPaths.Clear();
        return true;
    }
    // The index found in the document list also addresses the path list, so both entries are
    // removed at the same i; removing just one would pair later documents with wrong paths.
    for (size_t i = 0; i < openDocuments.size(); ++i)
        if (openDocuments[i] == document)
        {
            CloseHostDocument(document);
            openDocuments.erase(openDocuments.begin() + static_cast<std::ptrdiff_t>(i));
            openDocumentPaths.RemoveAt(i);
            return true;
        }
    return false;
}

void PdfFunc::EvictOldestDocument(const wxString& path)
{
    // The limit is tested before the new document is added, and one document at most is closed per
    // call. With 30 cached nothing is closed and the cache grows to 31; the next new path closes
    // one and brings it back to 31.
    if (openDocuments.size() <= static_cast<size_t>(OpenDocumentLimit))
        return;
    // This matters to callers other than GetOpenDocument, which comes here only after its lookup
    // failed to find the path.
    if (openDocumentPaths[0] == path)
        return;
    CloseHostDocument(openDocuments.front());
    openDocuments.erase(openDocuments.begin());
    openDocumentPaths.RemoveAt(0);
}

void PdfFunc::RefreshModifiedDocuments()
{
    ClearModifiedInHost();
}

HostDocument PdfFunc::GetOpenDocument(const wxString& path, int32_t requestor)
{
    // The second argument makes the comparison ignore case, so two spellings of a path that differ
    // in case share one document.
    const int index = openDocumentPaths.Index(path, false);
    if (index != wxNOT_FOUND)
        return openDocuments[static_cast<size_t>(index)];
    // Room is made before the file is looked at, so a path that turns out to be missing or of
    // another type can still cost the oldest document its place.
    EvictOldestDocument(path);
    if (wxFileName::FileExists(path) && GetInputFileType(path) == 0)
        return OpenHostDocument(path, requestor);
    return nullptr;
}

void PdfFunc::AddOpenDocument(HostDocument document, const wxString& path)
{
    if (!document)
        return;
    // New entries go to the end of both lists, which keeps the oldest at index 0 for
    // EvictOldestDocument. Duplicates are not looked for here.
    openDocuments.push_back(document);
    openDocumentPaths.Add(path);
}

int32_t PdfFunc::GetPageBoxes(int32_t, HostDocument, int32_t, int32_t, PageBoxes&)
{
    NeedsBackEnd("GetPageBoxes");
}

bool PdfFunc::SaveOutput(CommandData&, bool*)
{
    NeedsBackEnd("SaveOutput");
}

void PdfFunc::PlaceOnSheet(CommandData&)
{
    NeedsBackEnd("PlaceOnSheet");
}

int32_t PdfFunc::GetPageCount(HostDocument)
{
    NeedsBackEnd("GetPageCount");
}

void* PdfFunc::FindFont(PoDoFo::PdfMemDocument*, const wxString&, bool&, bool&, void*, wxArrayString&,
                        std::vector<void*>&)
{
    NeedsBackEnd("FindFont");
}

void PdfFunc::CloseSheet(bool&)
{
    NeedsBackEnd("CloseSheet");
}

void PdfFunc::ListHostSystemFaces(CommandData&)
{
    NeedsBackEnd("ListHostSystemFaces");
}

void PdfFunc::CleanupAfterFailure(CommandData*)
{
    // Without a back end no output was built, so there is nothing to throw
    // away.
}

bool PdfFunc::UseWinAnsiEncoding()
{
    NeedsBackEnd("UseWinAnsiEncoding");
}

const PdfiumLibrary* PdfFunc::GetPdfium()
{
    // The library object is made once and kept even when loading failed, so a failure is not tried
    // again: later calls return null at once and GetPdfiumError still has the reason.
    if (!pdfium)
        pdfium = std::make_unique<PdfiumLibrary>(GetPdfiumFolder());
    return pdfium->IsLoaded() ? pdfium.get() : nullptr;
}

wxString PdfFunc::GetPdfiumError() const
{
    // Empty as well before the first GetPdfium call, so ask for the error after that call.
    return pdfium ? pdfium->GetError() : wxString();
}

void PoDoFoDocumentDeleter::operator()(PoDoFo::PdfMemDocument* document) const
{
    // The deletion goes through the engine's virtual method, so a derived engine can do it its own
    // way. The engine must therefore outlive the documents it loaded.
    if (engine)
        engine->DeleteObject(document);
    else
        delete document;
}

PoDoFoDocument PdfFunc::LoadWithPoDoFo(const wxString& path, int32_t requestor)
{
    SilencePoDoFo();
    // The document is owned before Load runs, so it is released also when an exception other than
    // PdfError passes through this method.
    PoDoFoDocument document(new PoDoFo::PdfMemDocument(), PoDoFoDocumentDeleter{this});
    try
    {
        document->Load(static_cast<const char*>(path.fn_str()));
        return document;
    }
    catch (const PoDoFo::PdfError& error)
    {
        // Lets go of the half-loaded document before the message is put together; the error is a
        // separate object and stays valid.
        document.reset();
        wxString detail;
        const PoDoFo::EPdfError code = error.GetError();
        // How PoDoFo fails on an encrypted document depends on its build (a
        // feature left out, an engine that does not start): the texts along
        // its call stack tell. A document that needs a password is secured
        // too.
        if (IsEncryptionError(error) || code == PoDoFo::ePdfError_InvalidPassword ||
            code == PoDoFo::ePdfError_InvalidEncryptionDict)
            detail = "\n" + GetTextForKey("MSG/SECURPDF");
        else if (const char* message = PoDoFo::PdfError::ErrorMessage(code))
            detail = ": " + wxString::FromUTF8(message);
        PostEngineMessage(requestor, GetTextForKey("MSG/READERROR") + ": " + path + detail, true);
        return PoDoFoDocument(nullptr, PoDoFoDocumentDeleter{this});
    }
}

void PdfFunc::DeleteObject(PoDoFo::PdfMemDocument* object)
{
    delete object;
}

void PdfFunc::RunPreview(CommandData& command)
{
    // Starts out as failed. A non-PDF file asked for a page above 0, or one without a record,
    // draws nothing and ends with this value and no message.
    command.boolA = false;
    auto* record = static_cast<prewBMP*>(command.object);
    if (!wxFileName::FileExists(command.path))
        PostPreviewError(command.requestor);
    else if (GetInputFileType(command.path) == InputFilePdf)
        RenderPreview(command);
    else if (command.page < 1 && record)
    {
        // Nothing may escape from the drawing, or the busy mark would stay set and the interactive
        // user would get no reply.
        try
        {
            command.boolA = PreviewImage(command, *record);
        }
        catch (...)
        {
            command.boolA = false;
            PostPreviewError(command.requestor);
        }
    }

    // Cleared before the reply is posted, so that whoever acts on the reply finds the record free.
    if (record)
        record->ClearBusy();
    if (command.requestor == InteractiveRequestor)
    {
        EngineReply reply;
        reply.id = ReplyPreviewDone;
        reply.longValue = command.id;
        reply.intValue = command.boolA ? 1 : 0;
        PostEngineReply(reply);
    }
}

bool PdfFunc::PreviewImage(CommandData& command, prewBMP& record)
{
    Image image(command.unit, command.requestor);
    if (!image.Load(command.path, true, true, false))
    {
        PostPreviewError(command.requestor);
        return false;
    }
    const CommandRect& request = command.rect1;
    // Without flagB the caller's own bitmap is filled with the requested region at the scales in
    // values. With it, the picture is fitted into the frame of rect2 and the bitmap is made here.
    if (!command.flagB)
    {
        if (!image.HasPixels() || !record.bitmap.IsOk())
            return false;
        return image.RenderToBitmap(record.bitmap, FRect(request.x, request.y, request.width, request.height),
                                    command.values[0], command.values[1]);
    }

    double frameWidth = command.rect2.width;
    double frameHeight = command.rect2.height;
    // For an odd number of quarter turns the frame lies on its side, so its sides are swapped
    // before they are compared with the picture's.
    if (command.quarterTurns % 2 != 0)
        std::swap(frameWidth, frameHeight);
    const double w = image.GetWidth();
    const double h = image.GetHeight();
    if (w <= 0.0 || h <= 0.0 || frameWidth <= 0.0 || frameHeight <= 0.0)
        return false;
    // Takes the smaller of the two scales, so the whole picture fits. A frame 200 by 100 and a
    // picture 400 by 400 compare 0.5 with 1, and the height decides: 100 / 400 = 0.25.
    const double s = (frameHeight / frameWidth > h / w) ? frameWidth / w : frameHeight / h;
    const double heightInPoints = image.GetHeightInPoints();
    const double widthInPoints = image.GetWidthInPoints();
    // The request's y counts from the picture's top edge with y upwards, while cut.y is the top of
    // the cut above the picture's bottom edge. With s 0.5, a picture 400 points high and a request
    // at y -50 with height 200, cut.y is 300 and the height 400, which the clipping below reduces
    // to 300.
    FRect cut(request.x / s, request.y / s + heightInPoints, request.width / s, request.height / s);
    cut.width = std::max(0.0, std::min(cut.width, widthInPoints - cut.x));
    cut.height = std::max(0.0, std::min(cut.height, cut.y));
    record.contentWidth = image.GetPixelWidth();
    record.contentHeight = image.GetPixelHeight();
    record.contentHeightInFrame = heightInPoints * s;
    // Reported in frame measure, so the clipped cut is multiplied by s again: the top at 300 and
    // height of 300 become 150 each at s 0.5.
    record.visibleRect = CommandRect{cut.x * s, cut.y * s, cut.width * s, cut.height * s};
    // values[0] is pixels per unit of the frame; times s it becomes pixels per point of the
    // picture. With 2 and s 0.5 a cut 300 points high takes 300 pixels.
    const double scale = command.values[0] * s;
    const int bitmapWidth = static_cast<int>(std::floor(cut.width * scale + 0.5));
    const int bitmapHeight = static_cast<int>(std::floor(cut.height * scale + 0.5));
    // A request that shows nothing of the picture counts as success; the record still gets a valid
    // bitmap, of one pixel.
    if (bitmapWidth <= 0 || bitmapHeight <= 0)
    {
        record.bitmap = NewImage(1, 1);
        return true;
    }
    record.bitmap = NewImage(bitmapWidth, bitmapHeight);
    // An image without pixels fails this late on purpose of the order: its sizes and visible part
    // are in the record by now.
    if (!image.HasPixels())
        return false;
    return image.RenderToBitmap(record.bitmap, cut, scale, scale);
}

void PdfFunc::RenderPreview(CommandData& command)
{
    command.boolA = false;
    auto* record = static_cast<prewBMP*>(command.object);
    // Without a record there is nowhere to put the picture; the command fails without a message.
    if (!record)
        return;
    try
    {
        command.boolA = RenderPdfPage(command, *record);
    }
    catch (...)
    {
        command.boolA = false;
        PostPreviewError(command.requestor);
    }
}

bool PdfFunc::RenderPdfPage(CommandData& command, prewBMP& record)
{
    const PdfiumLibrary* library = GetPdfium();
    if (!library)
    {
        PostEngineMessage(command.requestor, GetTextForKey("MSG/PREVIEWERROR") + "\n" + GetPdfiumError(), false);
        return false;
    }
    const PdfiumLibrary& lib = *library;
    const wxString& path = command.path;
    const int32_t requestor = command.requestor;
    const bool fitMode = command.flagB;
    const bool transparent = command.byteA != 0;

    // 1. Open the document: through the block reader, else read whole
    //    within the memory bound. The file, its stream and the buffer
    //    outlive the document, which is declared after them.
    wxFile file;
    std::unique_ptr<wxFileInputStream> stream;
    std::vector<unsigned char> buffer;
    FPDF_FILEACCESS access{};
    PdfiumLibrary::Document document(nullptr, PdfiumLibrary::DocumentCloser{&lib});
    {
        // Keeps wxWidgets from reporting failed opens and reads in this block itself; if both ways
        // fail, one preview error is posted after it.
        wxLogNull quiet;
        if (file.Open(path))
        {
            stream = std::make_unique<wxFileInputStream>(file);
            const wxULongLong size = wxFileName::GetSize(path);
            if (size != wxInvalidSize)
            {
                access.m_FileLen = static_cast<unsigned long>(size.GetValue());
                access.m_GetBlock = &ReadFileBlock;
                // ReadFileBlock casts the void pointer back to wxInputStream*, so it must be made
                // from exactly that type; a pointer to the derived stream need not hold the same
                // address.
                access.m_Param = static_cast<wxInputStream*>(stream.get());
                document = lib.LoadCustomDocument(access);
            }
        }
        // Also reached when the file opened but PDFium did not accept it through the block reader,
        // not just when opening failed.
        if (!document && wxFileName::FileExists(path))
        {
            double workingSet = 0.0;
            double available = 0.0;
            const wxULongLong size = wxFileName::GetSize(path);
            // With 4096 MiB free and a working set of 96 MiB the file must be smaller than 1000
            // MiB. When the working set exceeds the free memory the bound is negative and no file
            // passes.
            if (size != wxInvalidSize && ReadMemoryState(workingSet, available) &&
                static_cast<double>(size.GetValue()) < (available - workingSet) / 4.0)
            {
                wxFFile whole(path, "rb");
                if (whole.IsOpened())
                {
                    buffer.resize(static_cast<size_t>(size.GetValue()));
                    // After a short read the document stays null and the preview error follows,
                    // rather than parsing a cut-off file.
                    if (whole.Read(buffer.data(), buffer.size()) == buffer.size())
                        document = lib.LoadMemDocument(buffer.data(), buffer.size());
                }
            }
        }
    }
    if (!document)
    {
        PostPreviewError(requestor);
        return false;
    }

    // 2. The page.
    PdfiumLibrary::Page page = lib.LoadPage(document.get(), command.page);
    if (!page)
        return false;
    double pageWidth = lib.GetPageWidth(page.get());
    double pageHeight = lib.GetPageHeight(page.get());
    const Box wholePage{0.0, 0.0, pageWidth, pageHeight};

    // What PDFium does not give is read with PoDoFo, loaded anew each time.
    auto fromPoDoFo = [&](const auto& read) -> bool
    {
        // A failed load posts its own read error. In that case, for a page number out of range or
        // on a PoDoFo error, the result is false and the caller falls back to its default.
        const PoDoFoDocument podofo = LoadWithPoDoFo(path, requestor);
        if (!podofo)
            return false;
        try
        {
            if (command.page >= 0 && command.page < podofo->GetPageCount())
                if (PoDoFo::PdfPage* podofoPage = podofo->GetPage(command.page))
                {
                    read(*podofoPage);
                    return true;
                }
        }
        catch (const PoDoFo::PdfError&)
        {
        }
        return false;
    };

    // 3. Crop box.
    Box crop = wholePage;
    // The request's crop box wins outside fit mode, where rect2 is the frame instead. Then come
    // PDFium, PoDoFo and the whole page, in that order; the short-circuit keeps PoDoFo from
    // loading the file when PDFium has the box.
    if (!fitMode && command.rect2.width != 0.0)
        crop = BoxFromRect(RectFromTopDown(command.rect2));
    else if (!lib.GetCropBox(page.get(), crop) &&
             !fromPoDoFo([&](const PoDoFo::PdfPage& p) { crop = BoxFromPoDoFo(p.GetCropBox()); }))
        crop = wholePage;

    // 4. Rotation.
    int degrees = command.intA * 90;
    // -1 asks for the page's own rotation. The angle is set to 0 first, because -1 * 90 would
    // otherwise remain when PoDoFo cannot read the page.
    if (command.intA == -1)
    {
        degrees = 0;
        fromPoDoFo([&](const PoDoFo::PdfPage& p) { degrees = p.GetRotation(); });
    }
    const int quarterTurns = QuarterTurnsOf(degrees);

    // 5. Displayed coordinates start at the lower-left corner of the turned
    //    crop box; the inverse maps them back onto the page.
    wxMatrix toDisplay;
    toDisplay.SetPageRotation(quarterTurns, RectFromBox(crop));
    wxMatrix toPage = toDisplay;
    toPage.Invert();
    FRect reach;
    // In fit mode the reach depends on the fitted scale, so it is worked out in step 7.
    if (!fitMode)
        reach = MapBoundingBox(toPage, RectFromTopDown(command.rect1));

    // 6. Media box.
    Box media = wholePage;
    // Unlike the crop box in rect2, rect4 is given in displayed coordinates and has to be mapped
    // back onto the page.
    if (command.rect4.width != 0.0 && command.byteB == 0)
        media = BoxFromRect(MapBoundingBox(toPage, RectFromTopDown(command.rect4)));
    else if (!lib.GetMediaBox(page.get(), media) &&
             !fromPoDoFo([&](const PoDoFo::PdfPage& p) { media = BoxFromPoDoFo(p.GetMediaBox()); }))
        media = wholePage;

    // 7. Scale and the bitmap.
    double sx = 0.0;
    double sy = 0.0;
    wxImage target;
    if (!fitMode)
    {
        // The size check also protects the two divisions below from a zero width or height.
        if (!record.bitmap.IsOk() || command.rect1.width <= 0.0 || command.rect1.height <= 0.0)
            return false;
        target = NewImage(record.bitmap.GetWidth(), record.bitmap.GetHeight());
        // Half a pixel is held back: a bitmap 100 pixels wide for a request of 200 points gives
        // 99.5 / 200 = 0.4975 pixels per point.
        sx = (target.GetWidth() - 0.5) / command.rect1.width;
        sy = (target.GetHeight() - 0.5) / command.rect1.height;
    }
    else
    {
        FRect trim = RectFromBox(wholePage);
        // The result is ignored: if PoDoFo gives no trim box, the whole page set above stands.
        fromPoDoFo([&](const PoDoFo::PdfPage& p) { trim = RectFromBox(BoxFromPoDoFo(p.GetTrimBox())); });
        const FRect turned = MapBoundingBox(toDisplay, trim);
        const double tx = turned.x, ty = turned.y, tw = turned.width, th = turned.height;
        record.contentWidth = static_cast<int32_t>(std::floor(tw + 0.5));
        record.contentHeight = static_cast<int32_t>(std::floor(th + 0.5));
        double frameWidth = ConvertUnit(command.rect2.width, command.unit, UnitPoint);
        double frameHeight = ConvertUnit(command.rect2.height, command.unit, UnitPoint);
        if (command.quarterTurns % 2 != 0)
            std::swap(frameWidth, frameHeight);
        if (tw <= 0.0 || th <= 0.0 || frameWidth <= 0.0 || frameHeight <= 0.0)
            return false;
        // The smaller scale again, as in PreviewImage. A page 600 by 800 in a frame 300 by 300
        // gives 300 / 800 = 0.375.
        const double s = (frameHeight / frameWidth > th / tw) ? frameWidth / tw : frameHeight / th;
        const double x = command.rect1.x / s;
        const double y = command.rect1.y / s;
        const double w = command.rect1.width / s;
        const double h = command.rect1.height / s;
        const double visibleWidth = std::max(0.0, std::min(w, tw - x));
        // y counts upwards from the page's top edge, so y + th is what lies between the request's
        // top and the page's bottom. For th 800, y -600 and h 400 this leaves 200 instead of 400.
        const double visibleHeight = std::max(0.0, std::min(h, y + th));
        // The top is measured from the trim box's lower edge and scaled to the frame: with s
        // 0.375, the 200 points from the example above give a top and a height of 75.
        record.visibleRect = CommandRect{s * x, s * (y + th), s * visibleWidth, s * visibleHeight};
        record.contentHeightInFrame = th * s;
        const FRect shown(tx + x, ty + th + y - visibleHeight, std::min(w, tw - x), visibleHeight);
        reach = MapBoundingBox(toPage, shown);
        const double scale = command.values[0] * s;
        const int bitmapWidth = static_cast<int>(std::floor(visibleWidth * scale + 0.5));
        const int bitmapHeight = static_cast<int>(std::floor(visibleHeight * scale + 0.5));
        // Nothing visible is a success here too, with a bitmap of one pixel; the content sizes are
        // already recorded.
        if (bitmapWidth <= 0 || bitmapHeight <= 0)
        {
            record.bitmap = NewImage(1, 1);
            return true;
        }
        target = NewImage(bitmapWidth, bitmapHeight);
        sx = sy = scale;
    }

    // 9. Widen the boxes so that everything asked for is drawn, then reload
    //    the page with them.
    const Box reachBox = BoxFromRect(reach);
    const bool cropChanged = Widen(crop, reachBox);
    // Must follow the widening of the crop box, whose new edges it takes in: a crop box reaching
    // beyond the media box would be cut back to it.
    const bool mediaChanged = Widen(media, crop);
    if (cropChanged)
        lib.SetCropBox(page.get(), crop);
    if (mediaChanged)
        lib.SetMediaBox(page.get(), media);
    // The boxes are changed in the open document alone, as nothing here saves it. The page size is
    // read again after the reload because the sizes in step 10 are computed from it.
    if (cropChanged || mediaChanged)
    {
        page.reset();
        page = lib.LoadPage(document.get(), command.page);
        if (!page)
            return false;
        pageWidth = lib.GetPageWidth(page.get());
        pageHeight = lib.GetPageHeight(page.get());
    }

    // 10. Render so that the request's top-left corner lands on the
    //     bitmap's.
    wxMatrix turn;
    turn.SetPageRotation(quarterTurns, FRect());
    // The turn is made without the crop box's origin. Both rectangles go through the same matrix
    // and only their differences are used, so the missing offset cancels out.
    const FRect j = MapBoundingBox(turn, reach);
    const FRect q = MapBoundingBox(turn, RectFromBox(crop));
    // If the reach begins 100 points right of the crop box and sx is 0.5, this is -50: the page
    // starts 50 pixels left of the bitmap.
    const int startX = static_cast<int>(-(j.x - q.x) * sx);
    // Compares top edges, because bitmap rows run downwards: a reach whose top is at 700 under a
    // crop top at 800 gives -50 at sy 0.5, so the page's first 50 rows fall above the bitmap.
    const int startY = static_cast<int>(((j.y + j.height) - (q.y + q.height)) * sy);
    const int sizeX = static_cast<int>(pageWidth * sx);
    const int sizeY = static_cast<int>(pageHeight * sy);

    const int width = target.GetWidth();
    const int height = target.GetHeight();
    PdfiumLibrary::Bitmap onWhite = lib.CreateBitmap(width, height);
    if (!onWhite || !lib.GetBitmapBuffer(onWhite.get()))
        throw std::bad_alloc();
    // The page is drawn over opaque white, so parts it does not paint look like paper.
    lib.FillBitmap(onWhite.get(), 0, 0, width, height, 0xFFFFFFFFu);
    lib.RenderPage(onWhite.get(), page.get(), startX, startY, sizeX, sizeY);
    CopyPixels(lib, onWhite.get(), target);

    // 11. Transparent background: a second render on black tells where the
    //     page painted nothing.
    if (transparent)
    {
        PdfiumLibrary::Bitmap onBlack = lib.CreateBitmap(width, height);
        // Without memory for the second render the preview still succeeds, but stays opaque.
        if (onBlack && lib.GetBitmapBuffer(onBlack.get()))
        {
            lib.FillBitmap(onBlack.get(), 0, 0, width, height, 0xFF000000u);
            // Position and size must equal those of the first render, since SetTransparency
            // compares the two bitmaps pixel by pixel.
            lib.RenderPage(onBlack.get(), page.get(), startX, startY, sizeX, sizeY);
            SetTransparency(lib, onWhite.get(), onBlack.get(), target);
        }
    }
    // The finished picture replaces the record's bitmap only here, so a render that fails in the
    // steps before leaves the old one in place.
    record.bitmap = target;
    return true;
}
