#pragma once

#include "OwningArray.h"

#include <cstdint>

// One claim of a page group by an imposition: the imposition with that id
// takes its pages from the group with that id. The controller lists the
// claims of the impositions before a given one in job order, so that pages
// already placed there are not assigned again.
class SkupStranMontaz
{
public:
    SkupStranMontaz() = default;
    SkupStranMontaz(int32_t montazId, int32_t groupId) : montazId(montazId), groupId(groupId) {}
    SkupStranMontaz(const SkupStranMontaz&) = default;
    SkupStranMontaz& operator=(const SkupStranMontaz&) = default;
    virtual ~SkupStranMontaz() = default;

    int32_t montazId = 0;
    int32_t groupId = 0;
};

using SkupStranMontazArray = OwningArray<SkupStranMontaz>;
