// Documents and pages through the viewer's "PDModel" table: building,
// saving, reading back, and opening damaged files.

#include "AtomicFile.h"
#include "InterruptCleanup.h"
#include "PdfTestSupport.h"
#include "TempFolder.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include "ObjectsPdf.h"

using namespace hostsdk;
using pdftest::Cos;
using pdftest::Model;
using pdftest::Path;
using pdftest::Rect;
using pdftest::StreamBytes;

namespace {

// A two-page PDF written by hand, with its cross-reference table either
// correct or spoiled in the ways damaged files from other programs are.
enum class Damage { None, GarbledXref, ShiftedOffsets, XrefLoop, NoXref, Truncated };

// Builds the file front to back in one string, noting where each object starts, so that the intact
// form has true offsets. Each kind of damage changes one place: a table line, the /Prev entry, the
// whole table or the length of the result. Page 0 takes its media box from the tree and has
// /Rotate 90; page 1 has its own media box and a trim box, which tests use to tell the two apart.
std::string HandMadePdf(Damage damage)
{
    // An object's number is its place in this list plus one, and the references such as "5 0 R"
    // rely on that. Adding an object means changing the table's "0 6" and the trailer's /Size as
    // well.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 300 400] >>",
        "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Rotate 90 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 200] /TrimBox [10 10 490 190] >>",
        "<< /Length 18 >>\nstream\n0 0 100 100 re f\n\nendstream",
    };
    // The comment line of bytes above 127 is the customary hint to other tools that the file is
    // binary. With it the header is 15 bytes long, so object 1 starts at offset 15.
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so the offset points at the object's number, as a
        // cross-reference entry must.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    // With NoXref the table is left out but startxref is still written, so it points at the word
    // "trailer" instead.
    if (damage != Damage::NoXref) {
        // Six entries: the free entry for object 0, then one for each of the five objects.
        out += "xref\n0 6\n0000000000 65535 f \n";
        for (size_t off : offsets) {
            char line[32];
            // Shifted offsets are well-formed numbers that miss their object: object 1 at 15 is
            // entered as 22, the line break after "1 0 obj".
            const size_t written = damage == Damage::ShiftedOffsets ? off + 7 : off;
            // The entry must be exactly 20 bytes, since readers may find entries by multiplying:
            // ten digits, a space, five digits, a space, "n", a space and the line break.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", written);
            out += damage == Damage::GarbledXref ? std::string("00#0x0zz0 0q000 n \n") : line;
        }
    }
    out += "trailer\n<< /Size 6 /Root 1 0 R";
    if (damage == Damage::XrefLoop)
        out += " /Prev " + std::to_string(xref); // the section names itself as its predecessor
    out += " >>\n";
    out += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // Cutting the last third takes startxref and the trailer with it, so nothing is left to say
    // which object is the root.
    if (damage == Damage::Truncated)
        out.resize(out.size() * 2 / 3);
    return out;
}

// Gives an acquired or newly created page back when the scope ends, also when an ASSERT returns
// early. One holder goes with one acquire, because each destructor releases once. Declare it after
// the document's holder, so that the page is released before the document is closed.
class PageHolder {
public:
    explicit PageHolder(PDPage page) : m_page(page) {}
    ~PageHolder() { Model().PageRelease(m_page); }
    PDPage get() const { return m_page; }

private:
    PDPage m_page;
};

// Closes the document at the end of the scope, whether the test runs through or an ASSERT leaves
// it early.
class DocHolder {
public:
    explicit DocHolder(PDDoc doc) : m_doc(doc) {}
    ~DocHolder()
    {
        // Lets a test hold a null document and then fail its own ASSERT_NE, without DocClose being
        // called on null.
        if (m_doc)
            Model().DocClose(m_doc);
    }
    PDDoc get() const { return m_doc; }

private:
    PDDoc m_doc;
};

// Turns 16.16 fixed point into points: 65536 is 1, so 671744 gives 10.25.
double Pt(Fixed f) { return f / 65536.0; }

} // namespace

