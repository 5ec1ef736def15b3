#include "AcroFunc.h"

#include "HostTables.h"
#include "HostXmpDocument.h"
#include "LayerContainers.h"
#include "SheetPlacement.h"
#include "prvekOCG.h"

#include "CommandQueue.h"
#include "EngineReply.h"
#include "FilePath.h"
#include "FileType.h"
#include "Image.h"
#include "TextTable.h"

#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include <wx/filename.h>

using namespace hostsdk;

namespace
{

// Page trees are shallow; a "Parent" chain longer than this is damage.
constexpr int MaxInheritanceDepth = 256;
// Content arrays are read in blocks of this size.
constexpr int64_t ContentBlock = 5000;

// One reference of a page-content object, released on every path out.
class PdeHold
{
public:
    explicit PdeHold(PDEObject object = nullptr) : object(object) {}
    PdeHold(const PdeHold&) = delete;
    PdeHold& operator=(const PdeHold&) = delete;
    ~PdeHold() { Reset(nullptr); }
    PDEObject get() const { return object; }
    void Reset(PDEObject replacement)
    {
        if (object)
            host::InHostFrame([&] { host::EditWrite().ObjectRelease(object); });
        object = replacement;
    }

private:
    PDEObject object;
};

class PageHold
{
public:
    explicit PageHold(PDPage page = nullptr) : page(page) {}
    PageHold(const PageHold&) = delete;
    PageHold& operator=(const PageHold&) = delete;
    ~PageHold()
    {
        if (page)
            host::InHostFrame([&] { host::Model().PageRelease(page); });
    }
    PDPage get() const { return page; }

private:
    PDPage page;
};

class StreamHold
{
public:
    explicit StreamHold(ASStm stream = nullptr) : stream(stream) {}
    StreamHold(const StreamHold&) = delete;
    StreamHold& operator=(const StreamHold&) = delete;
    ~StreamHold()
    {
        if (stream)
            host::InHostFrame([&] { host::Cos().StmClose(stream); });
    }
    ASStm get() const { return stream; }

private:
    ASStm stream;
};

class PathHold
{
public:
    explicit PathHold(PathName path = nullptr) : path(path) {}
    PathHold(const PathHold&) = delete;
    PathHold& operator=(const PathHold&) = delete;
    ~PathHold()
    {
        if (path)
            host::InHostFrame([&] { host::Support().releasePath(path); });
    }
    PathName get() const { return path; }

private:
    PathName path;
};

// The command fails: the executor runs its failure handling.
[[noreturn]] void FailCommand(const wxString& why)
{
    throw std::runtime_error(host::ToHost(why));
}

void PostPdfError(int32_t requestor)
{
    PostEngineMessage(requestor, GetTextForKey("MSG/PDFERROR"), true, true);
}

void PostPageNotFound(int32_t requestor, int32_t page, const wxString& path)
{
    wxString text = GetTextForKey("MSG/VARIABLEPDFERROR");
    text.Replace("%1", page < 0 ? wxString() : wxString::Format("%i", page + 1));
    text.Replace("%2", path);
    PostEngineMessage(requestor, text, true, true);
}

PDEClip MakeTargetClip(const hostsdk::FixedRect& target, bool correctionOn,
                       const FixedMatrix& correction)
{
    const PDFEditWriteTable& edit = host::EditWrite();
    PdeHold clip(edit.ClipCreate());
    PdeHold path(edit.PathCreate());
    edit.PathAddSegment(path.get(), PDERect, target.left, target.bottom, target.right - target.left,
                        target.top - target.bottom, 0, 0);
    if (correctionOn)
        edit.ElementSetMatrix(path.get(), &correction);
    edit.ClipAddElem(clip.get(), PDEBeforeFirst, path.get());
    PDEClip result = clip.get();
    edit.ObjectAcquire(result);
    return result;
}

// The page's box mapped by its default matrix to a bounding box.
hostsdk::FixedRect DisplayedBox(const hostsdk::FixedRect& box, const PlaceMatrix& pageMatrix)
{
    double left = box.left / 65536.0;
    double bottom = box.bottom / 65536.0;
    double right = box.right / 65536.0;
    double top = box.top / 65536.0;
    pageMatrix.MapBox(left, bottom, right, top);
    const FixedMatrix fixed = ToHostMatrix(left, bottom, right, top, 0, 0);
    hostsdk::FixedRect out;
    out.left = fixed.a;
    out.bottom = fixed.b;
    out.right = fixed.c;
    out.top = fixed.d;
    return out;
}

// The streams of a content array joined into one buffer, each followed by
// a line feed unless it ends with one.
std::string JoinContentArray(CosObj array)
{
    const CosTable& cos = host::Cos();
    const int32_t count = cos.ArrayLength(array);
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        CosObj element = cos.ArrayGet(array, i);
        if (cos.ObjGetType(element) != CosStream)
            continue;
        StreamHold stream(cos.StreamOpenStm(element, true));
        char block[ContentBlock];
        for (int64_t got; (got = cos.StmRead(block, ContentBlock, stream.get())) > 0;)
            total += got;
    }
    std::string buffer;
    buffer.reserve(static_cast<size_t>(total + count));
    for (int32_t i = 0; i < count; ++i)
    {
        CosObj element = cos.ArrayGet(array, i);
        if (cos.ObjGetType(element) == CosStream)
        {
            StreamHold stream(cos.StreamOpenStm(element, true));
            char block[ContentBlock];
            for (int64_t got; (got = cos.StmRead(block, ContentBlock, stream.get())) > 0;)
                buffer.append(block, static_cast<size_t>(got));
        }
        if (!buffer.empty() && buffer.back() != '\n')
            buffer.push_back('\n');
    }
    return buffer;
}

