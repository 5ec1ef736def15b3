/*
 * Holds one print colour as CMYK components, an optional RGB definition, a name, a tint and
 * drawing attributes, and converts, compares and stores it. CMYK-based colours keep a computed
 * screen colour beside the components; constructors and setters refresh it through
 * UpdateScreenColour, and GetScreenColour reads it or computes one on demand. Where RGB is
 * defined, the same screen field is the definition itself and is never recomputed. Save and Load
 * use tagged blocks in several generations, while PutRaw and ReadRaw use a flat field sequence
 * whose order must match on both sides. The text lookup and the cached black are shared between
 * threads.
 */
#include "Barva.h"

#include "CmykToScreen.h"
#include "DataFile.h"
#include "RawBytes.h"

#include <wx/datstrm.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>

namespace {

// The three block forms, newest first, which is also the order Load tries them in. The top bit is
// set, so as int these values are negative, unlike the field tags below.
constexpr int ColourBlockTag = static_cast<int>(0x80000018u);
constexpr int LegacyColourBlockTag = static_cast<int>(0x80000015u);
constexpr int OldestColourBlockTag = static_cast<int>(0x80000011u);

// The block forms share most of these tags but not the encoding: TagCyan carries a fixed-point
// integer in the newest block and a double in the older ones. The block tag decides how a field
// has to be read.
constexpr int TagName = 205;
constexpr int TagRed = 207;
constexpr int TagGreen = 208;
constexpr int TagBlue = 209;
constexpr int TagCyan = 317;
constexpr int TagMagenta = 318;
constexpr int TagYellow = 319;
constexpr int TagBlack = 320;
constexpr int TagNone = 321;
constexpr int TagRgbDefined = 322;
constexpr int TagCmykDefined = 394;
constexpr int TagTint = 395;
constexpr int TagLineStyle = 494;
constexpr int TagScreen = 506;
constexpr int TagFlags = 507;

// Components and tint are stored as fixed-point numbers with nine decimals.
constexpr double FixedScale = 1000000000.0;
// 1.0 in fixed point, handed to GetIntOr as the fallback for the components and the tint.
constexpr int FixedOne = 1000000000;

// Bits 0 to 3 of the TagFlags word; bits 8 to 15 of the same word hold the line style, so new
// flags must stay out of that byte.
constexpr unsigned FlagNone = 1u << 0;
constexpr unsigned FlagRgbDefined = 1u << 1;
constexpr unsigned FlagCmykDefined = 1u << 2;
constexpr unsigned FlagOverprint = 1u << 3;

// Files before this version kept colours in the oldest block form only.
constexpr int LastVersionWithOldestColours = 11;
constexpr int ColourFileVersion = 13;

// Atomic because the lookup may be installed on one thread while another asks for a display name.
// Null means that no lookup is installed and keys are shown as they are.
std::atomic<ColourTextLookup> g_textLookup{nullptr};

// The screen colour of 100 % black is the same for every black colour, so the
// first black computes it and the others copy it. Kept as plain components:
// wxColour shares its data without atomic counting, so one object must never
// be copied from several threads.
std::mutex g_blackLock; // taken before the conversion cache's locks
// Read and written only under g_blackLock. It turns true after all three bytes are stored.
bool g_blackValid = false;
unsigned char g_blackRgb[3] = {0, 0, 0};

// The comparison is strict, and a NaN is near nothing, not even itself.
bool Near(double a, double b)
{
    return std::fabs(a - b) < Barva::Tolerance;
}

bool IsAllName(const wxString& name)
{
    return name.CmpNoCase(wxS("All")) == 0;
}

// Falls back to the key itself when no lookup is installed.
wxString LookupText(const wxString& key)
{
    // Loaded once into a local, so the pointer that is tested is the pointer that is called even
    // if SetColourTextLookup runs in between.
    ColourTextLookup lookup = g_textLookup.load();
    return lookup ? lookup(key) : key;
}

// Takes the channel as a member pointer so that one validity test serves red, green and blue. An
// invalid colour reads as zero, that is, as black.
unsigned ChannelOrZero(const wxColour& colour, unsigned char (wxColour::*channel)() const)
{
    return colour.IsOk() ? (colour.*channel)() : 0u;
}

// Converts to nine decimals by truncation: 0.5 becomes 500000000. The result is unsigned 32-bit,
// so the largest storable value is about 4.29.
uint32_t ToFixed(double value)
{
    // The negated test below also catches NaN, which a plain "scaled <= 0" would let through to
    // the cast.
    const double scaled = value * FixedScale;
    // Out-of-range components are not meant to occur; keep the conversion
    // defined when they do.
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= static_cast<double>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(scaled);
}

// Inverse of ToFixed. A stored 3000000000 arrives as the int -1294967296; the cast back to
// unsigned restores it and the result is 3.0.
double FromFixed(int stored)
{
    // Written unsigned; a value above the signed range comes back negative.
    return static_cast<uint32_t>(stored) / FixedScale;
}

// Styles run from 1 to 7. Anything else read from a file or stream, including 0, becomes 1.
int ValidLineStyle(int style)
{
    return (style >= 1 && style <= 7) ? style : 1;
}

} // namespace

