/*
 * Gives every test a fresh matter and short ways to build records and send them through commands.
 * The static builders only make JSON; nothing is stored until a save command receives it. The
 * usual path is defect() into save_defect(), then the record that comes back into resolution(),
 * which copies its ids.
 */
#pragma once
// An installation with one matter, the title defects commands called through
// the dispatcher, and builders of the records they take.
#include <string>
#include <vector>

#include "support/command_fixture.hpp"

namespace tbtest {

class TdrFixture : public CommandFixture {
protected:
    void SetUp() override {
        // Has to come first, since new_matter() already runs a command.
        CommandFixture::SetUp();
        matter_id_ = new_matter("Purchase of 4 Elm Row");
    }

    std::string new_matter(const std::string& title, const std::string& reference = "KB-0001") {
        json m = ok("create_matter", {{"input",
                                       {{"title", title},
                                        {"reference", reference},
                                        {"profile_id", "profile-master"},
                                        {"matter_type", "residential_purchase"}}}});
        // An answer without an id yields "", which detail() would then read as the fixture's own
        // matter.
        return m.value("id", "");
    }

    json detail(const std::string& id = "") { return ok("tdr_get_detail", {{"matterId", id.empty() ? matter_id_ : id}}); }

    // Title and description derive from the key, so "my_key" gives "Defect my_key" and "About
    // my_key". The default empty id is for a defect not yet saved.
    static json defect(const std::string& matter_id, const std::string& key, const std::string& status = "open",
                       const std::string& risk = "high", const std::string& id = "") {
        return {{"id", id},
                {"matter_id", matter_id},
                {"defect_key", key},
                {"title", "Defect " + key},
                {"description", "About " + key},
                {"risk_level", risk},
                {"status", status},
                {"source", "manual"},
                {"links", json::object()},
                {"sort_order", 0},
                {"created_at", "2026-01-01T10:00:00Z"},
                {"updated_at", "2026-01-01T10:00:00Z"}};
    }
    json save_defect(const json& d) { return ok("tdr_save_defect", {{"defect", d}}); }

    // Pass a saved defect: one straight from defect() has an empty id by default, and a const
    // lookup of an absent key is undefined.
    static json resolution(const json& defect, const std::string& type, const std::string& title,
                           const std::string& body) {
        return {{"id", ""},
                {"defect_id", defect["id"]},
                {"matter_id", defect["matter_id"]},
                {"resolution_type", type},
                {"title", title},
                {"body_text", body},
                {"status", "draft"},
                {"created_at", "2026-01-01T10:00:00Z"},
                {"updated_at", "2026-01-01T10:00:00Z"}};
    }

    // One value sent under `key` with the other `args`: read ("" refusal),
    // or refused with the command's rejection of that argument.
    struct ReadCase {
        const char* what;
        json sent;
        std::string refusal;
    };
    // An accepted value really runs the command, so whatever it stores is still there for the next
    // case. With key "import" and refusal "missing field `folios`", the expected error ends in ":
    // missing field `folios`".
    void expect_reads(const std::string& command, const std::string& key, const json& args,
                      const std::vector<ReadCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // A fresh copy keeps one case's value out of the next.
            json call = args;
            call[key] = c.sent;
            if (c.refusal.empty())
                EXPECT_TRUE(ok(command, call).is_object());
            else
                EXPECT_EQ(fail(command, call),
                          "invalid args `" + key + "` for command `" + command + "`: " + c.refusal);
        }
    }

    // Set in SetUp(); a test may reassign it to point detail() at another matter.
    std::string matter_id_;
};

}  // namespace tbtest
