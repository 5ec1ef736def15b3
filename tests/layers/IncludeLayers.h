#pragma once
// The include rule of the source tree: every folder under src/ is a layer,
// and a file may include headers of its own folder, of the layers its
// folder lists as below it, and of the seam folders (small headers that a
// lower layer fills from above). Headers outside src/ (the platform
// stand-ins, the toolkit, the system) are not judged.

#include <filesystem>
#include <string>
#include <vector>

namespace layers
{

struct Breach
{
    std::string file;  // relative to the scanned folder, with '/'
    int line = 0;      // 0 for a breach of the whole file
    std::string text;
};

// An include against the rule that is known and still to be removed: the
// file (relative to src/) and the header name as written.
struct PendingInclude
{
    std::string file;
    std::string header;
};

// The main window still reaches the application it is assembled into
// through these host headers.
const std::vector<PendingInclude>& PendingIncludes();

// The folders (relative to src/, with '/') a file of this folder may
// include besides its own; empty when the folder is not a layer.
const std::vector<std::string>* AllowedBelow(const std::string& folder);

// Reads every .h and .cpp under the source folder and returns each
// include of a header that lives in a folder its own may not include, each
// file in a folder that is not a layer, and each header name held by two
// folders (an include of it would depend on the include path). The pending
// includes are let through; one that no longer occurs is reported, so that
// the list only shrinks.
std::vector<Breach> CheckIncludeLayers(const std::filesystem::path& sourceFolder,
                                       const std::vector<PendingInclude>& pending = {});

// "file:line: text", one breach a line.
std::string Describe(const std::vector<Breach>& breaches);

} // namespace layers
