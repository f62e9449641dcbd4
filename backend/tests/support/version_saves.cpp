/*
 * Picks commands out of the registry by the shape of their names, so a tool that keeps to the
 * naming is covered without a list here. The matter built with every tool supplies the id that a
 * version save is then run on, and the text count reads the database directly, whichever table the
 * text went to. Failures building the matter or opening the database are recorded as test
 * expectations, while a refused save comes back as an answer.
 */
#include "support/version_saves.hpp"

#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "records/matter/matter.hpp"
#include "support/made_arguments.hpp"

namespace tbtest {

using nlohmann::json;

std::vector<std::string> matter_version_commands() {
    // Only "draft_" may stand between "save_" and "version", which keeps template versions out;
    // the tool's prefix is lower-case letters alone.
    const std::regex version("^[a-z]+_save_(draft_)?version$");
    std::vector<std::string> out;
    for (const auto& name : tb::Registry::global().names())
        if (std::regex_match(name, version)) out.push_back(name);
    return out;
}

std::string matter_with_every_tool(tb::AppState& s, const std::string& title) {
    const json input = {{"title", title},
                        {"profile_id", "profile-master"},
                        {"matter_type", "residential_purchase"},
                        {"tool_ids", tb::matter::all_tool_ids()}};
    auto a = tb::Registry::global().invoke(&s, "create_matter", json{{"input", input}});
    EXPECT_TRUE(a && a->ok) << (a ? a->error_text() : "no create_matter");
    if (!a || !a->ok) return {};
    const std::string id = json::parse(a->json).value("id", "");
    // Each tool's sample work, so that every tool has its record of the matter.
    const std::regex sample("^[a-z]+_load_sample_data$");
    for (const auto& name : tb::Registry::global().names()) {
        if (!std::regex_match(name, sample)) continue;
        auto loaded = tb::Registry::global().invoke(&s, name, json{{"matterId", id}});
        // A sample that fails to load is reported by command name and the loop goes on, so the id
        // is still answered.
        EXPECT_TRUE(loaded && loaded->ok) << name << ": " << (loaded ? loaded->error_text() : "no command");
    }
    return id;
}

tb::Answer save_version(tb::AppState& s, const std::string& command, const std::string& matter_id,
                        const std::string& label) {
    const IdFor ids = [&](const std::string& key) {
        // Any other id key gets an empty string.
        return key == "matterId" || key == "matter_id" ? matter_id : std::string();
    };
    MadeCall made = call_with_made_arguments(s, command, ids, false, json{{"label", label}});
    if (made.answer) return *made.answer;
    return tb::Answer::failure(command + ": no arguments could be made: " + made.unmade);
}

std::int64_t times_stored(tb::AppState& s, const std::string& text) {
    auto db = s.lock_db();
    EXPECT_TRUE(db.ok());
    if (!db.ok()) return -1;
    auto& c = db.value().conn();
    std::vector<std::pair<std::string, std::string>> columns;
    (void)c.query("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table' AND "
                  "m.name NOT LIKE 'sqlite_%' AND (p.type = '' OR p.type LIKE '%TEXT%')",
                  [&](const tb::db::Row& r) { columns.emplace_back(r.text(0), r.text(1)); });
    std::int64_t n = 0;
    for (const auto& [table, column] : columns) {
        const std::string col = tb::db::sql_identifier(column);
        // What removing the text takes off a value's length, divided by the text's length, is its
        // count there: "abab" searched for "ab" gives (4 - 0) / 2 = 2. Overlaps count once, and an
        // empty table sums to null, hence the COALESCE.
        auto r = c.scalar_int("SELECT COALESCE(SUM((length(CAST(" + col + " AS TEXT)) - length(replace(CAST(" + col +
                                  " AS TEXT), ?1, ''))) / length(?1)), 0) FROM " + tb::db::sql_identifier(table),
                              text);
        if (r.ok()) n += r.value();
    }
    return n;
}

}  // namespace tbtest
