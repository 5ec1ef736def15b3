/*
 * Holds the tool tables of the four toolbar palettes and turns a table into a palette with a
 * working toolbar. The tables are made once and then shared by the id lookup, the check for saved
 * layouts and the update loops. A build goes from the palette id to its table, then looks for a
 * toolbar that is already open, and makes a new one when there is none. MainToolbars keeps no
 * toolbar pointers: it finds them through the window registry each time, and the update methods
 * pass over a table whose toolbar is not found.
 */
#include "MainToolbars.h"

#include "CProstredi.h"
#include "DisplayScale.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"
#include "wxVAuiToolBar.h"

namespace
{

// These four values equal wxITEM_SEPARATOR, wxITEM_NORMAL, wxITEM_CHECK and wxITEM_RADIO, so
// BuildFrom can hand a tool's kind to AddTool unconverted.
constexpr int Separator = -1;
constexpr int Normal = 0;
constexpr int Check = 1;
constexpr int Radio = 2;
constexpr int Every = InterfaceModeMask::Every;
// The mask is 2 | 4 = 6. In quick mode (1) IsToolOffered gets 6 & 1 = 0, which is not 1, so the
// tool is left out; in standard mode (2) it gets 6 & 2 = 2 and the tool is offered.
constexpr int StandardAndExpert = InterfaceModeMask::StandardAndExpert;
constexpr int ExpertOnly = InterfaceModeMask::Expert;

// A dock state of 7 (a toolbar's request without a place of its own) puts
// the toolbar into the top toolbar dock.
constexpr int RequestedAnywhere = 7;

ToolSpec Sep()
{
    ToolSpec spec;
    spec.kind = Separator;
    return spec;
}

// The order of the push_back calls matters: ToolbarsMissingFromSettings walks the tables in this
// order, so a first start builds main, file and palettes in turn. The values of a row follow the
// field order of ToolSpec, and a row that ends at the mask leaves icon false.
std::vector<ToolbarSpec> MakeSpecs()
{
    std::vector<ToolbarSpec> specs;

    ToolbarSpec main{ToolbarPaletteId::Main, "tbmain", 7420, true, 0, {}};
    // The trailing true of the pan tool marks its bitmap as an icon resource, which sends
    // ToolPicture down its icon branch.
    main.tools = {
        {4002, "IDB_MAIN", "TOOL/SELECT", "TOOL/SELECTTIP", Radio, StandardAndExpert},
        {4003, "IDB_LUPA", "TOOL/ZOOM", "TOOL/ZOOMTIP", Radio, Every},
        {4004, "IDI_POSUN", "TOOL/PAN", "TOOL/PANTIP", Radio, Every, true},
        {4001, "IDB_LUPAX", "TOOL/FIT", "TOOL/FITTIP", Check, Every},
        Sep(),
        {4005, "IDB_PRAVITKA", "TOOL/RULERS", "TOOL/RULERSTIP", Check, Every},
        {4006, "IDB_MODEA", "TOOL/QUICK", "TOOL/QUICKTIP", Normal, Every},
        Sep(),
        {3754, "IDB_CUSTMARKS", "TOOL/CUSTOMMARKSVAR", "TOOL/CUSTOMMARKSVARTIP", Check, Every},
        Sep(),
        {4007, "IDB_IMPORT", "TOOL/IMPORT", "TOOL/IMPORTTIP", Normal, Every},
        {4008, "IDB_EXPORT", "TOOL/EXPORT", "TOOL/EXPORTTIP", Normal, Every},
        {4021, "IDB_EXPORTSEP", "TOOL/EXPORTSEPARATE", "TOOL/EXPORTSEPARATETIP", Normal, Every},
        {4009, "IDB_HELP", "TOOL/HELP", "TOOL/HELPTIP", Normal, Every},
    };
    specs.push_back(main);

    ToolbarSpec file{ToolbarPaletteId::File, "tbfile", 7421, true, 0, {}};
    file.tools = {
        {3701, "IDB_NEWIMPO", "TOOL/NEW", "TOOL/NEWTIP", Normal, Every},
        {3702, "IDB_OPENIMPO", "TOOL/OPEN", "TOOL/OPENTIP", Normal, Every},
        {3706, "IDB_OPENTEMP", "TOOL/OPENTEMP", "TOOL/OPENTEMPTIP", Normal, Every},
        {3703, "IDB_SAVEIMPO", "TOOL/SAVE", "TOOL/SAVETIP", Normal, Every},
        {3709, "IDB_SAVETEMP", "TOOL/SAVETEMP", "TOOL/SAVETEMPTIP", Normal, Every},
        {4018, "IDB_LASTIMPO", "TOOL/LASTIMPO", "TOOL/LASTIMPOTIP", Normal, Every},
        {4017, "IDB_LASTTEMP", "TOOL/LASTTEMP", "TOOL/LASTTEMPTIP", Normal, Every},
    };
    specs.push_back(file);

    ToolbarSpec palettes{ToolbarPaletteId::Palettes, "tbpal", 7422, true, 0, {}};
    // An ExpertOnly (4) row misses the other two modes, as 4 & 1 and 4 & 2 are both 0, and is
    // offered in expert mode, where 4 & 4 = 4.
    palettes.tools = {
        {4019, "IDB_TPAGE", "TOOL/PAGES", "TOOL/PAGESTIP", Check, StandardAndExpert},
        {3101, "IDB_TSHEET", "TOOL/SHEET", "TOOL/SHEETTIP", Check, Every},
        {3109, "IDB_TPRESET", "TOOL/PRESETS", "TOOL/PRESETSTIP", Check, Every},
        {3125, "IDB_TTEMPLATES", "TOOL/TEMPLATES", "TOOL/TEMPLATESTIP", Check, Every},
        {3102, "IDB_TMARKS", "TOOL/MARKS", "TOOL/MARKSTIP", Check, Every},
        {3103, "IDB_TREPEAT", "TOOL/REPEAT", "TOOL/REPEATTIP", Check, Every},
        {3106, "IDB_TSCALE", "TOOL/SCALE", "TOOL/SCALETIP", Check, Every},
        {3118, "IDB_BACKSIDE", "TOOL/BACKSIDE", "TOOL/BACKSIDETIP", Check, Every},
        {3104, "IDB_TCORTHICK", "TOOL/CORTHICK", "TOOL/CORTHICKTIP", Check, ExpertOnly},
        {3105, "IDB_TGROUPS", "TOOL/GROUPS", "TOOL/GROUPSTIP", Check, ExpertOnly},
        {3122, "IDB_TPLATE", "TOOL/PLATE", "TOOL/PLATETIP", Check, ExpertOnly},
        {3110, "IDB_TMOREIMPO", "TOOL/MOREIMPO", "TOOL/MOREIMPOTIP", Check, ExpertOnly},
        {3111, "IDB_TMOREASS", "TOOL/MOREASS", "TOOL/MOREASSTIP", Check, ExpertOnly},
        {3126, "IDB_ALIGN", "TOOL/ALIGN", "TOOL/ALIGNTIP", Check, Every},
        {3112, "IDB_TCHECK", "TOOL/CHECK", "TOOL/CHECKTIP", Check, Every},
        {3121, "IDB_DATAIMPORT", "TOOL/DATAIMPORT", "TOOL/DATAIMPORTTIP", Check, Every},
    };
    specs.push_back(palettes);

    // The edit toolbar sits flush in its palette: it is opened on purpose
    // beside the canvas and kept as small as it can be.
    ToolbarSpec edit{ToolbarPaletteId::Edit, "tbtools", 7419, false, -1, {}};
    // With firstStart false this table is skipped by ToolbarsMissingFromSettings, and its border
    // of -1 makes BuildFrom pass 0 instead of a scaled border.
    edit.tools = {
        {4011, "IDB_DELEROW", "TOOL/DELEROW", "TOOL/DELEROWTIP", Normal, Every},
        {4012, "IDB_DELECOL", "TOOL/DELECOL", "TOOL/DELECOLTIP", Normal, Every},
        {4013, "IDB_DUPLROW", "TOOL/DUPLROW", "TOOL/DUPLROWTIP", Normal, Every},
        {4014, "IDB_DUPLCOL", "TOOL/DUPLCOL", "TOOL/DUPLCOLTIP", Normal, Every},
        {4015, "IDB_DELEPOZ", "TOOL/DELETE", "TOOL/DELETETIP", Normal, Every},
        {4010, "IDB_ROT", "TOOL/ROT", "TOOL/ROTTIP", Normal, Every},
    };
    specs.push_back(edit);
    return specs;
}

// The resource name does not tell an icon from a bitmap, so the row's icon flag picks the way of
// loading. FromAscii requires the names in the tables to stay plain 7-bit text.
wxBitmap ToolPicture(const ToolSpec& tool)
{
    if (tool.icon)
        return wxRBitmap(wxString::FromAscii(tool.bitmap), wxRBitmap::IconResource{});
    wxRBitmap picture;
    picture.LoadResource(wxString::FromAscii(tool.bitmap));
    return picture;
}

} // namespace

