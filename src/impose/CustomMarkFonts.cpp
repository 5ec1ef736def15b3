/*
 * Finds usable fonts for a mark, replaces missing ones, and works out which colours and line
 * widths a mark really shows. CheckFonts walks the fonts gathered by CollectUsedFonts,
 * ResolveMissingFont settles on a substitute for each missing face, and ReplaceFont writes it into
 * the mark and its text formats. Choices made by the user are kept in a list shared by all marks
 * and guarded by a lock. The colour methods hide stored colours that the kind of mark does not
 * draw, and their output variants can also swap in a matching job colour. Font building, dialogs
 * and colour matching go through replaceable services that must be set before use.
 */
#include "CustomMark.h"

#include "CustomMarkServices.h"
#include "FontConfig.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "SourceCheckDialogs.h"
#include "TextTable.h"

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace
{

std::mutex servicesLock;
CustomMarkServices installed;

// The font that stands in for a missing face.
struct Replacement
{
    wxString face;
    int style = FontStyleNormal;
    int weight = FontWeightNormal;
};

std::mutex replacementsLock;
// The map is created on first use. Callers must hold replacementsLock for as long as they use the
// reference.
std::map<wxString, Replacement>& Replacements()
{
    static std::map<wxString, Replacement> list;
    return list;
}

// Job-report entry kind of a replaced font.
constexpr int32_t FontErrorReportKind = 24;

constexpr wxChar DefaultFace[] = wxS("DejaVu Sans");

// A font of the installed fonts: the face when installed, with the weight
// and slant the chosen file has (a made-up style counts as the style).
bool MakeInstalledFont(int style, int weight, const wxString& face, BuiltMarkFont& out)
{
    // An empty or uninstalled face is turned away before matching, so that a merely similar font
    // is not taken for it.
    if (face.empty() || !IsFaceInstalled(face))
        return false;
    const MatchedFont match = MatchFont(face, FontFlagsFromCodes(weight, style));
    if (!match.found)
        return false;
    out.face = face;
    // The spelling of the font itself is preferred: a request for "dejavu sans" comes back as
    // "DejaVu Sans". If no family name agrees, the requested spelling stays.
    for (const wxString& family : match.families)
    {
        if (family.CmpNoCase(face) == 0)
        {
            out.face = family;
            break;
        }
    }
    out.italic = match.slanted || match.hasMatrix;
    // Artificial boldness counts as at least 700, so a file of weight 400 reports 700 and a
    // heavier one keeps its own weight.
    out.weight = match.embolden ? std::max(match.weight, 700) : match.weight;
    return true;
}

// An installed makeFont service decides alone, and its failure does not lead to the installed
// fonts. The point size and the requestor matter only to that service.
bool MakeFont(int32_t requestor, double pointSize, int style, int weight, const wxString& face,
              BuiltMarkFont& out)
{
    const CustomMarkServices& services = GetCustomMarkServices();
    if (services.makeFont != nullptr)
        return services.makeFont(requestor, pointSize, style, weight, face, out);
    return MakeInstalledFont(style, weight, face, out);
}

// Reduces a numeric weight to one of three codes: 300 is light, 400 and 599 are normal, and 600 is
// bold.
int WeightCode(int weight)
{
    if (weight <= 300)
        return FontWeightLight;
    if (weight < 600)
        return FontWeightNormal;
    return FontWeightBold;
}

bool IsFontKind(int kind)
{
    return kind == CustomMark::KindNumber || kind == CustomMark::KindText ||
           kind == CustomMark::KindBarcode;
}

// On Windows a leading "@" names the variant of a face for vertical writing. Removing it leaves
// the face itself.
wxString StripVerticalPrefix(const wxString& face)
{
    if (face.StartsWith(wxS("@")))
        return face.Mid(1);
    return face;
}

} // namespace

// The lock only keeps two setters apart. Readers get a reference without locking, so this must not
// be called once other threads use the services.
void SetCustomMarkServices(const CustomMarkServices& services)
{
    std::lock_guard<std::mutex> lock(servicesLock);
    installed = services;
}

