/*
 * Copies low-level PDF objects from source documents into one output document and checks what
 * arrives there. The fixture makes the output and points the copier at it; sources are built in
 * memory and stay open until teardown. A test asks the copier for the key of a source path and
 * passes that key with an object to the copy, which finds and records finished copies under it, so
 * an object shared by several pages arrives once. Results are examined through the host tables or
 * saved and laid open by qpdf. Further tests cover content comparison, the cache of imported pages
 * and the resources given to forms.
 */
#include "DataCopyCos.h"
#include "RunCommand.h"
#include "HostTables.h"
#include "HostTestViewer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <sys/wait.h>

using namespace hostsdk;

namespace
{

// Counts matches that do not overlap, since the search goes on behind each match. The part must
// not be empty, or the search would stay at the same place for ever.
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class DataCopyCosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(HostTestViewer::viewer().LoadEntry(&host::PlugInMain),
                  vlxviewer::LoadResult::Loaded);
        output = Model().DocCreate();
        copier.destination = Model().DocGetCosDoc(output);
    }
    // Runs also after a failed SetUp, when there are no sources and the output is still null.
    void TearDown() override
    {
        for (PDDoc doc : documents)
            Model().DocClose(doc);
        if (output)
            Model().DocClose(output);
    }

    static const CosTable& Cos() { return host::Cos(); }
    static const PDModelTable& Model() { return host::Model(); }

    // The document is remembered for TearDown and not closed by the test, so the objects made in
    // it stay valid for the whole test.
    CosDoc NewSource()
    {
        documents.push_back(Model().DocCreate());
        return Model().DocGetCosDoc(documents.back());
    }
    // The flag after the document decides whether an object is indirect. False makes a direct one
    // that lives inside its container and has no number of its own, which matters wherever a test
    // counts the recorded copies.
    static CosObj Name(CosDoc doc, const char* name) { return Cos().NewName(doc, false, name); }
    // The font is indirect and its three entries are direct, so it takes one place in the table of
    // copied objects.
    static CosObj Font(CosDoc doc, const char* baseFont)
    {
        CosObj font = Cos().NewDict(doc, true, 3);
        Cos().DictPut(font, "Type", Name(doc, "Font"));
        Cos().DictPut(font, "Subtype", Name(doc, "Type1"));
        Cos().DictPut(font, "BaseFont", Name(doc, baseFont));
        return font;
    }
    // A stream of the bytes, stored as they are with the filter (none for
    // plain data).
    static CosObj Stream(CosDoc doc, const std::string& bytes, const char* filter = nullptr)
    {
        CosObj attributes = Cos().NewDict(doc, false, 1);
        if (filter)
            Cos().DictPut(attributes, "Filter", Name(doc, filter));
        // The bytes must already be encoded when a filter is named: "48656C6C6F>" under
        // ASCIIHexDecode stands for "Hello". The memory stream serves as the source for the new
        // stream and is closed once that exists.
        ASStm data = Cos().MemStmOpen(bytes.data(), static_cast<int64_t>(bytes.size()));
        // PDF requires streams to be indirect objects, hence the true here.
        CosObj stream = Cos().NewStream(doc, true, data, 0, false, attributes, nullptr, -1);
        Cos().StmClose(data);
        return stream;
    }
    std::string Decoded(CosObj stream)
    {
        // True asks for the data after its filters have run; false, as used in the first test,
        // gives the stored bytes.
        ASStm data = Cos().StreamOpenStm(stream, true);
        std::string bytes;
        char buffer[512];
        for (int64_t n; (n = Cos().StmRead(buffer, sizeof buffer, data)) > 0;)
            bytes.append(buffer, static_cast<size_t>(n));
        Cos().StmClose(data);
        return bytes;
    }
    // Copies inside a host frame: the error text, or empty when it ran.
    std::string CopyError(int key, CosObj source, bool useTable, CosObj* copy = nullptr)
    {
        std::string error;
        // An error raised by the copy goes to the second function, so the caller's handle is
        // written only when the copy returned. After a failure it keeps the value it had before.
        host::InHostFrame(
            [&]
            {
                CosObj made = CopyCosObject(key, copier, source, useTable);
                if (copy)
                    *copy = made;
            },
            [&](const HostError& e)
            {
                error = e.what();
                EXPECT_EQ(e.code(), ErrPdfDamaged);
            });
        return error;
    }
    // Saves the output with the objects under keys of its catalog and
    // answers the file as qpdf shows it uncompressed.
    std::string SaveAndShow(const std::vector<std::pair<const char*, CosObj>>& keep)
    {
        // Hanging the objects under the catalog makes them reachable from the root of the file, so
        // that qpdf shows them along with the references between them.
        CosObj root = Cos().DocGetRoot(copier.destination);
        for (const auto& [key, object] : keep)
            Cos().DictPut(root, key, object);
        const std::string path = (folder.FolderPath() + "/out.pdf").utf8_string();
        PathName target = host::FileSys().pathFromText(path.c_str());
        PDDocSaveParams params;
        params.path = target;
        Model().DocSave(output, &params);
        host::FileSys().releasePath(target);
        // qpdf answers with a status other than 0 for warnings as well as for errors, so a file it
        // can merely repair fails here too.
        const CommandResult check = RunCommand("qpdf --check '" + path + "' 2>&1");
        EXPECT_EQ(check.status, 0) << check.output;
        // In this form objects stand as plain text outside object streams and streams are shown
        // decoded, so counting a font name or a piece of content counts the copies in the file.
        return RunCommand("qpdf --qdf --object-streams=disable '" + path + "' - 2>&1").output;
    }

    HostTestViewer folder;
    std::vector<PDDoc> documents;
    PDDoc output = nullptr;
    DataCopyCos copier;
};

} // namespace

