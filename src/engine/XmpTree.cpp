/*
 * Parses XMP packets into XML trees of limited size, cleans and compares those trees, merges
 * single-child chains into them and saves them as text. Parsing goes over the bytes twice, first
 * with expat to measure them and then to build the tree, so the recursive walks meet a limited
 * depth. A packet that cannot be used comes back as a document without a root, which callers have
 * to check for. Comparing and merging find values by element name, so callers expand
 * attribute-form properties beforehand. Stripping, expanding and merging change the given tree in
 * place.
 */
#include "XmpTree.h"

#include "ExpatParser.h"

#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wxcrt.h>
#include <wx/xml/xml.h>

namespace
{
// One measuring pass with expat before the tree is built: the document type
// declaration is refused (no entity can then be declared or fetched) and the
// nesting is bounded.
struct Measure
{
    // Held here because the handlers receive just this struct and need the parser to stop it.
    XML_Parser parser = nullptr;
    int depth = 0;
    bool refused = false;
};

void XMLCALL OnStart(void* data, const XML_Char*, const XML_Char**)
{
    auto* m = static_cast<Measure*>(data);
    // The root element has depth 1, so with a limit of 256 the 257th nested element stops the
    // parse. XML_FALSE makes the stop final, and XML_Parse then reports an error.
    if (++m->depth > MaxXmpNesting)
    {
        m->refused = true;
        XML_StopParser(m->parser, XML_FALSE);
    }
}

void XMLCALL OnEnd(void* data, const XML_Char*)
{
    --static_cast<Measure*>(data)->depth;
}

void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    auto* m = static_cast<Measure*>(data);
    m->refused = true;
    XML_StopParser(m->parser, XML_FALSE);
}

bool PassesMeasure(const std::string& bytes)
{
    ExpatParser parser = CreateExpatParser();
    if (!parser)
        return false;
    Measure m;
    m.parser = parser.get();
    XML_SetUserData(parser.get(), &m);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetStartDoctypeDeclHandler(parser.get(), OnDoctype);
    // The cast to int cannot overflow because ParseXmpPacket has already refused anything above
    // MaxXmpPacketBytes.
    const XML_Status status = XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
    return status == XML_STATUS_OK && !m.refused;
}

// Packet scanners look for the wrapper's processing instructions anywhere in
// a file, so none of a source's may be carried into the output.
void RemoveProcessingInstructions(wxXmlNode* node)
{
    for (wxXmlNode* child = node->GetChildren(); child;)
    {
        // Read before the child may be deleted. RemoveChild merely unlinks the node, so deleting
        // it is up to this loop.
        wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_PI_NODE)
        {
            node->RemoveChild(child);
            delete child;
        }
        else
        {
            RemoveProcessingInstructions(child);
        }
        child = next;
    }
}

bool IsText(const wxXmlNode* node)
{
    return node && node->GetType() == wxXML_TEXT_NODE;
}

// Tests for substrings, so the words must be in upper case like the name, and the list must end
// with a null pointer.
bool ContainsAny(const wxString& upperName, const wxChar* const* words)
{
    for (; *words; ++words)
        if (upperName.Contains(*words))
            return true;
    return false;
}

bool StripProperties(wxXmlNode*& node, const wxChar* const* words, bool dateValues)
{
    if (node->GetType() == wxXML_TEXT_NODE)
        return false;
    bool remove = ContainsAny(node->GetName().Upper(), words);
    if (!remove && dateValues)
    {
        const wxXmlNode* child = node->GetChildren();
        // Catches a date stored under a name that gives no hint of it; the element's first child
        // has to be the text.
        remove = IsText(child) && IsXmpDateTime(child->GetContent());
    }
    // A node without a parent cannot be unlinked. It stays even when its name matches, and its
    // attributes and children are still cleaned.
    if (remove && node->GetParent())
    {
        wxXmlNode* next = node->GetNext();
        node->GetParent()->RemoveChild(node);
        delete node;
        node = next;
        return true;
    }
    for (wxXmlAttribute* a = node->GetAttributes(); a;)
    {
        // The name is copied and the pointer moved on first, because DeleteAttribute frees the
        // attribute. Namespace declarations stay, since names that remain may need their prefix.
        const wxString name = a->GetName();
        a = a->GetNext();
        if (!name.Lower().StartsWith("xmlns:") && ContainsAny(name.Upper(), words))
            node->DeleteAttribute(name);
    }
    for (wxXmlNode* child = node->GetChildren(); child;)
    {
        wxXmlNode* visited = child;
        // After a removal, visited already designates the next sibling, or null at the end;
        // advancing again would skip a node.
        if (StripProperties(visited, words, dateValues))
            child = visited;
        else
            child = child->GetNext();
    }
    return false;
}

