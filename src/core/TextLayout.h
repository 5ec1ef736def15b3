#pragma once

#include "LastFont.h"
#include "Radek.h"
#include "TextAttr.h"

#include <wx/string.h>

class Barva;
class wxDC;
class wxGraphicsContext;

// Kind code of a text mark.
constexpr int TextMarkKind = 256;

// What text layout and drawing read of a custom mark. The custom mark itself
// lives with the custom marks, above this library, and derives from this.
class CustomMarkFont
{
public:
    CustomMarkFont() = default;
    CustomMarkFont(const CustomMarkFont&) = default;
    CustomMarkFont& operator=(const CustomMarkFont&) = default;
    virtual ~CustomMarkFont() = default;

    // The face name without the leading "@" of a vertical font.
    virtual void GetFontName(wxString& out) const;
    // Makes the mark's font usable and writes its effective weight and style
    // codes back. Here the codes are only brought to those in use (90, 91,
    // 92; 90, 93); the custom mark asks the engine.
    virtual void InitFont(int requestor);

    int kind = 0;
    // Wrap the text at the width limit.
    bool limitWidth = false;
    // Shrink the text to the limit instead of wrapping it.
    bool shrinkToLimit = false;
    wxString fontName;
    int fontWeight = FontWeightNormal;
    int fontStyle = FontStyleNormal;
    // The font size of a text mark, in points.
    double height = 10.0;
};

// Adjusts the weight and style codes to the variants the face has; false
// when the face cannot be resolved. The engine's font table answers once it
// installs its resolver; until then the installed fonts answer.
using FontStyleResolver = bool (*)(unsigned requestor, int& style, int& weight,
                                   const wxString& face);
void SetFontStyleResolver(FontStyleResolver resolver);
bool ResolveFontStyle(unsigned requestor, int& style, int& weight, const wxString& face);
// The resolver of installed fonts: weight 91 up to OpenType weight 300, 90
// below 600, else 92; style 93 for a slanted font.
bool ResolveInstalledFontStyle(unsigned requestor, int& style, int& weight, const wxString& face);

// Makes the face, size, weight and style the current text font of the
// graphics context (when given) or the device context, unless the LastFont
// says it already is and no colour is given. On a device context with
// byScale the font is 1000 pixels high and the callers scale extents by
// size / 1000. A given colour becomes the text colour. metric is unused.
void SetTextFont(wxGraphicsContext* context, wxDC* dc, LastFont& lastFont, const wxString& face,
                 double size, int weight, int style, int flags, double* metric, const Barva* colour,
                 bool byScale);
// Takes the font attributes the run specifies into face, size, weight,
// style and flags, and its colours into the outputs given, then sets the
// font. Nothing is set when the run specifies no font attribute and no text
// colour is asked for. A mark resolves the face's variants first.
void ApplyRunFont(CustomMarkFont* mark, int requestor, wxGraphicsContext* context, wxDC* dc,
                  LastFont& lastFont, const TextAttr* run, wxString& face, double& size,
                  int& weight, int& style, int& flags, double* metric, Barva* textColour,
                  Barva* outlineColour, double* outlineWidth, bool byScale);

// Breaks a mark text into lines. The text's lines are appended to lines
// (passed empty); a text mark that wraps has them broken to maxWidth and
// the text rebuilt from them, ending with U+0001. Otherwise widest, when
// given, receives the width of the widest line in the mark's own font.
// Runs are the run list of the evaluated text; breaking at an ideograph
// moves the later runs by one.
void WrapMarkText(unsigned requestor, wxDC* dc, wxGraphicsContext* context, LastFont& lastFont,
                  wxString& text, RadekArray& lines, CustomMarkFont& mark, double maxWidth,
                  double* widest, TextAttrArray& runs);
// True when the mark is a text mark that wraps.
bool MarkWrapsText(const CustomMarkFont& mark);
void BreakMarkLines(unsigned requestor, wxDC* dc, wxGraphicsContext* context, RadekArray& lines,
                    LastFont& lastFont, CustomMarkFont& mark, double maxWidth, double* widest,
                    TextAttrArray& runs);

// The index at which the segment is best broken to fit the available width,
// the segment's length when it fits whole, -1 when it holds no break
// character. width receives the last width measured.
int FindLineBreak(wxDC* dc, wxGraphicsContext* context, const wxString& segment, double size,
                  double available, double& width, bool& isSpace, bool atLineStart);
// Walks from position (inclusive) to the next break character: a space,
// U+2000 to U+200A, or an ideograph (isSpace false).
bool FindBreakChar(const wxString& text, bool forward, int& position, bool& isSpace,
                   bool atLineStart);
bool IsBreakChar(wxUniChar ch, bool* isSpace);

// The width of the text in the current font at the size; 0 for no text.
double MeasureTextWidth(wxDC* dc, wxGraphicsContext* context, double size, const wxString& text);
// The same with the mark's own size.
double MeasureMarkLine(wxDC* dc, wxGraphicsContext* context, const CustomMarkFont& mark,
                       const wxString& text);
// Sets the mark's own font for measuring.
void SetMarkFont(wxDC* dc, wxGraphicsContext* context, const CustomMarkFont& mark);
