#pragma once

#include "OwningArray.h"

#include <cstddef>
#include <cstdint>

// The fill's working counters of one page group of an imposition, carried
// along a thickness chain to the next imposition.
class PromPosCont
{
public:
    PromPosCont() = default;
    PromPosCont(const PromPosCont&) = default;
    PromPosCont& operator=(const PromPosCont&) = default;
    virtual ~PromPosCont() = default;

    // The fill sets it to 0 when it starts on the group.
    int32_t chainvalue = 0;
    int32_t paircount = 0;
    // Running thickness offset in the document's unit.
    double offset = 0.0;
};

// One PromPosCont per page group of the document, plus the largest chain
// value of the records.
class PromPosPar
{
public:
    // Resizes to one record per page group: added records are zero, records
    // already present keep their values.
    void SetGroupCount(std::size_t count)
    {
        if (count < entries.GetCount())
            entries.RemoveAt(count, entries.GetCount() - count);
        else if (count > entries.GetCount())
            entries.Add(PromPosCont(), count - entries.GetCount());
    }
    // The fill starts on a group; an index without a record is ignored.
    void ResetCounter(std::size_t group)
    {
        if (group < entries.GetCount())
            entries[group].chainvalue = 0;
    }
    std::size_t GetCount() const { return entries.GetCount(); }

    OwningArray<PromPosCont> entries;
    int32_t maxchainvalue = 0;
};
