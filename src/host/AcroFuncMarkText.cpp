// Mark texts on the output page: lines cut into runs at format changes,
// measured with the measuring font of each host font, placed in their box
// and written as host text elements, one per line (and pass). A text that
// needs more than ASCII and the bullet is written with an Identity-H font
// and glyphs placed one by one; any other text as encoded runs the host
// places. Host thread only.

#include "AcroFunc.h"

#include "EngineReply.h"
#include "HostTables.h"
#include "LayerContainers.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "PdfFonts.h"
#include "Radek.h"
#include "TextAttr.h"
#include "TextTable.h"
#include "seam/MarkCommands.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace hostsdk;

namespace
{

// A size or length a text cannot be laid out or written with; the mark
// reports an error instead of dividing by it.
struct RefusedTextSize
{
};

// NaN compares false with everything, so `size <= 0.0` alone would let it through; isfinite stops
// it and the infinities. The exception has to be caught inside the host frame, as LayOutMarkText
// and EmitMarkText do.
void CheckSize(double size)
{
    if (!std::isfinite(size) || size <= 0.0)
        throw RefusedTextSize();
}

// Goes through the host's 16.16 format, so lengths are rounded as they will be when written, to
// steps of 1/65536 point: 0x18000 becomes 1.5.
double ToPoints(double value, int unit)
{
    return ToFixedPoints(value, unit) / 65536.0;
}

// The limit has to agree with the one in GetMarkFont, which asks for Identity-H fonts from version
// 7 on.
bool IsHostBefore7()
{
    int16_t major = 0, minor = 0;
    host::View().appVersion(&major, &minor);
    return major < 7;
}

// Glyph mode: the font takes two-byte glyph codes and a measuring font
// exists; the same rule for measuring, formatting and writing.
bool IsGlyphMode(PDEFont font, PoDoFo::PdfFont* measuring)
{
    // The null tests come first so that the host is not asked about a missing font.
    return font != nullptr && measuring != nullptr && !IsHostBefore7() && host::EditRead().FontIsMultiByte(font);
}

// The host's codes of a text in the font; two bytes a code in glyph mode.
std::string EncodeText(PDEFont font, const wxString& text)
{
    ASText hostText = host::Extra().TextFromUtf8(text.utf8_str().data());
    int32_t length = 0;
    char* codes = nullptr;
    // The host text is ours to destroy on both paths, so an error passes through here before it
    // reaches the surrounding host frame.
    try
    {
        codes = host::EditWrite().FontEncodeText(font, hostText, &length);
    }
    catch (...)
    {
        host::Extra().TextDestroy(hostText);
        throw;
    }
    host::Extra().TextDestroy(hostText);
    std::string out;
    // No buffer gives an empty string, which callers take as nothing to write. A negative length
    // counts as zero, since the cast to size_t would turn it into a huge one.
    if (codes != nullptr)
    {
        out.assign(codes, static_cast<size_t>(std::max<int32_t>(length, 0)));
        std::free(codes);
    }
    return out;
}

// Joins two bytes to a code, high byte first: 01 2C gives 0x012C, or 300. The casts to unsigned
// char keep bytes from 0x80 up from being sign-extended, and an odd last byte is dropped.
std::vector<uint32_t> GlyphCodes(const std::string& bytes)
{
    std::vector<uint32_t> codes;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        codes.push_back((static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 8) |
                        static_cast<unsigned char>(bytes[i + 1]));
    return codes;
}

// An empty text selects the general PDF error message; refused sizes are reported this way, as
// they have no host text.
void PostFailure(int32_t requestor, const wxString& hostText)
{
    PostEngineMessage(requestor, hostText.empty() ? GetTextForKey(wxS("MSG/PDFERROR")) : hostText, true);
}

// The start position of a format in the whole text.
int StartOf(const TextAttr& format)
{
    return format.id;
}

// What the layout and the writing carry along a text: the running format
// and its fonts.
struct Running
{
    Barva colour;
    // No outline until a format asks for one: a hairline around every
    // text whose formats leave the outline open would thicken it.
    Barva outline{ColourKindNone};
    double outlineWidth = 0.0;
    // The size used when the first format names no font attributes.
    double size = 10.0;
    bool bold = false;
    bool italic = false;
    wxString face;
    PDEFont font = nullptr;
    PoDoFo::PdfFont* measuring = nullptr;
    int renderMode = 0;
};

// Takes the specified font attributes of a format's active set; true when
// weight, style or face was among them.
bool TakeFontAttributes(Running& running, const TextAttr& format)
{
    if (format.hasWeight)
        running.bold = format.GetWeight() == FontWeightBold;
    if (format.hasStyle)
        running.italic = format.GetStyle() == FontStyleItalic;
    if (format.hasFace)
        running.face = format.GetFaceName();
    if (format.hasSize)
        running.size = format.GetSize();
    // Size is left out on purpose of the result: the registry's fonts carry no size, so a change
    // of size alone needs no new font lookup.
    return format.hasWeight || format.hasStyle || format.hasFace;
}

// Ascent and descent (positive below the baseline) of the running font at
// its size.
void FontExtent(Running& running, double& ascent, double& descent)
{
    ascent = 0.0;
    descent = 0.0;
    if (running.measuring == nullptr)
        return;
    // The measuring font is shared by all texts in that face and keeps the size last set, so the
    // size must be set before the metrics are read.
    running.measuring->SetFontSize(static_cast<float>(running.size));
    const PoDoFo::PdfFontMetrics* metrics = running.measuring->GetFontMetrics();
    if (metrics == nullptr)
        return;
    ascent = metrics->GetAscent();
    // PoDoFo gives the descent as a negative number below the baseline; -2.1 becomes 2.1 here, so
    // that ascent and descent can be added to a height.
    descent = -metrics->GetDescent();
}

// The width in points of a run at a size.
double MeasureTextRun(PDEFont font, const wxString& run, double size, PoDoFo::PdfFont* measuring)
{
    CheckSize(size);
    if (IsGlyphMode(font, measuring))
    {
        double width = 0.0;
        // Glyph widths are in thousandths of the font size: a code of width 500 at size 12 adds
        // 500 * 12 / 1000 = 6 points. AddTextRun moves its pen by the same formula, which keeps
        // alignment true to what is written.
        for (uint32_t code : GlyphCodes(EncodeText(font, run)))
            width += host::EditRead().FontGetCodeWidth(font, code) * size / 1000.0;
        return width;
    }
    const std::string codes = EncodeText(font, run);
    if (codes.empty())
        return 0.0;
    const PDFEditWriteTable& write = host::EditWrite();
    // Encoded runs are placed by the host, so the host measures them too: the run goes into a
    // scratch text element that belongs to no page, and its advance is read back. The element is
    // released on the error path as well.
    PDEText scratch = write.TextCreate();
    PDEGraphicState gs;
    gs.flags = 0;
    PDETextState ts;
    const FixedMatrix matrix = ToHostMatrix(size, 0, 0, size, 0, 0);
    Fixed dx = 0, dy = 0;
    try
    {
        write.TextAddRun(scratch, PDEBeforeFirst, codes.data(), static_cast<int32_t>(codes.size()), font, &gs, &ts,
                         &matrix);
        host::EditRead().TextRunGetAdvance(scratch, 0, &dx, &dy);
    }
    catch (...)
    {
        write.ObjectRelease(scratch);
        throw;
    }
    write.ObjectRelease(scratch);
    // The advance is a 16.16 number: 0x48000 is 4.5 points. Just the horizontal part counts, as
    // the scratch matrix has no rotation.
    return static_cast<float>(dx / 65536.0);
}

// The text matrix of a run size: the scaling, the block matrix, then the
// extra matrix or else the sheet correction. It is also the line start.
void SetRunTextMatrix(AcroFunc& engine, double size, const TextAffine* extra)
{
    // The order matters: scaling comes first, so the block matrix turns and moves text that
    // already has its size. An extra matrix replaces the sheet correction; the two are not
    // combined.
    TextAffine matrix = TextAffine::Scaling(size).Then(engine.markText.block);
    if (extra != nullptr)
        matrix = matrix.Then(*extra);
    else if (engine.sheetCorrectionOn)
        matrix = matrix.Then(TextAffine::FromHost(engine.SheetCorrectionMatrix));
    engine.markText.textMatrix = matrix;
    engine.markText.lineStart = matrix;
}

// Moves the origin along the text's own axes by dx, dy unscaled points.
void AdvanceTextOrigin(const AcroFunc& engine, TextAffine& matrix, double dx, double dy)
{
    // The matrix already contains the font size, so the distance is divided by it first. At size
    // 12 without rotation m11 is 12: dx = 6 gives x = 0.5 and tx grows by 6. In a turned block the
    // same step follows the turned baseline through m12 and m21.
    CheckSize(engine.markText.size);
    const double x = dx / engine.markText.size, y = dy / engine.markText.size;
    matrix.tx += matrix.m11 * x + matrix.m21 * y;
    matrix.ty += matrix.m12 * x + matrix.m22 * y;
}

} // namespace

