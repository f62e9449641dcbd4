// The leasehold file through the dispatcher on a real database: seeding, the
// first read, saves, the stored text that does not read, the risk marks, the
// settings, suggestions, merge fields and the hand-over stubs.
#include <chrono>
#include <set>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "leasehold_mud/lmud_fixture.hpp"
#include "lib/startup.hpp"
#include "modules/leasehold_mud/db/store.hpp"
#include "modules/leasehold_mud/engine/catalogue.hpp"
#include "records/settings/exports_folder.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/document_day.hpp"
#include "support/unread_firm_details.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class LmudStore : public LmudFixture {
protected:
    struct SectionCase {
        const char* what;
        json value;
        const char* refusal;  // "" when the file reads
    };

    // Each case saves the file with one section set to its value: the file
    // reads, or is refused in words holding the case's refusal.
    void expect_section_cases(const json& base, const char* section, const std::vector<SectionCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            json d = base;
            d[section] = c.value;
            auto answer = call("lmud_save_detail", {{"detail", d}});
            if (std::string(c.refusal).empty()) {
                EXPECT_TRUE(answer.ok) << answer.error_text();
                continue;
            }
            ASSERT_FALSE(answer.ok);
            EXPECT_NE(answer.error_text().find(c.refusal), std::string::npos) << answer.error_text();
        }
    }
};

// A list of one item with one key set to a value, or taken away by `gone`.
const json gone = json::value_t::discarded;
json one_item_with(json item, const char* key, json value) {
    if (value.is_discarded()) item.erase(key);
    else item[key] = std::move(value);
    return json::array({item});
}

const char* kDisclaimer =
    "This tool assists with leasehold and multi-unit development conveyancing only. All documents, calculations and "
    "compliance checks must be reviewed by a qualified solicitor. Generated content does not constitute legal advice.";

TEST_F(LmudStore, AFreshDatabaseHasTheLibraryAndTheSettingsOnce) {
    for (int start = 0; start < 2; ++start) {
        if (start == 1) open_installation(dir_.path());
        EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_templates"), 13);
        EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_templates WHERE is_system = 1 AND is_active = 1 AND sort_order "
                        "BETWEEN 0 AND 11 AND body_template <> ''"),
                  12);
        EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_templates WHERE template_key = 'custom_blank' AND sort_order = 9999 "
                        "AND is_active = 0 AND category = 'custom_blank'"),
                  1);
        // The slot is a system row with nothing of its own to fill.
        EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_templates WHERE template_key = 'custom_blank' AND is_system = 1 "
                        "AND title = 'Custom / blank document' AND doc_kind = 'letter' AND body_template = '' "
                        "AND matter_types_json = '[]' AND source_type = 'builtin_text'"),
                  1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_settings"), 1);
    }
    json s = ok("lmud_get_settings");
    EXPECT_EQ(s["default_mode"], "leasehold");
    EXPECT_EQ(s["restrict_archive_by_profile"], true);
    EXPECT_EQ(s["auto_attach_to_new_matters"], false);
    EXPECT_NULL_MEMBER(s, "default_exports_path");
    EXPECT_EQ(s["disclaimer_text"], kDisclaimer);
    EXPECT_EQ(s["disclaimer_text"].get<std::string>().size(), 223u);
    EXPECT_EQ(s["default_closing_checklist_json"], "[]");
    EXPECT_EQ(s["default_letterhead_mode"], "firm");
    EXPECT_EQ(s["permissions_json"], "{}");
    // The first-run record sent back untouched is stored as it came: only the
    // time of the change moves, the disclaimer kept to its last character.
    json back = ok("lmud_save_settings", {{"settings", s}});
    EXPECT_EQ(back["updated_at"].get<std::string>().back(), 'Z');
    back.erase("updated_at");
    json sent = s;
    sent.erase("updated_at");
    EXPECT_EQ(back, sent);
    json again = ok("lmud_get_settings");
    again.erase("updated_at");
    EXPECT_EQ(again, sent);
    json list = ok("lmud_list_templates");
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[0]["template_key"], "contract_special_conditions");
    EXPECT_EQ(list[5]["category"], "sinking_fund_cert");
    EXPECT_EQ(list[9]["doc_kind"], "statutory_style");
    for (const auto& t : list) EXPECT_EQ(t["customisation_status"], "default") << t["template_key"];
}

// The seeded library is the catalogue as shipped, in its order: each entry's
// key, title, category, kind and matter types, its place as its sort order,
// a built-in of version 1 made from its own text.
TEST_F(LmudStore, TheSeededLibraryIsTheCatalogueInItsOrder) {
    struct Row {
        const char *key, *title, *category, *kind;
        std::vector<std::string> matter_types;
    };
    const std::vector<std::string> sales{"residential_purchase", "residential_sale", "purchase_and_sale"};
    const std::vector<std::string> purchases{"residential_purchase", "purchase_and_sale"};
    const Row rows[] = {
        {"contract_special_conditions", "Contract special conditions \xE2\x80\x94 leasehold / MUD",
         "contract_special_conditions", "letter", sales},
        {"requisitions_leasehold", "Requisitions on title \xE2\x80\x94 leasehold / MUD", "requisitions_leasehold",
         "letter", purchases},
        {"closing_mud_apportionment", "Closing apportionment schedule \xE2\x80\x94 MUD charges",
         "closing_mud_apportionment", "schedule", purchases},
        {"deed_of_assignment", "Deed of assignment \xE2\x80\x94 leasehold interest", "deed_of_assignment", "deed",
         sales},
        {"share_transfer", "Share transfer \xE2\x80\x94 OMC membership", "share_transfer", "form", purchases},
        {"sinking_fund_certificate", "Sinking fund certificate request", "sinking_fund_cert", "form", purchases},
        {"service_charge_certificate", "Service charge certificate request", "service_charge_cert", "form",
         purchases},
        {"deed_of_covenant", "Deed of covenant \xE2\x80\x94 purchaser to management company", "deed_of_covenant",
         "deed", purchases},
        {"house_rules", "House rules acknowledgement letter", "house_rules", "letter", purchases},
        {"mud_act_compliance", "MUD Act 2011 compliance checklist letter", "mud_act_compliance", "statutory_style",
         purchases},
        {"insurance_compliance", "Building insurance compliance letter", "insurance_compliance", "letter",
         purchases},
        {"general_leasehold", "General leasehold / MUD correspondence", "general_leasehold", "letter", {}},
    };
    const json list = ok("lmud_list_templates", {{"profileId", nullptr}});
    ASSERT_EQ(list.size(), std::size(rows));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Row& r = rows[i];
        const json& t = list[i];
        SCOPED_TRACE(r.key);
        EXPECT_EQ(t["template_key"], r.key);
        EXPECT_EQ(t["title"], r.title);
        EXPECT_EQ(t["category"], r.category);
        EXPECT_EQ(t["doc_kind"], r.kind);
        EXPECT_EQ(t["matter_types"], json(r.matter_types));
        EXPECT_EQ(t["sort_order"], static_cast<int>(i));
        EXPECT_EQ(t["source_type"], "builtin_text");
        EXPECT_EQ(t["version_number"], 1);
        EXPECT_EQ(t["is_system"], true);
        EXPECT_EQ(t["letterhead_override_json"], "{}");
        const auto* entry = tb::leasehold::find_lmud_builtin_template(r.key);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(t["body_template"], entry->body);
        EXPECT_EQ(t["detected_placeholders"],
                  json::parse(tb::json::to_text(tb::leasehold::lmud_text_placeholders(entry->body))));
    }
}

// New settings are the table's defaults in the record's order, and a start
// writes only what is missing: the settings row when it has gone, the
// once-off slot when it has gone, never the built-in library again while one
// built-in template is live.
TEST_F(LmudStore, AStartWritesTheNewSettingsAndOnlyWhatIsMissing) {
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto defaults = tb::leasehold::lmud_default_settings(db.value().conn());
        ASSERT_TRUE(defaults.ok()) << defaults.error().detail();
        const std::string written = tb::json::to_text(defaults.value());
        const auto time_at = written.find(R"(,"updated_at":")");
        ASSERT_NE(time_at, std::string::npos) << written;
        EXPECT_EQ(written.substr(0, time_at),
                  std::string(R"({"default_mode":"leasehold","restrict_archive_by_profile":true,)"
                              R"("auto_attach_to_new_matters":false,"default_exports_path":null,"disclaimer_text":")") +
                      kDisclaimer +
                      R"(","default_closing_checklist_json":"[]","default_letterhead_mode":"firm","permissions_json":"{}")");
    }
    EXPECT_EQ(count("SELECT COUNT(DISTINCT created_at) FROM lmud_templates WHERE is_system = 1 AND is_active = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_templates WHERE is_system = 1 AND version_number = 1"), 13);

    json edited = ok("lmud_get_settings");
    edited["disclaimer_text"] = "Ours";
    ok("lmud_save_settings", {{"settings", edited}});
    exec("DELETE FROM lmud_templates WHERE template_key = 'custom_blank'");
    exec("UPDATE lmud_templates SET deleted_at = 't' WHERE template_key <> 'house_rules'");
    open_installation(dir_.path());
    EXPECT_EQ(ok("lmud_get_settings")["disclaimer_text"], "Ours");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_templates WHERE deleted_at IS NULL"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_templates WHERE template_key = 'custom_blank' AND is_active = 0 "
                    "AND sort_order = 9999"),
              1);

    exec("DELETE FROM lmud_settings");
    open_installation(dir_.path());
    json fresh = ok("lmud_get_settings");
    EXPECT_EQ(fresh["disclaimer_text"], kDisclaimer);
    EXPECT_EQ(fresh["default_letterhead_mode"], "firm");
    EXPECT_EQ(fresh["restrict_archive_by_profile"], true);
}

TEST_F(LmudStore, TheFirstReadCreatesTheFileWithItsDefaultSections) {
    json d = detail();
    EXPECT_EQ(d.size(), 17u);
    EXPECT_EQ(d["schema_version"], 1);
    EXPECT_EQ(d["meta"]["mode"], "leasehold");
    EXPECT_EQ(d["meta"]["catalog_version"], "2026.1");
    EXPECT_NULL_MEMBER(d["meta"], "notes");
    EXPECT_TRUE(d["checklist"].empty());
    EXPECT_EQ(d["compliance"]["steps"].size(), 7u);
    std::vector<std::string> queries;
    for (const auto& q : d["queries"]) queries.push_back(q["id"]);
    EXPECT_EQ(queries, (std::vector<std::string>{"lease_term", "service_charge_arrears", "management_consent",
                                                 "insurance_cover", "mud_act_status"}));
    EXPECT_EQ(d["execution_checklist"].size(), 7u);
    EXPECT_NULL_MEMBER(d, "mud_constitution");
    EXPECT_EQ(d["risks"][0]["key"], "mud_act_unregistered");
    detail();
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_matter_meta WHERE mode = 'leasehold' AND created_at = updated_at"), 1);

    // A settings checklist that does not read gives new matters the built-in list.
    json s = ok("lmud_get_settings");
    s["default_closing_checklist_json"] = "not json";
    s["default_mode"] = "full_mud";
    ok("lmud_save_settings", {{"settings", s}});
    json other = detail(new_matter("Second purchase", "residential_purchase", "LM-0002"));
    EXPECT_EQ(other["meta"]["mode"], "leasehold");
    ASSERT_EQ(other["checklist"].size(), 10u);
    EXPECT_EQ(other["checklist"][0]["sort_order"], 10);
    EXPECT_EQ(other["checklist"][9]["sort_order"], 100);
    EXPECT_EQ(other["checklist"][9]["key"], "mud_act_checks");
}

