#pragma once

// The commands, checked states and values by which the palettes, menus and
// canvas change the custom marks through the marks settings. Every entry
// answers true exactly when the document changed, so that the caller
// records an undo step for each change and for nothing else.

#include <cstdint>
#include <memory>

#include <wx/string.h>

class Barva;
class CustomLinked;
class CustomMark;
class CustomMarks;
class DataProstredi;
class Krizky;
class Montaz;
template <typename T>
class OwningArray;

// The modifier keys held while a command runs.
struct HeldKeys
{
    bool shift = false;
    bool control = false;
};

// How the commands learn which modifier keys are held. Until the windows
// hand their query down (and on any thread but the GUI thread) no key
// counts as held.
void SetHeldKeysQuery(HeldKeys (*query)());
HeldKeys GetHeldKeys();

// How a change of the selected marks reaches the marks of later impositions
// that continue them: Montaz::GetSelectedMarkLinks and
// Montaz::UpdateLinkedMarks of the editing code, handed down at start.
// Until then linked marks are left as they are.
struct MarkLinkServices
{
    void (*collectSelectedMarkLinks)(Montaz& imposition, OwningArray<CustomLinked>& out) = nullptr;
    void (*updateLinkedMarks)(Montaz& imposition, const OwningArray<CustomLinked>& links) = nullptr;
};

void SetMarkLinkServices(const MarkLinkServices& services);
void CollectMarkLinks(Montaz& imposition, OwningArray<CustomLinked>& links);
void UpdateMarkLinks(Montaz& imposition, const OwningArray<CustomLinked>& links);

// The mark's size cannot be edited at the placement: a rectangle sized to
// its frame, or a barcode without a symbol, with an empty symbol, or at a
// placement that is not where it stands.
bool IsMarkSizeFixedAt(const CustomMark& mark, int placement);

// The CMYK and spot colour dialog of the mark palettes, and the job's colour
// list that a chosen colour joins. The windows hand them down at start;
// until then the dialog ids change nothing.
struct MarkColourServices
{
    // Shows the dialog with the job's colours at the mouse; true for OK with
    // the chosen colour in colour. listChanged: the dialog added or changed
    // a spot colour of the job's list (kept also after Cancel), which is a
    // change of the document of its own.
    bool (*chooseColour)(DataProstredi* document, const wxString& title, Barva& colour,
                         bool* listChanged) = nullptr;
    // Registers the colour in the job's colour list and rebuilds the job's
    // colour lists.
    void (*addJobColour)(DataProstredi* document, const Barva& colour) = nullptr;
};

void SetMarkColourServices(const MarkColourServices& services);
MarkColourServices GetMarkColourServices();

// The ids of the custom marks that Krizky::ExecuteCommand hands on.
bool IsCustomMarkCommandId(int id);
// The ids that run whatever their checked state.
bool IsUnconditionalCustomMarkId(int id);

bool ExecuteCustomMarkCommand(Krizky& marks, int32_t threadId, int id, bool value,
                              wxString& undoText, DataProstredi* document, Montaz& imposition);
// Sets known false for ids that are not custom-mark ids.
bool GetCustomMarkCheck(const Krizky& marks, int id, bool& known);

// The values of custom-mark fields by id (CustomMarkValues.cpp); known
// false for ids that are not custom-mark values.
double GetCustomMarkDouble(const Krizky& marks, int id, bool* valid, bool& known);
bool SetCustomMarkDouble(Krizky& marks, int32_t threadId, int id, double value,
                         DataProstredi* document, Montaz& imposition, bool& known);
bool GetCustomMarkInt(const Krizky& marks, int id, int* out, bool& known);
bool SetCustomMarkInt(Krizky& marks, int32_t threadId, int id, int value, Montaz& imposition,
                      bool& known);
bool GetCustomMarkText(const Krizky& marks, int id, wxString& out, const Montaz* imposition,
                       bool& known);
bool SetCustomMarkText(Krizky& marks, int32_t threadId, int id, const wxString& text,
                       Montaz* imposition, bool& known);

// Watches the custom marks and the marks switches over one edit. Finish
// gives every mark that changed its changed flag and answers whether
// anything changed: marks added, removed, reordered, or any setting,
// position, name, layer or background flag of a mark.
class MarkChangeWatch
{
public:
    explicit MarkChangeWatch(Krizky& marks);
    MarkChangeWatch(const MarkChangeWatch&) = delete;
    MarkChangeWatch& operator=(const MarkChangeWatch&) = delete;
    ~MarkChangeWatch();

    bool Finish();

private:
    struct Snapshot;
    Krizky& marks;
    std::unique_ptr<Snapshot> before;
};