// Lays the text out and then writes it. Both steps get the same lines and the same formats object,
// because the layout may shrink the format sizes in place and the writing has to use the shrunken
// ones.
void AcroFunc::DrawMarkText(CommandData& command)
{
    if (currentContent == nullptr)
        return;
    const int unit = command.unit;
    // The command measures y from the top of the page and the host from the bottom, so y is taken
    // from the page height: on a page 800 points high, 100 becomes 700.
    const MarkTextBox box{ToPoints(command.rect2.x, unit), PageHeightFixed / 65536.0 - ToPoints(command.rect2.y, unit),
                          ToPoints(command.rect2.width, unit), ToPoints(command.rect2.height, unit)};
    // Declared outside the branch because formats may point at it until EmitMarkText has returned.
    TextAttrArray built;
    TextAttrArray* formats = nullptr;
    // Draw data of another type, none at all or an empty run list leads to the single format built
    // from the command's own colours, face, style bits and size.
    if (auto* runs = dynamic_cast<MarkTextRuns*>(command.drawData.get()); runs != nullptr && !runs->runs.IsEmpty())
        formats = &runs->runs;
    else
    {
        const Barva fill = command.colour1 ? *command.colour1 : Barva();
        const Barva outline = command.colour2 ? *command.colour2 : Barva(ColourKindNone);
        built.Add(TextAttr(fill, outline, command.value4, command.text2,
                           (command.pageBox & FontFlagBold) != 0 ? FontWeightBold : FontWeightNormal,
                           (command.pageBox & FontFlagItalic) != 0 ? FontStyleItalic : FontStyleNormal,
                           command.values[0]));
        formats = &built;
    }
    // Zero or a negative spacing stands for the default: with 1.2, lines of size 10 lie 12 points
    // apart.
    const double spacing = command.values[1] > 0.0 ? command.values[1] : 1.2;
    RadekArray lines;
    // A failed layout leaves the block matrix of the text before: nothing of
    // this text is written (its error is posted once).
    if (!LayOutMarkText(lines, *formats, unit, command.intA, command.path, box, command.intB, command.byteA != 0,
                        command.values[2], spacing, command.requestor, command.angle, false, nullptr))
        return;
    const wxString layer = command.flagA ? command.text3 : wxString();
    EmitMarkText(lines, static_cast<CSkupMont*>(command.data1), command.path, command.intC, command.requestor,
                 formats, command.style, nullptr, false, command.byteB != 0, layer);
}

