/*
 * Carries the life of one custom mark: it builds, copies and compares marks, changes their kind,
 * applies edits, converts units and answers on which sheets a mark shows. A new mark passes
 * through SetDefaults, ApplyKindDefaults and SetKind in that order, and the later steps overwrite
 * sizes the earlier ones set. Text goes through ReparseText into the token list kept in positions,
 * and UpdateTextFlags derives the restart flags from those tokens, so the stored text and the
 * tokens have to change together. The field height has two meanings that many branches here depend
 * on: a font size in points for number and text marks, a length in lengthUnit for shapes and
 * placed pages.
 */
#include "CustomMark.h"

#include "BarcodeServices.h"
#include "CustomMarkServices.h"
#include "Montaz.h"
#include "ImportFile.h"
#include "LengthUnit.h"
#include "MarkTextTokenizer.h"

#include <algorithm>

namespace
{

// SetKind and the constructor build a font for these kinds. A barcode belongs here although
// SetKind does not count it as text-like when it decides what survives a change of kind.
bool IsFontKind(int kind)
{
    return kind == CustomMark::KindNumber || kind == CustomMark::KindText ||
           kind == CustomMark::KindBarcode;
}

bool IsShapeKind(int kind)
{
    return kind == CustomMark::KindRectangle || kind == CustomMark::KindEllipse ||
           kind == CustomMark::KindLine;
}

// No colour shows: none, or a screen colour of pure white.
bool IsBlank(const Barva& colour)
{
    if (colour.IsNone())
        return true;
    // A screen colour that is not valid counts as visible, so SetKind leaves such a colour alone
    // instead of replacing it with black.
    const wxColour screen = colour.GetScreenColour();
    return screen.IsOk() && screen.Red() == 255 && screen.Green() == 255 && screen.Blue() == 255;
}

// The order counts: the same fonts collected in a different order compare as different.
bool SameFonts(const CMFontAttrArray& a, const CMFontAttrArray& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (std::size_t i = 0; i < a.GetCount(); ++i)
    {
        if (!a[i].IsSame(b[i]))
            return false;
    }
    return true;
}

// Measures the barcode of the placement through the marks library when it
// is installed; without it the size last measured stands.
void EnsureBarcodeSize(CustomMark& mark, Montaz* imposition, int sheet, int position, bool back)
{
    const BarcodeServices& services = GetBarcodeServices();
    if (!imposition || !services.updateSize)
        return;
    // Sheets are numbered from 1, so a smaller number stands for no particular sheet and the
    // imposition's current one is measured.
    if (sheet < 1)
        sheet = imposition->GetCurrentSheet();
    services.updateSize(mark, *imposition, sheet, position, back, false);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and copies

CustomMark::CustomMark(int requestor, int kind, int lengthUnit, int lineUnit, bool keepFont)
{
    // SetDefaults already stores the kind, so SetKind below sees old and new kind as equal. That
    // keeps the 50 or 14 point height ApplyKindDefaults gives a number or text mark, while a
    // rectangle still has its 5 x 20 mm replaced by SetKind's 3 x 20 mm.
    SetDefaults(kind, lengthUnit, lineUnit);
    ApplyKindDefaults(kind);
    SetKind(requestor, kind, 0, nullptr);
    // This has to follow SetKind, which sets the width through SetSubkind. A new side mark is 4 mm
    // wide, so its offset becomes -2 mm, expressed in the length unit.
    if (kind == KindSide)
        offsetX = -width / 2.0;
    if (IsFontKind(kind) && !keepFont)
        InitFont(requestor);
}

CustomMark::CustomMark(int kind, int lengthUnit, int lineUnit)
    : CustomMark(0, kind, lengthUnit, lineUnit, false)
{
}

// The base starts from its defaults and Assign then copies field by field. What Assign leaves out,
// such as the record table, the drag snapshot and the sequence state, starts fresh in the copy.
CustomMark::CustomMark(const CustomMark& other) : CustomMarkFont()
{
    Assign(other);
}

CustomMark& CustomMark::operator=(const CustomMark& other)
{
    if (this != &other)
    {
        // The copy is finished before this mark is touched, so an exception while copying leaves
        // it unchanged. Moving the whole copy in also resets the runtime state, for example to an
        // empty record table, whereas calling Assign directly keeps the target's own.
        CustomMark copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CustomMark::~CustomMark() = default;

// The units are stored before the width limit is computed, because that conversion reads
// lengthUnit. Width 10 and height 20 are plain numbers in whatever unit is set, and most kinds
// replace them later.
void CustomMark::SetDefaults(int newKind, int newLengthUnit, int newLineUnit)
{
    kind = newKind;
    lengthUnit = newLengthUnit;
    lineUnit = newLineUnit;
    width = 10.0;
    height = 20.0;
    fontWeight = FontWeightNormal;
    fontStyle = FontStyleNormal;
    limitWidth = false;
    shrinkToLimit = false;
    widthLimit = FromMillimetres(100.0, lengthUnit);
    fillColour = Barva(ColourKindBlack);
    outlineColour = Barva(ColourKindBlack);
}

// The target keeps its own measured rectangles and record table, so after assigning different
// content these still describe the old content until they are measured or numbered again.
void CustomMark::Assign(const CustomMark& other)
{
    if (this == &other)
        return;
    CopySettings(other);
    positions.Assign(other.positions);
    id = other.id;
    linkImposition = other.linkImposition;
    linkMark = other.linkMark;
    selectedAt = other.selectedAt;
    selectedBack = other.selectedBack;
    oneSided = other.oneSided;
    selected = other.selected;
}

// A new setting has to be added here by hand, and usually to SameCommonSettings too, or copies
// lose it silently. The placement, id, links and selection stay the target's; the token list is
// the one part of positions that is replaced, because it belongs to the text.
void CustomMark::CopySettings(const CustomMark& other)
{
    if (this == &other)
        return;
    changed = other.changed;
    name = other.name;
    lengthUnit = other.lengthUnit;
    lineUnit = other.lineUnit;
    onBackground = other.onBackground;
    kind = other.kind;
    turnOnBack = other.turnOnBack;
    fontFound = other.fontFound;
    pdfPage = other.pdfPage;
    anchorV = other.anchorV;
    anchorH = other.anchorH;
    lineWidth = other.lineWidth;
    mirrorOnBack = other.mirrorOnBack;
    subkind = other.subkind;
    fillColour = other.fillColour;
    outlineColour = other.outlineColour;
    spareFlag = other.spareFlag;
    offsetX = other.offsetX;
    offsetY = other.offsetY;
    fontName = other.fontName;
    width = other.width;
    height = other.height;
    showOn = other.showOn;
    stepping = other.stepping;
    stepX = other.stepX;
    stepY = other.stepY;
    stepMode = other.stepMode;
    text = other.text;
    secondText = other.secondText;
    numberFrom = other.numberFrom;
    numberTo = other.numberTo;
    numberDigits = other.numberDigits;
    numberPerSheet = other.numberPerSheet;
    leadingZeros = other.leadingZeros;
    numberStep = other.numberStep;
    sameNumberOnBack = other.sameNumberOnBack;
    numberRepeat = other.numberRepeat;
    rotation = other.rotation;
    freeAngle = other.freeAngle;
    fontWeight = other.fontWeight;
    fontStyle = other.fontStyle;
    fullStrokeExtent = other.fullStrokeExtent;
    showFrom = other.showFrom;
    showStep = other.showStep;
    restartsSheetNumbers = other.restartsSheetNumbers;
    restartsGroupNumbers = other.restartsGroupNumbers;
    sizedToFrame = other.sizedToFrame;
    rowHeightMode = other.rowHeightMode;
    rowHeight = other.rowHeight;
    pdfSource = other.pdfSource;
    limitWidth = other.limitWidth;
    shrinkToLimit = other.shrinkToLimit;
    widthLimit = other.widthLimit;
    separateOutline = other.separateOutline;
    rotateFlags = other.rotateFlags;
    alignOnBooklet = other.alignOnBooklet;
    outputFlags = other.outputFlags;
    layerName = other.layerName;
    hasVariables = other.hasVariables;
    formats.Clear();
    formats.DoCopy(other.formats);
    usedFonts.Clear();
    for (const CMFontAttr& font : other.usedFonts)
        usedFonts.Add(font);

    // The barcode is copied deeply, so the two marks never share one. SetKind does not drop a
    // barcode when the mark becomes another kind, and such a leftover is not carried into the
    // copy.
    barcode.reset();
    if (other.kind == KindBarcode && other.barcode)
        barcode = std::make_unique<Barcode>(*other.barcode);

    // FindTokens leaves the source untouched, while GetTokens creates the target's list when it
    // has none. The kind was already copied above, so it is the source's kind that decides here.
    const TextItemArray* otherTokens = other.positions.FindTokens();
    if (kind == KindText && otherTokens != nullptr)
    {
        *positions.GetTokens() = *otherTokens;
        hasFormatTags = other.hasFormatTags;
    }
    else
    {
        positions.FreeTokens();
    }
}

// ---------------------------------------------------------------------------
// Comparisons

namespace
{

// The settings both comparisons look at.
bool SameCommonSettings(const CustomMark& a, const CustomMark& b)
{
    // Once this check has passed, either both marks have a barcode or neither has, which makes the
    // dereference of the second one valid.
    if ((a.barcode == nullptr) != (b.barcode == nullptr))
        return false;
    if (a.barcode && !a.barcode->IsEqual(*b.barcode))
        return false;
    // For PDF content the mark's own width and height are left out; the page itself is compared
    // below.
    if (!a.HasPdfContent() && (a.width != b.width || a.height != b.height))
        return false;
    // Lengths are compared exactly and without their units, since lengthUnit and lineUnit are not
    // part of the comparison. Both marks must already be in the same units for the result to mean
    // anything.
    return a.turnOnBack == b.turnOnBack && a.pdfPage.IsEqual(b.pdfPage) &&
           a.anchorV == b.anchorV && a.anchorH == b.anchorH && a.lineWidth == b.lineWidth &&
           a.mirrorOnBack == b.mirrorOnBack && a.subkind == b.subkind &&
           a.fillColour.IsSameIncludingStyle(b.fillColour) &&
           a.outlineColour.IsSameIncludingStyle(b.outlineColour) && a.spareFlag == b.spareFlag &&
           a.kind == b.kind && a.offsetX == b.offsetX && a.offsetY == b.offsetY &&
           a.fontName == b.fontName && a.showOn == b.showOn && a.stepping == b.stepping &&
           a.text == b.text && a.secondText == b.secondText && a.numberFrom == b.numberFrom &&
           a.numberTo == b.numberTo && a.numberDigits == b.numberDigits &&
           a.numberPerSheet == b.numberPerSheet && a.leadingZeros == b.leadingZeros &&
           a.numberStep == b.numberStep && a.sameNumberOnBack == b.sameNumberOnBack &&
           a.rotation == b.rotation && a.fontWeight == b.fontWeight &&
           a.fontStyle == b.fontStyle && a.fullStrokeExtent == b.fullStrokeExtent &&
           a.showFrom == b.showFrom && a.showStep == b.showStep &&
           a.restartsSheetNumbers == b.restartsSheetNumbers &&
           a.restartsGroupNumbers == b.restartsGroupNumbers && a.sizedToFrame == b.sizedToFrame &&
           a.rowHeightMode == b.rowHeightMode && a.rowHeight == b.rowHeight &&
           a.pdfSource == b.pdfSource && a.limitWidth == b.limitWidth &&
           a.shrinkToLimit == b.shrinkToLimit && a.widthLimit == b.widthLimit &&
           a.numberRepeat == b.numberRepeat && a.freeAngle == b.freeAngle &&
           a.separateOutline == b.separateOutline && a.rotateFlags == b.rotateFlags &&
           a.alignOnBooklet == b.alignOnBooklet && a.outputFlags == b.outputFlags &&
           a.layerName == b.layerName;
}

} // namespace

bool CustomMark::IsEqual(const CustomMark& other) const
{
    if (!SameCommonSettings(*this, other))
        return false;
    if (stepX != other.stepX || stepY != other.stepY || stepMode != other.stepMode)
        return false;
    // Where a stepping mark continues from changes the document as much as
    // its steps do.
    if (linkImposition != other.linkImposition || linkMark != other.linkMark)
        return false;
    if (kind == KindText && other.kind == KindText && !SameFonts(usedFonts, other.usedFonts))
        return false;
    return positions.IsEqual(other.positions);
}

bool CustomMark::IsSameSettings(const CustomMark& other) const
{
    if (!SameCommonSettings(*this, other))
        return false;
    const CMPozice& a = positions;
    const CMPozice& b = other.positions;
    // The single position and the list are not looked at: a mark on positions 1 and 3 matches one
    // on position 2, but not one on all positions.
    if (a.onTrim != b.onTrim || a.onSheet != b.onSheet)
        return false;
    // On the sheet or the trim box allPositions has no effect, so a difference in it is ignored.
    if (a.onTrim || a.onSheet)
        return true;
    return a.allPositions == b.allPositions;
}

// ---------------------------------------------------------------------------
// Kind

double CustomMark::FromMillimetres(double millimetres, int unit)
{
    return ConvertUnit(millimetres, UnitMillimetre, unit);
}

double CustomMark::MinimumLength(int unit)
{
    return ConvertUnit(0.01, UnitPoint, unit);
}

double CustomMark::GetMinimumLength() const
{
    return MinimumLength(lengthUnit);
}

void CustomMark::MakeOutlineNone()
{
    outlineColour.none = true;
    outlineColour.defined = true;
    outlineColour.UpdateScreenColour();
}

// The selection moves to position 0 because negative values of selectedAt stand for the sheet and
// the trim box, where the mark no longer is.
void CustomMark::AssignToPositions()
{
    positions.onSheet = false;
    positions.onTrim = false;
    // A single position or list chosen earlier is kept. With neither of them and allPositions
    // false, the mark would stand on no position at all.
    if (positions.singlePosition == -1 && positions.positionList.empty())
        positions.allPositions = true;
    selectedAt = 0;
    selectedBack = false;
}

// Sets sizes, anchors and colours but not the kind itself; SetKind does that. The record table is
// emptied because its values were entered for the former content.
void CustomMark::ApplyKindDefaults(int newKind)
{
    recordTable.Clear();
    changed = 1;
    lineWidth = ConvertUnit(0.2, UnitPoint, lineUnit);
    stepping = false;
    switch (newKind)
    {
    case KindRectangle:
        width = FromMillimetres(5.0, lengthUnit);
        height = FromMillimetres(20.0, lengthUnit);
        break;
    case KindCross:
        outlineColour = Barva(ColourKindRegistration);
        width = height = FromMillimetres(5.0, lengthUnit);
        break;
    case KindEllipse:
    case KindLine:
        width = height = FromMillimetres(5.0, lengthUnit);
        break;
    case KindSide:
        mirrorOnBack = true;
        anchorH = AnchorNear;
        break;
    // The page receives the same box as the mark, so the two sizes start out in step.
    case KindPdf:
        width = height = FromMillimetres(10.0, lengthUnit);
        pdfPage.SetWidth(width);
        pdfPage.SetHeight(height);
        break;
    // The height is a font size in points here and in the text case, which is why it is not
    // converted from millimetres.
    case KindNumber:
        height = 50.0;
        anchorV = AnchorFar;
        AssignToPositions();
        lineWidth = 0.0;
        MakeOutlineNone();
        break;
    case KindText:
        height = 14.0;
        anchorV = AnchorNear;
        lineWidth = 0.0;
        MakeOutlineNone();
        break;
    case KindStrip:
        anchorV = AnchorNear;
        width = height = FromMillimetres(5.0, lengthUnit);
        stepping = false;
        break;
    default:
        break;
    }
}

namespace
{

// The size of the mark where it was last picked: the rectangle the drawing
// measured for that instance, else (nothing measured there) its own size.
void CurrentInstanceSize(const CustomMark& mark, double& w, double& h)
{
    w = mark.width;
    h = mark.height;
    // An instance on the sheet (-1) and one on the trim box (-2) both map to -1, as GetRect keeps
    // a single own rectangle per side for any position below 0.
    const int instance = mark.selectedAt < 0 ? -1 : mark.selectedAt;
    const FRect rect = mark.positions.GetRect(instance, mark.selectedBack);
    if (rect.width > 0.0 && rect.height > 0.0)
    {
        w = rect.width;
        h = rect.height;
    }
}

} // namespace

// Changes the kind while keeping whatever still makes sense for the new one. The field kind holds
// the old value through most of the method, and the decisions are taken from oldKind and newKind.
// Unlike the editing setters it does not ask whether the mark is selected. With an imposition a
// shape takes over the size shown on screen; without one it gets fixed default sizes.
void CustomMark::SetKind(int requestor, int newKind, int lineDirection, Montaz* imposition)
{
    if (newKind == 0)
        return;
    const int oldKind = kind;
    changed = 1;
    // Asked before the file path is cleared and while kind is still the old one, since the file
    // list at the end is only refreshed when PDF content was given up.
    const bool pdfDropped = HasPdfContent() && oldKind != newKind;

    // This runs for an unchanged kind as well, so setting a PDF mark to PDF again also drops its
    // file.
    pdfPage.SetFilePath(wxString());
    pdfPage.fileSize = 0;
    pdfPage.fileTime = 0;

    if (oldKind != newKind)
    {
        name.clear();
        // The formats belong to the text; a text mark set to text again
        // keeps them.
        if (oldKind == KindText)
            formats.Clear();
    }

    if (newKind == KindCross || newKind == KindSide)
        rotation = 0;

    if (newKind == KindStrip)
    {
        // Only a free angle is reset for a strip; quarter turns stay.
        if (rotation == RotationFree)
            rotation = 0;
        width = height = FromMillimetres(5.0, lengthUnit);
        positions.SetOnSheet();
        outlineColour.lineStyle = 1;
    }
    else
    {
        if (IsShapeKind(newKind) && (rotation == 2 || rotation == 3))
            rotation = 0;

        // Between number and text the font size, text and outline carry over: a 24 point text
        // becomes a 24 point number. A barcode is not text-like, so a text made from one starts at
        // 14 points with no text.
        const bool wasTextLike = oldKind == KindNumber || oldKind == KindText;
        if ((newKind == KindNumber || newKind == KindText) && !wasTextLike)
        {
            MakeOutlineNone();
            lineWidth = 0.0;
        }

        if (newKind == KindBarcode)
        {
            // Settings from an earlier time as a barcode are still there and are used again.
            if (!barcode)
                barcode = std::make_unique<Barcode>();
            fillColour = Barva(ColourKindWhite);
            fillColour.UpdateScreenColour();
        }
        else if (newKind == KindNumber)
        {
            // A PDF mark can hold the name of its data field in secondText, which must not turn
            // into content of the number mark.
            if (oldKind == KindPdf)
                secondText.clear();
            // A number has to run through the sheets, so a restriction to first or last sheets
            // alone is replaced. Front and back on the first sheet, 3 + 8 = 11, becomes 3 + 4 = 7,
            // every sheet.
            if ((showOn & (ShowEverySheet | ShowEveryNth | ShowOnPages)) == 0)
                showOn = (showOn & 3u) | ShowEverySheet;
            // Numbers stand on page positions. Unlike AssignToPositions, this forgets an old list
            // or single position and takes all of them.
            if (positions.onSheet || positions.onTrim)
            {
                positions.onSheet = false;
                positions.onTrim = false;
                positions.positionList.clear();
                positions.singlePosition = -1;
                positions.allPositions = true;
            }
        }

        if (IsFontKind(newKind) && !wasTextLike)
        {
            height = newKind == KindNumber ? 50.0 : 14.0;
            text.clear();
        }

        // Turning a rectangle into an ellipse or back keeps its size; any other route to a shape
        // sets the size anew.
        const bool rectEllipseSwap =
            (newKind == KindRectangle && oldKind == KindEllipse) ||
            (newKind == KindEllipse && oldKind == KindRectangle);
        if (newKind == KindCross)
        {
            width = height = FromMillimetres(5.0, lengthUnit);
        }
        else if (IsShapeKind(newKind) && !rectEllipseSwap)
        {
            // The new shape covers what the picked instance covered. For a text this matters,
            // because its height field is a font size, while the measured rectangle gives its real
            // extent.
            if (imposition != nullptr)
            {
                double w = 0.0;
                double h = 0.0;
                CurrentInstanceSize(*this, w, h);
                width = w;
                height = h;
            }
            if (newKind == KindLine)
            {
                if (oldKind == KindLine && subkind != lineDirection)
                {
                    if (lineDirection != 0)
                        height = width;
                    else
                        width = height;
                }
                else if (oldKind != KindLine && lineDirection == SubkindVertical)
                {
                    width = height;
                }
                if (oldKind == KindLine && imposition != nullptr)
                {
                    // Applies only to an existing line changed inside an imposition, so a line
                    // under construction keeps the size from ApplyKindDefaults.
                    const double least = FromMillimetres(3.0, lengthUnit);
                    width = std::max(width, least);
                    height = std::max(height, least);
                }
            }
            else if (imposition == nullptr)
            {
                if (newKind == KindRectangle)
                {
                    width = FromMillimetres(3.0, lengthUnit);
                    height = FromMillimetres(20.0, lengthUnit);
                }
                else
                {
                    width = height = FromMillimetres(5.0, lengthUnit);
                }
            }
        }

        switch (newKind)
        {
        case KindRectangle:
        case KindEllipse:
            // A shape whose fill and outline are both none or white could not be seen on the page,
            // so it gets a black outline. One visible colour is enough to leave both as they are.
            if (IsBlank(fillColour) && IsBlank(outlineColour))
                outlineColour = Barva(ColourKindBlack);
            break;
        case KindLine:
            if (IsBlank(outlineColour))
                outlineColour = Barva(ColourKindBlack);
            break;
        case KindCross:
            outlineColour = Barva(ColourKindRegistration);
            outlineColour.lineStyle = 1;
            break;
        case KindSide:
            // The subkind left from the former kind chooses the outline here: 0 gives 4 x 40 mm,
            // while 1, for example from a vertical line, gives 4 x 60 mm. The PDF subkind keeps
            // the current size. The case then continues into the next one for its fill and line
            // style.
            positions.SetOnSheet();
            kind = newKind;
            SetSubkind(subkind, KindSide);
            [[fallthrough]];
        case KindNumber:
        case KindText:
            if (IsBlank(fillColour))
                fillColour = Barva(ColourKindBlack);
            outlineColour.lineStyle = 1;
            break;
        case KindPdf:
        case KindBarcode:
            outlineColour.lineStyle = 1;
            break;
        default:
            break;
        }
    }

    // Gives every kind except a line a width above zero; a line fitted to its frame may hold zero,
    // as SetWidth allows.
    if (newKind != KindLine && width <= 0.0)
        width = GetMinimumLength();

    // The font and the text flags below depend on the new kind: ReparseText parses for a text mark
    // and drops the token list for any other, so the kind must be stored first.
    kind = newKind;
    if (newKind == KindLine)
        subkind = lineDirection;
    if (IsFontKind(newKind))
        InitFont(requestor);
    UpdateTextFlags();

    // Comes last so that the callback finds the mark in its final state. The service is optional.
    if (pdfDropped && imposition != nullptr)
    {
        const CustomMarkServices& services = GetCustomMarkServices();
        if (services.updateMarkFileList != nullptr)
            services.updateMarkFileList(imposition);
    }
}

// Works by the kind passed in, not the stored one, and sets a size only where the subkind implies
// one. It does not check the selection.
void CustomMark::SetSubkind(int newSubkind, int ofKind)
{
    changed = 1;
    if (ofKind == KindSide)
    {
        if (newSubkind == SubkindShortOutline)
        {
            width = FromMillimetres(4.0, lengthUnit);
            height = FromMillimetres(40.0, lengthUnit);
        }
        else if (newSubkind == SubkindLongOutline)
        {
            width = FromMillimetres(4.0, lengthUnit);
            height = FromMillimetres(60.0, lengthUnit);
        }
    }
    else if (ofKind == KindStrip)
    {
        // Compares with the old subkind, so it must run before the new one is stored. Only a strip
        // that stops being a PDF page returns to 5 mm; other changes keep its size.
        if (newSubkind != SubkindPdf && subkind == SubkindPdf)
            width = height = FromMillimetres(5.0, lengthUnit);
    }
    subkind = newSubkind;
}

// ---------------------------------------------------------------------------
// Setters of the editing commands

void CustomMark::SetWidth(double value, Montaz* imposition, int position, int sheet, bool back)
{
    if (!selected)
        return;
    changed = 1;
    const double least = GetMinimumLength();
    // A line sized to its frame takes its length from there, so its own width may drop below the
    // minimum, even to zero.
    if (value < least && !(kind == KindLine && sizedToFrame))
        value = least;
    // The page behind these kinds carries a size of its own that has to follow the mark's. For a
    // barcode the symbol is measured before the scale is set, because the scale relates the wanted
    // width, passed in points, to that measured size.
    if (kind == KindBarcode || kind == KindStrip || kind == KindSide || HasStaticPdfContent())
    {
        pdfPage.SetWidth(value);
        if (kind == KindBarcode && barcode)
        {
            // A barcode keeps its proportions: the width sets its scale.
            EnsureBarcodeSize(*this, imposition, sheet, position, back);
            barcode->SetScaleForWidth(position, back, ConvertUnit(value, lengthUnit, UnitPoint));
        }
    }
    width = value;
}

void CustomMark::SetHeight(double value, Montaz* imposition, int position, int sheet, bool back)
{
    if (!selected)
        return;
    changed = 1;
    const double least = GetMinimumLength();
    if (value < least)
        value = least;
    // The value is a font size here, so the font is rebuilt at once for the interactive user, and
    // no page or barcode is involved.
    if (kind == KindNumber || kind == KindText)
    {
        height = value;
        InitFont(0);
        return;
    }
    if (kind == KindBarcode || kind == KindStrip || kind == KindSide || HasStaticPdfContent())
    {
        pdfPage.SetHeight(value);
        if (kind == KindBarcode && barcode)
        {
            EnsureBarcodeSize(*this, imposition, sheet, position, back);
            barcode->SetScaleForHeight(position, back, ConvertUnit(value, lengthUnit, UnitPoint));
        }
        height = value;
        return;
    }
    // A line ignores a new height, although changed has already been set.
    if (kind == KindLine)
        return;
    height = value;
}

// Replaces only the two side bits; the rules about which sheets show the mark stay, apart from the
// corrections below.
void CustomMark::SetSides(int sides)
{
    if (!selected)
        return;
    changed = 1;
    showOn = (showOn & ~3u) | (static_cast<uint32_t>(sides) & 3u);
    const bool firstOrLast = (showOn & (ShowFirstSheet | ShowLastSheet)) != 0;
    if (kind == KindNumber && firstOrLast)
        numberPerSheet = false;
    // Variable text has to run through its records, so a limit to the first or last sheet gives
    // way to every sheet: 3 + 8 = 11 becomes 3 + 4 = 7. SetShowOn applies the same rule to
    // variable marks of any kind.
    if (kind == KindText && firstOrLast && IsVariable())
        showOn = (showOn & 3u) | ShowEverySheet;
}

// The side bits in flags are ignored, since SetSides owns them. Negative from or step values keep
// the stored ones, and with ShowKeep a caller can change just these two.
void CustomMark::SetShowOn(uint32_t flags, int from, int step)
{
    if (!selected)
        return;
    changed = 1;
    if ((flags & ShowKeep) == 0)
    {
        showOn = (showOn & 3u) | (flags & ~3u);
        const bool firstOrLast = (showOn & (ShowFirstSheet | ShowLastSheet)) != 0;
        if (kind == KindNumber && firstOrLast)
            numberPerSheet = false;
        if (firstOrLast && IsVariable())
            showOn = (showOn & 3u) | ShowEverySheet;
    }
    if (from >= 0)
        showFrom = from;
    if (step >= 0)
        showStep = step;
}

bool CustomMark::SetText(const wxString& value)
{
    if (!selected)
        return false;
    changed = 1;
    // The return value tells whether the text differed; changed is set either way.
    const bool differs = value != text;
    text = value;
    UpdateTextFlags();
    return differs;
}

bool CustomMark::SetSecondText(const wxString& value)
{
    if (!selected)
        return false;
    changed = 1;
    const bool differs = value != secondText;
    secondText = value;
    return differs;
}

void CustomMark::SetSheetSized(bool on)
{
    if (!selected)
        return;
    changed = 1;
    sizedToFrame = on;
    // While sized to its frame the line may have been given width 0. On its own it needs a length,
    // or it would vanish.
    if (kind == KindLine && !on && width <= 0.0)
        width = GetMinimumLength();
}

void CustomMark::SetLineWidth(double value)
{
    if (!selected)
        return;
    changed = 1;
    lineWidth = value;
    const bool outlined = kind == KindRectangle || kind == KindEllipse || kind == KindNumber ||
                          kind == KindText;
    // Number and text marks start with no outline colour, so a line width alone would show
    // nothing. A width of 0 leaves the colour setting as it is.
    if (value != 0.0 && outlined && outlineColour.IsNone())
    {
        outlineColour.none = false;
        outlineColour.defined = true;
        outlineColour.UpdateScreenColour();
    }
}

// A mark on positions keeps the index already in selectedAt; only the sheet and the trim box have
// fixed codes to store.
void CustomMark::Select()
{
    selected = true;
    dragEdgeH = false;
    if (positions.onTrim)
        selectedAt = SelectedOnTrim;
    else if (positions.onSheet)
        selectedAt = SelectedOnSheet;
}

// ---------------------------------------------------------------------------
// Small queries

wxString CustomMark::GetLayerName() const
{
    // A non-printable mark reports no layer even when the layer flag is set.
    if ((outputFlags & OutputOnLayer) != 0 && (outputFlags & OutputNonPrintable) == 0)
        return layerName;
    return wxString();
}

bool CustomMark::IsSheetSized() const
{
    return IsRectOrLine() && sizedToFrame;
}

// ---------------------------------------------------------------------------
// Units

void CustomMark::SetUnit(int unit)
{
    // Unit 0 means no unit was given and changes nothing.
    if (unit == 0 || unit == lengthUnit)
        return;
    // The drag snapshot is not converted, so the unit must not change between the start of a drag
    // and its last step.
    for (double* value : {&offsetX, &offsetY, &stepX, &stepY, &width, &widthLimit})
        ConvertUnitInPlace(value, lengthUnit, unit);
    // The height of number and text marks is in points whatever the length unit, and converting it
    // would change the font size.
    if (kind != KindNumber && kind != KindText)
        ConvertUnitInPlace(&height, lengthUnit, unit);
    pdfPage.ConvertUnits(lengthUnit, unit);
    positions.ConvertUnits(lengthUnit, unit);
    // Stored last, because the conversions above still need the old unit.
    lengthUnit = unit;
}

void CustomMark::SetLineUnit(int unit)
{
    if (unit == 0 || unit == lineUnit)
        return;
    ConvertUnitInPlace(&lineWidth, lineUnit, unit);
    for (TextAttr& format : formats)
    {
        // A format without an outline of its own has no widths to convert.
        if (!format.IsOutlineSpecified())
            continue;
        ConvertUnitInPlace(&format.outlineWidth, lineUnit, unit);
        ConvertUnitInPlace(&format.outlineWidth2, lineUnit, unit);
    }
    lineUnit = unit;
}

// ---------------------------------------------------------------------------
// Content and placement queries the imposition reads

void CustomMark::ReparseText()
{
    // Cleared for every kind, so a mark that stops being text no longer counts as using data
    // fields through its old text. For text both flags are decided again by the parser, and the
    // used fonts are collected from the new result.
    hasVariables = false;
    if (kind != KindText)
    {
        positions.FreeTokens();
        return;
    }
    hasFormatTags = false;
    ParseMarkText(*positions.GetTokens(), text, &hasVariables, &hasFormatTags);
    CollectUsedFonts();
}

// Needed after any change of text or kind: the restart flags come from the tokens, so the text is
// parsed first and the fresh list is then searched until both flags are found.
void CustomMark::UpdateTextFlags()
{
    restartsSheetNumbers = false;
    restartsGroupNumbers = false;
    ReparseText();
    if (kind != KindText)
        return;
    for (const TextItem& item : *positions.GetTokens())
    {
        if (item.kind == MarkTokenSheetNrReset || item.kind == MarkTokenSheetNrBackNextReset)
            restartsSheetNumbers = true;
        else if (item.kind == MarkTokenGroupNrReset)
            restartsGroupNumbers = true;
        if (restartsSheetNumbers && restartsGroupNumbers)
            break;
    }
}

bool CustomMark::IsShownOnSheet(uint32_t sheetMask, bool hasGroups) const
{
    uint32_t f = GetShowOn();
    // Without sheet groups there is no first or last sheet of a group, so such a mark shows on
    // every sheet. Flags 3 + 32 = 35 against a front, first-sheet mask 1 + 8 = 9 answer true; with
    // groups the same pair answers false, since bit 32 is missing from the mask.
    if (!hasGroups && (f & (ShowFirstOfGroup | ShowLastOfGroup)) != 0)
        f |= ShowEverySheet;
    // The mark and the mask must share a side before any sheet rule counts.
    if ((f & sheetMask & 3u) == 0)
        return false;
    return (f & ShowEverySheet) != 0 ||
           (f & sheetMask &
            (ShowFirstSheet | ShowLastSheet | ShowFirstOfGroup | ShowLastOfGroup)) != 0;
}

bool CustomMark::IsSequenceDone(const ImportFile& data, int sheet) const
{
    if (kind == KindNumber)
    {
        if (!numberPerSheet || numberStep == 0)
            return true;
        // Sheet 1 carries numberFrom. From 1 to 100 in steps of 5, sheet 20 has 96 and needs
        // another sheet, while sheet 21 has 101 and ends the sequence. A negative step counts down
        // and ends at or below numberTo. The 64-bit arithmetic keeps large sheet numbers and steps
        // from overflowing.
        const int64_t value = int64_t{numberFrom} + int64_t{sheet - 1} * numberStep;
        return numberStep > 0 ? value >= numberTo : value <= numberTo;
    }
    // One record is used per sheet, so the data is used up when the sheet number reaches the
    // record count; with no records sheet 1 is already enough.
    if (IsVariable())
        return sheet >= data.GetRecordCount();
    return true;
}
