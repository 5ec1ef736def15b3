#pragma once
// A text-mark editor that takes its typed text only after a pause: the
// editor hands each change to the main window (wxMainFrm::ScheduleTextApply),
// and 500 ms after the last one the main window gives the text to the
// window registered under the editor's id, when that window is such a
// target.

#include <wx/string.h>

class PendingTextTarget
{
public:
    virtual ~PendingTextTarget() = default;
    // Applies the text as the editor's own apply would.
    virtual void ApplyPendingText(const wxString& text) = 0;
    // Before a command of the main window: the edit cycle under way, if the
    // text changed, ends as one undo step.
    virtual void EndEditCycle() = 0;
};
