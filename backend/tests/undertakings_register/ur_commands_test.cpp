// The register's commands through the dispatcher on a real database file:
// seeding, undertakings and their audit, templates, the sample, imports,
// versions, the practice register and the hub autofill.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <type_traits>
#include <vector>

#include "db/app_meta.hpp"
#include "modules/undertakings_register/db/store.hpp"
#include "modules/undertakings_register/records/results.hpp"
#include "modules/undertakings_register/records/undertaking.hpp"
#include "services/session.hpp"
#include "undertakings_register/ur_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class UrCommands : public UrFixture {};

TEST_F(UrCommands, AFreshDatabaseHasTheSettingsAndTwelveTemplatesOnce) {
    json s = ok("ur_get_settings");
    EXPECT_EQ(s["default_mode"], "quick");
    EXPECT_EQ(s["restrict_register_by_profile"], true);
    EXPECT_NE(s["chase_letter_template"].get<std::string>().find("Dear Sirs,\n\nWe refer"), std::string::npos);
    EXPECT_EQ(s["disclaimer_text"],
              "This register is prepared for professional use only and does not constitute legal advice. Undertakings "
              "should be reviewed against the contract, correspondence, and closing documentation.");
    EXPECT_NULL_MEMBER(s, "export_folder_path");
    json t = ok("ur_list_templates");
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(t.front()["id"], "seed_vacant_possession");
    EXPECT_EQ(t.back()["id"], "seed_smoke_alarm_compliance");
    // A restart adds none; one after the user emptied the library revives the
    // built-in rows instead of stopping start-up.
    open_installation(dir_.path());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_templates"), 12);
    exec("UPDATE ur_templates SET deleted_at = '2026-01-01T00:00:00+00:00'");
    open_installation(dir_.path());
    EXPECT_EQ(ok("ur_list_templates").size(), 12u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_settings"), 1);
    EXPECT_EQ(count("SELECT sync_version FROM ur_settings"), 1) << "a restart leaves the stored settings alone";
}

// What a new firm starts from, word for word: the five letters of the
// settings and the twelve built-in templates in their listed order.
TEST_F(UrCommands, AFreshDatabaseOffersTheBuiltInLettersAndTemplatesWordForWord) {
    const json seeded = ok("ur_get_settings");
    // With no row stored the same defaults are answered, and nothing is written.
    exec("DELETE FROM ur_settings");
    json unstored = ok("ur_get_settings");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_settings"), 0);
    EXPECT_NE(unstored["updated_at"], nullptr);
    unstored["updated_at"] = seeded["updated_at"];
    EXPECT_EQ(unstored, seeded);
    const json& s = seeded;
    const std::pair<const char*, const char*> letters[] = {
        {"register_export_template",
         "UNDERTAKINGS REGISTER\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\n\nThe following "
         "undertakings are recorded as at {{date}}:\n\n{{undertakings_summary}}\n\nYours faithfully,"},
        {"chase_letter_template",
         "Dear Sirs,\n\nWe refer to the above matter and note that the following undertakings remain "
         "outstanding:\n\n{{outstanding_undertakings}}\n\nWe would be obliged if you could confirm fulfilment or "
         "provide an update at your earliest convenience.\n\nYours faithfully,"},
        {"fulfilment_letter_template",
         "Dear Sirs,\n\nWe refer to the above matter and confirm that the following undertakings have been "
         "fulfilled:\n\n{{fulfilled_undertakings}}\n\nYours faithfully,"},
        {"discharge_letter_template",
         "Dear Sirs,\n\nWe refer to the above matter and confirm discharge of the following "
         "undertakings:\n\n{{discharged_undertakings}}\n\nYours faithfully,"},
        {"cover_letter_template",
         "Dear Sirs,\n\nPlease find enclosed the undertakings register and related correspondence for the above "
         "matter.\n\nYours faithfully,"},
    };
    for (const auto& [key, words] : letters) EXPECT_EQ(s[key], words) << key;

    struct Builtin {
        const char *key, *category, *title, *body, *direction;
        json due_days;
        const char* risk;
    };
    const Builtin library[] = {
        {"vacant_possession", "completion", "Vacant possession on completion",
         "Undertaking to give vacant possession on completion free from all occupiers and belongings.", "received",
         nullptr, "high"},
        {"discharge_charges", "title", "Discharge encumbrances on completion",
         "Undertaking that all charges and encumbrances affecting the property will be discharged on or before "
         "completion.",
         "received", nullptr, "critical"},
        {"rates_clearance", "financial", "Rates clearance",
         "Undertaking to discharge outstanding rates and provide clearance certificate before completion.", "received",
         7, "medium"},
        {"lpt_clearance", "financial", "LPT clearance",
         "Undertaking to obtain Local Property Tax clearance certificate from Revenue.", "received", 7, "medium"},
        {"nppr_clearance", "financial", "NPPR clearance",
         "Undertaking to discharge Non-Principal Private Residence charge and provide clearance.", "received", 7,
         "medium"},
        {"mud_certificate", "management", "MUD / management certificate",
         "Undertaking to obtain management company certificate confirming no arrears of service charges or sinking "
         "fund.",
         "received", 14, "high"},
        {"planning_compliance", "planning", "Planning compliance",
         "Undertaking to regularise unauthorised development or provide evidence of planning compliance.", "received",
         30, "high"},
        {"irish_water_clearance", "financial", "Irish Water clearance",
         "Undertaking to discharge outstanding water charges and provide clearance certificate.", "received", 7,
         "medium"},
        {"hold_retention", "financial", "Retention pending fulfilment",
         "Undertaking to hold retention from sale proceeds pending fulfilment of specified obligations.", "given", 30,
         "medium"},
        {"title_deed_production", "title", "Production of title deeds",
         "Undertaking to produce title deeds and ancillary documents on completion.", "received", nullptr, "high"},
        {"ber_certificate", "compliance", "BER certificate",
         "Undertaking to provide a valid Building Energy Rating certificate for the property.", "received", 7, "low"},
        {"smoke_alarm_compliance", "compliance", "Smoke alarm compliance",
         "Undertaking to confirm smoke alarm and carbon monoxide detector compliance.", "received", 7, "low"},
    };
    const json listed = ok("ur_list_templates");
    ASSERT_EQ(listed.size(), std::size(library));
    for (std::size_t i = 0; i < std::size(library); ++i) {
        const Builtin& b = library[i];
        const json& t = listed[i];
        SCOPED_TRACE(b.key);
        EXPECT_EQ(t["id"], std::string("seed_") + b.key);
        EXPECT_EQ(t["template_key"], b.key);
        EXPECT_EQ(t["category"], b.category);
        EXPECT_EQ(t["title"], b.title);
        EXPECT_EQ(t["body_template"], b.body);
        EXPECT_EQ(t["direction"], b.direction);
        EXPECT_EQ(t["default_due_days"], b.due_days);
        EXPECT_EQ(t["risk_level"], b.risk);
        EXPECT_EQ(t["is_system"], true);
        EXPECT_EQ(t["sort_order"], static_cast<int>(i));
        EXPECT_EQ(t["created_at"], listed[0]["created_at"]) << "seeded at one time";
        EXPECT_EQ(t["updated_at"], t["created_at"]);
    }
}

// A settings row written without its letter texts takes the columns' own
// defaults: the letters the settings offer, line breaks and all. Building the
// table again for those defaults copies the stored row as it was.
TEST_F(UrCommands, TheLetterTextsDefaultToTheSettingsOwnLettersAndTheirChangeKeepsTheStoredRow) {
    const json offered = ok("ur_get_settings");
    const char* letters[] = {"register_export_template", "chase_letter_template", "fulfilment_letter_template",
                             "discharge_letter_template", "cover_letter_template"};
    exec("DELETE FROM ur_settings");
    exec("INSERT INTO ur_settings (id, updated_at) VALUES ('default', '2026-03-02T09:00:00+00:00')");
    for (const char* column : letters) {
        const auto stored = text("SELECT " + std::string(column) + " FROM ur_settings WHERE id = ?1", "default");
        ASSERT_TRUE(stored) << column;
        EXPECT_EQ(*stored, offered[column].get<std::string>()) << column;
        EXPECT_EQ(stored->find("\\n"), std::string::npos) << column;
    }

    exec("UPDATE ur_settings SET chase_letter_template = 'Dear Colleague,\\n\nPlease confirm.', "
         "export_folder_path = '/srv/out', disclaimer_text = 'Ours', sync_version = 7");
    const std::string row_sql = "SELECT quote(id) || quote(default_mode) || quote(restrict_register_by_profile) || "
                                "quote(disclaimer_text) || quote(register_export_template) || quote(chase_letter_template) || "
                                "quote(fulfilment_letter_template) || quote(discharge_letter_template) || "
                                "quote(cover_letter_template) || quote(export_folder_path) || quote(updated_at) || "
                                "quote(sync_version) FROM ur_settings";
    const std::string before = text(row_sql);
    exec("DELETE FROM schema_migrations WHERE version = '052_ur_settings_line_breaks'");
    ASSERT_NO_FATAL_FAILURE(rerun_migrations());
    EXPECT_EQ(count("SELECT COUNT(*) FROM schema_migrations WHERE version = '052_ur_settings_line_breaks'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_settings"), 1);
    EXPECT_EQ(text(row_sql), before);
    EXPECT_EQ(ok("ur_get_settings")["chase_letter_template"], "Dear Colleague,\\n\nPlease confirm.");
}

TEST_F(UrCommands, CreateKeepsTimesInUtcAndAuditsEveryChange) {
    tb::session::sign_in_profile(*state_, "profile-master");  // the audit credits whoever is signed in
    const auto before = matter_version();
    json made = create(undertaking("Keys"));
    EXPECT_EQ(made["id"].get<std::string>().size(), 36u);
    EXPECT_EQ(made["created_at"], made["updated_at"]);
    EXPECT_EQ(matter_version(), before + 1);
    // A time sent with an offset reads as the same instant in UTC.
    auto parsed = tb::json::from_text<tb::undertakings::Undertaking>(undertaking("x").dump());
    ASSERT_TRUE(parsed.ok());
    EXPECT_NE(tb::json::to_text(parsed.value()).find("\"created_at\":\"2026-03-01T09:00:00Z\""), std::string::npos);

    made["status"] = "breached";
    json changed = ok("ur_update_undertaking", {{"undertaking", made}, {"actorProfileId", "profile-master"}});
    EXPECT_EQ(changed["status"], "breached");
    ok("ur_delete_undertaking", {{"undertakingId", made["id"]}});
    json audit = ok("ur_list_audit_log", {{"matterId", matter_id_}});
    ASSERT_EQ(audit.size(), 3u);
    EXPECT_EQ(audit[0]["action"], "delete");
    EXPECT_NULL_MEMBER(audit[0], "details_json");
    EXPECT_EQ(audit[1]["details_json"], "{\"status\":\"breached\"}");
    EXPECT_EQ(audit[1]["actor_profile_id"], "profile-master");
    EXPECT_EQ(audit[2]["details_json"], "{\"title\":\"Keys\"}");
    EXPECT_EQ(fail("ur_get_undertaking", {{"undertakingId", made["id"]}}), "Not found: Undertaking not found");
}

// A new row is stamped with the store's own time, once for both columns and
// in UTC with "+00:00", whatever times the record carries; it starts at
// version 1 and its audit holds the title alone.
TEST_F(UrCommands, ACreateIsStampedWithTheStoresTimeNotTheRecordsAndStartsAtVersionOne) {
    json sent = undertaking("Keys");
    sent["created_at"] = "2019-06-01T09:00:00Z";
    sent["updated_at"] = "2030-01-01T00:00:00.5Z";
    const auto from = std::chrono::system_clock::now();
    const json made = create(sent);
    const auto to = std::chrono::system_clock::now();
    const std::string id = made["id"];
    EXPECT_EQ(made["created_at"], made["updated_at"]);
    const auto stamped = tb::db::parse_rfc3339(made["created_at"].get<std::string>());
    ASSERT_TRUE(stamped.has_value()) << made["created_at"];
    EXPECT_GE(*stamped, from);
    EXPECT_LE(*stamped, to);
    const auto column = [&](const char* name) {
        return text(std::string("SELECT ") + name + " FROM ur_undertakings WHERE id = '" + id + "'");
    };
    EXPECT_EQ(column("created_at"), column("updated_at"));
    EXPECT_TRUE(column("created_at").ends_with("+00:00")) << column("created_at");
    EXPECT_EQ(column("sync_version"), "1");
    EXPECT_EQ(text("SELECT action || ' ' || details_json FROM ur_audit_log WHERE undertaking_id = '" + id + "'"),
              "create {\"title\":\"Keys\"}");
}

// An update audits the status the record carries even when only its title
// changed, and raises the row's version; a delete leaves the chases of the
// undertaking in the matter's log.
TEST_F(UrCommands, ATitleChangeAuditsTheStatusKeptAndADeleteLeavesTheChasesLogged) {
    json made = create(undertaking("Keys", "pending_fulfilment"));
    const std::string id = made["id"];
    const auto version = [&] { return count("SELECT sync_version FROM ur_undertakings WHERE id = '" + id + "'"); };
    made["title"] = "Keys and alarm code";
    ok("ur_update_undertaking", {{"undertaking", made}});
    EXPECT_EQ(version(), 2);
    const json trail = ok("ur_list_audit_log", {{"matterId", matter_id_}});
    ASSERT_EQ(trail.size(), 2u);
    EXPECT_EQ(trail[0]["action"], "update");
    EXPECT_EQ(trail[0]["details_json"], "{\"status\":\"pending_fulfilment\"}");

    const json chased = ok("ur_log_chase", {{"matterId", matter_id_}, {"undertakingId", id}, {"chaseType", "email"}});
    ok("ur_delete_undertaking", {{"undertakingId", id}});
    EXPECT_EQ(version(), 3);
    EXPECT_EQ(ok("ur_list_chase_log", {{"matterId", matter_id_}}), json::array({chased}));
}

// An audit entry is written as it is given (the undertaking it names is not
// looked up) and answered as the trail then lists it.
TEST_F(UrCommands, AnAuditEntryIsAnsweredAsTheTrailListsIt) {
    json entry;
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto written = tb::undertakings::insert_ur_audit_log(db.value().conn(), matter_id_, std::string("no-such-row"),
                                                            "update", std::nullopt, std::string("{\"status\":\"draft\"}"));
        ASSERT_TRUE(written.ok()) << written.error().message();
        entry = json::parse(tb::json::to_text(written.value()));
        auto refused = tb::undertakings::insert_ur_audit_log(db.value().conn(), matter_id_, std::nullopt, "delete",
                                                            std::string("line\nbreak"), std::nullopt);
        EXPECT_FALSE(refused.ok());
    }
    EXPECT_EQ(entry["id"].get<std::string>().size(), 36u);
    EXPECT_EQ(ok("ur_list_audit_log", {{"matterId", matter_id_}}), json::array({entry}));
}

// An export is logged with its arguments as given, the manifest unchecked;
// a matter that is not there is refused by the database, nothing logged.
TEST_F(UrCommands, AnExportIsLoggedAsGivenOnlyForAMatterThatIsThere) {
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto logged = tb::undertakings::insert_ur_export(db.value().conn(), matter_id_, "register_pdf",
                                                         "/srv/out/register.pdf", "not json");
        ASSERT_TRUE(logged.ok()) << logged.error().message();
        auto refused = tb::undertakings::insert_ur_export(db.value().conn(), "nope", "register_pdf", "/srv/x.pdf", "{}");
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind(), tb::AppError::Kind::Database);
        EXPECT_NE(refused.error().message().find("FOREIGN KEY"), std::string::npos) << refused.error().message();
    }
    EXPECT_EQ(text("SELECT group_concat(matter_id || '|' || export_type || '|' || file_path || '|' || manifest_json || "
                   "'|' || length(id)) FROM ur_exports"),
              matter_id_ + "|register_pdf|/srv/out/register.pdf|not json|36");
    ASSERT_TRUE(tb::db::parse_rfc3339(text("SELECT created_at FROM ur_exports")).has_value());
}

// The trail lists a matter's rows by their stored times, newest first,
// never another matter's; a stored time that does not read is answered as
// the time of the read.
TEST_F(UrCommands, TheAuditTrailListsItsMattersRowsByTheirStoredTimesNewestFirst) {
    const std::string other = new_matter("Other matter", "KB-2");
    const std::string first = create(undertaking("First"))["id"];
    const std::string second = create(undertaking("Second"))["id"];
    create(undertaking("Theirs", "active", std::nullopt, other));
    exec("UPDATE ur_audit_log SET created_at = '2026-02-01T00:00:00+00:00' WHERE undertaking_id = ?1", first);
    exec("UPDATE ur_audit_log SET created_at = '2026-01-01T00:00:00+00:00' WHERE undertaking_id = ?1", second);
    const auto listed = [&] {
        std::vector<std::string> ids;
        for (const json& e : ok("ur_list_audit_log", {{"matterId", matter_id_}}))
            ids.push_back(e["undertaking_id"].get<std::string>());
        return ids;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{first, second}));

    exec("UPDATE ur_audit_log SET created_at = 'not a time' WHERE undertaking_id = ?1", second);
    const auto read_from = std::chrono::system_clock::now();
    const json trail = ok("ur_list_audit_log", {{"matterId", matter_id_}});
    EXPECT_EQ(listed(), (std::vector<std::string>{second, first})) << "\"not a time\" sorts after any year";
    ASSERT_EQ(trail.size(), 2u);
    const auto read_as = tb::db::parse_rfc3339(trail[0]["created_at"].get<std::string>());
    ASSERT_TRUE(read_as.has_value()) << trail[0]["created_at"];
    EXPECT_GE(*read_as, read_from);
    EXPECT_EQ(trail[1]["created_at"], "2026-02-01T00:00:00Z");
}

// A chase is kept as sent and marks its matter once; the undertaking chased
// stays as it was, with nothing in its audit trail. The log lists its live
// rows newest first, a time that does not read as now.
TEST_F(UrCommands, AChaseIsKeptAsSentListedNewestFirstAndLeavesTheUndertakingAlone) {
    EXPECT_EQ(ok("ur_list_audit_log", {{"matterId", matter_id_}}), json::array());
    json u = undertaking("Discharge of mortgage");
    u["chase_required"] = true;
    const json made = create(u);
    const std::int64_t version = matter_version();
    const json about_register = ok("ur_log_chase", {{"matterId", matter_id_}, {"chaseType", "phone"}});
    EXPECT_EQ(matter_version(), version + 1);
    const json chased = ok("ur_log_chase", {{"matterId", matter_id_},
                                            {"undertakingId", made["id"]},
                                            {"chaseType", "chase"},
                                            {"notes", nullptr},
                                            {"sentTo", "Vendor & Co"},
                                            {"sentAt", "2026-03-01"}});
    EXPECT_EQ(matter_version(), version + 2);
    struct Want {
        const json& entry;
        json undertaking_id, chase_type, sent_to, sent_at;
    };
    for (const Want& w : {Want{about_register, nullptr, "phone", nullptr, nullptr},
                          Want{chased, made["id"], "chase", "Vendor & Co", "2026-03-01"}}) {
        const json& e = w.entry;
        EXPECT_EQ(e["id"].get<std::string>().size(), 36u);
        EXPECT_EQ(e["matter_id"], matter_id_);
        EXPECT_EQ(e["undertaking_id"], w.undertaking_id);
        EXPECT_EQ(e["chase_type"], w.chase_type);
        EXPECT_NULL_MEMBER(e, "notes");
        EXPECT_EQ(e["sent_to"], w.sent_to);
        EXPECT_EQ(e["sent_at"], w.sent_at);
        EXPECT_EQ(e["created_at"].get<std::string>().back(), 'Z');
    }
    EXPECT_EQ(ok("ur_list_chase_log", {{"matterId", matter_id_}}), json::array({chased, about_register}));

    const json after = ok("ur_get_undertaking", {{"undertakingId", made["id"]}});
    EXPECT_EQ(after["chase_required"], true);
    EXPECT_EQ(after["status"], made["status"]);
    EXPECT_EQ(after["updated_at"], made["updated_at"]);
    const json audit = ok("ur_list_audit_log", {{"matterId", matter_id_}});
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0]["action"], "create");

    exec("UPDATE ur_chase_log SET deleted_at = '2026-03-01T12:00:00Z' WHERE id = ?1", chased["id"].get<std::string>());
    exec("UPDATE ur_chase_log SET created_at = 'not a time' WHERE id = ?1", about_register["id"].get<std::string>());
    const auto listed_from = std::chrono::system_clock::now();
    const json left = ok("ur_list_chase_log", {{"matterId", matter_id_}});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["id"], about_register["id"]);
    const auto read_as = tb::db::parse_rfc3339(left[0]["created_at"].get<std::string>());
    ASSERT_TRUE(read_as.has_value());
    EXPECT_GE(*read_as, listed_from);
    EXPECT_EQ(ok("ur_list_chase_log", {{"matterId", "no-such-matter"}}), json::array());
}

