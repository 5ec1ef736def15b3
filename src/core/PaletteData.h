#pragma once

#include <wx/clntdata.h>

// The on/off change a palette control sends with its command: the control
// goes back to its old state when changed comes back false.
class DataBool : public wxClientData
{
public:
    DataBool() = default;
    explicit DataBool(bool value) : value(value) {}
    bool value = false;
    bool refreshPageStrips = false;
    bool changed = true;
    bool pushUndo = true;
    bool refresh = true;
    // The refresh lays the imposition out again first.
    bool recompute = true;
};

// The number a spin control or field sends with its command. The command may
// correct value, and the control then shows the corrected one; second is
// filled by commands that compute a companion value.
class DataFloat : public wxClientData
{
public:
    DataFloat() = default;
    explicit DataFloat(double value) : value(value) {}
    double value = 0.0;
    double second = 0.0;
    bool recompute = true;
    bool commandFlag = false;
    // The value is final (a spin control's step, a field left): refresh and
    // record the undo step.
    bool commit = true;
    // The sender holds a number at all (a number field may hold none).
    bool valid = true;
    // The receiver computes the value itself and writes it into value, for
    // the sender to read back.
    bool computeValue = false;
};