// Takes the channels out of the wxColour as plain values, so copying a ScreenRgb does not touch
// wxColour's shared data. An invalid colour leaves the members at their initial values.
ScreenRgb::ScreenRgb(const wxColour& colour)
{
    if (!colour.IsOk())
        return;
    r = colour.Red();
    g = colour.Green();
    b = colour.Blue();
    a = colour.Alpha();
    ok = true;
}

ScreenRgb::operator wxColour() const
{
    return ok ? wxColour(r, g, b, a) : wxColour();
}

void SetColourTextLookup(ColourTextLookup lookup)
{
    g_textLookup.store(lookup);
}

bool IsProcessName(const wxString& name)
{
    // Asked for every colour a mark draws: a name of another length than
    // the four inks' (4 to 7 letters) is none of them, without a comparison.
    const size_t length = name.length();
    // Registration's "All" has three letters, so it already fails here and is never a process
    // name.
    if (length < 4 || length > 7)
        return false;
    return name.CmpNoCase(wxS("Cyan")) == 0 || name.CmpNoCase(wxS("Magenta")) == 0 ||
           name.CmpNoCase(wxS("Yellow")) == 0 || name.CmpNoCase(wxS("Black")) == 0;
}

// Weighted mean with weights 35, 100 and 10, which add up to the divisor 145, so white stays 255.
// Pure green gives 25500 / 145, truncated to 175. An invalid colour gives 0.
int GetColourBrightness(const wxColour& colour)
{
    const int red = ChannelOrZero(colour, &wxColour::Red);
    const int green = ChannelOrZero(colour, &wxColour::Green);
    const int blue = ChannelOrZero(colour, &wxColour::Blue);
    return (35 * red + 100 * green + 10 * blue) / 145;
}

// ---------------------------------------------------------------------------
// Construction

Barva::Barva() = default;

// An unnamed process mix. Both flags are set in the initialiser list because UpdateScreenColour
// does nothing for an undefined colour and the conversion depends on cmykDefined.
Barva::Barva(double c_, double m_, double y_, double k_)
    : defined(true), c(c_), m(m_), y(y_), k(k_), cmykDefined(true)
{
    UpdateScreenColour();
}

// A colour known only by name. "All" spreads the tint over the four inks and counts as CMYK;
// another name gets no CMYK definition here, only k and tint.
Barva::Barva(const wxString& name_, double tint_)
    : defined(true), k(tint_), tint(tint_), name(name_)
{
    if (IsAllName(name))
    {
        c = m = y = k = tint_;
        cmykDefined = true;
    }
    UpdateScreenColour();
}

