#pragma once

#include "OwningArray.h"

#include <wx/string.h>

// One file with its page choice, as a hot-folder job collects them.
class SouborStrany
{
public:
    static constexpr int NotInSourceTable = -1;

    SouborStrany() = default;
    SouborStrany(const wxString& path, int fileNumber, int pageCode)
        : path(path), fileNumber(fileNumber), pageCode(pageCode)
    {
    }
    SouborStrany(const SouborStrany&) = default;
    SouborStrany& operator=(const SouborStrany&) = default;
    virtual ~SouborStrany() = default;

    wxString path;
    // The file's number in the source-file table.
    int fileNumber = NotInSourceTable;
    int pageCode = 0;
};

using SouborStranyArray = OwningArray<SouborStrany>;
