// What reading a variable-data file holds in memory, and the size beyond
// which a file is refused. A program of its own, so that the process's peak
// before a read is that of the test alone.

#include "ImportFile.h"

#include "MessageText.h"
#include "TempFolder.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>

namespace
{

std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t PeakResident()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

class ImportFileMemoryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    TempFolder folder;
};

} // namespace

// A file of one-character fields: 20 MB of "a;" with 100 fields a row. The
// rows held as a string object per value took 28 times the file. Held
// compactly they take a few times the file, and so does the read at its
// peak (the process's peak resident size over what it held before).
TEST_F(ImportFileMemoryTest, OneCharacterFieldsHoldASmallMultipleOfTheFile)
{
    const std::size_t rows = 100000;
    const wxString path = folder.File(wxS("short.csv"));
    {
        std::ofstream out(path.utf8_string(), std::ios::binary);
        std::string row;
        for (int i = 0; i < 100; ++i)
            row += i < 99 ? "a;" : "b\n";
        for (std::size_t r = 0; r < rows; ++r)
            out << row;
    }
    const std::size_t fileSize = std::filesystem::file_size(path.utf8_string());
    ASSERT_EQ(fileSize, rows * 200);

    const std::size_t heapBefore = HeapInUse();
    const std::size_t peakBefore = PeakResident();
    ImportFile data;
    data.SetFileName(path);
    ASSERT_EQ(data.GetRecordCount(), static_cast<int>(rows));
    EXPECT_EQ(data.GetFieldCount(), 100);
    EXPECT_EQ(data.GetValue(static_cast<int>(rows) - 1, 100), wxS("b"));
    EXPECT_EQ(data.GetValue(12345, 7), wxS("a"));

    const std::size_t held = HeapInUse() - heapBefore;
    const std::size_t peak = PeakResident() - peakBefore;
    EXPECT_LT(held, 4 * fileSize) << held;
    EXPECT_LT(peak, 6 * fileSize) << peak;
}

// A file beyond the bound is refused before it is read, with the error flag
// and a text that names the file and the bound; the file here is sparse, so
// the test writes nothing of its size.
TEST_F(ImportFileMemoryTest, FilesBeyondTheBoundAreRefusedWithTheFlagAndAText)
{
    const wxString path = folder.File(wxS("huge.csv"));
    {
        std::ofstream out(path.utf8_string(), std::ios::binary);
        out << "a;b\n";
    }
    std::filesystem::resize_file(path.utf8_string(), ImportFile::MaxFileBytes + 1);
    const wxString expected =
        wxS("The variable data file ") + path + wxS(" is larger than 256 MiB and is not read.");

    const std::size_t peakBefore = PeakResident();
    ImportFile data;
    data.SetFileName(path);
    EXPECT_EQ(data.GetRecordCount(), 0);
    EXPECT_TRUE(data.GetErrorFlag());
    EXPECT_EQ(data.GetErrorText(), expected);

    ImportFile::Rows rows;
    ImportFile::Names names;
    int count = 0;
    EXPECT_FALSE(data.Read(rows, names, count));
    EXPECT_TRUE(data.GetErrorFlag());
    EXPECT_EQ(data.GetErrorText(), expected);
    EXPECT_LT(PeakResident() - peakBefore, std::size_t(64) << 20);

    // Within the bound the same file is read.
    std::filesystem::resize_file(path.utf8_string(), 4);
    EXPECT_TRUE(data.Read(rows, names, count));
    EXPECT_FALSE(data.GetErrorFlag());
    EXPECT_EQ(count, 2);
}
