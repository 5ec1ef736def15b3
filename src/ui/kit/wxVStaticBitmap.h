#pragma once

#include "wxRBitmap.h"

#include <wx/statbmp.h>

// A registered static picture that can show other pictures while the
// pointer is over it, while it is selected and while it is disabled. With
// tracking on it swaps them itself; an owner that decides for it turns
// tracking off and sets the picture it wants.
class wxVStaticBitmap : public wxStaticBitmap
{
public:
    wxVStaticBitmap(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap);
    ~wxVStaticBitmap() override;

    void SetHotBitmap(const wxRBitmap& bitmap) { hot = bitmap; }
    void SetSelectedBitmap(const wxRBitmap& bitmap) { selected = bitmap; }
    void SetDisabledBitmap(const wxRBitmap& bitmap) { disabled = bitmap; }
    void SetTracking(bool on) { tracking = on; }

    void UpdateState(bool selected, bool enabled, bool hot);
    // The selected picture on or off; the pointer's state stays.
    void SetSelected(bool on) { UpdateState(on, isEnabled, isHot); }
    bool IsSelected() const { return isSelected; }
    bool Enable(bool enable = true) override;

private:
    // The picture the state asks for.
    const wxRBitmap& StatePicture() const;
    void ShowStatePicture();
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);

    wxRBitmap normal;
    wxRBitmap hot;
    wxRBitmap selected;
    wxRBitmap disabled;
    bool tracking = true;
    bool isSelected = false;
    bool isHot = false;
    bool isEnabled = true;
};
