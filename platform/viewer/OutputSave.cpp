/*
 * Turns a view's title into a file name, then tries numbered variants of it in a folder until the
 * caller's predicate reports one as not open. Paths are compared in resolved form, so different
 * spellings of one file match.
 */
#include "OutputSave.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace vlxviewer {

namespace {

constexpr int MaxNumber = 1000;

bool EndsWithPdf(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".pdf";
}

std::filesystem::path Normal(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    // Resolves links in the part that exists and normalizes the rest, so a file not yet written
    // can be compared too.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

} // namespace

std::string OutputFileName(const std::string& title)
{
    const size_t slash = title.find_last_of('/');
    std::string name = slash == std::string::npos ? title : title.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        name = "Untitled";
    return EndsWithPdf(name) ? name : name + ".pdf";
}

std::string ChooseOutputPath(const std::string& folder, const std::string& title,
                             const std::function<bool(const std::string& path)>& isOpen)
{
    const std::string name = OutputFileName(title);
    // OutputFileName's result has at least four characters, so both cuts stay in range.
    // "Report.PDF" splits into "Report" and ".PDF", and the second try is "Report-2.PDF".
    const std::string stem = name.substr(0, name.size() - 4);
    const std::string extension = name.substr(name.size() - 4);
    const std::filesystem::path base(folder.empty() ? std::string(".") : folder);
    for (int number = 1; number <= MaxNumber; ++number)
    {
        const std::string file = number == 1 ? name : stem + "-" + std::to_string(number) + extension;
        const std::string path = (base / file).string();
        // A file that merely exists on disk does not count as taken; without a predicate the first
        // name is returned.
        if (!isOpen || !isOpen(path))
            return path;
    }
    return std::string();
}

bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    return Normal(a) == Normal(b);
}

} // namespace vlxviewer