// The settings row is read column by column as it stands: only the exact
// mode name is the full development mode, any flag other than 0 is on, an
// unreadable time reads as now; a write stores flags as 1 or 0, the folder as
// typed (null stays null), stamps its own time, and a missing row is a read
// error, never a made-up set.
TEST_F(LmudStore, TheSettingsRowReadsAsStoredAndAWriteStampsItsOwnTime) {
    struct Case {
        const char* mode;
        int flag;
        bool full_mud, on;
    };
    const Case cases[] = {{"full_mud", 0, true, false}, {"Full_Mud", 2, false, true}, {"FULL_MUD", -1, false, true},
                          {"anything", 1, false, true}, {"leasehold", 0, false, false}};
    for (const auto& c : cases) {
        exec("UPDATE lmud_settings SET default_mode = ?1, restrict_archive_by_profile = ?2, "
             "auto_attach_to_new_matters = ?2, updated_at = '2025-02-03T04:05:06+01:00'",
             std::string(c.mode), c.flag);
        json s = ok("lmud_get_settings");
        EXPECT_EQ(s["default_mode"], c.full_mud ? "full_mud" : "leasehold") << c.mode;
        EXPECT_EQ(s["restrict_archive_by_profile"], c.on) << c.flag;
        EXPECT_EQ(s["auto_attach_to_new_matters"], c.on) << c.flag;
        EXPECT_EQ(s["updated_at"], "2025-02-03T03:05:06Z");
        EXPECT_EQ(ok("lmud_get_settings"), s);
    }
    exec("UPDATE lmud_settings SET updated_at = 'not a time'");
    EXPECT_NE(ok("lmud_get_settings")["updated_at"], "not a time");

    exec("UPDATE lmud_settings SET restrict_archive_by_profile = 2, auto_attach_to_new_matters = 2");
    json s = ok("lmud_get_settings");
    for (const json& folder : {json(""), json(nullptr)}) {
        s["default_exports_path"] = folder;
        s["updated_at"] = "2001-01-01T00:00:00Z";
        const std::string before = text("SELECT strftime('%Y-%m-%dT%H:%M:%S', 'now')");
        json saved = ok("lmud_save_settings", {{"settings", s}});
        EXPECT_EQ(saved["default_exports_path"], folder);
        EXPECT_GE(saved["updated_at"].get<std::string>(), before);
        EXPECT_EQ(text("SELECT quote(default_exports_path) FROM lmud_settings"), folder.is_null() ? "NULL" : "''");
    }
    EXPECT_EQ(text("SELECT restrict_archive_by_profile || auto_attach_to_new_matters FROM lmud_settings"), "11");
    // A save leaves the row's sync version as it stands.
    exec("UPDATE lmud_settings SET sync_version = 7");
    for (int i = 0; i < 2; ++i) ok("lmud_save_settings", {{"settings", s}});
    EXPECT_EQ(count("SELECT sync_version FROM lmud_settings"), 7);
    // Settings that do not read as the record are refused whole: nothing of
    // them is written.
    const std::string row = text("SELECT json_array(default_mode, disclaimer_text, updated_at) FROM lmud_settings");
    json wrong_mode = s;
    wrong_mode["default_mode"] = "Full_Mud";
    wrong_mode["disclaimer_text"] = "Never stored";
    json missing = wrong_mode;
    missing["default_mode"] = "full_mud";
    missing.erase("permissions_json");
    const std::pair<json, std::string> refused[] = {
        {wrong_mode, "unknown variant `Full_Mud`, expected `leasehold` or `full_mud`"},
        {missing, "missing field `permissions_json`"},
    };
    for (const auto& [sent, why] : refused) {
        EXPECT_EQ(fail("lmud_save_settings", {{"settings", sent}}),
                  "invalid args `settings` for command `lmud_save_settings`: " + why);
        EXPECT_EQ(text("SELECT json_array(default_mode, disclaimer_text, updated_at) FROM lmud_settings"), row);
    }

    // A flag column holding text is no flag: the read fails, naming the column.
    exec("UPDATE lmud_settings SET auto_attach_to_new_matters = 'yes'");
    EXPECT_EQ(fail("lmud_get_settings"),
              "Database error: Invalid column type Text at index: 2, name: auto_attach_to_new_matters");
    EXPECT_EQ(fail("lmud_get_detail", {{"matterId", matter_id_}}).rfind("Database error: Invalid column type", 0), 0u);
    exec("UPDATE lmud_settings SET auto_attach_to_new_matters = 1");

    exec("DELETE FROM lmud_settings");
    EXPECT_EQ(fail("lmud_get_settings"), "Database error: Query returned no rows");
    EXPECT_EQ(fail("lmud_get_detail", {{"matterId", matter_id_}}), "Database error: Query returned no rows");
    // The archive search asks the settings whether to keep to the viewer's
    // matters before it looks at any document.
    EXPECT_EQ(fail("lmud_search_archive", {{"filter", json::object()}, {"viewerIsMaster", true}}),
              "Database error: Query returned no rows");
    // A save puts the row back with what it was sent.
    s["disclaimer_text"] = "Restored";
    EXPECT_EQ(ok("lmud_save_settings", {{"settings", s}})["disclaimer_text"], "Restored");
    EXPECT_EQ(ok("lmud_get_settings")["disclaimer_text"], "Restored");
}

TEST_F(LmudStore, AStoredFileThatDoesNotReadIsReportedAndKept) {
    detail();
    const std::string broken = R"({"property":{"property_address":"1 Quay"}})";
    exec("UPDATE lmud_matter_meta SET data_json = ?1 WHERE matter_id = ?2", broken, matter_id_);
    std::string error = fail("lmud_get_detail", {{"matterId", matter_id_}});
    EXPECT_EQ(error.rfind("The stored leasehold file of this matter cannot be read: ", 0), 0u) << error;
    EXPECT_NE(error.find("missing field `folio_number`"), std::string::npos) << error;
    EXPECT_EQ(text("SELECT data_json FROM lmud_matter_meta"), broken);
    // Writers that start from the stored file refuse too, rather than save defaults over it.
    fail("lmud_load_sample_data", {{"matterId", matter_id_}});
    EXPECT_EQ(text("SELECT data_json FROM lmud_matter_meta"), broken);
    // The column's own default, a blank text and an object with only white
    // space inside are a new file, not a broken one: they hold no work.
    for (const char* blank : {"{}", "", "   ", "{ \n\t}"}) {
        exec("UPDATE lmud_matter_meta SET data_json = ?1", std::string(blank));
        EXPECT_EQ(detail()["queries"].size(), 5u) << blank;
        EXPECT_EQ(text("SELECT data_json FROM lmud_matter_meta"), blank);
    }
}

// The stored sections are read by key in any order, a key of no section
// skipped and the constitution optional; the next save writes them back
// compact, in their own order, the constitution as null and the stray key
// gone. A text that lacks a section (all of them too), repeats one or runs on
// is reported and left as it was.
TEST_F(LmudStore, TheStoredSectionsReadByKeyAndAreWrittenBackInTheirOwnOrder) {
    json d = detail();
    d["property"]["unit_number"] = "7A";
    const json saved = save(d);
    const std::string stored = text("SELECT data_json FROM lmud_matter_meta");
    const auto ordered = nlohmann::ordered_json::parse(stored);
    std::vector<std::string> keys;
    for (const auto& [k, v] : ordered.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"property", "checklist", "compliance", "lease_review", "apportionment",
                                              "trackers", "risks", "queries", "execution_checklist",
                                              "mud_constitution"}));
    EXPECT_EQ(ordered.dump(), stored);

    nlohmann::ordered_json shuffled = nlohmann::ordered_json::object();
    shuffled["colour"] = {{"a", nlohmann::ordered_json::array({1, nullptr})}};
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        if (*k != "mud_constitution") shuffled[*k] = ordered[*k];
    exec("UPDATE lmud_matter_meta SET data_json = ?1", shuffled.dump(2));
    json read = detail();
    EXPECT_EQ(read["property"]["unit_number"], "7A");
    EXPECT_NULL_MEMBER(read, "mud_constitution");
    save(read);
    EXPECT_EQ(text("SELECT data_json FROM lmud_matter_meta"), stored);

    const auto with_twice = [&](const char* key) {
        std::string t = stored;
        t.insert(t.size() - 1, std::string(",\"") + key + "\":" + ordered[key].dump());
        return t;
    };
    nlohmann::ordered_json short_one = ordered;
    short_one.erase("execution_checklist");
    struct Case {
        std::string text;
        const char* reason;
    };
    for (const Case& c : {Case{short_one.dump(), "missing field `execution_checklist`"},
                          Case{with_twice("risks"), "duplicate field `risks`"},
                          Case{"{ \"colour\": 1 }", "missing field `property`"},
                          Case{stored + " x", "trailing characters"},
                          Case{"[]", "invalid length 0"}, Case{"\"sections\"", "expected struct LmudStoredPayload"}}) {
        exec("UPDATE lmud_matter_meta SET data_json = ?1", c.text);
        const std::string error = fail("lmud_get_detail", {{"matterId", matter_id_}});
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
        EXPECT_EQ(text("SELECT data_json FROM lmud_matter_meta"), c.text);
    }
}

// A matter's closing steps as an earlier version stored them read back and
// are written again byte for byte, every key in its place.
TEST_F(LmudStore, AStoredExecutionChecklistIsWrittenBackByteForByte) {
    save(detail());
    const char* steps =
        R"([{"key":"deeds_executed","label":"Deeds executed","status":"complete",)"
        R"("responsible_party":"Vendor's solicitor","completed_at":"2026-12-18","notes":"Counterpart held"},)"
        R"({"key":"keys","label":"Keys handed over","status":"na","responsible_party":null,"completed_at":null,)"
        R"("notes":null},{"key":"apportionment","label":"Apportionment settled","status":"pending",)"
        R"("responsible_party":null,"completed_at":null,"notes":null}])";
    auto row = nlohmann::ordered_json::parse(text("SELECT data_json FROM lmud_matter_meta"));
    row["execution_checklist"] = nlohmann::ordered_json::parse(steps);
    const std::string stored = row.dump();
    exec("UPDATE lmud_matter_meta SET data_json = ?1", stored);
    const json read = detail();
    EXPECT_EQ(read["execution_checklist"], json::parse(steps));
    save(read);
    const std::string written = text("SELECT data_json FROM lmud_matter_meta");
    EXPECT_EQ(written, stored);
    EXPECT_NE(written.find(steps), std::string::npos);
}

// The values of a JSON object text in the order it writes them, cut to `n`.
json values_of(const std::string& object_text, std::size_t n) {
    const auto ordered = nlohmann::ordered_json::parse(object_text);
    json a = json::array();
    for (const auto& [k, v] : ordered.items())
        if (a.size() < n) a.push_back(json::parse(v.dump()));
    while (a.size() < n) a.push_back(nullptr);
    return a;
}

TEST_F(LmudStore, ArrayFormsOfTheStoredSectionsAndOfTheFile) {
    json d = detail();
    d["property"]["unit_number"] = "12B";
    save(d);
    const std::string stored = text("SELECT data_json FROM lmud_matter_meta");
    // A stored array without its last section, the constitution, reads
    // without one; one section fewer does not read.
    exec("UPDATE lmud_matter_meta SET data_json = ?1", values_of(stored, 9).dump());
    json nine = detail();
    EXPECT_EQ(nine["property"]["unit_number"], "12B");
    EXPECT_NULL_MEMBER(nine, "mud_constitution");
    exec("UPDATE lmud_matter_meta SET data_json = ?1", values_of(stored, 8).dump());
    EXPECT_NE(fail("lmud_get_detail", {{"matterId", matter_id_}})
                  .find("invalid length 8, expected struct LmudStoredPayload with 10 elements"),
              std::string::npos);
    // Nor does one element past the constitution: it is not dropped unread.
    json eleven = values_of(stored, 10);
    eleven.push_back(nullptr);
    exec("UPDATE lmud_matter_meta SET data_json = ?1", eleven.dump());
    EXPECT_NE(fail("lmud_get_detail", {{"matterId", matter_id_}}).find("trailing characters"), std::string::npos);
    EXPECT_EQ(text("SELECT data_json FROM lmud_matter_meta"), eleven.dump());
    exec("UPDATE lmud_matter_meta SET data_json = ?1", stored);

    // The file as an array: the constitution may be left out of it too, so
    // a short array counts to the first missing member after it.
    const std::string answer = call("lmud_get_detail", {{"matterId", matter_id_}}).json;
    EXPECT_EQ(save(values_of(answer, 17))["property"]["unit_number"], "12B");
    const std::string with_17 = "expected struct LmudMatterDetail with 17 elements";
    struct Row {
        std::size_t values;
        std::string expected;
    };
    for (const Row& r : {Row{16, "invalid length 16, " + with_17}, Row{13, "invalid length 13, " + with_17},
                         Row{12, "invalid length 13, " + with_17},
                         Row{18, "invalid length 18, expected fewer elements in array"}}) {
        const std::string error = fail("lmud_save_detail", {{"detail", values_of(answer, r.values)}});
        EXPECT_NE(error.find(r.expected), std::string::npos) << r.values << ": " << error;
    }
}

// A generated document sent back inside the file is read as the archive
// writes it: its two times must be times.
TEST_F(LmudStore, TheFileReadsTheTimesOfItsDocumentsAsTimes) {
    json d = detail();
    const json document = {{"id", "g1"}, {"matter_id", matter_id_}, {"template_id", "t1"}, {"template_version", 1},
                           {"category", "house_rules"}, {"title", "House rules"}, {"status", "generated"},
                           {"merged_text", "Text"}, {"signature_placeholder", false}, {"review_status", "draft"},
                           {"created_at", "2024-03-01T10:00:00+01:00"}, {"updated_at", "2024-03-01T09:00:00Z"}};
    d["recent_documents"] = json::array({document});
    save(d);
    for (const std::string key : {"created_at", "updated_at"}) {
        json bad = document;
        bad[key] = "garbage";
        d["recent_documents"] = json::array({bad});
        const std::string error = fail("lmud_save_detail", {{"detail", d}});
        EXPECT_NE(error.find("input contains invalid characters"), std::string::npos) << key << ": " << error;
    }
}

