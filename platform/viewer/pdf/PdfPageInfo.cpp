// Page geometry, inks and resources, and the Info dictionary.

#include "PdfModelOps.h"


#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace viewerpdf {
namespace {

PDPageRec& PageRef(PDPage page)
{
    Require(page != nullptr && page->doc != nullptr, ErrPdfBadParameter, "no page");
    return *page;
}

DocumentRec& DocRef(PDDoc doc)
{
    Require(doc != nullptr, ErrPdfBadParameter, "no document");
    return *doc;
}

// Edges in points; the default of 612 by 792 is 8.5 by 11 inches at 72 points per inch.
struct Box {
    double l = 0, b = 0, r = 612, t = 792;
};

// The page's crop box, else its media box, else US Letter.
Box CropBoxOf(QPDFObjectHandle page)
{
    static const std::string cropKey = "/CropBox";
    static const std::string mediaKey = "/MediaBox";
    Box out;
    QPDFObjectHandle box;
    if (FindPageAttribute(page, cropKey, box) && RectangleOf(box, out.l, out.b, out.r, out.t))
        return out;
    if (FindPageAttribute(page, mediaKey, box) && RectangleOf(box, out.l, out.b, out.r, out.t))
        return out;
    // A fresh box, so that nothing a failed RectangleOf may have left in out is used.
    return Box();
}

// Clockwise quarter turns, 0 to 3, from /Rotate.
int QuarterTurns(QPDFObjectHandle page)
{
    static const std::string rotateKey = "/Rotate";
    QPDFObjectHandle r;
    long long deg = FindPageAttribute(page, rotateKey, r) && r.isNumber()
                        ? static_cast<long long>(r.getNumericValue())
                        : 0;
    // The remainder of a negative number is negative in C++, hence the second step: -90 becomes
    // 270 and gives 3 turns, 450 becomes 90 and gives 1. An angle between quarters is rounded
    // down, 45 giving 0.
    deg = ((deg % 360) + 360) % 360;
    return static_cast<int>(deg / 90);
}

// Colour spaces that name inks, walked through Indexed bases.
void CollectSpotNames(QPDFObjectHandle cs, std::vector<std::pair<std::string, QPDFObjectHandle>>& out,
                      std::set<std::string>& seen, int depth)
{
    // The depth limit ends the recursion when an Indexed space leads back to itself.
    if (depth > 8 || !cs.isArray() || cs.getArrayNItems() < 2 || !cs.getArrayItem(0).isName())
        return;
    const std::string family = cs.getArrayItem(0).getName();
    auto add = [&](const std::string& name) {
        // The four process names are left out because PageEnumInks reports those inks itself; /All
        // and /None are reserved names, not inks.
        if (name == "/All" || name == "/None" || name == "/Cyan" || name == "/Magenta" || name == "/Yellow" ||
            name == "/Black")
            return;
        // The first colour space that names an ink is the one kept with it, and RgbOfSpot later
        // takes the ink's colour from there. The slash is dropped for the caller but stays in the
        // set.
        if (seen.insert(name).second)
            out.emplace_back(name.substr(1), cs);
    };
    if (family == "/Separation" && cs.getArrayItem(1).isName()) {
        add(cs.getArrayItem(1).getName());
    } else if (family == "/DeviceN" && cs.getArrayItem(1).isArray()) {
        auto names = cs.getArrayItem(1);
        for (int i = 0; i < names.getArrayNItems(); ++i)
            if (names.getArrayItem(i).isName())
                add(names.getArrayItem(i).getName());
    } else if (family == "/Indexed") {
        // Element 1 of an Indexed space is its base, so [/Indexed [/Separation /Gold ...] ...]
        // yields Gold on the second pass.
        CollectSpotNames(cs.getArrayItem(1), out, seen, depth + 1);
    }
}

// Walks the resources of a page and of its forms, each indirect object once.
class ResourceWalker {
public:
    // Calls visit for the given dictionary before those of the forms below it. Enter comes last in
    // the test, so a dictionary refused for its depth is not marked as seen.
    template <class Visit>
    void Walk(QPDFObjectHandle resources, Visit&& visit, int depth = 0)
    {
        if (!resources.isDictionary() || depth > 32 || !Enter(resources))
            return;
        visit(resources);
        // Asked before taken: qpdf makes an object for a key it lacks.
        static const std::string xobjectKey = "/XObject";
        if (!resources.hasKey(xobjectKey))
            return;
        auto xobjects = resources.getKey(xobjectKey);
        if (!xobjects.isDictionary())
            return;
        for (const auto& key : xobjects.getKeys()) {
            auto x = xobjects.getKey(key);
            // Enter stops a form that contains itself, directly or through others, from being
            // walked forever. It is asked after the subtype, so only forms are marked here.
            if (x.isStream() && x.getDict().getKey("/Subtype").isNameAndEquals("/Form") && Enter(x))
                Walk(x.getDict().getKey("/Resources"), visit, depth + 1);
        }
    }

