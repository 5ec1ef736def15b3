/*
 * Collects the names of creator tools and producers and the PDF/X identification found in XMP
 * packets, and builds small XMP trees. The names go into short lists that the text getters join
 * into one line. CollectPdfxIdentification records the entries of a packet passed with a source
 * count of 1; with another count it compares the packet against that record and clears pdfxAgrees
 * at the first difference, so the recording call has to come first. Reset returns this state to
 * its start. The free functions at the end keep no state and hand their result to the caller.
 */
#include "XmpJobState.h"

#include <wx/wxcrt.h>
#include <wx/xml/xml.h>

namespace
{
const char* const XNamespace = "adobe:ns:meta/";
const char* const RdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const char* const DcNamespace = "http://purl.org/dc/elements/1.1/";
const char* const MoreMarker = "...";

bool HoldsIgnoringCase(const wxArrayString& list, const wxString& text)
{
    for (const wxString& entry : list)
        if (entry.CmpNoCase(text) == 0)
            return true;
    return false;
}

// Names stay in front of the "..." markers; at most three names are kept and
// a source without a text counts as a marker.
void AddName(wxArrayString& list, const wxString& text)
{
    // The callers stop at four entries, so A, B, C, D, E ends as A, B, C and one marker, with E
    // ignored.
    if (list.size() == 3 || text.empty())
    {
        list.Add(MoreMarker);
        return;
    }
    // A source without a text may have left a marker earlier: A and a marker followed by B become
    // A, B and the marker.
    const int marker = list.Index(MoreMarker);
    if (marker == wxNOT_FOUND)
        list.Add(text);
    else
        list.Insert(text, static_cast<size_t>(marker));
}

wxString Joined(const wxArrayString& list)
{
    wxString text;
    for (const wxString& entry : list)
    {
        if (!text.empty())
            text += ", ";
        text += entry;
    }
    return text;
}

// Gives the part behind the prefix, GTS_PDFXVersion for pdfx:GTS_PDFXVersion. A name without a
// colon yields an empty text and so fails the GTS_PDFX tests below.
wxString LocalName(const wxString& name)
{
    return name.Contains(":") ? name.AfterFirst(':') : wxString();
}

// The pointer leads into the vector and holds only until the vector changes; null means not found.
const PDFXcont* FindProperty(const std::vector<PDFXcont>& list, const wxString& name)
{
    for (const PDFXcont& entry : list)
        if (entry.name.CmpNoCase(name) == 0)
            return &entry;
    return nullptr;
}

// Searches the node, its following siblings and everything beneath them. The attribute name must
// match exactly, while the value may differ in case.
bool CarriesAttribute(const wxXmlNode* node, const PDFXcont& entry)
{
    for (; node; node = node->GetNext())
    {
        wxString value;
        if (node->GetType() == wxXML_ELEMENT_NODE && node->GetAttribute(entry.name, &value) &&
            value.CmpNoCase(entry.value) == 0)
            return true;
        if (CarriesAttribute(node->GetChildren(), entry))
            return true;
    }
    return false;
}

std::unique_ptr<wxXmlNode> MakeDescriptionBranch(wxXmlNode*& description)
{
    auto root = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "x:xmpmeta");
    root->AddAttribute("xmlns:x", XNamespace);
    // A node constructed with a parent is attached to it and deleted with it. The root therefore
    // owns the whole branch, and description stays valid only as long as the root lives.
    auto* rdf = new wxXmlNode(root.get(), wxXML_ELEMENT_NODE, "rdf:RDF");
    rdf->AddAttribute("xmlns:rdf", RdfNamespace);
    description = new wxXmlNode(rdf, wxXML_ELEMENT_NODE, "rdf:Description");
    description->AddAttribute("rdf:about", wxString());
    return root;
}
} // namespace

XmpJobState::XmpJobState() = default;
XmpJobState::~XmpJobState() = default;

