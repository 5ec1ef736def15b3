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
    ErrPdfFixedRange = 0x40000008 // a length beyond what 16.16 fixed holds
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
struct CosObjRec;
using CosObj = CosObjRec*;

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
    // The PDF version written; 0.0 keeps the document's own. A version below
    // what the document's content needs is raised to it.
    int16_t major = 0;
    int16_t minor = 0;
};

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
};
constexpr char PDModelTableName[] = "PDModel";
constexpr uint32_t PDModelTableVersion = HostVersion(6, 0);

} // namespace hostsdk
