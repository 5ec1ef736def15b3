/*
 * Copies Cos objects from source documents into the copier's destination, and compares Cos objects
 * by content. CopyCosObject chooses by type and recurses through dictionaries, arrays and streams,
 * while the DataCopyCos it is given carries the shared state: the table of finished copies, the
 * dictionary being filled, the nesting depth and the streams in progress. Past a budget of counted
 * copies it lets the host copy whole objects and then links earlier copies back in. The caller
 * sets destination first, and Reset clears the tables together.
 */
#include "DataCopyCos.h"

#include "HostTables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

using namespace hostsdk;

namespace
{

[[noreturn]] void RaiseDamaged(const std::string& text)
{
    throw HostError(ErrPdfDamaged, text);
}

// Object 12 of generation 0 gives "12 0".
std::string ObjectName(CosObj object)
{
    return std::to_string(host::Cos().ObjGetID(object)) + " " +
           std::to_string(host::Cos().ObjGetGeneration(object));
}

// Marks an indirect source object as being copied for as long as it lives.
class CopyGuard
{
public:
    CopyGuard(DataCopyCos& copier, int documentKey, CosObj source, bool indirect) : copier(copier)
    {
        // Depth counts direct objects too, so deep nesting without any object numbers also ends
        // here.
        if (++copier.depth > DataCopyCos::MaxCopyDepth)
        {
            // A constructor that throws gets no destructor call, so the depth is taken back by
            // hand, here and below.
            --copier.depth;
            RaiseDamaged("PDF objects nested too deep to copy");
        }
        if (!indirect)
            return;
        const int number = host::Cos().ObjGetID(source);
        const int generation = host::Cos().ObjGetGeneration(source);
        // The document key is part of the match: object 12 of one source says nothing about object
        // 12 of another.
        for (const DataCopyCos::InProgress& entry : copier.inProgress)
            if (entry.documentKey == documentKey && entry.objectNumber == number &&
                entry.generation == generation)
            {
                --copier.depth;
                RaiseDamaged("PDF stream " + ObjectName(source) + " refers back to itself");
            }
        copier.inProgress.push_back({documentKey, number, generation});
        pushed = true;
    }
    ~CopyGuard()
    {
        // Guards nest strictly, so the last entry is this guard's own.
        if (pushed)
            copier.inProgress.pop_back();
        --copier.depth;
    }
    CopyGuard(const CopyGuard&) = delete;
    CopyGuard& operator=(const CopyGuard&) = delete;

private:
    DataCopyCos& copier;
    bool pushed = false;
};

// Closes an opened stream on every way out of a scope, exceptions included; a null stream is left
// alone.
class StreamCloser
{
public:
    explicit StreamCloser(ASStm stream) : stream(stream) {}
    ~StreamCloser()
    {
        if (stream)
            host::Cos().StmClose(stream);
    }
    StreamCloser(const StreamCloser&) = delete;
    StreamCloser& operator=(const StreamCloser&) = delete;
    ASStm get() const { return stream; }

private:
    ASStm stream;
};

// What CopyEntry needs, passed through DictEnum's client pointer. A null skipped means that no
// entry is left out.
struct DictCopy
{
    DataCopyCos* copier;
    int documentKey;
    const char* skipped;
};

bool CopyEntry(const char* key, CosObj value, void* clientData)
{
    DictCopy& job = *static_cast<DictCopy*>(clientData);
    if (job.skipped && std::strcmp(key, job.skipped) == 0)
    {
        // Counted as its copy would have been: the budget trips where it did.
        job.copier->CountCopy();
        return true;
    }
    // Whatever lies below a "ColorSpace" entry is copied element by element even past the budget,
    // since CopyCosObject tests this flag. The former value is put back afterwards, so a nested
    // "ColorSpace" does not end the outer one early.
    const bool colourSpace = std::strcmp(key, "ColorSpace") == 0;
    const bool wasInColourSpace = job.copier->inColourSpace;
    if (colourSpace)
        job.copier->inColourSpace = true;
    CosObj copy = nullptr;
    try
    {
        copy = CopyCosObject(job.documentKey, *job.copier, value, true);
    }
    catch (...)
    {
        job.copier->inColourSpace = wasInColourSpace;
        throw;
    }
    job.copier->inColourSpace = wasInColourSpace;
    // Copying the value may have filled other dictionaries meanwhile, but CopyDictionary restores
    // currentTarget, so the entry lands in the right one.
    host::Cos().DictPut(job.copier->currentTarget, key, copy);
    return true;
}

// Only indirect objects have a number of their own to be found by. Without useTable the copy stays
// private to the caller.
void Record(DataCopyCos& copier, CosObj copy, int documentKey, CosObj source, bool indirect,
            bool useTable)
{
    if (indirect && useTable)
        copier.AddCopiedObject(copy, documentKey, source);
}

CosObj CopyDictionary(int documentKey, DataCopyCos& copier, CosObj source, bool indirect,
                      bool useTable)
{
    const CosTable& cos = host::Cos();
    CosObj copy = cos.NewDict(copier.destination, indirect, 1);
    Record(copier, copy, documentKey, source, indirect, useTable);
    // Together with the count in CopyCosObject, a dictionary costs 2 before its entries are
    // counted.
    copier.CountCopy();
    CosObj savedTarget = copier.currentTarget;
    copier.currentTarget = copy;
    // The skipped key is taken over and cleared before the walk, so it applies to this dictionary
    // alone and nested ones keep an entry of the same name.
    DictCopy job{&copier, documentKey, copier.skippedEntry};
    copier.skippedEntry = nullptr;
    try
    {
        cos.DictEnum(source, &CopyEntry, &job);
    }
    catch (...)
    {
        copier.currentTarget = savedTarget;
        throw;
    }
    copier.currentTarget = savedTarget;
    return copy;
}

CosObj CopyArray(int documentKey, DataCopyCos& copier, CosObj source, bool indirect, bool useTable)
{
    const CosTable& cos = host::Cos();
    copier.CountCopy();
    const int32_t length = cos.ArrayLength(source);
    CosObj copy = cos.NewArray(copier.destination, indirect, length);
    Record(copier, copy, documentKey, source, indirect, useTable);
    // Elements use the table, so an indirect object listed twice is copied once and both places
    // refer to that copy.
    for (int32_t i = 0; i < cos.ArrayLength(source); ++i)
        cos.ArrayPut(copy, i, CopyCosObject(documentKey, copier, cos.ArrayGet(source, i), true));
    return copy;
}

CosObj CopyStream(int documentKey, DataCopyCos& copier, CosObj source, bool indirect, bool useTable)
{
    const CosTable& cos = host::Cos();
    copier.CountCopy();
    // An indirect stream therefore costs 3 with the count in CopyCosObject, a direct one 2, and
    // its dictionary is counted on top.
    if (indirect)
        copier.CountCopy();
    // The new stream counts its own bytes: the source's "Length" (an object
    // of its own in many files) is not copied only to be dropped.
    copier.skippedEntry = "Length";
    CosObj dictionary = nullptr;
    try
    {
        dictionary = CopyCosObject(documentKey, copier, cos.StreamDict(source), true);
    }
    catch (...)
    {
        copier.skippedEntry = nullptr;
        throw;
    }
    // CopyDictionary normally clears this itself, but the copy may have ended before reaching it,
    // and a leftover key would be dropped from the next dictionary.
    copier.skippedEntry = nullptr;
    // All the stored bytes rather than the "Length" entry: a repaired file
    // may carry a wrong one.
    StreamCloser raw(cos.StreamOpenStm(source, false));
    // The bytes are read undecoded and not encoded again, so they still fit the filter entries
    // copied with the dictionary. A length of -1 takes everything up to the end of the stream.
    CosObj copy =
        cos.NewStream(copier.destination, indirect, raw.get(), 0, false, dictionary, nullptr, -1);
    Record(copier, copy, documentKey, source, indirect, useTable);
    return copy;
}

bool IsPageTreeNode(CosObj dictionary)
{
    const CosTable& cos = host::Cos();
    CosObj type = cos.DictGet(dictionary, "Type");
    // The type test comes first, so NameValue is not asked about a missing "Type" or one that is
    // no name.
    return cos.ObjGetType(type) == CosName && std::strcmp(cos.NameValue(type), "Pages") == 0;
}

} // namespace