// What the workspace sends of the file's version and times is not kept: the
// answer carries the store's version, the row's creation and the save's time.
TEST_F(LmudStore, ASaveIsAnsweredWithTheRowsOwnVersionAndTimes) {
    const json first = detail();
    json d = first;
    d["schema_version"] = -1;
    d["created_at"] = "2020-01-01T10:00:00+01:00";
    d["updated_at"] = "2020-01-01T09:00:00Z";
    d["workspace_tab"] = "lease";
    // Nor what the store works out afresh: the catalogue, the last
    // generation, the documents made and the suggestions.
    d["meta"]["catalog_version"] = "1999.1";
    d["meta"]["last_generated_at"] = "2020-01-01T09:00:00Z";
    d["recent_documents"] = json::array(
        {{{"id", "g1"}, {"matter_id", matter_id_}, {"template_id", "t1"}, {"template_version", 1},
          {"category", "house_rules"}, {"title", "House rules"}, {"status", "generated"}, {"merged_text", "Text"},
          {"signature_placeholder", false}, {"review_status", "draft"}, {"created_at", "2024-03-01T09:00:00Z"},
          {"updated_at", "2024-03-01T09:00:00Z"}}});
    d["suggestions"] = json::array({{{"template_id", "ghost"}, {"template_key", "ghost"}, {"title", "Ghost"},
                                     {"category", "house_rules"}, {"reason", "r"}, {"priority", 1}}});
    const auto sent_from = std::chrono::system_clock::now() - std::chrono::seconds(1);
    const json saved = save(d);
    EXPECT_EQ(saved["schema_version"], 1);
    EXPECT_EQ(saved["created_at"], first["created_at"]);
    EXPECT_EQ(saved["meta"]["catalog_version"], "2026.1");
    EXPECT_NULL_MEMBER(saved["meta"], "last_generated_at");
    EXPECT_EQ(saved["recent_documents"], first["recent_documents"]);
    EXPECT_EQ(saved["suggestions"], first["suggestions"]);
    const auto updated = tb::db::parse_rfc3339(saved["updated_at"].get<std::string>());
    ASSERT_TRUE(updated.has_value());
    EXPECT_GE(*updated, sent_from);
    EXPECT_FALSE(saved.contains("workspace_tab"));
    EXPECT_EQ(detail()["updated_at"], saved["updated_at"]);
    // The tool's line counts the documents the workspace sent, not the
    // store's list the answer carries.
    ASSERT_TRUE(saved["recent_documents"].empty());
    const json record = json::parse(*text("SELECT data_json FROM matter_tool_data WHERE matter_id = ?1 AND tool_id = ?2",
                                          matter_id_, std::string("leasehold-mud")));
    EXPECT_EQ(record["recent_count"], 1);
    EXPECT_EQ(record["schema_version"], -1);

    // A save changes only the mode, notes, sections and its own time: the
    // last generation, the wizard's draft and the row's version stay as the
    // row holds them, whatever the document sent.
    const std::string generated = "2026-05-01T10:00:00+00:00";
    exec("UPDATE lmud_matter_meta SET last_generated_at = ?1, wizard_draft_json = '{\"step\":2}', sync_version = 7 "
         "WHERE matter_id = ?2",
         generated, matter_id_);
    json again = saved;
    again["meta"]["last_generated_at"] = nullptr;
    const json resaved = save(again);
    EXPECT_EQ(resaved["meta"]["last_generated_at"], generated);
    EXPECT_EQ(resaved["created_at"], first["created_at"]);
    EXPECT_EQ(text("SELECT last_generated_at || ' ' || wizard_draft_json || ' ' || sync_version "
                   "FROM lmud_matter_meta WHERE matter_id = ?1",
                   matter_id_),
              generated + " {\"step\":2} 7");
}

// A row time that no longer reads as one is answered as the time of the
// read rather than refusing the whole file.
TEST_F(LmudStore, ARowTimeThatDoesNotReadIsTheTimeOfTheRead) {
    const json first = detail();
    exec("UPDATE lmud_matter_meta SET created_at = 'not a time', updated_at = '' WHERE matter_id = ?1", matter_id_);
    const auto read_from = std::chrono::system_clock::now() - std::chrono::seconds(1);
    const json d = detail();
    for (const char* key : {"created_at", "updated_at"}) {
        const auto at = tb::db::parse_rfc3339(d[key].get<std::string>());
        ASSERT_TRUE(at.has_value()) << key << ": " << d[key];
        EXPECT_GE(*at, read_from) << key;
    }
    EXPECT_EQ(d["property"], first["property"]);
}

TEST_F(LmudStore, ASaveBeforeTheFirstReadKeepsWhatWasSent) {
    json d = detail();
    std::string other = new_matter("Sale of Apt 3", "residential_sale", "LM-0003");
    d["matter_id"] = other;
    d["checklist"] = json::array({{{"key", "k1"}, {"section", "S"}, {"label", "Mine"}, {"status", "complete"},
                                   {"document_refs", json::array()}, {"sort_order", 5}}});
    d["property"]["unit_number"] = "12B";
    d["schema_version"] = 7;
    d["meta"]["catalog_version"] = "old";
    // Only a generation stamps the last generation; the mode and notes are the user's.
    d["meta"]["last_generated_at"] = "2020-01-01T00:00:00Z";
    d["meta"]["mode"] = "full_mud";
    d["meta"]["notes"] = "Second-floor unit";
    json saved = save(d);
    EXPECT_NULL_MEMBER(saved["meta"], "last_generated_at");
    EXPECT_EQ(saved["meta"]["mode"], "full_mud");
    EXPECT_EQ(saved["meta"]["notes"], "Second-floor unit");
    ASSERT_EQ(saved["checklist"].size(), 1u);
    EXPECT_EQ(saved["checklist"][0]["label"], "Mine");
    EXPECT_EQ(saved["property"]["unit_number"], "12B");
    EXPECT_EQ(saved["schema_version"], 1);
    EXPECT_EQ(saved["meta"]["catalog_version"], "2026.1");
    const std::string record_text = *text("SELECT data_json FROM matter_tool_data WHERE matter_id = ?1 AND tool_id = ?2",
                                          other, std::string("leasehold-mud"));
    // Nested objects stand in byte order too, as sent.
    EXPECT_NE(record_text.find("\"meta\":{\"catalog_version\":\"old\",\"last_generated_at\":\"2020-01-01T00:00:00Z\","
                               "\"mode\":\"full_mud\",\"notes\":\"Second-floor unit\"}"),
              std::string::npos)
        << record_text;
    // Read keeping the order written, so the keys below are the text's own order.
    const auto record = nlohmann::ordered_json::parse(record_text);
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"checklist_count", "compliance", "meta", "property", "recent_count",
                                              "schema_version"}));
    EXPECT_EQ(record["checklist_count"], 1);
    EXPECT_EQ(record["recent_count"], 0);
    EXPECT_EQ(record["schema_version"], 7);
    EXPECT_EQ(record["meta"]["catalog_version"], "old");
    // The line holds the compliance as a JSON value, whose keys stand sorted;
    // the stored file writes each record in its own order.
    const std::string file_text = *text("SELECT data_json FROM lmud_matter_meta WHERE matter_id = ?1", other);
    struct Written {
        const std::string& text;
        const char* part;
    };
    for (const Written& w : {
             Written{record_text, "\"compliance\":{\"annual_return_filed\":false,\"build_mgmt_plan_filed\":false,"},
             Written{file_text, "\"compliance\":{\"mud_act_registered\":false,\"build_mgmt_plan_filed\":false,"},
             Written{file_text, "\"property\":{\"property_address\":\"\",\"folio_number\":\"\",\"unit_number\":\"12B\","},
         })
        EXPECT_NE(w.text.find(w.part), std::string::npos) << w.part << " in " << w.text;
}

TEST_F(LmudStore, RiskMarksStayWithTheirKeyAcrossReadsAndRecomputes) {
    json d = detail();
    for (auto& f : d["risks"])
        if (f["key"] == "insurance") {
            f["mitigated"] = true;
            f["notes"] = "Broker letter on file";
        }
    d["compliance"]["sinking_fund_established"] = true;
    json saved = save(d);
    // The flags are stored as sent, the mark and the one the file no longer
    // raises among them; only a read derives them afresh.
    EXPECT_EQ(json::parse(text("SELECT data_json FROM lmud_matter_meta"))["risks"], d["risks"]);
    json again = detail();
    for (const json* doc : {&saved, &again}) {
        bool found = false;
        for (const auto& f : (*doc)["risks"]) {
            EXPECT_NE(f["key"], "sinking_fund");
            if (f["key"] != "insurance") continue;
            found = true;
            EXPECT_EQ(f["mitigated"], true);
            EXPECT_EQ(f["notes"], "Broker letter on file");
        }
        EXPECT_TRUE(found);
    }
    json recomputed = ok("lmud_recompute_risks", {{"detail", again}});
    EXPECT_EQ(recomputed[1]["key"], "insurance");
    EXPECT_EQ(recomputed[1]["mitigated"], true);

    // A recompute reads the document it is sent and nothing else: a file for
    // a matter the store does not hold is answered the same, and nothing of
    // it is stored.
    const std::string stored = text("SELECT data_json FROM lmud_matter_meta");
    json elsewhere = again;
    elsewhere["matter_id"] = "no-such-matter";
    elsewhere["compliance"]["insurance_certificate_received"] = true;
    json answered = ok("lmud_recompute_risks", {{"detail", elsewhere}});
    std::vector<std::string> keys;
    for (const auto& f : answered) keys.push_back(f["key"]);
    std::vector<std::string> expected;
    for (const auto& f : recomputed)
        if (f["key"] != "insurance") expected.push_back(f["key"]);
    EXPECT_EQ(keys, expected);
    // The apportionment flag looks at presence only: an empty completion date
    // counts, and a net adjustment of 0 is one.
    const struct {
        json completion;
        json net;
        bool flagged;
    } apportionments[] = {{"", nullptr, true}, {"2026-03-15", 0.0, false}, {nullptr, nullptr, false}};
    for (const auto& a : apportionments) {
        elsewhere["apportionment"]["completion_date"] = a.completion;
        elsewhere["apportionment"]["net_adjustment"] = a.net;
        bool flagged = false;
        for (const auto& f : ok("lmud_recompute_risks", {{"detail", elsewhere}})) flagged |= f["key"] == "apportionment";
        EXPECT_EQ(flagged, a.flagged) << a.completion.dump() << " " << a.net.dump();
    }
    EXPECT_EQ(text("SELECT data_json FROM lmud_matter_meta"), stored);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_matter_meta"), 1);
}

// A read shows only the flags the facts raise now, so the workspace never holds
// a stored flag of another key and its save cannot send it back: the save
// keeps such a flag, with its mark and notes, and a flag sent under a stored
// key takes that key's place.
TEST_F(LmudStore, AStoredFlagTheFileDoesNotRaiseOutlivesItsSaves) {
    auto stored_flags = [&] { return json::parse(text("SELECT data_json FROM lmud_matter_meta"))["risks"]; };
    auto flag_of = [](const json& flags, const std::string& key) {
        json found = json::array();
        for (const auto& f : flags)
            if (f["key"] == key) found.push_back(f);
        return found;
    };
    const json ground_rent = {{"key", "ground_rent_review"}, {"label", "Ground rent review pending"},
                              {"severity", "high"}, {"description", "The rent review clause is unexercised."},
                              {"mitigated", true}, {"notes", "Asked the management company"}};
    json d = detail();
    for (auto& f : d["risks"])
        if (f["key"] == "insurance") {
            f["mitigated"] = true;
            f["notes"] = "Broker letter on file";
        }
    d["risks"].push_back(ground_rent);
    // The certificate comes in: the file no longer raises the insurance flag.
    d["compliance"]["insurance_certificate_received"] = true;
    json answered = save(d);
    // Saved twice as answered, as the workspace does after each change.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(flag_of(answered["risks"], "insurance").empty());
        EXPECT_TRUE(flag_of(answered["risks"], "ground_rent_review").empty());
        answered = save(answered);
    }
    const json kept = stored_flags();
    EXPECT_EQ(flag_of(kept, "ground_rent_review"), json::array({ground_rent}));
    ASSERT_EQ(flag_of(kept, "insurance").size(), 1u);
    // The certificate withdrawn: the flag is raised again with its mark and notes.
    answered["compliance"]["insurance_certificate_received"] = false;
    answered = save(answered);
    const json insurance = flag_of(answered["risks"], "insurance");
    ASSERT_EQ(insurance.size(), 1u);
    EXPECT_EQ(insurance[0]["mitigated"], true);
    EXPECT_EQ(insurance[0]["notes"], "Broker letter on file");
    // A flag sent under a stored key replaces every stored flag of that key.
    json unmarked = answered;
    for (auto& f : unmarked["risks"])
        if (f["key"] == "insurance") f["mitigated"] = false;
    json twice = ground_rent;
    twice["mitigated"] = false;
    twice["notes"] = nullptr;
    unmarked["risks"].push_back(twice);
    save(unmarked);
    EXPECT_EQ(flag_of(stored_flags(), "insurance"), flag_of(unmarked["risks"], "insurance"));
    EXPECT_EQ(flag_of(stored_flags(), "ground_rent_review"), json::array({twice}));
}