CosObj NewContentStream(CosDoc destination, const std::string& bytes)
{
    const CosTable& cos = host::Cos();
    StreamHold data(cos.MemStmOpen(bytes.data(), static_cast<int64_t>(bytes.size())));
    return cos.NewStream(destination, true, data.get(), 0, false, nullptr, nullptr,
                         static_cast<int64_t>(bytes.size()));
}

CosObj FixedArray(CosDoc document, std::initializer_list<Fixed> values)
{
    const CosTable& cos = host::Cos();
    CosObj array = cos.NewArray(document, false, static_cast<int32_t>(values.size()));
    int32_t index = 0;
    for (Fixed value : values)
        cos.ArrayPut(array, index++, cos.NewFixed(document, false, value));
    return array;
}

// A form's box or matrix: the array an earlier form of the output got for
// the same values, else a new one.
CosObj FormArray(DataCopyCos& copy, std::initializer_list<Fixed> values)
{
    const std::vector<Fixed> key(values);
    if (CosObj shared = copy.FindSharedArray(key))
        return shared;
    CosObj made = FixedArray(copy.destination, values);
    copy.KeepSharedArray(key, made);
    return made;
}

// Gives the element its clip and, when asked, the sheet's correction after
// its own matrix.
void PrepareForSheet(AcroFunc& engine, PDEElement element, PDEClip clip, bool correct)
{
    const PDFEditWriteTable& edit = host::EditWrite();
    if (clip)
        edit.ElementSetClip(element, clip);
    if (!correct)
        return;
    FixedMatrix matrix;
    host::EditRead().ElementGetMatrix(element, &matrix);
    const FixedMatrix fixed =
        Then(PlaceMatrix::FromFixed(matrix), PlaceMatrix::FromFixed(engine.SheetCorrectionMatrix))
            .ToFixed();
    edit.ElementSetMatrix(element, &fixed);
}

// Adds the element at the end of the sheet's content, in its layer.
void AppendToSheet(AcroFunc& engine, PDEElement element, const wxString& layerName)
{
    const PDFEditWriteTable& edit = host::EditWrite();
    PDEElement wrapped = engine.WrapInLayer(element, layerName);
    PdeHold container(wrapped != element ? wrapped : nullptr);
    edit.ContentAddElem(engine.currentContent,
                        host::EditRead().ContentGetNumElems(engine.currentContent) - 1, wrapped);
}

} // namespace

CosObj AcroFunc::GetInheritedAttribute(CosObj dictionary, const char* key)
{
    const CosTable& cos = host::Cos();
    std::set<std::pair<int32_t, int32_t>> visited;
    for (int depth = 0; depth < MaxInheritanceDepth; ++depth)
    {
        const int32_t type = cos.ObjGetType(dictionary);
        if (type != CosDict && type != CosStream)
            return nullptr;
        CosObj value = cos.DictGet(dictionary, key);
        if (cos.ObjGetType(value) != CosNull)
            return value;
        CosObj parent = cos.DictGet(dictionary, "Parent");
        if (cos.ObjGetType(parent) != CosDict)
            return nullptr;
        // A page tree whose parents loop back ends the look-up.
        if (cos.ObjIsIndirect(parent) &&
            !visited.emplace(cos.ObjGetID(parent), cos.ObjGetGeneration(parent)).second)
            return nullptr;
        dictionary = parent;
    }
    return nullptr;
}

