#pragma once

class DataProstredi;

// What turning positions asks of the windows above this library: the
// question whether automatic page placement may be switched off ("MSG/
// AUTOFILLOFF", with Yes, Cancel and "do not show again"). The controller
// hands its entry point down at start. Until then, and for a document that
// must not reach its controller (a worker's copy, a batch job), the answer
// is Cancel, so that nothing is switched off without someone agreeing.
struct MontazEditServices
{
    // True for Yes.
    bool (*askAutoFillOff)(DataProstredi* document) = nullptr;
};

// Replaces every entry point at once; a default-constructed record removes
// them.
void SetMontazEditServices(const MontazEditServices& services);

// The user's answer, or false when nobody can be asked.
bool AskAutoFillOff(DataProstredi* document);
