/*
 * Shows one web page at a time, either in a GTK popup that holds a WebKit view or, failing that,
 * by handing the address to the browser opener. open() checks the origin, builds the popup,
 * connects the WebKit signals and starts the load; poll() must then run regularly, because it both
 * moves the popup over the view port and runs GTK's events. The signal handlers get raw pointers
 * to the allowed origin and the log, so both must stay alive until close() has destroyed the
 * window.
 */
#include "platform/desktop/desktop_web_view.hpp"

#include "platform/desktop/desktop_layout.hpp"
#include "platform/log.hpp"
#include "platform/net/url.hpp"
#include "platform/services.hpp"

#include <algorithm>
#include <cmath>

#ifdef QUENMARA_HAVE_WEBKIT
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#endif

namespace platform {

#ifdef QUENMARA_HAVE_WEBKIT

namespace {
// A failed start is remembered too, so later pages do not try again. gtk_init_check reports the
// failure where gtk_init would end the program.
bool gtkReady()
{
    // GTK is started once, on the first page; without a display it stays off.
    static const bool ready = gtk_init_check(nullptr, nullptr);
    return ready;
}

// TRUE tells WebKit that the decision was settled here; FALSE leaves it to the default handling.
gboolean decidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer data)
{
    const auto* allowed = static_cast<const std::string*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE; // responses: WebKit's own handling
    }
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    // A missing address stays null and fails the origin test below, so it is refused before a
    // string is built from it.
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    // The page's origin was checked when it opened.
    const bool sameOrigin = uri && net::originOf(uri) == *allowed && net::isReachableServiceUrl(uri, *allowed);
    if (!sameOrigin) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // No second window: a link of the service's own opens in this page.
        webkit_web_view_load_uri(view, uri);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    webkit_policy_decision_use(decision);
    return TRUE;
}

// Null tells WebKit that no view was created for the request.
GtkWidget* refuseNewWindow(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data)
{
    static_cast<Log*>(data)->debug(std::string("web view: the page could not be loaded: ") +
                                   (error ? error->message : "?"));
    return FALSE; // WebKit shows its error page
}

void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    if (event == WEBKIT_LOAD_FINISHED) static_cast<Log*>(data)->debug("web view: page loaded");
}
} // namespace

struct DesktopWebView::Embedded {
    GtkWidget* window = nullptr;
    // Owned by the window once added to it, and destroyed with it.
    WebKitWebView* view = nullptr;
    std::string allowedOrigin; // outlives the signal handlers (they end with the window)
    // Last rectangle applied to the window, unrounded; poll() compares against it.
    Rect placed{};

    ~Embedded()
    {
        // The window goes while allowedOrigin still exists. The loop then lets GTK finish removing
        // it, since poll() runs no GTK events once page_ is null.
        if (window) gtk_widget_destroy(window);
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    }
};

bool DesktopWebView::embedded() { return true; }

#else

// Empty, but needed: the unique_ptr member can only be destroyed where the type is complete.
struct DesktopWebView::Embedded {};

bool DesktopWebView::embedded() { return false; }

#endif

DesktopWebView::DesktopWebView(UrlOpener& browser, Log& log, ToScreen toScreen)
    : browser_(browser), log_(log), toScreen_(std::move(toScreen))
{
}

DesktopWebView::~DesktopWebView() { close(); }

bool DesktopWebView::open(const std::string& url, Rect viewPort, const std::string& allowedOrigin)
{
    // Runs before the checks, so a refused address still closes the previous page.
    close();
    if (allowedOrigin.empty() || net::originOf(url) != allowedOrigin ||
        !net::isReachableServiceUrl(url, plainHttpOrigin_)) {
        log_.debug("web view: refused a page outside its origin");
        return false;
    }
    viewPort_ = viewPort;
#ifdef QUENMARA_HAVE_WEBKIT
    if (gtkReady()) {
        auto page = std::make_unique<Embedded>();
        page->allowedOrigin = allowedOrigin;
        page->window = gtk_window_new(GTK_WINDOW_POPUP);
        gtk_window_set_decorated(GTK_WINDOW(page->window), FALSE);
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(page->window), TRUE);
        gtk_window_set_keep_above(GTK_WINDOW(page->window), TRUE);
        page->view = WEBKIT_WEB_VIEW(webkit_web_view_new());
        // The handler keeps this address. It stays valid when page is moved into page_, because
        // only the pointer moves and the Embedded stays where it is on the heap.
        g_signal_connect(page->view, "decide-policy", G_CALLBACK(decidePolicy), &page->allowedOrigin);
        g_signal_connect(page->view, "create", G_CALLBACK(refuseNewWindow), nullptr);
        g_signal_connect(page->view, "load-failed", G_CALLBACK(loadFailed), &log_);
        g_signal_connect(page->view, "load-changed", G_CALLBACK(loadChanged), &log_);
        gtk_container_add(GTK_CONTAINER(page->window), GTK_WIDGET(page->view));
        // Must come before poll(), which reaches the window through page_.
        page_ = std::move(page);
        open_ = true;
        poll(); // place it before it shows
        gtk_widget_show_all(page_->window);
        webkit_web_view_load_uri(page_->view, url.c_str());
        log_.debug("web view: page opened");
        return true;
    }
    log_.debug("web view: no GTK display, the page opens in the browser");
#endif
    // Here page_ stays null while open_ is true, so a later close() only resets the state and
    // leaves the browser alone.
    browser_.openUrl(url, "_blank");
    open_ = true;
    return true;
}

void DesktopWebView::close()
{
    // Makes repeated calls harmless; open() and the destructor both call this without asking
    // first.
    if (!open_) return;
    open_ = false;
    viewPort_ = {};
    page_.reset();
}

void DesktopWebView::poll()
{
#ifdef QUENMARA_HAVE_WEBKIT
    if (page_ && page_->window) {
        // Without a mapping the window keeps its last place.
        if (auto r = toScreen_ ? toScreen_(viewPort_) : std::nullopt) {
            const Rect& p = page_->placed;
            // Half a pixel is the threshold: from x = 100.0, a move to 100.3 is skipped, while
            // 100.5 rounds to 101 and is applied. Small drifts add up, as placed changes only when
            // the window does.
            if (std::abs(r->x - p.x) >= 0.5 || std::abs(r->y - p.y) >= 0.5 || std::abs(r->w - p.w) >= 0.5 ||
                std::abs(r->h - p.h) >= 0.5) {
                gtk_window_move(GTK_WINDOW(page_->window), static_cast<int>(std::lround(r->x)),
                                static_cast<int>(std::lround(r->y)));
                // GTK requires sizes above zero, so a width of 0.2, which rounds to 0, becomes 1.
                gtk_window_resize(GTK_WINDOW(page_->window), std::max(1, static_cast<int>(std::lround(r->w))),
                                  std::max(1, static_cast<int>(std::lround(r->h))));
                page_->placed = *r;
            }
        }
    }
    // GTK's own work, a bounded amount per frame.
    if (page_) {
        // FALSE keeps an iteration from blocking when nothing is waiting; events beyond the
        // hundredth are left for the next call.
        for (int i = 0; i < 100 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
    }
#endif
}

} // namespace platform
