// An export folder is stored only as an export will use it. Every settings
// save that keeps one (the firm's, and each tool's whose plugin publishes a
// folder of its own) refuses in words what an export would refuse (a space
// at either end, a control character, a relative path, the program's own
// places) and stores nothing; a plain folder is stored, and an export then
// writes there. A folder an older build stored that the rule refuses is
// refused by the export that would use it, naming it and where to change
// it: an export never writes to another folder than the one set.
#include <algorithm>
#include <regex>
#include <set>

#include "repositories/sqlite/settings.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "settings/settings_fixture.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class ExportFolderRule : public SettingsFixture {
protected:
    // A settings save that keeps an export folder: `get` answers the
    // settings it takes, with the folder at `pointer`.
    struct Save {
        std::string command, get;
        json::json_pointer pointer;
        std::string tool;  // whose folder it is; "" for the firm's
    };

    // The firm's save, and every "<prefix>_save_settings" whose
    // "<prefix>_get_settings" answers a member naming an export folder,
    // each matched to the tool whose plugin then publishes the folder saved.
    std::vector<Save> folder_saves() {
        std::vector<Save> saves = {{"save_settings", "get_settings", json::json_pointer("/export/folder_path"), ""}};
        const std::string suffix = "_save_settings";
        const std::regex folder_key("export.*(folder|path)");
        for (const auto& name : tb::Registry::global().names()) {
            if (name == "save_settings" || !name.ends_with(suffix)) continue;
            const std::string get = name.substr(0, name.size() - suffix.size()) + "_get_settings";
            if (!tb::Registry::global().has(get)) continue;
            const json before = ok(get);
            for (const auto& [key, value] : before.items()) {
                if (!std::regex_search(key, folder_key) || !(value.is_null() || value.is_string())) continue;
                const fs::path probe = outside_.path() / ("probe " + name);
                json sent = before;
                sent[key] = probe.string();
                if (!call(name, {{"settings", sent}}).ok) continue;
                std::string tool;
                for (const auto& id : tb::exports::tools_with_export_folder())
                    if (tool_folder(id) == probe.string()) tool = id;
                EXPECT_FALSE(tool.empty()) << name << " stores `" << key << "` as no tool's export folder";
                if (!tool.empty()) saves.push_back({name, get, json::json_pointer("/" + key), tool});
                ok(name, {{"settings", before}});
            }
        }
        return saves;
    }

    std::optional<std::string> tool_folder(const std::string& tool) {
        auto db = state_->lock_db();
        return tb::exports::tool_export_folder(db.value().conn(), tool);
    }
    // The folder the tool's exports (or, for "", the core's) write into, or
    // the refusal.
    std::string folder_in_use(const std::string& tool) {
        auto db = state_->lock_db();
        const auto settings = tb::repo::read_settings_or_default(db.value().conn());
        const auto own = tool.empty() ? std::nullopt : tb::exports::tool_export_folder(db.value().conn(), tool);
        auto folder = tb::exports::checked_exports_folder(settings, state_->data_dir(), own);
        return folder.ok() ? folder.value().string() : folder.error().message();
    }

    fs::path data() const { return dir_.path() / "data"; }
    fs::path default_folder() const { return home_ / "Documents" / "Tollbrae" / "Exports"; }
};

const std::string kControl = "Validation error: Export folder cannot be used: it contains a control character";

std::string spaced(const std::string& folder) {
    return "Validation error: Export folder cannot be used: \"" + folder + "\" begins or ends with a space";
}

