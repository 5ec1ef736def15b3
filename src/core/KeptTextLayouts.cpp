#include "KeptTextLayouts.h"

#include "CairoTextContext.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/math.h>

#ifdef __WXGTK3__
#include <cairo.h>
#include <gdk/gdk.h>
#include <pango/pangocairo.h>
#endif

#ifdef __WXGTK3__

cairo_t* CairoOfDc(wxDC& dc)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (gc == nullptr || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return nullptr;
    return static_cast<cairo_t*>(gc->GetNativeContext());
}

float ToolkitFontScaling()
{
    GdkScreen* screen = gdk_screen_get_default();
    return screen ? static_cast<float>(gdk_screen_get_resolution(screen) / 96.0) : 1.0f;
}

namespace
{

struct LayoutUnref
{
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutHandle = std::unique_ptr<PangoLayout, LayoutUnref>;

struct FontOptionsFree
{
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
using FontOptions = std::unique_ptr<cairo_font_options_t, FontOptionsFree>;

// The font options a context renders with: its surface's and its own. The
// distinct sets met are numbered, so that a layout can tell by one number
// whether it was laid out for the options of the context at hand.
class FontOptionsSeen
{
public:
    FontOptionsSeen() : m_surface(cairo_font_options_create()), m_own(cairo_font_options_create())
    {
    }

    // The number of the context's set; a new number for a set not met
    // before. Numbers are never given twice.
    unsigned Number(cairo_t* cr)
    {
        cairo_surface_get_font_options(cairo_get_target(cr), m_surface.get());
        cairo_get_font_options(cr, m_own.get());
        for (const Seen& seen : m_seen)
            if (cairo_font_options_equal(seen.surface.get(), m_surface.get()) &&
                cairo_font_options_equal(seen.own.get(), m_own.get()))
                return seen.number;
        // A handful of sets is all a program meets; more starts the list again.
        if (m_seen.size() >= 16)
            m_seen.clear();
        Seen seen;
        seen.number = ++m_last;
        seen.surface.reset(cairo_font_options_copy(m_surface.get()));
        seen.own.reset(cairo_font_options_copy(m_own.get()));
        m_seen.push_back(std::move(seen));
        return m_last;
    }

private:
    struct Seen
    {
        unsigned number = 0;
        FontOptions surface;
        FontOptions own;
    };
    std::vector<Seen> m_seen;
    unsigned m_last = 0;
    FontOptions m_surface;
    FontOptions m_own;
};

// What a layout is laid out for: the turn and scale of the context and the
// number of its font options. Where neither differs from the layout's last
// use it is drawn as it stands: Pango would lay it out again on every
// update, even one that changes nothing.
struct LaidOutFor
{
    double xx = 0.0;
    double yx = 0.0;
    double xy = 0.0;
    double yy = 0.0;
    unsigned options = 0;

    bool operator==(const LaidOutFor& other) const
    {
        return xx == other.xx && yx == other.yx && xy == other.xy && yy == other.yy &&
               options == other.options;
    }
};

struct KeptLayout
{
    LayoutHandle layout;
    LaidOutFor laidOutFor;
    // Its size in pixels once measured for what it is laid out for.
    wxSize size = wxDefaultSize;
};

// The two fonts lay a text out alike: the same Pango description (family,
// style, weight and size to the fraction of a point) and the same underline
// and strike-through, which the description leaves out. Not wxFont's
// equality: on this toolkit that measures a text on a screen context for
// each of the two fonts, and a paint that changes font from text to text
// (a page list's first paint, fitting each number) spent most of its time
// there.
bool SameFont(const wxFont& a, const wxFont& b)
{
    if (a.IsSameAs(b))
        return true;
    if (!a.IsOk() || !b.IsOk())
        return false;
    const wxNativeFontInfo* first = a.GetNativeFontInfo();
    const wxNativeFontInfo* second = b.GetNativeFontInfo();
    return first != nullptr && second != nullptr &&
           pango_font_description_equal(first->description, second->description) &&
           a.GetUnderlined() == b.GetUnderlined() && a.GetStrikethrough() == b.GetStrikethrough();
}

// Texts the layouts can take over: one line, not empty.
bool OneLine(const wxString& text)
{
    return !text.empty() && text.find('\n') == wxString::npos;
}

} // namespace

struct KeptTextLayouts::Layouts
{
    std::unordered_map<std::string, KeptLayout> byKey;
    FontOptionsSeen options;
    // The last font asked for, its scaling and the Pango description that
    // names it in the keys.
    wxFont font;
    float scaling = 0.0f;
    std::string fontKey;

