/*
 * Keeps two lists of keyboard bindings, main and page, and turns them into accelerator tables and
 * shortcut texts. The default constructor loads them from the configuration and falls back to the
 * built-in defaults when nothing is stored. Loading and defaults admit only commands that pass a
 * check against the catalogue, so that must be filled first; Bind takes what it is given. Searches
 * run through a list in order, so position decides which of several matches counts.
 */
#include "Accel.h"

#include "TextTable.h"
#include "UConfig.h"
#include "VersionText.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace
{

const wxString ShortcutsGroup = wxS("/Shortcuts");

constexpr int HelpCommand = 5604;
constexpr int KeyF1 = 340;

struct DefaultBinding
{
    // A sum of the wxACCEL_ bits, 1 for Alt, 2 for Ctrl and 4 for Shift, so {6, 90, 5603} puts
    // Ctrl+Shift+Z on command 5603.
    int flags;
    int keyCode;
    int command;
};

// The order within a command matters, because the first suitable entry is the one shown: 3718 has
// Ctrl+G before Ctrl+E, so menus show Ctrl+G.
constexpr DefaultBinding MainDefaults[] = {
    {2, 90, 5602},   {6, 90, 5603},   {2, 89, 5603},   {2, 335, 5229},  {2, 388, 5229}, {2, 337, 5228},
    {2, 390, 5228},  {2, 48, 5234},   {2, 324, 5234},  {2, 65, 3726},   {2, 68, 3727},  {0, 127, 3728},
    {0, 313, 5240},  {0, 312, 5243},  {2, 313, 5239},  {2, 312, 5244},  {0, 366, 5241}, {0, 367, 5242},
    {2, 366, 5246},  {2, 367, 5245},  {1, 343, 3705},  {2, 71, 3718},   {2, 69, 3718},  {2, 73, 3723},
    {6, 73, 3715},   {2, 81, 3705},   {2, 78, 3701},   {2, 79, 3702},   {2, 83, 3703},  {6, 83, 3704},
    {2, 82, 3729},   {6, 82, 3730},   {2, 32, 5251},   {3, 32, 5251},   {0, 32, 5251},  {0, 340, 5604},
};

// The same keys may mean another command in this list: Ctrl+A is 5615 here and 3726 in the main
// list.
constexpr DefaultBinding PageDefaults[] = {
    {2, 90, 5602},  {6, 90, 5603},  {2, 89, 5603},  {2, 65, 5615},  {2, 68, 5616},  {1, 343, 3705},
    {2, 335, 5229}, {2, 388, 5229}, {2, 337, 5228}, {2, 390, 5228}, {2, 48, 5234},  {2, 324, 5234},
    {0, 127, 5624}, {2, 32, 5251},  {3, 32, 5251},  {0, 32, 5251},  {2, 78, 3701},  {2, 79, 3702},
    {2, 83, 3703},  {6, 83, 3704},  {2, 71, 3718},  {2, 69, 3718},  {2, 73, 3723},  {6, 73, 3715},
    {2, 81, 3705},  {2, 82, 3729},  {6, 82, 3730},  {0, 340, 5604},
};

// Left, Right, Up, Down to the page strip's selection moves.
constexpr DefaultBinding PageArrowKeys[] = {
    {0, 314, 9201}, {0, 316, 9203}, {0, 315, 9202}, {0, 317, 9204}};

// Ignores the command, which is what Bind needs to find the present owner of a key combination.
bool SameKeys(const AccelBinding& a, const AccelBinding& b)
{
    return a.GetFlags() == b.GetFlags() && a.GetKeyCode() == b.GetKeyCode();
}

// Duplicates are judged by this stricter test, so loading keeps two commands stored on the same
// keys, and FindCommand then returns the first.
bool SameBinding(const AccelBinding& a, const AccelBinding& b)
{
    return SameKeys(a, b) && a.GetCommand() == b.GetCommand();
}

bool HasBinding(const AccelBindings& list, const AccelBinding& binding)
{
    return std::any_of(list.begin(), list.end(), [&](const AccelBinding& b) { return SameBinding(b, binding); });
}

bool IsBindable(const AccFunctions& catalogue, int command)
{
    return command == TemporaryToolCommand || catalogue.Contains(command);
}

// A complete base-10 integer that fits 32 bits; leading blanks and a sign are
// allowed, nothing may follow the digits.
bool ParseWholeInt(const wxString& text, int& value)
{
    long parsed = 0;
    // Where long has 64 bits, a text such as "3000000000" converts without error and has to be
    // refused by the range test.
    if (!text.ToLong(&parsed, 10) || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

struct StoredBinding
{
    int command = 0;
    bool page = false;
    int keyCode = 0;
    int flags = 0;
};

// "command,list,key,flags"; the value is cut at its first three commas.
bool ParseStoredBinding(const wxString& value, StoredBinding& out)
{
    wxString parts[4];
    wxString rest = value;
    // "5604,1,340,0" is split into command 5604, page list, key 340 and no modifiers. A further
    // comma would stay in the last part and make its number parse fail, so five fields are
    // refused.
    for (int i = 0; i < 3; ++i)
    {
        const int comma = rest.Find(',');
        if (comma == wxNOT_FOUND)
            return false;
        parts[i] = rest.Left(static_cast<size_t>(comma));
        rest = rest.Mid(static_cast<size_t>(comma) + 1);
    }
    parts[3] = rest;

    int list = 0;
    // On failure some fields of out may already be written, so the caller must not use it then.
    if (!ParseWholeInt(parts[0], out.command) || !ParseWholeInt(parts[1], list) ||
        !ParseWholeInt(parts[2], out.keyCode) || !ParseWholeInt(parts[3], out.flags))
        return false;
    out.page = list != 0;
    return true;
}

// Accepts F1 with whatever modifiers, so a list that has help on Shift+F1 does not get plain F1 as
// well.
void AddHelpIfMissing(AccelBindings& list, const AccFunctions& catalogue)
{
    const bool hasHelpF1 = std::any_of(list.begin(), list.end(), [](const AccelBinding& b) {
        return b.GetCommand() == HelpCommand && b.GetKeyCode() == KeyF1;
    });
    if (!hasHelpF1 && catalogue.Contains(HelpCommand))
        list.emplace_back(0, KeyF1, HelpCommand);
}

void AddDefaults(AccelBindings& list, const AccFunctions& catalogue, const DefaultBinding* first,
                 const DefaultBinding* last)
{
    for (const DefaultBinding* d = first; d != last; ++d)
        AddBindingIfMissing(list, catalogue, AccelBinding(d->flags, d->keyCode, d->command));
}

void RemoveIf(AccelBindings& list, const std::function<bool(const AccelBinding&)>& match)
{
    // remove_if keeps the remaining bindings in their order, on which the first-match searches
    // depend.
    list.erase(std::remove_if(list.begin(), list.end(), match), list.end());
}

wxAcceleratorTable MakeTable(const AccelBindings& list)
{
    // The data pointer of an empty vector may be null, so the array constructor is not used for
    // it.
    if (list.empty())
        return wxAcceleratorTable();
    return wxAcceleratorTable(static_cast<int>(list.size()), list.data());
}

// The first binding of the command whose text does not start with "Num",
// else its first binding, with that binding's text; false when it has none.
bool ShortcutBindingIn(const AccelBindings& list, int command, AccelBinding& binding, wxString& text)
{
    bool found = false;
    for (const AccelBinding& b : list)
    {
        if (b.GetCommand() != command)
            continue;
        const int flags = b.GetFlags();
        bool notPaging = true;
        const wxString keyText = GetKeyText(b.GetKeyCode(), (flags & wxACCEL_SHIFT) != 0,
                                            (flags & wxACCEL_CTRL) != 0, (flags & wxACCEL_ALT) != 0, false,
                                            false, notPaging);
        if (!keyText.StartsWith(wxS("Num")))
        {
            // A key without a name gives an empty text, which also ends the search here;
            // GetShortcutBinding tests for that.
            binding = b;
            text = keyText;
            return true;
        }
        if (!found)
        {
            binding = b;
            text = keyText;
            found = true;
        }
    }
    return found;
}

// Codes are wxWidgets key codes, and below 256 they are characters. The switch runs before the
// ranges, so 127 gives "Delete" and does not reach the character range. An unnamed key gives an
// empty text.
wxString KeyName(int keyCode)
{
    static const wxChar* const FunctionKeys[] = {wxS("F1"), wxS("F2"), wxS("F3"),  wxS("F4"),
                                                 wxS("F5"), wxS("F6"), wxS("F7"),  wxS("F8"),
                                                 wxS("F9"), wxS("F10"), wxS("F11"), wxS("F12")};
    switch (keyCode)
    {
    case 8:
        return GetText(TXT_SHORTCUT_BACKSPACE);
    case 32:
        return GetText(TXT_SHORTCUT_SPACE);
    case 127:
        return wxS("Delete");
    case 305:
        return wxS("Clear");
    case 312:
        return wxS("End");
    case 313:
        return wxS("Home");
    case 314:
        return wxS("Left");
    case 315:
        return wxS("Up");
    case 316:
        return wxS("Right");
    case 317:
        return wxS("Down");
    case 322:
        return wxS("Insert");
    case 334:
        return wxS("*");
    case 335:
        return wxS("+");
    case 337:
        return wxS("-");
    case 338:
        return wxS(",");
    case 339:
        return wxS("/");
    case 366:
        return wxS("PgUp");
    case 367:
        return wxS("PgDn");
    case 368:
        return wxS("Num ") + GetText(TXT_SHORTCUT_SPACE);
    case 375:
        return wxS("Num Home");
    case 376:
        return wxS("Num Left");
    case 377:
        return wxS("Num Up");
    case 378:
        return wxS("Num Right");
    case 379:
        return wxS("Num Down");
    case 380:
        return wxS("Num PgUp");
    case 381:
        return wxS("Num PgDn");
    case 382:
        return wxS("Num End");
    case 384:
        return wxS("Num Insert");
    case 385:
        return wxS("Num Delete");
    case 387:
        return wxS("Num *");
    case 388:
        return wxS("Num +");
    case 390:
        return wxS("Num -");
    case 391:
        return wxS("Num ,");
    case 392:
        return wxS("Num /");
    default:
        break;
    }
    // Keypad digits: 326 - 324 gives "Num 2".
    if (keyCode >= 324 && keyCode <= 333)
        return wxString::Format(wxS("Num %i"), keyCode - 324);
    // The range matches the array exactly, from 340 at index 0 ("F1") to 351 at index 11 ("F12").
    if (keyCode >= 340 && keyCode <= 351)
        return FunctionKeys[keyCode - 340];
    if (keyCode >= 371 && keyCode <= 374)
        return wxString::Format(wxS("Num F%i"), keyCode - 370);
    // Letters are shown as capitals, so 97 and 65 both read "A".
    if (keyCode >= 33 && keyCode <= 254)
        return wxString(wxUniChar(static_cast<unsigned>(keyCode))).Upper();
    return wxString();
}

} // namespace

Accel::Accel()
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    AccFunctions catalogue;
    FillAccFunctions(catalogue, true);
    // Load reports whether the group had entries, so defaults come in only when nothing was
    // stored, not when the stored entries were unusable.
    if (Load(config, &catalogue))
    {
        wxString version = wxS("1.0.0.0");
        config.ReadString(wxS("/Main/Version"), &version);
        // The page strip got its arrow-key bindings in this version; older
        // stored sets lack them.
        if (IsVersionOlder(version, wxS("2.0.0.16750")))
            AddPageArrowKeys(catalogue);
    }
    else
    {
        // Load may already have added the help key to both lists; SetDefaults clears them before
        // filling.
        SetDefaults(catalogue);
    }
}

Accel::Accel(const AccelBindings& mainEntries, const AccelBindings& pageEntries)
    : m_mainEntries(mainEntries), m_pageEntries(pageEntries)
{
}

bool Accel::Load(UConfig& config, const AccFunctions* catalogue)
{
    // Declared at function level because catalogue may point to it until the end.
    AccFunctions filled;
    if (!catalogue)
    {
        FillAccFunctions(filled, true);
        catalogue = &filled;
    }

    m_mainEntries.clear();
    m_pageEntries.clear();
    config.SetPath(ShortcutsGroup);

    bool anyEntry = false;
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(name, cookie); more; more = config.GetNextEntry(name, cookie))
    {
        // Set before the entry is examined, so an entry that is skipped below still counts as
        // stored.
        anyEntry = true;
        wxString value;
        StoredBinding stored;
        if (!config.ReadString(name, &value) || !ParseStoredBinding(value, stored))
            continue;
        // Commands that the catalogue no longer lists are dropped one by one, and the other
        // entries still load.
        if (!IsBindable(*catalogue, stored.command))
            continue;
        AccelBindings& list = stored.page ? m_pageEntries : m_mainEntries;
        const AccelBinding binding(stored.flags, stored.keyCode, stored.command);
        if (!HasBinding(list, binding))
            list.push_back(binding);
    }

    AddHelpIfMissing(m_mainEntries, *catalogue);
    AddHelpIfMissing(m_pageEntries, *catalogue);
    return anyEntry;
}

