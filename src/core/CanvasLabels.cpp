/*
 * Collects the text labels of a canvas in queues and later draws them in one pass, so that equally
 * sized boxes share one font size. The Add functions build a label; QueueLabel insets its box,
 * adjusts it for front or back and files it by kind and side. DrawCanvasLabels then empties the
 * queues it draws. DrawFittedLabel and its helpers bypass the queues and draw at once. The queues
 * and the digit ink measurements share one lock.
 */
#include "CanvasLabels.h"

#include "DrawPrimitives.h"
#include "InkBounds.h"
#include "KeptTextLayouts.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>
#include "ThreadStock.h"

// Consulted both when a label is queued and when the queues are drawn. While it is off, back
// labels join the front queue, which is then the one drawn.
std::atomic<bool> ShowsTwoSheetViews{false};

namespace
{

// Margin taken off at both ends of the box, along the text direction.
constexpr int LabelInset = 3;
constexpr int WideLabelInset = 6;
constexpr int TopLabelPoints = 12;
constexpr int NumberLabelPoints = 24;
constexpr int InfoLabelPoints = 9;
const wxString DigitText = wxS("0123456789");

std::atomic<LabelTextLookup> g_textLookup{nullptr};

// Guards the six queues and the digit ink. Taken alone; see the header.
std::mutex g_labelLock;

struct LabelQueues
{
    // Indexed by CanvasLabelKind, then front (0) or back (1).
    CanvasLabelArray lists[3][2];

    // The kind is used directly as an index, so its values must stay within 0 to 2.
    CanvasLabelArray& Of(CanvasLabelKind kind, bool back)
    {
        return lists[static_cast<int>(kind)][back ? 1 : 0];
    }
};

// Built on first use. Whoever works with the returned reference must hold g_labelLock.
LabelQueues& Queues()
{
    static LabelQueues queues;
    return queues;
}

DigitInk g_digitInk;

wxString LabelText(const wxString& key)
{
    // Loaded once into a local, so that the null test and the call see the same pointer even if
    // another thread installs a lookup in between.
    const LabelTextLookup lookup = g_textLookup.load();
    return lookup != nullptr ? lookup(key) : key;
}

// Narrows the rectangle across its text direction: the margin along the
// text, and a negative size across it made 0 about its middle.
void InsetAlong(int& pos, int& size, int inset)
{
    // Size 20 with inset 3 moves the start by 3 and leaves 14. Size 5 is too small for two
    // margins, so it collapses to 0 at start + 2, its middle.
    if (size < 2 * inset)
    {
        pos += size / 2;
        size = 0;
    }
    else
    {
        pos += inset;
        size -= 2 * inset;
    }
}

void ZeroNegative(int& pos, int& size)
{
    // A size of -8 at 20 becomes 0 at 16, the midpoint of the reversed span.
    if (size < 0)
    {
        pos += size / 2;
        size = 0;
    }
}

wxRect InsetLabelRect(const wxRect& rect, int orientation, int inset)
{
    wxRect r = rect;
    // Even orientations run horizontally, so the margin comes off the width; odd ones run
    // vertically and lose it from the height.
    if (orientation % 2 == 0)
    {
        InsetAlong(r.x, r.width, inset);
        ZeroNegative(r.y, r.height);
    }
    else
    {
        InsetAlong(r.y, r.height, inset);
        ZeroNegative(r.x, r.width);
    }
    return r;
}

void QueueLabel(CanvasLabelKind kind, CanvasLabel label, bool back, int inset)
{
    label.rectangle = InsetLabelRect(label.rectangle, label.orientation, inset);
    bool toBack = false;
    // The shift uses the width left after the inset: x = 100, width 46 and inset 3 give x = 103,
    // width 40, then x = 63. A front label keeps its place, but quarter turns 1 and 3 change
    // places.
    if (back)
    {
        label.rectangle.x -= label.rectangle.width;
        toBack = ShowsTwoSheetViews.load();
    }
    else if (label.orientation % 2 != 0)
    {
        // The front view shows odd quarter turns reading upwards.
        label.orientation = (label.orientation + 2) % 4;
    }
    // Taken just for the append; the geometry above touches nothing but the local label.
    std::lock_guard<std::mutex> lock(g_labelLock);
    Queues().Of(kind, toBack).Add(label);
}

// Gates the number and info labels. Top labels are queued and drawn regardless.
bool LabelsEnabled(const ZBarva& entry)
{
    return entry.lineMode > 0;
}

wxFont GuiFont(int pointSize, wxFontWeight weight)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // The fallback covers a system font that cannot be used. Style, weight and size are set
    // afterwards for both, so just the typeface comes from the system.
    if (!font.IsOk())
        font = wxFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_SWISS));
    font.SetStyle(wxFONTSTYLE_NORMAL);
    font.SetWeight(weight);
    font.SetPointSize(pointSize);
    return font;
}

