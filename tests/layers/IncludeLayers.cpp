/*
 * Checks that quoted includes between the source folders follow a table of layers, and reports
 * those that do not. CheckIncludeLayers first collects all headers and sources, then reads each
 * file, resolves every include to a folder and looks that folder up in the list allowed to the
 * including one. Known exceptions can be passed in as pending entries, and an entry that no longer
 * excuses anything is reported as well. Describe turns the result into text.
 */
#include "IncludeLayers.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace layers
{
namespace
{

namespace fs = std::filesystem;

using Folders = std::vector<std::string>;

// The first list is taken by value and extended, so the caller's own stays as it was. Order is
// kept and duplicates are not removed.
Folders Join(Folders a, const Folders& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The model: each folder sees the ones before it.
const Folders Model = {"core", "datafile", "config", "documents", "impose", "marks", "editing"};
// Included from any layer: lower layers call through them, upper ones fill
// them.
const Folders Seams = {"datafile/seam", "engine/seam", "ui/canvas/seam"};

// Gives the part of Model before the folder: core and datafile for "config", nothing for "core". A
// name that is not in Model would get the whole list.
Folders ModelBelow(const std::string& folder)
{
    const auto at = std::find(Model.begin(), Model.end(), folder);
    return Folders(Model.begin(), at);
}

std::map<std::string, Folders> MakeRules()
{
    std::map<std::string, Folders> rules;
    for (const std::string& folder : Model)
        rules[folder] = ModelBelow(folder);
    // The seams sit low: what they hold must build for every layer that
    // includes them.
    rules["datafile/seam"] = {};
    rules["engine/seam"] = {"core", "datafile", "config"};
    rules["ui/canvas/seam"] = Model;
    // The controller and the engine stand side by side over the model:
    // neither includes the other.
    rules["controller"] = Model;
    rules["engine"] = Model;
    // The kit knows nothing of the job's controller.
    rules["ui/kit"] = Model;
    // The windows, each above the ones before it; the host and its
    // services sit above them all.
    Folders windows = Join(Model, {"controller", "engine", "ui/kit"});
    // The rule is stored before the folder joins the list, so ui/panels sees no other window
    // folder and ui/mainframe sees ui/panels. After the loop the list holds all six, ready for the
    // host.
    for (const char* folder : {"ui/panels", "ui/mainframe", "ui/canvas", "ui/palettes", "ui/layout", "ui/dialogs"})
    {
        rules[folder] = windows;
        windows.push_back(folder);
    }
    rules["host"] = windows;
    rules["host/tools"] = Join(windows, {"host"});
    // The hot folder sees the host but not host/tools, and its main and ui parts see hotfolder but
    // not each other.
    const Folders hotFolders = Join(windows, {"host"});
    rules["hotfolder"] = hotFolders;
    rules["hotfolder/main"] = Join(hotFolders, {"hotfolder"});
    rules["hotfolder/ui"] = Join(hotFolders, {"hotfolder"});
    // The plug-in's assembly puts everything together.
    rules["host/module"] = Join(hotFolders, {"hotfolder", "hotfolder/ui", "host/tools"});
    // Runs last so that it reaches every rule, even the empty one of core. A seam gets the other
    // seams but not itself.
    for (auto& [folder, allowed] : rules)
        for (const std::string& seam : Seams)
            if (seam != folder)
                allowed.push_back(seam);
    return rules;
}

const std::map<std::string, Folders>& Rules()
{
    // Built on the first call and kept until the program ends, so the pointers AllowedBelow gives
    // out stay valid.
    static const std::map<std::string, Folders> rules = MakeRules();
    return rules;
}

// Forward slashes on every platform, so that paths compare equal to the folder names in the rules.
std::string Slashed(const fs::path& path)
{
    return path.generic_string();
}

std::string ListOf(const Folders& folders)
{
    std::string text;
    for (const std::string& folder : folders)
        text += (text.empty() ? "" : ", ") + folder;
    return text.empty() ? "nothing else" : text;
}

} // namespace

const std::vector<PendingInclude>& PendingIncludes()
{
    // Empty: every include points down the layers.
    static const std::vector<PendingInclude> pending;
    return pending;
}

// Null means the folder has no rule at all, which is not the same as a rule with an empty list.
const std::vector<std::string>* AllowedBelow(const std::string& folder)
{
    const auto found = Rules().find(folder);
    return found == Rules().end() ? nullptr : &found->second;
}

std::vector<Breach> CheckIncludeLayers(const fs::path& sourceFolder, const std::vector<PendingInclude>& pending)
{
    std::vector<Breach> breaches;
    std::vector<bool> pendingSeen(pending.size(), false);
    std::vector<fs::path> files;
    // Header name -> folders holding it.
    std::map<std::string, std::vector<std::string>> headers;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceFolder))
    {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = entry.path().lexically_relative(sourceFolder);
        const std::string extension = relative.extension().string();
        if (extension != ".h" && extension != ".cpp")
            continue;
        files.push_back(relative);
        if (extension == ".h")
            headers[relative.filename().string()].push_back(Slashed(relative.parent_path()));
    }
    // Directory iteration has no guaranteed order; sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (auto& [name, folders] : headers)
        if (folders.size() > 1)
        {
            // Sorting decides which folder the breach is filed under and, further down, which
            // candidate is tried first.
            std::sort(folders.begin(), folders.end());
            breaches.push_back({Slashed(fs::path(folders.front()) / name), 0,
                                "the header name " + name + " is also in " + ListOf(Folders(folders.begin() + 1, folders.end())) +
                                    ": which one an include finds depends on the include path"});
        }

    // Matches only the quoted form at the start of a line, with optional blanks around the #.
    // Includes in angle brackets and commented-out ones after // are passed over.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const fs::path& file : files)
    {
        const std::string folder = Slashed(file.parent_path());
        const Folders* allowed = AllowedBelow(folder);
        // The lookup needs the exact folder name, so a new subfolder of a known layer is reported
        // too until it gets a rule.
        if (allowed == nullptr)
        {
            breaches.push_back({Slashed(file), 0, "the folder " + folder + " is not one of the layers"});
            continue;
        }
        std::ifstream in(sourceFolder / file);
        std::string text;
        int line = 0;
        while (std::getline(in, text))
        {
            ++line;
            std::smatch match;
            if (!std::regex_search(text, match, include))
                continue;
            const fs::path name = match[1].str();
            // A path beside the file is the file's own folder's (or below it).
            const fs::path beside = (file.parent_path() / name).lexically_normal();
            std::string target;
            // Normalising has already turned "../core/A.h" written in impose/B.cpp into core/A.h,
            // so its folder reads "core" as in the rules.
            if (fs::exists(sourceFolder / beside))
                target = Slashed(beside.parent_path());
            else
            {
                const auto found = headers.find(name.filename().string());
                if (found == headers.end())
                    continue;  // not a header of src/
                // The full path has to end with the name as written: "seam/A.h" fits
                // engine/seam/A.h but not core/A.h. The first fit wins, and an include that fits
                // none is skipped.
                for (const std::string& candidate : found->second)
                    if (Slashed(fs::path(candidate) / name.filename()).ends_with(Slashed(name)))
                    {
                        target = candidate;
                        break;
                    }
                if (target.empty())
                    continue;
            }
            // A folder's own name is not on its list, so includes within the folder are let
            // through here.
            if (target == folder || std::find(allowed->begin(), allowed->end(), target) != allowed->end())
                continue;
            const auto known = std::find_if(pending.begin(), pending.end(), [&](const PendingInclude& entry)
                                            { return entry.file == Slashed(file) && entry.header == Slashed(name); });
            if (known != pending.end())
            {
                // Marks the entry as still needed; the ones left unmarked become breaches after
                // the last file.
                pendingSeen[known - pending.begin()] = true;
                continue;
            }
            breaches.push_back({Slashed(file), line,
                                "includes " + Slashed(name) + " of " + target + ", above " + folder +
                                    " (it may include " + ListOf(*allowed) + ")"});
        }
    }
    for (size_t i = 0; i < pending.size(); ++i)
        if (!pendingSeen[i])
            breaches.push_back({pending[i].file, 0,
                                "no longer includes " + pending[i].header + " against the layers: take it off the pending list"});
    return breaches;
}

std::string Describe(const std::vector<Breach>& breaches)
{
    std::ostringstream out;
    for (const Breach& breach : breaches)
    {
        out << "src/" << breach.file;
        // A whole-file breach has no number to show: "src/core/A.h: ..." against
        // "src/core/A.cpp:12: ...". No breaches give an empty text.
        if (breach.line > 0)
            out << ':' << breach.line;
        out << ": " << breach.text << '\n';
    }
    return out.str();
}

} // namespace layers