// Builds three pages, saves them linearised, then reads the file three ways: with qpdf for its
// structure, with PoDoFo for its values, and with the viewer itself. A mistake the viewer makes
// alike in writing and reading would still show in the other two.
TEST(PdfDocuments, BuiltDocumentSavesAndReadsBackWithItsBoxesAndRotation)
{
    TempFolder tmp;
    const std::string target = tmp.FsFile("sheets.pdf").string();
    {
        DocHolder doc(Model().DocCreate());
        ASSERT_NE(doc.get(), nullptr);
        EXPECT_EQ(Model().DocGetNumPages(doc.get()), 0);
        // A document that was never saved has no file; after the save further down, the same call
        // must give one.
        EXPECT_EQ(Model().DocGetFile(doc.get()), nullptr);
        {
            // The number is the page to insert after, and -1 means in front of all. So a becomes
            // page 0, b goes after it as page 1, and c, put in front, moves them to 1 and 2.
            PageHolder a(Model().DocCreatePage(doc.get(), -1, Rect(0, 0, 595.5, 842)));
            PageHolder b(Model().DocCreatePage(doc.get(), 0, Rect(0, 0, 1000, 700)));
            // 10.25 has a fraction that fixed point holds exactly (a quarter is 16384 of 65536),
            // so the checks below can ask for equality after the round trip.
            Model().PageSetBox(b.get(), "TrimBox", Rect(10.25, 20, 990, 680));
            Model().PageSetBox(b.get(), "BleedBox", Rect(5, 15, 995, 685));
            Model().PageSetRotate(b.get(), 270);
            // A page put in front of the others becomes page 0.
            PageHolder c(Model().DocCreatePage(doc.get(), -1, Rect(0, 0, 100, 200)));
            // The handles were taken before c was inserted, so each must follow its page to the
            // new number instead of keeping the old one.
            EXPECT_EQ(Model().PageGetNumber(c.get()), 0);
            EXPECT_EQ(Model().PageGetNumber(a.get()), 1);
            EXPECT_EQ(Model().PageGetNumber(b.get()), 2);
        }
        // The page handles are released by now; the pages belong to the document and stay.
        EXPECT_EQ(Model().DocGetNumPages(doc.get()), 3);
        EXPECT_TRUE(Model().DocGetFlags(doc.get()) & PDDocNeedsSave);
        Path path(target);
        PDDocSaveParams params;
        params.flags = PDSaveFull | PDSaveLinearized | PDSaveCollectGarbage;
        params.path = path.get();
        params.major = 1;
        params.minor = 6;
        Model().DocSave(doc.get(), &params);
        // The flag was set by the edits and must be cleared by a save that succeeded. The test of
        // failed saves checks the opposite.
        EXPECT_FALSE(Model().DocGetFlags(doc.get()) & PDDocNeedsSave);
        ASSERT_NE(Model().DocGetFile(doc.get()), nullptr);
    }
    const auto check = pdftest::QpdfCheck(target);
    EXPECT_EQ(check.status, 0) << check.output;
    // A status of 0 alone would also fit a plain file, so the output is searched for proof that
    // the linearised flag took effect.
    EXPECT_NE(check.output.find("File is linearized"), std::string::npos) << check.output;

    // An independent reader sees the pages, boxes and rotation.
    PoDoFo::PdfMemDocument podofo;
    // Loaded after the inner scope has closed the viewer's document, so only what reached the disk
    // is seen.
    podofo.Load(target.c_str());
    ASSERT_EQ(podofo.GetPageCount(), 3);
    EXPECT_DOUBLE_EQ(podofo.GetPage(1)->GetMediaBox().GetWidth(), 595.5);
    const auto* sheet = podofo.GetPage(2);
    EXPECT_DOUBLE_EQ(sheet->GetMediaBox().GetWidth(), 1000);
    EXPECT_DOUBLE_EQ(sheet->GetTrimBox().GetLeft(), 10.25);
    // The top edge at 680 less the bottom edge at 20.
    EXPECT_DOUBLE_EQ(sheet->GetTrimBox().GetHeight(), 660);
    EXPECT_DOUBLE_EQ(sheet->GetBleedBox().GetBottom(), 15);
    EXPECT_EQ(sheet->GetRotation(), 270);
    // Page 0 is c, which was given a media box only; the save must not write out boxes that were
    // never set.
    EXPECT_FALSE(podofo.GetPage(0)->GetObject()->GetDictionary().HasKey("BleedBox"));

    // And so does the viewer reading its own file.
    Path path(target);
    DocHolder back(Model().DocOpen(path.get(), false));
    int16_t major = 0, minor = 0;
    Model().DocGetVersion(back.get(), &major, &minor);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 6);
    ASSERT_EQ(Model().DocGetNumPages(back.get()), 3);
    PageHolder page(Model().DocAcquirePage(back.get(), 2));
    FixedRect box;
    ASSERT_TRUE(Model().PageGetBox(page.get(), "TrimBox", &box));
    // 10.25 in fixed point: 655360 for the 10 and 16384 for the quarter, compared as whole numbers
    // without rounding.
    EXPECT_EQ(box.left, 10 * 65536 + 16384);
    EXPECT_EQ(Pt(box.top), 680);
    EXPECT_EQ(Model().PageGetRotate(page.get()), 270);
    PageHolder first(Model().DocAcquirePage(back.get(), 0));
    // Page 0 has no trim box, so the call reports false here instead of answering with the media
    // box.
    EXPECT_FALSE(Model().PageGetBox(first.get(), "TrimBox", &box));
    // Pages count from 0, so 3 is the first number past the end of a three-page document.
    EXPECT_THROW(Model().DocAcquirePage(back.get(), 3), HostError);
}

// Sheets of one size are given equal boxes one after another; a box one
// page's array holds, changed in place, changes that page only.
TEST(PdfDocuments, PagesGivenEqualBoxesKeepBoxesOfTheirOwn)
{
    DocHolder doc(Model().DocCreate());
    PageHolder a(Model().DocCreatePage(doc.get(), -1, Rect(0, 0, 1000, 700)));
    PageHolder b(Model().DocCreatePage(doc.get(), 0, Rect(0, 0, 1000, 700)));
    // The same rectangle is given twice in a row, which is the case where two pages could end up
    // with one shared array.
    for (PDPage page : {a.get(), b.get()})
        Model().PageSetBox(page, "TrimBox", Rect(10.25, 20, 990, 680));

    // The second page's arrays are changed: its boxes were given after
    // equal ones.
    CosDoc cos = Model().DocGetCosDoc(doc.get());
    CosObj bDict = Model().PageGetCosObj(b.get());
    // Entry 0 is the left edge, so b's box goes from [10.25 20 990 680] to [30 20 990 680]. The
    // array is changed in place, without PageSetBox, so whatever else held the same array would
    // change too.
    Cos().ArrayPut(Cos().DictGet(bDict, "TrimBox"), 0, Cos().NewInteger(cos, false, 30));
    // Entry 2 is the right edge, so the media box given when the page was created is tested in the
    // same way: 1000 becomes 1200.
    Cos().ArrayPut(Cos().DictGet(bDict, "MediaBox"), 2, Cos().NewInteger(cos, false, 1200));

    FixedRect box;
    ASSERT_TRUE(Model().PageGetBox(b.get(), "TrimBox", &box));
    EXPECT_EQ(Pt(box.left), 30);
    Model().PageGetMediaBox(b.get(), &box);
    EXPECT_EQ(Pt(box.right), 1200);
    // Page a must still read its first values; a left edge of 30 here would mean both pages hold
    // one array.
    ASSERT_TRUE(Model().PageGetBox(a.get(), "TrimBox", &box));
    EXPECT_EQ(box.left, 10 * 65536 + 16384);
    EXPECT_EQ(Pt(box.top), 680);
    Model().PageGetMediaBox(a.get(), &box);
    EXPECT_EQ(Pt(box.right), 1000);

    // A third page of the same size gets the boxes as they were given.
    PageHolder c(Model().DocCreatePage(doc.get(), 1, Rect(0, 0, 1000, 700)));
    // If an array kept from an earlier equal box were handed out again after the change, this page
    // would read 30 or 1200.
    Model().PageSetBox(c.get(), "TrimBox", Rect(10.25, 20, 990, 680));
    Model().PageGetMediaBox(c.get(), &box);
    EXPECT_EQ(Pt(box.right), 1000);
    ASSERT_TRUE(Model().PageGetBox(c.get(), "TrimBox", &box));
    EXPECT_EQ(box.left, 10 * 65536 + 16384);
}

