/*
 * Checks how an XMP packet is parsed, stripped, expanded, compared, merged with a title and saved,
 * all on wxXmlDocument trees. Tests build a packet from text through TreePacket or Parse, change
 * the tree in place with the function under test, then read it back with FindNode, Count and
 * TreeTextOf. Where the written form matters, the tree is saved, and in one test parsed again. A
 * document without a root stands for a packet that was refused, and both comparing and merging
 * accept it. Names are matched with their prefix as written, so the prefixes in the packets
 * matter.
 */
#include "XmpJobState.h"
#include "XmpTree.h"

#include <gtest/gtest.h>

#include <string>

#include <wx/xml/xml.h>

namespace
{
const char* const Head = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
const char* const Tail = "</rdf:RDF></x:xmpmeta>";

// The text goes through c_str, so it would end at an embedded zero byte. A refused packet shows as
// a null root, not as a null pointer.
std::unique_ptr<wxXmlDocument> Parse(const std::string& text)
{
    return ParseXmpPacket(wxString::FromUTF8(text.c_str()));
}

// Wraps the descriptions in the xmpmeta and RDF elements, so callers pass only complete
// rdf:Description elements.
std::unique_ptr<wxXmlDocument> TreePacket(const std::string& descriptions)
{
    auto document = Parse(Head + descriptions + Tail);
    // EXPECT and not ASSERT, because a fatal gtest assertion can only be used in a function
    // returning void. After a failure the caller still gets the document, with a null root.
    EXPECT_NE(document->GetRoot(), nullptr) << descriptions;
    return document;
}

// Depth first in document order: the node itself, its subtree, then its later siblings. Started at
// an inner node it therefore searches beyond that node's subtree. A null start gives null, which
// lets the recursion pass in the children of a leaf.
const wxXmlNode* FindNode(const wxXmlNode* node, const wxString& name)
{
    for (; node; node = node->GetNext())
    {
        if (node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name)
            return node;
        if (const wxXmlNode* found = FindNode(node->GetChildren(), name))
            return found;
    }
    return nullptr;
}

// Counts over the same nodes as FindNode, including matches nested inside other matches. Tests use
// it to show that a merge added or reused an element, which finding the first match can't tell.
int Count(const wxXmlNode* node, const wxString& name)
{
    int count = 0;
    for (; node; node = node->GetNext())
        count += (node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name) + Count(node->GetChildren(), name);
    return count;
}

// Reads the first child only, so text after another node inside the element is not seen. The
// marker is returned both for a missing element and for one without children, which keeps the two
// apart from any real value a test expects.
wxString TreeTextOf(const wxXmlDocument& document, const wxString& name)
{
    const wxXmlNode* element = FindNode(document.GetRoot(), name);
    if (!element || !element->GetChildren())
        return "<absent>";
    return element->GetChildren()->GetContent();
}

// Left open on purpose: each user appends its properties and then the closing rdf:Description tag.
// It declares dc, so a title merged into such a packet finds a description to go under.
const std::string Desc = "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                         "xmlns:foo=\"http://example.com/foo/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
} // namespace

TEST(XmpPacketParse, RefusesHostileOrBrokenTextAndDropsTheWrapper)
{
    // Well-formed, so only its depth can get it refused: the MaxXmpNesting elements sit inside
    // xmpmeta and RDF, which makes the innermost one two levels deeper than the constant.
    const std::string deep = std::string(Head) + [] {
        std::string s;
        for (int i = 0; i < MaxXmpNesting; ++i)
            s += "<a>";
        for (int i = 0; i < MaxXmpNesting; ++i)
            s += "</a>";
        return s;
    }() + Tail;
    // The text value alone fills MaxXmpPacketBytes; the markup around it pushes the packet over
    // the bound.
    const std::string big = std::string(Head) + "<rdf:Description><foo:b xmlns:foo=\"u\">" +
                            std::string(MaxXmpPacketBytes, 'x') + "</foo:b></rdf:Description>" + Tail;
    const struct
    {
        const char* what;
        std::string text;
    } refused[] = {
        {"empty", ""},
        {"not well-formed", std::string(Head) + "<rdf:Description>" + Tail},
        {"document type", "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">&a;</x:xmpmeta>"},
        {"nesting beyond the bound", deep},
        {"larger than the bound", big},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.what);
        auto document = Parse(c.text);
        // Fatal, since the next line dereferences the pointer. Refusal has to be a document
        // without a root.
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetRoot(), nullptr);
    }

    // A real packet: byte order mark, a declaration naming another encoding,
    // the xpacket wrapper around the root.
    const std::string wrapped = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>" +
                                std::string(Head) + Desc + "<foo:Bar>1<?xpacket end=\"w\"?></foo:Bar></rdf:Description>" + Tail +
                                "<?xpacket end=\"w\"?>";
    // The text is already decoded here, so the encoding named in the declaration must not be
    // applied to it again.
    auto document = Parse(wrapped);
    ASSERT_NE(document->GetRoot(), nullptr);
    // The processing instruction inside foo:Bar follows the text, so this reads "1" whether or not
    // it was dropped. The search of the saved text below is what shows that it is gone.
    EXPECT_EQ(TreeTextOf(*document, "foo:Bar"), "1");
    const wxString saved = SaveXmpPacket(*document);
    EXPECT_TRUE(saved.StartsWith("<?xml")) << saved;
    EXPECT_EQ(saved.Find("xpacket"), wxNOT_FOUND) << saved;
}

