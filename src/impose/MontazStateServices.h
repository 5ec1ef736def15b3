#pragma once

#include <cstdint>

#include <wx/string.h>

class CProstredi;
class DataProstredi;
class Montaz;
class wxColour;
class wxWindow;

// What the state queries and their setters ask of the subsystems above the
// imposition model: the printer's marks' text fields and commands, the job's
// mark PDFs, the controller's paragraph-mark option, the recompute of the
// fitting and the bleed setter of the editing code. Those live above this
// library, so they hand their entry points down at start. Until then the
// queries answer as for an imposition without them: empty mark texts, no
// PDF loads, and bleeds set without limiting.
struct MontazStateServices
{
    // Krizky::GetTextValue of the imposition's marks.
    bool (*getMarksText)(const Montaz& imposition, int code, wxString& text) = nullptr;
    // Krizky::SetTextValue; true when the field changed.
    bool (*setMarksText)(int32_t thread, int code, const wxString& text,
                         Montaz& imposition) = nullptr;
    // Krizky::ExecuteCommand.
    bool (*executeMarksCommand)(int32_t thread, int command, int value, const wxString& text,
                                DataProstredi* document, Montaz& imposition) = nullptr;
    // CSkupMont::LoadStripPdf and CSkupMont::LoadMarksPdf of the document's job.
    bool (*loadStripPdf)(DataProstredi* document, const wxString& path) = nullptr;
    bool (*loadMarksPdf)(DataProstredi* document, const wxString& path) = nullptr;
    // The controller's option to edit mark texts with paragraph marks.
    bool (*isParagraphMarkEditing)(const CProstredi* controller) = nullptr;
    // Montaz::Recompute of the fitting.
    void (*recompute)(Montaz& imposition) = nullptr;
    // The position bleed setter of the editing code: limits the value by the
    // neighbouring gaps and answers whether it had to.
    bool (*setPositionBleed)(Montaz& imposition, int position, int side, double value) = nullptr;
    // Krizky::DrawMarks in measuring mode: raises trim, bleed and outer
    // (each left, right, top, bottom) to the room the printer's marks need
    // around the trim box of the imposition.
    void (*measureMarks)(Montaz& imposition, double trim[4], double bleed[4],
                         double outer[4]) = nullptr;
};

// Replaces every entry point at once; a default-constructed record removes
// them.
void SetMontazStateServices(const MontazStateServices& services);
// The entry points in force, so that one subsystem can add its own without
// dropping another's.
MontazStateServices GetMontazStateServices();

// Raises the three records (left, right, top, bottom) to the room the
// printer's marks need; false, changing nothing, while the marks library
// has not handed its measuring down.
bool MeasureMarksThroughServices(Montaz& imposition, double trim[4], double bleed[4],
                                 double outer[4]);

// Runs the fitting's recompute on the imposition; false, doing nothing, when
// the fitting has not handed it down.
bool RecomputeThroughFitting(Montaz& imposition);

// How the warning for a limited value reaches the sound and the controls.
struct LimitedValueWarningServices
{
    // Plays the module's WAVE resource of that name without waiting.
    void (*playSound)(const wxString& resourceName) = nullptr;
    // Sets the text background of a spin text control, answering the one it
    // had in previous (when given); false, changing nothing, for any other
    // window. The control is repainted at once.
    bool (*setSpinTextBackground)(wxWindow* control, const wxColour& colour,
                                  wxColour* previous) = nullptr;
};

void SetLimitedValueWarningServices(const LimitedValueWarningServices& services);
LimitedValueWarningServices GetLimitedValueWarningServices();

// The window id of the bleed field of a side (0 top, 1 right, 2 bottom,
// 3 left); 0 for any other side.
int GetBleedControlId(int side);

// Tells the user that a value typed for a side's bleed had to be limited:
// the warning sound, and a short red flash of the bleed field when it is
// shown. GUI thread only: it holds the thread for the flash.
void WarnLimitedValue(int side);
