#pragma once
// The records behind the opaque handles of the viewer's PDF tables, and the
// helpers every table implementation shares. Only this library sees them.

#include "hostsdk/HostPdfTables.h"
#include "RecentTexts.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <deque>
#include <map>
#include <unordered_map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hostsdk {

struct HostTextRec {
    std::u16string text;
};

struct PathNameRec {
    std::string utf8;
};

struct HostFileRec {
    std::string utf8;
};

struct CosObjRec {
    CosDocRec* doc = nullptr;
    QPDFObjectHandle obj;
};

// A byte stream: memory, a file read whole, or a stream object's data read
// on first use. A raw stream of a whole object remembers its source so that
// a new stream made from it can pipe the data when the document is saved.
struct HostStreamRec {
    std::string data;
    size_t pos = 0;
    bool loaded = true;
    std::shared_ptr<QPDF> sourceQpdf; // keeps the source readable
    QPDFObjectHandle source;
    bool decoded = false;

    void Load();
};

struct PDOCGRec {
    DocumentRec* doc = nullptr;
    QPDFObjectHandle dict;
};

struct PDOCMDRec {
    DocumentRec* doc = nullptr;
    QPDFObjectHandle dict;
};

struct PDOCContextRec {
    DocumentRec* doc = nullptr;
    bool loaded = false;
    std::map<QPDFObjGen, bool> states;
};

struct PDOCConfigRec {
    DocumentRec* doc = nullptr;
    QPDFObjectHandle dict;
};

// The direct numbers of one document, one object a value. A number object
// is never changed in place, and a save writes it the same wherever it
// stands, so the arrays and dictionaries that hold equal numbers (every
// placed form's matrix and box, every sheet's boxes) can share it: an export
// of thousands of pages made a new object for each, most of its memory a
// page. Never for an object made indirect, which would turn every holder
// into a reference. The table stops growing at its limit; later values get
// objects of their own.
class NumberObjects {
public:
    static constexpr size_t Limit = 4096;

    QPDFObjectHandle Integer(long long value);
    // As RealObject.
    QPDFObjectHandle Real(double value);
    // As NumberObject.
    QPDFObjectHandle Number(double value);
    // As Real of the fixed value in points; the object Real gives for it.
    QPDFObjectHandle FixedReal(int32_t value);
    size_t Size() const { return integers.size() + reals.size() + fixedReals.size(); }

private:
    std::unordered_map<long long, QPDFObjectHandle> integers;
    std::unordered_map<std::string, QPDFObjectHandle> reals;
    // Keyed by the fixed value itself: the plug-in gives every box and
    // matrix as fixed values, and this skips writing each one as text only
    // to find it.
    std::unordered_map<int32_t, QPDFObjectHandle> fixedReals;
};

// The box arrays a document's pages were given lately. An output's sheets
// are mostly of one size with the same trim and bleed boxes, and building an
// array from its four numbers cost more than the page it went into. Each
// page still gets an array of its own (made from the kept numbers, which
// are shared as NumberObjects shares them), so that a box changed in place
// changes one page.
class BoxArrays {
public:
    static constexpr size_t Kept = 8;

    // A new array of the box's numbers, lower left corner first.
    QPDFObjectHandle Array(const FixedRect& box, NumberObjects& numbers);

private:
    struct KeptBox {
        FixedRect box;
        std::vector<QPDFObjectHandle> items;
    };
    std::vector<KeptBox> kept;
    size_t next = 0;
};

// The object side of a document. Object handles live in an arena owned by
// the document, so a handle stays valid until the document is closed and
// the plug-in never frees one.
struct CosDocRec {
    std::shared_ptr<QPDF> qpdf;
    DocumentRec* pd = nullptr;
    std::deque<CosObjRec> arena;
    // An indirect object keeps one handle, however often it is asked for.
    std::map<QPDFObjGen, CosObj> indirect;
    // Names and string bytes handed out; they stay put until the document
    // closes.
    std::set<std::string> names;
    std::deque<std::string> strings;
    NumberObjects numbers;
    BoxArrays boxes;
    // Content streams written lately, by their text.
    viewerpdf::RecentTexts<QPDFObjectHandle> contentStreams;