TEST_F(DataCopyCosTest, SharedObjectsAreCopiedOncePerSourceFile)
{
    CosDoc first = NewSource();
    CosObj font = Font(first, "SharedFont");
    CosObj image = Stream(first, "48656C6C6F>", "ASCIIHexDecode");
    // Both pages get fresh direct dictionaries around the same font and image, as two pages of one
    // file would share them by reference.
    auto resources = [&](CosDoc doc, CosObj f, CosObj x)
    {
        CosObj fonts = Cos().NewDict(doc, false, 1);
        Cos().DictPut(fonts, "F1", f);
        CosObj xobjects = Cos().NewDict(doc, false, 1);
        Cos().DictPut(xobjects, "Im1", x);
        CosObj r = Cos().NewDict(doc, false, 2);
        Cos().DictPut(r, "Font", fonts);
        Cos().DictPut(r, "XObject", xobjects);
        return r;
    };
    CosObj pageOne = resources(first, font, image);
    CosObj pageTwo = resources(first, font, image);

    CosDoc second = NewSource();
    CosObj otherFont = Font(second, "OtherFont");
    // With equal numbers in both files a lookup by number alone would answer the copy of
    // SharedFont when asked for OtherFont. The test shows something only if the numbers really
    // collide.
    ASSERT_EQ(Cos().ObjGetID(otherFont), Cos().ObjGetID(font))
        << "the case needs one object number in both files";

    const int firstKey = copier.GetDocumentKey("/jobs/Source.pdf");
    // Case in the path makes no difference to the key, so two spellings of one source share their
    // copies.
    EXPECT_EQ(copier.GetDocumentKey("/JOBS/source.PDF"), firstKey);
    const int secondKey = copier.GetDocumentKey("/jobs/Other.pdf");
    EXPECT_NE(secondKey, firstKey);

    CosObj copyOne = nullptr, copyTwo = nullptr, copyOther = nullptr;
    ASSERT_EQ(CopyError(firstKey, pageOne, true, &copyOne), "");
    ASSERT_EQ(CopyError(firstKey, pageTwo, true, &copyTwo), "");
    ASSERT_EQ(CopyError(secondKey, otherFont, true, &copyOther), "");

    CosObj fontOne = Cos().DictGet(Cos().DictGet(copyOne, "Font"), "F1");
    // ObjEqual compares identity here: both pages must point to the very same font object in the
    // output, not to two alike.
    EXPECT_TRUE(Cos().ObjEqual(fontOne, Cos().DictGet(Cos().DictGet(copyTwo, "Font"), "F1")));
    EXPECT_FALSE(Cos().ObjEqual(fontOne, copyOther));
    EXPECT_EQ(Cos().ObjGetDoc(fontOne), copier.destination);
    CosObj imageCopy = Cos().DictGet(Cos().DictGet(copyOne, "XObject"), "Im1");
    EXPECT_EQ(Decoded(imageCopy), "Hello");
    // The stream keeps its stored bytes and the filter that decodes them.
    EXPECT_STREQ(Cos().NameValue(Cos().DictGet(imageCopy, "Filter")), "ASCIIHexDecode");
    ASStm raw = Cos().StreamOpenStm(imageCopy, false);
    char stored[32] = {};
    // Eleven bytes are the ten hex digits and the closing mark. The buffer was filled with zeros,
    // so the bytes can be compared as a string below.
    EXPECT_EQ(Cos().StmRead(stored, sizeof stored, raw), 11);
    Cos().StmClose(raw);
    EXPECT_STREQ(stored, "48656C6C6F>");
    // The font and the image of the first file and the font of the second. The second page adds
    // nothing, and the direct dictionaries around them are not recorded.
    EXPECT_EQ(copier.copiedObjects.size(), 3u);
    EXPECT_TRUE(copier.lastCopyElementwise);

    const std::string shown =
        SaveAndShow({{"VlxOne", copyOne}, {"VlxTwo", copyTwo}, {"VlxOther", copyOther}});
    EXPECT_EQ(CountOf(shown, "/BaseFont /SharedFont"), 1u);
    EXPECT_EQ(CountOf(shown, "/BaseFont /OtherFont"), 1u);
    EXPECT_EQ(CountOf(shown, "Hello"), 1u);

    copier.Reset();
    EXPECT_EQ(copier.copiedObjects.size(), 0u);
    // The source font still exists, but its record is gone, so the next copy would make a new
    // object.
    EXPECT_EQ(copier.FindCopiedObject(firstKey, font), -1);
    EXPECT_EQ(copier.documentPaths.size(), 0u);
}

