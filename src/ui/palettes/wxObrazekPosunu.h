#pragma once
// The small ruler picture beside a value of the sheet-thickness correction:
// a millimetre ruler with a light cyan band whose edge (the marker) the
// value places, a black zero line, and blue arrows with the distance between
// marker and zero line. In saddle-scale mode the band starts at a saddle
// line on the left and the scale is halved. It takes no input; the owner
// writes value and saddleScale and the next paint shows them.

#include <wx/font.h>
#include <wx/panel.h>

class wxDC;

// The digit metrics every picture of the process shares; measured on the
// first paint of any picture.
struct OffsetLabelMetrics
{
    bool computed = false;
    int labelInkTop = 0;
    int labelInkHeight = 0;
    int smallInkTop = 0;
    int smallInkHeight = 0;
    int margin = 0;
    int tickLength = 0;
    // The height of the band and the y of the baseline.
    int H = 0;
};

// The ruler's label choice: a label is drawn only with room after the last
// one drawn, and once two are drawn only at the established interval or
// beyond, so that the labels stay evenly spaced.
class RulerLabelChoice
{
public:
    explicit RulerLabelChoice(int gap) : gap(gap) {}
    // The label of value v centred on x = r with the width w; true when it
    // is drawn. zeroRight: the right edge the "0" label reserves instead of
    // its own (-1: its own).
    bool Accept(double v, double r, int w, int zeroRight = -1);

private:
    int gap;
    int prevRight = 0;
    double interval = -1;
    double lastValue = -1;
};

class wxObrazekPosunu : public wxPanel
{
public:
    wxObrazekPosunu(wxWindow* parent, int id);
    ~wxObrazekPosunu() override;

    // The distance shown, in millimetres.
    double value = 0;
    // Ruler scale: the nominal width stands for 1 cm.
    double pixelsPerMm = 0;
    bool saddleScale = false;

    // Draws the picture for a client area of the size on the device
    // context (the paint handler does so double-buffered).
    void PaintPicture(wxDC& dc, const wxSize& client);
    void PaintBackground(wxDC& dc, const wxSize& client);
    void DrawArrow(wxDC& dc, const wxPoint& point, bool pointsLeft);

    static const OffsetLabelMetrics& GetLabelMetrics();
    // The metrics are measured again on the next paint (another picture
    // height in a test).
    static void ForgetLabelMetrics();
    // The nominal width: 1 cm of the normal ruler.
    static int NominalWidth();
    static wxFont MakeLabelFont();
    static wxFont MakeValueFont();

private:
    static void MeasureLabels(const wxFont& labelFont, int height);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
};
