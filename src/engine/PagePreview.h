#pragma once

// The one routine every window uses to draw a PDF page's preview: it asks
// the thumbnail cache for a bitmap of the wanted page region, draws what the
// cache holds, a grey "generating" field while a rendering is pending or a
// hatched field once it failed, and queues the render (engine command 2070)
// when the cache asks for one. The paint bracket of the windows
// (BeginThumbnailPaint / EndThumbnailPaint) keeps the lists this needs.
// GUI thread only.

#include "CommandData.h"
#include "FRect.h"

#include <cstdint>
#include <functional>

#include <wx/image.h>
#include <wx/gdicmn.h>
#include <wx/geometry.h>
#include <wx/string.h>

class wxBitmap;
class wxDC;
class SourcePage;
struct PagePreviewRequest;

// Drawing through a graphics context with a rotation matrix; any other mode
// draws on the device context as it is.
inline constexpr int32_t PreviewRotatedMode = 128;

struct PreviewDrawCall
{
    // Copied into the render request: the view value, and 0 for source
    // pages or 1 for mark pages.
    uint8_t byteA = 0;
    int32_t intC = 0;
    int32_t requestor = InteractiveRequestor;
    // LengthUnit of every length below except the device rectangles.
    int unit = 1;
    // Empty: nothing to draw.
    wxString file;
    int32_t page = 1;
    // 0 to 3, clockwise.
    int32_t quarterTurns = 0;
    // x = left, y = top on an upward axis, in the unit.
    CommandRect pageRect;
    int32_t windowId = 0;
    // Applied to both scales for the cache request.
    double zoom = 1.0;
    // Device pixels per unit along the device axes; a quarter turn swaps
    // them onto the page's own axes.
    double scaleX = 1.0;
    double scaleY = 1.0;
    // The page regions to show, in device pixels from the page's top-left
    // corner along its own (unturned) axes; box2 may equal box1.
    FRect box1;
    FRect box2;
    int32_t mode = 0;
    // The target in device pixels.
    FRect destination;
    wxPoint2DDouble centre;
    bool mirrored = false;
    // Passed on to the renderer (its clip, outer box and page box; all zero:
    // the file's own box) and the file's own rotation (-1: read it).
    CommandRect clip;
    CommandRect outerBox;
    CommandRect pageBox;
    int32_t pageRotation = -1;
    // Drawing for the sheet canvas.
    bool canvas = false;
    bool clockwise = false;
    // Degrees.
    double angle = 0.0;
    // The page strip uses 2, the sheet canvas 4.
    int32_t priority = 2;
};

// False when nothing could be drawn (shutting down, no file) or when an
// unavailable preview was drawn; true otherwise, also for an empty region.
bool DrawPdfPagePreview(wxDC& dc, const PreviewDrawCall& call);

// Where a region of a preview bitmap lands: the part of the bitmap from
// (dx, dy) and the device rectangle it covers. Nothing is drawn when
// drawable is false.
struct PreviewBlitPlacement
{
    double dx = 0.0;
    double dy = 0.0;
    FRect target;
    bool drawable = false;
};

// region: the page region shown at destination; covered: what the bitmap
// holds; both in points, y upwards. Scales are device pixels per unit along
// the page's own axes; quarterTurns is 0 to 3 or PreviewRotatedMode.
PreviewBlitPlacement PlacePreviewBitmap(int unit, const wxSize& bitmapSize, double scaleX,
                                        double scaleY, int32_t quarterTurns,
                                        const FRect& destination, const CommandRect& region,
                                        const CommandRect& covered, bool mirrored, double zoom);

// Copies the part of the cached picture that shows the region onto the
// device context (mode PreviewRotatedMode: through the rotation matrix).
// Only what the context can show is turned into a bitmap: at a high zoom a
// page's picture is many times the window.
void BlitPreviewImage(wxDC& dc, int unit, const wxImage& image, double scaleX, double scaleY,
                      int32_t quarterTurnsOrMode, const FRect& destination,
                      const wxPoint2DDouble& centre, const CommandRect& region,
                      const CommandRect& covered, bool mirrored, double zoom, bool clockwise,
                      double angle);

// The preview of one page record of a source file (the page strip, marks
// showing a page). The renderer is given the record's trim box read from
// the file as its clip, that box with the bleeds as the outer box, and the
// crop box as the page box; the file's own rotation is read from the file.
bool DrawPageRecordPreview(uint8_t byteA, int32_t requestor, int unit, wxDC& dc,
                           const SourcePage& page, int32_t windowId, double zoom, double scaleX,
                           double scaleY, const FRect& box1, const FRect& box2, int32_t mode,
                           const FRect& destination, bool clockwise, double angle,
                           int32_t priority);

// The sheet canvas's drawer of a placed page (installed as the canvas's
// page-preview drawer).
void DrawCanvasPagePreview(wxDC& dc, const PagePreviewRequest& request);

// What the previews need of the main window, installed by it.
struct PagePreviewServices
{
    // A canvas preview was unavailable in the last paint: the sheet
    // navigator refreshes its link-status icon.
    std::function<void()> refreshLinkStatus;
    // A window other than the canvas drew a page whose preview was
    // unavailable: the window is listed (once) to be drawn again when the
    // engine can render; its next paint takes it off the list.
    std::function<void(int32_t windowId)> listUnavailableWindow;
    std::function<void(int32_t windowId)> forgetUnavailableWindow;
};

// Fills the paint bracket's hooks and the canvas's drawer; Uninstall
// removes them again.
void InstallPagePreviews(PagePreviewServices services);
void UninstallPagePreviews();
const PagePreviewServices& GetPagePreviewServices();

// The paint bracket's two hooks (public for the windows' tests).
void OnPreviewPaintBegin(int32_t windowId);
void OnPreviewPaintEnd(int32_t windowId);

// Set while a canvas preview of the current paint was unavailable.
bool HasCanvasPreviewFailure();
// Windows whose next render request first drops their older queued ones.
bool IsPaintedPreviewWindow(int32_t windowId);
// How many answers handed over a provisional bitmap; the canvas reads it to
// know that a sharper picture will follow.
int64_t GetProvisionalPreviewCount();
// Canvas previews whose final picture was not ready when the last canvas
// paint drew their page (failed ones not counted); the main window's idle
// update draws the canvas again while this goes down.
int GetMissingPreviewCount();