// Each source file keeps its key whichever file was asked for just before,
// and after a reset the keys start again: a file first seen then never
// shares a key with one remembered from before.
TEST_F(DataCopyCosTest, EachFileKeepsItsOwnKeyAcrossRepeatsAndResets)
{
    const int a = copier.GetDocumentKey("/jobs/a.pdf");
    const int b = copier.GetDocumentKey("/jobs/b.pdf");
    EXPECT_NE(a, b);
    // The order covers the same file twice in a row, a return to the file before and a spelling in
    // other case. A key remembered from the last question must not be given for a different path.
    const struct
    {
        const char* path;
        int key;
    } asked[] = {{"/jobs/b.pdf", b}, {"/jobs/b.pdf", b}, {"/jobs/a.pdf", a},
                 {"/JOBS/B.PDF", b}, {"/jobs/a.pdf", a}, {"/jobs/b.pdf", b}};
    for (const auto& q : asked)
        EXPECT_EQ(copier.GetDocumentKey(q.path), q.key) << q.path;

    // After the reset the file that came second before is asked for first, so a key left over from
    // the earlier round could collide with one newly given.
    copier.Reset();
    const int again = copier.GetDocumentKey("/jobs/b.pdf");
    const int c = copier.GetDocumentKey("/jobs/c.pdf");
    const int d = copier.GetDocumentKey("/jobs/d.pdf");
    EXPECT_EQ(std::set<int>({again, c, d}).size(), 3u) << again << " " << c << " " << d;
    EXPECT_EQ(copier.GetDocumentKey("/jobs/b.pdf"), again);
    // Asking for b again adds no entry: the three paths are b, c and d.
    EXPECT_EQ(copier.documentPaths.size(), 3u);
}