// A risk flag sent with the file: each field by its own type, the grade by
// its exact name, the array form of six values; a flag that does not read
// refuses the whole file. The stored file reads a flag by the same rules.
TEST_F(LmudStore, RiskFlagsReadByTheirOwnRules) {
    const json flag = {{"key", "insurance"}, {"label", "Insurance"}, {"severity", "high"},
                       {"description", "No block policy on file"}, {"mitigated", false}};
    auto with = [&](const char* key, json value) { return one_item_with(flag, key, std::move(value)); };
    const std::vector<SectionCase> cases = {
        {"no notes", json::array({flag}), ""},
        {"an extra key", with("extra", {{"x", 1}}), ""},
        {"the grade as a one-key object", with("severity", {{"medium", nullptr}}), ""},
        {"critical", with("severity", "critical"), ""},
        {"six values", json::array({json::array({"k", "K", "medium", "d", true, nullptr})}), ""},
        {"five values", json::array({json::array({"k", "K", "medium", "d", true})}),
         "invalid length 5, expected struct RiskFlag with 6 elements"},
        {"seven values", json::array({json::array({"k", "K", "medium", "d", true, nullptr, 1})}),
         "invalid length 7, expected fewer elements in array"},
        {"no mitigated", with("mitigated", gone), "missing field `mitigated`"},
        {"no description", with("description", gone), "missing field `description`"},
        {"no severity", with("severity", gone), "missing field `severity`"},
        {"mitigated as 0", with("mitigated", 0), "invalid type: integer `0`, expected a boolean"},
        {"mitigated as text", with("mitigated", "false"), "expected a boolean"},
        {"mitigated null", with("mitigated", nullptr), "expected a boolean"},
        {"a grade with a capital", with("severity", "Low"),
         "unknown variant `Low`, expected one of `low`, `medium`, `high`, `critical`"},
        {"a null grade", with("severity", nullptr), "invalid type: null"},
        {"a flag that is text", json::array({"insurance"}), "invalid type: string \"insurance\""},
        {"no flags", json::array(), ""},
        {"empty texts", json::array({{{"key", ""}, {"label", ""}, {"severity", "low"}, {"description", ""},
                                      {"mitigated", true}, {"notes", ""}}}),
         ""},
        {"a key of null", with("key", nullptr), "invalid type: null, expected a string"},
        {"notes as a number", with("notes", 3), "invalid type: integer `3`, expected a string"},
        {"the grade as a two-key object", with("severity", {{"low", nullptr}, {"high", nullptr}}),
         "expected map with a single key"},
        {"the grade as an empty object", with("severity", json::object()), "expected map with a single key"},
        {"the grade as a one-key object of a value", with("severity", {{"medium", 1}}), "expected unit"},
        {"the grade as a number", with("severity", 2), "invalid type: integer `2`"},
    };
    const json base = detail();
    const std::string stored = text("SELECT data_json FROM lmud_matter_meta");
    expect_section_cases(base, "risks", cases);
    // Six values in their order are the flag they name, written back as its object.
    json six = base;
    six["risks"] = json::array({json::array({"insurance", "Insurance", "high", "No block policy on file", true, "Broker"})});
    save(six);
    json as_object = flag;
    as_object["mitigated"] = true;
    as_object["notes"] = "Broker";
    // (Flags stored by the cases above under other keys are kept beside it.)
    const json stored_risks = json::parse(text("SELECT data_json FROM lmud_matter_meta"))["risks"];
    ASSERT_FALSE(stored_risks.empty());
    EXPECT_EQ(stored_risks[0], as_object);
    for (std::size_t i = 1; i < stored_risks.size(); ++i) EXPECT_NE(stored_risks[i]["key"], "insurance");
    // A stored flag keeps what the user wrote on it; written back its notes
    // are null, and a stored flag that does not read is reported.
    json payload = json::parse(stored);
    payload["risks"] = json::array({{{"key", "insurance"}, {"label", "Insurance"}, {"severity", "high"},
                                     {"description", "x"}, {"mitigated", true}, {"extra", 1}}});
    exec("UPDATE lmud_matter_meta SET data_json = ?1", payload.dump());
    save(detail());
    const json written = json::parse(text("SELECT data_json FROM lmud_matter_meta"));
    int marked = 0;
    for (const auto& f : written["risks"])
        if (f["key"] == "insurance") {
            ++marked;
            EXPECT_EQ(f["mitigated"], true);
            EXPECT_TRUE(f.contains("notes") && f["notes"].is_null());
            EXPECT_FALSE(f.contains("extra"));
        }
    EXPECT_EQ(marked, 1);
    payload["risks"][0]["severity"] = "High";
    exec("UPDATE lmud_matter_meta SET data_json = ?1", payload.dump());
    EXPECT_NE(fail("lmud_get_detail", {{"matterId", matter_id_}}).find("unknown variant `High`"), std::string::npos);
    // Only a text can hold a key twice; the stored flag is then refused.
    payload["risks"][0]["severity"] = "high";
    std::string twice = payload.dump();
    const std::string first_key = R"("key":"insurance")";
    twice.insert(twice.find(first_key, twice.find(R"("risks":)")), first_key + ",");
    exec("UPDATE lmud_matter_meta SET data_json = ?1", twice);
    EXPECT_NE(fail("lmud_get_detail", {{"matterId", matter_id_}}).find("duplicate field `key`"), std::string::npos);
}

// A query sent with the file: its four required keys by name, the stage by
// its exact name (or as a one-key object), the array form of eight values with
// the raised date before the reply; a query that does not read refuses the
// whole file. Written back, a query carries all eight keys; the stored file
// reads a query by the same rules and refuses a key given twice.
TEST_F(LmudStore, QueriesReadByTheirOwnRules) {
    const json query = {{"id", "q1"}, {"category", "General"}, {"text", "Is the lease registered?"}, {"status", "open"}};
    auto with = [&](const char* key, json value) { return one_item_with(query, key, std::move(value)); };
    const json eight = json::array({"q2", "General", "Who insures?", "raised", nullptr, nullptr, nullptr, nullptr});
    auto values = [&](std::size_t n) {
        json a = json::array();
        for (std::size_t i = 0; i < n; ++i) a.push_back(i < eight.size() ? eight[i] : json(nullptr));
        return json::array({a});
    };
    const std::vector<SectionCase> cases = {
        {"the four required keys only", json::array({query}), ""},
        {"raised", with("status", "raised"), ""},
        {"closed", with("status", "closed"), ""},
        {"the stage as a one-key object", with("status", {{"replied", nullptr}}), ""},
        {"an extra key", with("extra", 1), ""},
        {"no queries", json::array(), ""},
        {"eight values", values(8), ""},
        {"both forms in one list", json::array({query, eight}), ""},
        {"no id", with("id", gone), "missing field `id`"},
        {"no category", with("category", gone), "missing field `category`"},
        {"no text", with("text", gone), "missing field `text`"},
        {"no status", with("status", gone), "missing field `status`"},
        {"a stage with a capital", with("status", "Closed"),
         "unknown variant `Closed`, expected one of `open`, `raised`, `replied`, `closed`"},
        {"a stage of no name", with("status", "pending"), "unknown variant `pending`"},
        {"a null stage", with("status", nullptr), "invalid type: null"},
        {"a stage object of two keys", with("status", {{"open", nullptr}, {"closed", nullptr}}),
         "expected map with a single key"},
        {"a null text", with("text", nullptr), "invalid type: null"},
        {"a null category", with("category", nullptr), "invalid type: null, expected a string"},
        {"an assignee as a number", with("assignee", 3), "invalid type: integer `3`"},
        {"seven values", values(7), "invalid length 7, expected struct QueryEntry with 8 elements"},
        {"nine values", values(9), "invalid length 9, expected fewer elements in array"},
        {"a query that is text", json::array({"q1"}), "invalid type: string \"q1\""},
    };
    const json base = detail();
    expect_section_cases(base, "queries", cases);

    // Written back: every key in its order, the absent ones null, the extra key gone;
    // in the array form the fifth value is the raised date and the sixth the reply.
    json d = base;
    json four = query;
    four["extra"] = 1;
    d["queries"] = json::array(
        {four, json::array({"q2", "General", "Who insures?", "replied", "2026-03-01", "Block policy", nullptr, "Aoife"})});
    save(d);
    const std::string stored = text("SELECT data_json FROM lmud_matter_meta");
    const std::string first = json::parse(stored)["queries"][0].dump();
    EXPECT_EQ(first, "{\"assignee\":null,\"category\":\"General\",\"id\":\"q1\",\"raised_at\":null,\"replied_at\":null,"
                     "\"reply_text\":null,\"status\":\"open\",\"text\":\"Is the lease registered?\"}");
    const auto at = stored.find("\"id\":\"q1\"");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(stored.find("\"status\":\"open\",\"raised_at\":null,\"reply_text\":null,\"replied_at\":null,\"assignee\":null}",
                          at),
              std::string::npos)
        << stored;
    const json second = detail()["queries"][1];
    // An empty text and an empty assignee are texts, kept apart from null.
    json empty = query;
    empty["text"] = "";
    empty["assignee"] = "";
    d["queries"] = json::array({empty});
    const json kept = save(d)["queries"][0];
    EXPECT_EQ(kept["text"], "");
    EXPECT_EQ(kept["assignee"], "");
    EXPECT_EQ(json::parse(text("SELECT data_json FROM lmud_matter_meta"))["queries"][0]["assignee"], "");
    EXPECT_EQ(detail()["queries"][0]["assignee"], "");
    // A stored file may hold one id twice: both queries read, in their order,
    // the second under an id of its own.
    json doubled = json::parse(stored);
    doubled["queries"] = json::array({with("text", "First")[0], with("text", "Second")[0]});
    exec("UPDATE lmud_matter_meta SET data_json = ?1", doubled.dump());
    const json reread = detail();
    std::vector<std::string> texts;
    for (const auto& q : reread["queries"]) texts.push_back(q["text"].get<std::string>());
    EXPECT_EQ(texts, (std::vector<std::string>{"First", "Second"}));
    ASSERT_EQ(reread["queries"].size(), 2u);
    EXPECT_EQ(reread["queries"][0]["id"], "q1");
    EXPECT_NE(reread["queries"][1]["id"], "q1");
    EXPECT_EQ(second["raised_at"], "2026-03-01");
    EXPECT_EQ(second["reply_text"], "Block policy");
    EXPECT_NULL_MEMBER(second, "replied_at");
    EXPECT_EQ(second["status"], "replied");

    // The stored text: a key given twice is refused by name, and so is a stage of no name.
    std::string twice = stored;
    twice.replace(at, 9, "\"id\":\"q1\",\"text\":\"again\"");
    exec("UPDATE lmud_matter_meta SET data_json = ?1", twice);
    EXPECT_NE(fail("lmud_get_detail", {{"matterId", matter_id_}}).find("duplicate field `text`"), std::string::npos);
    json payload = json::parse(stored);
    payload["queries"][0]["status"] = "Open";
    exec("UPDATE lmud_matter_meta SET data_json = ?1", payload.dump());
    EXPECT_NE(fail("lmud_get_detail", {{"matterId", matter_id_}}).find("unknown variant `Open`"), std::string::npos);
    payload["queries"] = values(9);
    exec("UPDATE lmud_matter_meta SET data_json = ?1", payload.dump());
    EXPECT_NE(fail("lmud_get_detail", {{"matterId", matter_id_}}).find("trailing characters"), std::string::npos);
    // Only a comma after the eighth value: the reader names the comma.
    payload["queries"] = values(8);
    std::string comma = payload.dump();
    const std::string eight_text = eight.dump();
    ASSERT_NE(comma.find(eight_text), std::string::npos);
    comma.insert(comma.find(eight_text) + eight_text.size() - 1, ",");
    exec("UPDATE lmud_matter_meta SET data_json = ?1", comma);
    EXPECT_NE(fail("lmud_get_detail", {{"matterId", matter_id_}}).find("trailing comma"), std::string::npos);
}

// A stored file holding one query id twice (written before the save refused
// repeats, or by hand) is saved again from the workspace's own copy, every
// query kept; a save that itself gives two queries one id is still refused.
TEST_F(LmudStore, AStoredFileHoldingOneQueryIdTwiceIsSavedAgainWithEveryQuery) {
    detail();
    json payload = json::parse(text("SELECT data_json FROM lmud_matter_meta WHERE matter_id = '" + matter_id_ + "'"));
    auto query = [](const char* id, const char* words) {
        return json{{"id", id}, {"category", "General"}, {"text", words}, {"status", "open"}};
    };
    payload["queries"] = json::array({query("q1", "First"), query("q2", "Second"), query("q1", "Third"),
                                      query("q1", "Fourth")});
    exec("UPDATE lmud_matter_meta SET data_json = ?1", payload.dump());

    // The page edits the third query by place and sends the file back as read.
    json d = detail();
    ASSERT_EQ(d["queries"].size(), 4u);
    d["queries"][2]["status"] = "raised";
    const auto answer = call("lmud_save_detail", {{"detail", d}});
    ASSERT_TRUE(answer.ok) << answer.error_text();

    const json stored = json::parse(text("SELECT data_json FROM lmud_matter_meta WHERE matter_id = '" + matter_id_ + "'"));
    std::vector<std::string> rows;
    std::set<std::string> ids;
    for (const auto& q : stored["queries"]) {
        rows.push_back(q["text"].get<std::string>() + ":" + q["status"].get<std::string>());
        ids.insert(q["id"].get<std::string>());
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"First:open", "Second:open", "Third:raised", "Fourth:open"}));
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(stored["queries"][0]["id"], "q1");
    EXPECT_EQ(stored["queries"][1]["id"], "q2");
    EXPECT_EQ(detail()["queries"], stored["queries"]);

    // A repeat the save brings in itself is refused, the stored file kept.
    json again = detail();
    again["queries"][3]["id"] = "q2";
    EXPECT_NE(fail("lmud_save_detail", {{"detail", again}}).find("Two entries of one list have the same id"),
              std::string::npos);
    EXPECT_EQ(json::parse(text("SELECT data_json FROM lmud_matter_meta WHERE matter_id = '" + matter_id_ + "'"))["queries"],
              stored["queries"]);
}