// A named colour with its own CMYK values. For "All" the given components are replaced by full ink
// in all four, while the tint is kept as given.
Barva::Barva(const wxString& name_, double c_, double m_, double y_, double k_, double tint_)
    : defined(true), c(c_), m(m_), y(y_), k(k_), tint(tint_), name(name_), cmykDefined(true)
{
    if (IsAllName(name))
        c = m = y = k = 1.0;
    UpdateScreenColour();
}

Barva::Barva(int kind)
    : defined(true)
{
    InitKind(kind);
}

// A named colour with a given screen colour. Process names put the tint into their own ink: "Cyan"
// with 0.4 gives c = 0.4 and k = 0. For a spot name k just carries the tint and cmykDefined is not
// set, so GetCMYK derives its answer from the RGB value.
Barva::Barva(const wxString& name_, const wxColour& screen_, double tint_)
    : defined(true), k(tint_), tint(tint_), name(name_), screen(screen_),
      rgbDefined(true)
{
    // Documents spell the process separations exactly; only "All" is
    // recognised in any case.
    if (name == wxS("Cyan"))
    {
        c = tint_;
        k = 0.0;
        cmykDefined = true;
    }
    else if (name == wxS("Magenta"))
    {
        m = tint_;
        k = 0.0;
        cmykDefined = true;
    }
    else if (name == wxS("Yellow"))
    {
        y = tint_;
        k = 0.0;
        cmykDefined = true;
    }
    else if (name == wxS("Black"))
    {
        k = tint_;
        cmykDefined = true;
    }
    else if (IsAllName(name))
    {
        c = m = y = k = 1.0;
        cmykDefined = true;
    }
    // With rgbDefined set this only clears screenValid; the screen colour passed in stays
    // untouched.
    UpdateScreenColour();
}

// Fills in one of the predefined colours. The calling constructor has already set defined, which
// the black case needs for UpdateScreenColour to compute anything.
void Barva::InitKind(int kind)
{
    switch (kind)
    {
    case ColourKindNone:
        none = true;
        break;
    case ColourKindWhite:
        cmykDefined = true;
        screen = ScreenRgb(255, 255, 255);
        break;
    case ColourKindBlack:
    {
        cmykDefined = true;
        k = 1.0;
        // Held across the conversion too, so threads asking for black at the same moment wait for
        // the first one instead of converting again.
        std::lock_guard<std::mutex> guard(g_blackLock);
        if (g_blackValid)
        {
            screen = ScreenRgb(g_blackRgb[0], g_blackRgb[1], g_blackRgb[2]);
            // The copied bytes stand for what UpdateScreenColour would have computed, so the
            // colour has to be marked valid here by hand.
            screenValid = true;
        }
        else
        {
            UpdateScreenColour();
            g_blackRgb[0] = screen.Red();
            g_blackRgb[1] = screen.Green();
            g_blackRgb[2] = screen.Blue();
            g_blackValid = true;
        }
        break;
    }
    case ColourKindRegistration:
        name = wxS("All");
        c = m = y = k = 1.0;
        cmykDefined = true;
        screen = ScreenRgb(0, 0, 0);
        break;
    default:
        screen = ScreenRgb(0, 0, 0);
        break;
    }
}

// Written out member by member: a field added to the class must be added here and in operator= as
// well, or copies will silently lose it.
Barva::Barva(const Barva& other)
    : overprint(other.overprint), lineStyle(other.lineStyle), inUse(other.inUse),
      priority(other.priority), defined(other.defined), none(other.none),
      screenValid(other.screenValid), c(other.c), m(other.m), y(other.y), k(other.k),
      tint(other.tint), name(other.name), screen(other.screen),
      rgbDefined(other.rgbDefined), cmykDefined(other.cmykDefined)
{
}

Barva& Barva::operator=(const Barva& other)
{
    if (this == &other)
        return *this;
    overprint = other.overprint;
    lineStyle = other.lineStyle;
    inUse = other.inUse;
    priority = other.priority;
    defined = other.defined;
    none = other.none;
    screenValid = other.screenValid;
    c = other.c;
    m = other.m;
    y = other.y;
    k = other.k;
    tint = other.tint;
    name = other.name;
    screen = other.screen;
    rgbDefined = other.rgbDefined;
    cmykDefined = other.cmykDefined;
    return *this;
}

