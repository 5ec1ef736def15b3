/*
 * Writes a custom mark to a data file as a block of tagged values and reads it back. Save and Load
 * have to agree on the tag numbers, and the position assignment goes into a nested block of its
 * own. Save also asks for the file version that the features in use need, and Load uses the
 * version it finds to convert what older files meant differently. Once the block is read, Load
 * changes the units, normalizes text and collects the fonts, then checks them unless told to keep
 * them.
 */
#include "CustomMark.h"

#include "DataFile.h"
#include "DataFileFields.h"
#include "MarkValueServices.h"

namespace
{
constexpr int MarkBlock = static_cast<int>(0x80000010u);
constexpr int PositionsBlock = static_cast<int>(0x80000011u);
const wxString PdfPageSection = wxS("CMPDF");

using datafile_fields::PutFlag;
using datafile_fields::PutNumber;
using datafile_fields::ReadDouble;
using datafile_fields::ReadFlag;
using datafile_fields::ReadNumber;

// A missing entry takes the default.
void ReadNumber(DataFile& file, int& value, int tag, int def)
{
    // Numbers pass through the file as unsigned values, and casting both ways keeps negative ones:
    // -2 travels as 4294967294 and comes back as -2.
    unsigned stored = static_cast<unsigned>(def);
    file.GetUIntDef(stored, static_cast<unsigned>(def), tag);
    value = static_cast<int>(stored);
}

bool IsTextKind(int kind)
{
    return kind == CustomMark::KindNumber || kind == CustomMark::KindText;
}

// Because the value is unsigned, a negative kind in the file turns into a very large one and fails
// the upper bound.
bool IsValidKind(unsigned kind)
{
    return kind != 0 && kind <= static_cast<unsigned>(CustomMark::KindBarcode);
}

void SavePositions(DataFile& file, const CMPozice& assignment, int positionCount)
{
    // The stored assignment names only positions the imposition has; the
    // mark in memory keeps its own.
    CMPozice fitted;
    fitted.Assign(assignment);
    // A count of zero or less leaves the assignment unpruned.
    if (positionCount > 0)
        fitted.Prune(positionCount);
    file.PutUInt(0, PositionsBlock);
    PutNumber(file, fitted.singlePosition, 312);
    PutFlag(file, fitted.onSheet, 313);
    PutFlag(file, fitted.allPositions, 314);
    PutFlag(file, fitted.onTrim, 345);
    for (int32_t position : fitted.positionList)
        PutNumber(file, position, 315);
    file.EndBlock();
}

// Returns false without touching the assignment when the mark has no positions block.
bool LoadPositions(DataFile& file, CMPozice& assignment)
{
    if (!file.EnterTag(PositionsBlock, true))
        return false;
    // Entries are appended below, so positions from an earlier load would otherwise stay in the
    // list.
    assignment.positionList.clear();
    assignment.onTrim = false;
    assignment.singlePosition = -1;
    ReadNumber(file, assignment.singlePosition, 312);
    ReadFlag(file, assignment.onSheet, 313);
    ReadFlag(file, assignment.allPositions, 314);
    ReadFlag(file, assignment.onTrim, 345);
    unsigned entry = 0;
    while (file.FindUInt(entry, 315))
        assignment.positionList.push_back(static_cast<int32_t>(entry));
    file.LeaveBlock();
    return true;
}

} // namespace

