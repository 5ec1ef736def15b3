#pragma once
// Pages travel by drag and drop: out of a page strip onto a position of the
// canvas, from one canvas position onto another, and within a page strip.
// A dragged page is one "wxStrana" record; files dragged in from the
// desktop come as file names beside it. This header holds the record, the
// two drop targets (the canvas's and a page strip window's) and the
// in-place page-number editor the canvas opens over a position.
//
// The record is 12 bytes, little-endian: the page index in its page list
// (int32, -1 none), the page list's id (int32, -1 none), the source (one
// byte: 1 out of a canvas position, 0 out of a page strip) and three bytes
// of zeros.
//
// A drag starts from the record of its page, for example out of a canvas
// position (whose index and side the canvas keeps for the drop):
//   wxStranaObject page(canvas);
//   const auto record = wxStranaObject::MakeRecord(pageIndex, groupId, true);
//   page.SetData(record.size(), record.data());
//   canvas->SetPageDragSource(positionIndex, back);
//   wxDropSource(page, canvas).DoDragDrop(wxDrag_CopyOnly);

#include "wxTextVstup.h"

#include <array>
#include <cstdint>

#include <wx/dataobj.h>
#include <wx/dnd.h>

class wxPlocha;

// The page of one drag.
class wxStranaObject : public wxDataObjectSimple
{
public:
    static constexpr std::size_t RecordSize = 12;
    // The bytes a reader needs; a shorter block is refused.
    static constexpr std::size_t MinimumRecord = 9;
    using Record = std::array<unsigned char, RecordSize>;

    // The clipboard format of the record, registered under "wxStrana".
    static wxDataFormat Format();
    // The bytes of one record (the unused three are zeros).
    static Record MakeRecord(int32_t page, int32_t group, bool fromCanvas);

    explicit wxStranaObject(wxWindow* source, const wxDataFormat& format = Format());

    size_t GetDataSize() const override { return RecordSize; }
    bool GetDataHere(void* buf) const override;
    // Reads the first 9 bytes; false (members untouched) for a block that
    // is shorter.
    bool SetData(size_t len, const void* buf) override;

    int32_t GetPage() const { return m_page; }
    int32_t GetGroup() const { return m_group; }
    // True when the page was dragged out of a canvas position.
    bool IsFromCanvas() const { return m_source == 1; }
    wxWindow* GetSourceWindow() const { return m_sourceWindow; }
    // Back to "no page", before the next drag reaches the target.
    void Clear();

private:
    int32_t m_page = -1;
    int32_t m_group = -1;
    uint8_t m_source = 0;
    wxWindow* m_sourceWindow = nullptr;
};

// The data a page drag offers and a drop target accepts: the page record
// first, the file names second. The parts stay owned by the composite.
class PageDragData : public wxDataObjectComposite
{
public:
    explicit PageDragData(wxWindow* source);
    wxStranaObject& GetPageData() { return *m_page; }
    wxFileDataObject& GetFileData() { return *m_files; }
    // What the last fetched data was.
    bool ReceivedPage() const { return GetReceivedFormat() == wxStranaObject::Format(); }
    bool ReceivedFiles() const { return GetReceivedFormat() == wxDataFormat(wxDF_FILENAME); }

private:
    wxStranaObject* m_page;
    wxFileDataObject* m_files;
};

// The canvas's drop target: page records and file names dropped on the
// sheet. The canvas answers drags over it and carries out the drops.
class wxPlochaTarget : public wxDropTarget
{
public:
    explicit wxPlochaTarget(wxPlocha* canvas);

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
    void OnLeave() override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult suggested) override;

    PageDragData& GetDragData() { return *m_data; }

private:
    // A drag of file names (known by the offered formats).
    bool IsFileDrag();

    wxPlocha* m_canvas;
    // Owned by the base class.
    PageDragData* m_data;
};

// What a page strip window (the thumbnail list or the palette around it)
// does with a drag over it and with the drops. Points are in the window's
// client coordinates; moved is false while the pointer has not left the
// point where the drag was first seen.
class PageDropWindow
{
public:
    virtual ~PageDropWindow() = default;
    virtual wxDragResult PageDragOver(const wxPoint& point, bool moved) = 0;
    virtual void DropPage(const wxPoint& point, wxStranaObject& data) = 0;
    virtual void DropFiles(const wxPoint& point, const wxArrayString& files) = 0;
};

// The drop target of a page strip window. A drag that begins in the window
// itself must not drop a page onto the place it was taken from: the first
// point of each drag is kept, and a page dropped there does nothing.
class wxStranaTarget : public wxDropTarget
{
public:
    // The window should be a PageDropWindow; any other refuses every drag.
    explicit wxStranaTarget(wxWindow* window);

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
    void OnLeave() override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult suggested) override;

    PageDragData& GetDragData() { return *m_data; }
    bool HasMoved() const { return m_moved; }

private:
    // The guard belongs to one drag: the next drag starts it again.
    void ResetGuard();

    wxWindow* m_window;
    PageDragData* m_data;
    bool m_firstOver = true;
    bool m_moved = false;
    wxPoint m_startPoint;
};

// The in-place page-number editor over a canvas position. It shows the
// page number of the position side (prefixed with the page list's letter
// when the imposition takes pages from several files) and hands the typed
// text back as a page entry for one position side: kind 0, the position's
// index as the value and the side as the flag, under the id of the
// canvas's editor, 7362. The controller's entry of typed layout values
// reads that record.
class wxStranaVstup : public wxTextVstup
{
public:
    // The kind of a typed page for one position side.
    static constexpr int PageEntryKind = 0;

    wxStranaVstup(wxWindow* parent, int reserved, const wxPoint& pos, int group, int number,
                  int positionIndex, bool back);

    // "B12" for group 1 and number 12, "7" for group -1; empty for a number
    // below 1.
    static wxString FormatNumber(int group, int number);
};
