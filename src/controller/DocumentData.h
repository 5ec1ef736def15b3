#pragma once

#include "DataProstredi.h"

#include <memory>

class CSkupMont;
class Montaz;
class PageGroups;
class PdfSoubory;

// Work on one imposition that the document hands on: laying it out again
// and running an imposition command. The program installs them at start,
// so that the document does not depend on the layout and command code;
// until then a recompute does nothing and a command changes nothing.
struct ImpositionWork
{
    // Montaz::Recompute.
    void (*recompute)(Montaz& imposition, bool full, bool second) = nullptr;
    // Montaz::ExecuteCommand with an int value; answers the change bits.
    int (*executeCommand)(Montaz& imposition, int command, int value) = nullptr;
};

// Replaces both at once; a default-constructed record removes them.
void SetImpositionWork(const ImpositionWork& work);

// The document of one main window or hot-folder job: the record of the
// document-wide settings together with the page groups of its source files
// and the job with its impositions, both owned here.
//
// The current page groups and job are those shown and worked on. They are
// the owned ones except while the controller previews a template: then they
// point into the template's temporary document until ResetCurrent.
// Mode changes, auto-fill and the slow-layout switch work on the owned ones.
class DocumentData : public DataProstredi
{
public:
    // One default page group, an empty source-file table and a job of one
    // empty imposition owned by this record.
    DocumentData(int lengthUnit, int widthUnit, CProstredi* controller,
                 DocumentController* services = nullptr);
    ~DocumentData() override;

    // Deep copies of the owned page groups (with their source files) and of
    // the owned job; the copied job and its impositions belong to the clone,
    // and the clone shows its own parts whatever this record shows.
    std::unique_ptr<DataProstredi> Clone() const override;

    PageGroups* GetPageGroups() const override { return currentgroups; }
    CSkupMont* GetSkupMont() const override { return currentjob; }
    PdfSoubory* GetPdfSoubory() const override;
    void ResetCurrent() override;
    wxString GetImpositionName(int impositionId) const override;
    const Barvy* GetJobPageColours(const wxString& path, int page, bool wait) const override;

    PageGroups& GetOwnPageGroups() const { return *ownpagegroups; }
    CSkupMont& GetOwnSkupMont() const { return *ownjob; }
    // Shows the page groups and job of another document (not owned) until
    // ResetCurrent.
    void ShowOther(PageGroups& groups, CSkupMont& job);

protected:
    void OnModeChanged(int newMode, int oldMode, bool recompute) override;
    void TagPagesForAutoFill() override;
    int DisableAutoLayoutOf(int impositionId) override;

private:
    // Declared before the job, so that the job and its impositions go first.
    std::unique_ptr<PageGroups> ownpagegroups;
    std::unique_ptr<CSkupMont> ownjob;
    PageGroups* currentgroups;
    CSkupMont* currentjob;
};
