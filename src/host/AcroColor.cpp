/*
 * Reads Separation colour spaces out of PDF objects and caches host colour spaces by colorant
 * name. AddPageInk fills a colour list with the inks of a page. OnColourSpaceResource then
 * receives one resource at a time and, depending on the record's mode, either looks up a CMYK
 * equivalent for an ink already in that list or copies the one wanted separation and hands its
 * colour space to an AcroColor. The equivalent is the tint function's result at full ink, which
 * ReadPostScriptTint and ReadSampledTint work out for the two function types that need evaluating.
 * Names go through one decoder on both routes, so lookups by name match.
 */
#include "AcroColor.h"

#include "DataCopyCos.h"
#include "HostTables.h"
#include "PSFunc.h"

#include "Barvy.h"

#include <cmath>
#include <limits>

using namespace hostsdk;
using namespace host;

namespace {

// Names are bytes; one that is not UTF-8 is read as Latin-1 rather than
// lost, so that two inks never collapse into one empty name.
wxString NameText(const char* bytes)
{
    if (!bytes || !*bytes)
        return wxString();
    // FromUTF8 gives an empty string for invalid bytes. The input is known to be non-empty here,
    // so an empty result can only mean a failed decoding, and the Latin-1 reading takes over: a
    // lone byte E9 becomes "é".
    wxString text = wxString::FromUTF8(bytes);
    if (text.empty())
        text = wxString(bytes, wxConvISO8859_1);
    return text;
}

bool IsName(CosObj object, const char* name)
{
    return Cos().ObjGetType(object) == CosName && wxString::FromUTF8(Cos().NameValue(object)) == name;
}

// A number of a dictionary's array as the host keeps it: a 16.16 fixed
// value, read back in single precision.
double FixedNumber(CosObj number)
{
    return static_cast<float>(static_cast<double>(Cos().FixedValue(number)) / 65536.0);
}

// The whole decoded data of a stream.
std::string ReadDecoded(CosObj stream, size_t limit)
{
    std::string bytes;
    ASStm data = Cos().StreamOpenStm(stream, true);
    char buffer[4096];
    try
    {
        while (bytes.size() < limit)
        {
            // Capping the request keeps the result from exceeding the limit: with a limit of 1000
            // the first request is for 1000 bytes, not the 4096 the buffer holds. A read may
            // return less than asked, so the loop goes on until the limit or the end of the data.
            const int64_t want = static_cast<int64_t>(std::min(sizeof buffer, limit - bytes.size()));
            const int64_t got = Cos().StmRead(buffer, want, data);
            if (got <= 0)
                break;
            bytes.append(buffer, static_cast<size_t>(got));
        }
    }
    catch (...)
    {
        // The stream is closed before the error travels on, as no object here would close it
        // during unwinding.
        Cos().StmClose(data);
        throw;
    }
    Cos().StmClose(data);
    return bytes;
}

// The number of pairs of an array entry of a function; -1 when absent.
int32_t PairCount(CosObj function, const char* key)
{
    CosObj array = Cos().DictGet(function, key);
    if (Cos().ObjGetType(array) != CosArray)
        return -1;
    // An odd trailing number is dropped, so 8 entries give 4 pairs and 9 do as well. An empty
    // array gives 0, which callers can tell from the -1 of a missing one.
    return Cos().ArrayLength(array) / 2;
}

std::vector<double> Numbers(CosObj array)
{
    std::vector<double> values;
    if (Cos().ObjGetType(array) != CosArray)
        return values;
    const int32_t n = Cos().ArrayLength(array);
    for (int32_t i = 0; i < n; ++i)
        values.push_back(Cos().RealValue(Cos().ArrayGet(array, i)));
    return values;
}

// True when the alternate space of a Separation takes four components.
bool HasFourComponents(CosObj alternate)
{
    // Among plain names only DeviceCMYK counts. An array, such as an ICC based space, is turned
    // into a temporary host colour space just to ask for its component count, and that space is
    // released again here.
    const int32_t type = Cos().ObjGetType(alternate);
    if (type == CosName)
        return IsName(alternate, "DeviceCMYK");
    if (type != CosArray)
        return false;
    PDEColorSpace space = EditWrite().ColorSpaceCreateFromCosObj(alternate);
    int32_t components = 0;
    InHostFrame([&] { components = EditRead().ColorSpaceGetNumComps(space); });
    EditWrite().ObjectRelease(space);
    return components == 4;
}

// Only an ink already in the list can gain an equivalent, so the list must hold the page's inks
// before the resources are enumerated. An entry that has CMYK values and priority is kept. Each
// unsupported form of the separation returns early, leaving the list untouched.
void CollectEquivalent(CosObj separation, FindPdfColor& record)
{
    Barvy& colours = *record.colours;
    const wxString name = SeparationColorant(separation);
    const int found = colours.FindByName(name);
    if (found < 0)
        return;
    const Barva& entry = colours.Item(found);
    if (entry.cmykDefined && entry.priority)
        return;
    if (Cos().ArrayLength(separation) < 4 || !HasFourComponents(Cos().ArrayGet(separation, 2)))
        return;
    CosObj function = Cos().ArrayGet(separation, 3);
    const int32_t kind = Cos().ObjGetType(function);
    if (kind != CosDict && kind != CosStream)
        return;
    CosObj type = Cos().DictGet(function, "FunctionType");
    if (Cos().ObjGetType(type) != CosInteger)
        return;

    Barva colour;
    switch (Cos().IntegerValue(type))
    {
    case 2:
    {
        CosObj c1 = Cos().DictGet(function, "C1");
        // The default C1 is one component: no CMYK equivalent.
        if (Cos().ObjGetType(c1) != CosArray || Cos().ArrayLength(c1) < 4)
            return;
        // For this function type C1 is the result at input 1, so its first four numbers are the
        // full ink and nothing needs evaluating.
        double v[4];
        for (int32_t i = 0; i < 4; ++i)
            v[i] = FixedNumber(Cos().ArrayGet(c1, i));
        colour = Barva(name, v[0], v[1], v[2], v[3], 1.0);
        break;
    }
    case 4:
    case 0:
        colour = Cos().IntegerValue(type) == 4 ? ReadPostScriptTint(function) : ReadSampledTint(function);
        if (!colour.defined)
            return;
        // The tint readers return bare colour values, so the name is filled in here before the
        // merge.
        colour.name = name;
        colour.none = false;
        colour.screen = colour.ComputeScreenColour();
        colour.screenValid = !colour.rgbDefined;
        colour.SetTint(1.0);
        break;
    default:
        return;
    }
    colours.MergeUserColour(colour);
}

void CopySeparation(CosObj separation, FindPdfColor& record)
{
    if (SeparationColorant(separation) != record.colorant)
        return;
    DataCopyCos& copier = *record.copier;
    // This flag lives on the shared copier and outlasts the call. It is cleared in the error
    // handler as well as after the copy, so that later copying does not still run as if inside a
    // colour space.
    copier.inColourSpace = true;
    CosObj copy = nullptr;
    InHostFrame([&] { copy = CopyCosObject(record.sourceIndex, copier, separation, true); },
                [&](const HostError&) { copier.inColourSpace = false; });
    copier.inColourSpace = false;
    if (!copy)
        return;
    // The new colour space passes to the cache, which keeps it or, if the colorant is already
    // there, releases it.
    record.hostColours->Add(EditWrite().ColorSpaceCreateFromCosObj(copy), record.colorant);
}

} // namespace