// A record sent that does not read is refused before the command runs,
// naming the argument and the command before the reader's words, and
// nothing is written.
TEST_F(UrCommands, ARecordThatDoesNotReadIsRefusedWithNothingWritten) {
    auto edited = [](json v, const std::function<void(json&)>& edit) {
        edit(v);
        return v;
    };
    const json u = undertaking("Keys");
    const json d = detail();
    const struct {
        const char *command, *key;
        json sent;
        std::string error;
    } cases[] = {
        {"ur_create_undertaking", "undertaking", edited(u, [](json& x) { x.erase("created_at"); }),
         "missing field `created_at`"},
        {"ur_create_undertaking", "undertaking",
         edited(u, [](json& x) { x["matterId"] = x["matter_id"]; x.erase("matter_id"); }), "missing field `matter_id`"},
        {"ur_update_undertaking", "undertaking", edited(u, [](json& x) { x["chase_required"] = 1; }),
         "invalid type: integer `1`, expected a boolean"},
        {"ur_save_detail", "detail", edited(d, [](json& x) { x.erase("undertakings"); }),
         "missing field `undertakings`"},
        {"ur_save_detail", "detail", edited(d, [](json& x) { x["meta"]["simple_view"] = nullptr; }),
         "invalid type: null, expected a boolean"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(fail(c.command, {{c.key, c.sent}}),
                  std::string("invalid args `") + c.key + "` for command `" + c.command + "`: " + c.error);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_undertakings") + count("SELECT COUNT(*) FROM ur_matter_meta") +
                  count("SELECT COUNT(*) FROM ur_audit_log"),
              0);
}

// An id the caller chose stays; one already used, or one no longer live,
// is refused with nothing written, and a matter with no undertakings (or no
// such matter) lists none.
TEST_F(UrCommands, AChosenIdStaysAndOneTakenOrGoneIsRefused) {
    json u = undertaking("Keys");
    u["id"] = "ur-keys";
    EXPECT_EQ(create(u)["id"], "ur-keys");
    const std::int64_t version = matter_version();
    EXPECT_EQ(fail("ur_create_undertaking", {{"undertaking", u}}),
              "Database error: UNIQUE constraint failed: ur_undertakings.id");
    ok("ur_delete_undertaking", {{"undertakingId", "ur-keys"}});
    EXPECT_EQ(fail("ur_delete_undertaking", {{"undertakingId", "ur-keys"}}), "Not found: Undertaking not found");
    EXPECT_EQ(matter_version(), version + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_audit_log"), 2);
    EXPECT_EQ(ok("ur_list_for_matter", {{"matterId", matter_id_}}), json::array());
    EXPECT_EQ(ok("ur_list_for_matter", {{"matterId", "no-such-matter"}}), json::array());
}

// An undertaking is made only for a matter that is there: one never made
// and one deleted are refused by name, with nothing written.
TEST_F(UrCommands, ACreateForAMatterThatIsNotThereWritesNothing) {
    const std::string closed = new_matter("Closed", "M-3");
    exec("UPDATE matters SET deleted_at = '2026-02-01T00:00:00Z' WHERE id = ?1", closed);
    for (const std::string& matter : {std::string("no-such-matter"), closed}) {
        EXPECT_EQ(fail("ur_create_undertaking", {{"undertaking", undertaking("Keys", "active", "2026-03-08", matter)}}),
                  "Not found: Matter not found: " + matter);
        EXPECT_EQ(fail("ur_apply_template", {{"matterId", matter}, {"templateId", "seed_rates_clearance"}}),
                  "Not found: Matter not found: " + matter);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_undertakings") + count("SELECT COUNT(*) FROM ur_audit_log"), 0);
}

// Whoever the page names, the audit credits the profile signed in: a
// request cannot put a change down to a colleague.
TEST_F(UrCommands, TheAuditNamesTheProfileSignedInNotTheOneARequestClaims) {
    tb::session::sign_in_profile(*state_, "profile-master");
    json made = ok("ur_create_undertaking", {{"undertaking", undertaking("Keys")}, {"actorProfileId", "someone-else"}});
    made["status"] = "fulfilled";
    ok("ur_update_undertaking", {{"undertaking", made}, {"actorProfileId", "someone-else"}});
    ok("ur_apply_template",
       {{"matterId", matter_id_}, {"templateId", "seed_vacant_possession"}, {"actorProfileId", "someone-else"}});
    ok("ur_delete_undertaking", {{"undertakingId", made["id"]}, {"actorProfileId", "someone-else"}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_audit_log"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_audit_log WHERE actor_profile_id IS NOT 'profile-master'"), 0);
    // With nobody signed in (the command line) the claim cannot be checked,
    // so the change is credited to no one.
    tb::session::sign_out(*state_);
    ok("ur_create_undertaking", {{"undertaking", undertaking("Deeds")}, {"actorProfileId", "someone-else"}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_audit_log WHERE actor_profile_id IS NULL"), 1);
}

TEST_F(UrCommands, AnUpdateChangesOnlyALiveRowOfTheSameMatter) {
    json made = create(undertaking("Keys"));
    const std::string other = new_matter("Other matter", "KB-2");
    json moved = made;
    moved["matter_id"] = other;
    EXPECT_NE(fail("ur_update_undertaking", {{"undertaking", moved}}).find("belongs to another matter"),
              std::string::npos);
    EXPECT_EQ(text("SELECT matter_id FROM ur_undertakings WHERE id = '" + made["id"].get<std::string>() + "'"),
              matter_id_);
    ok("ur_delete_undertaking", {{"undertakingId", made["id"]}});
    made["title"] = "Back from the dead";
    EXPECT_EQ(fail("ur_update_undertaking", {{"undertaking", made}}), "Not found: Undertaking not found");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_undertakings WHERE title = 'Back from the dead'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_audit_log WHERE action = 'update'"), 0);
}

// Every field the page sends is stored as sent, by a create and again by an
// update that changes each one; only the two times are the program's own.
TEST_F(UrCommands, EachFieldIsStoredAsSentByACreateAndByAnUpdate) {
    const json first = {{"reference_code", "UT-1"},      {"title", "Keys"},
                        {"description", "<p>Keys</p>"},  {"category", "completion"},
                        {"direction", "received"},       {"counterparty", "Byrne & Co"},
                        {"status", "pending_fulfilment"}, {"priority", "high"},
                        {"risk_level", "critical"},      {"due_date", "2026-03-20"},
                        {"reminder_date", "2026-03-17"}, {"fulfilled_date", "2026-03-21"},
                        {"breach_date", "2026-03-22"},   {"template_key", "keys"},
                        {"source_tool", "template"},     {"source_ref", "seed_keys"},
                        {"notes", "Chased by phone"},    {"chase_required", true},
                        {"sort_order", 4}};
    const json second = {{"reference_code", nullptr},   {"title", "Deeds"},
                         {"description", ""},           {"category", "title"},
                         {"direction", "given"},        {"counterparty", "Walsh Solicitors"},
                         {"status", "waived"},          {"priority", "low"},
                         {"risk_level", "low"},         {"due_date", "TBC"},
                         {"reminder_date", nullptr},    {"fulfilled_date", "2026-04-01"},
                         {"breach_date", nullptr},      {"template_key", "deeds"},
                         {"source_tool", "manual"},     {"source_ref", nullptr},
                         {"notes", "Sent by post"},     {"chase_required", false},
                         {"sort_order", -1}};
    json sent = undertaking("x");
    sent.update(first);
    const json made = create(sent);
    for (const auto& [key, value] : first.items()) EXPECT_EQ(made[key], value) << "create: " << key;
    json changed = made;
    changed.update(second);
    const json stored = ok("ur_update_undertaking", {{"undertaking", changed}});
    for (const auto& [key, value] : second.items()) EXPECT_EQ(stored[key], value) << "update: " << key;
    EXPECT_EQ(stored["created_at"], made["created_at"]);
    EXPECT_EQ(ok("ur_get_undertaking", {{"undertakingId", made["id"]}}), stored);
}

// An update is stamped now and leaves the row's creation time; each change
// marks the matter once and leaves the diary with one automatic deadline
// for each due or reminder date of the matter's live undertakings.
TEST_F(UrCommands, EachChangeMarksTheMatterOnceAndLeavesTheDiaryWithTheLiveUndertakingsDates) {
    const auto sorted = [](std::vector<std::string> keys) {
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    const auto diary_keys = [&] {
        std::vector<std::string> keys;
        for (const json& d : ok("dd_list_for_matter", {{"matterId", matter_id_}}))
            if (d["source_key"].is_string()) keys.push_back(d["source_key"]);
        return sorted(keys);
    };
    const json due = create(undertaking("Keys", "active", "2026-03-20"));
    json reminded = undertaking("Deeds", "draft");
    reminded["reminder_date"] = "2026-03-10";
    reminded = create(reminded);
    json undated = create(undertaking("Rates", "draft"));
    const std::string k = due["id"], r = reminded["id"], u = undated["id"];
    EXPECT_EQ(diary_keys(), sorted({"ur:due:" + k, "ur:reminder:" + r}));

    const std::string old_time = "2026-01-05T09:00:00Z";
    exec("UPDATE ur_undertakings SET created_at = ?1, updated_at = ?1 WHERE id = ?2", old_time, u);
    const auto row_version = [&] { return count("SELECT sync_version FROM ur_undertakings WHERE id = '" + u + "'"); };
    const std::int64_t row_before = row_version();
    const std::int64_t matter_before = matter_version();
    undated["due_date"] = "2026-03-25";
    undated["created_at"] = "2019-06-01T09:00:00Z";
    const json changed = ok("ur_update_undertaking", {{"undertaking", undated}});
    EXPECT_EQ(changed["created_at"], old_time);
    EXPECT_NE(changed["updated_at"], old_time);
    EXPECT_EQ(row_version(), row_before + 1);
    EXPECT_EQ(matter_version(), matter_before + 1);
    EXPECT_EQ(diary_keys(), sorted({"ur:due:" + k, "ur:due:" + u, "ur:reminder:" + r}));

    ok("ur_delete_undertaking", {{"undertakingId", k}});
    EXPECT_EQ(matter_version(), matter_before + 2);
    EXPECT_EQ(diary_keys(), sorted({"ur:due:" + u, "ur:reminder:" + r}));
}

// The hub's address that the document holds apart from letter case and the
// spaces around it is no change: the open stores nothing.
TEST_F(UrCommands, AnAddressTheDocumentHoldsApartFromCaseAndSpacesIsNotCopiedOrWritten) {
    ok("update_matter", {{"input",
                          {{"id", matter_id_},
                           {"case_profile", {{"folios", json::array()}, {"property_address", "3 Pier Rd"}}}}}});
    json d = detail();
    ASSERT_EQ(d["property"]["address"], "3 Pier Rd");
    d["property"]["address"] = "  3 PIER RD ";
    ok("ur_save_detail", {{"detail", d}});
    const auto stored = [&] {
        return text("SELECT sync_version || '|' || updated_at FROM ur_matter_meta WHERE matter_id = '" + matter_id_ +
                    "'");
    };
    const std::string before = stored();
    EXPECT_EQ(detail()["property"]["address"], "  3 PIER RD ");
    EXPECT_EQ(stored(), before);
}

// The party names a register holds are its own: an open fills a list from
// the hub only while it is empty, and leaves the names the sample brought or
// the user typed, and the stored row with them, as they were.
TEST_F(UrCommands, AnOpenFillsOnlyEmptyPartyListsAndKeepsTheNamesHeld) {
    struct Case {
        const char* what;
        std::optional<std::string> role;
        std::function<void(const std::string&)> hold;  // what the register holds before the open
        json vendors, purchasers;                       // after the open, answered and stored
        bool stored_again;
    };
    const auto typed = [this](json vendors, json purchasers) {
        return [this, vendors, purchasers](const std::string& id) {
            json d = detail(id);
            d["parties"]["vendor_names"] = vendors;
            d["parties"]["purchaser_names"] = purchasers;
            ok("ur_save_detail", {{"detail", d}});
        };
    };
    const Case cases[] = {
        {"the sample's names", std::nullopt,
         [this](const std::string& id) { ok("ur_load_sample_data", {{"matterId", id}}); },
         json::array({"Robin & Alex Hale"}), json::array({"Dana Whitfield"}), false},
        {"names typed on a purchase", std::nullopt,
         typed(json::array({"Typed Seller"}), json::array({"Typed Buyer", "Second"})), json::array({"Typed Seller"}),
         json::array({"Typed Buyer", "Second"}), false},
        {"names typed on a sale", "vendor", typed(json::array({"Typed Seller"}), json::array({"Typed Buyer"})),
         json::array({"Typed Seller"}), json::array({"Typed Buyer"}), false},
        {"empty lists on a purchase", std::nullopt, typed(json::array(), json::array()),
         json::array({"Vera Vendor"}), json::array({"Ann Byrne"}), true},
        {"empty lists on a sale", "vendor", typed(json::array(), json::array()), json::array({"Ann Byrne"}),
         json::array(), true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string k = std::to_string(++n);
        const std::string id = new_matter("Names " + k, "KB-N" + k);
        ok("update_matter", {{"input",
                              {{"id", id},
                               {"client_name", "Ann Byrne"},
                               {"case_profile",
                                {{"folios", json::array()},
                                 {"vendor_name", "Vera Vendor"},
                                 {"transaction_role", c.role ? json(*c.role) : json(nullptr)}}}}}});
        c.hold(id);
        const auto row = [&] {
            return text("SELECT sync_version || '|' || updated_at || '|' || json_extract(data_json, "
                        "'$.parties.vendor_names') || json_extract(data_json, '$.parties.purchaser_names') FROM "
                        "ur_matter_meta WHERE matter_id = '" + id + "'");
        };
        const std::string before = row();
        json d = detail(id);
        EXPECT_EQ(d["parties"]["vendor_names"], c.vendors);
        EXPECT_EQ(d["parties"]["purchaser_names"], c.purchasers);
        const std::string after = row();
        EXPECT_NE(after.find(c.vendors.dump() + c.purchasers.dump()), std::string::npos) << after;
        if (c.stored_again) EXPECT_NE(after, before);
        else EXPECT_EQ(after, before);
    }
}

// One undertaking's evaluation and the register's, as the commands answer
// them on the stored rows (today is held at 1 March 2026).
TEST_F(UrCommands, TheEvaluationsOfAnUndertakingAndOfTheRegisterAreAnsweredFromTheStoredRows) {
    static_assert(std::is_same_v<tb::undertakings::UrEvaluation, tb::undertakings::UrReadiness>,
                  "the register's evaluation is the scored view of the whole matter");
    json keys = create(undertaking("Keys", "active", "2026-02-28"));
    json deeds = undertaking("Deeds", "fulfilled", "2026-03-03");
    deeds["chase_required"] = true;
    deeds["sort_order"] = 1;
    deeds = create(deeds);

    json e = ok("ur_evaluate_undertaking", {{"undertakingId", keys["id"]}});
    EXPECT_EQ(e["undertaking_id"], keys["id"]);
    EXPECT_EQ(e["status"], "active");
    EXPECT_EQ(e["is_overdue"], true);
    EXPECT_EQ(e["days_until_due"], -1);
    EXPECT_EQ(e["chase_recommended"], true);
    ASSERT_EQ(e["warnings"].size(), 1u);
    EXPECT_EQ(e["warnings"][0]["code"], "overdue");
    EXPECT_EQ(e["warnings"][0]["severity"], "critical");
    EXPECT_EQ(e["warnings"][0]["message"], "'Keys' is overdue.");

    e = ok("ur_evaluate_undertaking", {{"undertakingId", deeds["id"]}});
    EXPECT_EQ(e["is_overdue"], false);
    EXPECT_EQ(e["days_until_due"], 2);
    EXPECT_EQ(e["chase_recommended"], true);
    ASSERT_EQ(e["warnings"].size(), 1u);
    EXPECT_EQ(e["warnings"][0]["message"], "'Deeds' is due within 2 day(s).");

    json r = ok("ur_evaluate", {{"matterId", matter_id_}});
    EXPECT_EQ(r["progress"], json({{"total", 2}, {"active", 1}, {"fulfilled", 1}, {"overdue", 1}, {"breached", 0},
                                   {"pct_complete", 50.0}}));
    EXPECT_EQ(r["readiness_pct"], 35.0);  // 50, less 10 for no address, less 5 for the one overdue
    EXPECT_EQ(r["suggest_full_mode"], false);
    ASSERT_EQ(r["action_required"].size(), 2u);
    EXPECT_EQ(r["action_required"][0]["message"], "Undertaking is overdue \xE2\x80\x94 chase or update status.");
    EXPECT_EQ(r["action_required"][0]["severity"], "critical");
    EXPECT_EQ(r["action_required"][1]["message"], "Chase flagged for this undertaking.");
    EXPECT_EQ(r["action_required"][1]["due_date"], "2026-03-03");
    std::vector<std::string> codes;
    for (const json& w : r["warnings"]) codes.push_back(w["code"]);
    EXPECT_EQ(codes, (std::vector<std::string>{"missing_property", "overdue", "due_soon"}));

    ok("ur_delete_undertaking", {{"undertakingId", keys["id"]}});
    EXPECT_EQ(fail("ur_evaluate_undertaking", {{"undertakingId", keys["id"]}}), "Not found: Undertaking not found");
    EXPECT_EQ(ok("ur_evaluate", {{"matterId", matter_id_}})["progress"]["overdue"], 0);
}

// Stored rows read by the register's own rules: the listing's order, texts
// outside the known names, flags and times, and values no reader takes.
TEST_F(UrCommands, StoredRowsReadByTheirOwnRules) {
    const auto id_of = [&](const char* title) { return create(undertaking(title))["id"].get<std::string>(); };
    const std::string a = id_of("A"), b = id_of("B"), c = id_of("C");
    exec("UPDATE ur_undertakings SET sort_order = 2 WHERE id = ?1", a);
    exec("UPDATE ur_undertakings SET created_at = '2026-02-02T00:00:00Z' WHERE id = ?1", b);
    exec("UPDATE ur_undertakings SET created_at = '2026-01-01T00:00:00Z' WHERE id = ?1", c);
    ok("ur_delete_undertaking", {{"undertakingId", id_of("Gone")}});
    std::vector<std::string> titles;
    for (const json& u : ok("ur_list_for_matter", {{"matterId", matter_id_}})) titles.push_back(u["title"].get<std::string>());
    EXPECT_EQ(titles, (std::vector<std::string>{"C", "B", "A"}));

    // A time that does not read is the time of the read.
    const auto recent = [](const json& time) {
        auto t = tb::db::parse_rfc3339(time.get<std::string>());
        return t && *t > std::chrono::system_clock::now() - std::chrono::minutes(5);
    };
    exec("UPDATE ur_undertakings SET status = 'Active', priority = 'urgent', risk_level = 'severe', "
         "direction = 'GIVEN', chase_required = 2, created_at = 'garbage' WHERE id = ?1",
         a);
    json u = ok("ur_get_undertaking", {{"undertakingId", a}});
    EXPECT_EQ(u["status"], "draft");
    EXPECT_EQ(u["priority"], "normal");
    EXPECT_EQ(u["risk_level"], "medium");
    EXPECT_EQ(u["direction"], "received");
    EXPECT_EQ(u["chase_required"], true);
    EXPECT_TRUE(recent(u["created_at"])) << u["created_at"];

    for (const char* bad : {"chase_required = 4294967296", "chase_required = 'yes'"}) {
        exec(std::string("UPDATE ur_undertakings SET ") + bad + " WHERE id = ?1", a);
        EXPECT_NE(fail("ur_get_undertaking", {{"undertakingId", a}}), "") << bad;
        EXPECT_NE(fail("ur_list_for_matter", {{"matterId", matter_id_}}), "") << bad;
        exec("UPDATE ur_undertakings SET chase_required = 1, sort_order = 2 WHERE id = ?1", a);
    }
    // A position past 32 bits is only a place in the list: it reads as the
    // nearest one, and the matter's list still stands.
    exec("UPDATE ur_undertakings SET sort_order = -2147483649 WHERE id = ?1", a);
    EXPECT_EQ(ok("ur_get_undertaking", {{"undertakingId", a}})["sort_order"], -2147483648LL);
    EXPECT_EQ(ok("ur_list_for_matter", {{"matterId", matter_id_}})[0]["id"], a);
    exec("UPDATE ur_undertakings SET sort_order = 2 WHERE id = ?1", a);

    exec("UPDATE ur_settings SET default_mode = 'FULL', restrict_register_by_profile = 2, export_folder_path = NULL, "
         "updated_at = 'garbage'");
    json s = ok("ur_get_settings");
    EXPECT_EQ(s["default_mode"], "quick");
    EXPECT_EQ(s["restrict_register_by_profile"], true);
    EXPECT_NULL_MEMBER(s, "export_folder_path");
    EXPECT_TRUE(recent(s["updated_at"])) << s["updated_at"];

    // The document answers with its row's own times: one kept with an offset
    // in UTC, one that does not read as the time of the read.
    ok("ur_save_detail", {{"detail", detail()}});
    exec("UPDATE ur_matter_meta SET created_at = '2026-02-01T10:00:00.5+01:00', updated_at = 'garbage'");
    const json doc = detail();
    EXPECT_EQ(doc["created_at"], "2026-02-01T09:00:00.500Z");
    EXPECT_TRUE(recent(doc["updated_at"])) << doc["updated_at"];

    // A template's direction and risk read by the same rules as an undertaking's.
    const struct {
        const char *direction, *risk, *read_direction, *read_risk;
    } template_columns[] = {
        {"given", "critical", "given", "critical"},
        {"Given", "normal", "received", "medium"},
        {"", "", "received", "medium"},
        {"pending", "Low", "received", "medium"},
    };
    for (const auto& c : template_columns) {
        exec("UPDATE ur_templates SET direction = ?1, risk_level = ?2 WHERE id = 'seed_vacant_possession'", c.direction,
             c.risk);
        json listed = ok("ur_list_templates");
        const auto it = std::find_if(listed.begin(), listed.end(),
                                     [](const json& t) { return t["id"] == "seed_vacant_possession"; });
        ASSERT_NE(it, listed.end());
        EXPECT_EQ((*it)["direction"], c.read_direction) << c.direction;
        EXPECT_EQ((*it)["risk_level"], c.read_risk) << c.risk;
    }

    // Any flag but 0 marks a template the firm's own cannot remove; times that
    // do not read are the time of the read.
    exec("UPDATE ur_templates SET is_system = 2, created_at = 'garbage', updated_at = '' WHERE id = "
         "'seed_vacant_possession'");
    ok("ur_delete_template", {{"templateId", "seed_vacant_possession"}});
    const json kept = ok("ur_list_templates").at(0);
    EXPECT_EQ(kept["id"], "seed_vacant_possession");
    EXPECT_EQ(kept["is_system"], true);
    EXPECT_TRUE(recent(kept["created_at"])) << kept["created_at"];
    EXPECT_TRUE(recent(kept["updated_at"])) << kept["updated_at"];

    // A due-day count beyond 32 bits is refused, never taken as the days it
    // wraps to (4294967303 is 7 cut to 32 bits).
    exec("UPDATE ur_templates SET default_due_days = 4294967303 WHERE id = 'seed_rates_clearance'");
    EXPECT_NE(fail("ur_list_templates"), "");
    EXPECT_NE(fail("ur_apply_template", {{"matterId", matter_id_}, {"templateId", "seed_rates_clearance"}}), "");
    exec("UPDATE ur_templates SET default_due_days = 7 WHERE id = 'seed_rates_clearance'");

    const json version = ok("ur_save_version", {{"matterId", matter_id_}, {"label", "Before exchange"}});
    exec("UPDATE ur_versions SET created_at = 'garbage' WHERE id = ?1", version["id"].get<std::string>());
    const json versions = ok("ur_list_versions", {{"matterId", matter_id_}});
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0]["label"], "Before exchange");
    EXPECT_TRUE(recent(versions[0]["created_at"])) << versions[0]["created_at"];

    exec("UPDATE ur_settings SET restrict_register_by_profile = 4294967296");
    EXPECT_NE(fail("ur_get_settings"), "");
}

// A save stores the ten values as sent, stamped now, the row's version
// raised; a record that does not read writes nothing. The application's
// export folder does not follow the register's own.
TEST_F(UrCommands, TheSettingsSaveStoresWhatWasSentAndRefusesWhatDoesNotRead) {
    state_->set_session(tb::Session{"profile-master", true});  // the saves below also switch the restriction
    const std::string exports_before = ok("ur_get_default_exports_path").get<std::string>();
    cloud_sync_on();
    const json stored = ok("ur_get_settings");
    const struct {
        const char* name;
        json folder;  // null: the key left out
        const char* column;
    } folders[] = {
        {"absent", nullptr, "NULL"},
        {"null", json::object({{"export_folder_path", nullptr}}), "NULL"},
        {"empty", json::object({{"export_folder_path", ""}}), "''"},
    };
    auto version = count("SELECT sync_version FROM ur_settings");
    for (const auto& f : folders) {
        SCOPED_TRACE(f.name);
        json s = stored;
        s.erase("export_folder_path");
        if (!f.folder.is_null()) s.update(f.folder);
        s["updated_at"] = "2001-01-01T00:00:00Z";
        s["default_mode"] = "full";
        s["restrict_register_by_profile"] = false;
        s["unknown_key"] = "ignored";
        const json saved = ok("ur_save_settings", {{"settings", s}});
        EXPECT_EQ(saved["export_folder_path"], f.folder.is_null() ? json(nullptr) : f.folder["export_folder_path"]);
        EXPECT_EQ(text("SELECT quote(export_folder_path) FROM ur_settings"), f.column);
        EXPECT_GT(saved["updated_at"].get<std::string>(), "2001-01-01T00:00:00Z");
        EXPECT_EQ(saved["default_mode"], "full");
        EXPECT_EQ(saved["restrict_register_by_profile"], false);
        EXPECT_FALSE(saved.contains("unknown_key"));
        EXPECT_EQ(count("SELECT sync_version FROM ur_settings"), ++version);
    }
    // The register's settings go neither to the vault nor to the outbox.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), 0);

    const std::string own = (outside_.path() / "Register").string();
    json with_folder = stored;
    with_folder["export_folder_path"] = own;
    ok("ur_save_settings", {{"settings", with_folder}});
    EXPECT_EQ(ok("ur_get_default_exports_path").get<std::string>(), exports_before);

    const std::string before = text("SELECT default_mode || sync_version || updated_at FROM ur_settings");
    auto with = [&](const char* key, const json& value) {
        json s = stored;
        if (value.is_discarded()) s.erase(key); else s[key] = value;
        return s;
    };
    const struct {
        const char* name;
        json settings;
        const char* reason;
    } refused[] = {
        {"capital mode", with("default_mode", "Full"), "unknown variant `Full`"},
        {"no time", with("updated_at", json(json::value_t::discarded)), "missing field `updated_at`"},
        {"text flag", with("restrict_register_by_profile", "yes"), "invalid type"},
    };
    for (const auto& r : refused) {
        const std::string message = fail("ur_save_settings", {{"settings", r.settings}});
        EXPECT_EQ(message.rfind("invalid args `settings` for command `ur_save_settings`: ", 0), 0u) << r.name << message;
        EXPECT_NE(message.find(r.reason), std::string::npos) << r.name << message;
    }
    EXPECT_EQ(text("SELECT default_mode || sync_version || updated_at FROM ur_settings"), before);
}

// With the settings row gone, the first save makes it again from the ten
// values sent, stamped now, at its first version.
TEST_F(UrCommands, ASaveWithNoSettingsRowStoredMakesItFromTheValuesSent) {
    state_->set_session(tb::Session{"profile-master", true});
    json s = ok("ur_get_settings");
    exec("DELETE FROM ur_settings");
    // With no row the read answers the built-in defaults and stores nothing.
    json unsaved = ok("ur_get_settings");
    unsaved["updated_at"] = s["updated_at"];
    EXPECT_EQ(unsaved, s);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_settings"), 0);
    s["default_mode"] = "full";
    s["restrict_register_by_profile"] = false;
    s["disclaimer_text"] = "Ours";
    s["cover_letter_template"] = "Enclosed, {{date}}";
    s["export_folder_path"] = "";
    s["updated_at"] = "2001-01-01T00:00:00Z";
    const json saved = ok("ur_save_settings", {{"settings", s}});
    EXPECT_EQ(text("SELECT id || '/' || default_mode || '/' || restrict_register_by_profile || '/' || disclaimer_text || "
                   "'/' || cover_letter_template || '/' || quote(export_folder_path) || '/' || sync_version FROM "
                   "ur_settings"),
              "default/full/0/Ours/Enclosed, {{date}}/''/1");
    EXPECT_GT(saved["updated_at"].get<std::string>(), "2001-01-01T00:00:00Z");
    json sent = s;
    sent["updated_at"] = saved["updated_at"];
    EXPECT_EQ(saved, sent);
    EXPECT_EQ(ok("ur_get_settings"), saved);
}

// The restriction decides whose undertakings a solicitor sees: only the
// master lifts or sets it; any other change a solicitor saves goes through.
TEST_F(UrCommands, OnlyTheMasterLiftsOrSetsTheRegistersRestriction) {
    const std::string solicitor = text("SELECT id FROM profiles WHERE is_master = 0 ORDER BY id LIMIT 1");
    const std::string refused =
        "Validation error: Master access is required to change \"Restrict register by profile\". Sign in as Master.";
    json s = ok("ur_get_settings");
    state_->set_session(tb::Session{solicitor, false});
    s["disclaimer_text"] = "Ours";
    EXPECT_EQ(ok("ur_save_settings", {{"settings", s}})["disclaimer_text"], "Ours");
    const std::string row = "SELECT restrict_register_by_profile || disclaimer_text || sync_version FROM ur_settings";
    const std::string before = text(row);
    s["restrict_register_by_profile"] = false;
    s["disclaimer_text"] = "Lifted";
    for (const tb::Session& who : {tb::Session{solicitor, false}, tb::Session{}}) {
        state_->set_session(who);
        EXPECT_EQ(fail("ur_save_settings", {{"settings", s}}), refused);
        EXPECT_EQ(text(row), before) << "nothing written";
    }
    state_->set_session(tb::Session{"profile-master", true});
    EXPECT_EQ(ok("ur_save_settings", {{"settings", s}})["restrict_register_by_profile"], false);
    state_->set_session(tb::Session{solicitor, false});
    s["restrict_register_by_profile"] = true;
    EXPECT_EQ(fail("ur_save_settings", {{"settings", s}}), refused);
    EXPECT_EQ(ok("ur_get_settings")["restrict_register_by_profile"], false);
}

TEST_F(UrCommands, TheDocumentRowIsMadeByTheFirstSaveAndItsCopyCountsTheUndertakingsSent) {
    const json u = create(undertaking("Keys"));
    // A matter's new document is in quick mode whatever the settings' default.
    exec("UPDATE ur_settings SET default_mode = 'full'");
    const json fresh = detail();
    EXPECT_EQ(fresh["schema_version"], 1);
    EXPECT_EQ(fresh["meta"]["catalog_version"], "2026.1");
    EXPECT_EQ(fresh["meta"]["mode"], "quick");
    EXPECT_EQ(fresh["meta"]["status"], "draft");
    EXPECT_EQ(fresh["property"]["address"], "");
    EXPECT_EQ(fresh["created_at"], fresh["updated_at"]);
    EXPECT_EQ(fresh["undertakings"].size(), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_matter_meta"), 0);

    // The undertakings sent are neither written nor kept, an edited copy of
    // the stored one included; the copy counts them.
    json sent = fresh;
    json edited = u;
    edited["title"] = "Vacant possession";
    edited["status"] = "breached";
    sent["undertakings"] = json::array({u, u, edited});
    EXPECT_EQ(ok("ur_save_detail", {{"detail", sent}})["undertakings"], json::array({u}));
    EXPECT_EQ(ok("ur_get_undertaking", {{"undertakingId", u["id"]}}), u);
    const auto row = [&](const char* col) {
        return text(std::string("SELECT ") + col + " FROM ur_matter_meta WHERE matter_id = '" + matter_id_ + "'");
    };
    EXPECT_EQ(row("sync_version"), "1");
    EXPECT_EQ(row("created_at"), row("updated_at"));
    const std::string first_created = row("created_at");
    EXPECT_EQ(text("SELECT json_extract(data_json, '$.undertakings_count') FROM matter_tool_data WHERE tool_id = "
                   "'undertakings-register' AND matter_id = '" + matter_id_ + "'"),
              "3");
    // The copy other tools read is a free JSON value: its keys, and the meta
    // block's, in ascending order.
    const std::string copy = text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'undertakings-register' AND "
                                  "matter_id = '" + matter_id_ + "'");
    EXPECT_EQ(copy.rfind(R"({"meta":{"catalog_version":"2026.1","deadlines":{)", 0), 0u) << copy;
    std::size_t at = 0;
    for (const char* next : {R"(,"mode":"quick","notes":null,"simple_view":false,"status":"draft"},"parties":{)",
                             R"(},"property":{)", R"(},"schema_version":1,"undertakings_count":3})"}) {
        at = copy.find(next, at);
        ASSERT_NE(at, std::string::npos) << next << " in order in " << copy;
    }
    std::vector<std::string> keys;
    // Held by name: a range-for keeps only what `items()` answers, not the
    // parsed value it points into.
    const json stored = json::parse(row("data_json"));
    for (const auto& [k, v] : stored.items()) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"meta", "parties", "property", "schema_version"}));
    EXPECT_EQ(row("data_json").rfind("{\"schema_version\":1,\"meta\":", 0), 0u) << row("data_json");

    // The times sent are not the row's; the format number is kept as sent.
    sent["created_at"] = "2019-06-01T09:00:00Z";
    sent["schema_version"] = 7;
    const json answered = ok("ur_save_detail", {{"detail", sent}});
    EXPECT_EQ(row("sync_version"), "2");
    EXPECT_EQ(row("created_at"), first_created);
    EXPECT_NE(answered["created_at"], "2019-06-01T09:00:00Z");
    ASSERT_TRUE(tb::db::parse_rfc3339(first_created).has_value()) << first_created;
    EXPECT_EQ(tb::db::parse_rfc3339(answered["created_at"].get<std::string>()), tb::db::parse_rfc3339(first_created));
    EXPECT_EQ(answered["schema_version"], 7);
    EXPECT_EQ(detail()["schema_version"], 7);
    sent["schema_version"] = 1;

    // An empty list reads and saves; the stored undertaking stays and is
    // answered, and the copy counts none.
    sent["undertakings"] = json::array();
    EXPECT_EQ(ok("ur_save_detail", {{"detail", sent}})["undertakings"],
              json::array({ok("ur_get_undertaking", {{"undertakingId", u["id"]}})}));
    EXPECT_EQ(text("SELECT json_extract(data_json, '$.undertakings_count') FROM matter_tool_data WHERE tool_id = "
                   "'undertakings-register' AND matter_id = '" + matter_id_ + "'"),
              "0");

    // A stored block that does not read fails the whole document, told with
    // its place in the stored text.
    exec("UPDATE ur_matter_meta SET data_json = json_set(data_json, '$.property.folios', json('[\"DN1\",null]'))");
    const std::string unread = fail("ur_get_detail", {{"matterId", matter_id_}});
    EXPECT_EQ(unread.rfind("A saved record could not be read: invalid type: null, expected a string at line 1 column ", 0),
              0u)
        << unread;
    exec("UPDATE ur_matter_meta SET data_json = '{}'");
    EXPECT_NE(fail("ur_get_detail", {{"matterId", matter_id_}}).find("missing field `schema_version`"), std::string::npos);
    // A matter never made and one in the bin are refused by name, load and
    // save alike, with neither the document row nor its copy written.
    const std::string binned = new_matter("Binned", "KB-0002");
    exec("UPDATE matters SET deleted_at = '2026-02-01T00:00:00Z' WHERE id = ?1", binned);
    for (const std::string& matter : {std::string("nope"), binned}) {
        sent["matter_id"] = matter;
        EXPECT_EQ(fail("ur_save_detail", {{"detail", sent}}), "Not found: Matter not found: " + matter);
        EXPECT_EQ(fail("ur_get_detail", {{"matterId", matter}}), "Not found: Matter not found: " + matter);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_matter_meta"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE tool_id = 'undertakings-register'"), 1);
}

// A matter's document row once put in the bin is taken back by the next
// save, never answered as a clash with the row it finds: one row, live,
// holding what was saved.
TEST_F(UrCommands, ASaveOverADocumentRowInTheBinTakesThatRowBack) {
    json d = detail();
    d["property"]["address"] = "4 Strand Rd";
    ok("ur_save_detail", {{"detail", d}});
    exec("UPDATE ur_matter_meta SET deleted_at = '2026-02-01T00:00:00Z' WHERE matter_id = ?1", matter_id_);
    json fresh = detail();
    EXPECT_EQ(fresh["property"]["address"], "") << "a document in the bin is not read";
    fresh["property"]["address"] = "9 Quay St";
    EXPECT_EQ(ok("ur_save_detail", {{"detail", fresh}})["property"]["address"], "9 Quay St");
    EXPECT_EQ(text("SELECT COUNT(*) || '|' || quote(deleted_at) || '|' || sync_version FROM ur_matter_meta WHERE "
                   "matter_id = '" + matter_id_ + "'"),
              "1|NULL|2");
    EXPECT_EQ(detail()["property"]["address"], "9 Quay St");
}

TEST_F(UrCommands, AFailedDiarySyncUndoesTheWrite) {
    int calls = 0;
    tb::deadline_sync::set_synchroniser([&](tb::db::Connection&, std::string_view) -> tb::Result<void> {
        ++calls;
        return tb::AppError::database("diary unavailable");
    });
    const auto before = matter_version();
    EXPECT_EQ(fail("ur_create_undertaking", {{"undertaking", undertaking("Keys")}}), "Database error: diary unavailable");
    EXPECT_EQ(fail("ur_apply_template", {{"matterId", matter_id_}, {"templateId", "seed_rates_clearance"}}),
              "Database error: diary unavailable");
    EXPECT_EQ(fail("ur_load_sample_data", {{"matterId", matter_id_}}), "Database error: diary unavailable");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_undertakings"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_audit_log"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_matter_meta"), 0);
    EXPECT_EQ(matter_version(), before);
}

TEST_F(UrCommands, ATemplateAppliedOnTheFirstOfMarch) {
    json u = ok("ur_apply_template", {{"matterId", matter_id_}, {"templateId", "seed_rates_clearance"}});
    EXPECT_EQ(u["due_date"], "2026-03-08");
    EXPECT_EQ(u["reminder_date"], "2026-03-05");
    EXPECT_EQ(u["status"], "active");
    EXPECT_EQ(u["source_tool"], "template");
    EXPECT_EQ(u["source_ref"], "seed_rates_clearance");
    EXPECT_EQ(fail("ur_apply_template", {{"matterId", matter_id_}, {"templateId", "nope"}}), "Not found: Template not found");
    // A system template is not deleted, and the flag is the record's: saved
    // as a user template it can be; a huge due-day count is refused when
    // applied, not overflowed.
    json t = ok("ur_list_templates")[0];
    t["default_due_days"] = 2147483647;
    EXPECT_EQ(ok("ur_upsert_template", {{"template", t}})["is_system"], true);
    ok("ur_delete_template", {{"templateId", t["id"]}});
    EXPECT_EQ(ok("ur_list_templates").size(), 12u);
    EXPECT_NE(fail("ur_apply_template", {{"matterId", matter_id_}, {"templateId", t["id"]}}).find("Validation error"),
              std::string::npos);
    t["is_system"] = false;
    EXPECT_EQ(ok("ur_upsert_template", {{"template", t}})["is_system"], false);
    ok("ur_delete_template", {{"templateId", t["id"]}});
    EXPECT_EQ(ok("ur_list_templates").size(), 11u);
}

// A matter id that names no matter, answered by each command in its own
// words with nothing written; an apply takes the template's direction
// whatever direction is sent beside it; removing a template no row holds
// answers null.
TEST_F(UrCommands, TheTemplateAndContextCommandsAnswerAMatterThatIsNotThere) {
    const struct {
        const char* command;
        json args;
        const char* expect;
    } cases[] = {
        {"ur_get_matter_context", {{"matterId", "nope"}}, "Not found: Matter not found: nope"},
        {"ur_apply_template", {{"matterId", "nope"}, {"templateId", "seed_rates_clearance"}},
         "Not found: Matter not found: nope"},
        {"ur_import_cfs_context", {{"matterId", "nope"}}, "Not found: No Contract for Sale data found for this matter"},
        {"ur_import_rot_context", {{"matterId", "nope"}},
         "Not found: No Requisitions on Title data found for this matter"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail(c.command, c.args), c.expect) << c.command;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_undertakings"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_audit_log"), 0);

    const json u = ok("ur_apply_template",
                      {{"matterId", matter_id_}, {"templateId", "seed_rates_clearance"}, {"direction", "given"}});
    EXPECT_EQ(u["direction"], "received");
    const auto live = ok("ur_list_templates").size();
    EXPECT_EQ(ok("ur_delete_template", {{"templateId", "no-such-template"}}), nullptr);
    EXPECT_EQ(ok("ur_list_templates").size(), live);
}

