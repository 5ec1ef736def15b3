// Optional content: groups, membership dictionaries, the current states
// and the default configuration of a document.

#include "PdfModelOps.h"

#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace viewerpdf {
namespace {

DocumentRec& DocRef(PDDoc doc)
{
    Require(doc != nullptr, ErrPdfBadParameter, "no document");
    return *doc;
}

PDOCGRec& OcgRef(PDOCG ocg)
{
    Require(ocg != nullptr && ocg->doc != nullptr, ErrPdfBadParameter, "no optional-content group");
    return *ocg;
}

// Finds the catalog's /OCProperties. With create, a missing one is built with both /OCGs and /D,
// the two entries the PDF format requires there. Without create the caller may get a null object
// and has to test for a dictionary before using it.
QPDFObjectHandle Properties(DocumentRec& d, bool create)
{
    auto root = d.cos.qpdf->getRoot();
    auto props = root.getKey("/OCProperties");
    if (!props.isDictionary() && create) {
        props = QPDFObjectHandle::newDictionary();
        props.replaceKey("/OCGs", QPDFObjectHandle::newArray());
        props.replaceKey("/D", QPDFObjectHandle::newDictionary());
        root.replaceKey("/OCProperties", props);
        d.Touch();
    }
    return props;
}

// With create, also supplies an /OCGs array that an existing /OCProperties lacks. It does not
// touch the document for that; callers passing create append to the new array and call Touch
// themselves.
QPDFObjectHandle GroupArray(DocumentRec& d, bool create)
{
    auto props = Properties(d, create);
    if (!props.isDictionary())
        return QPDFObjectHandle::newNull();
    auto ocgs = props.getKey("/OCGs");
    if (!ocgs.isArray() && create) {
        ocgs = QPDFObjectHandle::newArray();
        props.replaceKey("/OCGs", ocgs);
    }
    return ocgs;
}

// The handle refers to the dictionary in the document, not to a copy, so keys replaced through it
// change the document's own configuration.
QPDFObjectHandle DefaultConfig(DocumentRec& d, bool create)
{
    auto props = Properties(d, create);
    if (!props.isDictionary())
        return QPDFObjectHandle::newNull();
    auto config = props.getKey("/D");
    if (!config.isDictionary() && create) {
        config = QPDFObjectHandle::newDictionary();
        props.replaceKey("/D", config);
    }
    return config;
}

// Compares object and generation numbers, so only indirect entries can match; arrays nested in the
// list are not searched.
bool ListHas(QPDFObjectHandle list, QPDFObjGen og)
{
    if (!list.isArray())
        return false;
    for (int i = 0; i < list.getArrayNItems(); ++i) {
        auto item = list.getArrayItem(i);
        if (item.isIndirect() && item.getObjGen() == og)
            return true;
    }
    return false;
}

// Runs from the end so that erasing an entry does not shift the ones still to be checked. Repeated
// entries all go: removing object 5 from [5 7 5] erases index 2, keeps 1, erases 0 and leaves [7].
void ListRemove(QPDFObjectHandle list, QPDFObjGen og)
{
    if (!list.isArray())
        return;
    for (int i = list.getArrayNItems() - 1; i >= 0; --i) {
        auto item = list.getArrayItem(i);
        if (item.isIndirect() && item.getObjGen() == og)
            list.eraseItem(i);
    }
}

// Makes the array under key when there is none, and leaves a group already listed where it is, so
// repeated calls add no duplicates.
void ListAppend(QPDFObjectHandle config, const char* key, QPDFObjectHandle group)
{
    auto list = config.getKey(key);
    if (!list.isArray()) {
        list = QPDFObjectHandle::newArray();
        config.replaceKey(key, list);
    }
    if (!ListHas(list, group.getObjGen()))
        list.appendItem(group);
}

// Gives one record per group object: asking again for the same object returns the same pointer.
// The record belongs to d.ocgs, so callers must not free it. The dictionary has to be indirect,
// because direct objects share the number 0 0 and would all land in one slot.
PDOCG Intern(DocumentRec& d, QPDFObjectHandle dict)
{
    auto& slot = d.ocgs[dict.getObjGen()];
    if (!slot) {
        slot = std::make_unique<PDOCGRec>();
        slot->doc = &d;
        slot->dict = dict;
    }
    return slot.get();
}

// The state a group starts in by the default configuration.
bool InitialState(DocumentRec& d, QPDFObjGen og)
{
    auto config = DefaultConfig(d, false);
    if (!config.isDictionary())
        return true;
    // Anything but the name /OFF, a missing entry included, counts as on.
    auto base = config.getKey("/BaseState");
    bool on = !(base.isName() && base.getName() == "/OFF");
    if (ListHas(config.getKey("/ON"), og))
        on = true;
    // /OFF is read last, so a group named in both lists starts off. With /BaseState /OFF, a group
    // in /ON alone starts on.
    if (ListHas(config.getKey("/OFF"), og))
        on = false;
    return on;
}

// Reads up to the closing null entry; a null list gives an empty result. Each entry passes through
// OcgRef, so a record without a document is refused here, before the caller has changed anything.
std::vector<QPDFObjectHandle> GroupsOf(const PDOCG* list)
{
    std::vector<QPDFObjectHandle> out;
    if (list == nullptr)
        return out;
    for (const PDOCG* p = list; *p != nullptr; ++p)
        out.push_back(OcgRef(*p).dict);
    return out;
}

} // namespace

