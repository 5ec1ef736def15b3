/*
 * Checks what a job gathers from its sources' XMP data: the creator tools, the producers and the
 * PDF/X identification. The two name lists are built source by source and read back as one text,
 * with markers for what is left out. The identification is recorded from the first source, and
 * later packets are compared with it. A last test changes the state throughout and checks that a
 * reset brings back the starting values.
 */
#include "XmpJobState.h"
#include "XmpTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/xml/xml.h>

namespace
{
// Adds the outer elements, so that a test writes only the rdf:Description parts. Text that does
// not parse shows as a missing root; the check does not stop the test, and the document is
// returned all the same.
std::unique_ptr<wxXmlDocument> Packet(const std::string& description)
{
    auto document = ParseXmpPacket(wxString::FromUTF8(
        ("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
         description + "</rdf:RDF></x:xmpmeta>")
            .c_str()));
    EXPECT_NE(document->GetRoot(), nullptr) << description;
    return document;
}

// The first source's identification: PDF/X-3 as element, conformance as attribute.
const std::string First = "<rdf:Description rdf:about=\"\" xmlns:pdfxid=\"http://www.npes.org/pdfx/ns/id/\" "
                          "xmlns:pdfx=\"http://ns.adobe.com/pdfx/1.3/\" pdfx:GTS_PDFXConformance=\"PDF/X-1a:2001\">"
                          "<pdfxid:GTS_PDFXVersion>PDF/X-3:2002</pdfxid:GTS_PDFXVersion></rdf:Description>";
} // namespace

TEST(XmpJobState, CreatorToolsKeepThreeNamesAndMarkers)
{
    // Names that differ only in case count once, so "a" adds nothing after "A". An empty name is
    // shown as a marker behind the real names, yet takes one of the three places: in "A", "", "B",
    // "", "C" the places are used up by A, the empty name and B, so C becomes the second marker.
    const struct
    {
        std::vector<const char*> sources;
        const char* expected;
    } cases[] = {
        {{"A", "a", "B", "C", "D"}, "A, B, C, ..."},
        {{""}, "..."},
        {{"", "A"}, "A, ..."},
        {{"A", "", "B", "", "C"}, "A, B, ..., ..."},
        {{}, ""},
    };
    for (const auto& c : cases)
    {
        XmpJobState state;
        for (const char* text : c.sources)
            state.AddCreatorTool(text);
        EXPECT_EQ(state.GetCreatorToolText(), c.expected) << c.expected;
    }
}

TEST(XmpJobState, ProducersNameTheSystemOnce)
{
    // The system's own name leads the text once. When a source already begins with it, only the
    // part behind the colon is taken, so a following plain "X" is a duplicate. A source with the
    // bare name counts as an empty one and gives a marker. Unlike the creator tools, producers are
    // compared with case: "P" and "p" both stay.
    const struct
    {
        std::vector<const char*> sources;
        const char* expected;
    } cases[] = {
        {{}, "Vorlex Radozur Plugin"},
        {{"Vorlex Radozur Plugin: X"}, "Vorlex Radozur Plugin: X"},
        {{"Vorlex Radozur Plugin: X", "X"}, "Vorlex Radozur Plugin: X"},
        {{"Vorlex Radozur Plugin"}, "Vorlex Radozur Plugin: ..."},
        {{"P", "p"}, "Vorlex Radozur Plugin: P, p"},
        {{"P", "Q", "R", "S", "T"}, "Vorlex Radozur Plugin: P, Q, R, ..."},
    };
    for (const auto& c : cases)
    {
        XmpJobState state;
        for (const char* text : c.sources)
            state.AddProducer(text);
        EXPECT_EQ(state.GetProducerText(), c.expected) << c.expected;
    }
}

