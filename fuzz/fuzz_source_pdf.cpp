// Source PDFs opened through the viewer's document layer as the engine
// opens them: the document's facts, each of its first pages measured, its
// inks, resources and content read, and placed as a form on a sheet of an
// output document that is then saved and closed.

#include "FuzzSupport.h"
#include "ViewerTables.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

using namespace hostsdk;

// At most this many pages of a source are tried.
constexpr int32_t PagesTried = 3;
// Content beyond this is not copied into the form.
constexpr size_t ContentLimit = 1 << 20;

// Handed to PageEnumInks by PlacePage, which passes the address of an int as count; with another
// pointer type the cast below would write to the wrong memory. An ink without a name stops the run
// as a crash.
bool CountInk(const PDPageInk* ink, void* count)
{
    if (ink == nullptr || ink->colorantName == nullptr)
        __builtin_trap();
    ++*static_cast<int*>(count);
    return true;
}

// The same contract as CountInk: count must point to an int. The two objects are ignored, so only
// the number of calls is recorded.
bool CountResource(CosObj, CosObj, void* count)
{
    ++*static_cast<int*>(count);
    return true;
}

// Goes down only into containers; for other elements the matrix and type are read and nothing
// more. PlacePage starts at depth 0, so levels 0 to 32 are walked and a call at 33 returns at
// once, which bounds the recursion however deep the file nests.
void WalkContent(PDEContent content, int depth)
{
    if (content == nullptr || depth > 32)
        return;
    const PDFEditReadTable& read = fuzz::EditRead();
    const int32_t count = read.ContentGetNumElems(content);
    for (int32_t i = 0; i < count; ++i)
    {
        PDEElement element = read.ContentGetElem(content, i);
        FixedMatrix matrix;
        read.ElementGetMatrix(element, &matrix);
        if (read.ObjectGetType(element) == PDEContainerType)
            WalkContent(read.ContainerGetContent(element), depth + 1);
    }
}

// The page's content streams, decoded and joined.
std::string PageContentBytes(CosObj pageDict)
{
    const CosTable& cos = fuzz::Cos();
    CosObj contents = cos.DictGet(pageDict, "Contents");
    std::string bytes;
    if (cos.ObjGetType(contents) == CosStream)
        return fuzz::StreamBytes(contents, ContentLimit);
    // A page whose Contents is neither a stream nor an array gives an empty string, and its form
    // is then made without content.
    if (cos.ObjGetType(contents) != CosArray)
        return bytes;
    for (int32_t i = 0; i < cos.ArrayLength(contents) && bytes.size() < ContentLimit; ++i)
    {
        CosObj part = cos.ArrayGet(contents, i);
        // The newline keeps the last token of one stream apart from the first of the next: "rg"
        // followed by "BT" would otherwise join into "rgBT". Array entries that are not streams
        // are skipped.
        if (cos.ObjGetType(part) == CosStream)
            bytes += fuzz::StreamBytes(part, ContentLimit) + "\n";
    }
    return bytes;
}

// Lower left corner first, then upper right, the order of a PDF rectangle. The array and its
// numbers are made in doc, which must be the document of the dictionary that receives them.
CosObj FixedArray(CosDoc doc, const FixedRect& box)
{
    const CosTable& cos = fuzz::Cos();
    CosObj array = cos.NewArray(doc, false, 4);
    const Fixed values[] = {box.left, box.bottom, box.right, box.top};
    for (int32_t i = 0; i < 4; ++i)
        cos.ArrayPut(array, i, cos.NewFixed(doc, false, values[i]));
    return array;
}

// The answers are thrown away; what counts is that the calls survive the file. The first HostError
// skips the remaining reads, and the caller then carries on with the pages.
void ReadDocument(PDDoc source)
{
    const PDModelTable& model = fuzz::Model();
    int16_t major = 0;
    int16_t minor = 0;
    model.DocGetVersion(source, &major, &minor);
    (void)model.DocPermRequest(source, PDPermObjDocument, PDPermOpCopy, nullptr);
    (void)model.DocGetTrapped(source);
    int32_t length = 0;
    // The returned buffer belongs to the caller and comes from malloc, hence free, which also
    // accepts null.
    std::free(model.DocGetInfo(source, "Title", &length));
    if (model.DocHasOC(source))
    {
        std::free(model.DocGetOCGs(source));
        (void)model.DocGetNumOCGs(source);
    }
    fuzz::OwnedText metadata(fuzz::Metadata().DocGetXAPMetadata(source));
}

