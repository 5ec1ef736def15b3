#include "FilePath.h"
#include "IsAcceptedInputFile.h"

#include "TempFolder.h"

#include "WxStringPrint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <wx/filefn.h>
#include <wx/utils.h>

namespace fs = std::filesystem;

namespace
{

wxString Wx(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

TEST(FilePath, MakeAbsolutePathResolvesRelativeNamesAgainstTheBase)
{
    struct Case
    {
        const char* path;
        const char* base;
        const char* expected;
    };
    const Case cases[] = {
        {"a.pdf", "/jobs", "/jobs/a.pdf"},
        {"a.pdf", "/jobs/", "/jobs/a.pdf"},
        {"../a.pdf", "/jobs/x", "/jobs/a.pdf"},
        {"./b/./c/../a.pdf", "/jobs", "/jobs/b/a.pdf"},
        {"b//a.pdf", "/jobs", "/jobs/b/a.pdf"},
        // ".." never climbs above the root.
        {"../../../a.pdf", "/jobs", "/a.pdf"},
        // A last ".." or "." names a folder.
        {"sub/..", "/jobs", "/jobs/"},
        {"..", "/jobs/x", "/jobs/"},
        {"out/", "/jobs", "/jobs/out/"},
        // A backslash is an ordinary character of a name here.
        {"a\\b.pdf", "/jobs", "/jobs/a\\b.pdf"},
        // An absolute path is only brought into its full form.
        {"/abs//x.pdf", "/jobs", "/abs/x.pdf"},
        {"/a/../b.pdf", "/jobs", "/a/../b.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeAbsolutePath(wxString::FromUTF8(c.path), wxString::FromUTF8(c.base)),
                  wxString::FromUTF8(c.expected))
            << c.path << " against " << c.base;

    EXPECT_EQ(MakeAbsolutePath(wxT("~/a.pdf"), wxT("/jobs")), wxGetHomeDir() + wxT("/a.pdf"));
    EXPECT_EQ(MakeAbsolutePath(wxT("a.pdf"), wxT("rel")), wxGetCwd() + wxT("/rel/a.pdf"));
}

TEST(FilePath, IsPathWithinFolderComparesResolvedText)
{
    struct Case
    {
        const char* path;
        const char* folder;
        bool inside;
    };
    const Case cases[] = {
        {"/out/a.pdf", "/out", true},
        {"/out/a.pdf", "/out/", true},
        {"/out/sub/../a.pdf", "/out", true},
        {"/out", "/out/", true},
        {"/out/../a.pdf", "/out", false},
        {"/outside/a.pdf", "/out", false},
        {"/a.pdf", "/out", false},
        {"/anything", "/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPathWithinFolder(wxString::FromUTF8(c.path), wxString::FromUTF8(c.folder)), c.inside)
            << c.path << " in " << c.folder;
}

TEST(FilePath, FindPathInFindsWhatTheCaseBlindIndexFinds)
{
    wxArrayString list;
    list.Add(wxS("/jobs/A.pdf"));
    list.Add(wxS("/jobs/b.pdf"));
    list.Add(wxS("/jobs/Čtení.pdf"));
    const struct
    {
        const wchar_t* path;
        int index;
    } cases[] = {
        {L"/jobs/b.pdf", 1},       {L"/jobs/a.pdf", 0},  {L"/JOBS/B.PDF", 1},
        {L"/jobs/Čtení.pdf", 2},   {L"/jobs/c.pdf", -1}, {L"/jobs/b.pd", -1},
        {L"", -1},
    };
    for (const auto& c : cases)
    {
        const wxString path(c.path);
        EXPECT_EQ(FindPathIn(list, path), c.index) << path;
        EXPECT_EQ(FindPathIn(list, path), list.Index(path, false)) << path;
    }
    EXPECT_EQ(FindPathIn(wxArrayString(), wxS("/a.pdf")), wxNOT_FOUND);
}

TEST(FilePath, ReplaceForbiddenFileCharsBlanksWhatNoFileNameMayHold)
{
    const struct
    {
        const char* name;
        const char* proposed;
    } cases[] = {
        {"Job: week 12?.pdf", "Job  week 12 .pdf"},
        {"a*b\\c/d\"e<f>g|h", "a b c d e f g h"},
        {"", ""},
        // Everything else stays, also characters beyond ASCII and dots.
        {"Pr\xc3\xbc" "fung v1.2 (final)_[x].pdf", "Pr\xc3\xbc" "fung v1.2 (final)_[x].pdf"},
        {"::", "  "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceForbiddenFileChars(wxString::FromUTF8(c.name)), wxString::FromUTF8(c.proposed)) << c.name;
}

// A watched folder with files and links in it.
class LinkFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directory(m_dir / "sub");
        Touch("target.pdf");
        Touch("notes.txt");
        Touch("page.png");
        Touch("plain.lnk");
    }

    void Touch(const std::string& name) const { std::ofstream(m_dir / name) << "x"; }

    void Link(const std::string& name, const fs::path& target) const
    {
        fs::create_symlink(target, m_dir / name);
    }

    TempFolder m_folder{"vlx-path"};
    const fs::path m_dir = m_folder.FsPath();
};

TEST_F(LinkFolderTest, LinksStandForTheFilesTheyPointTo)
{
    Link("short.lnk", "target.pdf");
    Link("absolute", m_dir / "target.pdf");
    Link("chain", "short.lnk");
    Link("sub/up", "../target.pdf");
    Link("dangling", "missing.pdf");
    Link("loop1", "loop2");
    Link("loop2", "loop1");

    const wxString folder = Wx(m_dir);
    const wxString target = Wx(m_dir / "target.pdf");
    struct Case
    {
        const char* path;
        wxString expected;
    };
    const Case cases[] = {
        {"short.lnk", target},
        {"absolute", target},
        {"chain", target},
        {"sub/up", target},
        {"sub/../short.lnk", target},
        // The target need not exist; the link still names it.
        {"dangling", Wx(m_dir / "missing.pdf")},
        // A loop cannot be resolved: the link's own full path.
        {"loop1", Wx(m_dir / "loop1")},
        // Anything that is not a link comes back as it was given.
        {"plain.lnk", wxT("plain.lnk")},
        {"nothing.lnk", wxT("nothing.lnk")},
        {"target.pdf", wxT("target.pdf")},
        {"", wxT("")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveShortcut(wxString::FromUTF8(c.path), folder), c.expected) << c.path;

    // A full path to a link works without a current folder.
    EXPECT_EQ(ResolveShortcut(Wx(m_dir / "chain"), wxString()), target);
}

// What follows the last dot of the last component; a dot that begins the
// component starts no extension.
TEST(FilePath, FileExtensionIsWhatFollowsTheLastDotOfTheName)
{
    const struct
    {
        const char* path;
        const char* extension;
        bool hidden;
    } cases[] = {
        {"a.pdf", "pdf", false},      {"/srv/in/order.XML", "XML", false}, {"a.b.tiff", "tiff", false},
        {".pdf", "", true},           {".hidden.pdf", "pdf", true},        {"..pdf", "pdf", true},
        {"x.", "", false},            {"noext", "", false},                {"", "", false},
        {"sub.pdf/x", "", false},     {"sub.d/.pdf", "", true},            {"/srv/in.d/x.png", "png", false},
        {"/srv/.in/x.pdf", "pdf", false}, {"/srv/in/", "", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FileExtension(wxString::FromUTF8(c.path)), wxString::FromUTF8(c.extension)) << c.path;
        EXPECT_EQ(IsHiddenFileName(wxString::FromUTF8(c.path)), c.hidden) << c.path;
        EXPECT_EQ(IsHiddenFileName(std::string(c.path)), c.hidden) << c.path;
    }
}

TEST_F(LinkFolderTest, AcceptedInputFilesArePdfAndImagesByName)
{
    Link("scan", "page.png");
    Link("document.pdf", "notes.txt");

    struct Case
    {
        const char* name;
        bool accepted;
        bool acceptedWithTmp;
    };
    const Case cases[] = {
        {"a.pdf", true, true},     {"A.PDF", true, true},     {"x.Tif", true, true},   {"x.tiff", true, true},
        {"x.jpeg", true, true},    {"x.JPG", true, true},     {"x.psd", true, true},   {"x.png", true, true},
        {"x.gif", true, true},     {"x.pbm", true, true},     {"x.pct", true, true},   {"x.pcx", true, true},
        {"x.bmp", true, true},     {"x.tmp", false, true},    {"x.txt", false, false}, {"x.xml", false, false},
        {"pdf", false, false},     {"x.pdf.zip", false, false},
        // Links are judged by their target, existing or not.
        {"scan", true, true},      {"document.pdf", false, false},
    };
    for (const Case& c : cases)
    {
        const wxFileName file(Wx(m_dir / c.name));
        EXPECT_EQ(IsAcceptedInputFile(file, false), c.accepted) << c.name;
        EXPECT_EQ(IsAcceptedInputFile(file, true), c.acceptedWithTmp) << c.name;
        // What is no link is judged the same by its name alone.
        if (!fs::is_symlink(m_dir / c.name))
        {
            EXPECT_EQ(IsAcceptedInputName(wxString::FromUTF8(c.name), false), c.accepted) << c.name;
            EXPECT_EQ(IsAcceptedInputName(wxString::FromUTF8(c.name), true), c.acceptedWithTmp) << c.name;
        }
    }
    // The name alone says nothing of a link's target.
    EXPECT_FALSE(IsAcceptedInputName(wxT("scan"), false));
    EXPECT_TRUE(IsAcceptedInputName(wxT("document.pdf"), false));

    // Names the folder listings meet, judged by the extension alone.
    EXPECT_TRUE(IsAcceptedInputName(wxT(".hidden.pdf"), false));
    EXPECT_FALSE(IsAcceptedInputName(wxT(".pdf"), false));
    EXPECT_FALSE(IsAcceptedInputName(wxT("x.pdfx"), false));
}

} // namespace

// A program to start is an executable regular file, also behind a link; a
// folder (executable as a folder), a file without the execute bit, a link
// to such a file and a name that leads nowhere are not.
TEST_F(LinkFolderTest, StartableProgramsAreExecutableRegularFiles)
{
    Touch("notify");
    fs::permissions(m_dir / "notify", fs::perms::owner_all);
    fs::permissions(m_dir / "notes.txt", fs::perms::owner_read | fs::perms::owner_write);
    Link("notify-link", "notify");
    Link("notes-link", "notes.txt");
    Link("dangling", "missing");
    const struct
    {
        const char* name;
        bool startable;
    } cases[] = {
        {"notify", true},       {"notify-link", true}, {"notes.txt", false}, {"notes-link", false},
        {"sub", false},         {"dangling", false},   {"missing", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsStartableProgram(Wx(m_dir / c.name)), c.startable) << c.name;
    EXPECT_FALSE(IsStartableProgram(wxString()));
}
