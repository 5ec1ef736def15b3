// The colours of the job: the list the palettes offer and the output
// separates into, and the cache of the colours of PDF pages that marks
// show, which only the engine can read.

#include "CSkupMont.h"

#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "EngineSenders.h"
#include "Krizky.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "SourcePage.h"

#include <mutex>

namespace
{

// Guards the one list behind DefaultColours(), which does no locking itself. Code that touches
// that list must hold this lock for as long as it uses the reference.
std::mutex defaultColoursLock;

Barvy& DefaultColours()
{
    static Barvy list;
    return list;
}

// The strip's kind that takes its patches from a PDF page.
constexpr int StripFromPdf = 3;

bool PageHolds(const CPdfPage& page, const wxString& name)
{
    // A page without a file is refused whatever its colours say, because its empty path could not
    // name a source to the caller.
    return !page.GetFilePath().empty() && page.colours.FindByName(name) >= 0;
}

// A PDF page of the printer's marks that carries the separation: the strip
// PDF, the custom PDF mark, or a custom mark showing a fixed PDF page.
bool FindMarkPdfWithColour(const Krizky& marks, const wxString& name, StringInt& out)
{
    if (!marks.markson)
        return false;
    // The first match wins: the strip page, then the custom PDF page, and the custom marks only
    // when neither of those carries the name. out is written only on success.
    const CPdfPage* found = nullptr;
    if (marks.stripon && marks.stripkind == StripFromPdf && PageHolds(marks.strippage, name))
        found = &marks.strippage;
    else if (marks.custpdfon && PageHolds(marks.custompage, name))
        found = &marks.custompage;
    else if (marks.custmarkson)
    {
        const CustomMarks& list = marks.GetCustomMarks();
        for (int i = 0; i < list.GetCount() && !found; ++i)
        {
            const CustomMark& mark = *list.GetMark(i);
            if (mark.HasStaticPdf() && PageHolds(mark.GetPdfPage(), name))
                found = &mark.GetPdfPage();
        }
    }
    if (!found)
        return false;
    out = StringInt(found->GetFilePath(), found->GetPageNumber());
    return true;
}

int32_t RequestorOf(const DataProstredi* owner)
{
    return owner ? owner->GetRequestorId() : 0;
}

} // namespace

Barvy GetDefaultColourList()
{
    // Returns a copy made under the lock, so a caller can loop over the result while another
    // thread replaces the list.
    std::lock_guard<std::mutex> lock(defaultColoursLock);
    return DefaultColours();
}

bool IsDefaultColourListEmpty()
{
    std::lock_guard<std::mutex> lock(defaultColoursLock);
    return DefaultColours().GetCount() == 0;
}

void SetDefaultColourList(const Barvy& colours)
{
    std::lock_guard<std::mutex> lock(defaultColoursLock);
    DefaultColours() = colours;
}

// The two flags choose how much survives. With clear the list starts empty; with neither, the
// entries stay but their flags are lowered; with keep alone, nothing is lowered or read again. The
// colours of the printer's marks are added in every case.
void CSkupMont::ResetColourList(bool clear, bool keep)
{
    if (clear)
    {
        colours.entries.Empty();
    }
    else if (!keep)
    {
        // Colours that are not collected again stay listed with priority off, and ResolveColour
        // and FindColourSource then pass over them.
        for (Barva& colour : colours.entries)
        {
            colour.inUse = false;
            colour.priority = false;
            colour.none = false;
        }
    }
    if (!keep)
    {
        // The loop runs over a private copy that lives until the loop ends, so the lock is not
        // held while colours are merged.
        for (const Barva& colour : GetDefaultColourList().entries)
            colours.AddOrUpdate(colour, colour.priority, false);
        if (owner)
        {
            if (const PageGroups* groups = owner->GetPageGroups())
                groups->CollectSpotColours(colours);
        }
    }
    CollectPrinterMarkColours();
}

void CSkupMont::CollectPrinterMarkColours()
{
    // Marks that are off draw nothing, so their colours are not in use.
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        const Krizky& marks = impositions[i].GetKrizky();
        if (marks.markson)
            marks.CollectColours(colours);
    }
}

// Lowers the flags through ResetColourList first, then adds the custom marks of every imposition.
// The result is the number of impositions, not of colours.
int CSkupMont::CollectMarkColours()
{
    ResetColourList(false, false);
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        CustomMarks& marks = impositions[i].GetKrizky().GetCustomMarks();
        for (int m = 0; m < marks.GetCount(); ++m)
            marks.GetMark(m)->CollectColours(colours);
    }
    return static_cast<int>(impositions.size());
}

void CSkupMont::RecollectColours(bool clearCache)
{
    if (clearCache)
        ClearPageColourCache();
    CollectMarkColours();
}

