#include "TextMeasureThreads.h"

#include "KeptTextLayouts.h"
#include "ThreadName.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#ifdef __WXGTK3__

#include "CairoTextContext.h"

#include <pango/pangocairo.h>
#include <wx/fontutil.h>

namespace
{

// Texts are handed out in runs of this many, so that the threads share a
// page evenly whatever each text costs.
constexpr std::size_t Run = 16;

struct GObjectUnref
{
    void operator()(void* object) const { g_object_unref(object); }
};
using FontMapHandle = std::unique_ptr<PangoFontMap, GObjectUnref>;
using ContextHandle = std::unique_ptr<PangoContext, GObjectUnref>;
using LayoutHandle = std::unique_ptr<PangoLayout, GObjectUnref>;

struct DescriptionFree
{
    void operator()(PangoFontDescription* description) const
    {
        pango_font_description_free(description);
    }
};
using DescriptionHandle = std::unique_ptr<PangoFontDescription, DescriptionFree>;

struct FontOptionsFree
{
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
using FontOptionsHandle = std::unique_ptr<cairo_font_options_t, FontOptionsFree>;

// What a layout of the toolkit's depends on, taken from a device context on
// the calling thread; the workers only read it.
struct Setup
{
    DescriptionHandle font;
    // The surface's options with the context's own over them, as Pango
    // merges them for a layout made on that context.
    FontOptionsHandle options;
    // The context's turn and scale; Pango leaves out the translation.
    PangoMatrix matrix = PANGO_MATRIX_INIT;
    double resolution = 96.0;

    bool SameAs(const Setup& other) const
    {
        return pango_font_description_equal(font.get(), other.font.get()) &&
               cairo_font_options_equal(options.get(), other.options.get()) &&
               matrix.xx == other.matrix.xx && matrix.xy == other.matrix.xy &&
               matrix.yx == other.matrix.yx && matrix.yy == other.matrix.yy &&
               resolution == other.resolution;
    }
};

// The setup of dc's layouts; null where the workers cannot lay out as the
// dc's measure does.
std::shared_ptr<Setup> SetupOf(wxDC& dc)
{
    const wxFont& font = dc.GetFont();
    cairo_t* cr = font.IsOk() ? CairoOfDc(dc) : nullptr;
    // The toolkit marks underline and strike-through with attributes of
    // its own; those fonts stay with the calling thread.
    if (cr == nullptr || font.GetUnderlined() || font.GetStrikethrough())
        return nullptr;
    auto setup = std::make_shared<Setup>();
    const float scaling = ToolkitFontScaling();
    const wxFont used = scaling == 1.0f ? font : font.Scaled(scaling);
    const wxNativeFontInfo* info = used.GetNativeFontInfo();
    if (info == nullptr || info->description == nullptr)
        return nullptr;
    setup->font.reset(pango_font_description_copy(info->description));
    setup->options.reset(cairo_font_options_create());
    FontOptionsHandle part(cairo_font_options_create());
    cairo_surface_get_font_options(cairo_get_target(cr), part.get());
    cairo_font_options_merge(setup->options.get(), part.get());
    cairo_get_font_options(cr, part.get());
    cairo_font_options_merge(setup->options.get(), part.get());
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    setup->matrix.xx = matrix.xx;
    setup->matrix.yx = matrix.yx;
    setup->matrix.xy = matrix.xy;
    setup->matrix.yy = matrix.yy;
    setup->resolution = pango_cairo_font_map_get_resolution(
        PANGO_CAIRO_FONT_MAP(pango_cairo_font_map_get_default()));
    return setup;
}

bool OneLine(const wxString& text)
{
    return !text.empty() && text.find('\n') == wxString::npos;
}

// A text holds nothing that ends a line or a paragraph, or moves to a tab
// stop: laid out after a line feed it makes one line, as alone.
bool Joinable(const wxString& text)
{
    for (const wxUniChar c : text)
    {
        const wxUniChar::value_type v = c.GetValue();
        if (v < 0x20 || v == 0x7F || v == 0x85 || v == 0x2028 || v == 0x2029)
            return false;
    }
    return true;
}

// One call's texts as the threads share them: the one-line texts as UTF-8
// bytes copied for the workers, and where each one's size goes.
struct Job
{
    std::shared_ptr<const Setup> setup;
    unsigned setupNumber = 0;
    std::string bytes;
    // The bytes of shared text i run from starts[i] to starts[i + 1].
    std::vector<std::size_t> starts;
    // The index into the caller's texts and sizes of shared text i.
    std::vector<std::size_t> indices;
    // Whether shared text i can share a layout with others, one line each.
    std::vector<char> joinable;
    wxSize* sizes = nullptr;
    // The first text no thread has taken yet.
    std::atomic<std::size_t> next{0};
};

// Lays texts out as the toolkit's layouts on the setup's device context
// would: on a font map and context of its own, which belong to the thread
// that made it, made again whenever a job comes with another setup.
class Measurer
{
public:
    Measurer() : fontMap(pango_cairo_font_map_new()) {}

