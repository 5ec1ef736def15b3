#include "CSkupMont.h"

#include "Montaz.h"

void CSkupMont::SetAutoBooklet(bool on)
{
    // SetCrossFold leaves an imposition that already numbers this way alone,
    // recomputes the order of one that changes unless automatic fill keeps
    // it, and invalidates its layout.
    for (std::size_t i = 0; i < impositions.size(); ++i)
        impositions[i].SetCrossFold(on);
    InvalidateLayouts();
}

void CSkupMont::SetBatchMode()
{
    for (std::size_t i = 0; i < impositions.size(); ++i)
        impositions[i].batch = true;
}
