/*
 * Reads and writes a viewer document's XMP packet, single properties, trapped state, title and
 * output intents through the imported tables. Text crosses as viewer text objects, held by
 * OwnedText so that they are destroyed on every way out. Output intents are compared by content,
 * walking both object trees side by side, and copied from one document into another. No method
 * opens a host frame, so a host error passes on to the caller. HostXmpDocuments keeps one wrapper
 * for each open host document.
 */
#include "HostXmpDocument.h"

#include "AcroFunc.h"
#include "HostTables.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace hostsdk;

namespace
{

const PDMetadataTable& Metadata()
{
    return *static_cast<const PDMetadataTable*>(host::Host().pdMetadata.table);
}

// Viewer text objects go back through the ASExtra table, unlike the character copies below, which
// are released with free.
struct TextDestroyer
{
    void operator()(HostTextRec* text) const
    {
        if (text)
            host::Extra().TextDestroy(text);
    }
};
using OwnedText = std::unique_ptr<HostTextRec, TextDestroyer>;

struct MallocFree
{
    void operator()(void* p) const { std::free(p); }
};

wxString FromText(ASText text)
{
    if (!text)
        return wxString();
    std::unique_ptr<char, MallocFree> utf8(host::Extra().TextGetUtf8Copy(text));
    return utf8 ? wxString::FromUTF8(utf8.get()) : wxString();
}

OwnedText ToText(const wxString& value)
{
    // The temporary string lives until the end of the full expression, so its characters stay
    // valid during the call.
    return OwnedText(host::Extra().TextFromUtf8(host::ToHost(value).c_str()));
}

// Collects the data in pieces of up to 8192 bytes until a read gives zero or less. A stream that
// cannot be opened gives an empty string.
std::string StreamBytes(CosObj stream)
{
    std::string bytes;
    ASStm data = host::Cos().StreamOpenStm(stream, true);
    if (!data)
        return bytes;
    char buffer[8192];
    try
    {
        int64_t count = 0;
        while ((count = host::Cos().StmRead(buffer, sizeof buffer, data)) > 0)
            bytes.append(buffer, static_cast<size_t>(count));
    }
    catch (...)
    {
        // The open stream has no owner object, so it is closed by hand before the error travels
        // on.
        host::Cos().StmClose(data);
        throw;
    }
    host::Cos().StmClose(data);
    return bytes;
}

// The outermost objects have depth 0, so level 200 is still compared and anything deeper counts as
// different. This bounds the recursion where objects are nested directly and the set of assumed
// pairs does not apply.
constexpr int MaxCompareDepth = 200;

bool ContentEqual(CosObj a, CosObj b, int depth, std::set<std::pair<CosObj, CosObj>>& assumed);

// Carries the comparison through the untyped client data of DictEnum. The verdict starts as true,
// so two empty dictionaries are equal.
struct DictCompare
{
    CosObj other;
    int depth;
    std::set<std::pair<CosObj, CosObj>>* assumed;
    bool equal = true;
};

bool CompareEntry(const char* key, CosObj value, void* clientData)
{
    auto& compare = *static_cast<DictCompare*>(clientData);
    // Whether the key exists is asked first, so a key the other side lacks is a difference even if
    // its value here is null.
    if (!host::Cos().DictKnown(compare.other, key) ||
        !ContentEqual(value, host::Cos().DictGet(compare.other, key), compare.depth + 1, *compare.assumed))
    {
        compare.equal = false;
        return false;
    }
    return true;
}

// Compares by type and then by value, recursing into arrays, dictionaries and streams. Pairs of
// indirect objects stay in the set after their comparison, so a shared object reached twice is
// walked once; had it differed, the whole result would already be false.
bool ContentEqual(CosObj a, CosObj b, int depth, std::set<std::pair<CosObj, CosObj>>& assumed)
{
    const CosTable& cos = host::Cos();
    if (depth > MaxCompareDepth)
        return false;
    const int32_t type = cos.ObjGetType(a);
    if (type != cos.ObjGetType(b))
        return false;
    // A pair met again on the way down (a loop of references) is taken as
    // equal; the rest of the walk decides.
    if (cos.ObjIsIndirect(a) && cos.ObjIsIndirect(b) && !assumed.insert({a, b}).second)
        return true;
    switch (type)
    {
    case CosNull:
        return true;
    case CosInteger:
    case CosReal:
        // The types were matched above, so an integer 1 and a real 1.0 are different although
        // their values agree.
        return cos.RealValue(a) == cos.RealValue(b);
    case CosBoolean:
        return cos.BooleanValue(a) == cos.BooleanValue(b);
    case CosName:
        return std::strcmp(cos.NameValue(a), cos.NameValue(b)) == 0;
    case CosString:
    {
        int32_t lengthA = 0;
        int32_t lengthB = 0;
        const char* bytesA = cos.StringValue(a, &lengthA);
        const char* bytesB = cos.StringValue(b, &lengthB);
        // Strings may hold zero bytes, hence memcmp; testing the lengths first keeps it from
        // reading past the shorter one.
        return lengthA == lengthB && std::memcmp(bytesA, bytesB, static_cast<size_t>(lengthA)) == 0;
    }
    case CosArray:
    {
        const int32_t length = cos.ArrayLength(a);
        if (length != cos.ArrayLength(b))
            return false;
        for (int32_t i = 0; i < length; ++i)
            if (!ContentEqual(cos.ArrayGet(a, i), cos.ArrayGet(b, i), depth + 1, assumed))
                return false;
        return true;
    }
    case CosDict:
    case CosStream:
    {
        // With equal counts, finding each key of a in b is enough to show that the key sets are
        // the same; otherwise an extra key in b would go unnoticed.
        if (cos.DictLength(a) != cos.DictLength(b))
            return false;
        DictCompare compare{b, depth, &assumed};
        cos.DictEnum(a, &CompareEntry, &compare);
        if (!compare.equal)
            return false;
        // The stream data is read last, only when the dictionaries already agree.
        return type == CosDict || StreamBytes(a) == StreamBytes(b);
    }
    default:
        return false;
    }
}

} // namespace