// Writes the whole mark between the opening PutString2 and the closing EndBlock, so a new value
// has to go between them. The block is named after the section, or after the mark when the section
// is empty.
void CustomMark::Save(DataFile& file, const wxString& section, int positionCount,
                      bool legacyColours) const
{
    file.PutString2(section.empty() ? name : section, MarkBlock);
    PutNumber(file, kind, 308);
    PutNumber(file, subkind, 287);
    file.PutDouble(offsetX, 290);
    file.PutDouble(offsetY, 291);
    file.PutDouble(lineWidth, 285);
    PutFlag(file, mirrorOnBack, 286);
    file.PutString(fontName, 292);
    file.PutDouble(width, 293);
    file.PutDouble(height, 294);
    PutFlag(file, stepping, 296);
    file.PutDouble(stepX, 297);
    file.PutDouble(stepY, 298);
    file.PutString(text, 301);
    file.PutString(secondText, 302);
    PutNumber(file, numberFrom, 303);
    PutNumber(file, numberTo, 304);
    PutFlag(file, numberPerSheet, 540);
    PutFlag(file, spareFlag, 307);
    PutFlag(file, leadingZeros, 306);
    PutNumber(file, numberDigits, 305);
    PutFlag(file, sameNumberOnBack, 324);
    PutNumber(file, numberStep, 325);
    PutFlag(file, fullStrokeExtent, 326);
    PutFlag(file, onBackground, 329);
    // Readers before the free angle know the quarter steps only.
    const bool freeAngleOn = rotation == RotationFree;
    // A free angle is written as step 0 with flag 519 set and the angle under 520. Load turns the
    // flag back into RotationFree.
    PutNumber(file, freeAngleOn ? 0 : rotation, 311);
    PutFlag(file, freeAngleOn, 519);
    file.PutDouble(freeAngle, 520);
    PutNumber(file, anchorV, 283);
    PutNumber(file, anchorH, 284);
    // The bit mask is cast to a signed number for storing, and Load casts it back, so no bit is
    // lost.
    PutNumber(file, static_cast<int32_t>(showOn), 295);
    PutFlag(file, alignOnBooklet, 541);
    PutNumber(file, stepMode, 299);
    PutNumber(file, lengthUnit, 309);
    PutNumber(file, lineUnit, 310);
    PutFlag(file, turnOnBack, 316);
    PutNumber(file, fontStyle, 196);
    PutNumber(file, fontWeight, 197);
    PutNumber(file, static_cast<int32_t>(rotateFlags), 522);
    PutNumber(file, rowHeightMode, 356);
    file.PutDouble(rowHeight, 357);
    PutFlag(file, limitWidth, 368);
    file.PutDouble(widthLimit, 369);
    PutFlag(file, shrinkToLimit, 508);
    PutNumber(file, showFrom, 339);
    PutNumber(file, showStep, 340);
    PutNumber(file, id, 341);
    PutNumber(file, linkImposition, 342);
    PutNumber(file, linkMark, 343);
    PutFlag(file, sizedToFrame, 344);
    PutNumber(file, numberRepeat, 396);
    PutFlag(file, separateOutline, 518);

    // The version checks are independent of each other and a mark may pass several. One with a
    // width limit and a numberRepeat of 2 asks for version 10 and then for 11.
    if (sizedToFrame || stepMode == 2 || showOn == ShowEveryNth)
        file.RequireFileVersion(6);
    if (rowHeightMode != 0)
        file.RequireFileVersion(9);
    if (limitWidth)
        file.RequireFileVersion(10);
    if (numberRepeat > 1)
        file.RequireFileVersion(11);
    if ((GetShowOn() & ShowOnPages) != 0)
        file.RequireFileVersion(13);
    if (kind == KindStrip && (subkind == 3 || subkind == 4))
        file.RequireFileVersion(14);
    // Below version 16, Load turns a missing fill of a number or text mark into white and removes
    // its outline. Marks that rely on either therefore need at least that version.
    if (separateOutline ||
        (IsTextKind(kind) && (fillColour.IsNone() || !outlineColour.IsNone())))
        file.RequireFileVersion(16);
    // Quarter turns belong here because Load flips turnOnBack for steps 1 and 3 in files below
    // version 17. Without this request the flag could come back reversed.
    if (rotation == 1 || rotation == 3 || freeAngleOn || numberStep < 0 || rotateFlags != 0 ||
        outputFlags != OutputPrintable || !formats.IsEmpty())
        file.RequireFileVersion(17);

    fillColour.Save(file, legacyColours);
    outlineColour.Save(file, legacyColours);
    if (kind == KindPdf || ((kind == KindStrip || kind == KindSide) && subkind == SubkindPdf))
        pdfPage.Save(file, PdfPageSection);
    PutNumber(file, outputFlags, 559);
    PutNumber(file, pdfSource, 366);
    formats.Save(file);
    SavePositions(file, positions, positionCount);
    if (kind == KindBarcode && barcode)
        barcode->Save(file);
    // The layer name is written only when there is one, so marks without a layer do not ask for
    // version 18.
    if (!layerName.empty())
    {
        file.PutString(layerName, 562);
        file.RequireFileVersion(18);
    }
    PutNumber(file, changed, 420);
    file.EndBlock();
}

