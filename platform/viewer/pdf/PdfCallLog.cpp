/*
 * Wraps the viewer's function tables so that a call made through a wrapped table first reports its
 * name to an optional logger, then runs the real operation. Each table is copied, and the listed
 * slots in the copy are redirected to small static functions, which remember the original table
 * and a ready-made name. The copies are built on first request and kept for the rest of the
 * program. One atomic logger pointer is shared by them all and read at each call, so logging can
 * be switched on or off before or after the tables are built.
 */
#include "PdfCallLog.h"
#include "PdfTables.h"

#include <atomic>
#include <string>
#include <utility>

using namespace hostsdk;

namespace viewerpdf {

namespace {

// Null means no logging, which is the state until SetPdfCallLogger is called. It is atomic because
// a wrapped operation may read it on one thread while another thread replaces it.
std::atomic<PdfCallLogger> callLogger{nullptr};

// One operation of a table, logged under its name and passed on to the
// viewer's own implementation.
template <auto Member> struct LoggedCall;

// Takes the table type, return type and argument types apart from the member pointer, so Run gets
// exactly the signature of the slot it replaces. The key is the member itself and not its
// signature, so two operations with the same signature still have separate statics and a separate
// Run.
template <typename Table, typename R, typename... Args, R (*Table::*Member)(Args...)>
struct LoggedCall<Member> {
    // Not owned: the table given to Wrap must outlive all calls through the logged copy. There is
    // one pointer per member for the whole program, so wrapping a second original of the same
    // table type would redirect the copies made earlier as well.
    static inline const Table* original = nullptr;
    // Built once in Wrap, so that logging a call needs no string building.
    static inline std::string name;

