/*
 * Keeps rendered page previews for viewer windows in two lists: bitmaps matched to one scale,
 * rotation and viewer, and images from which bitmaps at other scales can be made. A paint runs
 * from BeginPaint through Lookup calls to EndPaint or PurgeIfNeeded. Lookup answers from either
 * list or hands back a render request, and OnRenderDone later turns the reply into a finished
 * bitmap plus an image. Both lists, their byte totals and the viewer table share one recursive
 * lock, while the hooks have a mutex of their own. Each viewer's paint generation marks how
 * recently a picture was used, and trimming relies on it.
 */
#include "Nahledy.h"

#include "CommandData.h"
#include "FileStamp.h"
#include "FileType.h"
#include "LengthUnit.h"
#include "MemoryStatus.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
// One point is 25.4 / 72 mm. Multiplying turns a scale per millimetre into a scale per point, and
// dividing turns a length in millimetres into points, so 210 mm becomes about 595.3.
constexpr double MillimetresPerPoint = 0.3527777777777778;
constexpr auto BusyPoll = std::chrono::milliseconds(20);
// This limit applies to each busy entry separately, so several stuck renders add their waits
// together at shutdown.
constexpr auto UnloadWait = std::chrono::milliseconds(3000);
// In KiB, so the threshold is 4,096,000,000 bytes, about 3.8 GiB.
constexpr int64_t BusyWorkingSetKiB = 4000000;

// The file's size and modification time; both 0 when it cannot be read.
void ReadSizeAndTime(const wxString& path, int64_t& size, int64_t& time)
{
    uint64_t bytes = 0;
    int32_t type = 0;
    time = 0;
    if (!GetFileStamp(path, bytes, time, type))
    {
        // Both values are reset because a failed call may have filled in one of them, and callers
        // compare the pair as a whole.
        bytes = 0;
        time = 0;
    }
    size = static_cast<int64_t>(bytes);
}
} // namespace

// Picks the lower image budget when the process is already large or memory is short. Dividing
// bytes by 2048 gives half the available memory in KiB: with 2 GiB available the result is
// 1048576, so a working set above 1 GiB selects LowImageLimit. When the readings are not known,
// the normal limit applies.
int64_t ChooseImageLimit(bool known, int64_t workingSetKiB, int64_t availableBytes)
{
    if (known && (workingSetKiB > BusyWorkingSetKiB || workingSetKiB > availableBytes / 2048))
        return Nahledy::LowImageLimit;
    return Nahledy::ImageLimit;
}

Nahledy& GetThumbnailCache()
{
    // Built on the first call, which the language makes thread-safe, and destroyed at program
    // exit, where the destructor below does its waiting.
    static Nahledy cache;
    return cache;
}

