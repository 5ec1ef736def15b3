/*
 * Runs the metadata job against fake host documents and checks what reaches the output. Sources
 * are collected one by one, then the build writes the properties, the trapped state, the titles
 * and, if the sources agree, the first source's packet. That carried packet is written first and
 * the title is put in by a later write, so the number of writes tells whether a packet was
 * carried. The build leaves the job empty for the next output, even when a host call throws. The
 * fakes count reads and can be told to fail by operation name.
 */
#include "PdfFunc.h"
#include "XmpMetadataJob.h"
#include "XmpTree.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <wx/xml/xml.h>

namespace
{
// A host document keeping its metadata in plain members; the properties set
// through the host are kept beside the packet, as the tests check them apart.
class FakeDocument : public XmpDocument
{
public:
    // The address stands for the document, so a source collected twice is recognised whatever its
    // content, and two fakes with equal packets remain two documents.
    const void* Identity() const override { return this; }
    bool GetMetadata(wxString& text) override
    {
        // The failure comes before the counter and the copy: a failed read is not counted and
        // leaves the caller's text as it was.
        Fail("GetMetadata");
        ++metadataReads;
        text = packet;
        return hasPacket;
    }
    void SetMetadata(const wxString& text) override
    {
        Fail("SetMetadata");
        packet = text;
        hasPacket = true;
        // The writes are kept in order, so a test can look at the carried packet at the front and
        // the finished one at the back.
        written.push_back(text);
    }
    wxString GetProperty(const char* uri, const wxString& name) override
    {
        Fail("GetProperty");
        ++propertyReads;
        const auto found = properties.find({uri, name});
        // An unset property reads as empty text, the same as one set to empty. The checks use
        // Property instead, which tells the two apart, does not count as a read and ignores the
        // failing set.
        return found == properties.end() ? wxString() : found->second;
    }
    void SetProperty(const char* uri, const char* prefix, const wxString& name, const wxString& value) override
    {
        Fail("SetProperty");
        properties[{uri, name}] = value;
        prefixes[name] = prefix;
    }
    wxString GetTrapped() override { return trapped; }
    void SetTrapped(const wxString& name) override { trapped = name; }
    void SetInfoTitle(const wxString& title) override
    {
        Fail("SetInfoTitle");
        infoTitle = title;
    }
    bool HasOutputIntents() override
    {
        ++intentReads;
        return intents != 0;
    }
    bool OutputIntentsEqual(XmpDocument& other) override
    {
        // The cast relies on each document in these tests being a FakeDocument. The number stands
        // for a whole set of intents, with 0 for none.
        return intents == static_cast<FakeDocument&>(other).intents;
    }
    void CopyOutputIntentsFrom(XmpDocument& source) override { intents = static_cast<FakeDocument&>(source).intents; }

    wxString Property(const char* uri, const char* name) const
    {
        const auto found = properties.find({uri, name});
        return found == properties.end() ? wxString("<absent>") : found->second;
    }

    wxString packet;
    bool hasPacket = false;
    std::vector<wxString> written;
    std::map<std::pair<std::string, wxString>, wxString> properties;
    std::map<wxString, std::string> prefixes;
    wxString trapped;
    wxString infoTitle;
    int intents = 0;
    int intentReads = 0;
    int metadataReads = 0;
    int propertyReads = 0;
    // Holds the operation names that Fail compares, spelled as in the methods. An operation listed
    // here throws until the set is changed.
    std::set<std::string> failing;

private:
    void Fail(const char* operation)
    {
        if (failing.count(operation))
            throw std::runtime_error(operation);
    }
};

class FakeDocuments : public XmpDocuments
{
public:
    // An unknown path gives null. The page or document number in the second parameter is ignored
    // here.
    XmpDocument* Find(const wxString& path, int32_t) override
    {
        const auto found = byPath.find(path);
        return found == byPath.end() ? nullptr : found->second;
    }

