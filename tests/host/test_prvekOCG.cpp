/*
 * Checks how the optional-content groups (layers) of a source PDF are merged into an output
 * document: the resulting order, which groups are shared or copied, and their on/off states. The
 * merge tests write two small documents from lists of strings, merge one into the other and
 * compare the output's order as text. The fixture's copier carries the result on: a merge sets its
 * destination and source key, and later lookups of copies use that same key, so they must follow
 * the merge they ask about. Other tests read an order straight into a tree, or place pages, store
 * the states, save and inspect the written file.
 */
#include "PlaceTestSupport.h"

#include "prvekOCG.h"

#include <cstdlib>
#include <map>

using namespace placetest;

namespace
{

std::string GroupName(CosObj dict)
{
    int32_t length = 0;
    const char* bytes = host::Cos().StringValue(host::Cos().DictGet(dict, "Name"), &length);
    return std::string(bytes, static_cast<size_t>(length));
}

// An Order as text: groups by name, labels in parentheses, arrays in
// brackets.
std::string Describe(CosObj order)
{
    const CosTable& cos = host::Cos();
    // Nested arrays are handled by recursion without a depth limit, so an order that contains
    // itself must not be passed in.
    std::string text = "[";
    for (int32_t i = 0; i < cos.ArrayLength(order); ++i)
    {
        CosObj element = cos.ArrayGet(order, i);
        // The separator depends on position, not on the text so far: one nameless group reads "[]"
        // just as an empty array does, while two read "[ ]".
        if (i)
            text += " ";
        switch (cos.ObjGetType(element))
        {
        case CosArray:
            text += Describe(element);
            break;
        case CosDict:
            text += GroupName(element);
            break;
        case CosString:
        {
            int32_t length = 0;
            const char* bytes = cos.StringValue(element, &length);
            text += "(" + std::string(bytes, static_cast<size_t>(length)) + ")";
            break;
        }
        default:
            // Any other type stays visible, so an unexpected entry makes a comparison fail instead
            // of dropping out of the text.
            text += "?";
        }
    }
    return text + "]";
}

// A document whose groups and Order are written from a small description:
// a name is a group (made once per distinct name unless it starts with '!'
// which makes another group of the name after it), "(x)" a label, "[" and
// "]" a nested array.
class OrderedDocument
{
public:
    // Both document handles are set before Build runs, since it creates groups and objects in
    // them.
    explicit OrderedDocument(const std::vector<std::string>& order)
    {
        const PDModelTable& model = host::Model();
        document = model.DocCreate();
        cosDoc = model.DocGetCosDoc(document);
        size_t at = 0;
        CosObj array = Build(order, at);
        model.OCConfigSetOCGOrder(model.DocGetOCConfig(document), array);
    }
    ~OrderedDocument()
    {
        host::InHostFrame([&] { host::Model().DocClose(document); });
    }
    // Two copies would both close the same document.
    OrderedDocument(const OrderedDocument&) = delete;
    OrderedDocument& operator=(const OrderedDocument&) = delete;

    // Asks the configuration on each call, so a call after a merge shows the merged order.
    CosObj Order() const
    {
        return host::Model().OCConfigGetOCGOrder(host::Model().DocGetOCConfig(document));
    }
    // Changes the current state in the document's context, not the initial state kept in the
    // configuration. A name missing from the map makes at() throw.
    void SetState(const std::string& name, bool on)
    {
        host::Model().OCGSetCurrentState(groups.at(name), host::Model().DocGetOCContext(document),
                                         on);
    }

