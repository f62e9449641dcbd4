// Which link clicks the window hands to the system instead of following.
#include <gtest/gtest.h>

#include "lib/link_clicks.hpp"

namespace {

using tb::platform::hands_link_to_system;
using tb::platform::LinkClick;

TEST(LinkClicks, CtrlOrShiftOnTheMainButtonHandsAnOuterAddressToTheSystem) {
    const std::string origin = "http://127.0.0.1:4317";
    struct Case {
        LinkClick click;
        bool handed;
    };
    const Case cases[] = {
        {{"https://www.landdirect.ie/", 1, true, false, false, false}, true},
        {{"http://www.courts.ie/rules", 1, false, true, false, false}, true},
        {{"mailto:office@kilbride.ie", 1, true, false, false, false}, true},
        {{"tel:+35315551234", 1, false, true, false, false}, true},
        // A plain click is the web view's to follow.
        {{"https://www.landdirect.ie/", 1, false, false, false, false}, false},
        // Alt or Meta held, or another button: left alone.
        {{"https://www.landdirect.ie/", 1, true, false, true, false}, false},
        {{"https://www.landdirect.ie/", 1, false, true, false, true}, false},
        {{"https://www.landdirect.ie/", 2, true, false, false, false}, false},
        // Schemes the system is never asked to open.
        {{"file:///etc/passwd", 1, true, false, false, false}, false},
        {{"javascript:alert(1)", 1, false, true, false, false}, false},
        // The window's own pages stay in the window (they carry its token).
        {{"http://127.0.0.1:4317/?token=abc#/matters/m1", 1, true, false, false, false}, false},
        {{"http://127.0.0.1:4317", 1, false, true, false, false}, false},
        {{"http://127.0.0.1:43170/", 1, true, false, false, false}, true},
        // A link asking for a new window needs neither Ctrl nor Shift, but
        // the main button without Alt or Meta, and one of the four schemes.
        {{"https://www.landdirect.ie/", 1, false, false, false, false, true}, true},
        {{"tel:+35315551234", 1, true, false, false, false, true}, true},
        {{"https://www.landdirect.ie/", 1, false, false, true, false, true}, false},
        {{"https://www.landdirect.ie/", 1, false, false, false, true, true}, false},
        {{"https://www.landdirect.ie/", 2, false, false, false, false, true}, false},
        {{"ftp://ftp.example.ie/", 1, false, false, false, false, true}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hands_link_to_system(c.click, origin), c.handed)
            << c.click.url << " button " << c.click.mouse_button << (c.click.ctrl ? " ctrl" : "")
            << (c.click.shift ? " shift" : "") << (c.click.alt ? " alt" : "") << (c.click.meta ? " meta" : "")
            << (c.click.new_window ? " new window" : "");
}

}  // namespace
