/*
 * Checks how page pieces are wrapped into named layers of an output PDF, and how matrix numbers
 * are turned into the host's fixed-point form. The layer tests load the plug-in through its entry
 * first, because the host's tables are used from then on, and then give an AcroFunc a new document
 * to work in. Its layer map ties a name to one membership, and a name's first use also appends a
 * group to the document's order array. The first test then saves the document and reads it back
 * with qpdf, so that the written operators are checked as well as the objects in memory.
 */
#include "AcroFunc.h"
#include "RunCommand.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "LayerContainers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/wait.h>

using namespace hostsdk;

namespace
{

// Counts matches that do not overlap, since the search resumes behind each one. The part must not
// be empty, or the search would never advance.
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}

const PagePDEContentTable& PageContent()
{
    return *static_cast<const PagePDEContentTable*>(host::Host().pagePdeContent.table);
}

// A filled square with sides of 10 units, its left edge at x and its bottom at 10. Lengths are
// 16.16 fixed point, so 10 becomes 655360. The caller releases the path.
PDEPath Square(double x)
{
    PDEPath path = host::EditWrite().PathCreate();
    const Fixed one = 10 * 65536;
    host::EditWrite().PathAddSegment(path, PDERect, static_cast<Fixed>(x * 65536), one, one, one, 0,
                                     0);
    host::EditWrite().PathSetPaintOp(path, PDEFill);
    return path;
}

// Reads the name with its reported length, so the bytes need no terminating zero.
std::string GroupName(CosObj group)
{
    int32_t length = 0;
    const char* bytes = host::Cos().StringValue(host::Cos().DictGet(group, "Name"), &length);
    return std::string(bytes, static_cast<size_t>(length));
}

} // namespace