const CustomMarkServices& GetCustomMarkServices()
{
    // Installed once at start, before any thread reads it.
    return installed;
}

// The name from the service comes first, and an empty one counts as no answer. The returned face
// is not certain to be installed, so callers still have to try it.
wxString GetDefaultMarkFace(int32_t requestor)
{
    const CustomMarkServices& services = GetCustomMarkServices();
    if (services.getDefaultFontName != nullptr)
    {
        wxString name;
        services.getDefaultFontName(name, requestor);
        if (!name.empty())
            return name;
    }
    // Worked out once and then kept, so fonts installed while the program runs do not change the
    // fallback.
    static const wxString fallback = []
    {
        if (IsFaceInstalled(DefaultFace))
            return wxString(DefaultFace);
        const MatchedFont match = MatchFont(wxString(), 0);
        return match.families.empty() ? wxString(DefaultFace) : match.families.front();
    }();
    return fallback;
}

bool FindFontReplacement(const wxString& missingFace, wxString& face, int& style, int& weight)
{
    std::lock_guard<std::mutex> lock(replacementsLock);
    // Faces are told apart exactly, as the user was asked about them.
    const auto found = Replacements().find(missingFace);
    // When nothing is found the output arguments keep their values, which ResolveMissingFont
    // relies on for its normal style and weight.
    if (found == Replacements().end())
        return false;
    face = found->second.face;
    style = found->second.style;
    weight = found->second.weight;
    return true;
}

void AddFontReplacement(const wxString& missingFace, const wxString& face, int style, int weight)
{
    std::lock_guard<std::mutex> lock(replacementsLock);
    // The first choice for a face stands until the list is cleared.
    Replacements().emplace(missingFace, Replacement{face, style, weight});
}

// After this, a missing face the user has already decided on leads to a new question.
void ClearFontReplacements()
{
    std::lock_guard<std::mutex> lock(replacementsLock);
    Replacements().clear();
}

// ---------------------------------------------------------------------------
// Fonts of a mark

wxString CustomMark::GetFontName() const
{
    // The prefix is removed on reading as well, because Load fills fontName directly and not
    // through SetFontName.
    return StripVerticalPrefix(fontName);
}

void CustomMark::SetFontName(const wxString& face)
{
    fontName = StripVerticalPrefix(face);
}

int CustomMark::FontPointSize() const
{
    // The fraction is cut off and not rounded, so a height of 9.8 gives 9.
    return static_cast<int>(std::trunc(height));
}

// Tries the mark's own face, then the default one, and writes the face, style and weight actually
// obtained back into the mark. fontFound speaks of the first attempt only: it stays false when the
// default face had to step in.
void CustomMark::InitFont(int requestor)
{
    BuiltMarkFont built;
    const double size = FontPointSize();
    // A mark that names no face is set in the default one.
    wxString face = GetFontName();
    if (face.empty())
        face = GetDefaultMarkFace(requestor);
    fontFound = MakeFont(requestor, size, fontStyle, fontWeight, face, built);
    bool exists = fontFound;
    if (fontFound)
    {
        SetFontName(built.face);
    }
    else
    {
        const wxString fallback = GetDefaultMarkFace(requestor);
        exists = MakeFont(requestor, size, fontStyle, fontWeight, fallback, built);
        SetFontName(exists ? built.face : fallback);
    }
    if (exists)
    {
        fontStyle = built.italic ? FontStyleItalic : FontStyleNormal;
        fontWeight = WeightCode(built.weight);
    }
    else
    {
        // Not even the default face could be made, and the missing codes record that.
        fontStyle = FontStyleMissing;
        fontWeight = FontWeightMissing;
    }

    if (kind == KindNumber)
    {
        CollectUsedFonts();
    }
    else if (kind == KindText)
    {
        // Reading the text again collects the fonts of its spans.
        UpdateTextFlags();
        for (const CMFontAttr& font : usedFonts)
        {
            // Resolving works on copies, so the collected fonts keep the style and weight the text
            // asks for.
            int style = font.style;
            int weight = font.weight;
            ResolveFontStyle(static_cast<unsigned>(requestor), style, weight, font.faceName);
        }
    }
}

