// Preflight check of the page sizes: pages larger or smaller than their
// positions, pages scaled into them and pages stretched out of proportion.

#include "ErrorMessages.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SourcePage.h"
#include "TextTable.h"

#include <algorithm>

namespace
{

// A stretch below this ratio is rounding, not distortion.
constexpr double DistortionThreshold = 1.0003;
// Above this ratio the distortion is a problem of its own (code 80).
constexpr double VisibleDistortion = 1.01;

// One point in a length unit: the tolerance of the size comparison.
double PointTolerance(int unit)
{
    // The values are 1/72 for codes 3 and 4, 2.54/72 for code 2 and 25.4/72 for an unlisted code,
    // so such a unit is compared as millimetres.
    switch (unit)
    {
    case 0:
    case 5:
    case 6:
        return 1.0;
    case 2:
        return 0.035277777777777778;
    case 3:
    case 4:
        return 0.013888888888888889;
    default:
        return 0.35277777777777778;
    }
}

// The counters rise once per position side, so one sheet can add several, while the lists hold the
// sheet numbers passed on with the messages.
struct PageSizeTally
{
    int distorted = 0;
    int big = 0;
    int small = 0;
    int scaled = 0;
    double maxRatio = 1.0;
    SortedIntArray distortedSheets;
    SortedIntArray bigSheets;
    SortedIntArray smallSheets;
    SortedIntArray scaledSheets;
};

// One position side of one sheet.
void CheckPagePosition(const Montaz& m, PageSizeTally& tally, int reference, bool back,
                       const PageGroups& groups, const Pozice& position, int sheet)
{
    if (reference < 0)
        return;
    const SourcePage& page = groups.GetPage(
        back ? position.pospagebackgrouppages : position.pospagefrontgrouppages, reference);
    if (page.isDefault)
        return;
    const double factor = m.GetFixedScale();
    // The page is turned as the position turns it, so that its width and height compare directly
    // with those of the position.
    const FPoint size = page.GetScaledSize(factor).Rotated(position.posrotation);
    const double w = size.x;
    const double h = size.y;
    const int pageMode = page.scaleMode;
    const int impositionMode = m.GetScaleMode();

    const bool stretched =
        pageMode == ScaleStretch || (pageMode == ScaleByImposition && impositionMode == 4);
    // A page or position without an extent has no aspect ratio to distort.
    if (stretched && w > 0 && h > 0 && position.poswidth > 0 && position.posheight > 0 && !page.blank)
    {
        // Ratio of the two scale factors, inverted when below 1 so that either direction counts
        // alike. A 100 x 200 page in a 100 x 190 position gives 1 / 1.0526 = 0.95, then 1.0526; a
        // page half the size in both directions gives 1.
        double r = (w / position.poswidth) / (h / position.posheight);
        if (r < 1.0)
            r = 1.0 / r;
        if (r > DistortionThreshold)
        {
            ++tally.distorted;
            ErrorMessages::AddNumber(tally.distortedSheets, sheet);
        }
        tally.maxRatio = std::max(tally.maxRatio, r);
    }

    const auto scalingMode = [](int mode) { return mode == 1 || mode == 2 || mode == 4; };
    // Either mode is enough. A scaled page is fitted to its position, so the size comparison below
    // would say nothing about it and is skipped, for blank pages too.
    if (scalingMode(pageMode) || scalingMode(impositionMode))
    {
        if (!page.blank)
        {
            ++tally.scaled;
            ErrorMessages::AddNumber(tally.scaledSheets, sheet);
        }
        return;
    }

    const double tolerance = PointTolerance(m.unit);
    double allowanceW = 0;
    double allowanceH = 0;
    // The bleeds raise only the upper limit; the test for small pages ignores them.
    if (m.forcebleed)
    {
        // Left, right, top and bottom in x, y, width and height.
        const FRect bleeds = position.GetBleeds();
        allowanceW = bleeds.x + bleeds.y;
        allowanceH = bleeds.width + bleeds.height;
    }
    // With millimetres, a width of 210 and bleeds of 3 + 3 the limit is 216: 216.3 less 0.353
    // stays under it, 217 exceeds it.
    if ((w - tolerance > position.poswidth + allowanceW ||
         h - tolerance > position.posheight + allowanceH) &&
        !page.blank)
    {
        ++tally.big;
        ErrorMessages::AddNumber(tally.bigSheets, sheet);
    }
    // Not an alternative to the test above: a page too wide and too short counts in both tallies.
    if ((position.poswidth > w + tolerance || position.posheight > h + tolerance) && !page.blank)
    {
        ++tally.small;
        ErrorMessages::AddNumber(tally.smallSheets, sheet);
    }
}

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

} // namespace

// Walks sheets from 1 and positions from 0, collects everything in one tally and adds the messages
// at the end, so a cancelled run adds none.
void Montaz::CheckPageSizes(ErrorMessages& list, const PageGroups& groups,
                            const std::atomic<bool>* cancel) const
{
    PageSizeTally tally;
    for (int s = 1; s <= sheetcount; ++s)
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            if (cancel != nullptr && cancel->load())
                return;
            const Pozice& p = GetPosition(i);
            if (p.blank)
                continue;
            if (p.pospagefrontgrouppages >= 0)
                CheckPagePosition(*this, tally, sheets.GetPage(s, static_cast<int>(i), false),
                                  false, groups, p, s);
            if (!onesided && p.pospagebackgrouppages >= 0)
                CheckPagePosition(*this, tally, sheets.GetPage(s, static_cast<int>(i), true), true,
                                  groups, p, s);
        }

    if (tally.distorted > 0)
    {
        // The worst ratio picks one code for all distorted pages: 1.05 gives code 80 and the text
        // 5.00, 1.005 gives code 79 and 0.50.
        const int code = tally.maxRatio > VisibleDistortion ? 80 : 79;
        wxString text = FormatMsgInt(Text("CHECKMESS/DEFPAGE"), tally.distorted);
        text.Replace(wxS("%2"), wxString::FromCDouble((tally.maxRatio - 1.0) * 100.0, 2));
        list.Add(code, text, &tally.distortedSheets, 0, nullptr, false);
    }
    if (tally.big > 0)
        list.Add(1, FormatMsgInt(Text("CHECKMESS/BIGPAGE"), tally.big), &tally.bigSheets, 0,
                 nullptr, false);
    if (tally.small > 0)
        list.Add(2, FormatMsgInt(Text("CHECKMESS/SMALLPAGE"), tally.small), &tally.smallSheets, 0,
                 nullptr, false);
    // Distorted pages already have their message, so 5 scaled pages with 2 distorted ones report
    // 3, and nothing is added if all are distorted.
    if (tally.scaled - tally.distorted > 0)
        list.Add(3, FormatMsgInt(Text("CHECKMESS/FITPAGE"), tally.scaled - tally.distorted),
                 &tally.scaledSheets, 0, nullptr, false);
}