Nahledy::~Nahledy()
{
    // The engine was stopped before the module's statics go. An entry still
    // marked busy might yet be written by a renderer that never finished: it
    // is left allocated rather than freed under the writer.
    images.clear();
    for (size_t i = bitmaps.size(); i-- > 0;)
    {
        std::unique_ptr<prewBMPEntry>& entry = bitmaps[i];
        const auto deadline = std::chrono::steady_clock::now() + UnloadWait;
        while (entry->IsBusy() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(BusyPoll);
        // release() gives up ownership without deleting, so the clear() below meets a null pointer
        // here and the renderer's target stays allocated.
        if (entry->IsBusy())
            static_cast<void>(entry.release());
    }
    bitmaps.clear();
}

void Nahledy::SetHooks(Hooks newHooks)
{
    std::lock_guard<std::mutex> guard(hooksMutex);
    hooks = std::move(newHooks);
}

Nahledy::Hooks Nahledy::GetHooks()
{
    // Returns a copy, so callers invoke the hooks without holding hooksMutex, and a hook may
    // itself call SetHooks without deadlock.
    std::lock_guard<std::mutex> guard(hooksMutex);
    return hooks;
}

bool Nahledy::IsActive(int32_t windowId)
{
    const Hooks h = GetHooks();
    // Without a hook each window counts as active, so no viewer's pictures are given up merely
    // because nobody can tell.
    return h.isViewerActive ? h.isViewerActive(windowId) : true;
}

bool Nahledy::Animating()
{
    const Hooks h = GetHooks();
    return h.isInterfaceAnimating && h.isInterfaceAnimating();
}

// The pointer refers into viewerTable and is good only until a row is added or removed. The caller
// holds the lock.
Nahledy::Viewer* Nahledy::FindViewer(int32_t windowId)
{
    for (Viewer& v : viewerTable)
        if (v.id == windowId)
            return &v;
    return nullptr;
}

Nahledy::Viewer& Nahledy::ViewerRow(int32_t windowId)
{
    if (Viewer* v = FindViewer(windowId))
        return *v;
    // A new row starts at generation 0 with no repaint wanted. Adding it may move the other rows,
    // so references obtained earlier must not be used afterwards.
    viewerTable.push_back(Viewer{windowId, 0, 0, 0});
    return viewerTable.back();
}

// --- entries ---------------------------------------------------------------

void Nahledy::AddBitmap(std::unique_ptr<prewBMPEntry> entry)
{
    bitmapBytes += entry->Bytes();
    bitmaps.push_back(std::move(entry));
}

void Nahledy::WaitWhileBusy(prewBMPEntry& entry)
{
    // The renderer writes a busy entry without this lock and clears the mark
    // after its last write, so the wait ends when the render does.
    while (entry.IsBusy())
        std::this_thread::sleep_for(BusyPoll);
}

void Nahledy::ReleaseBusy(prewBMPEntry& entry)
{
    // The entry's queued render was just taken out of the queue. A mark
    // still set belongs to a render in progress, or to a request that never
    // reached the queue; only an engine known to be idle tells the second
    // apart, so without that word the cache waits.
    const Hooks h = GetHooks();
    // The hook is asked again on each turn, so an engine that becomes idle during the wait ends
    // it. With no such hook this waits just as WaitWhileBusy does.
    while (entry.IsBusy())
    {
        if (h.isEngineExecuting && !h.isEngineExecuting())
            entry.ClearBusy();
        else
            std::this_thread::sleep_for(BusyPoll);
    }
}

// Takes one entry out and destroys it. With wait set, it first lets a running render finish,
// because the renderer writes straight into the entry. An index past the end is ignored.
void Nahledy::RemoveBitmapAt(size_t index, bool wait)
{
    if (index >= bitmaps.size())
        return;
    prewBMPEntry& entry = *bitmaps[index];
    if (wait)
        WaitWhileBusy(entry);
    // The entry may have changed size since it was added, so the subtraction is held at 0 instead
    // of letting the total turn negative.
    bitmapBytes = std::max<int64_t>(0, bitmapBytes - entry.Bytes());
    bitmaps.erase(bitmaps.begin() + static_cast<std::ptrdiff_t>(index));
}

// The image is built from the entry as it stands at the call, so OnRenderDone calls this before it
// rotates or mirrors the bitmap.
void Nahledy::AddImageFromBitmap(const prewBMPEntry& entry)
{
    auto image = std::make_unique<prewImg>(entry);
    imageBytes += image->Bytes();
    images.push_back(std::move(image));
}

void Nahledy::RemoveImageAt(size_t index)
{
    if (index >= images.size())
        return;
    imageBytes = std::max<int64_t>(0, imageBytes - images[index]->Bytes());
    images.erase(images.begin() + static_cast<std::ptrdiff_t>(index));
}

void Nahledy::RecountBitmapBytes()
{
    bitmapBytes = 0;
    for (const auto& entry : bitmaps)
        bitmapBytes += entry->Bytes();
}

// --- lookup ----------------------------------------------------------------

std::unique_ptr<prewBMPEntry> Nahledy::NewWaitingEntry(const ThumbnailQuery& q, int32_t generation)
{
    return std::make_unique<prewBMPEntry>(++lastEntryId, q.fileName, q.pageNumber, q.scaleX,
                                          q.scaleY, q.pageRect, q.rotation, generation, q.viewerId,
                                          q.mirror, q.fitBox, q.fitMode, q.pdfium);
}

// Stores a waiting entry and fills in the request for it. Lookup uses this when it already has
// something to show, so an entry that got no bitmap is simply dropped here and leaves no failure
// behind.
int32_t Nahledy::RequestWaiting(const ThumbnailQuery& q, ThumbnailAnswer& answer,
                                int32_t generation)
{
    std::unique_ptr<prewBMPEntry> entry = NewWaitingEntry(q, generation);
    if (!entry->hasBitmap)
        return PreviewFailed;
    // Taken before the move: the list owns the object through a unique_ptr, so its address stays
    // the same.
    prewBMPEntry* raw = entry.get();
    AddBitmap(std::move(entry));
    return MakeRenderRequestLocked(raw, answer.request, q.pageNumber, q.fileName, q.pageRotation,
                                   q.rotation, q.viewerId, q.scaleX, q.scaleY, q.pageRect);
}

// Answers one page query with PreviewReady, PreviewPending or PreviewFailed, possibly joined by
// PreviewProvisional or PreviewPartial. Bitmaps are tried first, then images, then an image at
// another scale. When a render is needed, answer.request holds the command, and it is up to the
// caller to pass it on.
int32_t Nahledy::Lookup(const ThumbnailQuery& query, ThumbnailAnswer& answer)
{
    int32_t result = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        ThumbnailQuery q = query;
        // A rotation of 128 is treated as no rotation, so both forms find the same entries.
        if (q.rotation == 128)
            q.rotation = 0;
        const bool isPdf = GetInputFileType(q.fileName) == InputFilePdf;
        // The choice of engine matters only for PDF files. Clearing it keeps other files from
        // being told apart by it.
        if (!isPdf)
            q.pdfium = false;
        // Entries and render requests work in points, so the scales and the fit box are converted
        // once, on the local copy, and the caller's query stays as it was.
        q.scaleX *= MillimetresPerPoint;
        q.scaleY *= MillimetresPerPoint;
        q.fitBox.width /= MillimetresPerPoint;
        q.fitBox.height /= MillimetresPerPoint;
        answer.primaryRect = q.visibleRect;
        const bool animating = Animating();
        const int32_t g = GetGeneration(q.viewerId);
        // A lambda, so that its many early returns all lead to StartActivityIfRequested, which has
        // to run after the guard is gone.
        result = [&]() -> int32_t
        {
            int32_t flags = 0;
            bool pendingSeen = false;
            bool failedSeen = false;
            bool provisionalDelivered = false;
            ptrdiff_t mismatch = -1;
            ptrdiff_t partial = -1;
            ptrdiff_t partialProvisional = -1;
            double partialOverlap = 0.0;
            double partialProvisionalOverlap = 0.0;

            for (size_t i = 0; i < bitmaps.size(); ++i)
            {
                prewBMPEntry& e = *bitmaps[i];
                double overlap = 0.0;
                // Match returns a set of flags, 0 meaning no match. An entry with the other
                // mirroring counts as no match. The tests below go by priority, and pending or
                // failed entries do not end the search, because a later entry may be ready.
                const int32_t r =
                    e.mirror == q.mirror
                        ? e.Match(q.fileName, q.pageNumber, q.scaleX, q.scaleY, q.visibleRect,
                                  q.rotation, overlap, g, q.viewerId, q.fitBox, q.fitMode)
                        : 0;
                if (r & PreviewPending)
                {
                    pendingSeen = true;
                    continue;
                }
                if (r & PreviewFailed)
                {
                    failedSeen = true;
                    continue;
                }
                if (r & PreviewReady)
                {
                    const bool entryPdfium = (r & PreviewNotPdfium) == 0;
                    // For a PDF the entry must come from the wanted engine, or be a pdfium one
                    // that the query is willing to accept. Otherwise its index is kept as a
                    // mismatch, which can still be shown while the right render is under way.
                    if (!isPdf || entryPdfium == q.pdfium ||
                        (entryPdfium && !q.pdfium && q.acceptPdfium))
                    {
                        e.TakeBitmap(answer.primary, answer.primaryRect, g, q.viewerId);
                        return PreviewReady;
                    }
                    mismatch = static_cast<ptrdiff_t>(i);
                    continue;
                }
                if ((r & PreviewProvisional) && !(r & PreviewPartial))
                {
                    e.TakeBitmap(answer.primary, answer.primaryRect, g, q.viewerId);
                    flags |= PreviewProvisional;
                    provisionalDelivered = true;
                    // During an animation a provisional picture is good enough and ends the
                    // search. Otherwise the loop goes on, since a finished entry further along
                    // replaces it.
                    if (animating)
                        return flags;
                    continue;
                }
                // Partial matches compete by overlap, finished and provisional ones separately.
                // They are ignored once a provisional bitmap covering the whole request has been
                // delivered.
                if ((r & PreviewPartial) && !provisionalDelivered)
                {
                    if (r & PreviewProvisional)
                    {
                        if (overlap > partialProvisionalOverlap)
                        {
                            partialProvisional = static_cast<ptrdiff_t>(i);
                            partialProvisionalOverlap = overlap;
                        }
                    }
                    else if (overlap > partialOverlap)
                    {
                        partial = static_cast<ptrdiff_t>(i);
                        partialOverlap = overlap;
                    }
                }
            }

            // A finished part wins over a provisional one whatever the overlap: 0.3 finished is
            // chosen over 0.8 provisional.
            const ptrdiff_t secondary = partial >= 0 ? partial : partialProvisional;
            if (secondary >= 0)
            {
                bitmaps[static_cast<size_t>(secondary)]->TakeBitmap(
                    answer.secondary, answer.secondaryRect, g, q.viewerId);
                flags |= PreviewPartial;
            }
            if (failedSeen)
                return flags | PreviewFailed;
            // The render is already on its way, so no second request is made. With a mismatch at
            // hand the search continues, because that bitmap can be shown in the meantime.
            if (pendingSeen && mismatch < 0)
                return flags | PreviewPending;

            int32_t verdict = 0;
            prewImg* taken = nullptr;
            prewImg* imageMismatch = nullptr;
            // An image without valid pixels is the record of a failed render. It gives
            // PreviewFailed unless a valid image also matches. A valid image from the other engine
            // is remembered, and the loop goes on looking for the right one.
            for (const auto& image : images)
            {
                const int32_t m = image->Match(q.fileName, q.pageNumber, q.scaleX, q.scaleY,
                                               q.visibleRect, q.fitBox, q.fitMode, q.rotation);
                if (m == 0)
                    continue;
                if (image->HasValidImage())
                {
                    verdict = PreviewReady;
                    if (!isPdf || image->pdfium == q.pdfium)
                    {
                        taken = image.get();
                        break;
                    }
                    imageMismatch = image.get();
                }
                else if (verdict != PreviewReady)
                    verdict = PreviewFailed;
            }
            if (verdict == PreviewFailed && mismatch < 0)
                return PreviewFailed;

            // Stores a bitmap just made from an image as a ready entry, so the next paint at this
            // scale finds it in the first loop and needs no conversion.
            auto addReady = [&](const wxImage& bitmap, bool pdfium)
            {
                AddBitmap(std::make_unique<prewBMPEntry>(
                    ++lastEntryId, bitmap, q.fileName, q.pageNumber, q.scaleX, q.scaleY,
                    answer.primaryRect, q.rotation, g, q.viewerId, q.mirror, q.fitBox, q.fitMode,
                    pdfium));
            };

            if (taken)
            {
                taken->MakeBitmap(answer.primary, answer.primaryRect, q.scaleX, q.scaleY,
                                  q.rotation, g, q.viewerId, q.mirror);
                if (IsValidImage(answer.primary))
                {
                    addReady(answer.primary, taken->pdfium);
                    if (isPdf && q.pdfium && !taken->pdfium && !pendingSeen && !animating)
                        RequestWaiting(q, answer, g);
                    return flags | PreviewReady;
                }
                // The conversion gave no usable bitmap. A mismatched entry can still be drawn
                // below, so this is a failure only when there is none.
                if (mismatch < 0)
                    return PreviewFailed;
            }
            if (mismatch >= 0)
            {
                // No request goes out when one is already pending, or during an animation. The
                // result of RequestWaiting is ignored, since the mismatched bitmap is shown either
                // way.
                if (!pendingSeen && !animating)
                    RequestWaiting(q, answer, g);
                // The index is still right after RequestWaiting, because that call only appends to
                // the list.
                bitmaps[static_cast<size_t>(mismatch)]->TakeBitmap(
                    answer.primary, answer.primaryRect, g, q.viewerId);
                return flags | PreviewReady;
            }
            if (imageMismatch)
            {
                imageMismatch->MakeBitmap(answer.primary, answer.primaryRect, q.scaleX, q.scaleY,
                                          q.rotation, g, q.viewerId, q.mirror);
                if (!IsValidImage(answer.primary))
                    return PreviewFailed;
                addReady(answer.primary, imageMismatch->pdfium);
                // pendingSeen needs no test here: with no mismatched bitmap, a pending entry has
                // already made the function return.
                if (!animating)
                    RequestWaiting(q, answer, g);
                return flags | PreviewReady;
            }

            // Nothing of this page at this scale: show what an image at
            // another scale gives, and ask for the render.
            answer.primaryRect = q.pageRect;
            const bool found = FindBestImage(answer.primary, answer.primaryRect, q, g);
            if (found && !IsValidImage(answer.primary))
                return PreviewFailed;
            // No render is asked for during an animation. The viewer is marked for repaint
            // instead, so that the page can be looked up again later.
            if (animating)
            {
                MarkNeedsRepaint(q.viewerId);
                if (!found)
                    return flags;
                // This entry gets an id of its own, unlike the provisional one further down, which
                // shares the id of a waiting entry.
                auto provisional = std::make_unique<prewBMPEntry>(
                    ++lastEntryId, answer.primary, q.fileName, q.pageNumber, q.scaleX, q.scaleY,
                    answer.primaryRect, q.rotation, g, q.viewerId, q.mirror, q.fitBox, q.fitMode,
                    false);
                provisional->provisional = true;
                AddBitmap(std::move(provisional));
                return flags | PreviewReady;
            }
            std::unique_ptr<prewBMPEntry> waiting = NewWaitingEntry(q, g);
            prewBMPEntry* waitingEntry = waiting.get();
            // A bitmap too large for the machine stays as a failed entry, so
            // that the page is not asked for again at this scale.
            AddBitmap(std::move(waiting));
            if (!waitingEntry->hasBitmap)
                return PreviewFailed;
            if (found)
            {
                // Sharing the waiting entry's id makes OnRenderDone remove this picture when the
                // reply arrives. It is added after the waiting entry, so the next Lookup sees the
                // pending entry first, then delivers this one, and returns PreviewProvisional with
                // PreviewPending.
                auto provisional = std::make_unique<prewBMPEntry>(
                    waitingEntry->id, answer.primary, q.fileName, q.pageNumber, q.scaleX, q.scaleY,
                    answer.primaryRect, q.rotation, g, q.viewerId, q.mirror, q.fitBox, q.fitMode,
                    false);
                provisional->requestedRect = q.pageRect;
                provisional->provisional = true;
                AddBitmap(std::move(provisional));
                flags |= PreviewProvisional;
            }
            if (MakeRenderRequestLocked(waitingEntry, answer.request, q.pageNumber, q.fileName,
                                        q.pageRotation, q.rotation, q.viewerId, q.scaleX, q.scaleY,
                                        q.pageRect) == PreviewFailed)
                return PreviewFailed;
            return flags | PreviewPending;
        }();
    }
    // The guard taken above is released by now, so the hook that starts the activity is not called
    // under it.
    StartActivityIfRequested();
    return result;
}

