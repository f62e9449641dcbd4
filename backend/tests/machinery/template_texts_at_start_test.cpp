// Every start fills in the text of a built-in template seeded before its
// tool's catalogue was known. A built-in template the firm has changed since
// (its text emptied, or its text replaced with the firm's Word file) holds an
// empty text too, and must come through the next start as the firm left it.
#include <gtest/gtest.h>

#include "services/branding_files.hpp"
#include "support/command_fixture.hpp"
#include "support/docx_files.hpp"

namespace tbtest {
namespace {

const std::vector<std::string> kPrefixes = {"aft", "tdr", "lmud", "sda", "lng", "wd", "fls"};

class TemplateTextsAtStart : public CommandFixture {
protected:
    // The live built-in templates of a tool that carry a text, in list order.
    std::vector<std::string> builtin_ids(const std::string& p) {
        std::vector<std::string> ids;
        for (int n = 0; n < 2; ++n)
            ids.push_back(text("SELECT id FROM " + p +
                               "_templates WHERE is_system = 1 AND deleted_at IS NULL AND body_template <> '' "
                               "ORDER BY sort_order, id LIMIT 1 OFFSET " + std::to_string(n)));
        return ids;
    }
    std::string column(const std::string& p, const std::string& col, const std::string& id) {
        return text("SELECT " + col + " FROM " + p + "_templates WHERE id = ?1", id).value_or("<null>");
    }
};

TEST_F(TemplateTextsAtStart, ABuiltInTemplateTheFirmEmptiedOrReplacedStaysSo) {
    const std::string docx = tb::branding::base64_encode(docx_of({"Dear {{client_name}}"}));
    struct Changed {
        std::string prefix, emptied, replaced;
    };
    std::vector<Changed> changed;
    for (const auto& p : kPrefixes) {
        SCOPED_TRACE(p);
        const auto ids = builtin_ids(p);
        ok(p + "_update_template_body", {{"templateId", ids[0]}, {"body", ""}});
        ok(p + "_replace_template_docx", {{"templateId", ids[1]}, {"fileName", "firm.docx"}, {"contentBase64", docx}});
        changed.push_back({p, ids[0], ids[1]});
    }
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    for (const auto& c : changed) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(column(c.prefix, "body_template", c.emptied), "");
        EXPECT_EQ(column(c.prefix, "body_template", c.replaced), "");
        EXPECT_EQ(column(c.prefix, "source_type", c.replaced), "uploaded_docx");
        EXPECT_NE(column(c.prefix, "detected_placeholders_json", c.replaced).find("{{client_name}}"), std::string::npos);
    }
}

}  // namespace
}  // namespace tbtest