// A stream's "Length" is left to the new stream: an indirect one is not
// copied into the output (nor kept in the table), a "Length" deeper in the
// stream's dictionary is, and the copy budget counts the stream as before.
TEST_F(DataCopyCosTest, AStreamsOwnLengthIsNotCopied)
{
    CosDoc source = NewSource();
    // The two streams differ in their own "Length" alone. The inner dictionary has an entry of the
    // same name with the value 7, which is ordinary data and has to survive.
    auto make = [&](bool withLength)
    {
        CosObj stream = Stream(source, "Hello");
        CosObj extra = Cos().NewDict(source, false, 1);
        Cos().DictPut(extra, "Length", Cos().NewInteger(source, false, 7));
        Cos().DictPut(stream, "Extra", extra);
        // The length is made indirect, as an object with its own number would leave a trace in the
        // table if it were copied.
        if (withLength)
            Cos().DictPut(stream, "Length", Cos().NewInteger(source, true, 5));
        else
            Cos().DictRemove(stream, "Length");
        return stream;
    };
    const int key = copier.GetDocumentKey("/jobs/streams.pdf");
    CosObj plain = nullptr;
    ASSERT_EQ(CopyError(key, make(false), true, &plain), "");
    // The count for the stream without a length is the measure for the second copy; the reset that
    // follows sets the count back to 0 so that the two can be compared.
    const long countWithout = copier.CopiedSoFar();
    copier.Reset();
    copier.destination = Model().DocGetCosDoc(output);

    CosObj copy = nullptr;
    ASSERT_EQ(CopyError(copier.GetDocumentKey("/jobs/streams.pdf"), make(true), true, &copy), "");
    EXPECT_EQ(copier.copiedObjects.size(), 1u) << "the stream only";
    EXPECT_EQ(copier.CopiedSoFar(), countWithout + 1) << "the length counts as one object";
    EXPECT_EQ(Decoded(copy), "Hello");
    EXPECT_EQ(Cos().IntegerValue(Cos().DictGet(Cos().DictGet(copy, "Extra"), "Length")), 7);
    EXPECT_EQ(copier.skippedEntry, nullptr);
    const std::string shown = SaveAndShow({{"VlxCopy", copy}});
    EXPECT_EQ(CountOf(shown, "Hello"), 1u);
}

// The loop closes because a dictionary is recorded before its entries are copied: parent leads to
// Kids and on to child, whose "Parent" then finds the copy already begun.
TEST_F(DataCopyCosTest, ALoopOfDictionariesReachesTheCopy)
{
    CosDoc source = NewSource();
    CosObj parent = Cos().NewDict(source, true, 2);
    CosObj child = Cos().NewDict(source, true, 2);
    CosObj kids = Cos().NewArray(source, false, 1);
    Cos().ArrayPut(kids, 0, child);
    Cos().DictPut(parent, "Kids", kids);
    Cos().DictPut(child, "Parent", parent);
    Cos().DictPut(parent, "Self", parent);

    const int key = copier.GetDocumentKey("/tree.pdf");
    CosObj copy = nullptr;
    ASSERT_EQ(CopyError(key, parent, true, &copy), "");
    CosObj childCopy = Cos().ArrayGet(Cos().DictGet(copy, "Kids"), 0);
    EXPECT_TRUE(Cos().ObjEqual(Cos().DictGet(childCopy, "Parent"), copy));
    EXPECT_TRUE(Cos().ObjEqual(Cos().DictGet(copy, "Self"), copy));
    // The parent and the child; the Kids array is direct and is copied as part of the parent.
    EXPECT_EQ(copier.copiedObjects.size(), 2u);

    // Copied again without the table, the child's way back still ends at
    // the recorded copy of the parent.
    CosObj again = nullptr;
    // Without the table the child itself is copied anew although a copy is recorded, which is why
    // the result differs from childCopy.
    ASSERT_EQ(CopyError(key, child, false, &again), "");
    EXPECT_FALSE(Cos().ObjEqual(again, childCopy));
    EXPECT_TRUE(Cos().ObjEqual(Cos().DictGet(again, "Parent"), copy));
    SaveAndShow({{"VlxTree", copy}, {"VlxAgain", again}});
}

