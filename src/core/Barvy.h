#pragma once

#include "Barva.h"

#include <cstddef>
#include <vector>

class DataFile;

// An owning array of colours: Add stores a copy.
class BarvaArray
{
public:
    std::size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    Barva& Item(std::size_t i) { return m_items[i]; }
    const Barva& Item(std::size_t i) const { return m_items[i]; }
    Barva& operator[](std::size_t i) { return m_items[i]; }
    const Barva& operator[](std::size_t i) const { return m_items[i]; }

    void Add(const Barva& colour) { m_items.push_back(colour); }
    // Appends copies of every colour of another array.
    void DoCopy(const BarvaArray& other);
    void RemoveAt(std::size_t i, std::size_t count = 1);
    void Empty() { m_items.clear(); }

    std::vector<Barva>::iterator begin() { return m_items.begin(); }
    std::vector<Barva>::iterator end() { return m_items.end(); }
    std::vector<Barva>::const_iterator begin() const { return m_items.begin(); }
    std::vector<Barva>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<Barva> m_items;
};

// A list of colours keyed by separation name: the separations of a page, the
// colours of a mark's content, the colours of a job.
class Barvy
{
public:
    Barvy() = default;
    Barvy(const Barvy&) = default;
    Barvy& operator=(const Barvy&) = default;
    virtual ~Barvy() = default;

    std::size_t GetCount() const { return entries.GetCount(); }
    // Entry i, or the spare colour for an index outside the list.
    Barva& Item(int i);
    const Barva& Item(int i) const;

    void MergeSeparation(const Barva& colour, bool priority);
    void AddOrUpdate(const Barva& colour, bool priority, bool force);
    void MergeUserColour(const Barva& colour);
    void AddNamedColour(const wxString& name, const wxColour& screen);

    int FindByName(const wxString& name) const;
    wxString GetSeparationNameAt(int i) const;
    bool HasNonProcessColour() const;
    bool HasSpotColour() const;
    bool HasSameSpotColours(const Barvy& other) const;
    bool HasSameSpotNames(const Barvy& other) const;
    // The list comparison the imposition model uses: same spot names.
    bool IsEqual(const Barvy& other) const { return HasSameSpotNames(other); }

    void Save(DataFile& file) const;
    void Load(DataFile& file);

    BarvaArray entries;
    Barva spare;

private:
    int FindBySeparation(const wxString& separation) const;
    bool HasAllSpotNamesOf(const Barvy& other) const;
};

// An owning array of colour lists.
class BarvyArray
{
public:
    std::size_t GetCount() const { return m_items.size(); }
    Barvy& Item(std::size_t i) { return m_items[i]; }
    const Barvy& Item(std::size_t i) const { return m_items[i]; }
    Barvy& operator[](std::size_t i) { return m_items[i]; }
    const Barvy& operator[](std::size_t i) const { return m_items[i]; }
    // Appends count copies of the list.
    void Add(const Barvy& list, std::size_t count = 1) { m_items.insert(m_items.end(), count, list); }
    void RemoveAt(std::size_t i, std::size_t count = 1);
    void Empty() { m_items.clear(); }

private:
    std::vector<Barvy> m_items;
};