// Makes a bitmap from the image that scores highest for the query. A score must be above 0 to
// count, and on a tie the earlier image stays. Returning true means an image was found, not that
// the bitmap is valid, so the caller checks that separately.
bool Nahledy::FindBestImage(wxImage& bitmap, CommandRect& rect, const ThumbnailQuery& q,
                            int32_t generation)
{
    prewImg* best = nullptr;
    double bestScore = 0.0;
    for (const auto& image : images)
    {
        const double score = image->Score(q.fileName, q.pageNumber, q.scaleX, q.scaleY,
                                          q.visibleRect, q.fitBox, q.fitMode, q.rotation);
        if (score > bestScore)
        {
            bestScore = score;
            best = image.get();
        }
    }
    if (!best)
        return false;
    // In fit mode the fit box and the horizontal scale alone set the size, so scaleY is not
    // passed.
    if (q.fitMode)
        best->MakeFittedBitmap(bitmap, rect, q.fitBox, q.scaleX, q.rotation, generation, q.viewerId,
                               q.mirror);
    else
        best->MakeBitmap(bitmap, rect, q.scaleX, q.scaleY, q.rotation, generation, q.viewerId,
                         q.mirror);
    return true;
}

int32_t Nahledy::MakeRenderRequest(prewBMPEntry* entry, std::unique_ptr<CommandData>& request,
                                   int32_t pageNumber, const wxString& fileName,
                                   int32_t pageRotation, int32_t rotation, int32_t viewerId,
                                   double scaleX, double scaleY, const CommandRect& pageRect)
{
    int32_t result = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        result = MakeRenderRequestLocked(entry, request, pageNumber, fileName, pageRotation,
                                         rotation, viewerId, scaleX, scaleY, pageRect);
    }
    StartActivityIfRequested();
    return result;
}