    std::map<wxString, FakeDocument*> byPath;
};

const char* const Wrap = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
const char* const WrapEnd = "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";

// The date goes into both dates, both ids and the title, so a different one changes just those
// parts. The text for foo:Bar is inserted as it is, so markup in it must come already escaped, and
// extra takes whole rdf:Description elements.
wxString SourcePacket(const std::string& bar, const std::string& extra = "", const std::string& date = "2015-04-30")
{
    return wxString::FromUTF8(
        (Wrap +
         std::string("<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                     "xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                     "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:foo=\"http://example.com/foo/\">"
                     "<xmp:CreateDate>") +
         date + "T10:12:00+02:00</xmp:CreateDate><xmp:ModifyDate>" + date +
         "T11:00:00+02:00</xmp:ModifyDate>"
         "<xmpMM:DocumentID>uuid:src-" +
         date + "</xmpMM:DocumentID><xmpMM:InstanceID>uuid:inst-" + date +
         "</xmpMM:InstanceID>"
         "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Source " +
         date +
         "</rdf:li></rdf:Alt></dc:title>"
         "<xmp:CreatorTool>Tool</xmp:CreatorTool><pdf:Producer>Prod</pdf:Producer>"
         "<foo:Bar>" +
         bar + "</foo:Bar></rdf:Description>" + extra + WrapEnd)
            .c_str());
}

const std::string Pdfx = "<rdf:Description rdf:about=\"\" xmlns:pdfxid=\"http://www.npes.org/pdfx/ns/id/\">"
                         "<pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion></rdf:Description>";

// The tool and producer are set as host properties, apart from the packet. Changing one of them
// here leaves the packet's own elements as they were.
void MakeSource(FakeDocument& source, const wxString& packet, const char* tool = "Tool", const char* producer = "Prod")
{
    source.packet = packet;
    source.hasPacket = true;
    source.properties[{XmpNamespaceUri, "CreatorTool"}] = tool;
    source.properties[{PdfNamespaceUri, "Producer"}] = producer;
}

// The output as the host starts it: its own ids and dates, a minimal packet.
void MakeOutput(FakeDocument& output, bool withCreateDate = true)
{
    output.packet = wxString::FromUTF8((Wrap + std::string("<rdf:Description rdf:about=\"\" "
                                                           "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" "
                                                           "pdf:Producer=\"host\"/>") +
                                        WrapEnd)
                                           .c_str());
    output.hasPacket = true;
    if (withCreateDate)
        output.properties[{XmpNamespaceUri, "CreateDate"}] = "2026-12-14T01:00:00+01:00";
    output.properties[{XmpMMNamespaceUri, "DocumentID"}] = "uuid:out-doc";
    output.properties[{XmpMMNamespaceUri, "InstanceID"}] = "uuid:out-inst";
}

std::unique_ptr<wxXmlDocument> FinalPacket(const FakeDocument& output)
{
    EXPECT_FALSE(output.written.empty());
    // The check above does not end the test, and back() on an empty list would be undefined. Empty
    // text is parsed instead, and the missing root is reported below.
    const wxString text = output.written.empty() ? wxString() : output.written.back();
    EXPECT_FALSE(text.Strip(wxString::leading).StartsWith("<?xml")) << text;
    auto packet = ParseXmpPacket(text);
    EXPECT_NE(packet->GetRoot(), nullptr) << text;
    return packet;
}

// Searches depth first through a node, its children and its following siblings, and returns the
// first element with that name. The prefix is part of the name, and a null start gives null, which
// covers a packet without a root.
const wxXmlNode* Find(const wxXmlNode* node, const wxString& name)
{
    for (; node; node = node->GetNext())
    {
        if (node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name)
            return node;
        if (const wxXmlNode* found = Find(node->GetChildren(), name))
            return found;
    }
    return nullptr;
}

wxString TextOf(const wxXmlDocument& document, const wxString& name)
{
    const wxXmlNode* element = Find(document.GetRoot(), name);
    // Only the first child is read. An element without content gives the same mark as a missing
    // one.
    return element && element->GetChildren() ? element->GetChildren()->GetContent() : wxString("<absent>");
}
} // namespace

