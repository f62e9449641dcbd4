#pragma once
// A matter with a client, driven through the dispatcher with the client
// services' clock fixed at 1 March 2026 09:00 UTC (and the completion spine's
// day with it).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/file_names.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "services/client_services/clock.hpp"
#include "services/completion/spine.hpp"
#include "support/command_fixture.hpp"
#include "support/docx_files.hpp"
#include "support/held_point.hpp"
#include "support/office_suite_as.hpp"

namespace tbtest {

class ClientServicesFixture : public CommandFixture {
protected:
    static tb::db::Timestamp at(int day, int hour = 9, int minute = 0, int second = 0) {
        using namespace std::chrono;
        return sys_days{year{2026} / 3 / day} + hours(hour) + minutes(minute) + seconds(second);
    }
    void SetUp() override {
        CommandFixture::SetUp();
        tb::client_services::fix_now(at(1));
        tb::completion::fix_completion_today(std::chrono::sys_days{std::chrono::year{2026} / 3 / 1});
    }
    void TearDown() override {
        tb::client_services::fix_now(std::nullopt);
        tb::completion::fix_completion_today(std::nullopt);
    }

    std::string matter(const json& extra = json::object()) {
        json in = {{"title", "12 Main St purchase"}, {"profile_id", "profile-master"},
                   {"matter_type", "residential_purchase"}, {"client_name", "Aoife Brennan"}};
        in.update(extra);
        return ok("create_matter", {{"input", in}})["id"];
    }
    void profile(const std::string& id, json case_profile) {
        case_profile["folios"] = json::array();
        ok("update_matter", {{"input", {{"id", id}, {"case_profile", case_profile}}}});
    }
    json link(const std::string& matter_id) {
        return ok("portal_create_token", {{"input", {{"matter_id", matter_id}}}});
    }
    // A document kept in the matter's files folder under `stored_name`,
    // recorded directly with `file_name`.
    std::string document(const std::string& matter_id, const std::string& file_name, const std::string& bytes,
                         const std::string& stored_name, const std::string& created_at = "2026-03-01T08:00:00+00:00") {
        const auto folder = tb::repo::matter_files_dir(dir_.path(), matter_id);
        std::filesystem::create_directories(folder);
        const auto path = folder / stored_name;
        std::ofstream(path, std::ios::binary) << bytes;
        const std::string id = "doc-" + stored_name;
        exec("INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, updated_at) VALUES (?1, ?2, "
             "?3, ?4, ?5, ?5)",
             id, matter_id, file_name, path.string(), created_at);
        return id;
    }
    // The firm's client account with the bank details a firm enters: a new
    // data folder's has none, and no payment letter is written without them.
    void enter_bank_details() {
        exec("UPDATE ca_bank_accounts SET bank_name = 'Bank of Ireland', sort_code = '90-00-17', account_number = "
             "'12345678', iban = 'IE29BOFI90001712345678' WHERE deleted_at IS NULL");
    }
    // Every stage green, every funds check met, every checklist item done.
    void all_clear(const std::string& id) {
        json d = ok("completion_get_dashboard", {{"matterId", id}});
        for (const auto& s : d["stages"])
            ok("completion_set_stage", {{"input", {{"matter_id", id}, {"stage_key", s["stage_key"]}, {"status", "green"}}}});
        for (const auto& f : d["funds_checks"])
            ok("completion_set_funds_check", {{"input", {{"matter_id", id}, {"check_key", f["check_key"]}, {"met", true}}}});
        for (const auto& i : d["cot_items"])
            ok("completion_set_cot_item", {{"input", {{"matter_id", id}, {"item_key", i["item_key"]}, {"completed", true}}}});
    }
    // The firm's own letter under `key` in the firm template library, greeting
    // the client by name; answers its template id.
    std::string firm_letter(const std::string& key) {
        const json t = ok("ft_upload_template",
                          {{"fileName", key + ".docx"},
                           {"contentBase64", tb::files::base64_encode(docx_of({"Dear {{client_name}},", key}))},
                           {"displayName", key}, {"toolScope", "letters-notices"}, {"ownerProfileId", nullptr},
                           {"approvedByProfileId", nullptr}, {"effectiveDate", nullptr}})["template"];
        exec("UPDATE firm_templates SET template_key = ?1 WHERE id = ?2", key, t["id"].get<std::string>());
        return t["id"];
    }
    static std::string read_file(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The files anywhere under `folder` whose names start with `prefix`
    // (".tb-" for the working copies of filings under way).
    static std::size_t files_starting(const std::filesystem::path& folder, const std::string& prefix) {
        std::size_t n = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            n += e.is_regular_file() && e.path().filename().string().rfind(prefix, 0) == 0;
        return n;
    }
    std::size_t files_in(const std::filesystem::path& folder) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) return 0;
        std::size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.is_regular_file() ? 1 : 0;
        return n;
    }
};

// A 1-by-1 PNG with an alpha channel, as a drawing surface exports one.
inline const std::string kPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

}  // namespace tbtest