// Fills in the command for the renderer and marks the entry as waiting for it. The caller holds
// the lock. The only failure is a null entry, and then request is left untouched.
int32_t Nahledy::MakeRenderRequestLocked(prewBMPEntry* entry, std::unique_ptr<CommandData>& request,
                                         int32_t pageNumber, const wxString& fileName,
                                         int32_t pageRotation, int32_t rotation, int32_t viewerId,
                                         double scaleX, double scaleY, const CommandRect& pageRect)
{
    if (!entry)
        return PreviewFailed;
    auto command = std::make_unique<CommandData>();
    // Pages count from 1 in the cache and from 0 in the command, so page 7 is sent as 6.
    command->page = pageNumber - 1;
    command->path = fileName;
    command->intA = pageRotation;
    command->quarterTurns = rotation;
    // The command carries a plain pointer while the cache keeps ownership. That is why a busy
    // entry must not be destroyed before its render ends.
    command->object = static_cast<prewBMP*>(entry);
    command->tag = viewerId;
    command->values[0] = scaleX;
    command->values[1] = scaleY;
    command->rect1 = pageRect;
    // The reply comes back with this id, and OnRenderDone finds the entry by it.
    command->id = entry->id;
    command->flagB = entry->fitMode;
    command->unit = UnitPoint;
    if (entry->fitMode)
        command->rect2 = CommandRect{0.0, 0.0, entry->fitBox.width, entry->fitBox.height};
    // Marked before the request is handed out, so from here on a removal that waits will wait for
    // this render.
    entry->MarkBusy();
    entry->pending = true;
    // Only the step from 0 to 1 asks for the activity indicator. The hook itself is called later
    // by StartActivityIfRequested, outside the lock.
    if (pendingCount == 0)
        activityRequested = true;
    ++pendingCount;
    request = std::move(command);
    return PreviewReady;
}

