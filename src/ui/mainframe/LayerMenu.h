#pragma once
// The menu that puts custom marks (kind 0, from the custom-mark palette's
// layer button) or the printer's marks (kind 1, from the marks palette's
// layer radio button) on a PDF layer: printable or not, no layer, one of the
// layer names the imposition uses, or a new one.
//
// GTK menu items carry no bitmap beside a check mark and no italics: a
// mixed state (some selected marks on the layer, some not) shows as a dash
// before the label with the item unchecked. The layer items have the ids
// 9208 + index; at most MaxLayerItems names are listed so that every id
// stays inside the handler's range 9205 to 9307.

#include <wx/string.h>

#include <vector>

class Accel;
class Montaz;
class wxMenu;

namespace LayerMenuId
{
constexpr int Printable = 9205;
constexpr int NoLayer = 9206;
constexpr int NewLayer = 9207;
constexpr int FirstLayer = 9208;
constexpr int Last = 9307;
} // namespace LayerMenuId

constexpr int MaxLayerItems = 99;

struct LayerMenuContent
{
    enum class Printable
    {
        NoSelection,
        All,
        None,
        Mixed,
    };
    // Every layer name in use, each once, in order of first appearance: the
    // printer's marks' layer, then the custom marks'.
    std::vector<wxString> names;
    // The layer names of the selection, each once (an empty one for marks on
    // no layer); for kind 1 the printer's marks' layer when it has one.
    std::vector<wxString> selectedNames;
    Printable printable = Printable::NoSelection;
};

LayerMenuContent CollectLayerMenu(const Montaz& imposition, int kind);

// The label of an item in the mixed state.
wxString MixedStateLabel(const wxString& label);

// Kind 0: the top menu; kind 1: the layer list, or null when no layer name
// exists yet. The caller owns the menu.
wxMenu* MakeLayerMenu(const LayerMenuContent& content, int kind, const Accel* shortcuts);