// Unlike a dictionary, a stream is made from its finished attributes, so there is no copy to point
// to while its dictionary is still being copied. Meeting the same stream again in that time has to
// end in an error, as the copy could not close the loop.
TEST_F(DataCopyCosTest, AStreamReachedFromItsOwnDictionaryFailsWithItsMessage)
{
    CosDoc source = NewSource();
    const int key = copier.GetDocumentKey("/damaged.pdf");

    CosObj selfStream = Stream(source, "0 0 m");
    Cos().DictPut(selfStream, "Self", selfStream);

    // An appearance stream pointing to its annotation, copied from the
    // stream: the annotation is recorded, the stream cannot be yet.
    CosObj appearance = Stream(source, "1 1 m");
    CosObj annotation = Cos().NewDict(source, true, 2);
    CosObj ap = Cos().NewDict(source, false, 1);
    Cos().DictPut(ap, "N", appearance);
    Cos().DictPut(annotation, "AP", ap);
    Cos().DictPut(appearance, "Parent", annotation);

    // The message names the stream that was met twice. For the appearance the way is Parent, AP, N
    // and back to the stream, so its number appears and not the annotation's.
    for (CosObj looping : {selfStream, appearance})
    {
        const std::string error = CopyError(key, looping, true);
        EXPECT_EQ(error, "PDF stream " + std::to_string(Cos().ObjGetID(looping)) +
                             " 0 refers back to itself");
        // A failure must leave no state behind, since the same copier goes on: the second stream
        // of this loop is copied right after the first has failed.
        EXPECT_TRUE(copier.inProgress.empty());
        EXPECT_EQ(copier.depth, 0);
        EXPECT_FALSE(copier.inColourSpace);
    }

    // The same objects entered at the annotation close through its record.
    copier.Reset();
    CosObj copy = nullptr;
    // From this side the annotation is recorded first, so the stream's "Parent" finds that copy
    // and the stream is never met while it is in progress.
    ASSERT_EQ(CopyError(key, annotation, true, &copy), "");
    CosObj appearanceCopy = Cos().DictGet(Cos().DictGet(copy, "AP"), "N");
    EXPECT_TRUE(Cos().ObjEqual(Cos().DictGet(appearanceCopy, "Parent"), copy));
    EXPECT_EQ(Decoded(appearanceCopy), "1 1 m");
}

TEST_F(DataCopyCosTest, NestingBeyondTheLimitFailsWithItsMessage)
{
    CosDoc source = NewSource();
    CosObj nested = Cos().NewArray(source, false, 1);
    // Each turn wraps the last array in a new one. No array occurs twice, so it is the depth limit
    // and not the loop check that ends the copy, five levels being more than enough to pass it.
    for (int i = 0; i < DataCopyCos::MaxCopyDepth + 5; ++i)
    {
        CosObj outer = Cos().NewArray(source, true, 1);
        Cos().ArrayPut(outer, 0, nested);
        nested = outer;
    }
    EXPECT_EQ(CopyError(copier.GetDocumentKey("/deep.pdf"), nested, true),
              "PDF objects nested too deep to copy");
    EXPECT_EQ(copier.depth, 0);
}

