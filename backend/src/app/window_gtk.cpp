// The desktop window: GTK 3 with WebKitGTK 4.1 showing the bridge's page.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <future>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/window.hpp"
#include "base/embedded.hpp"
#include "lib/link_clicks.hpp"
#include "lib/platform.hpp"

namespace tb {

namespace {

GtkWindow* g_window = nullptr;

// The page's own address up to its port: links to it stay in the window.
std::string g_page_origin;

// A link that targets a new window (target "_blank") goes to the system's
// browser when clicked with the main button, neither Alt nor Meta held, and
// its scheme is one we allow; any other such click opens nothing, never a
// second window. A link without a target clicked with Ctrl or Shift is asked
// for as an ordinary navigation carrying its modifiers; followed, it would
// take the window away from the program, so it goes to the system's browser
// too.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE;
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    WebKitURIRequest* req = webkit_navigation_action_get_request(action);
    std::string uri = webkit_uri_request_get_uri(req);
    const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
        if (!new_window) return FALSE;
        // A script's own new window (not a click) still goes to the system.
        if (platform::is_openable_url(uri)) (void)platform::open_url(uri);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    const guint mods = webkit_navigation_action_get_modifiers(action);
    const platform::LinkClick click{uri,
                                    webkit_navigation_action_get_mouse_button(action),
                                    (mods & GDK_CONTROL_MASK) != 0,
                                    (mods & GDK_SHIFT_MASK) != 0,
                                    (mods & GDK_MOD1_MASK) != 0,
                                    (mods & (GDK_META_MASK | GDK_SUPER_MASK)) != 0,
                                    new_window};
    if (platform::hands_link_to_system(click, g_page_origin)) {
        (void)platform::open_url(uri);
    } else if (!new_window) {
        return FALSE;
    }
    // A new window the system was not given is opened by no one.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

struct DialogJob {
    std::string kind;
    nlohmann::json options;
    std::promise<Result<nlohmann::json>> answer;
};

gboolean run_dialog_on_main(gpointer data) {
    auto* job = static_cast<DialogJob*>(data);
    bool save = job->kind == "save";
    std::string title = job->options.value("title", save ? "Save file" : "Open file");
    GtkWidget* dlg = gtk_file_chooser_dialog_new(title.c_str(), g_window,
                                                 save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
                                                 "_Cancel", GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open",
                                                 GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dlg);
    if (save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (job->options.contains("defaultPath") && job->options["defaultPath"].is_string())
            gtk_file_chooser_set_current_name(chooser, job->options["defaultPath"].get<std::string>().c_str());
    }
    bool multiple = job->options.value("multiple", false);
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    if (job->options.contains("directory") && job->options["directory"] == true)
        gtk_file_chooser_set_action(chooser, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
    if (auto it = job->options.find("filters"); it != job->options.end() && it->is_array()) {
        for (auto& f : *it) {
            GtkFileFilter* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, f.value("name", std::string("Files")).c_str());
            if (f.contains("extensions") && f["extensions"].is_array())
                for (auto& e : f["extensions"])
                    if (e.is_string()) gtk_file_filter_add_pattern(filter, platform::file_filter_pattern(e.get<std::string>()).c_str());
            gtk_file_chooser_add_filter(chooser, filter);
        }
    }
    nlohmann::json result = nullptr;
    if (gtk_dialog_run(GTK_DIALOG(dlg)) == GTK_RESPONSE_ACCEPT) {
        if (multiple) {
            result = nlohmann::json::array();
            GSList* files = gtk_file_chooser_get_filenames(chooser);
            for (GSList* l = files; l; l = l->next) {
                result.push_back(static_cast<char*>(l->data));
                g_free(l->data);
            }
            g_slist_free(files);
        } else {
            char* name = gtk_file_chooser_get_filename(chooser);
            if (name) {
                result = name;
                g_free(name);
            }
        }
    }
    gtk_widget_destroy(dlg);
    job->answer.set_value(result);
    return G_SOURCE_REMOVE;
}

Result<nlohmann::json> gtk_dialog_provider(const std::string& kind, const nlohmann::json& options) {
    DialogJob job{kind, options, {}};
    auto fut = job.answer.get_future();
    g_idle_add(run_dialog_on_main, &job);
    return fut.get();
}

// The window's icon in the title bar and the taskbar: the front end's
// 32 x 32 favicon, decoded from the program's own copy. None when the file
// is missing or does not decode (the system's default icon stays).
GdkPixbuf* window_icon() {
    const EmbeddedFile* f = find_embedded(embedded_assets(), "/favicon.png");
    if (!f) return nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) return nullptr;
    const bool read = gdk_pixbuf_loader_write(loader, f->data, f->size, nullptr);
    const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* icon = read && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (icon) g_object_ref(icon);
    g_object_unref(loader);
    return icon;
}

}  // namespace

bool window_system_available() { return gtk_init_check(nullptr, nullptr); }

int run_window(const ApplicationContext& ctx, BridgeServer& server, bool smoke_test) {
    if (!gtk_init_check(nullptr, nullptr)) {
        std::cerr << "[shell] cannot open a window: no display; run `tollbrae --serve` instead and open the address it prints in a browser\n";
        return 101;
    }
    GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_window = GTK_WINDOW(win);
    gtk_window_set_title(g_window, ctx.window.title.c_str());
    gtk_window_set_default_size(g_window, ctx.window.width, ctx.window.height);
    gtk_widget_set_name(win, ctx.window.label.c_str());
    if (GdkPixbuf* icon = window_icon()) {
        gtk_window_set_icon(g_window, icon);
        g_object_unref(icon);
    }
    g_signal_connect(win, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    g_page_origin = "http://127.0.0.1:" + std::to_string(server.port());
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(view));
    platform::Dialogs::instance().set_provider(gtk_dialog_provider);

    if (smoke_test) {
        if (GdkPixbuf* icon = gtk_window_get_icon(g_window))
            std::cerr << "[shell] icon " << gdk_pixbuf_get_width(icon) << "x" << gdk_pixbuf_get_height(icon) << "\n";
        // The smoke test ends the program once the page inside the window has
        // called a command successfully.
        server.on_answered = [](const std::string& name, bool ok) {
            std::cerr << "[shell] answered " << name << (ok ? "" : " (error)") << "\n";
            if (ok) g_idle_add([](gpointer) -> gboolean { gtk_main_quit(); return G_SOURCE_REMOVE; }, nullptr);
        };
    }

    // The page learns from its address that it runs in the window, where the
    // native dialogs give real paths; in a plain browser (--serve) it uses the
    // browser's own file input and a typed folder path instead.
    const std::string url = server.page_url() + "&shell=window";
    webkit_web_view_load_uri(view, url.c_str());
    gtk_widget_show_all(win);
    // SIGTERM, Ctrl-C and SIGHUP (the terminal it was started from closed)
    // close the window as its close button does, so the program stops
    // cleanly (its database closed, the log emptied).
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        g_unix_signal_add(sig, [](gpointer) -> gboolean { gtk_main_quit(); return G_SOURCE_REMOVE; }, nullptr);
    gtk_main();
    return 0;
}

}  // namespace tb