    void UseFont(const wxFont& asked)
    {
        const float now = ToolkitFontScaling();
        if (now == scaling && SameFont(asked, font))
            return;
        font = asked;
        scaling = now;
        const wxFont used = scaling == 1.0f ? font : font.Scaled(scaling);
        fontKey = used.GetNativeFontInfoDesc().utf8_str().data();
    }

    // The layout of text in font for the context's current transformation,
    // made on first use and brought up to date with the context after that.
    KeptLayout& Find(cairo_t* cr, const wxFont& asked, const wxString& text, int quarterTurns)
    {
        UseFont(asked);
        const wxScopedCharBuffer utf8 = text.utf8_str();
        std::string key = fontKey;
        key += '\n';
        key += std::to_string(quarterTurns);
        key += '\n';
        key.append(utf8.data(), utf8.length());
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        const LaidOutFor now{matrix.xx, matrix.yx, matrix.xy, matrix.yy, options.Number(cr)};
        auto found = byKey.find(key);
        if (found != byKey.end())
        {
            KeptLayout& kept = found->second;
            if (!(kept.laidOutFor == now))
            {
                pango_cairo_update_layout(cr, kept.layout.get());
                kept.laidOutFor = now;
                kept.size = wxDefaultSize;
            }
            return kept;
        }
        if (byKey.size() >= Limit)
            byKey.clear();
        KeptLayout kept;
        kept.layout.reset(pango_cairo_create_layout(cr));
        kept.laidOutFor = now;
        PangoLayout* layout = kept.layout.get();
        const wxFont used = scaling == 1.0f ? font : font.Scaled(scaling);
        pango_layout_set_font_description(layout, used.GetNativeFontInfo()->description);
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));
        // Underline and strike-through, as the toolkit adds them.
        font.GTKSetPangoAttrs(layout);
        return byKey.emplace(std::move(key), std::move(kept)).first->second;
    }

    // The layout shared by the texts measured once, holding text in font
    // for the context's current transformation.
    PangoLayout* Shared(cairo_t* cr, const wxFont& asked, const wxString& text)
    {
        UseFont(asked);
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        const LaidOutFor now{matrix.xx, matrix.yx, matrix.xy, matrix.yy, options.Number(cr)};
        if (!shared.layout)
        {
            shared.layout.reset(pango_cairo_create_layout(cr));
            shared.laidOutFor = now;
            sharedFontKey.clear();
        }
        else if (!(shared.laidOutFor == now))
        {
            pango_cairo_update_layout(cr, shared.layout.get());
            shared.laidOutFor = now;
        }
        PangoLayout* layout = shared.layout.get();
        bool changed = false;
        if (sharedFontKey != fontKey)
        {
            const wxFont used = scaling == 1.0f ? font : font.Scaled(scaling);
            pango_layout_set_font_description(layout, used.GetNativeFontInfo()->description);
            pango_layout_set_attributes(layout, nullptr);
            sharedFontKey = fontKey;
            changed = true;
        }
        // A text drawn right after its measure is laid out once for both.
        const wxScopedCharBuffer utf8 = text.utf8_str();
        if (changed || sharedText.size() != utf8.length() ||
            sharedText.compare(0, sharedText.size(), utf8.data(), utf8.length()) != 0)
        {
            sharedText.assign(utf8.data(), utf8.length());
            pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));
            font.GTKSetPangoAttrs(layout);
        }
        return layout;
    }

    KeptLayout shared;
    // The font key the shared layout's description was set from and the
    // text it holds.
    std::string sharedFontKey;
    std::string sharedText;
};

KeptTextLayouts::KeptTextLayouts() : m_layouts(std::make_unique<Layouts>()) {}

KeptTextLayouts::~KeptTextLayouts() = default;

wxSize KeptTextLayouts::Measure(wxDC& dc, const wxString& text)
{
    cairo_t* cr = OneLine(text) && dc.GetFont().IsOk() ? CairoOfDc(dc) : nullptr;
    if (cr == nullptr)
        return dc.GetTextExtent(text);
    KeptLayout& kept = m_layouts->Find(cr, dc.GetFont(), text, 0);
    if (kept.size == wxDefaultSize)
        pango_layout_get_pixel_size(kept.layout.get(), &kept.size.x, &kept.size.y);
    return kept.size;
}