// Page 0 of the handmade file lacks a media box and a crop box, so its values come from the tree
// and from defaults. Page 1 then serves for trying out rotations.
TEST(PdfDocuments, InheritedBoxesAndRotationsReadAsTheyApply)
{
    TempFolder tmp;
    const std::string file = tmp.Write("in.pdf", HandMadePdf(Damage::None)).ToStdString();
    Path path(file);
    DocHolder doc(Model().DocOpen(path.get(), false));
    ASSERT_EQ(Model().DocGetNumPages(doc.get()), 2);
    PageHolder first(Model().DocAcquirePage(doc.get(), 0));
    FixedRect box;
    Model().PageGetMediaBox(first.get(), &box); // inherited from the page tree
    EXPECT_EQ(Pt(box.right), 300);
    EXPECT_EQ(Pt(box.top), 400);
    Model().PageGetCropBox(first.get(), &box); // defaults to the media box
    EXPECT_EQ(Pt(box.right), 300);
    EXPECT_EQ(Model().PageGetRotate(first.get()), 90);

    // Rotations are read as quarter turns from 0 to 270 whatever is stored.
    const std::pair<int, int> rotations[] = {{-90, 270}, {450, 90}, {-180, 180}, {720, 0}, {100, 90}};
    // Every round changes the same page, so each value is stored over the one before it; nothing
    // is saved.
    for (auto [stored, expected] : rotations) {
        PageHolder p(Model().DocAcquirePage(doc.get(), 1));
        // Written through the table where it takes quarter turns only...
        if (stored % 90 == 0) {
            // In C++ the remainder of a negative multiple is 0 too, so -90 and -180 come here. 450
            // is one full turn and 90 more, and must read back as 90; -90 must read back as 270.
            Model().PageSetRotate(p.get(), stored);
            EXPECT_EQ(Model().PageGetRotate(p.get()), expected) << stored;
        } else {
            // 100 leaves a remainder of 10, so it is no quarter turn: the call must refuse it and
            // not round it.
            EXPECT_THROW(Model().PageSetRotate(p.get(), stored), HostError);
        }
    }
    int16_t major = 0, minor = 0;
    Model().DocGetVersion(doc.get(), &major, &minor);
    // From the file's "%PDF-1.4" header.
    EXPECT_EQ(minor, 4);
}

// A three-level page tree: the nearest node that has a box or rotation
// gives it, an entry that is null counts as missing, a crop box that is no
// rectangle gives way to the media box, and only the crop box among the
// other boxes is inherited.
TEST(PdfDocuments, ThePageTreeNodeNearestThePageGivesWhatItLacks)
{
    // Objects are numbered from 1 in list order: root node 2, inner node 3, pages 4 to 6. The
    // root's tiny crop box is a decoy that would show up if the search passed over node 3, and
    // node 3's trim box is one that must not be inherited at all.
    const std::string pdf = ObjectsPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 3 /MediaBox [0 0 600 800] /Rotate 180 /CropBox [0 0 1 1] >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R 6 0 R] /Count 3 /CropBox [10 20 410 620]"
        " /TrimBox [30 30 40 40] >>",
        "<< /Type /Page /Parent 3 0 R /MediaBox null /Rotate null >>",
        "<< /Type /Page /Parent 3 0 R /CropBox [105 205 5 5] /Rotate 90 >>",
        "<< /Type /Page /Parent 3 0 R /CropBox (no box) >>",
    });
    struct Case {
        int page;
        double media[4];
        double crop[4];
        // True for page 0 as well, though its crop box comes from node 3. It is false only for
        // page 2, where PageGetCropBox still answers, with the media box.
        bool ownCrop; // PageGetBox finds a crop box
        int rotate;
        FixedMatrix matrix;
    };
    // The matrices move the rotated crop box to the origin, with x' = ax + cy + h and y' = bx + dy
    // + v. For page 1, turned by 90, that is x' = y - 5 and y' = 105 - x: corner (105, 5) goes to
    // (0, 0) and (5, 205) to (200, 100), so a box 100 wide and 200 high comes out 200 wide and 100
    // high.
    const Case cases[] = {
        // Media box and rotation from the root past nulls of their own, the
        // crop box from the nearer node: turned half, its far corner at 0.
        {0, {0, 0, 600, 800}, {10, 20, 410, 620}, true, 180, pdftest::Matrix(-1, 0, 0, -1, 410, 620)},
        // Its own crop box (corners in either order) and rotation.
        {1, {0, 0, 600, 800}, {5, 5, 105, 205}, true, 90, pdftest::Matrix(0, -1, 1, 0, -5, 105)},
        // A crop box that is no rectangle: the media box stands for it.
        {2, {0, 0, 600, 800}, {0, 0, 600, 800}, false, 180, pdftest::Matrix(-1, 0, 0, -1, 600, 800)},
    };
    TempFolder tmp;
    Path path(tmp.Write("tree.pdf", pdf).ToStdString());
    DocHolder doc(Model().DocOpen(path.get(), false));
    ASSERT_EQ(Model().DocGetNumPages(doc.get()), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        PageHolder page(Model().DocAcquirePage(doc.get(), c.page));
        FixedRect box;
        Model().PageGetMediaBox(page.get(), &box);
        // Compared as whole vectors, so that a failure prints all four edges at once.
        EXPECT_EQ(std::vector<double>({Pt(box.left), Pt(box.bottom), Pt(box.right), Pt(box.top)}),
                  std::vector<double>(c.media, c.media + 4));
        Model().PageGetCropBox(page.get(), &box);
        EXPECT_EQ(std::vector<double>({Pt(box.left), Pt(box.bottom), Pt(box.right), Pt(box.top)}),
                  std::vector<double>(c.crop, c.crop + 4));
        EXPECT_EQ(Model().PageGetBox(page.get(), "CropBox", &box), c.ownCrop);
        EXPECT_FALSE(Model().PageGetBox(page.get(), "TrimBox", &box)) << "a trim box is the page's own";
        EXPECT_EQ(Model().PageGetRotate(page.get()), c.rotate);
        FixedMatrix m;
        Model().PageGetDefaultMatrix(page.get(), &m);
        // Compared as raw fixed-point numbers, so a matrix that is off by the smallest step fails.
        EXPECT_EQ(std::vector<Fixed>({m.a, m.b, m.c, m.d, m.h, m.v}),
                  std::vector<Fixed>({c.matrix.a, c.matrix.b, c.matrix.c, c.matrix.d, c.matrix.h, c.matrix.v}));
    }
}

