// Documents and pages ("PDModel") over qpdf.

#include "PdfModelOps.h"
#include "PdfTables.h"

#include "AtomicFile.h"
#include "FileBlockInput.h"

#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace hostsdk;

namespace {

// Every document open in the model, so that the viewer can tell which files
// it holds open.
std::mutex openDocumentsLock;
std::set<const hostsdk::DocumentRec*> openDocuments;

} // namespace

namespace hostsdk {

DocumentRec::DocumentRec()
{
    context.doc = this;
    std::lock_guard<std::mutex> lock(openDocumentsLock);
    openDocuments.insert(this);
}

DocumentRec::~DocumentRec()
{
    {
        std::lock_guard<std::mutex> lock(openDocumentsLock);
        openDocuments.erase(this);
    }
    for (auto& [og, page] : pages)
        viewerpdf::DropPageContent(*page);
}

} // namespace hostsdk

namespace viewerpdf {
namespace {

DocumentRec& DocRef(PDDoc doc)
{
    Require(doc != nullptr, ErrPdfBadParameter, "no document");
    return *doc;
}

PDPageRec& PageRef(PDPage page)
{
    Require(page != nullptr && page->doc != nullptr, ErrPdfBadParameter, "no page");
    return *page;
}

PDDoc NewDoc(std::shared_ptr<QPDF> qpdf)
{
    auto doc = std::make_unique<DocumentRec>();
    doc->cos.qpdf = std::move(qpdf);
    doc->cos.pd = doc.get();
    return doc.release();
}

std::shared_ptr<QPDF> NewQpdf()
{
    auto q = std::make_shared<QPDF>();
    // Warnings about repaired damage go to the caller's log, never to the
    // viewer's console.
    q->setSuppressWarnings(true);
    return q;
}

PDPage AcquireObject(DocumentRec& doc, QPDFObjectHandle page)
{
    auto& slot = doc.pages[page.getObjGen()];
    if (!slot) {
        slot = std::make_unique<PDPageRec>();
        slot->doc = &doc;
        slot->obj = page;
    }
    ++slot->refs;
    return slot.get();
}

void ParseVersion(const std::string& text, int16_t* major, int16_t* minor)
{
    int ma = 1, mi = 0;
    if (std::sscanf(text.c_str(), "%d.%d", &ma, &mi) < 1) {
        ma = 1;
        mi = 0;
    }
    if (major)
        *major = static_cast<int16_t>(ma);
    if (minor)
        *minor = static_cast<int16_t>(mi);
}

// The box an array of four numbers gives; false for anything else.
bool FixedRectOf(QPDFObjectHandle box, FixedRect& rect)
{
    double left = 0, bottom = 0, right = 0, top = 0;
    if (!RectangleOf(box, left, bottom, right, top))
        return false;
    FixedRect out;
    out.left = ToFixed(left);
    out.right = ToFixed(right);
    out.bottom = ToFixed(bottom);
    out.top = ToFixed(top);
    rect = out;
    return true;
}

FixedRect RectFromArray(QPDFObjectHandle box, const char* what)
{
    FixedRect out;
    if (!FixedRectOf(box, out))
        Fail(ErrPdfBadObject, std::string("the page's ") + what + " is not a rectangle");
    return out;
}

FixedRect MediaBoxOf(PDPageRec& page)
{
    static const std::string mediaKey = "/MediaBox";
    QPDFObjectHandle box;
    if (!FindPageAttribute(page.obj, mediaKey, box)) {
        // A page without one: US Letter, as other viewers assume.
        FixedRect letter;
        letter.left = 0;
        letter.bottom = 0;
        letter.right = ToFixed(612);
        letter.top = ToFixed(792);
        return letter;
    }
    return RectFromArray(box, "MediaBox");
}

std::string VersionText(int major, int minor)
{
    return std::to_string(major) + "." + std::to_string(minor);
}

bool VersionBelow(int ma1, int mi1, int ma2, int mi2)
{
    return ma1 < ma2 || (ma1 == ma2 && mi1 < mi2);
}

// The PDF version a document's content needs beyond its header: layers
// need 1.5; transparency (soft masks, transparency groups, constant alpha
// below 1, blend modes) and XMP metadata 1.4; OpenType font files 1.6.
// Every save walks every page's resources, so the walk asks whether a key
// is there before it takes it: taking a missing key makes a null object
// with a description of where it was looked for.
class VersionNeeds
{
public:
    VersionNeeds(int& major, int& minor) : major(major), minor(minor) {}