// Gives null for an index outside the list, such as the -1 of a failed Find. An index is a
// position in a sorted list and may shift with the next Add, so use it at once.
CosObj Indiry::CopyAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= records.size())
        return nullptr;
    return records[static_cast<size_t>(index)]->copy;
}

void Indiry::Add(CosObj copy, int documentKey, int objectNumber, int generation)
{
    auto record = std::make_unique<Indir>();
    record->copy = copy;
    record->documentKey = documentKey;
    record->objectNumber = objectNumber;
    // Find masks the generation in the same way, so both sides compare in 16 bits.
    record->generation = generation & 0xFFFF;
    // Keeps the records ordered by object number, which Find's binary search relies on. Equal
    // numbers go behind those already there: adding 7 to 3, 7, 7, 9 inserts at index 3.
    auto place = std::upper_bound(records.begin(), records.end(), objectNumber,
                                  [](int number, const std::unique_ptr<Indir>& r)
                                  { return number < r->objectNumber; });
    records.insert(place, std::move(record));
}

int Indiry::Find(int documentKey, int objectNumber, int generation) const
{
    auto first = std::lower_bound(records.begin(), records.end(), objectNumber,
                                  [](const std::unique_ptr<Indir>& r, int number)
                                  { return r->objectNumber < number; });
    // Several sources can use the same object number, so the whole run of equal numbers is
    // checked. In 3, 7, 7, 9 a search for 7 starts at index 1 and looks at 1 and 2.
    for (auto it = first; it != records.end() && (*it)->objectNumber == objectNumber; ++it)
        if ((*it)->documentKey == documentKey && (*it)->generation == (generation & 0xFFFF))
            return static_cast<int>(it - records.begin());
    return -1;
}