bool AcroFunc::ImportPageAsForm(const wxString& path, int32_t page, PDPage hostPage,
                                DataCopyCos& copy, CosObj& form, CosObj& resources,
                                int32_t requestor, const FRect& box, int unit)
{
    const int cached = copy.FindImportedPage(path, page, box);
    if (cached >= 0)
    {
        const size_t index = static_cast<size_t>(cached);
        form = index < copy.pageForms.size() ? copy.ImportedForm(cached) : nullptr;
        resources = index < copy.pageResources.size() ? copy.ImportedResources(cached) : nullptr;
        return true;
    }
    const PDModelTable& model = host::Model();
    const CosTable& cos = host::Cos();
    form = nullptr;
    resources = nullptr;
    host::InHostFrame(
        [&]
        {
            // Annotations are not carried over; the save names their files.
            if (model.PageGetNumAnnots(hostPage) > 0 &&
                annotatedSources.Index(path, true) == wxNOT_FOUND)
                annotatedSources.Add(path);

            HostXmpDocument sourceMetadata(model.PageGetDoc(hostPage));
            metadata.CollectSourceMetadata(sourceMetadata, path, requestor);

            const int key = copy.GetDocumentKey(path);
            CosObj pageDict = model.PageGetCosObj(hostPage);
            CosObj contents = cos.DictGet(pageDict, "Contents");
            switch (cos.ObjGetType(contents))
            {
            case CosStream:
                copy.inColourSpace = false;
                form = CopyCosObject(key, copy, contents, false);
                break;
            case CosArray:
                form = NewContentStream(copy.destination, JoinContentArray(contents));
                break;
            case CosNull:
                form = NewContentStream(copy.destination, std::string());
                break;
            default:
                break;
            }

            CosObj inherited = GetInheritedAttribute(pageDict, "Resources");
            resources = inherited ? CopyCosObject(key, copy, inherited, true)
                                  : cos.NewDict(copy.destination, false, 0);
            CompleteFormResources(resources, copy.destination, copy.visitedForms);
            copy.AddImportedPage(path, page, box, form, resources);
            if (!form)
                return;

            // The transparency group, the page's metadata and its structure
            // number travel with the form; the structure tree does not.
            for (const char* entry : {"Group", "Metadata", "StructParents"})
                if (cos.DictKnown(pageDict, entry))
                    cos.DictPut(form, entry,
                                CopyCosObject(key, copy, cos.DictGet(pageDict, entry), true));
            cos.DictPut(form, "Resources", resources);
            cos.DictPut(form, "Type", cos.NewName(copy.destination, false, "XObject"));
            cos.DictPut(form, "Subtype", cos.NewName(copy.destination, false, "Form"));
            cos.DictPut(form, "FormType", cos.NewInteger(copy.destination, false, 1));

            FixedMatrix pageFixed;
            model.PageGetDefaultMatrix(hostPage, &pageFixed);
            const PlaceMatrix pageMatrix = PlaceMatrix::FromFixed(pageFixed);
            ::FixedRect fixedBox;
            box.ToFixedRect(fixedBox, unit);
            hostsdk::FixedRect bbox;
            bbox.left = fixedBox.left;
            bbox.top = fixedBox.top;
            bbox.right = fixedBox.right;
            bbox.bottom = fixedBox.bottom;
            bbox = DisplayedBox(bbox, pageMatrix.Inverted());
            cos.DictPut(form, "BBox",
                        FormArray(copy, {bbox.left, bbox.bottom, bbox.right, bbox.top}));
            cos.DictPut(form, "Matrix", FormArray(copy, {pageFixed.a, pageFixed.b, pageFixed.c,
                                                         pageFixed.d, pageFixed.h, pageFixed.v}));
        },
        [&](const HostError& error)
        {
            const wxString text = host::HostErrorText(error);
            if (RecordEngineError(text, true))
                PostEngineMessage(requestor, text.empty() ? GetTextForKey("MSG/PDFERROR") : text,
                                  true, true);
        });
    return false;
}

void AcroFunc::StoreLayerStates(const PDOCG* groups, int32_t count)
{
    if (outputDocument)
        ::StoreLayerStates(outputDocument, groups, count);
}