// ---------------------------------------------------------------------------
// Queries

bool Barva::IsProcessColour() const
{
    // A colour without a name is a process mix. "All" is neither unnamed nor a process name, so it
    // counts as non-process here and callers that treat it specially test for it first.
    return name.empty() || IsProcessName(name);
}

// Only process colours can be white; a named spot never is, whatever its values. Defined CMYK
// decides alone, and the screen colour is consulted only without it.
bool Barva::IsWhite() const
{
    if (!IsProcessColour())
        return false;
    if (cmykDefined)
        return c < 0.001 && m < 0.001 && y < 0.001 && k < 0.001;
    if ((rgbDefined || screenValid) && screen.IsOk())
        return screen.Red() == 255 && screen.Green() == 255 && screen.Blue() >= 254;
    return false;
}

// Means solid black only: a 50 % black fails, and so does a rich black with any other ink.
bool Barva::IsBlack() const
{
    return IsProcessColour() && c == 0.0 && m == 0.0 && y == 0.0 && Near(k, 1.0) && defined &&
           !none;
}

bool Barva::IsRegistration() const
{
    return IsAllName(name) && defined && !none;
}

// True for spots and process mixes alike, white included; only solid black, registration, "none"
// and undefined colours are left out.
bool Barva::IsCustomColour() const
{
    return !IsRegistration() && !IsBlack() && defined && !none;
}

// Defined CMYK is returned as it is. Otherwise RGB is converted arithmetically, without colour
// management: 204, 102, 51 gives k = 0.2, then c = 0, m = 0.4 / 0.8 = 0.5 and y = 0.6 / 0.8 =
// 0.75. With neither defined the answer is solid black.
CmykValues Barva::GetCMYK() const
{
    if (cmykDefined)
        return {c, m, y, k};
    if (rgbDefined)
    {
        // An unset screen colour reads as black, as its channels are zero.
        const double r = screen.Red() / 255.0;
        const double g = screen.Green() / 255.0;
        const double b = screen.Blue() / 255.0;
        CmykValues out;
        out.k = std::min({1.0 - r, 1.0 - g, 1.0 - b});
        // For RGB black k is 1 and the divisions would be by zero, so c, m and y keep their
        // initial values.
        if (out.k < 1.0)
        {
            out.c = (1.0 - r - out.k) / (1.0 - out.k);
            out.m = (1.0 - g - out.k) / (1.0 - out.k);
            out.y = (1.0 - b - out.k) / (1.0 - out.k);
        }
        return out;
    }
    return {0.0, 0.0, 0.0, 1.0};
}

double Barva::GetBlackComponent() const
{
    return cmykDefined ? k : GetCMYK().k;
}

// An explicit name wins. An unnamed colour gets an ink's name only when that ink is at full
// strength and the others are exactly zero; a mix or a partial ink gives an empty string.
wxString Barva::GetSeparationName() const
{
    if (!name.empty())
        return name;
    if (Near(c, 1.0) && m == 0.0 && y == 0.0 && k == 0.0)
        return wxS("Cyan");
    if (c == 0.0 && Near(m, 1.0) && y == 0.0 && k == 0.0)
        return wxS("Magenta");
    if (c == 0.0 && m == 0.0 && Near(y, 1.0) && k == 0.0)
        return wxS("Yellow");
    if (c == 0.0 && m == 0.0 && y == 0.0 && Near(k, 1.0))
        return wxS("Black");
    return wxString();
}

