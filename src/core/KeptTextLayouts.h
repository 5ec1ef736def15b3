#pragma once

#include <cstddef>
#include <memory>

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

// Short texts drawn again on every paint - the page numbers and words of
// hundreds of positions on the sheet - measured and drawn from layouts kept
// between paints. The device context lays a text out anew for every measure
// and every draw, and measures it once more after drawing only to widen a
// bounding box nobody reads; with a large free layout that is most of a
// repaint. A kept layout is shaped once and only updated to the context it
// is drawn on, which lays it out again only when that context's font
// options or turn differ from the last use.
//
// Measure and Draw give what the device context's own calls give, pixel for
// pixel: the same Pango layout of the same font on the same Cairo context.
// Where the context is not drawn by Cairo, or the call asks for something
// the layouts do not cover (a background box, several lines, a raster
// operation), they hand the call to the device context unchanged.
//
// Pango's font map belongs to the thread that made it, so each thread keeps
// its own layouts (OfThisThread); an instance is never shared.
class KeptTextLayouts
{
public:
    // The number of layouts kept before all are dropped and the kept set
    // starts again.
    static constexpr std::size_t Limit = 8192;

    KeptTextLayouts();
    ~KeptTextLayouts();
    KeptTextLayouts(const KeptTextLayouts&) = delete;
    KeptTextLayouts& operator=(const KeptTextLayouts&) = delete;

    // The calling thread's layouts.
    static KeptTextLayouts& OfThisThread();

    // dc.GetTextExtent(text) in the dc's font.
    wxSize Measure(wxDC& dc, const wxString& text);
    // The same for a text that is measured once and not drawn from here (a
    // page of a long list, each value new): laid out in the one layout all
    // such texts share, so that it costs no layout of its own and pushes
    // none of the kept ones out.
    wxSize MeasureOnce(wxDC& dc, const wxString& text);
    // dc.DrawRotatedText(text, x, y, quarterTurns * 90) in the dc's font and
    // text colour; the dc's bounding box stays as it was.
    void Draw(wxDC& dc, const wxString& text, int x, int y, int quarterTurns);
    // The box of the pixels Draw(dc, text, 0, 0, 0) would ink, as the font
    // tells it; without a layout of ours the text's line box.
    wxRect InkBox(wxDC& dc, const wxString& text);
    // The same, level, for a text drawn once: from the shared layout of the
    // texts measured once, which is laid out again only when it does not
    // hold that text in that font already (a text drawn right after its
    // MeasureOnce is laid out once for both). Nothing is kept.
    void DrawOnce(wxDC& dc, const wxString& text, int x, int y);

    std::size_t GetCount() const;
    void Clear();

private:
    struct Layouts;
    std::unique_ptr<Layouts> m_layouts;
};
