/*
 * Passes the source check's requests to hooks that the engine installs, and decides what happens
 * while a hook is empty. Every request copies the hook set under the lock, then tests and calls
 * its own hook from that copy, so a set replaced meanwhile takes effect from the next request. The
 * fallbacks differ: counting can be done here, comparing and re-reading report that nothing was
 * done, and the busy state is granted.
 */
#include "SourceCheckEngine.h"

#include "CommandSink.h"
#include "FileStamp.h"
#include "PdfSoubory.h"

#include <mutex>
#include <utility>

namespace
{
std::mutex& HooksLock()
{
    static std::mutex lock;
    return lock;
}

SourceCheckEngineHooks& InstalledHooks()
{
    static SourceCheckEngineHooks hooks;
    return hooks;
}

// A copy, so that a handler runs without the lock: it waits for the host's
// thread, which may itself send requests.
SourceCheckEngineHooks CurrentHooks()
{
    const std::lock_guard<std::mutex> guard(HooksLock());
    return InstalledHooks();
}
} // namespace

void SetSourceCheckEngineHooks(SourceCheckEngineHooks hooks)
{
    const std::lock_guard<std::mutex> guard(HooksLock());
    // Replaces the whole set: a hook left empty in the new set is removed, not kept from the old
    // one.
    InstalledHooks() = std::move(hooks);
}

// Tries the hook first, then leaves the work to a running engine, and only then counts here. On
// false the table has not been touched, so its counts are still the old ones.
bool CountSourcePagesLocally(int32_t requestor, PdfSoubory& table)
{
    const SourceCheckEngineHooks hooks = CurrentHooks();
    if (hooks.countSourcePages)
    {
        hooks.countSourcePages(requestor, table);
        return true;
    }
    // Once the engine runs it counts: it reads files that PoDoFo refuses.
    if (GetCommandQueue())
        return false;
    for (int i = 0; i < table.GetCount(); ++i)
        table.SetPageCountAt(CountPagesWithPoDoFo(table.GetAt(i).path), i);
    return true;
}

PageComparison QueueComparePages(int32_t requestor, PageGroups& groups, PdfSoubory& table,
                                 int value)
{
    const SourceCheckEngineHooks hooks = CurrentHooks();
    // Kept apart from Differ, so that a missing hook is not taken for a page whose boxes changed.
    if (!hooks.comparePages)
        return PageComparison::NotCompared;
    return hooks.comparePages(requestor, groups, table, value) ? PageComparison::Agree
                                                               : PageComparison::Differ;
}

bool QueueRereadPages(int32_t requestor, PageGroups& groups, PdfSoubory& table, int value)
{
    const SourceCheckEngineHooks hooks = CurrentHooks();
    if (!hooks.rereadPages)
        return false;
    // The hook returns nothing, so true means only that the request was carried out, not that
    // every page could be read.
    hooks.rereadPages(requestor, groups, table, value);
    return true;
}

bool QueueRereadChangedFiles(int32_t requestor, PageGroups& groups, const wxArrayString& unreadable,
                             int value)
{
    const SourceCheckEngineHooks hooks = CurrentHooks();
    return hooks.rereadChangedFiles ? hooks.rereadChangedFiles(requestor, groups, unreadable, value)
                                    : false;
}

bool BeginBusy(bool showCursor)
{
    const SourceCheckEngineHooks hooks = CurrentHooks();
    // Pair a true result with EndBusy; after false another operation holds the state and must keep
    // it.
    return hooks.beginBusy ? hooks.beginBusy(showCursor) : true;
}

void EndBusy()
{
    const SourceCheckEngineHooks hooks = CurrentHooks();
    if (hooks.endBusy)
        hooks.endBusy();
}
