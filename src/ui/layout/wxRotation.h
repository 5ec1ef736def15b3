#pragma once
// The rotation selector of a custom mark: one picture toggle per quarter
// turn (0, 90, 180 and 270 degrees, or only 0 and 90 for the kinds that
// look the same turned half round) and, optionally, a free-angle toggle
// that swaps the quarter turns for a number field in degrees.
//
// The selector never changes a mark. A click reports the chosen code to
// the parents as a wxEVT_RADIO_CHOSEN under the selector's id with a
// DataInt (0 to 3 quarter turns, 128 free angle, 129 leave the free angle);
// an entered angle reaches them as a wxEVT_SPINTEXT_CHANGED under the
// selector's id. The controller applies either to the edited mark and
// writes the result back with SetValue. GUI thread only.

#include "ControlWrappers.h"

class SpinText;

class wxRotation : public wxNFPanel
{
public:
    // freeAngle: with the free-angle toggle and the angle field. twoSteps:
    // only the 0 and 90 toggles. The third argument is not used.
    wxRotation(wxWindow* parent, int id, int unused, bool freeAngle, bool twoSteps);

    // code: 0 to 3 quarter turns, 128 the free angle (shown in the field);
    // anything else presses no toggle. Disabled, the selector shows 0 and
    // only the 0 toggle stays usable.
    void SetValue(int code, double angle, bool enabled);
    int GetValue() const { return value; }

    // Tooltip and help text of every toggle and of the panel.
    void SetToolTips(const wxString& text);

    wxVBitmapToggleButton* GetQuarterToggle(int quarters) const;
    wxVBitmapToggleButton* GetFreeToggle() const { return freeButton; }
    SpinText* GetAngleField() const { return angleField; }

    // Event handlers, public so that tests can drive them.
    void OnToggle(wxCommandEvent& event);
    void OnAngle(wxCommandEvent& event);

private:
    wxVBitmapToggleButton* AddToggle(int id, const char* picture, const wxSize& size);

    int value = -1;
    wxVBitmapToggleButton* turn0 = nullptr;
    wxVBitmapToggleButton* turn90 = nullptr;
    wxVBitmapToggleButton* turn180 = nullptr;
    wxVBitmapToggleButton* turn270 = nullptr;
    wxVBitmapToggleButton* freeButton = nullptr;
    SpinText* angleField = nullptr;
};
