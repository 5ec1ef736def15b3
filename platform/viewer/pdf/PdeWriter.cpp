// Turns a content object into a page's content stream and resources: one
// operator a line, numbers in the C locale, every element in its own q/Q.

#include "PdeModel.h"
#include "RecentTexts.h"


#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <zlib.h>

using namespace hostsdk;

namespace viewerpdf {

namespace {

// Two decimal digits a step: the integer parts of a sheet's coordinates
// have three or four.
constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* WriteWhole(uint64_t value, char* p)
{
    while (value >= 100) {
        const uint64_t pair = value % 100;
        value /= 100;
        p -= 2;
        p[0] = DigitPairs[pair * 2];
        p[1] = DigitPairs[pair * 2 + 1];
    }
    if (value >= 10) {
        p -= 2;
        p[0] = DigitPairs[value * 2];
        p[1] = DigitPairs[value * 2 + 1];
    } else
        *--p = static_cast<char>('0' + value);
    return p;
}

// The decimals of a whole number of units of 10^-Decimals, without their
// trailing zeros, and the integer part before them. The divisors are
// constants, so that no division instruction is needed.
template <int Decimals>
char* WriteUnits(uint64_t units, char* p)
{
    constexpr uint64_t Unit = [] {
        uint64_t u = 1;
        for (int i = 0; i < Decimals; ++i)
            u *= 10;
        return u;
    }();
    uint64_t decimalsPart = units % Unit;
    int digits = decimalsPart == 0 ? 0 : Decimals;
    while (digits > 0 && decimalsPart % 10 == 0) {
        decimalsPart /= 10;
        --digits;
    }
    if (digits > 0) {
        for (int i = 0; i < digits; ++i) {
            *--p = static_cast<char>('0' + decimalsPart % 10);
            decimalsPart /= 10;
        }
        *--p = '.';
    }
    return WriteWhole(units / Unit, p);
}

// Writes a value scaled to whole units of the last decimal into the end of
// buf and gives the first character, when the scaled product certainly
// rounds as the exact value does: its error is below 1e-4 units for values
// under 1e12 units, so a fraction more than 1e-3 away from one half rounds
// to the same whole unit. Null for the rest (ties and near-ties, huge
// values), which take the exact conversion.
char* FormatScaled(double value, int decimals, char* end)
{
    static constexpr double Scales[] = {1.0, 10.0, 100.0, 1000.0, 1e4, 1e5, 1e6};
    if (decimals < 0 || decimals > 6 || !std::isfinite(value))
        return nullptr;
    const double scaled = std::fabs(value) * Scales[decimals];
    if (!(scaled < 1e12))
        return nullptr;
    // The scaled value is not negative and below 2^63: its whole part is
    // the truncation, without a call to floor.
    const uint64_t truncated = static_cast<uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(truncated);
    if (std::fabs(fraction - 0.5) <= 1e-3)
        return nullptr;
    const uint64_t units = truncated + (fraction > 0.5 ? 1 : 0);
    char* p = end;
    switch (decimals) {
    case 0: p = WriteUnits<0>(units, p); break;
    case 1: p = WriteUnits<1>(units, p); break;
    case 2: p = WriteUnits<2>(units, p); break;
    case 3: p = WriteUnits<3>(units, p); break;
    case 4: p = WriteUnits<4>(units, p); break;
    case 5: p = WriteUnits<5>(units, p); break;
    default: p = WriteUnits<6>(units, p); break;
    }
    // A value that rounds to zero has no sign.
    if (value < 0 && units != 0)
        *--p = '-';
    return p;
}

// Appends the value in fixed notation with at most the given decimals,
// without trailing zeros or a negative zero. A sheet's content holds
// thousands of numbers: they go straight into the content's text, and only
// those the quick way cannot round for certain take the exact conversion.
void AppendNumber(std::string& out, double value, int decimals)
{
    char buf[64];
    char* const end = buf + sizeof buf;
    if (const char* quick = FormatScaled(value, decimals, end)) {
        out.append(quick, static_cast<size_t>(end - quick));
        return;
    }
    auto r = std::to_chars(buf, end, value, std::chars_format::fixed, decimals);
    const char* first = buf;
    const char* last = r.ptr;
    if (std::find(first, last, '.') != last) {
        while (last > first && last[-1] == '0')
            --last;
        if (last > first && last[-1] == '.')
            --last;
    }
    if (last - first == 2 && first[0] == '-' && first[1] == '0')
        out += '0';
    else
        out.append(first, static_cast<size_t>(last - first));
}

// Writes a fixed number's value with at most four decimals into the end of
// buf and gives the first character, in whole numbers only: the value is
// a whole number of 65536ths, so ten thousand times it is a whole number
// of 65536ths too, and the remainder tells exactly how it rounds. Null for
// an exact tie, which takes the double conversion (and its rounding).
char* FormatFixedUnits(Fixed value, char* end)
{
    const uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(value))
                                         : static_cast<uint64_t>(value);
    const uint64_t scaled = magnitude * 10000;
    const uint64_t rest = scaled & 0xFFFF;
    if (rest == 0x8000)
        return nullptr;
    const uint64_t units = (scaled >> 16) + (rest > 0x8000 ? 1 : 0);
    char* p = WriteUnits<4>(units, end);
    if (value < 0 && units != 0)
        *--p = '-';
    return p;
}

// Whole numbers (colour components of 0 and 1, most line widths) come out
// as the integers they are.
void AppendFixed(std::string& out, Fixed value)
{
    char buf[32];
    char* const end = buf + sizeof buf;
    if (const char* first = FormatFixedUnits(value, end))
        out.append(first, static_cast<size_t>(end - first));
    else
        AppendNumber(out, FromFixed(value), 4);
}

// A fixed point's two numbers, each followed by a blank, in one append.
void AppendFixedPoint(std::string& out, Fixed x, Fixed y)
{
    char buf[64];
    char* const end = buf + sizeof buf;
    char* p = end;
    *--p = ' ';
    p = FormatFixedUnits(y, p);
    if (p != nullptr) {
        *--p = ' ';
        p = FormatFixedUnits(x, p);
    }
    if (p != nullptr) {
        out.append(p, static_cast<size_t>(end - p));
        return;
    }
    AppendFixed(out, x);
    out += ' ';
    AppendFixed(out, y);
    out += ' ';
}

// Appends a literal without measuring it again.
template <size_t Size>
void Put(std::string& out, const char (&text)[Size])
{
    out.append(text, Size - 1);
}

std::string Format(double value, int decimals)
{
    std::string text;
    AppendNumber(text, value, decimals);
    return text;
}

} // namespace

