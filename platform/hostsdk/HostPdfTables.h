#pragma once
// The viewer's PDF function tables: documents and pages ("PDModel"), PDF
// objects ("Cos"), page content as an element tree ("PDFEditWrite",
// "PDFEditRead", "PagePDEContent"), installed fonts ("PDSysFont"), text
// objects ("ASExtra") and XMP metadata ("PDMetadata"), with the file paths
// they take ("ASFileSys", which the viewer's "AcroSupport" hands on).
//
// Each table is a struct of typed function pointers obtained by name and
// version. Handles are opaque pointers to objects of the viewer; none is
// freed by the plug-in except through the table's own release call. Names
// of PDF keys, boxes and filters are passed as plain C strings, not atoms.
// A failing operation throws HostError with one of the codes below and the
// viewer's own text; an operation that merely finds nothing returns null.
// Arrays a table allocates for the caller are allocated with std::malloc and
// freed by the caller with std::free (AcroSupport's memory release).

#include "HostSdk.h"

#include <cstddef>
#include <cstdint>

namespace hostsdk {

// Error codes carried by HostError from these tables.
enum PdfErrorCode : int32_t {
    ErrPdfGeneral = 0x40000001,   // anything else the PDF library reported
    ErrPdfFileOpen = 0x40000002,  // the file cannot be read or is no PDF
    ErrPdfDamaged = 0x40000003,   // the file is damaged beyond repair
    ErrPdfBadParameter = 0x40000004,
    ErrPdfPageRange = 0x40000005, // a page index outside the document
    ErrPdfWrite = 0x40000006,     // a save could not write or rename its file
    ErrPdfBadObject = 0x40000007, // an object of the wrong kind for the call
    ErrPdfFixedRange = 0x40000008, // a length beyond what 16.16 fixed holds
    // The document is encrypted and opens only with a password (the low 16
    // bits, 39, are what callers test for a protected document).
    ErrPdfEncrypted = 0x40000027
};

struct HostTextRec;
using ASText = HostTextRec*;
// Documents and path names are the shared handles of HostSdk.h; the PDF
// model defines their records, so the viewer's AcroSupport path operations
// are the ASFileSys operations below.
using ASPathName = PathName;
using PDDoc = Document;
struct HostFileRec;
using ASFile = HostFileRec*;
struct PDPageRec;
using PDPage = PDPageRec*;
struct CosDocRec;
using CosDoc = CosDocRec*;
// A PDF object. A null handle reads as the PDF null object; operations that
// look something up return a handle of type CosNull, never a null pointer.
struct CosObjRec;
using CosObj = CosObjRec*;
// A stream of bytes to read: object data, a file, or memory.
struct HostStreamRec;
using ASStm = HostStreamRec*;
// Optional content: a group, a membership dictionary, the document's
// current on/off states, and its default configuration.
struct PDOCGRec;
using PDOCG = PDOCGRec*;
struct PDOCMDRec;
using PDOCMD = PDOCMDRec*;
struct PDOCContextRec;
using PDOCContext = PDOCContextRec*;
struct PDOCConfigRec;
using PDOCConfig = PDOCConfigRec*;
// Page content: a content object holds elements; every element kind, colour
// space, extended graphic state and font is a PDEObject with a reference
// count (created with one reference; ObjectAcquire and ObjectRelease).
struct PDEObjectRec;
using PDEObject = PDEObjectRec*;
using PDEElement = PDEObject;
using PDEPath = PDEObject;
using PDEClip = PDEObject;
using PDEForm = PDEObject;
using PDEImage = PDEObject;
using PDEText = PDEObject;
using PDEContainer = PDEObject;
using PDEColorSpace = PDEObject;
using PDEExtGState = PDEObject;
using PDEFont = PDEObject;
using PDEContent = PDEObject;
struct PDSysFontRec;
using PDSysFont = PDSysFontRec*;

// ---------------------------------------------------------------- ASFileSys
// Paths of the viewer's one file system. A path name is owned by whoever
// made or acquired it and released with releasePath. The first five have
// the signatures of AcroSupport's path operations.
struct ASFileSysTable {
    // A path name from a file path in UTF-8; null for an empty one.
    PathName (*pathFromText)(const char* path);
    // The path's text into the buffer (always terminated); its full length.
    size_t (*pathText)(PathName path, char* buffer, size_t size);
    PathName (*copyPath)(PathName path);
    void (*releasePath)(PathName path);
    // The path name of the file behind an open document (null for a new
    // document never saved); released by the caller.
    PathName (*documentPath)(Document document);