bool CosContentEqual(CosObj a, CosObj b)
{
    // A new set for each call, so that no assumption of one comparison reaches another.
    std::set<std::pair<CosObj, CosObj>> assumed;
    return ContentEqual(a, b, 0, assumed);
}

bool HostXmpDocument::GetMetadata(wxString& packet)
{
    OwnedText text(Metadata().DocGetXAPMetadata(document));
    // Without metadata the caller's packet is left unchanged.
    if (!text)
        return false;
    packet = FromText(text.get());
    return true;
}

void HostXmpDocument::SetMetadata(const wxString& packet)
{
    OwnedText text = ToText(packet);
    Metadata().DocSetXAPMetadata(document, text.get());
}

wxString HostXmpDocument::GetProperty(const char* namespaceUri, const wxString& name)
{
    OwnedText text(Metadata().DocGetXAPMetadataProperty(document, namespaceUri, host::ToHost(name).c_str()));
    // A property that gives no text and one with an empty text both come back as an empty string.
    return FromText(text.get());
}

void HostXmpDocument::SetProperty(const char* namespaceUri, const char* prefix, const wxString& name,
                                  const wxString& value)
{
    OwnedText text = ToText(value);
    Metadata().DocSetXAPMetadataProperty(document, namespaceUri, prefix, host::ToHost(name).c_str(), text.get());
}

wxString HostXmpDocument::GetTrapped()
{
    const char* name = host::Model().DocGetTrapped(document);
    return name ? wxString::FromUTF8(name) : wxString();
}

void HostXmpDocument::SetTrapped(const wxString& name)
{
    host::Model().DocSetTrapped(document, host::ToHost(name).c_str());
}

void HostXmpDocument::SetInfoTitle(const wxString& title)
{
    OwnedText text = ToText(title);
    int32_t length = 0;
    // The Info entry takes PDF text, not UTF-8. Its length is passed on separately because such
    // text may contain zero bytes.
    std::unique_ptr<char, MallocFree> bytes(host::Extra().TextGetPdfTextCopy(text.get(), &length));
    host::Model().DocSetInfo(document, "Title", bytes.get(), length);
}

// Looks the entry up in the document's root dictionary. The result need not be an array, so
// callers that need one test its type.
CosObj HostXmpDocument::OutputIntents() const
{
    const CosTable& cos = host::Cos();
    CosObj root = cos.DocGetRoot(host::Model().DocGetCosDoc(document));
    return cos.DictGet(root, "OutputIntents");
}

bool HostXmpDocument::HasOutputIntents()
{
    CosObj intents = OutputIntents();
    // An empty array counts as having no output intents.
    return host::Cos().ObjGetType(intents) == CosArray && host::Cos().ArrayLength(intents) > 0;
}

bool HostXmpDocument::OutputIntentsEqual(XmpDocument& other)
{
    // Only documents of the same kind have Cos objects to compare; any other counts as different.
    auto* hostOther = dynamic_cast<HostXmpDocument*>(&other);
    if (!hostOther)
        return false;
    return CosContentEqual(OutputIntents(), hostOther->OutputIntents());
}

void HostXmpDocument::CopyOutputIntentsFrom(XmpDocument& source)
{
    auto* hostSource = dynamic_cast<HostXmpDocument*>(&source);
    if (!hostSource)
        return;
    const CosTable& cos = host::Cos();
    CosDoc target = host::Model().DocGetCosDoc(document);
    CosObj root = cos.DocGetRoot(target);
    CosObj intents = hostSource->OutputIntents();
    // A source without an output intent array removes the target's entry, so that no old intents
    // stay behind.
    if (cos.ObjGetType(intents) != CosArray)
    {
        cos.DictRemove(root, "OutputIntents");
        return;
    }
    // An object belongs to its own document, so a copy made in the target is stored, not the
    // source's object.
    cos.DictPut(root, "OutputIntents", cos.ObjCopy(intents, target, true));
}

XmpDocument* HostXmpDocuments::Find(const wxString& path, int32_t requestor)
{
    PDDoc document = static_cast<PDDoc>(engine.GetHostDocument(path, requestor));
    if (!document)
        return nullptr;
    // Keyed by the host document, so two paths that lead to the same document share one wrapper.
    // The map owns it; the caller gets a plain pointer and must not delete it.
    auto& wrapper = wrappers[document];
    if (!wrapper)
        wrapper = std::make_unique<HostXmpDocument>(document);
    return wrapper.get();
}