TEST(LayerContainers, PiecesOfOneLayerShareOneGroupAtTheEndOfTheOrder)
{
    HostTestViewer fixture;
    ASSERT_EQ(fixture.viewer().LoadEntry(&host::PlugInMain), vlxviewer::LoadResult::Loaded);
    const PDModelTable& model = host::Model();
    const CosTable& cos = host::Cos();
    const PDFEditReadTable& read = host::EditRead();

    AcroFunc acro;
    acro.outputDocument = model.DocCreate();
    PDOCConfig config = model.DocGetOCConfig(acro.outputDocument);
    // Makes sure that the array found later was created by the first layer.
    ASSERT_NE(cos.ObjGetType(model.OCConfigGetOCGOrder(config)), CosArray)
        << "a fresh document has no order";

    PDEElement cut = Square(0);
    PDEElement cutToo = Square(20);
    PDEElement plain = Square(40);
    PDEElement fold = Square(60);
    PDEElement foldWrapped = nullptr;
    PDOCMD cutMembership = nullptr;
    ASSERT_TRUE(host::InHostFrame(
        [&]
        {
            // PutInLayer replaces the caller's handle with the container, so the bare path is
            // remembered to find it again inside.
            PDEElement original = cut;
            acro.PutInLayer(cut, "Cut");
            ASSERT_NE(cut, original);
            EXPECT_EQ(read.ObjectGetType(cut), PDEContainerType);
            EXPECT_STREQ(read.ContainerGetMCTag(cut), "OC");
            EXPECT_EQ(read.ContentGetNumElems(read.ContainerGetContent(cut)), 1);
            EXPECT_EQ(read.ContentGetElem(read.ContainerGetContent(cut), 0), original);
            cutMembership = read.ElementGetOCMD(cut);
            EXPECT_NE(cutMembership, nullptr);

            // The first layer made the order array.
            CosObj order = model.OCConfigGetOCGOrder(config);
            ASSERT_EQ(cos.ObjGetType(order), CosArray);
            EXPECT_EQ(cos.ArrayLength(order), 1);

            // A second piece under the same name gets the same membership, not an equal copy.
            acro.PutInLayer(cutToo, "Cut");
            EXPECT_EQ(read.ElementGetOCMD(cutToo), cutMembership);

            // An empty name means no layer: both calls leave the piece as it was, without a
            // container.
            PDEElement unchanged = plain;
            acro.PutInLayer(plain, "");
            EXPECT_EQ(plain, unchanged);
            EXPECT_EQ(acro.WrapInLayer(plain, ""), plain);

            // Unlike PutInLayer, WrapInLayer returns the container and leaves the caller's handle
            // on the bare path.
            foldWrapped = acro.WrapInLayer(fold, "Fold");
            EXPECT_NE(foldWrapped, fold);
            EXPECT_EQ(read.ContentGetElem(read.ContainerGetContent(foldWrapped), 0), fold);
        }));
    EXPECT_EQ(acro.layerMap.size(), 2u);
    EXPECT_EQ(acro.GetLayerMembership("Cut"), cutMembership);
    EXPECT_EQ(acro.GetLayerMembership(""), nullptr);
    // Names compare exactly.
    EXPECT_NE(acro.GetLayerMembership("cut"), cutMembership);
    // Looking up an unknown name creates its layer, so "cut" is the third entry; the empty name
    // added none.
    EXPECT_EQ(acro.layerMap.size(), 3u);

    CosObj order = model.OCConfigGetOCGOrder(config);
    // The groups stand in the order their names were first used, and the second piece in "Cut"
    // added no entry.
    ASSERT_EQ(cos.ArrayLength(order), 3);
    EXPECT_EQ(GroupName(cos.ArrayGet(order, 0)), "Cut");
    EXPECT_EQ(GroupName(cos.ArrayGet(order, 1)), "Fold");
    EXPECT_EQ(GroupName(cos.ArrayGet(order, 2)), "cut");
    CosObj intent = cos.DictGet(cos.ArrayGet(order, 0), "Intent");
    ASSERT_EQ(cos.ObjGetType(intent), CosArray);
    ASSERT_EQ(cos.ArrayLength(intent), 2);
    EXPECT_STREQ(cos.NameValue(cos.ArrayGet(intent, 0)), "View");
    EXPECT_STREQ(cos.NameValue(cos.ArrayGet(intent, 1)), "Design");

    // Written out, each layered piece is one marked-content sequence.
    hostsdk::FixedRect media;
    media.right = 200 * 65536;
    media.top = 200 * 65536;
    PDPage page = model.DocCreatePage(acro.outputDocument, -1, media);
    PDEContent content = PageContent().PageAcquirePDEContent(page, nullptr);
    // Adding behind index count - 1 appends, starting from -1 on the empty page. The fold goes in
    // through its container only, as the bare path is already inside it.
    for (PDEElement element : {cut, cutToo, plain, foldWrapped})
        host::EditWrite().ContentAddElem(content, read.ContentGetNumElems(content) - 1, element);
    // The edited content has to be set back on the page before it is released, or the page would
    // not carry the new elements.
    PageContent().PageSetPDEContent(page, nullptr);
    PageContent().PageReleasePDEContent(page, nullptr);
    model.PageRelease(page);
    const std::string path = (fixture.FolderPath() + "/layers.pdf").utf8_string();
    PathName target = host::FileSys().pathFromText(path.c_str());
    PDDocSaveParams params;
    params.path = target;
    ASSERT_TRUE(host::InHostFrame([&] { model.DocSave(acro.outputDocument, &params); }));
    host::FileSys().releasePath(target);
    // The bare fold is released beside its container because WrapInLayer left that handle with the
    // test; for the two cut pieces only the containers are held.
    for (PDEElement element : {cut, cutToo, plain, foldWrapped, fold})
        host::EditWrite().ObjectRelease(element);

    int status = -1;
    const std::string check = RunOutput("qpdf --check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << check;
    // The QDF form leaves streams uncompressed and objects outside object streams, so operators
    // and dictionaries can be counted as plain text.
    const std::string shown =
        RunOutput("qpdf --qdf --object-streams=disable '" + path + "' -", &status);
    // The three sequences are the two "Cut" pieces and the fold; the plain square has none. The
    // three groups below are counted differently: "Cut", "Fold" and "cut", the last without any
    // piece on the page.
    EXPECT_EQ(CountOf(shown, "BDC"), 3u);
    EXPECT_EQ(CountOf(shown, "EMC"), 3u);
    EXPECT_EQ(CountOf(shown, "/Type /OCG"), 3u);

    // The memberships belong to the output document, so the map must be emptied along with it.
    acro.DiscardOutput();
    EXPECT_TRUE(acro.layerMap.empty());
}

TEST(LayerContainers, AnExistingOrderGetsTheGroupAtItsEnd)
{
    HostTestViewer fixture;
    ASSERT_EQ(fixture.viewer().LoadEntry(&host::PlugInMain), vlxviewer::LoadResult::Loaded);
    const PDModelTable& model = host::Model();
    const CosTable& cos = host::Cos();
    AcroFunc acro;
    acro.outputDocument = model.DocCreate();
    ASSERT_TRUE(host::InHostFrame(
        [&]
        {
            PDOCConfig config = model.DocGetOCConfig(acro.outputDocument);
            CosObj order = cos.NewArray(model.DocGetCosDoc(acro.outputDocument), true, 1);
            // A bare name serves as the entry already there: it is easily told from a group, and
            // must still be first after the new layer is appended.
            cos.ArrayPut(order, 0,
                         cos.NewName(model.DocGetCosDoc(acro.outputDocument), false, "Existing"));
            model.OCConfigSetOCGOrder(config, order);
            ASSERT_NE(acro.GetLayerMembership("Crop"), nullptr);
            CosObj after = model.OCConfigGetOCGOrder(config);
            ASSERT_EQ(cos.ArrayLength(after), 2);
            EXPECT_STREQ(cos.NameValue(cos.ArrayGet(after, 0)), "Existing");
            EXPECT_EQ(GroupName(cos.ArrayGet(after, 1)), "Crop");
        }));
    model.DocClose(acro.outputDocument);
    acro.outputDocument = nullptr;
}

TEST(LayerContainers, HostMatrixValues)
{
    struct Case
    {
        const char* name;
        std::array<double, 6> in;
        std::array<Fixed, 6> out;
    };
    // Each expected number is the input times 65536: 10.5 gives 688128, and 32767.5 gives
    // 2147450880. -32768 lands exactly on the smallest 32-bit integer.
    const Case cases[] = {
        {"identity", {1, 0, 0, 1, 0, 0}, {65536, 0, 0, 65536, 0, 0}},
        {"translation by 10.5", {1, 0, 0, 1, 10.5, -10.5}, {65536, 0, 0, 65536, 688128, -688128}},
        {"quarter turn", {0, 1, -1, 0, 0, 0}, {0, 65536, -65536, 0, 0, 0}},
        // Half a fixed step rounds away from zero on both sides.
        {"half steps", {1, 0, 0, 1, 1.0 / 131072, -1.0 / 131072}, {65536, 0, 0, 65536, 1, -1}},
        {"below half a step", {1, 0, 0, 1, 0.4 / 65536, -0.4 / 65536}, {65536, 0, 0, 65536, 0, 0}},
        {"largest lengths",
         {1, 0, 0, 1, 32767.5, -32768},
         {65536, 0, 0, 65536, 2147450880, INT32_MIN}},
    };
    for (const Case& c : cases)
    {
        FixedMatrix m;
        ASSERT_TRUE(host::InHostFrame(
            [&] { m = ToHostMatrix(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]); }))
            << c.name;
        const std::array<Fixed, 6> got{m.a, m.b, m.c, m.d, m.h, m.v};
        EXPECT_EQ(got, c.out) << c.name;
    }

    // 32768 times 65536 is 2147483648, one more than a 32-bit integer holds, and -32768.5 falls
    // below the lower end. NaN is listed because it compares false with both limits.
    for (double bad : {32768.0, -32768.5, 1e12, std::nan("")})
    {
        int32_t code = 0;
        EXPECT_FALSE(host::InHostFrame([&] { ToHostMatrix(1, 0, 0, 1, bad, 0); },
                                       [&](const HostError& e) { code = e.code(); }))
            << bad;
        EXPECT_EQ(code, ErrPdfFixedRange) << bad;
    }
}
