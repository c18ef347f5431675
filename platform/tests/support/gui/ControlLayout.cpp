/*
 * Reads how GTK laid out the controls of a wx top-level window, in the coordinates of its
 * top-level widget. ReadLayout takes the X id and the client area, then lets CReader walk the wx
 * child tree. Gather first records the widget of every control at any depth. Read then walks the
 * same tree and collects each control's labels without reaching into the widgets of controls
 * nested inside it. ReadListView, Quoted and Describe stand apart: they report a scrolled list's
 * view and bars, and give text for test messages.
 */
#include "ControlLayout.h"

#include <wx/control.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <cxxabi.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <typeinfo>

namespace kvtest {
namespace {

GtkWidget* WidgetOf(const wxWindow& window) { return static_cast<GtkWidget*>(window.GetHandle()); }

// A control drawn inside the top-level window: not a window of its own
// (an owned dialog) and created.
bool IsControl(const wxWindow& window) { return !window.IsTopLevel() && WidgetOf(window); }

// The rectangle a widget was given, in the coordinates of top.
SScreenRect RectIn(GtkWidget* widget, GtkWidget* top) {
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    int x = 0;
    int y = 0;
    // Translation fails when the widgets are unrealized or share no ancestor. The allocation's
    // position is then kept, with zero size.
    if (!gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y)) return {allocation.x, allocation.y, 0, 0};
    return {x, y, allocation.width, allocation.height};
}

// Where a label's glyphs fall: the label draws its layout at its layout
// offsets, which count from the same origin as its allocation.
SControlText TextOf(GtkLabel* label, GtkWidget* top) {
    GtkWidget* widget = GTK_WIDGET(label);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    const SScreenRect at = RectIn(widget, top);
    int offsetX = 0;
    int offsetY = 0;
    gtk_label_get_layout_offsets(label, &offsetX, &offsetY);
    PangoLayout* layout = gtk_label_get_layout(label);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    SControlText text;
    text.text = gtk_label_get_text(label);
    // Layout offsets and the allocation count from the same origin, so their difference places the
    // layout inside the widget. Example: at.x 100, offsetX 46, allocation.x 40 and ink.x 2 put the
    // ink at x 108.
    text.ink = {at.x + offsetX - allocation.x + ink.x, at.y + offsetY - allocation.y + ink.y, ink.width, ink.height};
    text.lines = pango_layout_get_line_count(layout);
    text.ellipsized = pango_layout_is_ellipsized(layout);
    return text;
}

struct SLabelSearch {
    const std::set<GtkWidget*>* controls;
    std::vector<GtkLabel*> labels;
};

// The mapped labels inside a control's own widgets; the widgets of other wx
// windows inside it (a group box's children) are theirs to report.
void CollectLabels(GtkWidget* widget, gpointer data) {
    auto& search = *static_cast<SLabelSearch*>(data);
    // Stops at any wx control's widget and at unmapped widgets, together with everything under
    // them.
    if (search.controls->contains(widget) || !gtk_widget_get_mapped(widget)) return;
    if (GTK_IS_LABEL(widget)) {
        const char* text = gtk_label_get_text(GTK_LABEL(widget));
        if (text && *text) search.labels.push_back(GTK_LABEL(widget));
    }
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), CollectLabels, data);
}

int PaintOrder(GtkWidget* widget) {
    GtkWidget* container = gtk_widget_get_parent(widget);
    if (!container || !GTK_IS_CONTAINER(container)) return 0;
    struct SFind {
        GtkWidget* wanted;
        int seen = 0;
        int found = 0;
    } find{widget};
    // forall also visits internal children. Returns the index of widget among its container's
    // children, or 0 when it has no container parent or is not found.
    gtk_container_forall(
        GTK_CONTAINER(container),
        [](GtkWidget* child, gpointer data) {
            auto& f = *static_cast<SFind*>(data);
            if (child == f.wanted) f.found = f.seen;
            ++f.seen;
        },
        &find);
    return find.found;
}