// The matter itself is offered as a source once its case profile holds an
// address (even an empty one) or a folio; until then the one offer is the
// bare matter, its client and reference alone. Each answer whole, in order.
TEST_F(UrCommands, TheMatterIsASourceOnceItsCaseProfileHoldsAnAddressOrAFolio) {
    const std::string facts = R"("property_type":null,"tenure":null,"county":null,)";
    const std::string tail = R"("purchaser_solicitor":null,"completion_date":"2026-04-30","vendor_undertakings":null,)"
                             R"("rot_undertaking_items":[]}])";
    const struct {
        const char* what;
        json case_profile;
        std::string expect;
    } cases[] = {
        {"names but no address or folio", {{"folios", json::array()}, {"purchaser_name", "Pat Buyer"}},
         R"([{"source_tool":"core","client_name":"Úna Ní Bhriain","reference":"KB-0001","property_address":null,)" +
             facts +
             R"("folios":[],"buyers":[],"sellers":[],"vendor_solicitor":null,"purchaser_solicitor":null,)"
             R"("completion_date":null,"vendor_undertakings":null,"rot_undertaking_items":[]}])"},
        {"an empty address", {{"folios", json::array()}, {"property_address", ""}},
         R"([{"source_tool":"case-hub","client_name":"Úna Ní Bhriain","reference":"KB-0001","property_address":"",)" +
             facts + R"("folios":[],"buyers":[],"sellers":[],"vendor_solicitor":null,)" + tail},
        {"folios and the parties",
         {{"folios", json::array({"DN1", "DN2"})},
          {"purchaser_name", "Pat Buyer"},
          {"vendor_name", "Val Vendor"},
          {"vendor_solicitor", "V & Co"}},
         R"([{"source_tool":"case-hub","client_name":"Úna Ní Bhriain","reference":"KB-0001","property_address":null,)" +
             facts +
             R"("folios":["DN1","DN2"],"buyers":["Pat Buyer"],"sellers":["Val Vendor"],"vendor_solicitor":"V & Co",)" +
             tail},
    };
    ok("update_matter", {{"input",
                          {{"id", matter_id_},
                           {"client_name", "Úna Ní Bhriain"},
                           {"key_dates", {{"completion", "2026-04-30"}}}}}});
    for (const auto& c : cases) {
        ok("update_matter", {{"input", {{"id", matter_id_}, {"case_profile", c.case_profile}}}});
        const tb::Answer got = call("ur_get_matter_context", {{"matterId", matter_id_}});
        EXPECT_TRUE(got.ok) << c.what;
        EXPECT_EQ(got.json, c.expect) << c.what;
    }
}