    PDDoc document = nullptr;
    CosDoc cosDoc = nullptr;
    // Groups written with '!' are not entered: after {"D", "!D"} the key D gives the first of the
    // two.
    std::map<std::string, PDOCG> groups;

private:
    // Reads items until a "]" or the end of the list. The position is shared by reference with
    // nested calls: for {"[", "(Label)", "a", "]", "b"} the inner call starts at 1, consumes the
    // "]" and leaves 4, where the outer call goes on with b.
    CosObj Build(const std::vector<std::string>& order, size_t& at)
    {
        const CosTable& cos = host::Cos();
        CosObj array = cos.NewArray(cosDoc, false, 4);
        while (at < order.size())
        {
            const std::string item = order[at++];
            CosObj element = nullptr;
            if (item == "]")
                break;
            // A label must carry both parentheses, as they are cut off by count: "(Label)" has 7
            // characters, and the 5 from index 1 are stored.
            if (item == "[")
                element = Build(order, at);
            else if (!item.empty() && item.front() == '(')
                element = cos.NewString(cosDoc, false, item.substr(1, item.size() - 2).c_str(),
                                        static_cast<int32_t>(item.size() - 2));
            else
            {
                const bool another = !item.empty() && item.front() == '!';
                const std::string name = another ? item.substr(1) : item;
                // A plain name met again reuses its group, so one group can stand at several
                // places in the order.
                if (another || !groups.count(name))
                {
                    HostTextRec* text = host::Extra().TextFromUtf8(name.c_str());
                    PDOCG group = host::Model().OCGCreate(document, text);
                    host::Extra().TextDestroy(text);
                    if (!another)
                        groups[name] = group;
                    element = host::Model().OCGGetCosObj(group);
                }
                else
                    element = host::Model().OCGGetCosObj(groups[name]);
            }
            cos.ArrayPut(array, cos.ArrayLength(array), element);
        }
        return array;
    }
};

class LayerMergeTest : public PlaceFixture
{
protected:
    // Merges the source's layers into the output's as the placement does.
    std::string Merge(OrderedDocument& source, OrderedDocument& output)
    {
        acro.copier.Reset();
        acro.copier.destination = output.cosDoc;
        acro.copier.currentDocumentKey = acro.copier.GetDocumentKey("source.pdf");
        EXPECT_TRUE(host::InHostFrame(
            [&] { MergeSourceLayers(source.document, output.document, acro.copier); }));
        EXPECT_TRUE(acro.copier.ocgTable.sourceGroups.empty())
            << "the map is emptied after each merge";
        return Describe(output.Order());
    }
    // The output object that stands for a source group's dictionary.
    CosObj CopyOf(PDOCG sourceGroup)
    {
        // Relies on the key left by the last Merge. A group without an entry gives nullptr.
        const int index = acro.copier.FindCopiedObject(acro.copier.currentDocumentKey,
                                                       host::Model().OCGGetCosObj(sourceGroup));
        return index < 0 ? nullptr : acro.copier.copiedObjects.CopyAt(index);
    }
    // Counts the document's groups, not the entries of its order, so a group listed at two places
    // counts once.
    static int32_t GroupCount(const OrderedDocument& d)
    {
        return host::Model().DocGetNumOCGs(d.document);
    }
};

} // namespace

TEST_F(LayerMergeTest, OrdersMergeByNameAndPlace)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> source;
        std::vector<std::string> output;
        const char* merged;
        int32_t outputGroups;
    };
    // Groups match only at the same place in the tree. In the third case the source's a sits under
    // Label1 while the output's stands at the top, so it is copied: b, a and the new a make 3.
    // Where sub-arrays do join, the output's entries stay in front and the label is not repeated.
    // The two groups named D stay two, although the first already stands in the output when the
    // second follows.
    const Case cases[] = {
        {"shared and appended", {"A", "B"}, {"A", "C"}, "[A C B]", 3},
        {"equal labels share the sub-array",
         {"[", "(Label)", "a", "]"},
         {"[", "(Label)", "b", "]"},
         "[[(Label) b a]]",
         2},
        {"different labels keep apart",
         {"[", "(Label1)", "a", "]"},
         {"[", "(Label2)", "b", "]", "a"},
         "[[(Label2) b] a [(Label1) a]]",
         3},
        {"a label leads, so a shared entry after it does not count",
         {"[", "(Label1)", "a", "]"},
         {"[", "(Label2)", "a", "]"},
         "[[(Label2) a] [(Label1) a]]",
         2},
        {"sub-arrays meet through any entry",
         {"[", "a", "x", "]"},
         {"[", "y", "a", "]"},
         "[[y a x]]",
         3},
        {"two equal names under one parent", {"D", "!D"}, {"C"}, "[C D D]", 3},
        {"an empty output takes the source's order", {"A"}, {}, "[A]", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrderedDocument source(c.source);
        OrderedDocument output(c.output);
        EXPECT_EQ(Merge(source, output), c.merged);
        EXPECT_EQ(GroupCount(output), c.outputGroups);
    }
}