bool Accel::Save(UConfig& config) const
{
    bool ok = true;
    // Entries are numbered afresh, so the old group must go first: saving 8 over 10 would
    // otherwise leave "8" and "9" to be loaded again.
    if (config.HasGroup(ShortcutsGroup))
        ok = config.DeleteGroup(ShortcutsGroup);
    config.SetPath(ShortcutsGroup);

    // Runs on across both lists, since they share one group: after three main entries named 0 to
    // 2, the first page entry is named 3.
    int number = 0;
    const auto writeList = [&](const AccelBindings& list, int listValue) {
        for (const AccelBinding& b : list)
        {
            const wxString value = wxString::Format(wxS("%i,%i,%i,%i"), b.GetCommand(), listValue,
                                                    b.GetKeyCode(), b.GetFlags());
            // The write stands before && ok, so later entries are still written after a failure,
            // and the result stays false.
            ok = config.WriteString(wxString::Format(wxS("%i"), number++), value) && ok;
        }
    };
    writeList(m_mainEntries, 0);
    writeList(m_pageEntries, 1);
    return ok;
}

void Accel::SetDefaults(const AccFunctions& catalogue)
{
    m_mainEntries.clear();
    m_pageEntries.clear();
    AddDefaults(m_mainEntries, catalogue, std::begin(MainDefaults), std::end(MainDefaults));
    AddDefaults(m_pageEntries, catalogue, std::begin(PageDefaults), std::end(PageDefaults));
    AddPageArrowKeys(catalogue);
}

