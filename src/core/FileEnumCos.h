#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// For each source file, the page numbers whose content the engine has already
// placed once. Such a page is copied the same way in every later output, so
// that its objects never switch to the host's whole-object copy halfway
// through a job. It only grows while the engine lives. Paths compare without
// regard to letter case. Not locked: the engine's thread owns it.
class FileEnumCos
{
public:
    FileEnumCos() = default;
    FileEnumCos(const FileEnumCos&) = default;
    FileEnumCos& operator=(const FileEnumCos&) = default;
    virtual ~FileEnumCos() = default;

    // Lists the path when absent, then records the page unless its list holds
    // it already. Pages keep the order first added.
    void Add(const wxString& path, int page);
    // True when the path is listed and its page list holds the page.
    bool Contains(const wxString& path, int page) const;

    const wxArrayString& GetFiles() const { return files; }
    // The pages recorded for files[i].
    const std::vector<int>& GetPages(std::size_t i) const { return pages[i]; }

private:
    int FindFile(const wxString& path) const;

    wxArrayString files;
    // Parallel to files.
    std::vector<std::vector<int>> pages;
    // The same pages as sets: a job of thousands of pages asks for every one
    // of them, and a search through the list made that cost grow with the
    // square of the pages.
    std::vector<std::unordered_set<int>> known;
    // Where each path stands in files, by its upper-case form. A hot-folder
    // service lists one more file with every job, so a search through the
    // list made each page placed cost more the longer the service ran.
    std::unordered_map<wxString, int> byUpperCase;
    // The engine asks with the path it listed, letter for letter, twice for
    // every page placed: the last path found spares the case folding.
    mutable int lastFound = -1;
};
