#pragma once

#include "OwningArray.h"
#include "SourceFileInfo.h"

// An owning list of source-file records: the changed files collected from a
// table, the result a linked-file check hands to the main window.
class PolePdf : public OwningArray<SourceFileInfo>
{
};
