#include "WorkerDialogWait.h"

#include "DialogHandOver.h"

bool WaitAnsweringWorkerDialogs(const std::function<bool(std::chrono::milliseconds)>& waitSlice,
                                std::chrono::milliseconds bound, std::chrono::milliseconds slice)
{
    if (slice.count() <= 0)
        slice = std::chrono::milliseconds(1);
    for (std::chrono::milliseconds waited(0);; waited += slice)
    {
        // A worker may ask again after its first answer: every slice
        // answers what came meanwhile.
        ReleaseWorkerRequests();
        if (waitSlice(slice))
            return true;
        if (waited >= bound)
        {
            ReleaseWorkerRequests();
            return false;
        }
    }
}