void Accel::AddPageArrowKeys(const AccFunctions& catalogue)
{
    for (const DefaultBinding& d : PageArrowKeys)
    {
        const AccelBinding binding(d.flags, d.keyCode, d.command);
        // Appended at the end, so when a stored set already uses an arrow key for another command,
        // FindCommand still returns that one. Running this twice adds nothing.
        if (catalogue.Contains(d.command) && !HasBinding(m_pageEntries, binding))
            m_pageEntries.push_back(binding);
    }
}

void Accel::Bind(bool main, bool page, const AccelBinding& binding)
{
    const auto bindIn = [&](AccelBindings& list) {
        // Takes the keys from whichever command had them, so that the new binding is their only
        // owner in this list. Other bindings of the same command stay.
        RemoveIf(list, [&](const AccelBinding& b) { return SameKeys(b, binding); });
        list.push_back(binding);
    };
    if (main)
        bindIn(m_mainEntries);
    if (page)
        bindIn(m_pageEntries);
}

void Accel::Unbind(bool main, bool page, const AccelBinding& binding)
{
    // Keys and command must both match, so nothing is removed when the keys have since gone to
    // another command.
    const auto same = [&](const AccelBinding& b) { return SameBinding(b, binding); };
    if (main)
        RemoveIf(m_mainEntries, same);
    if (page)
        RemoveIf(m_pageEntries, same);
}