// The background box of a label: opaque white from 100, the labels' fill
// colour see-through from 1 to 99.
void FillLabelBox(wxDC& dc, const wxRect& box, int opacity, const wxColour& fillColour)
{
    if (opacity >= 100)
    {
        dc.SetPen(ThreadStock::TransparentPen());
        dc.SetBrush(ThreadStock::WhiteBrush());
        dc.DrawRectangle(box);
        return;
    }
    // Zero or less means no box at all.
    if (opacity < 1)
        return;
    DcGraphics gc(dc);
    // Without a graphics context the box is left out; the callers still draw the text.
    if (!gc)
        return;
    gc->SetPen(wxNullGraphicsPen);
    // Percent to alpha, with the fraction cut off: 50 gives 127 and 99 gives 252.
    gc->SetBrush(wxBrush(wxColour(fillColour.Red(), fillColour.Green(), fillColour.Blue(),
                                  static_cast<unsigned char>(static_cast<int>(opacity * 2.55)))));
    gc->DrawRectangle(box.x, box.y, box.width, box.height);
}

// The text starts at the given point and runs right, up, left or down for 0 to 3. The box is 6
// longer than the text and 2 thicker. For w = 40, h = 10 at (100, 50), orientation 0 gives (98,
// 49) sized 46 by 12, and orientation 1 gives (101, 7) sized 12 by 46.
wxRect LabelBox(int orientation, const wxPoint& at, int w, int h)
{
    switch (orientation)
    {
    case 1:
        return wxRect(at.x + 1, at.y - w - 3, h + 2, w + 6);
    case 2:
        return wxRect(at.x - w - 2, at.y - h - 1, w + 6, h + 2);
    case 3:
        return wxRect(at.x - h - 1, at.y - 3, h + 2, w + 6);
    default:
        return wxRect(at.x - 2, at.y - 1, w + 6, h + 2);
    }
}

// Called with g_labelLock held, since it empties the queues.
void DrawQueue(wxDC& dc, CanvasLabelKind kind, const wxFont& font, const ZBarva& entry,
               const wxRect& frontView, const wxRect& backView)
{
    LabelQueues& queues = Queues();
    if (!ShowsTwoSheetViews.load())
    {
        queues.Of(kind, false).Draw(dc, font, entry);
        return;
    }
    // Keeps front labels from spilling into the back view. The region must be destroyed before the
    // next is set, because a new clipping region is intersected with the current one.
    dc.SetClippingRegion(frontView);
    queues.Of(kind, false).Draw(dc, font, entry);
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(backView);
    queues.Of(kind, true).Draw(dc, font, entry);
    dc.DestroyClippingRegion();
}

} // namespace

void SetLabelTextLookup(LabelTextLookup lookup)
{
    // Affects labels queued from now on; those already waiting hold their finished text.
    g_textLookup.store(lookup);
}

// Gives the starting point that centres text of size w by h for its direction. With x = 10, width
// 100 and w = 40, orientation 0 starts at (20 + 100 - 40 - 1) / 2 = 39, while orientation 2,
// running left, starts at 79. Halving once at the end avoids adding up separate rounding losses.
wxPoint GetLabelPosition(int orientation, int w, int h, const wxRect& r)
{
    switch (orientation)
    {
    case 1:
        return wxPoint((2 * r.x + r.width - h - 1) / 2, (2 * r.y + r.height + w - 1) / 2);
    case 2:
        return wxPoint((2 * r.x + r.width + w - 1) / 2, (2 * r.y + r.height + h - 1) / 2);
    case 3:
        return wxPoint((2 * r.x + r.width + h - 1) / 2, (2 * r.y + r.height - w - 1) / 2);
    default:
        return wxPoint((2 * r.x + r.width - w - 1) / 2, (2 * r.y + r.height - h - 1) / 2);
    }
}

