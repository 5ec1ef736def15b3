#pragma once
// The commands of the page menu that act on one page group: the resets of
// the page attributes, reversing the order, a blank page, the automatic
// orientation, importing files into the group and where the back sides
// begin. The page list of a strip palette and the main window's Pages menu
// (with no strip in front) both run them here, so they behave alike; none
// needs a list window. Each change is one undo step; a command that changes
// nothing makes none. GUI thread only.

class CProstredi;
class PageGroup;
class wxWindow;

class PageGroupCommands
{
public:
    // questionParent: the window the command came from, the parent of the
    // question asked before the automatic orientation is switched off.
    PageGroupCommands(CProstredi& controller, PageGroup& group, wxWindow* questionParent);

    // 5692 all, 5693 scale, 5694 trim and bleed, 5695 repeat, 5696
    // rotation: the selected pages, or every page without a selection, back
    // to their defaults. True when something changed.
    bool ResetPages(int id);
    // True when the order changed (two pages or more).
    bool ReversePages();
    // A blank page before the first current page, or at the end without
    // one; it becomes the only current and selected page. Its index.
    int InsertBlankPage();
    // 5688 portrait, 5689 landscape, 5690 automatic: switched on when
    // checked, off (every page upright) otherwise.
    void SetAutoOrientation(int id, bool checked);
    // The import of files into the document, as the main menu runs it.
    void ImportFiles();
    // The back sides begin at the current page, or at the only selected
    // one; false when there is neither or the imposition has no identical
    // backs.
    bool SetBackSides();
    // The rule that enables "back sides begin here": exactly one selected
    // page and an imposition with identical backs.
    static bool CanSetBackSides(CProstredi& controller, const PageGroup& group);

private:
    int Tag() const;

    CProstredi& controller;
    PageGroup& group;
    wxWindow* questionParent;
};

// Asks before a rotation turns pages of a group with automatic orientation
// between portrait and landscape: OK switches the orientation off (true),
// Cancel keeps everything (false). Rotating only the first page of the
// automatic mode asks nothing and sets reorient: the group is oriented
// again afterwards.
bool ConfirmAutoRotateOff(PageGroup& group, wxWindow* parent, bool selectedOnly, int rotation, bool& reorient);
// The reset commands 5692 to 5696 on the selected pages, or on all pages
// without a selection, without undo step or refresh; true when something
// changed.
bool ResetPageAttributes(int id, PageGroup& group, wxWindow* parent);
