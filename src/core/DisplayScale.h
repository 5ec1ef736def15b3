#pragma once

#include <atomic>

// Display scaling. Every pixel size of the interface is designed for a
// 96-dpi screen at 100 % and scaled at run time by the screen's vertical
// resolution and by the interface font size (in eighths: 8 is 100 %).

// Where the screen resolution comes from: the screen device context by
// default. Tests and headless tools put their own source in; null restores
// the screen's.
using ScreenDpiSource = int (*)();
void SetScreenDpiSource(ScreenDpiSource source);
// The vertical dots per inch of the screen, read now.
int QueryScreenDpiY();

// The vertical dots per inch of the screen, read on first use and kept.
int GetScreenDpiY();
// Forgets the kept resolution, so that the next use reads it again (the main
// window does this when it is created and when the display changes).
void ClearScreenDpiY();

// The interface font size, in points, is a preference; the preferences code
// hands it over through this source. Without one it is 8.
using FontSizeSource = int (*)();
void SetFontSizeSource(FontSizeSource source);
int GetInterfaceFontSize();

// The interface scale factor: the screen resolution, read afresh, times the
// font size, over 768 (1.0 at 96 dpi and font size 8). Above 1.6 the
// interface counts as high density and uses double-size artwork.
double GetDisplayScale();
// The display scale kept for the process; 0 means not yet computed.
extern std::atomic<double> DisplayScaleCache;
// The kept display scale, computed on first use.
double CachedDisplayScale();
// The kept display scale is above 1.6.
bool IsHighDensityDisplay();

// floor(dpi × font size × n / 768 + 0.5), the product taken in integers.
int GetHiDpiScaled(int n);
// A size that follows the screen resolution alone, not the font size (frame
// borders and grips): floor(n × dpi / 96 + 0.5), n itself at 96 dpi.
int ScaleForDpi(int n);
// A size for text-related spacing: above 96 dpi the factor (0.5 to 0.93)
// damps the growth, and the result never falls below the 96-dpi size at the
// font size. 0 stays 0.
int ScaleForFont(int n, float factor);

// Sizes the palette windows measure on their frames; the scaled sizes derive
// one of them.
struct PaletteFrameMetrics
{
    // Horizontal offset of a palette's content panel inside its frame.
    std::atomic<int> inset{3};
    // The dock metric, the (3, 0.7) font-scaled size, minus the inset.
    std::atomic<int> insetRest{0};
    // Two further sizes the palettes measure on first use; 0 until then.
    std::atomic<int> measuredFirst{0};
    std::atomic<int> measuredSecond{0};
};
extern PaletteFrameMetrics PaletteFrame;

