#pragma once
// The menus of the main window are written as tables of items; the menu
// bar and the Pages menu append them the same way.

#include "TextTable.h"
#include "wxVMenu.h"

#include <wx/menu.h>

#include <cstddef>
#include <string>

namespace MenuTable
{

enum class Kind
{
    Normal,
    Check,
    Radio,
    Separator,
};

// One item of a menu table. help null: the label key followed by "TIP";
// help "": no help text.
struct Item
{
    int id;
    const char* label;
    const char* help;
    Kind kind;
};

constexpr Item Separator{0, nullptr, nullptr, Kind::Separator};

inline wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

inline wxString HelpOf(const Item& item)
{
    if (item.help == nullptr)
        return Text((std::string(item.label) + "TIP").c_str());
    if (*item.help == '\0')
        return wxString();
    return Text(item.help);
}

inline wxItemKind KindOf(Kind kind)
{
    switch (kind)
    {
    case Kind::Check:
        return wxITEM_CHECK;
    case Kind::Radio:
        return wxITEM_RADIO;
    default:
        return wxITEM_NORMAL;
    }
}

inline void AppendItem(wxVMenu& menu, const Item& item)
{
    if (item.kind == Kind::Separator)
        menu.AppendSeparator();
    else
        menu.Append(item.id, Text(item.label), HelpOf(item), KindOf(item.kind));
}

template <std::size_t N> void AppendItems(wxVMenu& menu, const Item (&items)[N])
{
    for (const Item& item : items)
        AppendItem(menu, item);
}

} // namespace MenuTable