    void Raise(int ma, int mi)
    {
        if (VersionBelow(major, minor, ma, mi)) {
            major = ma;
            minor = mi;
        }
    }

    void Resources(QPDFObjectHandle res, int depth)
    {
        static const std::string extGState = "/ExtGState", font = "/Font", xObject = "/XObject";
        if (!res.isDictionary() || depth > 32 || !FirstVisit(res))
            return;
        if (res.hasKey(extGState))
            GraphicStates(res.getKey(extGState));
        if (res.hasKey(font))
            Fonts(res.getKey(font));
        if (res.hasKey(xObject))
            XObjects(res.getKey(xObject), depth);
    }

private:
    bool FirstVisit(const QPDFObjectHandle& h) { return !h.isIndirect() || seen.insert(h.getObjGen()).second; }

    // The value under the key, or an uninitialised handle when there is none.
    static QPDFObjectHandle KeyOf(QPDFObjectHandle& dict, const std::string& key)
    {
        return dict.hasKey(key) ? dict.getKey(key) : QPDFObjectHandle();
    }
    static bool IsDictionary(QPDFObjectHandle h) { return h.isInitialized() && h.isDictionary(); }
    static bool IsNumberBelowOne(QPDFObjectHandle h)
    {
        return h.isInitialized() && h.isNumber() && h.getNumericValue() < 1;
    }

    // Calls each with every value of the dictionary that is a dictionary.
    template <typename Each>
    static void ForEachDictionary(QPDFObjectHandle dict, Each each)
    {
        if (!dict.isDictionary())
            return;
        for (const auto& key : dict.getKeys()) {
            auto value = dict.getKey(key);
            if (value.isDictionary())
                each(value);
        }
    }

    void GraphicStates(QPDFObjectHandle gstates)
    {
        static const std::string smaskKey = "/SMask", bmKey = "/BM", fillAlpha = "/ca", strokeAlpha = "/CA";
        ForEachDictionary(gstates, [&](QPDFObjectHandle& gs) {
            auto bm = KeyOf(gs, bmKey);
            const bool blends =
                bm.isInitialized() && bm.isName() && bm.getName() != "/Normal" && bm.getName() != "/Compatible";
            if (IsDictionary(KeyOf(gs, smaskKey)) || blends || IsNumberBelowOne(KeyOf(gs, fillAlpha)) ||
                IsNumberBelowOne(KeyOf(gs, strokeAlpha)))
                Raise(1, 4);
        });
    }

    void Fonts(QPDFObjectHandle fonts)
    {
        static const std::string descriptorKey = "/FontDescriptor", kidsKey = "/DescendantFonts",
                                 fontFile3 = "/FontFile3", subtype = "/Subtype";
        ForEachDictionary(fonts, [&](QPDFObjectHandle& font) {
            auto desc = KeyOf(font, descriptorKey);
            auto kids = KeyOf(font, kidsKey);
            // A composite font's descriptor is its descendant's.
            if (!IsDictionary(desc) && kids.isInitialized() && kids.isArray() && kids.getArrayNItems() > 0) {
                auto first = kids.getArrayItem(0);
                desc = first.isDictionary() ? KeyOf(first, descriptorKey) : QPDFObjectHandle();
            }
            if (!IsDictionary(desc))
                return;
            auto ff3 = KeyOf(desc, fontFile3);
            if (ff3.isInitialized() && ff3.isStream() && ff3.getDict().getKey(subtype).isNameAndEquals("/OpenType"))
                Raise(1, 6);
        });
    }

    void XObjects(QPDFObjectHandle xobjects, int depth)
    {
        static const std::string smaskKey = "/SMask", groupKey = "/Group", subtypeKey = "/Subtype",
                                 resourcesKey = "/Resources";
        if (!xobjects.isDictionary())
            return;
        for (const auto& key : xobjects.getKeys()) {
            auto x = xobjects.getKey(key);
            if (!x.isStream() || !FirstVisit(x))
                continue;
            auto dict = x.getDict();
            if (dict.hasKey(smaskKey) || dict.hasKey(groupKey))
                Raise(1, 4);
            if (dict.hasKey(subtypeKey) && dict.getKey(subtypeKey).isNameAndEquals("/Form") &&
                dict.hasKey(resourcesKey))
                Resources(dict.getKey(resourcesKey), depth + 1);
        }
    }