// A user's template as the library screen sends it, both times `time`.
json keys_template(const char* time) {
    return {{"id", ""},           {"template_key", "keys_on_completion"}, {"category", "completion"},
            {"title", "Keys"},    {"body_template", "Undertaking to hand over the keys."},
            {"direction", "given"}, {"risk_level", "low"},  {"is_system", false}, {"sort_order", 20},
            {"created_at", time}, {"updated_at", time}};
}

// Applied on 1 March 2026: the template's wording, kind and risk, due the
// template's days ahead and reminded three days before; no count, no dates.
TEST_F(UrCommands, AnAppliedTemplateIsDueItsDaysAheadAndRemindedThreeDaysBefore) {
    json zero = keys_template("");
    zero["default_due_days"] = 0;
    const std::string zero_id = ok("ur_upsert_template", {{"template", zero}})["id"];
    const struct {
        std::string template_id;
        json due, reminder;
    } cases[] = {
        {"seed_rates_clearance", "2026-03-08", "2026-03-05"},
        {"seed_vacant_possession", nullptr, nullptr},
        {zero_id, "2026-03-01", "2026-02-26"},
    };
    const json library = ok("ur_list_templates");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.template_id);
        const auto t = std::find_if(library.begin(), library.end(),
                                    [&](const json& x) { return x["id"] == c.template_id; });
        ASSERT_NE(t, library.end());
        const std::int64_t version = matter_version();
        const json u = ok("ur_apply_template", {{"matterId", matter_id_}, {"templateId", c.template_id}});
        EXPECT_EQ(u["due_date"], c.due);
        EXPECT_EQ(u["reminder_date"], c.reminder);
        EXPECT_EQ(u["title"], (*t)["title"]);
        EXPECT_EQ(u["description"], (*t)["body_template"]);
        EXPECT_EQ(u["category"], (*t)["category"]);
        EXPECT_EQ(u["direction"], (*t)["direction"]);
        EXPECT_EQ(u["risk_level"], (*t)["risk_level"]);
        EXPECT_EQ(u["template_key"], (*t)["template_key"]);
        EXPECT_EQ(u["priority"], "normal");
        EXPECT_EQ(u["chase_required"], false);
        EXPECT_NULL_MEMBER(u, "counterparty");
        EXPECT_GT(matter_version(), version) << "the matter is marked changed";
        EXPECT_EQ(ok("ur_get_undertaking", {{"undertakingId", u["id"]}}), u) << "answered as stored";
    }
}