enum class Found
{
    NotFound,
    Equal,
    Differs
};

// Follows the path of element names from level k. NotFound lets the search go on with the next
// sibling of the same name, so a property may sit in a second rdf:Description; Equal or Differs
// ends it.
Found FindValue(const wxXmlNode* list, size_t k, const std::vector<wxString>& path, const wxString& value)
{
    if (k == path.size())
    {
        if (!IsText(list))
            return Found::NotFound;
        return list->GetContent() == value ? Found::Equal : Found::Differs;
    }
    for (const wxXmlNode* n = list; n; n = n->GetNext())
    {
        if (n->GetName() != path[k])
            continue;
        const Found found = FindValue(n->GetChildren(), k + 1, path, value);
        if (found != Found::NotFound)
            return found;
    }
    return Found::NotFound;
}

// Walks the values of one packet and looks each up in the other.
bool AllValuesFound(const wxXmlNode* list, std::vector<wxString>& path, const wxXmlNode* otherRoot)
{
    if (!list)
        return true;
    if (IsText(list))
        return FindValue(otherRoot, 0, path, list->GetContent()) == Found::Equal;
    for (const wxXmlNode* n = list; n; n = n->GetNext())
    {
        path.push_back(n->GetName());
        const bool found = AllValuesFound(n->GetChildren(), path, otherRoot);
        path.pop_back();
        if (!found)
            return false;
    }
    return true;
}

// Text nodes match whatever their content, which is how an old value gets found and then replaced.
// Of the attributes, just the branch node's namespace declarations must be present with equal
// values; others, such as rdf:about, are not compared.
bool MatchesBranchNode(const wxXmlNode* s, const wxXmlNode* d)
{
    if (s->GetType() != d->GetType())
        return false;
    if (s->GetType() != wxXML_TEXT_NODE && s->GetName() != d->GetName())
        return false;
    for (const wxXmlAttribute* a = s->GetAttributes(); a; a = a->GetNext())
    {
        if (!a->GetName().StartsWith("xmlns:"))
            continue;
        wxString value;
        if (!d->GetAttribute(a->GetName(), &value) || value != a->GetValue())
            return false;
    }
    return true;
}

// The deepest pair found so far: the node of the branch and its counterpart in the document, below
// which copying continues.
struct BestMatch
{
    const wxXmlNode* source;
    wxXmlNode* target;
    int depth = 0;
};

// True when the search ended (a text node matched).
bool FindDeepestMatch(const wxXmlNode* s, wxXmlNode* candidates, int& depth, BestMatch& best)
{
    for (wxXmlNode* d = candidates; d; d = d->GetNext())
    {
        if (!MatchesBranchNode(s, d))
            continue;
        ++depth;
        // The strict comparison keeps the first candidate among equally deep ones.
        if (depth > best.depth)
        {
            best.source = s;
            best.target = d;
            best.depth = depth;
        }
        if (IsText(s))
            return true;
        if (s->GetChildren() && FindDeepestMatch(s->GetChildren(), d->GetChildren(), depth, best))
            return true;
        // Steps back a level before the next sibling is tried; without this, failed attempts would
        // add up and pass for deeper matches.
        --depth;
    }
    return false;
}

