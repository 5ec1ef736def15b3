/*
 * Writes the table of mark files into the job file as one block and reads it back. Saving and
 * loading pair the same tag with the same value for path, page count, time, size and type, so a
 * change to one side needs the same change on the other. An empty table writes no block, and the
 * loader answers an absent block by putting the file position back.
 */
#include "CSkupMont.h"

#include "DataFile.h"
#include "HostModifiedList.h"
#include "JobFileFormat.h"

void CSkupMont::SaveMarkFiles(DataFile& file) const
{
    if (markfiles.GetCount() == 0)
        return;
    file.BeginBlock(JobFile::MarkFilesBlock);
    file.PutUInt(static_cast<unsigned>(markfiles.GetCount()), JobFile::TagFileCount);
    for (int i = 0; i < markfiles.GetCount(); ++i)
    {
        const SourceFileInfo& entry = markfiles.GetAt(i);
        // A document the host holds with unsaved changes will differ from
        // what is on disk: empty stamps make it count as changed next time.
        const bool modified = IsModifiedInHost(entry.path);
        file.PutString(entry.path, JobFile::TagPath);
        file.PutUInt(static_cast<unsigned>(entry.pageCount), JobFile::TagPageCount);
        // In this block the time comes before the size.
        file.PutInt64(modified ? 0 : entry.modificationTime, JobFile::TagSize);
        file.PutInt64(modified ? 0 : static_cast<int64_t>(entry.fileSize), JobFile::TagTime);
        // A type outside 0 to 4 is stored as UnknownType: 5 and -1 both end up there.
        const int32_t type = entry.fileType >= 0 && entry.fileType <= 4
                                 ? entry.fileType
                                 : SourceFileInfo::UnknownType;
        file.PutUInt(static_cast<unsigned>(type), JobFile::TagFileType);
    }
    file.EndBlock();
}

bool CSkupMont::LoadMarkFiles(DataFile& file, bool clearFirst)
{
    // The table is emptied before the block is looked for, so with clearFirst a job without the
    // block leaves it empty.
    if (clearFirst)
        markfiles.Clear();
    file.SavePosition();
    if (!file.FindTagAnywhere(JobFile::MarkFilesBlock, true))
    {
        file.RestorePosition();
        return false;
    }
    unsigned count = 0;
    file.FindUInt(count, JobFile::TagFileCount);
    for (unsigned i = 0; i < count; ++i)
    {
        wxString path;
        unsigned pages = 0;
        int64_t time = 0;
        int64_t size = 0;
        unsigned type = SourceFileInfo::UnknownType;
        // The stored count is only an upper limit: the first entry whose path cannot be read ends
        // the loop.
        if (!file.FindString(path, JobFile::TagPath))
            break;
        file.FindUInt(pages, JobFile::TagPageCount);
        file.FindInt64(time, JobFile::TagSize);
        file.FindInt64(size, JobFile::TagTime);
        file.FindUInt(type, JobFile::TagFileType);
        markfiles.SetFile(path, static_cast<int32_t>(pages), static_cast<uint64_t>(size), time,
                          static_cast<int32_t>(type));
    }
    file.LeaveBlock();
    return false;
}