wxString Barva::GetDisplayName(bool asFill) const
{
    if (none)
        return LookupText(asFill ? wxS("CUSTOM/FILLNO") : wxS("CUSTOM/NOOUTLINE"));
    // Tested before IsProcessColour, since "All" is not a process name and would otherwise be
    // shown untranslated.
    if (IsAllName(name))
        return LookupText(wxS("CUSTOM/REGISTRATION"));
    if (!IsProcessColour())
        return name;
    if (IsBlack())
        return LookupText(wxS("CUSTOM/BLACK"));
    const wxColour shown = GetScreenColour();
    const bool white = shown.IsOk() && shown.Red() == 255 && shown.Green() == 255 &&
                       shown.Blue() == 255 && shown.Alpha() == 255;
    return LookupText(white ? wxS("CUSTOM/CUSTOMWHITE") : wxS("CUSTOM/CUSTOMCOLOR"));
}

wxString& Barva::GetDisplayName(wxString& out, bool asFill) const
{
    out = GetDisplayName(asFill);
    return out;
}

// Computes from name and components and leaves the object unchanged. Process colours and spots
// with CMYK go through the colour management cache.
wxColour Barva::ComputeScreenColour() const
{
    if (IsWhite())
        return wxColour(255, 255, 255);
    if (IsProcessColour() || cmykDefined)
        return GetColourFromCmsCache(*this);
    if (name == wxS("All"))
        return wxColour(0, 0, 0);
    // Reached by a spot without CMYK. If it has no RGB either, GetCMYK answers k = 1, so the level
    // is 0 and the spot shows as black before GetScreenColour applies its tint.
    const double level = (1.0 - GetBlackComponent()) * 255.0;
    // Converting an out-of-range double to unsigned char is undefined, hence the clamp. NaN passes
    // through std::clamp unchanged and needs its own test.
    const auto grey =
        static_cast<unsigned char>(std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 255.0));
    return wxColour(grey, grey, grey);
}

// The colour to paint with. "None" shows as white; a defined or still valid screen colour is used
// directly, otherwise one is computed without being stored.
wxColour Barva::GetScreenColour() const
{
    if (none)
        return wxColour(255, 255, 255);
    wxColour result = (rgbDefined || screenValid) ? wxColour(screen) : ComputeScreenColour();
    if (!IsProcessColour() && tint < 1.0 && result.IsOk())
    {
        // A spot colour's tint is not in its components: show it lighter.
        result = result.ChangeLightness(static_cast<int>(200.0 - 100.0 * tint));
    }
    return result;
}

wxString Barva::GetHexRGB() const
{
    const wxColour shown = GetScreenColour();
    return wxString::Format(wxS("%02x%02x%02x"), ChannelOrZero(shown, &wxColour::Red),
                            ChannelOrZero(shown, &wxColour::Green),
                            ChannelOrZero(shown, &wxColour::Blue));
}

// Red is in the lowest byte, as in a Windows COLORREF: 255, 128, 0 gives 255 + 32768 = 33023.
// TagScreen in Save uses the opposite order.
unsigned long Barva::GetColorRef() const
{
    const wxColour shown = GetScreenColour();
    return ChannelOrZero(shown, &wxColour::Red) +
           ChannelOrZero(shown, &wxColour::Green) * 256ul +
           ChannelOrZero(shown, &wxColour::Blue) * 65536ul;
}

// ---------------------------------------------------------------------------
// Changes

Barva Barva::SetTint(double newTint)
{
    tint = newTint;
    defined = true;
    UpdateScreenColour();
    return *this;
}

Barva Barva::SetOverprint(bool on)
{
    overprint = on;
    return *this;
}

void Barva::SetRegistration()
{
    name = wxS("All");
    defined = true;
    none = false;
    c = m = y = k = 1.0;
    cmykDefined = true;
    screen = ScreenRgb(0, 0, 0);
    // Must be cleared before UpdateScreenColour, which computes nothing while an RGB definition
    // exists.
    rgbDefined = false;
    priority = false;
    tint = 1.0;
    UpdateScreenColour();
}