TEST(PdfDocuments, DamagedFilesOpenRepairedOrFailWithAMessage)
{
    struct Case {
        const char* name;
        std::string bytes;
        int pages; // -1: must fail with a message
    };
    // The last case keeps all five objects but is cut at the first "xref", so the trailer is gone
    // as well. That sets it apart from "no xref", where the trailer still names the root and the
    // file must open.
    const Case cases[] = {
        {"intact", HandMadePdf(Damage::None), 2},
        {"garbled xref", HandMadePdf(Damage::GarbledXref), 2},
        {"shifted offsets", HandMadePdf(Damage::ShiftedOffsets), 2},
        {"xref loop", HandMadePdf(Damage::XrefLoop), 2},
        {"no xref", HandMadePdf(Damage::NoXref), 2},
        {"not a pdf", "This is a letter, not a PDF.\n", -1},
        {"empty", "", -1},
        {"no trailer", HandMadePdf(Damage::None).substr(0, HandMadePdf(Damage::None).find("xref")), -1},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One name is used for all cases; the holder in the branch below closes each document
        // before the next round writes the file again.
        const std::string file = tmp.Write("damaged.pdf", c.bytes).ToStdString();
        Path path(file);
        if (c.pages >= 0) {
            DocHolder doc(Model().DocOpen(path.get(), false));
            EXPECT_EQ(Model().DocGetNumPages(doc.get()), c.pages);
            // Page 1 is the one with the trim box [10 10 490 190]. Reading 490 from it shows that
            // the repair found the right objects and not just the right page count.
            PageHolder p(Model().DocAcquirePage(doc.get(), 1));
            FixedRect box;
            EXPECT_TRUE(Model().PageGetBox(p.get(), "TrimBox", &box));
            EXPECT_EQ(Pt(box.right), 490);
        } else {
            try {
                Model().DocOpen(path.get(), false);
                ADD_FAILURE() << "opened";
            } catch (const HostError& e) {
                EXPECT_FALSE(std::string(e.what()).empty());
                // Either code will do, since bytes that are no PDF at all may be reported as
                // damaged or as a file that cannot be opened.
                EXPECT_TRUE(e.code() == ErrPdfDamaged || e.code() == ErrPdfFileOpen) << e.code();
            }
        }
    }
    // A truncated file either opens repaired or fails with a message; it
    // never takes the process down.
    const std::string file = tmp.Write("cut.pdf", HandMadePdf(Damage::Truncated)).ToStdString();
    Path path(file);
    try {
        DocHolder doc(Model().DocOpen(path.get(), false));
        // Any count is accepted, because how much can be repaired depends on where the cut falls.
        EXPECT_GE(Model().DocGetNumPages(doc.get()), 0);
    } catch (const HostError& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
    }
    // A file that opens only with a password is told apart from a damaged
    // one; one encrypted with an empty password opens.
    const std::string plain = tmp.Write("plain.pdf", HandMadePdf(Damage::None)).ToStdString();
    const std::string locked = tmp.FsFile("locked.pdf").string();
    const std::string open = tmp.FsFile("open.pdf").string();
    // qpdf takes the user password first, then the owner password, then the key length in bits.
    // The unlocked file is the input, so only the encryption differs.
    ASSERT_EQ(pdftest::Run("qpdf --encrypt secret owner 256 -- " + pdftest::Quote(plain) + " " +
                           pdftest::Quote(locked)).status, 0);
    // --extract=n forbids copying text out, which is what the copy request below must find denied.
    ASSERT_EQ(pdftest::Run("qpdf --encrypt '' owner 256 --extract=n -- " + pdftest::Quote(plain) + " " +
                           pdftest::Quote(open)).status, 0);
    Path lockedPath(locked);
    try {
        Model().DocOpen(lockedPath.get(), false);
        ADD_FAILURE() << "opened a document without its password";
    } catch (const HostError& e) {
        // Only the low 16 bits are compared; whatever the code carries above them does not matter
        // here.
        EXPECT_EQ(e.code() & 0xFFFF, 39);
    }
    Path openPath(open);
    DocHolder openDoc(Model().DocOpen(openPath.get(), false));
    EXPECT_EQ(Model().DocGetNumPages(openDoc.get()), 2);
    // Opening is granted while copying is denied for the same document, so the answers must follow
    // the file's own permissions and not one general yes or no.
    EXPECT_EQ(Model().DocPermRequest(openDoc.get(), PDPermObjDocument, PDPermOpOpen, nullptr), PDPermGranted);
    EXPECT_EQ(Model().DocPermRequest(openDoc.get(), PDPermObjDocument, PDPermOpCopy, nullptr), PDPermDenied);

    // A file that is not there names the file in its message.
    Path missing(tmp.FsFile("missing.pdf").string());
    try {
        Model().DocOpen(missing.get(), false);
        ADD_FAILURE() << "opened a missing file";
    } catch (const HostError& e) {
        // The same code as a file that cannot be opened, not the one for damage: there was nothing
        // to read.
        EXPECT_EQ(e.code(), ErrPdfFileOpen);
        EXPECT_NE(std::string(e.what()).find("missing.pdf"), std::string::npos) << e.what();
    }
}