DataCopyCos::~DataCopyCos() = default;

// The key is the path's position in documentPaths, compared in upper case: "a.pdf" and "A.PDF"
// share one key. Asking again for the same spelling skips the search.
int DataCopyCos::GetDocumentKey(const wxString& path)
{
    // Keys only ever grow in number until Reset, which forgets the last one.
    if (lastKey >= 0 && path == lastKeyPath)
        return lastKey;
    const wxString upper = path.Upper();
    int index = documentPaths.Index(upper, true);
    if (index == wxNOT_FOUND)
        index = static_cast<int>(documentPaths.Add(upper));
    lastKeyPath = path;
    lastKey = index;
    return index;
}

int DataCopyCos::FindCopiedObject(int documentKey, CosObj source) const
{
    return copiedObjects.Find(documentKey, host::Cos().ObjGetID(source),
                              host::Cos().ObjGetGeneration(source));
}

void DataCopyCos::AddCopiedObject(CosObj copy, int documentKey, CosObj source)
{
    copiedObjects.Add(copy, documentKey, host::Cos().ObjGetID(source),
                      host::Cos().ObjGetGeneration(source));
}

// Returns an index valid for all the page lists, or -1. The path must match in spelling and case,
// and the same page with another box is a separate import.
int DataCopyCos::FindImportedPage(const wxString& path, int page, const FRect& box) const
{
    const auto found = pageIndex.find(std::make_pair(page, path));
    if (found == pageIndex.end())
        return -1;
    for (int i : found->second)
        if (pageBoxes[static_cast<size_t>(i)].IsEqual(box))
            return i;
    return -1;
}