// Follows first children only, which covers the whole of a chain whose nodes have at most one
// child.
bool PrefixInUse(const wxString& prefix, const wxXmlNode* chain)
{
    for (; chain; chain = chain->GetChildren())
    {
        if (chain->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& name = chain->GetName();
        if (name.Contains(":") && name.BeforeFirst(':') == prefix)
            return true;
    }
    return false;
}

// Expects bs and bd to be a matched pair and moves both down one level per round. A copied text
// node is created without content and gets it in the following round, when bs is that text.
void CopyBelow(const wxXmlNode* bs, wxXmlNode* bd)
{
    while (true)
    {
        if (IsText(bs))
        {
            bd->SetContent(bs->GetContent());
            return;
        }
        const wxXmlNode* c = bs->GetChildren();
        if (!c)
            return;
        auto* copy = new wxXmlNode(c->GetType(), c->GetName());
        // The parent takes ownership of the copy.
        bd->AddChild(copy);
        for (const wxXmlAttribute* a = c->GetAttributes(); a; a = a->GetNext())
        {
            const wxString& name = a->GetName();
            // Other attributes of the branch are dropped. A namespace declaration is kept if its
            // prefix occurs in an element name from bs downwards, so the copy carries no
            // declarations it does not use.
            bool keep = name == "rdf:about" || name == "xml:lang" || (name == "xmlns:rdf" && c->GetName() == "rdf:RDF");
            if (!keep && name.StartsWith("xmlns:"))
                keep = PrefixInUse(name.AfterFirst(':'), bs);
            if (keep)
                copy->AddAttribute(name, a->GetValue());
        }
        bs = c;
        bd = copy;
    }
}

// Matched as parts of the upper-cased qualified name: DATE covers xmp:ModifyDate, and DOCUMENTID
// also covers xmpMM:OriginalDocumentID.
const wxChar* const VolatileWords[] = {wxS("DATE"), wxS("INSTANCEID"), wxS("DOCUMENTID"), wxS("DC:TITLE"), nullptr};
const wxChar* const OutputOwnedWords[] = {wxS("CREATORTOOL"), wxS("PRODUCER"), wxS("TRAPPED"), wxS("DC:TITLE"), nullptr};

// The caller must make sure that from + count lies within the text. For a month, "04" gives 4,
// which lies within 1 to 12; "13" fails.
bool Digits(const wxString& text, size_t from, size_t count, int low, int high)
{
    int value = 0;
    for (size_t i = from; i < from + count; ++i)
    {
        const wxUniChar c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<int>(c.GetValue() - '0');
    }
    return value >= low && value <= high;
}
} // namespace

bool IsXmpDateTime(const wxString& text)
{
    // "2015-04-30T10:12:00+02:00" is cut to its first 19 characters and passes. The length test
    // also guards the fixed positions read after it.
    const wxString t = text.BeforeFirst('+');
    if (t.length() != 19 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':')
        return false;
    // Ranges are checked field by field, so a day of 31 passes in any month. Second 60 allows for
    // a leap second.
    return Digits(t, 0, 4, 0, 9999) && Digits(t, 5, 2, 1, 12) && Digits(t, 8, 2, 1, 31) && Digits(t, 11, 2, 0, 23) &&
           Digits(t, 14, 2, 0, 59) && Digits(t, 17, 2, 0, 60);
}

std::unique_ptr<wxXmlDocument> ParseXmpPacket(const wxString& text)
{
    auto document = std::make_unique<wxXmlDocument>();
    wxString body = text;
    if (!body.empty() && body[0] == wxUniChar(0xFEFF))
        body.erase(0, 1);
    // The white space test keeps another instruction, such as "<?xml-stylesheet", from being taken
    // for the declaration.
    if (body.StartsWith("<?xml") && body.length() > 5 && wxIsspace(body[5]))
    {
        const size_t end = body.find("?>");
        if (end == wxString::npos)
            return document;
        // The text is encoded as UTF-8 below, so a declaration naming another encoding would
        // mislead the parser.
        body.erase(0, end + 2);
    }
    const wxScopedCharBuffer utf8 = body.utf8_str();
    const std::string bytes(utf8.data(), utf8.length());
    if (bytes.empty() || bytes.size() > MaxXmpPacketBytes || !PassesMeasure(bytes))
        return document;
    // The stream reads straight from bytes without copying, so bytes has to outlive it.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    {
        wxLogNull quiet;
        // Loading with the default flags drops text nodes of pure white space, so an element's
        // first child can be taken as its value.
        if (!document->Load(stream, "UTF-8"))
            return std::make_unique<wxXmlDocument>();
    }
    // The document node holds the root element and its siblings; the packet wrapper is among the
    // latter.
    wxXmlNode* top = document->GetDocumentNode();
    for (wxXmlNode* child = top ? top->GetChildren() : nullptr; child;)
    {
        wxXmlNode* next = child->GetNext();
        if (child->GetType() != wxXML_ELEMENT_NODE)
        {
            top->RemoveChild(child);
            delete child;
        }
        child = next;
    }
    if (wxXmlNode* root = document->GetRoot())
        RemoveProcessingInstructions(root);
    return document;
}