    // A path from a text object (the device-independent path with text);
    // null for an empty text.
    PathName (*pathFromASText)(ASText path);
    // Writes the path as text into `out` (replacing what it held).
    void (*pathGetASText)(PathName path, ASText out);
    // The device-independent form of the path (UTF-8, '/' separated,
    // absolute and normalised); malloc'd, the caller frees it.
    char* (*pathToDIPath)(PathName path);
    // The path of a document's file, acquired (release it).
    PathName (*fileAcquirePathName)(ASFile file);
};
constexpr char ASFileSysTableName[] = "ASFileSys";
constexpr uint32_t ASFileSysTableVersion = HostVersion(6, 0);

// ------------------------------------------------------------------ ASExtra
// Text objects: a sequence of UTF-16 code units, host-endian.
struct ASExtraTable {
    ASText (*TextNew)();
    // `length` in code units; -1 for a zero-terminated text.
    ASText (*TextFromUnicode)(const char16_t* text, int32_t length);
    ASText (*TextFromUtf8)(const char* text);
    // A text from bytes in the system's code page (Windows-1252 here).
    ASText (*TextFromEncoded)(const char* text);
    // A text from PDF text string bytes (UTF-16BE with its byte-order mark,
    // or PDFDocEncoding).
    ASText (*TextFromPdfText)(const char* bytes, int32_t length);
    void (*TextSetUnicode)(ASText text, const char16_t* value, int32_t length);
    void (*TextSetUtf8)(ASText text, const char* value);
    void (*TextCat)(ASText to, ASText from);
    ASText (*TextDup)(ASText text);
    // Zero-terminated UTF-16, owned by the text, valid until it changes.
    const char16_t* (*TextGetUnicode)(ASText text);
    int32_t (*TextLength)(ASText text);
    // UTF-8 copy, malloc'd.
    char* (*TextGetUtf8Copy)(ASText text);
    // The text as PDF text string bytes (PDFDocEncoding when it fits, else
    // UTF-16BE with its byte-order mark), malloc'd; *length receives its size.
    char* (*TextGetPdfTextCopy)(ASText text, int32_t* length);
    bool (*TextIsEmpty)(ASText text);
    void (*TextDestroy)(ASText text);
};
constexpr char ASExtraTableName[] = "ASExtra";
constexpr uint32_t ASExtraTableVersion = HostVersion(6, 0);

// ------------------------------------------------------------------ PDModel
// Document flags.
constexpr int32_t PDDocNeedsSave = 0x0001;

// Permission requests: objects and operations, and the answer.
constexpr int32_t PDPermObjDocument = 1;
constexpr int32_t PDPermOpOpen = 1;    // read the document at all
constexpr int32_t PDPermOpModify = 2;  // change it
constexpr int32_t PDPermOpCopy = 3;    // take content out of it
constexpr int32_t PDPermGranted = 0;
constexpr int32_t PDPermDenied = -1;

// Save flags.
constexpr uint32_t PDSaveFull = 0x01;
constexpr uint32_t PDSaveLinearized = 0x04;
constexpr uint32_t PDSaveCollectGarbage = 0x20;

struct PDDocSaveParams {
    uint32_t flags = PDSaveFull;
    // Where to write; null writes back to the document's own file.
    ASPathName path = nullptr;
    // The PDF version written; 0.0 keeps the document's own. The file gets
    // the highest of this, the document's own version and what its content
    // needs: 1.4 for XMP metadata and transparency (soft masks,
    // transparency groups, alpha, blend modes), 1.5 for layers, 1.6 for
    // OpenType font files.
    int16_t major = 0;
    int16_t minor = 0;
};

// One ink of a page. Display colour as 8-bit red, green, blue.
struct PDPageInk {
    const char* colorantName = nullptr; // "Cyan", ..., or the separation's name
    bool isProcess = false;
    uint8_t red = 0, green = 0, blue = 0;
};
using PDPageInkEnumProc = bool (*)(const PDPageInk* ink, void* clientData);
// A resource object, the name it is listed under (a CosName), and the
// caller's data.
using CosResourceEnumProc = bool (*)(CosObj resource, CosObj name, void* clientData);

// Visibility policies of a membership dictionary.
enum PDOCMDPolicy : int32_t { PDOCMDAllOn = 0, PDOCMDAnyOn = 1, PDOCMDAnyOff = 2, PDOCMDAllOff = 3 };

// Page rotation: 0, 90, 180 or 270 degrees.
struct PDModelTable {
    PDDoc (*DocCreate)();
    // Opens a file. With `repair` false qpdf still reconstructs a damaged
    // cross-reference table; a file it cannot read at all throws.
    PDDoc (*DocOpen)(ASPathName path, bool repair);
    // Closes the document and every page, object and content of it.
    void (*DocClose)(PDDoc doc);
    int32_t (*DocGetNumPages)(PDDoc doc);
    // The file the document was opened from or last saved to; null for a
    // new document never saved.
    ASFile (*DocGetFile)(PDDoc doc);
    int32_t (*DocGetFlags)(PDDoc doc);
    void (*DocSetFlags)(PDDoc doc, int32_t flags);
    void (*DocClearFlags)(PDDoc doc, int32_t flags);
    int32_t (*DocPermRequest)(PDDoc doc, int32_t object, int32_t operation, void* authData);
    void (*DocGetVersion)(PDDoc doc, int16_t* major, int16_t* minor);
    CosDoc (*DocGetCosDoc)(PDDoc doc);
    // Writes a temporary file beside the target and renames it over the
    // target once complete; on failure the target is untouched and no
    // temporary file is left.
    void (*DocSave)(PDDoc doc, const PDDocSaveParams* params);

