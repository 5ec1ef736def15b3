#include "FaceStandIn.h"

#include "FontConfig.h"

// standIn is written only on a match; after false it holds what the caller put there.
bool FindFaceStandIn(const wxString& face, FaceStandInName& standIn)
{
    static const struct
    {
        const char* face;
        const char* installed;
    } standIns[] = {
        {"Arial", "Liberation Sans"},            {"Helvetica", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},      {"Courier", "Liberation Mono"},
    };
    for (const auto& entry : standIns)
    {
        if (face.CmpNoCase(wxString::FromUTF8(entry.face)) == 0)
        {
            standIn.face = wxString::FromUTF8(entry.face);
            standIn.installed = wxString::FromUTF8(entry.installed);
            return true;
        }
    }
    return false;
}

wxString FamilyToMatch(const wxString& face)
{
    FaceStandInName standIn;
    if (!FindFaceStandIn(face, standIn) || IsFaceInstalled(face) || !IsFaceInstalled(standIn.installed))
        return face;
    return standIn.installed;
}
