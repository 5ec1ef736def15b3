/*
 * Carries a file dialog's question and answer in one request object. ShowModal either calls
 * RunFileDialog directly or hands the request over and waits, then reads the result from the same
 * object. The paths are therefore meaningful only after ShowModal has returned 5100.
 */
#include "wxVFileDialog.h"

#include "FilePath.h"
#include "KitState.h"
#include "ModalRunner.h"

namespace
{
constexpr int ResultOk = 5100;
constexpr int ResultCancel = 5101;
} // namespace

wxVFileDialog::wxVFileDialog(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                             const wxString& defaultFile, const wxString& wildcard, long style)
    : parent(parent), message(message), defaultDir(defaultDir), defaultFile(defaultFile), wildcard(wildcard),
      style(style)
{
}

int wxVFileDialog::ShowModal()
{
    if (IsOnGuiThread())
    {
        RunFileDialog(this);
        return result;
    }
    // Set before the hand-over, so a headless run returns Cancel even if this object held an
    // earlier OK.
    result = ResultCancel;
    // Without a GUI nobody can answer; a window made here would crash.
    if (IsGuiThreadRunning())
        HandOverAndWait(*this, WorkerRequestId::FileDialog);
    return result;
}

void RunFileDialog(wxVFileDialog* request)
{
    FileDialogRun run;
    run.parent = request->parent;
    run.message = request->message;
    run.directory = request->defaultDir;
    // Only the proposed name goes through the replacement; the directory and wildcard pass
    // unchanged.
    run.file = ReplaceForbiddenFileChars(request->defaultFile);
    run.wildcard = request->wildcard;
    run.style = request->style;
    run.filterIndex = request->filterIndex;
    const int code = RunModalFileDialog(run);
    // Every code except 5100 becomes 5101, so callers see just two answers.
    request->result = code == ResultOk ? ResultOk : ResultCancel;
    if (request->result != ResultOk)
    {
        // Nothing chosen, whatever the dialog still holds.
        request->path.clear();
        request->fileName.clear();
        request->paths.clear();
        return;
    }
    request->path = run.path;
    request->fileName = run.filename;
    request->paths = run.paths;
}