    // Pages are reference counted: every acquire or create is matched by a
    // PageRelease. Indexes start at 0.
    PDPage (*DocAcquirePage)(PDDoc doc, int32_t index);
    // A new page after `afterIndex` (-1 puts it first) with the media box.
    PDPage (*DocCreatePage)(PDDoc doc, int32_t afterIndex, FixedRect mediaBox);
    void (*PageRelease)(PDPage page);
    PDDoc (*PageGetDoc)(PDPage page);
    int32_t (*PageGetNumber)(PDPage page);
    CosObj (*PageGetCosObj)(PDPage page);
    // Boxes are normalised: left < right, bottom < top. MediaBox and CropBox
    // are inherited from parent page tree nodes; CropBox defaults to the
    // MediaBox. PageGetBox answers false for an absent TrimBox, BleedBox or
    // ArtBox (they are not defaulted here).
    void (*PageGetMediaBox)(PDPage page, FixedRect* box);
    void (*PageGetCropBox)(PDPage page, FixedRect* box);
    bool (*PageGetBox)(PDPage page, const char* boxName, FixedRect* box);
    void (*PageSetBox)(PDPage page, const char* boxName, FixedRect box);
    // Rotation normalised to 0, 90, 180 or 270.
    int32_t (*PageGetRotate)(PDPage page);
    void (*PageSetRotate)(PDPage page, int32_t degrees);
    void (*PageNotifyContentsDidChange)(PDPage page);

    // The matrix from the page's user space to its displayed orientation:
    // the page's rotation applied, the crop box's lower-left corner at the
    // origin, y growing upwards.
    void (*PageGetDefaultMatrix)(PDPage page, FixedMatrix* matrix);
    int32_t (*PageGetNumAnnots)(PDPage page);
    // The inks the page paints with: the four process inks, then each
    // separation named by a Separation or DeviceN colour space of the page
    // (its forms, images and shadings included), in order of appearance.
    // The procedure answers false to stop.
    bool (*PageEnumInks)(PDPage page, PDPageInkEnumProc proc, void* clientData, bool includeOPI);
    // Calls `proc` with every resource of the category ("ColorSpace",
    // "Font", "XObject", ...) of the pages `firstPage` to `lastPage`,
    // including the resources of their form objects, each object once. The
    // procedure answers false to stop.
    bool (*DocEnumResources)(PDDoc doc, int32_t firstPage, int32_t lastPage, const char* category,
                             CosResourceEnumProc proc, void* clientData);

    // The trapped state as a name ("True", "False", "Unknown"); null when
    // the document has none. The string lives as long as the document.
    const char* (*DocGetTrapped)(PDDoc doc);
    void (*DocSetTrapped)(PDDoc doc, const char* name);
    // An entry of the Info dictionary as PDF string bytes (malloc'd; null
    // when absent), and setting one.
    char* (*DocGetInfo)(PDDoc doc, const char* key, int32_t* length);
    void (*DocSetInfo)(PDDoc doc, const char* key, const char* bytes, int32_t length);

    // Optional content. Groups, membership dictionaries, the context and
    // the configuration are handles that live as long as the document; the
    // same group always comes back as the same handle.
    bool (*DocHasOC)(PDDoc doc);
    // The groups of the document, a null-terminated malloc'd array (null
    // when there are none).
    PDOCG* (*DocGetOCGs)(PDDoc doc);
    int32_t (*DocGetNumOCGs)(PDDoc doc);
    // A new group listed in the document's groups; its initial state in the
    // default configuration is on.
    PDOCG (*OCGCreate)(PDDoc doc, ASText name);
    // The group of a group dictionary of this document; the dictionary is
    // listed among the document's groups when it is not yet.
    PDOCG (*OCGFromCosObj)(CosObj dict);
    CosObj (*OCGGetCosObj)(PDOCG ocg);
    ASText (*OCGGetName)(PDOCG ocg); // a new text; the caller destroys it
    void (*OCGSetIntent)(PDOCG ocg, const char* const* intents, int32_t count);
    void (*OCGSetInitialState)(PDOCG ocg, PDOCConfig config, bool on);
    PDOCContext (*DocGetOCContext)(PDDoc doc);
    bool (*OCGGetCurrentState)(PDOCG ocg, PDOCContext context);
    void (*OCGSetCurrentState)(PDOCG ocg, PDOCContext context, bool on);
    // The default configuration, made when the document has none.
    PDOCConfig (*DocGetOCConfig)(PDDoc doc);
    // The configuration's Order array; a CosNull object when it has none.
    CosObj (*OCConfigGetOCGOrder)(PDOCConfig config);
    void (*OCConfigSetOCGOrder)(PDOCConfig config, CosObj order);
    // Sets the initial states: the groups of `on` and `off` (null-terminated
    // arrays, either may be null). With `replace` the configuration's ON and
    // OFF lists become exactly these; without, these groups are moved into
    // the lists and the others are kept.
    void (*OCConfigSetInitState)(PDOCConfig config, bool replace, const PDOCG* on, const PDOCG* off);
    PDOCMD (*OCMDCreate)(PDDoc doc, const PDOCG* ocgs, int32_t count, int32_t policy);
    CosObj (*OCMDGetCosObj)(PDOCMD ocmd);