void XmpJobState::Reset()
{
    firstPacket.reset();
    comparisonPacket.reset();
    mergePackets = true;
    creatorTools.clear();
    producers.clear();
    pdfxElements.clear();
    pdfxAttributes.clear();
    trappedNotFalse = false;
    pdfxAgrees = true;
    outputIntentsAgree = true;
}

// Starts only the packet merge again; the collected names and the PDF/X findings stay, unlike
// after Reset.
void XmpJobState::RestartPacketMerge()
{
    firstPacket.reset();
    comparisonPacket.reset();
    mergePackets = true;
}

void XmpJobState::AddCreatorTool(const wxString& text)
{
    if (creatorTools.size() >= 4 || HoldsIgnoringCase(creatorTools, text))
        return;
    AddName(creatorTools, text);
}

void XmpJobState::AddProducer(const wxString& text)
{
    if (producers.size() >= 4)
        return;
    wxString t = text;
    // A document this system produced contributes only the producers it named.
    if (t.StartsWith(producerName, &t))
        t.StartsWith(": ", &t);
    // Producers are compared with their case, while AddCreatorTool ignores it.
    if (producers.Index(t, true) != wxNOT_FOUND)
        return;
    AddName(producers, t);
}

wxString XmpJobState::GetCreatorToolText() const
{
    return Joined(creatorTools);
}

wxString XmpJobState::GetProducerText() const
{
    const wxString joined = Joined(producers);
    return joined.empty() ? producerName : producerName + ": " + joined;
}

void XmpJobState::CollectPdfxIdentification(const wxXmlDocument& packet, size_t sourceCount)
{
    const wxXmlNode* root = packet.GetRoot();
    if (!root)
        return;
    const bool recording = sourceCount == 1;
    for (const wxXmlNode* rdf = root->GetChildren(); rdf; rdf = rdf->GetNext())
    {
        if (rdf->GetName().CmpNoCase("rdf:RDF") != 0)
            continue;
        for (const wxXmlNode* description = rdf->GetChildren(); description; description = description->GetNext())
        {
            if (description->GetName().CmpNoCase("rdf:Description") != 0)
                continue;
            if (recording)
            {
                std::vector<const wxXmlAttribute*> declarations;
                for (const wxXmlAttribute* a = description->GetAttributes(); a; a = a->GetNext())
                    if (a->GetName().StartsWith("xmlns:"))
                        declarations.push_back(a);
                // Finds the namespace declaration for a prefix, xmlns:pdfx for
                // pdfx:GTS_PDFXVersion, among the attributes of this description alone. A property
                // without one is not recorded, since MakePdfxBranch could not declare its prefix.
                auto declarationOf = [&](const wxString& name) -> const wxXmlAttribute* {
                    const wxString wanted = "xmlns:" + name.BeforeFirst(':');
                    for (const wxXmlAttribute* d : declarations)
                        if (d->GetName().CmpNoCase(wanted) == 0)
                            return d;
                    return nullptr;
                };
                for (const wxXmlAttribute* a = description->GetAttributes(); a; a = a->GetNext())
                    if (a->GetName().StartsWith("pdfx"))
                        if (const wxXmlAttribute* d = declarationOf(a->GetName()))
                            pdfxAttributes.emplace_back(d->GetName(), d->GetValue(), a->GetName(), a->GetValue());
                for (const wxXmlNode* e = description->GetChildren(); e; e = e->GetNext())
                {
                    // Elements are chosen by their local name under whatever prefix, attributes
                    // above by a prefix that starts with pdfx.
                    if (e->GetType() != wxXML_ELEMENT_NODE || !LocalName(e->GetName()).StartsWith("GTS_PDFX"))
                        continue;
                    if (const wxXmlAttribute* d = declarationOf(e->GetName()))
                    {
                        const wxXmlNode* text = e->GetChildren();
                        while (text && text->GetType() != wxXML_TEXT_NODE)
                            text = text->GetNext();
                        pdfxElements.emplace_back(d->GetName(), d->GetValue(), e->GetName(),
                                                  text ? text->GetContent() : wxString());
                    }
                }
            }
            else if (!CheckPdfxEntries(description))
            {
                pdfxAgrees = false;
                return;
            }
        }
    }
    if (recording)
        return;
    // CheckPdfxEntries only looks at what the new packet contains. This is the other direction: an
    // attribute recorded from the first source but absent here also counts as a difference.
    for (const PDFXcont& entry : pdfxAttributes)
    {
        if (!CarriesAttribute(root, entry))
        {
            pdfxAgrees = false;
            return;
        }
    }
}