// Reads into the existing mark from a block the caller has already entered, and leaves that block
// itself on every path. The return value is true even for an unknown kind, which shows as kind 0;
// trouble with fonts is reported through fontCheckFailed alone.
bool CustomMark::Load(const CustomMarkFontArgs& fonts, DataFile& file, const wxString& section,
                      int toLengthUnit, int toLineUnit, bool keepFonts, bool& fontCheckFailed,
                      int markNumber)
{
    fontCheckFailed = false;
    selectedAt = 0;
    selectedBack = false;
    name = section;

    // The current kind serves as the default, so a block without the entry keeps it.
    unsigned storedKind = static_cast<unsigned>(kind);
    file.GetUIntDef(storedKind, storedKind, 308);
    if (!IsValidKind(storedKind))
    {
        // Leaving the block here lets the caller go on with whatever follows this mark.
        kind = 0;
        file.LeaveBlock();
        return true;
    }
    kind = static_cast<int>(storedKind);
    // The barcode object has to exist before its own data is loaded further down.
    if (kind == KindBarcode && !barcode)
        barcode = std::make_unique<Barcode>();

    const int version = file.GetFileVersion();
    ReadNumber(file, subkind, 287);
    ReadDouble(file, offsetX, 290);
    ReadDouble(file, offsetY, 291);
    ReadDouble(file, lineWidth, 285);
    ReadFlag(file, mirrorOnBack, 286);
    file.GetString(fontName, 292);
    ReadDouble(file, width, 293);
    ReadDouble(file, height, 294);
    ReadFlag(file, stepping, 296);
    ReadDouble(file, stepX, 297);
    ReadDouble(file, stepY, 298);
    file.GetString(text, 301);
    file.GetString(secondText, 302);
    // The flags derive from the text, so they are updated as soon as both strings are in.
    UpdateTextFlags();

    ReadNumber(file, numberFrom, 303);
    ReadNumber(file, numberTo, 304);
    // Files before the per-sheet switch numbered per sheet whenever there
    // was an end number.
    if (!file.FindBool(numberPerSheet, 540))
        numberPerSheet = numberTo != 0;
    ReadFlag(file, spareFlag, 307);
    ReadFlag(file, leadingZeros, 306);
    ReadNumber(file, numberDigits, 305);
    ReadFlag(file, sameNumberOnBack, 324);
    ReadNumber(file, numberStep, 325);
    ReadFlag(file, fullStrokeExtent, 326);
    onBackground = false;
    ReadFlag(file, onBackground, 329);

    ReadNumber(file, rotation, 311);
    bool freeAngleOn = false;
    ReadFlag(file, freeAngleOn, 519);
    if (freeAngleOn)
        rotation = RotationFree;
    // Crosses are not rotated, strips have no free angle, and rectangles, ellipses and lines give
    // up steps 2 and 3. This has to come after flag 519, which may just have set RotationFree.
    if (kind == KindCross || (kind == KindStrip && rotation == RotationFree) ||
        ((kind == KindRectangle || kind == KindEllipse || kind == KindLine) &&
         (rotation == 2 || rotation == 3)))
        rotation = 0;

    ReadDouble(file, freeAngle, 520);
    ReadNumber(file, anchorV, 283);
    ReadNumber(file, anchorH, 284);
    int32_t storedShowOn = static_cast<int32_t>(showOn);
    ReadNumber(file, storedShowOn, 295);
    showOn = static_cast<uint32_t>(storedShowOn);
    alignOnBooklet = false;
    ReadFlag(file, alignOnBooklet, 541);
    // Older readers showed marks on pages on every sheet.
    if (version < 13 && (showOn & ShowOnPages) != 0)
        showOn = (showOn & 3u) | ShowEverySheet;

    ReadNumber(file, stepMode, 299);
    ReadNumber(file, lengthUnit, 309);
    ReadNumber(file, lineUnit, 310);
    rotateFlags = 0;
    ReadFlag(file, turnOnBack, 316);
    ReadNumber(file, fontStyle, 196);
    ReadNumber(file, fontWeight, 197);
    int32_t storedRotateFlags = 0;
    ReadNumber(file, storedRotateFlags, 522);
    rotateFlags = static_cast<uint32_t>(storedRotateFlags);

    // Before version 17 the turn on the back was stored against the
    // quarter turn of the mark.
    if (version < 17)
    {
        // The order matters for strips: the flag is cleared first, and a PDF strip at step 1 or 3
        // is then flipped to true. A text mark at step 1 stored with true ends up with false.
        if (kind == KindStrip)
            turnOnBack = false;
        if (rotation == 1 || rotation == 3)
        {
            if (kind != KindStrip || subkind == SubkindPdf)
                turnOnBack = !turnOnBack;
        }
    }

    ReadNumber(file, rowHeightMode, 356, 0);
    ReadDouble(file, rowHeight, 357);
    limitWidth = false;
    shrinkToLimit = false;
    ReadFlag(file, limitWidth, 368);
    ReadDouble(file, widthLimit, 369);
    ReadFlag(file, shrinkToLimit, 508);
    ReadNumber(file, showFrom, 339);
    ReadNumber(file, showStep, 340);
    sizedToFrame = false;
    ReadNumber(file, id, 341);
    ReadNumber(file, linkImposition, 342);
    ReadNumber(file, linkMark, 343);
    ReadFlag(file, sizedToFrame, 344);
    ReadNumber(file, numberRepeat, 396, 1);

    if (version > 14)
        ReadFlag(file, separateOutline, 518);
    else
    {
        // Files up to version 14 hold no separate outline. A line width of zero also makes
        // GetOutlineColour report no outline for number and text marks.
        separateOutline = false;
        if (IsTextKind(kind))
            lineWidth = 0.0;
    }

    fillColour.Load(file);
    outlineColour.Load(file);
    // Before version 16 number and text marks had no outline, and no fill
    // meant the paper colour.
    if (version < 16 && IsTextKind(kind))
    {
        if (fillColour.IsNone())
            fillColour = Barva(ColourKindWhite);
        MakeOutlineNone();
    }

    pdfPage.Load(file, PdfPageSection);
    // The size of static PDF content is the page's.
    if (HasStaticPdf())
    {
        // This replaces the width and height read under 293 and 294, with the two sides exchanged
        // for an odd page rotation.
        const FRect page = pdfPage.GetScaledRect();
        const bool turned = (pdfPage.rotation % 2) != 0;
        width = turned ? page.height : page.width;
        height = turned ? page.width : page.height;
    }

    ReadNumber(file, outputFlags, 559, 1);
    ReadNumber(file, pdfSource, 366);

    formats.Clear();
    formats.Load(file);
    // The result is not needed: without a stored block the mark keeps the assignment it had.
    LoadPositions(file, positions);
    if (barcode)
        barcode->Load(file);
    // Save leaves the entry out when there is no layer, so an earlier name must not survive.
    layerName.clear();
    file.GetString(layerName, 562);

    ReadNumber(file, changed, 420, 0);
    if (!IsTextKind(kind))
        changed = 1;
    else
    {
        // Number and text marks keep the stored value only while they are centred on the axis that
        // counts for their rotation. That is anchorV for steps 0, 2 and the free angle, and
        // anchorH for the quarter turns.
        const int step = GetRotationStep(0, 0, false);
        if (step == 0 || step == 2 || step == RotationFree)
        {
            if (anchorV != AnchorCentre)
                changed = 1;
        }
        else if (anchorH != AnchorCentre)
            changed = 1;
    }
    file.LeaveBlock();

    // The units are changed only now, when the lengths and the units they were stored in have all
    // been read.
    SetUnit(toLengthUnit);
    SetLineUnit(toLineUnit);

    // Tags written by hand or by older versions are brought into the form
    // the editor keeps them in.
    const MarkValueServices& services = GetMarkValueServices();
    if (kind == KindText && services.normalizeMarkText)
    {
        // The call requires these two positions, but nothing uses them afterwards.
        int start = 0;
        int end = 0;
        services.normalizeMarkText(*this, start, end, nullptr);
    }

    if (!IsTextKind(kind) && kind != KindBarcode)
        return true;
    // The fonts the text uses follow from what was read, checked or not.
    CollectUsedFonts();
    if (!keepFonts)
    {
        // The local answer stands in when the caller passes none. With a shared one, the user's
        // choice carries over to the next mark that is loaded.
        int replaceAll = 0;
        int& answer = fonts.replaceAll ? *fonts.replaceAll : replaceAll;
        fontCheckFailed =
            !CheckFonts(fonts.requestor, fonts.parent, fonts.inImposition, markNumber, answer);
    }
    return true;
}