// Windows that draw nothing but their text and marks unless given a colour.
bool DrawsOnlyContent(const wxWindow& window, GtkWidget* widget) {
    if (GTK_IS_LABEL(widget) || GTK_IS_CHECK_BUTTON(widget) || GTK_IS_FRAME(widget)) return true;
    // A wx window whose handle is its own client widget and which has children also counts.
    return window.m_wxwindow == widget && !window.GetChildren().empty();
}

class CReader {
public:
    CReader(const wxTopLevelWindow& top, SWindowLayout& layout)
        : mTop(WidgetOf(top)), mLayout(layout) {
        Gather(top);
    }

    void Read(const wxWindow& window, int parent) {
        GtkWidget* widget = WidgetOf(window);
        // The slot is reserved before the children are read, so a parent's index is lower than its
        // children's. The control is moved in only at the end because reading the children grows
        // the vector.
        const int index = static_cast<int>(mLayout.controls.size());
        mLayout.controls.emplace_back();
        SControl control;
        control.window = &window;
        control.parent = parent;
        GtkWidget* container = gtk_widget_get_parent(widget);
        control.container = container;
        if (container) control.containerArea = RectIn(container, mTop);
        control.paintOrder = PaintOrder(widget);
        control.rect = RectIn(widget, mTop);
        // A widget counts as shown only if it is mapped and its parent has not hidden it through
        // the child-visible flag.
        control.mapped = gtk_widget_get_mapped(widget) && gtk_widget_get_child_visible(widget);
        control.drawsOnlyContent = DrawsOnlyContent(window, widget);
        control.ownBackground = window.UseBgCol();
        if (control.mapped) {
            SLabelSearch search{&mControlWidgets, {}};
            if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), CollectLabels, &search);
            // A label control is not a container, so it is added as its own text.
            if (GTK_IS_LABEL(widget)) search.labels.push_back(GTK_LABEL(widget));
            for (GtkLabel* label : search.labels) control.texts.push_back(TextOf(label, mTop));
            // Check buttons, radio buttons among them, also report their box or dot.
            if (GTK_IS_CHECK_BUTTON(widget)) control.marks.push_back(Mark(control, search.labels));
        }
        for (const wxWindow* child : window.GetChildren()) {
            if (!IsControl(*child)) continue;
            // The child's index is the vector's current size, since the next Read emplaces the
            // child there.
            control.children.push_back(static_cast<int>(mLayout.controls.size()));
            Read(*child, index);
        }
        mLayout.controls[static_cast<std::size_t>(index)] = std::move(control);
    }

private:
    void Gather(const wxWindow& window) {
        for (const wxWindow* child : window.GetChildren()) {
            if (!IsControl(*child)) continue;
            mControlWidgets.insert(WidgetOf(*child));
            Gather(*child);
        }
    }

    // The box or dot stands left of the label (all of the control when it
    // has no label), over the label's rows.
    SScreenRect Mark(const SControl& control, const std::vector<GtkLabel*>& labels) const {
        if (labels.empty()) return control.rect;
        const SScreenRect label = RectIn(GTK_WIDGET(labels.front()), mTop);
        // Example: control x 10 and width 120, with the label at x 34, y 5 and height 18, gives
        // {10, 5, 24, 18}, cut to the control.
        return SScreenRect{control.rect.x, label.y, label.x - control.rect.x, label.height}.Intersect(control.rect);
    }

    GtkWidget* mTop;
    SWindowLayout& mLayout;
    std::set<GtkWidget*> mControlWidgets;
};

}  // namespace

std::uint32_t XWindowOf(const wxWindow& window) {
    GtkWidget* top = WidgetOf(window);
    GdkWindow* gdkWindow = top ? gtk_widget_get_window(top) : nullptr;
    // Returns 0 when the window has no widget or GdkWindow yet, or is not on X11.
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow)) return 0;
    return static_cast<std::uint32_t>(gdk_x11_window_get_xid(gdkWindow));
}