// The static is initialised at the first call, once even if threads race for it, and is const from
// then on. The pointers FindToolbarSpec returns into it therefore stay valid while the program
// runs.
const std::vector<ToolbarSpec>& ToolbarSpecs()
{
    static const std::vector<ToolbarSpec> specs = MakeSpecs();
    return specs;
}

const ToolbarSpec* FindToolbarSpec(int paletteId)
{
    for (const ToolbarSpec& spec : ToolbarSpecs())
        if (spec.paletteId == paletteId)
            return &spec;
    return nullptr;
}

// A mode of several bits needs all of them: mask 2 with mode 6 gives 2, not 6, and fails. Mode 0
// passes with any mask.
bool IsToolOffered(int mask, int mode)
{
    return (mask & mode) == mode;
}

std::vector<int> ToolbarsMissingFromSettings()
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    // The names read below are relative, so the path has to be set before the loop.
    config.SetPath(wxS("/Tools"));
    std::vector<int> missing;
    for (const ToolbarSpec& spec : ToolbarSpecs())
    {
        if (!spec.firstStart)
            continue;
        const wxString name = wxString::FromAscii(spec.name);
        wxString value;
        // Either entry counts as a saved layout: for "tbmain" the key "tbmainQuick" is tried
        // first, then "tbmain". The text that was read is not looked at.
        if (!config.ReadString(name + wxS("Quick"), &value) && !config.ReadString(name, &value))
            missing.push_back(spec.paletteId);
    }
    return missing;
}

