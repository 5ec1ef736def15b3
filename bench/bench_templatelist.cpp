// Reads a stored list of 8,000 and of 16,000 templates as the program reads
// it: from the settings store at every start (the templates palette's
// list), and from a settings backup's ini text at every restore. The store
// lies in a temporary configuration folder of its own. Prints the median
// and the slowest of the runs for each; exits with 1 when the slowest read
// of 16,000 entries takes a second or more.
//
//     build/bench/bench_templatelist [--runs N]

#include "BenchTiming.h"

#include "TemplCont.h"
#include "TemplateRestore.h"
#include "UConfig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

namespace
{

constexpr double LimitMs = 1000.0;

// The summary fields of a template, as the list stores them after its path.
wxString ValueOf(int i)
{
    return wxString::Format("\"/home/operator/templates/job %d.vlx\";3;0;1;0;0;0;0;", i);
}

std::vector<TemplateRef> ListOf(int count)
{
    std::vector<TemplateRef> list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        list.push_back({i, wxString::Format("Job %d", i), ValueOf(i)});
    return list;
}

// The backup's ini text of the list, as the backup writes its entry.
std::string IniOf(const std::vector<TemplateRef>& list)
{
    wxStringInputStream empty(wxString{});
    UConfig ini(empty);
    WriteTemplateList(ini, list);
    wxStringOutputStream out;
    ini.SaveToStream(out);
    return out.GetString().utf8_string();
}

int RunsFrom(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    return 5;
}

} // namespace

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/vlxbench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string home = pattern;
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    wxInitializer library;
    const int runs = RunsFrom(argc, argv);
    bool within = true;

    for (const int count : {8000, 16000})
    {
        const std::vector<TemplateRef> list = ListOf(count);
        {
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            WriteTemplateList(store, list);
        }
        std::vector<double> start;
        std::vector<double> restore;
        const std::string ini = IniOf(list);
        for (int run = 0; run < runs; ++run)
        {
            TemplContArray entries;
            const auto begin = Clock::now();
            {
                UConfig store(ConfigAppName, ConfigVendorName, wxString());
                store.ReadTemplates(entries);
            }
            start.push_back(Milliseconds(Clock::now() - begin));
            if (entries.GetCount() != static_cast<size_t>(count))
            {
                std::printf("the store gave %zu of %d entries\n", entries.GetCount(), count);
                return 1;
            }

            std::vector<TemplateRef> read;
            const auto restoreBegin = Clock::now();
            {
                wxMemoryInputStream in(ini.data(), ini.size());
                UConfig backup(in);
                ReadTemplateList(backup, read);
            }
            restore.push_back(Milliseconds(Clock::now() - restoreBegin));
            if (read.size() != static_cast<size_t>(count))
            {
                std::printf("the backup gave %zu of %d entries\n", read.size(), count);
                return 1;
            }
        }
        char what[64];
        std::snprintf(what, sizeof what, "%d templates from the store", count);
        const bool storeWithin = Report(what, start, LimitMs);
        std::snprintf(what, sizeof what, "%d templates from a backup", count);
        const bool backupWithin = Report(what, restore, LimitMs);
        within = within && storeWithin && backupWithin;
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return within ? 0 : 1;
}
