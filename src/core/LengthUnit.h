#pragma once

#include <cstdint>
#include <wx/string.h>

// Length units. Every length is a double in a unit the user chose, and every
// conversion passes through millimetres. Codes 7 to 9 mark values that are
// not lengths (a factor, a percentage, an angle): they only choose the suffix
// shown, and conversions leave such values unscaled, as millimetres.
using LengthUnit = int;

enum : LengthUnit
{
    UnitNone = 0,
    UnitMillimetre = 1,
    UnitCentimetre = 2,
    UnitInchShort = 3,
    UnitInch = 4,
    UnitPoint = 5,
    UnitPointB = 6,
    UnitFactor = 7,
    UnitPercent = 8,
    UnitDegrees = 9,
    UnitCodeCount = 10
};

// One point in millimetres. It is one step in the last place above the double
// nearest to 25.4 / 72; both directions of conversion use this same value so
// that stored lengths keep converting exactly as they always did.
inline constexpr double PointInMillimetres = 0.3527777777777778;

// Converts in place through millimetres. Nothing changes when toUnit is 0 or
// equals fromUnit; codes outside 2 to 6 count as millimetres.
void ConvertUnitInPlace(double* value, int fromUnit, int toUnit);
double ConvertUnit(double value, int fromUnit, int toUnit);

// Tolerances in the unit: 0.0001 mm for equality and 0.0005 mm for overlap
// tests, each expressed in the unit; codes outside 2 to 6 use millimetres.
double GetEqualityTolerance(int unit);
double GetOverlapTolerance(int unit);

// |a - b| strictly below the equality tolerance of the unit.
bool IsEqualInUnit(const double& a, const double& b, int unit);
// a is not below b by the overlap tolerance or more.
bool IsGreaterOrEqualInUnit(const double& a, const double& b, int unit);
// a is not above b by the overlap tolerance or more.
bool IsLessOrEqualInUnit(const double& a, const double& b, int unit);

// The length as a signed 16.16 fixed-point number of points, as the host's
// page interfaces take it: value in points × 65536, rounded to the nearest
// with halves away from zero. Lengths beyond the 32-bit range (about
// ±32768 points) saturate; NaN gives 0.
int32_t ToFixedPoints(double value, int unit);
// The same conversion, false (and fixed untouched) for a length beyond the
// 32-bit range or NaN: for callers that must not draw a clamped length.
bool ToFixedPointsChecked(double value, int unit, int32_t& fixed);

// The suffix shown after a number of the unit (" mm", " inch", ...), with its
// blank replaced by the chosen unit separator once ApplyUnitSeparator has
// run; empty for codes outside 0 to 9. The reference stays valid for the
// life of the process.
const wxString& GetUnitSuffix(int unit);

// The fixed 8-bit form of the same suffix with an ordinary blank; the degree
// sign is the byte 0xB0. Typed suffixes are matched against these.
const char* GetPlainUnitSuffixBytes(int unit);
// A new text made from the plain suffix; empty for codes outside 0 to 9.
wxString GetPlainUnitSuffix(int unit);

// The shared number-unit separator: one character that the main window
// chooses for its font (a blank until then).
void SetSharedUnitSeparator(const wxString& separator);
wxString GetSharedUnitSeparator();

// The separator in force: the one the display suffixes carry and the number
// readers ignore. Only ApplyUnitSeparator changes it.
wxString GetUnitSeparatorInForce();

// Takes the shared separator into force and puts it in place of the blank of
// every display suffix. The suffixes change only the first time; later calls
// only change the separator in force.
void ApplyUnitSeparator();

// True when plainSuffix stands in text at position, ignoring case. Blanks of
// the suffix, and the separator in force when it is one character, are
// skipped without using up text. An empty suffix never matches; text after
// the suffix is not examined.
bool MatchUnitSuffix(const char* text, int position, const char* plainSuffix);

// The horizontal extent of a position on a sheet, as the snapping of dragged
// objects needs it (lengths in the document unit).
struct PositionBleedEdges
{
    double posleft = 0;
    double poswidth = 0;
    double posbleedleft = 0;
    double posbleedright = 0;
};

// The left edge moved outwards by the larger of the left bleed and minBleed
// (minBleed when the two compare unordered).
double GetLeftEdgeWithBleed(const PositionBleedEdges& position, const double& minBleed);
// The right edge moved outwards by the larger of the right bleed and minBleed.
double GetRightEdgeWithBleed(const PositionBleedEdges& position, const double& minBleed);