void DataCopyCos::AddImportedPage(const wxString& path, int page, const FRect& box, CosObj form,
                                  CosObj resources)
{
    // The index is taken before the lists grow: with 4 pages held, the new one is 4. All five
    // lists must gain an entry here, as they share that index.
    pageIndex[std::make_pair(page, path)].push_back(static_cast<int>(pagePaths.size()));
    pagePaths.Add(path);
    pageNumbers.push_back(page);
    pageBoxes.push_back(box);
    pageForms.push_back(form);
    pageResources.push_back(resources);
}

CosObj DataCopyCos::FindSharedArray(const std::vector<Fixed>& values) const
{
    // The destination is part of the key, so an array made for one output is not handed to
    // another.
    const auto found = sharedArrays.find(std::make_pair(destination, values));
    return found == sharedArrays.end() ? nullptr : found->second;
}

void DataCopyCos::KeepSharedArray(const std::vector<Fixed>& values, CosObj array)
{
    // When the limit is reached nothing is evicted; new arrays are just not remembered. For values
    // already known the first array stays.
    if (array && sharedArrays.size() < SharedArrayLimit)
        sharedArrays.emplace(std::make_pair(destination, values), array);
}

// Document keys start again from 0 afterwards, so the copied objects must go along with the paths:
// an old record under key 0 would otherwise match a different source. The destination is not
// changed.
void DataCopyCos::Reset()
{
    sharedArrays.clear();
    pageForms.clear();
    pageResources.clear();
    pagePaths.Clear();
    pageIndex.clear();
    pageNumbers.clear();
    pageBoxes.clear();
    copiedObjects.Clear();
    documentPaths.Clear();
    lastKeyPath.clear();
    lastKey = -1;
    visitedForms.clear();
    inProgress.clear();
    skippedEntry = nullptr;
    depth = 0;
    ocgTable.Clear();
    copiedSoFar = 0;
    imageBytesHeld = 0;
}

// Copies made while pageCopiedBefore is set do not use up the budget.
void DataCopyCos::CountCopy()
{
    if (!pageCopiedBefore)
        ++copiedSoFar;
}

// Returns the object's counterpart in the destination, which may be an earlier copy shared with
// other places. With useTable false this object is copied anew and not recorded, though what lies
// below it still uses the table.
CosObj CopyCosObject(int documentKey, DataCopyCos& copier, CosObj source, bool useTable)
{
    const CosTable& cos = host::Cos();
    // ReuseProperty looks up earlier copies under this key.
    copier.currentDocumentKey = documentKey;
    copier.CountCopy();
    const bool indirect = cos.ObjIsIndirect(source);
    const int32_t type = cos.ObjGetType(source);
    if (indirect && useTable)
    {
        const int found = copier.FindCopiedObject(documentKey, source);
        if (found >= 0)
            return copier.copiedObjects.CopyAt(found);
    }
    // A node of the source's page tree would bring every page of the source
    // along; a reference to one stands for nothing in the output.
    if (type == CosDict && IsPageTreeNode(source))
        return cos.NewNull(copier.destination);
    // Dictionaries and arrays are recorded before their entries are copied,
    // so a loop through them reaches the copy; a stream exists only after
    // its dictionary is copied, so a way back to it is refused.
    CopyGuard guard(copier, documentKey, source, indirect && type == CosStream);

    // Past the budget the host copies the object with everything it refers to, which is quicker to
    // ask for but knows nothing of the table. Colour spaces and pages copied before stay with the
    // element-by-element way.
    if (copier.CopiedSoFar() > DataCopyCos::CopyBudget && !copier.pageCopiedBefore && !copier.inColourSpace)
    {
        copier.lastCopyElementwise = false;
        CosObj copy = cos.ObjCopy(source, copier.destination, true);
        Record(copier, copy, documentKey, source, indirect, useTable);
        if (type == CosDict || type == CosStream)
        {
            // A page or form keeps its resources under "Resources"; anything else is tried as a
            // resource dictionary itself, and ReuseIn passes over categories it does not find.
            if (cos.DictKnown(source, "Resources"))
                ReuseCopiedInResources(copier, cos.DictGet(source, "Resources"),
                                       cos.DictGet(copy, "Resources"));
            else
                ReuseCopiedInResources(copier, source, copy);
        }
        return copy;
    }

    copier.lastCopyElementwise = true;
    switch (type)
    {
    case CosInteger:
    case CosReal:
    case CosBoolean:
    case CosName:
    case CosString:
    {
        // These types hold no references, so the host's plain copy is enough.
        CosObj copy = cos.ObjCopy(source, copier.destination, false);
        Record(copier, copy, documentKey, source, indirect, useTable);
        return copy;
    }
    case CosDict:
        return CopyDictionary(documentKey, copier, source, indirect, useTable);
    case CosArray:
        return CopyArray(documentKey, copier, source, indirect, useTable);
    case CosStream:
        return CopyStream(documentKey, copier, source, indirect, useTable);
    default:
        return cos.NewNull(copier.destination);
    }
}

