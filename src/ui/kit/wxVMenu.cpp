/*
 * Builds menu items whose label is cut at the first tab, with the key handed over separately.
 * Appends and inserts let the toolkit make or add the item and pass the result through Placed,
 * which looks up the key and attaches it. Relabelling ends in Placed too, so label and key are
 * renewed together. The menu font at the end is separate file-wide state that the menus here do
 * not read.
 */
#include "wxVMenu.h"

#include "Accel.h"
#include "GtkScreen.h"

namespace
{

// A text without a tab comes back whole.
wxString LabelBeforeTab(const wxString& text)
{
    return text.BeforeFirst(wxS('\t'));
}

// "Open\tCtrl+O" with the key "F3" gives "Open\tF3"; with an empty key it gives "Open".
wxString LabelWithKey(const wxString& text, const wxString& key)
{
    wxString label = LabelBeforeTab(text);
    if (!key.empty())
        label << wxS('\t') << key;
    return label;
}

// The menu font and whether menus use it. GUI thread only.
wxFont MenuFont;
bool MenuFontOn = false;

} // namespace

wxVMenu::wxVMenu() = default;

wxVMenu::wxVMenu(const Accel* shortcuts, bool firstList)
    : m_shortcuts(shortcuts), m_firstList(firstList)
{
}

wxString wxVMenu::GetLabelWithShortcut(const wxString& text, int id) const
{
    if (!ShowsKeys())
        return LabelBeforeTab(text);
    // The two flags are opposites, so exactly one of the table's lists is asked.
    return LabelWithKey(text, m_shortcuts->GetShortcutText(m_firstList, !m_firstList, id));
}

// A null item passes straight through, so callers can wrap a toolkit call without checking its
// result first.
wxMenuItem* wxVMenu::Placed(wxMenuItem* item, int shortcutId)
{
    if (item == nullptr)
        return nullptr;
    const int command = shortcutId >= 0 ? shortcutId : item->GetId();
    // While keys are hidden the binding stays as constructed, and ShowMenuItemKey is still called
    // with it.
    AccelBinding binding;
    if (ShowsKeys())
        m_shortcuts->GetShortcutBinding(m_firstList, !m_firstList, command, binding);
    // A key code of 0 takes away a key shown before.
    ShowMenuItemKey(item, binding.GetKeyCode(), binding.GetFlags());
    return item;
}

// The item must not be null: it is used unchecked, and both callers test it first.
void wxVMenu::Relabel(wxMenuItem* item, const wxString& text, int shortcutId)
{
    const int command = shortcutId >= 0 ? shortcutId : item->GetId();
    // The key goes beside the label, never into it (see the class).
    item->SetItemLabel(LabelBeforeTab(GetLabelWithShortcut(text, command)));
    Placed(item, shortcutId);
}

wxMenuItem* wxVMenu::Append(wxMenuItem* item)
{
    if (item == nullptr)
        return nullptr;
    // The cut comes before the item joins the menu, so GTK gets no accelerator text from it.
    item->SetItemLabel(LabelBeforeTab(item->GetItemLabel()));
    return Placed(wxMenu::Append(item), -1);
}

wxMenuItem* wxVMenu::Append(int id, const wxString& text, wxMenu* submenu, const wxString& help)
{
    return Placed(wxMenu::Append(id, LabelBeforeTab(text), submenu, help), -1);
}

wxMenuItem* wxVMenu::Append(int id, const wxString& text, const wxString& help, wxItemKind kind,
                            int shortcutId)
{
    return Placed(wxMenu::Append(id, LabelBeforeTab(text), help, kind), shortcutId);
}

wxMenuItem* wxVMenu::AppendCheckItem(int id, const wxString& text, const wxString& help)
{
    return Append(id, text, help, wxITEM_CHECK);
}

wxMenuItem* wxVMenu::AppendRadioItem(int id, const wxString& text, const wxString& help)
{
    return Append(id, text, help, wxITEM_RADIO);
}

wxMenuItem* wxVMenu::Insert(size_t pos, int id, const wxString& text, wxMenu* submenu,
                            const wxString& help)
{
    // With three items, position 3 passes and 4 returns before an item is made.
    if (pos > GetMenuItemCount())
        return nullptr;
    return Placed(wxMenu::Insert(pos, id, LabelBeforeTab(text), submenu, help), -1);
}

wxMenuItem* wxVMenu::Insert(size_t pos, int id, const wxString& text, const wxString& help,
                            wxItemKind kind)
{
    if (pos > GetMenuItemCount())
        return nullptr;
    return Placed(wxMenu::Insert(pos, id, LabelBeforeTab(text), help, kind), -1);
}

wxMenuItem* wxVMenu::InsertRadioItem(size_t pos, int id, const wxString& text,
                                     const wxString& help)
{
    return Insert(pos, id, text, help, wxITEM_RADIO);
}

wxMenuItem* wxVMenu::InsertCheckItem(size_t pos, int id, const wxString& text,
                                     const wxString& help)
{
    return Insert(pos, id, text, help, wxITEM_CHECK);
}

void wxVMenu::SetDirectLabel(int id, const wxString& text)
{
    if (wxMenuItem* item = FindChildItem(id))
        Relabel(item, text, -1);
}

void wxVMenu::SetLabel(int id, const wxString& text)
{
    // An item found in a submenu still gets its key from this menu's table and list, not from the
    // submenu's.
    if (wxMenuItem* item = FindItem(id))
        Relabel(item, text, -1);
}

wxString GetLabelWithShortcut(const wxString& text, int id, const Accel* shortcuts)
{
    if (shortcuts == nullptr)
        return LabelBeforeTab(text);
    return LabelWithKey(text, shortcuts->GetShortcutText(true, false, id));
}

void SetMenuFont(const wxFont& font)
{
    // Stored before any check, so GetMenuFont returns the last font set even while IsMenuFontOn is
    // false.
    MenuFont = font;
    if (!font.IsOk())
    {
        // Nothing to draw with: the items keep the system's menu font.
        MenuFontOn = false;
        return;
    }
    const int setting = font.GetPointSize();
    // A setting of 7 becomes 8, 10 stays 10 and 11 becomes 12; 9 turns the font off and leaves its
    // size alone.
    MenuFontOn = setting != 8 && setting != 9;
    if (MenuFontOn)
        MenuFont.SetPointSize(setting == 10 ? 10 : setting + 1);
}

bool IsMenuFontOn()
{
    return MenuFontOn;
}

wxFont GetMenuFont()
{
    return MenuFont;
}
