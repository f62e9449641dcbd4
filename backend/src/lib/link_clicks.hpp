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
};

// True when a click on a link without a target goes to the system's default
// handler: the main button, Ctrl or Shift held and neither Alt nor Meta, an
// address the system may open (http, https, mailto, tel) and not one of the
// page's own (`page_origin`, "http://127.0.0.1:<port>"): the window's own
// pages carry its token and stay in the window.
bool hands_link_to_system(const LinkClick& click, std::string_view page_origin);

}  // namespace tb::platform
