#pragma once

class CProstredi;
class DataProstredi;

// What loading and resizing an imposition ask of the controller and its
// main window: the "Cross" preference, switching on the layout palette's
// advanced order controls, and the message for a grid that is too large.
// They live above this library, so the controller hands its entry points
// down at start. Until then, and for a document without a controller or a
// worker's copy, the answers are those of a batch job: the imposition keeps
// its own cross-fold flag, the palette is left alone and no message shows.
struct MontazFileServices
{
    // The "Cross" preference of the controller's settings.
    bool (*getCrossPreference)(const CProstredi* controller) = nullptr;
    // Switches the show-advanced option of the layout palette on and lets
    // the main window's layout palette, when it exists and is not closing,
    // choose its controls again.
    void (*showAdvancedLayout)(CProstredi* controller) = nullptr;
    // Tells the user that the positions could not be placed ("MSG/POSERROR");
    // only called for a controller with a main window.
    void (*showPositionError)(CProstredi* controller) = nullptr;
};

// Replaces every entry point at once; a default-constructed record removes
// them.
void SetMontazFileServices(const MontazFileServices& services);

// The preference for a document, or fallback when it cannot be asked.
bool GetCrossPreference(const DataProstredi* document, bool fallback);
// True when the option was switched on.
bool ShowAdvancedLayout(DataProstredi* document);
// True when a message was shown.
bool ShowPositionError(DataProstredi* document);
