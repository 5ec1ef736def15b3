#pragma once

// Helpers for the drawing tests: a wx application for the whole program, a
// white canvas on a memory device context whose pixels can be read back,
// and a fixed 96-dpi display so that every scaled size is its base size.

#include "DisplayScale.h"
#include "SharedToolkit.h"
#include "ZobrBarvy.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/debug.h>
#include <wx/image.h>
#include <wx/init.h>

namespace drawtest
{

// A toolkit assertion fails the test instead of opening a dialog.
inline void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion in " << func.utf8_str().data() << ": " << cond.utf8_str().data()
        << " " << msg.utf8_str().data();
}

class WxGuiEnvironment : public vlx_test::DisplayEnvironment
{
public:
    void SetUp() override
    {
        wxSetAssertHandler(&FailOnAssert);
        ASSERT_TRUE(vlx_test::DisplayToolkitStarted());
        wxInitAllImageHandlers();
    }
};

inline int g_dpi = 96;
inline int TestDpi()
{
    return g_dpi;
}

// The screen resolution the scaled sizes are built for.
inline void UseDisplay(int dpi, double displayScale = 1.0)
{
    g_dpi = dpi;
    SetScreenDpiSource(&TestDpi);
    ClearScreenDpiY();
    DisplayScaleCache = displayScale;
    BuildScaledSizes();
}

// A white bitmap on a memory device context.
class Canvas
{
public:
    Canvas(int width, int height, const wxColour& background = *wxWHITE)
        : m_bitmap(width, height, 24)
    {
        m_dc.SelectObject(m_bitmap);
        m_dc.SetBackground(wxBrush(background));
        m_dc.Clear();
    }
    ~Canvas() { m_dc.SelectObject(wxNullBitmap); }

    wxMemoryDC& dc() { return m_dc; }

    // The pixels as drawn so far.
    wxImage Image()
    {
        m_dc.SelectObject(wxNullBitmap);
        wxImage image = m_bitmap.ConvertToImage();
        m_dc.SelectObject(m_bitmap);
        return image;
    }

private:
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
};

inline wxColour Pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

inline bool IsWhite(const wxColour& c)
{
    return c.Red() > 250 && c.Green() > 250 && c.Blue() > 250;
}

inline bool IsNear(const wxColour& a, const wxColour& b, int tolerance = 8)
{
    return std::abs(a.Red() - b.Red()) <= tolerance &&
           std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

// The bounding box of the pixels that differ from the background; empty
// when none do.
inline wxRect InkBox(const wxImage& image, const wxRect& area,
                     const wxColour& background = *wxWHITE)
{
    int left = area.GetRight() + 1;
    int top = area.GetBottom() + 1;
    int right = area.x - 1;
    int bottom = area.y - 1;
    for (int y = area.y; y <= area.GetBottom(); ++y)
        for (int x = area.x; x <= area.GetRight(); ++x)
            if (!IsNear(Pixel(image, x, y), background, 40))
            {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return wxRect();
    return wxRect(left, top, right - left + 1, bottom - top + 1);
}

inline int CountNear(const wxImage& image, const wxRect& area, const wxColour& colour,
                     int tolerance = 8)
{
    int count = 0;
    for (int y = area.y; y <= area.GetBottom(); ++y)
        for (int x = area.x; x <= area.GetRight(); ++x)
            if (IsNear(Pixel(image, x, y), colour, tolerance))
                ++count;
    return count;
}

} // namespace drawtest

// Every drawing test program runs inside one wx application.
inline testing::Environment* const g_wxGuiEnvironment =
    testing::AddGlobalTestEnvironment(new drawtest::WxGuiEnvironment);