    // Takes runs of the job's texts until none is left; the number of texts
    // it measured.
    std::size_t MeasureShare(Job& job)
    {
        if (laidOutFor != job.setupNumber)
            Apply(*job.setup, job.setupNumber);
        std::size_t measured = 0;
        const std::size_t count = job.indices.size();
        for (std::size_t first = job.next.fetch_add(Run); first < count;
             first = job.next.fetch_add(Run))
        {
            const std::size_t end = std::min(first + Run, count);
            MeasureRun(job, first, end);
            measured += end - first;
        }
        return measured;
    }

private:
    // The texts that make one line each are laid out together, one line a
    // text, which spares a layout for each: a line is itemized, shaped and
    // measured as the same text alone in a layout, and its size in pixels is
    // taken as the layout of that text alone rounds it. The others, and a
    // run whose texts did not come out one line each, are laid out one by
    // one.
    void MeasureRun(Job& job, std::size_t first, std::size_t end)
    {
        joined.clear();
        together.clear();
        for (std::size_t i = first; i < end; ++i)
            if (job.joinable[i])
            {
                if (!together.empty())
                    joined += '\n';
                joined.append(job.bytes, job.starts[i], job.starts[i + 1] - job.starts[i]);
                together.push_back(i);
            }
        bool laidOutTogether = false;
        if (together.size() > 1)
        {
            pango_layout_set_text(layout.get(), joined.data(), static_cast<int>(joined.size()));
            if (pango_layout_get_line_count(layout.get()) == static_cast<int>(together.size()))
            {
                laidOutTogether = true;
                for (std::size_t n = 0; n < together.size(); ++n)
                {
                    PangoLayoutLine* line =
                        pango_layout_get_line_readonly(layout.get(), static_cast<int>(n));
                    PangoRectangle logical;
                    pango_layout_line_get_extents(line, nullptr, &logical);
                    // As a layout of that line alone spans it: from its
                    // left edge to its right, from its top down by its
                    // height.
                    PangoRectangle alone{logical.x, 0, logical.width, logical.height};
                    pango_extents_to_pixels(&alone, nullptr);
                    job.sizes[job.indices[together[n]]] = wxSize(alone.width, alone.height);
                }
            }
        }
        for (std::size_t i = first; i < end; ++i)
        {
            if (laidOutTogether && job.joinable[i])
                continue;
            const std::size_t begin = job.starts[i];
            pango_layout_set_text(layout.get(), job.bytes.data() + begin,
                                  static_cast<int>(job.starts[i + 1] - begin));
            wxSize& size = job.sizes[job.indices[i]];
            pango_layout_get_pixel_size(layout.get(), &size.x, &size.y);
        }
    }

    // Pango takes the options as set on the context, with no surface's under
    // them, and leaves out the matrix's translation, as it does for a
    // context updated from the device context's Cairo context.
    void Apply(const Setup& setup, unsigned number)
    {
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap.get()), setup.resolution);
        context.reset(pango_font_map_create_context(fontMap.get()));
        pango_cairo_context_set_font_options(context.get(), setup.options.get());
        pango_context_set_matrix(context.get(), &setup.matrix);
        layout.reset(pango_layout_new(context.get()));
        pango_layout_set_font_description(layout.get(), setup.font.get());
        laidOutFor = number;
    }

    FontMapHandle fontMap;
    ContextHandle context;
    LayoutHandle layout;
    unsigned laidOutFor = 0;
    std::string joined;
    std::vector<std::size_t> together;
};

} // namespace

struct TextMeasureThreads::Impl
{

    unsigned maxWorkers = 0;
    bool started = false;
    bool leaveToWorkers = false;
    std::vector<std::thread> workers;
    std::atomic<std::size_t> workerMeasured{0};

    // Lock order: one mutex. It guards job, jobNumber, busy and stop; a
    // job's texts and setup do not change while workers are busy with it,
    // and each of its sizes is written by the one thread that took it.
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    Job* job = nullptr;
    unsigned long jobNumber = 0;
    unsigned busy = 0;
    bool stop = false;

    std::shared_ptr<const Setup> lastSetup;
    unsigned lastSetupNumber = 0;
    // The calling thread's share, made on the first call.
    std::unique_ptr<Measurer> here;

