// Page content as an element tree ("PDFEditWrite", "PDFEditRead") and the
// content object of a page ("PagePDEContent").

#include "PdeModel.h"
#include "PdfTables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

using namespace hostsdk;

namespace viewerpdf {

namespace {

// Content objects come and go by the hundred for every sheet (each mark is
// a few); their storage is kept for the next ones, so the marks of a sheet
// do not take fresh memory from a heap the output document keeps growing.
// So are the data buffers of short paths (a mark's path is a few segments):
// a new path takes one with its room instead of allocating its own. The
// lock keeps the store sound whichever thread calls the tables.
class PdeStorage {
public:
    // This limits each of the two lists on its own, so up to 4096 record blocks and 4096 path
    // buffers can be held at once.
    static constexpr size_t MaxKept = 4096;
    // Counted in Fixed values of capacity, not in segments. A move or a line takes three values
    // (operator, x, y), so a buffer of 64 has room for 21 of them.
    static constexpr size_t LongestKeptPath = 64;

    // A block for a record; for a path also a kept data buffer (empty) in
    // pathData, when there is one.
    void* Take(std::vector<Fixed>* pathData)
    {
        {
            // The lock covers both lists, and its scope ends before the allocation below, so a
            // thread that needs fresh memory does not hold up the others.
            std::lock_guard<std::mutex> lock(mutex);
            // The two lists are independent: a path can get a kept buffer while its block comes
            // from the heap, or the other way round. Other kinds pass null and leave the buffers
            // for paths.
            if (pathData != nullptr && !paths.empty()) {
                *pathData = std::move(paths.back());
                paths.pop_back();
            }
            // The block given back last is handed out first. It is raw memory: the caller must
            // construct a record in it.
            if (!kept.empty()) {
                void* block = kept.back();
                kept.pop_back();
                return block;
            }
        }
        return ::operator new(sizeof(PDEObjectRec));
    }

    // A record's block, and the data buffer of a path (freed here when it
    // is not kept).
    void Give(void* block, std::vector<Fixed>&& pathData = {})
    {
        // Declared before the lock, so a buffer that is not kept is freed only after the lock is
        // released, on the early return as well.
        std::vector<Fixed> spare = std::move(pathData);
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The capacity is tested rather than the size, as it is what the buffer holds in
            // memory. A capacity of 0 would fill a place in the list and save no allocation.
            if (spare.capacity() > 0 && spare.capacity() <= LongestKeptPath && paths.size() < MaxKept) {
                // Clearing drops the values but keeps the capacity, which is the whole point of
                // storing the buffer.
                spare.clear();
                paths.push_back(std::move(spare));
            }
            // By now the block must hold no live record: the caller has destroyed it, or its
            // constructor never finished.
            if (kept.size() < MaxKept) {
                kept.push_back(block);
                return;
            }
        }
        ::operator delete(block);
    }

private:
    std::mutex mutex;
    std::vector<void*> kept;
    std::vector<std::vector<Fixed>> paths;
};

// Never destroyed: a document released during the program's exit may
// still give its objects back.
PdeStorage& Storage()
{
    static PdeStorage* storage = new PdeStorage;
    return *storage;
}

} // namespace

// Makes a record in a block from the storage. The callers here treat the result as carrying one
// reference already: they return it to their own caller or store it in a parent without acquiring
// it again.
PDEObject NewPde(int32_t kind)
{
    std::vector<Fixed> pathData;
    void* block = Storage().Take(kind == PDEPathType ? &pathData : nullptr);
    PDEObjectRec* obj = nullptr;
    // The record is built by placement new, and the language does not free such a block when the
    // constructor throws, so it is given back by hand together with the buffer.
    try {
        obj = new (block) PDEObjectRec;
    } catch (...) {
        Storage().Give(block, std::move(pathData));
        throw;
    }
    obj->kind = kind;
    // The buffer is empty but may have capacity, so the first segments added to a path can go in
    // without an allocation.
    obj->pathData = std::move(pathData);
    return obj;
}

// Null is accepted, so optional parts such as a clip, a soft mask or an unused colour space can be
// passed without a test at each call.
void AcquirePde(PDEObject obj)
{
    if (obj != nullptr)
        ++obj->refs;
}

// Drops one reference and, with the last, releases everything the record refers to before its
// memory goes back to the storage. Each handle released here was counted when it was stored, so a
// new handle field in the record needs both an acquire where it is set and a release here.
void ReleasePde(PDEObject obj)
{
    // The count is lowered inside the condition: null returns before it is touched, and a count
    // still above zero leaves the record and its parts as they are.
    if (obj == nullptr || --obj->refs > 0)
        return;
    ReleasePde(obj->clip);
    // The three handles of a graphic state were counted only if one was set (see CopyGState), so
    // the flag decides whether they are released.
    if (obj->hasGState) {
        ReleasePde(obj->gs.fill.space);
        ReleasePde(obj->gs.stroke.space);
        ReleasePde(obj->gs.extGState);
    }
    for (PDEObject child : obj->children)
        ReleasePde(child);
    // A run holds its own references, taken in AddRun: one to the font, and three more when it
    // came with a graphic state.
    for (auto& run : obj->runs) {
        ReleasePde(run.font);
        if (run.hasGState) {
            ReleasePde(run.gs.fill.space);
            ReleasePde(run.gs.stroke.space);
            ReleasePde(run.gs.extGState);
        }
    }
    ReleasePde(obj->smask);
    ReleasePde(obj->content);
    // Moved out before the destructor runs, which would otherwise free the buffer instead of
    // leaving it for the next path.
    std::vector<Fixed> pathData = std::move(obj->pathData);
    // The destructor is called directly because the memory belongs to the storage. A plain delete
    // would free the block as well, and it could not be kept.
    obj->~PDEObjectRec();
    Storage().Give(obj, std::move(pathData));
}

