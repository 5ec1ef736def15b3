/*
 * Turns matrices into the viewer's fixed numbers and puts page elements into named layers of the
 * output document. PutInLayer swaps an element for the container that WrapInLayer builds round it,
 * and WrapInLayer gets the layer's membership from GetLayerMembership. That makes the layer on
 * first use and keeps it in layerMap, so elements with the same layer name share one.
 */
#include "LayerContainers.h"

#include "AcroFunc.h"
#include "HostTables.h"

#include <cmath>
#include <memory>
#include <string>

using namespace hostsdk;

namespace
{

Fixed ToFixed(double value)
{
    // 1.5 becomes 98304; -32768 is the lowest value accepted, and 32768 is already refused.
    const double scaled = std::round(value * 65536.0);
    // NaN fails both comparisons.
    if (!(scaled >= -2147483648.0 && scaled <= 2147483647.0))
        throw HostError(ErrPdfFixedRange,
                        "matrix value " + std::to_string(value) + " beyond the fixed range");
    return static_cast<Fixed>(scaled);
}

// Gives the host text back on each way out of GetLayerMembership, exceptions included.
struct TextDestroyer
{
    void operator()(HostTextRec* text) const { host::Extra().TextDestroy(text); }
};

} // namespace

FixedMatrix ToHostMatrix(double m11, double m12, double m21, double m22, double tx, double ty)
{
    FixedMatrix matrix;
    matrix.a = ToFixed(m11);
    matrix.b = ToFixed(m12);
    matrix.c = ToFixed(m21);
    matrix.d = ToFixed(m22);
    matrix.h = ToFixed(tx);
    matrix.v = ToFixed(ty);
    return matrix;
}

PDOCMD AcroFunc::GetLayerMembership(const wxString& layerName)
{
    if (layerName.empty())
        return nullptr;
    const auto found = layerMap.find(layerName);
    if (found != layerMap.end())
        return found->second;

    const PDModelTable& model = host::Model();
    const CosTable& cos = host::Cos();
    std::unique_ptr<HostTextRec, TextDestroyer> name(
        host::Extra().TextFromUtf8(host::ToHost(layerName).c_str()));
    PDOCG group = model.OCGCreate(outputDocument, name.get());
    PDOCConfig config = model.DocGetOCConfig(outputDocument);
    model.OCGSetInitialState(group, config, true);
    const char* const intents[] = {"View", "Design"};
    model.OCGSetIntent(group, intents, 2);
    // A configuration without an order array gets one first; the new layer then goes at its end.
    CosObj order = model.OCConfigGetOCGOrder(config);
    if (cos.ObjGetType(order) != CosArray)
    {
        order = cos.NewArray(model.DocGetCosDoc(outputDocument), true, 8);
        model.OCConfigSetOCGOrder(config, order);
    }
    cos.ArrayPut(order, cos.ArrayLength(order), model.OCGGetCosObj(group));
    PDOCMD membership = model.OCMDCreate(outputDocument, &group, 1, PDOCMDAnyOn);
    // Entered last: if a call above throws, no half-made layer is found under this name later.
    layerMap.emplace(layerName, membership);
    return membership;
}

PDEElement AcroFunc::WrapInLayer(PDEElement element, const wxString& layerName)
{
    PDOCMD membership = layerName.empty() ? nullptr : GetLayerMembership(layerName);
    if (!membership)
        return element;
    const PDFEditWriteTable& edit = host::EditWrite();
    PDEContainer container = edit.ContainerCreate("OC", nullptr, true);
    PDEContent content = nullptr;
    try
    {
        content = edit.ContentCreate();
        edit.ContentAddElem(content, PDEBeforeFirst, element);
        edit.ContainerSetContent(container, content);
        edit.ObjectRelease(content);
        // Cleared so that a throw from ElementSetOCMD does not release the content a second time.
        content = nullptr;
        edit.ElementSetOCMD(container, membership);
    }
    catch (...)
    {
        if (content)
            edit.ObjectRelease(content);
        edit.ObjectRelease(container);
        throw;
    }
    return container;
}

void AcroFunc::PutInLayer(PDEElement& element, const wxString& layerName)
{
    PDEElement wrapped = WrapInLayer(element, layerName);
    // The same pointer means nothing was wrapped; releasing it would take away the element the
    // caller still holds.
    if (wrapped == element)
        return;
    // The container replaces the element in the caller's hands, so the caller's reference to the
    // element goes. Had the wrapping thrown, the element would be untouched.
    host::EditWrite().ObjectRelease(element);
    element = wrapped;
}
