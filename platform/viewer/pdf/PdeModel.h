#pragma once
// The element tree of page content: what the PDFEdit tables build and the
// content writer turns into a content stream.

#include "PdfModel.h"

#include <vector>

namespace hostsdk {

struct PDEObjectRec {
    int32_t kind = PDEUnknownType;
    int refs = 1;

    // Elements.
    FixedMatrix matrix;
    PDEObject clip = nullptr;     // referenced
    bool hasGState = false;
    PDEGraphicState gs;           // its colour spaces and ext. state referenced
    PDOCMD ocmd = nullptr;

    // Paths.
    std::vector<Fixed> pathData;
    uint32_t paintOp = 0;

    // Clips and contents: referenced elements in order.
    std::vector<PDEObject> children;

    // Forms, images, extended graphic states: the object in its document.
    CosDocRec* cosDoc = nullptr;
    QPDFObjectHandle cos;
    QPDFObjectHandle resources; // forms
    PDEObject smask = nullptr;  // images, referenced

    // Containers.
    std::string tag;
    QPDFObjectHandle properties;
    PDEObject content = nullptr; // referenced

    // Colour spaces: the value written into resources (a name for device
    // spaces), its family and number of components.
    QPDFObjectHandle space;
    std::string family;
    int32_t comps = 0;

    // Pass-through: the page's former contents and resources.
    std::vector<QPDFObjectHandle> oldContents;
    QPDFObjectHandle oldResources;
};

} // namespace hostsdk

namespace viewerpdf {

hostsdk::PDEObject NewPde(int32_t kind);
void AcquirePde(hostsdk::PDEObject obj);
void ReleasePde(hostsdk::PDEObject obj);
hostsdk::PDEObjectRec& PdeRef(hostsdk::PDEObject obj, int32_t kind);
bool IsElementKind(int32_t kind);

// Writes a content object into a page: its content stream (or streams, when
// the page's former content is kept) and its resources.
void WriteContentToPage(hostsdk::PDPageRec& page, hostsdk::PDEObjectRec& content);

// Number formatting of content streams: the C locale, at most five decimals.
std::string FormatNumber(double value);
std::string FormatFixed(hostsdk::Fixed value);

} // namespace viewerpdf