// Tries two saves that must fail at different stages, then one that succeeds, all with the same
// document, which must stay usable in between.
TEST(PdfDocuments, FailedSaveLeavesTheTargetAndNoTemporaryFile)
{
    TempFolder tmp;
    DocHolder doc(Model().DocCreate());
    // Only the handle is given up at once; the page itself stays in the document, as the page
    // count at the end shows.
    Model().PageRelease(Model().DocCreatePage(doc.get(), -1, Rect(0, 0, 100, 100)));

    // The target is a folder: the finished temporary file cannot replace it.
    std::filesystem::create_directory(tmp.FsFile("out.pdf"));
    Path onFolder(tmp.FsFile("out.pdf").string());
    PDDocSaveParams params;
    // The parameters hold only a pointer into the Path object, so each Path here has to live until
    // its save is over.
    params.path = onFolder.get();
    EXPECT_THROW(Model().DocSave(doc.get(), &params), HostError);
    EXPECT_TRUE(std::filesystem::is_directory(tmp.FsFile("out.pdf")));

    // The folder does not exist.
    Path nowhere(tmp.FsFile("no/such/folder/out.pdf").string());
    params.path = nowhere.get();
    try {
        Model().DocSave(doc.get(), &params);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const HostError& e) {
        EXPECT_EQ(e.code(), ErrPdfWrite);
    }
    // Two failed saves must leave the document marked as changed, or a user could close it and
    // lose the work.
    EXPECT_TRUE(Model().DocGetFlags(doc.get()) & PDDocNeedsSave);

    // Nothing but the folder made above is left behind.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(tmp.FsPath()))
        left.push_back(e.path().filename().string());
    // The listing is taken after both failures, so a temporary file left by either one would show
    // up as a second name.
    EXPECT_EQ(left, std::vector<std::string>{"out.pdf"});

    // A good file is replaced whole by a successful save and stays readable.
    const std::string good = tmp.Write("good.pdf", HandMadePdf(Damage::None)).ToStdString();
    Path goodPath(good);
    params.path = goodPath.get();
    Model().DocSave(doc.get(), &params);
    DocHolder back(Model().DocOpen(goodPath.get(), false));
    // The file held two pages before and the saved document has one, so a count of 1 proves the
    // old content is gone.
    EXPECT_EQ(Model().DocGetNumPages(back.get()), 1);
}

// A save the file system cannot take whole (here a limit on the file's
// size) fails naming the file and the reason, and leaves no file: also when
// the failing write is a stream's data larger than the output's buffer,
// which goes out without it. With room, the same data arrives intact.
TEST(PdfDocuments, ASaveTheDiskCannotTakeFailsWholeAndLargeDataArrivesIntact)
{
    TempFolder tmp;
    DocHolder doc(Model().DocCreate());
    Model().PageRelease(Model().DocCreatePage(doc.get(), -1, Rect(0, 0, 100, 100)));
    // 300 KB is three times the size limit set below, so the save is certain to hit the limit
    // inside this data.
    std::string image(300 * 1024, '\0');
    // Gives bytes that vary along the whole length, so a lost, repeated or misplaced piece would
    // show in the final comparison. Byte 1, for example, is 7919 / 8 = 989, cut to its low eight
    // bits: 221.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>((i * 7919u) >> 3);
    CosDoc c = Model().DocGetCosDoc(doc.get());
    CosObj attributes = Cos().NewDict(c, false, 1);
    // Names a compression the bytes do not really have; they are never decoded here, only compared
    // as stored.
    Cos().DictPut(attributes, "Filter", Cos().NewName(c, false, "DCTDecode"));
    ASStm data = Cos().MemStmOpen(image.data(), static_cast<int64_t>(image.size()));
    // Hung from the catalogue under a name of its own, so that the reopened file can be asked for
    // it directly.
    Cos().DictPut(Cos().DocGetRoot(c), "Big", Cos().NewStream(c, true, data, 0, false, attributes, nullptr, -1));
    Cos().StmClose(data);

    const std::string target = tmp.FsFile("big.pdf").string();
    Path path(target);
    PDDocSaveParams params;
    params.path = path.get();
    {
        struct rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without special rights.
        small.rlim_cur = 100 * 1024;
        // By default SIGXFSZ ends the process when a write goes over the limit. Ignored, it lets
        // write fail with EFBIG instead, and that error is what the test wants to see. It must be
        // set before the limit is lowered.
        auto* before = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The outcome is only stored here and checked after the limit is back, because a check
        // that fails may write output or leave the test while the process is still restricted.
        std::string message;
        int code = 0;
        try {
            Model().DocSave(doc.get(), &params);
        } catch (const HostError& e) {
            message = e.what();
            code = e.code();
        }
        // Undone in reverse order: first the limit, then the signal's old handling, so there is no
        // moment when a large write could end the process.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, before);
        EXPECT_EQ(code, ErrPdfWrite) << message;
        // The message must name the file the user asked for, not the temporary one being written.
        EXPECT_NE(message.find(target), std::string::npos) << message;
        EXPECT_NE(message.find(std::strerror(EFBIG)), std::string::npos) << message;
    }
    EXPECT_TRUE(std::filesystem::is_empty(tmp.FsPath())) << "no target and no temporary file";

    // The same document and parameters as the failed attempt, so this also shows that the failure
    // left the document complete.
    Model().DocSave(doc.get(), &params);
    DocHolder back(Model().DocOpen(path.get(), false));
    EXPECT_EQ(StreamBytes(Cos().DictGet(Cos().DocGetRoot(Model().DocGetCosDoc(back.get())), "Big"), false), image);
}

