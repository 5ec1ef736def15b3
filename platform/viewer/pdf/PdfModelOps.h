/*
 * Free functions over the handles of PdfModel.h. Inks and resources are gathered first and then
 * passed one by one to the caller's callback, which ends the run by returning false. Optional
 * content starts from a document or a Cos object: the groups, context and configuration obtained
 * there feed the calls that read or change states. A group's current state is kept in the context,
 * apart from the initial state written in the document.
 */
#pragma once
// The document-table operations kept in files of their own: page geometry
// and inks, resources, the Info dictionary and optional content.

#include "PdfModel.h"

namespace viewerpdf {

using namespace hostsdk;

void PageGetDefaultMatrix(PDPage page, FixedMatrix* matrix);
int32_t PageGetNumAnnots(PDPage page);
void PageDrawContentsToMemory(PDPage page, const FixedMatrix* matrix, const FixedRect* updateRect, int32_t width,
                              int32_t height, int32_t stride, uint8_t* buffer);
bool PageEnumInks(PDPage page, PDPageInkEnumProc proc, void* clientData, bool includeOPI);
bool DocEnumResources(PDDoc doc, int32_t firstPage, int32_t lastPage, const char* category,
                      CosResourceEnumProc proc, void* clientData);
const char* DocGetTrapped(PDDoc doc);
void DocSetTrapped(PDDoc doc, const char* name);
// The result is a malloc block with a closing zero that length does not count.
char* DocGetInfo(PDDoc doc, const char* key, int32_t* length);
void DocSetInfo(PDDoc doc, const char* key, const char* bytes, int32_t length);

bool DocHasOC(PDDoc doc);
// The result is a malloc array closed by a null entry, or null without groups.
PDOCG* DocGetOCGs(PDDoc doc);
int32_t DocGetNumOCGs(PDDoc doc);
PDOCG OCGCreate(PDDoc doc, ASText name);
PDOCG OCGFromCosObj(CosObj dict);
CosObj OCGGetCosObj(PDOCG ocg);
ASText OCGGetName(PDOCG ocg);
void OCGSetIntent(PDOCG ocg, const char* const* intents, int32_t count);
void OCGSetInitialState(PDOCG ocg, PDOCConfig config, bool on);
PDOCContext DocGetOCContext(PDDoc doc);
bool OCGGetCurrentState(PDOCG ocg, PDOCContext context);
void OCGSetCurrentState(PDOCG ocg, PDOCContext context, bool on);
PDOCConfig DocGetOCConfig(PDDoc doc);
CosObj OCConfigGetOCGOrder(PDOCConfig config);
void OCConfigSetOCGOrder(PDOCConfig config, CosObj order);
void OCConfigSetInitState(PDOCConfig config, bool replace, const PDOCG* on, const PDOCG* off);
PDOCMD OCMDCreate(PDDoc doc, const PDOCG* ocgs, int32_t count, int32_t policy);
CosObj OCMDGetCosObj(PDOCMD ocmd);

} // namespace viewerpdf
