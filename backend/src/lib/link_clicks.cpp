#include "lib/link_clicks.hpp"

#include "lib/platform.hpp"

namespace tb::platform {

namespace {
// The address lies on the page's own origin: the origin itself, or followed
// by a path, query or fragment (so "http://127.0.0.1:80" does not claim
// "http://127.0.0.1:8080").
bool on_origin(std::string_view url, std::string_view origin) {
    if (origin.empty() || !url.starts_with(origin)) return false;
    if (url.size() == origin.size()) return true;
    const char next = url[origin.size()];
    return next == '/' || next == '?' || next == '#';
}
}  // namespace

bool hands_link_to_system(const LinkClick& click, std::string_view page_origin) {
    if (click.mouse_button != 1 || click.alt || click.meta) return false;
    if (click.new_window) return is_openable_url(click.url);
    if (!click.ctrl && !click.shift) return false;
    return is_openable_url(click.url) && !on_origin(click.url, page_origin);
}

}  // namespace tb::platform