TEST_F(UrCommands, ATemplateIsStampedWithTheTimeOfItsFirstSaveWhateverTheRecordCarries) {
    json t = keys_template("2020-01-01T00:00:00Z");
    json made = ok("ur_upsert_template", {{"template", t}});
    // An empty id is replaced by a new version 4 UUID, lower case.
    EXPECT_TRUE(std::regex_match(made["id"].get<std::string>(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << made["id"];
    EXPECT_NE(made["created_at"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(made["created_at"], made["updated_at"]);
    // A later save keeps the first save's time.
    made["title"] = "Keys and alarm codes";
    made["created_at"] = "2021-06-01T00:00:00Z";
    json again = ok("ur_upsert_template", {{"template", made}});
    EXPECT_EQ(again["title"], "Keys and alarm codes");
    EXPECT_EQ(again["created_at"], made["updated_at"]);
    // A template first saved as a system one stays in the library.
    t["id"] = "";
    t["template_key"] = "alarm_codes";
    t["is_system"] = true;
    json system = ok("ur_upsert_template", {{"template", t}});
    EXPECT_EQ(system["is_system"], true);
    ok("ur_delete_template", {{"templateId", system["id"]}});
    bool listed = false;
    for (const auto& x : ok("ur_list_templates")) listed = listed || x["id"] == system["id"];
    EXPECT_TRUE(listed);
}

// One live template per key: a second is refused in words and nothing is
// stored; once the first is deleted its key is free again.
TEST_F(UrCommands, ATemplateKeyBelongsToOneLiveTemplate) {
    json t = keys_template("");
    json first = ok("ur_upsert_template", {{"template", t}});
    t["title"] = "Keys again";
    EXPECT_EQ(fail("ur_upsert_template", {{"template", t}}),
              "Validation error: Template key \"keys_on_completion\" is already used by another template");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_templates WHERE template_key = 'keys_on_completion'"), 1);
    EXPECT_EQ(ok("ur_upsert_template", {{"template", first}})["id"], first["id"]) << "its own key is no clash";
    ok("ur_delete_template", {{"templateId", first["id"]}});
    json second = ok("ur_upsert_template", {{"template", t}});
    EXPECT_NE(second["id"], first["id"]);
    EXPECT_EQ(second["title"], "Keys again");
}

// The library runs by place, then by title byte for byte: capitals before
// small letters, an accented capital after both.
TEST_F(UrCommands, TemplatesOfOnePlaceListByTitleByteForByte) {
    const struct {
        const char* key;
        const char* title;
        int sort_order;
    } saved[] = {
        {"apples", "apple tree", 20}, {"eircode", "\xC3\x89ircode", 20}, {"bank", "Bank draft", 20},
        {"alarm", "Alarm codes", 11}, {"zone", "Zoned heating", 11},
    };
    for (const auto& s : saved) {
        json t = keys_template("");
        t["template_key"] = s.key;
        t["title"] = s.title;
        t["sort_order"] = s.sort_order;
        ok("ur_upsert_template", {{"template", t}});
    }
    std::vector<std::string> titles;
    for (const json& t : ok("ur_list_templates")) titles.push_back(t["title"].get<std::string>());
    ASSERT_EQ(titles.size(), 17u);
    EXPECT_EQ(std::vector<std::string>(titles.begin() + 10, titles.end()),
              (std::vector<std::string>{"BER certificate", "Alarm codes", "Smoke alarm compliance", "Zoned heating",
                                        "Bank draft", "apple tree", "\xC3\x89ircode"}));
}

// A template in the bin is refused before any write: its row, time and sync
// mark stay as they were.
TEST_F(UrCommands, AnUpsertOfATemplateInTheBinWritesNothing) {
    json t = keys_template("");
    json made = ok("ur_upsert_template", {{"template", t}});
    ok("ur_delete_template", {{"templateId", made["id"]}});
    const std::string row_sql = "SELECT title || '|' || body_template || '|' || updated_at || '|' || sync_version || "
                                "'|' || deleted_at FROM ur_templates WHERE id = '" + made["id"].get<std::string>() + "'";
    const std::string before = text(row_sql);
    made["title"] = "Keys and alarm codes";
    EXPECT_EQ(fail("ur_upsert_template", {{"template", made}}), "Not found: Template not found after save");
    EXPECT_EQ(text(row_sql), before);
}

// A delete touches only the firm's own template named: a built-in one keeps
// its row, time and sync mark, and one already in the bin is binned again
// at the new time with its mark raised.
TEST_F(UrCommands, ADeleteLeavesABuiltInTemplateAsItWasAndRebinsOneOfTheFirms) {
    const std::string user_id = ok("ur_upsert_template", {{"template", keys_template("")}})["id"];
    const std::string all_rows = "SELECT group_concat(id || '|' || updated_at || '|' || sync_version || '|' || "
                                 "quote(deleted_at), ';') FROM ur_templates";
    const std::string before = text(all_rows);
    EXPECT_EQ(ok("ur_delete_template", {{"templateId", "seed_vacant_possession"}}), nullptr);
    EXPECT_EQ(text(all_rows), before) << "a built-in template is not deleted, nor any other row changed";

    const std::string user_row = "SELECT sync_version || '|' || deleted_at FROM ur_templates WHERE id = '" + user_id + "'";
    ok("ur_delete_template", {{"templateId", user_id}});
    exec("UPDATE ur_templates SET deleted_at = '2026-01-01T00:00:00+00:00' WHERE id = ?1", user_id);
    const std::string binned = text(user_row);
    EXPECT_EQ(ok("ur_delete_template", {{"templateId", user_id}}), nullptr);
    const std::string again = text(user_row);
    EXPECT_EQ(count("SELECT sync_version FROM ur_templates WHERE id = '" + user_id + "'"), 3);
    EXPECT_NE(again, binned);
    EXPECT_GT(again.substr(again.find('|') + 1), "2026-01-01T00:00:00+00:00");
}

// An undertaking takes the template's values once: a later edit or delete of
// the template leaves it as made, and a template in the bin makes no more.
TEST_F(UrCommands, AnAppliedTemplateIsCopiedOnceAndOneInTheBinMakesNothing) {
    json t = ok("ur_upsert_template", {{"template", keys_template("")}});
    const json made = ok("ur_apply_template", {{"matterId", matter_id_}, {"templateId", t["id"]}});
    t["title"] = "Keys and alarm codes";
    t["body_template"] = "Undertaking to hand over the keys and the alarm codes.";
    t["risk_level"] = "critical";
    ok("ur_upsert_template", {{"template", t}});
    ok("ur_delete_template", {{"templateId", t["id"]}});
    EXPECT_EQ(ok("ur_get_undertaking", {{"undertakingId", made["id"]}}), made);

    const std::string written = "SELECT (SELECT COUNT(*) FROM ur_undertakings) || '/' || (SELECT COUNT(*) FROM "
                                "ur_audit_log) || '/' || (SELECT sync_version FROM matters WHERE id = '" +
                                matter_id_ + "')";
    const std::string before = text(written);
    EXPECT_EQ(fail("ur_apply_template", {{"matterId", matter_id_}, {"templateId", t["id"]}}),
              "Not found: Template not found");
    EXPECT_EQ(text(written), before) << "nothing written";
}

// A linked file keeps the path it was picked from, or, filed among the
// matter's documents, points at that copy; a delete only unlinks it.
TEST_F(UrCommands, AttachmentsKeepTheirPathOrTheirFiledCopyAndADeleteOnlyUnlinks) {
    EXPECT_EQ(ok("ur_list_attachments", {{"matterId", matter_id_}}), json::array());
    EXPECT_EQ(ok("ur_list_attachments", {{"matterId", "no-such-matter"}}), json::array());
    const std::filesystem::path letter = outside_.path() / "Undertaking letter.pdf";
    std::ofstream(letter) << "%PDF-1.4 undertaking";
    const std::string source = letter.string();
    const std::string beyond = (outside_.path() / "..").string();
    struct Case {
        std::string source;
        bool archive;
        std::string file_name;
    };
    // A path naming no file (a root, a bare drive, a step up) is kept as
    // given under the name "attachment".
    for (const Case& c : {Case{source, false, "Undertaking letter.pdf"}, Case{beyond, false, "attachment"},
                          Case{source + "/./", false, "Undertaking letter.pdf"}, Case{"C:", false, "attachment"},
                          Case{"C:\\", false, "attachment"}, Case{"/", false, "attachment"},
                          Case{source, true, "Undertaking letter.pdf"}}) {
        SCOPED_TRACE(c.source + (c.archive ? " filed" : " linked"));
        const std::int64_t version = matter_version();
        json a = ok("ur_attach_file", {{"matterId", matter_id_}, {"sourcePath", c.source},
                                       {"archiveToDocumentRoom", c.archive}, {"notes", "From the vendor"}});
        EXPECT_EQ(a["file_name"], c.file_name);
        EXPECT_NULL_MEMBER(a, "undertaking_id");
        EXPECT_EQ(a["notes"], "From the vendor");
        EXPECT_GT(matter_version(), version) << "the matter is marked changed";
        if (!c.archive) {
            EXPECT_EQ(a["file_path"], c.source);
            EXPECT_NULL_MEMBER(a, "matter_file_id");
            continue;
        }
        const std::string doc = a["matter_file_id"].get<std::string>();
        EXPECT_EQ(a["file_path"], text("SELECT file_path FROM matter_files WHERE id = '" + doc + "'"));
        EXPECT_NE(a["file_path"], c.source) << "the copy in the matter's files, not the picked file";
        EXPECT_EQ(text("SELECT category || '/' || direction FROM matter_files WHERE id = '" + doc + "'"),
                  "undertakings/inbound");
        EXPECT_EQ(text("SELECT notes FROM matter_files WHERE id = '" + doc + "'"), "From the vendor");
        // The filed copy is dated the moment it was attached.
        const auto dated = tb::db::parse_rfc3339(text("SELECT document_date FROM matter_files WHERE id = '" + doc + "'"));
        ASSERT_TRUE(dated.has_value());
        EXPECT_EQ(dated, tb::db::parse_rfc3339(a["created_at"].get<std::string>()));
        std::ifstream copy(a["file_path"].get<std::string>(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "%PDF-1.4 undertaking")
            << "the attachment points at a copy that is there";
        json list = ok("ur_list_attachments", {{"matterId", matter_id_}});
        ASSERT_EQ(list.size(), 7u);
        EXPECT_EQ(list[0], a) << "newest first, as answered";
        EXPECT_EQ(ok("ur_delete_attachment", {{"attachmentId", a["id"]}}), nullptr);
        EXPECT_EQ(ok("ur_delete_attachment", {{"attachmentId", "no-such-row"}}), nullptr);
        list = ok("ur_list_attachments", {{"matterId", matter_id_}});
        EXPECT_EQ(list.size(), 6u);
        for (const json& left : list) EXPECT_NE(left["id"], a["id"]);
        EXPECT_EQ(text("SELECT sync_version FROM ur_attachments WHERE id = '" + a["id"].get<std::string>() + "'"), "2");
        // A second delete succeeds too and marks the row once more.
        EXPECT_EQ(ok("ur_delete_attachment", {{"attachmentId", a["id"]}}), nullptr);
        EXPECT_EQ(text("SELECT sync_version FROM ur_attachments WHERE id = '" + a["id"].get<std::string>() + "'"), "3");
        EXPECT_EQ(ok("ur_list_attachments", {{"matterId", matter_id_}}).size(), 6u);
        bool still_filed = false;
        for (const json& f : ok("list_matter_files", {{"matterId", matter_id_}})) still_filed |= f["id"] == doc;
        EXPECT_TRUE(still_filed) << "the filed document stays among the matter's documents";
    }
    // A file linked to an undertaking stays linked and listed after the
    // undertaking is taken off the register.
    const json keys = create(undertaking("Keys"));
    const json linked = ok("ur_attach_file", {{"matterId", matter_id_}, {"sourcePath", source},
                                              {"undertakingId", keys["id"]}, {"archiveToDocumentRoom", false}});
    EXPECT_EQ(linked["undertaking_id"], keys["id"]);
    EXPECT_NULL_MEMBER(linked, "notes");
    ok("ur_delete_undertaking", {{"undertakingId", keys["id"]}});
    EXPECT_EQ(ok("ur_list_attachments", {{"matterId", matter_id_}})[0], linked);
    EXPECT_EQ(fail("ur_attach_file", {{"matterId", "no-such-matter"}, {"sourcePath", source},
                                      {"archiveToDocumentRoom", false}}),
              "Not found: Matter not found: no-such-matter");

    // A refused attachment leaves nothing behind, a filed copy least of all:
    // a document filed for an attachment that was never made would stand
    // among the matter's documents with nothing pointing at it.
    const auto copies = [&] {
        std::size_t n = 0;
        for (const auto& f : std::filesystem::recursive_directory_iterator(state_->data_dir()))
            n += f.path().extension() == ".pdf";
        return n;
    };
    const std::string written = "SELECT (SELECT COUNT(*) FROM ur_attachments) || '/' || (SELECT COUNT(*) FROM "
                                "matter_files) || '/' || (SELECT sync_version FROM matters WHERE id = '" +
                                matter_id_ + "')";
    const std::string before = text(written);
    const std::size_t copies_before = copies();
    const std::string missing = (outside_.path() / "Not there.pdf").string();
    // The last case fails the attachment's own row after the file is filed.
    const struct {
        std::string matter, source, undertaking, error, plant;
    } refused[] = {
        {matter_id_, source, "no-such-undertaking",
         "Validation error: Undertaking not found in this matter: no-such-undertaking", ""},
        {"no-such-matter", source, "", "Not found: Matter not found: no-such-matter", ""},
        // The matter is the answer before the file is looked at.
        {"no-such-matter", missing, "", "Not found: Matter not found: no-such-matter", ""},
        {"no-such-matter", beyond, "", "Not found: Matter not found: no-such-matter", ""},
        {matter_id_, missing, "", "", ""},
        {matter_id_, source, "", "Database error: refused by test",
         "CREATE TRIGGER fail_attachment BEFORE INSERT ON ur_attachments BEGIN SELECT RAISE(ABORT, 'refused by "
         "test'); END"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.source + " " + r.undertaking + " " + r.plant);
        json args = {{"matterId", r.matter}, {"sourcePath", r.source}, {"archiveToDocumentRoom", true}};
        if (!r.undertaking.empty()) args["undertakingId"] = r.undertaking;
        if (!r.plant.empty()) exec(r.plant);
        const std::string error = fail("ur_attach_file", args);
        if (!r.plant.empty()) exec("DROP TRIGGER fail_attachment");
        if (!r.error.empty()) EXPECT_EQ(error, r.error);
        else EXPECT_NE(error.find("Not there.pdf"), std::string::npos) << error;
        EXPECT_EQ(text(written), before) << "nothing written";
        EXPECT_EQ(copies(), copies_before) << "no copy filed";
    }
}

// Each write of the register's logs marks its matter and queues, in its own
// transaction, the register's change (naming the row it stored) and the
// document it filed, so another installation hears of both; a write that
// fails leaves neither the mark nor a queued change.
TEST_F(UrCommands, ChasesAndAttachmentsReachTheOutboxWithTheirMatterMarked) {
    cloud_sync_on();
    const std::filesystem::path letter = outside_.path() / "Undertaking letter.pdf";
    std::ofstream(letter) << "%PDF-1.4 undertaking";
    const std::string tool_entity = matter_id_ + "__undertakings-register";
    const std::string old_time = "2020-01-01T00:00:00Z";
    const auto queued = [&](const std::string& type, const std::string& id) {
        return text("SELECT COUNT(*) || ':' || COALESCE(group_concat(payload_json, '|'), '') FROM sync_outbox WHERE "
                    "entity_type = '" + type + "' AND entity_id = '" + id + "'");
    };
    std::string filed_id;
    const struct {
        const char* name;
        std::function<json()> write;
    } writes[] = {
        {"chase", [&] { return ok("ur_log_chase", {{"matterId", matter_id_}, {"chaseType", "email"}}); }},
        {"linked", [&] {
             return ok("ur_attach_file", {{"matterId", matter_id_}, {"sourcePath", letter.string()},
                                          {"archiveToDocumentRoom", false}});
         }},
        {"filed", [&] {
             json a = ok("ur_attach_file", {{"matterId", matter_id_}, {"sourcePath", letter.string()},
                                            {"archiveToDocumentRoom", true}});
             filed_id = a["id"];
             return a;
         }},
        {"deleted", [&] {
             EXPECT_EQ(ok("ur_delete_attachment", {{"attachmentId", filed_id}}), nullptr);
             return json{{"id", filed_id}};
         }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        exec("DELETE FROM sync_outbox");
        exec("UPDATE matters SET updated_at = ?1 WHERE id = ?2", old_time, matter_id_);
        const std::int64_t version = matter_version();
        const json row = w.write();
        EXPECT_GT(matter_version(), version);
        EXPECT_NE(text("SELECT updated_at FROM matters WHERE id = '" + matter_id_ + "'"), old_time);
        const std::string tool_change = queued("matter_tool_data", tool_entity);
        EXPECT_TRUE(tool_change.starts_with("1:")) << "the register's change is queued once: " << tool_change;
        if (std::string(w.name) != "deleted") {
            EXPECT_NE(tool_change.find(row["id"].get<std::string>()), std::string::npos) << tool_change;
        }
        if (row.contains("matter_file_id") && row["matter_file_id"].is_string()) {
            EXPECT_TRUE(queued("matter_file", row["matter_file_id"]).starts_with("1:")) << "the filed document is queued";
        }
    }

    const std::string written = "SELECT (SELECT COUNT(*) FROM ur_chase_log) || '/' || (SELECT COUNT(*) FROM "
                                "ur_attachments) || '/' || (SELECT COUNT(*) FROM matter_files) || '/' || (SELECT "
                                "sync_version FROM matters WHERE id = '" + matter_id_ + "') || '/' || (SELECT "
                                "COUNT(*) FROM sync_outbox)";
    const std::string refuse_outbox =
        "CREATE TRIGGER refuse_test BEFORE INSERT ON sync_outbox BEGIN SELECT RAISE(ABORT, 'refused by test'); END";
    const struct {
        const char* name;
        std::string plant;
        const char* command;
        json args;
    } refused[] = {
        {"chase of another undertaking", "", "ur_log_chase",
         {{"matterId", matter_id_}, {"undertakingId", "no-such-undertaking"}, {"chaseType", "email"}}},
        {"chase not queued", refuse_outbox, "ur_log_chase", {{"matterId", matter_id_}, {"chaseType", "email"}}},
        {"filed attachment not queued", refuse_outbox, "ur_attach_file",
         {{"matterId", matter_id_}, {"sourcePath", letter.string()}, {"archiveToDocumentRoom", true}}},
    };
    exec("DELETE FROM sync_outbox");
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const std::string before = text(written);
        if (!r.plant.empty()) exec(r.plant);
        fail(r.command, r.args);
        if (!r.plant.empty()) exec("DROP TRIGGER refuse_test");
        EXPECT_EQ(text(written), before) << "nothing written, nothing queued";
    }
}

// Attachments list newest first by their stored times, each time answered in
// UTC and one that does not read as the time of the list; another matter's
// attachments are not this one's.
TEST_F(UrCommands, AttachmentsListNewestFirstByTheirStoredTimes) {
    const std::filesystem::path deed = outside_.path() / "deed.pdf";
    std::ofstream(deed) << "%PDF-1.4 deed";
    const std::string other = new_matter("Sale of 2 Quay St", "UR-0002");
    ok("ur_attach_file", {{"matterId", other}, {"sourcePath", deed.string()}, {"archiveToDocumentRoom", false}});
    const std::regex uuid_v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    // Attached in an order other than their times', so the list can follow only the times.
    const struct {
        const char *stored, *answered;
    } rows[] = {{"2026-02-01T10:00:00+01:00", "2026-02-01T09:00:00Z"},
                {"not a time", nullptr},
                {"2026-01-02T00:00:00Z", "2026-01-02T00:00:00Z"},
                {"2026-03-01T09:30:00Z", "2026-03-01T09:30:00Z"}};
    std::vector<std::string> ids;
    for (const auto& r : rows) {
        const json a =
            ok("ur_attach_file", {{"matterId", matter_id_}, {"sourcePath", deed.string()}, {"archiveToDocumentRoom", false}});
        EXPECT_TRUE(std::regex_match(a["id"].get<std::string>(), uuid_v4)) << a["id"];
        exec("UPDATE ur_attachments SET created_at = ?1, updated_at = ?1 WHERE id = ?2", std::string(r.stored),
             a["id"].get<std::string>());
        ids.push_back(a["id"]);
    }
    const json list = ok("ur_list_attachments", {{"matterId", matter_id_}});
    ASSERT_EQ(list.size(), 4u);
    const std::size_t newest_first[] = {1, 3, 0, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& r = rows[newest_first[i]];
        SCOPED_TRACE(r.stored);
        EXPECT_EQ(list[i]["id"], ids[newest_first[i]]);
        EXPECT_EQ(list[i]["matter_id"], matter_id_);
        if (r.answered) {
            EXPECT_EQ(list[i]["created_at"], r.answered);
            EXPECT_EQ(list[i]["updated_at"], r.answered);
            continue;
        }
        const auto t = tb::db::parse_rfc3339(list[i]["created_at"].get<std::string>());
        ASSERT_TRUE(t.has_value()) << list[i]["created_at"];
        EXPECT_GT(*t, std::chrono::system_clock::now() - std::chrono::minutes(5));
    }
}

// A matter in the bin keeps what it holds changeable: an undertaking can be
// edited or taken off the register and an attachment removed, as a deadline
// of the diary can. Nothing new is added to it (an undertaking, a chase, a
// file, a version, the sample) and its document is not rewritten: each is
// refused by name with the register as it was.
TEST_F(UrCommands, AMatterInTheBinKeepsWhatItHoldsChangeableAndTakesNothingNew) {
    json keys = create(undertaking("Keys", "active", "2026-03-10"));
    const std::string levy = create(undertaking("Levy"))["id"];
    const std::filesystem::path letter = outside_.path() / "Letter.pdf";
    std::ofstream(letter) << "%PDF-1.4 letter";
    const std::string attachment =
        ok("ur_attach_file", {{"matterId", matter_id_}, {"sourcePath", letter.string()}, {"archiveToDocumentRoom", false}})
            ["id"];
    const std::string version = ok("ur_save_version", {{"matterId", matter_id_}, {"label", "Before"}})["id"];
    const json document = detail();
    ok("delete_matter", {{"id", matter_id_}});

    const std::string register_state =
        "SELECT (SELECT COUNT(*) || ':' || TOTAL(sync_version) FROM ur_undertakings) || '/' || (SELECT COUNT(*) FROM "
        "ur_audit_log) || '/' || (SELECT COUNT(*) FROM ur_chase_log) || '/' || (SELECT COUNT(*) || ':' || "
        "TOTAL(sync_version) FROM ur_attachments) || '/' || (SELECT COUNT(*) FROM ur_versions) || '/' || (SELECT "
        "COUNT(*) || ':' || TOTAL(sync_version) FROM ur_matter_meta) || '/' || (SELECT COUNT(*) FROM matter_files)";
    json renamed = keys;
    renamed["title"] = "Keys handed over";
    const std::string refused = "Not found: Matter not found: " + matter_id_;
    const struct {
        const char* command;
        json args;
        std::string written;  // the row the change stands in; empty: refused
        std::string expect;
    } cases[] = {
        {"ur_update_undertaking", {{"undertaking", renamed}},
         "SELECT title FROM ur_undertakings WHERE id = '" + keys["id"].get<std::string>() + "'", "Keys handed over"},
        {"ur_delete_undertaking", {{"undertakingId", levy}},
         "SELECT deleted_at IS NOT NULL FROM ur_undertakings WHERE id = '" + levy + "'", "1"},
        {"ur_delete_attachment", {{"attachmentId", attachment}},
         "SELECT deleted_at IS NOT NULL FROM ur_attachments WHERE id = '" + attachment + "'", "1"},
        {"ur_create_undertaking", {{"undertaking", undertaking("Title deeds")}}, "", refused},
        {"ur_apply_template", {{"matterId", matter_id_}, {"templateId", "seed_rates_clearance"}}, "", refused},
        {"ur_log_chase", {{"matterId", matter_id_}, {"chaseType", "email"}}, "", refused},
        {"ur_log_chase", {{"matterId", matter_id_}, {"undertakingId", keys["id"]}, {"chaseType", "phone"}}, "", refused},
        {"ur_attach_file", {{"matterId", matter_id_}, {"sourcePath", letter.string()}, {"archiveToDocumentRoom", false}},
         "", refused},
        {"ur_save_detail", {{"detail", document}}, "", refused},
        {"ur_save_version", {{"matterId", matter_id_}, {"label", "After"}}, "", refused},
        {"ur_restore_version", {{"versionId", version}}, "", refused},
        {"ur_load_sample_data", {{"matterId", matter_id_}}, "", refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string before = text(register_state);
        if (c.written.empty()) {
            EXPECT_EQ(fail(c.command, c.args), c.expect);
            EXPECT_EQ(text(register_state), before) << "a refused write leaves the register as it was";
        } else {
            ok(c.command, c.args);
            EXPECT_EQ(text(c.written), c.expect);
        }
    }
    EXPECT_EQ(text("SELECT deleted_at IS NOT NULL FROM matters WHERE id = '" + matter_id_ + "'"), "1")
        << "the matter stays in the bin";
}

TEST_F(UrCommands, TheSampleRegisterFillsAnEmptyMatterOnce) {
    json d = ok("ur_load_sample_data", {{"matterId", matter_id_}});
    EXPECT_EQ(d["property"]["address"], "7 Larchmere Court, Dublin 6");
    EXPECT_EQ(d["parties"]["vendor_names"], json::array({"Robin & Alex Hale"}));
    EXPECT_EQ(d["parties"]["purchaser_names"], json::array({"Dana Whitfield"}));
    EXPECT_EQ(d["meta"]["deadlines"]["completion_date"], "2026-03-22");
    EXPECT_EQ(d["meta"]["status"], "active");
    std::vector<std::string> keys;
    for (const auto& u : d["undertakings"]) keys.push_back(u["template_key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{"vacant_possession", "discharge_charges", "rates_clearance",
                                              "lpt_clearance", "nppr_clearance"}));
    EXPECT_NULL_MEMBER(d["undertakings"][0], "due_date");
    EXPECT_EQ(d["undertakings"][2]["due_date"], "2026-03-08");
    EXPECT_EQ(d["undertakings"][4]["sort_order"], 4);
    // A second fill finds the register filled and answers it unchanged.
    EXPECT_EQ(ok("ur_load_sample_data", {{"matterId", matter_id_}})["undertakings"], d["undertakings"]);
}

// The sample only ever adds to an empty register: a filled one or a matter
// that does not exist is left as it was, and the facts the sample does not
// name survive it.
TEST_F(UrCommands, TheSampleLeavesAFilledRegisterAloneAndKeepsWhatItDoesNotName) {
    const std::string doc_rows = "SELECT COUNT(*) FROM ur_matter_meta";
    EXPECT_EQ(fail("ur_load_sample_data", {{"matterId", "no-such-matter"}}), "Not found: Matter not found: no-such-matter");
    json made = create(undertaking("Keys"));
    const json before = detail();
    const auto version = matter_version();
    json same = ok("ur_load_sample_data", {{"matterId", matter_id_}});
    EXPECT_EQ(same["undertakings"], before["undertakings"]);
    EXPECT_EQ(same["property"], before["property"]);
    EXPECT_EQ(same["meta"], before["meta"]);
    EXPECT_EQ(count(doc_rows), 0) << "a filled register writes no document";
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_undertakings"), 1);
    EXPECT_EQ(matter_version(), version);

    // Once its only undertaking is deleted the matter takes the sample, over
    // the facts it names and beside the ones it does not.
    json doc = detail();
    doc["meta"]["mode"] = "full";
    doc["meta"]["notes"] = "Keys with the agent";
    doc["meta"]["deadlines"]["contract_date"] = "2026-02-20";
    doc["property"]["address"] = "Old address";
    doc["property"]["eircode"] = "D06 X123";
    doc["parties"]["vendor_names"] = json::array({"A", "B"});
    doc["parties"]["acting_for"] = "purchaser";
    ok("ur_save_detail", {{"detail", doc}});
    ok("ur_delete_undertaking", {{"undertakingId", made["id"]}});
    json d = ok("ur_load_sample_data", {{"matterId", matter_id_}});
    EXPECT_EQ(d["meta"]["mode"], "full");
    EXPECT_EQ(d["meta"]["notes"], "Keys with the agent");
    EXPECT_EQ(d["meta"]["deadlines"]["contract_date"], "2026-02-20");
    EXPECT_EQ(d["property"]["address"], "7 Larchmere Court, Dublin 6");
    EXPECT_EQ(d["property"]["eircode"], "D06 X123");
    EXPECT_EQ(d["parties"]["vendor_names"], json::array({"Robin & Alex Hale"}));
    EXPECT_EQ(d["parties"]["acting_for"], "purchaser");
    ASSERT_EQ(d["undertakings"].size(), 5u);
    for (const auto& u : d["undertakings"]) {
        SCOPED_TRACE(u["template_key"].dump());
        EXPECT_EQ(u["source_tool"], "sample");
        EXPECT_NULL_MEMBER(u, "source_ref");
        EXPECT_EQ(u["status"], "active");
        EXPECT_NULL_MEMBER(u, "reminder_date");
    }
    EXPECT_NULL_MEMBER(d["undertakings"][1], "due_date");
    EXPECT_EQ(d["undertakings"][4]["due_date"], "2026-03-08");
}

// The sample takes as many of the library's first live templates as there
// are, up to five, each undertaking in the template's words and levels; a
// due-day count past the calendar is refused in words, and the refused
// sample leaves the matter as it was.
TEST_F(UrCommands, TheSampleTakesWhatTheLiveLibraryHolds) {
    struct Case {
        const char* name;
        std::vector<std::string> live;  // the templates left out of the bin, by key
        std::string overflow;           // a template given a due-day count past the calendar
        std::vector<json> due;          // each sample undertaking's due date, in order
        std::string error;
    };
    const std::vector<Case> cases = {
        {"three live templates", {"discharge_charges", "mud_certificate", "hold_retention"}, "",
         {nullptr, "2026-03-15", "2026-03-31"}, ""},
        {"an empty library", {}, "", {}, ""},
        {"a due-day count past the calendar", {"vacant_possession", "discharge_charges", "rates_clearance"},
         "rates_clearance", {}, "Validation error: Due days out of range: 2147483647"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE ur_templates SET deleted_at = '2026-01-01T00:00:00+00:00', default_due_days = CASE template_key "
             "WHEN 'vacant_possession' THEN NULL WHEN 'discharge_charges' THEN NULL WHEN 'mud_certificate' THEN 14 "
             "WHEN 'hold_retention' THEN 30 ELSE 7 END");
        for (const auto& key : c.live) exec("UPDATE ur_templates SET deleted_at = NULL WHERE template_key = '" + key + "'");
        if (!c.overflow.empty())
            exec("UPDATE ur_templates SET default_due_days = 2147483647 WHERE template_key = '" + c.overflow + "'");
        const json library = ok("ur_list_templates");
        ASSERT_EQ(library.size(), c.live.size());
        const std::string m = new_matter(std::string("Sample ") + c.name, "KB-S" + std::to_string(++n));
        const std::string rows = "SELECT (SELECT COUNT(*) FROM ur_matter_meta WHERE matter_id = '" + m +
                                 "') + (SELECT COUNT(*) FROM ur_undertakings WHERE matter_id = '" + m + "')";
        if (!c.error.empty()) {
            EXPECT_EQ(fail("ur_load_sample_data", {{"matterId", m}}), c.error);
            EXPECT_EQ(count(rows), 0);
            continue;
        }
        const json d = ok("ur_load_sample_data", {{"matterId", m}});
        EXPECT_EQ(d["property"]["address"], "7 Larchmere Court, Dublin 6");
        EXPECT_EQ(d["meta"]["deadlines"]["completion_date"], "2026-03-22");
        ASSERT_EQ(d["undertakings"].size(), c.due.size());
        for (std::size_t i = 0; i < c.due.size(); ++i) {
            const json& u = d["undertakings"][i];
            const json& t = library[i];
            SCOPED_TRACE(t["template_key"].dump());
            EXPECT_EQ(u["template_key"], t["template_key"]);
            EXPECT_EQ(u["title"], t["title"]);
            EXPECT_EQ(u["description"], t["body_template"]);
            EXPECT_EQ(u["category"], t["category"]);
            EXPECT_EQ(u["direction"], t["direction"]);
            EXPECT_EQ(u["risk_level"], t["risk_level"]);
            EXPECT_EQ(u["sort_order"], static_cast<int>(i));
            EXPECT_EQ(u["due_date"], c.due[i]);
            EXPECT_NULL_MEMBER(u, "reminder_date");
        }
    }
}

TEST_F(UrCommands, RequisitionsThatCallForAnUndertakingAreImportedOnce) {
    const std::string long_text(121, 'r');
    json rot = {{"property", {{"address", "4 Elm Row"}}},
                {"checklist_items",
                 json::array({{{"key", "rates_arrears"}, {"text", long_text}},
                              {{"key", "unknown"}, {"text", "Not an undertaking"}},
                              {{"key", "vacant_possession"}, {"text", "Vacant possession"}}})}};
    exec("INSERT INTO rot_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)",
         matter_id_, rot.dump(), std::string("2026-03-01T00:00:00+00:00"));
    json made = ok("ur_import_rot_context", {{"matterId", matter_id_}});
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]["category"], "financial");
    EXPECT_EQ(made[0]["sort_order"], 0);
    EXPECT_EQ(made[0]["due_date"], "2026-03-15");
    EXPECT_EQ(made[0]["title"], std::string(117, 'r') + "\xE2\x80\xA6");
    EXPECT_EQ(made[0]["description"], long_text);
    EXPECT_EQ(made[1]["category"], "completion");
    EXPECT_EQ(made[1]["sort_order"], 2);
    EXPECT_EQ(ok("ur_import_rot_context", {{"matterId", matter_id_}}).size(), 0u);
    EXPECT_EQ(detail()["property"]["address"], "4 Elm Row");
    json ctx = ok("ur_get_matter_context", {{"matterId", matter_id_}});
    EXPECT_EQ(ctx.back()["source_tool"], "requisitions-on-title");
    EXPECT_EQ(ctx.back()["rot_undertaking_items"][0]["status"], "pending");
    EXPECT_EQ(ctx.back()["rot_undertaking_items"][0]["section"], "general");
    EXPECT_EQ(fail("ur_import_cfs_context", {{"matterId", matter_id_}}),
              "Not found: No Contract for Sale data found for this matter");
}

// A quick checklist keeps the full mode's requisitions but hides them: one of
// those (the vacant sites register) was never put to the vendor, so neither
// the context offers it nor the import makes an undertaking of it; a shown
// one is imported, in its place in the whole checklist.
TEST_F(UrCommands, ARequisitionTheChecklistHidesCallsForNoUndertaking) {
    json rot = ok("rot_get_detail", {{"matterId", matter_id_}});
    ASSERT_EQ(rot["meta"]["mode"], "quick");
    ok("rot_save_detail", {{"detail", rot}});
    std::map<std::string, std::pair<bool, int>> saved;  // key: shown, position
    rot = ok("rot_get_detail", {{"matterId", matter_id_}});
    for (std::size_t p = 0; p < rot["checklist_items"].size(); ++p) {
        const json& i = rot["checklist_items"][p];
        saved[i["key"]] = {i["visible"].get<bool>(), static_cast<int>(p)};
    }
    ASSERT_EQ(saved.at("vacant_sites_register").first, false);
    ASSERT_EQ(saved.at("vacant_possession").first, true);

    std::set<std::string> offered;
    for (const json& source : ok("ur_get_matter_context", {{"matterId", matter_id_}}))
        for (const json& i : source["rot_undertaking_items"]) offered.insert(i["key"]);
    std::set<std::string> imported;
    for (const json& u : ok("ur_import_rot_context", {{"matterId", matter_id_}})) {
        const std::string key = u["source_ref"];
        imported.insert(key);
        EXPECT_TRUE(saved.at(key).first) << key;
        EXPECT_EQ(u["sort_order"], saved.at(key).second) << key;
    }
    EXPECT_EQ(offered, imported);
    EXPECT_TRUE(imported.count("vacant_possession"));
    EXPECT_FALSE(imported.count("vacant_sites_register"));
}

TEST_F(UrCommands, VendorUndertakingsOfTheContractBecomeOneUndertakingPerLine) {
    json cfs = {{"data", {{"property", {{"address", "9 Quay St"}, {"county", ""}}},
                          {"optional", {{"vendorUndertakings", "  Hand over keys \r\n\n Clear arrears  "}}}}}};
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('t1', ?1, 'contract-for-sale', ?2, ?3, ?3)",
         matter_id_, cfs.dump(), std::string("2026-03-01T00:00:00+00:00"));
    json made = ok("ur_import_cfs_context", {{"matterId", matter_id_}});
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]["title"], "Hand over keys");
    EXPECT_EQ(made[1]["title"], "Clear arrears");
    EXPECT_EQ(made[1]["sort_order"], 1);
    EXPECT_EQ(made[0]["category"], "completion");
    EXPECT_NULL_MEMBER(made[0], "due_date");
    json d = detail();
    EXPECT_EQ(d["property"]["address"], "9 Quay St");
    EXPECT_EQ(d["property"]["county"], "");
}

// The contract is the row its own tool keeps, found by that tool's id alone:
// rows of its shape under other ids are never taken for it, and its own row
// is read whatever its row id and times hold.
TEST_F(UrCommands, OnlyTheContractToolsOwnRowIsReadAsTheContract) {
    const json cfs = {{"data", {{"property", {{"address", "9 Quay St"}}},
                                {"optional", {{"vendorUndertakings", "Hand over keys"}}}}}};
    for (const char* tool : {"Contract-For-Sale", "contract_for_sale", "contract-for-sale "})
        exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
             "(?1, ?2, ?1, ?3, '2026-03-01T00:00:00+00:00', '2026-03-01T00:00:00+00:00')",
             std::string(tool), matter_id_, cfs.dump());
    EXPECT_EQ(fail("ur_import_cfs_context", {{"matterId", matter_id_}}),
              "Not found: No Contract for Sale data found for this matter");
    for (const json& offer : ok("ur_get_matter_context", {{"matterId", matter_id_}}))
        EXPECT_NE(offer["source_tool"], "contract-for-sale") << offer.dump();

    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('any row id', ?1, 'contract-for-sale', ?2, 'garbage', '')",
         matter_id_, cfs.dump());
    const json made = ok("ur_import_cfs_context", {{"matterId", matter_id_}});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]["title"], "Hand over keys");
    EXPECT_EQ(made[0]["source_tool"], "contract-for-sale");
}

