#pragma once
// The "--runs N" option of the toolkit benchmarks.

#include <wx/cmdargs.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// N from "--runs N" (never below least); fallback without the option.
inline int RunsFromArgs(const wxCmdLineArgsArray& argv, int argc, int fallback, int least)
{
    int runs = fallback;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i].utf8_str(), "--runs") == 0)
            runs = std::max(least, std::atoi(argv[i + 1].utf8_str()));
    return runs;
}
