#include "WindowRegistry.h"

#include <unordered_map>
#include <vector>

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
    std::vector<wxWindow*> slots;
    std::unordered_map<int, wxWindow*> byId;
    // Windows taken out of the register while they wait for their deletion,
    // with the id they were entered under.
    std::unordered_map<wxWindow*, int> detached;

    void EnsureSlots()
    {
        if (slots.empty())
            slots.assign(static_cast<std::size_t>(LastSlotId - FirstSlotId + 1), nullptr);
    }
    wxWindow*& Slot(int id)
    {
        EnsureSlots();
        return slots[static_cast<std::size_t>(id - FirstSlotId)];
    }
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

bool IsDialogButtonId(int id)
{
    return id == DialogOkId || id == DialogCancelId;
}

void DetachOne(Registry& registry, wxWindow* window)
{
    const int id = window->GetId();
    if (id <= 0 || IsDialogButtonId(id))
        return;
    // The window counts as detached whenever its id has an entry, so that
    // its deletion later clears nothing; the entry itself goes only when it
    // is this window's, since a newer window may hold the id already.
    if (IsSlotId(id))
    {
        wxWindow*& slot = registry.Slot(id);
        if (slot == nullptr)
            return;
        if (slot == window)
            slot = nullptr;
    }
    else
    {
        const auto found = registry.byId.find(id);
        if (found == registry.byId.end())
            return;
        if (found->second == window)
            registry.byId.erase(found);
    }
    registry.detached[window] = id;
}

void DetachTree(Registry& registry, wxWindow* window)
{
    DetachOne(registry, window);
    // A copy: nothing here changes the list, but the children are walked in
    // the order they had when the detach began.
    const wxWindowList children = window->GetChildren();
    for (wxWindow* child : children)
        DetachTree(registry, child);
}
} // namespace

void InitWindowRegistry()
{
    TheRegistry().EnsureSlots();
}

void RegisterWindow(wxWindow* window)
{
    if (window == nullptr)
        return;
    const int id = window->GetId();
    if (id <= 0 || IsDialogButtonId(id))
        return;
    Registry& registry = TheRegistry();
    // A window that registers is live, whatever window had its address
    // before.
    registry.detached.erase(window);
    if (IsSlotId(id))
        registry.Slot(id) = window;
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
    if (registry.detached.erase(window) != 0)
        return;
    if (IsSlotId(id))
        registry.Slot(id) = nullptr;
    else
        registry.byId.erase(id);
}

void DetachWindowIds(wxWindow* window)
{
    if (window != nullptr)
        DetachTree(TheRegistry(), window);
}

wxWindow* LookupWindow(int id)
{
    if (id == 0)
        return nullptr;
    if (id < 0)
        return wxWindow::FindWindowById(id);
    Registry& registry = TheRegistry();
    if (IsSlotId(id))
        return registry.Slot(id);
    const auto found = registry.byId.find(id);
    return found != registry.byId.end() ? found->second : nullptr;
}

wxWindow* LookupWindowOrSearch(int id)
{
    if (id > 0)
    {
        if (wxWindow* registered = LookupWindow(id))
            return registered;
    }
    return wxWindow::FindWindowById(id);
}
