// The boxes, rotation and inks of a source page, and the test whether a PDF
// file opens.

#include "AcroFunc.h"

#include "HostTables.h"

#include "FRect.h"
#include "FSides.h"
#include "QuarterTurns.h"

#include <algorithm>
#include <cmath>

using namespace hostsdk;
using namespace host;

namespace {

using HostRect = hostsdk::FixedRect;

Fixed RoundToFixed(double value)
{
    const double rounded = std::round(value);
    if (!(rounded > -2147483648.0))
        return INT32_MIN;
    if (rounded >= 2147483647.0)
        return INT32_MAX;
    return static_cast<Fixed>(rounded);
}

// The bounding box of a box mapped through a host matrix (fixed numbers
// throughout; the page matrices turn by quarter turns, so nothing is lost).
HostRect MapBounds(const FixedMatrix& m, const HostRect& box)
{
    const double a = m.a / 65536.0, b = m.b / 65536.0, c = m.c / 65536.0, d = m.d / 65536.0;
    double xs[2];
    double ys[2];
    const double px[2] = {static_cast<double>(box.left), static_cast<double>(box.right)};
    const double py[2] = {static_cast<double>(box.top), static_cast<double>(box.bottom)};
    for (int i = 0; i < 2; ++i)
    {
        xs[i] = a * px[i] + c * py[i] + m.h;
        ys[i] = b * px[i] + d * py[i] + m.v;
    }
    HostRect out;
    out.left = RoundToFixed(std::min(xs[0], xs[1]));
    out.right = RoundToFixed(std::max(xs[0], xs[1]));
    out.bottom = RoundToFixed(std::min(ys[0], ys[1]));
    out.top = RoundToFixed(std::max(ys[0], ys[1]));
    return out;
}

PageBoxFixed ToPageBox(const HostRect& box)
{
    return PageBoxFixed{box.left, box.top, box.right, box.bottom};
}

// A difference of two fixed coordinates, never below 0 (a bleed box inside
// the trim box on one side bleeds nothing there).
int32_t Margin(int32_t outer, int32_t inner)
{
    const int64_t difference = static_cast<int64_t>(outer) - inner;
    return static_cast<int32_t>(std::clamp<int64_t>(difference, 0, INT32_MAX));
}

double Points(int64_t fixed)
{
    return static_cast<float>(static_cast<double>(fixed) / 65536.0);
}

// The largest length the host's fixed numbers hold, and so the largest page
// side an export can write, in points.
constexpr double LargestPageSide = 32767.0;

wxString PointsText(double points)
{
    wxString text = wxString::Format("%.0f", std::round(points));
    for (int at = static_cast<int>(text.length()) - 3; at > 0 && wxIsdigit(text[static_cast<size_t>(at) - 1]);
         at -= 3)
        text.insert(static_cast<size_t>(at), ",");
    return text;
}

// Why a page whose boxes the host could not give is refused: a media box
// larger than an export can write, with its size and the largest one in
// points. Empty when the media box is not why.
wxString PageSizeRefusal(PDPage page)
{
    wxString refusal;
    InHostFrame(
        [&]
        {
            CosObj media = AcroFunc::GetInheritedAttribute(Model().PageGetCosObj(page), "MediaBox");
            if (Cos().ObjGetType(media) != CosArray || Cos().ArrayLength(media) < 4)
                return;
            double v[4];
            for (int32_t i = 0; i < 4; ++i)
                v[i] = Cos().RealValue(Cos().ArrayGet(media, i));
            const double width = std::fabs(v[2] - v[0]);
            const double height = std::fabs(v[3] - v[1]);
            if (!(width > LargestPageSide || height > LargestPageSide))
                return;
            refusal = wxString::Format("the page is %s x %s points, larger than the largest page the export can "
                                       "write (%s x %s points)",
                                       PointsText(width), PointsText(height), PointsText(LargestPageSide),
                                       PointsText(LargestPageSide));
        });
    return refusal;
}

} // namespace

