#pragma once

// A frame with a controller over a small job, for the tests of the main
// window's menus, command states and dispatch: one imposition of a 2 x 2
// grid, one page group of three pages, the English texts.

#include "KitTestApp.h"
#include "StubMainWindow.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DocumentData.h"
#include "LengthUnit.h"
#include "MainMenus.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SourceFileInfo.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>

// Readable texts in the failure messages.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

namespace mainframe_test
{

// The window side the controller drives; records the refreshes.
class FrameStandIn : public StubMainWindow
{
public:
    FrameStandIn() { toolState = 3; }
    void RefreshViews(bool, bool, bool, bool, bool) override { ++refreshes; }
    void ToggleTemporaryMode(bool on, wxWindow*) override { temporaryModes.push_back(on); }

    std::vector<bool> temporaryModes;
    int refreshes = 0;
};

inline CSkupMont& Job(CProstredi& c)
{
    return static_cast<DocumentData&>(c.GetDocument()).GetOwnSkupMont();
}

inline PageGroups& Groups(CProstredi& c)
{
    return static_cast<DocumentData&>(c.GetDocument()).GetOwnPageGroups();
}

class MainframeTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    MainframeTest()
    {
        controller = std::make_unique<CProstredi>(&window, UnitMillimetre, UnitPoint);
        controller->asksave = false;
        // The shortcut table as the settings give it (none stored: empty).
        controller->RebuildAccelerators();
        PageGroups& groups = Groups(*controller);
        groups.AddGroup(0);
        groups.SetCurrentGroupId(0);
        Montaz& current = Current();
        current.SetGridSize(2, 2, false, nullptr);
        SetMode(2);
    }
    ~MainframeTest() override
    {
        menus.reset();
        controller.reset();
    }

    Montaz& Current() { return *Job(*controller).GetCurrentMontaz(); }

    void AddPages(int group, int count)
    {
        PageGroups& groups = Groups(*controller);
        if (!groups.HasGroup(group))
            groups.AddGroup(group);
        for (int p = 1; p <= count; ++p)
            groups.FindGroup(group).InsertPage(0, SourcePage(wxS("a.pdf"), p), p - 1);
    }

    void SetMode(int mode) { controller->GetDocument().SetMode(mode, true); }

    // Menus over the frame, with the bar built for the current mode.
    MainMenus& BuildMenus(MainMenuHooks hooks = {})
    {
        menus = std::make_unique<MainMenus>(*window.frame, *controller, std::move(hooks));
        menus->BuildMenuBar();
        return *menus;
    }

    wxMenuBar* Bar() { return window.frame->GetMenuBar(); }

    // The item with the id anywhere in the bar, null when none.
    wxMenuItem* BarItem(int id) { return Bar() ? Bar()->FindItem(id) : nullptr; }

    FrameStandIn window;
    std::unique_ptr<CProstredi> controller;
    std::unique_ptr<MainMenus> menus;
};

// The items of a menu in order: ids, "-" for separators, submenus without
// an id of their own by their label, the content of submenus in brackets.
inline std::string Outline(const wxMenu& menu)
{
    std::string out;
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        if (!out.empty())
            out += ' ';
        if (item->IsSeparator())
            out += '-';
        else if (item->GetId() < 0 || item->GetId() == wxID_ANY)
            out += item->GetItemLabelText().ToStdString();
        else
            out += std::to_string(item->GetId());
        if (const wxMenu* sub = item->GetSubMenu())
            out += "[" + Outline(*sub) + "]";
    }
    return out;
}

inline std::string Outline(const wxMenuBar& bar)
{
    std::string out;
    for (size_t i = 0; i < bar.GetMenuCount(); ++i)
        out += bar.GetMenuLabelText(i).ToStdString() + ": " + Outline(*bar.GetMenu(i)) + "\n";
    return out;
}

// Separators first, last or after another separator, in the menu and its
// submenus, as a readable list; empty when there is none.
inline std::string BadSeparators(const wxMenu& menu, const std::string& where)
{
    std::string out;
    bool previous = true;
    size_t index = 0;
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        if (item->IsSeparator() && previous)
            out += where + " at " + std::to_string(index) + "; ";
        previous = item->IsSeparator();
        if (const wxMenu* sub = item->GetSubMenu())
            out += BadSeparators(*sub, where + ">" + item->GetItemLabelText().ToStdString());
        ++index;
    }
    if (menu.GetMenuItemCount() > 0 && previous)
        out += where + " last; ";
    return out;
}

} // namespace mainframe_test
