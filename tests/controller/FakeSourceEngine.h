#pragma once

// A fake engine for imports, installed through the load handler seam.

#include "EngineRequests.h"
#include "PageGroups.h"
#include "SourceFileInfo.h"

#include <map>
#include <string>
#include <vector>

#include <wx/filename.h>

// Reads each file as the number of pages the table gives it (none for a
// file it does not know), and records what it was asked.
class FakeEngine
{
public:
    FakeEngine()
    {
        SetLoadSourceFilesHandler([this](const LoadSourceFilesRequest& r) { Load(r); });
    }
    ~FakeEngine() { SetLoadSourceFilesHandler(nullptr); }

    std::map<std::string, int> pageCounts{{"a.pdf", 2}, {"b.pdf", 3}, {"c.jpg", 1}};
    std::vector<LoadSourceFilesRequest> requests;

private:
    void Load(const LoadSourceFilesRequest& r)
    {
        requests.push_back(r);
        PageGroup& group = r.pageGroups->FindGroup(r.groupId);
        int at = r.insertIndex < 0 ? group.GetPageCount() : r.insertIndex;
        bool any = false;
        for (const wxString& name : r.fileNames)
        {
            const auto found = pageCounts.find(wxFileName(name).GetFullName().ToStdString());
            if (found == pageCounts.end())
                continue;
            for (int p = 1; p <= found->second; ++p)
            {
                SourcePage page(name, p);
                for (std::size_t t = 1; t < r.tags.size(); ++t)
                    page.SetTag(true, r.tags[t]);
                group.InsertPage(r.tags.empty() ? -1 : r.tags[0], page, at++);
                any = true;
            }
            if (r.table)
                r.table->AddOrReplaceFile(SourceFileInfo(name, found->second, 0, 0, 0));
        }
        if (!any)
            r.pageGroups->pagesLoaded = false;
    }
};

