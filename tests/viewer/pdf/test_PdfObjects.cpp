// Objects, page geometry, inks, layers, metadata and installed fonts
// through the viewer's tables.

#include "PdfModel.h"
#include "PdfTestSupport.h"
#include "TempFolder.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QUtil.hh>

#include <clocale>
#include <cstdint>
#include <memory>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>
#include "ObjectsPdf.h"

using namespace hostsdk;
using namespace pdftest;

namespace {

// Reads a text without taking it over: the UTF-8 copy is a separate buffer released with
// std::free, and the handle stays the caller's to destroy. A null buffer becomes an empty string.
std::string Text(ASText t)
{
    char* s = Extra().TextGetUtf8Copy(t);
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

// Takes ownership of the handle, so the result of a getter can be passed in directly and is
// destroyed here. A null handle gives "(null)", which lets a test tell "no text object" from "an
// empty text".
std::string TakeObjectText(ASText t)
{
    // The text has to be copied out before TextDestroy, since the handle must not be read
    // afterwards.
    std::string out = t ? Text(t) : "(null)";
    Extra().TextDestroy(t);
    return out;
}

// Owns an open document for one scope and closes it on every way out, including the early return
// of a failing ASSERT. Tests declare it after their TempFolder, so the document is closed before
// the folder object is destroyed.
class ObjectsDoc {
public:
    explicit ObjectsDoc(PDDoc d) : m_doc(d) {}
    ~ObjectsDoc() { Model().DocClose(m_doc); }
    PDDoc get() const { return m_doc; }
    CosDoc cos() const { return Model().DocGetCosDoc(m_doc); }

private:
    PDDoc m_doc;
};

// Writes the bytes to a real file and opens that, so the test goes through the same DocOpen as any
// file on disk. The caller owns the returned handle and must close it, either through ObjectsDoc
// or with DocClose.
PDDoc Open(const TempFolder& tmp, const std::string& name, const std::string& bytes)
{
    const std::string file = tmp.Write(name, bytes).ToStdString();
    Path p(file);
    return Model().DocOpen(p.get(), false);
}

} // namespace

TEST(PdfObjects, DefaultMatrixTurnsThePageToItsDisplayedOrientation)
{
    // Crop box (10, 20)-(110, 220): 100 wide, 200 high. The matrix maps the
    // crop box's corners to the displayed page's, worked out by hand.
    struct Case {
        int rotate;
        double a, b, c, d, h, v;
    };
    // Each row is checked with x' = a*x + c*y + h and y' = b*x + d*y + v. For 90 degrees, corner
    // (10, 20) goes to (20 - 20, -10 + 110) = (0, 100) and (110, 220) goes to (200, 0), so the
    // page is shown 200 wide and 100 high. A rotation of -90 must give the same matrix as 270.
    const Case cases[] = {
        {0, 1, 0, 0, 1, -10, -20},
        {90, 0, -1, 1, 0, -20, 110},
        {180, -1, 0, 0, -1, 110, 220},
        {270, 0, 1, -1, 0, 220, -10},
        {-90, 0, 1, -1, 0, 220, -10},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotate);
        // The media box differs from the crop box on purpose: a matrix worked out from the media
        // box would have other offsets, for example 0 and 0 instead of -10 and -20 without
        // rotation. References such as "2 0 R" count the strings in the list from 1.
        ObjectsDoc doc(Open(tmp, "r.pdf",
                     ObjectsPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /CropBox [10 20 110 220] "
                            "/Rotate " +
                                std::to_string(c.rotate) + " >>"})));
        PDPage page = Model().DocAcquirePage(doc.get(), 0);
        FixedMatrix m;
        Model().PageGetDefaultMatrix(page, &m);
        const FixedMatrix want = Matrix(c.a, c.b, c.c, c.d, c.h, c.v);
        // The expected values are whole numbers, which fixed point holds exactly, so the fields
        // are compared without a tolerance.
        EXPECT_EQ(m.a, want.a);
        EXPECT_EQ(m.b, want.b);
        EXPECT_EQ(m.c, want.c);
        EXPECT_EQ(m.d, want.d);
        EXPECT_EQ(m.h, want.h);
        EXPECT_EQ(m.v, want.v);
        Model().PageRelease(page);
    }
}

TEST(PdfObjects, InksAndColourSpaceResourcesOfAPageIncludeItsForms)
{
    TempFolder tmp;
    // Objects 4 and 8 are each referred to twice: the Gold space by the page and by its form, the
    // annotation twice in one /Annots array. Silver, object 7, can be reached only through the
    // form /Fm0. Object 9 is a second page without resources, there for the page ranges used
    // below.
    ObjectsDoc doc(Open(tmp, "inks.pdf",
                 ObjectsPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                        "<< /Type /Pages /Kids [3 0 R 9 0 R] /Count 2 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Annots [8 0 R 8 0 R] /Resources << "
                        "/ColorSpace << /CS0 4 0 R /CS1 [/DeviceN [/Cyan /Orange] /DeviceCMYK 5 0 R] >> "
                        "/XObject << /Fm0 6 0 R >> >> >>",
                        "[/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                        "/C1 [0 0.5 1 0] /N 1 >>]",
                        "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] /Length 3 >>\nstream\n{ }\n"
                        "endstream",
                        "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /ColorSpace << "
                        "/CS0 4 0 R /CS9 7 0 R >> >> /Length 0 >>\nstream\n\nendstream",
                        "[/Separation /Silver /DeviceGray << /FunctionType 2 /Domain [0 1] /C1 [0.3] /N 1 >>]",
                        "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"})));
    PDPage page = Model().DocAcquirePage(doc.get(), 0);
    // The entries of /Annots are counted, not the distinct objects: 8 0 R listed twice makes two.
    EXPECT_EQ(Model().PageGetNumAnnots(page), 2);

    struct Seen {
        std::vector<std::string> names;
        std::vector<int> red;
    } seen;
    // The procedure is a lambda without captures, so its results travel through the void pointer
    // to the local Seen.
    Model().PageEnumInks(
        page,
        [](const PDPageInk* ink, void* data) {
            auto* s = static_cast<Seen*>(data);
            s->names.push_back(ink->colorantName);
            s->red.push_back(ink->red);
            return true;
        },
        &seen, false);
    // The four process inks come first, then the spot inks as they are met: Gold from CS0, Orange
    // from CS1, Silver from the form. Cyan in the DeviceN space and the form's second reference to
    // Gold add nothing, as each ink is reported once.
    const std::vector<std::string> want = {"Cyan", "Magenta", "Yellow", "Black", "Gold", "Orange", "Silver"};
    EXPECT_EQ(seen.names, want);
    EXPECT_EQ(seen.red[4], 255); // Gold: C 0 gives full red
    Model().PageRelease(page);

    // Each colour space once, from the page and from its form.
    std::vector<std::string> names;
    // The last page index is included: 0 to 1 covers both pages of this document.
    Model().DocEnumResources(
        doc.get(), 0, 1, "ColorSpace",
        [](CosObj res, CosObj name, void* data) {
            auto* n = static_cast<std::vector<std::string>*>(data);
            // Joins the resource name to the colour space family, which is element 0 of the array,
            // so one comparison checks both the key and the object handed over.
            n->push_back(std::string(Cos().NameValue(name)) + ":" +
                         Cos().NameValue(Cos().ArrayGet(res, 0)));
            return true;
        },
        &names);
    const std::vector<std::string> wantRes = {"CS0:Separation", "CS1:DeviceN", "CS9:Separation"};
    EXPECT_EQ(names, wantRes);
    // A procedure answering false stops the walk.
    int calls = 0;
    // The first call raises the counter to 1, and 1 < 1 is false, so the walk ends there. The
    // enumeration passes that false on as its own result.
    EXPECT_FALSE(Model().DocEnumResources(
        doc.get(), 0, 0, "ColorSpace", [](CosObj, CosObj, void* data) { return ++*static_cast<int*>(data) < 1; },
        &calls));
    EXPECT_EQ(calls, 1);
    // The document has pages 0 and 1, so a range ending at 2 is an error and is not cut down to
    // the last page.
    EXPECT_THROW(Model().DocEnumResources(doc.get(), 0, 2, "ColorSpace",
                                          [](CosObj, CosObj, void*) { return true; }, nullptr),
                 HostError);
}

