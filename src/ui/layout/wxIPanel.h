#pragma once
// The layout info bar (window 3613, "IPanel"): the palette in the strip
// above the canvas that shows the current imposition's margins, size,
// spaces and bleeds (page 0) and the page, place, size, bleeds, alignment
// and shift direction of the selected positions (page 1). Page 2 is the
// custom-mark editor's place; it stays empty until that editor is built.
// The bar never changes the imposition: its controls' events reach the main
// window, and the controller writes the values back. GUI thread only.

#include "wxFrPanel.h"

#include <functional>
#include <memory>

class CProstredi;
class wxPosun;
class wxPoradiStrany;
class wxZarovnani;
class wxEditorZnacek;

class wxIPanel : public wxFrPanel
{
public:
    wxIPanel(wxFrame* parent, const wxString& title, const wxString& paletteName, CProstredi* controller);
    ~wxIPanel() override;

    void BuildContent();
    bool SelectPage(int page, int subMode, bool keepSize, bool* frozen) override;
    bool IsInfoBar() const override { return true; }

    // Builds page 2 on its first selection in place of the custom-mark
    // editor when set (tests of the page machinery set it).
    static std::function<void(wxIPanel& bar)> markPageBuilder;

    bool markPageBuilt = false;
    bool buildingMarkPage = false;
    int contentWidth = 0;

    // ---- the custom-mark editor of page 2 (wxIPanelMarkEditor.cpp) ----
    // Builds page 2 once.
    void BuildMarkEditor();
    // Null until page 2 is built.
    wxEditorZnacek* GetMarkEditor() const { return markEditor.get(); }
    // Unless the page is being built: the rows shown follow the sub-mode
    // again, and the docked palettes move when the palette's size changed.
    void RelayoutEditor();
    // Raises the widest width to the stored width when that is larger; the
    // controller calls it after every refresh.
    void RememberWidth();
    int GetWidestWidth() const { return widestWidth; }
    // The dock width: the stored width in quick mode without the
    // custom-mark tool, else the larger of it and the widest width.
    int GetInfoWidth() override;
    // True when the call froze the content panel (the caller thaws it).
    bool FreezeContent();
    CProstredi* GetController() const { return controller; }

private:
    CProstredi* controller;
    std::unique_ptr<wxEditorZnacek> markEditor;
    int widestWidth = 0;
};

// The builders of the main window's palette table: the info bar (row 3113,
// built once at start, content frozen while it is built), the sheet-size
// palette (row 3101, window 3601) and the plate palette (row 3122, window
// 3622).
wxIPanel* BuildInfoPalette(wxFrame* mainWindow, CProstredi* controller);
wxFrPanel* BuildSheetSizePalette(wxFrame* mainWindow, CProstredi* controller, int dockState);
wxFrPanel* BuildPlatePalette(wxFrame* mainWindow, CProstredi* controller, int dockState);
