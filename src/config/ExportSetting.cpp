/*
 * Holds the options of an export (side rotations, a correction tied to a sheet size, splitting,
 * reversal flags) and moves them between a ";"-separated string, separate keys under "/Main" and
 * tagged data files. Lengths are plain doubles: the caller names their unit, each save of the
 * string or the data file records it, and loading converts from the recorded unit to the caller's.
 * UpdateAutoRotation and SyncRotations copy the rotations into the K members, and the sheet checks
 * later compare the two pairs to see whether the correction still fits. String loading leaves a
 * member alone when its field is missing or unreadable, so call Reset first where defaults are
 * wanted.
 */
#include "ExportSetting.h"

#include <cmath>
#include <vector>

#include "DataFile.h"
#include "LengthUnit.h"
#include "LocaleLock.h"
#include "NumberText.h"
#include "TextTable.h"
#include "UConfig.h"
#include "UFConfig.h"

namespace {

// The margin applies to shifts, angles, scales and skews alike, whatever unit the shifts are in.
constexpr double ZeroTolerance = 1e-5;

// Encloses the values in the non-binary form of a data file; the binary form has no such block.
constexpr int ExportOptionsBlock = 0x80000017;

// Tags of the data-file form.
enum : int {
    TagRotateBack = 353,
    TagRotateFront = 354,
    TagCor = 397,
    TagCorBackEqual = 398,
    TagCorAdvanced = 399,
    // The run takes the tags 400 to 413, one per double, so 414 is the first one free after it.
    // Save and Serialize count through it instead of naming each tag.
    TagCorShiftXFront = 400,  // the fourteen correction doubles follow in field order
    TagRotateBackK = 414,
    TagRotateFrontK = 415,
    TagCorSheetWidth = 416,
    TagCorSheetHeight = 417,
    TagCorName = 418,
    TagUnit = 419,
    TagAutoRot = 421,
    TagAutoRotPortrait = 422,
    TagAutoRotRevBack = 423,
    TagCorValidBack = 424,
    TagSplit = 491,
    TagSplitFrontBack = 492,
    TagReverseSheet = 496,
    TagReverseSide = 497,
    TagSplitSheets = 510,
    TagSplitNumber = 511,
    TagSplitFrontText = 512,
    TagSplitBackText = 513,
    TagSplitAdd = 514,
    TagReverseGroup = 561,
};

// Keys of the current setting in "/Main".
const char* const KeyRotateFront = "/Main/RotateFront";
const char* const KeyRotateBack = "/Main/RotateBack";
const char* const KeyRotateFrontK = "/Main/RotateFrontK";
const char* const KeyRotateBackK = "/Main/RotateBackK";
const char* const KeySplit = "/Main/Split";
const char* const KeySplitFrontBack = "/Main/SplitFrontBack";
const char* const KeySplitSheets = "/Main/SplitSheets";
const char* const KeySplitNumber = "/Main/SplitNumber";
const char* const KeySplitAdd = "/Main/SplitAdd";
const char* const KeySplitFrontText = "/Main/SplitFrontText";
const char* const KeySplitBackText = "/Main/SplitBackText";
const char* const KeyReverseSheet = "/Main/ReverseSheet";
const char* const KeyReverseSide = "/Main/ReverseSide";
const char* const KeyReverseGroup = "/Main/ReverseGroup";
const char* const KeyCurrentString = "/Main/CExportSetting";

// The comparison is strict and absolute: 1.000001 is near 1, 1.0001 is not. A NaN on either side
// is near nothing.
bool Near(double a, double b) { return std::fabs(a - b) < ZeroTolerance; }

// The text must be a decimal whole number from end to end: "12" passes, "12a" and an empty text
// fail. On failure *out keeps its value, which is what lets the field parsers below leave a member
// alone.
bool ParseWholeNumber(const wxString& text, long* out)
{
    long value = 0;
    if (text.empty() || !text.ToLong(&value, 10))
        return false;
    *out = value;
    return true;
}

void ParseIntField(const wxString& text, int& member)
{
    long value = 0;
    if (ParseWholeNumber(text, &value))
        member = static_cast<int>(value);
}

// Any number but 0 counts as true, so "2" sets the member; text that is no number leaves it as it
// was.
void ParseBoolField(const wxString& text, bool& member)
{
    long value = 0;
    if (ParseWholeNumber(text, &value))
        member = value != 0;
}

// Lengths are converted one by one as they are taken, so that a length the
// string does not carry keeps its value in the caller's unit.
void ParseDoubleField(const wxString& text, double& member, int fromUnit = 0, int toUnit = 0)
{
    // Parsed and converted in a local, so that the member changes once, with a finished value, or
    // not at all.
    double value = 0.0;
    if (!ParseDouble(text, &value))
        return;
    // A target unit of 0, the default, marks a value that is no length, such as an angle or a
    // scale.
    if (toUnit != 0)
        ConvertUnitInPlace(&value, fromUnit, toUnit);
    member = value;
}

// Ten significant digits are kept, so 1/3 is stored as 0.3333333333. ToConfigString holds the
// locale lock around the calls.
wxString FormatStored(double value) { return FormatDoubleLocked("%.10g", value); }

// Inner quotes are doubled, so a"b becomes "a""b" with the outer quotes added. ParseConfigString
// undoes this for the name and SplitFields for a suffix.
wxString QuoteName(const wxString& name)
{
    wxString out = "\"";
    for (wxUniChar c : name) {
        out += c;
        if (c == '"')
            out += c;
    }
    out += "\"";
    return out;
}

// A suffix that would split into more fields, or read as quoted, is quoted;
// every other one is written as it is, as it always was.
wxString QuoteSuffix(const wxString& suffix)
{
    // A quote further inside needs no quoting, since SplitFields gives a quote a meaning only at
    // the start of a field: a"b is written bare, while a;b is written as "a;b".
    if (suffix.Find(';') == wxNOT_FOUND && !suffix.StartsWith("\""))
        return suffix;
    return QuoteName(suffix);
}

// Splits the fields after the name at ";". A field that starts with a double
// quote and is well quoted (doubled quotes inside, ";" or the end after the
// closing one) is taken unquoted; any other field up to the next ";".
std::vector<wxString> SplitFields(const wxString& text, size_t start)
{
    // At least one field is returned, even for an empty rest, and a ";" at the very end adds an
    // empty last field.
    std::vector<wxString> fields;
    for (;;) {
        if (start < text.length() && text[start] == '"') {
            wxString value;
            size_t pos = start + 1;
            bool closed = false;
            while (pos < text.length()) {
                if (text[pos] == '"') {
                    // A doubled quote stands for one quote inside the value and does not close it.
                    if (pos + 1 < text.length() && text[pos + 1] == '"') {
                        value += '"';
                        pos += 2;
                        continue;
                    }
                    closed = true;
                    ++pos;
                    break;
                }
                value += text[pos];
                ++pos;
            }
            // A closing quote followed by anything else, as in "ab"c;d, means the field was not
            // written quoted. The value gathered so far is dropped and the plain split below
            // starts again from the same place, giving "ab"c with its quotes kept.
            if (closed && (pos == text.length() || text[pos] == ';')) {
                fields.push_back(value);
                if (pos == text.length())
                    return fields;
                // When the ";" is the last character, start now equals the text's length; the next
                // round skips the quote test and adds the empty last field.
                start = pos + 1;
                continue;
            }
        }
        const size_t end = text.find(';', start);
        if (end == wxString::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Tolerance of 5 mm expressed in the unit.
double SheetSizeTolerance(int unit)
{
    // The figures are 5 mm converted: 0.5 cm, 5 / 25.4 = 0.19685 inch, and 5 / 25.4 * 72 = 14.1732
    // points. Any unit not listed is taken as millimetres.
    switch (unit) {
    case 2: return 0.5;
    case 3:
    case 4: return 0.1968503937007874;
    case 5:
    case 6: return 14.173228346456693;
    default: return 5.0;
    }
}

}  // namespace

ExportSetting::ExportSetting()
{
    Reset();
}

// The defaults describe an export without any option: shifts, angles and skews 0, scales 1. The
// loaders also rely on them for values a store does not supply, so a new member needs its default
// here.
void ExportSetting::Reset()
{
    Cor = false;
    CorBackEqual = false;
    CorAdvanced = false;
    AutoRot = false;
    // True by default but without effect until AutoRot is set; SplitFrontBack and SplitSheets
    // below wait for Split in the same way.
    AutoRotPortrait = true;
    AutoRotRevBack = false;
    CorValidBack = false;
    CorShiftXFront = CorShiftYFront = 0.0;
    CorShiftXBack = CorShiftYBack = 0.0;
    CorRotFront = CorRotBack = 0.0;
    CorScaleXFront = CorScaleYFront = 1.0;
    CorScaleXBack = CorScaleYBack = 1.0;
    CorSkewXFront = CorSkewYFront = 0.0;
    CorSkewXBack = CorSkewYBack = 0.0;
    CorSheetWidth = CorSheetHeight = 0.0;
    ReverseSheet = false;
    ReverseSide = false;
    ReverseGroup = false;
    RotateFront = RotateBack = 0;
    RotateFrontK = RotateBackK = 0;
    CorName.clear();
    SplitFrontText.clear();
    SplitBackText.clear();
    Split = false;
    SplitFrontBack = true;
    SplitSheets = true;
    SplitNumber = 1;
    SplitAdd = 1;
}

// Only the four shifts and the sheet size are lengths; angles, scales and skews are the same in
// every unit. A new length member must be added here, or data files would load it unconverted.
void ExportSetting::ConvertUnits(int fromUnit, int toUnit)
{
    ConvertUnitInPlace(&CorShiftXFront, fromUnit, toUnit);
    ConvertUnitInPlace(&CorShiftYFront, fromUnit, toUnit);
    ConvertUnitInPlace(&CorShiftXBack, fromUnit, toUnit);
    ConvertUnitInPlace(&CorShiftYBack, fromUnit, toUnit);
    ConvertUnitInPlace(&CorSheetWidth, fromUnit, toUnit);
    ConvertUnitInPlace(&CorSheetHeight, fromUnit, toUnit);
}

// --- Correction tests and comparisons -------------------------------------

bool ExportSetting::IsCorrectionNeutral() const
{
    // Tests whether the correction changes nothing. The comparisons are exact, so a shift of
    // 0.000001 is not neutral, though IsZeroCorrection accepts it.
    if (!Cor)
        return true;
    if (CorShiftXFront != 0.0 || CorShiftYFront != 0.0 || CorShiftXBack != 0.0 || CorShiftYBack != 0.0 ||
        CorRotFront != 0.0 || CorRotBack != 0.0)
        return false;
    // Scales and skews count only in an advanced correction; leftover values in a simple one are
    // ignored.
    if (!CorAdvanced)
        return true;
    return CorScaleXFront == 1.0 && CorScaleYFront == 1.0 && CorScaleXBack == 1.0 && CorScaleYBack == 1.0 &&
           CorSkewXFront == 0.0 && CorSkewYFront == 0.0 && CorSkewXBack == 0.0 && CorSkewYBack == 0.0;
}

bool ExportSetting::IsZeroCorrection() const
{
    // Unlike IsCorrectionNeutral this does not look at Cor: a correction that is switched off but
    // has a shift of 3 is not zero here, though it is neutral there.
    if (!Near(CorShiftXFront, 0) || !Near(CorShiftYFront, 0) || !Near(CorShiftXBack, 0) ||
        !Near(CorShiftYBack, 0) || !Near(CorRotFront, 0) || !Near(CorRotBack, 0))
        return false;
    if (!CorAdvanced)
        return true;
    return Near(CorScaleXFront, 1) && Near(CorScaleYFront, 1) && Near(CorScaleXBack, 1) &&
           Near(CorScaleYBack, 1) && Near(CorSkewXFront, 0) && Near(CorSkewYFront, 0) &&
           Near(CorSkewXBack, 0) && Near(CorSkewYBack, 0);
}

// Brings the correction to one canonical form and returns whether it is neutral. Afterwards
// CorAdvanced is set only if a scale or skew has an effect, and Cor only if the correction as a
// whole has one. Shifts and angles are never changed, so switching Cor on again finds them as they
// were.
bool ExportSetting::Normalize()
{
    if (CorAdvanced && CorScaleXFront == 1.0 && CorScaleYFront == 1.0 && CorScaleXBack == 1.0 &&
        CorScaleYBack == 1.0 && CorSkewXFront == 0.0 && CorSkewYFront == 0.0 && CorSkewXBack == 0.0 &&
        CorSkewYBack == 0.0)
        CorAdvanced = false;
    // This also runs when CorAdvanced was off from the start, so leftover values such as a scale
    // of 1.2 in a simple correction are lost here.
    if (!CorAdvanced) {
        CorScaleXFront = CorScaleYFront = CorScaleXBack = CorScaleYBack = 1.0;
        CorSkewXFront = CorSkewYFront = CorSkewXBack = CorSkewYBack = 0.0;
    }
    const bool neutral = IsCorrectionNeutral();
    if (neutral)
        Cor = false;
    return neutral;
}

// Compares what takes effect, not every member: values whose switch is off on both sides are
// skipped, and CorName is never compared, so two settings with different names can be equivalent.
bool ExportSetting::IsEquivalent(const ExportSetting& o) const
{
    if (AutoRot != o.AutoRot)
        return false;
    // With automatic rotation the stored rotations are derived values, so only the two choices
    // they derive from are compared.
    if (AutoRot) {
        if (AutoRotPortrait != o.AutoRotPortrait || AutoRotRevBack != o.AutoRotRevBack)
            return false;
    } else {
        // Rotations are compared by parity, so different rotations of the same parity count as
        // equal.
        if (RotationParity(RotateFront) != RotationParity(o.RotateFront) ||
            RotationParity(RotateBack) != RotationParity(o.RotateBack) ||
            RotationParity(RotateFrontK) != RotationParity(o.RotateFrontK) ||
            RotationParity(RotateBackK) != RotationParity(o.RotateBackK))
            return false;
    }
    if (Cor != o.Cor)
        return false;
    if (Cor) {
        if (CorValidBack != o.CorValidBack || CorBackEqual != o.CorBackEqual)
            return false;
        if (!Near(CorShiftXFront, o.CorShiftXFront) || !Near(CorShiftYFront, o.CorShiftYFront) ||
            !Near(CorShiftXBack, o.CorShiftXBack) || !Near(CorShiftYBack, o.CorShiftYBack) ||
            !Near(CorRotFront, o.CorRotFront) || !Near(CorRotBack, o.CorRotBack))
            return false;
        if (CorAdvanced != o.CorAdvanced)
            return false;
        // The sheet size is compared only together with scales and skews; two simple corrections
        // made for different sheets can still be equivalent.
        if (CorAdvanced &&
            (!Near(CorScaleXFront, o.CorScaleXFront) || !Near(CorScaleYFront, o.CorScaleYFront) ||
             !Near(CorScaleXBack, o.CorScaleXBack) || !Near(CorScaleYBack, o.CorScaleYBack) ||
             !Near(CorSkewXFront, o.CorSkewXFront) || !Near(CorSkewYFront, o.CorSkewYFront) ||
             !Near(CorSkewXBack, o.CorSkewXBack) || !Near(CorSkewYBack, o.CorSkewYBack) ||
             !Near(CorSheetWidth, o.CorSheetWidth) || !Near(CorSheetHeight, o.CorSheetHeight)))
            return false;
    }
    if (Split != o.Split)
        return false;
    if (Split && (SplitSheets != o.SplitSheets || SplitNumber != o.SplitNumber || SplitAdd != o.SplitAdd ||
                  SplitFrontBack != o.SplitFrontBack || SplitFrontText != o.SplitFrontText ||
                  SplitBackText != o.SplitBackText))
        return false;
    // The reversal flags have no switch above them and always count.
    return ReverseSheet == o.ReverseSheet && ReverseSide == o.ReverseSide && ReverseGroup == o.ReverseGroup;
}

bool ExportSetting::HasAnyOption() const
{
    // The rotations are tested against 0, not by parity, and the K copies are not asked.
    return Cor || Split || ReverseSheet || ReverseGroup || ReverseSide || AutoRot || RotateFront != 0 ||
           RotateBack != 0;
}

// Split alone is not enough: with SplitSheets and SplitFrontBack both off the output stays in one
// piece.
bool ExportSetting::IsSplitOutput() const { return Split && (SplitSheets || SplitFrontBack); }
bool ExportSetting::IsSplitFrontBack() const { return Split && SplitFrontBack; }
bool ExportSetting::IsSplitSheets() const { return Split && SplitSheets; }

bool ExportSetting::IsSplitSheetsOrSameSuffix() const
{
    // Equal suffixes do not tell front from back, so that case is grouped with splitting by
    // sheets. Two empty suffixes are equal too.
    return Split && (SplitSheets || (SplitFrontBack && SplitFrontText == SplitBackText));
}

// --- Rotations --------------------------------------------------------------

int ExportSetting::AutoTurn() const
{
    // Turns when the correction's sheet lies the other way from the orientation wanted: for
    // portrait a sheet of 420 x 297 gives 1 and one of 297 x 420 gives 0. Both comparisons are
    // strict, so a square sheet, or a size still at 0 x 0, gives 0.
    const bool turn = AutoRotPortrait ? CorSheetWidth > CorSheetHeight : CorSheetHeight > CorSheetWidth;
    return turn ? 1 : 0;
}

// Data runs in opposite directions in the two branches: automatic rotation computes the K members
// from the sheet size and copies them to the rotations, while manual rotation copies the rotations
// to the K members.
void ExportSetting::UpdateAutoRotation()
{
    if (AutoRot) {
        const int turn = AutoTurn();
        RotateFrontK = turn;
        RotateBackK = AutoRotRevBack ? RotationPlusHalf(turn) : turn;
        RotateFront = RotateFrontK;
        RotateBack = RotateBackK;
    } else {
        RotateFrontK = RotateFront;
        RotateBackK = RotateBack;
    }
}

// Does the same computation as UpdateAutoRotation but leaves the K members alone, so the mismatch
// checks can still compare against the earlier ones. AutoRot is not tested here; the caller
// decides.
void ExportSetting::ApplyAutoRotation()
{
    const int turn = AutoTurn();
    RotateFront = turn;
    RotateBack = AutoRotRevBack ? RotationPlusHalf(turn) : turn;
}

void ExportSetting::SyncRotations()
{
    // A manual back rotation whose parity differs from the front's is replaced by the front's,
    // because BackParityDiffers would make the correction invalid for every sheet. One with the
    // same parity keeps its own value.
    if (AutoRot)
        UpdateAutoRotation();
    else if (RotationParity(RotateFront) != RotationParity(RotateBack))
        RotateBack = RotateFront;
    // From here on the K members equal the rotations, so a manual setting passes
    // IsRotationMismatch until a rotation changes parity.
    RotateFrontK = RotateFront;
    RotateBackK = RotateBack;
}

// --- Checks against a sheet -------------------------------------------------

bool ExportSetting::BackParityDiffers() const
{
    // Automatic rotation is exempt, as the back is then derived from the front's turn.
    return !AutoRot && RotationParity(RotateBack) != RotationParity(RotateFront);
}

bool ExportSetting::IsRotationMismatch(bool frontOnly) const
{
    // Without a correction there is nothing the rotations could disagree with.
    if (!Cor)
        return false;
    if (AutoRot) {
        // Works out from the sheet size whether the front should be turned and compares that with
        // the recorded parity. For portrait on a 420 x 297 sheet both sides of the inner
        // comparison are true, a turn is expected, and a RotateFrontK of parity other than 1 is a
        // mismatch.
        if ((AutoRotPortrait == (CorSheetWidth > CorSheetHeight)) != (RotationParity(RotateFrontK) == 1))
            return true;
        return !frontOnly && RotationParity(RotateBackK) != RotationParity(RotateFrontK);
    }
    // With manual rotation the K members hold the rotations recorded for the correction, and a
    // present rotation of another parity no longer matches them.
    if (RotationParity(RotateFrontK) != RotationParity(RotateFront))
        return true;
    return !frontOnly && RotationParity(RotateBackK) != RotationParity(RotateBack);
}

bool ExportSetting::AreRotationsConsistent() const
{
    // Passing false makes the back count as well.
    return !Cor || !IsRotationMismatch(false);
}

bool ExportSetting::IsOrientationMismatch(const double sheetSize[2]) const
{
    // A stored width or height of 0 means the sheet size is not known, and then nothing is
    // reported. A square sheet counts as not higher than wide. A correction for 297 x 420 used on
    // 420 x 297 is a mismatch, unless automatic rotation is on.
    return Cor && !AutoRot && CorSheetWidth != 0.0 && CorSheetHeight != 0.0 &&
           (CorSheetHeight > CorSheetWidth) != (sheetSize[1] > sheetSize[0]);
}

bool ExportSetting::IsSheetSizeMismatch(const double sheetSize[2], int unit, const double madeForSize[2]) const
{
    // A size of 0 means there is nothing to compare with.
    if (madeForSize[0] == 0.0 || madeForSize[1] == 0.0)
        return false;
    // The unit only selects the tolerance. Both sizes must already be in that unit, as nothing is
    // converted here.
    const double t = SheetSizeTolerance(unit);
    const double w = sheetSize[0];
    const double h = sheetSize[1];
    // Automatic rotation can turn the sheet, so the size with width and height exchanged is
    // accepted as well.
    if (AutoRot && std::fabs(madeForSize[1] - w) < t && std::fabs(madeForSize[0] - h) < t)
        return false;
    // Both sides must be closer than the tolerance: in millimetres 297 against 301 passes, 297
    // against 302 does not.
    return !(std::fabs(madeForSize[0] - w) < t && std::fabs(madeForSize[1] - h) < t);
}

bool ExportSetting::IsValidForSheet(const double sheetSize[2], bool frontOnly) const
{
    // A correction that is off fits every sheet.
    if (!Cor)
        return true;
    // The parity of the two manual rotations is checked even when frontOnly is set. Only a sheet's
    // orientation is tested in this method; a different size is reported by GetMismatchMessage
    // alone.
    if (IsRotationMismatch(frontOnly) || IsOrientationMismatch(sheetSize) || BackParityDiffers())
        return false;
    const double w = sheetSize[0];
    const double h = sheetSize[1];
    if (AutoRot) {
        if ((AutoRotPortrait == (CorSheetWidth > CorSheetHeight)) != (RotationParity(RotateFrontK) == 1))
            return false;
        if (frontOnly)
            return true;
        // The back side also needs a correction marked valid for it.
        if (!CorValidBack)
            return false;
        return RotationParity(RotateBackK) == RotationParity(RotateFrontK);
    }
    if (RotationParity(RotateFrontK) != RotationParity(RotateFront))
        return false;
    if (!frontOnly && RotationParity(RotateBackK) != RotationParity(RotateBack))
        return false;
    // A manual correction without a stored sheet size is accepted at this point, before
    // CorValidBack is asked.
    if (CorSheetWidth == 0.0 || CorSheetHeight == 0.0)
        return true;
    if ((h > w) != (CorSheetHeight > CorSheetWidth))
        return false;
    if (frontOnly)
        return true;
    return CorValidBack;
}

// Returns the text for the first objection found, or an empty text when there is none; the order
// of the tests decides which one the user sees if several apply. The named flag only chooses
// between the two wordings for a different sheet size.
wxString ExportSetting::GetMismatchMessage(const double sheetSize[2], int unit, const double madeForSize[2],
                                           bool frontOnly, bool named) const
{
    // A correction that does nothing cannot be wrong for a sheet, so the remaining tests are
    // skipped.
    if (IsZeroCorrection())
        return wxString();
    if (!AutoRot && RotationParity(RotateBack) != RotationParity(RotateFront))
        return GetText(TXT_EXPORTOPTIONS_BADROTATION);
    if (IsRotationMismatch(frontOnly))
        return GetText(TXT_EXPORTOPTIONS_DIFFERENTROTATION);
    if (IsOrientationMismatch(sheetSize))
        return GetText(TXT_EXPORTOPTIONS_DIFFERENTORIENTATION);
    if (!CorValidBack && !frontOnly)
        return GetText(TXT_EXPORTOPTIONS_BACKNOTCREATED);
    if (IsSheetSizeMismatch(sheetSize, unit, madeForSize))
        return GetText(named ? TXT_EXPORTOPTIONS_MADEFORDIFFERENTSHEET : TXT_EXPORTOPTIONS_DIFFERENTSHEET);
    return wxString();
}

// --- The settings string ------------------------------------------------------

wxString ExportSetting::ToConfigString(int unit) const
{
    // The position of a value is its identity: ParseConfigString reads by field number, with the
    // name as field 1 and ReverseGroup as field 39. New values may only go at the end, and
    // FieldCount and the handling of the last two fields there have to follow.
    const auto b = [](bool v) { return wxString::Format("%i", v ? 1 : 0); };
    const auto i = [](int v) { return wxString::Format("%i", v); };
    // Fields 7 to 20, in the same order as the run of data-file tags.
    const double doubles[] = {CorShiftXFront, CorShiftYFront, CorShiftXBack, CorShiftYBack,
                              CorRotFront,    CorRotBack,     CorScaleXFront, CorScaleYFront,
                              CorScaleXBack,  CorScaleYBack,  CorSkewXFront,  CorSkewYFront,
                              CorSkewXBack,   CorSkewYBack};

    // One lock over the whole string, so that every number in it is written
    // with the same decimal separator.
    LocaleLock lock;
    wxString s = QuoteName(CorName);
    s << ';' << i(RotateFront) << ';' << i(RotateBack) << ';' << b(Cor) << ';' << b(CorBackEqual) << ';'
      << b(CorAdvanced);
    for (double d : doubles)
        s << ';' << FormatStored(d);
    // The unit, field 21, is only recorded. The lengths are written as they stand, so the caller
    // must pass the unit they are really in.
    s << ';' << i(unit) << ';' << i(RotateFrontK) << ';' << i(RotateBackK) << ';' << FormatStored(CorSheetWidth)
      << ';' << FormatStored(CorSheetHeight) << ';' << b(AutoRot) << ';' << b(AutoRotPortrait) << ';'
      << b(AutoRotRevBack) << ';' << b(CorValidBack);
    s << ';' << b(Split) << ';' << b(SplitFrontBack) << ';' << b(ReverseSheet) << ';' << b(ReverseSide) << ';'
      << b(SplitSheets) << ';' << i(SplitNumber) << ';' << QuoteSuffix(SplitFrontText) << ';'
      << QuoteSuffix(SplitBackText) << ';' << i(SplitAdd) << ';' << b(ReverseGroup);
    return s;
}

bool ExportSetting::FromConfigString(const wxString& text, int unit)
{
    bool suffixesGuessed = false;
    return ParseConfigString(text, unit, suffixesGuessed);
}

// Returns false only when the quoted name at the start is malformed. After that a missing or
// unreadable field is no error and its member keeps its value, so shorter strings load too. The
// flag suffixesGuessed tells LoadCurrent that the border between the suffixes is uncertain.
bool ExportSetting::ParseConfigString(const wxString& text, int unit, bool& suffixesGuessed)
{
    suffixesGuessed = false;
    if (text.empty() || text[0] != '"')
        return false;

    // The quoted name, with doubled quotes inside it. A string rejected here
    // leaves the whole setting as it was, the name included.
    wxString name;
    size_t pos = 1;
    bool closed = false;
    while (pos < text.length()) {
        const wxUniChar c = text[pos];
        if (c == '"') {
            // A quote as the last character cannot be followed by the ";" that must end the name,
            // so the string is rejected.
            if (pos + 1 >= text.length())
                return false;
            if (text[pos + 1] == '"') {
                name += '"';
                pos += 2;
                continue;
            }
            closed = true;
            ++pos;
            break;
        }
        name += c;
        ++pos;
    }
    // A closed name leaves pos inside the text, since a quote at the very end was rejected above;
    // text[pos] can therefore be read without a length test.
    if (!closed || text[pos] != ';')
        return false;
    // The first member to change; every rejection lies above this line.
    CorName = name;

    std::vector<wxString> fields = SplitFields(text, pos + 1);  // fields[0] is field 2

    // Older strings wrote a suffix holding ";" verbatim, which splits into
    // more pieces than the string has fields. The last two fields are still
    // the last two, so they are taken from the end, and the pieces between
    // belong to the suffixes: the first to the front, the rest to the back.
    constexpr size_t FieldCount = 38;  // after the name
    wxString front, back, splitAdd, reverseGroup;
    // With a front suffix a;b and a back suffix c written bare there are 39 pieces instead of 38.
    // The front becomes a, the back b;c, and the last two pieces are SplitAdd and ReverseGroup.
    if (fields.size() > FieldCount) {
        suffixesGuessed = true;
        // Both end fields are copied out first, because the resize below cuts off the end of the
        // list and their places there are filled again afterwards.
        reverseGroup = fields.back();
        splitAdd = fields[fields.size() - 2];
        front = fields[34];
        for (size_t k = 35; k + 2 < fields.size(); ++k) {
            if (k > 35)
                back << ';';
            back << fields[k];
        }
        fields.resize(FieldCount);
        fields[34] = front;
        fields[35] = back;
        fields[36] = splitAdd;
        fields[37] = reverseGroup;
    }

    // Takes the field's number in the whole string, where the name is 1: number 2 is fields[0].
    // For a field the string does not have it returns false and the member is left alone.
    const auto field = [&fields](int number, wxString& out) {
        const size_t index = static_cast<size_t>(number - 2);
        if (index >= fields.size())
            return false;
        out = fields[index];
        return true;
    };

    // The unit is field 21 but the shifts start at field 7, so it has to be read ahead of them. A
    // string without a readable unit is taken as millimetres.
    long storedUnit = UnitMillimetre;
    {
        wxString f;
        long u = 0;
        if (field(21, f) && ParseWholeNumber(f, &u))
            storedUnit = u;
    }
    const int fromUnit = static_cast<int>(storedUnit);

    wxString f;
    if (field(2, f)) ParseIntField(f, RotateFront);
    if (field(3, f)) ParseIntField(f, RotateBack);
    if (field(4, f)) ParseBoolField(f, Cor);
    if (field(5, f)) ParseBoolField(f, CorBackEqual);
    if (field(6, f)) ParseBoolField(f, CorAdvanced);
    if (field(7, f)) ParseDoubleField(f, CorShiftXFront, fromUnit, unit);
    if (field(8, f)) ParseDoubleField(f, CorShiftYFront, fromUnit, unit);
    if (field(9, f)) ParseDoubleField(f, CorShiftXBack, fromUnit, unit);
    if (field(10, f)) ParseDoubleField(f, CorShiftYBack, fromUnit, unit);
    // Angles, scales and skews are passed without units and so are not converted.
    if (field(11, f)) ParseDoubleField(f, CorRotFront);
    if (field(12, f)) ParseDoubleField(f, CorRotBack);
    if (field(13, f)) ParseDoubleField(f, CorScaleXFront);
    if (field(14, f)) ParseDoubleField(f, CorScaleYFront);
    if (field(15, f)) ParseDoubleField(f, CorScaleXBack);
    if (field(16, f)) ParseDoubleField(f, CorScaleYBack);
    if (field(17, f)) ParseDoubleField(f, CorSkewXFront);
    if (field(18, f)) ParseDoubleField(f, CorSkewYFront);
    if (field(19, f)) ParseDoubleField(f, CorSkewXBack);
    if (field(20, f)) ParseDoubleField(f, CorSkewYBack);
    if (field(22, f)) ParseIntField(f, RotateFrontK);
    if (field(23, f)) ParseIntField(f, RotateBackK);
    if (field(24, f)) ParseDoubleField(f, CorSheetWidth, fromUnit, unit);
    if (field(25, f)) ParseDoubleField(f, CorSheetHeight, fromUnit, unit);
    if (field(26, f)) ParseBoolField(f, AutoRot);
    if (field(27, f)) ParseBoolField(f, AutoRotPortrait);
    if (field(28, f)) ParseBoolField(f, AutoRotRevBack);
    if (field(29, f)) ParseBoolField(f, CorValidBack);
    if (field(30, f)) ParseBoolField(f, Split);
    if (field(31, f)) ParseBoolField(f, SplitFrontBack);
    if (field(32, f)) ParseBoolField(f, ReverseSheet);
    if (field(33, f)) ParseBoolField(f, ReverseSide);
    if (field(34, f)) ParseBoolField(f, SplitSheets);
    if (field(35, f)) ParseIntField(f, SplitNumber);
    // A suffix is taken as it stands: an empty field sets an empty suffix, whereas an empty number
    // field changes nothing.
    if (field(36, f)) SplitFrontText = f;
    if (field(37, f)) SplitBackText = f;
    if (field(38, f)) ParseIntField(f, SplitAdd);
    if (field(39, f)) ParseBoolField(f, ReverseGroup);
    return true;
}

bool ExportSetting::SaveToConfig(UConfig& config, const wxString& key, int unit) const
{
    return config.WriteString(key, ToConfigString(unit));
}

bool ExportSetting::LoadFromConfig(UConfig& config, const wxString& key, int unit)
{
    wxString text;
    // When the key cannot be read the setting stays exactly as it was.
    if (!config.ReadString(key, &text))
        return false;
    return FromConfigString(text, unit);
}

bool ExportSetting::ResetAndLoadFromConfig(UConfig& config, const wxString& key, int unit)
{
    // The reset comes first, so a missing or malformed string leaves the defaults and not the
    // previous setting.
    Reset();
    return LoadFromConfig(config, key, unit);
}

// --- The current setting in "/Main" --------------------------------------------

bool ExportSetting::SaveCurrent(UConfig& config, int unit) const
{
    // The results are joined with &=, which does not short-circuit: after a failed write the
    // remaining keys are still written, and the return value is true only if all of them
    // succeeded.
    bool ok = true;
    ok &= config.WriteLong(KeyRotateFront, RotateFront);
    ok &= config.WriteLong(KeyRotateBack, RotateBack);
    ok &= config.WriteLong(KeyRotateFrontK, RotateFrontK);
    ok &= config.WriteLong(KeyRotateBackK, RotateBackK);
    ok &= config.WriteBool(KeySplit, Split);
    ok &= config.WriteBool(KeySplitFrontBack, SplitFrontBack);
    ok &= config.WriteBool(KeySplitSheets, SplitSheets);
    ok &= config.WriteLong(KeySplitNumber, SplitNumber);
    ok &= config.WriteLong(KeySplitAdd, SplitAdd);
    // The suffixes are written here bare as well as inside the string; LoadCurrent uses these
    // copies to settle a doubtful border between them.
    ok &= config.WriteString(KeySplitFrontText, SplitFrontText);
    ok &= config.WriteString(KeySplitBackText, SplitBackText);
    ok &= config.WriteBool(KeyReverseSheet, ReverseSheet);
    ok &= config.WriteBool(KeyReverseSide, ReverseSide);
    ok &= config.WriteBool(KeyReverseGroup, ReverseGroup);
    // The correction, its name and the automatic rotation are stored in this string alone.
    ok &= SaveToConfig(config, KeyCurrentString, unit);
    return ok;
}

// Fills only the members that have a key of their own. The correction and the automatic rotation
// stay at their defaults, as their values come from the string.
void ExportSetting::LoadLegacy(UFConfig& reader)
{
    Reset();
    reader.ReadInt(KeyRotateFront, &RotateFront);
    reader.ReadInt(KeyRotateBack, &RotateBack);
    reader.ReadInt(KeyRotateFrontK, &RotateFrontK);
    reader.ReadInt(KeyRotateBackK, &RotateBackK);
    reader.ReadBool(KeySplit, &Split);
    reader.ReadBool(KeySplitFrontBack, &SplitFrontBack);
    reader.ReadBool(KeySplitSheets, &SplitSheets);
    reader.ReadInt(KeySplitNumber, &SplitNumber);
    reader.ReadInt(KeySplitAdd, &SplitAdd);
    SplitFrontText.clear();
    SplitBackText.clear();
    reader.ReadString(KeySplitFrontText, &SplitFrontText);
    reader.ReadString(KeySplitBackText, &SplitBackText);
    reader.ReadBool(KeyReverseSheet, &ReverseSheet);
    reader.ReadBool(KeyReverseSide, &ReverseSide);
    reader.ReadBool(KeyReverseGroup, &ReverseGroup);
}

void ExportSetting::LoadCurrent(UConfig& config, int unit)
{
    {
        // The inner scope ends the reader's life before the store is read directly again.
        UFConfig reader(&config);
        LoadLegacy(reader);
    }
    // Kept aside because parsing the string overwrites both suffixes.
    const wxString front = SplitFrontText;
    const wxString back = SplitBackText;
    wxString text;
    // Without a string, or with a rejected one below, the values of the separate keys stand.
    // Otherwise each field the string supplies replaces them.
    if (!config.ReadString(KeyCurrentString, &text))
        return;
    bool suffixesGuessed = false;
    if (!ParseConfigString(text, unit, suffixesGuessed) || !suffixesGuessed)
        return;
    // Where an older string left it to a guess where the front suffix ends,
    // the separate keys written beside it hold both suffixes whole; they are
    // taken when they make up the same text.
    if (front + ';' + back == SplitFrontText + ';' + SplitBackText) {
        // With keys a;b and c, the string's guess is a and b;c. Both join to a;b;c, so the keys
        // win. If the joined texts differ, the keys belong to some other state and the guess
        // stays.
        SplitFrontText = front;
        SplitBackText = back;
    }
}

void ExportSetting::CopyLegacy(UFConfig& reader)
{
    // The values read are thrown away; only the reading through the given reader matters. Going
    // through LoadLegacy keeps the list of copied keys the same as the list of loaded ones.
    ExportSetting scratch;
    scratch.LoadLegacy(reader);
}

namespace {
// Any program that keeps export settings lets the store's one-time migration
// copy their older keys, whatever the order of its start-up steps.
const bool CopyReaderRegistered =
    (SetConfigCopyReader(ConfigCopyStep::ExportSetting, &ExportSetting::CopyLegacy), true);
}  // namespace

void ExportSetting::DeleteStored(UConfig& config)
{
    // Has to name every key SaveCurrent writes; a key left out here would survive the deletion and
    // be loaded again by LoadCurrent.
    const char* const keys[] = {KeyRotateFront,   KeyRotateBack,       KeyRotateFrontK,   KeyRotateBackK,
                                KeySplit,         KeySplitFrontBack,   KeySplitSheets,    KeySplitNumber,
                                KeySplitAdd,      KeySplitFrontText,   KeySplitBackText,  KeyReverseSheet,
                                KeyReverseSide,   KeyReverseGroup,     KeyCurrentString};
    for (const char* key : keys)
        config.DeleteEntry(key, true);
}

// --- Data files -----------------------------------------------------------------

void ExportSetting::Save(DataFile& file, int unit) const
{
    // Only the non-binary form wraps the values in a block, opened here and closed at the end.
    const bool xml = !file.IsBinary();
    if (xml)
        file.PutString(wxString(), ExportOptionsBlock);

    const auto u = [](bool v) { return v ? 1u : 0u; };
    // Serialize reads the values in this same order, so a change here needs the same change there.
    file.PutUInt(static_cast<unsigned>(RotateBack), TagRotateBack);
    file.PutUInt(static_cast<unsigned>(RotateFront), TagRotateFront);
    file.PutUInt(u(Split), TagSplit);
    file.PutUInt(u(SplitFrontBack), TagSplitFrontBack);
    file.PutUInt(u(ReverseSheet), TagReverseSheet);
    file.PutUInt(u(ReverseSide), TagReverseSide);
    file.PutUInt(u(ReverseGroup), TagReverseGroup);
    file.PutUInt(u(Cor), TagCor);
    file.PutUInt(u(CorBackEqual), TagCorBackEqual);
    file.PutUInt(u(CorAdvanced), TagCorAdvanced);
    const double doubles[] = {CorShiftXFront, CorShiftYFront, CorShiftXBack, CorShiftYBack,
                              CorRotFront,    CorRotBack,     CorScaleXFront, CorScaleYFront,
                              CorScaleXBack,  CorScaleYBack,  CorSkewXFront,  CorSkewYFront,
                              CorSkewXBack,   CorSkewYBack};
    // The tag counts up from 400 to 413 with the array, so the array's order is part of the
    // format. A fifteenth double would collide with TagRotateBackK at 414.
    int tag = TagCorShiftXFront;
    for (double d : doubles)
        file.PutDouble(d, tag++);
    file.PutUInt(static_cast<unsigned>(RotateBackK), TagRotateBackK);
    file.PutUInt(static_cast<unsigned>(RotateFrontK), TagRotateFrontK);
    file.PutDouble(CorSheetWidth, TagCorSheetWidth);
    file.PutDouble(CorSheetHeight, TagCorSheetHeight);
    file.PutString(CorName, TagCorName);
    file.PutUInt(u(AutoRot), TagAutoRot);
    file.PutUInt(u(AutoRotPortrait), TagAutoRotPortrait);
    file.PutUInt(u(AutoRotRevBack), TagAutoRotRevBack);
    file.PutUInt(u(CorValidBack), TagCorValidBack);
    // Records the unit the lengths above are in; they are written without conversion.
    file.PutUInt(static_cast<unsigned>(unit), TagUnit);
    file.PutUInt(u(SplitSheets), TagSplitSheets);
    file.PutUInt(static_cast<unsigned>(SplitNumber), TagSplitNumber);
    file.PutString(SplitFrontText, TagSplitFrontText);
    file.PutString(SplitBackText, TagSplitBackText);
    file.PutUInt(static_cast<unsigned>(SplitAdd), TagSplitAdd);

    if (xml)
        file.EndBlock();
}

void ExportSetting::Serialize(DataFile& file, int unit)
{
    const bool xml = !file.IsBinary();
    if (xml) {
        // Without the block the setting stays untouched, and as none was entered, none is left.
        if (!file.EnterTag(ExportOptionsBlock, false))
            return;
        // Values missing from the block keep their current value; bring them
        // into the stored unit so the conversion below leaves them right.
        const int stored = file.GetIntOr(unit, TagUnit);
        ConvertUnits(unit, stored);
    } else {
        // In the binary form a missing value gets its default, not the present value. The lengths
        // are then all 0, which is the same in any unit, so they need no conversion beforehand.
        Reset();
    }

    RotateBack = file.GetIntKeep(0, RotateBack, TagRotateBack);
    RotateFront = file.GetIntKeep(0, RotateFront, TagRotateFront);
    file.GetBool(Split, TagSplit);
    file.GetBool(SplitFrontBack, TagSplitFrontBack);
    file.GetBool(ReverseSheet, TagReverseSheet);
    file.GetBool(ReverseSide, TagReverseSide);
    file.GetBool(ReverseGroup, TagReverseGroup);
    file.GetBool(Cor, TagCor);
    file.GetBool(CorBackEqual, TagCorBackEqual);
    file.GetBool(CorAdvanced, TagCorAdvanced);
    double* const doubles[] = {&CorShiftXFront, &CorShiftYFront, &CorShiftXBack, &CorShiftYBack,
                               &CorRotFront,    &CorRotBack,     &CorScaleXFront, &CorScaleYFront,
                               &CorScaleXBack,  &CorScaleYBack,  &CorSkewXFront,  &CorSkewYFront,
                               &CorSkewXBack,   &CorSkewYBack};
    // Walks the same run of tags as Save, so the pointers must stand in the order of the array
    // there.
    int tag = TagCorShiftXFront;
    for (double* d : doubles)
        file.GetDouble(*d, tag++);
    RotateBackK = file.GetIntKeep(0, RotateBackK, TagRotateBackK);
    RotateFrontK = file.GetIntKeep(0, RotateFrontK, TagRotateFrontK);
    file.GetDouble(CorSheetWidth, TagCorSheetWidth);
    file.GetDouble(CorSheetHeight, TagCorSheetHeight);
    file.GetString(CorName, TagCorName);
    file.GetBool(AutoRot, TagAutoRot);
    file.GetBool(AutoRotPortrait, TagAutoRotPortrait);
    file.GetBool(AutoRotRevBack, TagAutoRotRevBack);
    file.GetBool(CorValidBack, TagCorValidBack);

    const int stored = file.GetIntOr(unit, TagUnit);
    // Must come after the last length has been read. If the file names no unit, both units are the
    // same and the lengths are taken to be in the caller's.
    ConvertUnits(stored, unit);

    // These five are set to their defaults before reading in both forms, so a file without them
    // never leaves the previous splitting values behind. Split and SplitFrontBack, read further
    // up, keep theirs in the non-binary form.
    SplitSheets = true;
    SplitNumber = 1;
    SplitAdd = 1;
    SplitFrontText.clear();
    SplitBackText.clear();
    file.GetBool(SplitSheets, TagSplitSheets);
    // The file call fills an unsigned variable, so the number goes through a local that starts
    // with the default. Save casts the other way when writing.
    unsigned number = static_cast<unsigned>(SplitNumber);
    file.GetUInt(number, TagSplitNumber);
    SplitNumber = static_cast<int>(number);
    file.GetString(SplitFrontText, TagSplitFrontText);
    file.GetString(SplitBackText, TagSplitBackText);
    unsigned add = static_cast<unsigned>(SplitAdd);
    file.GetUInt(add, TagSplitAdd);
    SplitAdd = static_cast<int>(add);

    if (xml)
        file.LeaveBlock();
}
