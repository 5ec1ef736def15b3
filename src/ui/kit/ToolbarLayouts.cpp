// The toolbars' layouts in the settings: one "/Tools" entry per toolbar and
// group of editing modes, read when the main window builds the toolbar and
// written when the toolbar goes. Everything between (the customise menu,
// docking, mode switches) changes only the toolbar in memory.

#include "wxVAuiToolBar.h"

#include "PaletteOwner.h"
#include "ToolLayoutSaving.h"
#include "UConfig.h"

namespace
{

constexpr int AutomaticMode = 1;
constexpr int MainToolbar = 7420;
constexpr int FileToolbar = 7421;

const wxChar* const ToolsGroup = wxS("/Tools");

} // namespace

// The automatic mode shares no entry with the other two: it shows fewer
// tools, so a layout made for it would hide too much elsewhere.
wxString wxVAuiToolBar::GetLayoutKey() const
{
    if (configName.empty())
        return wxString();
    return mode == AutomaticMode ? configName + wxS("Quick") : configName;
}

// A user new to the automatic mode starts without the tools that belong to
// the other modes' way of working: the select tool, opening and saving jobs
// by hand and the list of recent jobs.
wxString wxVAuiToolBar::GetDefaultLayout(int forMode) const
{
    if (forMode == AutomaticMode && GetId() == MainToolbar)
        return wxS("o0,t1,4002");
    if (forMode == AutomaticMode && GetId() == FileToolbar)
        return wxS("o0,t1,3702,3703,4018");
    return wxS("o0,t1");
}

void wxVAuiToolBar::ParseLayout(const wxString& value)
{
    if (value.empty())
        return;
    for (ToolBarItem& item : items)
        item.userHidden = false;
    vertical = value.StartsWith(wxS("o1"));
    // The dock the palette stands in decides over the stored orientation.
    if (palette && palette->dockState == DockState::LeftToolbar)
        vertical = true;
    else if (palette && palette->dockState == DockState::TopToolbar)
        vertical = false;
    wxString rest = value.AfterFirst(',');
    showText = rest.StartsWith(wxS("t1"));
    rest = rest.AfterFirst(',');
    while (!rest.empty())
    {
        const wxString part = rest.BeforeFirst(',');
        long id = 0;
        if (part.ToLong(&id, 10))
        {
            for (ToolBarItem& item : items)
                if (item.layoutId == id)
                {
                    item.userHidden = true;
                    break;
                }
        }
        rest = rest.AfterFirst(',');
    }
    UpdateVariableMarksTool();
}

wxString wxVAuiToolBar::FormatLayout() const
{
    wxString value = vertical ? wxS("o1,") : wxS("o0,");
    value += showText ? wxS("t1") : wxS("t0");
    for (const ToolBarItem& item : items)
        if (item.userHidden)
            value += wxString::Format(",%i", item.layoutId);
    return value;
}

bool wxVAuiToolBar::LoadLayout()
{
    const wxString key = GetLayoutKey();
    wxString value;
    bool stored = false;
    if (!key.empty())
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.SetPath(ToolsGroup);
        stored = config.ReadString(key, &value);
    }
    ParseLayout(stored ? value : GetDefaultLayout(mode));
    return stored;
}

void wxVAuiToolBar::SaveLayout()
{
    const wxString key = GetLayoutKey();
    if (key.empty() || !IsToolLayoutSavingEnabled() || settingsReadOnly.load())
        return;
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.SetPath(ToolsGroup);
    config.WriteString(key, FormatLayout());
}