    // Draws the page's contents (not its annotations) into `buffer`: width
    // by height pixels of 4 bytes (blue, green, red, unused), rows of
    // `stride` bytes, the top row first. `matrix` maps the page's user space
    // to pixels, y downwards; `updateRect` (user space) bounds what needs
    // drawing. Pixels the page does not paint keep what they held.
    void (*PageDrawContentsToMemory)(PDPage page, const FixedMatrix* matrix, const FixedRect* updateRect,
                                     int32_t width, int32_t height, int32_t stride, uint8_t* buffer);
};
constexpr char PDModelTableName[] = "PDModel";
constexpr uint32_t PDModelTableVersion = HostVersion(6, 0);

// --------------------------------------------------------------------- Cos
enum CosType : int32_t {
    CosNull = 0,
    CosInteger = 1,
    CosReal = 2, // a real number ("fixed" in the viewer's own terms)
    CosBoolean = 3,
    CosName = 4,
    CosString = 5,
    CosDict = 6,
    CosArray = 7,
    CosStream = 8
};

using CosDictEnumProc = bool (*)(const char* key, CosObj value, void* clientData);

struct CosTable {
    CosDoc (*ObjGetDoc)(CosObj obj);
    int32_t (*ObjGetType)(CosObj obj);
    // The same object: the same indirect object of one document, the same
    // direct container, or direct scalars of equal type and value.
    bool (*ObjEqual)(CosObj a, CosObj b);
    bool (*ObjIsIndirect)(CosObj obj);
    int32_t (*ObjGetID)(CosObj obj);         // 0 for a direct object
    int32_t (*ObjGetGeneration)(CosObj obj); // 0 for a direct object
    // A copy in `dest`. From another document the copy is deep: every
    // indirect object the source refers to is copied along, once per source
    // document (qpdf's foreign-object copying; references to pages become
    // null). Within one document `deep` false copies one level (a new
    // direct container whose indirect references stay shared) and `deep`
    // true copies indirect objects too.
    CosObj (*ObjCopy)(CosObj source, CosDoc dest, bool deep);
    // Forgets a direct object (nothing to free); an indirect object is
    // removed from the document (references to it read as null).
    void (*ObjDestroy)(CosObj obj);

    CosObj (*NewNull)(CosDoc doc);
    CosObj (*NewInteger)(CosDoc doc, bool indirect, int32_t value);
    CosObj (*NewFixed)(CosDoc doc, bool indirect, Fixed value);
    CosObj (*NewReal)(CosDoc doc, bool indirect, double value);
    CosObj (*NewBoolean)(CosDoc doc, bool indirect, bool value);
    CosObj (*NewName)(CosDoc doc, bool indirect, const char* name);
    CosObj (*NewString)(CosDoc doc, bool indirect, const char* bytes, int32_t length);
    CosObj (*NewArray)(CosDoc doc, bool indirect, int32_t sizeHint);
    CosObj (*NewDict)(CosDoc doc, bool indirect, int32_t sizeHint);
    // A new stream (always indirect) from `length` bytes of `data` starting
    // at `start` (length -1: to its end). With `dataIsDecoded` false the
    // bytes are stored as they are and `attributes`' Filter and DecodeParms
    // describe them; with true they are plain data, any Filter is dropped
    // and the viewer compresses them when saving. `attributes` (may be
    // null) is copied one level into the stream's dictionary. Raw data of
    // another document's stream, taken whole, is not read into memory: it
    // is piped from its source when the document is saved.
    CosObj (*NewStream)(CosDoc doc, bool indirect, ASStm data, int64_t start, bool dataIsDecoded,
                        CosObj attributes, CosObj encodeParms, int64_t length);

