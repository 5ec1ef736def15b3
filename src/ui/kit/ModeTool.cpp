/*
 * Draws the mode tool's pictures: each variant's translated name goes in blue over a base picture,
 * in the candidate face whose ink comes out tallest within the label area. BuildModeBitmaps takes
 * font sizes from the cache or searches for them with FitModeLabelFont, measures the winner once
 * more and hands the ink rectangles to DrawModeLabels. A scale other than zero means a graphics
 * context with a font of pixelHeight * scale; zero means the plain device context with whole
 * pixelHeight. The rectangles must come from the font and scale that are drawn, or the names sit
 * off centre. UpdateModeTool later puts the picture of the current mode on the tool.
 */
#include "ModeTool.h"

#include "DisplayScale.h"
#include "FontGraphicsContext.h"
#include "InkBounds.h"
#include "MessageText.h"
#include "TextTable.h"
#include "wxRBitmap.h"
#include "wxVAuiToolBar.h"

#include "KitJob.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

constexpr int ModeTool = 4006;
// Weights and styles are plain numbers here, as MakeFont translates them: 91 light, 92 bold, 93
// italic, 94 slant, anything else normal.
constexpr int WeightBold = 92;
constexpr int StyleItalic = 93;
// The fitting converges in a few steps; the cap only guards against a
// measurement that never settles.
constexpr int MaxFittingSteps = 200;

// Indexed by variant number, so the order of the rows has to agree with the values ModeVariantFor
// returns. The two standard variants share one base picture, as do the two expert ones; only the
// name and the tip tell them apart.
struct VariantInfo
{
    const char* base;
    const char* label;
    const char* tip;
};
const VariantInfo variants[ModeVariantCount] = {
    {"IDB_MODEA", "TOOL/MODE/AUTO", "TOOL/MODETIP/AUTO"},
    {"IDB_MODES", "TOOL/MODE/STANDARD", "TOOL/MODETIP/STANDARDTABLE"},
    {"IDB_MODES", "TOOL/MODE/STANDARDFREE", "TOOL/MODETIP/STANDARDFREE"},
    {"IDB_MODEE", "TOOL/MODE/EXPERT", "TOOL/MODETIP/EXPERTTABLE"},
    {"IDB_MODEE", "TOOL/MODE/EXPERTFREE", "TOOL/MODETIP/EXPERTFREE"},
};

// Keeps the -1 of ModeVariantFor, and numbers past the end, from indexing the table.
bool ValidVariant(int variant)
{
    return variant >= 0 && variant < ModeVariantCount;
}

// Only bold and italic have a flag here; light and slant, which MakeFont knows, add none.
int GraphicsFlags(const ModeLabelFont& font)
{
    int flags = wxFONTFLAG_DEFAULT;
    if (font.style == StyleItalic)
        flags |= wxFONTFLAG_ITALIC;
    if (font.weight == WeightBold)
        flags |= wxFONTFLAG_BOLD;
    return flags;
}

// The context for the device context with the label font set on it, or
// null (device-context mode).
std::unique_ptr<wxGraphicsContext> LabelContext(wxMemoryDC& dc, const ModeLabelFont& font, double scale,
                                                const wxColour& colour)
{
    std::unique_ptr<wxGraphicsContext> gc = CreateFontGraphicsContext(dc, font.faceName, font.style, font.weight);
    if (gc)
    {
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        // The toolkit makes graphics fonts in whole pixels, at least one.
        gc->SetFont(gc->CreateFont(std::max(font.pixelHeight * scale, 1.0), font.faceName, GraphicsFlags(font),
                                   colour));
    }
    return gc;
}

// How far the size may grow (above 1) or must shrink (below 1): a target of 7 against 14 measured
// gives 0.5. Names without ink measure 0, which counts as 1 to avoid a division by zero.
float Ratio(int target, int measured)
{
    return static_cast<float>(target) / static_cast<float>(std::max(measured, 1));
}

} // namespace

// The automatic mode has one variant whatever free says. An unknown display mode gives -1, on
// which UpdateModeTool leaves the tool as it is.
int ModeVariantFor(int displayMode, bool free)
{
    switch (displayMode)
    {
    case 1:
        return ModeAutomatic;
    case 2:
        return free ? ModeStandardFree : ModeStandard;
    case 4:
        return free ? ModeExpertFree : ModeExpert;
    default:
        return -1;
    }
}

// An unknown variant gives an empty string rather than null, here and in the two functions below,
// so the result can be used as a string without a check.
const char* ModeVariantBase(int variant)
{
    return ValidVariant(variant) ? variants[variant].base : "";
}

