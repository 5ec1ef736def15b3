#pragma once
// The colour spaces of the output document, one per ink, and what reads the
// spot colours of source pages: the client record of a colour-space
// enumeration and the readers of tint transforms. Host thread only; every
// host call runs inside the caller's host exception frame.

#include "Barva.h"

#include "hostsdk/HostPdfTables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class Barvy;
class DataCopyCos;

// The output document's spot-colour spaces by ink name (compared with
// case). The first definition of an ink stays for the rest of the output;
// the cache holds one reference to each space and releases them all on
// Clear and when it is destroyed.
class AcroColor
{
public:
    AcroColor() = default;
    AcroColor(const AcroColor&) = delete;
    AcroColor& operator=(const AcroColor&) = delete;
    virtual ~AcroColor();

    // The space of an ink, or null.
    hostsdk::PDEColorSpace Find(const wxString& name) const;
    // Adds a Separation array's ink, copied whole into the document, unless
    // the ink is known.
    void AddFromCosArray(hostsdk::CosObj separation, hostsdk::CosDoc document);
    // Adds the space under the name, taking over its reference; a known
    // name keeps its space and the new one is released.
    void Add(hostsdk::PDEColorSpace space, const wxString& name);
    // The DeviceCMYK space that process colours and made Separations share;
    // made on first use, released with the cache.
    hostsdk::PDEColorSpace DeviceCmyk();
    // Releases every space and forgets every ink.
    void Clear();
    size_t GetCount() const { return names.size(); }

    wxArrayString names;
    std::vector<hostsdk::PDEColorSpace> spaces;

private:
    hostsdk::PDEColorSpace deviceCmyk = nullptr;
};

// True when the object is a Separation colour space: an array of at least
// two elements, the name "Separation" and a name (the colorant).
bool IsSeparationArray(hostsdk::CosObj object);
// The colorant of a Separation array, as text.
wxString SeparationColorant(hostsdk::CosObj separation);

// The client record of one enumeration of a page's colour-space resources:
// either it completes a colour list with the CMYK equivalents of the page's
// spot inks (collect mode), or it copies the Separation space of one
// colorant into the output (copy mode).
class FindPdfColor
{
public:
    virtual ~FindPdfColor() = default;

    AcroColor* hostColours = nullptr;
    Barvy* colours = nullptr;
    wxString colorant;
    DataCopyCos* copier = nullptr;
    int sourceIndex = -1;
    bool copyMode = false;
};

// The viewer's ink enumeration callback: adds the ink to the colour list
// (the client data, a Barvy) under its colorant name with its display
// colour. Always goes on.
bool AddPageInk(const hostsdk::PDPageInk* ink, void* list);

// The enumeration callback over "ColorSpace" resources; always goes on.
bool OnColourSpaceResource(hostsdk::CosObj resource, hostsdk::CosObj unused, void* record);

// The CMYK equivalent at full tint of a calculator (type 4) tint transform:
// C 0, M 0, Y 0, K 0.5 when it cannot be read or evaluated.
Barva ReadPostScriptTint(hostsdk::CosObj function);
// The CMYK equivalent at full tint of a sampled (type 0) tint transform: the
// last sample; an undefined colour when the function lacks an entry.
Barva ReadSampledTint(hostsdk::CosObj function);
// Sample component `index` of packed big-endian samples of `bits` bits,
// scaled to 0..scale; 0 for an unsupported width or an index outside the
// data.
double ReadSampleComponent(const std::string& data, int64_t index, int bits, double scale);

// A fraction as a host fixed number: v x 65536 + 0.5 truncated toward zero.
hostsdk::Fixed FixedFraction(double value);