TEST_F(LayerMergeTest, SharedGroupsAreMappedAndOthersCopied)
{
    OrderedDocument source({"A", "B"});
    OrderedDocument output({"A", "C"});
    Merge(source, output);
    CosObj order = output.Order();
    // The source's A stands for the output's A; B became a new group of the
    // output, the third entry of its order.
    EXPECT_TRUE(host::Cos().ObjEqual(CopyOf(source.groups["A"]),
                                     host::Model().OCGGetCosObj(output.groups["A"])));
    CosObj copiedB = CopyOf(source.groups["B"]);
    // CopyOf gives a null object for an unmapped group; the assertion ends the test before the
    // checks below use it.
    ASSERT_NE(host::Cos().ObjGetType(copiedB), CosNull);
    EXPECT_EQ(host::Cos().ObjGetDoc(copiedB), output.cosDoc);
    EXPECT_TRUE(host::Cos().ObjEqual(host::Cos().ArrayGet(order, 2), copiedB));

    // A nameless group is copied even where the output has one.
    OrderedDocument unnamedSource({""});
    // Each document holds one group with an empty name, so matching by name would join them and
    // leave a count of 1 instead of 2.
    OrderedDocument unnamedOutput({""});
    EXPECT_EQ(Merge(unnamedSource, unnamedOutput), "[]");
    EXPECT_EQ(GroupCount(unnamedOutput), 2);
    EXPECT_FALSE(host::Cos().ObjEqual(host::Cos().ArrayGet(unnamedOutput.Order(), 0),
                                      host::Model().OCGGetCosObj(unnamedOutput.groups[""])));
}

TEST_F(LayerMergeTest, StatesCarryOverWithoutOverridingTheOutput)
{
    // X is in both documents with opposite states, so the output's off must win over the source's
    // on. Y and Z come from the source alone and differ, so giving all copies one fixed state
    // would fail one of the checks.
    OrderedDocument source({"X", "Y", "Z"});
    OrderedDocument output({"X"});
    output.SetState("X", false);
    source.SetState("X", true);
    source.SetState("Y", false);
    source.SetState("Z", true);
    Merge(source, output);
    const PDModelTable& model = host::Model();
    PDOCContext context = model.DocGetOCContext(output.document);
    EXPECT_FALSE(model.OCGGetCurrentState(output.groups["X"], context));
    // The copier maps dictionaries, so a copy is turned back into a group before its state can be
    // asked.
    PDOCG copiedY = model.OCGFromCosObj(CopyOf(source.groups["Y"]));
    PDOCG copiedZ = model.OCGFromCosObj(CopyOf(source.groups["Z"]));
    EXPECT_FALSE(model.OCGGetCurrentState(copiedY, context));
    EXPECT_TRUE(model.OCGGetCurrentState(copiedZ, context));
}

TEST_F(LayerMergeTest, AnOrderThatHoldsItselfIsReadToALimit)
{
    OrderedDocument source({});
    const CosTable& cos = host::Cos();
    CosObj looping = cos.NewArray(source.cosDoc, true, 2);
    HostTextRec* text = host::Extra().TextFromUtf8("Loop");
    PDOCG group = host::Model().OCGCreate(source.document, text);
    host::Extra().TextDestroy(text);
    cos.ArrayPut(looping, 0, host::Model().OCGGetCosObj(group));
    cos.ArrayPut(looping, 1, looping);
    prvekOCG root;
    // Entry 1 leads back to the whole array, so each level yields the group and one more
    // sub-array, and the call returns only because reading stops at some depth. The checks look at
    // the top level alone.
    root.ReadOrder(looping);
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0]->name, "Loop");
    EXPECT_TRUE(root.children[1]->IsSubArray());
}

