/*
 * Loads the linked plug-in into a test viewer and checks how the two agree on versions, which
 * tables the setup imports, and how host errors become text. A loading test makes a fixture,
 * arranges the viewer's versions, product or tables, loads the entry, and only then reads the
 * result, the table requests or the imported context. That order matters, because the arrangement
 * has to be in place while the setup runs. The helpers reach the viewer through a static accessor,
 * so they see what the test's fixture arranged. The error tests run code in host frames, which
 * hand a host error to a handler and return false.
 */
#include "HostTables.h"
#include "HostTestViewer.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>

using hostsdk::HostVersion;
using vlxviewer::LoadResult;

namespace {

LoadResult LoadLinkedPlugin()
{
    return HostTestViewer::viewer().LoadEntry(&host::PlugInMain);
}

std::vector<uint32_t> RequestsFor(const std::string& name)
{
    // Keeps the order and the duplicates of the requests, because a fallback may ask for the same
    // version twice. An empty result means the table was never asked for.
    std::vector<uint32_t> versions;
    for (const auto& [table, version] : HostTestViewer::viewer().TableRequests())
        if (table == name)
            versions.push_back(version);
    return versions;
}

} // namespace

TEST(HostSetup, EntryAgreesTheSmallerVersionAndSetupWantsTwoPointZero)
{
    struct Case {
        uint32_t offered;
        uint32_t agreed;
    };
    for (const Case c : {Case{HostVersion(1, 0), HostVersion(1, 0)}, Case{HostVersion(2, 0), HostVersion(2, 0)},
                         Case{HostVersion(3, 1), HostVersion(2, 0)}})
    {
        // Starts at 0, which no case expects, so a match below proves that the entry wrote the
        // value.
        uint32_t agreed = 0;
        hostsdk::SetupProc setup = nullptr;
        const hostsdk::WindowData window{nullptr, &agreed};
        // The entry itself succeeds even for 1.0. An agreed version that is too low is refused
        // later, by the setup, as the second half of this test shows.
        ASSERT_TRUE(host::PlugInMain(c.offered, &agreed, &setup, &window));
        EXPECT_EQ(agreed, c.agreed);
        EXPECT_EQ(setup, &host::SetupHostTables);
    }

    HostTestViewer fixture;
    fixture.viewer().SetHandshakeVersion(HostVersion(1, 0));
    EXPECT_EQ(LoadLinkedPlugin(), LoadResult::SetupRefused);
    // Separates the two refusals: with the 1.0 handshake still in force, the next load would say
    // nothing about the record version.
    fixture.viewer().Reset();
    // 2.1 is newer than the 2.0 the setup wants and is still refused, so a higher record version
    // is no substitute.
    fixture.viewer().SetSetupRecordVersion(HostVersion(2, 1));
    EXPECT_EQ(LoadLinkedPlugin(), LoadResult::SetupRefused);
}

TEST(HostSetup, EveryTableIsImportedAndCoreIsTheNewerOne)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    const host::HostContext& context = host::Host();
    EXPECT_EQ(context.core.table, fixture.viewer().OfferedTable("Core"));
    // The setup starts from a core table handed to it, and the context must end up with the
    // imported one instead. The cast makes the two pointer types comparable.
    EXPECT_NE(context.core.table, static_cast<const void*>(fixture.viewer().SetupCore()));
    EXPECT_EQ(context.core.version, HostVersion(5, 0));
    EXPECT_EQ(context.pdSysFont.version, HostVersion(4, 0));
    for (const auto* table : {&context.acroSupport, &context.cos, &context.pdModel, &context.pdfEditWrite,
                              &context.pdfEditRead, &context.pagePdeContent, &context.acroView, &context.pdsWrite,
                              &context.pdsRead, &context.asExtra, &context.pdMetadata})
        EXPECT_EQ(table->version, HostVersion(6, 0));
    EXPECT_EQ(context.win.table, fixture.viewer().OfferedTable("Win"));
}