const char* ModeVariantLabelKey(int variant)
{
    return ValidVariant(variant) ? variants[variant].label : "";
}

const char* ModeVariantTipKey(int variant)
{
    return ValidVariant(variant) ? variants[variant].tip : "";
}

wxString ModeVariantToolTip(int variant)
{
    const wxString tip = FormatMsgStr(GetTextForKey("TOOL/QUICKTIP"), GetTextForKey(ModeVariantTipKey(variant)));
    // Mnemonic marks and accelerators belong to menus; a tooltip would show them as plain
    // characters.
    return wxStripMenuCodes(tip, wxStrip_Mnemonics | wxStrip_Accel);
}

// In pixels of the base picture, so it must stay inside ModeBaseSize: 4 + 26 = 30 of 32 across and
// 8 + 18 = 26 of 30 down, or 15 of 16 and 13 of 15 at normal density.
wxRect ModeLabelArea()
{
    return IsHighDensityDisplay() ? wxRect(4, 8, 26, 18) : wxRect(2, 4, 13, 9);
}

wxSize ModeBaseSize()
{
    return IsHighDensityDisplay() ? wxSize(32, 30) : wxSize(16, 15);
}

wxFont ModeLabelFont::MakeFont() const
{
    // A height of zero arises when FitModeLabelFont found no whole-pixel size that fits. The font
    // returned is then not IsOk, which the callers test before they measure or draw.
    if (pixelHeight <= 0)
        return wxFont();
    return wxFont(wxSize(0, pixelHeight), wxFONTFAMILY_SWISS, style == StyleItalic ? wxFONTSTYLE_ITALIC
                                                                 : style == 94  ? wxFONTSTYLE_SLANT
                                                                                : wxFONTSTYLE_NORMAL,
                  weight == WeightBold ? wxFONTWEIGHT_BOLD : weight == 91 ? wxFONTWEIGHT_LIGHT : wxFONTWEIGHT_NORMAL,
                  false, faceName);
}

// Works in two passes: the first takes the largest text extent of all names, to size a bitmap that
// holds any of them; the second finds the ink of each name on it. When no graphics context can be
// made, scale is set to zero, and that moves the caller to device-context mode.
wxSize MeasureModeLabels(wxMemoryDC& dc, double& scale, const ModeLabelFont& font, ModeLabelRects& rects)
{
    // A context needs a bitmap to paint on; the measuring one replaces it.
    if (!dc.GetSelectedBitmap().IsOk())
    {
        wxBitmap start(1, 1, 24);
        dc.SelectObject(start);
    }
    std::unique_ptr<wxGraphicsContext> gc = LabelContext(dc, font, scale, *wxBLACK);
    if (!gc)
        scale = 0.0;
    const wxFont dcFont = gc ? wxFont() : font.MakeFont();
    if (!gc && dcFont.IsOk())
        dc.SetFont(dcFont);

    int width = 0;
    int height = 0;
    for (const VariantInfo& variant : variants)
    {
        const wxString text = GetTextForKey(variant.label);
        if (gc)
        {
            double w = 0, h = 0;
            gc->GetTextExtent(text, &w, &h);
            width = std::max(width, static_cast<int>(std::ceil(w)));
            height = std::max(height, static_cast<int>(std::ceil(h)));
        }
        else if (dcFont.IsOk())
        {
            const wxSize extent = dc.GetTextExtent(text);
            width = std::max(width, extent.x);
            height = std::max(height, extent.y);
        }
    }
    // The extra pixel also keeps the bitmap from having no size when nothing could be measured.
    const wxSize size(width + 1, height + 1);
    if (dc.GetSelectedBitmap().GetSize() != size)
    {
        // The context paints on the selected bitmap, so it has to go before that bitmap is
        // exchanged; a new one is made for the new bitmap.
        gc.reset();
        dc.SelectObject(wxNullBitmap);
        wxBitmap measuring(size.x, size.y, 24);
        dc.SelectObject(measuring);
        if (scale != 0.0)
            gc = LabelContext(dc, font, scale, *wxBLACK);
        if (!gc && dcFont.IsOk())
            dc.SetFont(dcFont);
    }

    // Width and height are maximised separately and may come from different names: inks of 10 by 5
    // and 8 by 7 give 10 by 7, so a font that fits this size fits every name.
    wxSize largest(0, 0);
    for (int v = 0; v < ModeVariantCount; ++v)
    {
        const wxString text = GetTextForKey(variants[v].label);
        if (!gc && !dcFont.IsOk())
        {
            // No font at all: nothing inks, as a label of no dark pixels.
            rects[static_cast<size_t>(v)] = wxRect(0, 0, size.x + 1, size.y + 1);
        }
        else
            GetInkBounds(rects[static_cast<size_t>(v)], text, dc, gc.get(), true);
        largest.x = std::max(largest.x, rects[static_cast<size_t>(v)].width);
        largest.y = std::max(largest.y, rects[static_cast<size_t>(v)].height);
    }
    return largest;
}

