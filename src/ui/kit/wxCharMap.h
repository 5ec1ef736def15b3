#pragma once
// A grid of every character a face covers, 16 square cells to a row,
// scrolled vertically. Holding the left button on a cell magnifies its
// glyph; a double-click or Enter hands the character to the owning dialog;
// typing a character jumps to its cell. Glyphs are sized so that the tallest
// and widest of the face fit their cells, ignoring rare outliers. Glyph
// metrics come from the font query (FontQuery.h) and are read lazily around
// the visible rows.

#include "FontQuery.h"
#include "KeyKeeper.h"

#include <vector>

#include <wx/scrolwin.h>

class wxDC;
class wxMouseEvent;
class wxKeyEvent;
class wxPaintEvent;
class wxScrollWinEvent;
class wxUpdateUIEvent;
class wxSizeEvent;

// One glyph of the map: its character and, once measured, its black box
// (origin x, height above the baseline, height) in pixels.
class Znaky
{
public:
    Znaky() = default;
    explicit Znaky(unsigned character) : character(static_cast<wxUint16>(character)) {}
    Znaky(const Znaky&) = default;
    Znaky& operator=(const Znaky&) = default;
    virtual ~Znaky() = default;

    wxUint16 character = 0;
    int originX = 0;
    int originY = 0;
    int blackBoxHeight = 0;
};

// The dialog a chosen character goes to.
class CharMapOwner
{
public:
    virtual ~CharMapOwner() = default;
    virtual void AppendText(const wxString& text) = 0;
};

class wxCharMap : public wxScrolledWindow, public KeyKeeper
{
public:
    explicit wxCharMap(wxWindow* parent);
    ~wxCharMap() override;

    // Takes the face, weight and style of the font; false when they are the
    // ones already shown. A new face starts its shrink factors afresh; a
    // new style of the same face keeps them until the next update.
    bool SetFont(const wxFont& font) override;
    // greyed: the face is unusable (no magnifier); allowed: glyphs are drawn
    // and may be magnified.
    void SetState(bool greyed, bool magnifierAllowed);
    bool KeepsKey(const wxKeyEvent& event) const override;

    // The owner fills the list and clears suspended before setting a font.
    std::vector<Znaky> glyphs;
    bool suspended = true;

    // Measures the glyphs first..last: mode 0 exactly those, mode 1 at
    // least 300 around them, mode 2 at least 2000; narrows the shrink
    // factors.
    void Measure(int first, int last, int mode);
    // The idle-time update: measures around the visible rows when they are
    // not measured yet.
    void UpdateMeasurements();
    // Magnifies the glyph of the cell (nothing when greyed).
    void ShowMagnifier(int column, int row);
    // Takes the magnifier away.
    void HideMagnifier();
    // The cell under a client point; column -1 when it holds no glyph.
    wxPoint HitTest(const wxPoint& client) const;
    // Puts the glyph's character into the owning dialog.
    void InsertCharacter(int column, int row);
    // Types a character as the user would: jumps to its cell or beeps.
    void TypeCharacter(wxChar ch);
    // Scrolls by lines of 10 pixels (scaled).
    void ScrollByLines(int lines);
    // Draws the visible part as the paint handler does, in client
    // coordinates.
    void Draw(wxDC& dc);

    double GetCellSize() const;
    double GetScaleX() const { return scaleX; }
    double GetScaleY() const { return scaleY; }
    int GetFontPixels() const { return fontPixels; }
    wxPoint GetHoveredCell() const { return hovered; }
    bool IsMagnifierShown() const { return magnifierShown; }
    // The magnifier box in client coordinates; empty when none is shown.
    wxRect GetMagnifierRect() const;
    int GetMeasuredFirst() const { return measuredFirst; }
    int GetMeasuredLast() const { return measuredLast; }
    bool IsGreyed() const { return greyed; }
    bool IsMagnifierAllowed() const { return magnifierAllowed; }
    // The clip rectangles of the glyphs drawn at the last Draw (client
    // coordinates; empty for unclipped glyphs), by glyph index.
    const std::vector<std::pair<int, wxRect>>& GetLastClips() const { return lastClips; }
    // Number of beeps given (a character not in the map).
    int GetBeeps() const { return beeps; }

private:
    void Relayout();
    FontFaceKey Key() const;
    wxFont FontAtPixels(int pixels) const;
    int ScrollY() const;
    void VisibleRange(int& first, int& last) const;
    wxRect ComputeMagnifierRect(int column, int row, wxFont& glyphFont, double& glyphScale) const;
    void DrawMagnifier(wxDC& dc);
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnSize(wxSizeEvent& event);

    wxString faceName;
    int weight = 0;
    int style = 0;
    bool remeasure = false;
    wxPoint hovered{-1, -1};
    int measuredFirst = -1;
    int measuredLast = -1;
    bool magnifierAllowed = false;
    bool greyed = false;
    bool magnifierShown = false;
    double scaleY = 1.0;
    double scaleX = 1.0;
    int fontPixels = 0;
    int lastWidth = -1;
    int beeps = 0;
    std::vector<std::pair<int, wxRect>> lastClips;
};
