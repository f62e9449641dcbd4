// One rule for every folder a setting keeps: the firm's export folder, each
// tool's own (every tool whose plugin publishes a folder of its own, found
// by its settings save), the data-safety vault and the sync folder. A save
// keeps the folder as typed or as it will be used (trimmed; blank for none),
// as each settings record stores it, and refuses in words, storing nothing,
// only what is unsafe; the folder then used is the folder stored, as the
// rule reads it. A folder an older build stored is judged again where it is
// used: one with spaces around it, or a relative export folder, is used as
// the rule reads it; one the rule refuses is refused by the work that would
// write into it, naming it and where to change it, and nothing is written,
// neither there nor anywhere in its place.
#include <algorithm>
#include <regex>
#include <set>

#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/folders.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "settings/settings_fixture.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

enum class Kind { export_folder, vault, sync };

class ExportFolderRule : public SettingsFixture {
protected:
    // A settings save that keeps a folder: `get` answers the settings it
    // takes, with the folder at `pointer`.
    struct Save {
        std::string command, get;
        json::json_pointer pointer;
        Kind kind;
        std::string tool;  // whose export folder it is; "" for the firm's
    };

    // The firm's saves, and every "<prefix>_save_settings" whose
    // "<prefix>_get_settings" answers a member naming an export folder,
    // each matched to the tool whose plugin then publishes the folder saved.
    std::vector<Save> folder_saves() {
        std::vector<Save> saves = {
            {"save_settings", "get_settings", json::json_pointer("/export/folder_path"), Kind::export_folder, ""},
            {"save_settings", "get_settings", json::json_pointer("/data_safety/folder_path"), Kind::vault, ""},
            {"save_settings", "get_settings", json::json_pointer("/sync/folder_path"), Kind::sync, ""},
        };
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
                if (!tool.empty()) saves.push_back({name, get, json::json_pointer("/" + key), Kind::export_folder, tool});
                ok(name, {{"settings", before}});
            }
        }
        return saves;
    }

    std::optional<std::string> tool_folder(const std::string& tool) {
        auto db = state_->lock_db();
        return tb::exports::tool_export_folder(db.value().conn(), tool);
    }
    // The folder the save's setting is used as, as stored now: where the
    // tool's exports (or, for "", the core's) write, the vault's root, the
    // sync folder ("none" when there is none), or the refusal.
    std::string folder_in_use(const Save& save) {
        auto db = state_->lock_db();
        const auto settings = tb::repo::read_settings_or_default(db.value().conn());
        auto shown = [](const auto& r) {
            if (!r.ok()) return r.error().message();
            if constexpr (std::is_same_v<std::decay_t<decltype(r.value())>, fs::path>) return r.value().string();
            else return r.value() ? r.value()->string() : std::string("none");
        };
        switch (save.kind) {
            case Kind::export_folder: {
                const auto own = save.tool.empty() ? std::nullopt : tb::exports::tool_export_folder(db.value().conn(), save.tool);
                return shown(tb::exports::checked_exports_folder(settings, state_->data_dir(), own));
            }
            case Kind::vault: return shown(tb::data_safety::usable_vault_root(settings, state_->data_dir()));
            case Kind::sync: return shown(tb::data_safety::usable_sync_folder(settings, state_->data_dir()));
        }
        return "";
    }

    fs::path data() const { return dir_.path() / "data"; }
    fs::path default_folder() const { return home_ / "Documents" / "Tollbrae" / "Exports"; }
    fs::path default_vault() const { return home_ / "Documents" / "Tollbrae"; }
};

std::string label(Kind kind) {
    switch (kind) {
        case Kind::export_folder: return "Export folder";
        case Kind::vault: return "Data safety folder";
        case Kind::sync: return "Sync folder";
    }
    return "";
}

