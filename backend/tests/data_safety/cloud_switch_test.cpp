// Whether a change is queued for sync is read from the settings document's
// `cloud_sync_enabled` member as SQLite extracts it: a whole number other than
// nought (a JSON true extracts as 1) switches it on; anything else, or a
// settings row that cannot be read, leaves it off, and then nothing is queued
// and the page hears nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/file_names.hpp"
#include "services/data_safety/record_change.hpp"
#include "support/command_fixture.hpp"
#include "support/database_start.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {
namespace {

struct RecordingSink : tb::SyncEventSink {
    std::vector<std::int64_t> outbox;
    void outbox_changed(std::int64_t pending) override { outbox.push_back(pending); }
    void state_changed(const std::string&) override {}
};

TEST(CloudSwitch, OnlyAWholeNumberOtherThanNoughtQueuesTheChange) {
    struct Case {
        const char* stored;  // how the settings row is left
        bool queued;
    } cases[] = {
        {"UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json('true'))", true},
        {"UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', 1)", true},
        {"UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', 2)", true},
        {"UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json('false'))", false},
        {"UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', 0)", false},
        {"UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', 1.5)", false},
        {"UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', 'true')", false},
        {"UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json('null'))", false},
        {"UPDATE settings SET data_json = json_remove(data_json, '$.cloud_sync_enabled')", false},
        {"UPDATE settings SET data_json = '{not json'", false},
        {"UPDATE settings SET data_json = '[1]'", false},
        {"DELETE FROM settings", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        TempDir dir;
        auto c = start_database(dir.path());
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->exec_batch(k.stored).ok());
        RecordingSink sink;
        ASSERT_TRUE(tb::record_change(*c, tb::ChangeRecord{"settings", "default", "update", R"({"a":1})"}, sink).ok());
        EXPECT_EQ(tb::cloud_sync_enabled(*c), k.queued);
        EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM sync_outbox"), k.queued ? 1 : 0);
        EXPECT_EQ(sink.outbox, k.queued ? std::vector<std::int64_t>{1} : std::vector<std::int64_t>{});
    }
}


// With the switch on, every writer that announces its change tells the page
// the new number of changes waiting, one change after another, with no sync
// run between them to bring the number down.
class OutboxEvents : public CommandFixture {};

TEST_F(OutboxEvents, EachWriterTellsThePageHowManyChangesNowWait) {
    cloud_sync_on();
    std::vector<std::string> heard;
    const int listener = state_->events().subscribe([&heard](const std::string& e, const std::string& p) {
        if (e == "sync-outbox-changed") heard.push_back(p);
    });
    std::string id;
    const struct Step {
        const char* what;
        std::function<void()> run;
        const char* queued;  // the rows it adds, each its entity type and operation
    } steps[] = {
        {"a new matter",
         [&] {
             id = ok("create_matter", {{"input", {{"title", "Sale of 4 Main St"}, {"profile_id", "profile-master"},
                                                  {"matter_type", "residential_sale"}}}})["id"];
         },
         "matter create"},
        {"the matter changed",
         [&] { ok("update_matter", {{"input", {{"id", id}, {"title", "Sale of 4 Main Street"}}}}); }, "matter update"},
        {"a tool's work saved",
         [&] {
             ok("upsert_tool_data",
                {{"input", {{"matter_id", id}, {"tool_id", "stamp-duty"}, {"data_json", R"({"price":485000})"}}}});
         },
         "matter_tool_data update"},
        {"a document uploaded",
         [&] {
             ok("upload_matter_file",
                {{"input", {{"matter_id", id}, {"source_path", "Survey.pdf"}}},
                 {"content", {{"file_name", "Survey.pdf"}, {"content_base64", tb::files::base64_encode("%PDF-1.4 survey")}}}});
         },
         // The matter's own row says it now holds the document.
         "matter_file create, matter update"},
        {"the branding saved",
         [&] {
             json b = ok("get_branding");
             b["letterhead_footer"] = "Regulated by the Law Society of Ireland";
             ok("save_branding", {{"branding", b}});
         },
         "branding update"},
        {"the settings saved", [&] { ok("save_settings", {{"settings", ok("get_settings")}}); }, "settings update"},
        {"a copy of the matter", [&] { ok("duplicate_matter", {{"id", id}}); }, "matter create"},
        {"the matter deleted", [&] { ok("delete_matter", {{"id", id}}); }, "matter delete"},
    };
    std::vector<std::string> counts;  // what the page should have heard so far
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const auto before = count("SELECT COUNT(*) FROM sync_outbox");
        step.run();
        EXPECT_EQ(text("SELECT group_concat(entity_type || ' ' || operation, ', ') FROM "
                       "(SELECT entity_type, operation FROM sync_outbox ORDER BY rowid LIMIT -1 OFFSET ?1)",
                       before),
                  step.queued);
        for (auto n = before + 1; n <= count("SELECT COUNT(*) FROM sync_outbox"); ++n) counts.push_back(std::to_string(n));
        EXPECT_EQ(heard, counts);
    }
    state_->events().unsubscribe(listener);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending'"), std::ssize(counts));
}

}  // namespace
}  // namespace tbtest
