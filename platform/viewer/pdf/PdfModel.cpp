#include "PdfModel.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

namespace viewerpdf {
namespace {

// The integer a number is written as, when it is whole.
bool WholeNumber(double value, long long& whole)
{
    const double rounded = std::round(value);
    if (std::fabs(value - rounded) < 1e-9 && std::fabs(rounded) < 1e15) {
        whole = static_cast<long long>(rounded);
        return true;
    }
    return false;
}

// qpdf formats a real through a string stream with its own locale for
// every number, which showed in every placement; std::to_chars gives the
// same text (fixed, five places, trailing zeros and point dropped) without
// it. False for a value to_chars cannot write that way.
bool RealText(double value, std::string& digits)
{
    char text[48];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 5);
    if (!std::isfinite(value) || error != std::errc())
        return false;
    digits.assign(text, end);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (digits.size() > 1 && digits.back() == '.')
        digits.pop_back();
    return true;
}

} // namespace

} // namespace viewerpdf

namespace hostsdk {

CosObj CosDocRec::Wrap(QPDFObjectHandle obj)
{
    // Only objects of this document are interned: a foreign handle never
    // reaches here, and a replaced object gets a fresh handle.
    if (obj.isIndirect() && obj.getOwningQPDF() == qpdf.get()) {
        auto& slot = indirect[obj.getObjGen()];
        if (slot == nullptr || !slot->obj.isSameObjectAs(obj)) {
            arena.push_back(CosObjRec{this, std::move(obj)});
            slot = &arena.back();
        }
        return slot;
    }
    arena.push_back(CosObjRec{this, std::move(obj)});
    return &arena.back();
}

CosObj CosDocRec::Null()
{
    if (null == nullptr) {
        arena.push_back(CosObjRec{this, QPDFObjectHandle::newNull()});
        null = &arena.back();
    }
    return null;
}

CosObj CosDocRec::Name(const std::string& name)
{
    const auto found = nameObjects.find(name);
    if (found != nameObjects.end())
        return found->second;
    arena.push_back(CosObjRec{this, QPDFObjectHandle::newName(name)});
    CosObj made = &arena.back();
    if (nameObjects.size() < NumberObjects::Limit)
        nameObjects.emplace(name, made);
    return made;
}

QPDFObjectHandle NumberObjects::Integer(long long value)
{
    const auto found = integers.find(value);
    if (found != integers.end())
        return found->second;
    QPDFObjectHandle made = QPDFObjectHandle::newInteger(value);
    if (Size() < Limit)
        integers.emplace(value, made);
    return made;
}

QPDFObjectHandle NumberObjects::Real(double value)
{
    // Keyed by the written text: 0 and -0, or values that differ past the
    // fifth place, are different objects exactly when their text differs.
    std::string digits;
    if (!viewerpdf::RealText(value, digits))
        return viewerpdf::RealObject(value);
    const auto found = reals.find(digits);
    if (found != reals.end())
        return found->second;
    QPDFObjectHandle made = QPDFObjectHandle::newReal(digits);
    if (Size() < Limit)
        reals.emplace(std::move(digits), made);
    return made;
}

QPDFObjectHandle NumberObjects::FixedReal(int32_t value)
{
    const auto found = fixedReals.find(value);
    if (found != fixedReals.end())
        return found->second;
    QPDFObjectHandle made = Real(viewerpdf::FromFixed(value));
    if (Size() < Limit)
        fixedReals.emplace(value, made);
    return made;
}

QPDFObjectHandle BoxArrays::Array(const FixedRect& box, NumberObjects& numbers)
{
    for (const KeptBox& k : kept)
        if (k.box.left == box.left && k.box.bottom == box.bottom && k.box.right == box.right &&
            k.box.top == box.top)
            return QPDFObjectHandle::newArray(k.items);
    std::vector<QPDFObjectHandle> items{
        numbers.Number(viewerpdf::FromFixed(std::min(box.left, box.right))),
        numbers.Number(viewerpdf::FromFixed(std::min(box.bottom, box.top))),
        numbers.Number(viewerpdf::FromFixed(std::max(box.left, box.right))),
        numbers.Number(viewerpdf::FromFixed(std::max(box.bottom, box.top)))};
    auto made = QPDFObjectHandle::newArray(items);
    if (kept.size() < Kept)
        kept.push_back({box, std::move(items)});
    else {
        kept[next] = {box, std::move(items)};
        next = (next + 1) % Kept;
    }
    return made;
}

QPDFObjectHandle NumberObjects::Number(double value)
{
    long long whole = 0;
    if (viewerpdf::WholeNumber(value, whole))
        return Integer(whole);
    return Real(value);
}

} // namespace hostsdk

