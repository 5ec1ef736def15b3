/*
 * Stores a barcode mark as one block of tagged values in a data file and reads it back. Save opens
 * the block with an empty string under the block's tag, writes the members under their own tags
 * and closes it. Load finds that block, fills the members directly, leaves the block, and only
 * then settles the switches, the scale and the size. Both methods share the tag list, so a member
 * added to one has to be added to the other.
 */
#include "Barcode.h"

#include "DataFile.h"
#include "DataFileFields.h"

using namespace datafile_fields;

namespace
{
// The value does not fit a signed 32-bit int, so the cast is needed; it gives -2147483628, which
// cannot collide with the positive tags below.
constexpr int BarcodeBlock = static_cast<int>(0x80000014u);

// These numbers are what the file holds: changing one would leave that member unread in files
// already written. They need not follow the order of writing, as 517 between 374 and 375 shows.
enum BarcodeTag : int
{
    TagDataField = 371,
    TagNamePart = 372,
    TagNameCharacters = 373,
    TagDataText = 374,
    TagDataFieldName = 517,
    TagDataSource = 375,
    TagSymbology = 376,
    TagHeight = 377,
    TagWhitespace = 378,
    TagBorderWidth = 379,
    TagReserved = 380,
    TagScale = 381,
    TagSwitch1 = 382,
    TagSwitch2 = 383,
    TagSwitch3 = 384,
    TagShowText = 385,
    TagInitialWidth = 386,
    TagBorderKind = 387,
    TagOptionValue1 = 388,
    TagOptionValue2 = 389,
    TagSquareOnly = 390,
    TagAllowDmre = 391,
    TagDotSize = 392,
    TagSymbolWidth = 293,
    TagSymbolHeight = 294,
    TagSquareBrackets = 523,
};

// Parentheses around application identifiers came with file version 15.
constexpr int ParenthesesFileVersion = 15;
constexpr int BarcodeFileVersion = 11;
} // namespace

void Barcode::Save(DataFile& file) const
{
    file.PutString(wxString(), BarcodeBlock);
    PutNumber(file, dataField, TagDataField);
    PutNumber(file, namePart, TagNamePart);
    PutNumber(file, nameCharacters, TagNameCharacters);
    file.PutString(dataText, TagDataText);
    file.PutString(dataFieldName, TagDataFieldName);
    PutNumber(file, dataSource, TagDataSource);
    PutNumber(file, symbology, TagSymbology);
    PutNumber(file, height, TagHeight);
    PutNumber(file, whitespace, TagWhitespace);
    PutNumber(file, borderWidth, TagBorderWidth);
    PutNumber(file, reserved, TagReserved);
    file.PutDouble(scale, TagScale);
    PutFlag(file, switch1, TagSwitch1);
    PutFlag(file, switch2, TagSwitch2);
    PutFlag(file, switch3, TagSwitch3);
    PutFlag(file, showText, TagShowText);
    PutNumber(file, initialWidth, TagInitialWidth);
    PutNumber(file, borderKind, TagBorderKind);
    PutNumber(file, optionValue1, TagOptionValue1);
    PutNumber(file, optionValue2, TagOptionValue2);
    PutFlag(file, squareOnly, TagSquareOnly);
    PutFlag(file, allowDmre, TagAllowDmre);
    file.PutDouble(dotSize, TagDotSize);
    file.PutDouble(symbolWidth, TagSymbolWidth);
    file.PutDouble(symbolHeight, TagSymbolHeight);
    PutFlag(file, squareBrackets, TagSquareBrackets);
    // Only a mark without square brackets asks for version 15; one with them asks for no more than
    // the 11 below.
    if (!squareBrackets)
        file.RequireFileVersion(ParenthesesFileVersion);
    // The software version stamp belongs to the file as a whole: a mark
    // saved into it never changes it.
    file.RequireFileVersion(BarcodeFileVersion);
    file.EndBlock();
}

bool Barcode::Load(DataFile& file)
{
    wxString blockName;
    // Nothing has been assigned at this point, so a mark without a block keeps its values.
    if (!file.FindStringQuiet(blockName, BarcodeBlock, true))
        return false;
    ReadNumber(file, dataField, TagDataField);
    // The member's present value serves as the fallback.
    namePart = file.GetIntOr(namePart, TagNamePart);
    ReadNumber(file, nameCharacters, TagNameCharacters);
    file.GetString(dataText, TagDataText);
    file.GetString(dataFieldName, TagDataFieldName);
    dataSource = file.GetIntOr(dataSource, TagDataSource);
    UpdateDataKind();
    // Stored as it was chosen: the resets of SetSymbology would lose the
    // stored options.
    ReadNumber(file, symbology, TagSymbology);
    ReadNumber(file, height, TagHeight);
    ReadNumber(file, whitespace, TagWhitespace);
    ReadNumber(file, borderWidth, TagBorderWidth);
    ReadNumber(file, reserved, TagReserved);
    ReadDouble(file, scale, TagScale);
    ReadFlag(file, switch1, TagSwitch1);
    ReadFlag(file, switch2, TagSwitch2);
    ReadFlag(file, switch3, TagSwitch3);
    ReadFlag(file, showText, TagShowText);
    ReadNumber(file, initialWidth, TagInitialWidth);
    ReadNumber(file, borderKind, TagBorderKind);
    ReadNumber(file, optionValue1, TagOptionValue1);
    ReadNumber(file, optionValue2, TagOptionValue2);
    ReadFlag(file, squareOnly, TagSquareOnly);
    ReadFlag(file, allowDmre, TagAllowDmre);
    ReadDouble(file, dotSize, TagDotSize);
    ReadDouble(file, symbolWidth, TagSymbolWidth);
    ReadDouble(file, symbolHeight, TagSymbolHeight);
    ReadFlag(file, squareBrackets, TagSquareBrackets);
    file.LeaveBlock();

    // At most one switch stays on, the first in order: stored 1, 1, 1 becomes 1, 0, 0, and 0, 1, 1
    // becomes 0, 1, 0.
    if (switch1)
    {
        switch2 = false;
        switch3 = false;
    }
    else if (switch2)
    {
        switch3 = false;
    }
    ClampScale();
    InvalidateSize();
    return true;
}
