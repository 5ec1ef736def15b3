#pragma once

#include "OwningArray.h"

#include <wx/string.h>

// One input file of a hot-folder job.
class InputFile
{
public:
    // endAction: the job leaves the file to the folder's own input action.
    static constexpr int KeepAction = 0;
    // endAction: the end of the job moves the file into the job's move folder.
    static constexpr int MoveAfterJob = 1;
    // endAction: the control file asks for the file to be deleted after the job.
    static constexpr int DeleteAfterJob = 2;
    static constexpr int NoPageGroup = -1;
    // pageGroup: the file feeds every page group.
    static constexpr int AllPageGroups = -2;

    InputFile() = default;
    InputFile(const wxString& path, int endAction, int pageGroup)
        : path(path), endAction(endAction), pageGroup(pageGroup)
    {
    }
    InputFile(const InputFile&) = default;
    InputFile& operator=(const InputFile&) = default;
    virtual ~InputFile() = default;

    wxString path;
    int endAction = KeepAction;
    // -1 for none (the file then feeds group 0), -2 for every group, else
    // 0 to 26.
    int pageGroup = NoPageGroup;
    // The file's pages once counted; 0 while unknown.
    int pageCount = 0;
};

// The input files of a hot-folder job; stores copies.
//
// Paths compare without regard to letter case here although the file system
// may tell them apart: the entries come from tickets written by hand, and two
// entries that differ only in case name the same input.
class PoleInputFile : public OwningArray<InputFile>
{
public:
    // Appends a copy; duplicates are allowed.
    void Add(const InputFile& file) { OwningArray<InputFile>::Add(file); }
    // When an entry has the same path, it takes the new end action while its
    // own is 0, and nothing is appended; otherwise a copy is appended.
    void AddUnique(const InputFile& file);
    // Index of the first entry whose file name (name and extension, without
    // folder) equals that of the path, or -1.
    int FindByFileName(const wxString& path) const;

    InputFile& GetAt(std::size_t i) { return Item(i); }
    const InputFile& GetAt(std::size_t i) const { return Item(i); }
};
