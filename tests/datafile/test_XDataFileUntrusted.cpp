/*
 * Writes malformed, oversized and borderline input to disk and opens it through XDataFile, or
 * passes bytes straight to XmlInputGuard::Check, then compares the verdict and the reason with
 * what is expected. The limits come from the constants of XmlInputGuard, so most generated inputs
 * move with them when they change. Tables pair refused shapes with close relatives that must still
 * be read, which catches a guard that is too strict as well as one that is too lax. Several tests
 * reopen files by name after their loop has written them, so the loops have to come first.
 */
#include "XDataFile.h"
#include "XDataFileTestUtil.h"
#include "XmlInputGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// Control files arrive in watched folders from anyone; none of these may
// reach outside the file, exhaust memory or crash the reader.
namespace {

// Initialising this namespace-scope pointer registers the environment before main can start the
// tests. GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const XDataFileUntrustedEnvironment = testing::AddGlobalTestEnvironment(new WxLibraryEnvironment);

using UntrustedXmlTest = XmlFileTest;

// Whether the reason a file was refused for names what was wrong.
testing::AssertionResult Says(const XDataFile& file, const char* words)
{
    // The reason is lowered but the words are not, so callers have to pass lower case: "64 mib"
    // matches a reason containing "64 MiB", while "64 MiB" would never match.
    if (file.ErrorText().Lower().Find(wxString::FromUTF8(words)) != wxNOT_FOUND)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "reason \"" << file.ErrorText().utf8_str().data()
                                       << "\" does not say \"" << words << "\"";
}

// The root, depth "common" blocks and a value inside them: depth + 2 levels.
std::string Nested(int depth)
{
    // A value element sits inside the innermost block, so the text is balanced and well formed,
    // and depth is the one thing that can get it refused.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<common>";
    text += "<imponame>deep</imponame>";
    for (int i = 0; i < depth; ++i)
        text += "</common>";
    return text;
}

TEST_F(UntrustedXmlTest, EntitiesAndDocumentTypesAreRefused)
{
    const std::string secret = "secret-" + std::to_string(getpid());
    const std::string secretPath = (m_dir / "secret.txt").string();
    WriteFile("secret.txt", secret);
    // The DTD declares the same entity that external-dtd.xml uses without declaring it. Both
    // targets really exist, so a parser that followed the references would find content instead of
    // failing on an absent file.
    WriteFile("external.dtd", "<!ENTITY leak SYSTEM \"file://" + secretPath + "\">");

    // Each level refers ten times to the level below. With levels 1 to 9, a single reference to
    // lol9 would expand to 10^9 copies of lol0, although the declarations themselves take little
    // space.
    std::string laughs = "<!ENTITY lol0 \"lollollollollollollollollol\">";
    for (int i = 1; i < 10; ++i)
    {
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&lol" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }

    // The entity is used once as element text and once as an attribute value, since a parser
    // expands the two in different places. The last entry puts the document type behind a
    // declaration and a comment, so looking at the first bytes of the file is not enough to find
    // it.
    const std::pair<const char*, std::string> files[] = {
        {"external-entity.xml", "<!DOCTYPE vorlex-radozur [<!ENTITY leak SYSTEM \"file://" + secretPath +
                                    "\">]><vorlex-radozur><imponame>&leak;</imponame></vorlex-radozur>"},
        {"external-dtd.xml", "<!DOCTYPE vorlex-radozur SYSTEM \"file://" + (m_dir / "external.dtd").string() +
                                 "\"><vorlex-radozur><imponame>&leak;</imponame></vorlex-radozur>"},
        {"laughs-text.xml",
         "<!DOCTYPE vorlex-radozur [" + laughs + "]><vorlex-radozur><imponame>&lol9;</imponame></vorlex-radozur>"},
        {"laughs-attribute.xml", "<!DOCTYPE vorlex-radozur [" + laughs +
                                     "]><vorlex-radozur><imposition value=\"&lol9;\"/></vorlex-radozur>"},
        {"late-doctype.xml", "<?xml version=\"1.0\"?>\n<!-- note -->\n<!DOCTYPE x><vorlex-radozur/>"},
    };
    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE(name);
        XDataFile file(WriteFile(name, bytes), false);
        EXPECT_TRUE(file.HasOpenError());
        EXPECT_TRUE(Says(file, "document type"));
        // The preset value shows whether a refused file still delivers anything. Rewind and
        // GetString are called although opening failed, so both must tolerate that state and leave
        // the caller's string alone.
        wxString text = wxT("unchanged");
        file.Rewind();
        file.GetString(text, TagImpoName);
        EXPECT_EQ(text, wxT("unchanged"));
    }
}

TEST_F(UntrustedXmlTest, NestingIsBoundedBeforeParsing)
{
    struct NestingCase
    {
        const char* name;
        std::string body;
        bool usable;
        const char* reason;
    };
    // These tags are never closed, so the text is not well formed either. The expected reason is
    // still the nesting, which means depth has to be reported before the missing end tags are.
    std::string unclosed;
    for (int i = 0; i < 300000; ++i)
        unclosed += "<a>";
    // Text between the tags may hold quotes and "/>": neither closes anything.
    std::string disguised;
    // One more open tag than the limit is too deep whatever surrounds it. A scanner that took the
    // quote for the start of a value, or the "/>" for the end of an empty element, would count too
    // few levels.
    for (int i = 0; i < XmlInputGuard::MaxNesting + 1; ++i)
        disguised += "<a>\"'/>";
    // Markup inside comments, CDATA, processing instructions and attribute
    // values is no nesting.
    std::string decoys;
    // Each round closes what it opens, so the real depth stays flat. The rounds outnumber the
    // limit, so miscounting even one decoy per round as an open element would push the file over
    // it.
    for (int i = 0; i < XmlInputGuard::MaxNesting + 10; ++i)
        decoys += "<!-- <a> --><imponame><![CDATA[<b>]]></imponame><?pi <c> ?><x value=\"d>\"/>";
    // The first two entries straddle the limit exactly. If it were 100, 98 blocks would give 98 +
    // 2 = 100 levels and pass, while 99 blocks would give 101 and be refused.
    const NestingCase cases[] = {
        {"at-limit.xml", Nested(XmlInputGuard::MaxNesting - 2), true, ""},
        {"over-limit.xml", Nested(XmlInputGuard::MaxNesting - 1), false, "nest"},
        {"unclosed.xml", unclosed, false, "nest"},
        {"disguised.xml", disguised, false, "nest"},
        {"decoys.xml", decoys, true, ""},
        {"angle-in-attribute.xml", "<x value=\"<common>\"/>", false, "line 2"},
    };
    for (const NestingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        XDataFile file(WriteTicket(c.name, c.body), false);
        EXPECT_EQ(file.IsUsable(), c.usable);
        EXPECT_TRUE(Says(file, c.reason));
    }

    // Being accepted is not enough: the file is opened again to show that the CDATA content
    // arrives as plain text, angle brackets included.
    XDataFile file(PathOf("decoys.xml"), false);
    ASSERT_TRUE(file.IsUsable());
    wxString name;
    EXPECT_TRUE(file.FindString(name, TagImpoName));
    EXPECT_EQ(name, wxT("<b>"));
    XDataFile deep(PathOf("at-limit.xml"), false);
    EXPECT_TRUE(deep.IsAtCommonBlock());
}

// Shapes on which a parser's time or memory could run far ahead of the
// file's size are refused beyond their bound and read within it. Texts and
// attribute values are what the program itself writes (names, paths, mark
// texts): they are bounded only by the size of the file.
TEST_F(UntrustedXmlTest, CostlyShapesAreBoundedBeforeParsing)
{
    const auto repeat = [](const std::string& piece, size_t count) {
        std::string text;
        text.reserve(piece.size() * count);
        for (size_t i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    // The attribute names are numbered because XML forbids repeating a name within a tag. With
    // duplicates, the tag would be malformed and the count would not be the sole ground for
    // refusal.
    const auto attributes = [&](int count) {
        std::string tag = "<imposition";
        for (int i = 0; i < count; ++i)
            tag += " a" + std::to_string(i) + "=\"\"";
        return tag + "/>";
    };
    const size_t markup = XmlInputGuard::MaxMarkupLength;
    struct CostCase
    {
        const char* name;
        std::string body;
        bool usable;
        const char* reason;
    };
    // The refused markup cases use the whole limit as filler, so their delimiters carry them past
    // it. The accepted comment has 8 characters less filler and 7 of delimiters, ending one below:
    // for a limit of 1000, 992 + 7 = 999. The long texts and values further down must pass,
    // because the markup limit does not apply to them.
    const CostCase cases[] = {
        {"long-comment.xml", "<!--" + std::string(markup, 'x') + "-->", false, "comment"},
        {"comment.xml", "<!--" + std::string(markup - 8, 'x') + "-->", true, ""},
        {"long-instruction.xml", "<?pi " + std::string(markup, 'x') + "?>", false, "instruction"},
        {"long-cdata.xml", "<imponame><![CDATA[" + std::string(markup, 'x') + "]]></imponame>", false, "cdata"},
        {"long-name.xml", "<a" + std::string(markup, 'x') + "/>", false, "name"},
        {"long-end-tag.xml", "<a></a" + std::string(markup, ' ') + ">", false, "tag"},
        {"many-attributes.xml", attributes(XmlInputGuard::MaxAttributes + 1), false, "attributes"},
        {"attributes.xml", attributes(XmlInputGuard::MaxAttributes), true, ""},
        {"many-elements.xml", repeat("<a/>", XmlInputGuard::MaxNodes), false, "elements"},
        {"long-attribute.xml", "<imposition value=\"" + std::string(100000, '1') + "\"/>", true, ""},
        {"many-line-breaks.xml", "<imponame>x" + std::string(100000, '\n') + "</imponame>", true, ""},
        {"many-references.xml", "<imponame>" + repeat("&amp;", 40000) + "</imponame>", true, ""},
        {"long-text.xml", "<imponame>" + std::string(1000000, 'x') + "</imponame>", true, ""},
        {"cdata.xml", "<imponame><![CDATA[x" + std::string(10000, '\n') + "]]></imponame>", true, ""},
        {"text.xml", "<imponame>" + repeat("line &amp; line\n", 1000) + "</imponame>", true, ""},
        {"blank-lines.xml", "<common>" + std::string(1000000, '\n') + "</common>", true, ""},
    };
    for (const CostCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        XDataFile file(WriteTicket(c.name, c.body), false);
        EXPECT_EQ(file.IsUsable(), c.usable);
        EXPECT_TRUE(Says(file, c.reason));
    }

    // The accepted files are read back to prove that nothing was cut or normalised. Each
    // five-character reference becomes one ampersand, so 40000 of them yield 40000 characters, and
    // line breaks survive even at the end of a text.
    XDataFile text(PathOf("text.xml"), false);
    wxString name;
    EXPECT_TRUE(text.FindString(name, TagImpoName));
    EXPECT_EQ(name, wxString(repeat("line & line\n", 1000)));
    XDataFile references(PathOf("many-references.xml"), false);
    EXPECT_TRUE(references.FindString(name, TagImpoName));
    EXPECT_EQ(name, wxString(40000, wxT('&')));
    XDataFile breaks(PathOf("many-line-breaks.xml"), false);
    EXPECT_TRUE(breaks.FindString(name, TagImpoName));
    EXPECT_EQ(name, wxT("x") + wxString(100000, wxT('\n')));
}

// The texts of a file, once decoded, are bounded like the file itself: a
// one-byte encoding doubles every byte above 127 on its way to UTF-8.
TEST(XmlInputGuardTest, DecodedTextIsBoundedByTheFileSizeLimit)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><vorlex-radozur><imponame>";
    const std::string tail = "</imponame></vorlex-radozur>";
    // Just over half the limit, so the outcome depends on decoding. If the limit were 100, fill
    // would be 51: the accented letter takes two bytes in UTF-8, giving 102 and a refusal, while
    // the plain letter stays at 51 and passes.
    const size_t fill = XmlInputGuard::MaxTextSize / 2 + 1;
    wxString why;
    EXPECT_FALSE(XmlInputGuard::Check(head + std::string(fill, '\xE9') + tail, why));
    EXPECT_NE(why.Find(wxT("texts")), wxNOT_FOUND) << why;
    EXPECT_TRUE(XmlInputGuard::Check(head + std::string(fill, 'e') + tail, why)) << why;
    // The preceding refusal left a reason in this string, so a successful check has to clear it.
    EXPECT_TRUE(why.empty());
    // Attribute values count with the texts.
    const std::string attribute = "<imposition value=\"" + std::string(fill / 2 + 1, '\xE9') + "\"/>";
    // Text and attribute value each stay below the limit, and only their sum exceeds it. With a
    // limit of 100, each holds 26 letters, or 52 bytes decoded, and together they reach 104.
    EXPECT_FALSE(XmlInputGuard::Check(head + std::string(fill / 2 + 1, '\xE9') + "</imponame>" + attribute +
                                          "</vorlex-radozur>",
                                      why));
    EXPECT_NE(why.Find(wxT("attribute values")), wxNOT_FOUND) << why;
}

TEST_F(UntrustedXmlTest, OnlyAsciiCompatibleEncodingsAreRead)
{
    // The byte 0xA9 is not valid UTF-8 on its own and stands for a different character in
    // ISO-8859-1 than in ISO-8859-2. The value read at the end therefore shows that the declared
    // encoding was really applied.
    const std::string body = "<vorlex-radozur><imponame>\xA9</imponame></vorlex-radozur>";
    struct EncodingCase
    {
        const char* name;
        std::string bytes;
        bool usable;
    };
    // The UTF-16 sample needs its explicit length of 10, because building the string from the bare
    // literal would stop at the first zero byte. The byte order mark of UTF-8, by contrast, must
    // be accepted ahead of the declaration.
    const EncodingCase cases[] = {
        {"latin2.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>" + body, true},
        {"ebcdic.xml", "<?xml version=\"1.0\" encoding=\"IBM037\"?>" + body, false},
        {"unknown.xml", "<?xml version=\"1.0\" encoding=\"x-none\"?>" + body, false},
        {"utf16.xml", std::string("\xFF\xFE<\0v\0/\0>\0", 10), false},
        {"bom.xml", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><vorlex-radozur/>", true},
    };
    for (const EncodingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        XDataFile file(WriteFile(c.name, c.bytes), false);
        EXPECT_EQ(file.IsUsable(), c.usable);
    }
    XDataFile ebcdic(PathOf("ebcdic.xml"), false);
    EXPECT_TRUE(Says(ebcdic, "encoding"));
    XDataFile latin2(PathOf("latin2.xml"), false);
    wxString name;
    EXPECT_TRUE(latin2.FindString(name, TagImpoName));
    EXPECT_EQ(name, wxString::FromUTF8("Š"));
}

TEST_F(UntrustedXmlTest, OversizedFilesAndSpecialFilesAreRefused)
{
    const wxString big = WriteTicket("big.xml", "");
    // Growing the file sets its size to one byte over the limit without the test having to build
    // that much content in memory.
    std::filesystem::resize_file(m_dir / "big.xml", XmlInputGuard::MaxFileSize + 1);
    XDataFile oversized(big, false);
    EXPECT_TRUE(oversized.HasOpenError());
    EXPECT_TRUE(Says(oversized, "64 mib"));

    // A pipe under a ticket's name would block a plain read forever.
    ASSERT_EQ(mkfifo((m_dir / "pipe.xml").c_str(), 0600), 0);
    // If the pipe had not been created, this path would be absent and the refusal would carry
    // another reason, which is why creating it is a fatal assertion.
    XDataFile pipe(PathOf("pipe.xml"), false);
    EXPECT_TRUE(pipe.HasOpenError());
    EXPECT_TRUE(Says(pipe, "not a regular file"));

    // POSIX lets a directory be opened for reading and fails at the read itself, so a successful
    // open does not prove that the path is a file.
    XDataFile folder(wxString::FromUTF8(m_dir.string()), false);
    EXPECT_TRUE(folder.HasOpenError());
    EXPECT_TRUE(Says(folder, "not a regular file"));

    // An absent file must keep its own reason and not be reported as one of the special files
    // above.
    XDataFile missing(PathOf("missing.xml"), false);
    EXPECT_TRUE(missing.HasOpenError());
    EXPECT_TRUE(Says(missing, "no such file"));
}

} // namespace