TEST(XmpMetadataJob, OneSourcePacketIsCarriedWithTheOutputsOwnIdsAndDates)
{
    FakeDocuments documents;
    FakeDocument source, output;
    MakeSource(source, SourcePacket("1"));
    MakeOutput(output);
    XmpMetadataJob job(&documents);
    job.CollectSourceMetadata(source, "/in/a.pdf", 1);
    // The same document comes again, as when several of its pages are used.
    job.CollectSourceMetadata(source, "/in/a.pdf", 1);
    EXPECT_EQ(source.metadataReads, 1) << "a document is read once a job";
    job.BuildXmpPacket(output, "/out/Job 12.final.pdf", 1);

    // The first write is the carried source packet, the second the packet with the title in it.
    ASSERT_EQ(output.written.size(), 2u);
    EXPECT_TRUE(output.written[0].StartsWith("<?xml")) << output.written[0];
    // These are searched as parts of the text, so "uuid:src" also finds the full id with its date.
    // The source's ids, dates, title and tool names must be gone before the packet is handed to
    // the output.
    for (const char* gone : {"uuid:src", "Source 2015", "CreatorTool", "Producer", "CreateDate", "xpacket"})
        EXPECT_EQ(output.written[0].Find(gone), wxNOT_FOUND) << gone;

    // The output's own creation date serves for all three dates; the source's dates of 2015 must
    // not show up.
    const wxString created = "2026-12-14T01:00:00+01:00";
    EXPECT_EQ(output.Property(XmpNamespaceUri, "CreateDate"), created);
    EXPECT_EQ(output.Property(XmpNamespaceUri, "ModifyDate"), created);
    EXPECT_EQ(output.Property(XmpNamespaceUri, "MetadataDate"), created);
    EXPECT_EQ(output.Property(XmpMMNamespaceUri, "DocumentID"), "uuid:out-doc");
    EXPECT_EQ(output.Property(XmpMMNamespaceUri, "InstanceID"), "uuid:out-inst");
    EXPECT_EQ(output.Property(XmpNamespaceUri, "CreatorTool"), "Tool");
    // A namespace is known by its URI, so the prefix given here may differ from the xmp written in
    // the source packet.
    EXPECT_EQ(output.prefixes["CreatorTool"], "xap");
    EXPECT_EQ(output.Property(PdfNamespaceUri, "Producer"), "Vorlex Radozur Plugin: Prod");
    EXPECT_EQ(output.trapped, "False");
    EXPECT_EQ(output.infoTitle, "Job 12.final");

    auto packet = FinalPacket(output);
    EXPECT_EQ(TextOf(*packet, "foo:Bar"), "1");
    EXPECT_EQ(TextOf(*packet, "rdf:li"), "Job 12.final");
    // The fake keeps properties outside the packet, so an id found in here could only have come
    // from the source.
    EXPECT_EQ(Find(packet->GetRoot(), "xmpMM:DocumentID"), nullptr);

    // The job is over: the state is empty for the next output.
    EXPECT_TRUE(job.sourceDocuments.empty());
    EXPECT_EQ(job.state.firstPacket, nullptr);
    EXPECT_EQ(job.state.GetProducerText(), "Vorlex Radozur Plugin");
}

