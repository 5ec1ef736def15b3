/*
 * Feeds byte strings to XmlDocumentFile::Parse and compares the resulting wxXmlNode tree with a
 * one-line text form of it. Dump writes that text by walking a sibling chain and recursing into
 * elements, so node kinds, order, attributes and blanks are checked in a single string comparison.
 * Separate tests cover the declaration with its encoding, and input that must give a null document
 * together with a reason naming the line.
 */
#include "XDataFileTestUtil.h"
#include "XmlDocumentFile.h"

#include <gtest/gtest.h>

#include <string>

#include <wx/xml/xml.h>

// The node tree built from a file: the layout the toolkit's own reader gives,
// which the XML data file's lookups rely on.
namespace
{

// Registered during static initialisation, so it is in place before the tests start. GoogleTest
// takes ownership of the environment, so the pointer must not be deleted here.
const auto* const XmlDocumentFileEnvironment = testing::AddGlobalTestEnvironment(new WxLibraryEnvironment);

// E(name attr=value)[children], T'text', C'cdata', #'comment', ?target'data'.
std::string Dump(const wxXmlNode* node)
{
    std::string out;
    for (; node; node = node->GetNext())
    {
        // Each case below appends something, so an empty string means the first sibling and the
        // separating space is left out.
        if (!out.empty())
            out += ' ';
        const std::string content(node->GetContent().utf8_str());
        switch (node->GetType())
        {
        case wxXML_ELEMENT_NODE:
            out += "E(" + std::string(node->GetName().utf8_str());
            // Attributes are written in list order, not sorted: y="2" x="1" must come out as "y=2
            // x=1".
            for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
                out += " " + std::string(a->GetName().utf8_str()) + "=" + std::string(a->GetValue().utf8_str());
            // A childless element passes a null pointer to Dump, which returns an empty string,
            // giving "E(b)[]".
            out += ")[" + Dump(node->GetChildren()) + "]";
            break;
        case wxXML_TEXT_NODE:
            out += "T'" + content + "'";
            break;
        case wxXML_CDATA_SECTION_NODE:
            out += "C'" + content + "'";
            break;
        case wxXML_COMMENT_NODE:
            out += "#'" + content + "'";
            break;
        case wxXML_PI_NODE:
            out += "?" + std::string(node->GetName().utf8_str()) + "'" + content + "'";
            break;
        default:
            out += "?";
        }
    }
    return out;
}

TEST(XmlDocumentFileTest, NodeLayoutOfAParsedDocument)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<r>\n  <a y=\"2\" x=\"1\">t</a>\n  <b/>\n</r>\n", "E(r)[E(a y=2 x=1)[T't'] E(b)[]]"},
        // The only content of an element is its value, blanks and all.
        {"<r><a>\n  45\n</a><b>  </b><c>\n</c><d></d></r>", "E(r)[E(a)[T'\n  45\n'] E(b)[T'  '] E(c)[T'\n'] E(d)[]]"},
        // Among other children, whitespace-only pieces before any other text
        // are indentation and make no node; once a text has begun, its line
        // breaks and spaces belong to it.
        {"<r>\n  <a/>\n\n  t\n  <b/>\n</r>", "E(r)[E(a)[] T'  t\n  ' E(b)[]]"},
        {"<r><a>\n  <!--c-->\n</a></r>", "E(r)[E(a)[#'c']]"},
        {"<r>a<!--c-->b<?p d?>e</r>", "E(r)[T'a' #'c' T'b' ?p'd' T'e']"},
        {"<r> <![CDATA[ <x> ]]> y</r>", "E(r)[C' <x> ' T' y']"},
        {"<r>&lt;&#x41;&amp;\r\nz</r>", "E(r)[T'<A&\nz']"},
        {"<!--before--><r/><?after x?>", "#'before' E(r)[] ?after'x'"},
    };
    for (const auto& [bytes, layout] : cases)
    {
        SCOPED_TRACE(bytes);
        wxString why;
        const auto document = XmlDocumentFile::Parse(bytes, why);
        ASSERT_NE(document, nullptr) << why;
        // Starting at the document node's children rather than at the root brings in comments and
        // processing instructions beside the root, as in the last case.
        EXPECT_EQ(Dump(document->GetDocumentNode()->GetChildren()), layout);
        EXPECT_EQ(document->GetRoot()->GetName(), wxT("r"));
    }
}

TEST(XmlDocumentFileTest, DeclaredVersionAndEncodingAreKept)
{
    wxString why;
    const auto document =
        XmlDocumentFile::Parse("<?xml version=\"1.0\" encoding=\"windows-1250\"?><r>\x8A</r>", why);
    ASSERT_NE(document, nullptr) << why;
    EXPECT_EQ(document->GetVersion(), wxT("1.0"));
    EXPECT_EQ(document->GetFileEncoding(), wxT("windows-1250"));
    // Byte 0x8A is U+0160 in windows-1250, and C5 A0 is its UTF-8 form, so this passes only when
    // the declared encoding was applied to the content.
    EXPECT_EQ(Dump(document->GetRoot()), "E(r)[T'" + std::string("\xC5\xA0") + "']");
}

TEST(XmlDocumentFileTest, BrokenDocumentsGiveNoTreeAndTheirReason)
{
    const std::pair<std::string, const char*> cases[] = {
        {"", "line 1"},
        {"<r>\n<a></r>", "line 2"},
        {"<!-- only a comment -->", "line 1"},
        {"<r/><s/>", "line 1"},
    };
    for (const auto& [bytes, reason] : cases)
    {
        SCOPED_TRACE(bytes);
        // A fresh string per case, so that a reason left from the previous document cannot satisfy
        // the search. Only the line number is looked for; the rest of the wording may change.
        wxString why;
        EXPECT_EQ(XmlDocumentFile::Parse(bytes, why), nullptr);
        EXPECT_NE(why.Find(wxString::FromUTF8(reason)), wxNOT_FOUND) << why;
    }
}

} // namespace
