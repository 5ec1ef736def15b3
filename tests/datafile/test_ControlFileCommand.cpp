#include "ControlFileCommand.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// The parameters of a program started after a hot-folder job come from a
// control file that anyone who can write to the folder may have written.
// They are split into arguments by a few quoting rules and never reach a
// command interpreter, so every other character stays literal text.

namespace
{

std::vector<std::string> Arguments(const wxArrayString& list)
{
    std::vector<std::string> out;
    for (const wxString& argument : list)
        out.emplace_back(argument.utf8_str().data());
    return out;
}

TEST(ControlFileCommand, ParametersSplitIntoLiteralArguments)
{
    struct Case
    {
        const char* parameters;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a b  c", {"a", "b", "c"}},
        {" \t\r\n ", {}},
        {"", {}},
        {"a\tb\nc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"left open", {"left open"}},
        // Characters a shell would act on are ordinary text.
        {"; rm -rf /", {";", "rm", "-rf", "/"}},
        {"a&&b || c", {"a&&b", "||", "c"}},
        {"$(touch x) ${HOME}", {"$(touch", "x)", "${HOME}"}},
        {"`id`", {"`id`"}},
        {"'a b'", {"'a", "b'"}},
        {"a\\ b \\\"c", {"a\\", "b", "\\c"}},
        {"x|y>z<w *?~", {"x|y>z<w", "*?~"}},
        {"\"; reboot\"", {"; reboot"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Arguments(SplitCommandParameters(wxString::FromUTF8(c.parameters))), c.expected) << c.parameters;
}

TEST(ControlFileCommand, OutputFileIsPlacedIntoArgumentsAfterSplitting)
{
    struct Case
    {
        const char* parameters;
        const char* output;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"[OUTPUTFILENAME]", "/out/a.pdf", {"/usr/bin/lp", "/out/a.pdf"}},
        {"-d \"Office 1\" --file=[OUTPUTFILENAME] [OUTPUTFILENAME]", "/out/a.pdf",
         {"/usr/bin/lp", "-d", "Office 1", "--file=/out/a.pdf", "/out/a.pdf"}},
        // An output name with blanks, quotes or shell characters stays one
        // argument.
        {"[OUTPUTFILENAME]", "/out/a b\" ; rm x $(id).pdf", {"/usr/bin/lp", "/out/a b\" ; rm x $(id).pdf"}},
        {"", "/out/a.pdf", {"/usr/bin/lp"}},
        {"[outputfilename]", "/out/a.pdf", {"/usr/bin/lp", "[outputfilename]"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Arguments(BuildActionCommand(wxT("/usr/bin/lp"), wxString::FromUTF8(c.parameters),
                                               wxString::FromUTF8(c.output))),
                  c.expected)
            << c.parameters;
}

} // namespace