// Steps down one point at a time until the text fits. On success the size found is in font and
// also selected in dc, which the caller's measuring and drawing rely on. False means that not even
// 1 point fits, or that the starting size was not positive.
bool FitLabelFont(wxDC& dc, wxFont& font, const wxString& text, int orientation, const wxRect& rect)
{
    for (int size = font.GetPointSize(); size > 0; --size)
    {
        font.SetPointSize(size);
        dc.SetFont(font);
        // An orientation outside 0 to 3 is accepted at the starting size without measuring.
        if (orientation < 0 || orientation > 3)
            return true;
        const wxSize extent = KeptTextLayouts::OfThisThread().Measure(dc, text);
        // A vertical text swaps the sides it is held against, but the 4 spare pixels stay with the
        // width. In a box 60 by 20, a horizontal text 58 wide fails because 58 exceeds 56.
        const bool fits = (orientation % 2 == 0)
                              ? extent.x <= rect.width - 4 && extent.y <= rect.height
                              : extent.x <= rect.height && extent.y <= rect.width - 4;
        if (fits)
            return true;
    }
    return false;
}

void CanvasLabelArray::Draw(wxDC& dc, const wxFont& font, const ZBarva& labelsEntry)
{
    const int startSize = font.GetPointSize();
    const bool backgrounds = labelsEntry.fillMode > 0;
    // One pass handles the first label and those sharing its box size, text axis and weight. The
    // first label matches itself and is removed even when nothing fits, so the loop ends.
    while (!m_labels.IsEmpty())
    {
        const CanvasLabel& first = m_labels.Item(0);
        std::vector<std::size_t> group;
        std::size_t longest = 0;
        for (std::size_t i = 0; i < m_labels.GetCount(); ++i)
        {
            const CanvasLabel& label = m_labels.Item(i);
            if (label.rectangle.GetSize() != first.rectangle.GetSize() ||
                label.orientation % 2 != first.orientation % 2 || label.bold != first.bold)
                continue;
            // Picked by number of characters, not measured width; on a tie the earlier label
            // stays.
            if (group.empty() || label.text.length() > m_labels.Item(longest).text.length())
                longest = i;
            group.push_back(i);
        }

        wxFont groupFont = font;
        groupFont.SetPointSize(startSize);
        // Overrides the weight of the font passed in, so the label's own bold flag decides.
        groupFont.SetWeight(first.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
        // This reference and first point into the array, so neither may be used once the removals
        // below begin.
        const CanvasLabel& widest = m_labels.Item(longest);
        const bool fits =
            FitLabelFont(dc, groupFont, widest.text, widest.orientation, widest.rectangle);

        KeptTextLayouts& layouts = KeptTextLayouts::OfThisThread();
        // Goes backwards, so within a group the label queued first is drawn last and ends up on
        // top.
        for (auto it = group.rbegin(); it != group.rend(); ++it)
        {
            // If the longest text fits at no size, the whole group is removed undrawn.
            if (fits)
            {
                const CanvasLabel& label = m_labels.Item(*it);
                const wxSize extent = layouts.Measure(dc, label.text);
                const wxPoint at =
                    GetLabelPosition(label.orientation, extent.x, extent.y, label.rectangle);
                if (label.opacity > 0 && backgrounds)
                    FillLabelBox(dc, LabelBox(label.orientation, at, extent.x, extent.y),
                                 label.opacity, labelsEntry.fillColour);
                layouts.Draw(dc, label.text, at.x + 1, at.y, label.orientation);
            }
            // Removing from the back keeps the earlier indices of the group valid.
            m_labels.RemoveAt(*it);
        }
    }
}

wxFont LabelFont(int pointSize, int weightCode)
{
    const wxFontWeight weight = weightCode == 91   ? wxFONTWEIGHT_LIGHT
                                : weightCode == 92 ? wxFONTWEIGHT_BOLD
                                                   : wxFONTWEIGHT_NORMAL;
    // Sizes below 1 are raised to 1; weight codes other than the two tested give the normal
    // weight.
    return GuiFont(std::max(pointSize, 1), weight);
}

// The extent must have been measured with the font now selected in dc, as FitLabelText leaves it;
// otherwise the text is off centre.
void DrawMeasuredLabel(wxDC& dc, const wxString& text, const wxColour& colour, const wxRect& rectangle,
                       const wxSize& extent, int opacity)
{
    // A graphics context makes its font anew for every colour or font set,
    // even an equal one: a run of labels sets each once.
    if (dc.GetTextForeground() != colour)
        dc.SetTextForeground(colour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxPoint at = GetLabelPosition(0, extent.x, extent.y, rectangle);
    // This box sits closer than LabelBox: for an extent of 40 by 10 at (100, 50) it is (98, 51)
    // sized 46 by 9, against (98, 49) sized 46 by 12.
    if (opacity >= 1)
        FillLabelBox(dc, wxRect(at.x - 2, at.y + 1, extent.x + 6, extent.y - 1), opacity,
                     GetScreenColourEntry(LabelsColourEntry).fillColour);
    KeptTextLayouts::OfThisThread().Draw(dc, text, at.x + 1, at.y, 0);
}

// Horizontal counterpart of FitLabelFont that hands back the size and the extent, so the caller
// need not measure again. On 0 the extent is that of the last size tried, or unchanged if
// pointSize was not positive.
int FitLabelText(wxDC& dc, const wxString& text, const wxRect& rectangle, int pointSize,
                 int weightCode, wxSize& extent)
{
    wxFont font = LabelFont(pointSize, weightCode);
    KeptTextLayouts& layouts = KeptTextLayouts::OfThisThread();
    for (int size = pointSize; size > 0; --size)
    {
        font.SetPointSize(size);
        dc.SetFont(font);
        extent = layouts.Measure(dc, text);
        if (extent.x <= rectangle.width - 4 && extent.y <= rectangle.height)
            return size;
    }
    return 0;
}

void DrawFittedLabel(wxDC& dc, const wxString& text, const wxColour& colour, wxRect& rectangle,
                     int opacity, int pointSize, int weightCode, bool mirrored)
{
    // Changes the caller's rectangle, even if the text then turns out not to fit; a second call
    // with the same rectangle shifts it again.
    if (mirrored)
        rectangle.x -= rectangle.width;
    wxSize extent;
    if (FitLabelText(dc, text, rectangle, pointSize, weightCode, extent) > 0)
        DrawMeasuredLabel(dc, text, colour, rectangle, extent, opacity);
}

void AddTopLabel(int orientation, const wxRect& rect, bool back)
{
    CanvasLabel label;
    label.text = LabelText(wxS("DRAW/TOP"));
    label.orientation = orientation;
    label.rectangle = rect;
    // Zero opacity suppresses the background box in Draw.
    label.opacity = 0;
    label.bold = true;
    QueueLabel(CanvasLabelKind::Top, label, back, LabelInset);
}

void AddNumberLabel(const wxString& text, int orientation, const wxRect& rect, int opacity,
                    bool bold, bool back, bool wideInset)
{
    // Checked before queueing, so labels do not pile up while they are switched off.
    if (!LabelsEnabled(GetScreenColourEntry(LabelsColourEntry)))
        return;
    CanvasLabel label;
    label.text = text;
    label.orientation = orientation;
    label.rectangle = rect;
    label.opacity = opacity;
    label.bold = bold;
    // The wide inset takes 12 off the length instead of 6: a box 50 long keeps 38 rather than 44.
    QueueLabel(CanvasLabelKind::Number, label, back, wideInset ? WideLabelInset : LabelInset);
}

void AddInfoLabel(const wxString& text, int orientation, const wxRect& rect, int opacity, bool back)
{
    if (!LabelsEnabled(GetScreenColourEntry(LabelsColourEntry)))
        return;
    CanvasLabel label;
    label.text = text;
    label.orientation = orientation;
    label.rectangle = rect;
    label.opacity = opacity;
    label.bold = false;
    QueueLabel(CanvasLabelKind::Info, label, back, LabelInset);
}

void DrawCanvasLabels(wxDC& dc, const wxRect& frontView, const wxRect& backView)
{
    // Taken once, so the whole pass uses the same colours and modes.
    const ZBarva entry = GetScreenColourEntry(LabelsColourEntry);
    const bool enabled = LabelsEnabled(entry);

    // Held for the entire drawing, so other threads wait to queue. The mutex is not recursive:
    // nothing called below may add or clear labels.
    std::lock_guard<std::mutex> lock(g_labelLock);
    LabelQueues& queues = Queues();
    // With labels switched off, the pass is still needed if a top label is waiting.
    if (!enabled && queues.Of(CanvasLabelKind::Top, false).IsEmpty() &&
        queues.Of(CanvasLabelKind::Top, true).IsEmpty())
        return;

    // Set here for all three kinds, as the queues' Draw does not choose a text colour.
    dc.SetTextForeground(entry.lineColour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    DrawQueue(dc, CanvasLabelKind::Top, GuiFont(TopLabelPoints, wxFONTWEIGHT_BOLD), entry,
              frontView, backView);
    // Number and info labels queued before the switch went off stay queued until a later enabled
    // pass or ClearCanvasLabels.
    if (!enabled)
        return;
    // Later kinds paint over earlier ones where they overlap, so info labels end up on top.
    DrawQueue(dc, CanvasLabelKind::Number, GuiFont(NumberLabelPoints, wxFONTWEIGHT_BOLD), entry,
              frontView, backView);
    DrawQueue(dc, CanvasLabelKind::Info, GuiFont(InfoLabelPoints, wxFONTWEIGHT_NORMAL), entry,
              frontView, backView);
}

void ClearCanvasLabels()
{
    // Drops waiting labels of every kind and side without drawing them.
    std::lock_guard<std::mutex> lock(g_labelLock);
    for (auto& kind : Queues().lists)
        for (CanvasLabelArray& list : kind)
            list.Clear();
}

CanvasLabelArray GetCanvasLabels(CanvasLabelKind kind, bool back)
{
    std::lock_guard<std::mutex> lock(g_labelLock);
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // queueing.
    return Queues().Of(kind, back);
}

void MeasureDigitInk(const wxFont& font)
{
    std::lock_guard<std::mutex> lock(g_labelLock);
    if (g_digitInk.measured)
        return;
    // Set before measuring, so the first call decides: a failed attempt is not repeated, and a
    // later call with another font changes nothing.
    g_digitInk.measured = true;

    wxMemoryDC dc;
    dc.SetFont(font);
    const wxSize extent = dc.GetTextExtent(DigitText);
    if (extent.x <= 0 || extent.y <= 0)
        return;

    wxRect ink;
    // One pixel larger than the measured text in both directions.
    wxBitmap flat(extent.x + 1, extent.y + 1, 24);
    dc.SelectObject(flat);
    if (GetInkBounds(ink, DigitText, dc, nullptr, true))
    {
        // Written on success alone; otherwise these two fields keep their initial values.
        g_digitInk.height = ink.height;
        g_digitInk.top = ink.y;
    }
    // Sides swapped for the second measurement: an extent of 100 by 20 gives a flat bitmap of 101
    // by 21 and an upright one of 21 by 101. The first yields height and top, this one width and
    // left.
    wxBitmap upright(extent.y + 1, extent.x + 1, 24);
    dc.SelectObject(upright);
    if (GetInkBounds(ink, DigitText, dc, nullptr, false))
    {
        g_digitInk.width = ink.width;
        g_digitInk.left = ink.x;
    }
}

DigitInk GetDigitInk()
{
    std::lock_guard<std::mutex> lock(g_labelLock);
    // Copied under the lock, so a measurement in progress cannot be seen half done. Before
    // MeasureDigitInk has run, the result has measured unset.
    return g_digitInk;
}