namespace
{

void RecordImageError(AcroFunc& engine, const char* tag, const wxString& path, int32_t requestor,
                      const wxString& reason = wxString())
{
    if (engine.RecordEngineError(tag, true))
        PostEngineMessage(requestor,
                          wxString::Format("%s%s%s", GetTextForKey("MSG/IMAGEERROR"), ": ", path) +
                              (reason.empty() ? wxString() : wxString(": ") + reason),
                          true, true);
}

int32_t ComponentsOfColourType(int32_t colourType)
{
    switch (colourType)
    {
    case ImageMinIsWhite:
    case ImageMinIsBlack:
        return 1;
    case ImageRgb:
    case ImagePalette:
    case ImageRgbAlpha:
        return 3;
    case ImageCmyk:
        return 4;
    default:
        return 1;
    }
}

// The image's colour space: the named one, or an ICC-based one with the
// named space as its alternate when the file carries a profile.
PDEColorSpace ImageColourSpace(const Image& image, const wxString& name, CosDoc document)
{
    const PDFEditWriteTable& edit = host::EditWrite();
    PdeHold named(edit.ColorSpaceCreateFromName(host::ToHost(name).c_str()));
    FIICCPROFILE* profile =
        image.GetBitmap() ? ImageLib().GetICCProfile(image.GetBitmap()) : nullptr;
    if (!profile || !profile->data || profile->size == 0)
    {
        PDEColorSpace result = named.get();
        edit.ObjectAcquire(result);
        return result;
    }
    const int32_t components = (profile->flags & FIICC_COLOR_IS_CMYK) != 0
                                   ? 4
                                   : ComponentsOfColourType(image.GetColorType());
    return edit.ColorSpaceCreateICCBased(document, profile->data, profile->size, named.get(),
                                         components);
}

} // namespace