// The apportionment sent with the file: only `lines` is required, amounts
// take any number, the day counts only 32-bit integers, and the state and
// each line read from an array of their eight values as well. Written back
// the state carries all eight keys; the stored file refuses a key given twice.
TEST_F(LmudStore, ApportionmentReadsByItsOwnRules) {
    const json line = {{"key", "service_charge"}, {"label", "Service charge"}, {"annual_amount", 1200.0},
                       {"vendor_days", 73},       {"purchaser_days", 292},       {"vendor_share", 240.0},
                       {"purchaser_share", 960.0}, {"direction", "payable_by_purchaser"}};
    const json line_values = json::array({"insurance", "Building insurance", 850, 73, 292, 170, 680, "x"});
    auto state_with = [&](const char* key, json value) {
        json s = {{"lines", json::array({line})}};
        if (value.is_discarded()) s.erase(key);
        else s[key] = std::move(value);
        return s;
    };
    auto line_with = [&](const char* key, json value) {
        return json{{"lines", one_item_with(line, key, std::move(value))}};
    };
    json seven = line_values;
    seven.erase(7);
    const json state_values = json::array({"2026-03-15", "2026-12-31", 1200, 850.5, nullptr, json::array(), nullptr, "n"});
    json short_state = state_values;
    short_state.erase(7);
    json long_state = state_values;
    long_state.push_back(nullptr);
    const std::vector<SectionCase> cases = {
        {"lines only, empty", {{"lines", json::array()}}, ""},
        {"an integer amount", state_with("service_charge_annual", 1200), ""},
        {"a key the state does not have", state_with("sinking_fund_annual", 5), ""},
        {"a key the line does not have", line_with("note", "x"), ""},
        {"any texts in a line", line_with("direction", "either way"), ""},
        {"a line of eight values beside an object", {{"lines", json::array({line, line_values})}}, ""},
        {"the state as eight values", state_values, ""},
        {"no lines", json::object(), "missing field `lines`"},
        {"null lines", state_with("lines", nullptr), "invalid type: null"},
        {"lines as an object", state_with("lines", line), "invalid type: map"},
        {"a line without its direction", line_with("direction", gone), "missing field `direction`"},
        {"a line without its vendor days", line_with("vendor_days", gone), "missing field `vendor_days`"},
        {"a fraction of a day", line_with("vendor_days", 10.5), "invalid type: floating point `10.5`"},
        {"days past 32 bits", line_with("purchaser_days", 3000000000LL), "invalid value: integer `3000000000`"},
        {"an amount as text", line_with("annual_amount", "1200"), "invalid type: string \"1200\""},
        {"a completion date as a number", state_with("completion_date", 20260315), "invalid type: integer"},
        {"a line of seven values", {{"lines", json::array({seven})}},
         "invalid length 7, expected struct ApportionmentLine with 8 elements"},
        {"a state of seven values", short_state, "invalid length 7, expected struct ApportionmentState with 8 elements"},
        {"a state of nine values", long_state, "invalid length 9, expected fewer elements in array"},
    };
    const json base = detail();
    expect_section_cases(base, "apportionment", cases);

    // The state of lines only is written with every key in its order, the
    // absent ones null; a line sent as values reads like the same line as an object.
    json d = base;
    d["apportionment"] = {{"lines", json::array({line_values})}};
    save(d);
    const std::string stored = text("SELECT data_json FROM lmud_matter_meta");
    const auto at = stored.find("\"apportionment\":{");
    ASSERT_NE(at, std::string::npos) << stored;
    EXPECT_EQ(stored.find("\"completion_date\":null,\"service_charge_year_end\":null,\"service_charge_annual\":null,"
                          "\"insurance_annual\":null,\"management_fee_annual\":null,\"lines\":[{\"key\":\"insurance\","
                          "\"label\":\"Building insurance\",\"annual_amount\":850.0,\"vendor_days\":73,"
                          "\"purchaser_days\":292,\"vendor_share\":170.0,\"purchaser_share\":680.0,\"direction\":\"x\"}],"
                          "\"net_adjustment\":null,\"notes\":null}",
                          at),
              at + 17)
        << stored;

    // Lines keep the order they came in, not the calculation's; emptied notes
    // stay an empty text beside null; a key the state lacks is gone from the file.
    auto keyed = [&](const char* key) {
        json l = line;
        l["key"] = key;
        return l;
    };
    d["apportionment"] = {{"lines", {keyed("management_fee"), keyed("service_charge"), keyed("insurance")}},
                          {"notes", ""},
                          {"total", 3000.0}};
    save(d);
    for (const json& kept : {json::parse(text("SELECT data_json FROM lmud_matter_meta"))["apportionment"],
                             detail()["apportionment"]}) {
        std::vector<std::string> order;
        for (const auto& l : kept["lines"]) order.push_back(l["key"]);
        EXPECT_EQ(order, (std::vector<std::string>{"management_fee", "service_charge", "insurance"})) << kept;
        EXPECT_EQ(kept["notes"], json("")) << kept;
        EXPECT_FALSE(kept.contains("total")) << kept;
    }

    std::string twice = stored;
    twice.replace(at, 17, "\"apportionment\":{\"completion_date\":\"2026-03-15\",");
    exec("UPDATE lmud_matter_meta SET data_json = ?1", twice);
    EXPECT_NE(fail("lmud_get_detail", {{"matterId", matter_id_}}).find("duplicate field `completion_date`"),
              std::string::npos);
}

// The compliance record and the lease review sent with the file: flags that
// are booleans only, a step's status by its exact name with no default, the
// texts of the review as typed and never numbers, both array forms; one
// field that does not read refuses the whole file, and nothing is stored.
TEST_F(LmudStore, TheComplianceAndTheLeaseReviewReadByTheirOwnRules) {
    const json base = detail();
    const json state = base["compliance"];
    const json step = {{"key", "omc_accounts"}, {"label", "OMC accounts"}, {"status", "verified"},
                       {"evidence_refs", json::array()}};
    auto state_with = [&](const char* key, json value) {
        json c = state;
        if (value.is_discarded()) c.erase(key);
        else c[key] = std::move(value);
        return c;
    };
    auto step_with = [&](const char* key, json value) {
        return state_with("steps", one_item_with(step, key, std::move(value)));
    };
    const json flags = json::array({true, false, false, false, false, false});
    auto state_values = [&](std::size_t n) {
        json v = flags;
        v.push_back(json::array());
        v.push_back(nullptr);
        v.push_back(nullptr);
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(n), v.end());
        return v;
    };
    const std::vector<SectionCase> compliance = {
        {"a step without notes", state_with("steps", json::array({step})), ""},
        {"a status as a one-key object", step_with("status", {{"waived", nullptr}}), ""},
        {"a step of five values", state_with("steps", json::array({json::array({"k", "L", "outstanding", nullptr,
                                                                                 json::array({"Folio DN1"})})})),
         ""},
        {"no review day", state_with("last_reviewed_at", gone), ""},
        {"a key the state does not have", state_with("reviewer", "AB"), ""},
        {"no steps in the list", state_with("steps", json::array()), ""},
        {"the state as eight values", state_values(8), ""},
        {"no steps", state_with("steps", gone), "missing field `steps`"},
        {"no annual return flag", state_with("annual_return_filed", gone), "missing field `annual_return_filed`"},
        {"a step without its evidence", step_with("evidence_refs", gone), "missing field `evidence_refs`"},
        {"a step without its status", step_with("status", gone), "missing field `status`"},
        {"a status with a capital", step_with("status", "Verified"),
         "unknown variant `Verified`, expected one of `not_started`, `verified`, `outstanding`, `waived`"},
        {"a status outside the four", step_with("status", "done"), "unknown variant `done`"},
        {"a null status", step_with("status", nullptr), "invalid type: null"},
        {"a status as a two-key object", step_with("status", {{"waived", nullptr}, {"verified", nullptr}}),
         "expected map with a single key"},
        {"a flag as 1", state_with("mud_act_registered", 1), "invalid type: integer `1`, expected a boolean"},
        {"a flag as text", state_with("mud_act_registered", "true"),
         "invalid type: string \"true\", expected a boolean"},
        {"a step that is text", state_with("steps", json::array({"k"})),
         "invalid type: string \"k\", expected struct ComplianceStep"},
        {"a step that is null", state_with("steps", json::array({step, nullptr})),
         "invalid type: null, expected struct ComplianceStep"},
        {"a step of four values", state_with("steps", json::array({json::array({"k", "L", "outstanding", nullptr})})),
         "invalid length 4, expected struct ComplianceStep with 5 elements"},
        {"a state of seven values", state_values(7),
         "invalid length 7, expected struct ComplianceState with 8 elements"},
        {"a state of nine values", state_values(9), "invalid length 9, expected fewer elements in array"},
    };
    expect_section_cases(base, "compliance", compliance);

    const json four = {{"consent_required", false}, {"consent_obtained", true}, {"deed_of_covenant_required", false},
                       {"certificate_of_title_required", true}};
    auto review_with = [&](const char* key, json value) {
        json r = four;
        if (value.is_discarded()) r.erase(key);
        else r[key] = std::move(value);
        return r;
    };
    json thirteen = json::array({"2001-06-01", "", "99", nullptr, "€250 per annum", nullptr, nullptr, nullptr, false,
                                 true, false, true, nullptr});
    json twelve = thirteen;
    twelve.erase(12);
    json fourteen = thirteen;
    fourteen.push_back(nullptr);
    const std::vector<SectionCase> review = {
        {"the four flags alone", four, ""},
        {"the review as thirteen values", thirteen, ""},
        {"the term as text", review_with("term_years", "99"), ""},
        {"no flags", json::object(), "missing field `consent_required`"},
        {"no deed of covenant flag", review_with("deed_of_covenant_required", gone),
         "missing field `deed_of_covenant_required`"},
        {"the term as a number", review_with("term_years", 99), "invalid type: integer `99`, expected a string"},
        {"a lessor as true", review_with("lessor_name", true), "invalid type: boolean `true`, expected a string"},
        {"a flag of null", review_with("consent_obtained", nullptr), "invalid type: null, expected a boolean"},
        {"a flag as text", review_with("consent_obtained", "true"),
         "invalid type: string \"true\", expected a boolean"},
        {"twelve values", twelve, "invalid length 12, expected struct LeaseReview with 13 elements"},
        {"fourteen values", fourteen, "invalid length 14, expected fewer elements in array"},
        {"text in its place", "lease", "invalid type: string \"lease\", expected struct LeaseReview"},
    };
    expect_section_cases(base, "lease_review", review);

    // Written back whole, in the fields' order: absent values null, an empty
    // text kept apart from null, a one-key status as its name, stray keys gone.
    json d = base;
    d["compliance"] = state_with("steps", one_item_with(step, "status", {{"waived", nullptr}}));
    d["compliance"]["reviewer"] = "AB";
    d["compliance"].erase("last_reviewed_at");
    d["lease_review"] = review_with("lessor_name", "");
    d["lease_review"]["ground_rent_amount"] = "€250 per annum, payable yearly";
    d["lease_review"]["notes"] = {{"a", json::array({1})}};
    save(d);
    const std::string stored = text("SELECT data_json FROM lmud_matter_meta");
    EXPECT_NE(stored.find(R"("compliance":{"mud_act_registered":false,"build_mgmt_plan_filed":false,)"
                          R"("annual_return_filed":false,"sinking_fund_established":false,)"
                          R"("insurance_certificate_received":false,"service_charge_budget_received":false,)"
                          R"("steps":[{"key":"omc_accounts","label":"OMC accounts","status":"waived","notes":null,)"
                          R"("evidence_refs":[]}],"last_reviewed_at":null})"),
              std::string::npos)
        << stored;
    EXPECT_NE(stored.find(R"("lease_review":{"lease_date":null,"lessor_name":"","term_years":null,)"
                          R"("unexpired_term":null,"ground_rent_amount":"€250 per annum, payable yearly",)"
                          R"("ground_rent_frequency":null,"rent_revision_clause":null,"assignment_restrictions":null,)"
                          R"("consent_required":false,"consent_obtained":true,"deed_of_covenant_required":false,)"
                          R"("certificate_of_title_required":true,"review_notes":null})"),
              std::string::npos)
        << stored;

    // One unreadable step or flag refuses the file by the argument's name,
    // for the save and the risk check alike; the stored file stays as it was.
    const std::pair<const char*, json> refused[] = {
        {"compliance", state_with("steps", json::array({step, "k"}))},
        {"lease_review", review_with("consent_required", gone)},
    };
    for (const auto& [section, value] : refused) {
        json wrong = d;
        wrong[section] = value;
        wrong["meta"]["notes"] = "Never stored";
        for (const char* command : {"lmud_save_detail", "lmud_recompute_risks"}) {
            const std::string error = fail(command, {{"detail", wrong}});
            EXPECT_EQ(error.rfind(std::string("invalid args `detail` for command `") + command + "`: ", 0), 0u)
                << section << ": " << error;
        }
        EXPECT_EQ(text("SELECT data_json FROM lmud_matter_meta"), stored) << section;
        EXPECT_NE(text("SELECT coalesce(notes, '') FROM lmud_matter_meta"), "Never stored") << section;
    }
}

