#pragma once
// A job as the kit sees it, for the kit's tests: the answers to the kit's
// job calls (KitJob.h), set by the test, without the job's controller. The
// kit holds a job only as an opaque controller pointer and asks through
// the calls; Install puts calls in that take the pointer back to the fake
// job it stands for.

#include "DataProstredi.h"
#include "KitJob.h"
#include "LengthUnit.h"
#include "PageGroups.h"
#include "PredvolbyData.h"

#include <map>

#include <wx/window.h>

namespace kit_test
{

// The document record with page groups of its own (the core's record has
// none).
class FakeDocument : public DataProstredi
{
public:
    explicit FakeDocument(int lengthUnit)
        : DataProstredi(lengthUnit, UnitPoint, nullptr), groups(nullptr, lengthUnit)
    {
    }
    PageGroups* GetPageGroups() const override { return &groups; }

    mutable PageGroups groups;
};

class FakeKitJob
{
public:
    // In expert mode, as a job without a main window starts.
    explicit FakeKitJob(int lengthUnit = UnitMillimetre) : document(lengthUnit)
    {
        document.SetMode(DataProstredi::ModeExpert, false);
    }
    FakeKitJob(const FakeKitJob&) = delete;
    FakeKitJob& operator=(const FakeKitJob&) = delete;

    // The handle the kit holds; only the calls below look behind it.
    CProstredi* Handle() { return reinterpret_cast<CProstredi*>(this); }

    // Installs the calls that answer for every fake job.
    static void Install()
    {
        KitJobCalls calls;
        calls.document = [](CProstredi& job) -> DataProstredi& { return Of(job).document; };
        calls.settings = [](CProstredi& job) { return &Of(job).settings; };
        calls.mainWindow = [](CProstredi&) -> wxWindow* { return nullptr; };
        calls.displayMode = [](CProstredi& job) { return Of(job).document.GetMode(); };
        calls.hasVariableMarks = [](CProstredi& job) { return Of(job).variableMarks; };
        calls.currentImposition = [](CProstredi&) -> Montaz* { return nullptr; };
        calls.saved = [](CProstredi& job) { return Of(job).saved; };
        calls.hasTemplateHistory = [](CProstredi& job) { return Of(job).templateHistory; };
        calls.hasJobHistory = [](CProstredi& job) { return Of(job).jobHistory; };
        calls.decidePanelItem = [](CProstredi& job, wxWindow* window, int, bool* visible)
        {
            const auto& rules = Of(job).panelItems;
            const auto rule = window ? rules.find(window->GetId()) : rules.end();
            if (rule == rules.end())
                return false;
            *visible = rule->second;
            return true;
        };
        SetKitJobCalls(calls);
    }

    FakeDocument document;
    PredvolbyData settings;
    bool saved = false;
    bool templateHistory = false;
    bool jobHistory = false;
    bool variableMarks = false;
    // The palette items the job rules, by window id: shown or hidden.
    std::map<int, bool> panelItems;

private:
    static FakeKitJob& Of(CProstredi& job) { return *reinterpret_cast<FakeKitJob*>(&job); }
};

} // namespace kit_test
