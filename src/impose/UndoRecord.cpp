/*
 * Fills one undo step: it takes over the snapshot pointer and moves the by-value strings into
 * place.
 */
#include "UndoRecord.h"

#include <utility>

ObjektyUndo::ObjektyUndo(DataProstredi* snapshot, wxString name, wxString path, bool saved,
                         bool showadvanced, wxString text)
    : snapshot(snapshot), text(std::move(text)), name(std::move(name)), path(std::move(path)),
      saved(saved), showadvanced(showadvanced)
{
}