void Accel::RemoveCommand(int command)
{
    const auto ofCommand = [command](const AccelBinding& b) { return b.GetCommand() == command; };
    RemoveIf(m_mainEntries, ofCommand);
    RemoveIf(m_pageEntries, ofCommand);
}

AccelBindings Accel::GetBindings(bool main, bool page, int command) const
{
    AccelBindings found;
    // Main bindings come before page bindings, and one that stands in both lists is returned
    // twice.
    const auto collect = [&](const AccelBindings& list) {
        for (const AccelBinding& b : list)
            if (b.GetCommand() == command)
                found.push_back(b);
    };
    if (main)
        collect(m_mainEntries);
    if (page)
        collect(m_pageEntries);
    return found;
}

int Accel::FindCommand(bool main, bool page, int flags, int keyCode) const
{
    // The command 0 is only a filler, as SameKeys does not look at it.
    const AccelBinding keys(flags, keyCode, 0);
    const auto search = [&](const AccelBindings& list) {
        for (const AccelBinding& b : list)
            if (SameKeys(b, keys))
                return b.GetCommand();
        return -1;
    };
    // The main list wins when both are asked: with the defaults, Ctrl+A gives 3726 and the page
    // list's 5615 is not reached. The result is -1 when neither has the keys.
    int command = main ? search(m_mainEntries) : -1;
    if (command == -1 && page)
        command = search(m_pageEntries);
    return command;
}