// Converts to 16.16 fixed point, clamping because a cast of an out-of-range double is undefined.
// 0.5 gives 32768.5 and is cut to 32768, while 32768.0 is just too large and gives the largest
// value. The negated comparison also catches NaN, which becomes 0.
Fixed FixedFraction(double value)
{
    const double scaled = value * 65536.0 + 0.5;
    if (!(scaled > -2147483648.0))
        return std::isnan(scaled) ? 0 : std::numeric_limits<int32_t>::min();
    if (scaled >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    return static_cast<Fixed>(scaled);
}

AcroColor::~AcroColor()
{
    Clear();
}

// The name must match in case. The position in names is also the position in spaces, so both lists
// have to change together. The result stays owned by the cache and is valid until Clear; an
// unknown name gives null.
PDEColorSpace AcroColor::Find(const wxString& name) const
{
    const int index = names.Index(name, true);
    return index == wxNOT_FOUND ? nullptr : spaces[static_cast<size_t>(index)];
}

void AcroColor::AddFromCosArray(CosObj separation, CosDoc document)
{
    const wxString name = SeparationColorant(separation);
    // Testing before the copy means a known ink adds no further object to the document.
    if (names.Index(name, true) != wxNOT_FOUND)
        return;
    CosObj copy = Cos().ObjCopy(separation, document, true);
    PDEColorSpace space = EditWrite().ColorSpaceCreateFromCosObj(copy);
    spaces.push_back(space);
    names.Add(name);
}

// Takes over the caller's reference in either case: the space is stored, or released at once when
// the name is taken. After the call a caller should get the space through Find, as the one passed
// in may be gone.
void AcroColor::Add(PDEColorSpace space, const wxString& name)
{
    if (!space)
        return;
    if (names.Index(name, true) != wxNOT_FOUND)
    {
        EditWrite().ObjectRelease(space);
        return;
    }
    spaces.push_back(space);
    names.Add(name);
}

// Created on first use and kept until Clear, so callers must not release it. A call after Clear
// creates it afresh.
PDEColorSpace AcroColor::DeviceCmyk()
{
    if (!deviceCmyk)
        deviceCmyk = EditWrite().ColorSpaceCreateFromName("DeviceCMYK");
    return deviceCmyk;
}

void AcroColor::Clear()
{
    // A cache that outlives the viewer's tables has nothing left to give
    // back: the viewer freed its objects with them.
    if (Host().pdfEditWrite.table)
    {
        for (PDEColorSpace space : spaces)
            InHostFrame([&] { EditWrite().ObjectRelease(space); });
        if (deviceCmyk)
            InHostFrame([&] { EditWrite().ObjectRelease(deviceCmyk); });
    }
    // Emptied even when nothing could be released, so a second Clear, or the destructor after one,
    // does not release the same objects twice.
    spaces.clear();
    names.Clear();
    deviceCmyk = nullptr;
}

bool IsSeparationArray(CosObj object)
{
    // The length is tested before entries 0 and 1 are fetched. Two entries are enough to read the
    // colorant; code that needs the alternate space and the tint function checks for four itself.
    return Cos().ObjGetType(object) == CosArray && Cos().ArrayLength(object) >= 2 &&
           IsName(Cos().ArrayGet(object, 0), "Separation") && Cos().ObjGetType(Cos().ArrayGet(object, 1)) == CosName;
}

wxString SeparationColorant(CosObj separation)
{
    return NameText(Cos().NameValue(Cos().ArrayGet(separation, 1)));
}

bool AddPageInk(const PDPageInk* ink, void* list)
{
    static_cast<Barvy*>(list)->AddNamedColour(NameText(ink->colorantName),
                                              wxColour(ink->red, ink->green, ink->blue, 255));
    return true;
}

bool OnColourSpaceResource(CosObj resource, CosObj, void* clientData)
{
    auto& record = *static_cast<FindPdfColor*>(clientData);
    // A resource that cannot be read leaves everything as it was; the
    // enumeration goes on with the next one.
    InHostFrame(
        [&]
        {
            if (!IsSeparationArray(resource))
                return;
            if (record.copyMode)
            {
                if (record.copier && record.hostColours)
                    CopySeparation(resource, record);
            }
            else if (record.colours)
            {
                CollectEquivalent(resource, record);
            }
        });
    return true;
}

Barva ReadPostScriptTint(CosObj function)
{
    // Half black is set before any reading, so every early return or failed run yields this
    // colour.
    Barva result(0.0, 0.0, 0.0, 0.5);
    InHostFrame(
        [&]
        {
            if (!Cos().DictKnown(function, "Range") || !Cos().DictKnown(function, "Domain") ||
                Cos().ObjGetType(function) != CosStream)
                return;
            // Calculator programs are short; a longer one is cut here and
            // then usually fails to run, which keeps the default.
            const std::string program = ReadDecoded(function, 1000);
            PSFunc calculator(wxString(program.data(), wxConvISO8859_1, program.size()));
            const int32_t inputs = PairCount(function, "Domain");
            const int32_t outputs = PairCount(function, "Range");
            if (inputs < 0 || outputs < 4)
                return;
            calculator.SetDomain(Numbers(Cos().DictGet(function, "Domain")));
            calculator.SetRange(Numbers(Cos().DictGet(function, "Range")));
            // Each input is set to 1, the full tint. Evaluate works in place: the inputs go in and
            // the outputs replace them, so the size is compared with the output count afterwards.
            std::vector<double> values(static_cast<size_t>(inputs), 1.0);
            if (!calculator.Evaluate(values) || values.size() != static_cast<size_t>(outputs))
                return;
            result = Barva(values[0], values[1], values[2], values[3]);
        });
    return result;
}

Barva ReadSampledTint(CosObj function)
{
    Barva result;
    InHostFrame(
        [&]
        {
            for (const char* key : {"Range", "Domain", "Size", "BitsPerSample"})
                if (!Cos().DictKnown(function, key))
                    return;
            if (Cos().ObjGetType(function) != CosStream)
                return;
            CosObj scale = Cos().DictGet(function, Cos().DictKnown(function, "Decode") ? "Decode" : "Range");
            CosObj size = Cos().DictGet(function, "Size");
            const int32_t inputs = PairCount(function, "Domain");
            const int32_t outputs = PairCount(function, "Range");
            if (inputs < 1 || outputs < 4 || Cos().ObjGetType(scale) != CosArray || Cos().ArrayLength(scale) < 8 ||
                Cos().ObjGetType(size) != CosArray || Cos().ArrayLength(size) < 1)
                return;
            const int64_t samples = static_cast<int64_t>(FixedNumber(Cos().ArrayGet(size, 0)));
            const int bits = Cos().IntegerValue(Cos().DictGet(function, "BitsPerSample"));
            // The sample for tint 1 ends the first row of samples; a table
            // of several inputs is not walked (one input is what a
            // Separation has).
            const int64_t last = samples * outputs * inputs;
            // Rounds the bits up to whole bytes: 2 samples of 4 outputs at 12 bits are 96 bits, so
            // 12 bytes. Unusable sizes give 0 and are rejected below, and a table beyond the read
            // cap comes back short and is rejected too.
            const int64_t bytesNeeded = bits > 0 && bits <= 32 && last > 0 ? (last * bits + 7) / 8 : 0;
            const std::string data = ReadDecoded(function, static_cast<size_t>(std::min<int64_t>(bytesNeeded, 1 << 26)));
            // Data that ends before the last sample defines no colour.
            if (bytesNeeded == 0 || static_cast<int64_t>(data.size()) < bytesNeeded)
                return;
            auto component = [&](int64_t back, int k)
            { return ReadSampleComponent(data, last - back, bits, FixedNumber(Cos().ArrayGet(scale, k))); };
            // Steps back from the end of the table. With 256 samples of 4 outputs, last is 1024
            // and the components are values 1020 to 1023. The odd entries 1, 3, 5 and 7 of the
            // scale array are the upper bounds of its pairs.
            result = Barva(component(4, 1), component(3, 3), component(2, 5), component(1, 7));
        });
    return result;
}

double ReadSampleComponent(const std::string& data, int64_t index, int bits, double scale)
{
    switch (bits)
    {
    case 1: case 2: case 4: case 8: case 12: case 16: case 24: case 32:
        break;
    default:
        return 0.0;
    }
    if (index < 0)
        return 0.0;
    // The index counts values, not bytes, and values follow each other without padding. At 12
    // bits, value 1 covers bits 12 to 23 and needs 3 bytes.
    const uint64_t first = static_cast<uint64_t>(index) * static_cast<uint64_t>(bits);
    if ((first + bits + 7) / 8 > data.size())
        return 0.0;
    uint64_t value = 0;
    for (int i = 0; i < bits; ++i)
    {
        const uint64_t bit = first + static_cast<uint64_t>(i);
        const auto byte = static_cast<unsigned char>(data[static_cast<size_t>(bit / 8)]);
        // Bits are taken from the highest down, so bytes AB CD EF at 12 bits give ABC and then
        // DEF. The 64-bit value has room for the widest sample of 32 bits.
        value = (value << 1) | ((byte >> (7 - bit % 8)) & 1u);
    }
    const double largest = std::ldexp(1.0, bits) - 1.0;
    return static_cast<double>(value) / largest * scale;
}
