/*
 * Keeps command ids and names in two parallel vectors and fills them from the command table or
 * from a registered filler.
 */
#include "AccFunctions.h"

#include "CommandTable.h"

#include <algorithm>
#include <atomic>

namespace
{

std::atomic<AccFunctionsFiller> g_filler{nullptr};

} // namespace

void AccFunctions::Add(int id, const wxString& name)
{
    // Both vectors must grow together, because GetTextById uses a position found in ids as an
    // index into names.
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

wxString AccFunctions::GetTextById(int id) const
{
    const auto at = std::find(ids.begin(), ids.end(), id);
    return at == ids.end() ? wxString() : names[static_cast<size_t>(at - ids.begin())];
}

wxString AccFunctions::GetTextAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= names.size())
        return wxString();
    return names[static_cast<size_t>(index)];
}

void AccFunctions::FindIndices(int id, std::vector<int>& indices) const
{
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id)
            indices.push_back(static_cast<int>(i));
}

void FillAccFunctions(AccFunctions& catalogue, bool idsOnly)
{
    // Loaded once into a local, so the filler that was tested is the one called, even if another
    // thread replaces it in between.
    if (AccFunctionsFiller filler = g_filler.load())
    {
        filler(catalogue, idsOnly);
        return;
    }
    BuildCommandTable(catalogue, idsOnly);
}

void SetAccFunctionsFiller(AccFunctionsFiller filler)
{
    g_filler = filler;
}
