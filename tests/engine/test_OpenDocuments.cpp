/*
 * Checks how PdfFunc keeps its open documents: when it reuses one, when it closes the oldest, and
 * which files it refuses. CountingEngine replaces the two host calls, so a request that finds no
 * known path ends in a numbered handle, and each close is logged in order. The fixture gives each
 * test its own folder and engine, so handle numbers restart at 1. The last test uses a plain
 * PdfFunc instead.
 */
#include "HostModifiedList.h"
#include "PdfFunc.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace
{
// An engine whose host documents are numbers; it counts what the host was
// asked to open and which documents it closed.
class CountingEngine : public PdfFunc
{
public:
    HostDocument OpenHostDocument(const wxString& path, int32_t) override
    {
        ++opens;
        // Counting up first keeps the first handle from being null. Files opened in order get
        // their index plus one, so p0 is 1 and p30 is 31.
        HostDocument document = reinterpret_cast<HostDocument>(static_cast<intptr_t>(opens));
        AddOpenDocument(document, path);
        return document;
    }
    void CloseHostDocument(HostDocument document) override
    {
        closed.push_back(static_cast<int>(reinterpret_cast<intptr_t>(document)));
    }

    int opens = 0;
    std::vector<int> closed;
};

class OpenDocumentsTest : public ::testing::Test
{
protected:
    wxString MakeFile(const wxString& name)
    {
        const wxString path = folder.Path() + "/" + name;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is returned. Each file gets a PDF header whatever its extension.
        std::ofstream(path.utf8_string()) << "%PDF-1.4\n";
        return path;
    }

    wxString Pdf(int n) { return MakeFile(wxString::Format("p%d.pdf", n)); }

    TempFolder folder;
    CountingEngine engine;
};
} // namespace

TEST_F(OpenDocumentsTest, TheCacheClosesItsOldestDocumentOnlyOnceItHoldsMoreThanThirty)
{
    for (int i = 0; i < 31; ++i)
        ASSERT_NE(engine.GetOpenDocument(Pdf(i), 0), nullptr);
    // The 31st opening found 30 and closed nothing.
    EXPECT_TRUE(engine.closed.empty());
    EXPECT_EQ(engine.GetOpenDocumentCount(), 31u);

    // Now 31 are held, so p0 (handle 1) is closed and p31 takes its place, leaving 31 again.
    ASSERT_NE(engine.GetOpenDocument(Pdf(31), 0), nullptr);
    EXPECT_EQ(engine.closed, std::vector<int>{1});
    EXPECT_EQ(engine.GetOpenDocumentCount(), 31u);
}

TEST_F(OpenDocumentsTest, AKnownPathIsFoundWhateverItsCaseAndTheOldestIsNotEvictedForItself)
{
    for (int i = 0; i < 31; ++i)
        engine.GetOpenDocument(Pdf(i), 0);
    const wxString oldest = Pdf(0);
    // Found by the lookup, in any letter case: no opening, no eviction.
    EXPECT_EQ(engine.GetOpenDocument(oldest, 0), reinterpret_cast<HostDocument>(1));
    wxString upper = oldest;
    upper.Replace("p0.pdf", "P0.PDF");
    EXPECT_EQ(engine.GetOpenDocument(upper, 0), reinterpret_cast<HostDocument>(1));
    EXPECT_EQ(engine.opens, 31);

    // The eviction itself compares exactly.
    engine.EvictOldestDocument(oldest);
    EXPECT_TRUE(engine.closed.empty());
    // The upper-case path differs from the stored one, so here the oldest is closed, although the
    // lookup above treated both as the same document.
    engine.EvictOldestDocument(upper);
    EXPECT_EQ(engine.closed, std::vector<int>{1});
}

TEST_F(OpenDocumentsTest, ClosingByHandleAndClosingAll)
{
    EXPECT_TRUE(engine.CloseDocument(nullptr));
    EXPECT_TRUE(engine.closed.empty());

    for (int i = 0; i < 3; ++i)
        engine.GetOpenDocument(Pdf(i), 0);
    EXPECT_FALSE(engine.CloseDocument(reinterpret_cast<HostDocument>(99)));
    EXPECT_EQ(engine.GetOpenDocumentCount(), 3u);
    EXPECT_TRUE(engine.CloseDocument(reinterpret_cast<HostDocument>(2)));
    EXPECT_EQ(engine.GetOpenDocumentCount(), 2u);
    // The path went with its document: asking for it opens it again.
    engine.GetOpenDocument(Pdf(1), 0);
    EXPECT_EQ(engine.opens, 4);

    engine.CloseAllDocuments();
    // Handle 2 was closed on its own; the rest follow in opening order, with the reopened p1 last
    // as 4.
    EXPECT_EQ(engine.closed, (std::vector<int>{2, 1, 3, 4}));
    EXPECT_EQ(engine.GetOpenDocumentCount(), 0u);
}

TEST_F(OpenDocumentsTest, MissingAndNonPdfFilesNeverReachTheHost)
{
    EXPECT_EQ(engine.GetOpenDocument(folder.Path() + "/absent.pdf", 0), nullptr);
    // These two hold a PDF header as well, so it is the name that gets them refused.
    EXPECT_EQ(engine.GetOpenDocument(MakeFile("picture.png"), 0), nullptr);
    EXPECT_EQ(engine.GetOpenDocument(MakeFile("notes.txt"), 0), nullptr);
    EXPECT_EQ(engine.opens, 0);
    EXPECT_EQ(engine.GetOpenDocumentCount(), 0u);
}

TEST(RefreshModifiedDocumentsTest, AnEngineWithoutAHostLeavesNoDocumentModified)
{
    // The flag is set through a free function before the engine exists, so it lives outside the
    // engine, which never opened this path.
    SetModifiedInHost("/jobs/a.pdf", true);
    PdfFunc engine;
    engine.RefreshModifiedDocuments();
    EXPECT_FALSE(IsModifiedInHost("/jobs/a.pdf"));
}
