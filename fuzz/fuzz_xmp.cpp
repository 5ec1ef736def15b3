// XMP packets of source documents: the engine's tree operations on a
// packet, and the engine's metadata job reading a source document's packet
// through the viewer's metadata layer and writing the output's.

#include "FuzzSupport.h"
#include "ViewerTables.h"

#include "XmpMetadataJob.h"
#include "XmpTree.h"

#include <wx/xml/xml.h>

namespace
{

using namespace hostsdk;

// A document of the viewer under the engine's metadata operations.
class ViewerXmpDocument : public XmpDocument
{
public:
    // Keeps the handle without owning it: the document must outlive this object.
    explicit ViewerXmpDocument(PDDoc doc) : m_doc(doc) {}

    // The handle itself, so two wrappers of one document have the same identity.
    const void* Identity() const override { return m_doc; }
    bool GetMetadata(wxString& packet) override
    {
        // A document without metadata returns false and leaves packet as it was.
        fuzz::OwnedText text(fuzz::Metadata().DocGetXAPMetadata(m_doc));
        if (!text)
            return false;
        packet = wxString::FromUTF8(fuzz::Utf8Of(text.get()));
        return true;
    }
    void SetMetadata(const wxString& packet) override
    {
        fuzz::OwnedText text(fuzz::Extra().TextFromUtf8(packet.utf8_str()));
        fuzz::Metadata().DocSetXAPMetadata(m_doc, text.get());
    }
    wxString GetProperty(const char* namespaceUri, const wxString& name) override
    {
        fuzz::OwnedText text(fuzz::Metadata().DocGetXAPMetadataProperty(m_doc, namespaceUri, name.utf8_str()));
        return wxString::FromUTF8(fuzz::Utf8Of(text.get()));
    }
    void SetProperty(const char* namespaceUri, const char* prefix, const wxString& name,
                     const wxString& value) override
    {
        fuzz::OwnedText text(fuzz::Extra().TextFromUtf8(value.utf8_str()));
        fuzz::Metadata().DocSetXAPMetadataProperty(m_doc, namespaceUri, prefix, name.utf8_str(), text.get());
    }
    wxString GetTrapped() override
    {
        // A null name becomes an empty string.
        const char* name = fuzz::Model().DocGetTrapped(m_doc);
        return name ? wxString::FromUTF8(name) : wxString();
    }
    void SetTrapped(const wxString& name) override { fuzz::Model().DocSetTrapped(m_doc, name.utf8_str()); }
    void SetInfoTitle(const wxString& title) override
    {
        // The buffer is kept in a variable so that its bytes live through the call. The length
        // counts bytes, not characters: "é" counts as 2.
        const wxScopedCharBuffer utf8 = title.utf8_str();
        fuzz::Model().DocSetInfo(m_doc, "Title", utf8.data(), static_cast<int32_t>(utf8.length()));
    }
    bool HasOutputIntents() override { return fuzz::Cos().DictKnown(Root(), "OutputIntents"); }
    bool OutputIntentsEqual(XmpDocument& other) override
    {
        // Only the number of intents is compared, so two documents with one intent each are equal
        // whatever the intents hold. The cast requires other to be a ViewerXmpDocument too.
        return fuzz::Cos().ArrayLength(fuzz::Cos().DictGet(Root(), "OutputIntents")) ==
               fuzz::Cos().ArrayLength(
                   fuzz::Cos().DictGet(static_cast<ViewerXmpDocument&>(other).Root(), "OutputIntents"));
    }
    void CopyOutputIntentsFrom(XmpDocument& source) override
    {
        // The source must be a ViewerXmpDocument as well. Its array is copied into this document
        // before it is linked from the root, since a Cos object cannot be shared between
        // documents.
        CosObj intents = fuzz::Cos().DictGet(static_cast<ViewerXmpDocument&>(source).Root(), "OutputIntents");
        fuzz::Cos().DictPut(Root(), "OutputIntents", fuzz::Cos().ObjCopy(intents, CosDocOf(), true));
    }

    CosDoc CosDocOf() const { return fuzz::Model().DocGetCosDoc(m_doc); }
    CosObj Root() const { return fuzz::Cos().DocGetRoot(CosDocOf()); }

private:
    PDDoc m_doc;
};

// Knows a single path, the one the entry point also gives to CollectSourceMetadata; any other
// yields null. The pointer returned is borrowed from the caller's object.
class Documents : public XmpDocuments
{
public:
    explicit Documents(XmpDocument& source) : m_source(source) {}
    XmpDocument* Find(const wxString& path, int32_t) override
    {
        return path == wxS("source.pdf") ? &m_source : nullptr;
    }

private:
    XmpDocument& m_source;
};

// Parses the text twice because the operations change the tree: packet is expanded and stripped,
// while other stays as parsed until it receives the merge.
void TreeOperations(const wxString& text)
{
    (void)IsXmpDateTime(text);
    std::unique_ptr<wxXmlDocument> packet = ParseXmpPacket(text);
    std::unique_ptr<wxXmlDocument> other = ParseXmpPacket(text);
    if (!packet || !other || !packet->GetRoot())
        return;
    // Done before the comparison, which thus sees one packet in two shapes: expanded on one side,
    // as written on the other.
    ExpandAttributeProperties(packet->GetRoot());
    (void)XmpPacketsAgree(*packet, *other);
    // The strip functions take this pointer by reference and may leave it null when nothing
    // remains, hence the check after each; the later steps need a live node.
    wxXmlNode* root = packet->GetRoot();
    (void)StripVolatileProperties(root);
    if (root == nullptr)
        return;
    (void)StripOutputOwnedProperties(root);
    if (root == nullptr)
        return;
    StripPdfxIdentification(root);
    // The merge goes from what is left of packet into other, and other is the tree that is saved.
    MergeXmpBranch(*other, root);
    (void)SaveXmpPacket(*other);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for invalid UTF-8. Latin-1 maps every byte to a character, so
    // such input still reaches the tree operations: a lone byte 0xE9 becomes "é".
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    TreeOperations(text);

    // The packet as a source document's metadata stream holds it, bytes and all.
    fuzz::OwnedDoc sourceDoc(fuzz::Model().DocCreate());
    fuzz::OwnedDoc outputDoc(fuzz::Model().DocCreate());
    ViewerXmpDocument source(sourceDoc.get());
    ViewerXmpDocument output(outputDoc.get());
    CosObj stream = fuzz::NewStream(source.CosDocOf(), bytes);
    fuzz::Cos().DictPut(source.Root(), "Metadata", stream);
    // The job points to this object, which refers to source, which uses sourceDoc; declared in
    // this order, each is destroyed before what it depends on.
    Documents documents(source);
    XmpMetadataJob job(&documents);
    // A fixed time keeps the result the same for the same input, so a failure can be reproduced.
    job.clock = [] { return std::time_t(1765000000); };
    try
    {
        job.CollectSourceMetadata(source, wxS("source.pdf"), 1);
        // The same source again with the same arguments, so the job also meets a repeat before it
        // builds the packet.
        job.CollectSourceMetadata(source, wxS("source.pdf"), 1);
        // Comes after the collecting, since the packet is built from what the job has gathered;
        // the output's metadata is then read back.
        job.BuildXmpPacket(output, wxS("/jobs/output.pdf"), 1);
        wxString written;
        (void)output.GetMetadata(written);
    }
    catch (const std::exception&)
    {
        // A host call that fails fails the engine's command; nothing more.
    }
    return 0;
}