// The table of scaled sizes. Px<n> is GetHiDpiScaled(n); Fx<n>_<f> is
// ScaleForFont(n, 0.<f>); the entries after those are copies and variants
// that windows keep for themselves. Before the first BuildScaledSizes each
// entry holds its base size.
#define VLX_SCALED_SIZES(PX, FX, COPY, PLUS1, ODD)                                                                   \
    PX(Px1, 1) PX(Px2, 2) PX(Px3, 3) PX(Px4, 4) PX(Px5, 5) PX(Px6, 6) PX(Px7, 7) PX(Px8, 8) PX(Px9, 9) PX(Px10, 10)   \
    PX(Px11, 11) PX(Px12, 12) PX(Px14, 14) PX(Px15, 15) PX(Px16, 16) PX(Px20, 20) PX(Px22, 22) PX(Px23, 23)          \
    PX(Px24, 24) PX(Px25, 25) PX(Px26, 26) PX(Px28, 28) PX(Px30, 30) PX(Px31, 31) PX(Px32, 32) PX(Px34, 34)          \
    PX(Px35, 35) PX(Px37, 37) PX(Px38, 38) PX(Px40, 40) PX(Px45, 45) PX(Px50, 50) PX(Px53, 53) PX(Px55, 55)          \
    PX(Px60, 60) PX(Px64, 64) PX(Px70, 70) PX(Px80, 80) PX(Px90, 90) PX(Px100, 100) PX(Px110, 110) PX(Px120, 120)    \
    PX(Px130, 130) PX(Px140, 140) PX(Px150, 150) PX(Px160, 160) PX(Px200, 200) PX(Px265, 265) PX(Px300, 300)         \
    PX(Px350, 350) PX(Px400, 400) PX(Px450, 450) PX(Px500, 500)                                                      \
    FX(Fx2_50, 2, 0.5f) FX(Fx3_50, 3, 0.5f)                                                                          \
    FX(Fx2_60, 2, 0.6f) FX(Fx3_60, 3, 0.6f) FX(Fx5_60, 5, 0.6f) FX(Fx10_60, 10, 0.6f) FX(Fx15_60, 15, 0.6f)          \
    FX(Fx20_60, 20, 0.6f)                                                                                            \
    FX(Fx1_70, 1, 0.7f) FX(Fx2_70, 2, 0.7f) FX(Fx3_70, 3, 0.7f) FX(Fx4_70, 4, 0.7f) FX(Fx5_70, 5, 0.7f)              \
    FX(Fx8_70, 8, 0.7f) FX(Fx20_70, 20, 0.7f)                                                                        \
    FX(Fx1_80, 1, 0.8f) FX(Fx2_80, 2, 0.8f) FX(Fx3_80, 3, 0.8f) FX(Fx4_80, 4, 0.8f) FX(Fx5_80, 5, 0.8f)              \
    FX(Fx6_80, 6, 0.8f) FX(Fx7_80, 7, 0.8f) FX(Fx9_80, 9, 0.8f) FX(Fx10_80, 10, 0.8f) FX(Fx14_80, 14, 0.8f)          \
    FX(Fx16_80, 16, 0.8f) FX(Fx33_80, 33, 0.8f) FX(Fx60_80, 60, 0.8f) FX(Fx100_80, 100, 0.8f)                        \
    FX(Fx200_85, 200, 0.85f) FX(Fx300_85, 300, 0.85f) FX(Fx400_85, 400, 0.85f)                                      \
    FX(Fx3_90, 3, 0.9f) FX(Fx4_90, 4, 0.9f) FX(Fx5_90, 5, 0.9f) FX(Fx30_90, 30, 0.9f) FX(Fx38_90, 38, 0.9f)          \
    FX(Fx40_90, 40, 0.9f) FX(Fx50_90, 50, 0.9f) FX(Fx55_90, 55, 0.9f) FX(Fx60_90, 60, 0.9f) FX(Fx65_90, 65, 0.9f)    \
    FX(Fx70_90, 70, 0.9f)                                                                                            \
    FX(Fx19_93, 19, 0.93f)                                                                                           \
    COPY(Fx2_80Copy, Fx2_80) COPY(Fx4_80Copy, Fx4_80) COPY(Fx6_80Copy, Fx6_80) COPY(Fx2_70Copy, Fx2_70)              \
    COPY(Fx3_70Copy, Fx3_70) COPY(Px2Copy, Px2)                                                                      \
    PX(Px2B, 2) PX(Px2C, 2) PX(Px2D, 2) PX(Px2E, 2) PX(Px5B, 5) PX(Px5C, 5) PX(Px10B, 10) PX(Px10C, 10)              \
    PX(Px30B, 30) PX(Px30C, 30) PX(Px100B, 100) PX(Px100C, 100) PX(Px1B, 1) PX(Px6B, 6) PX(Px7B, 7) PX(Px8B, 8)      \
    PX(Px9B, 9) PX(Px13, 13) PX(Px20B, 20) PX(Px21, 21) PX(Px22B, 22) PX(Px26B, 26) PX(Px40B, 40)                    \
    PLUS1(Px1Plus1, 1)                                                                                               \
    ODD(Px7Odd, 7) ODD(Px3Odd, 3) COPY(Px7OddCopy, Px7Odd)                                                           \
    FX(Fx3_70B, 3, 0.7f) FX(Fx3_70C, 3, 0.7f)

#define VLX_SCALED_SIZE_ID(name, ...) name,
enum ScaledSizeId : int
{
    VLX_SCALED_SIZES(VLX_SCALED_SIZE_ID, VLX_SCALED_SIZE_ID, VLX_SCALED_SIZE_ID, VLX_SCALED_SIZE_ID,
                     VLX_SCALED_SIZE_ID)
    ScaledSizeCount,

    // The entries the canvas view and the guides read.
    ViewBorder = Px20,
    ViewBaseGap = Px30,
    ViewMinMargin = Px100,
    GuideHitDistance = Px2
};
#undef VLX_SCALED_SIZE_ID

// One entry of the table as the last BuildScaledSizes left it.
int ScaledSize(ScaledSizeId id);

// Recomputes every entry of the table and derives the palette metrics.
// Runs on the GUI thread; readers take entries without a lock.
void BuildScaledSizes();