namespace
{

struct ReuseJob
{
    DataCopyCos* copier;
    std::vector<int>* visited;
};

void ReuseIn(DataCopyCos& copier, CosObj sourceResources, CosObj copiedResources,
             std::vector<int>& visited);

// Points an entry of the host's copy at the copy made earlier of the same source object, so that
// both uses share one property list. Direct values have no number to look up and stay as copied.
// The source is enumerated, so changing the target does not disturb the walk.
bool ReuseProperty(const char* key, CosObj value, void* clientData)
{
    ReuseJob& job = *static_cast<ReuseJob*>(clientData);
    const CosTable& cos = host::Cos();
    if (!cos.ObjIsIndirect(value))
        return true;
    const int found = job.copier->FindCopiedObject(job.copier->currentDocumentKey, value);
    if (found >= 0)
        cos.DictPut(job.copier->currentTarget, key, job.copier->copiedObjects.CopyAt(found));
    return true;
}

bool ReuseXObject(const char* key, CosObj value, void* clientData)
{
    ReuseJob& job = *static_cast<ReuseJob*>(clientData);
    const CosTable& cos = host::Cos();
    // Only forms carry resources of their own; images and forms without them have nothing to
    // relink.
    if (cos.ObjGetType(value) != CosStream || !cos.DictKnown(value, "Resources"))
        return true;
    // A form listing itself, directly or through other forms, is seen once.
    if (cos.ObjIsIndirect(value))
    {
        const int number = cos.ObjGetID(value);
        if (std::find(job.visited->begin(), job.visited->end(), number) != job.visited->end())
            return true;
        job.visited->push_back(number);
    }
    // The copy has the same keys as the source, so the counterpart is found by name in
    // currentTarget.
    CosObj copiedForm = cos.DictGet(job.copier->currentTarget, key);
    if (cos.ObjGetType(copiedForm) != CosStream && cos.ObjGetType(copiedForm) != CosDict)
        return true;
    ReuseIn(*job.copier, cos.DictGet(value, "Resources"), cos.DictGet(copiedForm, "Resources"),
            *job.visited);
    return true;
}

// Walks a source resource dictionary and its copy side by side. Only these two categories are
// visited; fonts and the rest stay as the host copied them.
void ReuseIn(DataCopyCos& copier, CosObj sourceResources, CosObj copiedResources,
             std::vector<int>& visited)
{
    const CosTable& cos = host::Cos();
    const int32_t sourceType = cos.ObjGetType(sourceResources);
    const int32_t copyType = cos.ObjGetType(copiedResources);
    if ((sourceType != CosDict && sourceType != CosStream) ||
        (copyType != CosDict && copyType != CosStream))
        return;
    ReuseJob job{&copier, &visited};
    for (const char* category : {"Properties", "XObject"})
    {
        CosObj sourceDict = cos.DictGet(sourceResources, category);
        CosObj copyDict = cos.DictGet(copiedResources, category);
        if (cos.ObjGetType(sourceDict) != CosDict || cos.ObjGetType(copyDict) != CosDict)
            continue;
        // A nested form sets its own target, and the remaining entries of the outer dictionary
        // need theirs back.
        CosObj savedTarget = copier.currentTarget;
        copier.currentTarget = copyDict;
        try
        {
            cos.DictEnum(sourceDict,
                         std::strcmp(category, "Properties") == 0 ? &ReuseProperty : &ReuseXObject,
                         &job);
        }
        catch (...)
        {
            copier.currentTarget = savedTarget;
            throw;
        }
        copier.currentTarget = savedTarget;
    }
}

} // namespace