// A contract stored without a "data" member is read from its root, each
// member only when it has its expected type; an address the register already
// holds stays, and every import makes every line again.
TEST_F(UrCommands, AContractReadFromItsRootFillsTheContextAndImportsEachTime) {
    json d = detail();
    d["property"]["address"] = "Kept Address";
    ok("ur_save_detail", {{"detail", d}});
    const std::string line120(120, 'w');
    json cfs = {{"property", {{"address", "1 Root St"}, {"county", 5}, {"propertyType", "house"},
                              {"folios", json::array({{{"folioNumber", "DN1"}}, {{"folioNumber", 3}}})}}},
                {"buyers", json::array({{{"fullName", "Bea Buyer"}}, {{"fullName", 7}}})},
                {"sellers", json::array({{{"fullName", "Sam Seller"}}})},
                {"solicitors", {{"vendor", {{"firmName", "V & Co"}}}, {"purchaser", {{"firmName", "P & Co"}}}}},
                {"transaction", {{"proposedCompletionDate", "2026-04-30"}}},
                {"optional", {{"vendorUndertakings", 5}, {"vendor_undertakings", line120}}}};
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('t1', ?1, 'contract-for-sale', ?2, ?3, ?3)",
         matter_id_, cfs.dump(), std::string("2026-03-01T00:00:00+00:00"));
    json ctx = ok("ur_get_matter_context", {{"matterId", matter_id_}});
    const json& k = ctx.back();
    EXPECT_EQ(k["source_tool"], "contract-for-sale");
    EXPECT_EQ(k["client_name"], "Bea Buyer");
    EXPECT_NULL_MEMBER(k, "reference");
    EXPECT_EQ(k["property_address"], "1 Root St");
    EXPECT_NULL_MEMBER(k, "county");
    EXPECT_EQ(k["folios"], json::array({"DN1"}));
    EXPECT_EQ(k["buyers"], json::array({"Bea Buyer"}));
    EXPECT_EQ(k["sellers"], json::array({"Sam Seller"}));
    EXPECT_EQ(k["vendor_solicitor"], "V & Co");
    EXPECT_EQ(k["purchaser_solicitor"], "P & Co");
    EXPECT_EQ(k["vendor_undertakings"], line120);
    for (int run = 0; run < 2; ++run) {
        json made = ok("ur_import_cfs_context", {{"matterId", matter_id_}});
        ASSERT_EQ(made.size(), 1u) << run;
        EXPECT_EQ(made[0]["title"], line120);
        EXPECT_EQ(made[0]["source_ref"], "vendor_undertakings");
        EXPECT_EQ(made[0]["sort_order"], 0);
    }
    d = detail();
    EXPECT_EQ(d["undertakings"].size(), 2u);
    EXPECT_EQ(d["property"]["address"], "Kept Address");
    EXPECT_EQ(d["meta"]["deadlines"]["completion_date"], "2026-04-30");
}

// Requisition wordings as imported: a missing text named for what it is, an
// empty one kept empty, a key twice in one checklist imported twice; a
// deleted undertaking lets its key in again, and a requisitions document in
// the bin is no document.
TEST_F(UrCommands, RequisitionWordingsRepeatsAndDeletionsAsImported) {
    json rot = {{"checklist_items", json::array({{{"key", "lpt_arrears"}},
                                                 {{"key", "sewage"}, {"text", ""}},
                                                 {{"key", "mud_arrears"}, {"text", "A"}},
                                                 {{"key", 7}, {"text", "not a key"}},
                                                 {{"key", "mud_arrears"}, {"text", "B"}}})}};
    exec("INSERT INTO rot_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)",
         matter_id_, rot.dump(), std::string("2026-03-01T00:00:00+00:00"));
    json made = ok("ur_import_rot_context", {{"matterId", matter_id_}});
    struct Want {
        const char* title;
        const char* category;
        int sort_order;
    };
    const Want want[] = {{"Undertaking item", "financial", 0}, {"", "compliance", 1}, {"A", "financial", 2},
                         {"B", "financial", 4}};
    ASSERT_EQ(made.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(made[i]["title"], want[i].title) << i;
        EXPECT_EQ(made[i]["description"], want[i].title) << i;
        EXPECT_EQ(made[i]["category"], want[i].category) << i;
        EXPECT_EQ(made[i]["sort_order"], want[i].sort_order) << i;
    }
    ok("ur_delete_undertaking", {{"undertakingId", made[1]["id"]}});
    json again = ok("ur_import_rot_context", {{"matterId", matter_id_}});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["source_ref"], "sewage");
    exec("UPDATE rot_matter_data SET deleted_at = '2026-03-01T00:00:00+00:00' WHERE matter_id = ?1", matter_id_);
    EXPECT_EQ(fail("ur_import_rot_context", {{"matterId", matter_id_}}),
              "Not found: No Requisitions on Title data found for this matter");
}

// An import marks its matter once, as any write of the matter's work does:
// its time and version move on and the register's change is queued, whether
// the import made undertakings or only stored the document's new facts.
TEST_F(UrCommands, EachImportMarksItsMatterOnceAndQueuesTheRegister) {
    cloud_sync_on();
    const std::string at = "2026-03-01T00:00:00+00:00";
    const std::string old_time = "2020-01-01T00:00:00Z";
    const std::string tool_entity = matter_id_ + "__undertakings-register";
    const struct {
        const char* name;
        const char* command;
        std::string table_row;  // the source document set before the import
        std::size_t created;
    } cases[] = {
        {"contract lines", "ur_import_cfs_context",
         R"({"data":{"property":{"county":"Cork"},"optional":{"vendorUndertakings":"Hand over keys\nClear arrears"}}})", 2},
        {"contract without lines", "ur_import_cfs_context", R"({"data":{"property":{"county":"Kerry"}}})", 0},
        {"requisition item", "ur_import_rot_context",
         R"({"checklist_items":[{"key":"vacant_possession","text":"Vacant possession"}]})", 1},
        {"requisition already imported", "ur_import_rot_context",
         R"({"checklist_items":[{"key":"vacant_possession","text":"Vacant possession"}]})", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        if (std::string(k.command) == "ur_import_cfs_context") {
            exec("DELETE FROM matter_tool_data WHERE tool_id = 'contract-for-sale'");
            exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
                 "('t1', ?1, 'contract-for-sale', ?2, ?3, ?3)",
                 matter_id_, k.table_row, at);
        } else {
            exec("DELETE FROM rot_matter_data");
            exec("INSERT INTO rot_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)",
                 matter_id_, k.table_row, at);
        }
        exec("DELETE FROM sync_outbox");
        exec("UPDATE matters SET updated_at = ?1 WHERE id = ?2", old_time, matter_id_);
        const std::int64_t version = matter_version();
        EXPECT_EQ(ok(k.command, {{"matterId", matter_id_}}).size(), k.created);
        EXPECT_EQ(matter_version(), version + 1);
        EXPECT_NE(text("SELECT updated_at FROM matters WHERE id = '" + matter_id_ + "'"), old_time);
        EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'matter_tool_data' AND entity_id = '" +
                        tool_entity + "'"),
                  1);
    }
}

TEST_F(UrCommands, ASourceDocumentThatIsNotJsonIsRefusedAsUnreadableAndLeftOutOfTheContext) {
    const std::string at = "2026-03-01T00:00:00+00:00";
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('t1', ?1, 'contract-for-sale', '{not json', ?2, ?2)",
         matter_id_, at);
    exec("INSERT INTO rot_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, '{bad', ?2, ?2)",
         matter_id_, at);
    struct Case {
        const char* command;
        std::string expect;
    };
    for (const Case& c : {Case{"ur_import_cfs_context", "A saved record could not be read: key must be a string at line 1 column 2"},
                          Case{"ur_import_rot_context",
                               "A saved record could not be read: The requisitions document does not read as JSON"}})
        EXPECT_EQ(fail(c.command, {{"matterId", matter_id_}}), c.expect) << c.command;
    json ctx = ok("ur_get_matter_context", {{"matterId", matter_id_}});
    ASSERT_EQ(ctx.size(), 1u);
    EXPECT_EQ(ctx[0]["source_tool"], "core");
    EXPECT_EQ(detail()["undertakings"].size(), 0u);
}

// A contract row held as a blob (no tool writes one; a hand-made row can) is
// no contract to import, in either tool that imports from it: the user is
// told there is none, nothing is written, and the context leaves it out.
TEST_F(UrCommands, AContractHeldAsABlobIsNoContractToImport) {
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('t1', ?1, 'contract-for-sale', CAST(?2 AS BLOB), ?3, ?3)",
         matter_id_, std::string(R"({"data":{"optional":{"vendorUndertakings":"Hand over keys"}}})"),
         std::string("2026-03-01T00:00:00+00:00"));
    ASSERT_EQ(text("SELECT typeof(data_json) FROM matter_tool_data WHERE id = 't1'"), "blob");
    for (const char* command : {"ur_import_cfs_context", "rot_import_cfs_searches"})
        EXPECT_EQ(fail(command, {{"matterId", matter_id_}}), "Not found: No Contract for Sale data found for this matter")
            << command;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_matter_meta"), 0);
    EXPECT_EQ(detail()["undertakings"].size(), 0u);
    json ctx = ok("ur_get_matter_context", {{"matterId", matter_id_}});
    ASSERT_EQ(ctx.size(), 1u);
    EXPECT_EQ(ctx[0]["source_tool"], "core");
}

// A source document the database cannot read (its table gone) is, to its
// import, no document: the user is told there is none and nothing is written;
// with the table back, the same document imports.
TEST_F(UrCommands, ASourceTheDatabaseCannotReadIsNothingToImport) {
    const std::string at = "2026-03-01T00:00:00+00:00";
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('t1', ?1, 'contract-for-sale', ?2, ?3, ?3)",
         matter_id_, std::string(R"({"data":{"property":{"county":"Cork"},"optional":{"vendorUndertakings":"Hand over keys"}}})"), at);
    exec("INSERT INTO rot_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)", matter_id_,
         std::string(R"({"checklist_items":[{"key":"vacant_possession","text":"Vacant possession"}]})"), at);
    struct Case {
        const char* command;
        const char* table;
        const char* message;
    };
    for (const Case& k : {Case{"ur_import_cfs_context", "matter_tool_data", "No Contract for Sale data found for this matter"},
                          Case{"ur_import_rot_context", "rot_matter_data", "No Requisitions on Title data found for this matter"}}) {
        const std::string table = k.table;
        exec("ALTER TABLE " + table + " RENAME TO " + table + "_away");
        EXPECT_EQ(fail(k.command, {{"matterId", matter_id_}}), std::string("Not found: ") + k.message) << k.command;
        exec("ALTER TABLE " + table + "_away RENAME TO " + table);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ur_matter_meta"), 0) << k.command;
        EXPECT_EQ(count("SELECT COUNT(*) FROM ur_undertakings"), 0) << k.command;
        EXPECT_EQ(count("SELECT COUNT(*) FROM ur_audit_log"), 0) << k.command;
    }
    for (const char* command : {"ur_import_cfs_context", "ur_import_rot_context"})
        EXPECT_EQ(ok(command, {{"matterId", matter_id_}}).size(), 1u) << command;
}

