#include "KitJob.h"

namespace
{
KitJobCalls installed;
}

void SetKitJobCalls(const KitJobCalls& calls)
{
    installed = calls;
}

const KitJobCalls& GetKitJobCalls()
{
    return installed;
}

const KitJobCalls* JobCallsFor(const CProstredi* controller)
{
    // Installed all at once: the document call stands for the set.
    return controller && installed.document ? &installed : nullptr;
}