    // Static, because a table slot holds a plain function pointer with no room for an object;
    // whatever Run needs must therefore come from the statics above.
    static R Run(Args... args)
    {
        // The pointer is loaded once into a local, so a logger cleared between the test and the
        // call cannot lead to a call through null. Relaxed order covers the pointer alone: data
        // the logger depends on must be made visible to other threads by other means. The log
        // entry comes before the operation, so a call that never returns is still recorded.
        if (const PdfCallLogger log = callLogger.load(std::memory_order_relaxed))
            log(name.c_str());
        // The slot is looked up in the original at each call and must be set there, since it is
        // not tested for null. Forwarding moves arguments taken by value and keeps references as
        // references; the return also works when R is void.
        return (original->*Member)(std::forward<Args>(args)...);
    }
};

// Member is given explicitly, while Table and Slot are deduced from the arguments. The slot must
// belong to the copy: if it were the original's own, Run would look itself up and recurse without
// end.
template <auto Member, typename Table, typename Slot>
void Wrap(Slot& slot, const char* table, const char* operation, const Table& original)
{
    // The statics are filled before the slot is redirected, so the slot never leads to a Run that
    // has no original.
    LoggedCall<Member>::original = &original;
    // For pathText the result is the table's name followed by ".pathText".
    LoggedCall<Member>::name = std::string(table) + "." + operation;
    // Compiles only if Run's signature fits the slot.
    slot = &LoggedCall<Member>::Run;
}

// Relies on the locals logged, name and original, so each function using it must declare them
// under these names. The member's identifier serves both as the pointer and, turned into text, as
// the logged name, so the two cannot drift apart.
#define VLX_LOGGED(Table, member) Wrap<&Table::member>(logged.member, name, #member, original)

// Every operation of the table; a new one must be added here to be logged.
ASFileSysTable MakeASFileSysLogged(const ASFileSysTable& original)
{
    // Starting from a full copy keeps members that are not listed below: such an operation still
    // works through the logged table but goes straight to the viewer without a log entry. The
    // functions for the other tables follow the same pattern.
    ASFileSysTable logged = original;
    const char* name = ASFileSysTableName;
    VLX_LOGGED(ASFileSysTable, pathFromText);
    VLX_LOGGED(ASFileSysTable, pathText);
    VLX_LOGGED(ASFileSysTable, copyPath);
    VLX_LOGGED(ASFileSysTable, releasePath);
    VLX_LOGGED(ASFileSysTable, documentPath);
    VLX_LOGGED(ASFileSysTable, pathFromASText);
    VLX_LOGGED(ASFileSysTable, pathGetASText);
    VLX_LOGGED(ASFileSysTable, pathToDIPath);
    VLX_LOGGED(ASFileSysTable, fileAcquirePathName);
    return logged;
}
// Kept by hand and not derived from the list, so it has to change together with it: a tenth
// VLX_LOGGED line above would make this 10. LoggedOperationCount hands it out.
constexpr size_t ASFileSysTableLogged = 9;

// Every operation of the table; a new one must be added here to be logged.
ASExtraTable MakeASExtraLogged(const ASExtraTable& original)
{
    ASExtraTable logged = original;
    const char* name = ASExtraTableName;
    VLX_LOGGED(ASExtraTable, TextNew);
    VLX_LOGGED(ASExtraTable, TextFromUnicode);
    VLX_LOGGED(ASExtraTable, TextFromUtf8);
    VLX_LOGGED(ASExtraTable, TextFromEncoded);
    VLX_LOGGED(ASExtraTable, TextFromPdfText);
    VLX_LOGGED(ASExtraTable, TextSetUnicode);
    VLX_LOGGED(ASExtraTable, TextSetUtf8);
    VLX_LOGGED(ASExtraTable, TextCat);
    VLX_LOGGED(ASExtraTable, TextDup);
    VLX_LOGGED(ASExtraTable, TextGetUnicode);
    VLX_LOGGED(ASExtraTable, TextLength);
    VLX_LOGGED(ASExtraTable, TextGetUtf8Copy);
    VLX_LOGGED(ASExtraTable, TextGetPdfTextCopy);
    VLX_LOGGED(ASExtraTable, TextIsEmpty);
    VLX_LOGGED(ASExtraTable, TextDestroy);
    return logged;
}
constexpr size_t ASExtraTableLogged = 15;

// Every operation of the table; a new one must be added here to be logged.
PDModelTable MakePDModelLogged(const PDModelTable& original)
{
    PDModelTable logged = original;
    const char* name = PDModelTableName;
    VLX_LOGGED(PDModelTable, DocCreate);
    VLX_LOGGED(PDModelTable, DocOpen);
    VLX_LOGGED(PDModelTable, DocClose);
    VLX_LOGGED(PDModelTable, DocGetNumPages);
    VLX_LOGGED(PDModelTable, DocGetFile);
    VLX_LOGGED(PDModelTable, DocGetFlags);
    VLX_LOGGED(PDModelTable, DocSetFlags);
    VLX_LOGGED(PDModelTable, DocClearFlags);
    VLX_LOGGED(PDModelTable, DocPermRequest);
    VLX_LOGGED(PDModelTable, DocGetVersion);
    VLX_LOGGED(PDModelTable, DocGetCosDoc);
    VLX_LOGGED(PDModelTable, DocSave);
    VLX_LOGGED(PDModelTable, DocAcquirePage);
    VLX_LOGGED(PDModelTable, DocCreatePage);
    VLX_LOGGED(PDModelTable, PageRelease);
    VLX_LOGGED(PDModelTable, PageGetDoc);
    VLX_LOGGED(PDModelTable, PageGetNumber);
    VLX_LOGGED(PDModelTable, PageGetCosObj);
    VLX_LOGGED(PDModelTable, PageGetMediaBox);
    VLX_LOGGED(PDModelTable, PageGetCropBox);
    VLX_LOGGED(PDModelTable, PageGetBox);
    VLX_LOGGED(PDModelTable, PageSetBox);
    VLX_LOGGED(PDModelTable, PageGetRotate);
    VLX_LOGGED(PDModelTable, PageSetRotate);
    VLX_LOGGED(PDModelTable, PageNotifyContentsDidChange);
    VLX_LOGGED(PDModelTable, PageGetDefaultMatrix);
    VLX_LOGGED(PDModelTable, PageGetNumAnnots);
    VLX_LOGGED(PDModelTable, PageEnumInks);
    VLX_LOGGED(PDModelTable, DocEnumResources);
    VLX_LOGGED(PDModelTable, DocGetTrapped);
    VLX_LOGGED(PDModelTable, DocSetTrapped);
    VLX_LOGGED(PDModelTable, DocGetInfo);
    VLX_LOGGED(PDModelTable, DocSetInfo);
    VLX_LOGGED(PDModelTable, DocHasOC);
    VLX_LOGGED(PDModelTable, DocGetOCGs);
    VLX_LOGGED(PDModelTable, DocGetNumOCGs);
    VLX_LOGGED(PDModelTable, OCGCreate);
    VLX_LOGGED(PDModelTable, OCGFromCosObj);
    VLX_LOGGED(PDModelTable, OCGGetCosObj);
    VLX_LOGGED(PDModelTable, OCGGetName);
    VLX_LOGGED(PDModelTable, OCGSetIntent);
    VLX_LOGGED(PDModelTable, OCGSetInitialState);
    VLX_LOGGED(PDModelTable, DocGetOCContext);
    VLX_LOGGED(PDModelTable, OCGGetCurrentState);
    VLX_LOGGED(PDModelTable, OCGSetCurrentState);
    VLX_LOGGED(PDModelTable, DocGetOCConfig);
    VLX_LOGGED(PDModelTable, OCConfigGetOCGOrder);
    VLX_LOGGED(PDModelTable, OCConfigSetOCGOrder);
    VLX_LOGGED(PDModelTable, OCConfigSetInitState);
    VLX_LOGGED(PDModelTable, OCMDCreate);
    VLX_LOGGED(PDModelTable, OCMDGetCosObj);
    VLX_LOGGED(PDModelTable, PageDrawContentsToMemory);
    return logged;
}
// Tally by prefix: 24 Doc, 15 Page, 8 OCG, 3 OCConfig and 2 OCMD operations. The Doc and Page
// entries are spread over several places in the list, so count them all when checking.
constexpr size_t PDModelTableLogged = 52;

// Every operation of the table; a new one must be added here to be logged.
CosTable MakeCosLogged(const CosTable& original)
{
    CosTable logged = original;
    const char* name = CosTableName;
    VLX_LOGGED(CosTable, ObjGetDoc);
    VLX_LOGGED(CosTable, ObjGetType);
    VLX_LOGGED(CosTable, ObjEqual);
    VLX_LOGGED(CosTable, ObjIsIndirect);
    VLX_LOGGED(CosTable, ObjGetID);
    VLX_LOGGED(CosTable, ObjGetGeneration);
    VLX_LOGGED(CosTable, ObjCopy);
    VLX_LOGGED(CosTable, ObjDestroy);
    VLX_LOGGED(CosTable, NewNull);
    VLX_LOGGED(CosTable, NewInteger);
    VLX_LOGGED(CosTable, NewFixed);
    VLX_LOGGED(CosTable, NewReal);
    VLX_LOGGED(CosTable, NewBoolean);
    VLX_LOGGED(CosTable, NewName);
    VLX_LOGGED(CosTable, NewString);
    VLX_LOGGED(CosTable, NewArray);
    VLX_LOGGED(CosTable, NewDict);
    VLX_LOGGED(CosTable, NewStream);
    VLX_LOGGED(CosTable, IntegerValue);
    VLX_LOGGED(CosTable, FixedValue);
    VLX_LOGGED(CosTable, RealValue);
    VLX_LOGGED(CosTable, BooleanValue);
    VLX_LOGGED(CosTable, NameValue);
    VLX_LOGGED(CosTable, StringValue);
    VLX_LOGGED(CosTable, StringBytesCopy);
    VLX_LOGGED(CosTable, DictGet);
    VLX_LOGGED(CosTable, DictPut);
    VLX_LOGGED(CosTable, DictRemove);
    VLX_LOGGED(CosTable, DictKnown);
    VLX_LOGGED(CosTable, DictLength);
    VLX_LOGGED(CosTable, DictEnum);
    VLX_LOGGED(CosTable, ArrayLength);
    VLX_LOGGED(CosTable, ArrayGet);
    VLX_LOGGED(CosTable, ArrayPut);
    VLX_LOGGED(CosTable, ArrayInsert);
    VLX_LOGGED(CosTable, ArrayRemoveNth);
    VLX_LOGGED(CosTable, StreamDict);
    VLX_LOGGED(CosTable, StreamLength);
    VLX_LOGGED(CosTable, StreamOpenStm);
    VLX_LOGGED(CosTable, MemStmOpen);
    VLX_LOGGED(CosTable, FileStmOpen);
    VLX_LOGGED(CosTable, StmRead);
    VLX_LOGGED(CosTable, StmGetLength);
    VLX_LOGGED(CosTable, StmClose);
    VLX_LOGGED(CosTable, DocGetRoot);
    VLX_LOGGED(CosTable, DocGetInfoDict);
    VLX_LOGGED(CosTable, DocGetObjByID);
    VLX_LOGGED(CosTable, DocGetPDDoc);
    return logged;
}
// Tally in list order: 8 Obj, 10 New, 7 value readers, 6 Dict, 5 Array, 3 Stream, 5 Stm including
// the two that open one, and 4 Doc.
constexpr size_t CosTableLogged = 48;

// Every operation of the table; a new one must be added here to be logged.
PDFEditWriteTable MakePDFEditWriteLogged(const PDFEditWriteTable& original)
{
    PDFEditWriteTable logged = original;
    const char* name = PDFEditWriteTableName;
    VLX_LOGGED(PDFEditWriteTable, ObjectAcquire);
    VLX_LOGGED(PDFEditWriteTable, ObjectRelease);
    VLX_LOGGED(PDFEditWriteTable, ContentCreate);
    VLX_LOGGED(PDFEditWriteTable, ContentAddElem);
    VLX_LOGGED(PDFEditWriteTable, ContentRemoveElem);
    VLX_LOGGED(PDFEditWriteTable, ElementSetMatrix);
    VLX_LOGGED(PDFEditWriteTable, ElementSetClip);
    VLX_LOGGED(PDFEditWriteTable, ElementSetGState);
    VLX_LOGGED(PDFEditWriteTable, ElementSetOCMD);
    VLX_LOGGED(PDFEditWriteTable, PathCreate);
    VLX_LOGGED(PDFEditWriteTable, PathSetData);
    VLX_LOGGED(PDFEditWriteTable, PathAddSegment);
    VLX_LOGGED(PDFEditWriteTable, PathSetPaintOp);
    VLX_LOGGED(PDFEditWriteTable, ClipCreate);
    VLX_LOGGED(PDFEditWriteTable, ClipAddElem);
    VLX_LOGGED(PDFEditWriteTable, FormCreateFromCosObj);
    VLX_LOGGED(PDFEditWriteTable, ImageCreateFromCosObj);
    VLX_LOGGED(PDFEditWriteTable, ImageCreate);
    VLX_LOGGED(PDFEditWriteTable, ImageSetSMask);
    VLX_LOGGED(PDFEditWriteTable, ImageGetCosObj);
    VLX_LOGGED(PDFEditWriteTable, ContainerCreate);
    VLX_LOGGED(PDFEditWriteTable, ContainerSetContent);
    VLX_LOGGED(PDFEditWriteTable, ColorSpaceCreateFromName);
    VLX_LOGGED(PDFEditWriteTable, ColorSpaceCreateFromCosObj);
    VLX_LOGGED(PDFEditWriteTable, ColorSpaceCreateSeparation);
    VLX_LOGGED(PDFEditWriteTable, ColorSpaceCreateICCBased);
    VLX_LOGGED(PDFEditWriteTable, FontCreateFromSysFont);
    VLX_LOGGED(PDFEditWriteTable, FontEmbedNow);
    VLX_LOGGED(PDFEditWriteTable, FontEncodeText);
    VLX_LOGGED(PDFEditWriteTable, TextCreate);
    VLX_LOGGED(PDFEditWriteTable, TextAddRun);
    VLX_LOGGED(PDFEditWriteTable, TextAddGlyphs);
    VLX_LOGGED(PDFEditWriteTable, ExtGStateCreateNew);
    VLX_LOGGED(PDFEditWriteTable, ExtGStateSetOPFill);
    VLX_LOGGED(PDFEditWriteTable, ExtGStateSetOPStroke);
    VLX_LOGGED(PDFEditWriteTable, ExtGStateSetOPM);
    return logged;
}
// Tally in list order: 2 Object, 3 Content, 4 Element, 4 Path, 2 Clip, 1 Form, 4 Image, 2
// Container, 4 ColorSpace, 3 Font, 3 Text and 4 ExtGState.
constexpr size_t PDFEditWriteTableLogged = 36;

// Every operation of the table; a new one must be added here to be logged.
PDFEditReadTable MakePDFEditReadLogged(const PDFEditReadTable& original)
{
    PDFEditReadTable logged = original;
    const char* name = PDFEditReadTableName;
    VLX_LOGGED(PDFEditReadTable, ObjectGetType);
    VLX_LOGGED(PDFEditReadTable, ContentGetNumElems);
    VLX_LOGGED(PDFEditReadTable, ContentGetElem);
    VLX_LOGGED(PDFEditReadTable, ElementGetMatrix);
    VLX_LOGGED(PDFEditReadTable, ElementGetClip);
    VLX_LOGGED(PDFEditReadTable, ElementGetGState);
    VLX_LOGGED(PDFEditReadTable, ElementGetOCMD);
    VLX_LOGGED(PDFEditReadTable, PathGetData);
    VLX_LOGGED(PDFEditReadTable, PathGetPaintOp);
    VLX_LOGGED(PDFEditReadTable, ClipGetNumElems);
    VLX_LOGGED(PDFEditReadTable, ClipGetElem);
    VLX_LOGGED(PDFEditReadTable, FormGetCosObj);
    VLX_LOGGED(PDFEditReadTable, ContainerGetMCTag);
    VLX_LOGGED(PDFEditReadTable, ContainerGetContent);
    VLX_LOGGED(PDFEditReadTable, ColorSpaceGetNumComps);
    VLX_LOGGED(PDFEditReadTable, ColorSpaceGetName);
    VLX_LOGGED(PDFEditReadTable, ColorSpaceGetCosObj);
    VLX_LOGGED(PDFEditReadTable, FontIsMultiByte);
    VLX_LOGGED(PDFEditReadTable, FontGetCodeWidth);
    VLX_LOGGED(PDFEditReadTable, TextGetNumRuns);
    VLX_LOGGED(PDFEditReadTable, TextRunGetMatrix);
    VLX_LOGGED(PDFEditReadTable, TextRunGetAdvance);
    VLX_LOGGED(PDFEditReadTable, TextRunGetFont);
    return logged;
}
// Tally in list order: 1 Object, 2 Content, 4 Element, 2 Path, 2 Clip, 1 Form, 2 Container, 3
// ColorSpace, 2 Font and 4 Text.
constexpr size_t PDFEditReadTableLogged = 23;

// Every operation of the table; a new one must be added here to be logged.
PagePDEContentTable MakePagePDEContentLogged(const PagePDEContentTable& original)
{
    PagePDEContentTable logged = original;
    const char* name = PagePDEContentTableName;
    VLX_LOGGED(PagePDEContentTable, PageAcquirePDEContent);
    VLX_LOGGED(PagePDEContentTable, PageSetPDEContent);
    VLX_LOGGED(PagePDEContentTable, PageReleasePDEContent);
    return logged;
}
constexpr size_t PagePDEContentTableLogged = 3;

// Every operation of the table; a new one must be added here to be logged.
PDMetadataTable MakePDMetadataLogged(const PDMetadataTable& original)
{
    PDMetadataTable logged = original;
    const char* name = PDMetadataTableName;
    VLX_LOGGED(PDMetadataTable, DocGetXAPMetadata);
    VLX_LOGGED(PDMetadataTable, DocSetXAPMetadata);
    VLX_LOGGED(PDMetadataTable, DocGetXAPMetadataProperty);
    VLX_LOGGED(PDMetadataTable, DocSetXAPMetadataProperty);
    VLX_LOGGED(PDMetadataTable, CosObjGetXAPMetadata);
    VLX_LOGGED(PDMetadataTable, CosObjSetXAPMetadata);
    return logged;
}
constexpr size_t PDMetadataTableLogged = 6;

// Every operation of the table; a new one must be added here to be logged.
PDSysFontTable MakePDSysFontLogged(const PDSysFontTable& original)
{
    PDSysFontTable logged = original;
    const char* name = PDSysFontTableName;
    VLX_LOGGED(PDSysFontTable, FindSysFont);
    VLX_LOGGED(PDSysFontTable, SysFontGetAttrs);
    VLX_LOGGED(PDSysFontTable, EnumSysFonts);
    VLX_LOGGED(PDSysFontTable, SysFontGetFilePath);
    VLX_LOGGED(PDSysFontTable, SysFontVerifyEncoding);
    return logged;
}
constexpr size_t PDSysFontTableLogged = 5;

#undef VLX_LOGGED

} // namespace

// Passing null turns logging off. A call already under way on another thread may have loaded the
// previous logger and can still invoke it after this returns, so that logger must stay callable.
void SetPdfCallLogger(PdfCallLogger logger)
{
    callLogger.store(logger);
}

// Returns the same object each time, so callers may keep the reference. Only calls made through
// this table are logged; calls through the viewer's own table bypass the logger.
const ASFileSysTable& LoggedASFileSysTable()
{
    // A function-local static is initialised once, and threads arriving during the first call wait
    // for it. The names and original pointers are therefore complete before anyone can call
    // through the table, and Run reads them without a lock.
    static const ASFileSysTable table = MakeASFileSysLogged(FileSysTable());
    return table;
}

const ASExtraTable& LoggedASExtraTable()
{
    static const ASExtraTable table = MakeASExtraLogged(ExtraTable());
    return table;
}

const PDModelTable& LoggedPDModelTable()
{
    // If building a name throws, the static stays uninitialised and the next call builds the table
    // again, writing the same statics anew.
    static const PDModelTable table = MakePDModelLogged(ModelTable());
    return table;
}

const CosTable& LoggedCosTable()
{
    static const CosTable table = MakeCosLogged(CosTableImpl());
    return table;
}

const PDFEditWriteTable& LoggedPDFEditWriteTable()
{
    static const PDFEditWriteTable table = MakePDFEditWriteLogged(EditWriteTable());
    return table;
}

const PDFEditReadTable& LoggedPDFEditReadTable()
{
    static const PDFEditReadTable table = MakePDFEditReadLogged(EditReadTable());
    return table;
}

const PagePDEContentTable& LoggedPagePDEContentTable()
{
    static const PagePDEContentTable table = MakePagePDEContentLogged(PageContentTable());
    return table;
}

const PDMetadataTable& LoggedPDMetadataTable()
{
    static const PDMetadataTable table = MakePDMetadataLogged(MetadataTable());
    return table;
}

// A further table needs all four parts that this one has: a Make function, a count, an accessor
// like this and a branch in LoggedOperationCount.
const PDSysFontTable& LoggedPDSysFontTable()
{
    static const PDSysFontTable table = MakePDSysFontLogged(SysFontTable());
    return table;
}

// Reads only the constants, so it neither builds a table nor depends on one having been requested.
size_t LoggedOperationCount(const char* tableName)
{
    // A std::string must not be built from a null pointer, hence the substitution. It also makes
    // the comparisons below go by characters and not by address, so the caller may pass its own
    // copy of a name.
    const std::string name = tableName ? tableName : "";
    if (name == ASFileSysTableName)
        return ASFileSysTableLogged;
    if (name == ASExtraTableName)
        return ASExtraTableLogged;
    if (name == PDModelTableName)
        return PDModelTableLogged;
    if (name == CosTableName)
        return CosTableLogged;
    if (name == PDFEditWriteTableName)
        return PDFEditWriteTableLogged;
    if (name == PDFEditReadTableName)
        return PDFEditReadTableLogged;
    if (name == PagePDEContentTableName)
        return PagePDEContentTableLogged;
    if (name == PDMetadataTableName)
        return PDMetadataTableLogged;
    if (name == PDSysFontTableName)
        return PDSysFontTableLogged;
    // A name that matches no table gives zero rather than an error, so a table left out of the
    // chain above looks as if nothing in it were logged.
    return 0;
}

} // namespace viewerpdf