// The pointers are only stored here. The controller may be null for the update methods, which test
// it; editMode is passed on to each toolbar built.
MainToolbars::MainToolbars(wxWindow* frame, CProstredi* controller, EditMode* editMode)
    : frame(frame), controller(controller), editMode(editMode)
{
}

wxVAuiToolBar* MainToolbars::BuildMainToolbar(int dockState)
{
    return Build(ToolbarPaletteId::Main, dockState);
}

wxVAuiToolBar* MainToolbars::BuildFileToolbar(int dockState)
{
    return Build(ToolbarPaletteId::File, dockState);
}

wxVAuiToolBar* MainToolbars::BuildPalettesToolbar(int dockState)
{
    return Build(ToolbarPaletteId::Palettes, dockState);
}

wxVAuiToolBar* MainToolbars::BuildEditToolbar(int dockState)
{
    return Build(ToolbarPaletteId::Edit, dockState);
}

// The dock state applies only to a palette made by this call; one that is already open is returned
// as it stands, wherever it is docked.
wxVAuiToolBar* MainToolbars::Build(int paletteId, int dockState)
{
    const ToolbarSpec* spec = FindToolbarSpec(paletteId);
    if (!spec)
        return nullptr;
    // A palette that is open already keeps its toolbar: a second one of the
    // same id would take over the first one's place in the registry.
    if (wxVAuiToolBar* existing = FindToolbar(paletteId))
        return existing;
    return BuildFrom(*spec, dockState);
}