void AcroFunc::PlaceOnSheet(CommandData& command)
{
    const SheetPlacement p = SheetPlacement::FromCommand(command);
    if (p.path.empty() || !currentPage || !currentContent)
        return;

    PlaceMatrix placement = p.PlacementMatrix(sheetHeight);
    PlaceMatrix offset = p.OffsetMatrix();
    PdeHold clip;
    if (p.clip)
        host::InHostFrame(
            [&]
            {
                clip.Reset(MakeTargetClip(p.TargetOnSheet(sheetHeight), sheetCorrectionOn,
                                          SheetCorrectionMatrix));
            });

    const PDFEditWriteTable& edit = host::EditWrite();
    const PDModelTable& model = host::Model();
    const CosTable& cos = host::Cos();

    if (GetInputFileType(p.path) == 1)
    {
        if (p.page != 0 && p.fitToTarget)
        {
            PostPageNotFound(p.requestor, p.page, p.path);
            return;
        }
        host::InHostFrame(
            [&]
            {
                metadata.state.outputIntentsAgree = false;
                metadata.state.pdfxAgrees = false;
                // Measured first: an image placed again comes from the
                // output's own copy, and only the first placement decodes
                // its pixels.
                Image image(p.unit, p.requestor);
                if (!image.Load(p.path, false, false, false))
                {
                    RecordImageError(*this, "IMGTOSH", p.path, p.requestor);
                    return;
                }
                FRect box = p.cacheBox;
                if (p.fitToTarget)
                    p.FitImage(image.GetWidth(), image.GetHeight(), placement, offset, box);
                PlaceMatrix matrix = Then(offset, placement);

                const double widthPoints = image.GetWidthInPoints();
                const double heightPoints = image.GetHeightInPoints();
                const PlaceMatrix size =
                    PlaceMatrix::Scaling(std::trunc(widthPoints * 65536.0 + 0.5) / 65536.0,
                                         std::trunc(heightPoints * 65536.0 + 0.5) / 65536.0);
                if (p.mirror)
                    matrix = Then(PlaceMatrix::MirrorAfterShift(-widthPoints), matrix);
                const FixedMatrix elementMatrix = Then(size, matrix).ToFixed();

                PdeHold element;
                const int cached = copier.FindImportedPage(p.path, 1, box);
                if (cached >= 0)
                    element.Reset(
                        edit.ImageCreateFromCosObj(copier.ImportedForm(cached), &elementMatrix));
                else
                {
                    if (!image.Load(p.path, true, false, false))
                    {
                        RecordImageError(*this, "IMGTOSH", p.path, p.requestor);
                        return;
                    }
                    const wxString spaceName = image.GetColorSpaceName();
                    if (spaceName.empty())
                    {
                        RecordImageError(*this, "IMGTOSHCS", p.path, p.requestor);
                        return;
                    }
                    CosDoc document = model.DocGetCosDoc(outputDocument);
                    bool needsConversion = false;
                    PDEImageAttrs attrs;
                    attrs.width = image.GetPixelWidth();
                    attrs.height = image.GetPixelHeight();
                    attrs.bitsPerComponent = image.GetBitsPerComponent(needsConversion);
                    PdeHold space(ImageColourSpace(image, spaceName, document));
                    // The samples an output holds stay within its image budget:
                    // an image beyond it is refused with the reason.
                    auto admitImageBytes = [&](uint64_t bytes)
                    {
                        const wxString refusal =
                            OutputImageRefusal(copier.ImageBytesHeld(), bytes, attrs.width, attrs.height);
                        if (!refusal.empty())
                        {
                            RecordImageError(*this, "IMGBUDGET", p.path, p.requestor, refusal);
                            return false;
                        }
                        copier.AddImageBytes(bytes);
                        return true;
                    };
                    HostBuffer pixels = image.GetPixelData();
                    if (pixels)
                    {
                        int32_t alphaSize = 0;
                        HostBuffer alpha = image.GetColorType() == ImageRgbAlpha
                                               ? image.GetAlphaMask(alphaSize)
                                               : HostBuffer();
                        // The samples are taken: the bitmap goes before the
                        // output copies them, and the samples once the
                        // stream holds its copy, so that an image never
                        // costs more than twice its samples at once.
                        image.ReleasePixels();
                        const uint64_t bytes = static_cast<uint64_t>(image.GetDataSize()) +
                                               static_cast<uint64_t>(alpha ? alphaSize : 0);
                        if (!admitImageBytes(bytes))
                            return;
                        StreamHold data(cos.MemStmOpen(pixels.get(), image.GetDataSize()));
                        pixels.reset();
                        element.Reset(edit.ImageCreate(document, &attrs, &elementMatrix,
                                                       space.get(), data.get(), nullptr));
                        if (alpha && alphaSize > 0)
                        {
                            PdeHold grey(edit.ColorSpaceCreateFromName("DeviceGray"));
                            PDEImageAttrs maskAttrs = attrs;
                            maskAttrs.bitsPerComponent = 8;
                            StreamHold maskData(cos.MemStmOpen(alpha.get(), alphaSize));
                            PdeHold mask(edit.ImageCreate(document, &maskAttrs, &elementMatrix,
                                                          grey.get(), maskData.get(), nullptr));
                            edit.ImageSetSMask(element.get(), mask.get());
                        }
                    }
                    else if (!image.GetPdfFilterName().empty())
                    {
                        // A JPEG file goes in byte for byte.
                        const ASExtraTable& extra = host::Extra();
                        HostTextRec* text = extra.TextFromUtf8(host::ToHost(p.path).c_str());
                        PathHold hostPath(host::FileSys().pathFromASText(text));
                        extra.TextDestroy(text);
                        if (!hostPath.get())
                        {
                            RecordImageError(*this, "IMG", p.path, p.requestor);
                            return;
                        }
                        // Its bytes stay in the output as the samples
                        // of other images do.
                        const wxULongLong fileSize = wxFileName::GetSize(p.path);
                        const uint64_t bytes =
                            fileSize == wxInvalidSize ? 0 : static_cast<uint64_t>(fileSize.GetValue());
                        if (!admitImageBytes(bytes))
                            return;
                        StreamHold file(cos.FileStmOpen(hostPath.get()));
                        element.Reset(edit.ImageCreate(
                            document, &attrs, &elementMatrix, space.get(), file.get(),
                            host::ToHost(image.GetPdfFilterName()).c_str()));
                    }
                    else
                    {
                        RecordImageError(*this, "IMG", p.path, p.requestor);
                        return;
                    }
                    copier.AddImportedPage(p.path, 1, box, edit.ImageGetCosObj(element.get()),
                                           nullptr);
                }
                PrepareForSheet(*this, element.get(), clip.get(), sheetCorrectionOn);
                AppendToSheet(*this, element.get(), p.layerName);
            },
            [&](const HostError& error)
            {
                const wxString text = host::HostErrorText(error);
                if (RecordEngineError(text, true))
                    PostEngineMessage(p.requestor,
                                      text.empty() ? GetTextForKey("MSG/PDFERROR") : text, true,
                                      true);
            });
        return;
    }

    HostDocument document = GetHostDocument(p.path, p.requestor);
    if (!document)
    {
        PostPdfError(p.requestor);
        FailCommand("no source document");
    }
    PDDoc source = static_cast<PDDoc>(document);
    int32_t pageCount = 0;
    host::InHostFrame([&] { pageCount = model.DocGetNumPages(source); });
    if (p.page < 0 || p.page >= pageCount)
    {
        if (p.fitToTarget)
        {
            PostPageNotFound(p.requestor, p.page, p.path);
            return;
        }
        PostPdfError(p.requestor);
        FailCommand("page out of range");
    }
    if (GetEngineQueue().IsExportStopped(p.requestor))
        return;

    bool pageMissing = false;
    host::InHostFrame(
        [&]
        {
            Barvy colours;
            CollectPageSpotColours(document, p.page, colours);
            PageHold page(model.DocAcquirePage(source, p.page));
            if (!page.get())
            {
                pageMissing = true;
                return;
            }
            FRect box = p.cacheBox;
            if (p.fitToTarget)
            {
                hostsdk::FixedRect trim;
                if (!model.PageGetBox(page.get(), "TrimBox", &trim))
                    model.PageGetCropBox(page.get(), &trim);
                hostsdk::FixedRect media;
                model.PageGetMediaBox(page.get(), &media);
                FixedMatrix pageFixed;
                model.PageGetDefaultMatrix(page.get(), &pageFixed);
                const PlaceMatrix pageMatrix = PlaceMatrix::FromFixed(pageFixed);
                p.FitPage(DisplayedBox(trim, pageMatrix), DisplayedBox(media, pageMatrix),
                          placement, offset, box);
            }
            PlaceMatrix matrix = Then(offset, placement);

            copier.destination = model.DocGetCosDoc(outputDocument);
            copier.pageCopiedBefore = pagesCopiedElementwise.Contains(p.path, p.page);
            copier.lastCopyElementwise = false;
            copier.currentDocumentKey = copier.GetDocumentKey(p.path);

            // A source's layers and its PDF version are taken once an output,
            // at its first page: the version of an open file does not change.
            if (FindPathIn(layeredSources, p.path) == wxNOT_FOUND)
            {
                layeredSources.Add(p.path);
                TrackPdfVersion(document);
                if (model.DocHasOC(source))
                {
                    try
                    {
                        MergeSourceLayers(source, outputDocument, copier);
                    }
                    catch (...)
                    {
                        copier.ocgTable.Clear();
                        throw;
                    }
                }
            }

            CosObj form = nullptr;
            CosObj resources = nullptr;
            ImportPageAsForm(p.path, p.page, page.get(), copier, form, resources, p.requestor, box,
                             p.unit);
            if (!form || !resources)
                return;
            if (copier.lastCopyElementwise)
                pagesCopiedElementwise.Add(p.path, p.page);
            if (p.mirror)
            {
                hostsdk::FixedRect media;
                model.PageGetMediaBox(page.get(), &media);
                const int32_t rotation = model.PageGetRotate(page.get());
                const double shift = (rotation == 0 || rotation == 180)
                                         ? (media.left - media.right) / 65536.0
                                         : (media.bottom - media.top) / 65536.0;
                matrix = Then(PlaceMatrix::MirrorAfterShift(shift), matrix);
            }
            if (sheetCorrectionOn)
                matrix = Then(matrix, PlaceMatrix::FromFixed(SheetCorrectionMatrix));
            const FixedMatrix fixed = matrix.ToFixed();
            PdeHold element(edit.FormCreateFromCosObj(form, resources, &fixed));
            PrepareForSheet(*this, element.get(), clip.get(), false);
            AppendToSheet(*this, element.get(), p.layerName);
        },
        [&](const HostError& error)
        {
            const int32_t low = error.code() & 0xFFFF;
            if (low == 39 || low == 40)
            {
                // A protected source is left out and the export goes on.
                PostEngineMessage(p.requestor,
                                  wxString::Format("%s%s%s%s", GetTextForKey("MSG/READERROR"), ": ",
                                                   p.path, "\n" + GetTextForKey("MSG/SECURPDF")),
                                  true, true);
                return;
            }
            const wxString text = host::HostErrorText(error);
            if (RecordEngineError(text, true))
                PostEngineMessage(p.requestor,
                                  wxString::Format("%s%s%s", GetTextForKey("MSG/PDFERROR"),
                                                   text.empty() ? "" : ": ", text),
                                  true, true);
        });
    if (pageMissing)
    {
        PostPdfError(p.requestor);
        FailCommand("page not acquired");
    }
}