TEST(PdfObjects, ObjectsCopyCompareAndStoreAsTheirKindsDo)
{
    TempFolder tmp;
    // Objects 5 and 6 refer to each other through /Next. Object 4 can be reached from the catalog
    // and from the ring, and object 6 also points to the page. One graph thus covers cycles,
    // sharing and the page rule.
    ObjectsDoc src(Open(tmp, "src.pdf",
                 ObjectsPdf({"<< /Type /Catalog /Pages 2 0 R /Shared 4 0 R /Ring 5 0 R >>",
                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>",
                        "<< /Data (bytes\\000here) >>",
                        "<< /Next 6 0 R /Shared 4 0 R >>",
                        "<< /Next 5 0 R /Page 3 0 R >>"})));
    ObjectsDoc out(Model().DocCreate());
    CosObj root = Cos().DocGetRoot(src.cos());
    CosObj ring = Cos().DictGet(root, "Ring");
    CosObj shared = Cos().DictGet(root, "Shared");

    // A ring of objects copies without end, each object once; a page that
    // is not copied as a page becomes null.
    CosObj ringCopy = Cos().ObjCopy(ring, out.cos(), true);
    CosObj next = Cos().DictGet(ringCopy, "Next");
    // Two steps along /Next must lead back to the very object the copy started with; a copy that
    // made a new object at each visit would never close the ring.
    EXPECT_TRUE(Cos().ObjEqual(Cos().DictGet(next, "Next"), ringCopy));
    EXPECT_EQ(Cos().ObjGetType(Cos().DictGet(next, "Page")), CosNull);
    // This is a second, separate call. It has to find the copy already made while the ring was
    // copied, so what was copied from a source document is remembered between calls.
    CosObj sharedCopy = Cos().ObjCopy(shared, out.cos(), true);
    EXPECT_TRUE(Cos().ObjEqual(Cos().DictGet(ringCopy, "Shared"), sharedCopy)) << "copied once";
    int32_t len = 0;
    const char* bytes = Cos().StringValue(Cos().DictGet(sharedCopy, "Data"), &len);
    // The string holds a zero byte, written as \000 in the file, so both sides are built with a
    // length: 5 + 1 + 4 = 10 bytes. Reading up to the first zero would give only "bytes".
    EXPECT_EQ(std::string(bytes, len), std::string("bytes\0here", 10));

    // Within one document: one level shares indirect objects, deep does
    // not; a dictionary that refers to itself copies too.
    CosObj self = Cos().NewDict(out.cos(), true, 1);
    // The dictionary was made indirect, so this entry is a reference back to it and not a
    // dictionary nested in itself.
    Cos().DictPut(self, "Me", self);
    Cos().DictPut(self, "Other", sharedCopy);
    // The shallow copy is a new direct dictionary even though its source is indirect; its entries
    // still refer to the same indirect objects.
    CosObj shallow = Cos().ObjCopy(self, out.cos(), false);
    EXPECT_FALSE(Cos().ObjIsIndirect(shallow));
    EXPECT_TRUE(Cos().ObjEqual(Cos().DictGet(shallow, "Other"), sharedCopy));
    CosObj deep = Cos().ObjCopy(self, out.cos(), true);
    EXPECT_FALSE(Cos().ObjEqual(deep, self));
    // The reference to itself is redirected to the copy. Left pointing at the source, the deep
    // copy would still hang on the object it was made from.
    EXPECT_TRUE(Cos().ObjEqual(Cos().DictGet(deep, "Me"), deep));
    // Unlike the copy between documents above, a deep copy inside one document makes a new object
    // even for sharedCopy, which already belongs to it.
    EXPECT_FALSE(Cos().ObjEqual(Cos().DictGet(deep, "Other"), sharedCopy));

    // Equality: indirect by identity, direct scalars by value.
    CosDoc c = out.cos();
    EXPECT_TRUE(Cos().ObjEqual(Cos().NewInteger(c, false, 7), Cos().NewInteger(c, false, 7)));
    EXPECT_FALSE(Cos().ObjEqual(Cos().NewInteger(c, false, 7), Cos().NewReal(c, false, 7)));
    // A leading slash given to NewName is not part of the name, so both spellings make the same
    // one.
    EXPECT_TRUE(Cos().ObjEqual(Cos().NewName(c, false, "A B"), Cos().NewName(c, false, "/A B")));
    // Direct containers are not compared by content: two separate empty dictionaries are unequal.
    EXPECT_FALSE(Cos().ObjEqual(Cos().NewDict(c, false, 0), Cos().NewDict(c, false, 0)));
    EXPECT_FALSE(Cos().ObjEqual(Cos().NewInteger(c, true, 7), Cos().NewInteger(c, true, 7)));
    // A null handle may be asked for its type and answers as the null object does.
    EXPECT_EQ(Cos().ObjGetType(nullptr), CosNull);

    // Arrays grow with nulls to an index put past their end.
    CosObj array = Cos().NewArray(c, false, 0);
    // Putting at index 2 of an empty array makes its length 3, with nulls at 0 and 1. The value
    // 0x18000 is 98304 / 65536 = 1.5 in fixed point.
    Cos().ArrayPut(array, 2, Cos().NewFixed(c, false, 0x18000));
    EXPECT_EQ(Cos().ArrayLength(array), 3);
    EXPECT_EQ(Cos().ObjGetType(Cos().ArrayGet(array, 0)), CosNull);
    EXPECT_EQ(Cos().FixedValue(Cos().ArrayGet(array, 2)), 0x18000);
    // Reading past the end gives the null object and no error, unlike reading a value as the wrong
    // type below.
    EXPECT_EQ(Cos().ObjGetType(Cos().ArrayGet(array, 9)), CosNull);
    // An object of another document is refused, not linked across files.
    EXPECT_THROW(Cos().DictPut(ringCopy, "Bad", shared), HostError);
    // The object is a dictionary; asking it for an integer throws and does not return a default.
    EXPECT_THROW(Cos().IntegerValue(shared), HostError);

    // Dictionaries enumerate in key order and stop when asked.
    CosObj dict = Cos().NewDict(c, false, 3);
    for (const char* key : {"b", "a", "c"})
        Cos().DictPut(dict, key, Cos().NewBoolean(c, false, true));
    std::vector<std::string> keys;
    // The keys were put in as b, a, c but arrive sorted. The procedure answers false once it has
    // two, so "c" is never seen and DictEnum returns false.
    EXPECT_FALSE(Cos().DictEnum(
        dict,
        [](const char* key, CosObj, void* data) {
            auto* k = static_cast<std::vector<std::string>*>(data);
            k->push_back(key);
            return k->size() < 2;
        },
        &keys));
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
}