namespace {

// The pipes of a save held while its temporary file exists: the saving
// process names the file on one and waits on the other until it is killed.
int announcePipe = -1;
// Both stay -1 in the test process and are set only in the forked child. They are globals because
// the hook is given nothing but the path.
int holdPipe = -1;

// Runs inside DocSave once the temporary file has been made, and blocks there. The line break
// tells the parent where the path ends. The read cannot return while the parent keeps its end of
// the hold pipe open and writes nothing, so the signal is sure to arrive in the middle of the
// save.
void HoldTheSave(const std::string& tempPath)
{
    const std::string line = tempPath + "\n";
    (void)!::write(announcePipe, line.data(), line.size());
    char never = 0;
    (void)!::read(holdPipe, &never, 1);
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted to make them
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A save stopped by Ctrl-C or SIGTERM removes its temporary file and the
// process dies by the signal; one killed outright leaves it, and the next
// save of the same target removes it.
TEST(PdfDocuments, AnInterruptedSaveLeavesNoTemporaryFileForLong)
{
    // Each signal gets its own folder, document, pipes and child, so nothing left by one round can
    // affect the next.
    for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        TempFolder tmp;
        const std::string target = tmp.FsFile("Job.pdf").string();
        DocHolder doc(Model().DocCreate());
        Model().PageRelease(Model().DocCreatePage(doc.get(), -1, Rect(0, 0, 100, 100)));
        Path targetPath(target);
        PDDocSaveParams params;
        params.path = targetPath.get();

        int announce[2];
        int hold[2];
        ASSERT_EQ(::pipe(announce), 0);
        ASSERT_EQ(::pipe(hold), 0);
        // The child gets its own copy of the document. The parent's copy is not touched by the
        // child's death, and the SIGKILL case needs it for a second save.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(announce[0]);
            ::close(hold[1]);
            // The child has just closed the two pipe ends it does not use. With its copy of the
            // hold pipe's writing end gone, its read would also end if the parent died, instead of
            // waiting for good.
            announcePipe = announce[1];
            holdPipe = hold[0];
            // Installed after the fork, as is the hook, so the test process keeps its own signal
            // handling and its later save is not held.
            InstallInterruptCleanup();
            AtomicFile::SetCreatedHook(&HoldTheSave);
            try {
                // Expected never to return. If it does return or throw, the _exit that follows
                // ends the child without running the parent's destructors or the remaining tests,
                // and the parent then sees a normal exit instead of a signal.
                Model().DocSave(doc.get(), &params);
            } catch (...) {
            }
            ::_exit(0);
        }
        ::close(announce[1]);
        ::close(hold[0]);
        std::string tempPath;
        char c = 0;
        // The parent has closed its own writing end, so if the child dies without a word the read
        // returns 0 and the loop ends with an empty path. With that end left open, the loop would
        // wait forever.
        while (::read(announce[0], &c, 1) == 1 && c != '\n')
            tempPath += c;
        ::close(announce[0]);
        ASSERT_FALSE(tempPath.empty()) << "the save never made its temporary file";
        // The child is blocked in the hook at this point, so the file must be on disk under the
        // announced name.
        EXPECT_TRUE(std::filesystem::exists(tempPath));

        ::kill(child, signal);
        int status = 0;
        // The hold pipe is closed only after this wait. Closing it earlier could let the child's
        // read return and the save run to its end before the signal took effect.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(hold[1]);
        // A handler that cleaned up and then called exit would fail here: the process has to die
        // by the signal itself, so that a shell or parent can tell it was interrupted.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        if (signal == SIGKILL) {
            EXPECT_TRUE(std::filesystem::exists(tempPath)) << "nothing runs on a kill";
            // The parent saves the same target from its own copy. The file must appear and the
            // child's leftover must go, which leaves one name in the folder.
            Model().DocSave(doc.get(), &params);
            EXPECT_EQ(NamesIn(tmp.FsPath()), std::vector<std::string>{"Job.pdf"});
        } else {
            // Neither the temporary file nor the target may be there: the interrupted save must
            // not have put a partial file in place.
            EXPECT_TRUE(NamesIn(tmp.FsPath()).empty());
        }
    }
}

// A linearised save writes a document whose objects sit in object streams
// as well as one whose objects stand alone: the hint tables agree with the
// file either way.
TEST(PdfDocuments, LinearisedSavesCheckCleanWithAndWithoutObjectStreams)
{
    TempFolder tmp;
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 >>"};
    for (int page = 0; page < 3; ++page) {
        // Page and content objects alternate: the pages are 3, 5 and 7, as /Kids lists them, and
        // their contents 4, 6 and 8.
        const int self = 3 + 2 * page;
        const std::string content = "0 0 m " + std::to_string(10 * (page + 1)) + " 10 l S\n";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " +
                          std::to_string(self + 1) + " 0 R /Resources << /Font << /F1 << /Type /Font /Subtype "
                          "/Type1 /BaseFont /Helvetica >> >> >> >>");
        // The length is taken from the string, whose closing line break counts and also puts
        // "endstream" on a line of its own.
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    }
    const std::string plain = tmp.Write("plain.pdf", ObjectsPdf(objects)).ToStdString();
    const std::string packed = tmp.FsFile("packed.pdf").string();
    // qpdf makes the second source from the first, so both hold the same pages and differ only in
    // how their objects are stored.
    const CommandResult pack = pdftest::Run("qpdf --object-streams=generate " + pdftest::Quote(plain) + " " +
                                            pdftest::Quote(packed));
    ASSERT_EQ(pack.status, 0) << pack.output;

    for (const std::string& source : {plain, packed}) {
        SCOPED_TRACE(source);
        Path in(source);
        DocHolder doc(Model().DocOpen(in.get(), false));
        const std::string target = source + ".linearised.pdf";
        Path out(target);
        PDDocSaveParams params;
        params.flags = PDSaveFull | PDSaveLinearized;
        params.path = out.get();
        Model().DocSave(doc.get(), &params);
        // This option checks the hint tables against the places where the objects really are. The
        // general check further down covers the rest of the file.
        const CommandResult check = pdftest::Run("qpdf --check-linearization " + pdftest::Quote(target));
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_NE(check.output.find("no linearization errors"), std::string::npos) << check.output;
        EXPECT_EQ(pdftest::QpdfCheck(target).status, 0) << pdftest::QpdfCheck(target).output;
    }
}