// Takes over the colour values but keeps this object's name, tint, none, overprint and line style.
// The screen colour is therefore worked out again under this object's own name.
void Barva::CopyColourValues(const Barva& other)
{
    c = other.c;
    m = other.m;
    y = other.y;
    k = other.k;
    priority = other.priority;
    defined = other.defined;
    screen = other.screen;
    rgbDefined = other.rgbDefined;
    cmykDefined = other.cmykDefined;
    inUse = other.inUse;
    UpdateScreenColour();
}

// Keeps the rule that screenValid means "screen was computed from the current components". Call it
// after changing components, name or definition flags, or GetScreenColour returns the old colour.
void Barva::UpdateScreenColour()
{
    // An RGB definition lives in screen itself, so computing here would overwrite it.
    if (rgbDefined || none || !defined)
    {
        screenValid = false;
        return;
    }
    screen = ComputeScreenColour();
    screenValid = true;
}

// ---------------------------------------------------------------------------
// Comparisons

bool Barva::IsSameCMYK(const Barva& other) const
{
    return Near(c, other.c) && Near(m, other.m) && Near(y, other.y) && Near(k, other.k);
}

// Compares only what defines the colour: components are skipped for a pure RGB colour, and the
// screen for a pure CMYK one, where it is merely derived. Overprint, line style, priority and
// inUse do not count.
bool Barva::IsEqual(const Barva& other) const
{
    const bool onlyRgb = rgbDefined && !cmykDefined;
    const bool onlyCmyk = cmykDefined && !rgbDefined;
    if (!onlyRgb && !IsSameCMYK(other))
        return false;
    if (rgbDefined != other.rgbDefined)
        return false;
    if (name != other.name)
        return false;
    if (!onlyCmyk && screen != other.screen)
        return false;
    if (!Near(tint, other.tint))
        return false;
    return cmykDefined == other.cmykDefined && defined == other.defined && none == other.none;
}

// Two "none" colours match whatever their overprint. Named colours are compared by name and tint,
// not by components, so the same spot with two different CMYK recipes still matches; unnamed ones
// go through IsEqual.
bool Barva::IsSameAsOverprint(const Barva& other) const
{
    if (none && other.none)
        return true;
    bool same;
    if (!name.empty())
        same = name == other.name && Near(tint, other.tint) && defined == other.defined &&
               none == other.none;
    else
        same = IsEqual(other);
    return same && overprint == other.overprint;
}

bool Barva::IsSameIncludingStyle(const Barva& other) const
{
    return IsSameAsOverprint(other) && lineStyle == other.lineStyle;
}

// The name matters only when this colour is not a process colour, so an unnamed full cyan matches
// one named "Cyan". Tint is not compared.
bool Barva::IsSameSeparation(const Barva& other) const
{
    if (!IsProcessColour() && name != other.name)
        return false;
    return IsSameCMYK(other) && cmykDefined == other.cmykDefined && defined == other.defined &&
           none == other.none;
}

// Tells whether two spots agree on their definition; a pair with a process colour in it has
// nothing to disagree on and gives true. Tint is left out, and components or screen count only
// where they are defined.
bool Barva::IsSameSpotDefinition(const Barva& other) const
{
    if (IsProcessColour() || other.IsProcessColour())
        return true;
    if (priority != other.priority || name != other.name || defined != other.defined ||
        none != other.none)
        return false;
    if (cmykDefined != other.cmykDefined || (cmykDefined && !IsSameCMYK(other)))
        return false;
    if (rgbDefined != other.rgbDefined || (rgbDefined && screen != other.screen))
        return false;
    return true;
}

// ---------------------------------------------------------------------------
// Data files