    int32_t (*IntegerValue)(CosObj obj);
    Fixed (*FixedValue)(CosObj obj);
    double (*RealValue)(CosObj obj); // integers and reals
    bool (*BooleanValue)(CosObj obj);
    // The name without its slash; lives as long as the document.
    const char* (*NameValue)(CosObj obj);
    // The string's bytes; they live as long as the document.
    const char* (*StringValue)(CosObj obj, int32_t* length);
    // A malloc'd copy of the string's bytes (not terminated).
    char* (*StringBytesCopy)(CosObj obj, int32_t* length);

    // Dictionaries; on a stream they work on its dictionary.
    CosObj (*DictGet)(CosObj dict, const char* key);
    void (*DictPut)(CosObj dict, const char* key, CosObj value);
    void (*DictRemove)(CosObj dict, const char* key);
    bool (*DictKnown)(CosObj dict, const char* key);
    int32_t (*DictLength)(CosObj dict);
    // Calls `proc` for every entry in key order until it answers false;
    // answers false when stopped.
    bool (*DictEnum)(CosObj dict, CosDictEnumProc proc, void* clientData);

    int32_t (*ArrayLength)(CosObj array);
    CosObj (*ArrayGet)(CosObj array, int32_t index);
    // Puts at an index; an index at or past the end extends the array with
    // nulls up to it.
    void (*ArrayPut)(CosObj array, int32_t index, CosObj value);
    void (*ArrayInsert)(CosObj array, int32_t index, CosObj value);
    void (*ArrayRemoveNth)(CosObj array, int32_t index);

    CosObj (*StreamDict)(CosObj stream);
    // The stored (encoded) length of the data.
    int64_t (*StreamLength)(CosObj stream);
    // Opens the stream's data raw (as stored) or decoded (filters applied);
    // a filter qpdf cannot apply throws.
    ASStm (*StreamOpenStm)(CosObj stream, bool decoded);

    // Byte streams.
    ASStm (*MemStmOpen)(const void* data, int64_t length); // copies the bytes
    ASStm (*FileStmOpen)(PathName path);
    int64_t (*StmRead)(void* buffer, int64_t count, ASStm stm); // bytes read; 0 at the end
    int64_t (*StmGetLength)(ASStm stm);
    void (*StmClose)(ASStm stm);

    CosObj (*DocGetRoot)(CosDoc doc);
    // The Info dictionary, made when the document has none.
    CosObj (*DocGetInfoDict)(CosDoc doc);
    CosObj (*DocGetObjByID)(CosDoc doc, int32_t id, int32_t generation);
    PDDoc (*DocGetPDDoc)(CosDoc doc);
};
constexpr char CosTableName[] = "Cos";
constexpr uint32_t CosTableVersion = HostVersion(6, 0);

// ----------------------------------------------------- PDFEditWrite / Read
enum PDEType : int32_t {
    PDEUnknownType = 0,
    PDEPathType = 1,
    PDEClipType = 2,
    PDEFormType = 3,
    PDEImageType = 4,
    PDETextType = 5,
    PDEContainerType = 6,
    PDEColorSpaceType = 7,
    PDEExtGStateType = 8,
    PDEFontType = 9,
    PDEContentType = 10,
    // Content a page held before it was acquired, kept as it was.
    PDEPassThroughType = 11
};

// Where ContentAddElem puts an element: after this index.
constexpr int32_t PDEBeforeFirst = -1;

// Path segments: an operator followed by its fixed operands.
enum PDEPathOp : int32_t {
    PDEMoveTo = 0,   // x y
    PDELineTo = 1,   // x y
    PDECurveTo = 2,  // x1 y1 x2 y2 x3 y3
    PDECurveToV = 3, // x2 y2 x3 y3 (first control point at the current point)
    PDECurveToY = 4, // x1 y1 x3 y3 (second control point at the end point)
    PDERect = 5,     // x y width height
    PDEClosePath = 6
};
// Paint operations of a path (bits).
constexpr uint32_t PDEStroke = 0x1;
constexpr uint32_t PDEFill = 0x2;
constexpr uint32_t PDEEoFill = 0x4;

constexpr int32_t PDEColorMaxComps = 8;
struct PDEColorValue {
    Fixed comps[PDEColorMaxComps] = {};
};
struct PDEColorSpec {
    PDEColorSpace space = nullptr; // not owned by the record
    PDEColorValue value;
};
struct PDEDash {
    Fixed phase = 0;
    int32_t count = 0;
    Fixed lengths[11] = {};
};
// Which fields of a graphic state are set.
constexpr uint32_t PDEGSFillColor = 0x1;
constexpr uint32_t PDEGSStrokeColor = 0x4;
constexpr uint32_t PDEGSDash = 0x10;
constexpr uint32_t PDEGSLineWidth = 0x20;
constexpr uint32_t PDEGSMiterLimit = 0x40;
constexpr uint32_t PDEGSFlatness = 0x80;
constexpr uint32_t PDEGSLineCap = 0x100;
constexpr uint32_t PDEGSLineJoin = 0x200;
constexpr uint32_t PDEGSExtGState = 0x800;
struct PDEGraphicState {
    PDEColorSpec fill;
    PDEColorSpec stroke;
    Fixed lineWidth = 0x10000;
    Fixed miterLimit = 10 * 0x10000;
    Fixed flatness = 0;
    int32_t lineCap = 0;
    int32_t lineJoin = 0;
    PDEDash dash;
    PDEExtGState extGState = nullptr; // not owned by the record
    uint32_t flags = 0;               // PDEGS... bits of the fields written
};

// A new image.
struct PDEImageAttrs {
    int32_t width = 0;  // pixels
    int32_t height = 0; // pixels
    int32_t bitsPerComponent = 8;
};

// Font creation flags.
constexpr uint32_t PDEFontEmbed = 0x1;
constexpr uint32_t PDEFontWillSubset = 0x2; // TrueType: only the glyphs used are embedded
constexpr uint32_t PDEFontDoNotEmbed = 0x4;
constexpr uint32_t PDEFontEncodeByGID = 0x8;
constexpr uint32_t PDEFontCreateToUnicode = 0x40;

// The text state of a run. Sizes and spacings are fixed numbers; the
// horizontal scaling is in percent.
struct PDETextState {
    uint32_t flags = 0;
    Fixed charSpacing = 0;
    Fixed wordSpacing = 0;
    int32_t renderMode = 0; // 0 fill, 1 stroke, 2 fill then stroke, 3 invisible
    Fixed fontSize = 0x10000;
    Fixed hScale = 100 * 0x10000;
    Fixed rise = 0;
};

// One glyph of a glyph run: its code in the font (a glyph id for an
// Identity-H font) and where its origin lies in user space.
struct PDEGlyphRecord {
    uint32_t code = 0;
    double x = 0;
    double y = 0;
};

struct PDFEditWriteTable {
    void (*ObjectAcquire)(PDEObject obj);
    void (*ObjectRelease)(PDEObject obj);

