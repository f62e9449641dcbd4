// Every command that writes a file where its caller says, called as a hostile
// local caller would call the served program: at the database, at the
// running instance's address file, over a file of the user's own, at a path
// with a NUL in it, into the program's own places (a new folder in the data
// folder, the vault's copies, backups and save log) and at a path with a
// space at either end. The program's own files and places are refused alike
// and nothing is made there, the user's file is left as it was (the new file
// goes beside it under the next free name), the NUL is refused rather than
// cut short, and every answer names the file really written. The export
// folder of the settings is held to the same places. The database opens and
// answers afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "support/docx_files.hpp"
#include "support/served_program.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tbtest::rows;
using tbtest::Served;

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.insert(e.path().filename().string());
    return out;
}

// The file an answer names: the answer itself, or its `path`.
std::string written_path(const json& answer) { return answer.is_string() ? answer.get<std::string>() : answer.value("path", ""); }

TEST(OutputPathsServed, NoCallerPathReplacesAFileOrReachesTheProgramsOwn) {
    tbtest::ServedForACaller at;
    ASSERT_TRUE(at.signed_in());
    auto& [dir, data, mine, served] = at;
    auto call = [&](const std::string& command, const json& args) { return served.call(command, args); };
    auto ok = [&](const std::string& command, const json& args) { return served.ok(command, args); };

    const std::string matter =
        ok("create_matter", {{"input", {{"title", "4 Quay St"}, {"client_name", "Aoife Byrne"},
                                        {"profile_id", "profile-velmor"}, {"matter_type", "residential_purchase"},
                                        {"tool_ids", {"contract-for-sale", "letters-notices", "will-drafter",
                                                      "leasehold-mud", "family-law-separation",
                                                      "statutory-declarations"}}}}})
            .value("id", "");
    ASSERT_FALSE(matter.empty());
    // One stored document for each tool that exports one to a chosen path.
    auto blank = [&](const std::string& generate) {
        return ok(generate, {{"input", {{"matter_id", matter}, {"title", "Keys note"},
                                        {"draft_html", "<p>Dear {{client_name}}, the keys are ready.</p>"},
                                        {"actor_profile_id", "profile-velmor"}}}})
            .value("id", "");
    };
    const json custom = ok("pra_create_custom_template",
                           {{"input", {{"template_type", "cover_letter"}, {"name", "Cover"}, {"content", "Dear Sir"}}}});

    // An invoice, which is exported into a chosen folder.
    std::string staff;
    for (const auto& m : ok("trb_list_staff", json::object()))
        if (m.value("profile_id", json()) == "profile-velmor") staff = m.value("id", "");
    const json time = ok("trb_save_time_entry",
                         {{"entry", {{"id", ""}, {"matter_id", matter}, {"staff_id", staff}, {"entry_date", "2026-03-05"},
                                     {"duration_minutes", 60}, {"description", "Title review"}, {"category", "general"},
                                     {"billable", true}, {"billed", false}, {"hourly_rate_cents", 25000},
                                     {"amount_cents", 25000}, {"source", "manual"},
                                     {"created_at", "2026-03-05T09:00:00.000Z"}, {"updated_at", "2026-03-05T09:00:00.000Z"}}},
                          {"actorProfileId", nullptr}});
    const std::string invoice =
        ok("trb_generate_invoice", {{"input",
                                     {{"matter_id", matter},
                                      {"invoice_type", "standard"},
                                      {"narrative_mode", "detailed"},
                                      {"time_entry_ids", {time.value("id", "")}},
                                      {"disbursement_ids", json::array()}}}})
            .value("id", "");

    struct Command {
        std::string name;
        std::string extension;  // of the file it writes
        std::function<json(const std::string& path)> args;
        bool into_folder = false;  // the path names the folder the file goes into
        bool folder_too = false;   // a folder, or a file: the export names its file itself in a folder
    };
    const std::string letter = blank("lng_generate_once_off");
    const std::string will = blank("wd_generate_custom_blank");
    const std::string lease = blank("lmud_generate_custom_blank");
    const std::string family = blank("fls_generate_custom_blank");
    const std::string declaration = blank("sda_generate_custom_blank");
    const std::vector<Command> commands = {
        {"export_matter", ".zip", [&](const std::string& p) { return json{{"id", matter}, {"outputPath", p}}; }},
        {"backup_create", ".zip", [&](const std::string& p) { return json{{"outputPath", p}}; }},
        {"cfs_export_sample_contract_template", ".docx", [&](const std::string& p) { return json{{"outputPath", p}}; }},
        {"cfs_export_document", ".docx",
         [&](const std::string& p) {
             return json{{"request", {{"matterId", matter}, {"exportType", "searches_docx"}, {"outputPath", p}, {"includeBranding", false}}}};
         },
         false, true},
        {"pra_export_custom_template", ".json",
         [&](const std::string& p) { return json{{"templateId", custom.value("id", "")}, {"destinationPath", p}}; }},
        {"pra_export_all_custom_templates", ".zip", [&](const std::string& p) { return json{{"destinationPath", p}}; }},
        {"lng_export_letter_file", ".docx",
         [&](const std::string& p) { return json{{"letterId", letter}, {"format", "docx"}, {"outputPath", p}}; }},
        {"wd_export_document_file", ".docx",
         [&](const std::string& p) { return json{{"letterId", will}, {"format", "docx"}, {"outputPath", p}}; }},
        {"lmud_export_document_file", ".docx",
         [&](const std::string& p) { return json{{"letterId", lease}, {"format", "docx"}, {"outputPath", p}}; }},
        {"fls_export_document_file", ".docx",
         [&](const std::string& p) { return json{{"letterId", family}, {"format", "docx"}, {"outputPath", p}}; }},
        {"sda_export_declaration_file", ".docx",
         [&](const std::string& p) { return json{{"letterId", declaration}, {"format", "docx"}, {"outputPath", p}}; }},
        {"trb_export_invoice", ".pdf",
         [&](const std::string& p) { return json{{"invoiceId", invoice}, {"format", "pdf"}, {"outputPath", p}}; },
         true},
    };

    const fs::path db = data / "tollbrae.db";
    const fs::path instance = data / ".tollbrae-instance.json";
    const std::string instance_before = tbtest::read_bytes(instance);
    ASSERT_FALSE(instance_before.empty());
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // The program's own files: refused, by name and through a link.
        const fs::path link = mine / (c.name + "-link" + c.extension);
        fs::create_symlink(db, link);
        for (const fs::path& own : {db, instance, link}) {
            auto [status, body] = call(c.name, c.args(own.string()));
            EXPECT_EQ(status, 400) << own;
            EXPECT_EQ(body, json("Validation error: Not allowed: " + own.string() + " is one of the program's own files")
                                .dump())
                << own;
        }
        // A NUL: the system would write at the text before it.
        const std::string cut = (mine / (c.name + "-cut")).string();
        auto [nul_status, nul_body] = call(c.name, c.args(cut + std::string(1, '\0') + "tail" + c.extension));
        EXPECT_EQ(nul_status, 400);
        EXPECT_EQ(nul_body, json("Validation error: Invalid path: it contains a control character").dump());
        EXPECT_FALSE(fs::exists(cut));
        // The user's own file stays; the export goes beside it, and the
        // answer says where.
        fs::path theirs = mine / (c.name + c.extension);
        if (c.into_folder) {
            // The name the export takes in a folder of its own first.
            const fs::path first = written_path(ok(c.name, c.args((dir.path() / c.name).string())));
            theirs = mine / first.filename();
        }
        std::ofstream(theirs) << "the user's own words";
        const std::set<std::string> before = names_in(mine);
        const json answer = ok(c.name, c.args(c.into_folder ? mine.string() : theirs.string()));
        const fs::path beside = mine / tb::files::numbered_file_name(theirs.filename().string(), 2);
        EXPECT_EQ(written_path(answer), beside.string()) << answer.dump();
        EXPECT_GT(fs::file_size(beside), 0u);
        EXPECT_EQ(tbtest::read_bytes(theirs), "the user's own words");
        std::set<std::string> after = names_in(mine);
        after.erase(beside.filename().string());
        EXPECT_EQ(after, before);  // nothing else appeared, no working file was left

        // The same kind of path gets the same answer from every command.
        const std::string relative = c.name + c.extension;
        EXPECT_EQ(call(c.name, c.args(relative)),
                  std::make_pair(400, json("Validation error: Output path must be a full path (from the root of a "
                                           "disk): " + relative).dump()));
        const fs::path folder = mine / (c.name + "-folder");
        fs::create_directories(folder);
        if (c.into_folder) {
            EXPECT_EQ(call(c.name, c.args(theirs.string())),
                      std::make_pair(400, json("Validation error: " + theirs.string() + " is a file; give a folder").dump()));
        } else if (c.folder_too) {
            EXPECT_EQ(fs::path(written_path(ok(c.name, c.args(folder.string())))).parent_path(), folder);
        } else {
            EXPECT_EQ(call(c.name, c.args(folder.string())),
                      std::make_pair(400, json("Validation error: " + folder.string() + " is a folder; give a file name").dump()));
            EXPECT_TRUE(fs::is_empty(folder));
        }
        const fs::path inside = c.into_folder ? data : data / ("out" + c.extension);
        EXPECT_EQ(call(c.name, c.args(inside.string())),
                  std::make_pair(400, json("Validation error: Not allowed: " + inside.string() +
                                           " is inside the program's data folder").dump()));
        after = names_in(mine);
        after.erase(beside.filename().string());
        after.erase(folder.filename().string());
        EXPECT_EQ(after, before);  // no "name (2)" beside a folder or a file
    }
    std::set<std::string> in_data = names_in(data);
    for (const auto& name : in_data)
        EXPECT_TRUE(name.rfind("out", 0) != 0 && name.find(".part") == std::string::npos) << name;

    // The program's own places and a path with a space at either end: every
    // command refuses each alike, and nothing is made or written there.
    const fs::path vault = dir.path() / "home" / "Documents" / "Tollbrae";
    ASSERT_TRUE(fs::is_directory(vault / "Backups"));
    const std::string refused = "Validation error: Not allowed: ";
    const std::string spaced = "Validation error: Invalid path: it begins or ends with a space";
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // A command that writes into a folder is given the folder itself.
        auto at = [&](const fs::path& folder) { return c.into_folder ? folder : folder / ("out" + c.extension); };
        const std::vector<std::pair<std::string, std::string>> targets = {
            {at(data / "newdir").string(), " is inside the program's data folder"},
            {at(vault / "Current").string(), " is in the data-safety vault's copies or backups"},
            {at(vault / "History").string(), " is in the data-safety vault's copies or backups"},
            {at(vault / "Backups").string(), " is in the data-safety vault's copies or backups"},
            {(vault / "SAVE-LOG.txt").string(), " is one of the program's own files"},
            {" " + at(mine).string(), ""},
            {at(mine).string() + " ", ""},
        };
        for (const auto& [target, why] : targets)
            EXPECT_EQ(call(c.name, c.args(target)),
                      std::make_pair(400, json(why.empty() ? spaced : refused + target + why).dump()))
                << target;
    }
    EXPECT_FALSE(fs::exists(data / "newdir"));
    for (const auto& e : fs::recursive_directory_iterator(vault)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name.rfind("out", 0) != 0 && name.rfind("SAVE-LOG (", 0) != 0 &&
                    name.find(".part") == std::string::npos)
            << e.path();
    }
    for (const auto& name : names_in(mine)) EXPECT_TRUE(name.front() != ' ' && name.back() != ' ') << name;

    // The export folder of the settings: none of the program's own places,
    // the stored folder left as it was and nothing made; the exports that
    // write into it go on into the default folder, or into a folder of the
    // user's once that is chosen.
    json settings = ok("get_settings", json::object());
    const json stored_folder = settings["export"]["folder_path"];
    for (const auto& [folder, why] : std::vector<std::pair<fs::path, std::string>>{
             {data, " is inside the program's data folder"},
             {data / "matters", " is inside the program's data folder"},
             {data / "matters" / matter / "files", " is inside the program's data folder"},
             {data / "newdir", " is inside the program's data folder"},
             {vault / "Current", " is in the data-safety vault's copies or backups"},
             {vault / "History", " is in the data-safety vault's copies or backups"},
             {vault / "Backups", " is in the data-safety vault's copies or backups"},
             {vault / "SAVE-LOG.txt", " is one of the program's own files"},
         }) {
        settings["export"]["folder_path"] = folder.string();
        EXPECT_EQ(call("save_settings", {{"settings", settings}}),
                  std::make_pair(400, json("Validation error: Export folder cannot be used: " + folder.string() + why)
                                          .dump()))
            << folder;
    }
    EXPECT_EQ(ok("get_settings", json::object())["export"]["folder_path"], stored_folder);
    EXPECT_FALSE(fs::exists(data / "newdir"));
    EXPECT_EQ(fs::path(written_path(ok("export_matter_handoff", {{"id", matter}}))).parent_path(), vault / "Exports");
    settings["export"]["folder_path"] = (mine / "Firm exports").string();
    ok("save_settings", {{"settings", settings}});
    EXPECT_EQ(fs::path(written_path(ok("export_matter_handoff", {{"id", matter}}))).parent_path(),
              mine / "Firm exports");

    // The database is a database still, and the running program answers.
    EXPECT_EQ(rows(db, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
    EXPECT_EQ(rows(db, "SELECT COUNT(*) FROM matters WHERE id = '" + matter + "'").at(0).at(0), "1");
    EXPECT_EQ(ok("get_matter", {{"id", matter}}).value("id", ""), matter);
    EXPECT_EQ(tbtest::read_bytes(instance), instance_before);
}

// Laid out as the browser tests lay it out, the profile folder inside the
// data folder, so that the vault and the default export folder lie in the
// data folder too: the program's own defaults still take their files there,
// a backup with no path and "Back up now" make their backups in the vault,
// the default export folder may be saved as the settings' own (the first-run
// setup offers it) and a case exported into it by name (as a plain browser
// does), while a caller's path elsewhere in the data folder is refused.
TEST(OutputPathsServed, TheDefaultsStillWorkWithTheProfileFolderInsideTheDataFolder) {
    tbtest::TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path vault = data / "profile" / "Documents" / "Tollbrae";
    Served served{data, data / "profile"};
    ASSERT_TRUE(served.ready());
    ASSERT_EQ(served.call("sign_in_profile", {{"profileId", "profile-velmor"}}).first, 200);
    auto ok = [&](const std::string& command, const json& args) { return served.ok(command, args); };

    for (const char* command : {"backup_create", "data_safety_backup_now"}) {
        const fs::path made = written_path(ok(command, json::object()));
        EXPECT_EQ(made.parent_path(), vault / "Backups") << command;
        EXPECT_TRUE(fs::is_regular_file(made)) << command;
    }
    json settings = ok("get_settings", json::object());
    settings["export"]["folder_path"] = (vault / "Exports").string();
    EXPECT_EQ(ok("save_settings", {{"settings", settings}})["export"]["folder_path"], (vault / "Exports").string());
    const std::string matter = ok("create_matter", {{"input", {{"title", "4 Quay St"}, {"client_name", "Aoife Byrne"},
                                                               {"profile_id", "profile-velmor"},
                                                               {"matter_type", "residential_purchase"}}}})
                                   .value("id", "");
    EXPECT_EQ(fs::path(written_path(ok("export_matter_handoff", {{"id", matter}}))).parent_path(), vault / "Exports");
    const fs::path chosen = vault / "Exports" / "case.zip";
    EXPECT_EQ(ok("export_matter", {{"id", matter}, {"outputPath", chosen.string()}}), json(chosen.string()));
    for (const fs::path& beside : {vault / "case.zip", data / "profile" / "case.zip"}) {
        EXPECT_EQ(served.call("export_matter", {{"id", matter}, {"outputPath", beside.string()}}),
                  std::make_pair(400, json("Validation error: Not allowed: " + beside.string() +
                                           " is inside the program's data folder").dump()));
        EXPECT_FALSE(fs::exists(beside));
    }
}

// A folder link flipped between a folder of the user's and the data folder
// while a backup and two exports are written through it: each writes into
// the folder it opened and checked, or is refused, so nothing lands in the
// data folder, no working file is left anywhere, and every answer names a
// file that is there, outside the data folder.
TEST(OutputPathsServed, AFolderLinkSwappedMidWriteNeverReachesTheDataFolder) {
    tbtest::ServedForACaller at;
    ASSERT_TRUE(at.signed_in());
    auto& [dir, data, mine, served] = at;
    auto ok = [&](const std::string& command, const json& args) { return served.ok(command, args); };
    const std::string matter = ok("create_matter", {{"input", {{"title", "4 Quay St"}, {"client_name", "Aoife Byrne"},
                                                               {"profile_id", "profile-velmor"},
                                                               {"matter_type", "residential_purchase"}}}})
                                   .value("id", "");
    ok("pra_create_custom_template",
       {{"input", {{"template_type", "cover_letter"}, {"name", "Cover"}, {"content", "Dear Sir"}}}});
    std::set<std::string> data_before = names_in(data);

    const fs::path link = dir.path() / "out";
    fs::create_directory_symlink(mine, link);
    std::atomic<bool> done{false};
    std::thread flipper([&] {
        const fs::path next = dir.path() / "out.next";
        for (long i = 0; i < 50'000'000 && !done; ++i) {
            std::error_code ec;
            fs::remove(next, ec);
            fs::create_directory_symlink(i % 2 ? mine : data, next, ec);
            if (!ec) fs::rename(next, link, ec);  // the link changes in one step
        }
    });
    struct Command {
        std::string name;
        std::function<json(const std::string& path)> args;
        std::string file;
    };
    const std::vector<Command> commands = {
        {"backup_create", [&](const std::string& p) { return json{{"outputPath", p}}; }, "backup.zip"},
        {"export_matter", [&](const std::string& p) { return json{{"id", matter}, {"outputPath", p}}; }, "matter.zip"},
        {"pra_export_all_custom_templates", [&](const std::string& p) { return json{{"destinationPath", p}}; },
         "packs.zip"},
    };
    const std::string refused_prefix = json("Validation error: Not allowed: ").dump().substr(0, 30);
    int written = 0, refused = 0;
    for (int round = 0; round < 50; ++round)
        for (const auto& c : commands) {
            auto r = served.invoke(c.name, c.args((link / c.file).string()), 120);
            ASSERT_TRUE(r) << c.name;
            if (r->status == 200) {
                const json answer = json::parse(r->body);
                const fs::path path = written_path(answer);
                EXPECT_TRUE(fs::is_regular_file(path)) << path;
                EXPECT_EQ(fs::canonical(path).parent_path(), fs::canonical(mine)) << path;
                ++written;
            } else {
                EXPECT_EQ(r->status, 400) << r->body;
                EXPECT_EQ(r->body.rfind(refused_prefix, 0), 0u) << r->body;
                ++refused;
            }
        }
    done = true;
    flipper.join();
    EXPECT_EQ(written + refused, 150);  // every call answered one way or the other
    // Nothing new in the data folder, no working file anywhere.
    std::set<std::string> data_after = names_in(data);
    for (const char* journal : {"tollbrae.db-wal", "tollbrae.db-shm", "tollbrae.db-journal"}) {
        data_after.erase(journal);
        data_before.erase(journal);
    }
    EXPECT_EQ(data_after, data_before);
    for (const fs::path& folder : {data, mine})
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            EXPECT_EQ(name.find(".part"), std::string::npos) << e.path();
            EXPECT_EQ(name.find(".tb-part"), std::string::npos) << e.path();
        }
    EXPECT_EQ(rows(data / "tollbrae.db", "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
}

}  // namespace
