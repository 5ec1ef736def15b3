/*
 * Collects the places where a searched mark shows, as short sorted lists beside running summaries
 * of all of them. Add updates the summaries and offers the entry to the lists, SetFinished closes
 * the search, and the getters read by list number and index. ListOf and Offer take no lock
 * themselves: they rely on the calling method holding the mutex, which is not recursive.
 */
#include "VyskytyCM.h"

#include "CustomMark.h"

#include <algorithm>

// Keeps the list sorted by before and no longer than ListLimit. With a full list of line counts
// ending in 9, a new 9 is refused, while a 7 pushes out the last entry and goes in behind the
// other 7s.
template <typename Before>
void VyskytyCM::Offer(Entries& list, const VyskytCM& entry, Before before)
{
    if (list.size() >= ListLimit)
    {
        // A full list takes only an entry that sorts before its last one;
        // a tie keeps the older entry.
        if (!before(entry, list.back()))
            return;
        // Removed before the insertion point is sought, since changing the vector afterwards could
        // leave that iterator invalid.
        list.pop_back();
    }
    // After every entry it does not sort before: ties keep their order.
    const auto at = std::upper_bound(list.begin(), list.end(), entry, before);
    list.insert(at, entry);
}

void VyskytyCM::Add(int sheet, int position, bool back, double measure, int lines, bool isFlagged,
                    bool severe, bool textEmpty, int kind)
{
    std::lock_guard<std::mutex> guard(lock);
    // Set from the first entry on, so HasNext and HasPrevious let the user step through the lists
    // while the search still runs.
    partial = true;
    collected = true;
    if (firstMeasure < 0.0)
        firstMeasure = measure;
    else if (measure != firstMeasure)
    {
        sameMeasure = false;
        // An empty text does not count as a difference here: after a first measure of 12.0, an
        // empty text of 0.0 clears sameMeasure but leaves sameNonZero.
        if ((measure != 0.0 || firstMeasure != 0.0 || kind == CustomMark::KindText) && !textEmpty)
            sameNonZero = false;
    }
    if (!severe)
        allSevere = false;
    // Line counts 2, 2, 3 take this from 0 to 2, then to -1, where it stays for the rest of the
    // search.
    if (commonLines == 0)
        commonLines = lines;
    else if (commonLines != lines)
        commonLines = -1;

    const VyskytCM entry(sheet, position, back, measure, lines);
    if (kind == CustomMark::KindText || kind == CustomMark::KindNumber)
    {
        Offer(fewestLines, entry,
              [](const VyskytCM& a, const VyskytCM& b) { return a.lines < b.lines; });
        // The reversed comparison puts the highest count first, so a full list gives up its
        // lowest.
        Offer(mostLines, entry,
              [](const VyskytCM& a, const VyskytCM& b) { return a.lines > b.lines; });
        // Empty texts stay out of both width lists, where they would otherwise crowd the front of
        // the narrowest.
        if (!textEmpty)
        {
            Offer(smallestMeasure, entry,
                  [](const VyskytCM& a, const VyskytCM& b) { return a.measure < b.measure; });
            Offer(largestMeasure, entry,
                  [](const VyskytCM& a, const VyskytCM& b) { return a.measure > b.measure; });
        }
    }
    // Unsorted and open to marks of every kind: the first ones found stay, later ones are dropped.
    if (isFlagged && flagged.size() < ListLimit)
        flagged.push_back(entry);
}

// Also wipes what SetSearchedMark and SetLabel stored, so for a new search those calls belong
// after this one.
void VyskytyCM::Clear()
{
    std::lock_guard<std::mutex> guard(lock);
    for (Entries* list : {&fewestLines, &mostLines, &smallestMeasure, &largestMeasure, &flagged})
        list->clear();
    collected = false;
    allSevere = true;
    sameMeasure = true;
    sameNonZero = true;
    firstMeasure = -1.0;
    commonLines = 0;
    markId = -1;
    markKind = 0;
    label.clear();
    imposition = nullptr;
    finished = false;
    partial = false;
}

