// Replays saved inputs through a fuzz target in an ordinary build: every
// file of the folders (and every file) named on the command line, in name
// order. A crash ends the run with the signal's status; the name printed
// last is the input that caused it.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

bool Collect(const std::filesystem::path& arg, std::vector<std::filesystem::path>& files)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(arg, error))
    {
        files.push_back(arg);
        return true;
    }
    if (!std::filesystem::is_directory(arg, error))
    {
        std::fprintf(stderr, "%s: no such file or folder\n", arg.c_str());
        return false;
    }
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(arg, error))
        if (entry.is_regular_file())
            found.push_back(entry.path());
    if (error)
    {
        std::fprintf(stderr, "%s: %s\n", arg.c_str(), error.message().c_str());
        return false;
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER|FILE...\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i)
        if (!Collect(argv[i], files))
            return 2;
    if (files.empty())
    {
        std::fprintf(stderr, "no inputs to replay\n");
        return 2;
    }

    int passed = 0;
    int failed = 0;
    for (const auto& path : files)
    {
        std::printf("%s\n", path.filename().c_str());
        std::fflush(stdout);
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        if (!in.eof() && in.fail())
        {
            std::printf("  cannot read it\n");
            ++failed;
            continue;
        }
        try
        {
            // libFuzzer's own convention: 0 and -1 (keep out of the corpus)
            // are the answers of a target that ran to its end.
            const int result = LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            if (result == 0 || result == -1)
                ++passed;
            else
            {
                std::printf("  the target answered %d\n", result);
                ++failed;
            }
        }
        catch (const std::exception& e)
        {
            std::printf("  uncaught exception: %s\n", e.what());
            ++failed;
        }
        catch (...)
        {
            std::printf("  uncaught exception\n");
            ++failed;
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