TEST(HostSetup, VersionFallbacks)
{
    struct Case {
        const char* what;
        std::function<void(vlxviewer::Viewer&)> arrange;
        LoadResult result;
        const char* table;
        std::vector<uint32_t> requests; // of that table, in order
        // Stays 0 in the refused cases, where it is not read.
        uint32_t obtained;               // when loaded
    };
    const uint32_t unknown = hostsdk::UnknownTableVersion;
    // The requests show the path taken. Cos is asked once at 6.0 and, with its version untold,
    // recorded as 5.1. Win is asked at 5.0, tried at 5.1, then asked at 5.0 again and recorded as
    // 5.0. The refused tables show a single request at 6.0, so no lower version was tried.
    const Case cases[] = {
        {"a 6.0 table of untold version is used as 5.1",
         [&](vlxviewer::Viewer& v) { v.SetReportedVersion("Cos", unknown); }, LoadResult::Loaded, "Cos",
         {HostVersion(6, 0)}, HostVersion(5, 1)},
        {"no 6.0 table: the walk stops before 5.1", [](vlxviewer::Viewer& v) { v.SetTableVersion("PDModel", HostVersion(5, 1)); },
         LoadResult::SetupRefused, "PDModel", {HostVersion(6, 0)}, 0},
        {"a 5.0 table of untold version is asked again at 5.1, then 5.0",
         [&](vlxviewer::Viewer& v) { v.SetReportedVersion("Win", unknown); }, LoadResult::Loaded, "Win",
         {HostVersion(5, 0), HostVersion(5, 1), HostVersion(5, 0)}, HostVersion(5, 0)},
        {"a version of 0 counts as no table", [](vlxviewer::Viewer& v) { v.SetReportedVersion("ASExtra", 0); },
         LoadResult::SetupRefused, "ASExtra", {HostVersion(6, 0)}, 0},
        {"AcroSupport below 6.0 fails the setup",
         [](vlxviewer::Viewer& v) { v.SetTableVersion("AcroSupport", HostVersion(5, 0)); }, LoadResult::SetupRefused,
         "AcroSupport", {HostVersion(6, 0)}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fixture for each case, since the request list is compared whole and must hold only
        // this load's requests.
        HostTestViewer fixture;
        c.arrange(fixture.viewer());
        EXPECT_EQ(LoadLinkedPlugin(), c.result);
        EXPECT_EQ(RequestsFor(c.table), c.requests);
        // The context has a named member for each table, so the obtained version is compared by
        // hand. A new case that loads with another table needs a branch of its own, or its version
        // goes unchecked.
        if (c.result == LoadResult::Loaded && std::string(c.table) == "Cos")
        {
            EXPECT_EQ(host::Host().cos.version, c.obtained);
        }
        if (c.result == LoadResult::Loaded && std::string(c.table) == "Win")
        {
            EXPECT_EQ(host::Host().win.version, c.obtained);
        }
    }
}

TEST(HostSetup, AMissingTableStopsTheSetupThere)
{
    HostTestViewer fixture;
    fixture.viewer().WithdrawTable("PDSysFont");
    EXPECT_EQ(LoadLinkedPlugin(), LoadResult::SetupRefused);
    EXPECT_FALSE(RequestsFor("PDSysFont").empty());
    // These tables come after PDSysFont in the import order. No request for them shows that the
    // setup stopped, not merely that it failed in the end.
    for (const char* later : {"PagePDEContent", "AcroView", "PDSWrite", "PDSRead", "Win", "ASExtra", "PDMetadata"})
        EXPECT_TRUE(RequestsFor(later).empty()) << later;
}

TEST(HostSetup, TheProductReaderIsRefusedByItsWholeName)
{
    struct Case {
        const char* product;
        LoadResult result;
    };
    // ReaderPlus begins with the refused name and must still load, which a comparison by prefix
    // would get wrong.
    for (const Case c : {Case{"Reader", LoadResult::HandshakeRefused}, Case{"ReaderPlus", LoadResult::Loaded},
                         Case{"Exchange", LoadResult::Loaded}})
    {
        SCOPED_TRACE(c.product);
        HostTestViewer fixture;
        fixture.viewer().SetProduct(c.product);
        EXPECT_EQ(LoadLinkedPlugin(), c.result);
        if (c.result == LoadResult::HandshakeRefused)
        {
            EXPECT_TRUE(fixture.viewer().MenuItems().size() == 1u) << "only the viewer's own item";
        }
    }
}

TEST(HostSetup, AnErrorInANestedFrameIsHandledByTheInnerFrameOnly)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);
    // The failure applies to one call only: the inner frame's call uses it up, and the same call
    // in the outer frame then succeeds.
    fixture.viewer().FailNextCall("AcroView.activeView", 77, "No view today.");
    int innerErrors = 0;
    int outerErrors = 0;
    bool outerWentOn = false;
    wxString text;
    const bool outer = host::InHostFrame(
        [&]
        {
            const bool inner = host::InHostFrame([&] { host::View().activeView(); },
                                                 [&](const hostsdk::HostError& error)
                                                 {
                                                     ++innerErrors;
                                                     text = host::HostErrorText(error);
                                                 });
            EXPECT_FALSE(inner);
            // Runs only if the inner frame swallowed its error. Had the error travelled on, the
            // outer handler would count it and this frame would return false.
            host::View().activeView();
            outerWentOn = true;
        },
        [&](const hostsdk::HostError&) { ++outerErrors; });
    EXPECT_TRUE(outer);
    EXPECT_TRUE(outerWentOn);
    EXPECT_EQ(innerErrors, 1);
    EXPECT_EQ(outerErrors, 0);
    EXPECT_EQ(text, "No view today.");
}

