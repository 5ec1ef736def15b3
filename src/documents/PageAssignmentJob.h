#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

// The impositions of a job as the page readers and writers see them: their
// ids, names and places in the job order. Pages are assigned to impositions
// by id; the XML form names them instead, by name or by place in the job
// order. The job lives in the controller, above this library, and answers
// through this interface.
class PageAssignmentJob
{
public:
    PageAssignmentJob() = default;
    PageAssignmentJob(const PageAssignmentJob&) = default;
    PageAssignmentJob& operator=(const PageAssignmentJob&) = default;
    virtual ~PageAssignmentJob() = default;

    // Impositions are reached by their storage index, 0 to count - 1.
    virtual int GetImpositionCount() const = 0;
    virtual int32_t GetImpositionId(int index) const = 0;
    virtual wxString GetImpositionName(int index) const = 0;
    // The 0-based place of the imposition in the job order.
    virtual int32_t GetImpositionOrderIndex(int index) const = 0;

    // The name of the imposition with the id; false when none has it.
    bool FindNameOfId(int32_t id, wxString& name) const;
};

// A job's impositions kept as plain values: what a caller hands over when it
// has the values at hand rather than the job itself.
class PageAssignmentJobTable : public PageAssignmentJob
{
public:
    struct Entry
    {
        int32_t id = 0;
        wxString name;
        int32_t orderIndex = 0;
    };

    void Add(int32_t id, const wxString& name, int32_t orderIndex)
    {
        entries.push_back({id, name, orderIndex});
    }

    int GetImpositionCount() const override { return static_cast<int>(entries.size()); }
    int32_t GetImpositionId(int index) const override
    {
        return entries[static_cast<std::size_t>(index)].id;
    }
    wxString GetImpositionName(int index) const override
    {
        return entries[static_cast<std::size_t>(index)].name;
    }
    int32_t GetImpositionOrderIndex(int index) const override
    {
        return entries[static_cast<std::size_t>(index)].orderIndex;
    }

    std::vector<Entry> entries;
};
