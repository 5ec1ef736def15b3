#pragma once
// The main window's four toolbars: each a toolbar palette holding one
// customisable toolbar, so that toolbars float, dock in the two toolbar docks
// and open and close like every palette.
//
// How the frame uses it: the frame owns one MainToolbars, made in its
// constructor with itself, its controller and its EditMode record. Its
// BuildMainToolbar, BuildFileToolbar, BuildPalettesToolbar and
// BuildEditToolbar forward to the builders here (ShowPalette calls them for
// commands 3114 to 3117); the layout builder calls BuildFirstStartToolbars()
// at the step of the default toolbars; the frame's part of
// CProstredi::UpdateToolbars calls UpdateToolbars().

#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class CProstredi;
class wxVAuiToolBar;
class wxWindow;
struct EditMode;

// Interface modes as tools and palettes carry them in their masks.
namespace InterfaceModeMask
{
constexpr int Quick = 1;
constexpr int Standard = 2;
constexpr int Expert = 4;
constexpr int StandardAndExpert = 6;
constexpr int Every = 0xFFFF;
}

// One tool of a toolbar's table; kind -1 is a separator.
struct ToolSpec
{
    int id = 0;
    const char* bitmap = "";
    const char* labelKey = "";
    const char* tipKey = "";
    int kind = 0; // -1 separator, 0 normal, 1 check, 2 radio
    int mask = InterfaceModeMask::Every;
    // The bitmap is an icon resource (the pan tool's hand).
    bool icon = false;
};

// A toolbar's palette and its tools.
struct ToolbarSpec
{
    int paletteId = 0;
    const char* name = "";
    int toolbarId = 0;
    // Built at the first start, when "/Tools" holds no layout of it.
    bool firstStart = false;
    // Border around the toolbar in the palette, at 96 dpi with the text.
    int border = 0;
    std::vector<ToolSpec> tools;
};

namespace ToolbarPaletteId
{
constexpr int Edit = 3614;
constexpr int Main = 3615;
constexpr int File = 3616;
constexpr int Palettes = 3617;
}

// The four tables, in the order a first start builds them (the edit
// toolbar last; it is never built at a first start).
const std::vector<ToolbarSpec>& ToolbarSpecs();
// The table of a toolbar palette; null for any other id.
const ToolbarSpec* FindToolbarSpec(int paletteId);
// Whether a tool with that mask shows in the interface mode: every bit of
// the mode must be in the mask.
bool IsToolOffered(int mask, int mode);
// The palettes whose toolbars a start builds because "/Tools" holds
// neither the plain nor the "Quick" entry of their name, in build order.
std::vector<int> ToolbarsMissingFromSettings();

class MainToolbars
{
public:
    MainToolbars(wxWindow* frame, CProstredi* controller, EditMode* editMode);

    // Each builds its palette with its toolbar and shows it; dock state 7
    // becomes the top toolbar dock. Returns the toolbar.
    wxVAuiToolBar* BuildMainToolbar(int dockState);
    wxVAuiToolBar* BuildFileToolbar(int dockState);
    wxVAuiToolBar* BuildPalettesToolbar(int dockState);
    wxVAuiToolBar* BuildEditToolbar(int dockState);
    // The builder of a toolbar palette id (3614 to 3617); null for others.
    wxVAuiToolBar* Build(int paletteId, int dockState);

    // The first start: the main, file and palettes toolbars that "/Tools"
    // has no layout for, in that order, each with dock state 7.
    void BuildFirstStartToolbars();

    // The toolbars show the document's state again: tool states, the mode
    // tool's picture and the tools of the interface mode in force.
    void UpdateToolbars();
    // Only the tool states, in place, where a toolbar already shows the
    // tools of the mode in force; the others are rebuilt as above.
    void UpdateToolStates();

    // The toolbar of a palette id when it exists.
    static wxVAuiToolBar* FindToolbar(int paletteId);

private:
    wxVAuiToolBar* BuildFrom(const ToolbarSpec& spec, int dockState);

    wxWindow* frame;
    CProstredi* controller;
    EditMode* editMode;
};
