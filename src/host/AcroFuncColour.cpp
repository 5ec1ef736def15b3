// The output document's colour spaces and the graphic states that marks
// paint with: process colours as DeviceCMYK values, spot colours as one
// Separation space per ink, overprint through three shared extended
// graphic states.

#include "AcroFunc.h"

#include "HostTables.h"

#include "CSkupMont.h"

using namespace hostsdk;
using namespace host;

namespace {

// Overprint states by index: fill only, stroke only, both.
constexpr int OverprintFill = 0;
constexpr int OverprintStroke = 1;
constexpr int OverprintBoth = 2;

// Gives the four process values of a colour: the stored components when the colour carries a CMYK
// definition, otherwise what GetCMYK derives. Process colours and the full-tint end of a spot
// colour both come through here, so the two agree for the same colour.
CmykValues InkValues(const Barva& colour)
{
    if (colour.cmykDefined)
        return CmykValues{colour.c, colour.m, colour.y, colour.k};
    return colour.GetCMYK();
}

// The array and its numbers are made as direct objects, so they are written inside the dictionary
// that takes them and need no reference of their own.
CosObj FixedArray(CosDoc doc, const Fixed* values, int count)
{
    CosObj array = Cos().NewArray(doc, false, count);
    for (int i = 0; i < count; ++i)
        Cos().ArrayPut(array, i, Cos().NewFixed(doc, false, values[i]));
    return array;
}

// A type 2 tint transform from no ink to the four values at full tint.
CosObj TintTransform(CosDoc doc, const Fixed (&c1)[4])
{
    // Only the function dictionary is an indirect object; the arrays and numbers put into it are
    // direct parts of it.
    CosObj function = Cos().NewDict(doc, true, 4);
    Cos().DictPut(function, "FunctionType", Cos().NewInteger(doc, false, 2));
    CosObj domain = Cos().NewArray(doc, false, 2);
    Cos().ArrayPut(domain, 0, Cos().NewInteger(doc, false, 0));
    Cos().ArrayPut(domain, 1, Cos().NewInteger(doc, false, 1));
    Cos().DictPut(function, "Domain", domain);
    // One pair of limits, 0 to 1.0 in 16.16 fixed point, for each of the four outputs. The number
    // of pairs has to agree with C0 and C1 and with the four components of DeviceCMYK.
    const Fixed range[8] = {0, 0x10000, 0, 0x10000, 0, 0x10000, 0, 0x10000};
    Cos().DictPut(function, "Range", FixedArray(doc, range, 8));
    const Fixed c0[4] = {0, 0, 0, 0};
    Cos().DictPut(function, "C0", FixedArray(doc, c0, 4));
    Cos().DictPut(function, "C1", FixedArray(doc, c1, 4));
    // An exponent of 1.0 makes the ramp linear: with 0.5 magenta in C1, a tint of 0.5 gives 0.25
    // magenta.
    Cos().DictPut(function, "N", Cos().NewFixed(doc, false, 0x10000));
    return function;
}

// Multiplies two 16.16 numbers. The product is formed in 64 bits because it would overflow 32 long
// before the result does: 2.0 times 1.5 is 0x20000 * 0x18000, which divided by 65536 gives
// 0x30000, or 3.0. The division cuts towards zero.
Fixed FixedProduct(Fixed a, Fixed b)
{
    return static_cast<Fixed>((static_cast<int64_t>(a) * b) / 65536);
}

} // namespace

CosDoc AcroFunc::OutputCosDoc() const
{
    // Null while no output document is set; CollectPageSpotColours relies on this to stop early.
    return outputDocument ? Model().DocGetCosDoc(outputDocument) : nullptr;
}

// Enumerates the colour spaces of one source page, the same number being first and last page, and
// hands the Separation arrays among them to hostColours for the output document.
// BuildSpotColourSpace can then find these inks by name. The colour list parameter is not used.
void AcroFunc::CollectPageSpotColours(HostDocument document, int32_t page, Barvy&)
{
    CosDoc output = OutputCosDoc();
    if (!document || !output)
        return;
    // The host takes a plain function pointer, so the callback cannot capture anything; this
    // record carries what it needs through the client data pointer.
    struct PageColor
    {
        AcroColor* colours;
        CosDoc output;
    } record{&hostColours, output};
    Model().DocEnumResources(
        static_cast<Document>(document), page, page, "ColorSpace",
        [](CosObj resource, CosObj, void* clientData) -> bool
        {
            auto& pageColor = *static_cast<PageColor*>(clientData);
            InHostFrame(
                [&]
                {
                    if (IsSeparationArray(resource))
                        pageColor.colours->AddFromCosArray(resource, pageColor.output);
                });
            // True asks the host for the next resource, so a space that is not a Separation array
            // does not end the enumeration.
            return true;
        },
        &record);
}