wxString SaveXmpPacket(const wxXmlDocument& document)
{
    wxMemoryOutputStream stream;
    if (!document.Save(stream, 2))
        return wxString();
    const size_t size = stream.GetSize();
    std::string bytes(size, '\0');
    stream.CopyTo(bytes.data(), size);
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

bool StripVolatileProperties(wxXmlNode*& node)
{
    return StripProperties(node, VolatileWords, true);
}

bool StripOutputOwnedProperties(wxXmlNode*& node)
{
    return StripProperties(node, OutputOwnedWords, false);
}

void StripPdfxIdentification(wxXmlNode* node)
{
    // AfterFirst gives an empty string when there is no colon, so a name without a prefix does not
    // match; "pdfx:GTS_PDFXVersion" does.
    auto isIdentification = [](const wxString& name) { return name.AfterFirst(':').StartsWith("GTS_PDFX"); };
    for (wxXmlAttribute* a = node->GetAttributes(); a;)
    {
        const wxString name = a->GetName();
        a = a->GetNext();
        if (isIdentification(name))
            node->DeleteAttribute(name);
    }
    for (wxXmlNode* child = node->GetChildren(); child;)
    {
        wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_ELEMENT_NODE && isIdentification(child->GetName()))
        {
            node->RemoveChild(child);
            delete child;
        }
        else
        {
            StripPdfxIdentification(child);
        }
        child = next;
    }
}

void ExpandAttributeProperties(wxXmlNode* node)
{
    if (!node)
        return;
    // Descends before this node gains new elements, so the walk follows the original first child
    // and not one made here.
    ExpandAttributeProperties(node->GetChildren());
    if (node->GetName() == "x:xmpmeta")
        return;
    for (wxXmlAttribute* a = node->GetAttributes(); a;)
    {
        const wxString name = a->GetName();
        if (name.StartsWith("xmlns:") || name.EndsWith(":about") || name == "xml:lang")
        {
            a = a->GetNext();
            continue;
        }
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
        // This constructor attaches the text to element, which then owns it. An attribute
        // pdf:Producer="A" thus becomes a pdf:Producer element with the text "A".
        new wxXmlNode(element, wxXML_TEXT_NODE, "text", a->GetValue());
        node->AddChild(element);
        node->DeleteAttribute(name);
        // Starts over from the first attribute after the deletion. The loop ends because each
        // conversion leaves one attribute fewer and the kept ones are stepped over.
        a = node->GetAttributes();
    }
}

bool XmpPacketsAgree(const wxXmlDocument& a, const wxXmlDocument& b)
{
    std::vector<wxString> path;
    // Both directions are needed: a value present just in b goes unnoticed when only a is walked.
    if (!AllValuesFound(a.GetRoot(), path, b.GetRoot()))
        return false;
    path.clear();
    return AllValuesFound(b.GetRoot(), path, a.GetRoot());
}

void MergeXmpBranch(wxXmlDocument& document, const wxXmlNode* branchRoot)
{
    if (!branchRoot)
        return;
    wxXmlNode* root = document.GetRoot();
    if (!root)
    {
        root = new wxXmlNode(branchRoot->GetType(), branchRoot->GetName());
        for (const wxXmlAttribute* a = branchRoot->GetAttributes(); a; a = a->GetNext())
            root->AddAttribute(a->GetName(), a->GetValue());
        document.SetRoot(root);
    }
    // Depth 0 is the fallback: if nothing matches, what lies below the branch's root is still
    // added below the document's root.
    BestMatch best{branchRoot, root, 0};
    int depth = 0;
    FindDeepestMatch(branchRoot, root, depth, best);
    // For a chain A, B, C, text and a document holding A and B, the best match is B at depth 2,
    // and C with its text is added. If the document has the text too, the match reaches depth 4
    // and the text is replaced.
    CopyBelow(best.source, best.target);
}