TEST_F(LmudStore, CalculationCommandsAnswerWithoutStoring) {
    json st = ok("lmud_calculate_apportionment",
                 {{"apportionmentState", {{"completion_date", "2026-03-15"}, {"service_charge_annual", 1200},
                                          {"insurance_annual", 850.0}, {"lines", json::array()}}}});
    EXPECT_EQ(st["net_adjustment"], 1230.0);
    EXPECT_EQ(st["lines"][0]["vendor_days"], 73);
    EXPECT_EQ(st["lines"][1]["purchaser_share"], 680.0);
    json review = {{"lease_date", "2005-01-01"}, {"term_years", "999"}, {"consent_required", false},
                   {"consent_obtained", false}, {"deed_of_covenant_required", false},
                   {"certificate_of_title_required", false}};
    json out = ok("lmud_calculate_lease_term", {{"leaseReview", review}});
    EXPECT_NE(out["unexpired_term"].get<std::string>().find(" years"), std::string::npos);
    EXPECT_EQ(out.size(), 13u);
    review["term_years"] = 99;
    EXPECT_NE(fail("lmud_calculate_lease_term", {{"leaseReview", review}}).find("expected a string"),
              std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_matter_meta"), 0);
}

// A share of an enormous amount would be written as null, a line the next
// save refuses; the schedule is refused instead, naming what overflowed,
// while the largest amounts that do hold are answered.
TEST_F(LmudStore, AnApportionmentTooLargeToHoldIsRefused) {
    struct Case {
        const char* name;
        json amounts;
        const char* refused;  // nullptr: answered
    } cases[] = {
        {"a share past the largest number", {{"service_charge_annual", 1e308}}, "Amount too large to hold: Service charge"},
        {"the line that overflows is named", {{"service_charge_annual", 100.0}, {"management_fee_annual", -1e307}},
         "Amount too large to hold: Management company fee"},
        {"three large amounts that hold",
         {{"service_charge_annual", 4.9e305}, {"insurance_annual", 4.9e305}, {"management_fee_annual", 4.9e305}},
         nullptr},
    };
    for (const auto& c : cases) {
        json st = c.amounts;
        st["completion_date"] = "2026-01-01";
        st["lines"] = json::array();
        if (!c.refused) {
            json out = ok("lmud_calculate_apportionment", {{"apportionmentState", st}});
            EXPECT_TRUE(out["lines"][0]["purchaser_share"].is_number()) << c.name << out.dump();
            EXPECT_TRUE(out["net_adjustment"].is_number()) << c.name << out.dump();
            continue;
        }
        EXPECT_NE(fail("lmud_calculate_apportionment", {{"apportionmentState", st}}).find(c.refused), std::string::npos)
            << c.name;
    }
}

// The folder offered for exports is the application's: the firm's export
// folder when one is set, else the default under the user's documents. The
// tool's own folder never enters it, even where the firm's is blank.
TEST_F(LmudStore, TheDefaultExportFolderIsTheApplicationsNotTheTools) {
    const std::string firms = (outside_.path() / "Firm exports").string();
    const std::string own = (outside_.path() / "Leasehold exports").string();
    const std::string fallback = tb::exports::documents_folder().value();
    struct Case {
        std::string firm;
        std::optional<std::string> tool;
        std::string offered;
    };
    for (const Case& c : {Case{firms, own, firms}, Case{firms, std::nullopt, firms}, Case{"", own, fallback},
                          Case{"   ", own, fallback}, Case{"", std::nullopt, fallback}}) {
        SCOPED_TRACE("firm '" + c.firm + "', tool '" + c.tool.value_or("none") + "'");
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
             c.firm);
        exec("UPDATE lmud_settings SET default_exports_path = ?1 WHERE id = 'default'", c.tool);
        EXPECT_EQ(ok("lmud_get_default_exports_path"), c.offered);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_matter_meta"), 0);
}

TEST_F(LmudStore, SuggestionsPushesAndMatterTypeDefaults) {
    detail();
    json s = ok("lmud_suggest_documents", {{"matterId", matter_id_}});
    std::vector<int> priorities;
    for (const auto& x : s) priorities.push_back(x["priority"]);
    EXPECT_EQ(priorities, (std::vector<int>{95, 93, 90, 88, 86, 84, 82, 80, 76, 50}));
    EXPECT_EQ(detail()["suggestions"].size(), 10u);
    std::string litigation = new_matter("Dispute", "litigation_general", "LM-0009");
    exec("INSERT INTO lmud_matter_meta (matter_id, mode, created_at, updated_at) VALUES (?1, 'full_mud', 't', 't')",
         litigation);
    priorities.clear();
    for (const auto& x : ok("lmud_suggest_documents", {{"matterId", litigation}})) priorities.push_back(x["priority"]);
    EXPECT_EQ(priorities, (std::vector<int>{78, 76, 50}));
    EXPECT_TRUE(ok("lmud_suggest_documents", {{"matterId", "no-such-matter"}}).empty());

    EXPECT_EQ(call("lmud_push_to_requisitions", {{"matterId", matter_id_}, {"confirm", false}}).json,
              R"({"success":false,"message":"Push to Requisitions on Title cancelled."})");
    EXPECT_EQ(ok("lmud_push_to_closing_statement", {{"matterId", "x"}, {"confirm", true}})["success"], true);
    fail("lmud_push_to_requisitions", {{"matterId", matter_id_}});
    // Neither push looks at the matter; neither runs without a `confirm`
    // that is a boolean.
    for (const char* push : {"lmud_push_to_requisitions", "lmud_push_to_closing_statement"}) {
        EXPECT_EQ(ok(push, {{"matterId", "no-such-matter"}, {"confirm", true}})["success"], true) << push;
        for (const json& confirm : {json("yes"), json(1), json(nullptr)})
            EXPECT_FALSE(fail(push, {{"matterId", matter_id_}, {"confirm", confirm}}).empty()) << push << confirm;
    }
    const std::string house_rules = ok("lmud_list_templates", {{"profileId", nullptr}})[0]["id"];
    json def = ok("lmud_set_matter_type_default",
                  {{"matterType", "residential_sale"}, {"category", "HOUSE_RULES"}, {"templateId", house_rules}});
    EXPECT_EQ(def["category"], "general_leasehold");
    EXPECT_EQ(ok("lmud_list_matter_type_defaults"), json::array({def}));
}

// A stored mode that cannot be read fails the suggestions rather than
// proposing as for a file in leasehold mode.
TEST_F(LmudStore, SuggestionsWhoseReadFailsAreAnError) {
    detail();
    exec("UPDATE lmud_matter_meta SET mode = X'00' WHERE matter_id = ?1", matter_id_);
    EXPECT_NE(fail("lmud_suggest_documents", {{"matterId", matter_id_}}).find("mode"), std::string::npos);
}

// Which rules propose from the matter's type, its mode and its stored
// sections: a file not made yet skips the section rules, one that does not
// read proposes as the default sections do, and only the mode's exact name
// "full_mud" asks for the MUD Act enquiries.
TEST_F(LmudStore, SuggestionsFollowTheMatterTypeAndTheStoredSections) {
    const std::vector<int> sale{95, 93, 90, 88, 86, 84, 82, 80};
    auto then = [&](std::vector<int> more) {
        std::vector<int> all = sale;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    struct Case {
        const char* type;
        const char* data_json;  // nullptr: no file yet
        std::vector<int> priorities;
        const char* mode = nullptr;  // nullptr: the mode a new file has
    };
    const char* flags_set =
        "json_set(data_json, '$.compliance.mud_act_registered', json('true'), "
        "'$.compliance.insurance_certificate_received', json('true'), "
        "'$.lease_review.deed_of_covenant_required', json('true'))";
    const std::vector<Case> cases{
        {"residential_purchase", nullptr, then({50})},
        {"probate_estate_sale", nullptr, then({50})},
        {"litigation_general", nullptr, {50}},
        {"residential_purchase", "'not json'", then({76, 50})},
        {"residential_purchase", flags_set, then({78, 74, 50})},
        {"litigation_general", "data_json", {78, 76, 50}, "full_mud"},
        {"litigation_general", "data_json", {76, 50}, "Full_Mud"},
        {"commercial_property", "data_json", {76, 50}, "FULL_MUD"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string number = std::to_string(++n);
        const std::string id = new_matter("Case " + number, c.type, "LS-" + number);
        if (c.data_json) {
            detail(id);
            exec(std::string("UPDATE lmud_matter_meta SET data_json = ") + c.data_json + " WHERE matter_id = ?1", id);
            if (c.mode) exec("UPDATE lmud_matter_meta SET mode = ?1 WHERE matter_id = ?2", c.mode, id);
        }
        std::vector<int> priorities;
        for (const auto& x : ok("lmud_suggest_documents", {{"matterId", id}})) priorities.push_back(x["priority"]);
        EXPECT_EQ(priorities, c.priorities)
            << c.type << " " << (c.data_json ? c.data_json : "no file") << " " << (c.mode ? c.mode : "");
    }
}

// Each rule proposes its own template for its own reason, the template's id,
// title and category copied from the library as it lists them; the matter's
// document carries the same list. A purchase whose file asks for every rule
// but the insurance letter's, and then for that one too.
TEST_F(LmudStore, EachRuleProposesItsTemplateForItsOwnReason) {
    detail();
    exec("UPDATE lmud_matter_meta SET data_json = json_set(data_json, '$.compliance.mud_act_registered', json('true'), "
         "'$.compliance.insurance_certificate_received', json('true'), '$.lease_review.deed_of_covenant_required', "
         "json('true')) WHERE matter_id = ?1",
         matter_id_);
    struct Rule {
        std::string key;
        std::string reason;
        int priority;
    };
    std::vector<Rule> rules{
        {"requisitions_leasehold", "Leasehold transaction \xE2\x80\x94 requisitions on title", 95},
        {"contract_special_conditions", "Contract special conditions for leasehold / MUD", 93},
        {"deed_of_assignment", "Assignment of leasehold interest", 90},
        {"deed_of_covenant", "Deed of covenant to management company", 88},
        {"share_transfer", "OMC share / membership transfer", 86},
        {"service_charge_certificate", "Service charge certificate request", 84},
        {"sinking_fund_certificate", "Sinking fund certificate request", 82},
        {"closing_mud_apportionment", "Closing apportionment schedule", 80},
        {"mud_act_compliance", "MUD Act 2011 compliance enquiries", 78},
        {"house_rules", "House rules acknowledgement", 74},
        {"general_leasehold", "General leasehold correspondence", 50},
    };
    const json library = ok("lmud_list_templates", {{"profileId", nullptr}});
    auto expect_rules = [&] {
        const auto answer = call("lmud_suggest_documents", {{"matterId", matter_id_}});
        const auto got = nlohmann::ordered_json::parse(answer.json);
        ASSERT_EQ(got.size(), rules.size()) << answer.json;
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const auto& s = got[i];
            std::vector<std::string> keys;
            for (const auto& [k, v] : s.items()) keys.push_back(k);
            EXPECT_EQ(keys, (std::vector<std::string>{"template_id", "template_key", "title", "category", "reason",
                                                      "priority"}));
            EXPECT_EQ(s["template_key"], rules[i].key);
            EXPECT_EQ(s["reason"], rules[i].reason) << rules[i].key;
            EXPECT_EQ(s["priority"], rules[i].priority) << rules[i].key;
            json t;
            for (const auto& x : library)
                if (x["template_key"] == rules[i].key) t = x;
            EXPECT_EQ(s["template_id"].get<std::string>(), t["id"].get<std::string>()) << rules[i].key;
            EXPECT_EQ(s["title"].get<std::string>(), t["title"].get<std::string>()) << rules[i].key;
            EXPECT_EQ(s["category"].get<std::string>(), t["category"].get<std::string>()) << rules[i].key;
        }
        EXPECT_EQ(detail()["suggestions"], json::parse(answer.json));
    };
    expect_rules();
    exec("UPDATE lmud_matter_meta SET data_json = json_set(data_json, '$.compliance.insurance_certificate_received', "
         "json('false')) WHERE matter_id = ?1",
         matter_id_);
    rules.insert(rules.begin() + 9, Rule{"insurance_compliance", "Building insurance compliance", 76});
    expect_rules();
}

// A suggestion is the library's template as it stands now: a renamed one
// shows its new title, and one set aside is proposed no more, whatever rule
// would propose it.
TEST_F(LmudStore, ASuggestionFollowsTheLibraryAsItStandsNow) {
    detail();
    exec("UPDATE lmud_matter_meta SET data_json = json_set(data_json, '$.lease_review.deed_of_covenant_required', "
         "json('true')) WHERE matter_id = ?1",
         matter_id_);
    auto template_of = [&](const char* key) {
        for (const auto& t : ok("lmud_list_templates", {{"profileId", nullptr}}))
            if (t["template_key"] == key) return t;
        return json();
    };
    auto suggested = [&] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& s : ok("lmud_suggest_documents", {{"matterId", matter_id_}}))
            out.emplace_back(s["template_key"].get<std::string>(), s["title"].get<std::string>());
        return out;
    };
    ASSERT_EQ(suggested().size(), 11u);

    json rules = template_of("house_rules");
    rules["title"] = "House rules for the block";
    ok("lmud_upsert_template", {{"template", rules}});
    EXPECT_EQ(suggested()[9], (std::pair<std::string, std::string>{"house_rules", "House rules for the block"}));

    rules = template_of("house_rules");
    rules["is_active"] = false;
    ok("lmud_upsert_template", {{"template", rules}});
    const auto after = suggested();
    ASSERT_EQ(after.size(), 10u);
    for (const auto& s : after) EXPECT_NE(s.first, "house_rules");
    EXPECT_EQ(after.back().first, "general_leasehold");
}