// Looks for a font in three steps: the face passed in, the mark's own face, and finally whatever
// InitFont arrives at. The last step can change the font stored in the mark.
void CustomMark::GetFontSpec(int requestor, wxString& face, int& style, int& weight)
{
    style = fontStyle;
    weight = fontWeight;
    if (!face.empty() && ResolveFontStyle(static_cast<unsigned>(requestor), style, weight, face))
        return;
    // The failed attempt had references to style and weight, so both are set again before the next
    // one.
    face = GetFontName();
    style = fontStyle;
    weight = fontWeight;
    if (ResolveFontStyle(static_cast<unsigned>(requestor), style, weight, face))
        return;
    InitFont(requestor);
    face = GetFontName();
    style = fontStyle;
    weight = fontWeight;
}

TextAttr CustomMark::GetTextAttr() const
{
    return TextAttr(fillColour, outlineColour, lineWidth, GetFontName(), fontWeight, fontStyle,
                    height);
}

// Rebuilds the list from scratch. The mark's own font comes first, and text marks add one entry
// for each format start that changes face, weight or style.
void CustomMark::CollectUsedFonts()
{
    usedFonts.Clear();
    const TextAttr base = GetTextAttr();
    usedFonts.Add(CMFontAttr(base.GetFaceName(), base.GetWeight(), base.GetStyle()));
    if (kind != KindText)
        return;
    // Without parsed text only the mark's own font is listed.
    const TextItemArray* tokens = positions.FindTokens();
    if (tokens == nullptr)
        return;
    for (const TextItem& item : *tokens)
    {
        int formatId = 0;
        if (!item.IsFormatStart(&formatId))
            continue;
        const TextAttr* format = formats.FindById(formatId);
        if (format == nullptr ||
            !(format->IsKindSpecified(TextAttr::KindFace) ||
              format->IsKindSpecified(TextAttr::KindWeight) ||
              format->IsKindSpecified(TextAttr::KindStyle)))
            continue;
        // What a format leaves open comes from the mark. With a normal DejaVu Sans as the base, a
        // span that sets only a bold weight is listed as bold DejaVu Sans.
        CMFontAttr font(base.GetFaceName(), base.GetWeight(), base.GetStyle());
        if (format->IsKindSpecified(TextAttr::KindFace))
            font.faceName = StripVerticalPrefix(format->GetFaceName());
        if (format->IsKindSpecified(TextAttr::KindWeight))
            font.weight = format->GetWeight();
        if (format->IsKindSpecified(TextAttr::KindStyle))
            font.style = format->GetStyle();
        usedFonts.Add(font);
    }
}

// Returns false only when a missing font was left unresolved because the user cancelled. Kinds
// without text and barcodes that need no font pass at once.
bool CustomMark::CheckFonts(int requestor, wxWindow* parent, bool inImposition, int markIndex,
                            int& replaceAll)
{
    if (!IsFontKind(kind))
        return true;
    if (kind == KindBarcode && barcode && !barcode->NeedsFont())
        return true;
    if (kind == KindText)
        UpdateTextFlags();
    else
        CollectUsedFonts();

    // A face may be listed in several weights and styles, but it is dealt with only once.
    std::vector<wxString> handled;
    bool replaced = false;
    // The list is rebuilt by replacements; walk a copy.
    const CMFontAttrArray fonts = usedFonts;
    for (const CMFontAttr& font : fonts)
    {
        if (font.faceName.empty() ||
            std::find(handled.begin(), handled.end(), font.faceName) != handled.end())
            continue;
        int style = font.style;
        int weight = font.weight;
        if (!ResolveFontStyle(static_cast<unsigned>(requestor), style, weight, font.faceName))
        {
            if (!ResolveMissingFont(requestor, parent, font.faceName, inImposition, markIndex,
                                    replaceAll))
            {
                // Faces handled earlier in the loop may already have been replaced, so the list is
                // renewed on this path too.
                CollectUsedFonts();
                return false;
            }
            replaced = true;
        }
        handled.push_back(font.faceName);
    }
    if (replaced)
        CollectUsedFonts();
    return true;
}