// Measures the text and leaves in markText what EmitMarkText starts from: size, widest line, block
// matrix, text matrix and line start. It returns true only when all of them are set. When a
// maximum width applies, the sizes in the caller's formats are changed.
bool AcroFunc::LayOutMarkText(RadekArray& lines, TextAttrArray& formats, int unit, int turns, const wxString& text,
                              const MarkTextBox& box, int placement, bool mirrored, double maxWidth,
                              double lineSpacing, int32_t requestor, double angle, bool centred,
                              const TextAffine* extra)
{
    markText.restartFromMatrix = true;
    Running running;
    if (!formats.IsEmpty() && formats[0].HasFontSpecified())
    {
        const TextAttr& first = formats[0];
        running.bold = first.GetWeight() == FontWeightBold;
        running.italic = first.GetStyle() == FontStyleItalic;
        running.size = first.GetSize();
        running.face = first.GetFaceName();
    }
    // Decided once for the whole text, so one character outside ASCII and the bullet makes each
    // run ask for a glyph-coded font.
    const bool singleByte = IsAsciiOrBullet(text);
    running.font = GetMarkFont(running.face, running.bold, running.italic, singleByte, &running.measuring, requestor);
    if (running.font == nullptr || running.measuring == nullptr)
    {
        PostEngineMessage(requestor, FormatMsgStr(GetTextForKey(wxS("MSG/FONTERROR")), running.face), true);
        return false;
    }

    // Stays false when a refused size or a host error ends the block early, as both handlers just
    // post the message.
    bool done = false;
    host::InHostFrame(
        [&]
        {
            try
            {
                CheckSize(running.size);
                markText.size = running.size;
                lines.AddLines(text);
                const int lineCount = static_cast<int>(lines.GetCount());
                size_t next = 1; // format 0 is in force from the start
                // Format positions count characters of the whole text, line feeds included. For
                // "ab" and "cd" on two lines the first covers 0 to 2, the feed sits at 2 and the
                // second line begins at 3.
                int position = 0;
                double widest = 0.0, firstAscent = 0.0, firstHeight = 0.0, lastDescent = 0.0;
                // Applies every format starting at the position; keeps the
                // line's extent and largest size.
                auto applyAt = [&](int at, double& ascent, double& descent, double& largest)
                {
                    // Formats must be sorted by position, since the loop stops at the first one
                    // that lies further on. Several formats at one position are applied in turn,
                    // and the later ones win.
                    while (next < formats.GetCount() && StartOf(formats[next]) <= at)
                    {
                        if (TakeFontAttributes(running, formats[next]))
                        {
                            PoDoFo::PdfFont* measuring = nullptr;
                            PDEFont font = GetMarkFont(running.face, running.bold, running.italic, singleByte,
                                                       &measuring, requestor);
                            // A face without fonts keeps the ones in use.
                            if (font != nullptr && measuring != nullptr)
                                running.font = font, running.measuring = measuring;
                        }
                        CheckSize(running.size);
                        ++next;
                        double a = 0.0, d = 0.0;
                        FontExtent(running, a, d);
                        ascent = std::max(ascent, a);
                        descent = std::max(descent, d);
                        largest = std::max(largest, running.size);
                    }
                };
                for (int li = 0; li < lineCount; ++li)
                {
                    Radek& line = lines[li];
                    const int lineEnd = position + static_cast<int>(line.text.length());
                    double ascent = 0.0, descent = 0.0, largest = 0.0, width = 0.0;
                    bool measured = false;
                    const double startSize = running.size;
                    for (int at = position; at < lineEnd;)
                    {
                        applyAt(at, ascent, descent, largest);
                        int end = lineEnd;
                        // The run ends where the next format begins: in a line of six characters
                        // with a format at 2, the runs are 0 to 2 and 2 to 6. The max with at + 1
                        // makes the loop move on by at least one character.
                        if (next < formats.GetCount())
                            end = std::min(end, std::max(at + 1, StartOf(formats[next])));
                        const wxString run = line.text.Mid(at - position, end - at);
                        if (!run.empty())
                        {
                            double a = 0.0, d = 0.0;
                            FontExtent(running, a, d);
                            ascent = std::max(ascent, a);
                            descent = std::max(descent, d);
                            largest = std::max(largest, running.size);
                            width += MeasureTextRun(running.font, run, running.size, running.measuring);
                            measured = true;
                        }
                        at = end;
                    }
                    // Formats starting at the line feed count for this line.
                    applyAt(lineEnd, ascent, descent, largest);
                    // An empty line without a format of its own still takes up room: it gets the
                    // extent of the font in force and the size the line started with. At size 10
                    // and spacing 1.2 its advance is 12.
                    if (!measured && largest == 0.0)
                    {
                        FontExtent(running, ascent, descent);
                        largest = startSize;
                    }
                    line.width = width;
                    // The advance is the distance from the baseline above down to this one, so the
                    // largest size within the line decides it. The first line's advance is not
                    // used for the height.
                    line.advance = largest * lineSpacing;
                    line.ascent = ascent;
                    widest = std::max(widest, width);
                    if (li == 0)
                        firstAscent = ascent, firstHeight = ascent + descent;
                    lastDescent = descent;
                    position = lineEnd + 1;
                }
                // From the top of the first line to the bottom of the last: with ascent 8, descent
                // 2 and a second line whose advance is 12, the height is 8 + 2 + 12 = 22.
                double height = firstAscent + lastDescent;
                if (lineCount > 1)
                {
                    height = firstAscent + lastDescent;
                    for (int li = 1; li < lineCount; ++li)
                        height += lines[li].advance;
                }
                const double limit = maxWidth > 0.0 ? ToPoints(maxWidth, unit) : 0.0;
                // Text is shrunk to the width but not stretched. A limit of 50 for a widest line
                // of 100 gives the factor 0.5. An empty text has widest 0 and fails the test, so
                // the division cannot be by zero.
                if (limit > 0.0 && limit < widest)
                {
                    const double factor = limit / widest;
                    formats.ScaleSizes(formats, factor);
                    height *= factor;
                    firstHeight *= factor;
                    firstAscent *= factor;
                    // The lines were measured at the old sizes. Their widths and advances must
                    // follow the formats, since EmitMarkText aligns and steps by them without
                    // measuring again.
                    for (int li = 0; li < lineCount; ++li)
                    {
                        lines[li].width *= factor;
                        lines[li].advance *= factor;
                        lines[li].ascent *= factor;
                    }
                    widest = limit;
                }
                markText.widest = widest;
                // Comes after the shrinking, as the placement needs the final height and width.
                // SetRunTextMatrix below in turn needs this block matrix.
                markText.block = PlaceMarkTextBlock(box, firstAscent, firstHeight - firstAscent, height, widest,
                                                    placement, turns, centred, mirrored, angle);
                SetRunTextMatrix(*this, running.size, extra);
                done = true;
            }
            catch (const RefusedTextSize&)
            {
                PostFailure(requestor, wxString());
            }
        },
        [&](const HostError& error) { PostFailure(requestor, host::HostErrorText(error)); });
    return done;
}


