#pragma once

// The one cache of page previews of the source files. It answers a paint at
// once from what it holds and never renders: when nothing fitting is held it
// hands back a render request (engine command 2070) that the caller queues.
// The engine renders into the waiting entry without the cache's lock; its
// reply reaches OnRenderDone on the GUI thread.

#include "PreviewRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

class CommandData;

// A request of one viewer for one page at one scale. Scales are pixels per
// millimetre and the fit box is in millimetres; rectangles are in points,
// y upwards.
struct ThumbnailQuery
{
    wxString fileName;
    int32_t pageNumber = 1;
    int32_t pageRotation = -1;
    double scaleX = 1.0;
    double scaleY = 1.0;
    CommandRect visibleRect;
    CommandRect pageRect;
    int32_t rotation = 0;
    int32_t viewerId = 0;
    bool mirror = false;
    bool pdfium = true;
    PreviewFitBox fitBox;
    bool fitMode = false;
    bool acceptPdfium = false;
};

// What Lookup delivers.
struct ThumbnailAnswer
{
    wxImage primary;
    CommandRect primaryRect;
    wxImage secondary;
    CommandRect secondaryRect;
    // The caller completes and queues it with code 2070, or deletes it.
    std::unique_ptr<CommandData> request;
};

class Nahledy
{
public:
    // What the cache needs of the windows, the engine and the jobs, all of
    // which live above it. Each may be left empty.
    struct Hooks
    {
        // The window shows thumbnails now (canvas with page previews on, or
        // a page strip in a thumbnail mode).
        std::function<bool(int32_t windowId)> isViewerActive;
        // The window still exists.
        std::function<bool(int32_t windowId)> windowExists;
        // The interface animation runs: no render is requested.
        std::function<bool()> isInterfaceAnimating;
        // The engine is executing a command. Without it the cache never
        // clears a busy mark itself: it waits for the renderer.
        std::function<bool()> isEngineExecuting;
        std::function<bool(const wxString& path)> isModifiedInHost;
        // Takes the queued preview renders that match out of the engine
        // queue, clearing their entries' busy marks. Never called with the
        // cache's lock held.
        std::function<void(const std::function<bool(const CommandData& record)>& match)>
            cancelQueuedRenders;
        // The main window's preview-activity animation.
        std::function<void()> startPreviewActivity;
        std::function<void()> stopPreviewActivity;
        std::function<bool()> isPreviewActivityPlaying;
        // The running automatic job was aborted; close its report.
        std::function<bool()> isJobAborted;
        std::function<void()> breakJobReport;
        // Requestor 0 is on the engine's cancelled list.
        std::function<bool()> areInteractiveRequestsCancelled;
        // Thread event 2223: the main window redraws its views.
        std::function<void()> postRedraw;
        // Memory state; defaults to the platform's.
        std::function<bool(int64_t& workingSetKiB, int64_t& availableBytes)> readMemory;
    };

    Nahledy() = default;
    Nahledy(const Nahledy&) = delete;
    Nahledy& operator=(const Nahledy&) = delete;
    virtual ~Nahledy();

    void SetHooks(Hooks hooks);

    int32_t Lookup(const ThumbnailQuery& query, ThumbnailAnswer& answer);
    int32_t MakeRenderRequest(prewBMPEntry* entry, std::unique_ptr<CommandData>& request,
                              int32_t pageNumber, const wxString& fileName, int32_t pageRotation,
                              int32_t rotation, int32_t viewerId, double scaleX, double scaleY,
                              const CommandRect& pageRect);
    void OnRenderDone(int32_t entryId, bool success);
    int32_t FindFinishedEntry(int32_t entryId);
    wxString GetEntryFileName(int32_t index);

    void BeginPaint(int32_t windowId);
    void PurgeIfNeeded(int32_t windowId);
    void EndPaint(int32_t windowId);
    int32_t GetGeneration(int32_t windowId);
    void MarkNeedsRepaint(int32_t windowId);
    bool NeedsRepaint(int32_t windowId);

    void DropUnusedBitmaps();
    void TrimImages(int64_t limit);
    void RemoveFile(const wxString& fileName);
    bool ForgetFailed(bool skipHostModified, bool force, const wxString& fileName);
    void CancelAll();
    // Forgets the entries of a queued render that the engine queue dropped
    // or cancelled. May be called with the queue's lock held.
    void DropRequestEntries(const CommandData& request);
    void RecountPending();

