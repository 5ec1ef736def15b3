/*
 * Hands out window ids by searching from the cursor to the end and then from the start up to it,
 * so -1 means that both parts are full.
 */
#include "ChildIdPool.h"

#include <wx/window.h>

int ChildIdPool::Alloc()
{
    for (int pass = 0; pass < 2; ++pass)
    {
        const int from = pass == 0 ? cursor : 0;
        const int to = pass == 0 ? Size : cursor;
        for (int i = from; i < to; ++i)
        {
            if (!used[i])
            {
                used[i] = true;
                cursor = i + 1;
                return FirstId + i;
            }
        }
    }
    return -1;
}

void ChildIdPool::Release(int id)
{
    const int slot = id - FirstId;
    if (slot < 0 || slot >= Size)
        return;
    used[slot] = false;
    // The cursor lands just after the nearest taken slot below: with 0 and 1 taken, releasing 3
    // sets it to 2.
    cursor = 0;
    for (int i = slot; i >= 0; --i)
    {
        if (used[i])
        {
            cursor = i + 1;
            break;
        }
    }
}

namespace
{

ChildIdPool& ProcessPool()
{
    static ChildIdPool pool;
    return pool;
}

} // namespace

int AllocChildId()
{
    return ProcessPool().Alloc();
}

void ReleaseChildId(wxWindow* window)
{
    if (window)
        ProcessPool().Release(window->GetId());
}