std::string FormatNumber(double value)
{
    return Format(value, 5);
}

// A fixed number has about 4.8 decimal digits; four keep every value a
// viewer can tell apart while 0.4 stays 0.4.
std::string FormatFixed(Fixed value)
{
    return Format(FromFixed(value), 4);
}

namespace {

bool IsIdentity(const FixedMatrix& m)
{
    return m.a == 0x10000 && m.b == 0 && m.c == 0 && m.d == 0x10000 && m.h == 0 && m.v == 0;
}

// The six numbers of a matrix, each followed by a blank.
void AppendMatrix(std::string& out, const FixedMatrix& m)
{
    for (Fixed value : {m.a, m.b, m.c, m.d, m.h, m.v}) {
        AppendFixed(out, value);
        out += ' ';
    }
}

struct Point {
    double x, y;
};

Point Apply(const FixedMatrix& m, double x, double y)
{
    return {FromFixed(m.a) * x + FromFixed(m.c) * y + FromFixed(m.h),
            FromFixed(m.b) * x + FromFixed(m.d) * y + FromFixed(m.v)};
}

// A point's two numbers, each followed by a blank.
void AppendPoint(std::string& out, Point p)
{
    AppendNumber(out, p.x, 4);
    out += ' ';
    AppendNumber(out, p.y, 4);
    out += ' ';
}

// Path construction operators; coordinates pass through `m` (the identity
// for a path drawn under its own cm, the path's matrix for a clip path).
void WritePathSegments(const std::vector<Fixed>& d, const FixedMatrix& m, std::string& out)
{
    // Under the identity a point is written from its fixed numbers as they
    // are (the same text as through doubles, without their steps).
    const bool plain = IsIdentity(m);
    auto at = [&](size_t i) { return FromFixed(d[i]); };
    auto point = [&](size_t i) {
        if (plain)
            AppendFixedPoint(out, d[i], d[i + 1]);
        else
            AppendPoint(out, Apply(m, at(i), at(i + 1)));
    };
    size_t i = 0;
    while (i < d.size()) {
        const int32_t op = d[i];
        switch (op) {
        case PDEMoveTo:
            point(i + 1);
            Put(out, "m\n");
            i += 3;
            break;
        case PDELineTo:
            point(i + 1);
            Put(out, "l\n");
            i += 3;
            break;
        case PDECurveTo:
            point(i + 1);
            point(i + 3);
            point(i + 5);
            Put(out, "c\n");
            i += 7;
            break;
        case PDECurveToV:
            point(i + 1);
            point(i + 3);
            Put(out, "v\n");
            i += 5;
            break;
        case PDECurveToY:
            point(i + 1);
            point(i + 3);
            Put(out, "y\n");
            i += 5;
            break;
        case PDERect: {
            const double x = at(i + 1), y = at(i + 2), w = at(i + 3), h = at(i + 4);
            if (plain) {
                AppendFixedPoint(out, d[i + 1], d[i + 2]);
                AppendFixedPoint(out, d[i + 3], d[i + 4]);
                Put(out, "re\n");
            } else {
                // A turned rectangle is no longer a re: write its corners.
                AppendPoint(out, Apply(m, x, y));
                Put(out, "m\n");
                AppendPoint(out, Apply(m, x + w, y));
                Put(out, "l\n");
                AppendPoint(out, Apply(m, x + w, y + h));
                Put(out, "l\n");
                AppendPoint(out, Apply(m, x, y + h));
                Put(out, "l\nh\n");
            }
            i += 5;
            break;
        }
        case PDEClosePath:
            Put(out, "h\n");
            i += 1;
            break;
        default:
            Fail(ErrPdfBadObject, "unknown path operator in a path");
        }
    }
}

// The marks of a layout draw the same paths at the same places sheet after
// sheet, and clip to the same sheet: the text of a path is kept by its data
// and matrix, for the thread, so that a repeated path costs a look-up
// instead of its numbers. The text depends on nothing else.
class PathTexts {
public:
    void Append(const std::vector<Fixed>& data, const FixedMatrix& m, std::string& out)
    {
        // Long paths (outlines) seldom repeat and are written as they come.
        if (data.size() > kLongest) {
            WritePathSegments(data, m, out);
            return;
        }
        // Filled as far as used (the rest is not part of the key).
        Fixed key[6 + kLongest];
        key[0] = m.a;
        key[1] = m.b;
        key[2] = m.c;
        key[3] = m.d;
        key[4] = m.h;
        key[5] = m.v;
        std::copy(data.begin(), data.end(), key + 6);
        const std::string_view keyBytes(reinterpret_cast<const char*>(key), (6 + data.size()) * sizeof(Fixed));
        if (const auto found = m_texts.find(keyBytes); found != m_texts.end()) {
            out += found->second;
            return;
        }
        const size_t before = out.size();
        WritePathSegments(data, m, out);
        // A job of many different paths starts afresh now and then instead
        // of holding them all.
        if (m_texts.size() >= kKept)
            m_texts.clear();
        m_texts.emplace(std::string(keyBytes), out.substr(before));
    }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    static constexpr size_t kLongest = 64;
    static constexpr size_t kKept = 1024;
    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> m_texts;
};

void AppendPathText(const std::vector<Fixed>& data, const FixedMatrix& m, std::string& out)
{
    thread_local PathTexts texts;
    texts.Append(data, m, out);
}

class ContentWriter {
public:
    ContentWriter(PDPageRec& page, QPDFObjectHandle resources) : m_page(page), m_res(resources)
    {
        m_qpdf = page.doc->cos.qpdf.get();
    }