CosObj AcroFunc::MakeTintTransform(const Barva& colour)
{
    // The values are those of the full ink. The colour's own tint stays out, as
    // BuildSpotColourSpace sets it as the component; that way one space serves every tint of an
    // ink.
    const CmykValues v = InkValues(colour);
    const Fixed c1[4] = {FixedFraction(v.c), FixedFraction(v.m), FixedFraction(v.y), FixedFraction(v.k)};
    return TintTransform(OutputCosDoc(), c1);
}

CosObj AcroFunc::MakeRegistrationTintTransform()
{
    // Full tint of the registration colour puts down all four process inks at 1.0.
    const Fixed c1[4] = {0x10000, 0x10000, 0x10000, 0x10000};
    return TintTransform(OutputCosDoc(), c1);
}

void AcroFunc::ProcessColourSpec(PDEColorSpec& spec, const Barva* colour)
{
    // The spec is reset before the early return, so that a null or empty colour still yields a
    // valid DeviceCMYK spec and nothing of an earlier colour remains in it.
    spec = PDEColorSpec();
    spec.space = hostColours.DeviceCmyk();
    if (!colour || colour->IsNone())
        return;
    const CmykValues v = InkValues(*colour);
    spec.value.comps[0] = FixedFraction(v.c);
    spec.value.comps[1] = FixedFraction(v.m);
    spec.value.comps[2] = FixedFraction(v.y);
    spec.value.comps[3] = FixedFraction(v.k);
}

void AcroFunc::BuildSpotColourSpace(PDEColorSpec& spec, CSkupMont* colourContext, bool& ok, const Barva* colour)
{
    if (!colour)
    {
        ProcessColourSpec(spec, nullptr);
        return;
    }
    const wxString& name = colour->name;
    // Three sources are tried in turn: a space already known under the name, the source document
    // that defines the ink, and a new space made from the colour's values. Once a space is known,
    // it is reused even for a colour of the same name with other CMYK values.
    PDEColorSpace space = hostColours.Find(name);
    ok = true;
    if (!space && colourContext)
    {
        wxString path;
        int32_t pageNumber = 0;
        if (colourContext->FindSeparationSource(name, path, pageNumber) && !path.empty())
        {
            if (HostDocument source = GetHostDocument(path, -1))
                CopySourceSeparation(source, pageNumber, name, path);
            // Looked up again because the copy reports nothing here. If the source could not be
            // opened or gave no such ink, this stays null and the space is built below.
            space = hostColours.Find(name);
        }
    }
    if (!space)
    {
        // The ink's name goes whole into the space; only the viewer's own
        // limits on names apply.
        CosObj tint = name.IsSameAs("All", false) ? MakeRegistrationTintTransform() : MakeTintTransform(*colour);
        space = EditWrite().ColorSpaceCreateSeparation(OutputCosDoc(), ToHost(name).c_str(), hostColours.DeviceCmyk(),
                                                       tint);
        hostColours.Add(space, name);
        space = hostColours.Find(name);
    }
    spec = PDEColorSpec();
    spec.space = space;
    // A Separation space has a single component, the amount of ink, so only the first one is
    // filled.
    spec.value.comps[0] = FixedFraction(colour->tint);
}

// Returns the shared state for the wanted combination, created on first use, or null when nothing
// overprints. The cache keeps ownership until ReleaseOverprintStates, so callers must not release
// the result.
PDEExtGState AcroFunc::GetOverprintState(bool fill, bool stroke)
{
    if (!fill && !stroke)
        return nullptr;
    const int index = fill && stroke ? OverprintBoth : fill ? OverprintFill : OverprintStroke;
    if (!overprintStates[index])
    {
        PDEExtGState state = EditWrite().ExtGStateCreateNew(OutputCosDoc());
        EditWrite().ExtGStateSetOPFill(state, fill);
        EditWrite().ExtGStateSetOPStroke(state, stroke);
        // Overprint mode 1 lets a zero DeviceCMYK component leave the ink below it untouched
        // instead of erasing it.
        EditWrite().ExtGStateSetOPM(state, 1);
        overprintStates[index] = state;
    }
    return overprintStates[index];
}