    // For the views and tests.
    size_t BitmapCount();
    size_t ImageCount();
    int64_t BitmapBytes();
    int64_t ImageBytes();
    int32_t PendingCount();
    bool IsFailedFile(const wxString& fileName);

    static constexpr int32_t CanvasWindowId = 7359;
    static constexpr int64_t BitmapLimit = 400000000;
    static constexpr int64_t ImageLimit = 800000000;
    static constexpr int64_t LowImageLimit = 400000000;
    static constexpr int64_t ExportImageLimit = 200000000;
    static constexpr size_t MaxImages = 5000;

private:
    struct Viewer
    {
        int32_t id = 0;
        int32_t paintGeneration = 0;
        int32_t sweepGeneration = 0;
        int32_t needsRepaint = 0;
    };

    Hooks GetHooks();
    Viewer* FindViewer(int32_t windowId);
    Viewer& ViewerRow(int32_t windowId);
    bool IsActive(int32_t windowId);
    bool Animating();
    void AddBitmap(std::unique_ptr<prewBMPEntry> entry);
    void RemoveBitmapAt(size_t index, bool wait);
    // Waits in steps until the renderer has cleared the entry's busy mark.
    void WaitWhileBusy(prewBMPEntry& entry);
    // The same after a cancel of the entry's queued render, but clears the
    // mark itself while the engine is known to execute nothing.
    void ReleaseBusy(prewBMPEntry& entry);
    void AddImageFromBitmap(const prewBMPEntry& entry);
    void RemoveImageAt(size_t index);
    bool FindBestImage(wxImage& bitmap, CommandRect& rect, const ThumbnailQuery& q,
                       int32_t generation);
    void ApplyOrientation(prewBMPEntry& entry);
    void NoteRenderOutcome(const prewBMPEntry& entry, std::vector<wxString>& forget);
    int32_t RequestWaiting(const ThumbnailQuery& q, ThumbnailAnswer& answer, int32_t generation);
    bool DropUnusedBitmapsLocked();
    void TrimImagesLocked(int64_t limit);
    bool SweepImages(int32_t n, int64_t limit);
    bool OverImageLimit(int64_t limit) const;
    void DropGoneViewers();
    void DropIdleViewers();
    void DropUnusedImages();
    bool ForgetFailedLocked(bool skipHostModified, bool force, const wxString& fileName);
    // Takes queued renders of matching entries out of the engine queue; the
    // cache's lock must not be held.
    void CancelQueued(const std::function<bool(const CommandData& record)>& match);
    int32_t MakeRenderRequestLocked(prewBMPEntry* entry, std::unique_ptr<CommandData>& request,
                                    int32_t pageNumber, const wxString& fileName,
                                    int32_t pageRotation, int32_t rotation, int32_t viewerId,
                                    double scaleX, double scaleY, const CommandRect& pageRect);
    std::unique_ptr<prewBMPEntry> NewWaitingEntry(const ThumbnailQuery& q, int32_t generation);
    void RecountBitmapBytes();
    // Starts the activity animation when a render was requested under the
    // lock; called after releasing it.
    void StartActivityIfRequested();

    // Lock order: the engine queue's lock before this one. The cache never
    // calls into the queue (or the windows) while it holds its lock; a
    // cancel of queued renders may call DropRequestEntries while it holds
    // the queue's.
    std::recursive_mutex lock;
    std::mutex hooksMutex;
    Hooks hooks;

    std::vector<std::unique_ptr<prewImg>> images;
    std::vector<std::unique_ptr<prewBMPEntry>> bitmaps;
    std::vector<wxString> failedFiles;
    int64_t imageBytes = 0;
    int64_t bitmapBytes = 0;
    int32_t pendingCount = 0;
    std::vector<Viewer> viewerTable;
    int32_t lastEntryId = -1;
    bool activityRequested = false;
    const int32_t inputUnit = 1;
};

// The image limit after a paint: the low one while the process's working set
// is large, or larger than half of the physical memory still available.
int64_t ChooseImageLimit(bool known, int64_t workingSetKiB, int64_t availableBytes);

// The process's one cache.
Nahledy& GetThumbnailCache();