// Picks a substitute for one missing face and puts it into the mark. With a requestor other than 0
// nobody is asked; otherwise a remembered choice is used before the user is questioned. Only a
// cancelled question returns false.
bool CustomMark::ResolveMissingFont(int requestor, wxWindow* parent, const wxString& missingFace,
                                    bool inImposition, int markIndex, int& replaceAll)
{
    const TextAttr base = GetTextAttr();
    wxString candidate = base.GetFaceName();
    int baseStyle = base.GetStyle();
    int baseWeight = base.GetWeight();
    {
        // The mark's own face is offered if it is not the missing one and can be resolved;
        // otherwise the default face is. The test uses copies, so the mark's style and weight stay
        // as they are for the replacement.
        int style = baseStyle;
        int weight = baseWeight;
        if (candidate == missingFace || candidate.empty() ||
            !ResolveFontStyle(static_cast<unsigned>(requestor), style, weight, candidate))
            candidate = GetDefaultMarkFace(requestor);
    }

    const CustomMarkServices& services = GetCustomMarkServices();
    if (requestor != 0)
    {
        // Without a service to ask, the entry is written as if a report were running.
        if (services.isJobReportRunning == nullptr || services.isJobReportRunning(requestor))
            AddJobReportEntry(FontErrorReportKind, requestor,
                              FormatMsgStr(GetTextForKey(wxS("MSG/FONTERROR")), missingFace),
                              wxString());
        // This choice was not made by a user, so it is not added to the remembered replacements.
        ReplaceFont(missingFace, candidate, baseStyle, baseWeight);
        return true;
    }

    // If no replacement is remembered these stay normal, and the offered face is then accepted
    // with them.
    int style = FontStyleNormal;
    int weight = FontWeightNormal;
    wxString remembered;
    if (FindFontReplacement(missingFace, remembered, style, weight))
    {
        ReplaceFont(missingFace, remembered, style, weight);
        return true;
    }

    MissingFontQuestion question;
    question.parent = parent;
    question.title = GetTextForKey(wxS("MSG/ERROR"));
    const wxString label = inImposition ? GetListName(markIndex, false) : GetKindName(false);
    question.message =
        FormatMsgStr3(GetTextForKey(inImposition ? wxS("MSG/MISSINGFONTIMPOSITION")
                                                 : wxS("MSG/MISSINGFONTSAVEDMARKS")),
                      missingFace, label, candidate);
    question.yesLabel = GetTextForKey(wxS("MSG/REPLACEFONT"));
    question.noLabel = GetTextForKey(wxS("MSG/SELECTANOTHERFONT"));
    question.withCancel = inImposition;
    // Bit 1 of replaceAll says that the choice may be offered, and bit 2 that it starts out
    // ticked.
    question.offerReplaceAll = (replaceAll & 1) != 0;
    question.replaceAllTicked = (replaceAll & 2) != 0;

    const auto accept = [&](const wxString& face, int acceptedStyle, int acceptedWeight)
    {
        AddFontReplacement(missingFace, face, acceptedStyle, acceptedWeight);
        ReplaceFont(missingFace, face, acceptedStyle, acceptedWeight);
        // The new value is 6 when ticked and 4 when not. Both lack bit 1, so a later question that
        // shares this value does not offer the choice again.
        if (question.offerReplaceAll)
            replaceAll = question.replaceAllTicked ? 6 : 4;
        return true;
    };

    // The question returns until it is cancelled or a usable font is accepted. Closing the font
    // selection or choosing a face that cannot be resolved leads back to it.
    for (;;)
    {
        // Without a user interface to ask, the offered face is taken.
        const MissingFontAnswer answer = services.askMissingFont != nullptr
                                             ? services.askMissingFont(question)
                                             : MissingFontReplace;
        if (answer == MissingFontCancel)
            return false;
        // With no font selection available, the wish for another font also ends with the offered
        // face.
        if (answer == MissingFontReplace || services.chooseReplacementFont == nullptr)
            return accept(candidate, style, weight);

        wxString chosen = candidate;
        int chosenStyle = fontStyle;
        int chosenWeight = fontWeight;
        const wxString title =
            FormatMsgStr(GetTextForKey(wxS("SELFONT/MISSINGFONTTITLE")), missingFace);
        if (services.chooseReplacementFont(parent, title, chosen, height, chosenStyle,
                                           chosenWeight) &&
            !chosen.empty())
        {
            // Resolving may alter its arguments, so copies are tested and the style and weight the
            // user chose are the ones accepted.
            int resolvedStyle = chosenStyle;
            int resolvedWeight = chosenWeight;
            if (ResolveFontStyle(static_cast<unsigned>(requestor), resolvedStyle, resolvedWeight,
                                 chosen))
                return accept(chosen, chosenStyle, chosenWeight);
        }
    }
}