TEST(XmpJobState, LaterSourcesMustNotContradictTheFirstIdentification)
{
    XmpJobState recorded;
    // The number tells the sources apart: with 1 the identification is recorded, with 2 below it
    // is compared.
    recorded.CollectPdfxIdentification(*Packet(First), 1);
    ASSERT_EQ(recorded.pdfxElements.size(), 1u);
    // Each entry keeps the prefix declaration and its URI beside the name and value, enough to
    // write the name again in another packet with its prefix declared.
    EXPECT_EQ(recorded.pdfxElements[0].declaration, "xmlns:pdfxid");
    EXPECT_EQ(recorded.pdfxElements[0].uri, "http://www.npes.org/pdfx/ns/id/");
    EXPECT_EQ(recorded.pdfxElements[0].name, "pdfxid:GTS_PDFXVersion");
    EXPECT_EQ(recorded.pdfxElements[0].value, "PDF/X-3:2002");
    ASSERT_EQ(recorded.pdfxAttributes.size(), 1u);
    EXPECT_EQ(recorded.pdfxAttributes[0].name, "pdfx:GTS_PDFXConformance");
    EXPECT_EQ(recorded.pdfxAttributes[0].value, "PDF/X-1a:2001");

    // The pdfx and pdfxid prefixes are used here without a declaration. The packet still parses,
    // but there is no URI to record, so neither the attribute nor the element is taken.
    XmpJobState undeclared;
    undeclared.CollectPdfxIdentification(*Packet("<rdf:Description rdf:about=\"\" pdfx:GTS_PDFXConformance=\"A\">"
                                                 "<pdfxid:GTS_PDFXVersion>B</pdfxid:GTS_PDFXVersion>"
                                                 "</rdf:Description>"),
                                         1);
    EXPECT_TRUE(undeclared.pdfxAttributes.empty());
    EXPECT_TRUE(undeclared.pdfxElements.empty());

    const std::string decl = "<rdf:Description rdf:about=\"\" xmlns:pdfxid=\"http://www.npes.org/pdfx/ns/id/\" "
                             "xmlns:pdfx=\"http://ns.adobe.com/pdfx/1.3/\" ";
    // Elements and attributes follow different rules. A later source may lack the recorded
    // element, but one that is present must have the same value, and an empty one counts as
    // different. A recorded attribute must be present, with case ignored in its value, and an
    // attribute that was not recorded breaks the agreement too.
    const struct
    {
        const char* what;
        std::string later;
        bool agrees;
    } cases[] = {
        {"same", First, true},
        {"lacks the element", decl + "pdfx:GTS_PDFXConformance=\"PDF/X-1a:2001\"/>", true},
        {"attribute differs in case only", decl + "pdfx:GTS_PDFXConformance=\"pdf/x-1A:2001\"/>", true},
        {"other version", decl + "pdfx:GTS_PDFXConformance=\"PDF/X-1a:2001\">"
                                 "<pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion></rdf:Description>",
         false},
        {"empty version", decl + "pdfx:GTS_PDFXConformance=\"PDF/X-1a:2001\">"
                                 "<pdfxid:GTS_PDFXVersion></pdfxid:GTS_PDFXVersion></rdf:Description>",
         false},
        {"lacks the attribute", decl + "/>", false},
        {"other attribute value", decl + "pdfx:GTS_PDFXConformance=\"PDF/X-3:2002\"/>", false},
        {"unrecorded attribute", decl + "pdfx:GTS_PDFXConformance=\"PDF/X-1a:2001\" pdfx:Extra=\"1\"/>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        XmpJobState state;
        state.CollectPdfxIdentification(*Packet(First), 1);
        state.CollectPdfxIdentification(*Packet(c.later), 2);
        EXPECT_EQ(state.pdfxAgrees, c.agrees);
    }
}

TEST(XmpJobState, ResetEmptiesTheJobButKeepsTheProducerName)
{
    XmpJobState state;
    state.firstPacket = Packet(First);
    state.comparisonPacket = Packet(First);
    // Each flag is set against its starting value, so that a reset which forgets one of them is
    // noticed.
    state.mergePackets = false;
    state.outputIntentsAgree = false;
    state.pdfxAgrees = false;
    state.trappedNotFalse = true;
    state.AddCreatorTool("A");
    state.AddProducer("P");
    state.CollectPdfxIdentification(*Packet(First), 1);
    state.Reset();
    EXPECT_EQ(state.firstPacket, nullptr);
    EXPECT_EQ(state.comparisonPacket, nullptr);
    EXPECT_TRUE(state.mergePackets);
    EXPECT_TRUE(state.outputIntentsAgree);
    EXPECT_TRUE(state.pdfxAgrees);
    EXPECT_FALSE(state.trappedNotFalse);
    EXPECT_TRUE(state.pdfxElements.empty());
    EXPECT_TRUE(state.pdfxAttributes.empty());
    EXPECT_EQ(state.GetCreatorToolText(), "");
    // The collected "P" is gone, while the fixed name remains because it is put in when the text
    // is built.
    EXPECT_EQ(state.GetProducerText(), "Vorlex Radozur Plugin");
}