// A document holds one object for each number value it is given directly:
// a large export repeats the same few numbers in every placed form and
// sheet box. Sharing must never change what is written: a number made
// indirect stays apart, equal values whose text differs stay apart, and a
// saved file holds every number in place.
TEST(PdfObjects, EqualDirectNumbersShareOneObjectAndSaveInPlace)
{
    TempFolder tmp;
    ObjectsDoc out(Model().DocCreate());
    CosDoc c = out.cos();
    // Compares the qpdf objects behind the handles by identity. Cos().ObjEqual would not do here,
    // because it also calls separate direct numbers of equal value equal.
    auto same = [](CosObj a, CosObj b) { return a->obj.isSameObjectAs(b->obj); };

    // The first 1.5 made in this document; the checks that follow expect to get this same object
    // again, whether they ask in fixed point or as a real.
    CosObj half = Cos().NewFixed(c, false, Fx(1.5));
    EXPECT_TRUE(same(half, Cos().NewFixed(c, false, Fx(1.5))));
    EXPECT_TRUE(same(half, Cos().NewReal(c, false, 1.5))) << "the same written text";
    EXPECT_TRUE(same(Cos().NewReal(c, false, 2.25), Cos().NewFixed(c, false, Fx(2.25)))) << "made as a real first";
    // 1/65536 is 0.00001526, which rounds to 0.00002, and 2/65536 is 0.00003052, which rounds to
    // 0.00003. The two smallest fixed values therefore stay different numbers in the file.
    EXPECT_EQ(Cos().NewFixed(c, false, 1)->obj.unparse(), "0.00002") << "1/65536 to five places";
    EXPECT_FALSE(same(Cos().NewFixed(c, false, 1), Cos().NewFixed(c, false, 2)));
    EXPECT_TRUE(same(Cos().NewInteger(c, false, 7), Cos().NewInteger(c, false, 7)));
    EXPECT_FALSE(same(Cos().NewInteger(c, false, 2), Cos().NewFixed(c, false, Fx(2)))) << "an integer is no real";
    CosObj zero = Cos().NewReal(c, false, 0.0);
    CosObj minusZero = Cos().NewReal(c, false, -0.0);
    // 0.0 == -0.0 is true in C++, so a table that looked numbers up by comparing values would
    // merge the two and change the written text of one of them.
    EXPECT_FALSE(same(zero, minusZero));
    EXPECT_EQ(zero->obj.unparse(), "0");
    EXPECT_EQ(minusZero->obj.unparse(), "-0");

    // A number made indirect is an object of its own; the shared direct one
    // stays direct.
    CosObj indirect = Cos().NewReal(c, true, 1.5);
    EXPECT_TRUE(Cos().ObjIsIndirect(indirect));
    EXPECT_FALSE(Cos().ObjIsIndirect(half));
    EXPECT_FALSE(Cos().ObjIsIndirect(Cos().NewFixed(c, false, Fx(1.5))));

    // The same shared object goes into two slots of one array and into a second array, next to the
    // indirect number of equal value. After the save the direct ones must be written out in place
    // and only the last slot of First may be a reference.
    CosObj first = Cos().NewArray(c, false, 3);
    Cos().ArrayPut(first, 0, half);
    Cos().ArrayPut(first, 1, Cos().NewFixed(c, false, Fx(1.5)));
    Cos().ArrayPut(first, 2, indirect);
    CosObj second = Cos().NewArray(c, false, 3);
    Cos().ArrayPut(second, 0, Cos().NewReal(c, false, 1.5));
    Cos().ArrayPut(second, 1, zero);
    Cos().ArrayPut(second, 2, minusZero);
    CosObj root = Cos().DocGetRoot(c);
    Cos().DictPut(root, "First", first);
    Cos().DictPut(root, "Second", second);
    EXPECT_EQ(second->obj.unparse(), "[ 1.5 0 -0 ]");
    // Two pages of one size: their boxes hold the same numbers.
    Model().PageRelease(Model().DocCreatePage(out.get(), -1, Rect(0, 0, 595.5, 842)));
    Model().PageRelease(Model().DocCreatePage(out.get(), -1, Rect(0, 0, 595.5, 842)));

    const std::string target = tmp.FsFile("numbers.pdf").string();
    Path path(target);
    PDDocSaveParams params;
    params.path = path.get();
    Model().DocSave(out.get(), &params);
    // The file is judged by qpdf first, independently of the viewer's own reader used below.
    const CommandResult check = QpdfCheck(target);
    EXPECT_EQ(check.status, 0) << check.output;

    ObjectsDoc back(Model().DocOpen(path.get(), false));
    CosObj backRoot = Cos().DocGetRoot(back.cos());
    CosObj firstBack = Cos().DictGet(backRoot, "First");
    CosObj secondBack = Cos().DictGet(backRoot, "Second");
    // A wrong length ends the test here, before the elements are read by index.
    ASSERT_EQ(Cos().ArrayLength(firstBack), 3);
    ASSERT_EQ(Cos().ArrayLength(secondBack), 3);
    EXPECT_EQ(Cos().ArrayGet(firstBack, 0)->obj.unparse(), "1.5");
    EXPECT_EQ(Cos().ArrayGet(firstBack, 1)->obj.unparse(), "1.5");
    EXPECT_FALSE(Cos().ObjIsIndirect(Cos().ArrayGet(firstBack, 1)));
    EXPECT_TRUE(Cos().ObjIsIndirect(Cos().ArrayGet(firstBack, 2)));
    EXPECT_EQ(Cos().FixedValue(Cos().ArrayGet(firstBack, 2)), Fx(1.5));
    EXPECT_EQ(Cos().ArrayGet(secondBack, 0)->obj.unparse(), "1.5");
    for (int i = 0; i < 2; ++i) {
        PDPage page = Model().DocAcquirePage(back.get(), i);
        FixedRect box{};
        EXPECT_TRUE(Model().PageGetBox(page, "MediaBox", &box));
        EXPECT_EQ(box.right, Fx(595.5));
        EXPECT_EQ(box.top, Fx(842));
        Model().PageRelease(page);
    }
}

