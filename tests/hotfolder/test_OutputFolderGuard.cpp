/*
 * Checks on a real folder tree which paths count as inside an output folder and which of them may
 * be deleted. SetUp builds the tree anew for each test, with links that leave the folder, stay in
 * it or lead to it. One test only asks about paths; the other deletes, then looks at the disk,
 * with a file outside the folder as its witness.
 */
#include "OutputFolderGuard.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

class OutputFolderGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_out = m_root.Path() + "/hot/out-hot";
        fs::create_directories((m_out + "/sub").utf8_string());
        fs::create_directories((m_root.Path() + "/elsewhere").utf8_string());
        std::ofstream((m_root.Path() + "/elsewhere/precious").utf8_string()) << "keep";
        fs::create_directory_symlink((m_root.Path() + "/elsewhere").utf8_string(),
                                     (m_out + "/away").utf8_string());
        fs::create_directory_symlink((m_out + "/sub").utf8_string(),
                                     (m_out + "/near").utf8_string());
        fs::create_directory_symlink(m_out.utf8_string(),
                                     (m_root.Path() + "/outlink").utf8_string());
    }

    // A deleted file leaves the text empty, so both its loss and a changed first word give false.
    bool PreciousKept() const
    {
        std::ifstream in((m_root.Path() + "/elsewhere/precious").utf8_string());
        std::string text;
        in >> text;
        return text == "keep";
    }

    TempFolder m_root;
    wxString m_out;
};

TEST_F(OutputFolderGuardTest, InsideMeansInsideOnceLinksAreResolved)
{
    struct Case
    {
        const char* what;
        wxString path;
        wxString folder;
        bool inside;
    };
    // No a.pdf exists here: a free name counts as inside if its parent folder resolves into the
    // folder, so sub/a.pdf does and none/a.pdf does not. Comparing text would not do, as
    // out-hot/../a.pdf begins with the folder's name but means hot/a.pdf.
    const Case cases[] = {
        {"a file of the folder", m_out + "/a.pdf", m_out, true},
        {"a file of a subfolder", m_out + "/sub/a.pdf", m_out, true},
        {"through a link that stays inside", m_out + "/near/a.pdf", m_out, true},
        {"the folder named through a link", m_out + "/a.pdf", m_root.Path() + "/outlink", true},
        {"the folder with a trailing separator", m_out + "/a.pdf", m_out + "/", true},
        {"climbing out", m_out + "/../a.pdf", m_out, false},
        {"through a link that leads out", m_out + "/away/precious", m_out, false},
        {"a sibling that starts alike", m_root.Path() + "/hot/out-hot2/a.pdf", m_out, false},
        {"a missing subfolder", m_out + "/none/a.pdf", m_out, false},
        {"the parent of the folder", m_out + "/..", m_out, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LiesInsideFolder(c.path, c.folder), c.inside);
    }
}

TEST_F(OutputFolderGuardTest, RemovalTakesFilesAndLinksInsideAndNothingElse)
{
    const wxString file = m_out + "/old.pdf";
    std::ofstream(file.utf8_string()) << "old";
    fs::permissions(file.utf8_string(), fs::perms::owner_read);
    const wxString link = m_out + "/old.log";
    fs::create_symlink((m_root.Path() + "/elsewhere/precious").utf8_string(), link.utf8_string());

    EXPECT_TRUE(RemoveFileInsideFolder(file, m_out)); // read-only is no obstacle
    EXPECT_FALSE(fs::exists(fs::symlink_status(file.utf8_string())));
    EXPECT_TRUE(RemoveFileInsideFolder(link, m_out));
    // symlink_status looks at the link itself; exists on the plain path would follow it to the
    // file outside.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link.utf8_string())));
    EXPECT_TRUE(PreciousKept());
    // True means that the name is free afterwards, not that something was deleted.
    EXPECT_TRUE(RemoveFileInsideFolder(m_out + "/never.pdf", m_out)); // nothing there

    EXPECT_FALSE(RemoveFileInsideFolder(m_out + "/sub", m_out)); // a folder stays
    EXPECT_TRUE(fs::is_directory((m_out + "/sub").utf8_string()));
    // Here the link is a parent folder, not the last name as with old.log, so deleting would hit
    // the outside file.
    EXPECT_FALSE(RemoveFileInsideFolder(m_out + "/away/precious", m_out));
    EXPECT_FALSE(RemoveFileInsideFolder(m_out + "/../../elsewhere/precious", m_out));
    EXPECT_TRUE(PreciousKept());
}

} // namespace
