// PDF objects ("Cos") over qpdf object handles.

#include "PdfModel.h"
#include "PdfTables.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QUtil.hh>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

using namespace hostsdk;

namespace hostsdk {

// Reads the stream's bytes into data the first time they are wanted. StmRead and StmGetLength call
// it before they look at data, and NewStream calls it only when it cannot hand the source over
// unread, so opening a stream costs no read.
void HostStreamRec::Load()
{
    if (loaded)
        return;
    loaded = true;
    // Decoding stops at the generalized filters such as Flate and LZW. qpdf throws for one beyond
    // them, such as DCT, so the data of a photograph can be had only raw, with decoded unset.
    auto buf = decoded ? source.getStreamData(qpdf_dl_generalized) : source.getRawStreamData();
    data.assign(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
}

} // namespace hostsdk

namespace viewerpdf {

namespace {

// Demands the document as well as the object, because callers go on to use obj->doc to wrap
// results and to keep strings.
CosObjRec& ObjRef(CosObj obj)
{
    Require(obj != nullptr && obj->doc != nullptr, ErrPdfBadParameter, "no object");
    return *obj;
}

CosDocRec& DocRef(CosDoc doc)
{
    Require(doc != nullptr, ErrPdfBadParameter, "no document");
    return *doc;
}

// A null CosObj stands for the PDF null. DictPut with a null value therefore leaves the key
// unknown, since qpdf treats a null entry as an absent one.
QPDFObjectHandle Handle(CosObj obj)
{
    return obj == nullptr ? QPDFObjectHandle::newNull() : obj->obj;
}

// The qpdf tests look through a reference, so an indirect object reports the type of what it
// refers to. Whatever passes none of the tests counts as CosNull, as does a reference to an object
// that does not exist.
int32_t TypeOf(QPDFObjectHandle h)
{
    if (h.isInteger())
        return CosInteger;
    if (h.isReal())
        return CosReal;
    if (h.isBool())
        return CosBoolean;
    if (h.isName())
        return CosName;
    if (h.isString())
        return CosString;
    if (h.isStream())
        return CosStream;
    if (h.isDictionary())
        return CosDict;
    if (h.isArray())
        return CosArray;
    return CosNull;
}

// An indirect object gets its own number in the document and the handle returned refers to it. A
// direct one reaches the file only through the container it is put into.
QPDFObjectHandle Maybe(CosDocRec& doc, bool indirect, QPDFObjectHandle h)
{
    return indirect ? doc.qpdf->makeIndirectObject(h) : h;
}

// The block comes from malloc and belongs to the caller. It has one byte more than the string for
// a closing zero, so "abc" takes 4 bytes; a PDF string may hold zero bytes itself, which is why
// StringBytesCopy also reports the length.
char* MallocBytes(const std::string& s)
{
    auto* out = static_cast<char*>(std::malloc(s.size() + 1));
    if (out == nullptr)
        Fail(ErrPdfGeneral, "out of memory");
    std::memcpy(out, s.data(), s.size());
    out[s.size()] = 0;
    return out;
}

// The dictionary of a dictionary or a stream.
QPDFObjectHandle DictOf(CosObj obj)
{
    // The handle returned shares its object with obj, so a replaceKey or removeKey on it changes
    // the document and not a copy.
    QPDFObjectHandle& h = ObjRef(obj).obj;
    if (h.isStream())
        return h.getDict();
    // The message keeps at most 80 characters of the object, since a large array would otherwise
    // be written out in full.
    if (!h.isDictionary())
        Fail(ErrPdfBadObject, "not a dictionary: " + h.unparse().substr(0, 80));
    return h;
}

// Shares the object as DictOf does: appending to or erasing from the result changes the array in
// place.
QPDFObjectHandle ArrayOf(CosObj obj)
{
    QPDFObjectHandle& h = ObjRef(obj).obj;
    if (!h.isArray())
        Fail(ErrPdfBadObject, "not an array: " + h.unparse().substr(0, 80));
    return h;
}

QPDFObjectHandle StreamOf(CosObj obj)
{
    QPDFObjectHandle& h = ObjRef(obj).obj;
    if (!h.isStream())
        Fail(ErrPdfBadObject, "not a stream: " + h.unparse().substr(0, 80));
    return h;
}

// Looks only at the type of a, so the caller must have found both types equal first, as ObjEqual
// does.
bool ScalarEqual(QPDFObjectHandle a, QPDFObjectHandle b)
{
    switch (TypeOf(a)) {
    case CosNull:
        return true;
    case CosInteger:
        return a.getIntValue() == b.getIntValue();
    // Compares values and not their spelling: 1.5 and 1.50 are equal. The integer 1 and the real
    // 1.0 never meet here, because ObjEqual has already told them apart by type.
    case CosReal:
        return a.getNumericValue() == b.getNumericValue();
    case CosBoolean:
        return a.getBoolValue() == b.getBoolValue();
    case CosName:
        return a.getName() == b.getName();
    case CosString:
        return a.getStringValue() == b.getStringValue();
    // Containers are not compared here; ObjEqual settles them by identity.
    default:
        return false;
    }
}

// A copy within one document; indirect objects are copied too when deep.
QPDFObjectHandle CopyWithin(QPDF& q, QPDFObjectHandle h, bool deep, bool top,
                            std::map<QPDFObjGen, QPDFObjectHandle>& done)
{
    // top marks the object the caller asked for, which is copied even when it is indirect. Below
    // it, a shallow copy keeps references as they are, so both copies point at the same children.
    if (h.isIndirect() && !top) {
        if (!deep)
            return h;
        // done maps each source object to its copy. An object reached twice is copied once, and a
        // loop of references ends here.
        auto it = done.find(h.getObjGen());
        if (it != done.end())
            return it->second;
    }
    if (h.isStream()) {
        // copyStream gives a new stream in the same document with a dictionary of its own, so the
        // entries can be replaced below without touching the source.
        auto copy = h.copyStream();
        done[h.getObjGen()] = copy;
        auto dict = copy.getDict();
        for (const auto& key : dict.getKeys())
            dict.replaceKey(key, CopyWithin(q, dict.getKey(key), deep, false, done));
        return copy;
    }
    QPDFObjectHandle copy;
    if (h.isDictionary()) {
        copy = QPDFObjectHandle::newDictionary();
        // The copy is entered in done while still empty, before its children are visited. If 5 0
        // holds 6 0 and the /Parent of 6 0 is 5 0, the copy of 6 0 finds the new object here and
        // points back to it; entered later, the recursion would not end.
        if (h.isIndirect() && deep)
            copy = done[h.getObjGen()] = q.makeIndirectObject(copy);
        for (const auto& key : h.getKeys())
            copy.replaceKey(key, CopyWithin(q, h.getKey(key), deep, false, done));
    } else if (h.isArray()) {
        copy = QPDFObjectHandle::newArray();
        // Entered before its items for the same reason as a dictionary: an item may lead back to
        // this array.
        if (h.isIndirect() && deep)
            copy = done[h.getObjGen()] = q.makeIndirectObject(copy);
        const int n = h.getArrayNItems();
        for (int i = 0; i < n; ++i)
            copy.appendItem(CopyWithin(q, h.getArrayItem(i), deep, false, done));
    } else {
        // The handle of an indirect scalar is still a reference, so shallowCopy is needed to get
        // its value as a direct object. With deep set that value then becomes a new indirect
        // object.
        copy = h.isIndirect() ? h.shallowCopy() : h;
        if (h.isIndirect() && deep)
            copy = done[h.getObjGen()] = q.makeIndirectObject(copy);
    }
    return copy;
}

// A copy into another document: indirect objects go through qpdf's foreign
// copying, which copies each source object once per destination. A node of
// the source's page tree is never copied: it would carry the whole source
// along, and qpdf, which does not cross into a page tree, answers one asked
// for directly with an empty handle that the output would keep until it is
// freed. It becomes a null, as qpdf makes of one met further down, and so
// does anything else qpdf declines to copy.
QPDFObjectHandle CopyForeign(QPDF& dest, QPDFObjectHandle h)
{
    if (h.isIndirect()) {
        if (h.isPagesObject())
            return QPDFObjectHandle::newNull();
        QPDFObjectHandle copy = dest.copyForeignObject(h);
        return copy.isInitialized() ? copy : QPDFObjectHandle::newNull();
    }
    // qpdf's foreign copying takes only indirect objects, so a direct container is rebuilt by hand
    // and each reference inside it goes through the branch above. Streams need no branch of their
    // own, being always indirect.
    if (h.isDictionary()) {
        auto copy = QPDFObjectHandle::newDictionary();
        for (const auto& key : h.getKeys())
            copy.replaceKey(key, CopyForeign(dest, h.getKey(key)));
        return copy;
    }
    if (h.isArray()) {
        auto copy = QPDFObjectHandle::newArray();
        const int n = h.getArrayNItems();
        for (int i = 0; i < n; ++i)
            copy.appendItem(CopyForeign(dest, h.getArrayItem(i)));
        return copy;
    }
    return h.isNull() ? QPDFObjectHandle::newNull() : h.shallowCopy();
}

// Pipes a source stream's stored bytes into a new stream when the document
// is written, so the data never sits in memory as a whole.
class RawCopyProvider : public QPDFObjectHandle::StreamDataProvider {
public:
    // Holding the source QPDF keeps the stream readable until the destination is written, even if
    // the source document has been closed by then. The false tells qpdf to call the form of
    // provideStreamData without retry flags, which is the one overridden here.
    RawCopyProvider(std::shared_ptr<QPDF> source, QPDFObjectHandle stream)
        : StreamDataProvider(false), m_source(std::move(source)), m_stream(stream) {}
    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override
    {
        // qpdf reports a stream it cannot read as a warning and a false
        // result; a saved file must not carry the stream cut short.
        bool filtered = false;
        // With qpdf_dl_none and no encoding flags the bytes pass through exactly as stored, so the
        // /Filter and /DecodeParms given to the new stream must be those that describe them.
        if (!m_stream.pipeStreamData(pipeline, &filtered, 0, qpdf_dl_none, false, false))
            throw std::runtime_error("cannot read the data of object " + m_stream.getObjGen().unparse(' ') + " of " +
                                     (m_source && !m_source->getFilename().empty() ? m_source->getFilename()
                                                                                   : std::string("a source document")));
    }

private:
    std::shared_ptr<QPDF> m_source;
    QPDFObjectHandle m_stream;
};

// A save rewrites a stream's data: it decodes what its filters allow and
// compresses the result. Data stored with a filter it does not decode (a
// photograph's DCT, JPX, JBIG2, CCITT) it first tries so, finds it cannot,
// and reads the data again to write it as stored; with the linearised
// save's three passes an image's bytes were read six times. Marking such a
// stream to be written as stored skips the failed attempt: the same bytes
// reach the file, read once a pass. qpdf answers the question from the
// stream's dictionary alone when given no pipeline.
void KeepStoredIfNotReencodable(QPDFObjectHandle stream, QPDFObjectHandle filter, QPDFObjectHandle parms)
{
    // Stored without a filter, or with Flate and no parameters (most page
    // contents), qpdf decodes it always: not worth asking.
    if (parms.isNull() && (filter.isNull() || filter.isNameAndEquals("/FlateDecode")))
        return;
    // The null pipeline makes this a question only. A DCT image answers false and is kept as
    // stored; Flate data with a PNG predictor answers true and stays open to being compressed
    // again. Warnings are suppressed, as a refusal is an expected answer.
    if (!stream.pipeStreamData(nullptr, qpdf_ef_compress, qpdf_dl_generalized, true, false))
        stream.setFilterOnWrite(false);
}

HostStreamRec& StmRef(ASStm stm)
{
    Require(stm != nullptr, ErrPdfBadParameter, "no stream");
    return *stm;
}

// The entries are matched to the fields of CosTable by position alone, so their order must follow
// that struct. The lambdas capture nothing, which lets them become plain function pointers.
const CosTable kCos = {
    /*ObjGetDoc*/ [](CosObj obj) -> CosDoc { return obj ? obj->doc : nullptr; },
    /*ObjGetType*/
    [](CosObj obj) -> int32_t { return Guarded([&] { return obj ? TypeOf(obj->obj) : CosNull; }); },
    /*ObjEqual*/
    [](CosObj a, CosObj b) -> bool {
        // Indirect objects are equal only when they are the same numbered object of the same
        // document. An indirect 7 and a direct 7 are therefore different, though their values
        // agree.
        return Guarded([&] {
            QPDFObjectHandle ha = Handle(a), hb = Handle(b);
            if (ha.isIndirect() || hb.isIndirect())
                return ha.isIndirect() && hb.isIndirect() && ha.getOwningQPDF() == hb.getOwningQPDF() &&
                       ha.getObjGen() == hb.getObjGen();
            if (TypeOf(ha) != TypeOf(hb))
                return false;
            if (ha.isScalar() || ha.isNull())
                return ScalarEqual(ha, hb);
            // Direct containers are equal only when both handles share one object: two arrays
            // built separately as [1 2] are not.
            return ha.isSameObjectAs(hb);
        });
    },
    /*ObjIsIndirect*/ [](CosObj obj) -> bool { return obj != nullptr && obj->obj.isIndirect(); },
    /*ObjGetID*/
    [](CosObj obj) -> int32_t { return obj && obj->obj.isIndirect() ? obj->obj.getObjectID() : 0; },
    /*ObjGetGeneration*/
    [](CosObj obj) -> int32_t { return obj && obj->obj.isIndirect() ? obj->obj.getGeneration() : 0; },
    /*ObjCopy*/
    [](CosObj source, CosDoc dest, bool deep) -> CosObj {
        return Guarded([&] {
            auto& d = DocRef(dest);
            QPDFObjectHandle h = Handle(source);
            QPDF* owner = h.getOwningQPDF();
            // An object of another document takes the foreign route whatever deep says, because a
            // reference into the source's numbering would mean nothing in the destination.
            if (owner != nullptr && owner != d.qpdf.get())
                return d.Wrap(CopyForeign(*d.qpdf, h));
            std::map<QPDFObjGen, QPDFObjectHandle> done;
            auto copy = CopyWithin(*d.qpdf, h, deep, true, done);
            // A one-level copy of an indirect container is a new direct one.
            return d.Wrap(copy);
        });
    },
    /*ObjDestroy*/
    [](CosObj obj) {
        Guarded([&] {
            // The number stays in use and now holds null, so references to it elsewhere stay valid
            // and read as null. A direct object is left alone, since it has no number to replace.
            if (obj != nullptr && obj->obj.isIndirect())
                obj->doc->qpdf->replaceObject(obj->obj.getObjGen(), QPDFObjectHandle::newNull());
        });
    },

    /*NewNull*/ [](CosDoc doc) -> CosObj { return Guarded([&] { return DocRef(doc).Wrap(QPDFObjectHandle::newNull()); }); },
    /*NewInteger*/
    [](CosDoc doc, bool indirect, int32_t v) -> CosObj {
        return Guarded([&] {
            auto& d = DocRef(doc);
            // An indirect number is made anew on each call because it needs an object number of
            // its own; a direct one is taken from the document's numbers.
            return d.Wrap(indirect ? Maybe(d, true, QPDFObjectHandle::newInteger(v)) : d.numbers.Integer(v));
        });
    },
    /*NewFixed*/
    [](CosDoc doc, bool indirect, Fixed v) -> CosObj {
        return Guarded([&] {
            auto& d = DocRef(doc);
            return d.Wrap(indirect ? Maybe(d, true, RealObject(FromFixed(v))) : d.numbers.FixedReal(v));
        });
    },
    /*NewReal*/
    [](CosDoc doc, bool indirect, double v) -> CosObj {
        return Guarded([&] {
            // PDF has no way to write infinity or NaN, so they are refused before an object is
            // made.
            Require(std::isfinite(v), ErrPdfBadParameter, "a number that is not finite");
            auto& d = DocRef(doc);
            return d.Wrap(indirect ? Maybe(d, true, RealObject(v)) : d.numbers.Real(v));
        });
    },
    /*NewBoolean*/
    [](CosDoc doc, bool indirect, bool v) -> CosObj {
        return Guarded([&] { return DocRef(doc).Wrap(Maybe(*doc, indirect, QPDFObjectHandle::newBool(v))); });
    },
    /*NewName*/
    [](CosDoc doc, bool indirect, const char* name) -> CosObj {
        return Guarded([&] {
            auto& d = DocRef(doc);
            return indirect ? d.Wrap(Maybe(d, true, QPDFObjectHandle::newName(PdfName(name)))) : d.Name(PdfName(name));
        });
    },
    /*NewString*/
    [](CosDoc doc, bool indirect, const char* bytes, int32_t length) -> CosObj {
        return Guarded([&] {
            // A negative length means zero-terminated text: -1 with "abc" gives 3 bytes. A length
            // of zero or more is taken as it is, so the string may contain zero bytes. Null bytes
            // give an empty string, whatever the length.
            std::string s = bytes ? std::string(bytes, length < 0 ? std::strlen(bytes) : size_t(length)) : "";
            return DocRef(doc).Wrap(Maybe(*doc, indirect, QPDFObjectHandle::newString(s)));
        });
    },
    /*NewArray*/
    [](CosDoc doc, bool indirect, int32_t) -> CosObj {
        return Guarded([&] { return DocRef(doc).Wrap(Maybe(*doc, indirect, QPDFObjectHandle::newArray())); });
    },
    /*NewDict*/
    [](CosDoc doc, bool indirect, int32_t) -> CosObj {
        return Guarded([&] { return DocRef(doc).Wrap(Maybe(*doc, indirect, QPDFObjectHandle::newDictionary())); });
    },
    /*NewStream*/
    [](CosDoc doc, bool, ASStm data, int64_t start, bool dataIsDecoded, CosObj attributes, CosObj,
       int64_t length) -> CosObj {
        // The data takes one of two routes. A source stream that is wanted whole and raw is
        // attached unread and piped across at the save; anything else is loaded and the part asked
        // for is copied.
        return Guarded([&] {
            auto& d = DocRef(doc);
            auto& stm = StmRef(data);
            Require(start >= 0, ErrPdfBadParameter, "negative stream offset");
            auto stream = QPDFObjectHandle::newStream(d.qpdf.get());
            // The new stream's own empty dictionary takes the entries.
            auto dict = stream.getDict();
            QPDFObjectHandle attrs = Handle(attributes);
            // The attributes may be given as a stream, in which case its dictionary serves.
            // /Length is left out below because qpdf derives it from the data.
            if (attrs.isStream())
                attrs = attrs.getDict();
            if (attrs.isDictionary())
                for (const auto& key : attrs.getKeys())
                    if (key != "/Length")
                        dict.replaceKey(key, attrs.getKey(key));
            // Asked before taken: qpdf makes an object for a key it lacks.
            QPDFObjectHandle filter;
            QPDFObjectHandle parms;
            // Entries copied from an encoded stream would describe filters that decoded bytes no
            // longer have, and a reader would try to undo them.
            if (dataIsDecoded) {
                dict.removeKey("/Filter");
                dict.removeKey("/DecodeParms");
            } else {
                if (dict.hasKey("/Filter"))
                    filter = dict.getKey("/Filter");
                if (dict.hasKey("/DecodeParms"))
                    parms = dict.getKey("/DecodeParms");
            }
            // Both become a real null when nothing was found, since KeepStoredIfNotReencodable
            // calls isNull on them and an empty handle is not a null object.
            if (!filter.isInitialized())
                filter = QPDFObjectHandle::newNull();
            if (!parms.isInitialized())
                parms = QPDFObjectHandle::newNull();

            bool whole = false;
            // Only a stream of raw bytes that nobody has read from, wanted from its beginning, can
            // be passed on unread. One earlier StmRead or StmGetLength sets loaded and sends the
            // data down the copying route.
            if (!stm.loaded && !stm.decoded && start == 0 && stm.pos == 0) {
                auto lenObj = stm.source.getDict().getKey("/Length");
                // With a source /Length of 5000, a length of 5000 or -1 asks for the whole; 4999
                // asks for a part, which has to be cut from loaded data.
                whole = length < 0 || (lenObj.isInteger() && lenObj.getIntValue() == length);
            }
            if (whole && !dataIsDecoded) {
                auto provider = std::make_shared<RawCopyProvider>(stm.sourceQpdf, stm.source);
                stream.replaceStreamData(provider, filter, parms);
                KeepStoredIfNotReencodable(stream, filter, parms);
            } else {
                stm.Load();
                // Checked only after Load, because the size is not known before. A start equal to
                // the size is allowed and gives an empty stream.
                Require(static_cast<size_t>(start) <= stm.data.size(), ErrPdfBadParameter,
                        "stream offset beyond its data");
                size_t n = stm.data.size() - static_cast<size_t>(start);
                // With 100 bytes and a start of 20, n is 80. A length of 50 lowers it to 50, while
                // 200 or -1 leaves it at 80.
                if (length >= 0 && static_cast<size_t>(length) < n)
                    n = static_cast<size_t>(length);
                stream.replaceStreamData(stm.data.substr(static_cast<size_t>(start), n), filter, parms);
            }
            return d.Wrap(stream);
        });
    },

    /*IntegerValue*/
    [](CosObj obj) -> int32_t {
        return Guarded([&] {
            auto h = ObjRef(obj).obj;
            if (h.isInteger())
                return h.getIntValueAsInt();
            // A real loses its fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
            if (h.isReal())
                return static_cast<int32_t>(h.getNumericValue());
            Fail(ErrPdfBadObject, "not a number");
        });
    },
    /*FixedValue*/
    [](CosObj obj) -> Fixed {
        return Guarded([&] {
            auto h = ObjRef(obj).obj;
            Require(h.isNumber(), ErrPdfBadObject, "not a number");
            return ToFixed(h.getNumericValue());
        });
    },
    /*RealValue*/
    [](CosObj obj) -> double {
        return Guarded([&] {
            auto h = ObjRef(obj).obj;
            Require(h.isNumber(), ErrPdfBadObject, "not a number");
            return h.getNumericValue();
        });
    },
    /*BooleanValue*/
    [](CosObj obj) -> bool {
        return Guarded([&] {
            auto h = ObjRef(obj).obj;
            Require(h.isBool(), ErrPdfBadObject, "not a boolean");
            return h.getBoolValue();
        });
    },
    /*NameValue*/
    [](CosObj obj) -> const char* {
        return Guarded([&] {
            auto& r = ObjRef(obj);
            Require(r.obj.isName(), ErrPdfBadObject, "not a name");
            // Drops the leading slash, so "/Type" comes back as "Type". The text is kept in the
            // document's names, where equal names share an entry; the caller must not free it.
            return r.doc->names.insert(r.obj.getName().substr(1)).first->c_str();
        });
    },
    /*StringValue*/
    [](CosObj obj, int32_t* length) -> const char* {
        return Guarded([&] {
            auto& r = ObjRef(obj);
            Require(r.obj.isString(), ErrPdfBadObject, "not a string");
            // Every call adds an entry to the document's strings and returns a pointer into it, so
            // the text is the document's and not the caller's. Use StringBytesCopy for a copy the
            // caller owns.
            const std::string& text = r.doc->strings.emplace_back(r.obj.getStringValue());
            if (length)
                *length = static_cast<int32_t>(text.size());
            return text.c_str();
        });
    },
    /*StringBytesCopy*/
    [](CosObj obj, int32_t* length) -> char* {
        return Guarded([&] {
            auto& r = ObjRef(obj);
            Require(r.obj.isString(), ErrPdfBadObject, "not a string");
            const std::string s = r.obj.getStringValue();
            if (length)
                *length = static_cast<int32_t>(s.size());
            return MallocBytes(s);
        });
    },

    /*DictGet*/
    [](CosObj dict, const char* key) -> CosObj {
        return Guarded([&] {
            // Asked before taken: qpdf makes an object for a key it lacks.
            auto d = DictOf(dict);
            const std::string k = PdfName(key);
            // A missing key yields the document's null object and is not an error.
            return d.hasKey(k) ? dict->doc->Wrap(d.getKey(k)) : dict->doc->Null();
        });
    },
    /*DictPut*/
    [](CosObj dict, const char* key, CosObj value) {
        Guarded([&] {
            QPDFObjectHandle v = Handle(value);
            QPDF* owner = v.getOwningQPDF();
            // A value owned by another document is refused, since its object number would name
            // something else here. It has to be brought over with ObjCopy first.
            Require(owner == nullptr || owner == dict->doc->qpdf.get(), ErrPdfBadObject,
                    "an object of another document");
            DictOf(dict).replaceKey(PdfName(key), v);
            if (dict->doc->pd)
                dict->doc->pd->Touch();
        });
    },
    /*DictRemove*/
    [](CosObj dict, const char* key) { Guarded([&] { DictOf(dict).removeKey(PdfName(key)); }); },
    /*DictKnown*/
    [](CosObj dict, const char* key) -> bool {
        return Guarded([&] {
            // qpdf's answer already leaves out a key whose value is null.
            return DictOf(dict).hasKey(PdfName(key));
        });
    },
    /*DictLength*/
    [](CosObj dict) -> int32_t {
        // qpdf leaves keys with a null value out of getKeys, so the count agrees with DictKnown.
        return Guarded([&] { return static_cast<int32_t>(DictOf(dict).getKeys().size()); });
    },
    /*DictEnum*/
    [](CosObj dict, CosDictEnumProc proc, void* clientData) -> bool {
        auto d = Guarded([&] { return DictOf(dict); });
        // The keys are copied before the first call, so proc may add or remove entries while the
        // walk goes on. A key added is not visited, and one removed before its turn arrives with a
        // null value.
        const auto keys = Guarded([&] { return d.getKeys(); });
        for (const auto& key : keys) {
            CosObj value = Guarded([&] { return dict->doc->Wrap(d.getKey(key)); });
            // Runs outside Guarded, unlike the steps around it. The name is passed without its
            // slash and points into keys, so it lasts only until DictEnum returns. A false from
            // proc ends the walk and becomes the result.
            if (!proc(key.c_str() + 1, value, clientData))
                return false;
        }
        return true;
    },

    /*ArrayLength*/
    [](CosObj array) -> int32_t { return Guarded([&] { return ArrayOf(array).getArrayNItems(); }); },
    /*ArrayGet*/
    [](CosObj array, int32_t index) -> CosObj {
        return Guarded([&] {
            auto a = ArrayOf(array);
            // An index outside the array reads as null, where ArrayInsert and ArrayRemoveNth raise
            // an error.
            if (index < 0 || index >= a.getArrayNItems())
                return array->doc->Wrap(QPDFObjectHandle::newNull());
            return array->doc->Wrap(a.getArrayItem(index));
        });
    },
    /*ArrayPut*/
    [](CosObj array, int32_t index, CosObj value) {
        Guarded([&] {
            auto a = ArrayOf(array);
            Require(index >= 0, ErrPdfBadParameter, "negative array index");
            QPDFObjectHandle v = Handle(value);
            QPDF* owner = v.getOwningQPDF();
            Require(owner == nullptr || owner == array->doc->qpdf.get(), ErrPdfBadObject,
                    "an object of another document");
            int count = a.getArrayNItems();
            // Fills the gap up to index with nulls. With 2 items and index 5, nulls go in at 2, 3
            // and 4, count reaches 5 and the value is appended, making 6 items. An index already
            // in use skips the loop and is overwritten.
            for (; count < index; ++count)
                a.appendItem(QPDFObjectHandle::newNull());
            if (index == count)
                a.appendItem(v);
            else
                a.setArrayItem(index, v);
        });
    },
    /*ArrayInsert*/
    [](CosObj array, int32_t index, CosObj value) {
        Guarded([&] {
            auto a = ArrayOf(array);
            // An index equal to the length is allowed and appends.
            Require(index >= 0 && index <= a.getArrayNItems(), ErrPdfBadParameter, "array index out of range");
            a.insertItem(index, Handle(value));
        });
    },
    /*ArrayRemoveNth*/
    [](CosObj array, int32_t index) {
        Guarded([&] {
            auto a = ArrayOf(array);
            Require(index >= 0 && index < a.getArrayNItems(), ErrPdfBadParameter, "array index out of range");
            a.eraseItem(index);
        });
    },

    /*StreamDict*/
    [](CosObj stream) -> CosObj { return Guarded([&] { return stream->doc->Wrap(StreamOf(stream).getDict()); }); },
    /*StreamLength*/
    [](CosObj stream) -> int64_t {
        return Guarded([&] {
            // This is the length of the stored bytes, before any filter is undone. If /Length is
            // not an integer, the raw data is fetched and measured instead.
            auto len = StreamOf(stream).getDict().getKey("/Length");
            if (len.isInteger())
                return static_cast<int64_t>(len.getIntValue());
            return static_cast<int64_t>(stream->obj.getRawStreamData()->getSize());
        });
    },
    /*StreamOpenStm*/
    [](CosObj stream, bool decoded) -> ASStm {
        return Guarded([&] {
            auto s = StreamOf(stream);
            // Only records where the bytes come from; Load fetches them later. sourceQpdf keeps
            // the document's data reachable while the stream is open, and the caller must end it
            // with StmClose, which deletes the record.
            auto stm = std::make_unique<HostStreamRec>();
            stm->loaded = false;
            stm->source = s;
            stm->sourceQpdf = stream->doc->qpdf;
            stm->decoded = decoded;
            return stm.release();
        });
    },

    /*MemStmOpen*/
    [](const void* data, int64_t length) -> ASStm {
        return Guarded([&] {
            Require(length >= 0 && (data != nullptr || length == 0), ErrPdfBadParameter, "no data");
            auto stm = std::make_unique<HostStreamRec>();
            // The bytes are copied, so the caller may free its buffer at once. Null data is
            // accepted only with a length of 0.
            stm->data.assign(static_cast<const char*>(data), static_cast<size_t>(length));
            return stm.release();
        });
    },
    /*FileStmOpen*/
    [](PathName path) -> ASStm {
        return Guarded([&] {
            Require(path != nullptr, ErrPdfBadParameter, "no path");
            std::ifstream in(path->utf8, std::ios::binary);
            if (!in)
                Fail(ErrPdfFileOpen, "cannot open " + path->utf8);
            // The whole file is read now, so later changes to it do not reach the stream.
            std::ostringstream all;
            all << in.rdbuf();
            // Asks in and not all: copying an empty file sets the fail bit on all, though it is no
            // error, and such a file opens as a stream of no bytes.
            if (in.bad())
                Fail(ErrPdfFileOpen, "cannot read " + path->utf8);
            auto stm = std::make_unique<HostStreamRec>();
            stm->data = all.str();
            return stm.release();
        });
    },
    /*StmRead*/
    [](void* buffer, int64_t count, ASStm stm) -> int64_t {
        return Guarded([&] {
            auto& s = StmRef(stm);
            s.Load();
            // Zero is the answer both at the end of the data and for a count that is not positive.
            if (count <= 0 || s.pos >= s.data.size())
                return int64_t{0};
            // With 10 bytes and pos at 8, a count of 4 reads 2, and the next call returns 0.
            const size_t n = std::min(static_cast<size_t>(count), s.data.size() - s.pos);
            std::memcpy(buffer, s.data.data() + s.pos, n);
            s.pos += n;
            return static_cast<int64_t>(n);
        });
    },
    /*StmGetLength*/
    [](ASStm stm) -> int64_t {
        return Guarded([&] {
            auto& s = StmRef(stm);
            // Finding the length loads everything, and the result is the full size whatever has
            // been read so far.
            s.Load();
            return static_cast<int64_t>(s.data.size());
        });
    },
    /*StmClose*/ [](ASStm stm) { delete stm; },

    /*DocGetRoot*/
    [](CosDoc doc) -> CosObj { return Guarded([&] { return DocRef(doc).Wrap(doc->qpdf->getRoot()); }); },
    /*DocGetInfoDict*/
    [](CosDoc doc) -> CosObj {
        return Guarded([&] {
            auto trailer = DocRef(doc).qpdf->getTrailer();
            auto info = trailer.getKey("/Info");
            // Asking for the info dictionary creates it when the document has none, so this call
            // can change the document. It is made indirect because PDF requires /Info in the
            // trailer to be a reference.
            if (!info.isDictionary()) {
                info = doc->qpdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
                trailer.replaceKey("/Info", info);
            }
            return doc->Wrap(info);
        });
    },
    /*DocGetObjByID*/
    [](CosDoc doc, int32_t id, int32_t generation) -> CosObj {
        // An id that names no object gives a null object.
        return Guarded([&] { return DocRef(doc).Wrap(doc->qpdf->getObjectByID(id, generation)); });
    },
    /*DocGetPDDoc*/ [](CosDoc doc) -> PDDoc { return DocRef(doc).pd; },
};

} // namespace

// kCos has static storage, so the reference stays valid until the program ends.
const CosTable& CosTableImpl() { return kCos; }

} // namespace viewerpdf