namespace
{

// Writes one laid-out mark text into the sheet page's content.
class MarkTextWriter
{
public:
    // Keeps references and pointers without owning them; the engine, the colour context and the
    // extra matrix must outlive the writer.
    MarkTextWriter(AcroFunc& engine_, CSkupMont* colourContext_, int32_t requestor_, int lineWidthUnit_,
                   const TextAffine* extra_)
        : engine(engine_), colourContext(colourContext_), requestor(requestor_), lineWidthUnit(lineWidthUnit_),
          extra(extra_)
    {
    }

    // Applies a format (none: the running state as a whole).
    void ApplyRunFormat(const TextAttr* format, bool fills, bool strokes)
    {
        // Without a format all three parts are applied, so the running defaults alone produce a
        // font, a matrix and a graphic state.
        bool fonts = format == nullptr, size = format == nullptr, colours = format == nullptr;
        if (format != nullptr)
        {
            if (format->hasColour)
            {
                running.colour = format->GetColour();
                if (running.colour.IsNone())
                    running.colour.SetOverprint(false);
            }
            if (format->hasOutline)
            {
                running.outline = format->GetOutlineColour();
                // Without an outline the width is dropped too, so that the width of an earlier
                // format does not reach the graphic state.
                running.outlineWidth = running.outline.IsNone() ? 0.0 : format->GetOutlineWidth();
            }
            const double before = running.size;
            fonts = TakeFontAttributes(running, *format);
            running.size = format->hasSize ? format->GetSize() : before;
            size = format->hasSize;
            colours = format->hasColour || format->hasOutline;
        }
        // A first format without colours still needs a graphic state: the
        // running colours give it.
        if (colours || !haveState)
        {
            bool ok = true;
            engine.BuildGraphicState(state, colourContext, ok, ToFixedPoints(running.outlineWidth, lineWidthUnit),
                                     &running.outline, &running.colour);
            haveState = true;
        }
        if (fonts)
        {
            PoDoFo::PdfFont* measuring = nullptr;
            // The registry returns the fonts made during layout as long as singleByte agrees, so
            // written and measured widths come from the same font.
            PDEFont font =
                engine.GetMarkFont(running.face, running.bold, running.italic, singleByte, &measuring, requestor);
            // A face without a font keeps the one in use (its message is
            // posted); only the first format has none to keep.
            if (font != nullptr || running.font == nullptr)
                running.font = font, running.measuring = measuring;
        }
        // The matrix contains the size, so a new size means building it again from the block. That
        // puts it back at the block's origin. For encoded runs the pen is then added, which holds
        // the line's offset, such as penY = -12 on a second line; in glyph mode the pen is added
        // to each glyph instead.
        if (size)
        {
            CheckSize(running.size);
            engine.markText.size = running.size;
            SetRunTextMatrix(engine, running.size, extra);
            if (running.font != nullptr && !glyphMode)
                AdvanceTextOrigin(engine, engine.markText.textMatrix, penX, penY);
        }
        // These are the PDF text rendering modes: 0 fills, 1 strokes, 2 does both and 3 shows
        // nothing. A filled and outlined text gets 2 in a single pass, but with strokes false it
        // gets 0, and with fills false 1.
        if (!running.colour.IsNone() && fills)
            running.renderMode = !running.outline.IsNone() && strokes ? 2 : 0;
        else
            running.renderMode = !running.outline.IsNone() && strokes ? 1 : 3;
    }

