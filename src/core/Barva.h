#pragma once

#include <wx/colour.h>
#include <wx/string.h>

class DataFile;
class RawBytes;
class wxDataInputStream;
class wxDataOutputStream;

// The four ink components of a colour, each 0 to 1.
struct CmykValues
{
    double c = 0.0;
    double m = 0.0;
    double y = 0.0;
    double k = 0.0;
};

// Codes of the kind constructor of Barva.
enum ColourKind
{
    ColourKindNone = 1,
    ColourKindWhite = 2,
    ColourKindBlack = 4,
    ColourKindRegistration = 8,
};

// Looks up a user-visible text by its key (for example "CUSTOM/BLACK"). The
// text table lives above this library, so the application installs its lookup
// at start; until then a key stands for its own text.
using ColourTextLookup = wxString (*)(const wxString& key);
void SetColourTextLookup(ColourTextLookup lookup);

// The screen colour of an ink colour as its four channels. A plain value, so
// that copying a colour costs no allocation and never shares the toolkit's
// reference-counted colour data (which is not safe across threads). Converts
// to and from wxColour where a window draws with it.
class ScreenRgb
{
public:
    // No colour (IsOk false), as a default wxColour.
    ScreenRgb() = default;
    ScreenRgb(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha = 255)
        : r(red), g(green), b(blue), a(alpha), ok(true)
    {
    }
    // NOLINTNEXTLINE(google-explicit-constructor): stands where a wxColour did
    ScreenRgb(const wxColour& colour);
    // NOLINTNEXTLINE(google-explicit-constructor)
    operator wxColour() const;

    bool IsOk() const { return ok; }
    unsigned char Red() const { return r; }
    unsigned char Green() const { return g; }
    unsigned char Blue() const { return b; }
    unsigned char Alpha() const { return a; }

    // Equal as two wxColours are: both unset, or both set with the same
    // channels.
    bool operator==(const ScreenRgb& other) const
    {
        return ok == other.ok && (!ok || (r == other.r && g == other.g && b == other.b && a == other.a));
    }
    bool operator!=(const ScreenRgb& other) const { return !(*this == other); }
    bool operator==(const wxColour& other) const { return *this == ScreenRgb(other); }
    bool operator!=(const wxColour& other) const { return !(*this == other); }

private:
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    unsigned char a = 0;
    bool ok = false;
};

// A printing-ink colour: C, M, Y, K and a tint, optionally a named separation
// (a spot ink, or "All" for registration), with the screen colour that
// previews it. A plain value: copies share nothing.
class Barva
{
public:
    static constexpr double Tolerance = 0.0001;

    Barva();
    Barva(double c, double m, double y, double k);
    Barva(const wxString& name, double tint);
    Barva(const wxString& name, double c, double m, double y, double k, double tint);
    explicit Barva(int kind);
    // A separation as a document names it, with the colour it previews in.
    Barva(const wxString& name, const wxColour& screen, double tint);

    Barva(const Barva& other);
    Barva& operator=(const Barva& other);
    virtual ~Barva() = default;

    bool IsNone() const { return none; }
    bool IsProcessColour() const;
    bool IsWhite() const;
    bool IsBlack() const;
    bool IsRegistration() const;
    bool IsCustomColour() const;

    CmykValues GetCMYK() const;
    double GetBlackComponent() const;
    wxString GetName() const { return name; }
    wxString GetSeparationName() const;
    wxString GetDisplayName(bool asFill) const;
    wxString& GetDisplayName(wxString& out, bool asFill) const;
    wxColour GetScreenColour() const;
    wxColour ComputeScreenColour() const;
    wxString GetHexRGB() const;
    unsigned long GetColorRef() const;

    Barva SetTint(double newTint);
    Barva SetOverprint(bool on);
    void SetRegistration();
    void CopyColourValues(const Barva& other);
    void UpdateScreenColour();

    bool IsSameCMYK(const Barva& other) const;
    bool IsEqual(const Barva& other) const;
    bool IsSameAsOverprint(const Barva& other) const;
    bool IsSameIncludingStyle(const Barva& other) const;
    bool IsSameSeparation(const Barva& other) const;
    // The name under which the engine and the marks compare separations.
    bool IsSameColour(const Barva& other) const { return IsSameSeparation(other); }
    bool IsSameSpotDefinition(const Barva& other) const;

    void Save(DataFile& file, bool withLegacy) const;
    bool Load(DataFile& file);
    void WriteRaw(wxDataOutputStream& out) const;
    // The same bytes as WriteRaw, added to a record being gathered.
    void PutRaw(RawBytes& out) const;
    void ReadRaw(wxDataInputStream& in);

    bool overprint = false;
    int lineStyle = 1;
    bool inUse = false;
    bool priority = false;
    bool defined = false;
    bool none = false;
    bool screenValid = false;
    double c = 0.0;
    double m = 0.0;
    double y = 0.0;
    double k = 0.0;
    double tint = 1.0;
    wxString name;
    ScreenRgb screen;
    bool rgbDefined = false;
    bool cmykDefined = false;

private:
    void InitKind(int kind);
    void LoadLegacyBlock(DataFile& file);
};

// (35 red + 100 green + 10 blue) / 145: how bright a colour looks, for picking
// a colour that stands out against it.
int GetColourBrightness(const wxColour& colour);

// True when the name is one of "Cyan", "Magenta", "Yellow", "Black" in any case.
bool IsProcessName(const wxString& name);
