#include "GtkScreen.h"

#include "DesktopLauncher.h"
#include "DisplayScale.h"
#include "ModalRunner.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include <wx/accel.h>
#include <wx/defs.h>
#include <wx/menuitem.h>
#include <wx/radiobut.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace
{

constexpr int DesignDpi = 96;

std::atomic<int> GdkFontDpi{DesignDpi};

int KeptGdkFontDpi()
{
    return GdkFontDpi;
}

struct KeyPair
{
    int keyCode;
    unsigned keyval;
};

// The named keys a shortcut can be bound to.
constexpr KeyPair NamedKeys[] = {
    {WXK_BACK, GDK_KEY_BackSpace},
    {WXK_TAB, GDK_KEY_Tab},
    {WXK_RETURN, GDK_KEY_Return},
    {WXK_ESCAPE, GDK_KEY_Escape},
    {WXK_SPACE, GDK_KEY_space},
    {WXK_DELETE, GDK_KEY_Delete},
    {WXK_CLEAR, GDK_KEY_Clear},
    {WXK_MENU, GDK_KEY_Menu},
    {WXK_PAUSE, GDK_KEY_Pause},
    {WXK_END, GDK_KEY_End},
    {WXK_HOME, GDK_KEY_Home},
    {WXK_LEFT, GDK_KEY_Left},
    {WXK_UP, GDK_KEY_Up},
    {WXK_RIGHT, GDK_KEY_Right},
    {WXK_DOWN, GDK_KEY_Down},
    {WXK_SELECT, GDK_KEY_Select},
    {WXK_PRINT, GDK_KEY_Print},
    {WXK_EXECUTE, GDK_KEY_Execute},
    {WXK_INSERT, GDK_KEY_Insert},
    {WXK_HELP, GDK_KEY_Help},
    {WXK_MULTIPLY, GDK_KEY_asterisk},
    {WXK_ADD, GDK_KEY_plus},
    {WXK_SUBTRACT, GDK_KEY_minus},
    {WXK_DECIMAL, GDK_KEY_comma},
    {WXK_DIVIDE, GDK_KEY_slash},
    {WXK_PAGEUP, GDK_KEY_Page_Up},
    {WXK_PAGEDOWN, GDK_KEY_Page_Down},
    {WXK_NUMPAD_SPACE, GDK_KEY_KP_Space},
    {WXK_NUMPAD_TAB, GDK_KEY_KP_Tab},
    {WXK_NUMPAD_ENTER, GDK_KEY_KP_Enter},
    {WXK_NUMPAD_HOME, GDK_KEY_KP_Home},
    {WXK_NUMPAD_LEFT, GDK_KEY_KP_Left},
    {WXK_NUMPAD_UP, GDK_KEY_KP_Up},
    {WXK_NUMPAD_RIGHT, GDK_KEY_KP_Right},
    {WXK_NUMPAD_DOWN, GDK_KEY_KP_Down},
    {WXK_NUMPAD_PAGEUP, GDK_KEY_KP_Page_Up},
    {WXK_NUMPAD_PAGEDOWN, GDK_KEY_KP_Page_Down},
    {WXK_NUMPAD_END, GDK_KEY_KP_End},
    {WXK_NUMPAD_BEGIN, GDK_KEY_KP_Begin},
    {WXK_NUMPAD_INSERT, GDK_KEY_KP_Insert},
    {WXK_NUMPAD_DELETE, GDK_KEY_KP_Delete},
    {WXK_NUMPAD_EQUAL, GDK_KEY_KP_Equal},
    {WXK_NUMPAD_MULTIPLY, GDK_KEY_KP_Multiply},
    {WXK_NUMPAD_ADD, GDK_KEY_KP_Add},
    {WXK_NUMPAD_SEPARATOR, GDK_KEY_KP_Separator},
    {WXK_NUMPAD_SUBTRACT, GDK_KEY_KP_Subtract},
    {WXK_NUMPAD_DECIMAL, GDK_KEY_KP_Decimal},
    {WXK_NUMPAD_DIVIDE, GDK_KEY_KP_Divide},
};

// The label GTK draws a menu item's key with; null when the item has none
// (not yet in a menu, or a separator).
GtkAccelLabel* MenuItemLabel(wxMenuItem* item)
{
    if (item == nullptr)
        return nullptr;
    GtkWidget* widget = item->GetMenuItem();
    if (widget == nullptr || !GTK_IS_BIN(widget))
        return nullptr;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    return child != nullptr && GTK_IS_ACCEL_LABEL(child) ? GTK_ACCEL_LABEL(child) : nullptr;
}

} // namespace