int32_t AcroFunc::GetPageBoxes(int32_t, HostDocument document, int32_t pageIndex, int32_t unit, PageBoxes& boxes)
{
    if (!document)
        return 0;
    Document doc = static_cast<Document>(document);
    int32_t count = 0;
    PDPage page = nullptr;
    const bool read = InHostFrame(
        [&]
        {
            count = Model().DocGetNumPages(doc);
            if (pageIndex < 0 || pageIndex >= count)
                return;
            boxes.colours = Barvy();
            page = Model().DocAcquirePage(doc, pageIndex);
            if (!page)
            {
                count = 0;
                return;
            }
            HostRect crop;
            Model().PageGetCropBox(page, &crop);
            HostRect trim = crop;
            if (!Model().PageGetBox(page, "TrimBox", &trim))
                trim = crop;
            HostRect bleed = crop;
            if (!Model().PageGetBox(page, "BleedBox", &bleed))
                bleed = crop;
            HostRect media;
            Model().PageGetMediaBox(page, &media);

            // Trim, bleed and media as the page is shown; the crop box as
            // the file holds it.
            FixedMatrix shown;
            Model().PageGetDefaultMatrix(page, &shown);
            trim = MapBounds(shown, trim);
            bleed = MapBounds(shown, bleed);
            media = MapBounds(shown, media);

            FRect trimRect;
            FRect::FromFixedRect(trimRect, ARect(trim.left, trim.top, trim.right, trim.bottom), unit);
            boxes.trim = CommandRect{trimRect.x, trimRect.y, trimRect.width, trimRect.height};
            boxes.trimFixed = ToPageBox(trim);
            const ARect margins(Margin(trim.left, bleed.left), Margin(bleed.top, trim.top),
                                Margin(bleed.right, trim.right), Margin(trim.bottom, bleed.bottom));
            boxes.bleedFixed = PageBoxFixed{margins.left, margins.top, margins.right, margins.bottom};
            const FSides sides = SidesFromFixedRect(margins, unit);
            boxes.bleed = PageBoxSides{sides.left, sides.right, sides.top, sides.bottom};
            boxes.mediaFixed = ToPageBox(media);
            boxes.crop = CommandRect{Points(crop.left), Points(crop.top), Points(int64_t{crop.right} - crop.left),
                                     Points(int64_t{crop.top} - crop.bottom)};
            boxes.quarterTurns = QuarterTurnsOfDegrees(Model().PageGetRotate(page));
        },
        [&](const HostError& error)
        {
            count = 0;
            if (error.code() == ErrPdfFixedRange && page)
                boxes.refusal = PageSizeRefusal(page);
        });
    if (read && page)
    {
        // The inks are extra: a failure here keeps what was found so far.
        InHostFrame(
            [&]
            {
                Model().PageEnumInks(page, &AddPageInk, &boxes.colours, false);
                AddSeparationEquivalents(document, pageIndex, boxes.colours);
            });
    }
    if (page)
        InHostFrame([&] { Model().PageRelease(page); });
    return count;
}

bool AcroFunc::TestPdfFile(const wxString& path, int32_t& permission)
{
    PathName hostPath = nullptr;
    InHostFrame([&] { hostPath = Support().pathFromText(ToHost(path).c_str()); });
    if (!hostPath)
        return false;
    bool accepted = false;
    InHostFrame(
        [&]
        {
            Document document = Model().DocOpen(hostPath, false);
            Support().releasePath(hostPath);
            hostPath = nullptr;
            if (!document)
                return;
            InHostFrame(
                [&]
                {
                    accepted =
                        Model().DocPermRequest(document, PDPermObjDocument, PDPermOpOpen, nullptr) == PDPermGranted;
                    if (!accepted)
                        permission = 0;
                });
            Model().DocClose(document);
        },
        [&](const HostError&)
        {
            accepted = false;
            if (hostPath)
                InHostFrame([&] { Support().releasePath(hostPath); });
        });
    return accepted;
}
