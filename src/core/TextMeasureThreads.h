#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

// Measures many one-line texts at once - a page of a long list, each value
// new - sharing the work between the calling thread and a few worker threads.
// Shaping text is the dearest part of fitting such a list, and a page's
// values are measured independently of each other.
//
// Every size is what KeptTextLayouts::MeasureOnce gives on the same device
// context: the calling thread measures its share exactly so, and each worker
// lays its share out with Pango on a font map and context of its own (Pango
// objects belong to the thread that made them), set up as the device
// context's Cairo context sets up the toolkit's layouts: the same font
// description and font scaling, the same font options of surface and
// context, the same turn and scale, the same resolution.
//
// The workers are started on the first call and end with the object. One
// thread calls at a time (the GUI thread).
class TextMeasureThreads
{
public:
    // At most this many workers, fewer on a machine with fewer cores.
    explicit TextMeasureThreads(unsigned maxWorkers = 3);
    ~TextMeasureThreads();
    TextMeasureThreads(const TextMeasureThreads&) = delete;
    TextMeasureThreads& operator=(const TextMeasureThreads&) = delete;

    // sizes[i] = KeptTextLayouts::OfThisThread().MeasureOnce(dc, *texts[i])
    // in the dc's current font, for every text. Where the workers cannot lay
    // out as the dc does (a context not drawn by Cairo, an underlined or
    // struck-through font) the calling thread measures every text itself.
    void MeasureOnce(wxDC& dc, const std::vector<const wxString*>& texts,
                     std::vector<wxSize>& sizes);

    // For tests: the calling thread leaves every text the workers can take
    // to them (it still measures all where no worker runs), so that what the
    // workers measure is checked whatever the machine's load; otherwise the
    // caller may well finish a page before a worker wakes.
    void LeaveTextsToWorkers(bool leave);

    unsigned GetWorkerCount() const;
    // How many texts the workers measured since the object was made (the
    // rest the calling thread measured).
    std::size_t GetWorkerMeasuredCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