// The failing half of a kind check. Null has to be reported first, since the second message reads
// the object's kind.
void FailPdeRef(PDEObject obj, int32_t kind)
{
    Require(obj != nullptr, ErrPdfBadParameter, "no content object");
    Fail(ErrPdfBadObject, "a content object of kind " + std::to_string(obj->kind) + " where kind " +
                              std::to_string(kind) + " is needed");
}

// Tells the kinds that can stand in a content list from those that only serve elements, such as
// colour spaces, fonts, extended graphic states and the content object itself. A new element kind
// must be added here, or ElemRef refuses it.
bool IsElementKind(int32_t kind)
{
    switch (kind) {
    case PDEPathType:
    case PDEClipType:
    case PDEFormType:
    case PDEImageType:
    case PDETextType:
    case PDEContainerType:
    case PDEPassThroughType:
        return true;
    default:
        return false;
    }
}

// Lets go of the page's content whatever its acquire count is, so it serves both the last release
// of the content and the closing of the document. With the pointer back at null, a later acquire
// builds the content anew from the page's /Contents.
void DropPageContent(PDPageRec& page)
{
    ReleasePde(page.content);
    page.content = nullptr;
    page.contentRefs = 0;
}

namespace {

// Asks for PDEUnknownType, as no single kind is wanted, and then tests the object's kind against
// the set of element kinds.
PDEObjectRec& ElemRef(PDEElement elem)
{
    auto& e = PdeRef(elem, PDEUnknownType);
    Require(IsElementKind(e.kind), ErrPdfBadObject, "not a content element");
    return e;
}

// Puts the child after the given index, with -1 for the front. A list of three takes -1 to 2,
// where 2 inserts at position 3 and so appends; an empty list takes only -1.
void InsertChild(std::vector<PDEObject>& list, int32_t afterIndex, PDEObject child)
{
    Require(afterIndex >= -1 && afterIndex < static_cast<int32_t>(list.size()), ErrPdfBadParameter,
            "element index out of range");
    // The list holds a reference of its own. The caller keeps the one it had and still has to
    // release it.
    AcquirePde(child);
    list.insert(list.begin() + (afterIndex + 1), child);
}

// The object's document is required too, because callers store it in the records they create and
// later use it to wrap the object again.
CosObjRec& CosRef(CosObj obj)
{
    Require(obj != nullptr && obj->doc != nullptr, ErrPdfBadParameter, "no object");
    return *obj;
}

int32_t ComponentsOf(QPDFObjectHandle space, std::string& family);

// The component count for families where the name alone settles it; 0 means the name does not.
// ICCBased and DeviceN are left out because their count stands in the object. An Indexed space has
// one component, the index, whatever its base space has.
int32_t FamilyComponents(const std::string& family)
{
    if (family == "DeviceGray" || family == "CalGray" || family == "Separation" ||
        family == "Indexed" || family == "Pattern")
        return 1;
    if (family == "DeviceRGB" || family == "CalRGB" || family == "Lab")
        return 3;
    if (family == "DeviceCMYK")
        return 4;
    return 0;
}

// Finds the number of components and, through the second parameter, the family name without its
// slash. The name /DeviceRGB gives "DeviceRGB" and 3; an ICCBased array whose profile stream has
// /N 4 gives "ICCBased" and 4. Anything that is neither a name nor an array starting with a name
// fails.
int32_t ComponentsOf(QPDFObjectHandle space, std::string& family)
{
    if (space.isName()) {
        family = space.getName().substr(1);
        const int32_t n = FamilyComponents(family);
        Require(n > 0, ErrPdfBadObject, "unknown colour space " + family);
        return n;
    }
    Require(space.isArray() && space.getArrayNItems() >= 1 && space.getArrayItem(0).isName(),
            ErrPdfBadObject, "not a colour space: " + space.unparse().substr(0, 80));
    family = space.getArrayItem(0).getName().substr(1);
    if (family == "ICCBased") {
        auto stream = space.getArrayItem(1);
        Require(stream.isStream(), ErrPdfBadObject, "an ICCBased space without its profile");
        // The count is taken from the stream's /N entry; the profile's own data is not looked at.
        auto n = stream.getDict().getKey("/N");
        Require(n.isInteger() && n.getIntValue() >= 1 && n.getIntValue() <= 4, ErrPdfBadObject,
                "an ICCBased space without a usable /N");
        return n.getIntValueAsInt();
    }
    if (family == "DeviceN") {
        // One component for each colorant name, so an array naming three inks gives 3.
        auto names = space.getArrayItem(1);
        Require(names.isArray() && names.getArrayNItems() > 0, ErrPdfBadObject,
                "a DeviceN space without colorants");
        return names.getArrayNItems();
    }
    if (family == "Pattern")
        return 1;
    const int32_t n = FamilyComponents(family);
    Require(n > 0, ErrPdfBadObject, "unknown colour space " + family);
    return n;
}

// The components are worked out before the record is made, so a value that is not a colour space
// fails with nothing to release. The document is null for a space made from a plain name.
PDEColorSpace NewSpace(QPDFObjectHandle value, CosDocRec* doc)
{
    std::string family;
    const int32_t comps = ComponentsOf(value, family);
    PDEObject cs = NewPde(PDEColorSpaceType);
    cs->space = value;
    cs->family = family;
    cs->comps = comps;
    cs->cosDoc = doc;
    return cs;
}

// Gives an element its own copy of a graphic state. Copying the structure copies bare handles, so
// all three are acquired whatever the flags say, and ReleasePde later drops all three in the same
// way.
void CopyGState(PDEObjectRec& e, const PDEGraphicState& gs)
{
    // Take the new references before letting go of the old ones: the same
    // colour space may stand in both.
    AcquirePde(gs.fill.space);
    AcquirePde(gs.stroke.space);
    AcquirePde(gs.extGState);
    // Without an earlier state there are no counted handles to give up.
    if (e.hasGState) {
        ReleasePde(e.gs.fill.space);
        ReleasePde(e.gs.stroke.space);
        ReleasePde(e.gs.extGState);
    }
    e.gs = gs;
    e.hasGState = true;
}

// The number of values that follow an operator in path data. An unknown operator gives -1 because
// 0 is a real answer, for closing a path. The V and Y curves take two points instead of three, as
// one control point coincides with an end point.
int32_t OperandCount(int32_t op)
{
    switch (op) {
    case PDEMoveTo:
    case PDELineTo:
        return 2;
    case PDECurveTo:
        return 6;
    case PDECurveToV:
    case PDECurveToY:
    case PDERect:
        return 4;
    case PDEClosePath:
        return 0;
    default:
        return -1;
    }
}

// Walks the flat data from operator to operator. A move and a line are six values: the index goes
// 0, 3, 6 and the walk ends. With only five, the line at 3 would need 3 + 1 + 2 = 6 values and the
// data is refused.
void CheckPathData(const Fixed* data, int32_t count)
{
    int32_t i = 0;
    while (i < count) {
        const int32_t n = OperandCount(data[i]);
        Require(n >= 0, ErrPdfBadParameter, "unknown path operator");
        // Tested before stepping on, so no operator is accepted whose operands would run past the
        // end.
        Require(i + 1 + n <= count, ErrPdfBadParameter, "a path segment without all its operands");
        i += 1 + n;
    }
}

// A flagged handle must be an object of the right kind. Handles without their flag are not looked
// at here but are still counted when the state is copied, so they must be null or live objects.
void CheckGState(const PDEGraphicState& gs)
{
    if (gs.flags & PDEGSFillColor)
        PdeRef(gs.fill.space, PDEColorSpaceType);
    if (gs.flags & PDEGSStrokeColor)
        PdeRef(gs.stroke.space, PDEColorSpaceType);
    if (gs.flags & PDEGSExtGState)
        PdeRef(gs.extGState, PDEExtGStateType);
    Require(gs.dash.count >= 0 && gs.dash.count <= 11, ErrPdfBadParameter, "bad dash count");
}

// The common end of adding codes and adding glyphs. The caller fills in the run's text; this adds
// the font and whichever of graphic state, text state and matrix are given. A null one leaves the
// run's own default in place.
void AddRun(PDEText text, int32_t afterIndex, PDETextRun run, PDEFont font, const PDEGraphicState* gs,
            const PDETextState* ts, const FixedMatrix* matrix)
{
    auto& t = PdeRef(text, PDETextType);
    PdeRef(font, PDEFontType);
    Require(afterIndex >= -1 && afterIndex < static_cast<int32_t>(t.runs.size()), ErrPdfBadParameter,
            "run index out of range");
    if (gs != nullptr) {
        CheckGState(*gs);
        run.gs = *gs;
        run.hasGState = true;
        // These match the releases ReleasePde makes for each run that has a graphic state.
        AcquirePde(gs->fill.space);
        AcquirePde(gs->stroke.space);
        AcquirePde(gs->extGState);
    }
    if (ts != nullptr) {
        Require(ts->renderMode >= 0 && ts->renderMode <= 7, ErrPdfBadParameter, "unknown text render mode");
        run.ts = *ts;
    }
    if (matrix != nullptr)
        run.matrix = *matrix;
    AcquirePde(font);
    run.font = font;
    // Same index rule as InsertChild: -1 puts the run first, and the last index appends.
    t.runs.insert(t.runs.begin() + (afterIndex + 1), std::move(run));
}

// The reference points into the text's vector, so it must not be kept across a call that adds a
// run.
PDETextRun& RunRef(PDEText text, int32_t index)
{
    auto& t = PdeRef(text, PDETextType);
    Require(index >= 0 && index < static_cast<int32_t>(t.runs.size()), ErrPdfBadParameter, "run index out of range");
    return t.runs[static_cast<size_t>(index)];
}

// Returned by value, yet a change made through it reaches the document: copies of a qpdf handle
// share one underlying object.
QPDFObjectHandle ExtGStateDict(PDEExtGState gs)
{
    return PdeRef(gs, PDEExtGStateType).cos;
}

// The entries are matched to the table's fields by position, and the names in the comments have no
// effect, so the order must follow the structure's declaration. Create functions hand the caller a
// reference, while functions that store an object take one of their own.
const PDFEditWriteTable kWrite = {
    /*ObjectAcquire*/ [](PDEObject obj) { AcquirePde(obj); },
    /*ObjectRelease*/ [](PDEObject obj) { ReleasePde(obj); },

    /*ContentCreate*/ []() -> PDEContent { return Guarded([] { return NewPde(PDEContentType); }); },
    /*ContentAddElem*/
    [](PDEContent content, int32_t afterIndex, PDEElement elem) {
        Guarded([&] {
            // Checked before the insertion, so that a colour space or a font cannot get into an
            // element list.
            ElemRef(elem);
            InsertChild(PdeRef(content, PDEContentType).children, afterIndex, elem);
        });
    },
    /*ContentRemoveElem*/
    [](PDEContent content, int32_t index) {
        Guarded([&] {
            auto& c = PdeRef(content, PDEContentType).children;
            Require(index >= 0 && index < static_cast<int32_t>(c.size()), ErrPdfBadParameter,
                    "element index out of range");
            // Taken out of the list before it is released, so the list never holds a pointer to a
            // record that may just have been destroyed.
            PDEObject gone = c[static_cast<size_t>(index)];
            c.erase(c.begin() + index);
            ReleasePde(gone);
        });
    },

    /*ElementSetMatrix*/
    [](PDEElement elem, const FixedMatrix* matrix) {
        Guarded([&] {
            Require(matrix != nullptr, ErrPdfBadParameter, "no matrix");
            ElemRef(elem).matrix = *matrix;
        });
    },
    /*ElementSetClip*/
    [](PDEElement elem, PDEClip clip) {
        Guarded([&] {
            auto& e = ElemRef(elem);
            if (clip != nullptr)
                PdeRef(clip, PDEClipType);
            // An object holding a reference to itself would keep its own count above zero and
            // never be released.
            Require(clip != elem, ErrPdfBadParameter, "a clip cannot clip itself");
            // The new clip is acquired before the old one is released: if both are the same object
            // and the element held its last reference, the other order would destroy it. Null
            // takes the clip away.
            AcquirePde(clip);
            ReleasePde(e.clip);
            e.clip = clip;
        });
    },
    /*ElementSetGState*/
    [](PDEElement elem, const PDEGraphicState* gs) {
        Guarded([&] {
            Require(gs != nullptr, ErrPdfBadParameter, "no graphic state");
            auto& e = ElemRef(elem);
            // Forms, containers, clips and passed-through content are refused, as only painted
            // paths, images and text carry a state here.
            Require(e.kind == PDEPathType || e.kind == PDEImageType || e.kind == PDETextType,
                    ErrPdfBadObject, "this element has no graphic state");
            // Runs before the copy, so a refused state leaves the element's present one untouched.
            CheckGState(*gs);
            CopyGState(e, *gs);
        });
    },
    /*ElementSetOCMD*/
    [](PDEElement elem, PDOCMD ocmd) { Guarded([&] { ElemRef(elem).ocmd = ocmd; }); },

    /*PathCreate*/ []() -> PDEPath { return Guarded([] { return NewPde(PDEPathType); }); },
    /*PathSetData*/
    [](PDEPath path, const Fixed* data, int32_t count) {
        Guarded([&] {
            auto& p = PdeRef(path, PDEPathType);
            // Null data with a count of 0 is allowed and empties the path.
            Require(count >= 0 && (data != nullptr || count == 0), ErrPdfBadParameter, "no path data");
            CheckPathData(data, count);
            // Replaces the whole path with a copy, so the caller's array may go away afterwards.
            p.pathData.assign(data, data + count);
        });
    },
    /*PathAddSegment*/
    [](PDEPath path, int32_t op, Fixed x1, Fixed y1, Fixed x2, Fixed y2, Fixed x3, Fixed y3) {
        Guarded([&] {
            auto& p = PdeRef(path, PDEPathType);
            const int32_t n = OperandCount(op);
            Require(n >= 0, ErrPdfBadParameter, "unknown path operator");
            // All six are always passed, but only as many as the operator needs are stored: a line
            // uses x1 and y1, a rectangle the first four.
            const Fixed operands[6] = {x1, y1, x2, y2, x3, y3};
            // A mark's path is a few segments added one by one: room for
            // several at the first, then doubling, instead of growing the
            // vector twice a segment.
            const size_t needed = p.pathData.size() + 1 + static_cast<size_t>(n);
            // On a path with no buffer, a first move needs 3 values and reserves 16. Five moves or
            // lines fill 15; the sixth needs 18, and the largest of 18, 32 and 16 makes the new
            // capacity 32.
            if (needed > p.pathData.capacity())
                p.pathData.reserve(std::max<size_t>({needed, 2 * p.pathData.capacity(), 16}));
            // The operator goes in front of its operands as one more value, the same layout
            // CheckPathData walks.
            p.pathData.push_back(op);
            p.pathData.insert(p.pathData.end(), operands, operands + n);
        });
    },
    /*PathSetPaintOp*/
    [](PDEPath path, uint32_t op) { Guarded([&] { PdeRef(path, PDEPathType).paintOp = op; }); },

    /*ClipCreate*/ []() -> PDEClip { return Guarded([] { return NewPde(PDEClipType); }); },
    /*ClipAddElem*/
    [](PDEClip clip, int32_t afterIndex, PDEElement elem) {
        Guarded([&] {
            auto& e = ElemRef(elem);
            // A clip may also hold another clip, so clips can be nested.
            Require(e.kind == PDEPathType || e.kind == PDEContainerType || e.kind == PDEClipType,
                    ErrPdfBadObject, "a clip holds paths and containers only");
            // As with an element's clip, a clip that held itself could never be released.
            Require(elem != clip, ErrPdfBadParameter, "a clip cannot hold itself");
            InsertChild(PdeRef(clip, PDEClipType).children, afterIndex, elem);
        });
    },

    /*FormCreateFromCosObj*/
    [](CosObj form, CosObj resources, const FixedMatrix* matrix) -> PDEForm {
        return Guarded([&] {
            auto& f = CosRef(form);
            Require(f.obj.isStream(), ErrPdfBadObject, "a form must be a stream");
            PDEObject e = NewPde(PDEFormType);
            e->cosDoc = f.doc;
            e->cos = f.obj;
            // Resources that are null or not a dictionary are passed over, and the form keeps what
            // its own stream has.
            if (resources != nullptr && resources->obj.isDictionary()) {
                Require(resources->doc == f.doc, ErrPdfBadObject, "resources of another document");
                e->resources = resources->obj;
                // This changes the form's stream in the document itself, not just this element, so
                // every other use of the same form sees the new resources.
                f.obj.getDict().replaceKey("/Resources", resources->obj);
            }
            if (matrix != nullptr)
                e->matrix = *matrix;
            return e;
        });
    },

    /*ImageCreateFromCosObj*/
    [](CosObj image, const FixedMatrix* matrix) -> PDEImage {
        return Guarded([&] {
            auto& i = CosRef(image);
            Require(i.obj.isStream(), ErrPdfBadObject, "an image must be a stream");
            PDEObject e = NewPde(PDEImageType);
            e->cosDoc = i.doc;
            e->cos = i.obj;
            if (matrix != nullptr)
                e->matrix = *matrix;
            return e;
        });
    },
    /*ImageCreate*/
    [](CosDoc doc, const PDEImageAttrs* attrs, const FixedMatrix* matrix, PDEColorSpace space, ASStm data,
       const char* filter) -> PDEImage {
        return Guarded([&] {
            Require(doc != nullptr && attrs != nullptr && data != nullptr, ErrPdfBadParameter,
                    "an image needs a document, attributes and data");
            Require(attrs->width > 0 && attrs->height > 0, ErrPdfBadParameter, "an image of no pixels");
            const int32_t bpc = attrs->bitsPerComponent;
            Require(bpc == 1 || bpc == 2 || bpc == 4 || bpc == 8 || bpc == 16, ErrPdfBadParameter,
                    "unsupported bits per component");
            auto& cs = PdeRef(space, PDEColorSpaceType);
            // Comes before the size check, which reads the stream's data.
            data->Load();
            // A null or empty filter name means the data are plain samples. Only then can their
            // size be checked, as the length of encoded data says nothing about the pixels.
            const bool encoded = filter != nullptr && *filter != 0;
            if (!encoded) {
                // Each row is rounded up to whole bytes: 10 pixels of one 1-bit component are (10
                // + 7) / 8 = 2 bytes, and 10 pixels of three 8-bit components are 30. The width is
                // widened first so the product is not computed in 32 bits.
                const uint64_t row = (uint64_t(attrs->width) * cs.comps * bpc + 7) / 8;
                Require(data->data.size() >= row * uint64_t(attrs->height), ErrPdfBadParameter,
                        "fewer pixels than the image's size needs");
            }
            auto dict = QPDFObjectHandle::newDictionary();
            dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
            dict.replaceKey("/Width", QPDFObjectHandle::newInteger(attrs->width));
            dict.replaceKey("/Height", QPDFObjectHandle::newInteger(attrs->height));
            dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(bpc));
            // The space's own handle is used, so images painted with the same indirect colour
            // space share one object in the file.
            dict.replaceKey("/ColorSpace", cs.space);
            auto stream = QPDFObjectHandle::newStream(doc->qpdf.get());
            // Must come before the data is set: qpdf then records the filter and the length in the
            // stream's dictionary, and replacing the dictionary afterwards would lose them.
            stream.replaceDict(dict);
            if (encoded)
                stream.replaceStreamData(data->data, QPDFObjectHandle::newName(PdfName(filter)),
                                         QPDFObjectHandle::newNull());
            else
                stream.replaceStreamData(data->data, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
            PDEObject e = NewPde(PDEImageType);
            e->cosDoc = doc;
            e->cos = stream;
            if (matrix != nullptr)
                e->matrix = *matrix;
            if (doc->pd)
                doc->pd->Touch();
            return e;
        });
    },
    /*ImageSetSMask*/
    [](PDEImage image, PDEImage mask) {
        Guarded([&] {
            auto& i = PdeRef(image, PDEImageType);
            if (mask == nullptr) {
                // The mask is kept twice, in the image's dictionary for the file and as a counted
                // handle for the element tree, and both branches keep the two in step.
                i.cos.getDict().removeKey("/SMask");
            } else {
                auto& m = PdeRef(mask, PDEImageType);
                // One document's dictionary cannot refer to an indirect object that belongs to
                // another.
                Require(m.cosDoc == i.cosDoc, ErrPdfBadObject, "a soft mask of another document");
                i.cos.getDict().replaceKey("/SMask", m.cos);
            }
            // Acquired before the old one is released, so setting the same mask again does not
            // destroy it.
            AcquirePde(mask);
            ReleasePde(i.smask);
            i.smask = mask;
        });
    },
    /*ImageGetCosObj*/
    [](PDEImage image) -> CosObj {
        return Guarded([&] {
            auto& i = PdeRef(image, PDEImageType);
            return i.cosDoc->Wrap(i.cos);
        });
    },

    /*ContainerCreate*/
    [](const char* tag, CosObj properties, bool) -> PDEContainer {
        return Guarded([&] {
            PDEObject e = NewPde(PDEContainerType);
            // PdfName's result starts with a slash; the tag is stored, and later returned, without
            // it.
            e->tag = PdfName(tag).substr(1);
            if (properties != nullptr && properties->obj.isDictionary())
                e->properties = properties->obj;
            // A new container starts with an empty content of its own, so reading its content
            // gives an object at once. The reference from NewPde becomes the container's, and
            // setting another content releases it.
            e->content = NewPde(PDEContentType);
            return e;
        });
    },
    /*ContainerSetContent*/
    [](PDEContainer container, PDEContent content) {
        Guarded([&] {
            auto& c = PdeRef(container, PDEContainerType);
            PdeRef(content, PDEContentType);
            AcquirePde(content);
            ReleasePde(c.content);
            c.content = content;
        });
    },

    /*ColorSpaceCreateFromName*/
    [](const char* name) -> PDEColorSpace {
        return Guarded([&] {
            const std::string n = PdfName(name);
            // These four can stand as a bare name. The other families need parameters and so have
            // to come in as an array object.
            Require(n == "/DeviceGray" || n == "/DeviceRGB" || n == "/DeviceCMYK" || n == "/Pattern",
                    ErrPdfBadParameter, "not a colour space name: " + n);
            // No document is given, which is why such a space later has no object to hand out.
            return NewSpace(QPDFObjectHandle::newName(n), nullptr);
        });
    },
    /*ColorSpaceCreateFromCosObj*/
    [](CosObj space) -> PDEColorSpace {
        return Guarded([&] {
            auto& s = CosRef(space);
            // A colour-space array of a document is made indirect so that
            // every element painting with it shares one object.
            QPDFObjectHandle value = s.obj;
            if (value.isArray() && !value.isIndirect())
                value = s.doc->qpdf->makeIndirectObject(value);
            return NewSpace(value, s.doc);
        });
    },
    /*ColorSpaceCreateSeparation*/
    [](CosDoc doc, const char* inkName, PDEColorSpace alternate, CosObj tintTransform) -> PDEColorSpace {
        return Guarded([&] {
            Require(doc != nullptr, ErrPdfBadParameter, "no document");
            auto& alt = PdeRef(alternate, PDEColorSpaceType);
            auto& tint = CosRef(tintTransform);
            // Both forms are needed because some kinds of PDF function are plain dictionaries and
            // others are streams.
            Require(tint.obj.isDictionary() || tint.obj.isStream(), ErrPdfBadObject,
                    "a tint transform must be a function");
            // The positions carry the meaning: family, ink name, alternate space, tint transform.
            // NewSpace then reads the family back from the first item and gets one component.
            auto array = QPDFObjectHandle::newArray();
            array.appendItem(QPDFObjectHandle::newName("/Separation"));
            array.appendItem(QPDFObjectHandle::newName(PdfName(inkName)));
            array.appendItem(alt.space);
            array.appendItem(tint.obj);
            // Indirect, so every element that paints with the ink shares it.
            return NewSpace(doc->qpdf->makeIndirectObject(array), doc);
        });
    },
    /*ColorSpaceCreateICCBased*/
    [](CosDoc doc, const void* profile, int64_t length, PDEColorSpace alternate, int32_t components)
        -> PDEColorSpace {
        return Guarded([&] {
            Require(doc != nullptr && profile != nullptr && length > 0, ErrPdfBadParameter, "no profile");
            Require(components == 1 || components == 3 || components == 4, ErrPdfBadParameter,
                    "an ICC profile has 1, 3 or 4 components");
            // The bytes are copied with an explicit length, because a profile may contain zeros,
            // and the caller's memory is not needed afterwards.
            auto stream = QPDFObjectHandle::newStream(
                doc->qpdf.get(), std::string(static_cast<const char*>(profile), static_cast<size_t>(length)));
            // Has to be set before NewSpace, which takes the number of components from this entry.
            stream.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(components));
            if (alternate != nullptr)
                stream.getDict().replaceKey("/Alternate", PdeRef(alternate, PDEColorSpaceType).space);
            auto array = QPDFObjectHandle::newArray();
            array.appendItem(QPDFObjectHandle::newName("/ICCBased"));
            array.appendItem(stream);
            return NewSpace(doc->qpdf->makeIndirectObject(array), doc);
        });
    },