    // The page's contents: text of ours between the former content streams.
    std::vector<std::string> texts{std::string()};
    std::vector<QPDFObjectHandle> oldStreams;

    void WriteList(const std::vector<PDEObject>& elems)
    {
        // A container may be given a content that holds the container
        // itself; such a ring has no end to write.
        Require(++m_depth <= 256, ErrPdfBadObject, "containers nested too deep (or holding themselves)");
        for (PDEObject e : elems)
            WriteElement(*e);
        --m_depth;
    }

private:
    std::string& Out() { return texts.back(); }

    void CheckOwner(QPDFObjectHandle h, const char* what)
    {
        QPDF* owner = h.getOwningQPDF();
        if (owner != nullptr && owner != m_qpdf)
            Fail(ErrPdfBadObject, std::string(what) + " of another document placed on a page");
    }

    // The resource name of an object in a category, the same name for the
    // same object on one page.
    const std::string& Name(const char* category, const char* prefix, QPDFObjectHandle obj, const void* key)
    {
        CheckOwner(obj, "an object");
        auto named = m_names.find(std::string_view(prefix));
        if (named == m_names.end())
            named = m_names.emplace(prefix, Names()).first;
        auto& names = named->second;
        const bool indirect = obj.isIndirect();
        auto found = indirect ? names.byObj.find(obj.getObjGen()) : names.byObj.end();
        if (found != names.byObj.end())
            return found->second;
        auto byKey = names.byKey.find(key);
        if (byKey != names.byKey.end())
            return byKey->second;
        Category& dict = CategoryOf(category);
        std::string name;
        do {
            name = std::string("/") + prefix + std::to_string(++names.counter);
        } while (!dict.ours && dict.dict.hasKey(name));
        dict.dict.replaceKey(name, obj);
        std::string& kept = indirect ? names.byObj[obj.getObjGen()] : names.byKey[key];
        kept = std::move(name);
        return kept;
    }