    CosObj Wrap(QPDFObjectHandle obj);
    // One null handed out for every entry a dictionary lacks: qpdf makes a
    // new object for each such look-up, and the arena would keep them all.
    CosObj Null();
    // One direct name object a name, shared as the numbers are (a name is
    // never changed in place), up to the numbers' limit. qpdf's form, e.g.
    // "/XObject".
    CosObj Name(const std::string& name);

private:
    CosObj null = nullptr;
    std::unordered_map<std::string, CosObj> nameObjects;
};

struct PDPageRec {
    DocumentRec* doc = nullptr;
    QPDFObjectHandle obj;
    int refs = 0;
    PDEObject content = nullptr; // acquired content object, or null
    int contentRefs = 0;
};

struct DocumentRec {
    CosDocRec cos;
    std::unique_ptr<HostFileRec> file; // null until opened from or saved to a file
    int32_t flags = 0;
    // One record per page object handed out; kept until the document closes
    // so that a handle never dangles while the document is open.
    std::map<QPDFObjGen, std::unique_ptr<PDPageRec>> pages;
    std::map<QPDFObjGen, std::unique_ptr<PDOCGRec>> ocgs;
    std::deque<PDOCMDRec> ocmds;
    PDOCContextRec context;
    std::unique_ptr<PDOCConfigRec> config;
    std::string trapped; // backing store of DocGetTrapped's answer

    DocumentRec();
    ~DocumentRec();
    void Touch() { flags |= PDDocNeedsSave; }
};

} // namespace hostsdk

namespace viewerpdf {

using hostsdk::HostError;

// Runs `f`, turning whatever the PDF library or the standard library throws
// into the HostError the plug-in's exception frame expects.
[[noreturn]] void RethrowAsHostError();

template <class F>
auto Guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (...) {
        RethrowAsHostError();
    }
}

[[noreturn]] void Fail(int32_t code, const std::string& text);
[[noreturn]] void Fail(int32_t code, const char* text);
// Checked on every call of the tables (a mark takes a few dozen): the test
// is inline, the failure is not.
inline void Require(bool condition, int32_t code, const char* text)
{
    if (!condition)
        Fail(code, text);
}
inline void Require(bool condition, int32_t code, const std::string& text)
{
    if (!condition)
        Fail(code, text);
}

// Points to 16.16 fixed, rounded to nearest (halves away from zero); a value
// outside the fixed range throws.
hostsdk::Fixed ToFixed(double points);
inline double FromFixed(hostsdk::Fixed v) { return v / 65536.0; }

// A number object with no more digits than the value needs.
QPDFObjectHandle NumberObject(double value);
// A real written as qpdf writes one with five places and trailing zeros
// trimmed.
QPDFObjectHandle RealObject(double value);
// A name or key given as "TrimBox" or "/TrimBox" in qpdf's "/TrimBox" form.
std::string PdfName(const char* name);
// A page's entry (key in qpdf's "/MediaBox" form); a box, "/Resources" or
// "/Rotate" the page lacks comes from its nearest ancestor that has it.
// False, and value untouched, when none has it.
bool FindPageAttribute(QPDFObjectHandle page, const std::string& key, QPDFObjectHandle& value);
// As FindPageAttribute; a null when none has it.
QPDFObjectHandle PageAttribute(QPDFObjectHandle page, const std::string& key);
// The corners of an array of four numbers, smaller coordinates first
// whichever corners it names; false for anything else.
bool RectangleOf(QPDFObjectHandle array, double& left, double& bottom, double& right, double& top);

std::string Utf16ToUtf8(const std::u16string& text);
// Releases a page's content object and everything it holds (used when a
// document closes with content still acquired).
void DropPageContent(hostsdk::PDPageRec& page);
// Gives a new document the XMP dates and ids a viewer gives it.
void GiveNewDocumentMetadata(QPDF& q);
std::u16string Utf8ToUtf16(const std::string& text);

} // namespace viewerpdf
