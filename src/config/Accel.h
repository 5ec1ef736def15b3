#pragma once

#include "AccFunctions.h"

#include <vector>

#include <wx/accel.h>
#include <wx/string.h>

class UConfig;

// A binding is one accelerator entry: modifier flags (1 Alt, 2 Ctrl, 4 Shift,
// added up), the toolkit's key code and the command id the key sends.
using AccelBinding = wxAcceleratorEntry;
using AccelBindings = std::vector<AccelBinding>;

// The user's keyboard shortcuts, in two ordered lists: the main list (valid in
// the main window) and the page list (valid in the page strip). A command may
// be bound in either list or both, to several keys. The order of a list is
// the order of its accelerator table and of every search.
//
// Stored in the settings group "/Shortcuts", one entry per binding: the names
// "0", "1", ... (main list first) and the value "command,list,key,flags" with
// list 0 for the main list and 1 for the page list.
class Accel
{
public:
    // Reads the stored bindings, or gives the defaults when none are stored.
    // Stored bindings from before the page strip had arrow-key bindings get
    // them added.
    Accel();
    // The given lists, without touching the settings.
 Accel(const AccelBindings& mainEntries, const AccelBindings& pageEntries);
    virtual ~Accel() = default;
    Accel(const Accel&) = default;
    Accel& operator=(const Accel&) = default;

    // Clears both lists and reads "/Shortcuts". Values that do not parse or
    // name a command outside the catalogue (a null catalogue means the full
    // one) are skipped; each list gets plain F1 for help when it lacks any F1
    // binding of help. True when the group had at least one entry.
    bool Load(UConfig& config, const AccFunctions* catalogue);
    // Replaces "/Shortcuts" by the bindings; true when every write succeeded.
    bool Save(UConfig& config) const;

    // Both lists back to the default bindings of the commands in the catalogue.
    void SetDefaults(const AccFunctions& catalogue);
    // The page list's arrow keys (selection moves), where missing.
    void AddPageArrowKeys(const AccFunctions& catalogue);

    // In each chosen list: removes whatever the key combination was bound to,
    // then appends the binding.
    void Bind(bool main, bool page, const AccelBinding& binding);
    // In each chosen list: removes the bindings equal to this one.
    void Unbind(bool main, bool page, const AccelBinding& binding);
    // Removes every binding of the command from both lists.
    void RemoveCommand(int command);

    // Copies of the command's bindings, main list first.
    AccelBindings GetBindings(bool main, bool page, int command) const;
    // The command of the first binding with these flags and key code, the main
    // list searched before the page list; -1 when none.
    int FindCommand(bool main, bool page, int flags, int keyCode) const;
    // The shortcut to show beside a menu item: a binding whose text starts
    // with "Num" is shown only when the list has no other for the command.
    wxString GetShortcutText(bool main, bool page, int command) const;
    // The same text, with the binding it names (a default binding, key code
    // 0, when the text is empty).
    wxString GetShortcutBinding(bool main, bool page, int command, AccelBinding& binding) const;

    wxAcceleratorTable GetMainTable() const;
    wxAcceleratorTable GetPageTable() const;
    // The main table without the bindings of the two extras' key combinations,
    // followed by the two extras.
    wxAcceleratorTable GetMainTableWith(const AccelBinding& first, const AccelBinding& second) const;

    const AccelBindings& GetMainEntries() const { return m_mainEntries; }
    const AccelBindings& GetPageEntries() const { return m_pageEntries; }

private:
    AccelBindings m_mainEntries;
    AccelBindings m_pageEntries;
};

// Appends a copy of the binding when its command is in the catalogue (or is
// the temporary-tool command) and the list lacks an equal binding.
void AddBindingIfMissing(AccelBindings& list, const AccFunctions& catalogue, const AccelBinding& binding);

// The text of a key combination: "Alt+", "Ctrl+", "Shift+" (in that order)
// before the key's name, then the main and page suffix texts when asked for.
// Empty when the key has no name. notPagingKey is false for Home, End, PgUp,
// PgDn and their numeric-pad forms Num PgUp and Num PgDn, true otherwise.
wxString GetKeyText(int keyCode, bool shift, bool ctrl, bool alt, bool mainSuffix, bool pageSuffix,
                    bool& notPagingKey);
// GetKeyText for the shortcut editor; assignable is false for Space and F1,
// which keep their own roles.
wxString GetEditorKeyText(int keyCode, bool shift, bool ctrl, bool alt, bool mainSuffix, bool pageSuffix,
                          bool& notPagingKey, bool& assignable);