    void AddTextRun(const wxString& run)
    {
        // Marks the font's registry entry before anything is written with it.
        engine.fontRegistry.MarkUsed(running.font);
        PDETextState ts;
        ts.renderMode = running.renderMode;
        const PDFEditWriteTable& write = host::EditWrite();
        if (glyphMode)
        {
            // Works on a copy, so the replacement of missing glyphs changes what is drawn but not
            // the line's text.
            wxString shown = run;
            engine.ReplaceMissingGlyphs(shown, running.face,
                                        (running.bold ? FontFlagBold : 0) | (running.italic ? FontFlagItalic : 0));
            const std::vector<uint32_t> codes = GlyphCodes(EncodeText(running.font, shown));
            std::vector<PDEGlyphRecord> glyphs;
            const TextAffine& matrix = engine.markText.textMatrix;
            CheckSize(engine.markText.size);
            for (uint32_t code : codes)
            {
                PDEGlyphRecord glyph;
                glyph.code = code;
                // The matrix scales by the size, so the pen is divided by it: 6 points at size 12
                // is 0.5 in text space. The pen runs on through the line, which lets the next run
                // start where this one ends, even in another font.
                matrix.Apply(penX / engine.markText.size, penY / engine.markText.size, glyph.x, glyph.y);
                glyphs.push_back(glyph);
                penX += host::EditRead().FontGetCodeWidth(running.font, code) * running.size / 1000.0;
            }
            if (!glyphs.empty())
            {
                const FixedMatrix host = ToHostMatrix(matrix.m11, matrix.m12, matrix.m21, matrix.m22, matrix.tx,
                                                      matrix.ty);
                write.TextAddGlyphs(engine.heldTextObject, PDEBeforeFirst, glyphs.data(),
                                    static_cast<int32_t>(glyphs.size()), running.font, &state, &ts, &host);
            }
        }
        else
        {
            const std::string codes = EncodeText(running.font, run);
            const TextAffine& current = engine.markText.textMatrix;
            FixedMatrix matrix = ToHostMatrix(current.m11, current.m12, current.m21, current.m22, current.tx,
                                              current.ty);
            const int32_t count = host::EditRead().TextGetNumRuns(engine.heldTextObject);
            // In encoded mode penX does not follow the runs, so the start comes from the host:
            // last origin plus its advance, 72 + 30 = 102 points. Just h and v are replaced, so
            // the new run keeps its own size and rotation. After a restart the text matrix gives
            // the start.
            if (count > 0 && !engine.markText.restartFromMatrix)
            {
                // Continue after the element's last run.
                FixedMatrix last;
                host::EditRead().TextRunGetMatrix(engine.heldTextObject, count - 1, &last);
                Fixed dx = 0, dy = 0;
                host::EditRead().TextRunGetAdvance(engine.heldTextObject, count - 1, &dx, &dy);
                matrix.h = last.h + dx;
                matrix.v = last.v + dy;
            }
            // The run goes after the last one; in an empty element count - 1 is -1, which puts it
            // first.
            if (!codes.empty())
                write.TextAddRun(engine.heldTextObject, count - 1, codes.data(), static_cast<int32_t>(codes.size()),
                                 running.font, &state, &ts, &matrix);
        }
        engine.markText.restartFromMatrix = false;
    }

