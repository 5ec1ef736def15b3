/*
 * Queues the pages looked up for a fill and hands them out copy by copy. AddPage appends a real or
 * blank entry with a rising stamp; SetHeadCount then gives the head its number of copies, and
 * TakeHead uses them up and drops the entry. Queries about one side's head go through SideOf,
 * which picks the queue or refuses the request. An identical back is not queued: it is answered
 * from identBackPage.
 */
#include "BufferStrany.h"

#include "PageGroups.h"

#include <algorithm>

namespace
{

// A negative index means the lookup found no page, so the record itself is not consulted then.
bool IsBlankRecord(const SourcePage& page, int index)
{
    return index < 0 || page.blank;
}

} // namespace

void BufferStrany::Restart(int32_t group)
{
    swapSides = false;
    lastAddedToBack = false;
    // Adds up over several restarts: 5 copies, a restart, 3 copies and another restart leave 8
    // here and 0 in takenCount.
    takenBeforeRestart += takenCount;
    takenCount = 0;
    frontQueue.clear();
    backQueue.clear();
    // Ages may start again from 0 only because both queues were just emptied; SideOf compares
    // stamps across them.
    stamp = 0;
    groupId = group;
    maxNumber = -1;
    lastFrontPage = lastBackPage = lastFrontNumber = lastBackNumber = -1;
    finished = false;
}

void BufferStrany::SetIdentBack(int32_t mode, int32_t pageCount, int32_t givenPage)
{
    identBackMode = mode;
    switch (mode)
    {
    case 1:
        identBackPage = 0;
        break;
    case 2:
        // An empty group gives -1, which leaves the identical back off although the mode is set.
        identBackPage = pageCount - 1;
        break;
    case 3:
        identBackPage = givenPage;
        break;
    default:
        identBackPage = -1;
        break;
    }
}

bool BufferStrany::SideOf(bool back, bool oneSided, bool& chosen) const
{
    if (oneSided)
    {
        if (back)
            return false;
        // One-sided: the older head wins, so with stamps 4 in front and 3 in back the back queue
        // is chosen. With both queues empty the front one is chosen.
        if (frontQueue.empty() && !backQueue.empty())
            chosen = true;
        else if (backQueue.empty())
            chosen = false;
        else
            chosen = backQueue.front().stamp < frontQueue.front().stamp;
        return true;
    }
    chosen = swapSides ? !back : back;
    return true;
}

void BufferStrany::AddPage(PageGroups& groups, int32_t key, int32_t number, bool& back,
                           bool oneSided)
{
    if (back && oneSided)
        return;
    ++stamp;
    finished = false;
    bool target = false;
    if (!oneSided)
    {
        // The same exchange as in SideOf, so that a page is queued where later queries for that
        // side will look. With an identical back on, a page meant for the back queue goes to the
        // front queue instead.
        target = swapSides ? !back : back;
        if (target && IsIdentBackOn())
            target = false;
    }
    int index = -1;
    const SourcePage& page = groups.GetFilteredPage(key, groupId, number, index, identBackPage);
    Entry entry;
    entry.number = number;
    entry.stamp = stamp;
    if (IsBlankRecord(page, index))
    {
        // A blank still takes a place in the queue, so the order of the pages holds. Its count of
        // 0 means there are no copies to lay.
        entry.page = -1;
        entry.count = 0;
    }
    else
    {
        entry.page = index;
        // The copies are not known yet; HasHeadCount stays false for this entry at the head until
        // SetHeadCount is called.
        entry.count = -1;
        maxNumber = std::max(maxNumber, number);
    }
    QueueOf(target).push_back(entry);
    lastAddedToBack = target;
    back = target;
}

// A head with count 3 takes three calls: two lower the count and the third removes the entry,
// adding 3 to takenCount in all. A head with count 0 or -1 is removed without being counted.
void BufferStrany::TakeHead(bool back, bool oneSided)
{
    bool side = false;
    if (!SideOf(back, oneSided, side))
        return;
    finished = false;
    std::deque<Entry>& queue = QueueOf(side);
    if (queue.empty() || (side && IsIdentBackOn()))
        return;
    Entry& head = queue.front();
    if (head.count >= 2)
    {
        ++takenCount;
        --head.count;
        return;
    }
    if (head.count == 1)
        ++takenCount;
    queue.pop_front();
}

void BufferStrany::SkipBlanks(bool back, bool oneSided)
{
    while (IsHeadBlank(back, oneSided))
    {
        const std::size_t before = frontQueue.size() + backQueue.size();
        TakeHead(back, oneSided);
        // TakeHead may leave the queue as it was, for example on the back side when an identical
        // back is on; without this test the loop would not end.
        if (frontQueue.size() + backQueue.size() == before)
            break;
    }
}