TEST_F(ExportFolderRule, EveryFolderSettingIsStoredAsItIsUsedAndRefusesOnlyWhatIsUnsafe) {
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

    const std::string plain = (outside_.path() / "Firm Folder").string();
    const std::string in_exports = (data() / "exports" / "firm").string();
    const std::string backups = (default_vault() / "Backups").string();
    const std::string nbsp = "\u00a0";
    // What a folder `typed` is stored as (null: none) and used as, or the
    // refusal (nothing stored), for each kind of setting. "" stands for the
    // setting's own use when nothing is set.
    struct Case {
        std::string typed;
        json stored;  // a string, null, or "refused"
        std::string export_use, vault_use, sync_use;
    };
    auto inside = [&](const std::string& folder) {
        return " cannot be used: " + folder + " is inside the program's data folder";
    };
    std::vector<Case> cases = {
        {" " + plain + " ", plain, plain, plain, plain},
        {nbsp + plain + nbsp, plain, plain, plain, plain},
        {"   ", nullptr, "", "", ""},
        {"", nullptr, "", "", ""},
        {"rel", "rel", (data() / "exports").string(), "refused", "refused"},
        {in_exports, in_exports, in_exports, "refused", "refused"},
        {plain, plain, plain, plain, plain},
    };
    struct Refusal {
        std::string typed, why;  // `why` follows the setting's label
    };
    const std::vector<Refusal> refusals = {
        {data().string(), inside(data().string())},
        {(data() / "matters").string(), inside((data() / "matters").string())},
        {backups, " cannot be used: " + backups + " is in the data-safety vault's copies or backups"},
        {plain + std::string(1, '\0') + "tail", " cannot be used: it contains a control character"},
        {plain + "/\x01", " cannot be used: it contains a control character"},
        {plain + "\t", " cannot be used: it contains a control character"},
        {plain + "/\u202eexe.txt", " cannot be used: it contains a character that turns the text around"},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.command + " " + save.pointer.to_string());
        json settings = ok(save.get);
        const json before = settings.at(save.pointer);
        const std::string used_before = folder_in_use(save);
        for (const auto& r : refusals) {
            settings[save.pointer] = r.typed;
            EXPECT_EQ(fail(save.command, {{"settings", settings}}), "Validation error: " + label(save.kind) + r.why)
                << json(r.typed).dump();
            EXPECT_EQ(ok(save.get).at(save.pointer), before) << json(r.typed).dump();
            EXPECT_EQ(folder_in_use(save), used_before) << json(r.typed).dump();
        }
        const std::string unset = save.kind == Kind::export_folder ? default_folder().string()
                                  : save.kind == Kind::vault       ? default_vault().string()
                                                                   : "none";
        json last = before;  // what a refusal leaves stored
        for (const auto& c : cases) {
            const std::string use = save.kind == Kind::export_folder ? c.export_use
                                    : save.kind == Kind::vault       ? c.vault_use
                                                                     : c.sync_use;
            settings[save.pointer] = c.typed;
            if (use == "refused") {
                EXPECT_EQ(fail(save.command, {{"settings", settings}}).rfind("Validation error: " + label(save.kind), 0), 0u)
                    << json(c.typed).dump();
                EXPECT_EQ(ok(save.get).at(save.pointer), last) << json(c.typed).dump();
                continue;
            }
            // The settings document (the firm's export folder, the vault and
            // the sync folder) and the leasehold, declarations, closing
            // statement, will drafter, separation, title defects, farm, diary,
            // intake, court bundle, undertakings, searches, requisitions,
            // letters, inheritance tax, client account and time billing
            // settings keep the folder exactly as typed (an empty text an empty
            // text); it is used as the rule reads it all the same.
            static const std::set<std::string> as_typed = {
                "leasehold-mud",          "statutory-declarations", "closing-statement", "will-drafter",
                "family-law-separation",  "title-defects-resolver", "agricultural-farm", "deadline-diary",
                "matter-intake",          "court-bundle",           "undertakings-register",
                "searches-due-diligence", "requisitions-on-title",  "letters-notices",
                "inheritance-tax",        "client-account",         "time-billing"};
            const bool as_sent = save.tool.empty() || as_typed.contains(save.tool);
            const json stored = as_sent ? json(c.typed) : c.stored;
            EXPECT_EQ(ok(save.command, {{"settings", settings}}).at(save.pointer), stored) << json(c.typed).dump();
            EXPECT_EQ(ok(save.get).at(save.pointer), stored) << json(c.typed).dump();
            EXPECT_EQ(folder_in_use(save), use.empty() ? unset : use) << json(c.typed).dump();
            last = stored;
        }
        // The refusals of the vault and the sync folder for a relative one.
        if (save.kind != Kind::export_folder) {
            settings[save.pointer] = "rel";
            EXPECT_EQ(fail(save.command, {{"settings", settings}}),
                      "Validation error: " + label(save.kind) + " must be a full path (from the root of a disk): rel");
            settings[save.pointer] = in_exports;
            EXPECT_EQ(fail(save.command, {{"settings", settings}}), "Validation error: " + label(save.kind) + inside(in_exports));
        }
        // The firm's export folder wins over every tool's: it is set aside again.
        settings[save.pointer] = nullptr;
        ok(save.command, {{"settings", settings}});
    }
    EXPECT_FALSE(fs::exists(fs::current_path() / "rel"));
    EXPECT_FALSE(fs::exists(data() / "Current"));
    EXPECT_FALSE(fs::exists(data() / "qbr-data"));
}

