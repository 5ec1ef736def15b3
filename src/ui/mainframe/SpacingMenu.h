#pragma once
// The distribute menu of the info bar's space panel (window 7022).

class WorkspaceEvents;
class wxWindow;

// Binds the space panel of the built info bar to the window's menu: a right
// click on the column and row fields (any part of them) or on the panel's
// title, a left or right click on the row labels and on the panel itself.
void BindSpacingMenu(wxWindow& infoBar, WorkspaceEvents& events);