SWindowLayout ReadLayout(const wxTopLevelWindow& window) {
    SWindowLayout layout;
    layout.xWindow = XWindowOf(window);
    // Without an X window, the layout comes back empty apart from its xWindow of 0.
    if (layout.xWindow == 0) return layout;
    GtkWidget* top = WidgetOf(window);
    // wxGTK keeps a top-level window's client area in a widget of its own.
    layout.client = RectIn(window.m_wxwindow ? window.m_wxwindow : top, top);
    CReader reader(window, layout);
    for (const wxWindow* child : window.GetChildren()) {
        // Top-level controls get parent -1.
        if (IsControl(*child)) reader.Read(*child, -1);
    }
    return layout;
}

namespace {

// A bar that is shown and lies beside the view, not over it.
bool BarBeside(GtkWidget* bar, GtkWidget* list, const SScreenRect& view) {
    // Overlay bars lie over the view and are not counted. Hidden or zero-sized bars are not
    // counted either.
    if (!bar || !gtk_widget_get_mapped(bar) || !gtk_widget_get_child_visible(bar)) return false;
    const SScreenRect rect = RectIn(bar, list);
    return rect.width > 0 && rect.height > 0 && !rect.Overlaps(view);
}

}  // namespace

SListView ReadListView(const wxWindow& window) {
    SListView list;
    GtkWidget* widget = WidgetOf(window);
    // Anything other than a realized scrolled window with a child gives a default SListView.
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget) || !gtk_widget_get_realized(widget)) return list;
    auto* scrolled = GTK_SCROLLED_WINDOW(widget);
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(scrolled));
    if (!view) return list;
    list.view = RectIn(view, widget);
    list.horizontalBar = BarBeside(gtk_scrolled_window_get_hscrollbar(scrolled), widget, list.view);
    list.verticalBar = BarBeside(gtk_scrolled_window_get_vscrollbar(scrolled), widget, list.view);
    // An adjustment's upper bound is the full size of the scrollable content, truncated to int.
    list.contentWidth = static_cast<int>(gtk_adjustment_get_upper(gtk_scrolled_window_get_hadjustment(scrolled)));
    list.contentHeight = static_cast<int>(gtk_adjustment_get_upper(gtk_scrolled_window_get_vadjustment(scrolled)));
    return list;
}

std::string Quoted(std::string_view text) {
    constexpr std::size_t kLongest = 48;
    std::string line;
    for (const char c : text) {
        const bool space = c == '\n' || c == '\t' || c == '\r';
        // A run of newlines, tabs and carriage returns becomes one space, and none is added after
        // a space already present. Example: a, newline, tab, b becomes 'a b'.
        if (space && !line.empty() && line.back() == ' ') continue;
        line += space ? ' ' : c;
    }
    if (line.size() > kLongest) {
        // Cut at a character's first byte, so the text stays valid UTF-8.
        std::size_t end = kLongest;
        while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
        // Example: a two-byte character at bytes 47 and 48 puts a continuation byte at 48, so the
        // cut moves to 47 and drops the whole character.
        line = line.substr(0, end) + "...";
    }
    return "'" + line + "'";
}

std::string Describe(const wxWindow& window) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(typeid(window).name(), nullptr, nullptr, &status), &std::free);
    // Falls back to the raw type name when demangling fails. The demangled string is released with
    // std::free.
    std::string text = status == 0 && demangled ? demangled.get() : typeid(window).name();
    const auto* control = dynamic_cast<const wxControl*>(&window);
    // Controls give their label text without mnemonic markers, and other windows give their plain
    // label.
    const wxString label = control ? control->GetLabelText() : window.GetLabel();
    if (!label.empty()) text += " " + Quoted(label.utf8_string());
    text += " (id " + std::to_string(window.GetId()) + ", name \"" + window.GetName().utf8_string() + "\")";
    return text;
}

}  // namespace kvtest
