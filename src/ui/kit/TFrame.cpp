/*
 * Ties a borderless tool frame's visibility to its alpha and keeps one process-wide pointer to
 * such a frame. SetTransparent does the tying: alpha 0 hides the window, a higher value shows it
 * without activating it.
 */
#include "TFrame.h"

namespace
{
TFrame* g_indicator = nullptr;

long IndicatorStyle(wxFrame* parent)
{
    long style = wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_NONE;
    if (parent)
        style |= wxFRAME_FLOAT_ON_PARENT;
    return style;
}
}

TFrame::TFrame(wxFrame* parent)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, IndicatorStyle(parent), "frame"),
      parentWindow(parent)
{
    SetTransparent(0);
    targetPos = GetPosition();
    targetSize = GetSize();
    SetBackgroundColour(wxColour(200, 200, 255));
    // Shown, it stays out of sight until its alpha rises.
    Show(alpha > 0);
}

bool TFrame::SetTransparent(wxByte value)
{
    alpha = value;
    // Where windows cannot be blended the request counts as applied, and only showing or hiding
    // takes effect.
    const bool applied = CanSetTransparent() ? wxFrame::SetTransparent(value) : true;
    const bool visible = value > 0;
    if (IsShown() != visible)
    {
        if (visible)
            ShowWithoutActivating();
        else
            Hide();
    }
    return applied;
}

TFrame* GetDropIndicator()
{
    return g_indicator;
}

void SetDropIndicator(TFrame* indicator)
{
    // Only the pointer is stored: the caller keeps ownership and must reset it before the frame is
    // destroyed.
    g_indicator = indicator;
}

void SetDropIndicatorSize(const wxSize& size)
{
    if (!g_indicator)
        return;
    g_indicator->targetSize = size;
    g_indicator->SetSize(size);
}