TEST(XmpMetadataJob, SourcesCarryTheirPacketOnlyWhenTheyAgree)
{
    wxString otherTool = SourcePacket("1");
    // Only the packet text changes. MakeSource still sets the property to "Tool", so the
    // difference must be found by comparing the packets.
    otherTool.Replace("<xmp:CreatorTool>Tool", "<xmp:CreatorTool>T2");
    // Dates, ids and titles are expected to differ between files and do not count. Any other
    // difference, or a second packet that cannot be parsed, keeps the first one from being
    // carried.
    const struct
    {
        const char* what;
        wxString second;
        bool carried;
    } cases[] = {
        {"differ in dates, ids and title", SourcePacket("1", "", "2019-02-02"), true},
        {"foo:Bar differs", SourcePacket("2"), false},
        {"creator tool differs", otherTool, false},
        {"not a packet", "<x:xmpmeta", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeDocuments documents;
        FakeDocument first, second, output;
        MakeSource(first, SourcePacket("1"));
        MakeSource(second, c.second);
        MakeOutput(output);
        XmpMetadataJob job(&documents);
        job.CollectSourceMetadata(first, "/in/a.pdf", 1);
        job.CollectSourceMetadata(second, "/in/b.pdf", 1);
        job.BuildXmpPacket(output, "/out/x.pdf", 1);

        EXPECT_EQ(output.written.size(), c.carried ? 2u : 1u);
        auto packet = FinalPacket(output);
        EXPECT_EQ(TextOf(*packet, "foo:Bar"), c.carried ? "1" : "<absent>");
        // The dates are set along with a carried packet. Without one, the output's ModifyDate is
        // not touched.
        EXPECT_EQ(output.Property(XmpNamespaceUri, "ModifyDate"), c.carried ? "2026-12-14T01:00:00+01:00" : "<absent>");
        // Always written.
        EXPECT_EQ(TextOf(*packet, "rdf:li"), "x");
        EXPECT_EQ(output.trapped, "False");
        EXPECT_NE(output.Property(PdfNamespaceUri, "Producer"), "<absent>");
    }
}

TEST(XmpMetadataJob, DatesTakeTheCurrentUtcTimeWhenTheOutputHasNone)
{
    FakeDocuments documents;
    FakeDocument source, output;
    MakeSource(source, SourcePacket("1"));
    MakeOutput(output, false);
    XmpMetadataJob job(&documents);
    // A fixed clock makes the result repeatable: 1706691907 is 32707 seconds after midnight UTC on
    // 31 January 2024, that is 9 h 5 min 7 s. The single digits also show that hours, minutes and
    // seconds are padded to two places.
    job.clock = [] { return std::time_t(1706691907); };
    job.CollectSourceMetadata(source, "/in/a.pdf", 1);
    job.BuildXmpPacket(output, "/out/x.pdf", 1);
    for (const char* name : {"CreateDate", "ModifyDate", "MetadataDate"})
        EXPECT_EQ(output.Property(XmpNamespaceUri, name), "2024-01-31T09:05:07Z") << name;
}

TEST(XmpMetadataJob, TrappedIsUnknownWhenAnySourceIsNotFalse)
{
    // An empty state counts as False. One "True" is enough for Unknown wherever it stands, and a
    // later "False" does not take it back.
    const struct
    {
        std::vector<const char*> states;
        const char* expected;
    } cases[] = {
        {{"False", ""}, "False"},
        {{"", "True"}, "Unknown"},
        {{"True", "False"}, "Unknown"},
    };
    for (const auto& c : cases)
    {
        FakeDocuments documents;
        // The vector gets its full size at once, so the documents do not move. Their addresses are
        // their identities, and a moved one would look like another document.
        std::vector<FakeDocument> sources(c.states.size());
        FakeDocument output;
        MakeOutput(output);
        XmpMetadataJob job(&documents);
        for (size_t i = 0; i < sources.size(); ++i)
        {
            sources[i].trapped = c.states[i];
            // These sources have no packet, yet their trapped state must still be counted.
            job.CollectSourceMetadata(sources[i], wxString::Format("/in/%zu.pdf", i), 1);
        }
        job.BuildXmpPacket(output, "/out/x.pdf", 1);
        EXPECT_EQ(output.trapped, c.expected);
    }
}

TEST(XmpMetadataJob, OutputIntentsAndIdentificationNeedEverySourceToAgree)
{
    // The first source has intent set 7. A second one with another set or none at all stops the
    // copying, but a source without metadata is left out of the comparison and takes nothing away.
    const struct
    {
        const char* what;
        int secondIntents;
        bool secondHasPacket;
        bool carried;
    } cases[] = {
        {"equal intents", 7, true, true},
        {"other intents", 8, true, false},
        {"no intents", 0, true, false},
        {"no metadata: not asked", 0, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeDocuments documents;
        FakeDocument first, second, output;
        MakeSource(first, SourcePacket("1", Pdfx));
        first.intents = 7;
        MakeSource(second, SourcePacket("1", Pdfx));
        second.hasPacket = c.secondHasPacket;
        second.intents = c.secondIntents;
        // Only the first source can be looked up: it is the one whose intents are compared and
        // copied later, by its path. The second is handed over directly.
        documents.byPath["/in/a.pdf"] = &first;
        MakeOutput(output);
        XmpMetadataJob job(&documents);
        job.CollectSourceMetadata(first, "/in/a.pdf", 1);
        job.CollectSourceMetadata(second, "/in/b.pdf", 1);
        if (!c.secondHasPacket)
        {
            EXPECT_EQ(second.intentReads, 0);
        }
        job.BuildXmpPacket(output, "/out/x.pdf", 1);
        EXPECT_EQ(output.intents, c.carried ? 7 : 0);
        auto packet = FinalPacket(output);
        // Both packets name the same version, so its absence in the failing cases comes from the
        // intents alone: the identification is written only together with them.
        EXPECT_EQ(TextOf(*packet, "pdfxid:GTS_PDFXVersion"), c.carried ? "PDF/X-4" : "<absent>");
    }
}

TEST(XmpMetadataJob, FailedHostCallsLeaveMetadataOutAndTheJobEmpty)
{
    {
        SCOPED_TRACE("source packet unreadable");
        FakeDocuments documents;
        FakeDocument source, output;
        MakeSource(source, SourcePacket("1"));
        // Only reading the packet fails. The properties stay readable, which is why the tool name
        // is still collected below.
        source.failing = {"GetMetadata"};
        MakeOutput(output);
        XmpMetadataJob job(&documents);
        job.CollectSourceMetadata(source, "/in/a.pdf", 1);
        job.CollectSourceMetadata(source, "/in/a.pdf", 1);
        // The document counts as seen although its packet could not be read, so the second call
        // does not add it again.
        EXPECT_EQ(job.sourceDocuments.size(), 1u);
        EXPECT_EQ(job.state.GetCreatorToolText(), "Tool");
        job.BuildXmpPacket(output, "/out/x.pdf", 1);
        auto packet = FinalPacket(output);
        EXPECT_EQ(TextOf(*packet, "foo:Bar"), "<absent>");
    }
    {
        SCOPED_TRACE("Info title and output packet unreadable");
        FakeDocuments documents;
        FakeDocument source, output;
        MakeSource(source, SourcePacket("1"));
        MakeOutput(output);
        output.failing = {"SetInfoTitle"};
        XmpMetadataJob job(&documents);
        job.CollectSourceMetadata(source, "/in/a.pdf", 1);
        job.BuildXmpPacket(output, "/out/x.pdf", 1);
        // The title in the packet does not depend on the Info title, whose failure is passed over.
        EXPECT_EQ(TextOf(*FinalPacket(output), "rdf:li"), "x");

        // The same job is used again. The build above emptied it, so the source is collected
        // afresh.
        job.CollectSourceMetadata(source, "/in/a.pdf", 1);
        output.failing = {"GetMetadata"};
        // Drops the writes of the first build, so that the count below covers the second one
        // alone.
        output.written.clear();
        job.BuildXmpPacket(output, "/out/x.pdf", 1);
        // The carried packet is written without reading the output. Putting in the title needs the
        // output's packet first, so that second write is the one lost.
        EXPECT_EQ(output.written.size(), 1u) << "only the carried packet";
        EXPECT_TRUE(job.sourceDocuments.empty());
        EXPECT_EQ(job.state.firstPacket, nullptr);
    }
    {
        SCOPED_TRACE("output properties unreadable: only the carried packet is lost");
        FakeDocuments documents;
        FakeDocument source, output;
        MakeSource(source, SourcePacket("1"));
        MakeOutput(output);
        // The output's ids and dates are read before the source packet is carried. When that
        // fails, the carrying is given up, and the later steps still run.
        output.failing = {"GetProperty"};
        XmpMetadataJob job(&documents);
        job.CollectSourceMetadata(source, "/in/a.pdf", 1);
        job.BuildXmpPacket(output, "/out/x.pdf", 1);
        ASSERT_EQ(output.written.size(), 1u);
        EXPECT_EQ(output.Property(XmpNamespaceUri, "CreatorTool"), "Tool");
        EXPECT_EQ(output.trapped, "False");
        auto packet = FinalPacket(output);
        EXPECT_EQ(TextOf(*packet, "foo:Bar"), "<absent>");
        EXPECT_EQ(TextOf(*packet, "rdf:li"), "x");
    }
    {
        SCOPED_TRACE("output properties unwritable: the build ends early");
        FakeDocuments documents;
        FakeDocument source, output;
        MakeSource(source, SourcePacket("2"), "Other");
        MakeOutput(output);
        output.failing = {"SetProperty"};
        XmpMetadataJob job(&documents);
        job.CollectSourceMetadata(source, "/in/a.pdf", 1);
        job.BuildXmpPacket(output, "/out/x.pdf", 1);
        // Trapped state and title come after the properties, so neither is reached once setting a
        // property throws. The job's state is emptied all the same.
        EXPECT_EQ(output.trapped, "");
        EXPECT_EQ(output.infoTitle, "");
        EXPECT_TRUE(job.sourceDocuments.empty());
        EXPECT_EQ(job.state.GetCreatorToolText(), "");
    }
}

TEST(XmpMetadataJob, HostileSourceTextCannotBreakTheOutputPacket)
{
    FakeDocuments documents;
    FakeDocument source, output;
    // Parsing removes one level of escaping, so the value becomes a packet end mark, a CDATA end,
    // a closing tag and the literal text "&amp;".
    MakeSource(source, SourcePacket("&lt;?xpacket end=\"w\"?&gt;]]&gt;&lt;/x:xmpmeta&gt; &amp;amp;"));
    MakeOutput(output);
    XmpMetadataJob job(&documents);
    job.CollectSourceMetadata(source, "/in/a.pdf", 1);
    job.BuildXmpPacket(output, "/out/a<b&c]]>.pdf", 1);
    const wxString text = output.written.back();
    // The raw output is searched, not the parsed one: the source's text may appear there only in
    // escaped form, or it would act as markup.
    EXPECT_EQ(text.Find("<?xpacket"), wxNOT_FOUND) << text;
    EXPECT_EQ(text.Find("]]>"), wxNOT_FOUND) << text;
    auto packet = FinalPacket(output);
    // Parsed again, the text equals the source's value exactly. Escaping once too often would show
    // as an extra "amp;" here, and once too few would break the packet.
    EXPECT_EQ(TextOf(*packet, "foo:Bar"), "<?xpacket end=\"w\"?>]]></x:xmpmeta> &amp;");
    EXPECT_EQ(TextOf(*packet, "rdf:li"), "a<b&c]]>");
}

TEST(XmpMetadataJob, EachOutputDocumentStartsWithEmptyMetadata)
{
    class Engine : public PdfFunc
    {
    };
    Engine engine;
    FakeDocuments documents;
    engine.metadata.SetDocuments(&documents);
    FakeDocument source;
    // Identification, intents and a trapped state are all given, so that each kind of collected
    // data differs from its starting value before the new output begins.
    MakeSource(source, SourcePacket("1", Pdfx));
    source.intents = 7;
    source.trapped = "True";
    engine.metadata.CollectSourceMetadata(source, "/in/a.pdf", 1);
    // Without these two checks, the later ones for emptiness would also pass if nothing had been
    // collected.
    ASSERT_NE(engine.metadata.state.firstPacket, nullptr);
    ASSERT_FALSE(engine.metadata.intentReferencePath.empty());

    CommandData command;
    engine.BeginOutputDocument(command);
    EXPECT_TRUE(engine.metadata.sourceDocuments.empty());
    EXPECT_EQ(engine.metadata.state.firstPacket, nullptr);
    EXPECT_TRUE(engine.metadata.state.pdfxElements.empty());
    EXPECT_FALSE(engine.metadata.state.trappedNotFalse);
    EXPECT_TRUE(engine.metadata.intentReferencePath.empty());
    EXPECT_TRUE(engine.metadata.acceptedIntentPaths.empty());
    EXPECT_EQ(engine.metadata.state.GetCreatorToolText(), "");
    // The same document is read again in the next job.
    engine.metadata.CollectSourceMetadata(source, "/in/a.pdf", 1);
    // A second read shows that the list of documents already seen was emptied too.
    EXPECT_EQ(source.metadataReads, 2);
}

TEST(XmpMetadataJob, TheTitleIsTheFileNameWithoutItsLastExtension)
{
    // Only the last extension goes, so "Job 12.final.pdf" keeps ".final". A dot in a folder name,
    // as in "dir.v2", does not count, and a name without a folder or an extension stays whole.
    const struct
    {
        const char* path;
        const char* title;
    } cases[] = {
        {"/out/Job 12.final.pdf", "Job 12.final"},
        {"/out/plain", "plain"},
        {"Imposed 3", "Imposed 3"},
        {"relative/dir.v2/sheet.PDF", "sheet"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmpTitleOfPath(c.path), c.title) << c.path;
}
