#pragma once

// A toolkit application for the text tests, which measure and draw on
// memory device contexts (run under a virtual X server), and pixel helpers.

#include "CmykToScreen.h"
#include "FontCache.h"
#include "SharedToolkit.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include <functional>

class TextTestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

class TextGuiEnvironment : public vlx_test::DisplayEnvironment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(vlx_test::DisplayToolkitStarted());
        // Screen colours from the built-in conversion, without a profile.
        SetCmykProfileFolder(
            wxFileName(wxFileName::GetTempDir(), wxS("no-such-vlx-profile-folder")).GetFullPath());
        FreeCmykTransform();
    }
    void TearDown() override
    {
        ClearFontCache();
    }
};

inline testing::Environment* const TextGuiEnvironmentInstance =
    testing::AddGlobalTestEnvironment(new TextGuiEnvironment);

// A white bitmap with a memory device context drawing on it.
class Canvas
{
public:
    Canvas(int width, int height) : m_bitmap(width, height, 24), m_dc(m_bitmap)
    {
        m_dc.SetBackground(*wxWHITE_BRUSH);
        m_dc.Clear();
    }
    wxMemoryDC& Dc() { return m_dc; }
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

// The brightness below which a pixel counts as ink.
inline bool IsInk(const wxImage& image, int x, int y)
{
    const int brightness =
        (35 * image.GetRed(x, y) + 100 * image.GetGreen(x, y) + 10 * image.GetBlue(x, y)) / 145;
    return brightness < 240;
}

// The rectangle around every ink pixel; empty when there is none.
inline wxRect InkBounds(const wxImage& image)
{
    int left = image.GetWidth();
    int top = image.GetHeight();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (IsInk(image, x, y))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return wxRect();
    return wxRect(left, top, right - left + 1, bottom - top + 1);
}

inline int CountPixels(const wxImage& image, const std::function<bool(int r, int g, int b)>& test,
                       int fromX = 0, int toX = -1)
{
    if (toX < 0)
        toX = image.GetWidth();
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = fromX; x < toX; ++x)
            if (test(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)))
                ++count;
    return count;
}

inline bool IsReddish(int r, int g, int b)
{
    return r > 180 && g < 90 && b < 90;
}

inline bool IsBluish(int r, int g, int b)
{
    return b > 180 && r < 90 && g < 90;
}