    int& major;
    int& minor;
    std::set<QPDFObjGen> seen;
};

void RaiseForContent(QPDF& q, int& major, int& minor)
{
    VersionNeeds needs(major, minor);
    QPDFObjectHandle root = q.getRoot();
    if (root.hasKey("/OCProperties"))
        needs.Raise(1, 5);
    if (root.hasKey("/Metadata") && root.getKey("/Metadata").isStream())
        needs.Raise(1, 4);
    static const std::string groupKey = "/Group", resourcesKey = "/Resources";
    for (auto page : q.getAllPages()) {
        if (page.hasKey(groupKey))
            needs.Raise(1, 4);
        needs.Resources(PageAttribute(page, resourcesKey), 0);
    }
}

// The writer's output into the temporary file's descriptor, in large blocks.
// A write that fails keeps the system's reason (a full disk, a quota):
// stdio's buffer would keep only that something failed, and qpdf's own file
// output ignores a failed flush. Nothing is thrown from here, as the writer
// finishes its pipelines in destructors; the caller asks Error afterwards.
// The writer finishes the whole chain after every stream it writes, so a
// finish keeps the buffer: the caller drains it once the writer is done.
class DescriptorPipeline : public Pipeline {
public:
    DescriptorPipeline(int fd, std::string target)
        : Pipeline("output", nullptr), fd(fd), target(std::move(target)), buffer(new unsigned char[Block])
    {
    }
    // The writer calls this for every token it writes (some sixty thousand
    // times for a file of 300 KB): the common case is one copy.
    void write(unsigned char const* data, size_t length) override
    {
        if (length <= Block - used) {
            std::memcpy(buffer.get() + used, data, length);
            used += length;
            return;
        }
        if (!error.empty())
            return;
        // A block as large as the buffer (an image's data) goes out as it
        // is, after what the buffer holds, instead of being copied first.
        Drain();
        if (length >= Block) {
            Put(data, length);
            return;
        }
        std::memcpy(buffer.get(), data, length);
        used = length;
    }
    void finish() override {}
    // Writes out what the buffer holds; after the writer is done.
    void Flush() { Drain(); }
    // Why a write failed; empty while all went out.
    const std::string& Error() const { return error; }

private:
    static constexpr size_t Block = 1 << 16;
    static constexpr off_t WritebackStep = 8 << 20;

    void Drain()
    {
        Put(buffer.get(), used);
        used = 0;
    }