bool DocHasOC(PDDoc doc)
{
    return Guarded([&] {
        // Create is false, so that merely asking does not add /OCProperties to the document.
        auto ocgs = GroupArray(DocRef(doc), false);
        return ocgs.isArray() && ocgs.getArrayNItems() > 0;
    });
}

PDOCG* DocGetOCGs(PDDoc doc)
{
    return Guarded([&]() -> PDOCG* {
        auto& d = DocRef(doc);
        auto ocgs = GroupArray(d, false);
        std::vector<PDOCG> list;
        if (ocgs.isArray())
            for (int i = 0; i < ocgs.getArrayNItems(); ++i) {
                auto g = ocgs.getArrayItem(i);
                // Intern needs an object number as its key, so direct dictionaries are passed
                // over, as are entries of other types.
                if (g.isDictionary() && g.isIndirect())
                    list.push_back(Intern(d, g));
            }
        if (list.empty())
            return nullptr;
        // One slot more than the groups, for the closing null by which callers find the end.
        auto* out = static_cast<PDOCG*>(std::malloc((list.size() + 1) * sizeof(PDOCG)));
        if (out == nullptr)
            Fail(ErrPdfGeneral, "out of memory");
        std::copy(list.begin(), list.end(), out);
        out[list.size()] = nullptr;
        return out;
    });
}

// Counts what DocGetOCGs hands out, so the number agrees with that list, skipped entries included
// in neither. The temporary array is freed here; the records in it stay with the document.
int32_t DocGetNumOCGs(PDDoc doc)
{
    PDOCG* all = DocGetOCGs(doc);
    int32_t n = 0;
    for (PDOCG* p = all; p && *p; ++p)
        ++n;
    std::free(all);
    return n;
}

// Adds a new group to the document's /OCGs. No /ON or /OFF entry is written, so its initial state
// follows /BaseState. A null name gives an empty /Name.
PDOCG OCGCreate(PDDoc doc, ASText name)
{
    return Guarded([&] {
        auto& d = DocRef(doc);
        auto dict = QPDFObjectHandle::newDictionary();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/OCG"));
        dict.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(name ? Utf16ToUtf8(name->text) : ""));
        // Must come before the append and Intern: the array then holds a reference to the group,
        // and the record gets an object number of its own.
        dict = d.cos.qpdf->makeIndirectObject(dict);
        GroupArray(d, true).appendItem(dict);
        d.Touch();
        return Intern(d, dict);
    });
}

// Turns an existing dictionary into a group handle and registers it in /OCGs if it is not listed
// yet, so this call can change the document. The dictionary's /Type is not checked.
PDOCG OCGFromCosObj(CosObj obj)
{
    return Guarded([&]() -> PDOCG {
        Require(obj != nullptr && obj->doc != nullptr && obj->doc->pd != nullptr, ErrPdfBadParameter,
                "no object");
        auto dict = obj->obj;
        Require(dict.isDictionary() && dict.isIndirect(), ErrPdfBadObject,
                "a group is an indirect dictionary");
        auto& d = *obj->doc->pd;
        auto ocgs = GroupArray(d, true);
        if (!ListHas(ocgs, dict.getObjGen())) {
            ocgs.appendItem(dict);
            d.Touch();
        }
        return Intern(d, dict);
    });
}