int ReadGdkFontDpi()
{
    GdkScreen* screen = gdk_screen_get_default();
    if (screen == nullptr)
        return DesignDpi;
    const double resolution = gdk_screen_get_resolution(screen);
    if (!(resolution > 0))
        return DesignDpi;
    return static_cast<int>(std::lround(resolution));
}

void InstallGdkScreenDpiSource()
{
    GdkFontDpi = ReadGdkFontDpi();
    SetScreenDpiSource(&KeptGdkFontDpi);
    ClearScreenDpiY();
}

namespace
{

// Set on a widget whose accessible name came from its tooltip, so that a
// new tooltip renames it and a name given otherwise stays.
GQuark NamedByTipMark()
{
    static const GQuark mark = g_quark_from_static_string("vlx-named-by-tip");
    return mark;
}

void NameByTip(GtkWidget* widget)
{
    if (!GTK_IS_BUTTON(widget))
        return;
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    if (accessible == nullptr)
        return;
    const bool fromTip = g_object_get_qdata(G_OBJECT(widget), NamedByTipMark()) != nullptr;
    const char* name = atk_object_get_name(accessible);
    if (!fromTip && name != nullptr && *name != '\0')
        return;
    gchar* tip = gtk_widget_get_tooltip_text(widget);
    if (tip != nullptr && *tip != '\0')
    {
        atk_object_set_name(accessible, tip);
        g_object_set_qdata(G_OBJECT(widget), NamedByTipMark(), GINT_TO_POINTER(1));
    }
    g_free(tip);
}

// Set on a field whose accessible name came from its label or tooltip, so
// that a changed label renames it and a name given otherwise stays.
GQuark NamedFieldMark()
{
    static const GQuark mark = g_quark_from_static_string("vlx-named-field");
    return mark;
}

bool IsTextField(GtkWidget* widget)
{
    return GTK_IS_ENTRY(widget) || GTK_IS_COMBO_BOX(widget);
}

// The label a field stands after: the shown sibling just before it, or
// before the panel it is the first child of (a number field with its spin
// buttons), up to three panels up. Null when that sibling is no label.
GtkLabel* LabelBefore(GtkWidget* field)
{
    GtkWidget* item = field;
    for (int level = 0; level < 3 && item != nullptr; ++level)
    {
        GtkWidget* parent = gtk_widget_get_parent(item);
        if (parent == nullptr || !GTK_IS_CONTAINER(parent))
            return nullptr;
        GList* children = gtk_container_get_children(GTK_CONTAINER(parent));
        GtkWidget* before = nullptr;
        bool first = true;
        for (GList* at = children; at != nullptr && at->data != item; at = at->next)
        {
            GtkWidget* child = GTK_WIDGET(at->data);
            if (!gtk_widget_get_visible(child))
                continue;
            before = child;
            first = false;
        }
        g_list_free(children);
        if (!first)
            return before != nullptr && GTK_IS_LABEL(before) ? GTK_LABEL(before) : nullptr;
        item = parent;
    }
    return nullptr;
}

// A label's text as a name: without its mnemonic marks and a closing colon.
std::string NameOfLabel(GtkLabel* label)
{
    std::string name;
    if (const char* text = gtk_label_get_text(label))
        name = text;
    while (!name.empty() && (name.back() == ':' || name.back() == ' '))
        name.pop_back();
    return name;
}

// The tooltip of the field or of the panel that holds it (a number field
// gives its tip to its panel too).
std::string TipOfField(GtkWidget* field)
{
    GtkWidget* item = field;
    for (int level = 0; level < 3 && item != nullptr; ++level, item = gtk_widget_get_parent(item))
    {
        gchar* tip = gtk_widget_get_tooltip_text(item);
        std::string text = tip != nullptr ? tip : "";
        g_free(tip);
        if (!text.empty())
            return text;
    }
    return std::string();
}

void NameField(GtkWidget* field);

void OnFieldLabelChanged(GObject*, GParamSpec*, gpointer field)
{
    NameField(GTK_WIDGET(field));
}

// A text field shown without a name takes the text of the label before it,
// or else its tooltip; a screen reader has nothing else to call it by.
void NameField(GtkWidget* field)
{
    AtkObject* accessible = gtk_widget_get_accessible(field);
    if (accessible == nullptr)
        return;
    const bool ours = g_object_get_qdata(G_OBJECT(field), NamedFieldMark()) != nullptr;
    const char* current = atk_object_get_name(accessible);
    if (!ours && current != nullptr && *current != '\0')
        return;
    GtkLabel* label = LabelBefore(field);
    std::string name = label != nullptr ? NameOfLabel(label) : std::string();
    if (name.empty())
        name = TipOfField(field);
    if (name.empty())
        return;
    atk_object_set_name(accessible, name.c_str());
    g_object_set_qdata(G_OBJECT(field), NamedFieldMark(), GINT_TO_POINTER(1));
    if (label == nullptr)
        return;
    if (AtkObject* labelAccessible = gtk_widget_get_accessible(GTK_WIDGET(label)))
    {
        atk_object_add_relationship(accessible, ATK_RELATION_LABELLED_BY, labelAccessible);
        atk_object_add_relationship(labelAccessible, ATK_RELATION_LABEL_FOR, accessible);
    }
    // The label may change its text later (rows become positions): the
    // name follows, for as long as the field lives.
    static const GQuark following = g_quark_from_static_string("vlx-follows-label");
    if (g_object_get_qdata(G_OBJECT(field), following) != label)
    {
        g_object_set_qdata(G_OBJECT(field), following, label);
        g_signal_connect_object(label, "notify::label", G_CALLBACK(OnFieldLabelChanged), field,
                                static_cast<GConnectFlags>(0));
    }
}

// A text field is named by its label, a button by its tooltip.
void NameShownWidget(GtkWidget* widget)
{
    if (IsTextField(widget))
        NameField(widget);
    else
        NameByTip(widget);
}

void OnTipChanged(GObject* object, GParamSpec*, gpointer)
{
    NameShownWidget(GTK_WIDGET(object));
}

// Each button shown follows its tooltip from then on ("notify" itself
// takes no emission hook); each text field shown is named by its label.
gboolean OnWidgetMapped(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count == 0 || !G_VALUE_HOLDS_OBJECT(&values[0]))
        return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    const bool field = GTK_IS_WIDGET(object) && IsTextField(GTK_WIDGET(object));
    if (!field && !GTK_IS_BUTTON(object))
        return TRUE;
    static const GQuark following = g_quark_from_static_string("vlx-follows-tip");
    if (g_object_get_qdata(object, following) == nullptr)
    {
        g_object_set_qdata(object, following, GINT_TO_POINTER(1));
        g_signal_connect(object, "notify::tooltip-text", G_CALLBACK(OnTipChanged), nullptr);
    }
    NameShownWidget(GTK_WIDGET(object));
    return TRUE;
}

} // namespace