// A request for an older version is met by the newer table, one for a version above it is not. The
// offered version is reported on a refusal too, so a caller can tell "too old" (6.0) from "no such
// table" (0).
TEST(PdfDocuments, TablesAreFoundByNameAndVersion)
{
    uint32_t offered = 0;
    EXPECT_NE(viewerpdf::FindPdfTable("PDModel", HostVersion(6, 0), &offered), nullptr);
    EXPECT_EQ(offered, HostVersion(6, 0));
    // The last argument may be null when the caller does not want to know the offered version.
    EXPECT_NE(viewerpdf::FindPdfTable("PDModel", HostVersion(5, 1), nullptr), nullptr);
    EXPECT_EQ(viewerpdf::FindPdfTable("PDModel", HostVersion(6, 1), &offered), nullptr);
    EXPECT_EQ(offered, HostVersion(6, 0));
    EXPECT_EQ(viewerpdf::FindPdfTable("NoSuchTable", HostVersion(1, 0), &offered), nullptr);
    EXPECT_EQ(offered, 0u);
    const void* model = viewerpdf::FindPdfTable("PDModel", HostVersion(6, 0), nullptr);
    EXPECT_EQ(viewerpdf::PdfTableVersion(model), HostVersion(6, 0));
    int other = 0;
    // Any address that is not one of the tables gets the unknown value; here it is that of a local
    // integer.
    EXPECT_EQ(viewerpdf::PdfTableVersion(&other), UnknownTableVersion);
}

TEST(PdfDocuments, SavedVersionIsRaisedToWhatTheContentNeeds)
{
    // What each case adds to a new one-page document, the version asked
    // for, and the version the file must then declare.
    struct Case {
        const char* what;
        int askMinor;
        int wantMinor;
        // A plain function pointer, so the lambdas in the table cannot capture anything and must
        // get all they use through the arguments or globally.
        void (*add)(PDDoc doc, PDPage page);
    };
    // A new document carries XMP metadata, which alone calls for 1.4. The "nothing" and soft mask
    // cases remove it, or a 4 would prove nothing about the mask. The layer case can keep it,
    // since layers need 1.5, and "asked for more" shows that a higher request is not lowered.
    const Case cases[] = {
        {"a new document's XMP metadata only", 3, 4, [](PDDoc, PDPage) {}},
        {"nothing", 3, 3, [](PDDoc doc, PDPage) {
             pdftest::Cos().DictRemove(pdftest::Cos().DocGetRoot(Model().DocGetCosDoc(doc)), "Metadata");
         }},
        {"asked for more", 7, 7, [](PDDoc, PDPage) {}},
        {"an image with a soft mask", 3, 4,
         [](PDDoc doc, PDPage page) {
             pdftest::Cos().DictRemove(pdftest::Cos().DocGetRoot(Model().DocGetCosDoc(doc)), "Metadata");
             const auto& cos = pdftest::Cos();
             const auto& w = pdftest::EditW();
             PDEColorSpace gray = w.ColorSpaceCreateFromName("DeviceGray");
             PDEImageAttrs attrs;
             attrs.width = 1;
             attrs.height = 1;
             // One byte is one pixel of 8-bit gray. The same stream serves the image and its mask,
             // and is closed only after both have been made.
             ASStm px = cos.MemStmOpen("\x80", 1);
             PDEImage image = w.ImageCreate(Model().DocGetCosDoc(doc), &attrs, nullptr, gray, px, nullptr);
             PDEImage mask = w.ImageCreate(Model().DocGetCosDoc(doc), &attrs, nullptr, gray, px, nullptr);
             cos.StmClose(px);
             w.ImageSetSMask(image, mask);
             PDEContent content = pdftest::PageContent().PageAcquirePDEContent(page, nullptr);
             w.ContentAddElem(content, -1, image);
             // Puts the edited content back into the page; until then the image is only in the
             // content object. It has to come before the release that ends the edit.
             pdftest::PageContent().PageSetPDEContent(page, nullptr);
             pdftest::PageContent().PageReleasePDEContent(page, nullptr);
             // The test gives up its own references only once the content has been stored in the
             // page.
             w.ObjectRelease(image);
             w.ObjectRelease(mask);
             w.ObjectRelease(gray);
         }},
        {"a layer", 3, 5,
         [](PDDoc doc, PDPage) {
             ASText name = pdftest::Extra().TextFromUtf8("L");
             Model().OCGCreate(doc, name);
             pdftest::Extra().TextDestroy(name);
         }},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = tmp.FsFile("v.pdf").string();
        {
            DocHolder doc(Model().DocCreate());
            PageHolder page(Model().DocCreatePage(doc.get(), -1, Rect(0, 0, 50, 50)));
            c.add(doc.get(), page.get());
            Path path(target);
            PDDocSaveParams params;
            params.path = path.get();
            params.major = 1;
            params.minor = static_cast<int16_t>(c.askMinor);
            Model().DocSave(doc.get(), &params);
        }
        std::ifstream in(target, std::ios::binary);
        // "%PDF-1.4" is eight characters, so the last one read is the minor version.
        std::string header(8, '\0');
        in.read(header.data(), 8);
        EXPECT_EQ(header, "%PDF-1." + std::to_string(c.wantMinor));
    }
}

