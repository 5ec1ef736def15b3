// Writes a binary data file of one million values, reads it back in writing
// order and prints the times and the peak memory of the process.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "VDataFile.h"

namespace
{

// A multiple of PerBlock, which gives 10000 full blocks. The write loop ends a block only at its
// last value, and the read loop counts whole blocks, so a remainder would be neither closed nor
// read.
constexpr int Values = 1000000;
constexpr int PerBlock = 100; // values of one block: 40 doubles, 40 integers, 20 strings

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Linux gives ru_maxrss in KiB, as the highest resident size since the process began, so one call
// at the end covers writing, reading and the names table.
long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Depends on i alone, so the reader computes the value again and compares it exactly, without a
// tolerance. For i = 8 it is 2 + 1/2 = 2.5.
double DoubleOf(int i)
{
    return i * 0.25 + 1.0 / (i % 7 + 1);
}

// Repeated names, as in real jobs, share pool slots. Made once, so that the
// times are those of the data file, not of formatting.
const wxString& StringOf(int i)
{
    static const std::vector<wxString> names = []
    {
        std::vector<wxString> v;
        for (int k = 0; k < 5000; ++k)
            v.push_back(wxString::Format("Page %d", k));
        return v;
    }();
    return names[static_cast<size_t>(i % 5000)];
}

} // namespace

int main()
{
    // An array, since mkdtemp writes the folder's real name over the X's; the removal at the end
    // relies on that name.
    char pattern[] = "/tmp/vlxbench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string path = std::string(pattern) + "/bench.vlx";
    const wxString wxPath = wxString::FromUTF8(path);

    // Builds the table of names before the clock starts.
    StringOf(0);
    const auto writeStart = std::chrono::steady_clock::now();
    double putSeconds = 0;
    {
        VDataFile out(wxPath, true);
        for (int i = 0; i < Values; ++i)
        {
            const int k = i % PerBlock;
            // The block's number goes in first, under the key the reader looks it up by. Value 250
            // falls in block 2 at k = 50, so it is an integer.
            if (k == 0)
                out.PutBool(i / PerBlock, static_cast<int>(0x80000006u));
            if (k < 40)
                out.PutDouble(DoubleOf(i), 1);
            else if (k < 80)
                out.PutUInt(static_cast<unsigned>(i), 2);
            else
                out.PutString(StringOf(i), 3);
            if (k == PerBlock - 1)
                out.EndBlock();
        }
        // Taken before Close, so the difference to writeSeconds is Close together with the
        // destructor at the end of this scope.
        putSeconds = Seconds(writeStart);
        if (!out.Close())
        {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
    }
    const double writeSeconds = Seconds(writeStart);
    const auto size = std::filesystem::file_size(path);

    const auto readStart = std::chrono::steady_clock::now();
    long mismatches = 0;
    {
        VDataFile in(wxPath, false);
        if (!in.IsUsable())
        {
            std::fprintf(stderr, "open failed\n");
            return 1;
        }
        for (int b = 0; b < Values / PerBlock; ++b)
        {
            if (!in.FindValue(static_cast<unsigned>(b), static_cast<int>(0x80000006u)))
            {
                // A block that is not found counts as one mismatch, not 100, and is not left, as
                // it was not entered.
                ++mismatches;
                continue;
            }
            for (int k = 0; k < PerBlock; ++k)
            {
                const int i = b * PerBlock + k;
                if (k < 40)
                {
                    double d = 0;
                    // Adds 1 when the value is missing or differs.
                    mismatches += !in.FindDouble(d, 1) || d != DoubleOf(i);
                }
                else if (k < 80)
                {
                    unsigned u = 0;
                    mismatches += !in.FindUInt(u, 2) || u != static_cast<unsigned>(i);
                }
                else
                {
                    wxString s;
                    mismatches += !in.FindString(s, 3) || s != StringOf(i);
                }
            }
            in.LeaveBlock();
        }
    }
    const double readSeconds = Seconds(readStart);
    std::filesystem::remove_all(pattern);

    std::printf("values: %d, file: %.1f MB\n", Values, static_cast<double>(size) / 1e6);
    std::printf("write: %.3f s (values into memory %.3f s, Close to disk %.3f s)\n", writeSeconds,
                putSeconds, writeSeconds - putSeconds);
    std::printf("read:  %.3f s\n", readSeconds);
    std::printf("peak memory: %.1f MB\n", static_cast<double>(PeakKiB()) / 1024.0);
    std::printf("mismatches: %ld\n", mismatches);
    return mismatches == 0 ? 0 : 1;
}