// Narrows a bracket between the largest size known to fit and the smallest known not to. In
// graphics mode pixelHeight stays at the target height and scale varies; in device-context mode
// the height e moves in whole pixels. On return, rects and the result belong to the size chosen.
wxSize FitModeLabelFont(wxMemoryDC& dc, double& scale, const wxSize& target, ModeLabelFont& font,
                        ModeLabelRects& rects)
{
    const int tw = target.x;
    const int th = target.y;
    int e = th;
    font.pixelHeight = e;
    scale = 1.0;
    // This first measurement settles the mode: it leaves scale at 1 or sets it to zero.
    wxSize measured = MeasureModeLabels(dc, scale, font, rects);

    double low = 0.0;
    double high = 100000.0;
    int lowH = 0;
    int highH = 100000;
    int lastMeasured = e;
    double smallest = scale;

    for (int step = 0; step < MaxFittingSteps; ++step)
    {
        const bool fits = measured.x <= tw && measured.y <= th;
        const float rx = Ratio(tw, measured.x);
        const float ry = Ratio(th, measured.y);
        if (scale == 0.0)
        {
            // The sizes that fit and do not fit are neighbours, so no whole height is left to try.
            if (highH == lowH + 1)
                break;
            int next;
            if (fits)
            {
                lowH = std::max(lowH, e);
                const float r = std::min(rx, ry);
                // With a target of 11 by 7 and ink of 8 by 5 at height 7, the tighter ratio is
                // 1.375 and 9.625 is cut to 9. A gain of less than a pixel is cut back to e and
                // ends the search below.
                next = (r * e <= e) ? e + 1 : static_cast<int>(r * e);
                if (next >= highH)
                    next = lowH + 1;
                if (next <= lowH || next >= highH)
                    break;
            }
            else
            {
                highH = std::min(highH, e);
                // Shrinks by the milder ratio, so as not to jump past sizes that fit. Ink of 22 by
                // 7 for a target of 11 by 7 gives a ratio of 1, and the height then drops by a
                // single pixel.
                const float r = std::max(rx, ry);
                next = (r * e >= e) ? e - 1 : static_cast<int>(r * e);
                if (next <= lowH)
                {
                    // The estimate fell to a height already known to fit, so the next try is just
                    // under the smallest one that does not.
                    next = highH - 1;
                    if (next <= lowH)
                        break;
                }
                if (next >= highH)
                    break;
            }
            e = next;
            font.pixelHeight = e;
            measured = MeasureModeLabels(dc, scale, font, rects);
            // Remembers which height rects describes, for the check after the loop.
            lastMeasured = e;
        }
        else
        {
            // Here the tighter ratio serves both directions: ink of 30 by 16 for a target of 24 by
            // 16 takes scale from 1 to 0.8.
            const float r = std::min(rx, ry);
            if (fits)
            {
                low = std::max(low, scale);
                // A ratio within a thousandth of 1 would hardly move the scale, so it goes up by
                // one percent instead.
                scale = std::fabs(r - 1.0f) > 0.001f ? scale * r : scale * 1.01;
                // Stays below a scale known to be too large. If even 99 percent of that is no more
                // than the best fit, the bracket is narrow enough and the search ends.
                if (scale >= high)
                    scale = high * 0.99;
                if (low >= scale)
                    break;
            }
            else
            {
                // Below a pixel nothing gets smaller: the names fit at no size.
                if (font.pixelHeight * scale <= 1.0)
                    break;
                high = std::min(high, scale);
                scale = std::fabs(r - 1.0f) > 0.001f ? scale * r : scale * 0.99;
                if (low >= scale)
                    scale = low * 1.01;
                if (scale >= high)
                    break;
            }
            measured = MeasureModeLabels(dc, scale, font, rects);
            smallest = std::min(smallest, scale);
        }
    }

    // Takes the largest height that fitted, or 0 if none did. The last try may have been another
    // height, in which case rects has to be filled again.
    if (scale == 0.0)
    {
        e = lowH;
        font.pixelHeight = e;
        if (e != lastMeasured)
            measured = MeasureModeLabels(dc, scale, font, rects);
    }
    else
    {
        // Names that fit at no size are drawn at the smallest size tried
        // (clipped to the label area) rather than through the device
        // context at full height.
        scale = low > 0.0 ? low : smallest;
        // The loop can leave with a scale it never measured, so the ink is always taken again for
        // the final one.
        measured = MeasureModeLabels(dc, scale, font, rects);
    }
    return measured;
}

