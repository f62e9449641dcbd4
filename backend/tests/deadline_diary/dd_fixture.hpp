/*
 * Builds the test data for diary tests and sends it through commands, so matters and deadlines
 * take the same route as a front-end call. A test first makes a matter, then creates deadlines on
 * its id or syncs the matter, and reads the results back by source key. The session and the fixed
 * day are shared state that setup prepares before the test body runs.
 */
#pragma once
// An installation with matters for the diary, today fixed at 2025-06-02 and
// the master signed in; the commands called through the dispatcher.
#include <chrono>
#include <map>

#include "modules/deadline_diary/engine/calendar_dates.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

// A deadline as the front end's form sends it.
inline json new_deadline(const std::string& matter_id, const std::string& title, const json& changes = json()) {
    json d = {{"id", ""},
              {"matter_id", matter_id},
              {"title", title},
              {"description", ""},
              {"due_date", nullptr},
              {"category", "general"},
              {"priority", "normal"},
              {"status", "pending"},
              {"source_type", "manual"},
              {"source_tool", "manual"},
              {"risk_level", "medium"},
              {"is_critical_path", false},
              {"visibility", "internal"},
              {"sort_order", 0},
              {"created_at", "2020-01-01T00:00:00Z"},
              {"updated_at", "2020-01-01T00:00:00Z"}};
    // Each change replaces the whole top-level value, with no deep merge, and a key not among the
    // defaults is added. The default null argument is not an object, so it leaves the form as it
    // is: {"priority": "high"} alters only the priority.
    if (changes.is_object())
        for (auto& [k, v] : changes.items()) d[k] = v;
    return d;
}

class DiaryFixture : public CommandFixture {
protected:
    void SetUp() override {
        // The base setup comes first because signing in uses state_.
        CommandFixture::SetUp();
        tb::diary::fix_diary_today(tb::diary::Day{std::chrono::year{2025} / 6 / 2});
        sign_in_master();
    }
    // The fixed day is held outside the fixture object, so it is reset here to keep it from
    // reaching later tests.
    void TearDown() override { tb::diary::fix_diary_today(std::nullopt); }

    void sign_in_master() { state_->set_session(tb::Session{"profile-master", true}); }
    // Replaces the master's session; make_matter still defaults to profile-master, so pass the
    // profile for a matter of this user.
    void sign_in_solicitor() { state_->set_session(tb::Session{"profile-velmor", false}); }

    // Counts from the fixed day, so in_days(30) is 2025-07-02 and in_days(-2) is 2025-05-31.
    static std::string in_days(int n) {
        return tb::diary::format_iso_date(tb::diary::diary_today() + std::chrono::days{n});
    }

    // A live matter of the profile, the diary attached; `dates` are its key dates.
    std::string make_matter(const std::string& title = "Sale of 12 Main Street", const json& dates = json(),
                            const std::string& profile = "profile-master") {
        json m = ok("create_matter", {{"input", {{"title", title},
                                                 {"client_name", "Aoife Murphy"},
                                                 {"profile_id", profile},
                                                 {"matter_type", "residential_purchase"},
                                                 {"primary_tool_id", "deadline-diary"},
                                                 {"tool_ids", {"deadline-diary"}}}}});
        const std::string id = m["id"];
        // Key dates go in by a second command, which needs the new id. Null skips it, but an empty
        // object still sends the update.
        if (!dates.is_null()) ok("update_matter", {{"input", {{"id", id}, {"key_dates", dates}}}});
        return id;
    }

    json create(const std::string& matter_id, const std::string& title, const json& changes = json()) {
        return ok("dd_create_deadline", {{"deadline", new_deadline(matter_id, title, changes)}, {"actorProfileId", nullptr}});
    }
    json sync(const std::string& matter_id) { return ok("dd_sync_matter", {{"matterId", matter_id}}); }
    json viewer() const { return {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}}; }
    // Takes args by value, so the caller's object is unchanged; viewer keys already in it are
    // overwritten.
    json with_viewer(json args) const {
        const json v = viewer();
        for (auto& [key, value] : v.items()) args[key] = value;
        return args;
    }
    // The matter's live deadlines by source key.
    std::map<std::string, json> by_key(const std::string& matter_id) {
        // Deadlines whose source_key is not a string are left out, and if two share a key the
        // later one listed wins.
        std::map<std::string, json> out;
        for (auto& d : ok("dd_list_for_matter", {{"matterId", matter_id}}))
            if (d["source_key"].is_string()) out[d["source_key"]] = d;
        return out;
    }
};

}  // namespace tbtest
