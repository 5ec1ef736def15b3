#pragma once
// The measuring tool: writes a two-page calibration sheet ("Measure.pdf")
// with marks at known distances from the paper edges, takes the distances the
// user measures on the printed sheet and turns them into the output
// correction of an export setting (shift and rotation, or with the advanced
// method also scale and skew, for the front and the back). Modal; ends with
// 5100 after a correction was written into the caller's setting, 5101 after
// Cancel with the caller's setting untouched. GUI thread only.

#include "ExportSetting.h"

#include <functional>
#include <vector>

#include <wx/dialog.h>

class CProstredi;
class SheetExportSetting;
class SpinText;
class wxRadioButton;
class wxUpdateUIEvent;
class wxWrapText;

// The edge a measuring mark starts from.
enum MeasureMarkType
{
    MeasureMarkLeft = 0,
    MeasureMarkRight = 1,
    MeasureMarkTop = 2,
    MeasureMarkBottom = 3,
};

// One mark of the calibration sheet: its kind, its anchor (on the edge
// line, half the distance from the edge) and its label without the side
// digit.
struct MeasureMarkPlace
{
    MeasureMarkType type;
    double x;
    double y;
    const char* label;
};

// The seven correction values of one side.
struct MeasureCorrection
{
    double shiftX = 0;
    double shiftY = 0;
    double rotation = 0;
    double scaleX = 1;
    double scaleY = 1;
    double skewX = 0;
    double skewY = 0;
};

// What one calibration sheet is drawn from.
struct MeasureSheetRequest
{
    double width = 0;
    double height = 0;
    double distance = 0;
    bool advanced = false;
    int unit = 1;
    int widthUnit = 5;
    // The options whose rotations turn the pages as an export would.
    ExportSetting setting;
    // Where the document is saved, and the face of the labels.
    wxString outputPath;
    wxString fontName;
};

class wxMeasure : public wxDialog
{
public:
    wxMeasure(wxWindow* parent, const wxString& title, CProstredi* controller, ExportSetting* callerSetting,
              int unit, int widthUnit, const double sheetSize[2]);
    ~wxMeasure() override;

    void UpdateMode();
    void SetGenerateStage();
    void SetMeasureStage();
    // True when the correction was computed and written into the caller's
    // setting.
    bool Calculate();
    // Queues the calibration sheet of the fields' values; nothing when a
    // field holds no valid number.
    void GenerateSheet();

    // The document unit's 1 cm and 0.5 mm, and the distance the field starts
    // with for the remembered "MExport" text.
    static double OneCentimetre(int unit);
    static double HalfMillimetre(int unit);
    static double StartingDistance(const wxString& remembered, int unit);
    // The remembered text of a successful calculation.
    static wxString FormatRemembered(double width, double height, double distance, int unit);

    // The marks of one side in drawing order.
    static std::vector<MeasureMarkPlace> MarkPlaces(double width, double height, double distance, bool advanced,
                                                   int unit);
    // Queues the four commands of one mark (edge line, arrow head, tick,
    // label).
    static void DrawMeasureMark(MeasureMarkType type, double distance, double x, double y, const wxString& label,
                                int unit, int widthUnit, const wxString& fontName);
    // Queues the whole export of the sheet through the engine's commands.
    static void QueueSheet(const MeasureSheetRequest& request);
    // The two side settings the pages are added with: turned as an export
    // with these options turns its sheets, without any correction.
    static void ResolveSides(const ExportSetting& setting, double width, double height, SheetExportSetting& front,
                             SheetExportSetting& back);

    // The standard method: three values of one side (A, B, C).
    static MeasureCorrection ComputeStandardCorrection(const double values[3], double width, double height,
                                                       double distance, int unit);
    // The advanced method: eight values of one side (A to H).
    static MeasureCorrection ComputeAdvancedCorrection(const double values[8], double width, double height,
                                                       double distance, int unit);

    // Called with the output path before a sheet is queued: the export's
    // completion message then names and offers the result.
    static void SetOfferResultHook(std::function<void(const wxString& path)> hook);

private:
    void BuildControls();
    void PlaceOnOpening();
    void StorePlacement();
    // The field's number; false when it holds none.
    bool FieldValue(int id, double* value) const;
    bool SizesValid() const;
    // Asks through the message box; the answer's flag.
    int Ask(int buttons, const wxString& textKey, const wxString& titleKey);

    void OnButton(wxCommandEvent& event);
    void OnUpdateButtons(wxUpdateUIEvent& event);
    void OnModeChanged(wxCommandEvent& event);

    ExportSetting* callerSetting;
    ExportSetting setting;
    int unit;
    int widthUnit;
    double sheetSize[2];
    double oneCm;
    double halfMm;
    CProstredi* prostredi;

    wxWrapText* info = nullptr;
    wxWindow* infoPanel = nullptr;
    wxRadioButton* standardButton = nullptr;
    wxRadioButton* advancedButton = nullptr;

    wxDECLARE_EVENT_TABLE();
};