void Nahledy::StartActivityIfRequested()
{
    bool start = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // Reading and clearing the flag under one lock means that a single caller acts on each
        // request, even when several threads arrive here together.
        start = activityRequested;
        activityRequested = false;
    }
    const Hooks h = GetHooks();
    if (start && h.startPreviewActivity)
        h.startPreviewActivity();
}

// --- replies ---------------------------------------------------------------

void Nahledy::ApplyOrientation(prewBMPEntry& entry)
{
    if (entry.rotation != 0 || entry.mirror)
        entry.bitmap = TransformImage(entry.bitmap, entry.rotation, entry.mirror);
}

// Keeps failedFiles free of duplicates: a failure adds the name once, and a success takes it out.
// The names taken out go into forget, so the caller can drop older failures of the same file after
// its loop.
void Nahledy::NoteRenderOutcome(const prewBMPEntry& entry, std::vector<wxString>& forget)
{
    // File names are compared exactly: paths are case-sensitive here.
    auto found = std::find(failedFiles.begin(), failedFiles.end(), entry.fileName);
    if (entry.IsUsable())
    {
        if (found != failedFiles.end())
        {
            failedFiles.erase(found);
            forget.push_back(entry.fileName);
        }
    }
    else if (found == failedFiles.end())
        failedFiles.push_back(entry.fileName);
}

