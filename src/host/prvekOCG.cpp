/*
 * Merges the layer order of a source document into that of the output document and carries the
 * layers' on/off states over. MergeSourceLayers reads both order arrays into prvekOCG trees,
 * merges the source tree into the output tree and writes the result back as the output's order.
 * While merging, missing groups are copied through the DataCopyCos copier, and each source group
 * is paired with its output group in the copier's TabOCG. These pairs then translate the source
 * states, after which the table is emptied for the next source.
 */
#include "prvekOCG.h"

#include "DataCopyCos.h"
#include "HostTables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace hostsdk;

namespace
{

// Order arrays nest only a few levels; a damaged file whose array holds
// itself would otherwise recurse until the stack runs out.
constexpr int MaxOrderDepth = 64;

// The host's text and byte copies are released with free, so a plain unique_ptr with delete would
// not fit them.
struct MallocFree
{
    void operator()(char* block) const { std::free(block); }
};
using MallocText = std::unique_ptr<char, MallocFree>;

// Goes through a host text object, which decodes the PDF text bytes, to a UTF-8 copy; without such
// a copy the result is empty.
wxString PdfText(const char* bytes, int32_t length)
{
    const ASExtraTable& extra = host::Extra();
    HostTextRec* text = extra.TextFromPdfText(bytes, length);
    MallocText utf8(extra.TextGetUtf8Copy(text));
    extra.TextDestroy(text);
    return utf8 ? wxString::FromUTF8(utf8.get()) : wxString();
}

// Appends one child per array element, also for elements of other types, which stay blank nodes
// and are not written later. An order [A [B C]] becomes two children: the group A and a node
// holding B and C.
void ReadOrderInto(prvekOCG& node, CosObj order, int depth)
{
    const CosTable& cos = host::Cos();
    if (depth > MaxOrderDepth || cos.ObjGetType(order) != CosArray)
        return;
    const int32_t count = cos.ArrayLength(order);
    for (int32_t i = 0; i < count; ++i)
    {
        CosObj element = cos.ArrayGet(order, i);
        prvekOCG& child = node.AppendChild();
        switch (cos.ObjGetType(element))
        {
        case CosArray:
            ReadOrderInto(child, element, depth + 1);
            break;
        case CosDict:
        {
            CosObj name = cos.DictGet(element, "Name");
            // A dictionary without a string as its name leaves the child blank, with no group.
            if (cos.ObjGetType(name) != CosString)
                break;
            int32_t length = 0;
            MallocText bytes(cos.StringBytesCopy(name, &length));
            child.name = PdfText(bytes.get(), length);
            child.group = host::Model().OCGFromCosObj(element);
            break;
        }
        case CosString:
        {
            int32_t length = 0;
            char* bytes = cos.StringBytesCopy(element, &length);
            // The node takes over the allocated copy and frees it in its destructor. The original
            // bytes are kept so that the label can be written back unchanged.
            child.labelBytes = bytes;
            child.labelLength = length;
            child.name = PdfText(bytes, length);
            break;
        }
        default:
            break;
        }
    }
}

// Appends to the parent array first the children as a nested array, then the node's own group or
// label. A node with none of these writes nothing, so empty sub-arrays disappear from the order.
void WriteOrderNode(CosObj parent, const prvekOCG& node, CosDoc document)
{
    const CosTable& cos = host::Cos();
    if (!node.children.empty())
    {
        CosObj array = cos.NewArray(document, false, static_cast<int32_t>(node.children.size()));
        for (const auto& child : node.children)
            WriteOrderNode(array, *child, document);
        cos.ArrayPut(parent, cos.ArrayLength(parent), array);
    }
    CosObj entry = nullptr;
    if (node.group)
        entry = host::Model().OCGGetCosObj(node.group);
    else if (!node.name.empty())
    {
        if (node.labelBytes)
            entry = cos.NewString(document, false, node.labelBytes, node.labelLength);
        else
        {
            // A label known only by its text is written as a PDF text string.
            const ASExtraTable& extra = host::Extra();
            HostTextRec* text = extra.TextFromUtf8(host::ToHost(node.name).c_str());
            int32_t length = 0;
            MallocText bytes(extra.TextGetPdfTextCopy(text, &length));
            extra.TextDestroy(text);
            entry = cos.NewString(document, false, bytes.get(), length);
        }
    }
    if (entry)
        cos.ArrayPut(parent, cos.ArrayLength(parent), entry);
}

// Ends at the count or at the first null entry, whichever comes first; a null list gives no
// groups.
void SortByState(PDOCContext context, const PDOCG* groups, int32_t count, std::vector<PDOCG>& on,
                 std::vector<PDOCG>& off)
{
    for (int32_t i = 0; i < count && groups && groups[i]; ++i)
        (host::Model().OCGGetCurrentState(groups[i], context) ? on : off).push_back(groups[i]);
}

} // namespace