TEST(XmpPacketParse, ValuesThatLookLikeMarkupStayValues)
{
    // Holds a tag start, an ampersand, a CDATA end, a packet trailer and a closing RDF tag: each
    // would change the structure if it were written out unescaped.
    const wxString hostile = "a<b & c]]><?xpacket end=\"w\"?></rdf:RDF>";
    auto document = TreePacket(Desc + "<foo:Bar>a&lt;b &amp; c]]&gt;&lt;?xpacket end=\"w\"?&gt;&lt;/rdf:RDF&gt;</foo:Bar>"
                                  "</rdf:Description>");
    ASSERT_EQ(TreeTextOf(*document, "foo:Bar"), hostile);

    // The output's title comes from a file name and is written the same way.
    MergeXmpBranch(*document, MakeTitleBranch(hostile).get());
    const wxString saved = SaveXmpPacket(*document);
    EXPECT_EQ(saved.Find("<?xpacket"), wxNOT_FOUND) << saved;
    EXPECT_EQ(saved.Find("]]>"), wxNOT_FOUND) << saved;
    EXPECT_EQ(saved.Find("<b"), wxNOT_FOUND) << saved;

    // Reading the saved text back shows that escaping and unescaping cancel out for both the
    // carried value and the merged title. The single rdf:RDF shows that the closing tag inside the
    // values ended nothing.
    auto reread = ParseXmpPacket(saved);
    ASSERT_NE(reread->GetRoot(), nullptr) << saved;
    EXPECT_EQ(TreeTextOf(*reread, "foo:Bar"), hostile);
    EXPECT_EQ(TreeTextOf(*reread, "rdf:li"), hostile);
    EXPECT_EQ(Count(reread->GetRoot(), "rdf:RDF"), 1);
}