TEST_F(DataCopyCosTest, ContentComparison)
{
    CosDoc doc = NewSource();
    // Each call builds new objects, so two equal results can be equal by content only, not by
    // being the same object.
    auto dict = [&](int a, bool withB)
    {
        CosObj d = Cos().NewDict(doc, false, 2);
        Cos().DictPut(d, "A", Cos().NewInteger(doc, false, a));
        if (withB)
        {
            // The length 3 is passed along because the string has a zero byte in the middle.
            CosObj array = Cos().NewArray(doc, false, 2);
            Cos().ArrayPut(array, 0, Cos().NewString(doc, false, "x\0y", 3));
            Cos().ArrayPut(array, 1, Name(doc, "N"));
            Cos().DictPut(d, "B", array);
        }
        return d;
    };
    CosObj plain = Stream(doc, "Hello");
    CosObj hex = Stream(doc, "48656C6C6F>", "ASCIIHexDecode");
    CosObj other = Stream(doc, "Hellp");

    // Two separate loops of the same shape.
    auto loop = [&]
    {
        // The way from a over Next and Parent leads back to a, so a comparison that did not
        // remember the pairs it is in would never end.
        CosObj a = Cos().NewDict(doc, true, 1);
        CosObj b = Cos().NewDict(doc, true, 1);
        Cos().DictPut(a, "Next", b);
        Cos().DictPut(b, "Parent", a);
        return a;
    };

    struct Case
    {
        const char* name;
        CosObj a;
        CosObj b;
        // True compares stream data after the filters and ignores how it is stored; "Hello" as
        // plain text and as hex digits is then equal, but differs when compared raw.
        bool decoded;
        bool equal;
    };
    const Case cases[] = {
        {"equal dictionaries", dict(1, true), dict(1, true), false, true},
        {"a value differs", dict(1, true), dict(2, true), false, false},
        {"a key only in the second", dict(1, false), dict(1, true), false, false},
        {"a key only in the first", dict(1, true), dict(1, false), false, false},
        {"strings with a zero byte", Cos().NewString(doc, false, "a\0b", 3),
         Cos().NewString(doc, false, "a\0b", 3), false, true},
        {"strings differ after the zero", Cos().NewString(doc, false, "a\0b", 3),
         Cos().NewString(doc, false, "a\0c", 3), false, false},
        {"types differ", Cos().NewInteger(doc, false, 1), Cos().NewReal(doc, false, 1.0), false,
         false},
        {"same data, other filter, raw", plain, hex, false, false},
        {"same data, other filter, decoded", plain, hex, true, true},
        {"other data, decoded", plain, other, true, false},
        {"loops of one shape", loop(), loop(), false, true},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected answer, so a comparison that never ran cannot
        // pass.
        bool equal = !c.equal;
        EXPECT_TRUE(host::InHostFrame([&] { equal = CosObjectsEqual(c.a, c.b, c.decoded); }))
            << c.name;
        EXPECT_EQ(equal, c.equal) << c.name;
    }
}

TEST_F(DataCopyCosTest, LongStreamsCompareChunkByChunk)
{
    CosDoc doc = NewSource();
    std::string data(4500, 'a');
    std::string changed = data;
    // Both streams have 4500 bytes, so the length gives nothing away, and the difference stands at
    // byte 4400. A comparison that looked at the beginning alone would call them equal.
    changed[4400] = 'b';
    // Both start with the wrong answer. The second also holds what CosObjectsEqual returns, so
    // false is the right result for it.
    bool same = false, differs = true;
    ASSERT_TRUE(host::InHostFrame(
        [&]
        {
            same = CosObjectsEqual(Stream(doc, data), Stream(doc, data), false);
            differs = CosObjectsEqual(Stream(doc, data), Stream(doc, changed), false);
        }));
    EXPECT_TRUE(same);
    EXPECT_FALSE(differs);
}

TEST_F(DataCopyCosTest, PageCacheKeepsCaseAndBox)
{
    const FRect box(0, 0, 210, 297);
    CosObj form = Cos().NewDict(copier.destination, true, 1);
    copier.AddImportedPage("/jobs/a.pdf", 2, box, form, nullptr);
    EXPECT_EQ(copier.FindImportedPage("/jobs/a.pdf", 2, box), 0);
    // The page cache tells paths apart by case, whereas document keys do not, as the last check of
    // this group shows.
    EXPECT_EQ(copier.FindImportedPage("/JOBS/A.PDF", 2, box), -1);
    EXPECT_EQ(copier.FindImportedPage("/jobs/a.pdf", 3, box), -1);
    EXPECT_EQ(copier.FindImportedPage("/jobs/a.pdf", 2, FRect(0, 0, 210, 290)), -1);
    EXPECT_TRUE(Cos().ObjEqual(copier.ImportedForm(0), form));
    EXPECT_EQ(copier.GetDocumentKey("/jobs/a.pdf"), copier.GetDocumentKey("/JOBS/A.PDF"));

    // More pages, and the same page under another box: each is found at
    // its own place in the cache, the first one added when two match.
    const FRect crop(10, 10, 200, 287);
    copier.AddImportedPage("/jobs/b.pdf", 2, box, form, nullptr);   // 1
    copier.AddImportedPage("/jobs/a.pdf", 2, crop, form, nullptr);  // 2
    copier.AddImportedPage("/jobs/a.pdf", 1, box, form, nullptr);   // 3
    copier.AddImportedPage("/jobs/a.pdf", 2, crop, form, nullptr);  // 4, a duplicate
    EXPECT_EQ(copier.FindImportedPage("/jobs/a.pdf", 2, box), 0);
    EXPECT_EQ(copier.FindImportedPage("/jobs/b.pdf", 2, box), 1);
    EXPECT_EQ(copier.FindImportedPage("/jobs/a.pdf", 2, crop), 2);
    EXPECT_EQ(copier.FindImportedPage("/jobs/a.pdf", 1, box), 3);
    // File b with page 2 and the crop box both occur in the cache, but not in one entry; path,
    // page and box have to match together.
    EXPECT_EQ(copier.FindImportedPage("/jobs/b.pdf", 2, crop), -1);
    copier.Reset();
    EXPECT_EQ(copier.FindImportedPage("/jobs/a.pdf", 2, box), -1);
    EXPECT_EQ(copier.FindImportedPage("/jobs/a.pdf", 2, crop), -1);
    copier.AddImportedPage("/jobs/a.pdf", 2, crop, form, nullptr);
    // Places are counted from 0 again after the reset, so an index obtained earlier must not be
    // used any longer.
    EXPECT_EQ(copier.FindImportedPage("/jobs/a.pdf", 2, crop), 0);
}