// Takes in the result of a render: finishes the waiting entries with this id, removes their
// provisional pictures, adds an image and then asks for a redraw. An id with no entry left, as
// after a removal, changes no entry.
void Nahledy::OnRenderDone(int32_t entryId, bool success)
{
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        std::vector<wxString> forget;
        for (size_t i = 0; i < bitmaps.size();)
        {
            prewBMPEntry& e = *bitmaps[i];
            if (e.id != entryId || !e.hasBitmap)
            {
                ++i;
                continue;
            }
            // An entry with this id that is not pending is either the provisional picture, no
            // longer needed now, or one already finished, which is left alone.
            if (!e.pending)
            {
                if (e.provisional)
                    RemoveBitmapAt(i, true);
                else
                    ++i;
                // After a removal the next entry has moved into position i, so the index must not
                // advance.
                continue;
            }
            WaitWhileBusy(e);
            e.pending = false;
            e.TakeRenderResult();
            // A reply without pixels is a failure whatever it says, or the
            // entry would be delivered as ready with nothing to draw.
            if (!success || !IsValidImage(e.bitmap))
            {
                e.hasBitmap = false;
                // The file's size and time at the failure are kept so that ForgetFailedLocked can
                // tell whether the file has changed. If it failed at 1000 bytes and now has 1200,
                // the entry is dropped and the page can be rendered again.
                ReadSizeAndTime(e.fileName, e.fileSize, e.fileTime);
            }
            else
            {
                e.fileSize = 0;
                e.fileTime = 0;
            }
            // This runs for failures too, leaving the record that Lookup reads as PreviewFailed.
            // It must come before ApplyOrientation: images are kept as rendered, and rotation and
            // mirroring are applied when a bitmap is made from them.
            AddImageFromBitmap(e);
            ApplyOrientation(e);
            NoteRenderOutcome(e, forget);
            pendingCount = std::max(0, pendingCount - 1);
            ++i;
        }
        // Results and rotations may have changed the entries' sizes, so the total is counted
        // afresh.
        RecountBitmapBytes();
        // Done after the loop because it removes entries, which would shift the indices the loop
        // is using.
        for (const wxString& name : forget)
            ForgetFailedLocked(false, false, name);
    }
    // Called outside the guard, since it may invoke the hook that stops the activity.
    RecountPending();
    const Hooks h = GetHooks();
    // An aborted job gets its report broken off and no redraw. Otherwise a redraw is posted,
    // unless interactive requests have been cancelled.
    if (h.isJobAborted && h.isJobAborted())
    {
        if (h.breakJobReport)
            h.breakJobReport();
    }
    else if (!(h.areInteractiveRequestsCancelled && h.areInteractiveRequestsCancelled()) &&
             h.postRedraw)
        h.postRedraw();
}

// Gives the position of an entry with this id that has a bitmap and is still pending or
// provisional, or -1. The position holds only until the list next changes.
int32_t Nahledy::FindFinishedEntry(int32_t entryId)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    for (size_t i = 0; i < bitmaps.size(); ++i)
    {
        const prewBMPEntry& e = *bitmaps[i];
        if (e.id == entryId && e.hasBitmap && (e.pending || e.provisional))
            return static_cast<int32_t>(i);
    }
    return -1;
}

wxString Nahledy::GetEntryFileName(int32_t index)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The index may come from an earlier state of the list, so one out of range, including -1,
    // gives an empty name.
    if (index < 0 || static_cast<size_t>(index) >= bitmaps.size())
        return wxString();
    return bitmaps[static_cast<size_t>(index)]->fileName;
}

// --- paints ----------------------------------------------------------------

void Nahledy::BeginPaint(int32_t windowId)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    Viewer* row = FindViewer(windowId);
    // A row is created for an active window only, so a paint of a closed one leaves nothing
    // behind. An existing row is updated in either case.
    if (!row && IsActive(windowId))
        row = &ViewerRow(windowId);
    if (row)
        row->needsRepaint = 0;
}

void Nahledy::EndPaint(int32_t windowId)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    Viewer* row = FindViewer(windowId);
    if (!row && IsActive(windowId))
        row = &ViewerRow(windowId);
    // Later lookups carry the new number, which is how trimming tells their uses from those of
    // earlier paints.
    if (row)
        ++row->paintGeneration;
}

int32_t Nahledy::GetGeneration(int32_t windowId)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Creates the row if need be, even for an inactive window, so Lookup has a generation to work
    // with from the start, beginning at 0.
    return ViewerRow(windowId).paintGeneration;
}

void Nahledy::MarkNeedsRepaint(int32_t windowId)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    ViewerRow(windowId).needsRepaint = 1;
}

bool Nahledy::NeedsRepaint(int32_t windowId)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    Viewer* row = FindViewer(windowId);
    if (!row)
    {
        // The row is set up for later, but a window just entered has no repaint outstanding, so
        // the answer is still false.
        if (IsActive(windowId))
            ViewerRow(windowId);
        return false;
    }
    return row->needsRepaint == 1;
}

void Nahledy::PurgeIfNeeded(int32_t windowId)
{
    bool removed = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // Low memory alone does not start a purge. It only lowers the limit once one of these
        // conditions has been met.
        if (pendingCount > 0 || bitmapBytes > BitmapLimit || imageBytes > ImageLimit ||
            images.size() > MaxImages)
        {
            removed = DropUnusedBitmapsLocked();
            const Hooks h = GetHooks();
            int64_t workingSetKiB = 0;
            int64_t available = 0;
            bool known = false;
            // A readMemory hook replaces the system readings altogether. Without it both readings
            // must succeed, or the memory state counts as unknown.
            if (h.readMemory)
                known = h.readMemory(workingSetKiB, available);
            else
                known =
                    GetProcessWorkingSetKiB(workingSetKiB) && GetAvailablePhysicalBytes(available);
            TrimImagesLocked(ChooseImageLimit(known, workingSetKiB, available));
        }
        // The paint ends after the purge, so uses are judged by the generation the paint ran
        // under. If lookups ran at 5, the purge compares with 5, and only then does the number
        // become 6.
        EndPaint(windowId);
    }
    if (removed)
        RecountPending();
}

