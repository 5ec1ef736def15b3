/*
 * Measures the pages of a page group once and answers later lookups from the stored shapes. A
 * group is measured in full at its first lookup, and again when another fixed scale is asked for.
 * Page changes made in between go unnoticed, so a table must not outlive the time in which the
 * pages stay as they are.
 */
#include "PageShapeTable.h"

#include "PageGroups.h"
#include "SourcePage.h"

namespace
{
bool SameSides(const FSides& a, const FSides& b)
{
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}
} // namespace

PageShape::PageShape(const SourcePage& page, double fixedScale)
    : rotation(page.rotation), isDefault(page.isDefault), blank(page.blank),
      scaleMode(page.scaleMode), scale(page.scale), width(page.trimRectRounded.width),
      height(page.trimRectRounded.height), bleeds(page.bleedRounded),
      trimMargins(page.GetTrimMargins()), scaledSize(page.GetScaledSize(fixedScale)),
      scaledSides(page.GetScaledRotatedSides(fixedScale))
{
}

// Compares exactly, without a tolerance. scaledSize and scaledSides take no part, so compare
// shapes measured at the same fixed scale.
bool PageShape::IsSameShape(const PageShape& other) const
{
    return rotation == other.rotation && isDefault == other.isDefault && blank == other.blank &&
           scaleMode == other.scaleMode && scale == other.scale && width == other.width &&
           height == other.height && SameSides(bleeds, other.bleeds) &&
           SameSides(trimMargins, other.trimMargins);
}

const PageShape* PageShapeTable::Find(const PageGroups& pageGroups, int32_t groupId, int index,
                                      double fixedScale)
{
    if (index < 0)
        return nullptr;
    Group* group = nullptr;
    for (Group& each : groups)
        if (each.id == groupId)
            group = &each;
    // A group holds one scale at a time: asking for 1.0, then 0.5, then 1.0 measures it three
    // times. Refilling invalidates the pointers returned earlier for that group.
    if (!group || group->fixedScale != fixedScale)
    {
        if (!group)
        {
            groups.emplace_back();
            group = &groups.back();
        }
        group->id = groupId;
        group->fixedScale = fixedScale;
        group->pages.clear();
        const int count = pageGroups.GetGroupPageCount(groupId);
        group->pages.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
        for (int i = 0; i < count; ++i)
            group->pages.emplace_back(pageGroups.GetPage(groupId, i), fixedScale);
    }
    if (static_cast<std::size_t>(index) >= group->pages.size())
        return nullptr;
    return &group->pages[static_cast<std::size_t>(index)];
}
