// Whether a change is queued for sync is read from the settings document's
// `cloud_sync_enabled` member as SQLite extracts it: a whole number other than
// nought (a JSON true extracts as 1) switches it on; anything else, or a
// settings row that cannot be read, leaves it off, and then nothing is queued
// and the page hears nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/data_safety/record_change.hpp"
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

}  // namespace
}  // namespace tbtest