void Barva::Save(DataFile& file, bool withLegacy) const
{
    const unsigned red = screen.Red();
    const unsigned green = screen.Green();
    const unsigned blue = screen.Blue();

    file.PutUInt(0, ColourBlockTag);
    file.PutString(name, TagName);
    file.PutUInt(ToFixed(c), TagCyan);
    file.PutUInt(ToFixed(m), TagMagenta);
    file.PutUInt(ToFixed(y), TagYellow);
    file.PutUInt(ToFixed(k), TagBlack);
    // Red is in the high byte: 255, 128, 0 is stored as 0xFF8000. Alpha is not written, and Load
    // sets it to 255.
    file.PutUInt(red * 65536u + green * 256u + blue, TagScreen);
    // Line style 3 with CMYK and overprint gives 768 + 4 + 8 = 780.
    unsigned flags = static_cast<unsigned>(lineStyle) << 8;
    if (none)
        flags |= FlagNone;
    if (rgbDefined)
        flags |= FlagRgbDefined;
    if (cmykDefined)
        flags |= FlagCmykDefined;
    if (overprint)
        flags |= FlagOverprint;
    file.PutUInt(flags, TagFlags);
    file.PutUInt(ToFixed(tint), TagTint);
    file.EndBlock();
    file.RequireFileVersion(ColourFileVersion);

    if (!withLegacy)
        return;
    // Older readers know only this form; it has no room for overprint.
    file.PutUInt(0, LegacyColourBlockTag);
    file.PutString(name, TagName);
    file.PutDouble(c, TagCyan);
    file.PutDouble(m, TagMagenta);
    file.PutDouble(y, TagYellow);
    file.PutDouble(k, TagBlack);
    file.PutUInt(red, TagRed);
    file.PutUInt(green, TagGreen);
    file.PutUInt(blue, TagBlue);
    file.PutUInt(none ? 1u : 0u, TagNone);
    file.PutUInt(rgbDefined ? 1u : 0u, TagRgbDefined);
    file.PutUInt(cmykDefined ? 1u : 0u, TagCmykDefined);
    file.PutDouble(tint, TagTint);
    file.PutUInt(static_cast<unsigned>(lineStyle), TagLineStyle);
    file.EndBlock();
}

bool Barva::Load(DataFile& file)
{
    // Reset before any block is tried: the older forms carry no overprint, and a cached screen
    // colour would belong to the previous values.
    screenValid = false;
    overprint = false;

    if (file.EnterTag(ColourBlockTag, true))
    {
        file.GetString(name, TagName);
        c = FromFixed(file.GetIntOr(FixedOne, TagCyan));
        m = FromFixed(file.GetIntOr(FixedOne, TagMagenta));
        y = FromFixed(file.GetIntOr(FixedOne, TagYellow));
        k = FromFixed(file.GetIntOr(FixedOne, TagBlack));
        const auto rgb = static_cast<uint32_t>(file.GetIntOr(0, TagScreen));
        screen = ScreenRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
        // The fallback 256 is line style 1 with no flag set.
        const auto flags = static_cast<uint32_t>(file.GetIntOr(256, TagFlags));
        none = (flags & FlagNone) != 0;
        rgbDefined = (flags & FlagRgbDefined) != 0;
        cmykDefined = (flags & FlagCmykDefined) != 0;
        overprint = (flags & FlagOverprint) != 0;
        lineStyle = ValidLineStyle(static_cast<int>((flags >> 8) & 0xFF));
        tint = FromFixed(file.GetIntOr(FixedOne, TagTint));
        defined = true;
        file.LeaveBlock();
        // The older copy written right behind this block is the same colour.
        // Left in place, a list whose count includes unwritten process colours
        // would read it as one more entry.
        file.SavePosition();
        if (file.NextTagIs(LegacyColourBlockTag))
            file.LeaveBlock();
        else
            file.RestorePosition();
        UpdateScreenColour();
        return true;
    }

    const bool legacy = file.EnterTag(LegacyColourBlockTag, true);
    // The oldest form is tried only in files up to version 11; otherwise the colour counts as
    // absent and the caller gets false.
    if (!legacy && !(file.GetFileVersion() <= LastVersionWithOldestColours &&
                     file.EnterTag(OldestColourBlockTag, true)))
        return false;

    LoadLegacyBlock(file);
    if (legacy)
    {
        // Older files wrote the same colour once more in the oldest form.
        file.SavePosition();
        if (file.NextTagIs(OldestColourBlockTag) && file.NextTagIs(TagName))
            file.LeaveBlock();
        else
            file.RestorePosition();
    }
    UpdateScreenColour();
    defined = true;
    return true;
}