// What an older build stored: the work that uses it reads it as the rule
// does. Spaces around a folder are trimmed and a relative export folder is
// "exports" in the data folder; one the rule refuses is refused by the work
// that would write into it, naming it and where to change it, and nothing
// is written anywhere.
// The core's and the tools' default-folder commands answer one folder: the
// default while the firm names none, then the firm's, whatever folder a
// tool's own settings keep.
TEST_F(ExportFolderRule, EveryDefaultFolderCommandAnswersTheFirmsFolderNotATools) {
    as_master();
    for (const auto& save : folder_saves()) {
        if (save.tool.empty()) continue;
        json own = ok(save.get);
        own[save.pointer] = (outside_.path() / ("Own " + save.tool)).string();
        ok(save.command, {{"settings", own}});
        ASSERT_EQ(tool_folder(save.tool), own[save.pointer].get<std::string>());
    }
    const char* const commands[] = {
        "get_default_exports_path",       "tdr_get_default_exports_path",  "ur_get_default_exports_path",
        "rot_get_default_exports_path",   "lmud_get_default_exports_path", "cs_get_default_exports_path",
        "bundle_get_default_exports_path", "ca_get_default_exports_path",  "sda_get_default_exports_path",
        "dd_get_default_exports_path",    "trb_get_default_exports_path",  "sd_get_default_exports_path",
        "it_get_default_exports_path",    "fls_get_default_exports_path",  "aft_get_default_exports_path",
        "pra_get_default_exports_path",   "sdd_get_default_exports_path",  "intake_get_default_exports_path",
        "wd_get_default_exports_path",    "lng_get_default_exports_path",
    };
    const fs::path firm = outside_.path() / "Firm Exports";
    for (const fs::path& expected : {default_folder(), firm}) {
        if (expected == firm) {
            json s = ok("get_settings");
            s["export"]["folder_path"] = firm.string();
            ok("save_settings", {{"settings", s}});
        }
        for (const char* name : commands) {
            ASSERT_TRUE(tb::Registry::global().has(name)) << name;
            EXPECT_EQ(ok(name), expected.string()) << name;
        }
        EXPECT_TRUE(fs::is_directory(expected));
    }

    // Settings that cannot be read end every one with the read's own error,
    // never a folder answered (or made) in their place.
    fs::remove_all(default_folder());
    fs::remove_all(firm);
    const struct {
        std::string sql, error;
    } unreadable[] = {
        {"UPDATE settings SET data_json = '{}'",
         "A saved record could not be read: missing field `firm` at line 1 column 2"},
        {"DELETE FROM settings", "Not found: Settings not found"},
    };
    for (const auto& u : unreadable) {
        exec(u.sql);
        for (const char* name : commands) EXPECT_EQ(fail(name), u.error) << name;
    }
    EXPECT_FALSE(fs::exists(default_folder()));
    EXPECT_FALSE(fs::exists(firm));
}