bool BufferStrany::IsHeadBlank(bool back, bool oneSided) const
{
    bool side = false;
    if (!SideOf(back, oneSided, side))
        return false;
    const std::deque<Entry>& queue = Queue(side);
    return !queue.empty() && queue.front().page < 0;
}

bool BufferStrany::IsHeadReal(bool back, bool oneSided) const
{
    bool side = false;
    if (!SideOf(back, oneSided, side))
        return false;
    const std::deque<Entry>& queue = Queue(side);
    return !queue.empty() && queue.front().page >= 0;
}

bool BufferStrany::HasNoPage(bool back, bool oneSided) const
{
    bool side = false;
    if (finished || !SideOf(back, oneSided, side))
        return true;
    if (side && IsIdentBackOn())
        return true;
    const std::deque<Entry>& queue = Queue(side);
    // A head whose count is still -1 does count as a page; only 0, the blank's count, does not.
    return queue.empty() || queue.front().count == 0;
}

bool BufferStrany::IsExhausted(bool oneSided) const
{
    if (oneSided)
        return HasNoPage(false, true);
    if (finished)
        return true;
    // Queue(swapSides) is the queue that serves the front side. With an identical back on it alone
    // decides, since the back has a page at any time.
    const std::deque<Entry>& first = Queue(swapSides);
    const std::deque<Entry>& second = Queue(!swapSides);
    const auto live = [](const std::deque<Entry>& q) { return !q.empty() && q.front().count != 0; };
    if (live(first))
        return false;
    return IsIdentBackOn() || !live(second);
}

bool BufferStrany::HasRealHead(bool oneSided) const
{
    if (oneSided)
        return IsHeadReal(false, true);
    const auto real = [](const std::deque<Entry>& q) { return !q.empty() && q.front().page >= 0; };
    return real(frontQueue) || real(backQueue);
}

bool BufferStrany::HasHeadCount(bool back, bool oneSided) const
{
    bool side = false;
    if (!SideOf(back, oneSided, side))
        return true;
    const std::deque<Entry>& queue = Queue(side);
    return queue.empty() || queue.front().count >= 0;
}

void BufferStrany::SetHeadCount(int32_t count, bool back, bool oneSided)
{
    bool side = false;
    if (!SideOf(back, oneSided, side))
        return;
    std::deque<Entry>& queue = QueueOf(side);
    if (!queue.empty())
        queue.front().count = count;
}

int32_t BufferStrany::GetHeadNumber(bool back, bool oneSided, bool keepLast)
{
    bool side = false;
    if (!SideOf(back, oneSided, side))
        return -1;
    const std::deque<Entry>& queue = Queue(side);
    int32_t& last = side ? lastBackNumber : lastFrontNumber;
    // With keepLast a blank head is passed over in favour of the last number remembered, this
    // side's first, then the other's. Without it the blank's own number is returned and
    // remembered.
    if (!queue.empty() && (!keepLast || queue.front().page >= 0))
    {
        last = queue.front().number;
        return last;
    }
    if (!keepLast)
        return -1;
    const int32_t other = side ? lastFrontNumber : lastBackNumber;
    return last != -1 ? last : other;
}

int32_t BufferStrany::PeekHeadNumber(bool back, bool oneSided) const
{
    bool side = false;
    if (!SideOf(back, oneSided, side) || Queue(side).empty())
        return -1;
    return Queue(side).front().number;
}

int32_t BufferStrany::GetHeadPage(bool back, bool oneSided, bool keepLast, bool& reused)
{
    bool side = false;
    if (!SideOf(back, oneSided, side))
        return -1;
    if (side && IsIdentBackOn())
        return identBackPage;
    const std::deque<Entry>& queue = Queue(side);
    if (!queue.empty() && (!keepLast || queue.front().page >= 0))
    {
        const int32_t page = queue.front().page;
        if (page >= 0)
            (side ? lastBackPage : lastFrontPage) = page;
        return page;
    }
    if (!keepLast)
        return -1;
    // The flag is only ever set here, never cleared, so the caller has to start it at false.
    reused = true;
    const int32_t own = side ? lastBackPage : lastFrontPage;
    const int32_t other = side ? lastFrontPage : lastBackPage;
    return own != -1 ? own : other;
}

bool BufferStrany::IsPageAvailable(PageGroups& groups, int32_t key, int32_t number, bool back,
                                   bool oneSided) const
{
    if (back && oneSided)
        return false;
    if (back && IsIdentBackOn())
        return true;
    int index = -1;
    // The same lookup as in AddPage, but nothing is queued and no stamp is used up.
    const SourcePage& page = groups.GetFilteredPage(key, groupId, number, index, identBackPage);
    return !IsBlankRecord(page, index);
}
