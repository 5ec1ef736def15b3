#pragma once
// The source pages that have been copied into an output element by element
// since the engine was created. Such a page is copied the same way in every
// later output, so that its objects never switch to the host's whole-object
// copy halfway through a job. The list only grows.

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class FileEnumCos
{
public:
    virtual ~FileEnumCos() = default;

    // Paths compare without regard to case.
    bool Contains(const wxString& path, int32_t page) const;
    void Add(const wxString& path, int32_t page);

private:
    wxArrayString paths;
    // Per path, the page indexes copied.
    std::vector<std::vector<int32_t>> pages;
};