void VyskytyCM::SetSearchedMark(Montaz* liveImposition, int id, int kind)
{
    std::lock_guard<std::mutex> guard(lock);
    imposition = liveImposition;
    markId = id;
    markKind = kind;
}

void VyskytyCM::SetLabel(const wxString& text)
{
    std::lock_guard<std::mutex> guard(lock);
    // A deep copy: the GUI thread reads it while the search thread ends.
    label = wxString(text.wc_str());
}

wxString VyskytyCM::GetLabel() const
{
    std::lock_guard<std::mutex> guard(lock);
    return wxString(label.wc_str());
}

void VyskytyCM::SetFinished(bool ranToEnd)
{
    std::lock_guard<std::mutex> guard(lock);
    finished = ranToEnd;
    // A stopped search leaves partial as Add set it, so its entries can still be stepped through;
    // if it found nothing, both flags are false.
    if (ranToEnd)
        partial = false;
}

// Null for a number outside the enum, which callers must test. The pointer is good only while the
// lock is held.
const VyskytyCM::Entries* VyskytyCM::ListOf(int list) const
{
    switch (list)
    {
    case FewestLines:
        return &fewestLines;
    case MostLines:
        return &mostLines;
    case SmallestMeasure:
        return &smallestMeasure;
    case LargestMeasure:
        return &largestMeasure;
    case Flagged:
        return &flagged;
    default:
        return nullptr;
    }
}

bool VyskytyCM::GetAt(int list, std::size_t index, int& sheet, int& position, int& back) const
{
    std::lock_guard<std::mutex> guard(lock);
    const Entries* entries = ListOf(list);
    if (entries == nullptr || index >= entries->size())
    {
        sheet = position = back = -1;
        return false;
    }
    const VyskytCM& entry = (*entries)[index];
    sheet = entry.sheet;
    position = entry.position;
    // An int rather than a bool, so that -1 can stand for no entry.
    back = entry.back ? 1 : 0;
    return true;
}

std::size_t VyskytyCM::GetCount(int list) const
{
    std::lock_guard<std::mutex> guard(lock);
    const Entries* entries = ListOf(list);
    return entries ? entries->size() : 0;
}

bool VyskytyCM::HasNext(int list, std::size_t index) const
{
    std::lock_guard<std::mutex> guard(lock);
    const Entries* entries = ListOf(list);
    return entries != nullptr && (finished || partial) && index + 1 < entries->size();
}

bool VyskytyCM::HasPrevious(int list, std::size_t index) const
{
    std::lock_guard<std::mutex> guard(lock);
    const Entries* entries = ListOf(list);
    return entries != nullptr && index >= 1 && (finished || partial) && !entries->empty();
}

bool VyskytyCM::IsCollected() const
{
    std::lock_guard<std::mutex> guard(lock);
    return collected;
}

bool VyskytyCM::IsFinished() const
{
    std::lock_guard<std::mutex> guard(lock);
    return finished;
}

bool VyskytyCM::IsPartial() const
{
    std::lock_guard<std::mutex> guard(lock);
    return partial;
}

bool VyskytyCM::AllSevere() const
{
    std::lock_guard<std::mutex> guard(lock);
    return allSevere;
}

bool VyskytyCM::SameMeasure() const
{
    std::lock_guard<std::mutex> guard(lock);
    return sameMeasure;
}

bool VyskytyCM::SameNonZero() const
{
    std::lock_guard<std::mutex> guard(lock);
    return sameNonZero;
}

double VyskytyCM::GetFirstMeasure() const
{
    std::lock_guard<std::mutex> guard(lock);
    return firstMeasure;
}

int VyskytyCM::GetCommonLines() const
{
    std::lock_guard<std::mutex> guard(lock);
    return commonLines;
}

int VyskytyCM::GetMarkId() const
{
    std::lock_guard<std::mutex> guard(lock);
    return markId;
}

int VyskytyCM::GetMarkKind() const
{
    std::lock_guard<std::mutex> guard(lock);
    return markKind;
}

Montaz* VyskytyCM::GetImposition() const
{
    std::lock_guard<std::mutex> guard(lock);
    // The lock covers the pointer only; the object behind it is neither owned nor guarded here.
    return imposition;
}