    // A category's dictionary in the page's resources, found or made on
    // first use. Each prefix counts its own names, so a dictionary made here
    // holds no name that a new one could meet; one the page had already is
    // asked.
    struct Category {
        const char* name;
        QPDFObjectHandle dict;
        bool ours = false;
    };

    Category& CategoryOf(const char* category)
    {
        for (Category& known : m_categories)
            if (std::strcmp(known.name, category) == 0)
                return known;
        const std::string key = std::string("/") + category;
        Category made{category, QPDFObjectHandle(), false};
        // Asked first: taking a missing entry makes a null object to throw away.
        if (m_res.hasKey(key))
            made.dict = m_res.getKey(key);
        if (!made.dict.isInitialized() || !made.dict.isDictionary()) {
            made.dict = QPDFObjectHandle::newDictionary();
            m_res.replaceKey(key, made.dict);
            made.ours = true;
        }
        m_categories.push_back(std::move(made));
        return m_categories.back();
    }

    void AppendSpaceName(PDEObjectRec& cs)
    {
        if (cs.space.isName())
            Out() += cs.space.getName();
        else
            Out() += Name("ColorSpace", "VxCS", cs.space, &cs);
    }

    void WriteColour(const PDEColorSpec& spec, bool stroke)
    {
        auto& cs = PdeRef(spec.space, PDEColorSpaceType);
        std::string& out = Out();
        const char* op = nullptr;
        if (cs.family == "DeviceGray")
            op = stroke ? "G\n" : "g\n";
        else if (cs.family == "DeviceRGB")
            op = stroke ? "RG\n" : "rg\n";
        else if (cs.family == "DeviceCMYK")
            op = stroke ? "K\n" : "k\n";
        else {
            AppendSpaceName(cs);
            out += stroke ? " CS\n" : " cs\n";
            op = stroke ? "SCN\n" : "scn\n";
        }
        for (int32_t i = 0; i < cs.comps && i < PDEColorMaxComps; ++i) {
            AppendFixed(out, spec.value.comps[i]);
            out += ' ';
        }
        out += op;
    }

    void WriteGState(const PDEObjectRec& e)
    {
        if (e.hasGState)
            WriteGState(e.gs);
    }

    static bool SameColour(const PDEColorSpec& a, const PDEColorSpec& b)
    {
        return a.space == b.space && std::equal(std::begin(a.value.comps), std::end(a.value.comps),
                                                std::begin(b.value.comps));
    }

    // Every field, set or not: a state that differs anywhere is written anew.
    static bool SameState(const PDEGraphicState& a, const PDEGraphicState& b)
    {
        return a.flags == b.flags && a.extGState == b.extGState && SameColour(a.fill, b.fill) &&
               SameColour(a.stroke, b.stroke) && a.lineWidth == b.lineWidth && a.miterLimit == b.miterLimit &&
               a.flatness == b.flatness && a.lineCap == b.lineCap && a.lineJoin == b.lineJoin &&
               a.dash.phase == b.dash.phase && a.dash.count == b.dash.count &&
               std::equal(std::begin(a.dash.lengths), std::end(a.dash.lengths), std::begin(b.dash.lengths));
    }