    /*FontCreateFromSysFont*/
    [](PDSysFont sysFont, uint32_t flags, const char* encoding) -> PDEFont {
        return Guarded([&] {
            Require(sysFont != nullptr, ErrPdfBadParameter, "no installed font");
            return NewFont(*sysFont, flags, encoding ? encoding : "WinAnsiEncoding");
        });
    },
    /*FontEmbedNow*/
    [](PDEFont font, CosDoc doc) {
        Guarded([&] {
            Require(doc != nullptr, ErrPdfBadParameter, "no document");
            EmbedFontNow(PdeRef(font, PDEFontType), *doc);
        });
    },
    /*FontEncodeText*/
    [](PDEFont font, ASText text, int32_t* length) -> char* {
        return Guarded([&] {
            const std::string codes = EncodeText(PdeRef(font, PDEFontType), text ? text->text : u"");
            // Allocated with malloc, so the caller owns it and frees it with free. The extra byte
            // holds the closing zero and also keeps the size above 0 when there are no codes.
            auto* out = static_cast<char*>(std::malloc(codes.size() + 1));
            Require(out != nullptr, ErrPdfGeneral, "out of memory");
            std::memcpy(out, codes.data(), codes.size());
            out[codes.size()] = 0;
            // Two-byte codes may contain zero bytes, so callers need this length rather than the
            // closing zero to know where the codes end.
            if (length)
                *length = static_cast<int32_t>(codes.size());
            return out;
        });
    },
    /*TextCreate*/ []() -> PDEText { return Guarded([] { return NewPde(PDETextType); }); },
    /*TextAddRun*/
    [](PDEText text, int32_t afterIndex, const char* codes, int32_t length, PDEFont font, const PDEGraphicState* gs,
       const PDETextState* ts, const FixedMatrix* matrix) {
        Guarded([&] {
            Require(length >= 0 && (codes != nullptr || length == 0), ErrPdfBadParameter, "no codes");
            PDETextRun run;
            run.codes.assign(codes, static_cast<size_t>(length));
            // The parity rule applies only when the handle is a font with its data present: three
            // bytes are refused for a two-byte font and accepted for a one-byte one. A null handle
            // or one of another kind passes here and is left to AddRun's own check.
            Require(!(font && font->kind == PDEFontType && font->fontData && FontIsMultiByte(*font)) ||
                        length % 2 == 0,
                    ErrPdfBadParameter, "a two-byte font takes an even number of bytes");
            AddRun(text, afterIndex, std::move(run), font, gs, ts, matrix);
        });
    },
    /*TextAddGlyphs*/
    [](PDEText text, int32_t afterIndex, const PDEGlyphRecord* glyphs, int32_t count, PDEFont font,
       const PDEGraphicState* gs, const PDETextState* ts, const FixedMatrix* matrix) {
        Guarded([&] {
            Require(count >= 0 && (glyphs != nullptr || count == 0), ErrPdfBadParameter, "no glyphs");
            PDETextRun run;
            // Marks which of the two lists holds the run's text; the advance is measured from the
            // glyphs or from the codes accordingly.
            run.glyphRun = true;
            run.glyphs.assign(glyphs, glyphs + count);
            AddRun(text, afterIndex, std::move(run), font, gs, ts, matrix);
        });
    },

