/*
 * Gives completion tests a matter to work on and short ways to change it and read its dashboard.
 * The date is pinned before a test body runs and released after it, so day counts do not depend on
 * the clock. Writes and reads go through `ok`, so tests see what the dispatcher's commands return.
 * The usual path is to create a matter, change it or upload to it, read the dashboard, then pick
 * one stage or funds check out by key.
 */
#pragma once
// A matter on the road to closing, driven through the dispatcher with today's
// date fixed at 1 March 2026 (UTC).
#include <filesystem>
#include <string>

#include "base/file_names.hpp"
#include "services/completion/spine.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

class CompletionFixture : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        tb::completion::fix_completion_today(std::chrono::sys_days{std::chrono::year{2026} / 3 / 1});
    }
    void TearDown() override { tb::completion::fix_completion_today(std::nullopt); }

    std::string matter(const json& extra = json::object()) {
        json in = {{"title", "12 Main St purchase"}, {"profile_id", "profile-master"},
                   {"matter_type", "residential_purchase"}, {"client_name", "Aoife Brennan"}};
        // Members of `extra` replace the defaults whole, so passing `client_name` or `tool_ids`
        // overrides just that member.
        in.update(extra);
        return ok("create_matter", {{"input", in}})["id"];
    }
    void update(const std::string& id, const json& fields) {
        json in = {{"id", id}};
        in.update(fields);
        ok("update_matter", {{"input", in}});
    }
    // A matter of `type` using `tool` alone, its case profile holding `hub`.
    std::string matter_with_hub(const std::string& type, const std::string& tool, json hub) {
        const std::string id = matter({{"matter_type", type}, {"primary_tool_id", tool}, {"tool_ids", {tool}}});
        hub["folios"] = json::array();
        update(id, {{"case_profile", hub}});
        return id;
    }
    json dashboard(const std::string& id) { return ok("completion_get_dashboard", {{"matterId", id}}); }
    // A key that is not on the dashboard gives null, so comparing its `status` fails the
    // expectation instead of throwing.
    static json stage(const json& d, const std::string& key) {
        for (const auto& s : d["stages"])
            if (s["stage_key"] == key) return s;
        return nullptr;
    }
    static json check(const json& d, const std::string& key) {
        for (const auto& f : d["funds_checks"])
            if (f["check_key"] == key) return f;
        return nullptr;
    }
    json upload(const std::string& id, const std::string& name, const std::string& bytes) {
        return ok("upload_matter_file",
                  {{"input", {{"matter_id", id}, {"source_path", name}}},
                   {"content", {{"file_name", name}, {"content_base64", tb::files::base64_encode(bytes)}}}});
    }
};

}  // namespace tbtest