void SetAccessibleName(wxWindow* control, const wxString& name)
{
    GtkWidget* widget = control ? control->GetHandle() : nullptr;
    if (widget == nullptr)
        return;
    if (AtkObject* accessible = gtk_widget_get_accessible(widget))
    {
        atk_object_set_name(accessible, name.utf8_str());
        g_object_set_qdata(G_OBJECT(widget), NamedByTipMark(), nullptr);
        g_object_set_qdata(G_OBJECT(widget), NamedFieldMark(), nullptr);
    }
}

void InstallAccessibleNamesFromTips()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The class is to exist before its signal is looked up.
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, OnWidgetMapped, nullptr,
                               nullptr);
}

wxString ReadAccessibleName(wxWindow* control)
{
    GtkWidget* widget = control ? control->GetHandle() : nullptr;
    AtkObject* accessible = widget ? gtk_widget_get_accessible(widget) : nullptr;
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    return name ? wxString::FromUTF8(name) : wxString();
}

bool DoAccessibleAction(wxWindow* control, const char* action)
{
    GtkWidget* widget = control ? control->GetHandle() : nullptr;
    AtkObject* accessible = widget ? gtk_widget_get_accessible(widget) : nullptr;
    if (accessible == nullptr || !ATK_IS_ACTION(accessible))
        return false;
    AtkAction* actions = ATK_ACTION(accessible);
    for (int i = 0; i < atk_action_get_n_actions(actions); ++i)
    {
        const char* name = atk_action_get_name(actions, i);
        if (name != nullptr && std::string(name) == action)
            return atk_action_do_action(actions, i);
    }
    return false;
}

