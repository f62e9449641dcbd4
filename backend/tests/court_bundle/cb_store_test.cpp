// The court bundle's store on a real database: the workspace row as saves
// write it and loads read it, the settings and template rows as stored text
// reads, the export log's empty values, the matter's export folder and the
// review comments on items.
#include <chrono>
#include <filesystem>
#include <regex>

#include "court_bundle/cb_fixture.hpp"
#include "db/app_meta.hpp"
#include "modules/court_bundle/db/store.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class CbStore : public CbFixture {};

// The row's own times, in the form the answers write them.
std::string as_answered(std::string stored) {
    const std::string utc = "+00:00";
    if (stored.size() > utc.size() && stored.ends_with(utc)) stored.replace(stored.size() - utc.size(), utc.size(), "Z");
    return stored;
}

TEST_F(CbStore, SavesInsertThenUpdateTheRowAndAnswerItsOwnTimes) {
    json d = detail();
    d["created_at"] = "2001-01-01T00:00:00Z";
    d["updated_at"] = "2001-01-01T00:00:00Z";
    const json first = ok("bundle_save_detail", {{"detail", d}});
    EXPECT_EQ(text("SELECT sync_version || ':' || sync_status FROM cb_matter_data"), "1:local");
    const std::string created = text("SELECT created_at FROM cb_matter_data");
    EXPECT_EQ(text("SELECT updated_at FROM cb_matter_data"), created);
    EXPECT_EQ(first["created_at"], as_answered(created));
    EXPECT_EQ(first["updated_at"], as_answered(created));

    const json second = ok("bundle_save_detail", {{"detail", d}});
    EXPECT_EQ(text("SELECT sync_version || ':' || sync_status FROM cb_matter_data"), "2:local");
    EXPECT_EQ(text("SELECT created_at FROM cb_matter_data"), created);
    EXPECT_EQ(second["created_at"], as_answered(created));
    EXPECT_EQ(second["updated_at"], as_answered(text("SELECT updated_at FROM cb_matter_data")));
    // An open answers the time it was asked, not the stored time: two opens
    // in a row differ though nothing was stored between them.
    const json opened = detail(), reopened = detail();
    EXPECT_NE(opened["updated_at"], second["updated_at"]);
    EXPECT_NE(reopened["updated_at"], opened["updated_at"]);
    EXPECT_EQ(text("SELECT sync_version FROM cb_matter_data"), "2");

    // The answer's first time is the row's own column, not the document's:
    // written with an offset it reads in UTC, and one that does not read
    // stands as the time of the load (the column itself left as it is).
    exec("UPDATE cb_matter_data SET created_at = '2026-03-02T10:15:00+01:00'");
    EXPECT_EQ(detail()["created_at"], "2026-03-02T09:15:00Z");
    exec("UPDATE cb_matter_data SET created_at = 'yesterday'");
    const auto before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto loaded = tb::db::parse_rfc3339(detail()["created_at"].get<std::string>());
    const auto after = std::chrono::system_clock::now();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_LE(before, *loaded);
    EXPECT_LE(*loaded, after);
    EXPECT_EQ(text("SELECT created_at FROM cb_matter_data"), "yesterday");
    exec("UPDATE cb_matter_data SET created_at = '" + created + "'");

    // A stored document that does not read fails every load, naming the
    // first missing member (a nested meta's own one too), and is left as it
    // is: no starting meta is put in the place of a broken one.
    const std::string unacknowledged =
        R"({"schema_version":1,"active_bundle_id":"","bundles":[],"meta":{"mode":"quick","catalog_version":"2026.1",)"
        R"("simple_view":false,"court_view":false,"court_name":"High Court"},"index_rows":[]})";
    const struct {
        std::string data_json, refusal;
    } unreadable[] = {
        {"{}", "missing field `schema_version` at line 1 column 2"},
        {unacknowledged, "missing field `finalize_acknowledged` at line 1 column " +
                             std::to_string(unacknowledged.find(R"(},"index_rows")") + 1)},
    };
    for (const auto& u : unreadable) {
        exec("UPDATE cb_matter_data SET data_json = '" + u.data_json + "'");
        const std::string refused = fail("bundle_get_detail", {{"matterId", matter_id_}});
        EXPECT_NE(refused.find(u.refusal), std::string::npos) << refused;
        EXPECT_EQ(text("SELECT data_json FROM cb_matter_data"), u.data_json);
    }
    EXPECT_EQ(fail("bundle_save_detail", {{"detail", [&] { json g = d; g["matter_id"] = "gone"; return g; }()}}),
              "Not found: Matter not found: gone");
}

