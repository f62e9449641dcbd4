#pragma once
// What the window does with a click on a link that the page left to the web
// view: follow it in the window, or hand its address to the system.
#include <string>
#include <string_view>

namespace tb::platform {

// A link click as the web view reports it.
struct LinkClick {
    std::string url;
    unsigned mouse_button = 0;  // 1 is the main button
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;
    // The link asks for a new window (target "_blank").
    bool new_window = false;
};

// True when a link click goes to the system's default handler. Always the
// main button with neither Alt nor Meta held, and an address the system may
// open (http, https, mailto, tel). A link asking for a new window needs no
// more: this window opens no second one. A link without a target needs Ctrl
// or Shift held and an address not of the page's own (`page_origin`,
// "http://127.0.0.1:<port>"): the window's own pages carry its token and stay
// in the window. Any other click is the web view's, which follows a plain
// link and opens nothing for a new window.
bool hands_link_to_system(const LinkClick& click, std::string_view page_origin);

}  // namespace tb::platform
