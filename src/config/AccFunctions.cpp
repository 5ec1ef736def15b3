#include "AccFunctions.h"

#include <algorithm>
#include <atomic>

namespace
{

std::atomic<AccFunctionsFiller> g_filler{nullptr};

// Menu commands of the file, edit, view and help menus that the settings know
// by id (those with default bindings).
constexpr int MenuCommands[] = {3701, 3702, 3703, 3704, 3705, 3715, 3718, 3723, 3726,
                                3727, 3728, 3729, 3730, 5228, 5229, 5234};

void AddRange(AccFunctions& catalogue, int first, int last)
{
    for (int id = first; id <= last; ++id)
        catalogue.Add(id);
}

void FillKnownCommands(AccFunctions& catalogue)
{
    for (int id : MenuCommands)
        catalogue.Add(id);
    AddRange(catalogue, 5239, 5246); // sheet navigation
    AddRange(catalogue, 6907, 6917); // new custom marks
    AddRange(catalogue, 5598, 5697); // page strip, with undo, redo and help
    catalogue.Add(9161);
    AddRange(catalogue, 9201, 9204); // page strip selection moves
    AddRange(catalogue, 8465, 8474); // template slots
}

} // namespace

void AccFunctions::Add(int id, const wxString& name)
{
    ids.push_back(id);
    names.push_back(name);
}

bool AccFunctions::Contains(int id) const
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void AccFunctions::Clear()
{
    ids.clear();
    names.clear();
}

void FillAccFunctions(AccFunctions& catalogue, bool idsOnly)
{
    if (AccFunctionsFiller filler = g_filler.load())
    {
        filler(catalogue, idsOnly);
        return;
    }
    FillKnownCommands(catalogue);
}

void SetAccFunctionsFiller(AccFunctionsFiller filler)
{
    g_filler = filler;
}