// Style and weight are taken over only when the mark's own face is the one replaced. Text formats
// get the new face alone and keep the weight and style they set.
void CustomMark::ReplaceFont(const wxString& oldFace, const wxString& newFace, int style,
                             int weight)
{
    if (!IsFontKind(kind))
        return;
    if (GetFontName().CmpNoCase(oldFace) == 0)
    {
        SetFontName(newFace);
        fontStyle = style;
        fontWeight = weight;
    }
    if (kind == KindText)
    {
        for (TextAttr& format : formats)
        {
            if (format.IsKindSpecified(TextAttr::KindFace))
                format.ReplaceFaceName(oldFace, newFace);
        }
    }
}

// ---------------------------------------------------------------------------
// Colours and line width

Barva CustomMark::GetFillColour() const
{
    // These kinds have no fill, whatever colour is stored in them.
    if (kind == KindLine || kind == KindCross || (kind == KindSide && subkind == SubkindPdf))
        return Barva(ColourKindNone);
    return fillColour;
}

// For kinds drawn with a border of adjustable width, a width of zero means no outline. The stored
// colour is kept and shows again once the width is set.
Barva CustomMark::GetOutlineColour() const
{
    const bool outlinedByWidth = kind == KindRectangle || kind == KindEllipse ||
                                 kind == KindNumber || kind == KindText;
    if (outlinedByWidth && lineWidth == 0.0)
        return Barva(ColourKindNone);
    return outlineColour;
}

namespace
{

// Looks for a job colour to use in place of a spot colour. Colours with priority, process colours
// and calls without an imposition keep the colour as it is, and so does a search that finds
// nothing.
Barva OutputColour(const Barva& colour, Montaz* imposition)
{
    if (!colour.IsNone() && !colour.priority && imposition != nullptr &&
        !colour.IsProcessColour())
    {
        const CustomMarkServices& services = GetCustomMarkServices();
        Barva job;
        if (services.matchJobColour != nullptr &&
            services.matchJobColour(imposition, colour, job))
        {
            // Overprint is a setting of the mark, so it is carried over to the job colour.
            job.overprint = colour.overprint;
            return job;
        }
    }
    return colour;
}

} // namespace

// The kinds without a fill are listed here again and have to agree with GetFillColour.
Barva CustomMark::GetOutputFillColour(Montaz* imposition) const
{
    if (kind == KindLine || kind == KindCross || (kind == KindSide && subkind == SubkindPdf))
        return Barva(ColourKindNone);
    return OutputColour(fillColour, imposition);
}

// The rule for a zero line width has to stay the same as in GetOutlineColour.
Barva CustomMark::GetOutputOutlineColour(Montaz* imposition) const
{
    const bool outlinedByWidth = kind == KindRectangle || kind == KindEllipse ||
                                 kind == KindNumber || kind == KindText;
    if (outlinedByWidth && lineWidth == 0.0)
        return Barva(ColourKindNone);
    return OutputColour(outlineColour, imposition);
}

