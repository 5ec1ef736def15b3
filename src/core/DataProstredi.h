#pragma once

class CProstredi;
class wxWindow;

// How the document reaches its controller's main window. The controller
// lives far above this library, so it hands the lookup down at start; until
// then every document answers that it has no window, as in a batch job.
using ControllerWindowLookup = wxWindow* (*)(const CProstredi* controller);
void SetControllerWindowLookup(ControllerWindowLookup lookup);

// The data of one open document: its length units, the document-wide
// settings and the link to the controller that owns it. Impositions and the
// job point back to it.
class DataProstredi
{
public:
    DataProstredi(int lengthUnit, int widthUnit, CProstredi* controller);
    DataProstredi(const DataProstredi&) = delete;
    DataProstredi& operator=(const DataProstredi&) = delete;
    virtual ~DataProstredi() = default;

    CProstredi* GetController() const { return controller; }
    // The controller's main window unless the record is detached (a
    // worker's copy) without keepwindow; null without a controller.
    wxWindow* GetMainWindow() const;
    int GetLengthUnit() const { return lengthunit; }
    int GetWidthUnit() const { return widthunit; }
    int GetMode() const { return mode; }
    bool IsAutoFill() const { return autofill; }
    void SetDefaultBleed(double value) { defaultbleed = value; }

    // In a detached record GetMainWindow still answers the window.
    bool keepwindow = false;
    CProstredi* controller;
    int lengthunit;
    // The unit of line widths.
    int widthunit;
    // 5 mm in the length unit until the preferences give another.
    double defaultbleed;
    // Pages are filled across all impositions of the job.
    bool autofill = false;
    // A copy for another thread: it must not call its controller.
    bool detached = false;
    // 1 quick, 2 standard, 4 expert.
    int mode = 1;
};