TEST_F(DataCopyCosTest, PastTheBudgetTheHostCopiesWholeAndGroupsStayShared)
{
    CosDoc source = NewSource();
    CosObj group = Cos().NewDict(source, true, 2);
    Cos().DictPut(group, "Type", Name(source, "OCG"));
    Cos().DictPut(group, "Name", Cos().NewString(source, false, "Cut", 3));
    // A form that lists itself among its own XObjects.
    CosObj form = Stream(source, "/OC /L1 BDC EMC");
    CosObj formResources = Cos().NewDict(source, false, 2);
    CosObj properties = Cos().NewDict(source, false, 1);
    Cos().DictPut(properties, "L1", group);
    Cos().DictPut(formResources, "Properties", properties);
    CosObj selfList = Cos().NewDict(source, false, 1);
    Cos().DictPut(selfList, "Me", form);
    Cos().DictPut(formResources, "XObject", selfList);
    Cos().DictPut(form, "Resources", formResources);

    const int key = copier.GetDocumentKey("/layers.pdf");
    CosObj groupCopy = nullptr;
    // The group is copied first, while the budget still lasts, so that its copy is in the table
    // when the form refers to it.
    ASSERT_EQ(CopyError(key, group, true, &groupCopy), "");
    ASSERT_TRUE(copier.lastCopyElementwise);

    // Setting the count just above the budget takes the place of copying that many objects.
    copier.SetCopiedSoFar(DataCopyCos::CopyBudget + 1);
    CosObj formCopy = nullptr;
    // Copied element by element, a form listed in its own resources would fail as a stream that
    // refers back to itself. Past the budget the host copies the form as a whole, and the same
    // loop goes through without an error.
    const std::string error = CopyError(key, form, true, &formCopy);
    ASSERT_EQ(error, "");
    EXPECT_FALSE(copier.lastCopyElementwise);
    CosObj copiedResources = Cos().DictGet(formCopy, "Resources");
    // The whole copy has to be joined to the group copied before. A second group in the output
    // would be a layer of its own, so switching the first would not affect this form.
    EXPECT_TRUE(Cos().ObjEqual(Cos().DictGet(Cos().DictGet(copiedResources, "Properties"), "L1"),
                               groupCopy));
    EXPECT_EQ(Decoded(formCopy), "/OC /L1 BDC EMC");
    const std::string shown = SaveAndShow({{"VlxForm", formCopy}, {"VlxGroup", groupCopy}});
    EXPECT_EQ(CountOf(shown, "/Type /OCG"), 1u);
}

