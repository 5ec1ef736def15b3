#pragma once
// The records behind the opaque handles of the viewer's PDF tables, and the
// helpers every table implementation shares. Only this library sees them.

#include "hostsdk/HostPdfTables.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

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

// The object side of a document. Object handles live in an arena owned by
// the document, so a handle stays valid until the document is closed and
// the plug-in never frees one.
struct CosDocRec {
    std::unique_ptr<QPDF> qpdf;
    DocumentRec* pd = nullptr;
    std::deque<CosObjRec> arena;

    CosObj Wrap(QPDFObjectHandle obj);
};

struct PDPageRec {
    DocumentRec* doc = nullptr;
    QPDFObjectHandle obj;
    int refs = 0;
};

struct DocumentRec {
    CosDocRec cos;
    std::unique_ptr<HostFileRec> file; // null until opened from or saved to a file
    int32_t flags = 0;
    // One record per page object handed out; kept until the document closes
    // so that a handle never dangles while the document is open.
    std::map<QPDFObjGen, std::unique_ptr<PDPageRec>> pages;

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
void Require(bool condition, int32_t code, const char* text);

// Points to 16.16 fixed, rounded to nearest (halves away from zero); a value
// outside the fixed range throws.
hostsdk::Fixed ToFixed(double points);
inline double FromFixed(hostsdk::Fixed v) { return v / 65536.0; }

// A number object with no more digits than the value needs.
QPDFObjectHandle NumberObject(double value);
// A name or key given as "TrimBox" or "/TrimBox" in qpdf's "/TrimBox" form.
std::string PdfName(const char* name);

std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);

} // namespace viewerpdf