wxSize KeptTextLayouts::MeasureOnce(wxDC& dc, const wxString& text)
{
    cairo_t* cr = OneLine(text) && dc.GetFont().IsOk() ? CairoOfDc(dc) : nullptr;
    if (cr == nullptr)
        return dc.GetTextExtent(text);
    wxSize size;
    pango_layout_get_pixel_size(m_layouts->Shared(cr, dc.GetFont(), text), &size.x, &size.y);
    return size;
}

namespace
{

// Draws text as the device context's DrawRotatedText does, from the layout
// layoutFor(cr) gives once the context is turned; texts and contexts the
// layouts do not cover go to the device context.
template <typename LayoutFor>
void DrawAsTheDc(wxDC& dc, const wxString& text, int x, int y, int quarterTurns, LayoutFor layoutFor)
{
    const double angle = quarterTurns * 90.0;
    cairo_t* cr = OneLine(text) && dc.GetFont().IsOk() && dc.GetTextForeground().IsOk() &&
                          dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT &&
                          dc.GetLogicalFunction() == wxCOPY
                      ? CairoOfDc(dc)
                      : nullptr;
    if (cr == nullptr)
    {
        dc.DrawRotatedText(text, x, y, angle);
        return;
    }
    // The toolkit's own steps: text always composed over what is there,
    // a turned text drawn at the origin of a context turned about (x, y).
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (angle == 0.0)
        cairo_move_to(cr, x, y);
    else
    {
        cairo_translate(cr, x, y);
        cairo_rotate(cr, -wxDegToRad(angle));
        cairo_move_to(cr, 0, 0);
    }
    PangoLayout* layout = layoutFor(cr);
    const wxColour colour = dc.GetTextForeground();
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

} // namespace

void KeptTextLayouts::Draw(wxDC& dc, const wxString& text, int x, int y, int quarterTurns)
{
    DrawAsTheDc(dc, text, x, y, quarterTurns, [&](cairo_t* cr) {
        return m_layouts->Find(cr, dc.GetFont(), text, quarterTurns).layout.get();
    });
}

void KeptTextLayouts::DrawOnce(wxDC& dc, const wxString& text, int x, int y)
{
    DrawAsTheDc(dc, text, x, y, 0, [&](cairo_t* cr) { return m_layouts->Shared(cr, dc.GetFont(), text); });
}

wxRect KeptTextLayouts::InkBox(wxDC& dc, const wxString& text)
{
    cairo_t* cr = OneLine(text) && dc.GetFont().IsOk() ? CairoOfDc(dc) : nullptr;
    if (cr == nullptr)
        return wxRect(wxPoint(0, 0), dc.GetTextExtent(text));
    PangoRectangle ink;
    pango_layout_get_pixel_extents(m_layouts->Find(cr, dc.GetFont(), text, 0).layout.get(), &ink,
                                   nullptr);
    return wxRect(ink.x, ink.y, ink.width, ink.height);
}

std::size_t KeptTextLayouts::GetCount() const
{
    return m_layouts->byKey.size();
}

void KeptTextLayouts::Clear()
{
    m_layouts->byKey.clear();
}

#else // not GTK 3: the device context measures and draws every time.

struct KeptTextLayouts::Layouts
{
};

KeptTextLayouts::KeptTextLayouts() : m_layouts(std::make_unique<Layouts>()) {}

KeptTextLayouts::~KeptTextLayouts() = default;

wxSize KeptTextLayouts::Measure(wxDC& dc, const wxString& text)
{
    return dc.GetTextExtent(text);
}

wxSize KeptTextLayouts::MeasureOnce(wxDC& dc, const wxString& text)
{
    return dc.GetTextExtent(text);
}

void KeptTextLayouts::Draw(wxDC& dc, const wxString& text, int x, int y, int quarterTurns)
{
    dc.DrawRotatedText(text, x, y, quarterTurns * 90.0);
}

void KeptTextLayouts::DrawOnce(wxDC& dc, const wxString& text, int x, int y)
{
    dc.DrawText(text, x, y);
}

wxRect KeptTextLayouts::InkBox(wxDC& dc, const wxString& text)
{
    return wxRect(wxPoint(0, 0), dc.GetTextExtent(text));
}

std::size_t KeptTextLayouts::GetCount() const
{
    return 0;
}

void KeptTextLayouts::Clear() {}

#endif

KeptTextLayouts& KeptTextLayouts::OfThisThread()
{
    thread_local KeptTextLayouts layouts;
    return layouts;
}
