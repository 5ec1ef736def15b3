/*
 * Checks PoleInputFile, a list of InputFile records, by its two ways of adding, its lookup and its
 * copying. Add appends without looking for duplicates, while AddUnique matches the whole path in
 * any case and merges into the entry found. FindByFileName matches more loosely, ignoring the
 * folder.
 */
#include "InputFile.h"

#include <gtest/gtest.h>

namespace
{

TEST(PoleInputFile, AddKeepsDuplicatesAndStoresCopies)
{
    PoleInputFile list;
    InputFile file(wxS("/hot/in/a.pdf"), InputFile::KeepAction, 3);
    list.Add(file);
    list.Add(file);
    // Changing the caller's record after it was added must not reach the list, where both entries
    // keep page group 3.
    file.pageGroup = 5;
    ASSERT_EQ(2u, list.GetCount());
    EXPECT_EQ(3, list.GetAt(0).pageGroup);
    EXPECT_EQ(3, list.GetAt(1).pageGroup);
}

TEST(PoleInputFile, AddUniqueMergesTheSamePathInAnyCase)
{
    struct Case
    {
        const char* what;
        int storedAction;
        const wxChar* newPath;
        int newAction;
        std::size_t count;
        int resultAction;
    };
    // On a merge the stored action gives way only when it is 0; a stored 1 stays 1 even when
    // DeleteAfterJob comes in. A path that differs in its folder is appended instead, with its own
    // action and page group.
    const Case cases[] = {
        {"same path, stored 0 takes the new action", 0, wxS("/hot/in/A.PDF"),
         InputFile::DeleteAfterJob, 1, InputFile::DeleteAfterJob},
        {"same path, stored action is kept", InputFile::DeleteAfterJob, wxS("/hot/in/a.pdf"), 0, 1,
         InputFile::DeleteAfterJob},
        {"same path, stored 1 is kept", 1, wxS("/HOT/IN/a.pdf"), InputFile::DeleteAfterJob, 1, 1},
        {"other folder is another file", 0, wxS("/hot/other/a.pdf"), InputFile::DeleteAfterJob, 2,
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PoleInputFile list;
        list.Add(InputFile(wxS("/hot/in/a.pdf"), c.storedAction, 1));
        list.AddUnique(InputFile(c.newPath, c.newAction, 7));
        // Stops here on a wrong count, because the checks below read entries by index.
        ASSERT_EQ(c.count, list.GetCount());
        EXPECT_EQ(c.resultAction, list.GetAt(0).endAction);
        // Nothing but the action changes on a merge.
        EXPECT_EQ(wxS("/hot/in/a.pdf"), list.GetAt(0).path);
        EXPECT_EQ(1, list.GetAt(0).pageGroup);
        if (c.count == 2)
        {
            EXPECT_EQ(c.newAction, list.GetAt(1).endAction);
            EXPECT_EQ(7, list.GetAt(1).pageGroup);
        }
    }
}

TEST(PoleInputFile, FindByFileNameComparesNameAndExtensionOnly)
{
    PoleInputFile list;
    list.Add(InputFile(wxS("/hot/in/cover.pdf"), 0, -1));
    list.Add(InputFile(wxS("/hot/in/X.PDF"), 0, -1));
    list.Add(InputFile(wxS("/elsewhere/x.pdf"), 0, -1));
    list.Add(InputFile(wxS("/hot/in/x.pdf.bak"), 0, -1));

    struct Case
    {
        const wxChar* path;
        int expected;
    };
    // Both index 1 and index 2 are named x.pdf in some case, and the lower index is returned. The
    // name must match in full: x.pdf.bak is found only under its whole name, a missing or
    // shortened extension finds nothing, and neither does a path ending in a slash.
    const Case cases[] = {
        {wxS("/other/folder/x.pdf"), 1}, // first of two with that name
        {wxS("x.pdf"), 1},
        {wxS("/hot/in/COVER.PDF"), 0},
        {wxS("/hot/in/x"), -1},
        {wxS("/hot/in/x.pdf.BAK"), 3},
        {wxS("/hot/in/"), -1},
        {wxS("cover.pd"), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, list.FindByFileName(c.path)) << c.path;
    EXPECT_EQ(-1, PoleInputFile().FindByFileName(wxS("x.pdf")));
}

TEST(PoleInputFile, CopiesAreDeep)
{
    PoleInputFile list;
    list.Add(InputFile(wxS("/a.pdf"), 0, 2));
    PoleInputFile copy(list);
    // The original is changed and then emptied, so a copy sharing its entries would show the new
    // action or lose its element.
    list.GetAt(0).endAction = InputFile::DeleteAfterJob;
    list.Clear();
    ASSERT_EQ(1u, copy.GetCount());
    EXPECT_EQ(0, copy.GetAt(0).endAction);
    EXPECT_EQ(2, copy.GetAt(0).pageGroup);
}

} // namespace
