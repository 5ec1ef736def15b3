#pragma once

#include "CommandData.h"
#include "PdfiumLibrary.h"

#include <cstdint>
#include <memory>

#include <wx/string.h>

namespace PoDoFo
{
class PdfError;
class PdfMemDocument;
} // namespace PoDoFo

class PdfFunc;

// Gives a PoDoFo document back to the engine that loaded it.
struct PoDoFoDocumentDeleter
{
    PdfFunc* engine = nullptr;
    void operator()(PoDoFo::PdfMemDocument* document) const;
};
using PoDoFoDocument = std::unique_ptr<PoDoFo::PdfMemDocument, PoDoFoDocumentDeleter>;

// The PDF engine. Every operation runs on the engine's thread, reached only
// through queued commands. This holds the previews and the PoDoFo loader;
// the host-backed engine derives from it and overrides what it does itself.
class PdfFunc
{
public:
    PdfFunc();
    PdfFunc(const PdfFunc&) = delete;
    PdfFunc& operator=(const PdfFunc&) = delete;
    virtual ~PdfFunc();

    // The handler of a preview command: an image file is drawn here, a PDF
    // page goes to RenderPreview. Always clears the preview record's busy
    // mark last and, for the interactive user, posts event 2222 with the
    // request id and the result.
    void RunPreview(CommandData& command);

    // Renders one PDF page with PDFium into the command's preview record;
    // the result (a picture was produced) goes to the command's boolA.
    virtual void RenderPreview(CommandData& command);

    // A new PoDoFo document loaded from the path, or null after a
    // read-error message for the requestor. It goes back to this engine's
    // DeleteObject when the caller lets it go, on every path out.
    virtual PoDoFoDocument LoadWithPoDoFo(const wxString& path, int32_t requestor);
    // Deletes what LoadWithPoDoFo returned; null is ignored.
    virtual void DeleteObject(PoDoFo::PdfMemDocument* object);

    // Closes every document the engine opened (the engine shut-down command
    // and the idle procedure's tail). Nothing stays open here between calls.
    virtual void CloseAllDocuments() {}

    // The PDFium library, loaded from GetPdfiumFolder at first use; null
    // when it cannot be used, with the reason in GetPdfiumError.
    const PdfiumLibrary* GetPdfium();
    wxString GetPdfiumError() const;

private:
    bool RenderPdfPage(CommandData& command, class prewBMP& record);
    bool PreviewImage(CommandData& command, class prewBMP& record);

    std::unique_ptr<PdfiumLibrary> pdfium;
};

// The block reader handed to PDFium's custom file access. The stream is a
// wxInputStream; 1 when exactly size bytes were read at the position, else
// 0 (no stream, a stream in error, a failed seek, a short read).
int ReadFileBlock(void* stream, unsigned long position, unsigned char* buffer, unsigned long size);

// True when an information text along the error's call stack mentions
// encryption ("Encrypt" or "encrypt").
bool IsEncryptionError(const PoDoFo::PdfError& error);