    // True when the object should be walked. Direct objects have no number to remember and are let
    // in each time; for them the depth limit is the bound.
    bool Enter(QPDFObjectHandle h)
    {
        return !h.isIndirect() || m_seen.insert(h.getObjGen()).second;
    }

private:
    // Lasts as long as the walker, so resources shared by several pages are visited once when one
    // walker serves them all.
    std::set<QPDFObjGen> m_seen;
};

// Works out a display colour for an ink. Only a Separation space with a DeviceCMYK alternate and
// an exponential function (type 2) is evaluated; other spaces, DeviceN among them, keep the mid
// grey set first.
void RgbOfSpot(QPDFObjectHandle cs, PDPageInk& ink)
{
    ink.red = ink.green = ink.blue = 128;
    if (!cs.isArray() || cs.getArrayNItems() < 4 || !cs.getArrayItem(0).isNameAndEquals("/Separation"))
        return;
    auto alt = cs.getArrayItem(2);
    auto fn = cs.getArrayItem(3);
    if (fn.isStream())
        fn = fn.getDict();
    if (!alt.isNameAndEquals("/DeviceCMYK") || !fn.isDictionary())
        return;
    auto type = fn.getKey("/FunctionType");
    auto c1 = fn.getKey("/C1");
    if (!type.isInteger() || type.getIntValue() != 2 || !c1.isArray() || c1.getArrayNItems() != 4)
        return;
    // /C1 is the function's result at full tint, here the CMYK mix of the solid ink. Values
    // outside 0 to 1 are clamped.
    double v[4];
    for (int i = 0; i < 4; ++i) {
        auto n = c1.getArrayItem(i);
        v[i] = n.isNumber() ? std::clamp(n.getNumericValue(), 0.0, 1.0) : 0.0;
    }
    // Black darkens each channel along with its own ink; adding 0.5 rounds to nearest. For /C1 [0
    // 1 0 0.5], red is 255 * 1 * 0.5 + 0.5 = 128, green 0 and blue 128.
    auto chan = [&](double c) { return static_cast<uint8_t>(255.0 * (1 - c) * (1 - v[3]) + 0.5); };
    ink.red = chan(v[0]);
    ink.green = chan(v[1]);
    ink.blue = chan(v[2]);
}

// Uses malloc because the block passes to the caller. The bytes may contain zeros themselves, so
// the closing one is a convenience and the length is what counts.
char* MallocBytes(const std::string& s)
{
    auto* out = static_cast<char*>(std::malloc(s.size() + 1));
    if (out == nullptr)
        Fail(ErrPdfGeneral, "out of memory");
    std::memcpy(out, s.data(), s.size());
    out[s.size()] = 0;
    return out;
}

// The trailer's /Info has to be an indirect reference, so a new dictionary is made an object
// first. Touch is left to the callers that change an entry.
QPDFObjectHandle InfoDict(QPDF& q, bool create)
{
    auto trailer = q.getTrailer();
    auto info = trailer.getKey("/Info");
    if (!info.isDictionary() && create) {
        info = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    return info;
}

} // namespace

void PageGetDefaultMatrix(PDPage page, FixedMatrix* matrix)
{
    Guarded([&] {
        Require(matrix != nullptr, ErrPdfBadParameter, "no matrix");
        auto& p = PageRef(page);
        Box c = CropBoxOf(p.obj);
        // The page turned clockwise by its rotation, the crop box's lower-left
        // corner of the turned page at the origin.
        double a = 1, b = 0, cc = 0, d = 1, h = -c.l, v = -c.b;
        // A point maps to x' = a*x + c*y + h and y' = b*x + d*y + v. For one turn of a 612 by 792
        // box at the origin, h = 0 and v = 612: the corner (612, 0) goes to (0, 0) and (0, 792) to
        // (792, 612), a landscape page in positive coordinates.
        switch (QuarterTurns(p.obj)) {
        case 1:
            a = 0, b = -1, cc = 1, d = 0, h = -c.b, v = c.r;
            break;
        case 2:
            a = -1, b = 0, cc = 0, d = -1, h = c.r, v = c.t;
            break;
        case 3:
            a = 0, b = 1, cc = -1, d = 0, h = c.t, v = -c.l;
            break;
        default:
            break;
        }
        matrix->a = ToFixed(a);
        matrix->b = ToFixed(b);
        matrix->c = ToFixed(cc);
        matrix->d = ToFixed(d);
        matrix->h = ToFixed(h);
        matrix->v = ToFixed(v);
    });
}

int32_t PageGetNumAnnots(PDPage page)
{
    return Guarded([&] {
        // Asked before taken: qpdf makes an object for a key it lacks.
        auto& p = PageRef(page);
        if (!p.obj.hasKey("/Annots"))
            return 0;
        auto annots = p.obj.getKey("/Annots");
        return annots.isArray() ? annots.getArrayNItems() : 0;
    });
}

// Collects the spot inks first and calls the procedure afterwards, outside the walk and its guard,
// so the callback does not run in the middle of an iteration over the document's dictionaries.
bool PageEnumInks(PDPage page, PDPageInkEnumProc proc, void* clientData, bool)
{
    Require(proc != nullptr, ErrPdfBadParameter, "no procedure");
    std::vector<std::pair<std::string, QPDFObjectHandle>> spots;
    Guarded([&] {
        auto& p = PageRef(page);
        std::set<std::string> seen;
        ResourceWalker walker;
        auto visit = [&](QPDFObjectHandle res) {
            // Shadings and images can carry a colour space of their own that the /ColorSpace
            // resources do not list, so these are searched too.
            for (const char* cat : {"/ColorSpace", "/Shading"}) {
                auto d = res.getKey(cat);
                if (!d.isDictionary())
                    continue;
                for (const auto& key : d.getKeys()) {
                    auto v = d.getKey(key);
                    if (std::strcmp(cat, "/Shading") == 0) {
                        if (v.isStream())
                            v = v.getDict();
                        // A null object makes CollectSpotNames return at once.
                        v = v.isDictionary() ? v.getKey("/ColorSpace") : QPDFObjectHandle::newNull();
                    }
                    CollectSpotNames(v, spots, seen, 0);
                }
            }
            auto x = res.getKey("/XObject");
            if (x.isDictionary())
                for (const auto& key : x.getKeys()) {
                    auto img = x.getKey(key);
                    if (img.isStream() && img.getDict().getKey("/Subtype").isNameAndEquals("/Image"))
                        CollectSpotNames(img.getDict().getKey("/ColorSpace"), spots, seen, 0);
                }
        };
        walker.Walk(PageAttribute(p.obj, "/Resources"), visit);
    });
    static const struct {
        const char* name;
        uint8_t r, g, b;
    } process[] = {{"Cyan", 0, 255, 255}, {"Magenta", 255, 0, 255}, {"Yellow", 255, 255, 0}, {"Black", 0, 0, 0}};
    // The process inks come first and are reported for every page, whether or not the page uses
    // them.
    for (const auto& pi : process) {
        PDPageInk ink;
        ink.colorantName = pi.name;
        ink.isProcess = true;
        ink.red = pi.r;
        ink.green = pi.g;
        ink.blue = pi.b;
        if (!proc(&ink, clientData))
            return false;
    }
    for (const auto& [name, cs] : spots) {
        PDPageInk ink;
        // Points into spots, so the name is valid only during the callback; a procedure that needs
        // it later must copy it.
        ink.colorantName = name.c_str();
        RgbOfSpot(cs, ink);
        if (!proc(&ink, clientData))
            return false;
    }
    return true;
}

// Reports the resources of one category on the pages firstPage to lastPage, zero-based and both
// included, also those of the forms they use. Everything is gathered before the first callback.
bool DocEnumResources(PDDoc doc, int32_t firstPage, int32_t lastPage, const char* category,
                      CosResourceEnumProc proc, void* clientData)
{
    Require(proc != nullptr, ErrPdfBadParameter, "no procedure");
    auto& d = DocRef(doc);
    const std::string cat = Guarded([&] { return PdfName(category); });
    std::vector<std::pair<std::string, QPDFObjectHandle>> found;
    Guarded([&] {
        const auto& pages = d.cos.qpdf->getAllPages();
        const int32_t n = static_cast<int32_t>(pages.size());
        Require(firstPage >= 0 && firstPage <= lastPage && lastPage < n, ErrPdfPageRange,
                "page range outside the document");
        // One walker for the whole range, so a resource dictionary shared by many pages is read
        // once.
        ResourceWalker walker;
        // Needed besides the walker's own set, because different dictionaries can list the same
        // object. It is reported once, under the first key met; direct values are reported at each
        // place.
        std::set<QPDFObjGen> given;
        for (int32_t i = firstPage; i <= lastPage; ++i) {
            auto res = PageAttribute(pages[static_cast<size_t>(i)], "/Resources");
            walker.Walk(res, [&](QPDFObjectHandle r) {
                if (!r.hasKey(cat))
                    return;
                auto dict = r.getKey(cat);
                if (!dict.isDictionary())
                    return;
                for (const auto& key : dict.getKeys()) {
                    auto v = dict.getKey(key);
                    if (v.isIndirect() && !given.insert(v.getObjGen()).second)
                        continue;
                    found.emplace_back(key, v);
                }
            });
        }
    });
    for (const auto& [key, value] : found) {
        CosObj v = d.cos.Wrap(value);
        // The key still has its leading slash, the form newName expects.
        CosObj name = d.cos.Wrap(QPDFObjectHandle::newName(key));
        if (!proc(v, name, clientData))
            return false;
    }
    return true;
}

// The result points into the document record and holds until a later call for the same document
// stores a new value; callers do not free it. Null means no /Info or no usable entry.
const char* DocGetTrapped(PDDoc doc)
{
    return Guarded([&]() -> const char* {
        auto& d = DocRef(doc);
        auto info = InfoDict(*d.cos.qpdf, false);
        if (!info.isDictionary())
            return nullptr;
        auto t = info.getKey("/Trapped");
        // The slash is dropped: /True is returned as "True", the same text a boolean true gives.
        if (t.isName())
            d.trapped = t.getName().substr(1);
        else if (t.isBool()) // older writers store a boolean
            d.trapped = t.getBoolValue() ? "True" : "False";
        else
            return nullptr;
        return d.trapped.c_str();
    });
}

void DocSetTrapped(PDDoc doc, const char* name)
{
    Guarded([&] {
        auto& d = DocRef(doc);
        // Checked before InfoDict may create the dictionary, so a refused name leaves the document
        // unchanged.
        const std::string n = PdfName(name);
        Require(n == "/True" || n == "/False" || n == "/Unknown", ErrPdfBadParameter,
                "the trapped state is True, False or Unknown");
        InfoDict(*d.cos.qpdf, true).replaceKey("/Trapped", QPDFObjectHandle::newName(n));
        d.Touch();
    });
}

char* DocGetInfo(PDDoc doc, const char* key, int32_t* length)
{
    return Guarded([&]() -> char* {
        auto info = InfoDict(*DocRef(doc).cos.qpdf, false);
        if (!info.isDictionary())
            return nullptr;
        auto v = info.getKey(PdfName(key));
        if (!v.isString())
            return nullptr;
        // The raw bytes of the string without any decoding, so the text encoding is the caller's
        // concern. On the null returns above, length is not written.
        const std::string s = v.getStringValue();
        if (length)
            *length = static_cast<int32_t>(s.size());
        return MallocBytes(s);
    });
}

void DocSetInfo(PDDoc doc, const char* key, const char* bytes, int32_t length)
{
    Guarded([&] {
        auto& d = DocRef(doc);
        // A null pointer is accepted with a length of 0 or less and stores an empty string; the
        // key is kept, not removed.
        Require(bytes != nullptr || length <= 0, ErrPdfBadParameter, "no bytes");
        // A negative length means text up to its closing zero: "Ann" with -1 stores 3 bytes, with
        // 2 it stores "An". A length of 0 or more is taken as given, so zeros inside the bytes are
        // kept.
        std::string s = bytes ? std::string(bytes, length < 0 ? std::strlen(bytes) : size_t(length)) : "";
        InfoDict(*d.cos.qpdf, true).replaceKey(PdfName(key), QPDFObjectHandle::newString(s));
        d.Touch();
    });
}

} // namespace viewerpdf
