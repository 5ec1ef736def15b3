#pragma once

// A controller's own job, page groups and the names of its impositions, as
// the tests of the controller reach them.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DocumentData.h"
#include "Montaz.h"
#include "PageGroups.h"

#include <vector>

#include <wx/string.h>

inline CSkupMont& Job(CProstredi& c)
{
    return static_cast<DocumentData&>(c.GetDocument()).GetOwnSkupMont();
}

inline PageGroups& Groups(CProstredi& c)
{
    return static_cast<DocumentData&>(c.GetDocument()).GetOwnPageGroups();
}

// The names of the job's impositions in job order.
inline std::vector<wxString> Names(CProstredi& c)
{
    std::vector<wxString> names;
    for (Montaz* m : Job(c).GetJobOrder())
        names.push_back(m->GetName());
    return names;
}