void InstallCompactControlStyle()
{
    static bool installed = false;
    GdkScreen* screen = gdk_screen_get_default();
    if (installed || screen == nullptr)
        return;
    static const char css[] =
        "entry, button, combobox button, spinbutton, spinbutton entry, spinbutton button {"
        " min-height: 0; padding-top: 1px; padding-bottom: 1px; }";
    GtkCssProvider* provider = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(provider, css, -1, nullptr))
    {
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        installed = true;
    }
    // The screen holds its own reference while the provider is installed.
    g_object_unref(provider);
}

unsigned GdkKeyForKeyCode(int keyCode)
{
    for (const KeyPair& pair : NamedKeys)
        if (pair.keyCode == keyCode)
            return pair.keyval;
    if (keyCode >= WXK_F1 && keyCode <= WXK_F24)
        return GDK_KEY_F1 + static_cast<unsigned>(keyCode - WXK_F1);
    if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9)
        return GDK_KEY_KP_0 + static_cast<unsigned>(keyCode - WXK_NUMPAD0);
    if (keyCode >= WXK_NUMPAD_F1 && keyCode <= WXK_NUMPAD_F4)
        return GDK_KEY_KP_F1 + static_cast<unsigned>(keyCode - WXK_NUMPAD_F1);
    if (keyCode > WXK_SPACE && keyCode < WXK_START)
        return gdk_keyval_to_lower(gdk_unicode_to_keyval(static_cast<guint32>(keyCode)));
    return 0;
}

bool ShowMenuItemKey(wxMenuItem* item, int keyCode, int flags)
{
    GtkAccelLabel* label = MenuItemLabel(item);
    if (label == nullptr)
        return false;
    guint keyval = keyCode == 0 ? 0 : GdkKeyForKeyCode(keyCode);
    unsigned mods = 0;
    if (keyval != 0)
    {
        if ((flags & wxACCEL_ALT) != 0)
            mods |= GDK_MOD1_MASK;
        if ((flags & wxACCEL_CTRL) != 0)
            mods |= GDK_CONTROL_MASK;
        if ((flags & wxACCEL_SHIFT) != 0)
            mods |= GDK_SHIFT_MASK;
    }
    gtk_accel_label_set_accel(label, keyval, static_cast<GdkModifierType>(mods));
    return true;
}

wxString ReadMenuItemKeyText(wxMenuItem* item)
{
    GtkAccelLabel* label = MenuItemLabel(item);
    if (label == nullptr)
        return wxString();
    guint keyval = 0;
    GdkModifierType mods = static_cast<GdkModifierType>(0);
    gtk_accel_label_get_accel(label, &keyval, &mods);
    if (keyval == 0)
        return wxString();
    gchar* text = gtk_accelerator_get_label(keyval, mods);
    const wxString result = wxString::FromUTF8(text);
    g_free(text);
    return result;
}

int CountMenuItemAccelerators(wxMenuItem* item)
{
    GtkWidget* widget = item != nullptr ? item->GetMenuItem() : nullptr;
    if (widget == nullptr)
        return 0;
    GList* closures = gtk_widget_list_accel_closures(widget);
    const int count = static_cast<int>(g_list_length(closures));
    g_list_free(closures);
    return count;
}

void ClearRadioGroup(wxRadioButton* member)
{
    // The mark of the hidden member, and the key under which the button
    // given keeps it alive.
    static const char* const NoneKey = "vlx-radio-none";
    static const char* const KeeperKey = "vlx-radio-none-kept";
    auto* radio = GTK_RADIO_BUTTON(member->GetHandle());
    GtkWidget* none = nullptr;
    for (GSList* it = gtk_radio_button_get_group(radio); it && !none; it = it->next)
        if (g_object_get_data(G_OBJECT(it->data), NoneKey))
            none = GTK_WIDGET(it->data);
    if (!none)
    {
        none = gtk_radio_button_new(gtk_radio_button_get_group(radio));
        g_object_ref_sink(none);
        g_object_set_data(G_OBJECT(none), NoneKey, GINT_TO_POINTER(1));
        g_object_set_data_full(G_OBJECT(radio), KeeperKey, none,
                               [](gpointer w)
                               {
                                   gtk_widget_destroy(GTK_WIDGET(w));
                                   g_object_unref(w);
                               });
    }
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none), TRUE);
}

