#include "WindowRegistry.h"

#include <array>
#include <unordered_map>

#include <wx/window.h>

namespace
{
// The command and control ids of the program sit in one range; they get a
// plain array, every other positive id a map.
constexpr int FirstSlotId = 3500;
constexpr int LastSlotId = 8663;
constexpr int DialogOkId = 5100;
constexpr int DialogCancelId = 5101;

struct Registry
{
    std::array<wxWindow*, LastSlotId - FirstSlotId + 1> slots{};
    std::unordered_map<int, wxWindow*> byId;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

bool IsSlotId(int id)
{
    return id >= FirstSlotId && id <= LastSlotId;
}
} // namespace

void RegisterWindow(wxWindow* window)
{
    if (window == nullptr)
        return;
    const int id = window->GetId();
    if (id <= 0 || id == DialogOkId || id == DialogCancelId)
        return;
    Registry& registry = TheRegistry();
    if (IsSlotId(id))
        registry.slots[static_cast<std::size_t>(id - FirstSlotId)] = window;
    else
        registry.byId[id] = window;
}

void UnregisterWindow(wxWindow* window)
{
    if (window == nullptr)
        return;
    const int id = window->GetId();
    if (id <= 0)
        return;
    Registry& registry = TheRegistry();
    if (IsSlotId(id))
        registry.slots[static_cast<std::size_t>(id - FirstSlotId)] = nullptr;
    else
        registry.byId.erase(id);
}

wxWindow* LookupWindow(int id)
{
    if (id == 0)
        return nullptr;
    if (id < 0)
        return wxWindow::FindWindowById(id);
    const Registry& registry = TheRegistry();
    if (IsSlotId(id))
        return registry.slots[static_cast<std::size_t>(id - FirstSlotId)];
    const auto found = registry.byId.find(id);
    return found != registry.byId.end() ? found->second : nullptr;
}
