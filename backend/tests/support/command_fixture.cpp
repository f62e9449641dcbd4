/*
 * Drives an installation through its command dispatcher and reads its database, folders and vault
 * copies back for comparison. Start-up puts the application state in `state_`, and the later steps
 * that reach the program go through it. `call` is the one path to a command; `ok` and `fail` add
 * the expected outcome, and the requisition helpers build on `ok`. The SQL helpers each take the
 * database lock for their own duration, so a test calls them without holding it.
 */
#include "support/command_fixture.hpp"

#include <future>

#include "base/file_names.hpp"
#include "db/database.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/vault.hpp"
#include "support/held_point.hpp"

namespace tbtest {

void CommandFixture::SetUp() { open_installation(dir_.path()); }

// A failed start returns before `state_` is set, leaving it null, so no command may be called
// after it.
void CommandFixture::open_installation(const std::filesystem::path& data) {
    auto st = tb::setup_hook(data, std::make_shared<tb::EventBus>());
    ASSERT_TRUE(st.ok()) << st.error().message();
    state_ = std::move(st).value();
}

tb::Answer CommandFixture::call(const std::string& name, const json& args) {
    auto a = tb::Registry::global().invoke(state_.get(), name, args);
    EXPECT_TRUE(a.has_value()) << "no command " << name;
    // An unknown name fails the test yet still answers a failure whose text is valid JSON, so the
    // caller can carry on.
    return a ? *a : tb::Answer{false, "\"no such command\""};
}

json CommandFixture::ok(const std::string& name, const json& args) {
    auto a = call(name, args);
    EXPECT_TRUE(a.ok) << name << ": " << a.error_text();
    return a.ok ? json::parse(a.json) : json();
}

void CommandFixture::store_requisitions(const std::string& matter_id, const json& items) {
    json d = ok("rot_get_detail", {{"matterId", matter_id}});
    ASSERT_FALSE(d["checklist_items"].empty());
    json& list = d["checklist_items"];
    // A copy, not a reference: `push_back` below may move the list's elements while this one is
    // still the pattern for new items.
    const json standard = list[0];
    // The standard list stays (every load brings it back), set aside as N/A.
    for (auto& item : list) {
        item["status"] = "na";
        item["raised"] = false;
    }
    // Counts up before use, so the keys run custom_1, custom_2 and so on.
    int n = 0;
    for (const auto& i : items) {
        json item = standard;
        // A key of the user's own, so the standard list leaves the text as given.
        item["key"] = "custom_" + std::to_string(++n);
        // `i` is const, so a missing key is not created on reading: each item must carry all
        // three.
        for (const char* k : {"text", "status", "raised"}) item[k] = i[k];
        list.push_back(std::move(item));
    }
    ok("rot_save_detail", {{"detail", d}});
}

// Items "A" (pending) and "B" (raised) give "- A\n- B", with no line break at the end; an item
// without `visible` counts as visible.
std::string CommandFixture::requisitions_awaiting_replies(const std::string& matter_id) {
    json d = ok("rot_get_detail", {{"matterId", matter_id}});
    std::string out;
    for (const auto& i : d["checklist_items"])
        if (i.value("visible", true) && (i["status"] == "pending" || i["status"] == "raised"))
            out += (out.empty() ? "- " : "\n- ") + i["text"].get<std::string>();
    return out;
}

json CommandFixture::vault_copy(const std::string& entity_type, const std::string& entity_id) {
    std::filesystem::path root;
    {
        // The block ends the lock before the file is read.
        auto db = state_->lock_db();
        root = tb::data_safety::vault_root(tb::repo::read_settings_or_default(db.value().conn()).data_safety)
                   .value_or(std::filesystem::path());
    }
    auto text = tb::files::read_file_whole(root / "Current" / entity_type / (entity_id + ".json"));
    if (!text.ok()) return json();
    // Parsing without exceptions turns broken JSON into a discarded value, which is no object and
    // so answers null.
    const json doc = json::parse(text.value(), nullptr, false);
    return doc.is_object() && doc.contains("payload") ? doc["payload"] : json();
}

tb::Answer CommandFixture::call_saving_while_held(std::string_view point, const std::string& name, const json& args,
                                                  const std::string& matter_id) {
    // Set up before the thread starts, so the command cannot pass the point unheld.
    HeldPoint held(point);
    auto pending = std::async(std::launch::async, [&] { return call(name, args); });
    EXPECT_TRUE(held.wait_reached()) << name << " never reached " << point;
    EXPECT_TRUE(held.reached_on_long_slice()) << name << " made its files on the usual time slice";
    const std::string note = "Saved while " + name + " was held";
    EXPECT_EQ(ok("update_matter", {{"input", {{"id", matter_id}, {"internal_notes", note}}}})["internal_notes"], note);
    // Must come before `get`, which would otherwise wait on a command still held. The log is
    // compared after `get`, once the command has finished.
    held.release();
    tb::Answer answer = pending.get();
    EXPECT_EQ(held.log(), "reached\nreleased\n") << name;
    return answer;
}

std::string CommandFixture::fail(const std::string& name, const json& args) {
    auto a = call(name, args);
    EXPECT_FALSE(a.ok) << name << " succeeded: " << a.json;
    return a.ok ? std::string() : a.error_text();
}

void CommandFixture::rerun_migrations() {
    auto migrations = tb::db::migration_list();
    ASSERT_TRUE(migrations.ok());
    auto db = state_->lock_db();
    ASSERT_TRUE(db.ok());
    auto r = tb::db::run_migrations(db.value().conn(), *migrations);
    ASSERT_TRUE(r.ok()) << r.error().message();
}

// A failed query answers -1, which no row count can equal.
std::int64_t CommandFixture::count(const std::string& sql) {
    auto db = state_->lock_db();
    auto r = db.value().conn().scalar_int(sql);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    return r.ok() ? r.value() : -1;
}

void CommandFixture::expect_table_rules(std::span<const TableRule> rules) {
    // What a statement answers: "" when it ran, else its error.
    auto run = [&](const std::string& sql) -> std::string {
        const tb::db::KeepingVersions as_found;
        auto db = state_->lock_db();
        auto r = db.value().conn().exec_batch(sql);
        return r.ok() ? "" : r.error().message();
    };
    for (const auto& c : rules) {
        SCOPED_TRACE(c.what);
        // `run` gives the lock back on returning, before `count` takes it again for the check.
        const std::string error = run(c.sql);
        // Tests the first character: "" means the statement must run, and a null pointer is not
        // allowed.
        if (*c.refused) {
            EXPECT_NE(error.find(c.refused), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
        }
        if (!c.check.empty()) {
            EXPECT_EQ(count(c.check), 0);
        }
    }
}

std::set<std::string> CommandFixture::file_names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    // With `ec` given, a missing folder yields an empty set instead of throwing. Subfolders are
    // named but not entered.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
    return names;
}

std::set<std::string> CommandFixture::file_names_of_rows(const std::string& sql) {
    std::set<std::string> names;
    auto db = state_->lock_db();
    auto rows = db.value().conn().query_all<std::optional<std::string>>(
        sql, [](const tb::db::Row& r) { return r.opt_text(0); });
    EXPECT_TRUE(rows.ok()) << (rows.ok() ? "" : rows.error().message());
    if (!rows.ok()) return names;
    // Folders are dropped and names form a set, so a/x.pdf and b/x.pdf count once.
    for (const auto& path : rows.value())
        if (path) names.insert(std::filesystem::path(*path).filename().string());
    return names;
}

// A failed query also answers "<null>", but fails the test as well.
std::string CommandFixture::text(const std::string& sql) {
    auto db = state_->lock_db();
    auto r = db.value().conn().scalar_text(sql);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    return r.ok() && r.value() ? *r.value() : std::string("<null>");
}

}  // namespace tbtest
