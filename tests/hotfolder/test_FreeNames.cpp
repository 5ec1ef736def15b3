#include "FreeNames.h"

#include "ForceMoveFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FreeNamesTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directories(m_out); }

    wxString Out(const std::string& name) const
    {
        return wxString::FromUTF8((m_out / name).string());
    }
    void Put(const std::string& name, const std::string& bytes = "earlier")
    {
        std::ofstream(m_out / name, std::ios::binary) << bytes;
    }

    TempFolder m_root{"vlxfreenames"};
    fs::path m_out = m_root.FsPath() / "out-Hot";
};

// Where the number goes: before what the naming added after the job's base
// name, or before the extension of a name given as it is.
TEST(NumberedName, TheNumberGoesBeforeTheEnding)
{
    struct Case
    {
        const char* path;
        const char* ending;
        int number;
        const char* expected;
    };
    const Case cases[] = {
        {"/o/flyer_imposed.pdf", "_imposed.pdf", 1, "/o/flyer_imposed.pdf"},
        {"/o/flyer_imposed.pdf", "_imposed.pdf", 2, "/o/flyer-2_imposed.pdf"},
        {"/o/flyer.log", ".log", 3, "/o/flyer-3.log"},
        {"/o/aMore_imposed.pdf", "_imposed.pdf", 2, "/o/aMore-2_imposed.pdf"},
        {"/o/orderLog.xml", "Log.xml", 2, "/o/order-2Log.xml"},
        {"/o/order-Tix.pdf", ".pdf", 2, "/o/order-Tix-2.pdf"},
        // An ending the name does not have: its extension instead.
        {"/o/report.txt", ".log", 2, "/o/report-2.txt"},
        {"/o/README", "", 2, "/o/README-2"},
        {"/o/.hidden", "", 2, "/o/.hidden-2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(NumberedName(c.path, c.ending, c.number), c.expected);
    }
    EXPECT_EQ(ExtensionEnding("/a.b/c"), "");
    EXPECT_EQ(ExtensionEnding("/a/c.tar.gz"), ".gz");
    EXPECT_EQ(ExtensionEnding("/a/.profile"), "");
}

// The whole job takes the first number for which every one of its names is
// free, whichever of them was taken; the names taken without a number are
// given for the report.
TEST_F(FreeNamesTest, TheWholeJobTakesTheFirstFreeNumber)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> present;
        int number;
        std::vector<std::string> taken;
    };
    const Case cases[] = {
        {"nothing there", {}, 1, {}},
        {"the output", {"flyer_imposed.pdf"}, 2, {"flyer_imposed.pdf"}},
        {"the report only", {"flyer.log"}, 2, {"flyer.log"}},
        {"the moved input only", {"flyer.pdf"}, 2, {"flyer.pdf"}},
        {"all three twice", {"flyer_imposed.pdf", "flyer.log", "flyer.pdf", "flyer-2.log"}, 3,
         {"flyer_imposed.pdf", "flyer.log", "flyer.pdf"}},
        {"a gap", {"flyer.pdf", "flyer-3.pdf"}, 2, {"flyer.pdf"}},
        {"a link counts as taken", {"link:flyer.log"}, 2, {"flyer.log"}},
        {"a folder counts as taken", {"dir:flyer.log"}, 2, {"flyer.log"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_out);
        fs::create_directories(m_out);
        for (const std::string& name : c.present)
        {
            if (name.rfind("link:", 0) == 0)
                fs::create_symlink("/nowhere", m_out / name.substr(5));
            else if (name.rfind("dir:", 0) == 0)
                fs::create_directories(m_out / name.substr(4));
            else
                Put(name);
        }
        const std::vector<JobName> names{
            JobName{Out("flyer_imposed.pdf"), "_imposed.pdf", nullptr, false},
            JobName{Out("flyer.log"), ".log", nullptr, false},
            MovedInputJobName(wxString::FromUTF8(m_out.string()) + "/", "/hot/flyer.pdf"),
        };
        const FreeNumber free = FreeNumberFor(names);
        ASSERT_TRUE(free.Chosen()) << free.unexaminable << free.reason;
        EXPECT_EQ(free.number, c.number);
        std::vector<std::string> taken;
        for (const wxString& path : free.taken)
            taken.push_back(fs::path(path.utf8_string()).filename().string());
        EXPECT_EQ(taken, c.taken);
    }
}

