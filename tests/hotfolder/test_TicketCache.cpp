#include "TicketCache.h"

#include "InputFile.h"
#include "TempFolder.h"
#include "XDataFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/init.h>

namespace
{
namespace fs = std::filesystem;

class TicketCacheTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_init = new wxInitializer(); }
    static void TearDownTestSuite()
    {
        delete s_init;
        s_init = nullptr;
    }
    static inline wxInitializer* s_init = nullptr;

    wxString Ticket(const std::string& name, const std::string& body)
    {
        std::ofstream(m_root.FsPath() / name)
            << "<?xml version=\"1.0\"?>\n<vorlex-radozur>" << body << "</vorlex-radozur>\n";
        return wxString::FromUTF8((m_root.FsPath() / name).string());
    }

    TempFolder m_root{"vlxtickets"};
    TicketCache m_cache;
};

// A ticket is parsed once while its file stays the same, however often and
// by whom it is read; each reader starts where a fresh open would, whatever
// another reader did. A changed file is parsed again.
TEST_F(TicketCacheTest, OneParsePerFileIdentity)
{
    const wxString path = Ticket("t.xml", "<inputfiles><file><filename>a.pdf</filename></file>"
                                          "<file><filename>b.pdf</filename></file></inputfiles>");
    for (int look = 0; look < 5; ++look)
    {
        SCOPED_TRACE(look);
        const std::unique_ptr<XDataFile> ticket = m_cache.Open(path);
        ASSERT_TRUE(ticket->IsUsable()) << ticket->ErrorText();
        EXPECT_TRUE(ticket->HasInputFiles());
        PoleInputFile listed;
        ticket->Rewind();
        ticket->ReadInputFiles(listed);
        ASSERT_EQ(listed.GetCount(), 2u);
        EXPECT_EQ(wxFileName(listed[1].path).GetFullName(), "b.pdf");
        // Left deep inside the document: the next reader does not see it.
        ticket->MoveToElement("inputfiles", true, false);
    }
    EXPECT_EQ(m_cache.ParseCount(), 1u);

    // The same size and a new time, then a new content: parsed again.
    const fs::path file = path.utf8_string();
    const auto later = fs::last_write_time(file) + std::chrono::seconds(2);
    fs::last_write_time(file, later);
    EXPECT_TRUE(m_cache.Open(path)->HasInputFiles());
    EXPECT_EQ(m_cache.ParseCount(), 2u);
    Ticket("t.xml", "<anyinputname/>");
    const std::unique_ptr<XDataFile> changed = m_cache.Open(path);
    EXPECT_FALSE(changed->HasInputFiles());
    EXPECT_TRUE(changed->AcceptsAnyInputName());
    EXPECT_EQ(m_cache.ParseCount(), 3u);

    // A file no cycle looked at any more is forgotten; a look keeps it.
    const wxString other = Ticket("u.xml", "");
    m_cache.Open(other);
    m_cache.ClearSeen();
    m_cache.Open(path);
    m_cache.DropUnseen();
    m_cache.Open(path);
    EXPECT_EQ(m_cache.ParseCount(), 4u);
    m_cache.Open(other);
    EXPECT_EQ(m_cache.ParseCount(), 5u);
}

// A ticket over the bound is refused by its size alone and never parsed;
// what is no regular file is never read either.
TEST_F(TicketCacheTest, TooLargeAndNotAFileAreNeverParsed)
{
    const wxString big = wxString::FromUTF8((m_root.FsPath() / "big.xml").string());
    {
        std::ofstream out(big.utf8_string());
        out << "<?xml version=\"1.0\"?>\n<vorlex-radozur>";
        out << std::string(TicketCache::MaxTicketSize, ' ');
        out << "</vorlex-radozur>\n";
    }
    const int64_t size = static_cast<int64_t>(fs::file_size(big.utf8_string()));
    EXPECT_EQ(m_cache.SizeOverBound(big), size);
    const std::unique_ptr<XDataFile> refused = m_cache.Open(big);
    EXPECT_FALSE(refused->IsUsable());
    EXPECT_TRUE(refused->ErrorText().Contains(wxString::Format("%lld bytes", (long long)size)))
        << refused->ErrorText();
    EXPECT_FALSE(refused->HasInputFiles());

    const wxString small = Ticket("small.xml", "");
    EXPECT_EQ(m_cache.SizeOverBound(small), 0);
    const fs::path link = m_root.FsPath() / "link.xml";
    fs::create_symlink(small.utf8_string(), link);
    EXPECT_FALSE(m_cache.Open(wxString::FromUTF8(link.string()))->IsUsable());
    EXPECT_FALSE(m_cache.Open(wxString::FromUTF8((m_root.FsPath() / "none.xml").string()))->IsUsable());
    EXPECT_EQ(m_cache.ParseCount(), 0u);
}
} // namespace
