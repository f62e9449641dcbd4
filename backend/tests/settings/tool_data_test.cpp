// The per-matter tool document store and its two commands.
#include "repositories/sqlite/tool_data.hpp"
#include "settings_fixture.hpp"
#include "support/null_member.hpp"

namespace {

using nlohmann::json;
using tbtest::SettingsFixture;

// Two matters are seeded because a save is refused for an unknown matter and a copy needs a second
// matter as its target. Saves go through the command, while the soft delete and the row counts use
// SQL, so the tests also see the rows behind the answers.
class ToolData : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // The inserts name no sync_version, so a matter starts at the column's default. The first
        // test expects 3 after two saves, one step for each, which puts the start at 1.
        for (const char* id : {"m-1", "m-2"})
            exec("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) "
                 "VALUES (?1, 'Sale', 'contract-for-sale', '2024-01-01T00:00:00+00:00', '2024-01-01T00:00:00+00:00')",
                 std::string(id));
    }
    // The document travels as a string inside the input, so a caller can pass text that is not
    // JSON. The input's members are in snake case, while get_tool_data takes matterId and toolId.
    json upsert(const std::string& matter, const std::string& tool, const std::string& data) {
        return ok("upsert_tool_data", {{"input", {{"matter_id", matter}, {"tool_id", tool}, {"data_json", data}}}});
    }
};

