// A firm's default template for a kind of matter, in each of the five tools
// that keep one: stored for any matter-type text, kept as the caller gave it
// and compared exactly (one of the program's types under either spelling),
// naming any template row of the tool, set aside or not, and then listed; a
// type with control characters or a template the tool has no row for is
// refused in words and leaves the defaults as they were. The letters' and
// declarations' suggestions find a default set in either form.
#include <gtest/gtest.h>

#include "services/session.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class MatterTypeDefaults : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        tb::session::sign_in_master(*state_, "profile-master");
    }
};

TEST_F(MatterTypeDefaults, AreKeptForAnyTypeTextAndAnyTemplateRowOfTheTool) {
    const std::string control = "Validation error: Matter type must not contain control characters";
    const std::string no_template = "Not found: Template not found: the default must name one of this tool's templates";
    for (const std::string prefix : {"wd", "fls", "lmud", "lng", "sda"}) {
        SCOPED_TRACE(prefix);
        const std::string set = prefix + "_set_matter_type_default", list = prefix + "_list_matter_type_defaults";
        const json templates = ok(prefix + "_list_templates", {{"profileId", nullptr}});
        ASSERT_GE(templates.size(), 2u);
        const std::string first = templates[0]["id"], second = templates[1]["id"];
        const json category = templates[0]["category"];
        auto args = [&](const std::string& type, const std::string& template_id) {
            return json{{"matterType", type}, {"category", category}, {"templateId", template_id}};
        };

        // Kept as the caller gave it.
        const json stored = ok(set, args("residential_purchase", first));
        EXPECT_EQ(stored["matter_type"], "residential_purchase");
        EXPECT_EQ(stored["template_id"], first);
        EXPECT_EQ(stored["category"], category);
        EXPECT_EQ(ok(list), json::array({stored}));

        struct Refused {
            std::string type, template_id, error;
        };
        for (const auto& r : std::vector<Refused>{
                 {"residential_purchase\x01", second, control},
                 {std::string("residential_purchase\0", 21), second, control},
                 {"residential_purchase", "no-such-template", no_template},
                 {"residential_purchase", "", no_template},
             }) {
            EXPECT_EQ(fail(set, args(r.type, r.template_id)), r.error) << r.type << " / " << r.template_id;
        }
        EXPECT_EQ(ok(list), json::array({stored}));

        // Types compare exactly: a type the program does not name, and one
        // written in other letter case, each keep a default of their own.
        const json other = ok(set, args("commercial lease renewal", second));
        const json capitals = ok(set, args("Residential_Purchase", second));
        EXPECT_EQ(capitals["matter_type"], "Residential_Purchase");
        EXPECT_EQ(ok(list), json::array({stored, other, capitals}));
        exec("DELETE FROM " + prefix + "_matter_type_defaults WHERE id IN (?1, ?2)", other["id"].get<std::string>(),
             capitals["id"].get<std::string>());

        // The same type in the other form replaces the pair's default rather
        // than standing beside it, as it does one an earlier build kept
        // without its underscores.
        exec("INSERT INTO " + prefix + "_matter_type_defaults (id, matter_type, category, template_id, created_at) "
             "VALUES ('older', 'residentialpurchase', ?1, ?2, '2025-01-01T00:00:00Z')",
             stored["category"].get<std::string>(), first);
        const json replaced = ok(set, args("residentialpurchase", second));
        EXPECT_EQ(replaced["matter_type"], "residentialpurchase");
        EXPECT_EQ(ok(list), json::array({replaced}));
        EXPECT_NE(replaced["id"], stored["id"]);

        // A template set aside may still be named, and a default naming one stays listed.
        exec("UPDATE " + prefix + "_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = ?1", first);
        const json aside = ok(set, args("family_law", first));
        EXPECT_EQ(aside["template_id"], first);
        EXPECT_EQ(ok(list), json::array({replaced, aside}));
    }
}

TEST_F(MatterTypeDefaults, TheSuggestionsFindADefaultSetInEitherForm) {
    exec("INSERT INTO matters (id, title, matter_type, primary_tool_id, created_at, updated_at) VALUES ('m1', "
         "'Purchase of 4 Main Street', 'residential_purchase', 'letters-notices', '2026-01-01T00:00:00Z', "
         "'2026-01-01T00:00:00Z')");
    struct Tool {
        std::string prefix, suggest, template_key;
    };
    // Templates no rule of the tool suggests for a purchase.
    for (const Tool& t : {Tool{"lng", "lng_suggest_letters", "file_closure"},
                          Tool{"sda", "sda_suggest_declarations", "company_director"}}) {
        for (const std::string type : {"residential_purchase", "residentialpurchase"}) {
            SCOPED_TRACE(t.prefix + " " + type);
            exec("DELETE FROM " + t.prefix + "_matter_type_defaults");
            const std::string id = text("SELECT id FROM " + t.prefix + "_templates WHERE template_key = '" +
                                        t.template_key + "' AND deleted_at IS NULL");
            const json category = text("SELECT category FROM " + t.prefix + "_templates WHERE id = '" + id + "'");
            ok(t.prefix + "_set_matter_type_default",
               {{"matterType", type}, {"category", category}, {"templateId", id}});
            EXPECT_EQ(ok(t.prefix + "_list_matter_type_defaults")[0]["matter_type"], type);
            std::vector<std::string> reasons;
            for (const auto& s : ok(t.suggest, {{"matterId", "m1"}}))
                if (s["template_id"] == id) reasons.push_back(s["reason"]);
            EXPECT_EQ(reasons, std::vector<std::string>{"Default for residentialpurchase / " +
                                                        category.get<std::string>()});
        }
    }
}

}  // namespace
}  // namespace tbtest