    // The marks of a sheet repeat a few graphic states (a line's colour and
    // its white underlay): the text of the last few is kept for the page.
    // The colour spaces and states they name live until the page is written.
    void WriteGState(const PDEGraphicState& gs)
    {
        for (const WrittenState& written : m_states)
            if (SameState(written.gs, gs)) {
                Out() += written.text;
                return;
            }
        std::string& out = Out();
        const size_t before = out.size();
        WriteGStateText(gs);
        if (m_states.size() == KeptStates)
            m_states.erase(m_states.begin());
        m_states.push_back({gs, out.substr(before)});
    }

    void WriteGStateText(const PDEGraphicState& gs)
    {
        if (gs.flags & PDEGSExtGState) {
            auto& egs = PdeRef(gs.extGState, PDEExtGStateType);
            Out() += Name("ExtGState", "VxGS", egs.cos, &egs);
            Put(Out(), " gs\n");
        }
        if (gs.flags & PDEGSFillColor)
            WriteColour(gs.fill, false);
        if (gs.flags & PDEGSStrokeColor)
            WriteColour(gs.stroke, true);
        if (gs.flags & PDEGSLineWidth) {
            AppendFixed(Out(), gs.lineWidth);
            Put(Out(), " w\n");
        }
        if (gs.flags & PDEGSLineCap)
            Out() += std::to_string(gs.lineCap) + " J\n";
        if (gs.flags & PDEGSLineJoin)
            Out() += std::to_string(gs.lineJoin) + " j\n";
        if (gs.flags & PDEGSMiterLimit)
            Out() += FormatFixed(gs.miterLimit) + " M\n";
        if (gs.flags & PDEGSFlatness)
            Out() += FormatFixed(gs.flatness) + " i\n";
        if (gs.flags & PDEGSDash) {
            std::string d = "[";
            for (int32_t i = 0; i < gs.dash.count; ++i)
                d += (i ? " " : "") + FormatFixed(gs.dash.lengths[i]);
            Out() += d + "] " + FormatFixed(gs.dash.phase) + " d\n";
        }
    }

    void CollectClipPaths(const PDEObjectRec& clip, std::string& path, bool& evenOdd, int depth)
    {
        Require(depth < 64, ErrPdfBadObject, "clips nested too deep");
        for (PDEObject child : clip.children) {
            if (child->kind == PDEPathType) {
                AppendPathText(child->pathData, child->matrix, path);
                evenOdd = evenOdd || (child->paintOp & PDEEoFill);
            }
            else if (child->kind == PDEClipType)
                CollectClipPaths(*child, path, evenOdd, depth + 1);
            else if (child->kind == PDEContainerType && child->content)
                CollectClipPaths(*child->content, path, evenOdd, depth + 1);
        }
    }

    void WriteClip(const PDEObjectRec& e)
    {
        if (e.clip == nullptr)
            return;
        std::string& out = Out();
        // The marks of a sheet share the sheet's clip: its text is made once
        // a page. Nothing changes a clip while its page is written.
        if (e.clip == m_lastClip) {
            out += m_lastClipText;
            return;
        }
        const size_t before = out.size();
        bool evenOdd = false;
        CollectClipPaths(*e.clip, out, evenOdd, 0);
        // An empty clip clips nothing away: other viewers agree.
        if (out.size() != before && evenOdd)
            Put(out, "W* n\n");
        else if (out.size() != before)
            Put(out, "W n\n");
        m_lastClip = e.clip;
        m_lastClipText.assign(out, before, std::string::npos);
    }

    void BeginMarked(const std::string& tag, QPDFObjectHandle props, const void* key)
    {
        if (props.isDictionary())
            Out() += "/" + tag + " " + Name("Properties", "VxMC", props, key) + " BDC\n";
        else
            Out() += "/" + tag + " BMC\n";
    }

    void AppendCm(const FixedMatrix& m)
    {
        if (IsIdentity(m))
            return;
        AppendMatrix(Out(), m);
        Put(Out(), "cm\n");
    }