TEST_F(LmudStore, MergeFieldsOfTheMatter) {
    const auto firm_at = [&](const std::string& city, const std::string& county) {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto s = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(s.ok());
        auto settings = s.value();
        settings.firm.firm_name = "Byrne & Co";
        settings.firm.city = city;
        settings.firm.county = county;
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings).ok());
    };
    // The place is the firm's city, ", " and its county, each as stored
    // (blanks included), for a matter and for an id that names none alike.
    const struct {
        std::string city, county, place;
    } places[] = {
        {"Ennis", "Clare", "Ennis, Clare"},
        {"Ennis", "", "Ennis, "},
        {"", "Co. Clare", ", Co. Clare"},
        {"", "", ", "},
        {"  ", "Clare", "  , Clare"},
    };
    for (const auto& p : places) {
        firm_at(p.city, p.county);
        for (const std::string& id : {matter_id_, std::string("no-such-matter")})
            EXPECT_EQ(ok("lmud_get_matter_fields", {{"matterId", id}})["place"], p.place)
                << "'" << p.city << "' '" << p.county << "' " << id;
    }
    firm_at("Ennis", "");
    json fields = ok("lmud_get_matter_fields", {{"matterId", matter_id_}});
    EXPECT_EQ(fields["completion_date"], "TBC");
    // The matter's type and stage by their joined-up names.
    EXPECT_EQ(fields["matter_type"], "ResidentialPurchase");
    EXPECT_EQ(fields["stage"], "Instruction");
    {
        // Today long, the day in two digits and the month by its name, and short.
        const tb::docgen::ScopedDocumentDay day{std::chrono::year{2026} / std::chrono::March / 5};
        const json dated = ok("lmud_get_matter_fields", {{"matterId", matter_id_}});
        EXPECT_EQ(dated["date"], "05 March 2026");
        EXPECT_EQ(dated["date_short"], "2026-03-05");
    }
    EXPECT_EQ(fields["signature_block"], "\n\n_________________________\nByrne & Co\n");
    EXPECT_EQ(fields["assignee_name"], "Aoife Byrne");
    EXPECT_EQ(fields["assignor_name"], "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_matter_meta"), 0);

    // An id that names no matter still has the firm, the day and the fields
    // a draft fills by hand, but nothing of a matter.
    const json none = ok("lmud_get_matter_fields", {{"matterId", "no-such-matter"}});
    for (const char* key : {"firm_name", "address_line1", "address_line2", "city", "county", "eircode", "phone",
                            "email", "letterhead_footer", "date", "date_short", "signature", "signature_block",
                            "place"})
        EXPECT_TRUE(none.contains(key)) << key;
    EXPECT_EQ(none["signature_block"], fields["signature_block"]);
    for (const char* key : {"authorised_signatory", "letter_body", "special_conditions_body", "requisitions_body",
                            "mud_act_notes", "insurance_notes", "house_rules_notes", "apportionment_notes"})
        EXPECT_EQ(none.value(key, json("<left out>")), "") << key;
    for (const char* key : {"matter_title", "matter_reference", "client_name", "completion_date", "contract_date",
                            "matter_type", "stage"})
        EXPECT_FALSE(none.contains(key)) << key;

    json d = detail();
    d["apportionment"]["completion_date"] = "2026-03-15";
    d["apportionment"]["service_charge_annual"] = 1200.0;
    d["apportionment"]["insurance_annual"] = 850.0;
    d["apportionment"] = ok("lmud_calculate_apportionment", {{"apportionmentState", d["apportionment"]}});
    d["property"]["folio_number"] = "DN1234";
    save(d);
    fields = ok("lmud_get_matter_fields", {{"matterId", matter_id_}});
    EXPECT_EQ(fields["service_charge_annual"], "EUR 1200.00");
    EXPECT_EQ(fields["insurance_annual"], "EUR 850.00");
    EXPECT_EQ(fields["insurance_premium"], "EUR 850.00");
    EXPECT_EQ(fields["service_charge_vendor"], "EUR 240.00");
    EXPECT_EQ(fields["net_apportionment"], "EUR 1230.00");
    EXPECT_EQ(fields["completion_date"], "2026-03-15");
    EXPECT_EQ(fields["folio_number"], "DN1234");
    EXPECT_FALSE(fields.contains("unit_number"));

    json listed = ok("lmud_list_available_fields", {{"matterId", matter_id_}});
    ASSERT_GT(listed.size(), 37u);
    EXPECT_EQ(listed[15]["key"], "management_company_address");
    EXPECT_EQ(listed[15]["value"], "");
    bool line2 = false;
    for (const auto& e : listed)
        if (e["key"] == "address_line2") line2 = e["label"] == "address line2" && e["group"] == "Other";
    EXPECT_TRUE(line2);
    EXPECT_EQ(ok("lmud_list_placeholder_catalog").size(), 37u);

    // With the management fee too, each of the three outgoings gives both
    // shares: the vendor holds 73 of the year's 365 days to the 15 March
    // completion, the purchaser the rest.
    d["apportionment"]["management_fee_annual"] = 500.0;
    d["apportionment"] = ok("lmud_calculate_apportionment", {{"apportionmentState", d["apportionment"]}});
    save(d);
    fields = ok("lmud_get_matter_fields", {{"matterId", matter_id_}});
    const std::vector<std::pair<const char*, const char*>> shares = {
        {"service_charge_vendor", "EUR 240.00"}, {"service_charge_purchaser", "EUR 960.00"},
        {"insurance_vendor", "EUR 170.00"},      {"insurance_purchaser", "EUR 680.00"},
        {"management_fee_vendor", "EUR 100.00"}, {"management_fee_purchaser", "EUR 400.00"},
        {"management_fee_annual", "EUR 500.00"}, {"net_apportionment", "EUR 1530.00"},
    };
    for (const auto& [key, value] : shares) EXPECT_EQ(fields.value(key, json("<left out>")), value) << key;

    // A completion late in the year leaves the vendor owed more than the
    // purchaser: the net is negative, written with its minus sign and no
    // grouping (292 of 365 days to the vendor on 20 October).
    d["apportionment"]["completion_date"] = "2026-10-20";
    d["apportionment"]["service_charge_annual"] = 36500.0;
    d["apportionment"]["insurance_annual"] = nullptr;
    d["apportionment"]["management_fee_annual"] = nullptr;
    d["apportionment"] = ok("lmud_calculate_apportionment", {{"apportionmentState", d["apportionment"]}});
    save(d);
    fields = ok("lmud_get_matter_fields", {{"matterId", matter_id_}});
    EXPECT_EQ(fields["service_charge_vendor"], "EUR 29200.00");
    EXPECT_EQ(fields["net_apportionment"], "EUR -21900.00");
}

// Without the settings or the branding the matter's values cannot be built:
// the values and the matter's field list are refused with the read's error,
// never answered as a matter with no values, while the editors' catalogue,
// which reads neither, still answers.
TEST_F(LmudStore, WithTheSettingsOrBrandingUnreadTheFieldListIsRefused) {
    json d = detail();
    d["property"]["unit_number"] = "12";
    save(d);
    const std::string settings = text("SELECT data_json FROM settings WHERE id = 'default'");
    const std::size_t catalogue = ok("lmud_list_placeholder_catalog").size();
    for (const auto& c : tbtest::kUnreadFirmDetails) {
        exec("UPDATE settings SET data_json = ?1 WHERE id = 'default'", settings);
        exec(c.spoil);
        for (const char* command : {"lmud_get_matter_fields", "lmud_list_available_fields"}) {
            const std::string refused = fail(command, {{"matterId", matter_id_}});
            EXPECT_NE(refused.find(c.refused), std::string::npos) << c.spoil << ", " << command << ": " << refused;
        }
        EXPECT_EQ(ok("lmud_list_placeholder_catalog").size(), catalogue) << c.spoil;
    }
}

// The lease review's particulars, the contract's parties and figures and the
// closing statement's: each value written when it holds something (a blank
// is something), the contract's figures giving way to the statement's where
// it has them.
TEST_F(LmudStore, MergeFieldsTakeTheLeaseReviewTheContractAndTheClosingStatement) {
    json d = detail();
    d["lease_review"]["lease_date"] = "2001-06-01";
    d["lease_review"]["lessor_name"] = "Riverside Estates Ltd";
    d["lease_review"]["unexpired_term"] = "975 years";
    d["lease_review"]["ground_rent_amount"] = "";
    d["property"]["property_address"] = "Apt 12, Riverside Quay";
    d["property"]["folio_number"] = " ";
    // Each particular of the file under its own key, none taken for another.
    d["property"]["development_name"] = "Riverside Quay";
    d["property"]["management_company"] = "Quay Managers Ltd";
    d["property"]["owners_management_company"] = "Riverside Quay OMC CLG";
    d["property"]["tenure"] = "Leasehold";
    d["property"]["lease_term"] = "999 years from 2001";
    d["property"]["ground_rent"] = "EUR 50 a year";
    d["property"]["parking_space"] = "Space 14";
    d["property"]["storage_unit"] = "Store 3";
    d["apportionment"]["service_charge_year_end"] = "2026-12-31";
    d["apportionment"]["notes"] = "Sinking fund levy paid";
    save(d);
    const std::string t0 = "2026-01-05T09:00:00+00:00";
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) "
         "VALUES ('cfs-1', ?1, 'contract-for-sale', ?2, ?3, ?3)",
         matter_id_,
         std::string(R"({"data":{"sellers":[{"fullName":"Ann Smith"},{"fullName":"Bo Smith"}],)"
                     R"("buyers":[{"fullName":"Cy Ryan"}],"property":{"address":""},)"
                     R"("transaction":{"purchasePrice":350000,"deposit":35000,"balanceDue":315000}}})"),
         t0);
    exec("INSERT INTO cs_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)",
         matter_id_,
         std::string(R"({"statement":{"balance_due":312000.5},"purchase":{"deposit_paid":0},)"
                     R"("mortgages":[{"lender":"Bank A","redemption_figure":120000},{"lender":"Bank B","redemption_figure":5}]})"),
         t0);
    const json fields = ok("lmud_get_matter_fields", {{"matterId", matter_id_}});
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"lease_date", "2001-06-01"},
        {"lessor_name", "Riverside Estates Ltd"},
        {"unexpired_term", "975 years"},
        {"folio_number", " "},
        {"development_name", "Riverside Quay"},
        {"management_company", "Quay Managers Ltd"},
        {"owners_management_company", "Riverside Quay OMC CLG"},
        {"tenure", "Leasehold"},
        {"lease_term", "999 years from 2001"},
        {"ground_rent", "EUR 50 a year"},
        {"parking_space", "Space 14"},
        {"storage_unit", "Store 3"},
        {"service_charge_year_end", "2026-12-31"},
        {"apportionment_notes", "Sinking fund levy paid"},
        {"property_address", "Apt 12, Riverside Quay"},
        {"seller_names", "Ann Smith, Bo Smith"},
        {"assignor_name", "Ann Smith, Bo Smith"},
        {"buyer_names", "Cy Ryan"},
        {"assignee_name", "Cy Ryan"},
        {"purchase_price", "EUR 350000.00"},
        {"deposit", "EUR 35000.00"},
        {"balance_due", "EUR 312000.50"},
        {"mortgage_lender", "Bank A"},
        {"loan_amount", "EUR 120000.00"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(fields.value(key, json("<left out>")), value) << key;
    for (const char* key : {"ground_rent_amount", "ground_rent_frequency", "unit_number"})
        EXPECT_FALSE(fields.contains(key)) << key;
}

