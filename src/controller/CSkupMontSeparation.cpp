// Where the job finds the definition of a spot ink: the source page that
// brought it, so that the output can take over that page's colour space.

#include "CSkupMont.h"

#include "DataProstredi.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "SourcePage.h"

bool CSkupMont::FindSeparationSource(const wxString& inkName, wxString& path, int32_t& pageNumber) const
{
    if (inkName.empty())
        return false;
    // The job's own answer first: listed inks lead to source pages and the
    // marks' PDF pages before the cache.
    StringInt source;
    if (FindColourSource(inkName, source) && !source.text.empty())
    {
        path = source.text;
        pageNumber = source.number;
        return true;
    }
    // Pages of marks register the first page that brought each ink.
    const StringInt registered = pagecolours.GetColourSource(inkName);
    if (!registered.text.empty())
    {
        path = registered.text;
        pageNumber = registered.number;
        return true;
    }
    const PageGroups* groups = owner ? owner->GetPageGroups() : nullptr;
    if (!groups)
        return false;
    for (int g = 0; g < groups->GetGroupCount(); ++g)
    {
        const PageGroup& group = groups->GetGroupAt(g);
        for (int i = 0; i < group.GetPageCount(); ++i)
        {
            const SourcePage& page = group.GetPage(i);
            if (page.colours.FindByName(inkName) < 0 || page.GetFileName().empty())
                continue;
            path = page.GetFileName();
            pageNumber = page.GetPageNumber();
            return true;
        }
    }
    return false;
}