    void WriteElement(PDEObjectRec& e)
    {
        // A membership set on an element that is no layer container of its
        // own puts it in an OC section.
        const bool ocWrap = e.ocmd != nullptr && e.kind != PDEContainerType;
        if (ocWrap)
            BeginMarked("OC", e.ocmd->dict, e.ocmd);
        switch (e.kind) {
        case PDEPassThroughType:
            Put(Out(), "q\n");
            for (auto& s : e.oldContents) {
                oldStreams.push_back(s);
                texts.emplace_back();
            }
            Put(Out(), "Q\n");
            break;
        case PDEPathType: {
            Put(Out(), "q\n");
            WriteClip(e);
            WriteGState(e);
            AppendCm(e.matrix);
            AppendPathText(e.pathData, FixedMatrix{}, Out());
            const bool stroke = e.paintOp & PDEStroke;
            const bool eo = e.paintOp & PDEEoFill;
            const bool fill = (e.paintOp & PDEFill) || eo;
            if (stroke && fill && eo)
                Put(Out(), "B*\n");
            else if (stroke && fill)
                Put(Out(), "B\n");
            else if (fill && eo)
                Put(Out(), "f*\n");
            else if (fill)
                Put(Out(), "f\n");
            else if (stroke)
                Put(Out(), "S\n");
            else
                Put(Out(), "n\n");
            Put(Out(), "Q\n");
            break;
        }
        case PDEFormType:
        case PDEImageType: {
            const bool form = e.kind == PDEFormType;
            Put(Out(), "q\n");
            WriteClip(e);
            if (!form)
                WriteGState(e);
            AppendCm(e.matrix);
            Out() += Name("XObject", form ? "VxFm" : "VxIm", e.cos, &e);
            Put(Out(), " Do\nQ\n");
            break;
        }
        case PDEContainerType: {
            QPDFObjectHandle props = e.properties;
            const void* key = &e;
            if (e.ocmd != nullptr) {
                props = e.ocmd->dict;
                key = e.ocmd;
            }
            Put(Out(), "q\n");
            WriteClip(e);
            AppendCm(e.matrix);
            BeginMarked(e.tag, props, key);
            if (e.content)
                WriteList(e.content->children);
            Put(Out(), "EMC\nQ\n");
            break;
        }
        case PDEClipType:
            break; // a clip on its own paints nothing
        case PDETextType:
            WriteText(e);
            break;
        default:
            Fail(ErrPdfBadObject, "not a content element");
        }
        if (ocWrap)
            Put(Out(), "EMC\n");
    }

    static std::string Hex(const std::vector<uint32_t>& codes, bool twoBytes)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string out = "<";
        for (uint32_t c : codes) {
            if (twoBytes) {
                out += digits[(c >> 12) & 0xF];
                out += digits[(c >> 8) & 0xF];
            }
            out += digits[(c >> 4) & 0xF];
            out += digits[c & 0xF];
        }
        return out + ">";
    }

    void WriteText(PDEObjectRec& e)
    {
        Put(Out(), "q\n");
        WriteClip(e);
        AppendCm(e.matrix);
        Put(Out(), "BT\n");
        for (auto& run : e.runs) {
            auto& font = PdeRef(run.font, PDEFontType);
            const bool two = FontIsMultiByte(font);
            std::vector<uint32_t> codes;
            if (run.glyphRun)
                for (const auto& g : run.glyphs)
                    codes.push_back(g.code);
            else
                codes = CodesOf(font, run.codes);
            if (run.hasGState)
                WriteGState(run.gs);
            const QPDFObjectHandle fontObj = FontObjectFor(font, m_page.doc->cos, codes);
            Out() += Name("Font", "VxF", fontObj, &font) + " " + FormatFixed(run.ts.fontSize) + " Tf\n";
            const PDETextState& ts = run.ts;
            Out() += std::to_string(ts.renderMode) + " Tr\n";
            if (ts.charSpacing != 0)
                Out() += FormatFixed(ts.charSpacing) + " Tc\n";
            if (ts.wordSpacing != 0)
                Out() += FormatFixed(ts.wordSpacing) + " Tw\n";
            if (ts.hScale != 100 * 0x10000)
                Out() += FormatFixed(ts.hScale) + " Tz\n";
            if (ts.rise != 0)
                Out() += FormatFixed(ts.rise) + " Ts\n";
            const FixedMatrix& m = run.matrix;
            if (run.glyphRun) {
                const std::string linear = FormatFixed(m.a) + " " + FormatFixed(m.b) + " " + FormatFixed(m.c) + " " +
                                           FormatFixed(m.d) + " ";
                for (const auto& g : run.glyphs)
                    Out() += linear + Format(g.x, 4) + " " + Format(g.y, 4) + " Tm\n" + Hex({g.code}, two) + " Tj\n";
            } else {
                AppendMatrix(Out(), m);
                Out() += "Tm\n" + Hex(codes, two) + " Tj\n";
            }
        }
        Put(Out(), "ET\nQ\n");
    }

