#pragma once
// The dialog that makes the selected custom marks of the current imposition
// continue the movement of a moving mark of an earlier imposition (the third
// entry of the moving-mode list, command 6667). OK anchors the selected
// marks to the chosen mark and takes over what the chain gives them.
// GUI thread only.

#include <vector>

#include <wx/arrstr.h>
#include <wx/dialog.h>

class CSkupMont;
class CustomMark;
class Montaz;
class wxChoice;
class wxVComboCtrl;

class wxSelectCMForLink : public wxDialog
{
public:
    // The three lists are copied: one candidate each, in the order shown.
    // mark is the single edited mark (null with several selected); its
    // anchor, when it has one among the candidates, is selected.
    wxSelectCMForLink(wxWindow* parent, const wxPoint& pos, const wxArrayString& names,
                      const std::vector<int>& impositionIds, const std::vector<int>& markIds,
                      CustomMark* mark, CSkupMont* job);

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxChoice* GetChoice() const { return choice; }

private:
    // Anchors the selected marks of the current imposition to candidate k.
    void AnchorSelectedMarks(int k);

    wxChoice* choice = nullptr;
    wxArrayString names;
    std::vector<int> impositionIds;
    std::vector<int> markIds;
    CustomMark* mark;
    CSkupMont* job;

    wxDECLARE_EVENT_TABLE();
};

// Runs the dialog for the imposition's selected marks, parented to the
// document's main window at the pointer, inside a busy section (nothing
// when the busy state refuses). True after OK.
bool RunLinkSourceDialog(Montaz& imposition, const std::vector<wxString>& labels,
                         const std::vector<int>& impositionIds, const std::vector<int>& markIds);

// The moving-mode list (6667) of the custom-mark editor offers its third
// entry, "CUSTOM/LINKEDMOVE" (value 2), while every selected mark moves and
// an imposition before this one in the job holds a moving mark, and drops it
// otherwise. True when the list changed.
bool UpdateLinkedMoveEntry(wxVComboCtrl& list, const Montaz& imposition);

// The imposition's link command reaches the dialog above through the
// editing library's seam; the plug-in installs it at start.
void InstallLinkSourceDialog();