// True when each PDF/X entry of this description was recorded with the same value, and so also
// when it has none. Attribute values are compared without case, element texts exactly, and an
// element with no content counts as a difference.
bool XmpJobState::CheckPdfxEntries(const wxXmlNode* description)
{
    for (const wxXmlAttribute* a = description->GetAttributes(); a; a = a->GetNext())
    {
        if (!a->GetName().StartsWith("pdfx"))
            continue;
        const PDFXcont* entry = FindProperty(pdfxAttributes, a->GetName());
        if (!entry || entry->value.CmpNoCase(a->GetValue()) != 0)
            return false;
    }
    for (const wxXmlNode* e = description->GetChildren(); e; e = e->GetNext())
    {
        if (e->GetType() != wxXML_ELEMENT_NODE || !LocalName(e->GetName()).StartsWith("GTS_PDFX"))
            continue;
        const PDFXcont* entry = FindProperty(pdfxElements, e->GetName());
        const wxXmlNode* child = e->GetChildren();
        if (!entry || !child || child->GetContent().empty() || child->GetContent() != entry->value)
            return false;
    }
    return true;
}

std::unique_ptr<wxXmlNode> MakeTitleBranch(const wxString& title)
{
    wxXmlNode* description = nullptr;
    std::unique_ptr<wxXmlNode> root = MakeDescriptionBranch(description);
    description->AddAttribute("xmlns:dc", DcNamespace);
    auto* dcTitle = new wxXmlNode(description, wxXML_ELEMENT_NODE, "dc:title");
    // XMP stores a title as a list of language alternatives, so the text belongs in a list item
    // marked x-default and not directly in dc:title.
    auto* alt = new wxXmlNode(dcTitle, wxXML_ELEMENT_NODE, "rdf:Alt");
    auto* li = new wxXmlNode(alt, wxXML_ELEMENT_NODE, "rdf:li");
    li->AddAttribute("xml:lang", "x-default");
    new wxXmlNode(li, wxXML_TEXT_NODE, "text", title);
    return root;
}

std::unique_ptr<wxXmlNode> MakePdfxBranch(const PDFXcont& property)
{
    wxXmlNode* description = nullptr;
    std::unique_ptr<wxXmlNode> root = MakeDescriptionBranch(description);
    // The declaration field already holds the full attribute name, such as xmlns:pdfx, and binds
    // the prefix used in the property's name.
    description->AddAttribute(property.declaration, property.uri);
    auto* element = new wxXmlNode(description, wxXML_ELEMENT_NODE, property.name);
    new wxXmlNode(element, wxXML_TEXT_NODE, "text", property.value);
    return root;
}

wxString WithoutXmlDeclaration(const wxString& packet)
{
    wxString text = packet;
    // The byte order mark has to go first: it would stop the search for the declaration at
    // position 0. It stays removed even when no declaration follows.
    if (!text.empty() && text[0] == wxUniChar(0xFEFF))
        text.erase(0, 1);
    size_t j = 0;
    while (j < text.length() && wxIsspace(text[j]))
        ++j;
    if (text.compare(j, 5, "<?xml") != 0)
        return text;
    const size_t end = text.find("?>", j);
    if (end == wxString::npos)
        return text;
    // Leading white space before j is kept. For a declaration of 21 characters at j = 0 the
    // closing mark is found at 19, so 19 + 2 - 0 = 21 characters go.
    text.erase(j, end + 2 - j);
    // The line breaks behind the declaration slide to j and go too, so that no blank line is left
    // in its place.
    while (j < text.length() && (text[j] == '\r' || text[j] == '\n'))
        text.erase(j, 1);
    return text;
}