// A split output writes its parts under the output's name with the sheet's
// number and a side's suffix: an earlier job's part makes the name taken,
// a file that only starts alike does not.
TEST_F(FreeNamesTest, ThePartsOfASplitOutputCount)
{
    TemplateSplit split;
    split.splitSheets = true;
    split.splitFrontBack = true;
    split.frontSuffix = "_front";
    split.backSuffix = "_back";
    struct Case
    {
        const char* file;
        bool part;
    };
    const Case cases[] = {
        {"job_imposed.pdf", true},          {"job_imposed_1.pdf", true},
        {"job_imposed_012.pdf", true},      {"job_imposed_front.pdf", true},
        {"job_imposed_3_back.pdf", true},   {"job_imposed_x.pdf", false},
        {"job_imposed_.pdf", false},        {"job_imposed_1.log", false},
        {"job_imposedfront.pdf", false},    {"job-2_imposed_1.pdf", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(IsOutputPart(c.file, "job_imposed.pdf", &split), c.part);
        fs::remove_all(m_out);
        fs::create_directories(m_out);
        Put(c.file);
        const std::vector<JobName> names{JobName{Out("job_imposed.pdf"), "_imposed.pdf", &split, false}};
        EXPECT_EQ(FreeNumberFor(names).number, c.part ? 2 : 1);
    }
    // Without a split only the name itself counts.
    EXPECT_FALSE(IsOutputPart("job_imposed_1.pdf", "job_imposed.pdf", nullptr));
}

// A name longer than its file system allows cannot be taken: the job is
// refused with the name. A moved input is shortened to fit instead, keeping
// its extension and whole characters.
TEST_F(FreeNamesTest, NamesTooLongForTheFileSystem)
{
    const std::size_t limit = NameLimitOf(wxString::FromUTF8(m_out.string()));
    ASSERT_GE(limit, 20u);
    const std::string stem(limit - 4, 'a');
    // Fits as it is; the output suffix makes it too long.
    const std::vector<JobName> names{
        JobName{Out(stem + "_imposed.pdf"), "_imposed.pdf", nullptr, false},
        JobName{Out(stem + ".log"), ".log", nullptr, false},
    };
    const FreeNumber free = FreeNumberFor(names);
    EXPECT_FALSE(free.Chosen());
    EXPECT_EQ(free.tooLong, Out(stem + "_imposed.pdf"));
    EXPECT_EQ(free.limit, limit);

    // A moved input taken already: its numbered name would not fit.
    Put(stem + ".pdf");
    const JobName input = MovedInputJobName(wxString::FromUTF8(m_out.string()), "/hot/" + stem + ".pdf");
    const FreeNumber moved = FreeNumberFor({input});
    ASSERT_TRUE(moved.Chosen());
    EXPECT_EQ(moved.number, 2);
    const wxString fitted = input.PathFor(2);
    EXPECT_EQ(fs::path(fitted.utf8_string()).filename().string().size(), limit);
    EXPECT_TRUE(fitted.EndsWith("-2.pdf")) << fitted;

    // Cut on a whole character: a two-byte letter at the cut goes whole.
    const wxString wide = Out(std::string(limit - 5, 'b') + "\xc3\xa9\xc3\xa9.pdf");
    const wxString cut = FitName(wide, ".pdf");
    const std::string name = fs::path(cut.utf8_string()).filename().string();
    EXPECT_LE(name.size(), limit);
    EXPECT_TRUE(wxString::FromUTF8(name) != wxString()) << "not UTF-8";
    EXPECT_TRUE(cut.EndsWith(".pdf"));
    EXPECT_EQ(FitName(Out("short.pdf"), ".pdf"), Out("short.pdf"));
}

// A name that cannot be looked at is no free name: the job waits.
TEST_F(FreeNamesTest, ANameThatCannotBeExaminedIsNotFree)
{
    Put("plain");
    const std::vector<JobName> names{JobName{Out("plain/inside.log"), ".log", nullptr, false}};
    const FreeNumber free = FreeNumberFor(names);
    EXPECT_FALSE(free.Chosen());
    EXPECT_EQ(free.unexaminable, Out("plain/inside.log"));
    EXPECT_FALSE(free.reason.empty());
}

// Moves and copies to a name that must stay free never replace what lies
// there; FreeNameFor gives the next free name.
TEST_F(FreeNamesTest, MovesAndCopiesNeverReplace)
{
    Put("a.pdf", "earlier");
    const fs::path source = m_root.FsPath() / "a.pdf";
    std::ofstream(source) << "later";
    EXPECT_EQ(MoveFileToFreeName(wxString::FromUTF8(source.string()), Out("a.pdf")),
              FreeNameResult::Taken);
    EXPECT_EQ(Read(source), "later");
    EXPECT_EQ(CopyFileToFreeName(wxString::FromUTF8(source.string()), Out("a.pdf")),
              FreeNameResult::Taken);
    const wxString free = FreeNameFor(Out("a.pdf"));
    EXPECT_EQ(free, Out("a-2.pdf"));
    EXPECT_EQ(CopyFileToFreeName(wxString::FromUTF8(source.string()), free), FreeNameResult::Done);
    EXPECT_EQ(FreeNameFor(Out("a.pdf")), Out("a-3.pdf"));
    EXPECT_EQ(MoveFileToFreeName(wxString::FromUTF8(source.string()), Out("a-3.pdf")),
              FreeNameResult::Done);
    EXPECT_EQ(Read(m_out / "a.pdf"), "earlier");
    EXPECT_EQ(Read(m_out / "a-2.pdf"), "later");
    EXPECT_EQ(Read(m_out / "a-3.pdf"), "later");
    EXPECT_FALSE(fs::exists(source));
    // Nothing temporary is left beside them.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(m_out))
    {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 3u);
}
} // namespace