void MainToolbars::BuildFirstStartToolbars()
{
    // The list is complete before the first toolbar is built, so nothing a build may write to the
    // settings changes which toolbars follow.
    for (int paletteId : ToolbarsMissingFromSettings())
        Build(paletteId, RequestedAnywhere);
}

wxVAuiToolBar* MainToolbars::FindToolbar(int paletteId)
{
    const ToolbarSpec* spec = FindToolbarSpec(paletteId);
    if (!spec)
        return nullptr;
    // An id with no window, or with a window of another class, ends in null through the cast, so
    // callers need a single null test.
    auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(paletteId));
    if (!palette)
        return nullptr;
    return dynamic_cast<wxVAuiToolBar*>(palette->toolbar);
}

void MainToolbars::UpdateToolbars()
{
    // Without a controller the mode is -1, and any mode not above 0 lets each toolbar keep its own
    // mode below.
    const int mode = controller ? controller->GetMode() : -1;
    for (const ToolbarSpec& spec : ToolbarSpecs())
    {
        wxVAuiToolBar* bar = FindToolbar(spec.paletteId);
        if (!bar)
            continue;
        // Rebuilding asks every visible tool for its state again; the mode
        // tool takes the picture of the document's mode on the way.
        bar->SetToolMode(mode > 0 ? mode : bar->GetMode(), 0);
    }
}

void MainToolbars::UpdateToolStates()
{
    const int mode = controller ? controller->GetMode() : -1;
    for (const ToolbarSpec& spec : ToolbarSpecs())
    {
        wxVAuiToolBar* bar = FindToolbar(spec.paletteId);
        if (!bar)
            continue;
        // A toolbar showing mode 2 while the controller is in mode 4 has the wrong set of tools,
        // so it is rebuilt; with equal modes refreshing the states is enough.
        if (mode > 0 && mode != bar->GetMode())
            bar->SetToolMode(mode, 0);
        else
            bar->UpdateToolStates();
    }
}

// The order of the steps counts: the palette comes first because its content panel is the
// toolbar's parent, and the toolbar gets its tools before InitTools arranges them.
wxVAuiToolBar* MainToolbars::BuildFrom(const ToolbarSpec& spec, int dockState)
{
    const int state = dockState == RequestedAnywhere ? DockState::TopToolbar : dockState;
    auto* palette = new wxFrPanel(frame, spec.paletteId, wxS("toolbar"), wxString::FromAscii(spec.name),
                                  wxString(), 0, state, controller, ContentFlag::NoTitle | ContentFlag::Toolbar,
                                  false, nullptr, false, 1, 0, true);
    auto* bar = new wxVAuiToolBar(palette->GetTPanel(), spec.toolbarId, controller, palette, editMode);
    // FindToolbar reads this member, so setting it is what lets Build recognise the open toolbar
    // next time.
    palette->toolbar = bar;
    for (const ToolSpec& tool : spec.tools)
    {
        if (tool.kind == Separator)
            bar->AddTool(0, wxString(), wxNullBitmap, wxString(), wxITEM_SEPARATOR, Every);
        else
            bar->AddTool(tool.id, GetTextForKey(tool.labelKey), ToolPicture(tool), GetTextForKey(tool.tipKey),
                         tool.kind, tool.mask);
    }
    // The saved layout, not the order above, decides which tools show.
    bar->InitTools();
    // The palettes toolbar goes in through the palette, the others straight
    // into its content; both scale the border the same way.
    if (spec.paletteId == ToolbarPaletteId::Palettes)
        palette->AddItem(bar, 0, wxALL, true, false, Every, 0, SubModeRule::None, true, true);
    else
        palette->GetTPanel()->AddItem(bar, spec.border < 0 ? 0 : ScaleForFont(0, 0.8f), true, false, Every, wxALL,
                                      0, SubModeRule::None, true, true);
    // Showing comes last, once the toolbar is filled and placed in the palette.
    palette->ShowPanel(true, false, wxDefaultPosition);
    return bar;
}
