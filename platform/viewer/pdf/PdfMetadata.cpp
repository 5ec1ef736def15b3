// XMP metadata of documents and objects ("PDMetadata"), kept as the
// document's Metadata stream and edited as an XML tree.

#include "PdfModel.h"
#include "PdfTables.h"

#include <qpdf/Buffer.hh>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace hostsdk;

namespace viewerpdf {
namespace {

const char* const kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const char* const kXmp = "http://ns.adobe.com/xap/1.0/";
const char* const kXmpMM = "http://ns.adobe.com/xap/1.0/mm/";

DocumentRec& DocRef(PDDoc doc)
{
    Require(doc != nullptr, ErrPdfBadParameter, "no document");
    return *doc;
}

std::string StreamText(QPDFObjectHandle stream)
{
    auto buf = stream.getStreamData(qpdf_dl_generalized);
    return std::string(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
}

// Packet bytes (UTF-8, or UTF-16 with a byte-order mark) as UTF-16.
std::u16string PacketToText(const std::string& bytes)
{
    if (bytes.size() >= 2 && ((bytes[0] == '\xFE' && bytes[1] == '\xFF') || (bytes[0] == '\xFF' && bytes[1] == '\xFE'))) {
        const bool big = bytes[0] == '\xFE';
        std::u16string out;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto hi = static_cast<unsigned char>(bytes[big ? i : i + 1]);
            const auto lo = static_cast<unsigned char>(bytes[big ? i + 1 : i]);
            out += static_cast<char16_t>((hi << 8) | lo);
        }
        return out;
    }
    return Utf8ToUtf16(bytes);
}

QPDFObjectHandle MetadataStreamOf(QPDFObjectHandle obj)
{
    QPDFObjectHandle dict = obj.isStream() ? obj.getDict() : obj;
    if (!dict.isDictionary())
        return QPDFObjectHandle::newNull();
    auto md = dict.getKey("/Metadata");
    return md.isStream() ? md : QPDFObjectHandle::newNull();
}

// The wrapper the store puts around a packet that comes without one, and
// takes off again when the whole packet is read, so that a packet read is
// the packet written.
const char* const kWrapperHead = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
const char* const kWrapperTail = "\n<?xpacket end=\"w\"?>";

// Packets of source documents are outside input; the tree built of one and
// its freeing recurse once per level, so deeper nesting is refused, at the
// bound the engine's own reader keeps.
constexpr int kMaxNesting = 256;

bool StartsWithAt(const std::string& text, size_t at, const char* part)
{
    return text.compare(at, std::strlen(part), part) == 0;
}

// Where the packet proper begins: after a UTF-8 byte-order mark and an XML
// declaration, both of which must stay in front of anything else.
size_t PrologueEnd(const std::string& packet)
{
    size_t at = StartsWithAt(packet, 0, "\xEF\xBB\xBF") ? 3 : 0;
    if (StartsWithAt(packet, at, "<?xml") && packet.size() > at + 5 &&
        std::isspace(static_cast<unsigned char>(packet[at + 5]))) {
        const auto end = packet.find("?>", at);
        if (end != std::string::npos)
            at = end + 2;
    }
    return at;
}

std::string Wrapped(const std::string& packet)
{
    if (packet.find("<?xpacket begin") != std::string::npos)
        return packet;
    const size_t body = PrologueEnd(packet);
    return packet.substr(0, body) + kWrapperHead + packet.substr(body) + kWrapperTail;
}

// The stored packet without the wrapper the store added. (A packet handed
// over in exactly the store's own wrapper also comes back without it; its
// XML is the same.)
std::string Unwrapped(const std::string& stored)
{
    const size_t body = PrologueEnd(stored);
    const size_t head = std::strlen(kWrapperHead);
    const size_t tail = std::strlen(kWrapperTail);
    if (stored.size() < body + head + tail || !StartsWithAt(stored, body, kWrapperHead) ||
        stored.compare(stored.size() - tail, tail, kWrapperTail) != 0)
        return stored;
    return stored.substr(0, body) + stored.substr(body + head, stored.size() - body - head - tail);
}

void StoreMetadata(QPDF& q, QPDFObjectHandle owner, const std::string& utf8)
{
    QPDFObjectHandle dict = owner.isStream() ? owner.getDict() : owner;
    Require(dict.isDictionary(), ErrPdfBadObject, "metadata belongs to a dictionary or a stream");
    auto stream = q.newStream(Wrapped(utf8));
    stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    dict.replaceKey("/Metadata", stream);
}

// The text the XML parser gets of a packet: the bytes are UTF-8 whatever a
// declaration says, and processing instructions before the root element
// (the declaration, the wrapper's head) and the wrapper's tail are cut.
std::string XmlBody(const std::string& utf8)
{
    size_t at = StartsWithAt(utf8, 0, "\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (at < utf8.size() && std::isspace(static_cast<unsigned char>(utf8[at])))
            ++at;
        if (!StartsWithAt(utf8, at, "<?"))
            break;
        const auto end = utf8.find("?>", at);
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    std::string body = utf8.substr(at);
    const auto tail = body.rfind("<?xpacket end");
    if (tail != std::string::npos) {
        const auto end = body.find("?>", tail);
        if (end != std::string::npos && body.find_first_not_of(" \t\r\n", end + 2) == std::string::npos)
            body.erase(tail);
    }
    return body;
}

struct NestingMeasure {
    XML_Parser parser = nullptr;
    int depth = 0;
    bool tooDeep = false;
};

void XMLCALL OnNestingStart(void* data, const XML_Char*, const XML_Char**)
{
    auto* m = static_cast<NestingMeasure*>(data);
    if (++m->depth > kMaxNesting) {
        m->tooDeep = true;
        XML_StopParser(m->parser, XML_FALSE);
    }
}

void XMLCALL OnNestingEnd(void* data, const XML_Char*)
{
    --static_cast<NestingMeasure*>(data)->depth;
}

struct ExpatDeleter {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

// True when the elements nest deeper than the bound; measured by a pass
// that builds nothing, before the tree is built.
bool NestsTooDeeply(const std::string& body)
{
    std::unique_ptr<XML_ParserStruct, ExpatDeleter> parser(XML_ParserCreate("UTF-8"));
    Require(parser != nullptr, ErrPdfGeneral, "no memory for the XML parser");
    NestingMeasure m;
    m.parser = parser.get();
    XML_SetUserData(parser.get(), &m);
    XML_SetElementHandler(parser.get(), OnNestingStart, OnNestingEnd);
    // In pieces, as expat takes an int length.
    const size_t step = size_t(1) << 24;
    size_t at = 0;
    for (;;) {
        const size_t n = std::min(step, body.size() - at);
        const bool last = at + n == body.size();
        if (XML_Parse(parser.get(), body.data() + at, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) !=
                XML_STATUS_OK ||
            last)
            break;
        at += n;
    }
    return m.tooDeep;
}

// The XML tree of a packet; null when it does not parse. A packet nested
// beyond the bound is damaged metadata.
std::unique_ptr<wxXmlDocument> Parse(const std::string& utf8)
{
    const std::string body = XmlBody(utf8);
    Require(!NestsTooDeeply(body), ErrPdfDamaged,
            "the metadata is damaged: its elements nest deeper than " + std::to_string(kMaxNesting) +
                " levels");
    wxMemoryInputStream in(body.data(), body.size());
    auto doc = std::make_unique<wxXmlDocument>();
    wxLogNull quiet;
    if (!doc->Load(in, "UTF-8") || doc->GetRoot() == nullptr)
        return nullptr;
    return doc;
}

std::string Serialise(wxXmlDocument& doc)
{
    wxMemoryOutputStream out;
    doc.Save(out, 1);
    std::string text(out.GetLength(), '\0');
    out.CopyTo(text.data(), text.size());
    if (text.compare(0, 5, "<?xml") == 0) {
        auto end = text.find("?>");
        if (end != std::string::npos) {
            text.erase(0, end + 2);
            while (!text.empty() && (text[0] == '\n' || text[0] == '\r'))
                text.erase(0, 1);
        }
    }
    return text;
}

wxString U(const char* s) { return wxString::FromUTF8(s); }

// The prefixes bound to `uri` on the node and its ancestors.
std::vector<wxString> PrefixesFor(wxXmlNode* node, const wxString& uri)
{
    std::vector<wxString> out;
    for (wxXmlNode* n = node; n != nullptr; n = n->GetParent())
        for (wxXmlAttribute* a = n->GetAttributes(); a != nullptr; a = a->GetNext())
            if (a->GetName().StartsWith("xmlns:") && a->GetValue() == uri)
                out.push_back(a->GetName().Mid(6));
    return out;
}

void CollectDescriptions(wxXmlNode* node, std::vector<wxXmlNode*>& out)
{
    for (wxXmlNode* c = node ? node->GetChildren() : nullptr; c != nullptr; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (c->GetName() == "rdf:Description")
            out.push_back(c);
        else
            CollectDescriptions(c, out);
    }
}

wxXmlNode* FirstElement(wxXmlNode* node)
{
    for (wxXmlNode* c = node ? node->GetChildren() : nullptr; c != nullptr; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE)
            return c;
    return nullptr;
}

// The text of a simple property, or of the first item of an rdf:Alt, Seq
// or Bag.
wxString ValueOf(wxXmlNode* prop)
{
    if (wxXmlNode* inner = FirstElement(prop)) {
        if (inner->GetName() == "rdf:Alt" || inner->GetName() == "rdf:Seq" || inner->GetName() == "rdf:Bag")
            if (wxXmlNode* li = FirstElement(inner))
                return li->GetNodeContent();
        return wxString();
    }
    return prop->GetNodeContent();
}

void SetValueOf(wxXmlNode* prop, const wxString& value)
{
    wxXmlNode* target = prop;
    if (wxXmlNode* inner = FirstElement(prop)) {
        if (wxXmlNode* li = FirstElement(inner))
            target = li;
    }
    while (wxXmlNode* c = target->GetChildren()) {
        target->RemoveChild(c);
        delete c;
    }
    target->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "", value));
}

struct Found {
    wxXmlNode* element = nullptr;
    wxXmlNode* attrOwner = nullptr;
    wxString attrName;
};

Found FindProperty(wxXmlDocument& doc, const wxString& uri, const wxString& name)
{
    Found f;
    std::vector<wxXmlNode*> descriptions;
    CollectDescriptions(doc.GetRoot(), descriptions);
    for (wxXmlNode* d : descriptions) {
        for (const wxString& prefix : PrefixesFor(d, uri)) {
            const wxString qname = prefix + ":" + name;
            if (d->HasAttribute(qname)) {
                f.attrOwner = d;
                f.attrName = qname;
                return f;
            }
            for (wxXmlNode* c = d->GetChildren(); c != nullptr; c = c->GetNext())
                if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == qname) {
                    f.element = c;
                    return f;
                }
        }
    }
    return f;
}

std::string Skeleton()
{
    return std::string("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"") + kRdf +
           "\"></rdf:RDF></x:xmpmeta>";
}

std::string CurrentPacket(QPDFObjectHandle owner)
{
    auto md = MetadataStreamOf(owner);
    return md.isStream() ? Unwrapped(StreamText(md)) : std::string();
}

// The owner's packet parsed, or an empty one.
std::unique_ptr<wxXmlDocument> PacketOf(QPDFObjectHandle owner)
{
    std::string packet = CurrentPacket(owner);
    auto doc = packet.empty() ? nullptr : Parse(Utf16ToUtf8(PacketToText(packet)));
    if (!doc)
        doc = Parse(Skeleton());
    Require(doc != nullptr, ErrPdfGeneral, "cannot build a metadata packet");
    return doc;
}

// Sets the property in a parsed packet: its attribute or element when it has
// one, else a new element in the description of its namespace.
void SetPropertyIn(wxXmlDocument& packet, const char* uri, const char* prefix, const char* name,
                   const std::u16string& value)
{
    Require(uri && *uri && prefix && *prefix && name && *name, ErrPdfBadParameter,
            "a property needs a namespace, a prefix and a name");
    const wxString v = wxString::FromUTF8(Utf16ToUtf8(value));
    Found f = FindProperty(packet, U(uri), U(name));
    if (f.attrOwner != nullptr) {
        f.attrOwner->DeleteAttribute(f.attrName);
        f.attrOwner->AddAttribute(f.attrName, v);
    } else if (f.element != nullptr) {
        SetValueOf(f.element, v);
    } else {
        std::vector<wxXmlNode*> descriptions;
        CollectDescriptions(packet.GetRoot(), descriptions);
        wxXmlNode* host = nullptr;
        wxString usePrefix = U(prefix);
        for (wxXmlNode* d : descriptions) {
            auto prefixes = PrefixesFor(d, U(uri));
            if (!prefixes.empty()) {
                host = d;
                usePrefix = prefixes.front();
                break;
            }
        }
        if (host == nullptr) {
            wxXmlNode* rdf = packet.GetRoot()->GetName() == "rdf:RDF" ? packet.GetRoot() : nullptr;
            for (wxXmlNode* c = packet.GetRoot()->GetChildren(); rdf == nullptr && c; c = c->GetNext())
                if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == "rdf:RDF")
                    rdf = c;
            Require(rdf != nullptr, ErrPdfBadObject, "the metadata packet has no rdf:RDF");
            host = new wxXmlNode(rdf, wxXML_ELEMENT_NODE, "rdf:Description");
            host->AddAttribute("rdf:about", "");
            host->AddAttribute("xmlns:" + usePrefix, U(uri));
        }
        auto* prop = new wxXmlNode(host, wxXML_ELEMENT_NODE, usePrefix + ":" + U(name));
        prop->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "", v));
    }
}