    /*ExtGStateCreateNew*/
    [](CosDoc doc) -> PDEExtGState {
        return Guarded([&] {
            Require(doc != nullptr, ErrPdfBadParameter, "no document");
            auto dict = QPDFObjectHandle::newDictionary();
            dict.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
            PDEObject e = NewPde(PDEExtGStateType);
            e->cosDoc = doc;
            // Indirect, so that every element using this state refers to one object, and entries
            // set later through ExtGStateDict reach them all.
            e->cos = doc->qpdf->makeIndirectObject(dict);
            return e;
        });
    },
    /*ExtGStateSetOPFill*/
    [](PDEExtGState gs, bool on) {
        // PDF keys are case-sensitive: the lower-case key is overprint for fills, the upper-case
        // one below is for strokes.
        Guarded([&] { ExtGStateDict(gs).replaceKey("/op", QPDFObjectHandle::newBool(on)); });
    },
    /*ExtGStateSetOPStroke*/
    [](PDEExtGState gs, bool on) {
        Guarded([&] { ExtGStateDict(gs).replaceKey("/OP", QPDFObjectHandle::newBool(on)); });
    },
    /*ExtGStateSetOPM*/
    [](PDEExtGState gs, int32_t mode) {
        Guarded([&] {
            Require(mode == 0 || mode == 1, ErrPdfBadParameter, "overprint mode is 0 or 1");
            ExtGStateDict(gs).replaceKey("/OPM", QPDFObjectHandle::newInteger(mode));
        });
    },
};