namespace
{

struct FirstDrawHook
{
    std::function<void()> action;
    gulong handler = 0;
};

gboolean OnFirstDraw(GtkWidget* widget, cairo_t*, gpointer data)
{
    auto* hook = static_cast<FirstDrawHook*>(data);
    // Disconnecting frees the hook (its destroy notifier), so the action is
    // moved out first.
    std::function<void()> action = std::move(hook->action);
    g_signal_handler_disconnect(widget, hook->handler);
    if (action)
        action();
    return FALSE;
}

void FreeFirstDrawHook(gpointer data, GClosure*)
{
    delete static_cast<FirstDrawHook*>(data);
}

} // namespace

bool FitButtonFrame(wxWindow* button, const wxSize& size, const wxSize& picture)
{
    GtkWidget* widget = button ? button->GetHandle() : nullptr;
    if (widget == nullptr || (size.x <= 0 && size.y <= 0))
        return false;
    // The room the theme's padding and frame take around the picture, as
    // its style gives them (the widget's own size request is of no help:
    // it follows the size given, whatever the theme needs).
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    const GtkStateFlags state = gtk_style_context_get_state(style);
    GtkBorder padding{};
    GtkBorder border{};
    gtk_style_context_get_padding(style, state, &padding);
    gtk_style_context_get_border(style, state, &border);
    const int needX = picture.x + padding.left + padding.right + border.left + border.right;
    const int needY = picture.y + padding.top + padding.bottom + border.top + border.bottom;
    if ((size.x <= 0 || needX <= size.x) && (size.y <= 0 || needY <= size.y))
        return false;
    static const char css[] = "* { padding: 0; border-width: 0; min-width: 0; min-height: 0; }";
    GtkCssProvider* provider = gtk_css_provider_new();
    const bool loaded = gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    if (loaded)
        gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The widget's style keeps its own reference.
    g_object_unref(provider);
    return loaded;
}

namespace
{

constexpr char TickClass[] = "vlx-icon-tick";
constexpr char TickIcon[] = "object-select-symbolic";
// A chosen radio button's dot: the icon theme's filled circle fills its
// whole picture, so it is shrunk to the theme's own dot, about two thirds of
// the button (as the screen shows the two side by side).
constexpr char DotClass[] = "vlx-icon-dot";
constexpr char DotIcon[] = "media-record-symbolic";
constexpr char DotScale[] = "0.64";
// A container whose check boxes and radio buttons all take both.
constexpr char WithinClass[] = "vlx-icon-ticks";

// Whether the theme is one the toolkit brings along, whose checked box is a
// coloured square with a recoloured tick: another theme may draw the whole
// box as its picture, which a tick alone would not replace.
bool BuiltInThemeInUse()
{
    std::string theme;
    if (const char* forced = std::getenv("GTK_THEME"))
        theme = forced;
    else if (GtkSettings* settings = gtk_settings_get_default())
    {
        gchar* name = nullptr;
        g_object_get(settings, "gtk-theme-name", &name, nullptr);
        if (name != nullptr)
            theme = name;
        g_free(name);
    }
    // "Adwaita", "Adwaita-dark", "Adwaita:dark", "HighContrastInverse".
    return theme.rfind("Adwaita", 0) == 0 || theme.rfind("HighContrast", 0) == 0;
}

// The classes whose rules the screen holds: the tick's and, when the icon
// theme has a dot, the radio button's.
struct IconThemeClasses
{
    bool tick = false;
    bool dot = false;
};

// Installs the screen's rules for the boxes of the tick class and the radio
// buttons of the dot class, and for both inside a container of the within
// class, once; neither while the theme is another one or
// the icon theme has no tick.
IconThemeClasses InstallIconThemeTick()
{
    static bool tried = false;
    static IconThemeClasses installed;
    if (tried)
        return installed;
    GdkScreen* screen = gdk_screen_get_default();
    if (screen == nullptr)
        return installed;
    tried = true;
    GtkIconTheme* icons = gtk_icon_theme_get_for_screen(screen);
    if (!BuiltInThemeInUse() || !gtk_icon_theme_has_icon(icons, TickIcon))
        return installed;
    std::string css = std::string("checkbutton.") + TickClass + " check:checked, ." + WithinClass +
                      " checkbutton check:checked { -gtk-icon-source: -gtk-icontheme(\"" + TickIcon + "\"); }";
    const bool dot = gtk_icon_theme_has_icon(icons, DotIcon);
    if (dot)
        css += std::string("\nradiobutton.") + DotClass + " radio:checked, ." + WithinClass +
               " radiobutton radio:checked { -gtk-icon-source: -gtk-icontheme(\"" + DotIcon +
               "\"); -gtk-icon-transform: scale(" + DotScale + "); }";
    GtkCssProvider* provider = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr))
    {
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        installed = {true, dot};
    }
    // The screen holds its own reference while the provider is installed.
    g_object_unref(provider);
    return installed;
}

} // namespace

