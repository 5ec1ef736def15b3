#pragma once
// The engine on the viewer's function tables: host documents, the
// read-document cache, the list of host documents with unsaved changes and
// the notifications that keep it, the export retry, and showing files in
// the viewer. Host thread only.

#include "AcroColor.h"
#include "DataCopyCos.h"
#include "HostFontRegistry.h"
#include "MarkTextLayout.h"
#include "FileEnumCos.h"
#include "PdfFunc.h"

#include "hostsdk/HostCoreTables.h"
#include "hostsdk/HostPdfTables.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>

class CSkupMont;
class RadekArray;
class TextAttrArray;

class AcroFunc : public PdfFunc
{
public:
    // Source documents read by path are kept open up to this many.
    static constexpr size_t ReadDocumentLimit = 30;

    AcroFunc();
    ~AcroFunc() override;

    wxString GetDocumentPath(HostDocument document) override;
    void RefreshModifiedDocuments() override;
    void CloseQueuedDocuments() override;
    bool ConsumeRetry() override;
    bool HasRetry() override { return retriesLeft > 0; }
    void QuitHost() override;
    void CloseHostDocument(HostDocument document) override;
    HostDocument OpenHostDocument(const wxString& path, int32_t requestor) override;
    void TrackPdfVersion(HostDocument document) override;
    HostDocument GetActiveHostDocument(int32_t requestor) override;
    void RegisterChangeNotifications() override;
    int32_t GetPageCount(HostDocument document) override;
    void MakeUniqueDocumentName(wxString& name) override;
    void ShowInHost(CommandData& command) override;
    void ActivateHostWindow(CommandData& command) override;
    void DiscardOutput() override;

    // The output document and its sheet pages (AcroFuncOutput.cpp).
    void StartOutputDocument(CommandData& command) override;
    void AddSheetPage(CommandData& command, bool* done) override;
    bool SaveOutput(CommandData& command, bool* done) override;
    void CloseSheet(bool& noSheet) override { CloseSheet(noSheet, outputRequestor); }
    // Writes the open sheet page into the output; noSheet tells that none
    // was open.
    void CloseSheet(bool& noSheet, int32_t requestor);
    void CleanupAfterFailure(CommandData* command) override;
    // The sheet correction of the new sheet page, about the centre of the
    // sheet media box.
    void SetupSheetTransform(const SheetExportSetting& setting, int unit);
    // Lets go of the open sheet page without writing it: its clip, held
    // edit object, content and page.
    void ReleaseOpenSheet();

    // Fonts of mark texts (AcroFuncFonts.cpp) and the host font lookup
    // (AcroFuncFontLookup.cpp).
    void NewScratchFontDocument(std::unique_ptr<PoDoFo::PdfMemDocument>& document) override;
    // At unload, once no thread draws any more: the output's host fonts and
    // the measuring fonts of the scratch document go (AcroFuncUnload.cpp).
    void ReleaseScratchFonts();
    void ReleaseEditObject() override;
    void ListHostSystemFaces(CommandData& command) override;
    bool UseWinAnsiEncoding() override { return false; }
    void* FindFont(PoDoFo::PdfMemDocument* document, const wxString& face, bool& bold, bool& italic, void* unused,
                   wxArrayString& triedNames, std::vector<void*>& rejectedFonts) override;
    // The host font object of a mark-text face and style, made and
    // registered on first use, with its measuring font; null after a
    // message for the requestor.
    hostsdk::PDEFont GetMarkFont(const wxString& face, bool bold, bool italic, bool singleByte,
                                 PoDoFo::PdfFont** measuringFont, int32_t requestor);
    hostsdk::PDSysFont MatchSystemFont(PoDoFo::PdfMemDocument* document, wxString& name, bool& bold, bool& italic,
                                       std::string& nameAtom, wxString& foundName, bool singleByte,
                                       const wxString& requestedFace, wxArrayString& triedNames,
                                       std::vector<void*>& rejectedFonts);
    hostsdk::PDSysFont TryNameVariants(PoDoFo::PdfMemDocument& document, wxString& candidate, bool& bold,
                                       bool& italic, std::string& nameAtom, const wxString& requestedFace,
                                       wxArrayString& triedNames, std::vector<void*>& rejectedFonts);
    hostsdk::PDSysFont TryStyleNames(PoDoFo::PdfMemDocument& document, const wxString& family, bool& bold,
                                     bool& italic, std::string& nameAtom, const wxString& requestedFace,
                                     wxArrayString& triedNames, std::vector<void*>& rejectedFonts);
    hostsdk::PDSysFont TryFamilyAndStyle(PoDoFo::PdfMemDocument& document, const wxString& family,
                                         const wxString& style, std::string& nameAtom, bool bold, bool italic,
                                         const wxString& requestedFace, wxArrayString& triedNames,
                                         std::vector<void*>& rejectedFonts);
    hostsdk::PDSysFont TrySystemFontName(PoDoFo::PdfMemDocument& document, const std::string& text,
                                         wxArrayString& triedNames, std::vector<void*>& rejectedFonts, bool bold,
                                         bool italic, const wxString& requestedFace);
    bool CheckSystemFont(PoDoFo::PdfMemDocument& document, hostsdk::PDSysFont font, bool bold, bool italic,
                         const wxString& candidate, const wxString& requestedFace);

