/*
 * Checks two lists keyed by file path: FileEnumCos, which keeps page numbers for each path, and
 * FileNeedSave, which keeps paths alone. Both match paths without regard to case and keep the
 * spelling that was added first. FileNeedSave also has one shared instance, used under its lock.
 */
#include "FileEnumCos.h"
#include "FileNeedSave.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(FileEnumCos, KeepsOnePageListPerPathWhateverItsCase)
{
    FileEnumCos handled;
    handled.Add(wxS("/src/Book.pdf"), 3);
    handled.Add(wxS("/SRC/book.PDF"), 3);
    handled.Add(wxS("/src/book.pdf"), 1);
    handled.Add(wxS("/src/cover.pdf"), 0);
    handled.Add(wxS("/src/Book.pdf"), 7);
    handled.Add(wxS("/src/Book.pdf"), 1);

    // The three spellings of the book share one entry. Its pages arrive as 3, 3, 1, 7, 1 and are
    // kept as 3, 1, 7: repeats are dropped and first-added order is kept, not numeric order.
    ASSERT_EQ(2u, handled.GetFiles().GetCount());
    EXPECT_EQ(wxS("/src/Book.pdf"), handled.GetFiles()[0]);
    EXPECT_EQ((std::vector<int>{3, 1, 7}), handled.GetPages(0));
    EXPECT_EQ((std::vector<int>{0}), handled.GetPages(1));
}

TEST(FileEnumCos, ContainsNeedsThePathAndThePage)
{
    FileEnumCos handled;
    handled.Add(wxS("/src/a.pdf"), 2);
    handled.Add(wxS("/src/b.pdf"), 5);
    handled.Add(wxS("/src/Čtvrtka.pdf"), 1);

    struct Case
    {
        const wxChar* path;
        int page;
        bool expected;
    };
    // Page 5 belongs to b.pdf only, so asking for it under a.pdf fails. Folding case reaches
    // letters beyond ASCII, but a letter without its diacritic is a different path, and so is a
    // bare name without its folder.
    const Case cases[] = {
        {wxS("/src/a.pdf"), 2, true}, {wxS("/SRC/A.PDF"), 2, true},  {wxS("/src/a.pdf"), 5, false},
        {wxS("/src/b.pdf"), 5, true}, {wxS("/src/c.pdf"), 2, false}, {wxS("/src/c.pdf"), 0, false},
        {wxS("a.pdf"), 2, false},     {wxS("/SRC/čTVRTKA.PDF"), 1, true}, {wxS("/src/ctvrtka.pdf"), 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, handled.Contains(c.path, c.page)) << c.path << " " << c.page;
}

TEST(FileEnumCos, CopyIsIndependent)
{
    FileEnumCos handled;
    handled.Add(wxS("/a.pdf"), 1);
    FileEnumCos copy(handled);
    // Adding a page to a path the copy also has would show up if the two shared page lists; the
    // next line does the same for the list of paths.
    handled.Add(wxS("/a.pdf"), 2);
    handled.Add(wxS("/b.pdf"), 1);
    EXPECT_TRUE(copy.Contains(wxS("/a.pdf"), 1));
    EXPECT_FALSE(copy.Contains(wxS("/a.pdf"), 2));
    EXPECT_FALSE(copy.Contains(wxS("/b.pdf"), 1));
}

TEST(FileNeedSave, ListsEachModifiedDocumentOnce)
{
    FileNeedSave unsaved;
    // The result tells whether the path was new, so the other spelling below gives false and adds
    // nothing.
    EXPECT_TRUE(unsaved.AddPath(wxS("/docs/One.pdf")));
    EXPECT_FALSE(unsaved.AddPath(wxS("/DOCS/one.pdf")));
    EXPECT_TRUE(unsaved.AddPath(wxS("/docs/two.pdf")));
    ASSERT_EQ(2u, unsaved.GetPaths().GetCount());
    EXPECT_EQ(wxS("/docs/One.pdf"), unsaved.GetPaths()[0]);
    EXPECT_EQ(1, unsaved.Find(wxS("/docs/TWO.pdf")));
    EXPECT_FALSE(unsaved.Contains(wxS("/docs/three.pdf")));

    // Saved or closed: the document leaves the list.
    EXPECT_TRUE(unsaved.RemovePath(wxS("/docs/one.PDF")));
    EXPECT_FALSE(unsaved.RemovePath(wxS("/docs/one.pdf")));
    // Removing the first entry shifts the second from index 1 to 0, so an index from Find does not
    // outlast a removal.
    EXPECT_EQ(0, unsaved.Find(wxS("/docs/two.pdf")));

    // The engine resets its state.
    unsaved.Clear();
    EXPECT_TRUE(unsaved.GetPaths().IsEmpty());
}

TEST(FileNeedSave, OneListForTheProcess)
{
    // The lock is held until the end of the test, so it also covers the final Clear, which leaves
    // the shared list empty for whatever uses it next.
    std::lock_guard<std::mutex> hold(FileNeedSave::GetLock());
    FileNeedSave::Get().AddPath(wxS("/docs/shared.pdf"));
    EXPECT_EQ(&FileNeedSave::Get(), &FileNeedSave::Get());
    EXPECT_TRUE(FileNeedSave::Get().Contains(wxS("/DOCS/SHARED.PDF")));
    FileNeedSave::Get().Clear();
}

} // namespace