TEST_F(ToolData, UpsertGetAndCopy) {
    // A pair with no document is answered with null, not with an error.
    EXPECT_TRUE(ok("get_tool_data", {{"matterId", "m-1"}, {"toolId", "stamp-duty"}}).is_null());

    auto first = upsert("m-1", "stamp-duty", R"({"a":1})");
    // The store keeps the document as plain text and does not parse it, so broken JSON is saved as
    // sent. The same pair keeps its row: id and created_at stay, and the version goes from 1 to 2.
    auto second = upsert("m-1", "stamp-duty", "not json {");
    EXPECT_EQ(second["id"], first["id"]);
    EXPECT_EQ(second["created_at"], first["created_at"]);
    EXPECT_EQ(second["sync_version"], 2);
    EXPECT_EQ(second["data_json"], "not json {");
    EXPECT_NULL_MEMBER(second, "deleted_at");
    EXPECT_EQ(ok("get_tool_data", {{"matterId", "m-1"}, {"toolId", "stamp-duty"}}), second);
    // The answer's keys in the record's order, the document a string in it.
    const std::string answered = call("get_tool_data", {{"matterId", "m-1"}, {"toolId", "stamp-duty"}}).json;
    // Each search starts where the previous key was found, so a key that comes too early is
    // missed. The raw answer is searched because json sorts its keys when it parses, which would
    // hide their order.
    std::size_t at = 0;
    for (const char* key : {"id", "matter_id", "tool_id", "data_json", "created_at", "updated_at", "deleted_at",
                            "sync_version"}) {
        const auto next = answered.find("\"" + std::string(key) + "\":", at);
        ASSERT_NE(next, std::string::npos) << key << " missing or out of order in " << answered;
        at = next;
    }
    EXPECT_NE(answered.find(R"("data_json":"not json {")"), std::string::npos) << answered;
    EXPECT_NE(answered.find(R"("deleted_at":null)"), std::string::npos) << answered;
    // The matter is touched by each change.
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = 'm-1'"), 3);

    upsert("m-1", "closing-statement", "{}");
    // The input may also be an array, its fields taken by position: matter, tool, document. This
    // is the third document of m-1, after stamp-duty and closing-statement.
    ok("upsert_tool_data", {{"input", json::array({"m-1", "client-pack", "[]"})}});
    EXPECT_EQ(fail("upsert_tool_data", {{"input", {{"matter_id", "m-1"}, {"tool_id", "x"}}}}),
              "invalid args `input` for command `upsert_tool_data`: missing field `data_json`");
    EXPECT_EQ(fail("upsert_tool_data", {{"input", {{"matter_id", "nope"}, {"tool_id", "x"}, {"data_json", "{}"}}}}),
              "Not found: Matter not found: nope");

    // From here the repository is called directly on the locked connection. The lock is held to
    // the end of the test, and no command is called while it is.
    auto g = state_->lock_db();
    auto before = tb::repo::list_tool_data(g->conn(), "m-1");
    ASSERT_TRUE(before.ok());
    auto copies = tb::repo::copy_tool_data(g->conn(), "m-1", "m-2");
    ASSERT_TRUE(copies.ok());
    // The two refused saves above left no row, so three documents are copied. The loop pairs both
    // lists by index, which relies on the copies coming in the listing's order.
    ASSERT_EQ(copies->size(), 3u);
    for (std::size_t i = 0; i < copies->size(); ++i) {
        const auto& c = (*copies)[i];
        const auto& source = (*before)[i];
        EXPECT_EQ(c.matter_id, "m-2");
        EXPECT_EQ(c.tool_id, source.tool_id);
        EXPECT_EQ(c.data_json, source.data_json);
        EXPECT_NE(c.id, source.id);
        // A copy starts its own history: the stamp-duty source stands at version 2, its copy at 1.
        EXPECT_EQ(c.sync_version, 1);
        EXPECT_EQ(c.created_at, (*copies)[0].created_at);
        EXPECT_EQ(c.updated_at, c.created_at);
        EXPECT_FALSE(c.deleted_at.has_value());
    }
    // The source's rows are as they were.
    auto listed = tb::repo::list_tool_data(g->conn(), "m-1");
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(*listed, *before);
    auto target = tb::repo::list_tool_data(g->conn(), "m-2");
    ASSERT_TRUE(target.ok());
    EXPECT_EQ(*target, *copies);
    // A source matter that does not exist gives an empty list, not the "Matter not found" error a
    // save gives.
    auto none = tb::repo::copy_tool_data(g->conn(), "m-none", "m-2");
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
}

TEST_F(ToolData, SoftDeletedPairIsRevivedNotDuplicated) {
    auto first = upsert("m-1", "stamp-duty", R"({"a":1})");
    upsert("m-1", "stamp-duty", R"({"a":2})");
    // The SQL sets deleted_at alone, so the version stays at the 2 the second save gave it, and
    // the save that revives the row makes it 3.
    exec("UPDATE matter_tool_data SET deleted_at = '2025-01-01T00:00:00+00:00' WHERE id = ?1",
         first["id"].get<std::string>());
    EXPECT_TRUE(ok("get_tool_data", {{"matterId", "m-1"}, {"toolId", "stamp-duty"}}).is_null());

    auto back = upsert("m-1", "stamp-duty", R"({"a":3})");
    EXPECT_EQ(back["id"], first["id"]);
    EXPECT_EQ(back["created_at"], first["created_at"]);
    EXPECT_NULL_MEMBER(back, "deleted_at");
    EXPECT_EQ(back["data_json"], R"({"a":3})");
    EXPECT_EQ(back["sync_version"], 3);
    // The count does not filter on deleted_at, so a deleted row left beside a new one would make
    // it 2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = 'm-1' AND tool_id = 'stamp-duty'"), 1);
    EXPECT_EQ(ok("get_tool_data", {{"matterId", "m-1"}, {"toolId", "stamp-duty"}}), back);
}

TEST_F(ToolData, OutboxRowOnlyWithCloudSyncOn) {
    upsert("m-1", "stamp-duty", "{}");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), 0);
    json s = ok("get_settings");
    s["cloud_sync_enabled"] = true;
    ok("save_settings", {{"settings", s}});
    auto stored = upsert("m-1", "stamp-duty", R"({"b":2})");
    // The queued change is known by matter and tool joined with two underscores, not by the row's
    // own id.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'matter_tool_data' "
                    "AND entity_id = 'm-1__stamp-duty' AND operation = 'update'"),
              1);
    const std::string queued = text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'matter_tool_data'");
    EXPECT_EQ(json::parse(queued), stored);
    // Compact, its members in byte order, as every queued change is written.
    EXPECT_EQ(queued, json::parse(queued).dump());

    // A pair saved for the first time is reported as an update too.
    auto fresh = upsert("m-2", "closing-statement", "[]");
    // Two documents are queued by now, so the entity id is needed to pick the second one.
    EXPECT_EQ(json::parse(text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'matter_tool_data' "
                               "AND entity_id = 'm-2__closing-statement' AND operation = 'update'")),
              fresh);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'matter_tool_data' AND operation <> 'update'"),
              0);
}

}  // namespace
