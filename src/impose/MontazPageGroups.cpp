/*
 * Translates between page group ids, command ids and panel ids through the document's page groups,
 * coping with a missing document or missing groups.
 */
#include "DataProstredi.h"
#include "Montaz.h"
#include "PageGroups.h"

namespace
{

const PageGroups* DocumentGroups(const DataProstredi* document)
{
    return document != nullptr ? document->GetPageGroups() : nullptr;
}

} // namespace

int Montaz::GetPageGroupWindowId(int commandId) const
{
    const PageGroups* groups = DocumentGroups(document);
    return groups != nullptr ? groups->GetPanelIdByCommandId(commandId) : 0;
}

int Montaz::GetPageGroupCommandId(int groupId) const
{
    const PageGroups* groups = DocumentGroups(document);
    return groups != nullptr ? groups->GetGroupCommandId(groupId) : 0;
}

// Scans the groups in order, so the first match wins. Failure is -1 here, whereas the two lookups
// above answer 0 when there are no groups.
int Montaz::GetPageGroupIdByCommand(int commandId) const
{
    const PageGroups* groups = DocumentGroups(document);
    if (groups == nullptr)
        return -1;
    for (int i = 0; i < groups->GetGroupCount(); ++i)
    {
        const PageGroup& group = groups->GetGroupAt(i);
        if (group.commandId == commandId)
            return group.groupId;
    }
    return -1;
}
