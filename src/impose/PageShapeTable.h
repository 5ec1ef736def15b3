#pragma once

#include "FPoint.h"
#include "FSides.h"

#include <cstdint>
#include <vector>

class PageGroups;
class SourcePage;

// What the geometry of a position asks of a page: its size, turn, bleeds
// and scaling, with the size and bleeds scaled at the imposition's fixed
// scale. Pages of one shape give a position the same size and bleeds.
struct PageShape
{
    PageShape() = default;
    PageShape(const SourcePage& page, double fixedScale);

    // The same overhang and size at any position.
    bool IsSameShape(const PageShape& other) const;

    int32_t rotation = 0;
    bool isDefault = false;
    bool blank = false;
    int32_t scaleMode = 0;
    double scale = 0;
    double width = 0;
    double height = 0;
    FSides bleeds;
    FSides trimMargins;
    FPoint scaledSize;
    FSides scaledSides;
};

// The shapes of the pages of each page group, measured once while the
// automatic layout search lays one imposition out trial after trial: the
// pages do not change during the search, and reading them from a compact
// table spares every trial a walk over thousands of page records.
class PageShapeTable
{
public:
    // The shape of page index of the group at that fixed scale, measured
    // on first use; null for a page the group does not have.
    const PageShape* Find(const PageGroups& groups, int32_t groupId, int index, double fixedScale);

private:
    struct Group
    {
        int32_t id = -1;
        double fixedScale = 1.0;
        std::vector<PageShape> pages;
    };
    std::vector<Group> groups;
};