// Uses the document key of the latest CopyCosObject call, so the source resources must come from
// that document.
void ReuseCopiedInResources(DataCopyCos& copier, CosObj sourceResources, CosObj copiedResources)
{
    std::vector<int> visited;
    ReuseIn(copier, sourceResources, copiedResources, visited);
}

namespace
{

constexpr int MaxFormDepth = 50;

struct NameCollector
{
    std::vector<std::string> names;
};

// Names are gathered before any work is done, because completing a form changes dictionaries and
// should not happen during their enumeration.
bool CollectName(const char* key, CosObj, void* clientData)
{
    static_cast<NameCollector*>(clientData)->names.emplace_back(key);
    return true;
}

struct IndirectRemover
{
    int objectNumber;
    std::vector<std::string> keys;
    // Counts all entries seen, so the caller can tell whether every one of them is to be removed.
    int entries = 0;
};

bool CollectSelfReference(const char* key, CosObj value, void* clientData)
{
    IndirectRemover& job = *static_cast<IndirectRemover*>(clientData);
    ++job.entries;
    if (host::Cos().ObjIsIndirect(value) && host::Cos().ObjGetID(value) == job.objectNumber)
        job.keys.emplace_back(key);
    return true;
}

// Gives a form without "Resources" a copy of its parent's, then does the same for the forms below
// it, with this form as their parent.
void CompleteForm(CosObj form, std::vector<int>& visited, CosObj parentResources,
                  CosDoc destination, int& depth)
{
    const CosTable& cos = host::Cos();
    if (!cos.ObjIsIndirect(form) || cos.ObjGetType(form) != CosStream)
        return;
    CosObj subtype = cos.DictGet(form, "Subtype");
    if (cos.ObjGetType(subtype) != CosName || std::strcmp(cos.NameValue(subtype), "Form") != 0)
        return;
    const int number = cos.ObjGetID(form);
    if (std::find(visited.begin(), visited.end(), number) != visited.end())
        return;
    // The list lasts for the whole walk, so a form used in several places is completed once, from
    // the first parent that reaches it.
    visited.push_back(number);

    if (!cos.DictKnown(form, "Resources"))
    {
        CosObj resources = cos.ObjCopy(parentResources, destination, false);
        if (cos.DictKnown(resources, "XObject"))
        {
            CosObj xobjects = cos.DictGet(resources, "XObject");
            // An indirect "XObject" is still the parent's own dictionary after the shallow copy;
            // it is copied too, or the removal below would take entries from the parent.
            if (cos.ObjIsIndirect(xobjects))
            {
                xobjects = cos.ObjCopy(xobjects, destination, false);
                cos.DictPut(resources, "XObject", xobjects);
            }
            // The form must not list itself. If form 12 inherits Fm0 (object 12) and Im1 (object
            // 9), Fm0 goes and Im1 stays.
            IndirectRemover job{number, {}, 0};
            if (cos.ObjGetType(xobjects) == CosDict)
                cos.DictEnum(xobjects, &CollectSelfReference, &job);
            for (const std::string& key : job.keys)
                cos.DictRemove(xobjects, key.c_str());
            // True when every entry pointed at the form, and also for an empty dictionary (0 of
            // 0); the category is then dropped.
            if (job.keys.size() == static_cast<size_t>(job.entries))
                cos.DictRemove(resources, "XObject");
        }
        cos.DictPut(form, "Resources", resources);
    }

    CosObj own = cos.DictGet(form, "Resources");
    if (cos.ObjGetType(own) != CosDict || !cos.DictKnown(own, "XObject"))
        return;
    CosObj xobjects = cos.DictGet(own, "XObject");
    if (cos.ObjGetType(xobjects) != CosDict)
        return;
    NameCollector names;
    cos.DictEnum(xobjects, &CollectName, &names);
    ++depth;
    // Forms more than MaxFormDepth levels below the starting ones are left as they are, without an
    // error.
    for (const std::string& name : names.names)
        if (depth <= MaxFormDepth)
            CompleteForm(cos.DictGet(xobjects, name.c_str()), visited, own, destination, depth);
    --depth;
}

} // namespace

