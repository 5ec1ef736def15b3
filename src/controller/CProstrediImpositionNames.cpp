// The name of an imposition typed in place on its tab.

#include "CProstredi.h"

#include "CSkupMont.h"
#include "Montaz.h"

bool CProstredi::RenameImposition(int id, const wxString& name)
{
    Montaz* imposition = GetJob()->FindMontaz(id);
    if (name.empty() || !imposition || imposition->GetName() == name)
        return false;
    imposition->SetName(name);
    NotifyDataChanged(false);
    PushUndo(wxS("UNDO/IMPONAME"), false);
    return true;
}