TEST(HostSetup, AHostErrorKeepsItsOwnReasonOverTheGenericText)
{
    HostTestViewer fixture;
    ASSERT_EQ(LoadLinkedPlugin(), LoadResult::Loaded);

    // A page wider than 16.16 fixed values reach: reading its media box
    // fails, and the reason is what the user must see.
    const std::string path = fixture.FolderPath().utf8_string() + "/wide.pdf";
    {
        // The block destroys the writer before the file is opened through the host below.
        QPDF pdf;
        pdf.emptyPDF();
        // A signed 16.16 value ends just below 32768, so the width of 40000 cannot be held while
        // the height of 500 can.
        QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 40000 500] /Resources << >> >>");
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, ""));
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
        QPDFWriter writer(pdf, path.c_str());
        writer.write();
    }
    wxString text;
    // Both handles live outside the frame, so the clean-up can tell how far the work got before
    // the error.
    hostsdk::PDDoc document = nullptr;
    hostsdk::PDPage page = nullptr;
    const bool done = host::InHostFrame(
        [&]
        {
            hostsdk::ASPathName name = host::Support().pathFromText(path.c_str());
            document = host::Model().DocOpen(name, false);
            host::Support().releasePath(name);
            page = host::Model().DocAcquirePage(document, 0);
            hostsdk::FixedRect box{};
            host::Model().PageGetMediaBox(page, &box);
        },
        [&](const hostsdk::HostError& error) { text = host::HostErrorText(error); });
    EXPECT_FALSE(done);
    EXPECT_NE(text.Find("length out of range"), wxNOT_FOUND) << text;
    // The failed frame was left at the media box, so the handles are given back in a frame of
    // their own, the page before its document. A handle still null was never obtained and is
    // skipped.
    host::InHostFrame(
        [&]
        {
            if (page)
                host::Model().PageRelease(page);
            if (document)
                host::Model().DocClose(document);
        });

    // An error without a message of its own gets the viewer's text for its
    // code.
    host::InHostFrame([] { throw hostsdk::HostError(hostsdk::ErrPdfGeneral, ""); },
                      [&](const hostsdk::HostError& error) { text = host::HostErrorText(error); });
    EXPECT_EQ(text, "An internal error occurred.");
}

// The text of an error about one file, for a caller that names the file
// itself: the path the viewer's text may begin with is left out.
TEST(HostSetup, AnErrorAboutAFileLeavesItsPathToTheCaller)
{
    struct Case
    {
        const char* text;
        const char* path;
        const char* expected;
    };
    // The path is dropped only when a colon or a closed bracket note follows it. A note moves to
    // the end: "(offset 1234): expected endstream" becomes "expected endstream (offset 1234)". A
    // longer name such as a.pdf.bak, a bracket that never closes, or an empty path leaves the text
    // whole.
    const Case cases[] = {
        {"/in/a.pdf: unable to find trailer dictionary", "/in/a.pdf", "unable to find trailer dictionary"},
        {"/in/a.pdf (offset 1234): expected endstream", "/in/a.pdf", "expected endstream (offset 1234)"},
        {"/in/a.pdf (object 3 0, offset 99): bad object", "/in/a.pdf", "bad object (object 3 0, offset 99)"},
        {"/in/a.pdf.bak: other file", "/in/a.pdf", "/in/a.pdf.bak: other file"},
        {"/in/b.pdf: another file", "/in/a.pdf", "/in/b.pdf: another file"},
        {"/in/a.pdf (no closing", "/in/a.pdf", "/in/a.pdf (no closing"},
        {"no path at all", "/in/a.pdf", "no path at all"},
        {"/in/a.pdf: kept whole without a path", "", "/in/a.pdf: kept whole without a path"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::HostErrorTextAbout(hostsdk::HostError(hostsdk::ErrPdfDamaged, c.text), wxString::FromUTF8(c.path)),
                  wxString::FromUTF8(c.expected))
            << c.text;
}
