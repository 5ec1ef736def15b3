/*
 * Checks how a path is sorted into PDF, image, text or other by its extension alone; the paths are
 * plain strings and no file is created. The yes/no tests for PDF and image must agree with the
 * type found for the same path, and the file chooser's filter must offer just the image extensions
 * that those tests accept.
 */
#include "FileType.h"

#include <gtest/gtest.h>

#include <string>

#include <wx/arrstr.h>
#include <wx/filefn.h>

TEST(FileTypeTest, TypesByExtension)
{
    struct Case
    {
        const char* path;
        int32_t type;
    };
    // Case does not matter, and only the part after the last dot of the file name counts:
    // book.pdf.zip is no PDF, and the dot in /jobs.pdf/book belongs to the folder. A name without
    // a dot has no extension, even if it is "pdf", but .pdf alone has one.
    const Case cases[] = {
        {"", InputFileOther},
        {"/data/list.Csv", InputFileText},
        {"/data/list.txt", InputFileText},
        {"/scans/a.TIFF", InputFileImage},
        {"/scans/a.jpeg", InputFileImage},
        {"/scans/a.pCx", InputFileImage},
        {"/scans/a.jpe", InputFileOther},
        {"/tmp/job.tmp", InputFilePdf},
        {"/jobs/book.pdf", InputFilePdf},
        {"/jobs/Book.PdF", InputFilePdf},
        {"/jobs/bookpdf", InputFileOther},
        {"pdf", InputFileOther},
        {"/jobs/book.pdg", InputFileOther},
        {"/jobs/book.pdf.zip", InputFileOther},
        {"/jobs/book", InputFileOther},
        {"/jobs.pdf/book", InputFileOther},
        {"/jobs/.pdf", InputFilePdf},
        {"/jobs/book.", InputFileOther},
        {"book.PNG", InputFileImage},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const wxString path = wxString::FromUTF8(c.path);
        EXPECT_EQ(c.type, GetInputFileType(path));
        EXPECT_EQ(c.type == InputFilePdf, IsPdfFile(path));
        EXPECT_EQ(c.type == InputFileImage, IsImageFile(path));
    }
}

TEST(FileTypeTest, PdfOrImageLeavesOutTemporaryFiles)
{
    EXPECT_TRUE(IsPdfOrImageFile(wxT("/a/b.Pdf")));
    EXPECT_TRUE(IsPdfOrImageFile(wxT("/a/b.gif")));
    // IsPdfFile accepts .tmp, so this test is narrower than IsPdfFile and IsImageFile joined.
    EXPECT_FALSE(IsPdfOrImageFile(wxT("/a/b.tmp")));
    EXPECT_FALSE(IsPdfOrImageFile(wxT("/a/b.csv")));
}

TEST(FileTypeTest, ExtensionTests)
{
    // Image extensions are matched exactly: callers upper-case first.
    EXPECT_TRUE(IsImageExtension(wxT("JPG")));
    EXPECT_FALSE(IsImageExtension(wxT("jpg")));
    EXPECT_FALSE(IsImageExtension(wxT("JPE")));
    EXPECT_TRUE(IsInputExtension(wxT("tmp")));
    EXPECT_TRUE(IsInputExtension(wxT("tiff")));
    EXPECT_FALSE(IsInputExtension(wxT("csv")));
    EXPECT_FALSE(IsInputExtension(wxString()));
    EXPECT_EQ(wxT("gz"), GetFileExtension(wxT("/a.b/c.tar.gz")));
    EXPECT_EQ(wxString(), GetFileExtension(wxT("/a.b/c")));
}

TEST(FileTypeTest, ImageFilterOffersEveryAcceptedImageInBothSpellings)
{
    const wxString filter = GetImageFileFilter();
    // The NUL as escape character turns off the backslash escaping that wxSplit does by default.
    const wxArrayString patterns = wxSplit(filter, wxT(';'), wxT('\0'));
    for (const wxString& pattern : patterns)
    {
        SCOPED_TRACE(std::string(pattern.utf8_str()));
        // A pattern without its dot would also offer "xpcx" files.
        ASSERT_TRUE(pattern.StartsWith(wxT("*.")));
        EXPECT_TRUE(IsImageExtension(pattern.Mid(2).Upper()));
    }
    // The desktop's file chooser matches names case-sensitively.
    const char* const accepted[] = {"a.jpg", "a.jpeg", "a.tif", "a.tiff", "a.psd", "a.png",
                                    "a.gif", "a.pbm",  "a.pct", "a.pcx",  "a.bmp"};
    for (const char* name : accepted)
        for (const wxString& spelling : {wxString(name), wxString(name).Upper()})
        {
            SCOPED_TRACE(spelling.utf8_string());
            EXPECT_TRUE(IsImageFile(spelling));
            bool offered = false;
            for (const wxString& pattern : patterns)
                offered = offered || wxMatchWild(pattern, spelling);
            EXPECT_TRUE(offered);
        }
    // Eleven extensions in two spellings make 22, so no pattern is left over beyond those matched
    // above.
    EXPECT_EQ(22u, patterns.size());
}