CosObj OCGGetCosObj(PDOCG ocg)
{
    return Guarded([&] {
        auto& g = OcgRef(ocg);
        return g.doc->cos.Wrap(g.dict);
    });
}

ASText OCGGetName(PDOCG ocg)
{
    return Guarded([&] {
        auto name = OcgRef(ocg).dict.getKey("/Name");
        // Each call allocates a new text that passes to the caller; a missing or non-string /Name
        // gives an empty one.
        return new HostTextRec{Utf8ToUtf16(name.isString() ? name.getUTF8Value() : "")};
    });
}

void OCGSetIntent(PDOCG ocg, const char* const* intents, int32_t count)
{
    Guarded([&] {
        auto& g = OcgRef(ocg);
        Require(count >= 0 && (intents != nullptr || count == 0), ErrPdfBadParameter, "no intents");
        // A single intent is written as a plain name, the other form the PDF format allows for
        // /Intent. Two or more become an array, and a count of 0 writes an empty one.
        if (count == 1) {
            g.dict.replaceKey("/Intent", QPDFObjectHandle::newName(PdfName(intents[0])));
        } else {
            auto list = QPDFObjectHandle::newArray();
            for (int32_t i = 0; i < count; ++i)
                list.appendItem(QPDFObjectHandle::newName(PdfName(intents[i])));
            g.dict.replaceKey("/Intent", list);
        }
        g.doc->Touch();
    });
}

void OCGSetInitialState(PDOCG ocg, PDOCConfig config, bool on)
{
    Guarded([&] {
        auto& g = OcgRef(ocg);
        // Object numbers have meaning only within one document; in another one the same number
        // could be a different group.
        Require(config != nullptr && config->doc == g.doc, ErrPdfBadParameter,
                "a configuration of another document");
        auto c = config->dict;
        // Both lists are cleared of the group first, so that an earlier choice cannot contradict
        // the new one.
        ListRemove(c.getKey("/ON"), g.dict.getObjGen());
        ListRemove(c.getKey("/OFF"), g.dict.getObjGen());
        auto base = c.getKey("/BaseState");
        const bool baseOff = base.isName() && base.getName() == "/OFF";
        // Turning on needs an entry only when the base state is off; otherwise absence from /OFF
        // is enough. Turning off always adds an /OFF entry, whatever the base state.
        if (on && baseOff)
            ListAppend(c, "/ON", g.dict);
        else if (!on)
            ListAppend(c, "/OFF", g.dict);
        g.doc->Touch();
    });
}

PDOCContext DocGetOCContext(PDDoc doc)
{
    // The context is a member of the document record: callers do not free it, and it ends with the
    // document.
    return &DocRef(doc).context;
}

bool OCGGetCurrentState(PDOCG ocg, PDOCContext context)
{
    return Guarded([&] {
        auto& g = OcgRef(ocg);
        Require(context != nullptr && context->doc == g.doc, ErrPdfBadParameter,
                "a state context of another document");
        auto it = context->states.find(g.dict.getObjGen());
        if (it != context->states.end())
            return it->second;
        const bool on = InitialState(*g.doc, g.dict.getObjGen());
        // The first reading stores the state. From then on, changes to the default configuration
        // no longer affect this group's current state; only OCGSetCurrentState does.
        context->states[g.dict.getObjGen()] = on;
        return on;
    });
}

void OCGSetCurrentState(PDOCG ocg, PDOCContext context, bool on)
{
    Guarded([&] {
        auto& g = OcgRef(ocg);
        Require(context != nullptr && context->doc == g.doc, ErrPdfBadParameter,
                "a state context of another document");
        // No Touch here: the current state is kept in the context and never written into the
        // document's objects.
        context->states[g.dict.getObjGen()] = on;
    });
}

PDOCConfig DocGetOCConfig(PDDoc doc)
{
    return Guarded([&] {
        auto& d = DocRef(doc);
        auto dict = DefaultConfig(d, true);
        // The record is reused while /D is still the same object. If /D has been replaced, a new
        // record takes its place and configuration pointers given out earlier are no longer valid.
        if (!d.config || !d.config->dict.isSameObjectAs(dict)) {
            d.config = std::make_unique<PDOCConfigRec>();
            d.config->doc = &d;
            d.config->dict = dict;
        }
        return d.config.get();
    });
}

