#pragma once
// Layers (optional-content groups) of source documents carried into the
// output: the Order tree of an optional-content configuration, merged from
// a source into the output so that a layer of the same name at the same
// place is shared, and the table of source groups to output groups that
// the copier uses to point copied content at the output's groups. Host
// thread only.

#include "hostsdk/HostPdfTables.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

class DataCopyCos;

// One entry of an Order tree: a nested array (it has children), a group, a
// label (a text string of the array), or an empty entry, decided in that
// order. The root of a tree is an empty node whose children are the
// elements of an Order array.
class prvekOCG
{
public:
    prvekOCG() = default;
    prvekOCG(const prvekOCG& other);
    prvekOCG& operator=(const prvekOCG&) = delete;
    virtual ~prvekOCG();

    bool IsSubArray() const { return !children.empty(); }
    bool IsGroup() const { return !IsSubArray() && group != nullptr; }
    bool IsLabel() const { return !IsSubArray() && !group && !name.empty(); }
    bool IsEmpty() const { return !IsSubArray() && !group && name.empty(); }

    // Appends one child per element of the Order array; a missing or
    // non-array order adds none. A host error ends the reading where it
    // got to.
    void ReadOrder(hostsdk::CosObj order);
    // The two nodes stand for the same entry: groups and labels by name;
    // sub-arrays when any pair of their children matches, except that a
    // sub-array led by a label matches only through its first children.
    static bool Matches(const prvekOCG& a, const prvekOCG& b);
    // Merges this (source) tree into the destination (output) tree; source
    // groups without a counterpart are copied into the output, and every
    // source group is recorded in the copier's group table.
    void MergeInto(prvekOCG& destination, DataCopyCos& copier) const;

    prvekOCG& AppendChild();
    void SetLabelBytes(const char* bytes, int32_t length);

    std::vector<std::unique_ptr<prvekOCG>> children;
    wxString name;
    hostsdk::PDOCG group = nullptr;
    // A label's PDF text-string bytes as read (malloc'd), or null.
    char* labelBytes = nullptr;
    int32_t labelLength = 0;
};

// Appends the node's order content to the parent array: a nested array for
// a node with children, then the group's dictionary or the label's bytes.
void WriteOcgOrder(hostsdk::CosObj parent, const prvekOCG& node, hostsdk::CosDoc document);

// The source groups of the file being placed and their output groups.
class TabOCG
{
public:
    virtual ~TabOCG() = default;

    // Records the pair, and tells the copier that the source group's
    // dictionary has been copied as the output group's.
    void Add(hostsdk::PDOCG sourceGroup, hostsdk::PDOCG outputGroup, DataCopyCos& copier);
    // Sorts the groups into on and off by their state in the context: the
    // groups themselves when unmapped, else their output groups, each
    // output group at most once and none that has no mapping.
    void SplitByState(bool unmapped, hostsdk::PDOCContext context, const hostsdk::PDOCG* groups,
                      int32_t count, std::vector<hostsdk::PDOCG>& on,
                      std::vector<hostsdk::PDOCG>& off) const;
    // After a merge: the output's groups keep their states, and each output
    // group first reached through the map takes its source group's state.
    void ApplyStates(hostsdk::PDDoc source, hostsdk::PDDoc output,
                     const hostsdk::PDOCG* outputGroups, int32_t count) const;
    void Clear();

    std::vector<hostsdk::PDOCG> sourceGroups;
    std::vector<hostsdk::PDOCG> outputGroups;
};

// Merges the layers of one source document into the output document: the
// output's Order becomes the merge of both, shared or copied groups are
// mapped for the copier, and the on/off states carry over.
void MergeSourceLayers(hostsdk::PDDoc source, hostsdk::PDDoc output, DataCopyCos& copier);

// Records the current on/off states of the groups as the initial states of
// the output's default configuration; nothing without groups.
void StoreLayerStates(hostsdk::PDDoc output, const hostsdk::PDOCG* groups, int32_t count);