// Taller ink wins and wider ink only breaks a tie: 9 wide by 7 high beats 11 by 6. Full equality
// keeps the earlier candidate; an empty list gives -1.
int PickBestFontDisp(const std::vector<FontDisp>& candidates)
{
    int best = -1;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        if (best < 0)
        {
            best = static_cast<int>(i);
            continue;
        }
        const FontDisp& a = candidates[i];
        const FontDisp& b = candidates[static_cast<size_t>(best)];
        if (a.inkHeight > b.inkHeight || (a.inkHeight == b.inkHeight && a.inkWidth > b.inkWidth))
            best = static_cast<int>(i);
    }
    return best;
}

void DrawModeLabels(std::vector<wxBitmap>& bitmaps, wxMemoryDC& dc, double scale, const ModeLabelFont& font,
                    const ModeLabelRects& rects)
{
    const wxRect area = ModeLabelArea();
    const wxColour blue(0, 0, 255);
    const wxFont dcFont = scale != 0.0 ? wxFont() : font.MakeFont();
    for (size_t v = 0; v < bitmaps.size() && v < rects.size(); ++v)
    {
        const wxRect& ink = rects[v];
        const wxString text = GetTextForKey(variants[v].label);
        dc.SelectObject(bitmaps[v]);
        if (scale != 0.0)
        {
            std::unique_ptr<wxGraphicsContext> gc = LabelContext(dc, font, scale, blue);
            if (gc)
            {
                gc->Clip(area.x, area.y, area.width, area.height);
                // Centres the ink, not the text cell, hence the subtraction of the ink's own
                // offset. For an area at 2 of width 13 and ink at 1 of width 9, the text starts at
                // 2 + 2 - 1 = 3 and its ink runs from 4 to 13, two pixels from either edge.
                gc->DrawText(text, (area.width - ink.width) * 0.5 + area.x - ink.x,
                             (area.height - ink.height) * 0.5 + area.y - ink.y);
                gc->Flush();
            }
        }
        else if (dcFont.IsOk())
        {
            const wxDCClipper clip(dc, area);
            dc.SetFont(dcFont);
            dc.SetTextForeground(blue);
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            dc.DrawText(text, (area.width - ink.width) / 2 + area.x - ink.x,
                        (area.height - ink.height) / 2 + area.y - ink.y);
        }
        // The graphics context has ended with its block, so the finished bitmap can be released
        // for use on the tool.
        dc.SelectObject(wxNullBitmap);
    }
}

// ---------------------------------------------------------------------------

