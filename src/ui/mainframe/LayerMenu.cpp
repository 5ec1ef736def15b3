/*
 * Gathers the layer names an imposition's marks use and turns them into the layer menu.
 * CollectLayerMenu reads the imposition into a LayerMenuContent, and MakeLayerMenu builds the menu
 * from that content alone, so the two meet only in that struct and must be given the same kind.
 * Kind 0 follows the selected custom marks, while other kinds follow the printer's marks' single
 * layer. An item is ticked when the selection has exactly one layer name, and dashed when it has
 * several and this is one of them.
 */
#include "LayerMenu.h"

#include "CustomMark.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "Montaz.h"
#include "TextTable.h"
#include "Typography.h"
#include "wxVMenu.h"

#include <algorithm>

namespace
{

void AddOnce(std::vector<wxString>& list, const wxString& name)
{
    if (std::find(list.begin(), list.end(), name) == list.end())
        list.push_back(name);
}

bool Contains(const std::vector<wxString>& list, const wxString& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A layer name as a menu label: an ampersand is a character, not the
// mnemonic mark.
wxString AsLabel(const wxString& name)
{
    // Works on a copy, so the stored name keeps its single ampersand: "R&D" gives the label
    // "R&&D".
    wxString label = name;
    label.Replace("&", "&&");
    return label;
}

// A check item in one of three states: ticked, unticked, or mixed (a dash
// before the label, unticked).
void AppendStateItem(wxVMenu& menu, int id, const wxString& label, bool ticked, bool mixed)
{
    // Mixed wins over ticked, so a dashed item never carries a check mark as well.
    wxMenuItem* item = menu.AppendCheckItem(id, mixed ? MixedStateLabel(label) : label);
    if (item)
        item->Check(ticked && !mixed);
}

} // namespace

wxString MixedStateLabel(const wxString& label)
{
    return GetTypographicChars().dash + " " + label;
}

LayerMenuContent CollectLayerMenu(const Montaz& imposition, int kind)
{
    LayerMenuContent content;
    const Krizky& marks = imposition.GetKrizky();
    if (!marks.layer.empty())
        AddOnce(content.names, marks.layer);
    const CustomMarks& list = marks.GetCustomMarks();
    int selected = 0;
    int printable = 0;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const CustomMark* mark = list.GetMark(i);
        if (!mark)
            continue;
        // Names are collected from every mark, selected or not, so the menu also offers layers
        // that the selection doesn't use yet.
        const wxString name = mark->GetLayerName();
        if (!name.empty())
            AddOnce(content.names, name);
        if (kind != 0 || !mark->selected)
            continue;
        ++selected;
        if (mark->IsPrintable())
            ++printable;
        // The empty name is kept here, unlike in names: it stands for "no layer" and lets
        // MakeLayerMenu tick or dash that item.
        AddOnce(content.selectedNames, name);
    }
    if (kind == 0)
    {
        // The test for no selection must come first, since 0 printable of 0 selected would
        // otherwise count as All. With 3 selected and 2 printable the result is Mixed.
        if (selected == 0)
            content.printable = LayerMenuContent::Printable::NoSelection;
        else if (printable == selected)
            content.printable = LayerMenuContent::Printable::All;
        else if (printable == 0)
            content.printable = LayerMenuContent::Printable::None;
        else
            content.printable = LayerMenuContent::Printable::Mixed;
    }
    else if (!marks.layer.empty())
        content.selectedNames.push_back(marks.layer);
    return content;
}

wxMenu* MakeLayerMenu(const LayerMenuContent& content, int kind, const Accel* shortcuts)
{
    if (kind != 0 && content.names.empty())
        return nullptr;
    using Printable = LayerMenuContent::Printable;
    auto* layers = new wxVMenu(shortcuts, true);
    layers->SetHideShortcuts(true);
    const std::vector<wxString>& chosen = content.selectedNames;
    const bool several = chosen.size() >= 2;

    if (kind == 0)
    {
        // For selected names {""} this item is ticked; for {"", "A"} both it and "A" are dashed;
        // for {"A"} it stays plain.
        const bool noLayerShared = chosen.size() == 1 && chosen.front().empty();
        AppendStateItem(*layers, LayerMenuId::NoLayer, GetTextForKey("CUSTOM/MNU/NOLAYER"), noLayerShared,
                        several && Contains(chosen, wxString()));
        layers->AppendSeparator();
    }
    if (wxMenuItem* header = layers->Append(wxID_ANY, GetTextForKey("CUSTOM/MNU/LAYERLIST")))
        header->Enable(false);
    // The ids follow the index: the first name gets 9208 and the 99th 9306, still within the
    // handler's range. Names beyond that are left out of the menu.
    const size_t listed = std::min(content.names.size(), static_cast<size_t>(MaxLayerItems));
    for (size_t i = 0; i < listed; ++i)
    {
        const wxString& name = content.names[i];
        AppendStateItem(*layers, LayerMenuId::FirstLayer + static_cast<int>(i), AsLabel(name),
                        chosen.size() == 1 && chosen.front() == name, several && Contains(chosen, name));
    }
    if (content.names.empty())
    {
        // A placeholder, no command.
        if (wxMenuItem* none = layers->Append(wxID_ANY, GetTextForKey("NOTDEFINED")))
            none->Enable(false);
    }
    // Adding stops at 99 names, because a further one would have no item in the list.
    if (wxMenuItem* add = layers->Append(LayerMenuId::NewLayer, GetTextForKey("CUSTOM/MNU/NEWLAYER")))
        add->Enable(content.names.size() < static_cast<size_t>(MaxLayerItems));
    if (kind != 0)
        return layers;

    auto* top = new wxVMenu(shortcuts, true);
    top->SetHideShortcuts(true);
    if (content.printable != Printable::NoSelection)
    {
        const wxString label = GetTextForKey(content.printable == Printable::None ? "CUSTOM/MNU/UNPRINTABLE"
                                                                                   : "CUSTOM/MNU/PRINTABLE");
        AppendStateItem(*top, LayerMenuId::Printable, label, content.printable == Printable::All,
                        content.printable == Printable::Mixed);
    }
    // The submenu now belongs to top, so the caller deletes only the menu it is given.
    wxMenuItem* sub = top->Append(wxID_ANY, GetTextForKey("CUSTOM/MNU/LAYER"), layers);
    // Layers can't be chosen while none of the selected marks is printable.
    if (sub)
        sub->Enable(content.printable != Printable::None);
    return top;
}