    void Start()
    {
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned count = std::min(maxWorkers, cores > 1 ? cores - 1 : 0u);
        // A thread the system refuses leaves its share to the others and
        // the calling thread.
        try
        {
            for (unsigned i = 0; i < count; ++i)
                workers.emplace_back([this] { Work(); });
        }
        catch (const std::system_error&)
        {
        }
        started = true;
    }

    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        for (std::thread& worker : workers)
            worker.join();
        workers.clear();
    }

    // A worker: its own measurer, used for each job it is woken for.
    void Work()
    {
        NameThisThread("vlx-measure");
        Measurer measurer;
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            wake.wait(lock, [&] { return stop || jobNumber != seen; });
            if (stop)
                break;
            seen = jobNumber;
            Job& current = *job;
            lock.unlock();
            workerMeasured += measurer.MeasureShare(current);
            lock.lock();
            if (--busy == 0)
                finished.notify_one();
        }
    }

    // Numbers the setup: a setup like the last keeps its number, so that
    // the workers keep their layouts.
    unsigned Number(const std::shared_ptr<Setup>& setup)
    {
        if (!lastSetup || !lastSetup->SameAs(*setup))
        {
            lastSetup = setup;
            ++lastSetupNumber;
        }
        return lastSetupNumber;
    }
};

TextMeasureThreads::TextMeasureThreads(unsigned maxWorkers) : m_impl(std::make_unique<Impl>())
{
    m_impl->maxWorkers = maxWorkers;
}

TextMeasureThreads::~TextMeasureThreads()
{
    m_impl->Stop();
}

void TextMeasureThreads::MeasureOnce(wxDC& dc, const std::vector<const wxString*>& texts,
                                     std::vector<wxSize>& sizes)
{
    KeptTextLayouts& here = KeptTextLayouts::OfThisThread();
    sizes.assign(texts.size(), wxDefaultSize);
    std::shared_ptr<Setup> setup = m_impl->maxWorkers > 0 ? SetupOf(dc) : nullptr;
    Job job;
    if (setup)
    {
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            if (!OneLine(*texts[i]))
                continue;
            job.starts.push_back(job.bytes.size());
            job.indices.push_back(i);
            job.joinable.push_back(Joinable(*texts[i]) ? 1 : 0);
            const wxScopedCharBuffer utf8 = texts[i]->utf8_str();
            job.bytes.append(utf8.data(), utf8.length());
        }
        job.starts.push_back(job.bytes.size());
    }
    // A handful of texts is measured sooner than the workers wake.
    const bool share = setup && job.indices.size() > Run;
    if (share)
    {
        if (!m_impl->started)
            m_impl->Start();
        job.setupNumber = m_impl->Number(setup);
        job.setup = m_impl->lastSetup;
        job.sizes = sizes.data();
        {
            const std::lock_guard<std::mutex> lock(m_impl->mutex);
            m_impl->job = &job;
            m_impl->busy = static_cast<unsigned>(m_impl->workers.size());
            ++m_impl->jobNumber;
        }
        m_impl->wake.notify_all();
        if (!m_impl->leaveToWorkers || m_impl->workers.empty())
        {
            if (!m_impl->here)
                m_impl->here = std::make_unique<Measurer>();
            m_impl->here->MeasureShare(job);
        }
        std::unique_lock<std::mutex> lock(m_impl->mutex);
        m_impl->finished.wait(lock, [this] { return m_impl->busy == 0; });
        m_impl->job = nullptr;
    }
    // What the workers did not take: every text where they are not used,
    // the empty ones and those of several lines otherwise.
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (sizes[i] == wxDefaultSize)
            sizes[i] = here.MeasureOnce(dc, *texts[i]);
}

#else // not GTK 3: the calling thread measures every text.

struct TextMeasureThreads::Impl
{
    unsigned maxWorkers = 0;
    bool leaveToWorkers = false;
    std::vector<std::thread> workers;
    std::atomic<std::size_t> workerMeasured{0};
    void Stop() {}
};

TextMeasureThreads::TextMeasureThreads(unsigned) : m_impl(std::make_unique<Impl>()) {}

TextMeasureThreads::~TextMeasureThreads() = default;

void TextMeasureThreads::MeasureOnce(wxDC& dc, const std::vector<const wxString*>& texts,
                                     std::vector<wxSize>& sizes)
{
    sizes.clear();
    for (const wxString* text : texts)
        sizes.push_back(KeptTextLayouts::OfThisThread().MeasureOnce(dc, *text));
}

#endif

void TextMeasureThreads::LeaveTextsToWorkers(bool leave)
{
    m_impl->leaveToWorkers = leave;
}

unsigned TextMeasureThreads::GetWorkerCount() const
{
    return static_cast<unsigned>(m_impl->workers.size());
}

std::size_t TextMeasureThreads::GetWorkerMeasuredCount() const
{
    return m_impl->workerMeasured.load();
}