// The states are made in the output document, so they have to be dropped before another one takes
// its place. Slots are cleared even when the edit table is absent, and a second call finds nothing
// to do.
void AcroFunc::ReleaseOverprintStates()
{
    for (const int index : {OverprintBoth, OverprintFill, OverprintStroke})
    {
        if (!overprintStates[index])
            continue;
        if (Host().pdfEditWrite.table)
            InHostFrame([&] { EditWrite().ObjectRelease(overprintStates[index]); });
        overprintStates[index] = nullptr;
    }
}

void AcroFunc::BuildGraphicState(PDEGraphicState& gs, CSkupMont* colourContext, bool& ok, Fixed width,
                                 const Barva* stroke, const Barva* fill)
{
    ok = true;
    gs = PDEGraphicState();
    gs.flags = 0;

    if (!fill || fill->IsProcessColour())
        ProcessColourSpec(gs.fill, fill);
    else
        BuildSpotColourSpace(gs.fill, colourContext, ok, fill);
    const bool strokeNone = !stroke || stroke->IsNone();
    if (strokeNone || stroke->IsProcessColour())
        ProcessColourSpec(gs.stroke, stroke);
    else
        BuildSpotColourSpace(gs.stroke, colourContext, ok, stroke);

    // A colour of kind none paints nothing, so its overprint flag must not bring in an extended
    // graphic state.
    const bool strokeOverprint = !strokeNone && stroke->overprint;
    const bool fillOverprint = fill && fill->overprint && !fill->IsNone();
    if (strokeOverprint || fillOverprint)
    {
        gs.extGState = GetOverprintState(fillOverprint, strokeOverprint);
        gs.flags |= PDEGSExtGState;
    }

    // Dash lengths are multiples of the line width, so a zero width cannot carry a dash, and style
    // 1 is the solid line. At 2 points, style 2 gives dashes of 6 and gaps of 4 points.
    if (!strokeNone && stroke->lineStyle != 1 && width > 0)
    {
        const Fixed w = width;
        auto times = [w](int n) { return FixedProduct(w, n * 0x10000); };
        gs.dash.phase = 0;
        gs.dash.count = 2;
        switch (stroke->lineStyle)
        {
        case 2: gs.dash.lengths[0] = times(3), gs.dash.lengths[1] = times(2); break;
        case 3: gs.dash.lengths[0] = times(6), gs.dash.lengths[1] = times(6); break;
        case 4: gs.dash.lengths[0] = times(3), gs.dash.lengths[1] = times(4); break;
        // A dash of no length with round caps draws a dot as wide as the line. The phase of 1.5
        // widths in a period of 2 puts the first dot's centre half a width in, so its edge meets
        // the start of the line.
        case 5:
            gs.dash.lengths[0] = 0, gs.dash.lengths[1] = times(2);
            gs.dash.phase = FixedProduct(w, 0x18000);
            gs.lineCap = 1;
            gs.flags |= PDEGSLineCap;
            break;
        // The same dots at twice the spacing: 3.5 widths into a period of 4 again leaves half a
        // width before the first centre.
        case 6:
            gs.dash.lengths[0] = 0, gs.dash.lengths[1] = times(4);
            gs.dash.phase = FixedProduct(w, 0x38000);
            gs.lineCap = 1;
            gs.flags |= PDEGSLineCap;
            break;
        case 7:
            gs.dash.count = 4;
            gs.dash.lengths[0] = times(3), gs.dash.lengths[1] = times(2);
            gs.dash.lengths[2] = times(1), gs.dash.lengths[3] = times(2);
            break;
        default:
            // An unknown style draws solid rather than with an empty dash.
            gs.dash = PDEDash();
            break;
        }
        // The gap is tested and not the dash, since the dotted styles have a first length of zero
        // on purpose.
        if (gs.dash.lengths[1] != 0)
            gs.flags |= PDEGSDash;
    }

    gs.lineWidth = strokeNone ? 0 : width;
    gs.miterLimit = 3 * 0x10000;
    gs.flatness = 0x10000;
    // The flags name the fields that the host is to take from the structure; a value set without
    // its flag may be ignored.
    gs.flags |= PDEGSFillColor | PDEGSStrokeColor | PDEGSLineWidth;
}
