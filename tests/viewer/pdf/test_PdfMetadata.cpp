// Whole XMP packets stored and read back through the viewer's metadata
// table, and packets the metadata reader refuses.

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace hostsdk;
using namespace pdftest;

namespace {

const char* const kFoo = "http://example.com/foo/";
const char* const kXmp = "http://ns.adobe.com/xap/1.0/";

class Doc {
public:
    Doc() : m_doc(Model().DocCreate()) {}
    ~Doc() { Model().DocClose(m_doc); }
    PDDoc get() const { return m_doc; }

private:
    PDDoc m_doc;
};

std::string TakeText(ASText t)
{
    if (t == nullptr)
        return "(null)";
    char* s = Extra().TextGetUtf8Copy(t);
    std::string out = s ? s : "";
    std::free(s);
    Extra().TextDestroy(t);
    return out;
}

void SetPacket(PDDoc doc, const std::string& packet)
{
    ASText t = Extra().TextFromUtf8(packet.c_str());
    Metadata().DocSetXAPMetadata(doc, t);
    Extra().TextDestroy(t);
}

void SetProperty(PDDoc doc, const char* uri, const char* prefix, const char* name, const char* value)
{
    ASText t = Extra().TextFromUtf8(value);
    try {
        Metadata().DocSetXAPMetadataProperty(doc, uri, prefix, name, t);
    } catch (...) {
        Extra().TextDestroy(t);
        throw;
    }
    Extra().TextDestroy(t);
}

std::string Property(PDDoc doc, const char* uri, const char* name)
{
    return TakeText(Metadata().DocGetXAPMetadataProperty(doc, uri, name));
}

const std::string kBody =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:foo=\"http://example.com/foo/\"><foo:Bar>kept</foo:Bar>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>";

// A packet whose custom property sits inside `levels` elements in all.
std::string Nested(int levels)
{
    std::string open = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                       "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                       "rdf:about=\"\" xmlns:foo=\"http://example.com/foo/\"><foo:Bar>";
    std::string close = "</foo:Bar></rdf:Description></rdf:RDF></x:xmpmeta>";
    std::string inner;
    for (int i = 4; i < levels; ++i) {
        open += "<a>";
        inner += "</a>";
    }
    return open + "v" + inner + close;
}

} // namespace

// Every form a packet is handed over in comes back as it was written, and
// a property written afterwards keeps the packet's own properties. The
// engine hands over the packet of a single source with the XML declaration
// its writer puts first: that one used to lose its properties.
TEST(PdfMetadata, PacketWrittenIsPacketReadAndKeepsItsPropertiesOnPropertyWrites)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string wrapper = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>";
    struct Case {
        const char* name;
        std::string packet;
    };
    const Case cases[] = {
        {"bare", kBody},
        {"with an XML declaration", declaration + kBody},
        {"with a byte-order mark and a declaration", "\xEF\xBB\xBF" + declaration + kBody},
        {"with its own wrapper", wrapper + kBody + "<?xpacket end=\"r\"?>"},
        {"declaration and its own wrapper", declaration + wrapper + kBody + "\n<?xpacket end=\"w\"?>"},
        {"declaration naming UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + kBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc;
        SetPacket(doc.get(), c.packet);
        EXPECT_EQ(TakeText(Metadata().DocGetXAPMetadata(doc.get())), c.packet);
        EXPECT_EQ(Property(doc.get(), kFoo, "Bar"), "kept");

        SetProperty(doc.get(), kXmp, "xmp", "CreateDate", "2024-01-31T09:05:07Z");
        EXPECT_EQ(Property(doc.get(), kFoo, "Bar"), "kept");
        EXPECT_EQ(Property(doc.get(), kXmp, "CreateDate"), "2024-01-31T09:05:07Z");
        const std::string after = TakeText(Metadata().DocGetXAPMetadata(doc.get()));
        EXPECT_NE(after.find("<foo:Bar>kept</foo:Bar>"), std::string::npos) << after;
    }

    // The stored stream is a wrapped packet with the declaration in front,
    // as XML requires.
    Doc doc;
    SetPacket(doc.get(), declaration + kBody);
    CosObj root = Cos().DocGetRoot(Model().DocGetCosDoc(doc.get()));
    const std::string stored = StreamBytes(Cos().DictGet(root, "Metadata"));
    EXPECT_EQ(stored.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + wrapper, 0), 0u) << stored;
    EXPECT_EQ(stored.size() - stored.rfind("<?xpacket end=\"w\"?>"), 19u) << stored;
}

// The tree of a packet is built and freed one level at a time: nesting is
// bounded as the engine's reader bounds it, and a deeper packet is damaged
// metadata for property reads and writes alike, which leave it as it was.
TEST(PdfMetadata, PacketsNestedBeyondTheBoundAreDamagedMetadata)
{
    Doc doc;
    SetPacket(doc.get(), Nested(256));
    EXPECT_EQ(Property(doc.get(), kFoo, "Bar"), "") << "256 levels are read";
    SetProperty(doc.get(), kXmp, "xmp", "CreateDate", "2024-01-31T09:05:07Z");
    EXPECT_EQ(Property(doc.get(), kXmp, "CreateDate"), "2024-01-31T09:05:07Z");

    for (int levels : {257, 300000}) {
        SCOPED_TRACE(levels);
        const std::string deep = Nested(levels);
        SetPacket(doc.get(), deep);
        try {
            Property(doc.get(), kFoo, "Bar");
            ADD_FAILURE() << "the property read took the packet";
        } catch (const HostError& e) {
            EXPECT_EQ(e.code(), ErrPdfDamaged) << e.what();
        }
        try {
            SetProperty(doc.get(), kXmp, "xmp", "CreateDate", "2024-01-31T09:05:07Z");
            ADD_FAILURE() << "the property write took the packet";
        } catch (const HostError& e) {
            EXPECT_EQ(e.code(), ErrPdfDamaged) << e.what();
        }
        EXPECT_EQ(TakeText(Metadata().DocGetXAPMetadata(doc.get())), deep);
    }

    // Unclosed elements nest as deeply while the parser builds its tree.
    std::string unclosed = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">";
    for (int i = 0; i < 300000; ++i)
        unclosed += "<a>";
    SetPacket(doc.get(), unclosed);
    EXPECT_THROW(Property(doc.get(), kFoo, "Bar"), HostError);
}