    struct Names {
        int counter = 0;
        std::map<QPDFObjGen, std::string> byObj;
        std::map<const void*, std::string> byKey;
    };
    PDPageRec& m_page;
    QPDFObjectHandle m_res;
    QPDF* m_qpdf = nullptr;
    int m_depth = 0;
    const PDEObjectRec* m_lastClip = nullptr;
    std::string m_lastClipText;
    struct WrittenState {
        PDEGraphicState gs;
        std::string text;
    };
    static constexpr size_t KeptStates = 4;
    std::vector<WrittenState> m_states;
    std::map<std::string, Names, std::less<>> m_names;
    std::vector<Category> m_categories;
};

} // namespace

namespace {

// One compressor kept for the content streams of a thread: a compressor
// made for each stream (as qpdf's pipeline does) allocated and cleared
// some 300 KiB every time, and faulting that memory in cost far more than
// compressing a page's few kilobytes.
class ContentDeflater {
public:
    ContentDeflater()
    {
        // The level and format qpdf's writer compresses with: the same
        // input gives the same bytes.
        ready = deflateInit(&stream, Z_DEFAULT_COMPRESSION) == Z_OK;
    }
    ~ContentDeflater()
    {
        if (ready)
            deflateEnd(&stream);
    }
    ContentDeflater(const ContentDeflater&) = delete;
    ContentDeflater& operator=(const ContentDeflater&) = delete;

    std::string Compress(const std::string& text)
    {
        Require(ready && deflateReset(&stream) == Z_OK, ErrPdfWrite, "cannot compress a content stream");
        std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        // The bound holds the whole result, so one call ends the stream.
        Require(deflate(&stream, Z_FINISH) == Z_STREAM_END, ErrPdfWrite, "cannot compress a content stream");
        out.resize(stream.total_out);
        return out;
    }

private:
    z_stream stream{};
    bool ready = false;
};

} // namespace

std::string CompressContent(const std::string& text)
{
    Require(text.size() < (1u << 30), ErrPdfWrite, "a content stream too large to compress");
    // qpdf's pipeline gives no bytes at all for no text, and so does this.
    if (text.empty())
        return std::string();
    thread_local RecentTexts<std::string> recent;
    if (const std::string* kept = recent.Find(text))
        return *kept;
    thread_local ContentDeflater deflater;
    std::string compressed = deflater.Compress(text);
    recent.Keep(text, compressed);
    return compressed;
}

namespace {

// A content stream stored compressed as the writer would compress it (the
// same bytes). The writer copies a Flate stream as it is; given plain text
// it compressed it again on each pass of a linearised save. Sheets whose
// content is the same text share one stream: each page names its forms and
// colours through its own resources, and a written content stream is never
// changed afterwards (new content always takes a new stream).
QPDFObjectHandle NewContentStream(CosDocRec& doc, const std::string& text)
{
    if (const QPDFObjectHandle* kept = doc.contentStreams.Find(text))
        return *kept;
    QPDFObjectHandle stream = doc.qpdf->newStream();
    stream.replaceStreamData(CompressContent(text), QPDFObjectHandle::newName("/FlateDecode"),
                             QPDFObjectHandle::newNull());
    doc.contentStreams.Keep(text, stream);
    return stream;
}

} // namespace

void WriteContentToPage(PDPageRec& page, PDEObjectRec& content)
{
    // Keep the page's own resources (the former content needs them); ours
    // take names of their own beside them.
    QPDFObjectHandle resources = PageAttribute(page.obj, "/Resources");
    resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
    for (const auto& key : resources.getKeys()) {
        auto sub = resources.getKey(key);
        if (sub.isDictionary())
            resources.replaceKey(key, sub.shallowCopy());
    }

    ContentWriter writer(page, resources);
    writer.WriteList(content.children);

    QPDFObjectHandle contents;
    if (writer.oldStreams.empty()) {
        contents = NewContentStream(page.doc->cos, writer.texts.front());
    } else {
        contents = QPDFObjectHandle::newArray();
        for (size_t i = 0; i < writer.texts.size(); ++i) {
            if (!writer.texts[i].empty())
                contents.appendItem(NewContentStream(page.doc->cos, writer.texts[i]));
            if (i < writer.oldStreams.size())
                contents.appendItem(writer.oldStreams[i]);
        }
    }
    page.obj.replaceKey("/Contents", contents);
    page.obj.replaceKey("/Resources", resources);
    page.doc->Touch();
}

} // namespace viewerpdf