TEST_F(CbStore, StoredSettingsAndTemplateRowsReadByTheirRules) {
    exec("UPDATE cb_settings SET default_mode = 'FULL'");
    EXPECT_EQ(ok("bundle_get_settings")["default_mode"], "quick");
    exec("DELETE FROM cb_settings");
    const auto asked = std::chrono::system_clock::now();
    json defaults = ok("bundle_get_settings");
    EXPECT_EQ(defaults["default_mode"], "quick");
    EXPECT_EQ(defaults["disclaimer_text"].get<std::string>().size(), 114u);
    // The defaults carry the time they were asked for.
    const auto answered = tb::db::parse_rfc3339(defaults["updated_at"].get<std::string>());
    ASSERT_TRUE(answered) << defaults["updated_at"];
    EXPECT_GE(*answered, asked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_settings"), 0);
    // A save stamps its own time over the one sent, inserting the row.
    defaults["updated_at"] = "2001-01-01T00:00:00Z";
    const json saved = ok("bundle_save_settings", {{"settings", defaults}});
    EXPECT_EQ(text("SELECT id || ':' || sync_version FROM cb_settings"), "default:1");
    EXPECT_EQ(saved["updated_at"], as_answered(text("SELECT updated_at FROM cb_settings")));
    EXPECT_GE(tb::db::parse_rfc3339(saved["updated_at"].get<std::string>()).value_or(tb::db::Timestamp{}), *answered);

    // Two templates of one place list by label; a section list that does
    // not read lists as none.
    exec("UPDATE cb_templates SET sort_order = 5 WHERE id IN ('judicial_review', 'circuit_court')");
    exec("UPDATE cb_templates SET sections_json = 'not json' WHERE id = 'judicial_review'");
    // Only "full" in lower case is the full mode.
    exec("UPDATE cb_templates SET mode_default = 'FULL' WHERE id = 'circuit_court'");
    const json listed = ok("bundle_list_templates");
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(listed[0]["id"], "circuit_court");
    EXPECT_EQ(listed[0]["mode_default"], "quick");
    EXPECT_EQ(listed[1]["id"], "judicial_review");
    EXPECT_EQ(listed[1]["sections"], json::array());
    EXPECT_NE(call("bundle_list_templates").json.find(
                  R"({"id":"judicial_review","label":"Judicial Review","court_level":"high_court",)"
                  R"("mode_default":"full","sections":[],"sort_order":5})"),
              std::string::npos);
}

TEST_F(CbStore, TheExportLogAndTheMattersExportFolder) {
    auto db = state_->lock_db();
    ASSERT_TRUE(db.ok());
    auto& c = db.value().conn();
    ASSERT_TRUE(tb::court_bundle::record_bundle_export(c, matter_id_, std::nullopt, "index_pdf", "/x/Bundle_Index.pdf",
                                                       std::nullopt)
                    .ok());
    auto nulls = c.scalar_text(
        "SELECT (bundle_id IS NULL) || (manifest_json IS NULL) || (e_filing_metadata_json IS NULL) || sync_version "
        "FROM cb_exports");
    ASSERT_TRUE(nulls.ok());
    EXPECT_EQ(nulls.value().value_or(""), "1111");
    EXPECT_FALSE(tb::court_bundle::record_bundle_export(c, "no-such-matter", "b1", "zip", "/x.zip", "{}").ok());

    const fs::path data = state_->data_dir();
    const fs::path want = data / "exports" / "court-bundle_Halvorne_v__Dressick__2024__m1";
    for (const std::optional<std::string>& base : {std::optional<std::string>(), std::optional<std::string>("")}) {
        auto made = tb::court_bundle::bundle_exports_dir(data, base, "Halvorne v. Dressick (2024)", "m1");
        ASSERT_TRUE(made.ok()) << made.error().message();
        EXPECT_EQ(made.value(), want);
        EXPECT_TRUE(fs::is_directory(want));
    }
    const std::string fifty(50, 'a');
    auto cut = tb::court_bundle::bundle_exports_dir(data, (outside_.path() / "out").string(), fifty, "m2");
    ASSERT_TRUE(cut.ok());
    EXPECT_EQ(cut.value().filename(), "court-bundle_" + std::string(40, 'a') + "_m2");

    // The forty are counted in characters: an accented letter is two bytes.
    std::string accents, forty;
    for (int i = 0; i < 45; ++i) accents += "\u00e9";
    for (int i = 0; i < 40; ++i) forty += "\u00e9";
    auto counted = tb::court_bundle::bundle_exports_dir(data, std::nullopt, accents, "m3");
    ASSERT_TRUE(counted.ok()) << counted.error().message();
    EXPECT_EQ(counted.value().filename().string(), "court-bundle_" + forty + "_m3");
}

// A comment is answered as stored, its two times one reading; a bundle's
// comments list newest first, of every item; a resolve and its undoing each
// raise the row's version and move only its own time; an unknown id is
// refused and changes nothing.
TEST_F(CbStore, CommentsListNewestFirstAndEachResolveMovesTheirTime) {
    const json d = detail();
    const std::string bundle = d["active_bundle_id"];
    const auto matter_before = matter_version();
    auto add = [&](const std::string& item, const std::string& body) {
        return ok("bundle_add_comment", {{"matterId", matter_id_}, {"bundleId", bundle}, {"itemId", item},
                                         {"body", body}, {"profileId", nullptr}});
    };
    const json first = add("i1", "Check page 3");
    const json second = add("i2", "");
    ok("bundle_add_comment", {{"matterId", matter_id_}, {"bundleId", "another"}, {"itemId", "i1"}, {"body", "x"},
                              {"profileId", nullptr}});
    // Another matter's comment on a bundle of the same id is that matter's own.
    const std::string other_matter = new_matter("Walsh v. Quinn", "WQ-0200", "other");
    ok("bundle_add_comment", {{"matterId", other_matter}, {"bundleId", bundle}, {"itemId", "i1"}, {"body", "y"},
                              {"profileId", nullptr}});
    EXPECT_TRUE(std::regex_match(first["id"].get<std::string>(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first["id"];
    EXPECT_EQ(first["created_at"], first["updated_at"]);
    EXPECT_NULL_MEMBER(first, "profile_id");
    EXPECT_EQ(second["body"], "");
    EXPECT_EQ(first["created_at"], *text("SELECT created_at FROM cb_comments WHERE id = ?1", first["id"].get<std::string>()));

    json listed = ok("bundle_list_comments", {{"matterId", matter_id_}, {"bundleId", bundle}});
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], second);
    EXPECT_EQ(listed[1], first);

    ok("bundle_resolve_comment", {{"commentId", first["id"]}, {"resolved", true}});
    const json undone = ok("bundle_resolve_comment", {{"commentId", first["id"]}, {"resolved", false}});
    EXPECT_EQ(undone["resolved"], false);
    EXPECT_EQ(undone["created_at"], first["created_at"]);
    EXPECT_NE(undone["updated_at"], first["updated_at"]);
    EXPECT_EQ(undone["updated_at"], *text("SELECT updated_at FROM cb_comments WHERE id = ?1", first["id"].get<std::string>()));
    EXPECT_EQ(text("SELECT sync_version FROM cb_comments WHERE id = ?1", first["id"].get<std::string>()), "3");
    EXPECT_EQ(ok("bundle_list_comments", {{"matterId", matter_id_}, {"bundleId", bundle}})[1], undone);
    // The comments travel with the matter's other rows, so each write marks
    // the matter for the installations it is shared with.
    EXPECT_EQ(matter_version(), matter_before + 5);

    const std::string rows_before = text("SELECT group_concat(id || resolved || sync_version || updated_at) FROM cb_comments");
    EXPECT_EQ(fail("bundle_resolve_comment", {{"commentId", "nope"}, {"resolved", true}}), "Not found: Comment not found");
    EXPECT_EQ(text("SELECT group_concat(id || resolved || sync_version || updated_at) FROM cb_comments"), rows_before);

    // A bundle taken out of the workspace keeps its comments.
    json renamed = detail();
    renamed["bundles"][0]["id"] = "renamed";
    renamed["active_bundle_id"] = "renamed";
    ok("bundle_save_detail", {{"detail", renamed}});
    ASSERT_EQ(detail()["bundles"][0]["id"], "renamed");
    EXPECT_EQ(ok("bundle_list_comments", {{"matterId", matter_id_}, {"bundleId", bundle}}).size(), 2u);

    // A comment whose row carries a deletion time is no longer listed; the
    // others stay.
    exec("UPDATE cb_comments SET deleted_at = updated_at WHERE id = ?1", second["id"].get<std::string>());
    const json left = ok("bundle_list_comments", {{"matterId", matter_id_}, {"bundleId", bundle}});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["id"], first["id"]);
}

}  // namespace
}  // namespace tbtest