wxString Accel::GetShortcutText(bool main, bool page, int command) const
{
    AccelBinding binding;
    return GetShortcutBinding(main, page, command, binding);
}

// Tries the main list, then the page list, and returns the text together with its binding. Ids
// 5007 to 5009 are first raised by 595, so 5008 shows the keys of 5603.
wxString Accel::GetShortcutBinding(bool main, bool page, int command, AccelBinding& binding) const
{
    // Other menu items of undo, redo and help show the same shortcuts.
    if (command >= 5007 && command <= 5009)
        command += 5602 - 5007;

    binding = AccelBinding();
    wxString text;
    // Filled even when the text turns out empty, so it is copied to the output only once there is
    // a text to show.
    AccelBinding mainBinding;
    if (main && ShortcutBindingIn(m_mainEntries, command, mainBinding, text) && !text.empty())
    {
        binding = mainBinding;
        return text;
    }
    wxString pageText;
    AccelBinding pageBinding;
    if (page && ShortcutBindingIn(m_pageEntries, command, pageBinding, pageText) && !pageText.empty())
    {
        binding = pageBinding;
        return pageText;
    }
    // The text is empty here and binding is still the default one, since a main text with content
    // has already been returned.
    return text;
}

wxAcceleratorTable Accel::GetMainTable() const
{
    return MakeTable(m_mainEntries);
}

wxAcceleratorTable Accel::GetPageTable() const
{
    return MakeTable(m_pageEntries);
}

wxAcceleratorTable Accel::GetMainTableWith(const AccelBinding& first, const AccelBinding& second) const
{
    // Works on a copy, so the stored bindings do not change. Entries on the same keys as the two
    // extra bindings are left out, so they cannot compete with them.
    AccelBindings list;
    for (const AccelBinding& b : m_mainEntries)
        if (!SameKeys(b, first) && !SameKeys(b, second))
            list.push_back(b);
    list.push_back(first);
    list.push_back(second);
    return MakeTable(list);
}

void AddBindingIfMissing(AccelBindings& list, const AccFunctions& catalogue, const AccelBinding& binding)
{
    if (IsBindable(catalogue, binding.GetCommand()) && !HasBinding(list, binding))
        list.push_back(binding);
}

wxString GetKeyText(int keyCode, bool shift, bool ctrl, bool alt, bool mainSuffix, bool pageSuffix,
                    bool& notPagingKey)
{
    // Decided before the name is looked up, so the flag is also set for a key whose text comes out
    // empty.
    switch (keyCode)
    {
    case 312:
    case 313:
    case 366:
    case 367:
    case 380:
    case 381:
        notPagingKey = false;
        break;
    default:
        notPagingKey = true;
        break;
    }

    wxString text = KeyName(keyCode);
    // Stops before the modifiers are added, so an unnamed key does not show as a bare "Ctrl+".
    if (text.empty())
        return text;
    // Each modifier is put in front of the text so far, so the last one tested stands first: all
    // three give "Alt+Ctrl+Shift+A".
    if (shift)
        text = wxS("Shift+") + text;
    if (ctrl)
        text = wxS("Ctrl+") + text;
    if (alt)
        text = wxS("Alt+") + text;
    if (mainSuffix)
        text += GetText(TXT_SHORTCUT_MAIN);
    if (pageSuffix)
        text += GetText(TXT_SHORTCUT_PAGE);
    return text;
}

wxString GetEditorKeyText(int keyCode, bool shift, bool ctrl, bool alt, bool mainSuffix, bool pageSuffix,
                          bool& notPagingKey, bool& assignable)
{
    // Only the key code counts, so space and F1 are refused with modifiers too. Their text is
    // still returned for display.
    assignable = keyCode != 32 && keyCode != KeyF1;
    return GetKeyText(keyCode, shift, ctrl, alt, mainSuffix, pageSuffix, notPagingKey);
}
