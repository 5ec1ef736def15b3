#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <thread>

class Barva;

// File name of the CMYK output profile (Coated FOGRA39 characterisation)
// inside the profile folder.
extern const wxChar* const CmykProfileFileName;

// Where the CMYK output profile is read from. Until a folder is set, the
// "icc" folder beside the program is used when an application object exists.
// Takes effect at the next creation of the transform.
void SetCmykProfileFolder(const wxString& folder);
wxString GetCmykProfileFolder();

// The screen colour of a colour's effective CMYK (Barva::GetCMYK), converted
// once per distinct ink combination and then served from a process-wide cache.
wxColour GetColourFromCmsCache(const Barva& colour);

// Converts without the cache: through the CMYK profile into sRGB when the
// transform exists, otherwise by a fixed polynomial. Alpha is always 255.
wxColour ConvertCmykToScreen(const Barva& colour);

// Creates the profiles and the transform on the first call; later calls do
// nothing until FreeCmykTransform. A profile that cannot be loaded leaves the
// polynomial in use.
void InitCmykTransform();

// Builds the transform on a thread of its own from construction on, so that
// the first colour a job converts does not wait for the profile to be read
// and the transform to be optimised (a few milliseconds); a conversion that
// comes first waits for it and gets the same colour. The destructor waits for
// the thread.
class CmykTransformWarmUp
{
public:
    CmykTransformWarmUp();
    ~CmykTransformWarmUp();
    CmykTransformWarmUp(const CmykTransformWarmUp&) = delete;
    CmykTransformWarmUp& operator=(const CmykTransformWarmUp&) = delete;

private:
    std::thread worker;
};

// Releases the transform and both profiles; the next conversion tries again.
// Cached colours stay cached.
void FreeCmykTransform();

// True while a transform exists (after a successful InitCmykTransform).
bool IsCmykTransformReady();

// Darkens colours in which black dominates: 1 up to 70 % black, down to 0.7
// for black without other inks.
float BlackDarkeningFactor(float c, float m, float y, float k);

// The hash of a cache key: each component times 255, truncated, one byte each
// (cyan highest).
uint32_t CmykCacheHash(double c, double m, double y, double k);

// Number of distinct ink combinations converted so far.
std::size_t CmykCacheSize();