TEST_F(ExportFolderRule, AFolderStoredBeforeTheRuleIsUsedAsTheRuleReadsItOrRefusedWhereItIsUsed) {
    as_master();
    const std::string matter = ok("create_matter", {{"input",
                                                     {{"title", "Sale of 4 Quay St"},
                                                      {"profile_id", "profile-master"},
                                                      {"matter_type", "residential_purchase"}}}})["id"];
    ok("ur_load_sample_data", {{"matterId", matter}});
    const json ur_export = {{"matterId", matter}, {"exportType", "register"}};
    const json ics_export = {{"matterId", matter}};
    // Whether the export lands in `folder` (in a folder of the matter's there).
    auto lands_in = [&](const std::string& command, const json& args, const fs::path& folder) {
        const fs::path written = ok(command, args)["path"].get<std::string>();
        EXPECT_TRUE(fs::is_regular_file(written)) << written;
        return written.parent_path().parent_path() == folder || written.parent_path() == folder;
    };

    // A plain folder is where the export lands, the tool's own while the
    // firm names none, then the firm's.
    const fs::path own = outside_.path() / "Register";
    json ur = ok("ur_get_settings");
    ur["export_folder_path"] = own.string();
    ok("ur_save_settings", {{"settings", ur}});
    EXPECT_TRUE(lands_in("ur_export_document", ur_export, own));
    const fs::path firm = outside_.path() / "Firm";
    json s = ok("get_settings");
    s["export"]["folder_path"] = firm.string();
    ok("save_settings", {{"settings", s}});
    EXPECT_TRUE(lands_in("ur_export_document", ur_export, firm));

    const std::string firm_sql =
        "UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'";
    const std::string ur_sql = "UPDATE ur_settings SET export_folder_path = ?1 WHERE id = 'default'";
    const std::string dd_sql = "UPDATE dd_settings SET default_exports_path = ?1 WHERE id = 'default'";
    auto reset = [&] {
        exec(firm_sql, nullptr);
        exec(ur_sql, nullptr);
    };

    // Used as the rule reads it.
    const fs::path spaced = outside_.path() / "Spaced";
    reset();
    exec(firm_sql, "  " + spaced.string() + " ");
    EXPECT_TRUE(lands_in("ur_export_document", ur_export, spaced));
    reset();
    exec(firm_sql, "Exports");
    EXPECT_TRUE(lands_in("dd_export_ics", ics_export, data() / "exports"));
    EXPECT_EQ(ok("get_default_exports_path").get<std::string>(), (data() / "exports").string());
    reset();
    exec(ur_sql, std::string("older/exports"));
    EXPECT_TRUE(lands_in("ur_export_document", ur_export, data() / "exports"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "Exports"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "older"));
    // A firm's folder of spaces alone names none: the tool's own folder is
    // used, and the default-folder command answers the default, not it.
    reset();
    exec(firm_sql, std::string("   "));
    exec(ur_sql, own.string());
    EXPECT_TRUE(lands_in("ur_export_document", ur_export, own));
    EXPECT_EQ(ok("get_default_exports_path").get<std::string>(), default_folder().string());

    // Refused where it is used.
    const std::string in_settings = ". Choose another export folder in Settings.";
    const std::string in_tool = ". Choose another export folder in this tool's settings.";
    const std::string control = "Validation error: Export folder cannot be used: it contains a control character";
    const fs::path unused = outside_.path() / "Unused";
    struct Case {
        std::string stored_by;
        std::string folder;
        std::string command;
        json args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {firm_sql, unused.string() + std::string(1, '\0') + "x", "ur_export_document", ur_export, control + in_settings},
        {ur_sql, unused.string() + std::string(1, '\0') + "x", "ur_export_document", ur_export, control + in_tool},
        {dd_sql, unused.string() + "\x01", "dd_export_ics", ics_export, control + in_tool},
        {firm_sql, data().string(), "dd_export_ics", ics_export,
         "Validation error: Export folder cannot be used: " + data().string() + " is inside the program's data folder" +
             in_settings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(json(c.folder).dump());
        reset();
        exec(c.stored_by, c.folder);
        EXPECT_EQ(fail(c.command, c.args), c.error);
    }
    EXPECT_FALSE(fs::exists(unused));
    EXPECT_FALSE(fs::exists(default_folder() / ("undertakings-register_Sale_of_4_Quay_St_" + matter)));

    // The vault and the sync folder an older build stored.
    const std::string vault_sql =
        "UPDATE settings SET data_json = json_set(data_json, '$.data_safety.folder_path', ?1) WHERE id = 'default'";
    const std::string sync_sql =
        "UPDATE settings SET data_json = json_set(data_json, '$.sync.folder_path', ?1) WHERE id = 'default'";
    reset();
    const std::string in_vault = ". Choose another data safety folder in Settings → Firm Details → Data safety.";
    struct Refused {
        std::string folder, error;
    };
    const std::vector<Refused> vaults = {
        {"rel/x", "Validation error: Data safety folder must be a full path (from the root of a disk): rel/x" + in_vault},
        {data().string(), "Validation error: Data safety folder cannot be used: " + data().string() +
                              " is inside the program's data folder" + in_vault},
        {unused.string() + std::string(1, '\0') + "x",
         "Validation error: Data safety folder cannot be used: it contains a control character" + in_vault},
    };
    for (const auto& v : vaults) {
        SCOPED_TRACE(json(v.folder).dump());
        exec(vault_sql, v.folder);
        EXPECT_EQ(fail("data_safety_backup_now"), v.error);
        EXPECT_EQ(fail("backup_create", {{"outputPath", nullptr}}), v.error);
        EXPECT_EQ(fail("data_safety_ensure_vault"), v.error);
        // A save stands; its vault copy goes nowhere.
        ok("update_matter", {{"input", {{"id", matter}, {"title", "Sale of 4 Quay Street"}}}});
        EXPECT_FALSE(ok("data_safety_get_status")["vault_writable"].get<bool>());
    }
    EXPECT_FALSE(fs::exists(fs::current_path() / "rel"));
    EXPECT_FALSE(fs::exists(data() / "Current"));
    EXPECT_FALSE(fs::exists(data() / "Backups"));
    EXPECT_FALSE(fs::exists(unused));
    exec(vault_sql, nullptr);

    cloud_sync_on();
    const std::string in_sync = ". Choose another sync folder in Settings → Cloud Sync.";
    const std::vector<Refused> syncs = {
        {data().string(),
         "Validation error: Sync folder cannot be used: " + data().string() + " is inside the program's data folder" + in_sync},
        {unused.string() + std::string(1, '\0') + "x",
         "Validation error: Sync folder cannot be used: it contains a control character" + in_sync},
        {"rel", "Validation error: Sync folder must be a full path (from the root of a disk): rel" + in_sync},
    };
    for (const auto& v : syncs) {
        SCOPED_TRACE(json(v.folder).dump());
        exec(sync_sql, v.folder);
        EXPECT_EQ(fail("trigger_sync", {{"keepLocalMatterId", nullptr}}), v.error);
    }
    EXPECT_FALSE(fs::exists(data() / "qbr-data"));
    EXPECT_FALSE(fs::exists(unused));
    EXPECT_FALSE(fs::exists(fs::current_path() / "rel"));
}

}  // namespace
}  // namespace tbtest