// Matched to its fields by position, like the write table. The objects, strings and states
// returned here are lent without a new reference, so a caller that keeps one longer than its owner
// must acquire it.
const PDFEditReadTable kRead = {
    /*ObjectGetType*/ [](PDEObject obj) -> int32_t { return obj ? obj->kind : PDEUnknownType; },
    /*ContentGetNumElems*/
    [](PDEContent content) -> int32_t {
        return Guarded([&] { return static_cast<int32_t>(PdeRef(content, PDEContentType).children.size()); });
    },
    /*ContentGetElem*/
    [](PDEContent content, int32_t index) -> PDEElement {
        return Guarded([&] {
            auto& c = PdeRef(content, PDEContentType).children;
            Require(index >= 0 && index < static_cast<int32_t>(c.size()), ErrPdfBadParameter,
                    "element index out of range");
            return c[static_cast<size_t>(index)];
        });
    },
    /*ElementGetMatrix*/
    [](PDEElement elem, FixedMatrix* matrix) {
        Guarded([&] {
            Require(matrix != nullptr, ErrPdfBadParameter, "no matrix");
            *matrix = ElemRef(elem).matrix;
        });
    },
    /*ElementGetClip*/ [](PDEElement elem) -> PDEClip { return Guarded([&] { return ElemRef(elem).clip; }); },
    /*ElementGetGState*/
    [](PDEElement elem, PDEGraphicState* gs) -> bool {
        return Guarded([&] {
            auto& e = ElemRef(elem);
            // Returns false and leaves the caller's structure untouched. A null structure is
            // allowed and merely asks whether there is a state.
            if (!e.hasGState)
                return false;
            if (gs != nullptr)
                *gs = e.gs;
            return true;
        });
    },
    /*ElementGetOCMD*/ [](PDEElement elem) -> PDOCMD { return Guarded([&] { return ElemRef(elem).ocmd; }); },
    /*PathGetData*/
    [](PDEPath path, Fixed* data, int32_t size) -> int32_t {
        return Guarded([&] {
            auto& p = PdeRef(path, PDEPathType);
            // The full length is returned even when less is copied, so a caller can ask with null
            // first and then allocate. With 9 values and room for 6, six are copied and 9 is
            // returned.
            const int32_t n = static_cast<int32_t>(p.pathData.size());
            if (data != nullptr && size > 0)
                std::copy_n(p.pathData.begin(), std::min(n, size), data);
            return n;
        });
    },
    /*PathGetPaintOp*/ [](PDEPath path) -> uint32_t { return Guarded([&] { return PdeRef(path, PDEPathType).paintOp; }); },
    /*ClipGetNumElems*/
    [](PDEClip clip) -> int32_t {
        return Guarded([&] { return static_cast<int32_t>(PdeRef(clip, PDEClipType).children.size()); });
    },
    /*ClipGetElem*/
    [](PDEClip clip, int32_t index) -> PDEElement {
        return Guarded([&] {
            auto& c = PdeRef(clip, PDEClipType).children;
            Require(index >= 0 && index < static_cast<int32_t>(c.size()), ErrPdfBadParameter,
                    "element index out of range");
            return c[static_cast<size_t>(index)];
        });
    },
    /*FormGetCosObj*/
    [](PDEForm form) -> CosObj {
        return Guarded([&] {
            auto& f = PdeRef(form, PDEFormType);
            return f.cosDoc->Wrap(f.cos);
        });
    },
    /*ContainerGetMCTag*/
    [](PDEContainer container) -> const char* {
        // Points into the container's own string, so it is valid only while the container lives.
        return Guarded([&] { return PdeRef(container, PDEContainerType).tag.c_str(); });
    },
    /*ContainerGetContent*/
    [](PDEContainer container) -> PDEContent {
        return Guarded([&] { return PdeRef(container, PDEContainerType).content; });
    },
    /*ColorSpaceGetNumComps*/
    [](PDEColorSpace space) -> int32_t { return Guarded([&] { return PdeRef(space, PDEColorSpaceType).comps; }); },
    /*ColorSpaceGetName*/
    [](PDEColorSpace space) -> const char* {
        return Guarded([&] { return PdeRef(space, PDEColorSpaceType).family.c_str(); });
    },
    /*ColorSpaceGetCosObj*/
    [](PDEColorSpace space) -> CosObj {
        return Guarded([&]() -> CosObj {
            auto& s = PdeRef(space, PDEColorSpaceType);
            // Spaces made from a name have no document, and without one there is nothing to wrap
            // the object in.
            Require(s.cosDoc != nullptr, ErrPdfBadObject, "a device colour space has no object");
            return s.cosDoc->Wrap(s.space);
        });
    },
    /*FontIsMultiByte*/
    [](PDEFont font) -> bool { return Guarded([&] { return FontIsMultiByte(PdeRef(font, PDEFontType)); }); },
    /*FontGetCodeWidth*/
    [](PDEFont font, uint32_t code) -> int32_t {
        return Guarded([&] { return FontCodeWidth(PdeRef(font, PDEFontType), code); });
    },
    /*TextGetNumRuns*/
    [](PDEText text) -> int32_t {
        return Guarded([&] { return static_cast<int32_t>(PdeRef(text, PDETextType).runs.size()); });
    },
    /*TextRunGetMatrix*/
    [](PDEText text, int32_t run, FixedMatrix* matrix) {
        Guarded([&] {
            Require(matrix != nullptr, ErrPdfBadParameter, "no matrix");
            *matrix = RunRef(text, run).matrix;
        });
    },
    /*TextRunGetAdvance*/
    [](PDEText text, int32_t index, Fixed* dx, Fixed* dy) {
        Guarded([&] {
            auto& run = RunRef(text, index);
            double width = 0; // in text space units of the run's font size
            // Both branches give thousandths of the font size: glyph runs add up the width of each
            // glyph's code, code runs leave the splitting into codes to CodesWidth.
            if (run.glyphRun) {
                for (const auto& g : run.glyphs)
                    width += FontCodeWidth(*run.font, g.code);
            } else {
                width = CodesWidth(*run.font, run.codes);
            }
            const double size = FromFixed(run.ts.fontSize);
            // The horizontal scale is a percentage. A width of 1500 at size 12 and scale 100 gives
            // 1500 / 1000 * 12 * 100 / 100 = 18.
            const double tx = width / 1000.0 * size * FromFixed(run.ts.hScale) / 100.0;
            // The advance is the vector (tx, 0) put through the run's matrix, so only a and b
            // count and the translation plays no part. For tx = 18, an upright run with a = 1 and
            // b = 0 gives (18, 0), and a quarter turn with a = 0 and b = 1 gives (0, 18).
            if (dx)
                *dx = ToFixed(FromFixed(run.matrix.a) * tx);
            if (dy)
                *dy = ToFixed(FromFixed(run.matrix.b) * tx);
        });
    },
    /*TextRunGetFont*/ [](PDEText text, int32_t run) -> PDEFont { return Guarded([&] { return RunRef(text, run).font; }); },
};