    // The host font objects of the output document being built.
    HostFontRegistry fontRegistry;
    // Where measuring fonts are made; its fonts live while the registry
    // points at them.
    ScratchDocument scratchDocument;
    // The text element of the mark-text line being written; null when none.
    hostsdk::PDEText heldTextObject = nullptr;

    // Mark texts (AcroFuncMarkText.cpp). DrawMarkText is DrawMark's branch
    // for texts; the layout fills the lines and the running text state that
    // the writing then reads. The box is in points, y upwards; an extra
    // matrix (a barcode's frame) replaces the sheet correction.
    void DrawMarkText(CommandData& command);
    bool LayOutMarkText(RadekArray& lines, TextAttrArray& formats, int unit, int turns, const wxString& text,
                        const MarkTextBox& box, int placement, bool mirrored, double maxWidth, double lineSpacing,
                        int32_t requestor, double angle, bool centred, const TextAffine* extra);
    void EmitMarkText(const RadekArray& lines, CSkupMont* colourContext, const wxString& text, int lineAlignment,
                      int32_t requestor, const TextAttrArray* formats, int lineWidthUnit, const TextAffine* extra,
                      bool clipToSheet, bool outlineFirst, const wxString& layerName);
    // The running text state between the layout and the writing of a text.
    struct MarkTextState
    {
        TextAffine block;
        TextAffine textMatrix;
        TextAffine lineStart;
        double size = 10.0;
        double widest = 0.0;
        bool restartFromMatrix = false;
    } markText;

    // Page boxes, rotation and inks of a source page, and the PDF test
    // (AcroFuncPages.cpp).
    int32_t GetPageBoxes(int32_t requestor, HostDocument document, int32_t pageIndex, int32_t unit,
                         PageBoxes& boxes) override;
    bool TestPdfFile(const wxString& path, int32_t& permission) override;
    // Previews of source pages (AcroFuncPreview.cpp): result in boolA.
    void RenderPreview(CommandData& command) override;

    // The output's colour spaces and the graphic states of marks
    // (AcroFuncColour.cpp). A null colour is no colour.
    void CollectPageSpotColours(HostDocument document, int32_t page, Barvy& colours) override;
    hostsdk::CosObj MakeTintTransform(const Barva& colour);
    hostsdk::CosObj MakeRegistrationTintTransform();
    void BuildSpotColourSpace(hostsdk::PDEColorSpec& spec, CSkupMont* colourContext, bool& ok, const Barva* colour);
    void ProcessColourSpec(hostsdk::PDEColorSpec& spec, const Barva* colour);
    hostsdk::PDEExtGState GetOverprintState(bool fill, bool stroke);
    void ReleaseOverprintStates();
    // The graphic state of one element; width in 16.16 fixed points. The
    // colour spaces and the extended graphic state stay owned by the engine.
    void BuildGraphicState(hostsdk::PDEGraphicState& gs, CSkupMont* colourContext, bool& ok, hostsdk::Fixed width,
                           const Barva* stroke, const Barva* fill);
    hostsdk::CosDoc OutputCosDoc() const;

