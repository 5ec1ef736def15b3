#pragma once

#include <wx/font.h>
#include <wx/menu.h>

class Accel;

// A menu whose items show the user's current shortcut keys. The shortcuts
// are user-defined, so whatever key text a caller writes after a tab in a
// label is dropped and the key the shortcut table now holds for the item's
// command is shown instead.
//
// GTK would register the text after a tab as an accelerator, so an item gets
// only the text before the tab and the key is drawn beside it by its label
// alone: pressing it runs nothing through the menu. Keys run their commands
// through the shortcut dispatcher, which first lets a focused field keep
// them, so a command never runs twice and never while a field keeps its key.
class wxVMenu : public wxMenu
{
public:
    // A menu without shortcut keys.
    wxVMenu();
    // Keys from the table's first binding list when firstList is true, else
    // from its second. The table is not owned and must outlive the menu's
    // labelling calls.
    wxVMenu(const Accel* shortcuts, bool firstList);

    // Each builds the item with the label GetLabelWithShortcut gives for its
    // id (for the shortcut id's command where one is given, -1 meaning the
    // item's own) and shows that command's key beside it.
    virtual wxMenuItem* Append(wxMenuItem* item);
    virtual wxMenuItem* Append(int id, const wxString& text, wxMenu* submenu,
                               const wxString& help = wxEmptyString);
    virtual wxMenuItem* Append(int id, const wxString& text, const wxString& help = wxEmptyString,
                               wxItemKind kind = wxITEM_NORMAL, int shortcutId = -1);
    virtual wxMenuItem* AppendCheckItem(int id, const wxString& text,
                                        const wxString& help = wxEmptyString);
    virtual wxMenuItem* AppendRadioItem(int id, const wxString& text,
                                        const wxString& help = wxEmptyString);
    // The inserts append when pos is the item count and add nothing (null)
    // when it is beyond it.
    virtual wxMenuItem* Insert(size_t pos, int id, const wxString& text, wxMenu* submenu,
                               const wxString& help = wxEmptyString);
    virtual wxMenuItem* Insert(size_t pos, int id, const wxString& text,
                               const wxString& help = wxEmptyString, wxItemKind kind = wxITEM_NORMAL);
    virtual wxMenuItem* InsertRadioItem(size_t pos, int id, const wxString& text,
                                        const wxString& help = wxEmptyString);
    virtual wxMenuItem* InsertCheckItem(size_t pos, int id, const wxString& text,
                                        const wxString& help = wxEmptyString);
    // Relabels an item of this menu itself (not of its submenus).
    virtual void SetDirectLabel(int id, const wxString& text);

    // Relabels the first item with the id in item order, looking into the
    // submenus too; nothing when no item has it.
    void SetLabel(int id, const wxString& text);

    // The text before its first tab, then a tab and the key text of the
    // command from this menu's list, unless the menu has no table, hides its
    // shortcuts or the command has no key.
    wxString GetLabelWithShortcut(const wxString& text, int id) const;

    void SetHideShortcuts(bool hide) { m_hideShortcuts = hide; }
    bool HidesShortcuts() const { return m_hideShortcuts; }

private:
    wxMenuItem* Placed(wxMenuItem* item, int shortcutId);
    void Relabel(wxMenuItem* item, const wxString& text, int shortcutId);
    bool ShowsKeys() const { return m_shortcuts != nullptr && !m_hideShortcuts; }

    const Accel* m_shortcuts = nullptr;
    bool m_firstList = true;
    bool m_hideShortcuts = false;
};

// The same label rule for callers without a menu, from the table's first
// list; no key text when shortcuts is null.
wxString GetLabelWithShortcut(const wxString& text, int id, const Accel* shortcuts);

// The menu font, set once by the main window with its interface font (whose
// point size is the font size setting). At 8 or 9 points menus keep the
// system's font; otherwise they would use this font one point larger, except
// that 10 points stays 10. An invalid font leaves the system's font.
//
// No menu item is drawn by the program on this platform, so the font is
// kept for what asks for it and not applied to the items.
void SetMenuFont(const wxFont& font);
bool IsMenuFontOn();
wxFont GetMenuFont();