    AcroFunc& engine;
    CSkupMont* colourContext;
    int32_t requestor;
    int lineWidthUnit;
    const TextAffine* extra;
    Running running;
    PDEGraphicState state;
    bool haveState = false;
    bool singleByte = true;
    bool glyphMode = false;
    double penX = 0.0, penY = 0.0;
};

} // namespace

// Expects markText as LayOutMarkText left it, with the same lines, text and formats. The formats
// are walked again by the same rules, so runs are cut at the same places as when they were
// measured.
void AcroFunc::EmitMarkText(const RadekArray& lines, CSkupMont* colourContext, const wxString& text,
                            int lineAlignment, int32_t requestor, const TextAttrArray* formats, int lineWidthUnit,
                            const TextAffine* extra, bool clipToSheet, bool outlineFirst, const wxString& layerName)
{
    if (text.empty())
        return;
    MarkTextWriter writer(*this, colourContext, requestor, lineWidthUnit, extra);
    const size_t formatCount = formats != nullptr ? formats->GetCount() : 0;
    // Both kinds of failure may strike while a text element is held, so it is released before the
    // message is posted. Elements already added to the page content stay there.
    auto fail = [&](const wxString& hostText)
    {
        ReleaseEditObject();
        PostFailure(requestor, hostText);
    };
    host::InHostFrame(
        [&]
        {
            try
            {
                writer.singleByte = IsAsciiOrBullet(text);
                writer.ApplyRunFormat(formatCount > 0 ? &(*formats)[0] : nullptr, true, true);
                // GetMarkFont has already posted the reason, so nothing more is reported.
                if (writer.running.font == nullptr)
                    return;
                // Taken from the first font and kept for the whole text. singleByte is then set to
                // match, so fonts of later formats are requested in the same kind: encoded runs
                // and placed glyphs keep their positions in different ways and cannot be mixed
                // within a text.
                writer.glyphMode = IsGlyphMode(writer.running.font, writer.running.measuring);
                writer.singleByte = !writer.glyphMode;
                size_t next = 1;
                int position = 0;
                const int lineCount = static_cast<int>(lines.GetCount());
                for (int li = 0; li < lineCount; ++li)
                {
                    const Radek& line = lines[li];
                    const int lineEnd = position + static_cast<int>(line.text.length());
                    // A snapshot of the line's start. With two passes the line is walked twice,
                    // and the first walk changes the format, the pen and the matrix.
                    const Running keptRunning = writer.running;
                    const size_t keptNext = next;
                    const double keptX = writer.penX, keptY = writer.penY;
                    const TextAffine keptMatrix = markText.textMatrix;
                    const int passes = outlineFirst ? 2 : 1;
                    for (int pass = 0; pass < passes; ++pass)
                    {
                        bool fills = true, strokes = true;
                        // The outlines of a line are written first and its fills on top, so the
                        // inner half of a stroke does not cover the letters. The flags pass this
                        // on to formats that begin within the line.
                        if (outlineFirst && pass == 0)
                        {
                            fills = false;
                            if (writer.running.renderMode != 3)
                                writer.running.renderMode = 1;
                        }
                        else if (outlineFirst)
                        {
                            strokes = false;
                            // Everything goes back to the line's start; otherwise the fills would
                            // begin with the format and pen position reached at the end of the
                            // outlines.
                            writer.running = keptRunning;
                            next = keptNext;
                            writer.penX = keptX, writer.penY = keptY;
                            markText.textMatrix = keptMatrix;
                            markText.restartFromMatrix = true;
                            if (writer.running.renderMode != 3)
                                writer.running.renderMode = 0;
                            // The kept state again, as one format with everything.
                            const Running& r = keptRunning;
                            TextAttr whole(r.colour, r.outline, r.outlineWidth, r.face,
                                           r.bold ? FontWeightBold : FontWeightNormal,
                                           r.italic ? FontStyleItalic : FontStyleNormal, r.size);
                            // Restoring the running values does not restore the graphic state,
                            // which still holds the last colours of the first pass; applying them
                            // as a format builds it again. That also resets the text matrix, so
                            // the kept one is put back afterwards.
                            writer.ApplyRunFormat(&whole, true, false);
                            markText.textMatrix = keptMatrix;
                        }

                        const PDFEditWriteTable& write = host::EditWrite();
                        ReleaseEditObject();
                        // Held in the member while runs are added, so that the failure path can
                        // find and release it. Each pass of each line gets a new element.
                        heldTextObject = write.TextCreate();
                        if (clipToSheet && sheetClip != nullptr)
                            write.ElementSetClip(heldTextObject, sheetClip);
                        // With a layer the result can be a container around the text, and the
                        // container is what goes into the page. Our hold on it is given up right
                        // after the insertion, while the text element itself is kept for its runs.
                        PDEElement element = WrapInLayer(heldTextObject, layerName);
                        const int32_t count = host::EditRead().ContentGetNumElems(currentContent);
                        // Inserting after the last element puts the text on top of what the page
                        // already holds, and each later pass on top of the one before.
                        write.ContentAddElem(currentContent, count - 1, element);
                        if (element != heldTextObject)
                            write.ObjectRelease(element);

                        // Lines are aligned to the widest line, not to the box. With a widest line
                        // of 100 and a line of 60, alignment 1 shifts by 20 and alignment 2 by 40;
                        // other values leave the line at the start.
                        double alignX = 0.0;
                        if (lineAlignment == 1)
                            alignX = (markText.widest - line.width) / 2.0;
                        else if (lineAlignment == 2)
                            alignX = markText.widest - line.width;
                        if (lineAlignment == 1 || lineAlignment == 2)
                        {
                            writer.penX = alignX;
                            // Encoded runs take their start from the matrix, so the shift must go
                            // into it, counted from the line start to avoid adding it twice.
                            // Glyphs get it through penX.
                            if (!writer.glyphMode)
                            {
                                markText.textMatrix = markText.lineStart;
                                AdvanceTextOrigin(*this, markText.textMatrix, writer.penX, writer.penY);
                            }
                        }

                        // Takes formats by the same comparison as the layout; next is shared by
                        // both passes and all lines, so it must be rewound before a second pass.
                        auto applyAt = [&](int at)
                        {
                            while (next < formatCount && StartOf((*formats)[next]) <= at)
                                writer.ApplyRunFormat(&(*formats)[next++], fills, strokes);
                        };
                        for (int at = position; at < lineEnd;)
                        {
                            applyAt(at);
                            int end = lineEnd;
                            if (next < formatCount)
                                end = std::min(end, std::max(at + 1, StartOf((*formats)[next])));
                            const wxString run = line.text.Mid(at - position, end - at);
                            if (!run.empty())
                                writer.AddTextRun(run);
                            at = end;
                        }
                        // Formats that start at the line feed belong to no run, but they have to
                        // be in force before the next line begins.
                        applyAt(lineEnd);
                        ReleaseEditObject();
                    }
                    // Skips the line feed, as in the layout.
                    position = lineEnd + 1;
                    if (li + 1 < lineCount)
                    {
                        // The next line starts from the line start again, with the pen lowered by
                        // that line's advance: after advances of 12 and 18, penY is -30. The pen,
                        // not the matrix, adds up the lines, so a change of size can rebuild the
                        // matrix without losing the line.
                        markText.restartFromMatrix = true;
                        writer.penX = 0.0;
                        writer.penY -= lines[li + 1].advance;
                        markText.textMatrix = markText.lineStart;
                        if (!writer.glyphMode)
                            AdvanceTextOrigin(*this, markText.textMatrix, writer.penX, writer.penY);
                    }
                }
            }
            catch (const RefusedTextSize&)
            {
                // An empty text makes PostFailure use the general message.
                fail(wxString());
            }
        },
        [&](const HostError& error) { fail(host::HostErrorText(error)); });
}