    PDEContent (*ContentCreate)();
    // Adds the element after `afterIndex` (PDEBeforeFirst: first), taking
    // a reference of its own.
    void (*ContentAddElem)(PDEContent content, int32_t afterIndex, PDEElement elem);
    void (*ContentRemoveElem)(PDEContent content, int32_t index);

    void (*ElementSetMatrix)(PDEElement elem, const FixedMatrix* matrix);
    // The clip (shared, referenced) applied to the element; null for none.
    void (*ElementSetClip)(PDEElement elem, PDEClip clip);
    // Paths, images and texts; the record's colour spaces and extended
    // graphic state are referenced by the element.
    void (*ElementSetGState)(PDEElement elem, const PDEGraphicState* gs);
    // The optional-content membership of the element (containers and any
    // other element); null for none.
    void (*ElementSetOCMD)(PDEElement elem, PDOCMD ocmd);

    PDEPath (*PathCreate)();
    // Replaces the path's segments: operators and operands as fixed numbers
    // in one array (the operator as a plain integer).
    void (*PathSetData)(PDEPath path, const Fixed* data, int32_t count);
    void (*PathAddSegment)(PDEPath path, int32_t op, Fixed x1, Fixed y1, Fixed x2, Fixed y2, Fixed x3,
                           Fixed y3);
    void (*PathSetPaintOp)(PDEPath path, uint32_t op);

    // A clip is the union of its paths (each with its own matrix) and the
    // clips of the containers it holds.
    PDEClip (*ClipCreate)();
    void (*ClipAddElem)(PDEClip clip, int32_t afterIndex, PDEElement elem);

    // A form from a form object of a document (its stream) and the
    // resources to give it, placed with the matrix.
    PDEForm (*FormCreateFromCosObj)(CosObj form, CosObj resources, const FixedMatrix* matrix);

    // An image element of an existing image object.
    PDEImage (*ImageCreateFromCosObj)(CosObj image, const FixedMatrix* matrix);
    // A new image object in `doc`: `data` holds the pixels (rows top down),
    // or with `filter` set the encoded bytes for that one filter (e.g.
    // "DCTDecode"). Read whole at creation.
    PDEImage (*ImageCreate)(CosDoc doc, const PDEImageAttrs* attrs, const FixedMatrix* matrix,
                            PDEColorSpace space, ASStm data, const char* filter);
    void (*ImageSetSMask)(PDEImage image, PDEImage mask);
    CosObj (*ImageGetCosObj)(PDEImage image);