// A look-up of an entry a dictionary lacks (at every page placed) adds no
// object to the document, and a direct name asked for again is the one made
// before; what is saved stays as it was.
TEST(PdfObjects, MissingEntriesAndRepeatedNamesAddNoObjects)
{
    TempFolder tmp;
    ObjectsDoc out(Model().DocCreate());
    CosDoc c = out.cos();
    CosObj dict = Cos().NewDict(c, false, 1);
    Cos().DictPut(dict, "Here", Cos().NewInteger(c, false, 3));
    CosObj form = Cos().NewName(c, false, "Form");
    // Taken after the dictionary and the first "Form" exist, so that the difference measures the
    // look-ups in the loop and nothing else.
    const size_t before = c->arena.size();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Cos().ObjGetType(Cos().DictGet(dict, "Type")), CosNull);
        // Compares the handles themselves: the same pointer must come back, with or without the
        // leading slash.
        EXPECT_EQ(Cos().NewName(c, false, "/Form"), form);
    }
    // The 200 calls of the loop may add one object at most, which leaves room for a null made at
    // the first failed look-up and shared from then on.
    EXPECT_LE(c->arena.size(), before + 1);
    EXPECT_EQ(Cos().IntegerValue(Cos().DictGet(dict, "Here")), 3);
    EXPECT_NE(Cos().NewName(c, false, "XObject"), form);
    // An indirect name has to be a new object. Reusing the shared one would make it indirect
    // wherever it is already in use.
    CosObj indirectName = Cos().NewName(c, true, "Form");
    EXPECT_TRUE(Cos().ObjIsIndirect(indirectName));
    EXPECT_FALSE(Cos().ObjIsIndirect(form));

    // The shared name in two dictionaries, the shared null put as a value.
    CosObj root = Cos().DocGetRoot(c);
    for (const char* key : {"A", "B"}) {
        CosObj d = Cos().NewDict(c, false, 2);
        Cos().DictPut(d, "Subtype", form);
        // The look-up finds nothing and its null result is put in as a value. In PDF a null entry
        // counts as a missing one, so /Gone must not show up when the file is read back.
        Cos().DictPut(d, "Gone", Cos().DictGet(dict, "Missing"));
        Cos().DictPut(root, key, d);
    }
    const std::string target = tmp.FsFile("names.pdf").string();
    Path path(target);
    PDDocSaveParams params;
    params.path = path.get();
    Model().DocSave(out.get(), &params);
    // Reads the result with qpdf itself, so the check does not depend on the viewer's tables.
    QPDF back;
    back.processFile(target.c_str());
    for (const char* key : {"/A", "/B"}) {
        QPDFObjectHandle d = back.getRoot().getKey(key);
        EXPECT_EQ(d.unparse(), "<< /Subtype /Form >>") << key;
    }
}

// The table of shared numbers stops at its limit; numbers past it are
// still right, each an object of its own.
TEST(PdfObjects, SharedNumbersStopGrowingAtTheLimit)
{
    hostsdk::NumberObjects numbers;
    // Fills the table with the distinct integers 0 to Limit - 1, which brings it exactly to its
    // limit.
    for (size_t i = 0; i < hostsdk::NumberObjects::Limit; ++i)
        numbers.Integer(static_cast<long long>(i));
    EXPECT_EQ(numbers.Size(), hostsdk::NumberObjects::Limit);
    // The value 5 was stored during the filling, so it is still shared; a full table only stops
    // taking in new values.
    EXPECT_TRUE(numbers.Integer(5).isSameObjectAs(numbers.Integer(5)));
    // 0.25 arrives when the table is full. It is made correctly but not remembered, so asking
    // again gives another object of the same value.
    QPDFObjectHandle past = numbers.Real(0.25);
    EXPECT_EQ(past.unparse(), "0.25");
    EXPECT_FALSE(past.isSameObjectAs(numbers.Real(0.25)));
    EXPECT_EQ(numbers.Number(-3.0).unparse(), "-3");
    // Number chooses the kind by value: a double without a fraction, such as -3.0, becomes an
    // integer object.
    EXPECT_TRUE(numbers.Number(-3.0).isInteger());
    EXPECT_EQ(numbers.Size(), hostsdk::NumberObjects::Limit);
}

// A source whose colour space refers to its page tree: the node is never
// copied, at the top of a copy or below it, and the output saves and closes.
TEST(PdfObjects, APageTreeNodeIsNeverCopiedIntoAnotherDocument)
{
    TempFolder tmp;
    // Object 2, the page tree node, stands where a tint function would be in CS0, a direct array,
    // and one level deeper inside object 4 for CS1. The test also copies it as the top object, so
    // the rule is tried at three depths.
    ObjectsDoc src(Open(tmp, "src.pdf",
                 ObjectsPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /ColorSpace << "
                        "/CS0 [/Separation /Gold /DeviceCMYK 2 0 R] /CS1 4 0 R >> >> >>",
                        "[/Separation /Silver /DeviceCMYK << /Tree 2 0 R >>]"})));
    const std::string target = tmp.FsFile("out.pdf").string();
    {
        ObjectsDoc out(Model().DocCreate());
        PDPage page = Model().DocAcquirePage(src.get(), 0);
        CosObj spaces =
            Cos().DictGet(Cos().DictGet(Model().PageGetCosObj(page), "Resources"), "ColorSpace");
        // The page handle can go now: the resources belong to the source document, which is still
        // open.
        Model().PageRelease(page);
        CosObj direct = Cos().ObjCopy(Cos().DictGet(spaces, "CS0"), out.cos(), true);
        CosObj indirect = Cos().ObjCopy(Cos().DictGet(spaces, "CS1"), out.cos(), true);
        CosObj tree = Cos().ObjCopy(Cos().DictGet(Cos().DocGetRoot(src.cos()), "Pages"), out.cos(), true);
        // The node is replaced by null in its slot and the array is not closed up, so the other
        // elements keep their positions and the Gold name is still at index 1.
        ASSERT_EQ(Cos().ArrayLength(direct), 4);
        EXPECT_EQ(Cos().ObjGetType(Cos().ArrayGet(direct, 3)), CosNull);
        EXPECT_EQ(Cos().ObjGetType(Cos().DictGet(Cos().ArrayGet(indirect, 3), "Tree")), CosNull);
        EXPECT_EQ(Cos().ObjGetType(tree), CosNull);
        EXPECT_EQ(Cos().ObjGetType(Cos().ArrayGet(direct, 1)), CosName);

        CosObj root = Cos().DocGetRoot(out.cos());
        // Hangs the copies on the catalog so that the save can reach them; objects nobody refers
        // to would not show up in the written file.
        Cos().DictPut(root, "VlxDirect", direct);
        Cos().DictPut(root, "VlxIndirect", indirect);
        Cos().DictPut(root, "VlxTree", tree);
        Model().PageRelease(Model().DocCreatePage(out.get(), -1, Rect(0, 0, 100, 100)));
        Path path(target);
        PDDocSaveParams params;
        params.path = path.get();
        Model().DocSave(out.get(), &params);
    }
    const CommandResult check = QpdfCheck(target);
    EXPECT_EQ(check.status, 0) << check.output;
    // The qdf form with object streams disabled is plain text, so the names can be searched for
    // directly.
    const std::string shown = pdftest::Run("qpdf --qdf --object-streams=disable " + Quote(target) + " -").output;
    EXPECT_NE(shown.find("/Gold"), std::string::npos) << shown;
    EXPECT_NE(shown.find("/Silver"), std::string::npos) << shown;
    // The first and the last occurrence are at the same place, so the text does not appear twice.
    // A source node that had been carried along would add a second one.
    EXPECT_EQ(shown.find("/Type /Pages"), shown.rfind("/Type /Pages")) << "only the output's own page tree";
}