bool UseIconThemeTick(wxWindow* control)
{
    GtkWidget* widget = control ? static_cast<GtkWidget*>(control->GetHandle()) : nullptr;
    if (widget == nullptr)
        return false;
    const IconThemeClasses classes = InstallIconThemeTick();
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    if (GTK_IS_RADIO_BUTTON(widget))
    {
        if (classes.dot)
            gtk_style_context_add_class(style, DotClass);
    }
    else if (classes.tick)
        gtk_style_context_add_class(style, TickClass);
    return true;
}

bool UseIconThemeTicksWithin(wxWindow* container)
{
    GtkWidget* widget = container ? static_cast<GtkWidget*>(container->GetHandle()) : nullptr;
    if (widget == nullptr)
        return false;
    // The rules name the class whether or not they could be installed:
    // without them the class matches nothing and the theme's own pictures
    // stay.
    InstallIconThemeTick();
    gtk_style_context_add_class(gtk_widget_get_style_context(widget), WithinClass);
    return true;
}

bool CallAfterFirstDraw(wxWindow* window, std::function<void()> action)
{
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    if (!widget)
        return false;
    auto* hook = new FirstDrawHook{std::move(action), 0};
    hook->handler = g_signal_connect_data(widget, "draw", G_CALLBACK(OnFirstDraw), hook,
                                          &FreeFirstDrawHook, G_CONNECT_AFTER);
    return true;
}

namespace
{

gboolean OnLateMap(GtkWidget* widget, GdkEvent*, gpointer data)
{
    // The toolkit's own map handler, which ran before this one, takes every
    // map notice as "shown". A notice that arrives after the window was
    // hidden again is stale: the window stays hidden, so its shown flag must
    // say so, or the next Show() would be taken as done and do nothing.
    if (!gtk_widget_get_visible(widget))
        static_cast<wxWindow*>(data)->wxWindowBase::Show(false);
    return FALSE;
}

} // namespace

bool PaintPendingNow(wxWindow* window)
{
    if (window == nullptr)
        return false;
    GdkWindow* drawn = window->GTKGetDrawingWindow();
    if (drawn == nullptr || !window->IsShownOnScreen())
        return false;
    // The toolkit's own Update paints the same way.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_process_updates(drawn, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gdk_display_flush(gdk_window_get_display(drawn));
    return true;
}

bool KeepShownFlagTrueToScreen(wxWindow* window)
{
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    if (!widget)
        return false;
    // The widget dies with the window, and the handler with the widget.
    g_signal_connect_after(widget, "map-event", G_CALLBACK(OnLateMap), window);
    return true;
}

namespace
{

gboolean OnTopLevelEvent(GtkWidget* widget, GdkEvent* event, gpointer data)
{
    // The generic event signal comes before the window's key signal, whose
    // toolkit handler offers the key only to the focused widget.
    if (event->type != GDK_KEY_PRESS && event->type != GDK_KEY_RELEASE)
        return FALSE;
    if (gtk_window_get_focus(GTK_WINDOW(widget)) != nullptr)
        return FALSE;
    auto* window = static_cast<wxWindow*>(data);
    GtkWidget* client = window->m_wxwindow;
    if (client == nullptr || !gtk_widget_get_realized(client) || !window->IsEnabled())
        return FALSE;
    // The client area carries the toolkit's key handlers of the window
    // itself: its key hook first, then its key events.
    return gtk_widget_event(client, event);
}

} // namespace

bool RouteKeysWithoutFocus(wxWindow* topLevel)
{
    GtkWidget* widget = topLevel ? static_cast<GtkWidget*>(topLevel->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget))
        return false;
    // The widget dies with the window, and the handler with the widget.
    g_signal_connect(widget, "event", G_CALLBACK(OnTopLevelEvent), topLevel);
    return true;
}

struct KeptFocus::Window
{
    // Both held by a reference of their own: a window destroyed meanwhile
    // leaves objects that are no longer on the screen, which the check
    // below tells.
    GtkWindow* window = nullptr;
    GtkWidget* focused = nullptr;
};