// --- trimming --------------------------------------------------------------

void Nahledy::DropUnusedBitmaps()
{
    bool removed = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        removed = DropUnusedBitmapsLocked();
    }
    if (removed)
        RecountPending();
}

// Releases bitmaps in two passes: first the uses each viewer no longer needs, then entries left
// without a user. Returns whether anything was removed, so that the caller can recount the pending
// renders after unlocking.
bool Nahledy::DropUnusedBitmapsLocked()
{
    bool removed = false;
    // Works on a copy because IsActive calls out to a hook, and the recursive lock would let that
    // hook change the table on this same thread.
    for (const Viewer& row : std::vector<Viewer>(viewerTable))
    {
        const bool gone = !IsActive(row.id);
        for (size_t i = 0; i < bitmaps.size();)
        {
            if (bitmaps[i]->ReleaseViewer(row.id, row.paintGeneration, gone))
            {
                RemoveBitmapAt(i, true);
                removed = true;
            }
            else
                ++i;
        }
    }
    for (size_t i = 0; i < bitmaps.size();)
    {
        const prewBMPEntry& e = *bitmaps[i];
        // A pending entry stays even without users, since its reply is still to come.
        if (e.pending || !e.Uses().IsEmpty())
            ++i;
        else
        {
            RemoveBitmapAt(i, true);
            removed = true;
        }
    }
    RecountBitmapBytes();
    return removed;
}

void Nahledy::TrimImages(int64_t limit)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    TrimImagesLocked(limit);
}

bool Nahledy::OverImageLimit(int64_t limit) const
{
    return imageBytes > limit || images.size() > MaxImages;
}

// Frees images in steps, the cheapest loss first: those of closed windows, those without users,
// then uses from older paints. With n falling from 6 to 3 the sweep moves closer to the present.
// At paint generation 10 it reaches generation 4 at first and 7 at the end, so 8 to 10 are not
// swept.
void Nahledy::TrimImagesLocked(int64_t limit)
{
    if (OverImageLimit(limit))
    {
        DropGoneViewers();
        DropUnusedImages();
    }
    for (int32_t n = 6; n >= 3; --n)
        while (OverImageLimit(limit) && SweepImages(n, limit))
        {
        }
}

// For each viewer, walks forward through old generations until one of them releases something,
// then moves to the next viewer. Returns false when nothing was released, which ends the caller's
// loop for this n.
bool Nahledy::SweepImages(int32_t n, int64_t limit)
{
    bool released = false;
    for (Viewer& row : viewerTable)
    {
        bool rowReleased = false;
        while (!rowReleased && row.sweepGeneration <= row.paintGeneration - n)
        {
            // Walking backwards keeps the positions still to be visited valid when an image is
            // removed.
            for (size_t j = images.size(); j-- > 0;)
                if (images[j]->ReleaseOlder(row.id, row.sweepGeneration))
                {
                    rowReleased = true;
                    if (images[j]->Uses().IsEmpty())
                        RemoveImageAt(j);
                }
            // The position is kept in the row, so no generation is swept twice. Starting from 0 at
            // paint 10 with n = 6, a release at 2 leaves 3 as the start of the next call.
            ++row.sweepGeneration;
        }
        released = released || rowReleased;
        // Checked after each viewer, so that those further down the table lose nothing once the
        // cache fits.
        if (!OverImageLimit(limit))
            break;
    }
    return released;
}

// Takes closed windows off the images' user lists and removes the images for which RemoveViewers
// returns true. A row with id 0 always counts as gone. Without a windowExists hook it is the only
// kind that does.
void Nahledy::DropGoneViewers()
{
    const Hooks h = GetHooks();
    std::vector<int32_t> gone;
    for (const Viewer& row : viewerTable)
        if (row.id == 0 || (h.windowExists && !h.windowExists(row.id)))
            gone.push_back(row.id);
    if (!gone.empty())
        for (size_t j = images.size(); j-- > 0;)
            if (images[j]->RemoveViewers(gone))
                RemoveImageAt(j);
    DropIdleViewers();
}

// A row goes only when its window is inactive and no picture names it as a user. Dropped earlier,
// it could be created again at generation 0 while old uses still carried higher numbers.
void Nahledy::DropIdleViewers()
{
    auto used = [this](int32_t id)
    {
        for (const auto& e : bitmaps)
            if (e->Uses().Has(id))
                return true;
        for (const auto& image : images)
            if (image->Uses().Has(id))
                return true;
        return false;
    };
    viewerTable.erase(std::remove_if(viewerTable.begin(), viewerTable.end(),
                                     [&](const Viewer& row)
                                     { return !IsActive(row.id) && !used(row.id); }),
                      viewerTable.end());
}

void Nahledy::DropUnusedImages()
{
    for (size_t j = images.size(); j-- > 0;)
        if (images[j]->Uses().IsEmpty())
            RemoveImageAt(j);
}

// --- removal ---------------------------------------------------------------

void Nahledy::CancelQueued(const std::function<bool(const CommandData& record)>& match)
{
    const Hooks h = GetHooks();
    if (h.cancelQueuedRenders)
        h.cancelQueuedRenders(match);
}