TEST(PdfObjects, StreamsKeepTheirEncodingOrTakePlainData)
{
    TempFolder tmp;
    ObjectsDoc doc(Model().DocCreate());
    CosDoc c = doc.cos();
    const std::string plain = "0 0 m 10 10 l S\n";

    // Plain data: the filter given in the attributes is dropped.
    ASStm mem = Cos().MemStmOpen(plain.data(), static_cast<int64_t>(plain.size()));
    CosObj attrs = Cos().NewDict(c, false, 1);
    Cos().DictPut(attrs, "Filter", Cos().NewName(c, false, "FlateDecode"));
    // The arguments after the stream are the offset, whether the data is plain, the attributes,
    // and last the length, where -1 takes everything from the offset on. With plain data a /Filter
    // in the attributes would describe an encoding the bytes do not have.
    CosObj s1 = Cos().NewStream(c, true, mem, 0, true, attrs, nullptr, -1);
    // The source stream is closed before the new object is read, here and in the cases below, so
    // the object must not depend on the caller keeping it open.
    Cos().StmClose(mem);
    EXPECT_FALSE(Cos().DictKnown(s1, "Filter"));
    EXPECT_EQ(StreamBytes(s1), plain);

    // Encoded data stays as it is with its filter: ASCIIHex of "AB".
    const std::string hex = "4142>";
    mem = Cos().MemStmOpen(hex.data(), static_cast<int64_t>(hex.size()));
    // The same attributes dictionary is used again; this put replaces the filter of the first
    // case.
    Cos().DictPut(attrs, "Filter", Cos().NewName(c, false, "ASCIIHexDecode"));
    CosObj s2 = Cos().NewStream(c, true, mem, 0, false, attrs, nullptr, -1);
    Cos().StmClose(mem);
    // Read with false, the stream gives its bytes as stored. With true they are decoded: 41 is A,
    // 42 is B, and > ends the hex data.
    EXPECT_EQ(StreamBytes(s2, false), hex);
    EXPECT_EQ(StreamBytes(s2, true), "AB");

    // A part of the data: offset and length.
    mem = Cos().MemStmOpen(plain.data(), static_cast<int64_t>(plain.size()));
    // Three bytes from offset 4: "0 0 " is skipped and "m 1" remains. No attributes are given, so
    // a null dictionary is accepted.
    CosObj s3 = Cos().NewStream(c, true, mem, 4, true, nullptr, nullptr, 3);
    Cos().StmClose(mem);
    EXPECT_EQ(StreamBytes(s3), "m 1");

    // A stream copied whole from another document, which is closed before
    // the save, still arrives with its data.
    {
        const std::string data = "q 1 0 0 1 5 5 cm Q\n";
        const std::string src = ObjectsPdf({"<< /Type /Catalog /Pages 2 0 R /Data 4 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>",
                                       "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                                           "endstream"});
        // Held as a bare handle and not in ObjectsDoc, because it has to be closed in the middle
        // of the scope, after the copy and before the save.
        PDDoc other = Open(tmp, "other.pdf", src);
        CosObj copied = Cos().ObjCopy(Cos().DictGet(Cos().DocGetRoot(Model().DocGetCosDoc(other)), "Data"), c, true);
        Model().DocClose(other);
        // Put into the catalog only after the source is closed, so the later save has to find the
        // data without that document being open.
        Cos().DictPut(Cos().DocGetRoot(c), "Copied", copied);
    }

    // The streams survive a save and read back the same.
    Model().PageRelease(Model().DocCreatePage(doc.get(), -1, Rect(0, 0, 10, 10)));
    Cos().DictPut(Cos().DocGetRoot(c), "Keep", s2);
    const std::string target = tmp.FsFile("s.pdf").string();
    Path path(target);
    PDDocSaveParams params;
    params.path = path.get();
    Model().DocSave(doc.get(), &params);
    ObjectsDoc back(Model().DocOpen(path.get(), false));
    // Compared decoded, since a save may store the data under another filter as long as the
    // content is the same.
    EXPECT_EQ(StreamBytes(Cos().DictGet(Cos().DocGetRoot(back.cos()), "Keep")), "AB");
    EXPECT_EQ(StreamBytes(Cos().DictGet(Cos().DocGetRoot(back.cos()), "Copied")), "q 1 0 0 1 5 5 cm Q\n");
}

namespace {

// Source data that counts how often it is read.
class CountingData : public QPDFObjectHandle::StreamDataProvider {
public:
    explicit CountingData(std::string bytes) : m_bytes(std::move(bytes)) {}
    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override
    {
        ++reads;
        pipeline->write(reinterpret_cast<const unsigned char*>(m_bytes.data()), m_bytes.size());
        // Ends the data for the pipeline; stages after this one may hold bytes back until they are
        // finished.
        pipeline->finish();
    }
    int reads = 0;

private:
    std::string m_bytes;
};

} // namespace

// An image copied from another document is read from its source once for
// each pass of the save that writes the objects (a plain save makes one, a
// linearised one two), whatever its filter, and arrives with the bytes it
// was stored with.
TEST(PdfObjects, ACopiedStreamIsReadOnceAPassOfTheSave)
{
    struct Case {
        const char* filter; // stored with it, "" for none
        uint32_t flags;
        int reads;
    };
    // The number of reads depends only on the kind of save, one for plain and two for linearised,
    // and not on the filter. A result above these would mean that the save looks at the source
    // data an extra time, for instance to try decoding it.
    const Case cases[] = {
        {"DCTDecode", PDSaveFull, 1},        {"DCTDecode", PDSaveFull | PDSaveLinearized, 2},
        {"JPXDecode", PDSaveFull | PDSaveLinearized, 2},
        {"FlateDecode", PDSaveFull, 1},      {"FlateDecode", PDSaveFull | PDSaveLinearized, 2},
        {"", PDSaveFull, 1},                 {"", PDSaveFull | PDSaveLinearized, 2},
    };
    TempFolder tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + ((c.flags & PDSaveLinearized) ? " linearised" : " plain"));
        // Flate data must decode: qpdf may decode and compress it again.
        std::string stored(20000, 'x');
        if (std::string(c.filter) == "FlateDecode") {
            Pl_Buffer packed("packed");
            Pl_Flate deflate("deflate", &packed, Pl_Flate::a_deflate);
            deflate.write(reinterpret_cast<const unsigned char*>(stored.data()), stored.size());
            // The compressor must be finished before the buffer is fetched: it writes out its last
            // bytes only then, and Pl_Buffer gives out its content only after finish.
            deflate.finish();
            // getBuffer hands the buffer to the caller, so it is held in a unique_ptr and freed
            // after the copy.
            std::unique_ptr<Buffer> bytes(packed.getBuffer());
            stored.assign(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
        }
        ObjectsDoc source(Model().DocCreate());
        // The test keeps a share of the provider, so the counter can still be read after the save.
        auto data = std::make_shared<CountingData>(stored);
        QPDFObjectHandle image = QPDFObjectHandle::newStream(source.cos()->qpdf.get());
        // An empty filter string becomes a null object, which leaves the stream without a filter;
        // any other gets its slash here.
        image.replaceStreamData(data, *c.filter ? QPDFObjectHandle::newName(std::string("/") + c.filter)
                                                : QPDFObjectHandle::newNull(),
                                QPDFObjectHandle::newNull());
        QPDFObjectHandle dict = image.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        dict.replaceKey("/Width", QPDFObjectHandle::newInteger(100));
        dict.replaceKey("/Height", QPDFObjectHandle::newInteger(200));
        dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
        // Wraps the qpdf object in a handle of the source document so that the Cos calls below
        // accept it.
        CosObj sourceImage = source.cos()->Wrap(image);

        ObjectsDoc out(Model().DocCreate());
        CosDoc o = out.cos();
        // The two false arguments belong together: the stream is opened without decoding, and
        // NewStream is told the data is encoded and keeps the /Filter of the source dictionary. If
        // only one of them changed, the bytes and the filter would no longer match.
        ASStm raw = Cos().StreamOpenStm(sourceImage, false);
        CosObj copy = Cos().NewStream(o, true, raw, 0, false, Cos().StreamDict(sourceImage), nullptr, -1);
        Cos().StmClose(raw);
        PDPage page = Model().DocCreatePage(out.get(), -1, Rect(0, 0, 100, 200));
        // The image has to be reachable from the page as /Resources /XObject /Im0 to be written,
        // and it is looked up by that path again after the save.
        CosObj xobjects = Cos().NewDict(o, false, 1);
        Cos().DictPut(xobjects, "Im0", copy);
        CosObj resources = Cos().NewDict(o, false, 1);
        Cos().DictPut(resources, "XObject", xobjects);
        Cos().DictPut(Model().PageGetCosObj(page), "Resources", resources);
        Model().PageRelease(page);
        // Creating the copy and closing its source stream must not pull in the data; the provider
        // is first asked during DocSave.
        EXPECT_EQ(data->reads, 0) << "nothing is read before the save";

        const std::string target = tmp.FsFile("copied.pdf").string();
        Path path(target);
        PDDocSaveParams params;
        params.flags = c.flags;
        params.path = path.get();
        Model().DocSave(out.get(), &params);
        EXPECT_EQ(data->reads, c.reads);

        QPDF back;
        back.processFile(target.c_str());
        QPDFObjectHandle backPage = back.getAllPages().at(0);
        QPDFObjectHandle saved = backPage.getKey("/Resources").getKey("/XObject").getKey("/Im0");
        ASSERT_TRUE(saved.isStream());
        // A stream with a filter must come back with that filter and exactly the stored bytes, so
        // it is compared raw. One without may be compressed by the save, so only its decoded
        // content can be compared.
        if (*c.filter) {
            EXPECT_EQ(saved.getDict().getKey("/Filter").unparse(), std::string("/") + c.filter);
            std::shared_ptr<Buffer> bytes = saved.getRawStreamData();
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize()), stored);
        } else {
            std::shared_ptr<Buffer> bytes = saved.getStreamData();
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize()), stored);
        }
    }
}