    // A marked-content container with the tag ("OC" for a layer), inline,
    // with an optional property dictionary.
    PDEContainer (*ContainerCreate)(const char* tag, CosObj properties, bool isInline);
    void (*ContainerSetContent)(PDEContainer container, PDEContent content);

    // "DeviceGray", "DeviceRGB", "DeviceCMYK", "Pattern".
    PDEColorSpace (*ColorSpaceCreateFromName)(const char* name);
    // A name or an array (Separation, DeviceN, ICCBased, Indexed, ...).
    PDEColorSpace (*ColorSpaceCreateFromCosObj)(CosObj space);
    // A Separation space of `doc` from its ink name, alternate space and
    // tint transform (a function of `doc`).
    PDEColorSpace (*ColorSpaceCreateSeparation)(CosDoc doc, const char* inkName, PDEColorSpace alternate,
                                                CosObj tintTransform);
    // An ICCBased space of `doc` from profile bytes, its alternate and its
    // number of components.
    PDEColorSpace (*ColorSpaceCreateICCBased)(CosDoc doc, const void* profile, int64_t length,
                                              PDEColorSpace alternate, int32_t components);

    // A font of an installed face, with the PDEFont... flags, encoded by
    // "WinAnsiEncoding" (one byte a character) or "Identity-H" (two bytes:
    // glyph ids). It becomes a font object of each document it is written
    // into, with widths and a ToUnicode map of the codes used there.
    PDEFont (*FontCreateFromSysFont)(PDSysFont sysFont, uint32_t flags, const char* encoding);
    // Completes the font's object in the document: widths, ToUnicode map
    // and, unless the font is not to be embedded, the font file.
    void (*FontEmbedNow)(PDEFont font, CosDoc doc);
    // The font's codes for a text (malloc'd; *length receives their byte
    // count). Characters the font cannot show become its code for "?" or
    // glyph 0.
    char* (*FontEncodeText)(PDEFont font, ASText text, int32_t* length);

    PDEText (*TextCreate)();
    // Adds a run of encoded text after run `afterIndex` (PDEBeforeFirst:
    // first); the viewer places each code after the previous one.
    void (*TextAddRun)(PDEText text, int32_t afterIndex, const char* codes, int32_t length, PDEFont font,
                       const PDEGraphicState* gs, const PDETextState* ts, const FixedMatrix* textMatrix);
    // Adds a run of glyphs placed one by one; the text matrix gives their
    // size and direction, each record its origin.
    void (*TextAddGlyphs)(PDEText text, int32_t afterIndex, const PDEGlyphRecord* glyphs, int32_t count,
                          PDEFont font, const PDEGraphicState* gs, const PDETextState* ts,
                          const FixedMatrix* textMatrix);

    PDEExtGState (*ExtGStateCreateNew)(CosDoc doc);
    void (*ExtGStateSetOPFill)(PDEExtGState gs, bool overprint);
    void (*ExtGStateSetOPStroke)(PDEExtGState gs, bool overprint);
    void (*ExtGStateSetOPM)(PDEExtGState gs, int32_t mode);
};
constexpr char PDFEditWriteTableName[] = "PDFEditWrite";
constexpr uint32_t PDFEditWriteTableVersion = HostVersion(6, 0);

struct PDFEditReadTable {
    int32_t (*ObjectGetType)(PDEObject obj);
    int32_t (*ContentGetNumElems)(PDEContent content);
    PDEElement (*ContentGetElem)(PDEContent content, int32_t index); // not acquired
    void (*ElementGetMatrix)(PDEElement elem, FixedMatrix* matrix);
    PDEClip (*ElementGetClip)(PDEElement elem);                       // not acquired
    // False when the element has no graphic state.
    bool (*ElementGetGState)(PDEElement elem, PDEGraphicState* gs);
    PDOCMD (*ElementGetOCMD)(PDEElement elem);
    // The path's segment array; returns the number of values, copying at
    // most `size` of them into `data` (which may be null).
    int32_t (*PathGetData)(PDEPath path, Fixed* data, int32_t size);
    uint32_t (*PathGetPaintOp)(PDEPath path);
    int32_t (*ClipGetNumElems)(PDEClip clip);
    PDEElement (*ClipGetElem)(PDEClip clip, int32_t index);
    CosObj (*FormGetCosObj)(PDEForm form);
    const char* (*ContainerGetMCTag)(PDEContainer container);
    PDEContent (*ContainerGetContent)(PDEContainer container);         // not acquired
    int32_t (*ColorSpaceGetNumComps)(PDEColorSpace space);
    // The family name: "DeviceCMYK", "Separation", "ICCBased", ...
    const char* (*ColorSpaceGetName)(PDEColorSpace space);
    CosObj (*ColorSpaceGetCosObj)(PDEColorSpace space);

