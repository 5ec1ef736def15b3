// The main window's way to the variable-data search palette.

#include "wxMainFrm.h"

#include "CProstredi.h"
#include "DataProstredi.h"
#include "SearchPaletteSeam.h"

#include <utility>

namespace
{

SearchPaletteOpener searchPaletteOpener;

} // namespace

void SetSearchPaletteOpener(SearchPaletteOpener opener)
{
    searchPaletteOpener = std::move(opener);
}

const SearchPaletteOpener& GetSearchPaletteOpener()
{
    return searchPaletteOpener;
}

void wxMainFrm::ShowSearchPalette()
{
    // The search belongs to the expert mode; the palette closes itself in
    // the others.
    if (!controller || controller->GetMode() != DataProstredi::ModeExpert)
        return;
    if (searchPaletteOpener)
        searchPaletteOpener(*this, *controller);
}