TEST(PdfObjects, LayersListOrderAndCarryTheirStates)
{
    ObjectsDoc doc(Model().DocCreate());
    // A document without layers answers with a null list, yet it still gives a configuration,
    // whose order reads as null.
    EXPECT_FALSE(Model().DocHasOC(doc.get()));
    EXPECT_EQ(Model().DocGetOCGs(doc.get()), nullptr);
    PDOCConfig config = Model().DocGetOCConfig(doc.get());
    EXPECT_EQ(Cos().ObjGetType(Model().OCConfigGetOCGOrder(config)), CosNull);

    ASText an = Extra().TextFromUtf8("Schnittmarken \xC3\xA4");
    PDOCG a = Model().OCGCreate(doc.get(), an);
    Extra().TextDestroy(an);
    ASText bn = Extra().TextFromUtf8("B");
    PDOCG b = Model().OCGCreate(doc.get(), bn);
    Extra().TextDestroy(bn);
    const char* intents[] = {"View", "Design"};
    Model().OCGSetIntent(a, intents, 2);
    EXPECT_EQ(TakeObjectText(Model().OCGGetName(a)), "Schnittmarken \xC3\xA4");
    EXPECT_EQ(Model().DocGetNumOCGs(doc.get()), 2);
    // The same group is always the same handle.
    EXPECT_EQ(Model().OCGFromCosObj(Model().OCGGetCosObj(a)), a);

    // A dictionary made by hand becomes a listed group when asked for.
    CosDoc c = doc.cos();
    // Made indirect because a group is told apart by its object: lists such as ON and OFF refer to
    // it.
    CosObj dict = Cos().NewDict(c, true, 2);
    Cos().DictPut(dict, "Type", Cos().NewName(c, false, "OCG"));
    Cos().DictPut(dict, "Name", Cos().NewString(c, false, "C", 1));
    // Asking for the handle is what adds the dictionary to the document's groups: the count goes
    // from 2 to 3 without an OCGCreate.
    PDOCG g = Model().OCGFromCosObj(dict);
    EXPECT_EQ(Model().DocGetNumOCGs(doc.get()), 3);

    // Order.
    CosObj order = Cos().NewArray(c, false, 2);
    Cos().ArrayPut(order, 0, Model().OCGGetCosObj(a));
    Cos().ArrayPut(order, 1, Model().OCGGetCosObj(b));
    Model().OCConfigSetOCGOrder(config, order);
    EXPECT_EQ(Cos().ArrayLength(Model().OCConfigGetOCGOrder(config)), 2);

    // States: new groups start on; the current state is the document's own
    // until it is stored as the initial one.
    PDOCContext ctx = Model().DocGetOCContext(doc.get());
    EXPECT_TRUE(Model().OCGGetCurrentState(b, ctx));
    // Changes the current state only. The lists in the file's configuration are set by the
    // OCConfigSetInitState call further down.
    Model().OCGSetCurrentState(b, ctx, false);
    EXPECT_FALSE(Model().OCGGetCurrentState(b, ctx));
    // The lists carry no count; a null pointer ends them and must not be left out.
    PDOCG on[] = {a, g, nullptr};
    PDOCG off[] = {b, nullptr};
    Model().OCConfigSetInitState(config, true, on, off);
    // Reads the stored dictionaries directly, to see what a file would hold and not only what the
    // layer calls report. The handle d is used again after the next change.
    CosObj d = Cos().DictGet(Cos().DictGet(Cos().DocGetRoot(c), "OCProperties"), "D");
    EXPECT_EQ(Cos().ArrayLength(Cos().DictGet(d, "ON")), 2);
    ASSERT_EQ(Cos().ArrayLength(Cos().DictGet(d, "OFF")), 1);
    EXPECT_TRUE(Cos().ObjEqual(Cos().ArrayGet(Cos().DictGet(d, "OFF"), 0), Model().OCGGetCosObj(b)));
    // Moving one group only keeps the others where they are.
    PDOCG moveA[] = {a, nullptr};
    // No ON list is passed and OFF names only a. It leaves ON, which keeps g, and joins b in OFF,
    // so the lengths go from 2 and 1 to 1 and 2.
    Model().OCConfigSetInitState(config, false, nullptr, moveA);
    EXPECT_EQ(Cos().ArrayLength(Cos().DictGet(d, "ON")), 1);
    EXPECT_EQ(Cos().ArrayLength(Cos().DictGet(d, "OFF")), 2);

    PDOCMD md = Model().OCMDCreate(doc.get(), &a, 1, PDOCMDAnyOn);
    CosObj mdDict = Model().OCMDGetCosObj(md);
    EXPECT_STREQ(Cos().NameValue(Cos().DictGet(mdDict, "P")), "AnyOn");
    // With a single member the /OCGs entry is the group itself, not an array of one.
    EXPECT_TRUE(Cos().ObjEqual(Cos().DictGet(mdDict, "OCGs"), Model().OCGGetCosObj(a)));
}

