/*
 * Moves the template list between a settings store and a TemplContArray. Reading turns the stored
 * TemplateRef records into TemplCont entries; writing goes the other way, but first compares the
 * store with the new list and returns without a write when they match.
 */
#include "EntryNames.h"
#include "TemplCont.h"
#include "TemplateRestore.h"
#include "UConfig.h"

namespace
{
const wxString TemplatesGroup = "/Templates";

// Whether the group holds exactly these entries, in this order: the
// comparison that spares an unchanged list its write.
bool GroupHolds(UConfig& store, const TemplContArray& entries)
{
    if (!store.HasGroup(TemplatesGroup))
        return false;
    store.SetPath(TemplatesGroup);
    // A subgroup counts as a difference, so the list is written again.
    if (store.GetNumberOfGroups() != 0)
        return false;
    const std::vector<wxString> keys = EntryNames(store);
    // Equal counts also make p a valid index into entries below.
    if (keys.size() != entries.GetCount())
        return false;
    for (size_t p = 0; p < keys.size(); ++p)
    {
        const TemplCont& entry = entries[p];
        wxString value;
        if (!store.ReadString(keys[p], &value))
            return false;
        if (keys[p] != TemplateKey(entry.order, entry.name) || value != entry.FormatValue())
            return false;
    }
    return true;
}
} // namespace

void UConfig::ReadTemplates(TemplContArray& into)
{
    std::vector<TemplateRef> stored;
    ReadTemplateList(*this, stored);
    // Adds to whatever into already holds; it is not emptied first.
    for (const TemplateRef& ref : stored)
        into.Add(TemplCont(ref.name, ref.value, ref.order));
}

void UConfig::WriteTemplates(UConfig& store, const TemplContArray& entries)
{
    // An empty list is not compared and goes straight to WriteTemplateList.
    if (!entries.IsEmpty() && GroupHolds(store, entries))
        return;
    std::vector<TemplateRef> list;
    list.reserve(entries.GetCount());
    for (size_t i = 0; i < entries.GetCount(); ++i)
        list.push_back({entries[i].order, entries[i].name, entries[i].FormatValue()});
    WriteTemplateList(store, list);
}