TEST_F(UrCommands, VersionsRestoreOnlyIntoTheirOwnMatterAndReviveDeletedUndertakings) {
    json keys = create(undertaking("Keys"));
    json v = ok("ur_save_version", {{"matterId", matter_id_}, {"label", "Before"}});
    EXPECT_NE(v["snapshot_json"].get<std::string>().find("\"title\":\"Keys\""), std::string::npos);
    // Changed, deleted and a later one added: the restore brings Keys back as
    // it was and leaves the later one.
    ok("ur_delete_undertaking", {{"undertakingId", keys["id"]}});
    create(undertaking("Later"));
    json restored = ok("ur_restore_version", {{"versionId", v["id"]}});
    ASSERT_EQ(restored["undertakings"].size(), 2u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ur_undertakings WHERE deleted_at IS NULL"), 2);

    // A snapshot sent must read and name this matter.
    EXPECT_EQ(fail("ur_save_version", {{"matterId", matter_id_}, {"label", "x"}, {"snapshotJson", "not json"}})
                  .rfind("Validation error: The snapshot is not an undertakings register document: ", 0),
              0u);
    const std::string other = new_matter("Other matter", "KB-2");
    json foreign = ok("ur_get_detail", {{"matterId", other}});
    EXPECT_NE(fail("ur_save_version", {{"matterId", matter_id_}, {"label", "x"}, {"snapshotJson", foreign.dump()}})
                  .find("another matter"),
              std::string::npos);

    // An old snapshot holding another matter's undertaking is refused whole.
    json theirs = create(undertaking("Theirs", "active", std::nullopt, other));
    json snap = detail();
    snap["meta"]["notes"] = "should not stay";
    snap["undertakings"].push_back(theirs);
    exec("INSERT INTO ur_versions (id, matter_id, label, snapshot_json, created_at) VALUES ('v-old', ?1, 'old', ?2, "
         "'2026-01-01T00:00:00+00:00')",
         matter_id_, snap.dump());
    EXPECT_NE(fail("ur_restore_version", {{"versionId", "v-old"}}).find("another matter"), std::string::npos);
    EXPECT_NULL_MEMBER(detail()["meta"], "notes");
}

// A matter's versions list newest first, an empty label as sent, never
// another matter's; one taken off the list can no longer be restored, as
// one that was never saved cannot.
TEST_F(UrCommands, VersionsListNewestFirstForTheirMatterAndOneOffTheListIsNotRestored) {
    create(undertaking("Keys"));
    const std::string other = new_matter("Other matter", "KB-2");
    const json first = ok("ur_save_version", {{"matterId", matter_id_}, {"label", "Before exchange"}});
    ok("ur_save_version", {{"matterId", other}, {"label", "Theirs"}});
    const json second = ok("ur_save_version", {{"matterId", matter_id_}, {"label", ""}});
    EXPECT_EQ(second["label"], "");
    EXPECT_EQ(ok("ur_list_versions", {{"matterId", matter_id_}}), json::array({second, first}));
    // A label already used makes a version of its own.
    const json third = ok("ur_save_version", {{"matterId", matter_id_}, {"label", "Before exchange"}});
    EXPECT_NE(third["id"], first["id"]);
    EXPECT_EQ(ok("ur_list_versions", {{"matterId", matter_id_}}), json::array({third, second, first}));
    exec("UPDATE ur_versions SET deleted_at = '2026-03-01T12:00:00Z' WHERE id = ?1", third["id"].get<std::string>());
    EXPECT_EQ(ok("ur_list_versions", {{"matterId", "no-such-matter"}}), json::array());

    exec("UPDATE ur_versions SET deleted_at = '2026-03-01T12:00:00Z' WHERE id = ?1", first["id"].get<std::string>());
    EXPECT_EQ(ok("ur_list_versions", {{"matterId", matter_id_}}), json::array({second}));
    const json undertakings = detail()["undertakings"];
    const std::string written = "SELECT (SELECT COUNT(*) FROM ur_matter_meta) || '/' || (SELECT COUNT(*) FROM ur_audit_log)";
    const std::string before = text(written);
    const std::int64_t version = matter_version();
    const std::string gone = fail("ur_restore_version", {{"versionId", first["id"]}});
    const std::string never = fail("ur_restore_version", {{"versionId", "no-such-version"}});
    EXPECT_NE(gone, "");
    EXPECT_EQ(gone, never);
    EXPECT_EQ(text(written), before) << "no document written, no undertaking audited";
    EXPECT_EQ(detail()["undertakings"], undertakings);
    EXPECT_EQ(matter_version(), version);
}

// A restore adds and overwrites what the snapshot holds, each undertaking
// audited with no one acting; it never removes one, and a snapshot that does
// not read changes nothing.
TEST_F(UrCommands, ARestoreOverwritesAndAddsButNeverRemovesAndAuditsEachWithNoActor) {
    json keys = create(undertaking("Keys"));
    const std::string matter_mark = "SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'";
    json v = ok("ur_save_version", {{"matterId", matter_id_}, {"label", "Before"}});
    json changed = keys;
    changed["title"] = "Keys, changed since";
    ok("ur_update_undertaking", {{"undertaking", changed}});
    json later = create(undertaking("Later"));
    const std::string audit = "SELECT COUNT(*) FROM ur_audit_log";
    const std::int64_t audited = count(audit);

    const std::int64_t before_restore = count(matter_mark);
    json restored = ok("ur_restore_version", {{"versionId", v["id"]}});
    EXPECT_EQ(count(matter_mark), before_restore + 1) << "one restore marks its matter once";
    std::map<std::string, std::string> titles;
    for (const json& u : restored["undertakings"]) titles[u["id"].get<std::string>()] = u["title"].get<std::string>();
    EXPECT_EQ(titles, (std::map<std::string, std::string>{{keys["id"].get<std::string>(), "Keys"},
                                                          {later["id"].get<std::string>(), "Later"}}));
    EXPECT_EQ(count(audit), audited + 1);
    EXPECT_EQ(text("SELECT action || '/' || undertaking_id || '/' || COALESCE(actor_profile_id, 'none') FROM "
                   "ur_audit_log ORDER BY rowid DESC LIMIT 1"),
              "update/" + keys["id"].get<std::string>() + "/none");
    // Restored again, the register is the same and its one undertaking is
    // audited once more; the document is the snapshot's.
    const json again = ok("ur_restore_version", {{"versionId", v["id"]}});
    EXPECT_EQ(again["undertakings"].size(), restored["undertakings"].size());
    for (std::size_t i = 0; i < again["undertakings"].size(); ++i)
        EXPECT_EQ(again["undertakings"][i]["title"], restored["undertakings"][i]["title"]) << i;
    EXPECT_EQ(count(audit), audited + 2);
    const json snapshot = json::parse(v["snapshot_json"].get<std::string>());
    for (const char* block : {"meta", "property", "parties"}) EXPECT_EQ(again[block], snapshot[block]) << block;
    // The undertaking comes back with every value it was saved with, changed
    // again now; the version itself stays as it was saved.
    const json& saved_keys = snapshot["undertakings"].at(0);
    const auto back = std::find_if(again["undertakings"].begin(), again["undertakings"].end(),
                                   [&](const json& u) { return u["id"] == keys["id"]; });
    ASSERT_NE(back, again["undertakings"].end());
    json restored_keys = *back;
    const auto saved_at = tb::db::parse_rfc3339(saved_keys["updated_at"].get<std::string>());
    const auto restored_at = tb::db::parse_rfc3339(restored_keys["updated_at"].get<std::string>());
    ASSERT_TRUE(saved_at && restored_at);
    EXPECT_GT(*restored_at, *saved_at);
    restored_keys["updated_at"] = saved_keys["updated_at"];
    EXPECT_EQ(restored_keys, saved_keys);
    EXPECT_EQ(ok("ur_list_versions", {{"matterId", matter_id_}}), json::array({v}));

    // A snapshot without undertakings restores the document alone.
    json bare = detail();
    bare["undertakings"] = json::array();
    bare["meta"]["notes"] = "From the bare snapshot";
    json b = ok("ur_save_version", {{"matterId", matter_id_}, {"label", "Bare"}, {"snapshotJson", bare.dump()}});
    const std::int64_t before_bare = count(audit);
    restored = ok("ur_restore_version", {{"versionId", b["id"]}});
    EXPECT_EQ(restored["meta"]["notes"], "From the bare snapshot");
    EXPECT_EQ(restored["undertakings"].size(), 2u);
    EXPECT_EQ(count(audit), before_bare);

    // "{}" is no document: refused before anything is written.
    exec("INSERT INTO ur_versions (id, matter_id, label, snapshot_json, created_at) VALUES ('v-empty', ?1, 'empty', "
         "'{}', '2026-01-01T00:00:00+00:00')",
         matter_id_);
    const json as_was = detail();
    EXPECT_NE(fail("ur_restore_version", {{"versionId", "v-empty"}}).find("does not read"), std::string::npos);
    EXPECT_EQ(detail(), as_was);
    EXPECT_EQ(count(audit), before_bare);

    // An undertaking the snapshot holds and the register never had is made
    // under the snapshot's own id, audited as made by no one.
    json with_new = detail();
    json searches = with_new["undertakings"].at(0);
    searches["id"] = "ur-from-snapshot";
    searches["title"] = "Searches";
    with_new["undertakings"] = json::array({searches});
    const json s =
        ok("ur_save_version", {{"matterId", matter_id_}, {"label", "Searches"}, {"snapshotJson", with_new.dump()}});
    EXPECT_EQ(ok("ur_restore_version", {{"versionId", s["id"]}})["undertakings"].size(), 3u);
    EXPECT_EQ(text("SELECT title FROM ur_undertakings WHERE id = 'ur-from-snapshot' AND deleted_at IS NULL"),
              "Searches");
    EXPECT_EQ(count(audit), before_bare + 1);
    EXPECT_EQ(text("SELECT action || '/' || undertaking_id || '/' || COALESCE(actor_profile_id, 'none') FROM "
                   "ur_audit_log ORDER BY rowid DESC LIMIT 1"),
              "create/ur-from-snapshot/none");
}

// A saved version whose list holds one undertaking that does not read is
// refused whole, in the reader's words: the good ones beside it are not
// restored either, and nothing is written.
TEST_F(UrCommands, AVersionWithOneUnreadableUndertakingRestoresNothing) {
    create(undertaking("Keys"));
    json snap = json::parse(ok("ur_save_version", {{"matterId", matter_id_}, {"label", "Before"}})["snapshot_json"]
                                .get<std::string>());
    json good = snap["undertakings"].at(0);
    good["title"] = "Keys, as the version had it";
    json fresh = good;
    fresh["id"] = "ur-fresh";
    json no_id = fresh;
    no_id.erase("id");
    std::string doubled = good.dump();
    doubled.insert(1, R"("status":"draft",)");
    const struct {
        const char* name;
        std::string list;  // the stored text of the snapshot's `undertakings`
        const char* reason;
    } cases[] = {
        {"second lacks its id", json::array({good, no_id, fresh}).dump(), "missing field `id`"},
        {"status twice in the text", "[" + doubled + "," + fresh.dump() + "]", "duplicate field `status`"},
        {"flag as a number", json::array({good, [&] { json u = fresh; u["chase_required"] = 1; return u; }()}).dump(),
         "invalid type: integer `1`, expected a boolean"},
    };
    const std::string written =
        "SELECT (SELECT COUNT(*) FROM ur_matter_meta) || '/' || (SELECT COUNT(*) FROM ur_audit_log) || '/' || "
        "(SELECT COUNT(*) FROM ur_undertakings)";
    const std::string before = text(written);
    // No document row is stored yet, so only the list is compared: the
    // document's own times are those of each read.
    const json as_was = detail()["undertakings"];
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        snap["undertakings"] = json::array();
        std::string stored = snap.dump();
        const std::string empty_list = R"("undertakings":[])";
        stored.replace(stored.find(empty_list), empty_list.size(), "\"undertakings\":" + c.list);
        const std::string id = "v-bad-" + std::to_string(++n);
        exec("INSERT INTO ur_versions (id, matter_id, label, snapshot_json, created_at) VALUES (?1, ?2, 'bad', ?3, "
             "'2026-01-01T00:00:00+00:00')",
             id, matter_id_, stored);
        const std::string error = fail("ur_restore_version", {{"versionId", id}});
        EXPECT_NE(error.find("The saved version does not read: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(text(written), before);
        EXPECT_EQ(detail()["undertakings"], as_was);
    }
    EXPECT_EQ(as_was.at(0)["title"], "Keys");
}

TEST_F(UrCommands, ThePracticeRegisterShowsTheSignedInProfileItsOwnMatters) {
    const std::string solicitor = text("SELECT id FROM profiles WHERE is_master = 0 ORDER BY id LIMIT 1");
    const std::string mine = new_matter("Mine", "M-1", solicitor);
    create(undertaking("Mine due", "active", "2026-03-05", mine));
    create(undertaking("Master's overdue", "active", "2026-02-01"));
    const json all_filter = json::object();
    state_->set_session(tb::Session{solicitor, false});
    // The viewer claimed in the arguments is not trusted.
    json rows = ok("ur_list_register", {{"filter", all_filter}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["matter_title"], "Mine");
    json stats = ok("ur_get_register_stats", {{"viewerIsMaster", true}});
    EXPECT_EQ(stats["total"], 1);
    EXPECT_EQ(stats["due_this_week"], 1);
    const auto calendar_titles = [&] {
        std::vector<std::string> titles;
        for (const json& e : ok("ur_list_calendar", {{"filter", {{"include_reminders", false}}}, {"viewerIsMaster", true}}))
            titles.push_back(e["undertaking"]["title"]);
        return titles;
    };
    EXPECT_EQ(calendar_titles(), std::vector<std::string>{"Mine due"});
    state_->set_session(tb::Session{"profile-master", true});
    json everything = ok("ur_list_register", {{"filter", all_filter}, {"viewerIsMaster", false}});
    ASSERT_EQ(everything.size(), 2u);
    EXPECT_EQ(everything[0]["undertaking"]["title"], "Master's overdue");
    EXPECT_EQ(ok("ur_get_register_stats", {{"viewerIsMaster", false}})["overdue"], 1);
    json overdue = ok("ur_list_register", {{"filter", {{"overdue", true}}}, {"viewerIsMaster", false}});
    EXPECT_EQ(overdue.size(), 1u);
    json cal = ok("ur_list_calendar", {{"filter", {{"start_date", "2026-03-01"}, {"include_reminders", true}}}, {"viewerIsMaster", false}});
    ASSERT_EQ(cal.size(), 1u);
    EXPECT_EQ(cal[0]["event_kind"], "due");
    state_->set_session(tb::Session{});
    EXPECT_EQ(ok("ur_list_register", {{"filter", all_filter}, {"viewerIsMaster", false}}).size(), 0u);
    // Signed out, nothing is shown or counted, and that is no error.
    EXPECT_EQ(calendar_titles(), std::vector<std::string>{});
    EXPECT_EQ(ok("ur_get_register_stats", {{"viewerIsMaster", true}}),
              (json{{"total", 0}, {"active", 0}, {"pending_fulfilment", 0}, {"overdue", 0}, {"due_this_week", 0},
                    {"fulfilled", 0}, {"breached", 0}, {"chase_required", 0}}));
    // The viewer's claim is read for nothing, but a call without it is refused by name.
    for (const auto& [command, args] : {std::pair<std::string, json>{"ur_list_register", {{"filter", all_filter}}},
                                        {"ur_get_register_stats", {{"viewerProfileId", solicitor}}},
                                        {"ur_list_calendar", {{"filter", {{"include_reminders", true}}}, {"viewerIsMaster", nullptr}}}})
        EXPECT_EQ(fail(command, args).rfind("invalid args `viewerIsMaster` for command `" + command + "`", 0), 0u)
            << fail(command, args);
}

// The search finds its text as typed, letters in either case (Irish ones
// too, their accents kept): a "%" or "_" in it matches only itself, and
// blanks set no condition.
TEST_F(UrCommands, TheRegisterSearchFindsItsTextAsTyped) {
    state_->set_session(tb::Session{"profile-master", true});
    json keys = undertaking("Keys", "active", "2026-03-05");
    keys["counterparty"] = "MURPHY & Co";
    create(keys);
    create(undertaking("Retention 100% released", "active", "2026-03-06"));
    create(undertaking("Levy a_b", "active", "2026-03-07"));
    json deeds = undertaking("Deeds", "active", "2026-03-08");
    deeds["counterparty"] = "Ó Briain Solicitors";
    create(deeds);
    const struct {
        const char* search;
        std::vector<std::string> titles;
    } cases[] = {
        {"  murphy ", {"Keys"}},
        {"ó BRIAIN", {"Deeds"}},
        {"o briain", {}},
        {"%", {"Retention 100% released"}},
        {"_", {"Levy a_b"}},
        {"0%", {"Retention 100% released"}},
        {"jones: sale", {"Keys", "Retention 100% released", "Levy a_b", "Deeds"}},
        {"   ", {"Keys", "Retention 100% released", "Levy a_b", "Deeds"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& row : ok("ur_list_register", {{"filter", {{"search", c.search}}}, {"viewerIsMaster", false}}))
            got.push_back(row["undertaking"]["title"]);
        EXPECT_EQ(got, c.titles) << "search \"" << c.search << "\"";
    }
}

// Each register row and calendar event carries its matter's property
// address: none without a document, none when the stored document does not
// read.
TEST_F(UrCommands, RegisterRowsCarryTheirMattersPropertyAddress) {
    state_->set_session(tb::Session{"profile-master", true});
    const std::string other = new_matter("Other", "M-2", "profile-master");
    create(undertaking("Discharge", "active", "2026-03-05"));
    create(undertaking("Keys", "active", "2026-03-06", other));
    ok("update_matter", {{"input", {{"id", matter_id_},
                                    {"case_profile", {{"folios", json::array()}, {"property_address", "3 Pier Rd"}}}}}});
    EXPECT_EQ(detail()["property"]["address"], "3 Pier Rd");
    auto addresses = [&] {
        std::map<std::string, json> out;
        for (const auto& row : ok("ur_list_register", {{"filter", json::object()}, {"viewerIsMaster", false}})) out[row["matter_id"]] = row["property_address"];
        return out;
    };
    // A calendar event carries the same facts of its matter as a register row.
    auto matter_facts = [&](const std::string& command, const json& filter) {
        std::map<std::string, json> out;
        for (const auto& e : ok(command, {{"filter", filter}, {"viewerIsMaster", false}}))
            out[e["matter_id"]] = {e["matter_title"], e["matter_reference"], e["profile_id"], e["property_address"]};
        return out;
    };
    const auto calendar_agrees = [&] {
        EXPECT_EQ(matter_facts("ur_list_calendar", {{"include_reminders", false}}),
                  matter_facts("ur_list_register", json::object()));
    };
    EXPECT_EQ(addresses(), (std::map<std::string, json>{{matter_id_, "3 Pier Rd"}, {other, nullptr}}));
    calendar_agrees();
    // A stored document whose address is the empty text gives none too.
    json stored_blank = detail(other);
    stored_blank["property"]["address"] = "";
    ok("ur_save_detail", {{"detail", stored_blank}});
    EXPECT_EQ(text("SELECT json_extract(data_json, '$.property.address') FROM ur_matter_meta WHERE matter_id = '" +
                   other + "'"),
              "");
    EXPECT_EQ(addresses(), (std::map<std::string, json>{{matter_id_, "3 Pier Rd"}, {other, nullptr}}));
    calendar_agrees();
    // A document row in the bin is no document, as its matter's open reads it:
    // the address it still holds is not shown.
    exec("UPDATE ur_matter_meta SET deleted_at = '2026-02-01T00:00:00Z' WHERE matter_id = ?1", matter_id_);
    EXPECT_EQ(addresses(), (std::map<std::string, json>{{matter_id_, nullptr}, {other, nullptr}}));
    calendar_agrees();
    exec("UPDATE ur_matter_meta SET deleted_at = NULL WHERE matter_id = ?1", matter_id_);
    EXPECT_EQ(addresses(), (std::map<std::string, json>{{matter_id_, "3 Pier Rd"}, {other, nullptr}}));
    exec("UPDATE ur_matter_meta SET data_json = 'not a document' WHERE matter_id = ?1", matter_id_);
    EXPECT_EQ(addresses(), (std::map<std::string, json>{{matter_id_, nullptr}, {other, nullptr}}));
    calendar_agrees();
}

// With today 1 March 2026: each filter narrows the live undertakings of live
// matters, dated ones earliest first (ties by title) and the undated last,
// and the counters count the same rows. Letter case aside, a search matches
// a matter's client name; an empty status matches nothing.
TEST_F(UrCommands, TheRegisterFiltersOrdersAndCountsOnlyLiveUndertakingsOfLiveMatters) {
    state_->set_session(tb::Session{"profile-master", true});
    const std::string second = new_matter("Second", "M-2");
    exec("UPDATE matters SET client_name = 'Mary ABBOT', profile_id = NULL WHERE id = ?1", second);
    create(undertaking("Alpha", "active", "2026-03-01"));
    create(undertaking("Bravo", "active", "2026-02-28"));
    create(undertaking("Charlie", "fulfilled", "2026-02-28"));
    json delta = undertaking("Delta", "breached", "2026-02-28");
    delta["description"] = "Vacate the lodge";
    create(delta);
    json echo = undertaking("Echo", "active", "2026-03-08");
    echo["counterparty"] = "Kilbride Bank";
    create(echo);
    json foxtrot = undertaking("Foxtrot", "active", "2026-03-09");
    foxtrot["chase_required"] = true;
    create(foxtrot);
    create(undertaking("Golf", "fulfilled", "2026-03-02"));
    json hotel = undertaking("Hotel", "draft", std::nullopt, second);
    hotel["category"] = "searches";
    hotel["direction"] = "received";
    create(hotel);
    const json gone = create(undertaking("India", "active", "2026-02-01"));
    ok("ur_delete_undertaking", {{"undertakingId", gone["id"]}});
    const std::string closed = new_matter("Closed", "M-3");
    create(undertaking("Juliet", "active", "2026-02-01", closed));
    exec("UPDATE matters SET deleted_at = '2026-02-01T00:00:00Z' WHERE id = ?1", closed);

    using Titles = std::vector<std::string>;
    const Titles all = {"Bravo", "Charlie", "Delta", "Alpha", "Golf", "Echo", "Foxtrot", "Hotel"};
    const struct {
        const char* name;
        json filter;
        Titles titles;
    } cases[] = {
        {"no filter", json::object(), all},
        {"no statuses", {{"statuses", json::array()}}, all},
        {"empty status", {{"status", ""}}, {}},
        {"one status", {{"status", "fulfilled"}}, {"Charlie", "Golf"}},
        {"statuses", {{"statuses", {"breached", "draft"}}}, {"Delta", "Hotel"}},
        {"a status inside statuses", {{"status", "active"}, {"statuses", {"active", "breached"}}},
         {"Bravo", "Alpha", "Echo", "Foxtrot"}},
        {"overdue", {{"overdue", true}}, {"Bravo", "Delta"}},
        {"not overdue", {{"overdue", false}}, {"Charlie", "Alpha", "Golf", "Echo", "Foxtrot", "Hotel"}},
        {"due before", {{"due_before", "2026-03-01"}}, {"Bravo", "Charlie", "Delta", "Alpha"}},
        {"due after", {{"due_after", "2026-03-08"}}, {"Echo", "Foxtrot"}},
        {"chase required", {{"chase_required", true}}, {"Foxtrot"}},
        {"client name", {{"search", "ab"}}, {"Hotel"}},
        {"counterparty", {{"search", "kilbride"}}, {"Echo"}},
        {"description, the search trimmed", {{"search", "  lodge \t"}}, {"Delta"}},
        {"matter title", {{"search", "second"}}, {"Hotel"}},
        {"matter reference", {{"search", "M-2"}}, {"Hotel"}},
        {"a search of blanks", {{"search", " \t "}}, all},
        {"a key with a capital", {{"Status", "fulfilled"}}, all},
        {"category", {{"category", "searches"}}, {"Hotel"}},
        {"empty category", {{"category", ""}}, {}},
        {"direction", {{"direction", "received"}}, {"Hotel"}},
        {"a matter's profile", {{"profile_id", "profile-master"}},
         {"Bravo", "Charlie", "Delta", "Alpha", "Golf", "Echo", "Foxtrot"}},
        {"a blank profile", {{"profile_id", "  "}}, all},
        {"a profile compared as sent", {{"profile_id", " profile-master"}}, {}},
        {"filters together", {{"statuses", {"active", "fulfilled"}}, {"due_after", "2026-03-01"}, {"search", "F"}},
         {"Golf", "Foxtrot"}},
    };
    for (const auto& c : cases) {
        Titles got;
        for (const json& row : ok("ur_list_register", {{"filter", c.filter}, {"viewerIsMaster", false}}))
            got.push_back(row["undertaking"]["title"]);
        EXPECT_EQ(got, c.titles) << c.name;
    }
    EXPECT_EQ(ok("ur_get_register_stats", {{"viewerIsMaster", false}}),
              (json{{"total", 8}, {"active", 4}, {"pending_fulfilment", 0}, {"overdue", 2}, {"due_this_week", 3},
                    {"fulfilled", 2}, {"breached", 1}, {"chase_required", 1}}));

    // A solicitor sees every matter, one without a profile too, only while
    // the register is not restricted.
    const std::string solicitor = text("SELECT id FROM profiles WHERE is_master = 0 ORDER BY id LIMIT 1");
    state_->set_session(tb::Session{solicitor, false});
    EXPECT_EQ(ok("ur_list_register", {{"filter", json::object()}, {"viewerIsMaster", false}}).size(), 0u);
    exec("UPDATE ur_settings SET restrict_register_by_profile = 0");
    EXPECT_EQ(ok("ur_list_register", {{"filter", json::object()}, {"viewerIsMaster", false}}).size(), all.size());
    EXPECT_EQ(ok("ur_get_register_stats", {{"viewerIsMaster", false}})["total"], 8);
}

// A due date stored with a one-digit month or day is the day it names when
// the register is filtered by date: "2026-2-1" is before "2026-01-15" as text
// but after it as a date. A due text that is no date is still compared as
// text, and an undated undertaking is outside any bound.
TEST_F(UrCommands, TheDueDateFiltersReadAStoredDateAsTheDayItNames) {
    state_->set_session(tb::Session{"profile-master", true});
    create(undertaking("Short", "active", "2026-2-1"));
    create(undertaking("Padded", "active", "2026-01-20"));
    create(undertaking("Autumn", "active", "2026-10-5"));
    create(undertaking("Undated", "active", std::nullopt));
    using Titles = std::set<std::string>;
    const struct {
        const char* name;
        json filter;
        Titles titles;
    } cases[] = {
        {"due after mid-January", {{"due_after", "2026-01-15"}}, {"Short", "Padded", "Autumn"}},
        {"due after the 1st of February itself", {{"due_after", "2026-02-01"}}, {"Short", "Autumn"}},
        {"due before the 1st of February itself", {{"due_before", "2026-02-01"}}, {"Short", "Padded"}},
        {"due before March", {{"due_before", "2026-03-01"}}, {"Short", "Padded"}},
        {"due before a one-digit bound", {{"due_before", "2026-9-30"}}, {"Short", "Padded"}},
        {"within February", {{"due_after", "2026-02-01"}, {"due_before", "2026-02-28"}}, {"Short"}},
        {"a bound that is no date, as text", {{"due_before", "2026-1"}}, {"Padded"}},
    };
    for (const auto& c : cases) {
        Titles got;
        for (const json& row : ok("ur_list_register", {{"filter", c.filter}, {"viewerIsMaster", false}}))
            got.insert(row["undertaking"]["title"].get<std::string>());
        EXPECT_EQ(got, c.titles) << c.name;
    }
}

// The register lists by the day each due date names, earliest first, ties
// by title: a stored "2026-2-1" comes before "2026-10-01", though not as
// text. A due text that is no date comes after the dates, the undated last.
TEST_F(UrCommands, TheRegisterListsByTheDayEachDueDateNames) {
    state_->set_session(tb::Session{"profile-master", true});
    create(undertaking("Autumn", "active", "2026-10-01"));
    create(undertaking("Short", "active", "2026-2-1"));
    create(undertaking("Padded", "active", "2026-02-01"));
    create(undertaking("Undated", "active", std::nullopt));
    create(undertaking("Spring", "active", "2026-03-15"));
    create(undertaking("Garbled", "active", "2026-03-15"));
    exec("UPDATE ur_undertakings SET due_date = 'soon' WHERE title = 'Garbled'");
    std::vector<std::string> got;
    for (const json& row : ok("ur_list_register", {{"filter", json::object()}, {"viewerIsMaster", false}}))
        got.push_back(row["undertaking"]["title"].get<std::string>());
    EXPECT_EQ(got, (std::vector<std::string>{"Padded", "Short", "Spring", "Autumn", "Garbled", "Undated"}));
}

// A closed undertaking still counts where its date or its flag says: a
// fulfilled one due tomorrow is due this week, a discharged one past its date
// is not overdue but is counted while it needs chasing.
TEST_F(UrCommands, TheCountersCountClosedUndertakingsByTheirDateAndFlag) {
    state_->set_session(tb::Session{"profile-master", true});
    create(undertaking("Keys", "fulfilled", "2026-03-02"));
    json deeds = undertaking("Deeds", "discharged", "2026-02-01");
    deeds["chase_required"] = true;
    create(deeds);
    EXPECT_EQ(ok("ur_get_register_stats", {{"viewerIsMaster", false}}),
              (json{{"total", 2}, {"active", 0}, {"pending_fulfilment", 0}, {"overdue", 0}, {"due_this_week", 1},
                    {"fulfilled", 1}, {"breached", 0}, {"chase_required", 1}}));
}

// The calendar gives a due and a reminder event per undertaking, each inside
// the window (both ends in it), in date order with the due event first on
// one day; a due date that is no date is in every window. An undertaking in
// the bin, or of a matter in the bin, gives no event.
TEST_F(UrCommands, TheCalendarListsEachDateInsideItsWindowInDateOrder) {
    state_->set_session(tb::Session{"profile-master", true});
    json binned = undertaking("Binned", "active", "2026-02-05");
    binned["reminder_date"] = "2026-02-04";
    ok("ur_delete_undertaking", {{"undertakingId", create(binned)["id"]}});
    const std::string closed = new_matter("Closed", "M-3");
    json of_closed = undertaking("Of a closed matter", "active", "2026-02-05", closed);
    of_closed["reminder_date"] = "2026-02-04";
    create(of_closed);
    exec("UPDATE matters SET deleted_at = '2026-02-01T00:00:00Z' WHERE id = ?1", closed);
    json keys = undertaking("Keys", "active", "2026-02-01");
    keys["reminder_date"] = "2026-02-01";
    create(keys);
    json levy = undertaking("Levy", "active");
    levy["reminder_date"] = "2026-02-10";
    create(levy);
    create(undertaking("Mortgage", "active", "2026-02-28"));
    create(undertaking("Notice", "active", "TBC"));
    create(undertaking("Outside", "draft", "2026-03-15"));
    using Events = std::vector<std::string>;
    const json february = {{"start_date", "2026-02-01"}, {"end_date", "2026-02-28"}};
    const auto with = [](json f, bool reminders) {
        f["include_reminders"] = reminders;
        return f;
    };
    const struct {
        const char* name;
        json filter;
        Events events;
    } cases[] = {
        {"February, due dates", with(february, false),
         {"2026-02-01 due Keys", "2026-02-28 due Mortgage", "TBC due Notice"}},
        {"February, with reminders", with(february, true),
         {"2026-02-01 due Keys", "2026-02-01 reminder Keys", "2026-02-10 reminder Levy", "2026-02-28 due Mortgage",
          "TBC due Notice"}},
        {"no window", with(json::object(), false),
         {"2026-02-01 due Keys", "2026-02-28 due Mortgage", "2026-03-15 due Outside", "TBC due Notice"}},
        {"a bound that is no date", with({{"start_date", "soon"}, {"end_date", "2026-02-09"}}, true),
         {"2026-02-01 due Keys", "2026-02-01 reminder Keys", "TBC due Notice"}},
        {"drafts", with({{"status", "draft"}}, true), {"2026-03-15 due Outside"}},
    };
    for (const auto& c : cases) {
        Events got;
        for (const json& e : ok("ur_list_calendar", {{"filter", c.filter}, {"viewerIsMaster", false}}))
            got.push_back(e["event_date"].get<std::string>() + " " + e["event_kind"].get<std::string>() + " " +
                          e["undertaking"]["title"].get<std::string>());
        EXPECT_EQ(got, c.events) << c.name;
    }
}

// The calendar goes by the day each date names: a stored "2026-2-1" is the
// 1 February, before "2026-10-01" though not as text, and shares its day with
// "2026-02-01"; a date that is no date comes last. Events of one day keep the
// order of their undertakings (by the first date each has, then title), so a
// reminder of an undertaking due later follows that day's due events.
TEST_F(UrCommands, TheCalendarListsByTheDayEachDateNames) {
    state_->set_session(tb::Session{"profile-master", true});
    create(undertaking("Autumn", "active", "2026-10-01"));
    json alpha = undertaking("Alpha", "active", "2026-10-05");
    alpha["reminder_date"] = "2026-02-01";
    create(alpha);
    json short_month = undertaking("Short", "active", "2026-2-1");
    short_month["reminder_date"] = "2026-1-5";
    create(short_month);
    create(undertaking("Padded", "active", "2026-02-01"));
    json levy = undertaking("Levy", "active");
    levy["reminder_date"] = "2026-3-1";
    create(levy);
    create(undertaking("Notice", "active", "TBC"));
    std::vector<std::string> got;
    for (const json& e : ok("ur_list_calendar", {{"filter", {{"include_reminders", true}}}, {"viewerIsMaster", false}}))
        got.push_back(e["event_date"].get<std::string>() + " " + e["event_kind"].get<std::string>() + " " +
                      e["undertaking"]["title"].get<std::string>());
    EXPECT_EQ(got, (std::vector<std::string>{"2026-1-5 reminder Short", "2026-02-01 due Padded", "2026-2-1 due Short",
                                             "2026-02-01 reminder Alpha", "2026-3-1 reminder Levy",
                                             "2026-10-01 due Autumn", "2026-10-05 due Alpha", "TBC due Notice"}));
}

// A name the register holds stays through a later change of the hub's.
TEST_F(UrCommands, TheHubNamesAnEmptyListAndLeavesTheNameHeldThroughItsOwnChange) {
    ok("update_matter", {{"input",
                          {{"id", matter_id_},
                           {"case_profile", {{"folios", json::array()}, {"purchaser_name", "John Smith"}}}}}});
    json d = detail();
    EXPECT_EQ(d["parties"]["purchaser_names"], json::array({"John Smith"}));
    d["parties"]["purchaser_names"] = json::array({"JOHN SMITH"});
    ok("ur_save_detail", {{"detail", d}});
    EXPECT_EQ(detail()["parties"]["purchaser_names"], json::array({"JOHN SMITH"}));
    ok("update_matter", {{"input",
                          {{"id", matter_id_},
                           {"case_profile", {{"folios", json::array()}, {"purchaser_name", "John Smyth"}}}}}});
    EXPECT_EQ(detail()["parties"]["purchaser_names"], json::array({"JOHN SMITH"}));
}

TEST_F(UrCommands, TheAutofillPassListsTheRegisterInItsPlace) {
    json m = ok("create_matter", {{"input",
                                   {{"title", "Register only"},
                                    {"profile_id", "profile-master"},
                                    {"matter_type", "residential_purchase"},
                                    {"tool_ids", json::array({"undertakings-register"})},
                                    {"primary_tool_id", "undertakings-register"}}}});
    const std::string id = m["id"];
    ok("update_matter", {{"input",
                          {{"id", id}, {"case_profile", {{"folios", json::array()}, {"property_address", "3 Pier Rd"}}}}}});
    json r = ok("matter_apply_hub_autofill", {{"matterId", id}});
    EXPECT_NE(std::find(r["tools_updated"].begin(), r["tools_updated"].end(), "undertakings-register"),
              r["tools_updated"].end());
    EXPECT_EQ(text("SELECT json_extract(data_json, '$.property.address') FROM ur_matter_meta"), "3 Pier Rd");
}

// Every result and log answer the page reads is written with each key, in
// its record's own order, an absent value as null rather than left out: a
// matter with no address, a chase about the whole matter, a file linked and
// not filed.
TEST_F(UrCommands, EachResultAndLogAnswerWritesEveryKeyInItsOrder) {
    using ordered = nlohmann::ordered_json;
    state_->set_session(tb::Session{"profile-master", true});
    json late = undertaking("Keys", "active", "2026-02-01");
    late["chase_required"] = true;
    late["reminder_date"] = "2026-01-25";
    const std::string id = create(late)["id"];
    json rot = {{"checklist_items", json::array({{{"key", "rates_arrears"}, {"text", "Rates paid"}}})}};
    exec("INSERT INTO rot_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)",
         matter_id_, rot.dump(), std::string("2026-03-01T00:00:00+00:00"));
    const std::filesystem::path letter = outside_.path() / "Letter.pdf";
    std::ofstream(letter) << "%PDF-1.4 letter";

    auto answer = [&](const std::string& name, const json& args) {
        const tb::Answer a = call(name, args);
        EXPECT_TRUE(a.ok) << name << ": " << a.error_text();
        return a.ok ? ordered::parse(a.json) : ordered();
    };
    const json matter = {{"matterId", matter_id_}};
    const json viewer = {{"filter", json::object()}, {"viewerIsMaster", true}};
    const ordered readiness = answer("ur_evaluate", matter);
    const ordered preview = answer("ur_get_preview_html", matter);
    const ordered evaluation = answer("ur_evaluate_undertaking", {{"undertakingId", id}});
    const ordered chase = answer("ur_log_chase", {{"matterId", matter_id_}, {"chaseType", "chase"}});
    const ordered attachment = answer("ur_attach_file", {{"matterId", matter_id_},
                                                         {"sourcePath", letter.string()},
                                                         {"archiveToDocumentRoom", false}});
    const ordered version = answer("ur_save_version", {{"matterId", matter_id_}, {"label", "Before"}});
    const ordered context = answer("ur_get_matter_context", matter);
    auto first = [](const ordered& list) { return list.is_array() && !list.empty() ? list.front() : ordered(); };

    const std::vector<std::string> readiness_keys = {"progress", "action_required", "warnings", "readiness_pct",
                                                     "suggest_full_mode"};
    const std::vector<std::string> listed = {"undertaking", "matter_id", "matter_title", "matter_reference",
                                             "profile_id", "property_address"};
    auto plus = [](std::vector<std::string> keys, std::initializer_list<std::string> more) {
        keys.insert(keys.end(), more);
        return keys;
    };
    const struct {
        const char* record;
        ordered value;
        std::vector<std::string> keys;
    } cases[] = {
        {"readiness", readiness, readiness_keys},
        {"progress", readiness.value("progress", ordered()),
         {"total", "active", "fulfilled", "overdue", "breached", "pct_complete"}},
        {"action item", first(readiness.value("action_required", ordered())),
         {"undertaking_id", "title", "message", "severity", "due_date"}},
        {"matter warning", first(readiness.value("warnings", ordered())),
         {"undertaking_id", "code", "message", "severity"}},
        {"undertaking evaluation", evaluation,
         {"undertaking_id", "status", "is_overdue", "days_until_due", "warnings", "chase_recommended"}},
        {"register stats", answer("ur_get_register_stats", {{"viewerIsMaster", true}}),
         {"total", "active", "pending_fulfilment", "overdue", "due_this_week", "fulfilled", "breached",
          "chase_required"}},
        {"register entry", first(answer("ur_list_register", viewer)), plus(listed, {"client_name"})},
        {"calendar event",
         first(answer("ur_list_calendar", {{"filter", {{"include_reminders", true}}}, {"viewerIsMaster", true}})),
         plus(listed, {"event_date", "event_kind"})},
        {"chase entry", chase,
         {"id", "matter_id", "undertaking_id", "chase_type", "notes", "sent_to", "sent_at", "created_at"}},
        {"listed chase entry", first(answer("ur_list_chase_log", matter)),
         {"id", "matter_id", "undertaking_id", "chase_type", "notes", "sent_to", "sent_at", "created_at"}},
        {"attachment", attachment,
         {"id", "matter_id", "undertaking_id", "file_name", "file_path", "matter_file_id", "notes", "created_at",
          "updated_at"}},
        {"version", version, {"id", "matter_id", "label", "snapshot_json", "created_at"}},
        {"preview", preview, {"html", "evaluation"}},
        {"preview evaluation", preview.value("evaluation", ordered()), readiness_keys},
        {"matter context", first(context),
         {"source_tool", "client_name", "reference", "property_address", "property_type", "tenure", "county",
          "folios", "buyers", "sellers", "vendor_solicitor", "purchaser_solicitor", "completion_date",
          "vendor_undertakings", "rot_undertaking_items"}},
        {"requisition item", first(first(context).value("rot_undertaking_items", ordered())),
         {"key", "section", "text", "status", "reply_text"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> keys;
        if (c.value.is_object())
            for (auto it = c.value.begin(); it != c.value.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, c.keys) << c.record << ": " << c.value.dump();
    }
    // The absent values the cases above were built to have, each written as null.
    EXPECT_NULL_MEMBER(readiness["warnings"][0], "undertaking_id") << readiness["warnings"][0].dump();
    for (const char* k : {"undertaking_id", "sent_at"}) EXPECT_NULL_MEMBER(chase, k) << k;
    EXPECT_NULL_MEMBER(attachment, "matter_file_id");
}

}  // namespace
}  // namespace tbtest
