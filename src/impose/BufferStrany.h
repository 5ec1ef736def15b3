#pragma once

#include <cstdint>
#include <deque>

class PageGroups;

// The pages of one page group that a fill has looked up but not yet laid:
// one first-in first-out queue for the front sides and one for the backs,
// and the page printed on every back when the layout has an identical back.
//
// Queries take the side asked for (false front, true back) and the
// layout's one-sided flag. A one-sided layout works on the queue whose head
// is the oldest entry and refuses every request for the back: the query
// answers its "nothing" value. A two-sided layout works on the side asked
// for, exchanged while swapSides is set.
//
// The buffer belongs to the one call that fills, counts or estimates; it is
// never shared between threads.
class BufferStrany
{
public:
    // One page that waits in a queue.
    struct Entry
    {
        int32_t number = -1;
        // Index in the page group, -1 for a blank placeholder.
        int32_t page = -1;
        // -1 not yet set, 0 blank placeholder, else copies still to lay.
        int32_t count = -1;
        // The buffer's stamp when the entry was added (its age).
        int32_t stamp = 0;
    };

    explicit BufferStrany(int32_t group = -1) : groupId(group) {}
    virtual ~BufferStrany() = default;

    // Starts the pages again from the beginning; the identical back stays.
    // The copies taken so far move to takenBeforeRestart.
    void Restart(int32_t group);
    // Sets the identical back: mode 1 first page, 2 last page of a group of
    // pageCount pages, 3 the given page.
    void SetIdentBack(int32_t mode, int32_t pageCount, int32_t givenPage);
    bool IsIdentBackOn() const { return identBackMode != 0 && identBackPage >= 0; }

    // Adds the page with that sequence number; back is in-out: on return it
    // names the queue used. Nothing is added for the back of a one-sided
    // layout.
    void AddPage(PageGroups& groups, int32_t key, int32_t number, bool& back, bool oneSided);
    // Lays one copy of the head entry.
    void TakeHead(bool back, bool oneSided);
    // Takes head entries while the head is a blank placeholder.
    void SkipBlanks(bool back, bool oneSided);
    bool IsHeadBlank(bool back, bool oneSided) const;
    bool IsHeadReal(bool back, bool oneSided) const;
    bool HasNoPage(bool back, bool oneSided) const;
    bool IsExhausted(bool oneSided) const;
    bool HasRealHead(bool oneSided) const;
    // True when the head has its repeat count, and for an empty queue.
    bool HasHeadCount(bool back, bool oneSided) const;
    void SetHeadCount(int32_t count, bool back, bool oneSided);
    int32_t GetHeadNumber(bool back, bool oneSided, bool keepLast);
    // The head's sequence number without remembering it; -1 when none.
    int32_t PeekHeadNumber(bool back, bool oneSided) const;
    // reused is set when the page is the side's last page read again.
    int32_t GetHeadPage(bool back, bool oneSided, bool keepLast, bool& reused);
    bool IsPageAvailable(PageGroups& groups, int32_t key, int32_t number, bool back,
                         bool oneSided) const;

    const std::deque<Entry>& Queue(bool back) const { return back ? backQueue : frontQueue; }

    bool finished = false;
    int32_t identBackPage = -1;
    int32_t identBackMode = 0;
    int32_t lastFrontPage = -1;
    int32_t lastBackPage = -1;
    int32_t lastFrontNumber = -1;
    int32_t lastBackNumber = -1;
    std::deque<Entry> frontQueue;
    std::deque<Entry> backQueue;
    int32_t stamp = 0;
    int32_t groupId = -1;
    int32_t maxNumber = -1;
    int32_t takenCount = 0;
    // Copies taken before the last restart, so that a fill that repeats the
    // pages from the beginning still counts every copy it laid.
    int32_t takenBeforeRestart = 0;
    // The pages were started again for numbering marks on their last
    // pass: what is left of that pass is not lost.
    bool cycled = false;
    bool swapSides = false;
    bool lastAddedToBack = true;

private:
    // The queue a query works on; false when the request is refused.
    bool SideOf(bool back, bool oneSided, bool& chosen) const;
    std::deque<Entry>& QueueOf(bool back) { return back ? backQueue : frontQueue; }
};