// Reads the fields of both older forms, with components as doubles and channels in separate tags.
// It leaves the block at the end, so that Load can look at the tag that follows.
void Barva::LoadLegacyBlock(DataFile& file)
{
    file.GetString(name, TagName);
    file.GetDouble(c, TagCyan);
    file.GetDouble(m, TagMagenta);
    file.GetDouble(y, TagYellow);
    file.GetDouble(k, TagBlack);
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    file.GetUInt(red, TagRed);
    file.GetUInt(green, TagGreen);
    file.GetUInt(blue, TagBlue);
    file.GetBool(none, TagNone);
    file.GetBool(rgbDefined, TagRgbDefined);
    file.GetBoolDef(cmykDefined, true, TagCmykDefined);
    screen = ScreenRgb(red & 0xFF, green & 0xFF, blue & 0xFF, 255);
    file.GetDoubleDef(tint, 1.0, TagTint);
    lineStyle = ValidLineStyle(file.GetIntOr(1, TagLineStyle));
    file.LeaveBlock();
}

// ---------------------------------------------------------------------------
// Raw streams

void Barva::WriteRaw(wxDataOutputStream& out) const
{
    RawBytes raw;
    PutRaw(raw);
    out.Write8(reinterpret_cast<const wxUint8*>(raw.Bytes().data()), raw.Bytes().size());
}

// Fixed sequence without tags or a version: a change to order or width here must be made in
// ReadRaw too. Flags take 32 bits each.
void Barva::PutRaw(RawBytes& out) const
{
    out.Put32(static_cast<uint32_t>(lineStyle));
    out.Put32(inUse ? 1 : 0);
    out.Put32(priority ? 1 : 0);
    out.Put32(defined ? 1 : 0);
    out.Put32(overprint ? 1 : 0);
    out.Put32(none ? 1 : 0);
    out.PutDouble(c);
    out.PutDouble(m);
    out.PutDouble(y);
    out.PutDouble(k);
    out.PutDouble(tint);
    out.PutString(name);
    out.Put32(rgbDefined ? 1 : 0);
    out.Put32(cmykDefined ? 1 : 0);
    const bool screenOk = screen.IsOk();
    out.Put32(screenOk ? 1 : 0);
    // Red is in the lowest byte and alpha in the highest, so opaque 255, 128, 0 becomes
    // 0xFF0080FF.
    const uint32_t word = screenOk ? static_cast<uint32_t>(screen.Red()) + (static_cast<uint32_t>(screen.Green()) << 8) +
                                         (static_cast<uint32_t>(screen.Blue()) << 16) +
                                         (static_cast<uint32_t>(screen.Alpha()) << 24)
                                   : 0u;
    out.Put32(word);
}

void Barva::ReadRaw(wxDataInputStream& in)
{
    lineStyle = ValidLineStyle(static_cast<int>(in.Read32()));
    inUse = in.Read32() != 0;
    priority = in.Read32() != 0;
    defined = in.Read32() != 0;
    overprint = in.Read32() != 0;
    none = in.Read32() != 0;
    c = in.ReadDouble();
    m = in.ReadDouble();
    y = in.ReadDouble();
    k = in.ReadDouble();
    tint = in.ReadDouble();
    name = in.ReadString();
    rgbDefined = in.Read32() != 0;
    cmykDefined = in.Read32() != 0;
    const bool screenOk = in.Read32() != 0;
    // Read even when the screen colour is unset, because PutRaw always writes the word and the
    // next item in the stream starts after it.
    const uint32_t word = in.Read32();
    if (screenOk)
        screen = ScreenRgb(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF, (word >> 24) & 0xFF);
}