CosObj OCConfigGetOCGOrder(PDOCConfig config)
{
    return Guarded([&] {
        Require(config != nullptr, ErrPdfBadParameter, "no configuration");
        auto order = config->dict.getKey("/Order");
        // Without an order array the caller gets a wrapped null object.
        return config->doc->cos.Wrap(order.isArray() ? order : QPDFObjectHandle::newNull());
    });
}

void OCConfigSetOCGOrder(PDOCConfig config, CosObj order)
{
    Guarded([&] {
        Require(config != nullptr, ErrPdfBadParameter, "no configuration");
        Require(order != nullptr && order->obj.isArray(), ErrPdfBadObject, "an order is an array");
        // An object handle from another document cannot be put into this one's dictionaries.
        Require(order->doc == &config->doc->cos, ErrPdfBadObject, "an order of another document");
        config->dict.replaceKey("/Order", order->obj);
        config->doc->Touch();
    });
}

// With replace, the two lists become exactly the given groups. Without it, the given groups are
// moved to their list and the others keep their entries. /BaseState stays as it is in both cases,
// so a group in neither list follows it.
void OCConfigSetInitState(PDOCConfig config, bool replace, const PDOCG* on, const PDOCG* off)
{
    Guarded([&] {
        Require(config != nullptr, ErrPdfBadParameter, "no configuration");
        // Both lists are resolved before the first change, so a bad group leaves the configuration
        // as it was.
        const auto onList = GroupsOf(on);
        const auto offList = GroupsOf(off);
        auto c = config->dict;
        if (replace) {
            c.replaceKey("/ON", QPDFObjectHandle::newArray(onList));
            c.replaceKey("/OFF", QPDFObjectHandle::newArray(offList));
        } else {
            for (const auto& g : onList) {
                ListRemove(c.getKey("/OFF"), g.getObjGen());
                ListAppend(c, "/ON", g);
            }
            // Runs after the /ON groups, so a group passed in both lists ends up off, in agreement
            // with InitialState.
            for (const auto& g : offList) {
                ListRemove(c.getKey("/ON"), g.getObjGen());
                ListAppend(c, "/OFF", g);
            }
        }
        config->doc->Touch();
    });
}

PDOCMD OCMDCreate(PDDoc doc, const PDOCG* ocgs, int32_t count, int32_t policy)
{
    return Guarded([&] {
        auto& d = DocRef(doc);
        Require(count > 0 && ocgs != nullptr, ErrPdfBadParameter, "a membership needs groups");
        // The policy number is an index into this table, so the order of the names is part of the
        // interface: 1 gives /AnyOn, 3 gives /AllOff.
        static const char* const policies[] = {"/AllOn", "/AnyOn", "/AnyOff", "/AllOff"};
        Require(policy >= 0 && policy <= 3, ErrPdfBadParameter, "unknown visibility policy");
        auto dict = QPDFObjectHandle::newDictionary();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/OCMD"));
        // /OCGs may be a single group dictionary or an array of them; one group needs no array.
        if (count == 1) {
            dict.replaceKey("/OCGs", OcgRef(ocgs[0]).dict);
        } else {
            auto list = QPDFObjectHandle::newArray();
            for (int32_t i = 0; i < count; ++i)
                list.appendItem(OcgRef(ocgs[i]).dict);
            dict.replaceKey("/OCGs", list);
        }
        dict.replaceKey("/P", QPDFObjectHandle::newName(policies[policy]));
        // The caller receives the address of this element, so d.ocmds has to be a container that
        // keeps its elements in place when it grows.
        d.ocmds.push_back(PDOCMDRec{&d, d.cos.qpdf->makeIndirectObject(dict)});
        d.Touch();
        return &d.ocmds.back();
    });
}

CosObj OCMDGetCosObj(PDOCMD ocmd)
{
    return Guarded([&] {
        Require(ocmd != nullptr, ErrPdfBadParameter, "no membership");
        return ocmd->doc->cos.Wrap(ocmd->dict);
    });
}

} // namespace viewerpdf