// A deep copy: children and label bytes are duplicated, so each tree frees its own, while the
// group handle is shared.
prvekOCG::prvekOCG(const prvekOCG& other) : name(other.name), group(other.group)
{
    for (const auto& child : other.children)
        children.push_back(std::make_unique<prvekOCG>(*child));
    SetLabelBytes(other.labelBytes, other.labelLength);
}

prvekOCG::~prvekOCG()
{
    std::free(labelBytes);
}

// The returned reference stays valid when more siblings are added, because the vector moves only
// the pointers to the nodes.
prvekOCG& prvekOCG::AppendChild()
{
    children.push_back(std::make_unique<prvekOCG>());
    return *children.back();
}

// Copies the bytes. They must not be this node's own buffer, which is freed first. Null, a length
// of zero or less, or a failed allocation leaves no bytes, and the label is then written from its
// name.
void prvekOCG::SetLabelBytes(const char* bytes, int32_t length)
{
    std::free(labelBytes);
    labelBytes = nullptr;
    labelLength = 0;
    if (!bytes || length <= 0)
        return;
    labelBytes = static_cast<char*>(std::malloc(static_cast<size_t>(length)));
    if (!labelBytes)
        return;
    std::memcpy(labelBytes, bytes, static_cast<size_t>(length));
    labelLength = length;
}

// Adds to the children already present, so a node is meant to be read into once; an order that is
// not an array adds nothing.
void prvekOCG::ReadOrder(CosObj order)
{
    host::InHostFrame([&] { ReadOrderInto(*this, order, 0); });
}

// Decides whether two nodes stand for the same entry. Groups and labels compare by name, since
// their handles belong to different documents. Sub-arrays match when they share at least one
// matching child: [A B] and [B C] match through B.
bool prvekOCG::Matches(const prvekOCG& a, const prvekOCG& b)
{
    if (a.IsSubArray() != b.IsSubArray() || a.IsGroup() != b.IsGroup() ||
        a.IsLabel() != b.IsLabel())
        return false;
    if (a.IsSubArray())
    {
        for (size_t i = 0; i < a.children.size(); ++i)
            for (size_t j = 0; j < b.children.size(); ++j)
            {
                if (Matches(*a.children[i], *b.children[j]))
                    return true;
                // A leading label titles its sub-array, so differing titles separate them whatever
                // follows: ["Print" A] and ["Proof" A] do not match.
                if (i == 0 && j == 0 && (a.children[0]->IsLabel() || b.children[0]->IsLabel()))
                    return false;
            }
        return false;
    }
    if (a.IsGroup() || a.IsLabel())
        return a.name == b.name;
    return false;
}

// Merges the children first, then this node's own group or label, so the destination keeps its
// entries and gains the missing ones.
void prvekOCG::MergeInto(prvekOCG& destination, DataCopyCos& copier) const
{
    // Only children present before the merge can be counterparts. Merging [A B B] into [A]
    // therefore gives [A B B]: both B nodes are appended, not folded into one.
    const size_t existing = destination.children.size();
    for (const auto& child : children)
    {
        prvekOCG* counterpart = nullptr;
        for (size_t k = 0; k < existing && !counterpart; ++k)
            if (Matches(*destination.children[k], *child))
                counterpart = destination.children[k].get();
        if (!counterpart)
            counterpart = &destination.AppendChild();
        child->MergeInto(*counterpart, copier);
    }

    if (IsGroup())
    {
        // The output already has a group of this name, so only the pair is recorded and nothing is
        // copied.
        if (destination.name == name && destination.group && !name.empty())
        {
            copier.ocgTable.Add(group, destination.group, copier);
            return;
        }
        const PDModelTable& model = host::Model();
        // The copier is shared, so its flag is put back both after the copy and when the copy
        // throws.
        const bool wasInColourSpace = copier.inColourSpace;
        copier.inColourSpace = true;
        CosObj copy = nullptr;
        try
        {
            copy =
                CopyCosObject(copier.currentDocumentKey, copier, model.OCGGetCosObj(group), true);
        }
        catch (...)
        {
            copier.inColourSpace = wasInColourSpace;
            throw;
        }
        copier.inColourSpace = wasInColourSpace;
        destination.group = model.OCGFromCosObj(copy);
        destination.name = name;
        copier.ocgTable.Add(group, destination.group, copier);
    }
    else if (IsLabel() && destination.name != name)
    {
        // Reached for a newly appended node; a matched label has the same name already.
        destination.name = name;
        destination.SetLabelBytes(labelBytes, labelLength);
    }
}

void WriteOcgOrder(CosObj parent, const prvekOCG& node, CosDoc document)
{
    host::InHostFrame([&] { WriteOrderNode(parent, node, document); });
}

// Also registers the output group's object with the copier as the copy of the source group's
// object. Both lists grow together, as equal indexes form a pair.
void TabOCG::Add(PDOCG sourceGroup, PDOCG outputGroup, DataCopyCos& copier)
{
    const PDModelTable& model = host::Model();
    copier.AddCopiedObject(model.OCGGetCosObj(outputGroup), copier.currentDocumentKey,
                           model.OCGGetCosObj(sourceGroup));
    sourceGroups.push_back(sourceGroup);
    outputGroups.push_back(outputGroup);
}