TEST_F(ExportFolderRule, EverySettingsSaveRefusesWhatAnExportWouldRefuseAndStoresWhatItUses) {
    as_master();
    const auto saves = folder_saves();
    // Every tool that publishes a folder of its own is found by its save,
    // but the land registry builder, whose settings row no command saves.
    std::set<std::string> found, published;
    for (const auto& s : saves)
        if (!s.tool.empty()) found.insert(s.tool);
    for (const auto& id : tb::exports::tools_with_export_folder()) published.insert(id);
    published.erase("pra-builder");
    EXPECT_EQ(found, published);
    EXPECT_FALSE(tb::Registry::global().has("pra_save_settings"));

    const std::string plain = (outside_.path() / "Firm Exports").string();
    struct Case {
        std::string folder, error;
    };
    const std::vector<Case> cases = {
        {" " + plain, spaced(" " + plain)},
        {plain + " ", spaced(plain + " ")},
        {plain + std::string(1, '\0') + "tail", kControl},
        {plain + "/\x01", kControl},
        {plain + "\t", kControl},
        {data().string(), "Validation error: Export folder cannot be used: " + data().string() +
                              " is inside the program's data folder"},
        {"Exports/firm", "Validation error: Export folder must be a full path (from the root of a disk): Exports/firm"},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.command);
        json settings = ok(save.get);
        const json before = settings.at(save.pointer);
        for (const auto& c : cases) {
            settings[save.pointer] = c.folder;
            EXPECT_EQ(fail(save.command, {{"settings", settings}}), c.error) << json(c.folder).dump();
            EXPECT_EQ(ok(save.get).at(save.pointer), before) << json(c.folder).dump();
        }
        // A plain folder is kept as sent, and it is the folder its exports use.
        const std::string mine = plain + " " + save.command;
        settings[save.pointer] = mine;
        EXPECT_EQ(ok(save.command, {{"settings", settings}}).at(save.pointer), mine);
        EXPECT_EQ(ok(save.get).at(save.pointer), mine);
        EXPECT_EQ(folder_in_use(save.tool), mine);
        // The firm's folder wins over every tool's: it is set aside again.
        if (save.tool.empty()) {
            settings[save.pointer] = nullptr;
            ok(save.command, {{"settings", settings}});
        }
    }
    EXPECT_FALSE(fs::exists(fs::current_path() / "Exports"));
}

// What an older build stored and the rule now refuses: the export that would
// use it says so, naming the folder and where to change it, and writes
// nothing anywhere, neither there nor in the default folder.
TEST_F(ExportFolderRule, AFolderStoredBeforeTheRuleIsRefusedByTheExportNeverSwappedForTheDefault) {
    as_master();
    const std::string matter = ok("create_matter", {{"input",
                                                     {{"title", "Sale of 4 Quay St"},
                                                      {"profile_id", "profile-master"},
                                                      {"matter_type", "residential_purchase"}}}})["id"];
    ok("ur_load_sample_data", {{"matterId", matter}});
    const json ur_export = {{"matterId", matter}, {"exportType", "register"}};
    const json ics_export = {{"matterId", matter}};

    // A plain folder is where the export lands, the tool's own while the
    // firm names none, then the firm's.
    const fs::path own = outside_.path() / "Register";
    json ur = ok("ur_get_settings");
    ur["export_folder_path"] = own.string();
    ok("ur_save_settings", {{"settings", ur}});
    const fs::path written = ok("ur_export_document", ur_export)["path"].get<std::string>();
    EXPECT_EQ(written.parent_path().parent_path(), own);
    EXPECT_TRUE(fs::is_regular_file(written));
    const fs::path firm = outside_.path() / "Firm";
    json s = ok("get_settings");
    s["export"]["folder_path"] = firm.string();
    ok("save_settings", {{"settings", s}});
    EXPECT_EQ(fs::path(ok("ur_export_document", ur_export)["path"].get<std::string>()).parent_path().parent_path(),
              firm);

    const std::string in_settings = ". Choose another export folder in Settings.";
    const std::string in_tool = ". Choose another export folder in this tool's settings.";
    const std::string firm_sql =
        "UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'";
    const std::string ur_sql = "UPDATE ur_settings SET export_folder_path = ?1 WHERE id = 'default'";
    const std::string dd_sql = "UPDATE dd_settings SET default_exports_path = ?1 WHERE id = 'default'";
    const fs::path unused = outside_.path() / "Unused";
    struct Case {
        std::string stored_by;
        std::string folder;
        std::string command;
        json args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {firm_sql, " " + unused.string(), "ur_export_document", ur_export, spaced(" " + unused.string()) + in_settings},
        {firm_sql, "Exports", "dd_export_ics", ics_export,
         "Validation error: Export folder must be a full path (from the root of a disk): Exports" + in_settings},
        {ur_sql, unused.string() + " ", "ur_export_document", ur_export, spaced(unused.string() + " ") + in_tool},
        {ur_sql, unused.string() + std::string(1, '\0') + "x", "ur_export_document", ur_export, kControl + in_tool},
        {dd_sql, unused.string() + "\x01", "dd_export_ics", ics_export, kControl + in_tool},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(json(c.folder).dump());
        exec(firm_sql, nullptr);
        exec(ur_sql, nullptr);
        exec(c.stored_by, c.folder);
        EXPECT_EQ(fail(c.command, c.args), c.error);
    }
    EXPECT_FALSE(fs::exists(unused));
    EXPECT_FALSE(fs::exists(default_folder() / ("undertakings-register_Sale_of_4_Quay_St_" + matter)));
    EXPECT_FALSE(fs::exists(data() / "exports"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "Exports"));
}

}  // namespace
}  // namespace tbtest