// Changes the colour but keeps the overprint setting when the new colour is a visible one. The
// line style is kept if it lies between 1 and 7 and becomes 1 otherwise; number and text marks get
// style 1 in any case.
void CustomMark::SetOutlineColour(const Barva& colour)
{
    // Read first, because the assignment below overwrites the whole colour, line style included.
    const int keptStyle = outlineColour.lineStyle;
    if (colour.IsNone())
    {
        MakeOutlineNone();
    }
    else
    {
        const bool overprint = outlineColour.overprint;
        outlineColour = colour;
        outlineColour.overprint = overprint;
    }
    if (kind == KindNumber || kind == KindText)
        outlineColour.lineStyle = 1;
    else
        outlineColour.lineStyle = keptStyle >= 1 && keptStyle <= 7 ? keptStyle : 1;

    const bool outlinedByWidth = kind == KindRectangle || kind == KindEllipse ||
                                 kind == KindNumber || kind == KindText;
    // With a width of zero the new colour would stay hidden, so the line gets one point, converted
    // to the mark's line unit.
    if (outlinedByWidth && !outlineColour.IsNone() && lineWidth == 0.0)
        lineWidth = ConvertUnit(1.0, UnitPoint, lineUnit);
}

void CustomMark::SetFillOverprint(bool on)
{
    if (!fillColour.IsNone())
        fillColour.overprint = on;
}

void CustomMark::SetOutlineOverprint(bool on)
{
    if (!outlineColour.IsNone())
        outlineColour.overprint = on;
}

// Zero for kinds whose outline is not a stroke of this width, and for marks without an outline
// colour.
double CustomMark::GetStrokeWidth() const
{
    if (kind == KindSide || kind == KindPdf || kind == KindStrip || kind == KindBarcode ||
        outlineColour.IsNone())
        return 0.0;
    return lineWidth;
}

double CustomMark::GetStrokeWidthInUnit() const
{
    return ConvertUnit(GetStrokeWidth(), lineUnit, lengthUnit);
}

void CustomMark::GetStrokeAllowance(double& x, double& y) const
{
    const double w = GetStrokeWidthInUnit();
    if (kind == KindCross)
    {
        x = y = 0.0;
    }
    else if (kind == KindLine)
    {
        x = subkind == SubkindHorizontal ? 0.0 : w;
        y = subkind == SubkindHorizontal ? w : 0.0;
    }
    else
    {
        x = y = w;
    }
}

// A format counts only if it sets an outline with both a colour and a width above zero. The
// formats are checked, not whether the text uses them.
bool CustomMark::HasSpanOutline() const
{
    if (kind != KindText)
        return false;
    for (const TextAttr& format : formats)
    {
        if (format.IsOutlineSpecified() && !format.GetOutlineColour().IsNone() &&
            format.GetOutlineWidth() > 0.0)
            return true;
    }
    return false;
}

bool CustomMark::HasSpanColour() const
{
    if (kind != KindText)
        return false;
    for (const TextAttr& format : formats)
    {
        if (format.IsColourSpecified() && !format.GetColour().IsNone())
            return true;
    }
    return false;
}

// The stored switch has an effect only where there is both a fill and an outline to separate. For
// text, colours set by single formats count as well.
bool CustomMark::DrawsSeparateOutline() const
{
    const bool filled = !GetFillColour().IsNone() || HasSpanColour();
    if (!filled)
        return false;
    if (GetOutlineColour().IsNone() && !HasSpanOutline())
        return false;
    return separateOutline;
}

bool CustomMark::HasPlainSpotColour() const
{
    // Plain means a real colour that is neither registration nor a process colour and has no
    // priority.
    const auto plainSpot = [](const Barva& c)
    { return !c.IsNone() && !c.IsRegistration() && !c.IsProcessColour() && !c.priority; };
    switch (kind)
    {
    case KindRectangle:
    case KindEllipse:
    case KindBarcode:
        return plainSpot(GetOutlineColour()) || plainSpot(GetFillColour());
    case KindLine:
    case KindCross:
        return plainSpot(GetOutlineColour());
    case KindSide:
    case KindNumber:
        return plainSpot(GetFillColour());
    case KindText:
        if (plainSpot(GetFillColour()))
            return true;
        // One format with such a colour is enough, be it for the letters or their outline.
        for (const TextAttr& format : formats)
        {
            if (format.IsColourSpecified() && plainSpot(format.GetColour()))
                return true;
            if (format.IsOutlineSpecified() && plainSpot(format.GetOutlineColour()))
                return true;
        }
        return false;
    default:
        return false;
    }
}