// The count of copied objects is the output document's: the next output
// starts with the whole budget again, however much the one before took.
TEST_F(DataCopyCosTest, TheBudgetBelongsToOneOutputDocument)
{
    CosDoc source = NewSource();
    CosObj font = Font(source, "Budget");
    copier.SetCopiedSoFar(DataCopyCos::CopyBudget + 1);
    // One object beyond the budget is enough to hand even this small font to the host.
    ASSERT_EQ(CopyError(copier.GetDocumentKey("/a.pdf"), font, true), "");
    EXPECT_FALSE(copier.lastCopyElementwise);

    copier.Reset();
    EXPECT_EQ(copier.CopiedSoFar(), 0);
    // The same font under the same path is copied element by element this time, so the reset alone
    // made the difference.
    ASSERT_EQ(CopyError(copier.GetDocumentKey("/a.pdf"), font, true), "");
    EXPECT_TRUE(copier.lastCopyElementwise);
    // The dictionary and its three entries.
    EXPECT_EQ(copier.CopiedSoFar(), 5);
    // Two copiers, as two engines have, count apart.
    EXPECT_EQ(DataCopyCos().CopiedSoFar(), 0);
}

TEST_F(DataCopyCosTest, FormsWithoutResourcesGetTheirParentsButNotThemselves)
{
    // Everything is made in the output document, because the resources are completed on copies
    // that are already there.
    CosDoc doc = copier.destination;
    auto form = [&](bool withResources)
    {
        CosObj f = Stream(doc, "");
        Cos().DictPut(f, "Subtype", Name(doc, "Form"));
        if (withResources)
            Cos().DictPut(f, "Resources", Cos().NewDict(doc, false, 1));
        return f;
    };
    CosObj bare = form(false);
    CosObj alone = form(false);
    CosObj image = Stream(doc, "x");
    CosObj font = Font(doc, "ParentFont");

    CosObj fonts = Cos().NewDict(doc, false, 1);
    Cos().DictPut(fonts, "F1", font);
    CosObj xobjects = Cos().NewDict(doc, true, 2); // shared by reference
    // The XObject dictionary lists the form that is about to receive these resources. Passed on
    // unchanged, the form would list itself and make a loop.
    Cos().DictPut(xobjects, "Bare", bare);
    Cos().DictPut(xobjects, "Im", image);
    CosObj resources = Cos().NewDict(doc, false, 2);
    Cos().DictPut(resources, "Font", fonts);
    Cos().DictPut(resources, "XObject", xobjects);

    std::vector<int> visited;
    // The forms dealt with are noted in visited by object number, and the same list is handed to
    // the second call below.
    CompleteFormResources(resources, doc, visited);
    CosObj given = Cos().DictGet(bare, "Resources");
    ASSERT_EQ(Cos().ObjGetType(given), CosDict);
    EXPECT_TRUE(Cos().ObjEqual(Cos().DictGet(Cos().DictGet(given, "Font"), "F1"), font));
    CosObj givenX = Cos().DictGet(given, "XObject");
    // The form gets an XObject dictionary of its own without its own entry. Removing the entry
    // from the shared one would take the form away from the parent that draws it.
    EXPECT_FALSE(Cos().DictKnown(givenX, "Bare"));
    EXPECT_TRUE(Cos().DictKnown(givenX, "Im"));
    // The parent's shared XObject dictionary is left as it was.
    EXPECT_TRUE(Cos().DictKnown(xobjects, "Bare"));
    // The image is not in the list: it is a stream too, but has no Form subtype.
    EXPECT_EQ(visited, std::vector<int>{Cos().ObjGetID(bare)});

    // A form whose parent lists nothing else gets no XObject dictionary.
    CosObj onlyAlone = Cos().NewDict(doc, false, 1);
    Cos().DictPut(onlyAlone, "Alone", alone);
    CosObj parent = Cos().NewDict(doc, false, 1);
    Cos().DictPut(parent, "XObject", onlyAlone);
    CompleteFormResources(parent, doc, visited);
    EXPECT_EQ(Cos().ObjGetType(Cos().DictGet(alone, "Resources")), CosDict);
    // Once its own entry is taken out nothing remains, so the key is left out altogether instead
    // of pointing to an empty dictionary.
    EXPECT_FALSE(Cos().DictKnown(Cos().DictGet(alone, "Resources"), "XObject"));
}
