#pragma once

#include "OwningArray.h"
#include "ZBarva.h"

#include <atomic>
#include <cstddef>

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

// Short texts on the sheet canvas: the word for the top of each position,
// page and sheet numbers, and information texts. The sheet preview queues
// them while it draws and draws them together at the end of the paint, each
// group of alike labels in one font size that fits all its members.
//
// The queues and the measured digit ink are process-wide and guarded by one
// lock of their own, so that a worker that queues or clears labels cannot
// tear a list the GUI thread is drawing. That lock is taken alone: nothing
// here takes another lock while holding it (the display colours are read
// before it is taken). Drawing itself needs the caller's device context and
// so belongs to the GUI thread.

// A label queued for the canvas; lengths in pixels.
struct CanvasLabel
{
    wxString text;
    // Quarter turns 0 to 3; the text is drawn at orientation x 90 degrees.
    int orientation = 0;
    // The area the label must fit, already inset.
    wxRect rectangle;
    // Background box: 0 none, 1 to 99 see-through percent, 100 or more
    // opaque white.
    int opacity = 0;
    bool bold = false;
};

class CanvasLabelArray
{
public:
    void Add(const CanvasLabel& label, std::size_t n = 1) { m_labels.Add(label, n); }
    // Nothing for an index at or beyond the count.
    void RemoveAt(std::size_t index) { m_labels.RemoveAt(index); }
    void Clear() { m_labels.Clear(); }
    std::size_t GetCount() const { return m_labels.GetCount(); }
    bool IsEmpty() const { return m_labels.IsEmpty(); }
    const CanvasLabel& Item(std::size_t index) const { return m_labels.Item(index); }

    // Draws and empties the list, group by group: labels of the same
    // rectangle size, orientation parity and weight share the font size that
    // fits the longest text of the group; a group whose text cannot fit is
    // dropped. The font's point size on entry is where fitting starts.
    // labelsEntry gives the see-through background colour, and its fill mode
    // enables backgrounds.
    void Draw(wxDC& dc, const wxFont& font, const ZBarva& labelsEntry);

private:
    OwningArray<CanvasLabel> m_labels;
};

// Lowers the font's point size until the text fits the rectangle across its
// orientation (width less a 4-pixel margin along the text). False when even
// size 1 does not fit. The font is left set on the device context.
bool FitLabelFont(wxDC& dc, wxFont& font, const wxString& text, int orientation,
                  const wxRect& rect);

// The origin of text of extent (w, h) centred in rect at the orientation.
wxPoint GetLabelPosition(int orientation, int w, int h, const wxRect& rect);

// The drawing table's entry the labels use: its line colour is the text
// colour, its fill colour the see-through background; a line mode above 0
// enables number and information labels, a fill mode above 0 backgrounds.
constexpr int LabelsColourEntry = 31;

// A label that shrinks from pointSize until it fits rectangle, drawn in the
// GUI's normal font with the weight code (91 light, 92 bold, else normal).
// With mirrored, rectangle is first moved left by its width (the caller's
// rectangle changes). Nothing is drawn when no size fits.
void DrawFittedLabel(wxDC& dc, const wxString& text, const wxColour& colour, wxRect& rectangle,
                     int opacity, int pointSize, int weightCode, bool mirrored);

// The font DrawFittedLabel draws with at that size and weight code.
wxFont LabelFont(int pointSize, int weightCode);

// The largest size from pointSize down at which the text fits the
// rectangle as DrawFittedLabel fits it, with the text's extent at that size
// (the font is left set on the device context); 0 when none fits.
int FitLabelText(wxDC& dc, const wxString& text, const wxRect& rectangle, int pointSize,
                 int weightCode, wxSize& extent);

// The second half of DrawFittedLabel: the text of that extent, measured in
// the font already set on the device context, centred in the rectangle
// over its see-through background.
void DrawMeasuredLabel(wxDC& dc, const wxString& text, const wxColour& colour, const wxRect& rectangle,
                       const wxSize& extent, int opacity);

// Set by the sheet preview at the start of each paint: the front and the back
// sheet views are shown side by side.
extern std::atomic<bool> ShowsTwoSheetViews;

// The texts of the labels come from the text table, which lives above this
// library; the application installs its lookup at start. Until then a key
// stands for its own text.
using LabelTextLookup = wxString (*)(const wxString& key);
void SetLabelTextLookup(LabelTextLookup lookup);

// Queueing. back places the label on the mirrored back view.
void AddTopLabel(int orientation, const wxRect& rect, bool back);
void AddNumberLabel(const wxString& text, int orientation, const wxRect& rect, int opacity,
                    bool bold, bool back, bool wideInset);
void AddInfoLabel(const wxString& text, int orientation, const wxRect& rect, int opacity,
                  bool back);

// Draws and empties the queues: top labels, then number and information
// labels when the labels entry enables them. With two views each side's list
// is clipped to its view.
void DrawCanvasLabels(wxDC& dc, const wxRect& frontView, const wxRect& backView);
// Empties every queue.
void ClearCanvasLabels();

enum class CanvasLabelKind
{
    Top,
    Number,
    Info,
};
// A copy of one queue, for the preview's own checks.
CanvasLabelArray GetCanvasLabels(CanvasLabelKind kind, bool back);

// The ink box of the digits "0123456789": height and top drawn
// horizontally, width and left drawn turned by 90 degrees.
struct DigitInk
{
    int height = 0;
    int top = 0;
    int width = 0;
    int left = 0;
    bool measured = false;
};
// Measures the digits in the font once per process; later calls keep the
// first values.
void MeasureDigitInk(const wxFont& font);
DigitInk GetDigitInk();