    // Colours of source pages (AcroFuncSourceColours.cpp).
    Barvy GetPageColours(HostDocument document, int32_t page) override;
    void AddSeparationEquivalents(HostDocument document, int32_t page, Barvy& colours);
    void CopySourceSeparation(HostDocument document, int32_t pageNumber, const wxString& colorant,
                              const wxString& sourcePath);
    void ReadPageColours(const wxString& path, int32_t page, const CommandRect& region, int32_t unit,
                         int32_t requestor) override;

    // The output's spot-colour spaces by ink, and its overprint states (fill
    // only, stroke only, both).
    AcroColor hostColours;
    hostsdk::PDEExtGState overprintStates[3] = {nullptr, nullptr, nullptr};

    void UnregisterChangeNotifications();
    // A source document for reading resources, colours and metadata, kept
    // in the read-document cache; a requestor below 0 records no error.
    HostDocument GetHostDocument(const wxString& path, int32_t requestor);
    size_t GetReadDocumentCount() const { return readPaths.size(); }
    // A saved export's output and sources wait until the export has been
    // reported: freeing their objects is about a seventh of a light
    // export's work, and neither the report nor the job needs it done.
    // They are closed at the engine's next rest (the idle tail), at the
    // next export's start, with the read-document cache and at the end.
    void CloseFinishedDocuments();
    size_t GetFinishedDocumentCount() const { return finishedDocuments.size(); }

    // The path of the file behind a host document; empty for none.
    static wxString HostDocumentPath(hostsdk::Document document);
    // The view showing the file, or null.
    static hostsdk::View FindOpenHostView(const wxString& path);
    // The name made unique among the titles (compared without case).
    static wxString UniqueNameAmong(const wxString& name, const wxArrayString& titles);

    // The output document being built (null between exports).
    hostsdk::Document outputDocument = nullptr;
    // The sheet page being built, its content and the clip of its content
    // rectangle; null between sheets.
    hostsdk::PDPage currentPage = nullptr;
    hostsdk::PDEContent currentContent = nullptr;
    hostsdk::PDEClip sheetClip = nullptr;
    // The current sheet's correction (identity when off) and its media box
    // (left 0, bottom 0, right the width, top the height).
    hostsdk::FixedMatrix SheetCorrectionMatrix;
    bool sheetCorrectionOn = false;
    hostsdk::FixedRect sheetMediaBox;
    hostsdk::Fixed PageHeightFixed = 0;
    // The requestor of the export that built the output.
    int32_t outputRequestor = 0;
    // A sheet of this output had its trim box beyond its media box; the
    // warning is given once an output.
    bool sheetBoxesWarned = false;
    // The metadata job's view of the viewer's documents.
    std::shared_ptr<class HostXmpDocuments> xmpDocuments;

    // The output document's membership object of a layer, made with its
    // group on first use; null for an empty name.
    hostsdk::PDOCMD GetLayerMembership(const wxString& layerName);
    // Replaces the element by a layer container holding it (the element's
    // own reference is released); without a layer the element stays.
    void PutInLayer(hostsdk::PDEElement& element, const wxString& layerName);
    // The layer container holding the element, or the element itself
    // without a layer; the element's own reference is kept.
    hostsdk::PDEElement WrapInLayer(hostsdk::PDEElement element, const wxString& layerName);

    // Layers of the output document by name (exact comparison).
    std::unordered_map<wxString, hostsdk::PDOCMD, wxStringHash, wxStringEqual> layerMap{193};
    // Copies source objects into the output document.
    DataCopyCos copier;

    // A barcode mark (AcroFuncBarcode.cpp): the command's shape list placed
    // at p (document unit, y upwards) with its background and bars; a list
    // without its symbol size or with an incomplete hexagon is refused with
    // a host error before anything is drawn.
    void DrawBarcodeMark(CSkupMont* colourContext, const CommandPoint& p, const Barva* lineColour,
                         const Barva* fillColour, int32_t unit, CommandData& command);
    // One human-readable text of a barcode, in the symbol's frame (points,
    // the sheet correction included).
    void DrawBarcodeText(CSkupMont* colourContext, const struct BarcodeShape& item, double symbolHeight,
                         const Barva& colour, const struct PlaceMatrix& frame, CommandData& command);