namespace viewerpdf {

void RethrowAsHostError()
{
    try {
        throw;
    } catch (const HostError&) {
        throw;
    } catch (const QPDFExc& e) {
        // qpdf reports damage it could not repair with the file and offset in
        // its message; keep the message whole for the user.
        throw HostError(hostsdk::ErrPdfDamaged, e.what());
    } catch (const std::bad_alloc&) {
        throw HostError(hostsdk::ErrPdfGeneral, "out of memory");
    } catch (const std::exception& e) {
        throw HostError(hostsdk::ErrPdfGeneral, e.what());
    } catch (...) {
        throw HostError(hostsdk::ErrPdfGeneral, "unknown error in the PDF library");
    }
}

void Fail(int32_t code, const std::string& text)
{
    throw HostError(code, text);
}

void Fail(int32_t code, const char* text)
{
    throw HostError(code, text);
}

hostsdk::Fixed ToFixed(double points)
{
    const double scaled = points * 65536.0;
    if (!std::isfinite(scaled) || scaled > 2147483647.0 || scaled < -2147483648.0)
        throw HostError(hostsdk::ErrPdfFixedRange,
                        "length out of range: " + std::to_string(points) + " pt");
    return static_cast<hostsdk::Fixed>(std::llround(scaled));
}

QPDFObjectHandle NumberObject(double value)
{
    long long whole = 0;
    if (WholeNumber(value, whole))
        return QPDFObjectHandle::newInteger(whole);
    return RealObject(value);
}

QPDFObjectHandle RealObject(double value)
{
    std::string digits;
    if (!RealText(value, digits))
        return QPDFObjectHandle::newReal(value, 5, true);
    return QPDFObjectHandle::newReal(digits);
}

std::string PdfName(const char* name)
{
    Require(name != nullptr && *name != 0, hostsdk::ErrPdfBadParameter, "empty PDF name");
    if (name[0] == '/')
        return std::string(name);
    // Built in place: every dictionary call of the plug-in passes through.
    const size_t length = std::strlen(name);
    std::string out(length + 1, '/');
    std::memcpy(out.data() + 1, name, length);
    return out;
}

bool FindPageAttribute(QPDFObjectHandle page, const std::string& key, QPDFObjectHandle& value)
{
    // qpdf's page helper answers the same, but makes a null object with a
    // description for every key it looks up and does not find (a page
    // without a crop box or a rotation: most pages), several per question,
    // and a set for the walk up the tree. This asks whether a key is there
    // before taking it. A form or a damaged page goes to qpdf.
    if (!page.isDictionary()) {
        QPDFObjectHandle found = QPDFPageObjectHelper(page).getAttribute(key, false);
        if (found.isNull())
            return false;
        value = found;
        return true;
    }
    if (page.hasKey(key)) {
        value = page.getKey(key);
        return true;
    }
    if (key != "/MediaBox" && key != "/CropBox" && key != "/Resources" && key != "/Rotate")
        return false;
    // Page trees are shallow; a parent chain that loops ends at the limit
    // with nothing found, as it would at the first node met twice.
    constexpr int MaxDepth = 256;
    static const std::string parentKey = "/Parent";
    QPDFObjectHandle node = page;
    for (int depth = 0; depth < MaxDepth && node.hasKey(parentKey); ++depth) {
        node = node.getKey(parentKey);
        if (!node.isDictionary())
            return false;
        if (node.hasKey(key)) {
            value = node.getKey(key);
            return true;
        }
    }
    return false;
}

QPDFObjectHandle PageAttribute(QPDFObjectHandle page, const std::string& key)
{
    QPDFObjectHandle value;
    return FindPageAttribute(page, key, value) ? value : QPDFObjectHandle::newNull();
}

bool RectangleOf(QPDFObjectHandle array, double& left, double& bottom, double& right, double& top)
{
    // qpdf's own test and conversion read the array twice over, at several
    // times the cost of this.
    if (!array.isArray() || array.getArrayNItems() != 4)
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i)
        if (!array.getArrayItem(i).getValueAsNumber(v[i]))
            return false;
    left = std::min(v[0], v[2]);
    right = std::max(v[0], v[2]);
    bottom = std::min(v[1], v[3]);
    top = std::max(v[1], v[3]);
    return true;
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        uint32_t c = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            bool ok = i + len <= text.size();
            uint32_t v = b & (0x7F >> len);
            for (size_t k = 1; ok && k < len; ++k) {
                const auto cb = static_cast<unsigned char>(text[i + k]);
                ok = (cb & 0xC0) == 0x80;
                v = (v << 6) | (cb & 0x3F);
            }
            static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && v >= least[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF))
                c = v;
            else
                len = 1; // resynchronise on the next byte
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += len;
    }
    return out;
}

} // namespace viewerpdf