// The caller owns visited and can pass it on to further calls to skip finished forms. It holds
// bare object numbers, so one list must serve only one document.
void CompleteFormResources(CosObj resources, CosDoc destination, std::vector<int>& visited)
{
    host::InHostFrame(
        [&]
        {
            const CosTable& cos = host::Cos();
            if (cos.ObjGetType(resources) != CosDict || !cos.DictKnown(resources, "XObject"))
                return;
            CosObj xobjects = cos.DictGet(resources, "XObject");
            if (cos.ObjGetType(xobjects) != CosDict)
                return;
            NameCollector names;
            cos.DictEnum(xobjects, &CollectName, &names);
            int depth = 0;
            for (const std::string& name : names.names)
                CompleteForm(cos.DictGet(xobjects, name.c_str()), visited, resources, destination,
                             depth);
        });
}

namespace
{

// Pairs of indirect objects under comparison: a pair met again inside
// itself (a "Parent" loop) is taken as equal so far, which ends the walk.
struct Comparison
{
    std::vector<std::pair<int, int>> open;
    int depth = 0;
};

bool EqualContent(Comparison& run, CosObj a, CosObj b, bool decoded);

struct CompareJob
{
    Comparison* run;
    CosObj other;
    bool equal = true;
    // Set for the second pass of DictionariesEqual, which needs only the presence of keys.
    bool keysOnly = false;
    // Entries that describe the stored bytes rather than the content.
    bool skipEncoding = false;
};

bool DescribesEncoding(const char* key)
{
    return std::strcmp(key, "Filter") == 0 || std::strcmp(key, "DecodeParms") == 0 ||
           std::strcmp(key, "Length") == 0;
}

// The host's own test comes first and settles plain values; only what it calls different is
// walked.
bool EqualValues(Comparison& run, CosObj a, CosObj b, bool decoded)
{
    return host::Cos().ObjEqual(a, b) || EqualContent(run, a, b, decoded);
}

bool CompareEntry(const char* key, CosObj value, void* clientData)
{
    CompareJob& job = *static_cast<CompareJob*>(clientData);
    const CosTable& cos = host::Cos();
    if (job.skipEncoding && DescribesEncoding(key))
        return true;
    // Values inside a dictionary are compared with decoded false, so streams below it must match
    // in their stored bytes.
    if (job.keysOnly)
        job.equal = cos.DictKnown(job.other, key);
    else
        job.equal = cos.DictKnown(job.other, key) &&
                    EqualValues(*job.run, cos.DictGet(job.other, key), value, false);
    // Returning false ends the enumeration at the first difference.
    return job.equal;
}

bool DictionariesEqual(Comparison& run, CosObj a, CosObj b, bool skipEncoding = false)
{
    CompareJob job{&run, b};
    job.skipEncoding = skipEncoding;
    host::Cos().DictEnum(a, &CompareEntry, &job);
    if (job.equal)
    {
        // The first pass misses keys that only b has: with A, B against A, B, C it succeeds, and
        // this one fails at C.
        job.other = a;
        job.keysOnly = true;
        host::Cos().DictEnum(b, &CompareEntry, &job);
    }
    return job.equal;
}

bool StreamsEqual(Comparison& run, CosObj a, CosObj b, bool decoded)
{
    const CosTable& cos = host::Cos();
    // Compared decoded, the same content stored with other filters is equal.
    if (decoded ? !DictionariesEqual(run, cos.StreamDict(a), cos.StreamDict(b), true)
                : !EqualValues(run, cos.StreamDict(a), cos.StreamDict(b), false))
        return false;
    // Stored lengths say nothing about decoded content, so this shortcut is for raw comparison
    // only.
    if (!decoded && cos.StreamLength(a) != cos.StreamLength(b))
        return false;
    StreamCloser first(cos.StreamOpenStm(a, decoded));
    StreamCloser second(cos.StreamOpenStm(b, decoded));
    constexpr int64_t Chunk = 2000;
    char bufferA[Chunk];
    char bufferB[Chunk];
    for (;;)
    {
        const int64_t readA = cos.StmRead(bufferA, Chunk, first.get());
        const int64_t readB = cos.StmRead(bufferB, Chunk, second.get());
        if (readA != readB || std::memcmp(bufferA, bufferB, static_cast<size_t>(readA)) != 0)
            return false;
        // A short read marks the end. Streams of exactly 4000 bytes give 2000, 2000 and then 0,
        // which ends the loop as equal.
        if (readA < Chunk)
            return true;
    }
}

bool EqualContentOf(Comparison& run, CosObj a, CosObj b, bool decoded)
{
    const CosTable& cos = host::Cos();
    const int32_t type = cos.ObjGetType(a);
    if (type != cos.ObjGetType(b))
        return false;
    switch (type)
    {
    case CosString:
    {
        int32_t lengthA = 0;
        int32_t lengthB = 0;
        const char* bytesA = cos.StringValue(a, &lengthA);
        const char* bytesB = cos.StringValue(b, &lengthB);
        // PDF strings may contain zero bytes, so the lengths decide how much is compared.
        return lengthA == lengthB && std::memcmp(bytesA, bytesB, static_cast<size_t>(lengthA)) == 0;
    }
    case CosDict:
        return DictionariesEqual(run, a, b);
    case CosArray:
    {
        const int32_t length = cos.ArrayLength(a);
        if (length != cos.ArrayLength(b))
            return false;
        for (int32_t i = 0; i < length; ++i)
            if (!EqualValues(run, cos.ArrayGet(a, i), cos.ArrayGet(b, i), decoded))
                return false;
        return true;
    }
    case CosStream:
        return StreamsEqual(run, a, b, decoded);
    default:
        // Entries and elements of other types have already failed the host's test in EqualValues.
        return false;
    }
}

bool EqualContent(Comparison& run, CosObj a, CosObj b, bool decoded)
{
    const CosTable& cos = host::Cos();
    if (run.depth >= DataCopyCos::MaxCopyDepth)
        RaiseDamaged("PDF objects nested too deep to compare");
    std::pair<int, int> pair{0, 0};
    const bool tracked = cos.ObjIsIndirect(a) && cos.ObjIsIndirect(b);
    if (tracked)
    {
        // CompareEntry passes the other side first, so a loop can need a second round: objects 5
        // and 9 that each refer to themselves give 5/9, 9/5 and then 5/9 again, which is found
        // open.
        pair = {cos.ObjGetID(a), cos.ObjGetID(b)};
        if (std::find(run.open.begin(), run.open.end(), pair) != run.open.end())
            return true;
        run.open.push_back(pair);
    }
    ++run.depth;
    bool equal = false;
    try
    {
        equal = EqualContentOf(run, a, b, decoded);
    }
    catch (...)
    {
        --run.depth;
        if (tracked)
            run.open.pop_back();
        throw;
    }
    --run.depth;
    if (tracked)
        run.open.pop_back();
    return equal;
}

} // namespace

// With decoded true, streams are compared after their filters, at the top or within arrays. Each
// call starts with no open pairs.
bool CosObjectsEqual(CosObj a, CosObj b, bool decoded)
{
    Comparison run;
    return EqualContent(run, a, b, decoded);
}