KeptFocus::KeptFocus()
{
    for (wxWindow* top : wxTopLevelWindows)
    {
        auto* widget = static_cast<GtkWidget*>(top->GetHandle());
        if (!widget || !GTK_IS_WINDOW(widget) || !top->IsShown())
            continue;
        GtkWidget* focused = gtk_window_get_focus(GTK_WINDOW(widget));
        if (!focused)
            continue;
        windows.push_back({GTK_WINDOW(g_object_ref(widget)), GTK_WIDGET(g_object_ref(focused))});
    }
}

KeptFocus::~KeptFocus()
{
    for (const Window& kept : windows)
    {
        const bool stillThere = gtk_widget_get_toplevel(kept.focused) == GTK_WIDGET(kept.window) &&
                                gtk_widget_get_visible(GTK_WIDGET(kept.window)) &&
                                gtk_widget_is_drawable(kept.focused) && gtk_widget_is_sensitive(kept.focused);
        if (stillThere && gtk_window_get_focus(kept.window) == nullptr)
            gtk_window_set_focus(kept.window, kept.focused);
        g_object_unref(kept.focused);
        g_object_unref(kept.window);
    }
}

namespace
{

struct ObjectDeleter
{
    void operator()(gpointer object) const { g_object_unref(object); }
};

struct AppListDeleter
{
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

// The desktop's programs for the file's content type, best first.
std::unique_ptr<GList, AppListDeleter> ApplicationsFor(const wxString& path)
{
    gboolean uncertain = FALSE;
    std::unique_ptr<gchar, decltype(&g_free)> type(g_content_type_guess(path.utf8_str(), nullptr, 0, &uncertain),
                                                   &g_free);
    return std::unique_ptr<GList, AppListDeleter>(type ? g_app_info_get_all_for_type(type.get()) : nullptr);
}

} // namespace

bool DesktopHasApplicationFor(const wxString& path)
{
    return ApplicationsFor(path) != nullptr;
}

int ShowAppChooserDialog(AppChooserRun& run)
{
    GtkWidget* widget = run.parent ? static_cast<GtkWidget*>(run.parent->GetHandle()) : nullptr;
    GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    GtkWindow* owner = top && gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
    std::unique_ptr<GFile, ObjectDeleter> file(g_file_new_for_path(run.path.utf8_str()));
    GtkWidget* dialog = gtk_app_chooser_dialog_new(owner, GTK_DIALOG_MODAL, file.get());
    int response = GTK_RESPONSE_CANCEL;
    {
        // The program's other windows take no input while the chooser is up.
        wxWindowDisabler disabler;
        response = gtk_dialog_run(GTK_DIALOG(dialog));
    }
    if (response == GTK_RESPONSE_OK)
    {
        std::unique_ptr<GAppInfo, ObjectDeleter> application(gtk_app_chooser_get_app_info(GTK_APP_CHOOSER(dialog)));
        if (application && g_app_info_get_id(application.get()))
            run.application = wxString::FromUTF8(g_app_info_get_id(application.get()));
    }
    gtk_widget_destroy(dialog);
    return run.application.empty() ? wxID_CANCEL : wxID_OK;
}

bool OpenFileWithChosenApplication(wxWindow* parent, const wxString& path)
{
    // Without any program to choose from the chooser would stand empty: the
    // desktop's own opener decides.
    if (!DesktopHasApplicationFor(path))
        return OpenWithDesktop(path.utf8_string());
    AppChooserRun run;
    run.parent = parent;
    run.path = path;
    if (RunModalAppChooser(run) != wxID_OK || run.application.empty())
        return false;
    // The chosen program is one of the desktop's, found by its id.
    const std::string chosen = run.application.utf8_string();
    const std::unique_ptr<GList, AppListDeleter> installed(g_app_info_get_all());
    for (GList* item = installed.get(); item; item = item->next)
    {
        auto* application = static_cast<GAppInfo*>(item->data);
        const char* id = g_app_info_get_id(application);
        if (!id || chosen != id)
            continue;
        std::unique_ptr<GFile, ObjectDeleter> file(g_file_new_for_path(path.utf8_str()));
        GList files = {file.get(), nullptr, nullptr};
        return g_app_info_launch(application, &files, nullptr, nullptr) != FALSE;
    }
    return false;
}

