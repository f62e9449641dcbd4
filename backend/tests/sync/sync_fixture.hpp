/*
 * Lets a test set up both sides of a sync by hand, then run commands and look at the rows, files
 * and events that result. Local rows go straight into the database and the folder's copies are
 * written as JSON files, one per matter and named after its id. SetUp makes the folder and the
 * session but stores no sync settings, so a test calls sync_to_folder for the first installation,
 * while second() does it for its own. Commands go through the global registry with the
 * installation passed in, so one helper serves both.
 */
#pragma once
// Installations sharing one sync folder: the fixture's own ("A") and, on
// request, a second one ("B") with a data folder of its own. Both have cloud
// sync on and the same folder set, and record the events they send the page.
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "records/matter/matter.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

namespace fs = std::filesystem;

class SyncFixture : public CommandFixture {
protected:
    struct Install {
        std::unique_ptr<tb::AppState> state;
        std::vector<std::string> states_heard;  // payloads of "sync-state-changed"
        std::mutex m;
    };

    void SetUp() override {
        // Comes first, since the lines below use the state and folders the base fixture provides.
        CommandFixture::SetUp();
        // Beside the data folder, never in it: a sync folder there is refused.
        folder_ = outside_.path() / "shared";
        fs::create_directories(folder_);
        listen(*state_, a_heard_);
        state_->set_session(tb::Session{"profile-master", true});
    }

    // The subscription keeps a reference to the list, so the list must live as long as events can
    // still be sent. Other events are dropped.
    void listen(tb::AppState& s, std::vector<std::string>& heard) {
        s.events().subscribe([&heard](const std::string& e, const std::string& p) {
            if (e == "sync-state-changed") heard.push_back(p);
        });
    }

    // Cloud sync on and the shared folder set, behind the commands' backs.
    void sync_to_folder(tb::AppState& s, const std::string& folder) {
        auto db = s.lock_db();
        ASSERT_TRUE(db.ok());
        // json_set changes just these two paths and leaves the other settings alone; json('true')
        // stores a boolean, not the text. An update that matches no row also succeeds, so the
        // 'default' row must already exist.
        auto r = db.value().conn().execute(
            "UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json('true'), "
            "'$.sync.folder_path', ?1) WHERE id = 'default'",
            folder);
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    tb::AppState& second() {
        // Built on the first call and reused afterwards, so later calls see the same data.
        if (!b_) {
            auto st = tb::setup_hook(dir_.path() / "b", std::make_shared<tb::EventBus>());
            EXPECT_TRUE(st.ok()) << st.error().message();
            b_ = std::move(st).value();
            b_->set_session(tb::Session{"profile-master", true});
            sync_to_folder(*b_, folder_.string());
        }
        return *b_;
    }

    // A failure is recorded without stopping the test, and the caller gets a null value.
    json ok_on(tb::AppState& s, const std::string& name, const json& args = json::object()) {
        auto a = tb::Registry::global().invoke(&s, name, args);
        EXPECT_TRUE(a && a->ok) << name << ": " << (a ? a->error_text() : "no command");
        return a && a->ok ? json::parse(a->json) : json();
    }
    std::string fail_on(tb::AppState& s, const std::string& name, const json& args = json::object()) {
        auto a = tb::Registry::global().invoke(&s, name, args);
        EXPECT_TRUE(a && !a->ok) << name << " succeeded";
        return a && !a->ok ? a->error_text() : std::string();
    }
    json matter_on(tb::AppState& s, const std::string& id) { return ok_on(s, "get_matter", {{"id", id}}); }
    std::int64_t pending_on(tb::AppState& s) {
        auto db = s.lock_db();
        return db.value().conn().scalar_int("SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending'").value();
    }

    // Goes through the command, unlike local_matter, which bypasses it.
    std::string create_matter_on(tb::AppState& s, const std::string& title) {
        auto m = ok_on(s, "create_matter",
                       {{"input", {{"title", title}, {"profile_id", "profile-master"}, {"matter_type", "residential_sale"}}}});
        return m.value("id", "");
    }

    // A matter as another installation would have written it.
    static tb::matter::Matter matter(const std::string& id, std::int64_t version, const std::string& updated_at,
                                     const std::string& title = "Mirror copy") {
        tb::matter::Matter m;
        m.id = id;
        // The default title differs from the 'Local copy' of local_matter, so a row's title tells
        // which side won.
        m.title = title;
        m.primary_tool_id = "contract-for-sale";
        m.profile_id = "profile-master";
        m.created_at = "2024-01-01T00:00:00Z";
        m.updated_at = updated_at;
        m.sync_version = version;
        return m;
    }
    // The local row, written directly (nothing queued).
    void local_matter(const std::string& id, std::int64_t version, const std::string& updated_at,
                      const char* deleted_at = nullptr) {
        // Without a deletion time, ?4 is bound as NULL and the matter is live.
        exec("INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at, sync_version, profile_id, "
             "deleted_at) VALUES (?1, 'Local copy', 'contract-for-sale', '2024-01-01T00:00:00Z', ?2, ?3, "
             "'profile-master', ?4)",
             id, updated_at, version, deleted_at ? std::optional<std::string>(deleted_at) : std::nullopt);
    }
    // An existing file is replaced whole, so a second call for the same path changes the copy.
    void put_file(const std::string& relative, const std::string& content) {
        fs::path p = folder_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    // mirrored_at is the same for every update; tests vary the version and time inside the
    // payload.
    void put_update(const tb::matter::Matter& m) {
        put_file("qbr-data/matter/" + m.id + ".json",
                 json{{"entity_id", m.id}, {"entity_type", "matter"}, {"mirrored_at", "2025-01-01T00:00:00Z"},
                      {"operation", "update"}, {"payload", json::parse(tb::json::to_text_sorted(m))}}
                     .dump());
    }
    // Uses the same path as put_update, so it replaces an earlier copy. The caller picks
    // mirrored_at because it is weighed against the local change: for a change at 10:00:00, a
    // deletion pushed at 10:00:00 applies and one at 09:59:59 does not.
    void put_delete(const std::string& id, const std::string& mirrored_at) {
        put_file("qbr-data/matter/" + id + ".json",
                 json{{"entity_id", id}, {"entity_type", "matter"}, {"mirrored_at", mirrored_at}, {"operation", "delete"},
                      {"payload", nullptr}}
                     .dump());
    }
    // A file that cannot be opened reads as an empty string.
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path folder_;
    std::vector<std::string> a_heard_;
    // Null until second() is called, and destroyed before the inherited dir_ that its data folder
    // lies under.
    std::unique_ptr<tb::AppState> b_;
};

}  // namespace tbtest