TEST(PdfObjects, MetadataPropertiesReadAndWriteInThePacket)
{
    const char* xmp = "http://ns.adobe.com/xap/1.0/";
    const char* mm = "http://ns.adobe.com/xap/1.0/mm/";
    const char* pdf = "http://ns.adobe.com/pdf/1.3/";
    ObjectsDoc doc(Model().DocCreate());
    // A new document has its ids and one date.
    const std::string docId = TakeObjectText(Metadata().DocGetXAPMetadataProperty(doc.get(), mm, "DocumentID"));
    const std::string instId = TakeObjectText(Metadata().DocGetXAPMetadataProperty(doc.get(), mm, "InstanceID"));
    EXPECT_EQ(docId.rfind("uuid:", 0), 0u) << docId;
    // "uuid:" has 5 characters and a UUID in its usual form with hyphens has 36, together 41.
    EXPECT_EQ(docId.size(), 41u);
    EXPECT_NE(docId, instId);
    const std::string created = TakeObjectText(Metadata().DocGetXAPMetadataProperty(doc.get(), xmp, "CreateDate"));
    EXPECT_EQ(created.size(), 20u) << created; // 2026-01-31T09:05:07Z
    // A property the packet lacks comes back as an empty text, not as a null handle, which would
    // read "(null)" here.
    EXPECT_EQ(TakeObjectText(Metadata().DocGetXAPMetadataProperty(doc.get(), pdf, "Producer")), "");

    // Set, replace, and a namespace the packet did not declare.
    ASText v = Extra().TextFromUtf8("Vorlex \xE2\x80\x93 test");
    Metadata().DocSetXAPMetadataProperty(doc.get(), pdf, "pdf", "Producer", v);
    Extra().TextDestroy(v);
    v = Extra().TextFromUtf8("Second");
    Metadata().DocSetXAPMetadataProperty(doc.get(), xmp, "xap", "CreatorTool", v);
    // Set twice with the same value on purpose: the second call must replace the element, and the
    // packet is checked below for exactly one.
    Metadata().DocSetXAPMetadataProperty(doc.get(), xmp, "xap", "CreatorTool", v);
    Extra().TextDestroy(v);
    EXPECT_EQ(TakeObjectText(Metadata().DocGetXAPMetadataProperty(doc.get(), pdf, "Producer")), "Vorlex \xE2\x80\x93 test");
    EXPECT_EQ(TakeObjectText(Metadata().DocGetXAPMetadataProperty(doc.get(), xmp, "CreatorTool")), "Second");
    const std::string packet = TakeObjectText(Metadata().DocGetXAPMetadata(doc.get()));
    EXPECT_EQ(Count(packet, "CreatorTool>Second<"), 1) << packet;
    // The caller suggested "xap", but the packet already declares a prefix for this namespace. A
    // second declaration for the same namespace must not appear.
    EXPECT_EQ(Count(packet, "xmlns:xap"), 0) << "the prefix declared for the namespace is used";

    // A whole packet, attribute-form properties and an rdf:Alt.
    const std::string given =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"Tool A\"/>"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title><rdf:Alt>"
        "<rdf:li xml:lang=\"x-default\">Job 12</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>";
    ASText t = Extra().TextFromUtf8(given.c_str());
    // Replaces the whole packet, so the "Second" set before is gone and CreatorTool now comes from
    // an attribute of rdf:Description.
    Metadata().DocSetXAPMetadata(doc.get(), t);
    Extra().TextDestroy(t);
    EXPECT_EQ(TakeObjectText(Metadata().DocGetXAPMetadataProperty(doc.get(), xmp, "CreatorTool")), "Tool A");
    // The title is nested as rdf:Alt and rdf:li; the getter returns the text of the item without
    // the markup around it.
    EXPECT_EQ(TakeObjectText(Metadata().DocGetXAPMetadataProperty(doc.get(), "http://purl.org/dc/elements/1.1/", "title")),
              "Job 12");
    EXPECT_NE(TakeObjectText(Metadata().DocGetXAPMetadata(doc.get())).find("Tool A"), std::string::npos);

    // Objects carry packets of their own.
    CosObj dict = Cos().NewDict(doc.cos(), true, 0);
    // An object without a packet gives a null handle, unlike a missing property above, which gives
    // an empty text.
    EXPECT_EQ(Metadata().CosObjGetXAPMetadata(dict), nullptr);
    t = Extra().TextFromUtf8(given.c_str());
    Metadata().CosObjSetXAPMetadata(dict, t);
    Extra().TextDestroy(t);
    EXPECT_NE(TakeObjectText(Metadata().CosObjGetXAPMetadata(dict)).find("Job 12"), std::string::npos);

    // Trapped state and Info entries.
    EXPECT_EQ(Model().DocGetTrapped(doc.get()), nullptr);
    Model().DocSetTrapped(doc.get(), "Unknown");
    EXPECT_STREQ(Model().DocGetTrapped(doc.get()), "Unknown");
    // Only known states are taken; another word throws and does not end up in the document.
    EXPECT_THROW(Model().DocSetTrapped(doc.get(), "Maybe"), HostError);
    // The length -1 means that the value ends at its zero byte.
    Model().DocSetInfo(doc.get(), "Title", "Job 12.final", -1);
    int32_t len = 0;
    // The returned buffer comes with its length and belongs to the caller, who frees it with
    // std::free.
    char* title = Model().DocGetInfo(doc.get(), "Title", &len);
    EXPECT_EQ(std::string(title, len), "Job 12.final");
    std::free(title);
}