// Unlike CollectMarkColours this empties the list, so colours that no source names any more
// disappear instead of staying with lowered flags.
void CSkupMont::ResetAndCollectColours()
{
    ResetColourList(true, false);
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        CustomMarks& marks = impositions[i].GetKrizky().GetCustomMarks();
        for (int m = 0; m < marks.GetCount(); ++m)
            marks.GetMark(m)->CollectColours(colours);
    }
}

void CSkupMont::AddMarkColours(CustomMark* mark)
{
    // The printer's marks merge every custom mark's colours by its kind.
    ResetColourList(false, true);
    if (mark)
        mark->CollectColours(colours);
}

// Adds to the list as it stands: no flag is lowered, and the default list and the page groups are
// not read again.
void CSkupMont::RebuildColourList(bool clearCache)
{
    if (clearCache)
        ClearPageColourCache();
    CollectPrinterMarkColours();
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        CustomMarks& marks = impositions[i].GetKrizky().GetCustomMarks();
        for (int m = 0; m < marks.GetCount(); ++m)
            marks.GetMark(m)->CollectColours(colours);
    }
}

bool CSkupMont::ResolveColour(Barva& colour) const
{
    const wxString separation = colour.GetSeparationName();
    // Only entries with priority count, and the first with the same separation name replaces the
    // caller's whole colour. Without one, the page cache decides.
    for (const Barva& entry : colours.entries)
    {
        if (entry.priority && entry.GetSeparationName() == separation)
        {
            colour = entry;
            return true;
        }
    }
    return pagecolours.FindRegisteredColour(colour);
}

bool CSkupMont::FindColourSource(const wxString& name, StringInt& out) const
{
    if (name.empty())
        return false;
    // Gates the search of source pages and mark PDFs: a name without a priority entry goes
    // straight to the cache.
    bool listed = false;
    for (const Barva& entry : colours.entries)
    {
        if (entry.priority && entry.GetSeparationName() == name)
        {
            listed = true;
            break;
        }
    }
    if (listed)
    {
        if (const PageGroups* groups = owner ? owner->GetPageGroups() : nullptr)
        {
            for (int g = 0; g < groups->GetGroupCount(); ++g)
            {
                const PageGroup& group = groups->GetGroupAt(g);
                for (int i = 0; i < group.GetPageCount(); ++i)
                {
                    const SourcePage& page = group.GetPage(i);
                    if (!page.GetFileName().empty() && page.colours.FindByName(name) >= 0)
                    {
                        out = StringInt(page.GetFileName(), page.GetPageNumber());
                        return true;
                    }
                }
            }
        }
        for (std::size_t i = 0; i < impositions.size(); ++i)
        {
            if (FindMarkPdfWithColour(impositions[i].GetKrizky(), name, out))
                return true;
        }
    }
    const StringInt cached = pagecolours.GetColourSource(name);
    if (cached.text.empty())
        return false;
    out = cached;
    return true;
}

// Returns a pointer into the cache, or null while the colours are unknown, so do not hold it
// across a store or a clear. Without wait, a first call queues a read and returns null; a later
// call finds the answer once StorePageColours has put it in.
const Barvy* CSkupMont::GetPageColours(const wxString& path, int page, bool wait)
{
    const int found = pagecolours.Find(path, page);
    if (found >= 0)
        return &pagecolours.GetColoursAt(found);
    const int32_t requestor = RequestorOf(owner);
    if (!wait)
    {
        FFArrayStringInt& pending = pagecolours.GetPending();
        // A page already pending is not queued again, however often it is asked for before the
        // reply comes.
        if (pending.Find(path, page) < 0)
        {
            QueueReadPageBoxes(requestor, path, page);
            // A sink that answers at once may have stored the reply.
            if (pagecolours.Find(path, page) < 0)
                pending.Add(path, page);
        }
        return nullptr;
    }
    FFArrayStringInt request;
    request.Add(path, page);
    FetchPageColours(request);
    const int stored = pagecolours.Find(path, page);
    return stored >= 0 ? &pagecolours.GetColoursAt(stored) : nullptr;
}

void CSkupMont::FetchPageColours(const FFArrayStringInt& requests)
{
    if (requests.IsEmpty())
        return;
    // The command borrows both lists; its sender waits until it ran.
    FFArrayStringInt asked(requests);
    BarvyArray answers;
    QueueReadPageBoxesOfFiles(RequestorOf(owner), &asked, &answers);
    // A dropped or cancelled command answers nothing; a partial answer
    // stores what came.
    const std::size_t count = std::min(asked.GetCount(), answers.GetCount());
    // Answers match requests by position. With three pages asked and two answers, count is 2 and
    // the third page stays out of the cache.
    for (std::size_t i = 0; i < count; ++i)
        pagecolours.StoreColours(asked.Item(i), answers[i]);
}

bool CSkupMont::StorePageColours(const wxString& path, int page, const Barvy& pageColours)
{
    return pagecolours.StoreColours(StringInt(path, page), pageColours);
}

void CSkupMont::ClearPageColourCache()
{
    pagecolours.Clear();
}