// Sorts groups by their state in the given context. Unless unmapped is set, each group is replaced
// by its output partner, and groups without a partner are skipped.
void TabOCG::SplitByState(bool unmapped, PDOCContext context, const PDOCG* groups, int32_t count,
                          std::vector<PDOCG>& on, std::vector<PDOCG>& off) const
{
    const PDModelTable& model = host::Model();
    for (int32_t i = 0; i < count && groups && groups[i]; ++i)
    {
        std::vector<PDOCG>& list = model.OCGGetCurrentState(groups[i], context) ? on : off;
        PDOCG value = groups[i];
        if (!unmapped)
        {
            const auto found = std::find(sourceGroups.begin(), sourceGroups.end(), groups[i]);
            if (found == sourceGroups.end())
                continue;
            value = outputGroups[static_cast<size_t>(found - sourceGroups.begin())];
            // The first state entered for an output group wins: if X is already in the on list, a
            // source partner that is off does not change it.
            if (!value || std::find(on.begin(), on.end(), value) != on.end() ||
                std::find(off.begin(), off.end(), value) != off.end())
                continue;
        }
        list.push_back(value);
    }
}

void TabOCG::ApplyStates(PDDoc source, PDDoc output, const PDOCG* outputGroups, int32_t count) const
{
    const PDModelTable& model = host::Model();
    PDOCContext outputContext = model.DocGetOCContext(output);
    PDOCContext sourceContext = model.DocGetOCContext(source);
    std::unique_ptr<PDOCG, void (*)(PDOCG*)> sourceList(model.DocGetOCGs(source),
                                                        [](PDOCG* list) { std::free(list); });
    const int32_t sourceCount = model.DocGetNumOCGs(source);
    std::vector<PDOCG> on;
    std::vector<PDOCG> off;
    // The output's own groups go in first, so their states take precedence over those of the
    // source.
    SortByState(outputContext, outputGroups, count, on, off);
    SplitByState(false, sourceContext, sourceList.get(), sourceCount, on, off);
    for (PDOCG group : on)
        model.OCGSetCurrentState(group, outputContext, true);
    for (PDOCG group : off)
        model.OCGSetCurrentState(group, outputContext, false);
}

void TabOCG::Clear()
{
    sourceGroups.clear();
    outputGroups.clear();
}

void MergeSourceLayers(PDDoc source, PDDoc output, DataCopyCos& copier)
{
    const PDModelTable& model = host::Model();
    const CosTable& cos = host::Cos();
    // Fetched before the merge, so the list holds only the groups the output had already. Groups
    // copied during the merge are not in it and thus take their state from the source.
    std::unique_ptr<PDOCG, void (*)(PDOCG*)> groups(model.DocGetOCGs(output),
                                                    [](PDOCG* list) { std::free(list); });
    const int32_t count = model.DocGetNumOCGs(output);

    prvekOCG sourceRoot;
    prvekOCG outputRoot;
    PDOCConfig sourceConfig = model.DocGetOCConfig(source);
    PDOCConfig outputConfig = model.DocGetOCConfig(output);
    sourceRoot.ReadOrder(model.OCConfigGetOCGOrder(sourceConfig));
    outputRoot.ReadOrder(model.OCConfigGetOCGOrder(outputConfig));
    if (!sourceRoot.IsEmpty())
        sourceRoot.MergeInto(outputRoot, copier);

    CosDoc outputCos = model.DocGetCosDoc(output);
    // WriteOcgOrder needs a parent to append to. A root with children A and B gives [[A B]], from
    // which the inner array is taken as the order; a root without children leaves this array
    // empty, and it serves as the order itself.
    CosObj outer = cos.NewArray(outputCos, false, 1);
    WriteOcgOrder(outer, outputRoot, outputCos);
    CosObj order = outer;
    if (cos.ArrayLength(outer) == 1 && cos.ObjGetType(cos.ArrayGet(outer, 0)) == CosArray)
    {
        order = cos.ArrayGet(outer, 0);
        // Detached first, because destroying the outer array would also destroy the array directly
        // inside it.
        cos.ArrayRemoveNth(outer, 0);
        cos.ObjDestroy(outer);
    }
    model.OCConfigSetOCGOrder(outputConfig, order);
    copier.ocgTable.ApplyStates(source, output, groups.get(), count);
    copier.ocgTable.Clear();
}

// Saves the current on/off states as the initial states in the output's layer configuration;
// without groups the configuration is left alone.
void StoreLayerStates(PDDoc output, const PDOCG* groups, int32_t count)
{
    const PDModelTable& model = host::Model();
    std::vector<PDOCG> on;
    std::vector<PDOCG> off;
    SortByState(model.DocGetOCContext(output), groups, count, on, off);
    if (on.empty() && off.empty())
        return;
    // The host takes both lists without a count and reads up to the null entry.
    on.push_back(nullptr);
    off.push_back(nullptr);
    model.OCConfigSetInitState(model.DocGetOCConfig(output), true, on.data(), off.data());
}