    void Put(unsigned char const* data, size_t length)
    {
        size_t done = 0;
        while (error.empty() && done < length) {
            const ssize_t n = ::write(fd, data + done, length - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                error = "cannot write " + target + ": " + std::strerror(n < 0 ? errno : EIO);
            else
                done += static_cast<size_t>(n);
        }
        written += static_cast<off_t>(done);
        StartWriteback();
    }

    // The file is flushed to the disk before it replaces the target; the
    // disk is set to work on what has been written every few megabytes, so
    // that it writes while the writer goes on and the flush waits only for
    // the rest (an output of 300 MB of photographs waited 0.14 s there).
    // Where the system cannot (another kind of file), the flush does it all.
    void StartWriteback()
    {
        if (written - started < WritebackStep)
            return;
        (void)::sync_file_range(fd, started, written - started, SYNC_FILE_RANGE_WRITE);
        started = written;
    }

    const int fd;
    const std::string target;
    std::unique_ptr<unsigned char[]> buffer;
    size_t used = 0; // bytes of the buffer waiting to be written
    std::string error;
    off_t written = 0; // bytes written to the file
    off_t started = 0; // of them, given to the disk to write
};

// Whether the writer re-encodes a stream, told from its dictionary: a stream
// marked to be written as stored is not; the document's own metadata is
// written decoded; data already compressed with Flate stays as it is;
// anything else is compressed when its filters can be decoded.
bool WriterReencodes(QPDFObjectHandle& stream, QPDFObjGen metadata)
{
    if (!stream.getFilterOnWrite())
        return false;
    if (stream.getObjGen() == metadata)
        return stream.pipeStreamData(nullptr, 0, qpdf_dl_all, true, false);
    QPDFObjectHandle filter = stream.getDict().getKey("/Filter");
    if (!stream.isDataModified() && filter.isName() &&
        (filter.getName() == "/FlateDecode" || filter.getName() == "/Fl"))
        return false;
    return stream.pipeStreamData(nullptr, qpdf_ef_compress, qpdf_dl_generalized, true, false);
}

// A linearised save first orders the objects by the pages that use them,
// and asks of every stream whether it will be re-encoded; qpdf's writer
// answers that by reading the stream's data whole, which for a file of
// images is one more pass over all their bytes. Ordered here, with the same
// answers read from the dictionaries, the writer finds the order made and
// reads each stream's data only for its two passes of writing. A document
// with object streams is left to the writer, which orders it with their
// contents in mind.
void OrderForLinearisedSave(QPDF& q)
{
    for (const auto& entry : q.getXRefTable())
        if (entry.second.getType() == 2)
            return;
    QPDFObjectHandle metadata = q.getRoot().getKey("/Metadata");
    const QPDFObjGen metadataId = metadata.isIndirect() ? metadata.getObjGen() : QPDFObjGen();
    q.optimize(std::map<int, int>(), true,
               [metadataId](QPDFObjectHandle& stream) { return WriterReencodes(stream, metadataId) ? 2 : 1; });
}

void SaveDoc(DocumentRec& doc, const PDDocSaveParams& params)
{
    std::string target = params.path ? params.path->utf8 : (doc.file ? doc.file->utf8 : "");
    Require(!target.empty(), ErrPdfBadParameter, "no file to save the document to");
    QPDF& q = *doc.cos.qpdf;

    int major = 1, minor = 3;
    {
        int16_t ma = 1, mi = 3;
        ParseVersion(q.getPDFVersion(), &ma, &mi);
        major = ma;
        minor = mi;
    }
    if (VersionBelow(major, minor, params.major, params.minor)) {
        major = params.major;
        minor = params.minor;
    }
    RaiseForContent(q, major, minor);

    // A run killed while it saved left its temporary file beside the
    // target; it is this save's to clear, unless a live save still holds it.
    AtomicFile::RemoveStaleTemporaries(target);
    // Every failure names the file and the system's reason once: the
    // temporary file's own error already says which target it was for.
    AtomicFile out(target);
    if (!out.IsOpen())
        Fail(ErrPdfWrite, out.Error().empty() ? "cannot write " + target : out.Error());
    {
        // A failure below leaves the temporary file to AtomicFile, which
        // removes it.
        DescriptorPipeline output(out.Fd(), target);
        QPDFWriter w(q);
        w.setOutputPipeline(&output);
        w.setMinimumPDFVersion(VersionText(major, minor));
        if (params.flags & PDSaveLinearized)
            w.setLinearization(true);
        q.getWarnings(); // only what the write reports counts below
        if (params.flags & PDSaveLinearized)
            OrderForLinearisedSave(q);
        w.write();
        output.Flush();
        if (!output.Error().empty())
            Fail(ErrPdfWrite, output.Error());
        // qpdf writes a stream whose source data it cannot read with a
        // warning only, and the file would carry the stream cut short. A
        // stream it merely could not decode is written raw, whole: that
        // one is no loss.
        for (const auto& warning : q.getWarnings()) {
            const std::string text = warning.what();
            if (text.find("without filtering") == std::string::npos)
                Fail(ErrPdfDamaged, "cannot save " + target + ": " + text);
        }
    }
    if (!out.Commit() && !out.IsCommitted())
        Fail(ErrPdfWrite, out.Error().empty() ? "cannot save " + target : out.Error());

    if (!doc.file)
        doc.file = std::make_unique<HostFileRec>();
    doc.file->utf8 = target;
    doc.flags &= ~PDDocNeedsSave;
}

const PDModelTable kModel = {
    /*DocCreate*/
    []() -> PDDoc {
        return Guarded([] {
            auto q = NewQpdf();
            q->emptyPDF();
            GiveNewDocumentMetadata(*q);
            PDDoc doc = NewDoc(std::move(q));
            doc->Touch();
            return doc;
        });
    },
    /*DocOpen*/
    [](ASPathName path, bool /*repair*/) -> PDDoc {
        Require(path != nullptr, ErrPdfBadParameter, "no path");
        try {
            auto q = NewQpdf();
            q->processInputSource(std::make_shared<FileBlockInput>(path->utf8));
            // Reading the page tree here makes a file whose pages cannot be
            // found fail at opening, not at the first page used.
            q->getAllPages();
            PDDoc doc = NewDoc(std::move(q));
            doc->file = std::make_unique<HostFileRec>(HostFileRec{path->utf8});
            return doc;
        } catch (const QPDFExc& e) {
            const auto code = e.getErrorCode() == qpdf_e_system     ? ErrPdfFileOpen
                              : e.getErrorCode() == qpdf_e_password ? ErrPdfEncrypted
                                                                    : ErrPdfDamaged;
            throw HostError(code, e.what());
        } catch (const QPDFSystemError& e) {
            throw HostError(ErrPdfFileOpen, e.what());
        } catch (...) {
            RethrowAsHostError();
        }
    },
    /*DocClose*/ [](PDDoc doc) { delete doc; },
    /*DocGetNumPages*/
    [](PDDoc doc) -> int32_t {
        return Guarded([&] {
            return static_cast<int32_t>(DocRef(doc).cos.qpdf->getAllPages().size());
        });
    },
    /*DocGetFile*/ [](PDDoc doc) -> ASFile { return DocRef(doc).file.get(); },
    /*DocGetFlags*/ [](PDDoc doc) -> int32_t { return DocRef(doc).flags; },
    /*DocSetFlags*/ [](PDDoc doc, int32_t flags) { DocRef(doc).flags |= flags; },
    /*DocClearFlags*/ [](PDDoc doc, int32_t flags) { DocRef(doc).flags &= ~flags; },
    /*DocPermRequest*/
    [](PDDoc doc, int32_t object, int32_t operation, void*) -> int32_t {
        return Guarded([&] {
            QPDF& q = *DocRef(doc).cos.qpdf;
            if (object != PDPermObjDocument)
                return PDPermGranted;
            switch (operation) {
            case PDPermOpModify:
                return q.allowModifyAll() ? PDPermGranted : PDPermDenied;
            case PDPermOpCopy:
                return q.allowExtractAll() ? PDPermGranted : PDPermDenied;
            default:
                // Opened at all means it may be read: qpdf refuses a file
                // whose password it does not have.
                return PDPermGranted;
            }
        });
    },
    /*DocGetVersion*/
    [](PDDoc doc, int16_t* major, int16_t* minor) {
        Guarded([&] { ParseVersion(DocRef(doc).cos.qpdf->getPDFVersion(), major, minor); });
    },
    /*DocGetCosDoc*/ [](PDDoc doc) -> CosDoc { return &DocRef(doc).cos; },
    /*DocSave*/
    [](PDDoc doc, const PDDocSaveParams* params) {
        Guarded([&] {
            Require(params != nullptr, ErrPdfBadParameter, "no save parameters");
            SaveDoc(DocRef(doc), *params);
        });
    },
    /*DocAcquirePage*/
    [](PDDoc doc, int32_t index) -> PDPage {
        return Guarded([&] {
            auto& d = DocRef(doc);
            const auto& pages = d.cos.qpdf->getAllPages();
            if (index < 0 || static_cast<size_t>(index) >= pages.size())
                Fail(ErrPdfPageRange, "page " + std::to_string(index + 1) +
                                          " is not in the document (" +
                                          std::to_string(pages.size()) + " pages)");
            return AcquireObject(d, pages[static_cast<size_t>(index)]);
        });
    },
    /*DocCreatePage*/
    [](PDDoc doc, int32_t afterIndex, FixedRect mediaBox) -> PDPage {
        return Guarded([&] {
            auto& d = DocRef(doc);
            QPDF& q = *d.cos.qpdf;
            // qpdf's own list, not a copy: a copy on every new page made
            // building an output quadratic in its sheets.
            const auto& pages = q.getAllPages();
            if (afterIndex < -1 || afterIndex >= static_cast<int32_t>(pages.size()))
                Fail(ErrPdfPageRange, "cannot insert a page after page " +
                                          std::to_string(afterIndex + 1));
            const QPDFObjectHandle previous =
                afterIndex < 0 ? QPDFObjectHandle() : pages[static_cast<size_t>(afterIndex)];
            auto dict = QPDFObjectHandle::newDictionary();
            dict.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
            dict.replaceKey("/MediaBox", d.cos.boxes.Array(mediaBox, d.cos.numbers));
            dict.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
            auto page = q.makeIndirectObject(dict);
            if (afterIndex < 0)
                q.addPage(page, true);
            else
                q.addPageAt(page, false, previous);
            d.Touch();
            return AcquireObject(d, page);
        });
    },
    /*PageRelease*/
    [](PDPage page) {
        if (page != nullptr && page->refs > 0)
            --page->refs;
    },
    /*PageGetDoc*/ [](PDPage page) -> PDDoc { return PageRef(page).doc; },
    /*PageGetNumber*/
    [](PDPage page) -> int32_t {
        return Guarded([&] { return PageRef(page).doc->cos.qpdf->findPage(page->obj); });
    },
    /*PageGetCosObj*/
    [](PDPage page) -> CosObj {
        return Guarded([&] { return PageRef(page).doc->cos.Wrap(page->obj); });
    },
    /*PageGetMediaBox*/
    [](PDPage page, FixedRect* box) {
        Guarded([&] {
            Require(box != nullptr, ErrPdfBadParameter, "no rectangle");
            *box = MediaBoxOf(PageRef(page));
        });
    },
    /*PageGetCropBox*/
    [](PDPage page, FixedRect* box) {
        Guarded([&] {
            Require(box != nullptr, ErrPdfBadParameter, "no rectangle");
            static const std::string cropKey = "/CropBox";
            QPDFObjectHandle crop;
            if (!FindPageAttribute(PageRef(page).obj, cropKey, crop) || !FixedRectOf(crop, *box))
                *box = MediaBoxOf(*page);
        });
    },
    /*PageGetBox*/
    [](PDPage page, const char* boxName, FixedRect* box) -> bool {
        return Guarded([&] {
            Require(box != nullptr, ErrPdfBadParameter, "no rectangle");
            const std::string key = PdfName(boxName);
            auto& p = PageRef(page);
            if (key == "/MediaBox") {
                *box = MediaBoxOf(p);
                return true;
            }
            // Only the crop box is inherited; the others are the page's own.
            QPDFObjectHandle value;
            if (key == "/CropBox") {
                if (!FindPageAttribute(p.obj, key, value))
                    return false;
            } else {
                if (!p.obj.hasKey(key))
                    return false;
                value = p.obj.getKey(key);
            }
            return FixedRectOf(value, *box);
        });
    },
    /*PageSetBox*/
    [](PDPage page, const char* boxName, FixedRect box) {
        Guarded([&] {
            auto& p = PageRef(page);
            p.obj.replaceKey(PdfName(boxName), p.doc->cos.boxes.Array(box, p.doc->cos.numbers));
            p.doc->Touch();
        });
    },
    /*PageGetRotate*/
    [](PDPage page) -> int32_t {
        return Guarded([&] {
            static const std::string rotateKey = "/Rotate";
            QPDFObjectHandle r;
            long long deg = !FindPageAttribute(PageRef(page).obj, rotateKey, r) ? 0
                          : r.isInteger()                                      ? r.getIntValue()
                          : r.isReal() ? static_cast<long long>(r.getNumericValue())
                                       : 0;
            // Viewers turn a page by quarter turns only; anything between
            // counts as the quarter below it.
            deg = ((deg % 360) + 360) % 360;
            return static_cast<int32_t>(deg - deg % 90);
        });
    },
    /*PageSetRotate*/
    [](PDPage page, int32_t degrees) {
        Guarded([&] {
            Require(degrees % 90 == 0, ErrPdfBadParameter, "a page turns by quarter turns only");
            auto& p = PageRef(page);
            p.obj.replaceKey("/Rotate", QPDFObjectHandle::newInteger(((degrees % 360) + 360) % 360));
            p.doc->Touch();
        });
    },
    /*PageNotifyContentsDidChange*/
    [](PDPage page) { PageRef(page).doc->Touch(); },
    PageGetDefaultMatrix,
    PageGetNumAnnots,
    PageEnumInks,
    DocEnumResources,
    DocGetTrapped,
    DocSetTrapped,
    DocGetInfo,
    DocSetInfo,
    DocHasOC,
    DocGetOCGs,
    DocGetNumOCGs,
    OCGCreate,
    OCGFromCosObj,
    OCGGetCosObj,
    OCGGetName,
    OCGSetIntent,
    OCGSetInitialState,
    DocGetOCContext,
    OCGGetCurrentState,
    OCGSetCurrentState,
    DocGetOCConfig,
    OCConfigGetOCGOrder,
    OCConfigSetOCGOrder,
    OCConfigSetInitState,
    OCMDCreate,
    OCMDGetCosObj,
    PageDrawContentsToMemory,
};

} // namespace

const PDModelTable& ModelTable() { return kModel; }

std::vector<std::string> OpenDocumentFiles()
{
    std::vector<std::string> files;
    std::lock_guard<std::mutex> lock(openDocumentsLock);
    for (const DocumentRec* document : openDocuments)
        if (document->file && !document->file->utf8.empty())
            files.push_back(document->file->utf8);
    return files;
}

} // namespace viewerpdf