void Nahledy::RemoveFile(const wxString& fileName)
{
    // Queued renders of the file go first, so that no entry removed below
    // is still waiting in the queue for a renderer.
    CancelQueued([&fileName](const CommandData& record) { return record.path == fileName; });
    bool removedBusy = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        for (size_t i = bitmaps.size(); i-- > 0;)
            if (bitmaps[i]->fileName == fileName)
            {
                // Noted before the removal, since the entry no longer exists afterwards. The
                // pending count needs correcting only if such an entry went.
                removedBusy = removedBusy || bitmaps[i]->IsBusy() || bitmaps[i]->pending;
                RemoveBitmapAt(i, true);
            }
        for (size_t j = images.size(); j-- > 0;)
            if (images[j]->fileName == fileName)
                RemoveImageAt(j);
    }
    if (removedBusy)
        RecountPending();
}

bool Nahledy::ForgetFailed(bool skipHostModified, bool force, const wxString& fileName)
{
    bool removed = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        removed = ForgetFailedLocked(skipHostModified, force, fileName);
    }
    RecountPending();
    return removed;
}

// Drops failed entries and images so that their pages can be asked for again. Returns true only if
// one outside fit mode went; fitted ones are removed without being reported. The caller holds the
// lock.
bool Nahledy::ForgetFailedLocked(bool skipHostModified, bool force, const wxString& fileName)
{
    const Hooks h = GetHooks();
    auto skipFile = [&](const wxString& name)
    {
        // A given name limits the work to that file and makes skipHostModified irrelevant.
        if (!fileName.empty())
            return name != fileName;
        return skipHostModified && h.isModifiedInHost && h.isModifiedInHost(name);
    };
    bool removed = false;
    for (size_t i = bitmaps.size(); i-- > 0;)
    {
        prewBMPEntry& e = *bitmaps[i];
        // A busy entry still holds the bitmap it was created with, so it
        // counts as usable: only entries that show nothing are dropped.
        if (e.IsUsable() || e.IsBusy() || skipFile(e.fileName))
            continue;
        // Without force, a failed entry stays while the file's size and time are unchanged, since
        // another render would probably fail the same way.
        if (!force && !e.hasBitmap)
        {
            int64_t size = 0;
            int64_t time = 0;
            ReadSizeAndTime(e.fileName, size, time);
            if (size == e.fileSize && time == e.fileTime)
                continue;
        }
        removed = removed || !e.fitMode;
        RemoveBitmapAt(i, true);
    }
    for (size_t j = images.size(); j-- > 0;)
    {
        // Failed images are dropped without comparing the file's size and time.
        const prewImg& image = *images[j];
        if (image.HasValidImage() || skipFile(image.fileName))
            continue;
        removed = removed || !image.fitMode;
        RemoveImageAt(j);
    }
    return removed;
}

// Empties the cache. The queue is cleared first, because ReleaseBusy relies on the entries' queued
// renders being gone. lastEntryId is not reset, so a late reply to an old request cannot match a
// new entry.
void Nahledy::CancelAll()
{
    CancelQueued([](const CommandData&) { return true; });
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        images.clear();
        for (size_t i = bitmaps.size(); i-- > 0;)
        {
            // Each entry is released and then popped from the end, so i is the last position on
            // every turn.
            ReleaseBusy(*bitmaps[i]);
            bitmaps.pop_back();
        }
        viewerTable.clear();
        imageBytes = 0;
        bitmapBytes = 0;
        pendingCount = 0;
    }
    RecountPending();
}

// Removes whatever carries the request's id, including a provisional picture that shares it. Only
// the pending entry lowers the count, so the pair counts as one render.
void Nahledy::DropRequestEntries(const CommandData& request)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    for (size_t i = bitmaps.size(); i-- > 0;)
        if (bitmaps[i]->id == request.id)
        {
            if (bitmaps[i]->pending)
                pendingCount = std::max(0, pendingCount - 1);
            RemoveBitmapAt(i, true);
        }
}

// Sets pendingCount from the busy marks, correcting any drift from step-by-step counting. At 0 it
// also stops the activity indicator if that is playing, after releasing its guard.
void Nahledy::RecountPending()
{
    int32_t count = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        for (const auto& e : bitmaps)
            if (e->IsBusy())
                ++count;
        pendingCount = count;
    }
    const Hooks h = GetHooks();
    if (count == 0 && h.isPreviewActivityPlaying && h.isPreviewActivityPlaying() &&
        h.stopPreviewActivity)
        h.stopPreviewActivity();
}

// --- state -----------------------------------------------------------------

size_t Nahledy::BitmapCount()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return bitmaps.size();
}

size_t Nahledy::ImageCount()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return images.size();
}

int64_t Nahledy::BitmapBytes()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return bitmapBytes;
}

int64_t Nahledy::ImageBytes()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return imageBytes;
}

int32_t Nahledy::PendingCount()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return pendingCount;
}

// A name stays on the list until a render of that file succeeds. The comparison is exact, as in
// NoteRenderOutcome.
bool Nahledy::IsFailedFile(const wxString& fileName)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return std::find(failedFiles.begin(), failedFiles.end(), fileName) != failedFiles.end();
}