// A plus offset is accepted, while Z or a minus offset makes the same time fail. Month 13, hour
// 24, a space instead of the T, a leading character and a bare date fail too.
TEST(XmpDateTime, OnlyACompleteDateAndTimeBeforeThePlus)
{
    const struct
    {
        const char* text;
        bool date;
    } cases[] = {
        {"2015-04-30T10:12:00", true},      {"2015-04-30T10:12:00+02:00", true}, {"2015-04-30T10:12:00Z", false},
        {"2015-04-30T10:12:00-02:00", false}, {"2015-04-30", false},            {"2015-13-30T10:12:00", false},
        {"2015-04-30T24:12:00", false},     {"2015-04-30 10:12:00", false},      {"x2015-04-30T10:12:00", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsXmpDateTime(c.text), c.date) << c.text;
}

// Covers attributes and elements, at the top level and nested in the history. The ModifyDate value
// is a bare date, which IsXmpDateTime rejects, so its removal can't depend on that check.
TEST(XmpStrip, VolatilePropertiesGoAndTheRestStays)
{
    auto document = TreePacket(
        "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:ModifyDate=\"2020-01-01\" "
        "xmp:Label=\"keep\" xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\" xmlns:foo=\"u\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:stEvt=\"e\">"
        "<xmp:CreateDate>2015-04-30T10:12:00+02:00</xmp:CreateDate>"
        "<xmpMM:DocumentID>uuid:1</xmpMM:DocumentID><xmpMM:InstanceID>uuid:2</xmpMM:InstanceID>"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">T</rdf:li></rdf:Alt></dc:title>"
        "<xmp:CreatorTool>Tool</xmp:CreatorTool>"
        "<xmpMM:History><rdf:Seq><rdf:li rdf:parseType=\"Resource\"><stEvt:when>2015-04-30T10:12:00+02:00</stEvt:when>"
        "<stEvt:action>saved</stEvt:action><stEvt:at>2015-04-30T10:12:00Z</stEvt:at></rdf:li></rdf:Seq></xmpMM:History>"
        "<foo:Bar>1</foo:Bar></rdf:Description>");
    wxXmlNode* root = document->GetRoot();
    // False means that the node passed in was itself kept, so root still points to the document's
    // root, as the next line confirms.
    EXPECT_FALSE(StripVolatileProperties(root));
    ASSERT_EQ(root, document->GetRoot());
    for (const char* gone : {"xmp:CreateDate", "xmpMM:DocumentID", "xmpMM:InstanceID", "dc:title", "stEvt:when"})
        EXPECT_EQ(FindNode(root, gone), nullptr) << gone;
    for (const char* kept : {"xmp:CreatorTool", "foo:Bar", "stEvt:action", "stEvt:at"})
        EXPECT_NE(FindNode(root, kept), nullptr) << kept;
    const wxXmlNode* description = FindNode(root, "rdf:Description");
    EXPECT_FALSE(description->HasAttribute("xmp:ModifyDate"));
    EXPECT_TRUE(description->HasAttribute("xmp:Label"));
    // The declaration has to outlive the removed xmpMM properties, because xmpMM:History stays and
    // still uses the prefix.
    EXPECT_TRUE(description->HasAttribute("xmlns:xmpMM"));

    // What the output writes itself goes before the first packet is carried.
    EXPECT_FALSE(StripOutputOwnedProperties(root));
    EXPECT_EQ(FindNode(root, "xmp:CreatorTool"), nullptr);
    EXPECT_NE(FindNode(root, "stEvt:at"), nullptr);

    // A removed node hands back its next sibling.
    wxXmlNode* bar = const_cast<wxXmlNode*>(FindNode(root, "foo:Bar"));
    wxXmlNode* history = const_cast<wxXmlNode*>(FindNode(root, "xmpMM:History"));
    ASSERT_EQ(history->GetNext(), bar);
    wxXmlNode* node = const_cast<wxXmlNode*>(FindNode(root, "rdf:Description"))->GetChildren();
    // History is now the first child: everything before it in the packet went in the two strips,
    // CreatorTool in the second.
    ASSERT_EQ(node, history);
    wxXmlNode* producer = new wxXmlNode(wxXML_ELEMENT_NODE, "pdf:Producer");
    // InsertChild puts the new node in front of history and hands it to the parent, which makes
    // history its next sibling.
    history->GetParent()->InsertChild(producer, history);
    // True means that the node was removed and the caller's pointer moved on to the next sibling.
    // A loop over siblings must not advance again after a true result, or it would skip a node.
    EXPECT_TRUE(StripOutputOwnedProperties(producer));
    EXPECT_EQ(producer, history);
}

// Namespace declarations and rdf:about must stay attributes; only the foo properties turn into
// child elements holding the old value as text.
TEST(XmpExpand, AttributePropertiesBecomeElementsAlongTheFirstChildChain)
{
    auto document = TreePacket("<rdf:Description rdf:about=\"\" xmlns:foo=\"u\" foo:Bar=\"1\" foo:Baz=\"2\"/>"
                           "<rdf:Description rdf:about=\"\" xmlns:foo=\"u\" foo:Later=\"3\"/>");
    ExpandAttributeProperties(document->GetRoot());
    const wxXmlNode* first = FindNode(document->GetRoot(), "rdf:Description");
    EXPECT_FALSE(first->HasAttribute("foo:Bar"));
    EXPECT_TRUE(first->HasAttribute("rdf:about"));
    EXPECT_TRUE(first->HasAttribute("xmlns:foo"));
    EXPECT_EQ(TreeTextOf(*document, "foo:Bar"), "1");
    EXPECT_EQ(TreeTextOf(*document, "foo:Baz"), "2");
    EXPECT_TRUE(document->GetRoot()->HasAttribute("xmlns:x"));
    // Later siblings are not visited.
    EXPECT_TRUE(first->GetNext()->HasAttribute("foo:Later"));
}

// Packets are compared after stripping and expanding, as a caller has to prepare them. The base
// then holds just foo:Bar with "1", so differing dates, titles, property order and attribute form
// no longer count.
TEST(XmpAgree, PacketsAgreeOnEveryValueBothWays)
{
    const std::string base = Desc + "<foo:Bar>1</foo:Bar><xmp:CreateDate>2015-04-30T10:12:00</xmp:CreateDate>"
                                    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">A</rdf:li></rdf:Alt></dc:title>"
                                    "</rdf:Description>";
    const struct
    {
        const char* what;
        std::string other;
        bool agree;
    } cases[] = {
        {"dates and title differ", Desc + "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">B</rdf:li></rdf:Alt>"
                                          "</dc:title><xmp:CreateDate>2016-01-01T00:00:00</xmp:CreateDate>"
                                          "<foo:Bar>1</foo:Bar></rdf:Description>",
         true},
        {"attribute form of the same value",
         "<rdf:Description rdf:about=\"\" xmlns:foo=\"http://example.com/foo/\" foo:Bar=\"1\"/>", true},
        {"value differs", Desc + "<foo:Bar>2</foo:Bar></rdf:Description>", false},
        {"extra value", Desc + "<foo:Bar>1</foo:Bar><foo:Qux>q</foo:Qux></rdf:Description>", false},
        {"value missing", Desc + "</rdf:Description>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Parsed anew for each case, since stripping and expanding change the trees in place.
        auto a = TreePacket(base);
        auto b = TreePacket(c.other);
        for (wxXmlDocument* d : {a.get(), b.get()})
        {
            wxXmlNode* root = d->GetRoot();
            StripVolatileProperties(root);
            ExpandAttributeProperties(root);
        }
        EXPECT_EQ(XmpPacketsAgree(*a, *b), c.agree);
        // The swapped call matters for packets where one side holds more: with "extra value",
        // everything in a is also in b, and only looking from b finds foo:Qux unmatched.
        EXPECT_EQ(XmpPacketsAgree(*b, *a), c.agree);
    }

    // A packet that does not parse holds no values.
    wxXmlDocument empty;
    wxXmlDocument alsoEmpty;
    EXPECT_TRUE(XmpPacketsAgree(empty, alsoEmpty));
    EXPECT_FALSE(XmpPacketsAgree(empty, *TreePacket(base)));
}

TEST(XmpMerge, TheBranchAddsOnlyWhatThePacketLacks)
{
    const std::string dcDesc = "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
    {
        SCOPED_TRACE("existing title: only the text is replaced");
        auto document = TreePacket(dcDesc + "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Old</rdf:li></rdf:Alt>"
                                        "</dc:title><dc:format>application/pdf</dc:format></rdf:Description>");
        // The branch's holder is a temporary destroyed at the end of this statement, so the packet
        // must not rely on the branch afterwards.
        MergeXmpBranch(*document, MakeTitleBranch("Job 12.final").get());
        EXPECT_EQ(TreeTextOf(*document, "rdf:li"), "Job 12.final");
        EXPECT_EQ(Count(document->GetRoot(), "rdf:li"), 1);
        EXPECT_EQ(Count(document->GetRoot(), "rdf:Description"), 1);
        // Guards against the new text being added behind the old or the old behind the new:
        // TreeTextOf reads the first child only and would miss a second one.
        EXPECT_EQ(FindNode(document->GetRoot(), "rdf:li")->GetChildren()->GetNext(), nullptr);
    }
    {
        SCOPED_TRACE("no title: the subtree goes under the description declaring dc");
        auto document = TreePacket(dcDesc + "<dc:format>application/pdf</dc:format></rdf:Description>");
        MergeXmpBranch(*document, MakeTitleBranch("T").get());
        EXPECT_EQ(Count(document->GetRoot(), "rdf:Description"), 1);
        const wxXmlNode* li = FindNode(document->GetRoot(), "rdf:li");
        ASSERT_NE(li, nullptr);
        EXPECT_EQ(li->GetAttribute("xml:lang"), "x-default");
        // Three steps up from rdf:li pass rdf:Alt and dc:title and reach the description, so the
        // whole title subtree was attached and not just its inner part.
        EXPECT_EQ(li->GetParent()->GetParent()->GetParent()->GetName(), "rdf:Description");
        EXPECT_EQ(TreeTextOf(*document, "rdf:li"), "T");
    }
    {
        SCOPED_TRACE("no description declaring dc: a new one with its declaration");
        auto document = TreePacket("<rdf:Description rdf:about=\"\" xmlns:foo=\"u\"><foo:Bar>1</foo:Bar></rdf:Description>");
        MergeXmpBranch(*document, MakeTitleBranch("T").get());
        EXPECT_EQ(Count(document->GetRoot(), "rdf:Description"), 2);
        // The new description is expected directly after the existing one, which stays first and
        // keeps its own declarations.
        const wxXmlNode* added = FindNode(document->GetRoot(), "rdf:Description")->GetNext();
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->GetAttribute("xmlns:dc"), "http://purl.org/dc/elements/1.1/");
        EXPECT_TRUE(added->HasAttribute("rdf:about"));
        EXPECT_EQ(TreeTextOf(*document, "rdf:li"), "T");
    }
    {
        SCOPED_TRACE("empty document: the branch becomes the packet");
        wxXmlDocument document;
        MergeXmpBranch(document, MakeTitleBranch("T").get());
        ASSERT_NE(document.GetRoot(), nullptr);
        EXPECT_EQ(document.GetRoot()->GetName(), "x:xmpmeta");
        EXPECT_EQ(document.GetRoot()->GetAttribute("xmlns:x"), "adobe:ns:meta/");
        EXPECT_EQ(FindNode(document.GetRoot(), "rdf:RDF")->GetAttribute("xmlns:rdf"),
                  "http://www.w3.org/1999/02/22-rdf-syntax-ns#");
        EXPECT_EQ(TreeTextOf(document, "rdf:li"), "T");
    }
}

// Removal takes the line breaks after the declaration along, "\r\n" or "\n\n", but keeps the one
// at the end. A byte order mark goes, while the two spaces after it stay. A declaration that is
// never closed leaves the text unchanged.
TEST(XmpMerge, FinalTextCarriesNoDeclaration)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<x:xmpmeta/>\n", "<x:xmpmeta/>\n"},
        {"\xEF\xBB\xBF  <?xml version=\"1.0\"?>\n\n<a/>", "  <a/>"},
        {"<a/>", "<a/>"},
        {"<?xml version=\"1.0\"", "<?xml version=\"1.0\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutXmlDeclaration(wxString::FromUTF8(c.text)), wxString::FromUTF8(c.expected)) << c.text;

    // The same on text that SaveXmpPacket really produces: after removal it must start right at
    // the root element.
    wxXmlDocument document;
    MergeXmpBranch(document, MakeTitleBranch("T").get());
    const wxString saved = SaveXmpPacket(document);
    EXPECT_TRUE(saved.StartsWith("<?xml")) << saved;
    EXPECT_TRUE(WithoutXmlDeclaration(saved).StartsWith("<x:xmpmeta")) << saved;
}

// Identification and custom properties share the pdfx prefix, so the prefix alone can't decide:
// GTS_PDFXConformance goes, while Custom and Other stay. One identification entry is an attribute
// and the other an element under the pdfxid prefix.
TEST(XmpStrip, IdentificationGoesInBothFormsAndCustomPropertiesStay)
{
    auto document = TreePacket("<rdf:Description rdf:about=\"\" xmlns:pdfx=\"http://ns.adobe.com/pdfx/1.3/\" "
                           "xmlns:pdfxid=\"http://www.npes.org/pdfx/ns/id/\" pdfx:GTS_PDFXConformance=\"PDF/X-1a:2001\" "
                           "pdfx:Custom=\"keep\"><pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion>"
                           "<pdfx:Other>keep</pdfx:Other></rdf:Description>");
    StripPdfxIdentification(document->GetRoot());
    const wxXmlNode* description = FindNode(document->GetRoot(), "rdf:Description");
    EXPECT_FALSE(description->HasAttribute("pdfx:GTS_PDFXConformance"));
    EXPECT_TRUE(description->HasAttribute("pdfx:Custom"));
    EXPECT_EQ(FindNode(document->GetRoot(), "pdfxid:GTS_PDFXVersion"), nullptr);
    EXPECT_EQ(TreeTextOf(*document, "pdfx:Other"), "keep");
}