TEST(PdfObjects, TextsAndPathsConvertBothWays)
{
    // UTF-8, UTF-16 with a surrogate pair, the system code page and PDF text
    // strings in both of their encodings.
    ASText t = Extra().TextFromUtf8("a\xC3\xA4\xF0\x9F\x98\x80");
    // Lengths count UTF-16 units: one for "a", one for a-umlaut and two for U+1F600, together 4.
    // Its first half is 0xD800 + (0xF600 >> 10) = 0xD83D, found at index 2.
    EXPECT_EQ(Extra().TextLength(t), 4);
    EXPECT_EQ(Extra().TextGetUnicode(t)[2], 0xD83D);
    int32_t len = 0;
    char* pdfText = Extra().TextGetPdfTextCopy(t, &len);
    // The first two bytes are the byte order mark that tells UTF-16BE from PDFDocEncoding in a PDF
    // text string.
    EXPECT_EQ(std::string(pdfText, 2), "\xFE\xFF") << "beyond PDFDocEncoding: UTF-16BE";
    ASText back = Extra().TextFromPdfText(pdfText, len);
    // Text leaves both handles alive, so they are destroyed separately below.
    EXPECT_EQ(Text(back), Text(t));
    std::free(pdfText);
    Extra().TextDestroy(back);
    Extra().TextDestroy(t);
    t = Extra().TextFromEncoded("\x80 \xE4");
    EXPECT_EQ(Text(t), "\xE2\x82\xAC \xC3\xA4"); // euro sign and a-umlaut in Windows-1252
    Extra().TextDestroy(t);

    PathName p = FileSys().pathFromText("/tmp/a/../b/c.pdf");
    char* di = FileSys().pathToDIPath(p);
    // The device-independent form resolves "a/..", so the result no longer has those steps.
    EXPECT_STREQ(di, "/tmp/b/c.pdf");
    std::free(di);
    char small[4];
    // The return value is the full length of the path as it was given, 17 characters with the ".."
    // still in it, however small the buffer is. The 4 bytes take three characters and the ending
    // zero.
    EXPECT_EQ(FileSys().pathText(p, small, sizeof small), 17u);
    EXPECT_STREQ(small, "/tm");
    FileSys().releasePath(p);
    // An empty text makes no path at all, so there is nothing to release.
    EXPECT_EQ(FileSys().pathFromText(""), nullptr);
}

TEST(PdfObjects, InstalledFontsAreFoundByPostScriptOrFamilyName)
{
    // The fonts the build machine installs for the tests (DejaVu).
    PDSysFontAttrs ask;
    ask.name = "DejaVuSans-Bold";
    PDSysFont bold = SysFont().FindSysFont(&ask, 0);
    ASSERT_NE(bold, nullptr);
    ask.name = "DejaVu Sans,Bold";
    // The form "family,style" must lead to the same handle as the PostScript name, not to a second
    // entry for the same face.
    EXPECT_EQ(SysFont().FindSysFont(&ask, 0), bold);
    PDSysFontAttrs got;
    SysFont().SysFontGetAttrs(bold, &got);
    EXPECT_STREQ(got.name, "DejaVuSans-Bold");
    EXPECT_TRUE(got.bold);
    EXPECT_FALSE(got.italic);
    EXPECT_EQ(got.protection, 0);
    int32_t index = -1;
    EXPECT_NE(std::string(SysFont().SysFontGetFilePath(bold, &index)).find("DejaVuSans-Bold"), std::string::npos);
    // The index is the position of the face within its font file; it starts at -1 so that the
    // check shows it was really set.
    EXPECT_EQ(index, 0);
    ask.name = "No Such Face";
    EXPECT_EQ(SysFont().FindSysFont(&ask, 0), nullptr);
    // "It" asks for italic: a family without an italic face has no match.
    ask.name = "DejaVu Sans-BoldIt";
    PDSysFont boldItalic = SysFont().FindSysFont(&ask, 0);
    ASSERT_NE(boldItalic, nullptr);
    SysFont().SysFontGetAttrs(boldItalic, &got);
    // The family calls its slanted face Oblique, and a request for "It" has to accept that as
    // italic.
    EXPECT_STREQ(got.name, "DejaVuSans-BoldOblique");
    ask.name = "DejaVu Math TeX Gyre-It";
    // The upright face is not offered as a substitute; the answer is null, as it is for an unknown
    // name.
    EXPECT_EQ(SysFont().FindSysFont(&ask, 0), nullptr);
    int count = 0;
    // The procedure answers false at its third call, so the count ends at 3 however many more
    // fonts are installed.
    SysFont().EnumSysFonts([](PDSysFont, void* n) { return ++*static_cast<int*>(n) < 3; }, &count);
    EXPECT_EQ(count, 3);
}

// Reals carry five places at most with trailing zeros dropped, exactly as
// qpdf writes them itself, whatever the program's locale.
TEST(PdfObjects, RealsReadAsQpdfWritesThem)
{
    struct Case {
        double value;
        const char* text;
    };
    // The fifth place is rounded, not cut: 123.456789 gives 123.45679. Values that round to
    // nothing keep their sign, so -0.000004 gives "-0", and large ones such as 1e20 are written
    // out without an exponent.
    const Case cases[] = {
        {1.5, "1.5"},           {-0.25, "-0.25"},       {123.456789, "123.45679"},
        {0.000004, "0"},        {-0.000004, "-0"},      {841.88977, "841.88977"},
        {2.0, "2"},             {-1e-20, "-0"},         {1e20, "100000000000000000000"},
        {1.0 / 3.0, "0.33333"}, {-2.0 / 3.0, "-0.66667"},
    };
    const char* saved = std::setlocale(LC_ALL, nullptr);
    // Copied into a string, because the text setlocale returns may be overwritten by the next
    // call.
    const std::string before = saved ? saved : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // a decimal comma where the C library asks
    // EXPECT and not ASSERT in this loop: an early return would skip the restoring call below and
    // leave the changed locale to the tests that follow.
    for (const Case& c : cases)
        EXPECT_EQ(viewerpdf::RealObject(c.value).unparse(), c.text) << c.value;
    std::setlocale(LC_ALL, before.c_str());

    // The fixed seed gives the same sequence on each run, so a failing value can be met again.
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        // Whole numbers from -2000000000 to 2000000000 over divisors from 1 to 100000. This mixes
        // large values, long fractions and values as small as 0.00001, the last place that is
        // written.
        const double value = static_cast<double>(static_cast<int64_t>(random() % 4000000001) - 2000000000) /
                             static_cast<double>(1 + random() % 100000);
        // qpdf's own conversion is the reference: five places, with true asking it to drop
        // trailing zeros. ASSERT stops at the first difference, so a fault is not reported up to
        // 100000 times.
        ASSERT_EQ(viewerpdf::RealObject(value).unparse(), QUtil::double_to_string(value, 5, true)) << value;
    }
}
