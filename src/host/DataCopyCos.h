#pragma once
// Copies PDF objects of source documents into the output document through
// the viewer's object table. Indirect objects are copied once per output
// document and source file, so a font, image or colour space shared by many
// pages stays one object; pages already imported as form objects are kept
// in a page cache. Host thread only; every call runs inside the caller's
// host exception frame.

#include "FRect.h"
#include "prvekOCG.h"

#include "hostsdk/HostPdfTables.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// One copied indirect object: its copy and where it came from.
struct Indir
{
    virtual ~Indir() = default;
    hostsdk::CosObj copy = nullptr;
    int documentKey = 0;
    int objectNumber = 0;
    int generation = 0;
};

// The copied objects, kept sorted by source object number.
class Indiry
{
public:
    size_t size() const { return records.size(); }
    const Indir& operator[](size_t index) const { return *records[index]; }
    // The copy of a record; the null object for an index past the end.
    hostsdk::CosObj CopyAt(int index) const;
    void Add(hostsdk::CosObj copy, int documentKey, int objectNumber, int generation);
    // The index of the record, or -1.
    int Find(int documentKey, int objectNumber, int generation) const;
    void Clear() { records.clear(); }

private:
    std::vector<std::unique_ptr<Indir>> records;
};

class DataCopyCos
{
public:
    // Objects copied element by element into one output document; past this
    // many, whole objects are copied by the host.
    static constexpr long CopyBudget = 500000;
    // Objects nested deeper than this, directly or through references, are
    // refused as damage rather than run the stack out.
    static constexpr int MaxCopyDepth = 2000;

    virtual ~DataCopyCos();

    // The document key of a source file (its path compared without case),
    // added when new.
    int GetDocumentKey(const wxString& path);
    int FindCopiedObject(int documentKey, hostsdk::CosObj source) const;
    void AddCopiedObject(hostsdk::CosObj copy, int documentKey, hostsdk::CosObj source);

    // The page cache: -1 when the page was not imported with this box.
    int FindImportedPage(const wxString& path, int page, const FRect& box) const;
    void AddImportedPage(const wxString& path, int page, const FRect& box, hostsdk::CosObj form,
                         hostsdk::CosObj resources);
    hostsdk::CosObj ImportedForm(int index) const { return pageForms[index]; }
    hostsdk::CosObj ImportedResources(int index) const { return pageResources[index]; }

    // The array of these values in the destination that an earlier form was
    // given as its box or matrix, else null. Every page of one size and turn
    // has the same ones, and a form's box and matrix are never changed in
    // place, so its forms share one array. Up to SharedArrayLimit arrays.
    hostsdk::CosObj FindSharedArray(const std::vector<hostsdk::Fixed>& values) const;
    void KeepSharedArray(const std::vector<hostsdk::Fixed>& values, hostsdk::CosObj array);
    static constexpr size_t SharedArrayLimit = 1024;

    // Forgets everything of one output document, the count of copied
    // objects included: the next output starts with the whole budget.
    void Reset();

    // The bytes of image samples the output document holds (an image's
    // samples stay in memory until the document is saved).
    uint64_t ImageBytesHeld() const { return imageBytesHeld; }
    void AddImageBytes(uint64_t bytes) { imageBytesHeld += bytes; }

    long CopiedSoFar() const { return copiedSoFar; }
    // For tests of the switch to whole-object copying.
    void SetCopiedSoFar(long count) { copiedSoFar = count; }
    // Counts one object copied element by element, unless the page being
    // copied was copied that way before.
    void CountCopy();

    hostsdk::CosObj currentTarget = nullptr;
    hostsdk::CosDoc destination = nullptr;
    bool pageCopiedBefore = false;
    bool lastCopyElementwise = false;
    bool inColourSpace = false;
    // An entry the next dictionary copied leaves out (its own entries only),
    // then forgotten: a stream's "Length", which the new stream writes
    // itself.
    const char* skippedEntry = nullptr;
    std::vector<int> visitedForms;
    wxArrayString documentPaths;
    int currentDocumentKey = 0;
    std::vector<FRect> pageBoxes;
    Indiry copiedObjects;
    wxArrayString pagePaths;
    std::vector<int> pageNumbers;
    std::vector<hostsdk::CosObj> pageForms;
    std::vector<hostsdk::CosObj> pageResources;
    // The imported pages of each source page, in the order they were added:
    // a search of the whole cache for every placement made an export
    // quadratic in its pages.
    std::map<std::pair<int, wxString>, std::vector<int>> pageIndex;

    // Indirect source streams whose copy is being made: a stream reached
    // again from its own dictionary cannot be given its copy yet.
    struct InProgress
    {
        int documentKey;
        int objectNumber;
        int generation;
    };
    std::vector<InProgress> inProgress;
    int depth = 0;
    // The layers of the source file being placed and their output layers.
    TabOCG ocgTable;

private:
    // The last path asked for and its key: every placement asks for the key
    // of its file, nearly always the one asked for before.
    wxString lastKeyPath;
    int lastKey = -1;
    // Arrays of the destination they were made in, by their values.
    std::map<std::pair<hostsdk::CosDoc, std::vector<hostsdk::Fixed>>, hostsdk::CosObj> sharedArrays;
    long copiedSoFar = 0;
    uint64_t imageBytesHeld = 0;
};

// A copy of the source object in the copier's destination. With useTable,
// indirect objects are looked up among the copies and recorded. A source
// that loops back on itself where no copy can stand for it, or nests too
// deep, raises a host error with ErrPdfDamaged.
hostsdk::CosObj CopyCosObject(int documentKey, DataCopyCos& copier, hostsdk::CosObj source,
                              bool useTable);

// Reconnects a copy the host made whole (source resources S, copied
// resources C) to objects copied earlier, so that optional-content groups
// stay shared.
void ReuseCopiedInResources(DataCopyCos& copier, hostsdk::CosObj sourceResources,
                            hostsdk::CosObj copiedResources);

// Gives form objects below the resources that lack resources of their own
// a one-level copy of their parent's resources. Errors end the walk
// silently.
void CompleteFormResources(hostsdk::CosObj resources, hostsdk::CosDoc destination,
                           std::vector<int>& visited);

// True when the two objects have equal content; with decoded, streams are
// compared after their filters are applied.
bool CosObjectsEqual(hostsdk::CosObj a, hostsdk::CosObj b, bool decoded);