void wxVAuiToolBar::BuildModeBitmaps()
{
    // Starts from invalid bitmaps, so a base picture that fails to load leaves one that
    // UpdateModeTool recognises with IsOk.
    modeBitmaps.assign(ModeVariantCount, wxBitmap());
    for (int v = 0; v < ModeVariantCount; ++v)
    {
        wxRBitmap base;
        if (base.LoadResource(variants[v].base))
            modeBitmaps[static_cast<size_t>(v)] = base.GetSubBitmap(wxRect(wxPoint(0, 0), base.GetSize()));
    }
    const wxRect area = ModeLabelArea();
    // Leaves a margin of one pixel on each side: 24 by 16 at high density, 11 by 7 otherwise.
    const wxSize target(area.width - 2, area.height - 2);
    wxMemoryDC dc;
    FontDispCache cache = ReadFontDispCache();

    std::vector<FontDisp> candidates;
    for (const wxString& face : ModeLabelFaces())
        candidates.emplace_back(face, WeightBold, 90);

    ModeLabelFont font;
    double scale = 1.0;
    ModeLabelRects rects;
    auto fontOf = [](const FontDisp& candidate)
    {
        ModeLabelFont made;
        made.faceName = candidate.faceName;
        made.weight = candidate.weight;
        made.style = candidate.style;
        made.pixelHeight = candidate.pixelHeight;
        return made;
    };

    // A record holds no label geometry: the interface font size changes
    // the display scale at the same resolution. A font fitted for the area
    // in graphics mode keeps the area's height as its pixel height, one
    // fitted through the device context stays within it.
    auto cachedFitting = [&cache, &target](const FontDisp& candidate) -> const FontDisp*
    {
        const FontDisp* cached = cache.Find(candidate);
        if (!cached)
            return nullptr;
        const bool fits = cached->scale != 0.0 ? cached->pixelHeight == target.y : cached->pixelHeight <= target.y;
        return fits ? cached : nullptr;
    };
    // The short way needs a usable record for every candidate, as the best can only be picked when
    // all are known. Only the winner is then checked for size and presence; if it fails, the
    // longer way below starts over.
    bool quick = std::all_of(candidates.begin(), candidates.end(),
                             [&cachedFitting](const FontDisp& candidate) { return cachedFitting(candidate) != nullptr; });
    if (quick)
    {
        for (FontDisp& candidate : candidates)
            candidate = *cache.Find(candidate);
        const FontDisp& best = candidates[static_cast<size_t>(PickBestFontDisp(candidates))];
        quick = best.inkWidth <= target.x && best.inkHeight <= target.y &&
                IsFontFacePresent(best.faceName, best.weight, best.style);
        if (quick)
        {
            font = fontOf(best);
            scale = best.scale;
        }
    }
    // Drops faces that are not installed, keeps the records that still suit the area and fits the
    // rest anew.
    if (!quick)
    {
        std::vector<FontDisp> remaining;
        for (FontDisp candidate : candidates)
        {
            if (!IsFontFacePresent(candidate.faceName, candidate.weight, candidate.style))
                continue;
            if (const FontDisp* cached = cachedFitting(candidate))
                candidate = *cached;
            else if (const FontDisp* stale = cache.Find(candidate))
                candidate.configKey = stale->configKey; // measured again, written over it
            if (!candidate.valid)
            {
                ModeLabelFont fitted = fontOf(candidate);
                double factor = 1.0;
                const wxSize ink = FitModeLabelFont(dc, factor, target, fitted, rects);
                candidate.inkWidth = ink.x;
                candidate.inkHeight = ink.y;
                candidate.pixelWidth = 0;
                candidate.pixelHeight = fitted.pixelHeight;
                candidate.scale = factor;
                candidate.valid = true;
                candidate.dirty = true;
            }
            remaining.push_back(candidate);
        }
        candidates.swap(remaining);
        const int best = PickBestFontDisp(candidates);
        // None of the faces is installed: the bitmaps stay as base pictures without names, and the
        // cache is not written.
        if (best < 0)
            return;
        font = fontOf(candidates[static_cast<size_t>(best)]);
        scale = candidates[static_cast<size_t>(best)].scale;
    }
    // Until now rects holds the ink of the candidate fitted last, or nothing if all came from the
    // cache; drawing needs the winner's.
    MeasureModeLabels(dc, scale, font, rects);
    WriteFontDispCache(candidates, cache);
    dc.SelectObject(wxNullBitmap);
    DrawModeLabels(modeBitmaps, dc, scale, font, rects);
}

std::vector<wxString> wxVAuiToolBar::ModeLabelFaces() const
{
    // The toolkit's own face may be a generic name ("Sans"); the family it
    // stands for is the one that is installed.
    const wxString own = GetFont().GetFaceName();
    const wxString ownFace = IsFontFacePresent(own, WeightBold, 90) ? own : MatchFontFamily(own, WeightBold, 90);
    // The toolbar's own face may repeat one of the first two; its ink is then equal, and
    // PickBestFontDisp keeps the earlier entry.
    return {"Arial", "Arial Narrow", ownFace};
}

void wxVAuiToolBar::UpdateModeTool(wxAuiToolBarItem* tool, int displayMode, bool free)
{
    if (!tool)
        tool = FindTool(ModeTool);
    if (!tool)
        return;
    const int variant = ModeVariantFor(displayMode, free);
    // The tool's user data holds the variant it shows, so repeated calls with the same mode cost
    // no repaint.
    if (variant < 0 || tool->GetUserData() == variant)
        return;
    // Without a picture for the variant the old one stays, but the tooltip and the stored variant
    // still change.
    if (static_cast<size_t>(variant) < modeBitmaps.size() && modeBitmaps[static_cast<size_t>(variant)].IsOk())
    {
        tool->SetBitmap(modeBitmaps[static_cast<size_t>(variant)]);
        tool->SetDisabledBitmap(modeBitmaps[static_cast<size_t>(variant)].ConvertToDisabled());
    }
    tool->SetUserData(variant);
    SetItemToolTip(tool, ModeVariantToolTip(variant));
    Refresh();
    // Repaints at once instead of waiting for the next paint event.
    Update();
}

int wxVAuiToolBar::DocumentDisplayMode() const
{
    const KitJobCalls* job = JobCallsFor(controller);
    // Without job calls for the controller, the toolbar's own mode stands in.
    return job ? job->displayMode(*controller) : mode;
}
