#include "LengthUnit.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>

namespace
{

bool IsScaledUnit(int unit)
{
    return unit >= UnitCentimetre && unit <= UnitPointB;
}

// Millimetres per unit, for the scaled codes 2 to 6 only.
double FactorToMillimetres(int unit)
{
    switch (unit)
    {
    case UnitCentimetre:
        return 10.0;
    case UnitInchShort:
    case UnitInch:
        return 25.4;
    case UnitPoint:
    case UnitPointB:
        return PointInMillimetres;
    default:
        return 1.0;
    }
}

constexpr std::array<const char*, UnitCodeCount> PlainSuffixes = {
    "", " mm", " cm", "\"", " inch", " pt", " b", "x", " %", "\xB0"};

using SuffixTable = std::array<wxString, UnitCodeCount>;

SuffixTable MakeDisplaySuffixes()
{
    SuffixTable table;
    for (int unit = 0; unit < UnitCodeCount; ++unit)
        table[unit] = wxString::From8BitData(PlainSuffixes[unit]);
    return table;
}

// The display suffixes exist in two tables: as built at start and with the
// chosen separator in place of their blanks. ApplyUnitSeparator fills the
// second table once and then switches to it, so a reference handed out from
// either table never changes under its reader.
const SuffixTable& InitialSuffixes()
{
    static const SuffixTable table = MakeDisplaySuffixes();
    return table;
}

SuffixTable& SeparatedSuffixes()
{
    static SuffixTable table;
    return table;
}

std::atomic<const SuffixTable*>& CurrentSuffixes()
{
    static std::atomic<const SuffixTable*> current{&InitialSuffixes()};
    return current;
}

struct Separators
{
    std::mutex lock;
    wxString shared = " ";
    wxString inForce = " ";
};

Separators& GetSeparators()
{
    static Separators separators;
    return separators;
}

unsigned char FoldCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + ('a' - 'A'));
    // Latin-1 capitals, except the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 0x20);
    return c;
}

} // namespace

void ConvertUnitInPlace(double* value, int fromUnit, int toUnit)
{
    if (value == nullptr || toUnit == UnitNone || toUnit == fromUnit)
        return;
    if (IsScaledUnit(fromUnit))
        *value *= FactorToMillimetres(fromUnit);
    if (IsScaledUnit(toUnit))
        *value /= FactorToMillimetres(toUnit);
}

double ConvertUnit(double value, int fromUnit, int toUnit)
{
    ConvertUnitInPlace(&value, fromUnit, toUnit);
    return value;
}

double GetEqualityTolerance(int unit)
{
    switch (unit)
    {
    case UnitCentimetre:
        return 0.00001;
    case UnitInchShort:
    case UnitInch:
        return 3.937007874015748e-6;
    case UnitPoint:
    case UnitPointB:
        return 0.00028346456692913383;
    default:
        return 0.0001;
    }
}

double GetOverlapTolerance(int unit)
{
    switch (unit)
    {
    case UnitCentimetre:
        return 0.00005;
    case UnitInchShort:
    case UnitInch:
        return 1.9685039370078743e-5;
    case UnitPoint:
    case UnitPointB:
        return 0.0014173228346456691;
    default:
        return 0.0005;
    }
}

bool IsEqualInUnit(const double& a, const double& b, int unit)
{
    return std::fabs(a - b) < GetEqualityTolerance(unit);
}

bool IsGreaterOrEqualInUnit(const double& a, const double& b, int unit)
{
    return a + GetOverlapTolerance(unit) > b;
}

bool IsLessOrEqualInUnit(const double& a, const double& b, int unit)
{
    return b + GetOverlapTolerance(unit) > a;
}

namespace
{
// The length in points times 65536, not yet rounded.
double ScaledPoints(double value, int unit)
{
    if (unit == UnitPoint)
        return value * 65536.0;
    double millimetres = value;
    if (unit == UnitCentimetre)
        millimetres = value * 10.0;
    else if (unit == UnitInchShort || unit == UnitInch)
        millimetres = value * 25.4;
    else if (unit == UnitPointB)
        millimetres = value * PointInMillimetres;
    return millimetres / PointInMillimetres * 65536.0;
}
} // namespace

