#pragma once
// Folders dropped into a hot folder. A job's inputs are files: a folder
// dropped in beside them (other than the hot folder's own template, out-NAME
// and m-in-NAME folders and our hidden .vlx-hotfolder) is never taken, and
// left as it is. So that the operator does not wait for it in vain, each such
// folder gets one report in the output folder and one line, and is not told
// again while it stays: only a folder put in its place (another identity)
// is told anew. What is added inside it does not count as a change: a
// folder inside the hot folder may rightly receive files, as a ticket's
// move target does. The folder's own output-action target is never told.
//
// Scan thread only, while no job runs.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

class HotFolderState;
class HotJobEnd;
class JobReport;

class DroppedFolders
{
public:
    // Looks into every active folder that mayScan allows (its lock is ours)
    // and tells each folder dropped in that was not told as it is now.
    void TellNew(HotFolderState& state, JobReport& report, HotJobEnd& end, int threadId,
                 const std::function<bool(const wxString& folderPath)>& mayScan);
    // The subfolders of the hot folder that are not its own, by name.
    static std::vector<std::string> ForeignFolders(const wxString& folderPath,
                                                   const wxString& folderName);

private:
    struct Told
    {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool seen = false;
    };
    std::map<std::string, Told> m_told;
};