    // Whether the font takes two bytes a character (Identity-H).
    bool (*FontIsMultiByte)(PDEFont font);
    // The width of a code in thousandths of the text size.
    int32_t (*FontGetCodeWidth)(PDEFont font, uint32_t code);
    int32_t (*TextGetNumRuns)(PDEText text);
    void (*TextRunGetMatrix)(PDEText text, int32_t run, FixedMatrix* matrix);
    // How far the run moves the text origin, in user space (its text
    // matrix's linear part applied to its width).
    void (*TextRunGetAdvance)(PDEText text, int32_t run, Fixed* dx, Fixed* dy);
    PDEFont (*TextRunGetFont)(PDEText text, int32_t run); // not acquired
};
constexpr char PDFEditReadTableName[] = "PDFEditRead";
constexpr uint32_t PDFEditReadTableVersion = HostVersion(6, 0);

// ----------------------------------------------------------- PagePDEContent
// The content object of a page. Acquiring twice gives the same object; the
// page's existing content is kept as one pass-through element in front.
struct PagePDEContentTable {
    PDEContent (*PageAcquirePDEContent)(PDPage page, void* client);
    // Writes the content into the page as its content stream and resources.
    void (*PageSetPDEContent)(PDPage page, void* client);
    void (*PageReleasePDEContent)(PDPage page, void* client);
};
constexpr char PagePDEContentTableName[] = "PagePDEContent";
constexpr uint32_t PagePDEContentTableVersion = HostVersion(6, 0);

// --------------------------------------------------------------- PDMetadata
struct PDMetadataTable {
    // The document's XMP packet as text; null when it has none.
    ASText (*DocGetXAPMetadata)(PDDoc doc);
    void (*DocSetXAPMetadata)(PDDoc doc, ASText packet);
    // A property by namespace URI and name (a plain name such as
    // "CreatorTool"); an empty text when absent. A new text.
    ASText (*DocGetXAPMetadataProperty)(PDDoc doc, const char* namespaceUri, const char* name);
    // Sets a property, declaring the prefix for the namespace when the
    // packet has no prefix for it; makes a packet when the document has none.
    void (*DocSetXAPMetadataProperty)(PDDoc doc, const char* namespaceUri, const char* prefix,
                                      const char* name, ASText value);
    // The XMP packet of a dictionary or stream (its Metadata stream); null
    // when it has none. Setting one on an object of a document.
    ASText (*CosObjGetXAPMetadata)(CosObj obj);
    void (*CosObjSetXAPMetadata)(CosObj obj, ASText packet);
};
constexpr char PDMetadataTableName[] = "PDMetadata";
constexpr uint32_t PDMetadataTableVersion = HostVersion(6, 0);

// ---------------------------------------------------------------- PDSysFont
// Fonts installed on the machine.
constexpr uint16_t PDSysFontNoEmbedding = 0x1; // its licence forbids embedding
constexpr uint16_t PDSysFontNoEditing = 0x2;   // only preview and print embedding
struct PDSysFontAttrs {
    // PostScript name ("DejaVuSans-Bold"), or a family name with an
    // optional style after a comma or hyphen ("DejaVu Sans,Bold").
    const char* name = nullptr;
    const char* familyName = nullptr;
    const char* styleName = nullptr;
    const char* encoding = nullptr; // as asked; not used in matching
    int32_t charSet = 0;
    int32_t writingMode = 0;
    uint16_t protection = 0; // PDSysFont... bits
    bool bold = false;
    bool italic = false;
    // Degrees, counter-clockwise from the vertical (negative for a face
    // leaning right), whole degrees; 0 for an upright face.
    int16_t italicAngle = 0;
};
using PDSysFontEnumProc = bool (*)(PDSysFont font, void* clientData);
struct PDSysFontTable {
    // The installed font of that name, or null. Matching ignores case and
    // spaces; a family without a style asks for its regular face.
    PDSysFont (*FindSysFont)(const PDSysFontAttrs* attrs, uint32_t flags);
    // The font's attributes; the strings live as long as the viewer.
    void (*SysFontGetAttrs)(PDSysFont font, PDSysFontAttrs* attrs);
    // Each installed font until the procedure answers false.
    bool (*EnumSysFonts)(PDSysFontEnumProc proc, void* clientData);
    // The font's file and the face's index in it.
    const char* (*SysFontGetFilePath)(PDSysFont font, int32_t* faceIndex);
    // 0 when text of the encoding ("Identity-H": glyph ids of a face with
    // outlines and a Unicode character map; "WinAnsiEncoding": characters
    // of a face with a character map) can be written with the face; -1 when
    // not.
    int32_t (*SysFontVerifyEncoding)(PDSysFont font, const char* encoding);
};
constexpr char PDSysFontTableName[] = "PDSysFont";
constexpr uint32_t PDSysFontTableVersion = HostVersion(4, 0);

} // namespace hostsdk