void SetProperty(QPDF& q, QPDFObjectHandle owner, const char* uri, const char* prefix, const char* name,
                 const std::u16string& value)
{
    auto doc = PacketOf(owner);
    SetPropertyIn(*doc, uri, prefix, name, value);
    StoreMetadata(q, owner, Serialise(*doc));
}

std::string NowUtc()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string NewUuid()
{
    std::random_device rd;
    std::mt19937_64 gen((uint64_t(rd()) << 32) ^ rd());
    uint64_t a = gen(), b = gen();
    a = (a & ~0xF000ull) | 0x4000ull;                     // version 4
    b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull; // variant 1
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", unsigned(a >> 32), unsigned((a >> 16) & 0xFFFF),
                  unsigned(a & 0xFFFF), unsigned(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return std::string("uuid:") + buf;
}

ASText NewText(const std::u16string& t)
{
    return new HostTextRec{t};
}

const PDMetadataTable kMetadata = {
    /*DocGetXAPMetadata*/
    [](PDDoc doc) -> ASText {
        return Guarded([&]() -> ASText {
            auto packet = CurrentPacket(DocRef(doc).cos.qpdf->getRoot());
            return packet.empty() ? nullptr : NewText(PacketToText(packet));
        });
    },
    /*DocSetXAPMetadata*/
    [](PDDoc doc, ASText packet) {
        Guarded([&] {
            auto& d = DocRef(doc);
            Require(packet != nullptr, ErrPdfBadParameter, "no packet");
            StoreMetadata(*d.cos.qpdf, d.cos.qpdf->getRoot(), Utf16ToUtf8(packet->text));
            d.Touch();
        });
    },
    /*DocGetXAPMetadataProperty*/
    [](PDDoc doc, const char* uri, const char* name) -> ASText {
        return Guarded([&] {
            auto packet = CurrentPacket(DocRef(doc).cos.qpdf->getRoot());
            auto xml = packet.empty() ? nullptr : Parse(Utf16ToUtf8(PacketToText(packet)));
            if (!xml || !uri || !name)
                return NewText(u"");
            Found f = FindProperty(*xml, U(uri), U(name));
            wxString v;
            if (f.attrOwner)
                v = f.attrOwner->GetAttribute(f.attrName);
            else if (f.element)
                v = ValueOf(f.element);
            return NewText(Utf8ToUtf16(std::string(v.ToUTF8().data())));
        });
    },
    /*DocSetXAPMetadataProperty*/
    [](PDDoc doc, const char* uri, const char* prefix, const char* name, ASText value) {
        Guarded([&] {
            auto& d = DocRef(doc);
            SetProperty(*d.cos.qpdf, d.cos.qpdf->getRoot(), uri, prefix, name, value ? value->text : u"");
            d.Touch();
        });
    },
    /*CosObjGetXAPMetadata*/
    [](CosObj obj) -> ASText {
        return Guarded([&]() -> ASText {
            if (obj == nullptr)
                return nullptr;
            auto packet = CurrentPacket(obj->obj);
            return packet.empty() ? nullptr : NewText(PacketToText(packet));
        });
    },
    /*CosObjSetXAPMetadata*/
    [](CosObj obj, ASText packet) {
        Guarded([&] {
            Require(obj != nullptr && packet != nullptr, ErrPdfBadParameter, "no object or packet");
            StoreMetadata(*obj->doc->qpdf, obj->obj, Utf16ToUtf8(packet->text));
        });
    },
};

} // namespace

// A new document starts with the ids and dates the viewer gives it.
void GiveNewDocumentMetadata(QPDF& q)
{
    // Every export's output starts here: the packet is parsed and written
    // once for its five properties, not once each.
    const std::string now = NowUtc();
    const auto root = q.getRoot();
    auto doc = PacketOf(root);
    SetPropertyIn(*doc, kXmp, "xmp", "CreateDate", Utf8ToUtf16(now));
    SetPropertyIn(*doc, kXmp, "xmp", "ModifyDate", Utf8ToUtf16(now));
    SetPropertyIn(*doc, kXmp, "xmp", "MetadataDate", Utf8ToUtf16(now));
    SetPropertyIn(*doc, kXmpMM, "xmpMM", "DocumentID", Utf8ToUtf16(NewUuid()));
    SetPropertyIn(*doc, kXmpMM, "xmpMM", "InstanceID", Utf8ToUtf16(NewUuid()));
    StoreMetadata(q, root, Serialise(*doc));
}

const PDMetadataTable& MetadataTable() { return kMetadata; }

} // namespace viewerpdf