bool ToFixedPointsChecked(double value, int unit, int32_t& fixed)
{
    // Rounded to the nearest, halves away from zero, so that a negative
    // length is the mirror image of its positive one.
    const double scaled = ScaledPoints(value, unit);
    // Every mark's coordinates come through here: in range, the whole part
    // is the truncation and the rest is exact, so the rounding needs no
    // call into the maths library. The rest (and NaN) take std::round.
    if (scaled > -2147483648.0 && scaled < 2147483647.0)
    {
        const int64_t whole = static_cast<int64_t>(scaled);
        const double rest = scaled - static_cast<double>(whole);
        fixed = static_cast<int32_t>(whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0));
        return true;
    }
    const double rounded = std::round(scaled);
    // NaN fails both comparisons.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return false;
    fixed = static_cast<int32_t>(rounded);
    return true;
}

int32_t ToFixedPoints(double value, int unit)
{
    int32_t fixed = 0;
    if (ToFixedPointsChecked(value, unit, fixed))
        return fixed;
    // Converting an out-of-range double to an integer is undefined; a length
    // that large is clamped to the nearest representable one instead.
    const double scaled = ScaledPoints(value, unit);
    if (std::isnan(scaled))
        return 0;
    return scaled > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

const wxString& GetUnitSuffix(int unit)
{
    static const wxString empty;
    if (unit < 0 || unit >= UnitCodeCount)
        return empty;
    return (*CurrentSuffixes().load())[unit];
}

const char* GetPlainUnitSuffixBytes(int unit)
{
    if (unit < 0 || unit >= UnitCodeCount)
        return "";
    return PlainSuffixes[unit];
}

wxString GetPlainUnitSuffix(int unit)
{
    return wxString::From8BitData(GetPlainUnitSuffixBytes(unit));
}

void SetSharedUnitSeparator(const wxString& separator)
{
    Separators& separators = GetSeparators();
    std::lock_guard<std::mutex> lock(separators.lock);
    separators.shared = separator;
}

wxString GetSharedUnitSeparator()
{
    Separators& separators = GetSeparators();
    std::lock_guard<std::mutex> lock(separators.lock);
    return separators.shared;
}

wxString GetUnitSeparatorInForce()
{
    Separators& separators = GetSeparators();
    std::lock_guard<std::mutex> lock(separators.lock);
    return separators.inForce;
}

void ApplyUnitSeparator()
{
    Separators& separators = GetSeparators();
    std::lock_guard<std::mutex> lock(separators.lock);
    separators.inForce = separators.shared;
    if (CurrentSuffixes().load() != &InitialSuffixes())
        return;
    // A blank in place of a blank changes nothing: the suffixes keep their
    // blanks, so a later, real separator still replaces them.
    if (separators.inForce == " ")
        return;
    SuffixTable& separated = SeparatedSuffixes();
    separated = InitialSuffixes();
    for (wxString& suffix : separated)
        suffix.Replace(" ", separators.inForce);
    CurrentSuffixes().store(&separated);
}

bool MatchUnitSuffix(const char* text, int position, const char* plainSuffix)
{
    if (text == nullptr || plainSuffix == nullptr || *plainSuffix == '\0' || position < 0)
        return false;
    // The separator only counts when one 8-bit character stands for it.
    int separator = -1;
    const wxString inForce = GetUnitSeparatorInForce();
    if (inForce.length() == 1 && static_cast<wxUint32>(inForce[0].GetValue()) < 0x100)
        separator = static_cast<int>(inForce[0].GetValue());

    // The text may be shorter than position: never read past its end.
    for (int i = 0; i < position; ++i)
        if (text[i] == '\0')
            return false;
    const char* cursor = text + position;
    for (const char* s = plainSuffix; *s != '\0'; ++s)
    {
        const unsigned char sc = static_cast<unsigned char>(*s);
        if (sc == ' ' || static_cast<int>(sc) == separator)
            continue;
        const unsigned char tc = static_cast<unsigned char>(*cursor);
        if (tc == '\0' || FoldCase(tc) != FoldCase(sc))
            return false;
        ++cursor;
    }
    return true;
}

double GetLeftEdgeWithBleed(const PositionBleedEdges& position, const double& minBleed)
{
    const double bleed = position.posbleedleft > minBleed ? position.posbleedleft : minBleed;
    return position.posleft - bleed;
}

double GetRightEdgeWithBleed(const PositionBleedEdges& position, const double& minBleed)
{
    const double bleed = position.posbleedright > minBleed ? position.posbleedright : minBleed;
    return position.posleft + position.poswidth + bleed;
}