// Where several sources hold one value, the later source wins only when it
// has the value: the contract over the leasehold file over the matter for
// the address, the apportionment's completion date over the matter's key
// date over "TBC", the closing statement over the contract for the balance
// and a deposit actually paid. A source with nothing leaves the value below.
TEST_F(LmudStore, EachValueComesFromTheSourceThatHoldsIt) {
    const json none = json::value_t::discarded;  // no such row, or the key left out
    struct Case {
        const char* name;
        json profile;      // the matter's case profile
        json key_dates;    // the matter's key dates
        json lease;        // property address and apportionment completion date; none: no file
        json contract;     // the contract document's data; none: no document
        json closing;      // the closing statement's document; none: no document
        std::vector<std::pair<const char*, json>> expected;  // none: not in the values
    };
    const json profile = {{"property_address", "1 Main St"}, {"folios", json::array()}, {"purchase_price", 300000},
                          {"fee_estimate_eur", 1500.5}};
    const json dates = {{"completion", "2026-04-01"}, {"contract_signed", "2026-02-20"}};
    const json contract = {{"sellers", json::array()},
                           {"buyers", {{{"fullName", "Cy Ryan"}}}},
                           {"property", {{"address", "Apt 12, Riverside Quay"}}},
                           {"transaction", {{"purchasePrice", 350000}, {"deposit", 35000}, {"balanceDue", 315000}}}};
    const std::vector<Case> cases{
        {"the matter alone", profile, dates, none, none, none,
         {{"property_address", "1 Main St"}, {"purchase_price", "EUR 300000.00"}, {"fee_estimate", "EUR 1500.50"},
          {"completion_date", "2026-04-01"}, {"contract_date", "2026-02-20"}, {"assignor_name", ""},
          {"assignee_name", "Aoife Byrne"}, {"seller_names", none}, {"deposit", none}, {"balance_due", none},
          {"insurance_annual", none}, {"insurance_premium", none}}},
        {"an empty address of the matter is written", {{"property_address", ""}, {"folios", json::array()}},
         json::object(), none, none, none,
         {{"property_address", ""}, {"purchase_price", none}, {"fee_estimate", none}, {"completion_date", "TBC"},
          {"contract_date", ""}}},
        {"the leasehold file over the matter", profile, dates,
         {{"address", "Apt 12, Block B"}, {"completion", "2026-05-15"}}, none, none,
         {{"property_address", "Apt 12, Block B"}, {"completion_date", "2026-05-15"}, {"insurance_annual", none},
          {"insurance_premium", none}}},
        {"an empty leasehold address and date leave the matter's", profile, dates,
         {{"address", ""}, {"completion", ""}}, none, none,
         {{"property_address", "1 Main St"}, {"completion_date", "2026-04-01"}}},
        {"the contract over both, with no sellers", profile, dates,
         {{"address", "Apt 12, Block B"}, {"completion", "2026-05-15"}}, contract, none,
         {{"property_address", "Apt 12, Riverside Quay"}, {"purchase_price", "EUR 350000.00"},
          {"seller_names", ""}, {"assignor_name", ""}, {"buyer_names", "Cy Ryan"}, {"assignee_name", "Cy Ryan"},
          {"deposit", "EUR 35000.00"}, {"balance_due", "EUR 315000.00"}}},
        // A contract just started holds a party row with nothing typed in it.
        {"a blank party row names nobody", profile, dates, none,
         {{"sellers", {{{"fullName", ""}}, {{"fullName", "Ann Smith"}}, {{"fullName", " "}}}},
          {"buyers", {{{"fullName", "\t"}}}}},
         none,
         {{"seller_names", "Ann Smith"}, {"assignor_name", "Ann Smith"}, {"buyer_names", ""}, {"assignee_name", ""}}},
        {"the closing statement over the contract", profile, dates, none, contract,
         {{"statement", {{"balance_due", -120.25}}}, {"purchase", {{"deposit_paid", 40000}}},
          {"mortgages", json::array()}},
         {{"deposit", "EUR 40000.00"}, {"balance_due", "EUR -120.25"}, {"mortgage_lender", none},
          {"loan_amount", none}}},
    };
    const std::string t0 = "2026-01-05T09:00:00+00:00";
    int n = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = new_matter(c.name, "residential_purchase", "LM-" + std::to_string(n++));
        exec("UPDATE matters SET case_profile_json = ?1, key_dates_json = ?2 WHERE id = ?3", c.profile.dump(),
             c.key_dates.dump(), id);
        if (!c.lease.is_discarded()) {
            json d = detail(id);
            d["property"]["property_address"] = c.lease["address"];
            d["apportionment"]["completion_date"] = c.lease["completion"];
            save(d);
        }
        if (!c.contract.is_discarded())
            exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) "
                 "VALUES (?1, ?2, 'contract-for-sale', ?3, ?4, ?4)",
                 "cfs-" + id, id, json({{"data", c.contract}}).dump(), t0);
        if (!c.closing.is_discarded())
            exec("INSERT INTO cs_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)", id,
                 c.closing.dump(), t0);
        const json fields = ok("lmud_get_matter_fields", {{"matterId", id}});
        for (const auto& [key, value] : c.expected) {
            if (value.is_discarded()) EXPECT_FALSE(fields.contains(key)) << key << ": " << fields.value(key, json());
            else EXPECT_EQ(fields.value(key, json("<left out>")), value) << key;
        }
    }
}

// The requisitions and searches of the matter, as their tools load them,
// give the same lists the letters get: the replies still awaited, each raised
// requisition with its status in words, the searches still out. A matter
// whose tools have no document yet gets the lists of their new documents,
// empty: no standard requisition has gone out, so none awaits its reply or
// is raised, and no search is out.
TEST_F(LmudStore, TheRequisitionAndSearchListsAreTheLettersOwn) {
    json fresh = ok("lmud_get_matter_fields", {{"matterId", matter_id_}});
    for (const char* key : {"outstanding_replies", "requisitions_summary", "outstanding_searches", "requisitions_body"})
        EXPECT_EQ(fresh.value(key, json("<left out>")), "") << key;
    json gone = ok("lmud_get_matter_fields", {{"matterId", "no-such-matter"}});
    for (const char* key : {"outstanding_replies", "outstanding_searches"}) EXPECT_FALSE(gone.contains(key)) << key;

    const std::string t0 = "2026-01-05T09:00:00+00:00";
    store_requisitions(matter_id_, json::parse(R"([{"text":"Title deeds","status":"pending","raised":true},)"
                                               R"({"text":"Planning","status":"answered","raised":true},)"
                                               R"({"text":"Rates","status":"raised","raised":false},)"
                                               R"({"text":"Roads","status":"na","raised":true}])"));
    exec("INSERT INTO sdd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)", matter_id_,
         std::string(R"({"searches":[{"title":"Planning search","status":"ordered"},{"title":"Judgments","status":"reviewed"},)"
                     R"({"title":"Bankruptcy","status":"issues_found"}]})"),
         t0);
    json fields = ok("lmud_get_matter_fields", {{"matterId", matter_id_}});
    EXPECT_EQ(fields["outstanding_replies"], "- Title deeds\n- Rates");
    EXPECT_EQ(fields["requisitions_summary"], "- Title deeds [Pending]\n- Planning [Answered]\n- Roads [N/A]");
    EXPECT_EQ(fields["requisitions_body"], fields["requisitions_summary"]);
    EXPECT_EQ(fields["outstanding_searches"], "- Planning search\n- Bankruptcy");
}

TEST_F(LmudStore, SampleDataFillsFourSections) {
    exec("UPDATE matters SET key_dates_json = json_set(COALESCE(key_dates_json, '{}'), '$.completion', '2026-03-15') "
         "WHERE id = ?1",
         matter_id_);
    json d = ok("lmud_load_sample_data", {{"matterId", matter_id_}});
    EXPECT_EQ(d["meta"]["notes"], "Sample leasehold / MUD matter data loaded.");
    EXPECT_EQ(d["property"]["folio_number"], "DN12345F");
    EXPECT_EQ(d["lease_review"]["unexpired_term"], "978 years");
    EXPECT_EQ(d["apportionment"]["lines"].size(), 3u);
    EXPECT_EQ(d["queries"].size(), 5u);
}

// The file's mode is the full development only by its column's exact name;
// a file sent without its constitution is saved, one without its
// suggestions refused by name before anything is written.
TEST_F(LmudStore, TheModeColumnAndTheMembersAFileMayLeaveOut) {
    const json d = detail();
    for (const auto& [stored, read] : std::vector<std::pair<std::string, std::string>>{
             {"full_mud", "full_mud"}, {"FULL_MUD", "leasehold"}, {"Full_Mud", "leasehold"},
             {" full_mud", "leasehold"}, {"leasehold", "leasehold"}, {"", "leasehold"}}) {
        exec("UPDATE lmud_matter_meta SET mode = ?1 WHERE matter_id = ?2", stored, matter_id_);
        EXPECT_EQ(detail()["meta"]["mode"], read) << "'" << stored << "'";
    }
    json without = d;
    without.erase("mud_constitution");
    without["meta"]["notes"] = "No constitution yet";
    const json saved = save(without);
    EXPECT_NULL_MEMBER(saved, "mud_constitution");
    EXPECT_EQ(saved.size(), 17u);
    const std::string stored = text("SELECT data_json FROM lmud_matter_meta");
    json refused = saved;
    refused.erase("suggestions");
    refused["meta"]["notes"] = "Refused";
    // Refused by the argument's name and the command's, before either runs.
    for (const char* command : {"lmud_save_detail", "lmud_recompute_risks"}) {
        const std::string error = fail(command, {{"detail", refused}});
        EXPECT_NE(error.find(std::string("invalid args `detail` for command `") + command + "`: missing field `suggestions`"),
                  std::string::npos)
            << error;
    }
    EXPECT_EQ(text("SELECT notes FROM lmud_matter_meta"), "No constitution yet");
    EXPECT_EQ(text("SELECT data_json FROM lmud_matter_meta"), stored);
}

// The sample replaces the notes, the property, the lease review and the
// apportionment, and only those: the address is the case profile's whenever
// it has one (an empty one too), the completion date the matter's own or
// none, the apportionment as the calculation answers for the sample figures;
// a second load keeps what the user changed elsewhere since the first.
TEST_F(LmudStore, SampleDataReplacesOnlyItsOwnSections) {
    struct Case {
        const char* name;
        std::optional<std::string> profile_address;
        std::optional<std::string> completion;
        std::string address;
    };
    const std::vector<Case> cases = {
        {"no address, no completion", std::nullopt, std::nullopt, "Unit 12, Riverside Apartments, Dublin 4"},
        {"the case profile's address and completion", "4 Quay Street, Galway", "2026-03-15", "4 Quay Street, Galway"},
        {"an empty address", "", std::nullopt, ""},
    };
    const json lease = {{"lease_date", "2005-01-01"}, {"lessor_name", "Riverside Developments Ltd"},
                        {"term_years", "999"}, {"unexpired_term", "978 years"}, {"ground_rent_amount", "250.00"},
                        {"ground_rent_frequency", "annually"}, {"rent_revision_clause", nullptr},
                        {"assignment_restrictions", nullptr}, {"consent_required", true}, {"consent_obtained", false},
                        {"deed_of_covenant_required", true}, {"certificate_of_title_required", true},
                        {"review_notes", nullptr}};
    const json fresh = detail();
    int n = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = new_matter(std::string("Sample ") + c.name, "residential_purchase", "LM-" + std::to_string(n++));
        if (c.profile_address)
            exec("UPDATE matters SET case_profile_json = json_object('property_address', ?1, 'folios', json('[]')) "
                 "WHERE id = ?2",
                 *c.profile_address, id);
        if (c.completion)
            exec("UPDATE matters SET key_dates_json = json_set(COALESCE(key_dates_json, '{}'), '$.completion', ?1) "
                 "WHERE id = ?2",
                 *c.completion, id);
        ASSERT_EQ(count("SELECT COUNT(*) FROM lmud_matter_meta WHERE matter_id = '" + id + "'"), 0);
        const json d = ok("lmud_load_sample_data", {{"matterId", id}});
        EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_matter_meta WHERE matter_id = '" + id + "'"), 1);
        EXPECT_EQ(d["meta"]["notes"], "Sample leasehold / MUD matter data loaded.");
        EXPECT_EQ(d["meta"]["mode"], "leasehold");
        EXPECT_EQ(d["property"], json({{"property_address", c.address}, {"folio_number", "DN12345F"},
                                       {"unit_number", "12"}, {"development_name", "Riverside Apartments"},
                                       {"management_company", "Riverside Management CLG"},
                                       {"owners_management_company", "Riverside OMC CLG"}, {"tenure", "Leasehold"},
                                       {"lease_term", "999 years from 1 January 2005"},
                                       {"ground_rent", "EUR 250.00 per annum"}, {"parking_space", "Space P-12"},
                                       {"storage_unit", "Locker S-12"}}));
        EXPECT_EQ(d["lease_review"], lease);
        const json sample = {{"completion_date", c.completion ? json(*c.completion) : json(nullptr)},
                             {"service_charge_year_end", "31-12-2026"}, {"service_charge_annual", 2400.0},
                             {"insurance_annual", 450.0}, {"management_fee_annual", 300.0}, {"lines", json::array()},
                             {"net_adjustment", nullptr}, {"notes", nullptr}};
        EXPECT_EQ(d["apportionment"], ok("lmud_calculate_apportionment", {{"apportionmentState", sample}}));
        EXPECT_EQ(d["apportionment"]["completion_date"], sample["completion_date"]);
        for (const char* kept : {"checklist", "compliance", "trackers", "queries", "execution_checklist", "mud_constitution"})
            EXPECT_EQ(d[kept], fresh[kept]) << kept;

        // The user's work since the first load stays through a second.
        json edited = d;
        edited["meta"]["mode"] = "full_mud";
        edited["meta"]["notes"] = "Mine";
        edited["property"]["unit_number"] = "14";
        edited["queries"][0]["reply_text"] = "Lease is for 999 years";
        edited["checklist"] = json::array({{{"key", "k1"}, {"section", "S"}, {"label", "Mine"}, {"status", "complete"},
                                            {"document_refs", json::array()}, {"sort_order", 5}}});
        const json saved = save(edited);
        const json again = ok("lmud_load_sample_data", {{"matterId", id}});
        for (const char* replaced : {"property", "lease_review", "apportionment"})
            EXPECT_EQ(again[replaced], d[replaced]) << replaced;
        EXPECT_EQ(again["meta"]["notes"], d["meta"]["notes"]);
        EXPECT_EQ(again["meta"]["mode"], "full_mud");
        for (const char* kept : {"checklist", "queries", "compliance", "execution_checklist"})
            EXPECT_EQ(again[kept], saved[kept]) << kept;
    }
    EXPECT_NE(fail("lmud_load_sample_data", {{"matterId", "no-such-matter"}}).find("Not found"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lmud_matter_meta WHERE matter_id = 'no-such-matter'"), 0);
}

}  // namespace
}  // namespace tbtest