TEST_F(LayerMergeTest, PlacedLayeredPageBringsItsLayersAndStatesIntoTheSavedOutput)
{
    const PDModelTable& model = host::Model();
    const CosTable& cos = host::Cos();
    // A source page with red content in layer "Art" (on) and blue in layer
    // "Notes" (off).
    PDDoc sourceDoc = NewSource(
        {"/OC /MC0 BDC 1 0 0 rg 0 0 50 50 re f EMC\n/OC /MC1 BDC 0 0 1 rg 50 50 50 50 re f EMC\n"});
    CosDoc sourceCos = model.DocGetCosDoc(sourceDoc);
    PDOCG groups[2];
    const char* names[2] = {"Art", "Notes"};
    CosObj order = cos.NewArray(sourceCos, false, 2);
    // The content's names MC0 and MC1 reach their groups through this dictionary, which has to
    // stand under Properties in the page's resources.
    CosObj properties = cos.NewDict(sourceCos, false, 2);
    for (int i = 0; i < 2; ++i)
    {
        HostTextRec* text = host::Extra().TextFromUtf8(names[i]);
        groups[i] = model.OCGCreate(sourceDoc, text);
        host::Extra().TextDestroy(text);
        cos.ArrayPut(order, i, model.OCGGetCosObj(groups[i]));
        cos.DictPut(properties, i ? "MC1" : "MC0", model.OCGGetCosObj(groups[i]));
    }
    PDOCConfig config = model.DocGetOCConfig(sourceDoc);
    model.OCConfigSetOCGOrder(config, order);
    // The initial state belongs to the configuration and is saved with the file, unlike a current
    // state, so it survives the closing and reopening of the source.
    model.OCGSetInitialState(groups[1], config, false);
    PDPage page = model.DocAcquirePage(sourceDoc, 0);
    CosObj resources = cos.NewDict(sourceCos, false, 1);
    cos.DictPut(resources, "Properties", properties);
    cos.DictPut(model.PageGetCosObj(page), "Resources", resources);
    model.PageRelease(page);
    const std::string sourcePath = PathOf("layered.pdf");
    Save(sourceDoc, sourcePath);
    model.DocClose(sourceDoc);

    StartSheet();
    // The output has a layer of its own before the source's come.
    PDEPath square = host::EditWrite().PathCreate();
    // Coordinates are 16.16 fixed-point numbers, so 10 * 65536 stands for 10 units.
    host::EditWrite().PathAddSegment(square, PDERect, 0, 0, 10 * 65536, 10 * 65536, 0, 0);
    host::EditWrite().PathSetPaintOp(square, PDEFill);
    acro.PutInLayer(square, "Marks");
    host::EditWrite().ContentAddElem(acro.currentContent, -1, square);
    host::EditWrite().ObjectRelease(square);
    // The same page is placed twice at different positions, so the second placement meets a source
    // whose layers are already merged.
    acro.PlaceOnSheet(
        *Placement(sourcePath, 0, CommandRect{100, 100, 100, 100}, {100, 100}, {0, 100}));
    acro.PlaceOnSheet(*Placement(sourcePath, 0, CommandRect{0, 100, 100, 100}, {0, 100}, {0, 100}));
    EXPECT_TRUE(Messages().empty());
    // The layers of one source merge once.
    EXPECT_EQ(acro.layeredSources.size(), 1u);

    // At save the current states become the initial ones.
    PDOCG* outputGroups = model.DocGetOCGs(acro.outputDocument);
    const int32_t count = model.DocGetNumOCGs(acro.outputDocument);
    // Marks, plus Art and Notes once each, although their source was placed twice.
    EXPECT_EQ(count, 3);
    // Has to come before the save, or the file would lack these states. The array is the caller's
    // to free, which must wait until this last use.
    acro.StoreLayerStates(outputGroups, count);
    std::free(outputGroups);
    const std::string path = SaveOutput("layered-out.pdf");

    // Read back: the order and the off list name the groups.
    PathName hostPath = host::FileSys().pathFromText(path.c_str());
    PDDoc written = model.DocOpen(hostPath, false);
    host::FileSys().releasePath(hostPath);
    ASSERT_NE(written, nullptr);
    CosObj ocProperties = cos.DictGet(cos.DocGetRoot(model.DocGetCosDoc(written)), "OCProperties");
    CosObj defaults = cos.DictGet(ocProperties, "D");
    // OFF and ON are arrays of group dictionaries like Order, so Describe reads them too. Marks
    // leads because the output's own entries come before those appended from a source.
    EXPECT_EQ(Describe(cos.DictGet(defaults, "Order")), "[Marks Art Notes]");
    EXPECT_EQ(Describe(cos.DictGet(defaults, "OFF")), "[Notes]");
    EXPECT_EQ(Describe(cos.DictGet(defaults, "ON")), "[Marks Art]");
    model.DocClose(written);

    // The form's content points at the output's groups.
    const std::string text = Expanded(path);
    EXPECT_EQ(CountOf(text, "/Type /OCG"), 3u);
    // Both placements share a single form.
    EXPECT_EQ(CountOf(text, "/Subtype /Form"), 1u);
}

TEST_F(LayerMergeTest, NoGroupsStoreNoStates)
{
    StartSheet();
    // With a count of 0 a null array is accepted, and the saved file gets no optional-content
    // entry at all.
    acro.StoreLayerStates(nullptr, 0);
    const std::string path = SaveOutput("plain.pdf");
    EXPECT_EQ(CountOf(Expanded(path), "/OCProperties"), 0u);
}