// Measures the page and places it on a new sheet of the output.
void PlacePage(PDDoc source, int32_t index, PDDoc output)
{
    const PDModelTable& model = fuzz::Model();
    const CosTable& cos = fuzz::Cos();
    // Held by an owner so that the page is released even when a later call throws HostError.
    fuzz::OwnedPage page(model.DocAcquirePage(source, index));
    FixedRect media;
    FixedRect crop;
    FixedRect box;
    model.PageGetMediaBox(page.get(), &media);
    model.PageGetCropBox(page.get(), &crop);
    for (const char* name : {"TrimBox", "BleedBox", "ArtBox"})
        (void)model.PageGetBox(page.get(), name, &box);
    (void)model.PageGetRotate(page.get());
    FixedMatrix pageMatrix;
    model.PageGetDefaultMatrix(page.get(), &pageMatrix);
    (void)model.PageGetNumAnnots(page.get());
    int inks = 0;
    (void)model.PageEnumInks(page.get(), &CountInk, &inks, false);
    int resourceCount = 0;
    // The index is given as both first and last page, which limits the enumeration to this page.
    for (const char* category : {"ColorSpace", "Font", "XObject", "ExtGState"})
        (void)model.DocEnumResources(source, index, index, category, &CountResource, &resourceCount);

    // Acquired and released through the page, so the walk has to finish before the release.
    PDEContent content = fuzz::PageContent().PageAcquirePDEContent(page.get(), nullptr);
    WalkContent(content, 0);
    fuzz::PageContent().PageReleasePDEContent(page.get(), nullptr);

    // The page as a form of the output, its resources copied along.
    CosDoc target = model.DocGetCosDoc(output);
    // Cos objects belong to one document. The dictionary is the source's, so the form is created
    // in the output and the resources are copied across instead of being linked.
    CosObj pageDict = model.PageGetCosObj(page.get());
    CosObj form = fuzz::NewStream(target, PageContentBytes(pageDict));
    CosObj resources = cos.ObjCopy(cos.DictGet(pageDict, "Resources"), target, true);
    cos.DictPut(form, "Type", cos.NewName(target, false, "XObject"));
    cos.DictPut(form, "Subtype", cos.NewName(target, false, "Form"));
    // The crop box becomes the form's bounding box, which clips the content to the visible part of
    // the page.
    cos.DictPut(form, "BBox", FixedArray(target, crop));
    if (cos.ObjGetType(resources) == CosDict)
        cos.DictPut(form, "Resources", resources);

    FixedRect sheet;
    // Coordinates are 16.16 fixed point: 842 << 16 is 842.0 points, and with 595 this makes a
    // landscape A4 sheet.
    sheet.right = 842 << 16;
    sheet.top = 595 << 16;
    // The index names the page to insert after. An empty output gives 0 - 1 = -1, before the first
    // page; with one sheet it is 0, so sheets are appended in order.
    fuzz::OwnedPage sheetPage(model.DocCreatePage(output, model.DocGetNumPages(output) - 1, sheet));
    PDEContent sheetContent = fuzz::PageContent().PageAcquirePDEContent(sheetPage.get(), nullptr);
    FixedMatrix place;
    // 0x8000 is 0.5 in 16.16, so the form is drawn at half size and moved by 20 points each way.
    // Without skew, x = 100 lands at 100 * 0.5 + 20 = 70.
    place.a = place.d = 0x8000;
    place.h = place.v = 20 << 16;
    PDEForm element = fuzz::EditWrite().FormCreateFromCosObj(form, resources, &place);
    fuzz::EditWrite().ContentAddElem(sheetContent, fuzz::EditRead().ContentGetNumElems(sheetContent) - 1, element);
    fuzz::EditWrite().ObjectRelease(element);
    // Writes the changed content back to the sheet. It must come before the release, or the added
    // form would not reach the page.
    fuzz::PageContent().PageSetPDEContent(sheetPage.get(), nullptr);
    fuzz::PageContent().PageReleasePDEContent(sheetPage.get(), nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    const wxString path = fuzz::WriteScratchFile("source.pdf", data, size);
    fuzz::OwnedPath sourcePath = fuzz::PathOf(path.utf8_string());
    fuzz::OwnedDoc source;
    try
    {
        source.reset(fuzz::Model().DocOpen(sourcePath.get(), false));
    }
    catch (const HostError&)
    {
        return 0;
    }
    // A file that cannot be opened must throw; returning no document without an error counts as a
    // failure of the layer.
    if (!source)
        __builtin_trap();

    fuzz::OwnedDoc output(fuzz::Model().DocCreate());
    try
    {
        ReadDocument(source.get());
    }
    catch (const HostError&)
    {
    }
    // Stays 0 when the count throws, so the loop below does nothing and the empty output is still
    // saved.
    int32_t pages = 0;
    try
    {
        pages = fuzz::Model().DocGetNumPages(source.get());
    }
    catch (const HostError&)
    {
    }
    for (int32_t i = 0; i < std::min(pages, PagesTried); ++i)
    {
        try
        {
            PlacePage(source.get(), i, output.get());
        }
        catch (const HostError&)
        {
            // The engine gives the page up with the viewer's message.
        }
    }

    const std::string target = fuzz::ScratchPath("output.pdf").utf8_string();
    // Removes what an earlier input left, so that a file found after a failed save can only come
    // from this save.
    std::remove(target.c_str());
    fuzz::OwnedPath outputPath = fuzz::PathOf(target);
    PDDocSaveParams params;
    params.flags = PDSaveFull | PDSaveCollectGarbage;
    params.path = outputPath.get();
    try
    {
        fuzz::Model().DocSave(output.get(), &params);
    }
    catch (const HostError&)
    {
        // A failed save leaves no file behind.
        if (std::FILE* left = std::fopen(target.c_str(), "rb"))
        {
            std::fclose(left);
            __builtin_trap();
        }
    }
    return 0;
}
