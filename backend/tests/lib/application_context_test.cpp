// The fixed data the window is opened with: built once, on its own thread,
// before the event loop starts.
#include <gtest/gtest.h>

#include "base/embedded.hpp"
#include "lib/startup.hpp"

namespace {

TEST(ApplicationContext, NamesTheProductAndOpensTheOneWindowOnTheEntryPage) {
    auto ctx = tb::build_application_context();
    ASSERT_TRUE(ctx.ok()) << ctx.error().message();
    const auto& c = ctx.value();
    EXPECT_EQ(c.product_name, "Tollbrae");
    EXPECT_EQ(c.version, "1.0.2");
    EXPECT_EQ(c.url_scheme, "tollbrae");
    EXPECT_FALSE(c.identifier.empty());
    EXPECT_EQ(c.window.label, "main");
    EXPECT_EQ(c.window.title, c.product_name);
    EXPECT_EQ(c.window.width, 1280);
    EXPECT_EQ(c.window.height, 800);
    EXPECT_EQ(c.window.content, "index.html");
    EXPECT_EQ(c.asset_count, tb::embedded_assets().size());
}

}  // namespace