PDPageRec& PageRef(PDPage page)
{
    Require(page != nullptr && page->doc != nullptr, ErrPdfBadParameter, "no page");
    return *page;
}

// The expected order is acquire, change the element tree, set, release. Setting writes the tree to
// the page but leaves it held, so further changes can be made and set again.
const PagePDEContentTable kPageContent = {
    /*PageAcquirePDEContent*/
    [](PDPage page, void*) -> PDEContent {
        return Guarded([&] {
            auto& p = PageRef(page);
            // Built at the first acquire only. Later ones get the same tree and see each other's
            // changes, and contentRefs counts how many holders there are.
            if (p.content == nullptr) {
                PDEObject content = NewPde(PDEContentType);
                // A page without this key gives a null object, which is neither a stream nor an
                // array, so the tree starts empty.
                auto contents = p.obj.getKey("/Contents");
                std::vector<QPDFObjectHandle> old;
                if (contents.isStream()) {
                    old.push_back(contents);
                } else if (contents.isArray()) {
                    // An array may hold several streams that make up the page together. Their
                    // order is kept, and entries that are not streams are passed over.
                    for (int i = 0; i < contents.getArrayNItems(); ++i)
                        if (contents.getArrayItem(i).isStream())
                            old.push_back(contents.getArrayItem(i));
                }
                // What the page already had becomes a single element that carries the old streams
                // undivided, so new elements can be put before or after it but not between its
                // parts. A page without content gets no such element.
                if (!old.empty()) {
                    PDEObject pass = NewPde(PDEPassThroughType);
                    pass->oldContents = std::move(old);
                    // Added directly rather than through InsertChild, which would take a second
                    // reference that nobody releases.
                    content->children.push_back(pass);
                }
                p.content = content;
            }
            ++p.contentRefs;
            return p.content;
        });
    },
    /*PageSetPDEContent*/
    [](PDPage page, void*) {
        Guarded([&] {
            auto& p = PageRef(page);
            Require(p.content != nullptr, ErrPdfBadParameter, "the page's content was not acquired");
            WriteContentToPage(p, *p.content);
        });
    },
    /*PageReleasePDEContent*/
    [](PDPage page, void*) {
        // A release with no content held does nothing, so one call too many cannot push the count
        // below zero.
        if (page == nullptr || page->content == nullptr)
            return;
        // With the last holder gone the tree is dropped, along with any changes that were not set
        // on the page.
        if (--page->contentRefs <= 0)
            DropPageContent(*page);
    },
};

} // namespace

const PDFEditWriteTable& EditWriteTable() { return kWrite; }
const PDFEditReadTable& EditReadTable() { return kRead; }
const PagePDEContentTable& PageContentTable() { return kPageContent; }

} // namespace viewerpdf