// The version an opened file's pages need, found in their resources: graphic
// states, fonts (through a composite font's descendant) and forms nested in
// forms. Each file declares 1.3; the save asks for 1.3.
TEST(PdfDocuments, SavedVersionFollowsWhatThePagesResourcesNeed)
{
    struct Case {
        const char* what;
        // Placed inside object 3, the page. References in it start at "5 0 R", because objects 1
        // to 4 are the same in every case.
        const char* resources; // the page's resource dictionary
        std::vector<std::string> more; // objects 5 and on
        int wantMinor;
    };
    // Four bytes that are no font: the version must follow from the stream's /Subtype alone,
    // without the font being read.
    const std::string openType = "<< /Length 4 /Subtype /OpenType >>\nstream\nabcd\nendstream";
    // The pairs mark the border: alpha 1 with Normal blending stays at 1.3 while alpha 0.5 needs
    // 1.4, and Compatible stays while Multiply does not. In the composite font case the search
    // goes from font 5 to descendant 6, descriptor 7 and file 8. The form that names itself must
    // end the search and stay at 1.3.
    const Case cases[] = {
        {"no resources that need more", "<< /ExtGState << /G << /ca 1 /BM /Normal >> >> >>", {}, 3},
        {"a fill alpha below 1", "<< /ExtGState << /G << /ca 0.5 >> >> >>", {}, 4},
        {"a stroke alpha below 1", "<< /ExtGState << /G << /CA 0.25 >> >> >>", {}, 4},
        {"a blend mode", "<< /ExtGState << /G << /BM /Multiply >> >> >>", {}, 4},
        {"a compatible blend mode", "<< /ExtGState << /G << /BM /Compatible >> >> >>", {}, 3},
        {"a soft mask in a graphic state", "<< /ExtGState << /G 5 0 R >> >>",
         {"<< /SMask << /S /Luminosity >> >>"}, 4},
        {"an OpenType font file", "<< /Font << /F 5 0 R >> >>",
         {"<< /Type /Font /Subtype /Type1 /FontDescriptor 6 0 R >>", "<< /Type /FontDescriptor /FontFile3 7 0 R >>",
          openType},
         6},
        {"an OpenType font of a composite font's descendant", "<< /Font << /F 5 0 R >> >>",
         {"<< /Type /Font /Subtype /Type0 /DescendantFonts [6 0 R] >>",
          "<< /Type /Font /Subtype /CIDFontType0 /FontDescriptor 7 0 R >>",
          "<< /Type /FontDescriptor /FontFile3 8 0 R >>", openType},
         6},
        {"a transparency group two forms deep", "<< /XObject << /X 5 0 R >> >>",
         {"<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Y 6 0 R >> >> /Length 0 >>"
          "\nstream\n\nendstream",
          "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Group << /S /Transparency >> /Length 0 >>"
          "\nstream\n\nendstream"},
         4},
        {"a form that names itself", "<< /XObject << /X 5 0 R >> >>",
         {"<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /X 5 0 R >> >> /Length 0 >>"
          "\nstream\n\nendstream"},
         3},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> objects = {
            "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 50] /Contents 4 0 R /Resources ") +
                c.resources + " >>",
            "<< /Length 0 >>\nstream\n\nendstream"};
        // Appended after the four fixed objects, so that the first of them becomes number 5, as
        // the cases' references expect.
        objects.insert(objects.end(), c.more.begin(), c.more.end());
        Path source(tmp.Write("source.pdf", ObjectsPdf(objects, {}, "1.3")).ToStdString());
        const std::string target = tmp.FsFile("saved.pdf").string();
        {
            DocHolder doc(Model().DocOpen(source.get(), false));
            Path path(target);
            PDDocSaveParams params;
            params.path = path.get();
            params.major = 1;
            // Asks for no more than the source declares, so a higher number in the saved header
            // can only come from the content.
            params.minor = 3;
            Model().DocSave(doc.get(), &params);
        }
        std::ifstream in(target, std::ios::binary);
        std::string header(8, '\0');
        in.read(header.data(), 8);
        EXPECT_EQ(header, "%PDF-1." + std::to_string(c.wantMinor));
    }
}

// Looking for what the page lacks means climbing from parent to parent, here without ever reaching
// a top. Each call below would hang if its climb did not notice the loop.
TEST(PdfDocuments, LoopsOfParentsAndKidsEndInsteadOfHanging)
{
    // Page 3's parent is node 2, whose parent is node 4, whose parent is
    // node 2 again; no node has a MediaBox, Resources or Rotate to inherit.
    // Node 4 also lists node 2 among its kids.
    const std::string pdf = ObjectsPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 /Parent 4 0 R >>",
        "<< /Type /Page /Parent 2 0 R >>",
        "<< /Type /Pages /Kids [2 0 R] /Count 1 /Parent 2 0 R >>",
    });
    TempFolder tmp;
    Path path(tmp.Write("loop.pdf", pdf).ToStdString());
    DocHolder doc(Model().DocOpen(path.get(), false));
    ASSERT_EQ(Model().DocGetNumPages(doc.get()), 1);
    PageHolder page(Model().DocAcquirePage(doc.get(), 0));
    FixedRect box;
    Model().PageGetMediaBox(page.get(), &box); // the default, US Letter
    // 612 by 792 points is 8.5 by 11 inches at 72 points to the inch.
    EXPECT_EQ(Pt(box.right), 612);
    EXPECT_EQ(Pt(box.top), 792);
    EXPECT_EQ(Model().PageGetRotate(page.get()), 0);
    FixedMatrix m;
    Model().PageGetDefaultMatrix(page.get(), &m);
    // 0x10000 is 1 in fixed point: the page is neither turned nor scaled.
    EXPECT_EQ(m.a, 0x10000);
    // The page has no contents and no resources, its own or inherited, so reading its content and
    // writing it back must cope with finding neither.
    PDEContent content = pdftest::PageContent().PageAcquirePDEContent(page.get(), nullptr);
    pdftest::PageContent().PageSetPDEContent(page.get(), nullptr);
    pdftest::PageContent().PageReleasePDEContent(page.get(), nullptr);
    (void)content;
    // Covers page 0 only, as first and last page. The callback returns true to go on, so it is not
    // what ends the walk.
    EXPECT_TRUE(Model().DocEnumResources(doc.get(), 0, 0, "ColorSpace", [](CosObj, CosObj, void*) { return true; },
                                         nullptr));
}

