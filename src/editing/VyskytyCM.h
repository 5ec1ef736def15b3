#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include <wx/string.h>

class Montaz;

// One place where the searched custom mark shows.
class VyskytCM
{
public:
    VyskytCM() = default;
    VyskytCM(int sheet, int position, bool back, double measure, int lines)
        : measure(measure), sheet(sheet), position(position), lines(lines), back(back)
    {
    }
    VyskytCM(const VyskytCM&) = default;
    VyskytCM& operator=(const VyskytCM&) = default;
    virtual ~VyskytCM() = default;

    // The laid-out width of the text in the search unit.
    double measure = 0.0;
    // From 1.
    int sheet = 1;
    // -1 for a mark on the sheet or the trim box.
    int position = -1;
    int lines = 0;
    bool back = false;
};

// The occurrences of the searched mark worth jumping to: the 50 with the
// fewest and the most lines, the 50 narrowest and widest texts, and the
// first 50 that could not be produced. The search thread adds while the GUI
// thread reads; every operation takes the object's own lock.
class VyskytyCM
{
public:
    static constexpr std::size_t ListLimit = 50;
    enum List
    {
        FewestLines = 1,
        MostLines = 2,
        SmallestMeasure = 3,
        LargestMeasure = 4,
        Flagged = 5,
    };

    VyskytyCM() = default;
    VyskytyCM(const VyskytyCM&) = delete;
    VyskytyCM& operator=(const VyskytyCM&) = delete;
    virtual ~VyskytyCM() = default;

    // flagged: the content cannot be produced as wanted; severe: its
    // source is missing; textEmpty: nothing to show once trailing blanks
    // are gone. Only text and number marks enter the sorted lists.
    void Add(int sheet, int position, bool back, double measure, int lines, bool flagged,
             bool severe, bool textEmpty, int kind);
    // Every list emptied and every member back to its start.
    void Clear();
    // The mark a search is about to fill the lists for.
    void SetSearchedMark(Montaz* liveImposition, int markId, int markKind);
    void SetLabel(const wxString& label);
    wxString GetLabel() const;
    // The end of a search: ran to its end (finished), or was stopped and
    // keeps what it found.
    void SetFinished(bool ranToEnd);

    // An entry of list 1 to 5; false (the outs -1) when there is none.
    bool GetAt(int list, std::size_t index, int& sheet, int& position, int& back) const;
    std::size_t GetCount(int list) const;
    bool HasNext(int list, std::size_t index) const;
    bool HasPrevious(int list, std::size_t index) const;

    bool IsCollected() const;
    bool IsFinished() const;
    bool IsPartial() const;
    bool AllSevere() const;
    bool SameMeasure() const;
    bool SameNonZero() const;
    double GetFirstMeasure() const;
    // 0 none yet, -1 when the occurrences differ.
    int GetCommonLines() const;
    int GetMarkId() const;
    int GetMarkKind() const;
    Montaz* GetImposition() const;

private:
    using Entries = std::vector<VyskytCM>;
    // before(a, b): a belongs in front of b.
    template <typename Before>
    static void Offer(Entries& list, const VyskytCM& entry, Before before);
    const Entries* ListOf(int list) const;

    mutable std::mutex lock;
    bool collected = false;
    bool allSevere = true;
    bool sameMeasure = true;
    bool sameNonZero = true;
    double firstMeasure = -1.0;
    int commonLines = 0;
    int markId = -1;
    int markKind = 0;
    wxString label;
    Montaz* imposition = nullptr;
    bool finished = false;
    bool partial = false;
    Entries fewestLines;
    Entries mostLines;
    Entries smallestMeasure;
    Entries largestMeasure;
    Entries flagged;
};
