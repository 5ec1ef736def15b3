#pragma once

#include "HotFolderOptions.h"
#include "StringCont.h"

#include <vector>
#include <wx/string.h>

class BackupArchiveReader;
class BackupController;
class UConfig;

// One entry of the template list in "/Templates": the key is "order;name"
// (the name encoded as EncodeTemplateName says), the value starts with the
// template file's path in double quotes (a quote inside it doubled), followed
// by the template's summary fields, which are kept as they are. TemplCont
// reads and writes the fields; this is the stored text they travel in.
struct TemplateRef
{
    int order = 0;
    wxString name;
    wxString value;

    // The path in the value; empty when the value does not start with one.
    wxString GetPath() const;
    // Replaces the path and keeps the rest of the value; nothing when the
    // value holds no path.
    void SetPath(const wxString& path);
};

// The stored key of an entry: the order, ";" and the encoded name.
wxString TemplateKey(int order, const wxString& name);

// Reads "/Templates" in order 0, 1, 2, ...; a gap in the numbers, or a key
// that does not start with a number, ends the list.
void ReadTemplateList(UConfig& config, std::vector<TemplateRef>& list);
// Makes "/Templates" hold exactly the list, each under "order;name"; an empty
// list deletes the group. True when every write succeeded.
bool WriteTemplateList(UConfig& config, const std::vector<TemplateRef>& list);

// Asks whether to keep the stored folders: Yes keeps them (folder stays
// empty), No lets the user choose a folder (ending with a separator),
// Cancel answers false.
bool AskForFolder(BackupController& controller, wxString& folder, const wxString& defaultFolder,
                  const wxString& message, const wxString& folderMessage);

// The restore of the template list with its files and of the hot folders with
// their options, template files and error program. Everything the user is
// asked is asked first (Prepare...); nothing is changed until Apply..., so a
// cancelled question leaves the settings and the files as they were.
class TemplateRestore
{
public:
    TemplateRestore(BackupController& controller, const BackupArchiveReader& archive);

    // False when the user cancelled (or the archive's error program could not
    // be read); failures go to *error.
    bool PrepareTemplates(bool* error);
    bool PrepareHotFolders(bool* error);
    void ApplyTemplates(bool* error);
    void ApplyHotFolders(bool* error);

private:
    struct Target
    {
        wxString entryName;
        wxString path;
        wxString allowedFolder; // where the file may be written
    };

    BackupController& m_controller;
    const BackupArchiveReader& m_archive;

    bool m_haveTemplates = false;
    std::vector<TemplateRef> m_templates;
    std::vector<wxString> m_templateFolders; // allowed folder of each template

    bool m_haveHotFolders = false;
    HotFolderOptions m_hotOptions;
    bool m_createFolder = true;
    wxString m_errorProgram;
    std::vector<StringCont> m_hotFolders; // sorted by list position
    std::vector<Target> m_hotTargets;
};
