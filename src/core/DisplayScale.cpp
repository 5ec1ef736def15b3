/*
 * Turns design sizes into pixels from two inputs, the screen's vertical resolution and the
 * interface font size, each read through a replaceable source. GetScreenDpiY keeps the resolution
 * after its first read, while GetDisplayScale asks again and CachedDisplayScale keeps that result
 * separately. BuildScaledSizes runs the scaling methods over one table, and ScaledSize reads from
 * it. After a change of resolution ClearScreenDpiY has to come before BuildScaledSizes, or the
 * table is built from the kept value.
 */
#include "DisplayScale.h"

#include <array>
#include <cmath>

#include <wx/app.h>
#include <wx/dcscreen.h>

std::atomic<double> DisplayScaleCache{0.0};
PaletteFrameMetrics PaletteFrame;

namespace
{

constexpr int DesignDpi = 96;
constexpr int DesignFontSize = 8;

int ScreenDpiFromScreen()
{
    // Without a GUI application there is no screen to ask; the design
    // resolution keeps every size at its base.
    if (!wxTheApp)
        return DesignDpi;
    wxScreenDC dc;
    const int dpi = dc.GetPPI().GetHeight();
    return dpi > 0 ? dpi : DesignDpi;
}

int DefaultFontSize()
{
    return DesignFontSize;
}

std::atomic<ScreenDpiSource> DpiSource{nullptr};
std::atomic<FontSizeSource> FontSource{nullptr};
std::atomic<int> KeptScreenDpi{0};

// Scaled, PlusOne and Odd use base alone, FontScaled uses base and factor, and Copy uses only
// source, the index of another entry.
struct EntryInfo
{
    enum Kind
    {
        Scaled,
        FontScaled,
        Copy,
        PlusOne,
        Odd
    } kind;
    int base;
    float factor;
    int source;
};

#define VLX_PX(name, base) {EntryInfo::Scaled, base, 0.0f, -1},
#define VLX_FX(name, base, factor) {EntryInfo::FontScaled, base, factor, -1},
#define VLX_COPY(name, source) {EntryInfo::Copy, 0, 0.0f, source},
#define VLX_PLUS1(name, base) {EntryInfo::PlusOne, base, 0.0f, -1},
#define VLX_ODD(name, base) {EntryInfo::Odd, base, 0.0f, -1},
// ScaledSizeId expands the same list, so an id is also the index of its entry here.
const EntryInfo Entries[] = {VLX_SCALED_SIZES(VLX_PX, VLX_FX, VLX_COPY, VLX_PLUS1, VLX_ODD)};
#undef VLX_PX
#undef VLX_FX
#undef VLX_COPY
#undef VLX_PLUS1
#undef VLX_ODD

static_assert(std::size(Entries) == ScaledSizeCount);
static_assert(Fx2_50 == 53 && Fx2_80Copy == 53 + 44 && ScaledSizeCount == 53 + 44 + 35,
              "53 resolution-scaled entries, 44 font-scaled ones, 35 further ones");

// A copy follows its source until it meets an entry with a base of its own: Px7OddCopy leads to
// Px7Odd and starts at 7.
int StartValue(const EntryInfo& entry)
{
    switch (entry.kind)
    {
    case EntryInfo::Copy:
        return StartValue(Entries[entry.source]);
    case EntryInfo::PlusOne:
        return entry.base + 1;
    default:
        return entry.base;
    }
}

struct ScaledSizeTable
{
    ScaledSizeTable()
    {
        for (int i = 0; i < ScaledSizeCount; ++i)
            values[i].store(StartValue(Entries[i]));
    }
    std::array<std::atomic<int>, ScaledSizeCount> values;
};

std::array<std::atomic<int>, ScaledSizeCount>& Table()
{
    static ScaledSizeTable table;
    return table.values;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
int FloorHalfUp(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

} // namespace

void SetScreenDpiSource(ScreenDpiSource source)
{
    DpiSource = source;
}

int QueryScreenDpiY()
{
    // The source is loaded once, so a change to null between the test and the call cannot lead to
    // a null call.
    const ScreenDpiSource source = DpiSource;
    return source ? source() : ScreenDpiFromScreen();
}

int GetScreenDpiY()
{
    int dpi = KeptScreenDpi;
    if (dpi == 0)
    {
        dpi = QueryScreenDpiY();
        KeptScreenDpi = dpi;
    }
    return dpi;
}

void ClearScreenDpiY()
{
    KeptScreenDpi = 0;
}

void SetFontSizeSource(FontSizeSource source)
{
    FontSource = source;
}

int GetInterfaceFontSize()
{
    const FontSizeSource source = FontSource;
    return source ? source() : DefaultFontSize();
}

double GetDisplayScale()
{
    return static_cast<double>(QueryScreenDpiY()) * GetInterfaceFontSize() / 768.0;
}

double CachedDisplayScale()
{
    double scale = DisplayScaleCache;
    if (scale == 0)
    {
        scale = GetDisplayScale();
        DisplayScaleCache = scale;
    }
    return scale;
}

bool IsHighDensityDisplay()
{
    return CachedDisplayScale() > 1.6;
}

int GetHiDpiScaled(int n)
{
    // At 144 dpi and font size 8, n = 5 gives 5760 / 768 = 7.5 and so 8. The product of all three
    // must fit an int.
    const int product = GetScreenDpiY() * GetInterfaceFontSize() * n;
    return FloorHalfUp(product / 768.0);
}

int ScaleForDpi(int n)
{
    const int dpi = GetScreenDpiY();
    if (dpi == DesignDpi)
        return n;
    return static_cast<int>(std::floor(static_cast<double>(n) * dpi / DesignDpi + 0.5));
}

int ScaleForFont(int n, float factor)
{
    if (n == 0)
        return 0;
    const int d = GetScreenDpiY();
    const int f = GetInterfaceFontSize();
    if (f == DesignFontSize)
    {
        if (d == DesignDpi)
            return n;
        if (d > DesignDpi)
        {
            // For n = 4 and factor 0.8, 144 dpi gives 4.8 and so 5, while 120 dpi gives 4 and
            // leaves n as it is.
            const float p = static_cast<float>(d * n) * factor;
            const float v = static_cast<float>(std::floor(p / 96.0 + 0.5));
            return v > static_cast<float>(n) ? static_cast<int>(v) : n;
        }
        return FloorHalfUp(static_cast<float>(d * n / 96.0));
    }
    const int atDesignDpi = FloorHalfUp(static_cast<float>(f * n * 0.125));
    if (d == DesignDpi)
        return atDesignDpi;
    if (d > DesignDpi)
    {
        const float p = static_cast<float>(d * f * n) * factor;
        const int v = FloorHalfUp(p / 768.0);
        // With f = 10, n = 3, factor 0.5 and 120 dpi, v is 2, below 30 / 8 = 3, so the 96-dpi size
        // of 4 is returned.
        return v >= (f * n) / 8 ? v : atDesignDpi;
    }
    return FloorHalfUp(static_cast<float>(d * f * n / 768.0));
}

int ScaledSize(ScaledSizeId id)
{
    if (id < 0 || id >= ScaledSizeCount)
        return 0;
    return Table()[id];
}

void BuildScaledSizes()
{
    auto& table = Table();
    // Entries in order, so that a copy reads the value computed before it.
    for (int i = 0; i < ScaledSizeCount; ++i)
    {
        const EntryInfo& entry = Entries[i];
        int value = 0;
        switch (entry.kind)
        {
        case EntryInfo::Scaled:
            value = GetHiDpiScaled(entry.base);
            break;
        case EntryInfo::FontScaled:
            value = ScaleForFont(entry.base, entry.factor);
            break;
        case EntryInfo::Copy:
            value = table[entry.source];
            break;
        case EntryInfo::PlusOne:
            // One is added after scaling, so base 1 becomes 3 at double scale, not 4.
            value = GetHiDpiScaled(entry.base) + 1;
            break;
        case EntryInfo::Odd:
            value = GetHiDpiScaled(entry.base);
            // An even result drops to the odd number below: base 3 at 120 dpi scales to 4 and is
            // stored as 3.
            if (value % 2 == 0)
                value -= 1;
            break;
        }
        table[i] = value;
    }

    // Zero marks the two sizes as unmeasured, since values taken at the old scale no longer hold.
    PaletteFrame.measuredFirst = 0;
    PaletteFrame.measuredSecond = 0;
    PaletteFrame.insetRest = table[Fx3_70] - PaletteFrame.inset;
}