    // Printer's and custom marks drawn as paths (AcroFuncMarks.cpp). Lengths
    // in the command's unit, y from the sheet's top edge unless a member
    // says otherwise; a null or none colour switches its role off.
    void DrawMark(CommandData& command) override;
    using PdfFunc::AddFilledPath;
    // Fills the closed polygon x0, y0, x1, y1, ... (unit, y upwards from
    // the bottom of the page).
    void AddFilledPath(CSkupMont* colourContext, const std::vector<double>& points, int unit,
                       const Barva* colour, const wxString& layerName);
    hostsdk::PDEPath BuildMarkLine(CSkupMont* colourContext, int kind, double x, double y, double length,
                                   double width, double angle, const Barva* colour, int unit, int widthUnit,
                                   bool mirrored);
    hostsdk::PDEPath BuildMarkRectangle(CSkupMont* colourContext, int kind, double x, double y, double w,
                                        double h, double lineWidth, double angle, const Barva* stroke,
                                        const Barva* fill, int unit, int widthUnit, bool mirrored);
    hostsdk::PDEPath BuildMarkEllipse(CSkupMont* colourContext, int kind, double x, double y, double w, double h,
                                      double lineWidth, double angle, const Barva* stroke, const Barva* fill,
                                      int unit, int widthUnit, bool mirrored);
    // clipRects: the clip box first, then the areas cut out of it; null for
    // none.
    void DrawRegistrationMark(CSkupMont* colourContext, int kind, double x, double y, double w, double h,
                              double width, const Barva* colour, const Barva* margin, int unit, int widthUnit,
                              bool clipToSheet, const std::vector<CommandRect>* clipRects,
                              const wxString& layerName);
    // Gives the element its clip (none for null), puts it into its layer and
    // appends it to the sheet's content; element becomes the container.
    void PlaceMarkElement(hostsdk::PDEElement& element, hostsdk::PDEClip clip, const wxString& layerName);

    // Source pages and images placed on the sheet (AcroFuncPlace.cpp).
    void PlaceOnSheet(CommandData& command) override;
    // The page as a form object of the output with its resources, imported
    // once per output and box; true when it came from the page cache. Both
    // outputs stay null when nothing could be made.
    bool ImportPageAsForm(const wxString& path, int32_t page, hostsdk::PDPage hostPage, DataCopyCos& copier,
                          hostsdk::CosObj& form, hostsdk::CosObj& resources, int32_t requestor,
                          const FRect& box, int unit);
    // The key's value in the dictionary or its nearest ancestor by "Parent";
    // the null object when none has it.
    static hostsdk::CosObj GetInheritedAttribute(hostsdk::CosObj dictionary, const char* key);
    // Records the groups' current states as the output's initial states.
    void StoreLayerStates(const hostsdk::PDOCG* groups, int32_t count);
    // Pages once copied element by element; kept for the engine's life.
    FileEnumCos pagesCopiedElementwise;

private:
    // A host path from a file path; null when the viewer makes none.
    static hostsdk::PathName MakeHostPath(const wxString& path);

    // The read-document cache: path, document, and whether the document
    // needed saving when it was opened.
    wxArrayString readPaths;
    std::vector<hostsdk::Document> readDocuments;
    std::vector<int32_t> readNeedsSave;
    // A saved export's documents waiting to be closed: its output or one of
    // its sources.
    struct FinishedDocument
    {
        hostsdk::Document document = nullptr;
        bool output = false;
    };
    std::vector<FinishedDocument> finishedDocuments;
    // Moves the read-document cache's documents to the finished ones.
    void PutAsideReadDocuments();
    // Page contents changed (34), pages changed (24), document notice (108).
    hostsdk::Callback changeCallbacks[3] = {nullptr, nullptr, nullptr};
};

// Adds the ellipse of w by h about the centre (unit, y upwards) to the path
// as four Bezier quarters, closed.
void AddEllipseCurves(hostsdk::PDEPath path, double cx, double cy, double w, double h, int unit);

// The last viewer window brought forward; the GUI thread raises it.
extern std::atomic<uintptr_t> hostWindowHandle;
