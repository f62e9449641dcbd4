// The declarations tool's matter detail, execution records, archive search
// and audit log, and the readers of its records, through the dispatcher.
#include <filesystem>
#include <fstream>
#include <functional>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "json/date_time.hpp"
#include "modules/statutory_declarations/db/store.hpp"
#include "services/session.hpp"
#include "statutory_declarations/sda_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

// Drives the declarations commands through the dispatcher and compares both the JSON they answer
// and the rows they leave in the database. The tests work on the fixture's matter, matter_id_: ok
// gives a parsed answer, fail gives the error text, and exec, text and count go straight to the
// tables. Several tests write odd values into stored columns and then read them back through a
// command, so the rules for stored rows are checked apart from the stricter rules for arguments. A
// few tests take the database lock and call the store functions themselves. The two helpers below
// build the common requests: a matter's detail and the body of an execution record.
class SdaMatter : public SdaFixture {
protected:
    // An empty id stands for the fixture's matter, so the helper cannot be used to ask for a
    // matter whose id is empty.
    json detail(const std::string& id = "") { return ok("sda_get_detail", {{"matterId", id.empty() ? matter_id_ : id}}); }

    // Gives 15 of the record's 17 fields: signed_at and affidavit_sworn_at are left out, so a save
    // of this body also shows that both may be missing. The empty default id leaves the choice of
    // id to the save, and the fixed times let a test see whether the save keeps or replaces them.
    static json execution(const std::string& declaration_id, const std::string& status, const std::string& id = "") {
        return {{"id", id},
                {"generated_declaration_id", declaration_id},
                {"declarant_name", "Siobhán Ó Briain"},
                {"declarant_address", "4 Elm Row, Galway"},
                {"declarant_occupation", "Teacher"},
                {"signed_place", "Galway, Co. Galway"},
                {"witness_name", ""},
                {"witness_address", ""},
                {"witness_occupation", ""},
                {"commissioner_name", "Áine Ní Bhriain"},
                {"commissioner_type", "practising_solicitor"},
                {"notes", ""},
                {"status", status},
                {"created_at", "2026-01-01T10:00:00Z"},
                {"updated_at", "2026-01-01T10:00:00Z"}};
    }
};

// The read command also writes: the first call for a matter stores its meta row, and later calls
// must find that row and not make another.
TEST_F(SdaMatter, TheFirstReadMakesTheMetaRowAndTheDetail) {
    json d = detail();
    EXPECT_EQ(d["schema_version"], 1);
    // The whole object is compared, so a key added to or dropped from the meta fails here, not
    // only a changed value.
    EXPECT_EQ(d["meta"], json({{"mode", "quick"}, {"notes", nullptr}, {"last_generated_at", nullptr}, {"catalog_version", "2026.1"}}));
    EXPECT_EQ(d["recent_declarations"], json::array());
    ASSERT_EQ(d["suggestions"].size(), 5u);
    EXPECT_EQ(d["suggestions"][0]["template_key"], "pra_land_registry");
    // A row that has just been made carries the same time in both fields.
    EXPECT_EQ(d["created_at"], d["updated_at"]);
    // In SQLite, joining text with NULL gives NULL, so the single text "quick{}" shows that
    // neither the mode nor data_json was left unset.
    EXPECT_EQ(text("SELECT mode || data_json FROM sda_matter_meta"), "quick{}");
    // This second read must answer the creation time of the first. Had it made the row anew, the
    // time would differ or the count below would be 2.
    EXPECT_EQ(detail()["created_at"], d["created_at"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_matter_meta"), 1);
    EXPECT_EQ(fail("sda_get_detail", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
    EXPECT_EQ(ok("sda_load_sample_data", {{"matterId", matter_id_}})["matter_id"], matter_id_);
}

// No detail() call comes before the first save, and adding one would defeat the test, because that
// read would already make the meta row.
TEST_F(SdaMatter, ASaveKeepsWhatWasTypedEvenBeforeTheFirstRead) {
    // The page may save before it ever read the detail: the meta row is made
    // for the save instead of the save being dropped.
    json d = {{"schema_version", 1},
              {"matter_id", matter_id_},
              {"meta", {{"mode", "quick"}, {"notes", nullptr}, {"last_generated_at", nullptr}, {"catalog_version", "2026.1"}}},
              {"recent_declarations", json::array()},
              {"suggestions", json::array()},
              {"created_at", "2026-01-01T10:00:00Z"},
              {"updated_at", "2026-01-01T10:00:00Z"}};
    ok("sda_save_detail", {{"detail", d}});
    // Beside the meta row, a save writes a summary for the tool: the meta, the schema version and
    // the number of recent declarations, not the lists themselves. The text is compared exactly,
    // so key order and spacing count.
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'statutory-declarations'"),
              "{\"meta\":{\"catalog_version\":\"2026.1\",\"last_generated_at\":null,\"mode\":\"quick\",\"notes\":null},"
              "\"recent_count\":0,\"schema_version\":1}");
    d["meta"]["mode"] = "full";
    d["meta"]["notes"] = "Client abroad until May";
    // The page may send a catalogue version but cannot set it: "1.0" goes in and "2026.1" comes
    // back, while the mode and notes sent along with it are kept.
    d["meta"]["catalog_version"] = "1.0";
    json saved = ok("sda_save_detail", {{"detail", d}});
    EXPECT_EQ(saved["meta"]["mode"], "full");
    EXPECT_EQ(saved["meta"]["notes"], "Client abroad until May");
    EXPECT_EQ(saved["meta"]["catalog_version"], "2026.1");

    // A second matter whose detail was never read. Its meta row must be made with the mode that
    // was sent, "full", and not with the default "quick".
    const std::string other = new_matter("Purchase of 9 Quay St");
    d["matter_id"] = other;
    EXPECT_EQ(ok("sda_save_detail", {{"detail", d}})["meta"]["mode"], "full");

    // A matter that is not there is refused in words before anything is stored.
    d["matter_id"] = "nope";
    EXPECT_EQ(fail("sda_save_detail", {{"detail", d}}), "Not found: Matter not found: nope");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_matter_meta WHERE matter_id = 'nope'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = 'nope'"), 0);
    // The detail still names the unknown matter "nope", yet the error is about the missing field:
    // the argument is read in full before the matter is looked up.
    d.erase("suggestions");
    EXPECT_NE(fail("sda_save_detail", {{"detail", d}}).find("missing field `suggestions`"), std::string::npos);
}

// The meta row as stored is read by its own rules: the mode by its exact
// lower-case name (anything else is quick), a time that does not read as
// the time of the read; a save stores the mode and notes and raises the
// change time, whatever the page sent for it.
TEST_F(SdaMatter, TheStoredMetaReadsByItsRulesAndASaveRaisesItsChangeTime) {
    // Called for its effect: it makes the meta row. Without it the UPDATE in the loop would match
    // no row and the stored values would never be tried.
    detail();
    struct Case {
        const char* mode;
        const char* created;
        const char* read_mode;
        // True when the stored creation time is readable and must come back as that instant; false
        // when the read has to put its own time in its place.
        bool created_as_stored;
    };
    // "FULL" differs from a known mode only in its capitals and still reads as quick. The last row
    // pairs an empty mode with an unreadable time, so each must fall back without the other
    // getting in the way.
    for (const Case& c : std::initializer_list<Case>{
             {"full", "2026-01-05T09:30:00+00:00", "full", true},
             {"FULL", "2026-01-05T09:30:00+00:00", "quick", true},
             {"", "not a time", "quick", false},
         }) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.created);
        // There is one meta row at this point, so no WHERE is needed. Writing to the table
        // directly gets in values that the mode and time rules would otherwise turn into something
        // else.
        exec("UPDATE sda_matter_meta SET mode = ?1, created_at = ?2, updated_at = '2026-01-05T09:30:00+00:00'", c.mode,
             c.created);
        // Taken before the read so that it is a lower bound for any time the read fills in.
        const std::string before_read = tb::db::now_rfc3339();
        json d = detail();
        EXPECT_EQ(d["meta"]["mode"], c.read_mode);
        EXPECT_EQ(d["updated_at"], "2026-01-05T09:30:00Z");
        // For the unreadable time, the first 19 characters, such as "2026-01-05T09:30:00", are
        // compared. They run to the second and leave out the fraction and the offset, which the
        // two texts may write differently, and in this form text order is time order.
        if (c.created_as_stored)
            EXPECT_EQ(d["created_at"], "2026-01-05T09:30:00Z");
        else
            EXPECT_GE(d["created_at"].get<std::string>().substr(0, 19), before_read.substr(0, 19));
    }

    json d = detail();
    d["meta"]["mode"] = "full";
    d["meta"]["notes"] = "Declarant abroad until May";
    // A change time well in the past is sent on purpose. If the save took it over, the check that
    // the time has risen past the stored 2026-01-05 would fail.
    d["updated_at"] = "2020-01-01T00:00:00Z";
    json saved = ok("sda_save_detail", {{"detail", d}});
    EXPECT_EQ(saved["meta"]["mode"], "full");
    EXPECT_EQ(saved["meta"]["notes"], "Declarant abroad until May");
    EXPECT_GT(saved["updated_at"].get<std::string>(), "2026-01-05T09:30:00Z");
    EXPECT_EQ(text("SELECT mode || '|' || notes FROM sda_matter_meta"), "full|Declarant abroad until May");
    // The time answered by the save must be the one a later read finds, so the page can rely on
    // the answer without reading again.
    EXPECT_EQ(detail()["updated_at"], saved["updated_at"]);
}

// Inserts 52 declarations whose ids do not follow their times. g0 to g27 fall on 1 to 28 February
// at 09:00, and g28 to g51 on 1 to 24 February at 10:00. The newest is therefore g27, and the two
// oldest are g0 and then g28, so a list ordered by id or by insertion would not pass.
TEST_F(SdaMatter, TheDetailListsTheFiftyNewestDeclarations) {
    for (int i = 0; i < 52; ++i) {
        char created[40];
        std::snprintf(created, sizeof created, "2026-02-%02dT09:00:00+00:00", 1 + i % 28);
        // Offset 11 with length 2 is the hour in "2026-02-01T09:00:00+00:00". Changing it to 10
        // for the second round keeps two declarations on one day from sharing a time.
        add_declaration(matter_id_, "g" + std::to_string(i), "Declaration " + std::to_string(i),
                        std::string(created).replace(11, 2, i < 28 ? "09" : "10"));
    }
    // The value 'x' is no time at all: deleted_at being set is enough to take the row out. That
    // leaves 51 live declarations, one more than the list shows.
    exec("UPDATE sda_generated_declarations SET deleted_at = 'x' WHERE id = 'g51'");
    json d = detail();
    ASSERT_EQ(d["recent_declarations"].size(), 50u);
    EXPECT_EQ(d["recent_declarations"][0]["id"], "g27");
    EXPECT_EQ(d["recent_declarations"][0]["created_at"], "2026-02-28T09:00:00Z");
    json one = ok("sda_get_generated_declaration", {{"letterId", "g3"}});
    EXPECT_EQ(one["title"], "Declaration 3");
    EXPECT_EQ(one["signature_placeholder"], false);
    // The number of keys is fixed so that a field added to or lost from the answer is noticed even
    // if no other check names it.
    EXPECT_EQ(one.size(), 18u);
    EXPECT_EQ(fail("sda_get_generated_declaration", {{"letterId", "g51"}}), "Not found: Generated document not found");
    // The bundle takes the files of the same fifty: the oldest live one, g0, stays out.
    for (int i = 0; i < 52; ++i) {
        // Files are written for all 52 declarations, the deleted g51 and the too old g0 included.
        // Their absence from the bundle then comes from the choice of declarations and not from a
        // file that could not be found.
        const std::string id = "g" + std::to_string(i);
        const fs::path file = dir_.path() / "files" / (id + ".docx");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << id;
        exec("UPDATE sda_generated_declarations SET output_docx_path = ?1 WHERE id = ?2", file.string(), id);
    }
    const json files = ok("sda_export_bundle", {{"matterId", matter_id_}})["files"];
    // Fifty documents and the manifest. The documents keep the order of the detail's list, from
    // g27 down to g28, and the manifest comes last.
    ASSERT_EQ(files.size(), 51u);
    EXPECT_EQ(files[0], "g27.docx");
    EXPECT_EQ(files[49], "g28.docx");
    EXPECT_EQ(files[50], "manifest.json");
    // A stored category must match its lower-case name exactly. "Bank_Mortgage" does not, so it
    // reads as general_stat_dec and the declaration can still be opened.
    exec("UPDATE sda_generated_declarations SET category = 'Bank_Mortgage' WHERE id = 'g3'");
    EXPECT_EQ(ok("sda_get_generated_declaration", {{"letterId", "g3"}})["category"], "general_stat_dec");
}

// A declaration's times are written in UTC with "Z" and the fewest of 3, 6
// or 9 fraction digits that give them exactly: from the stored row (any
// offset; a text that is no time reads as the time of the read) and from a
// declaration sent back, which is read with its offset.
TEST_F(SdaMatter, ADeclarationsTimesAreWrittenInUtcWithTheShortestExactFraction) {
    struct Case {
        const char* stored;
        const char* written;  // null: the time of the read
    };
    // The offset is taken off the time, so 09:30 at +01:00 becomes 08:30Z. Fractions grow in steps
    // of three digits: .5 needs three (.500), .000001 needs six, .000000100 needs nine, and .000
    // is dropped. A space for the "T" and a small "z" are accepted in stored texts.
    for (const Case& c : std::initializer_list<Case>{
             {"2025-01-31 09:30:00+01:00", "2025-01-31T08:30:00Z"},
             {"2025-01-31T08:30:00.5z", "2025-01-31T08:30:00.500Z"},
             {"2025-01-31T08:30:00.000001+00:00", "2025-01-31T08:30:00.000001Z"},
             {"2025-01-31T08:30:00.000000100+00:00", "2025-01-31T08:30:00.000000100Z"},
             {"2025-01-31T08:30:00.000+00:00", "2025-01-31T08:30:00Z"},
             {"not a time", nullptr},
         }) {
        // Clears the row of the case before, so that the id g1 can be used again.
        exec("DELETE FROM sda_generated_declarations");
        add_declaration(matter_id_, "g1", "Identity declaration", c.stored);
        const std::string before_read = tb::db::now_rfc3339();
        json g = ok("sda_get_generated_declaration", {{"letterId", "g1"}});
        // Both times are expected from the one text given to add_declaration, so a rule applied to
        // only one of the two columns would show here.
        for (const char* key : {"created_at", "updated_at"}) {
            if (c.written)
                EXPECT_EQ(g[key], std::string(c.written)) << c.stored;
            else {
                // The exact time cannot be known, so three things are asked of it: it parses, it
                // ends in "Z", and it is not earlier than the second in which the read began.
                const std::string got = g[key];
                std::string err;
                EXPECT_TRUE(tb::json::parse_date_time(got, err) && got.back() == 'Z') << got;
                EXPECT_GE(got.substr(0, 19), before_read.substr(0, 19)) << c.stored;
            }
        }
    }

    add_declaration(matter_id_, "g2", "Sent back", "2026-03-05T09:00:00+00:00");
    // The stored declaration serves as a complete, valid body. Only its two times are changed, so
    // a failure to read it can only come from them.
    json sent = ok("sda_get_generated_declaration", {{"letterId", "g2"}});
    sent["created_at"] = "2025-01-31 09:30:00+01:00";
    // A small "t" and the word "UTC" after a space are accepted as well, and the nine fraction
    // digits must survive the way in and out.
    sent["updated_at"] = "2025-01-31t08:30:00.000000100 UTC";
    // Read and written by the JSON layer alone, without a command or the database, so the result
    // shows what the record's own reader and writer do with an offset.
    auto read = tb::json::from_value<tb::declarations::GeneratedDeclaration>(sent);
    ASSERT_TRUE(read.ok()) << read.error().message();
    json written = json::parse(tb::json::to_text(read.value()));
    EXPECT_EQ(written["created_at"], "2025-01-31T08:30:00Z");
    EXPECT_EQ(written["updated_at"], "2025-01-31T08:30:00.000000100Z");
}

// Follows one declaration's execution record from no record at all, through the first save, later
// saves and refused input, to the removal of the declaration. The steps build on each other: ids
// and counts taken early are compared much later.
TEST_F(SdaMatter, ExecutionRecordsAreSavedOncePerDeclarationAndAudited) {
    const std::string g = add_declaration(matter_id_, "g1", "Identity declaration", "2026-03-05T09:00:00+00:00");
    // Asking for a record that does not exist answers null and must not make one; the detail read,
    // by contrast, does store a row.
    EXPECT_TRUE(ok("sda_get_execution", {{"declarationId", g}}).is_null());
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_execution_records"), 0);

    json first = ok("sda_save_execution", {{"record", execution(g, "signed")}});
    // The body was sent with an empty id, so the save has to give one: 36 characters, the length
    // of a UUID written with its hyphens.
    EXPECT_EQ(first["id"].get<std::string>().size(), 36u);
    EXPECT_EQ(first["status"], "signed");
    EXPECT_EQ(first["commissioner_type"], "practising_solicitor");
    EXPECT_NULL_MEMBER(first, "signed_at");
    // Times that were not sent are stored as NULL, not as empty text.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_execution_records WHERE signed_at IS NULL AND affidavit_sworn_at IS NULL"), 1);
    // The creation time in the body is not taken over; a new record gets its own.
    EXPECT_NE(first["created_at"], "2026-01-01T10:00:00Z");
    // The record is found by its declaration and not by the id in the body: "another-id" is
    // ignored, and the id and creation time of the first save stay. If the sent id were used, the
    // declaration would end up with two records.
    json again = execution(g, "complete", "another-id");
    // The time of signing is kept as the text that was typed. It is not read as a date, unlike
    // created_at and updated_at.
    again["signed_at"] = "5 March 2026, 10.15";
    json second = ok("sda_save_execution", {{"record", again}});
    EXPECT_EQ(second["id"], first["id"]);
    EXPECT_EQ(second["created_at"], first["created_at"]);
    EXPECT_EQ(second["signed_at"], "5 March 2026, 10.15");
    EXPECT_EQ(ok("sda_get_execution", {{"declarationId", g}}), second);
    // The inner SELECT puts the lines in the order they were written before they are joined. Each
    // line holds the status alone, so names and addresses from the record do not get into the
    // trail.
    EXPECT_EQ(text("SELECT group_concat(details_json, ' ') FROM (SELECT details_json FROM sda_audit_log "
                   "WHERE action = 'save_execution' ORDER BY rowid)"),
              "{\"status\":\"signed\"} {\"status\":\"complete\"}");
    // Lines for execution saves are stored without a matter, which is why the matter's own audit
    // list is still empty after two saves.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_audit_log WHERE matter_id IS NULL"), 2);
    EXPECT_EQ(ok("sda_list_audit_log", {{"matterId", matter_id_}}), json::array());

    // One field of an otherwise valid record is replaced in each case, so the message can only be
    // about that field.
    struct Bad {
        const char* key;
        json value;
        const char* message;
    };
    // An enumeration may be sent as its name or as a map with that name as the single key and null
    // as the value. The cases break each part of this: a wrong capital, a number, an empty map and
    // a value other than null. The last case is a time without an offset.
    for (const Bad& b : std::initializer_list<Bad>{
             {"status", "Signed",
              "unknown variant `Signed`, expected one of `pending`, `signed`, `witnessed`, `commissioned`, `complete`"},
             {"commissioner_type", 3, "invalid type: integer `3`, expected string or map"},
             {"generated_declaration_id", nullptr, "invalid type: null, expected a string"},
             {"commissioner_type", json::object(), "invalid value: map, expected map with a single key"},
             {"commissioner_type", {{"peace_commissioner", 1}}, "invalid type: integer `1`, expected unit"},
             {"status", {{"Signed", nullptr}}, "unknown variant `Signed`"},
             {"created_at", "2026-01-01T10:00:00", "premature end of input"},
         }) {
        json r = execution(g, "pending");
        r[b.key] = b.value;
        EXPECT_NE(fail("sda_save_execution", {{"record", r}}).find(b.message), std::string::npos) << b.key;
    }
    // By place: the 17 fields in their order, none left out.
    json by_place = json::array();
    // signed_at and affidavit_sworn_at are missing from execution(), so value() puts null in their
    // places. Skipping them would move each later field one or two places forward.
    for (const char* k : {"id", "generated_declaration_id", "declarant_name", "declarant_address",
                          "declarant_occupation", "signed_at", "signed_place", "witness_name", "witness_address",
                          "witness_occupation", "commissioner_name", "commissioner_type", "affidavit_sworn_at", "notes",
                          "status", "created_at", "updated_at"})
        by_place.push_back(execution(g, "witnessed").value(k, json()));
    EXPECT_EQ(ok("sda_save_execution", {{"record", by_place}})["status"], "witnessed");
    // One element too few and one too many. The extra element is null, and even that is refused:
    // the length counts, whatever the element holds.
    json sixteen(by_place.begin(), by_place.end() - 1);
    json eighteen = by_place;
    eighteen.push_back(nullptr);
    EXPECT_EQ(fail("sda_save_execution", {{"record", sixteen}}),
              "invalid args `record` for command `sda_save_execution`: invalid length 16, expected struct "
              "ExecutionRecord with 17 elements");
    EXPECT_NE(fail("sda_save_execution", {{"record", eighteen}}).find("invalid length 18, expected fewer elements in array"),
              std::string::npos);
    // The map form of an enumeration is accepted on the way in, but the answer gives the plain
    // name.
    json as_object = execution(g, "pending");
    as_object["commissioner_type"] = {{"peace_commissioner", nullptr}};
    EXPECT_EQ(ok("sda_save_execution", {{"record", as_object}})["commissioner_type"], "peace_commissioner");
    // A record cannot be saved for a declaration that does not exist, even when its fields are all
    // valid.
    EXPECT_EQ(fail("sda_save_execution", {{"record", execution("no-declaration", "pending")}}),
              "Not found: Generated document not found");

    // Stored texts match exactly: a near miss reads as the default.
    for (const auto& [status, type] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Signed", "Peace_Commissioner"}, {"signed_", "practising solicitor"}, {" complete", "judge"}}) {
        // Sets the one record directly. A save would refuse "Signed" with an error, while a stored
        // row has to stay readable and falls back to the defaults.
        exec("UPDATE sda_execution_records SET status = ?1, commissioner_type = ?2", status, type);
        json read = ok("sda_get_execution", {{"declarationId", g}});
        EXPECT_EQ(read["status"], "pending") << status;
        EXPECT_EQ(read["commissioner_type"], "commissioner_for_oaths") << type;
    }
    // An empty status also reads as pending. The record read here is used as the body of the saves
    // further down.
    exec("UPDATE sda_execution_records SET status = '', commissioner_type = 'judge'");
    json stored = ok("sda_get_execution", {{"declarationId", g}});
    EXPECT_EQ(stored["status"], "pending");
    EXPECT_EQ(stored["commissioner_type"], "commissioner_for_oaths");

    // A save that changes nothing is still a line of the trail; a declaration
    // only marked deleted keeps its record and takes its saves, one removed
    // takes it along.
    const auto audited = count("SELECT COUNT(*) FROM sda_audit_log WHERE action = 'save_execution'");
    ok("sda_save_execution", {{"record", stored}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_audit_log WHERE action = 'save_execution'"), audited + 1);
    // Marks the declaration as deleted but leaves its row, which is why the record is still found
    // under its first id.
    exec("UPDATE sda_generated_declarations SET deleted_at = '2026-03-06T00:00:00+00:00' WHERE id = ?1", g);
    EXPECT_EQ(ok("sda_get_execution", {{"declarationId", g}})["id"], first["id"]);
    json binned = stored;
    binned["status"] = "witnessed";
    EXPECT_EQ(ok("sda_save_execution", {{"record", binned}})["status"], "witnessed");
    EXPECT_EQ(ok("sda_get_execution", {{"declarationId", g}})["status"], "witnessed");
    // Only the declaration is deleted here, so the record has to go along with it without a
    // statement of its own.
    exec("DELETE FROM sda_generated_declarations WHERE id = ?1", g);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_execution_records"), 0);
}

// Calls the store function directly with a context of names and values, three times for the same
// declaration. The first call makes the record and the later ones must give it back, whatever
// context they bring.
TEST_F(SdaMatter, AGeneratedDeclarationGetsOnePendingRecordFromItsContext) {
    const std::string g = add_declaration(matter_id_, "g1", "Identity declaration", "2026-03-05T09:00:00+00:00");
    // The database is held until the test ends, so the rest of the test works through this
    // connection and runs no command.
    auto db = state_->lock_db();
    auto& c = db.value().conn();
    // The name is copied from the context, the missing address becomes empty text, and the place
    // ", " is kept as it is, neither trimmed nor treated as empty.
    auto made = tb::declarations::ensure_pending_execution(c, g, {{"declarant_name", "Siobhán Ó Briain"}, {"place", ", "}});
    ASSERT_TRUE(made.ok()) << made.error().message();
    EXPECT_EQ(made.value().declarant_name, "Siobhán Ó Briain");
    EXPECT_EQ(made.value().declarant_address, "");
    EXPECT_EQ(made.value().signed_place, ", ");
    EXPECT_EQ(made.value().status, tb::declarations::ExecutionStatus::pending);
    auto again = tb::declarations::ensure_pending_execution(c, g, {{"declarant_name", "Someone else"}});
    ASSERT_TRUE(again.ok());
    // The whole records are compared, times included, so a second call that rewrote the row or
    // took the new name would be noticed.
    EXPECT_EQ(again.value(), made.value());
    // A record that has moved on is answered as it stands, nothing written.
    ASSERT_TRUE(c.execute("UPDATE sda_execution_records SET status = 'witnessed'").ok());
    auto later = tb::declarations::ensure_pending_execution(c, g, {{"declarant_name", "Someone else"}});
    ASSERT_TRUE(later.ok());
    EXPECT_EQ(later.value().status, tb::declarations::ExecutionStatus::witnessed);
    EXPECT_EQ(later.value().declarant_name, "Siobhán Ó Briain");
    // An unchanged change time shows that the record was only read; the name above shows that the
    // new context was not mixed in.
    EXPECT_EQ(later.value().updated_at, made.value().updated_at);
    // Three calls in all, and still one row for the declaration.
    auto rows = tb::db::read_single(c, "SELECT COUNT(*) FROM sda_execution_records", tb::db::col_int64);
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(rows.value(), 1);
}

// A row written by hand or by an older build still reads: any non-zero
// flag is set, and the times of an execution record and of an audit line
// read in any offset, a text that is no time as the time of the read.
TEST_F(SdaMatter, StoredFlagsAndTimesReadLeniently) {
    const std::string g = add_declaration(matter_id_, "g1", "Identity declaration", "2026-03-05T09:00:00+00:00");
    // Uses 7 and not 1, so a reader that compared the flag with 1 would answer false and fail.
    exec("UPDATE sda_generated_declarations SET signature_placeholder = 7");
    EXPECT_EQ(ok("sda_get_generated_declaration", {{"letterId", g}})["signature_placeholder"], true);
    // Makes the record whose times are then overwritten. It also adds an audit line, but one
    // without a matter.
    ok("sda_save_execution", {{"record", execution(g, "signed")}});
    // One readable time with an offset and one unreadable text: the first must become 08:30Z and
    // the second the time of the read.
    exec("UPDATE sda_execution_records SET created_at = '2025-01-31 09:30:00+01:00', updated_at = 'not a time'");
    exec("INSERT INTO sda_audit_log (id, matter_id, action, created_at) VALUES ('a1', ?1, 'generate', 'not a time')",
         matter_id_);
    const std::string before_read = tb::db::now_rfc3339().substr(0, 19);
    const json record = ok("sda_get_execution", {{"declarationId", g}});
    EXPECT_EQ(record["created_at"], "2025-01-31T08:30:00Z");
    const json log = ok("sda_list_audit_log", {{"matterId", matter_id_}});
    // Only the inserted line belongs to the matter; the line left by the execution save above has
    // none and is not listed.
    ASSERT_EQ(log.size(), 1u);
    for (const std::string& got : {record["updated_at"].get<std::string>(), log[0]["created_at"].get<std::string>()}) {
        EXPECT_EQ(got.back(), 'Z') << got;
        EXPECT_GE(got.substr(0, 19), before_read) << got;
    }
}

TEST_F(SdaMatter, TheAuditLogListsTheMattersLinesNewestFirst) {
    {
        // The inner block gives the database back before the command below asks for it.
        auto db = state_->lock_db();
        auto& c = db.value().conn();
        // Neither entry is given a time. The two are written directly one after the other, and the
        // later one must still be listed first.
        ASSERT_TRUE(tb::declarations::insert_sda_audit_entry(c, {matter_id_, "g1", "t1", "generate", "p1", std::nullopt}).ok());
        ASSERT_TRUE(tb::declarations::insert_sda_audit_entry(
                        c, {matter_id_, "g2", "t2", "generate_custom_blank", std::nullopt, "{\"title\":\"X\"}"})
                        .ok());
    }
    json log = ok("sda_list_audit_log", {{"matterId", matter_id_}});
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["action"], "generate_custom_blank");
    EXPECT_EQ(log[0]["details_json"], "{\"title\":\"X\"}");
    EXPECT_EQ(log[1]["actor_profile_id"], "p1");
    // Fixes the number of keys in a listed line, so a change in its shape is noticed.
    EXPECT_EQ(log[1].size(), 8u);
}

// The trail is only ever added to: the list shows the 200 newest lines by
// their time, whatever order they were written in, and a matter removed for
// good leaves its lines behind with no matter, listed under none.
TEST_F(SdaMatter, TheAuditLogListsTheTwoHundredNewestAndOutlivesARemovedMatter) {
    const std::string other = new_matter("Purchase of 9 Quay Street");
    // Writes i as seconds after midnight on one day: at(204) is 00:03:24 and at(300) is 00:05:00.
    // The 20 characters and their end mark fit in the buffer.
    auto at = [](int i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "2026-01-01T%02d:%02d:%02dZ", i / 3600, i / 60 % 60, i % 60);
        return std::string(buf);
    };
    {
        auto db = state_->lock_db();
        auto& c = db.value().conn();
        // Writes 205 lines, the newest first, so the order of writing is the reverse of the order
        // in time. Of these the list must hold g204 down to g5 and leave out g4 to g0; a list by
        // order of writing would start with g0.
        for (int i = 204; i >= 0; --i)
            ASSERT_TRUE(tb::declarations::insert_sda_audit_entry(
                            c, {matter_id_, "g" + std::to_string(i), "t1", "generate", std::nullopt, std::nullopt, at(i)})
                            .ok());
        // The line of the other matter is the newest of all, so it would come first if the list
        // were not limited to the matter asked for.
        ASSERT_TRUE(tb::declarations::insert_sda_audit_entry(c, {other, "g-other", "t1", "generate", std::nullopt,
                                                                 std::nullopt, at(300)})
                        .ok());
    }
    json log = ok("sda_list_audit_log", {{"matterId", matter_id_}});
    ASSERT_EQ(log.size(), 200u);
    EXPECT_EQ(log.front()["generated_declaration_id"], "g204");
    EXPECT_EQ(log.front()["created_at"], "2026-01-01T00:03:24Z");
    EXPECT_EQ(log.back()["generated_declaration_id"], "g5");

    exec("DELETE FROM matters WHERE id = ?1", other);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_audit_log WHERE matter_id IS NULL AND generated_declaration_id = 'g-other'"), 1);
    // The id of a removed matter gives an empty list and not an error, unlike the matter detail,
    // which answers "Not found" for an unknown id.
    EXPECT_EQ(ok("sda_list_audit_log", {{"matterId", other}}), json::array());
    EXPECT_EQ(ok("sda_list_audit_log", {{"matterId", matter_id_}}).size(), 200u);
}

TEST_F(SdaMatter, TheArchiveSearchTakesTheViewerFromTheSessionAndKeepsMattersInTheBin) {
    // A second profile that is not the master. Its two matters, set against the fixture's own
    // matter, make the difference between the views visible.
    exec("INSERT INTO profiles (id, name, display_name, is_master, signature_block, created_at, updated_at) VALUES "
         "('profile-2', 'brid', 'Bríd Ní Mháille', 0, '', 'x', 'x')");
    // Both of these matters belong to profile-2, one of them soon to be in the bin, while the
    // fixture's matter belongs to profile-master.
    const std::string mine = new_matter("Lease of 50 Dock Rd", "commercial_property", "profile-2");
    const std::string binned = new_matter("Binned matter", "other", "profile-2");
    add_declaration(matter_id_, "g1", "Identity of executor", "2026-03-01T09:00:00+00:00", "identity_passport");
    add_declaration(mine, "g2", "Director declaration", "2026-03-02T09:00:00+00:00", "company_director");
    add_declaration(binned, "g3", "Old declaration", "2026-03-03T09:00:00+00:00");
    exec("UPDATE matters SET deleted_at = '2026-03-04T00:00:00+00:00' WHERE id = ?1", binned);

    // Joins the ids in the order they are answered, so a comparison checks the choice and the
    // order, newest first, in one go. Each search claims the master's view, so any limit seen
    // below comes from the session.
    auto ids = [&](const json& filter) {
        std::string out;
        for (const auto& e : ok("sda_search_archive", {{"filter", filter}, {"viewerIsMaster", true}}))
            out += (out.empty() ? "" : ",") + e["letter"]["id"].get<std::string>();
        return out;
    };
    // Nobody signed in: the page's claim to be the master counts for nothing.
    EXPECT_EQ(ids(json::object()), "");
    // The same claim is made, but the signed-in profile decides: g1 belongs to the master's matter
    // and stays hidden.
    tb::session::sign_in_profile(*state_, "profile-2");
    EXPECT_EQ(ids(json::object()), "g3,g2");
    // With the master signed in, the declarations of both profiles are found, including g3, whose
    // matter is in the bin.
    tb::session::sign_in_master(*state_, "profile-master");
    EXPECT_EQ(ids(json::object()), "g3,g2,g1");
    struct Case {
        json filter;
        const char* expected;
    };
    // Both date limits take in the day they name: date_from 2026-03-02 finds g2 from 09:00 that
    // day, and date_to 2026-03-01 still finds g1 from 09:00 on the 1st. An empty search text
    // limits nothing.
    for (const Case& c : std::initializer_list<Case>{
             {{{"search", "DOCK"}}, "g2"},                 // the matter's title, any case
             {{{"search", "executor"}}, "g1"},             // the declaration's title
             {{{"search", "50%"}}, "g2"},                  // "%" stays a wildcard
             {{{"category", "identity_passport"}}, "g1"},
             {{{"matter_id", mine}}, "g2"},
             {{{"date_from", "2026-03-02"}}, "g3,g2"},
             {{{"search", "binned"}}, "g3"},  // the title of a matter in the bin
             {{{"date_to", "2026-03-01"}}, "g1"},
             {{{"search", ""}}, "g3,g2,g1"},
         })
        EXPECT_EQ(ids(c.filter), c.expected) << c.filter.dump();
    // The claim is false this time while the master is signed in, and the entry is found all the
    // same. Besides the declaration, an entry carries the title, client and profile of its matter.
    json entry = ok("sda_search_archive", {{"filter", {{"matter_id", matter_id_}}}, {"viewerIsMaster", false}})[0];
    EXPECT_EQ(entry["matter_title"], "Sale of 4 Elm Row");
    EXPECT_EQ(entry["client_name"], "Siobhán Ó Briain");
    EXPECT_EQ(entry["profile_id"], "profile-master");
    EXPECT_EQ(ok("sda_search_archive", {{"filter", {{"matter_id", binned}}}, {"viewerIsMaster", true}})[0]["matter_title"],
              "Binned matter");
    // With the restriction off every profile sees every matter's declarations.
    exec("UPDATE sda_settings SET restrict_archive_by_profile = 0");
    // The same profile that found only g3 and g2 before now finds g1 of the master's matter as
    // well.
    tb::session::sign_in_profile(*state_, "profile-2");
    EXPECT_EQ(ids(json::object()), "g3,g2,g1");
    // A matter removed for good takes its declarations out of the archive with it.
    exec("DELETE FROM matters WHERE id = ?1", binned);
    EXPECT_EQ(ids(json::object()), "g2,g1");
    // Looks in the table itself: the row must be gone, and not merely missing from the search
    // because its matter no longer exists.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sda_generated_declarations WHERE id = 'g3'"), 0);
    // A filter value of the wrong type is refused and not quietly dropped, which would widen the
    // search.
    EXPECT_NE(fail("sda_search_archive", {{"filter", {{"date_from", 3}}}, {"viewerIsMaster", false}}).find("expected a string"),
              std::string::npos);
    // The page must still say whether it claims the master's view, as a boolean.
    for (const json& args : {json{{"filter", json::object()}}, json{{"filter", json::object()}, {"viewerIsMaster", "yes"}}})
        EXPECT_NE(fail("sda_search_archive", args).find("viewerIsMaster"), std::string::npos) << args.dump();
}

TEST_F(SdaMatter, RecordReadersGiveTheirExactErrors) {
    // A template as the command answers it is the starting point, so each case below departs from
    // valid input in one known way.
    json t = ok("sda_get_template", {{"templateId", template_id("general_stat_dec")}});
    // The places of the 24 fields in the array form. A field moved here would be read as its
    // neighbour.
    std::vector<std::string> order{"id", "template_key", "category", "declaration_kind", "title", "source_type",
                                   "body_template", "file_path", "file_hash", "placeholder_map",
                                   "detected_placeholders", "matter_types", "letterhead_override_json", "is_system",
                                   "is_active", "version_number", "parent_template_id", "sort_order", "usage_count",
                                   "is_favourite", "is_customised", "customisation_status", "created_at", "updated_at"};
    json as_array = json::array();
    for (const auto& k : order) as_array.push_back(t[k]);
    // The array form is accepted just as the object form is, and the id shows that the same
    // template was written.
    EXPECT_EQ(ok("sda_upsert_template", {{"template", as_array}})["id"], t["id"]);
    json short_one = as_array;
    // Leaves 23 elements: the last field, updated_at, has no default and is owed.
    short_one.erase(short_one.end() - 1);
    json long_one = as_array;
    long_one.push_back(1);
    // Ending just before the two defaulted fields: the first field still
    // owed is `created_at`, at position 22.
    json twenty(as_array.begin(), as_array.begin() + 20);
    json unit_with_value = t;
    // The map form of the enumeration with a value other than null, which a plain name cannot
    // carry.
    unit_with_value["category"] = {{"bank_mortgage", 1}};
    json fraction = t;
    fraction["detected_placeholders"] = json::array({{{"raw_token", "{x}"}, {"normalised_key", "x"}, {"confidence", 0.5}}});
    json category = t;
    category["category"] = "Identity_Passport";
    json usage = t;
    // Above the 32-bit limit of 2147483647. It is a whole number, so the message speaks of an
    // invalid value and not of an invalid type.
    usage["usage_count"] = 3000000000LL;
    json no_favourite = t;
    // is_favourite stands directly before the two fields with defaults, but it has none itself and
    // must be sent.
    no_favourite.erase("is_favourite");
    struct Case {
        json value;
        const char* message;
    };
    for (const Case& c : std::initializer_list<Case>{
             {short_one, "invalid length 23, expected struct SdaTemplate with 24 elements"},
             {long_one, "invalid length 25, expected fewer elements in array"},
             {twenty, "invalid length 22, expected struct SdaTemplate with 24 elements"},
             {unit_with_value, "invalid type: integer `1`, expected unit"},
             {fraction, "invalid type: floating point `0.5`, expected i32"},
             {category,
              "unknown variant `Identity_Passport`, expected one of `identity_passport`, `pra_land_registry`, "
              "`bank_mortgage`, `company_director`, `probate_executor`, `court_affidavit`, `family_separation`, "
              "`general_stat_dec`, `custom_blank`"},
             {usage, "invalid value: integer `3000000000`, expected i32"},
             {no_favourite, "missing field `is_favourite`"},
         }) {
        std::string err = fail("sda_upsert_template", {{"template", c.value}});
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

// The rest of the template's reading rules, a table of what is sent and
// the words it is refused in, or what it reads as; then the row read
// leniently, and the template written as 24 keys in their order.
TEST_F(SdaMatter, TheTemplateReadsByItsRulesAndItsRowLeniently) {
    const std::string id = template_id("general_stat_dec");
    const json t = ok("sda_get_template", {{"templateId", id}});
    // A case edits a copy of the valid template. An empty refusal text means that the save must
    // succeed, and then reads looks at the answer; by default it checks nothing.
    struct Case {
        std::function<void(json&)> change;
        std::string refused;  // "" when it reads
        std::function<void(const json&)> reads = [](const json&) {};
    };
    const std::string rfc = "an RFC 3339 formatted date and time string";
    for (const Case& c : std::vector<Case>{
             {[](json& v) {
                  // A template missing these fields is still accepted: the declaration kind falls
                  // back to statutory, file_hash may be null, and a key that no field names is
                  // ignored.
                  v.erase("declaration_kind");
                  v.erase("is_customised");
                  v.erase("customisation_status");
                  v.erase("file_path");
                  v["file_hash"] = nullptr;
                  v.erase("parent_template_id");
                  v["extra"] = {1, 2};
              },
              "", [](const json& r) { EXPECT_EQ(r["declaration_kind"], "statutory"); }},
             {[](json& v) { v["category"] = {{"bank_mortgage", nullptr}}; }, "",
              [](const json& r) { EXPECT_EQ(r["category"], "bank_mortgage"); }},
             {[](json& v) { v["detected_placeholders"] = {{{"raw_token", "{x}"}, {"normalised_key", "x"}, {"confidence", 40}}}; },
              "", [](const json& r) { EXPECT_NULL_MEMBER(r["detected_placeholders"][0], "mapped_field_key"); }},
             {[](json& v) {
                  // Two required fields are missing and id is named, because the search for
                  // missing fields follows the record's order and not the order in which they were
                  // erased.
                  v.erase("template_key");
                  v.erase("id");
              },
              "missing field `id`"},
             {[](json& v) { v["category"] = {{"bank_mortgage", nullptr}, {"custom_blank", nullptr}}; },
              "invalid value: map, expected map with a single key"},
             {[](json& v) { v["category"] = 5; }, "invalid type: integer `5`, expected string or map"},
             {[](json& v) { v["declaration_kind"] = "Affidavit"; },
              "unknown variant `Affidavit`, expected `statutory` or `affidavit`"},
             {[](json& v) { v["source_type"] = "docx"; },
              "unknown variant `docx`, expected one of `builtin_text`, `uploaded_docx`, `builtin_docx`"},
             {[](json& v) { v["version_number"] = 2.0; }, "invalid type: floating point `2.0`, expected i32"},
             {[](json& v) { v["detected_placeholders"] = {{"{x}", "x", nullptr}}; },
              "invalid length 3, expected struct DetectedPlaceholder with 4 elements"},
             {[](json& v) { v["detected_placeholders"] = {"{x}"}; },
              "invalid type: string \"{x}\", expected struct DetectedPlaceholder"},
             {[](json& v) { v["letterhead_override_json"] = json::object(); }, "invalid type: map, expected a string"},
             {[](json& v) { v["title"] = nullptr; }, "invalid type: null, expected a string"},
             {[](json& v) { v["is_system"] = 1; }, "invalid type: integer `1`, expected a boolean"},
             {[](json& v) { v["matter_types"] = "probate"; }, "invalid type: string \"probate\", expected a sequence"},
             {[](json& v) { v["placeholder_map"] = json::array(); }, "invalid type: sequence, expected a map"},
             {[](json& v) { v["placeholder_map"] = {{"{x}", {"client_name", ""}}}; },
              "invalid length 2, expected struct PlaceholderMapping with 3 elements"},
             {[&](json& v) { v["created_at"] = 5; }, "invalid type: integer `5`, expected " + rfc},
             {[](json& v) { v["updated_at"] = "2026-01-01"; }, "premature end of input"},
             {[](json& v) { v = "general_stat_dec"; }, "invalid type: string \"general_stat_dec\", expected struct SdaTemplate"},
         }) {
        // Each case starts again from the first template, so a change saved by an accepted case
        // does not leak into the next one.
        json sent = t;
        c.change(sent);
        // Uses call and not ok or fail, since the same loop handles cases that succeed and cases
        // that are refused.
        const auto r = call("sda_upsert_template", {{"template", sent}});
        if (c.refused.empty()) {
            ASSERT_TRUE(r.ok) << sent.dump() << "\n" << r.error_text();
            c.reads(json::parse(r.json));
        } else {
            EXPECT_FALSE(r.ok) << sent.dump();
            EXPECT_NE(r.error_text().find(c.refused), std::string::npos) << r.error_text() << "\nwanted: " << c.refused;
        }
    }

    // The row: JSON columns that do not read are empty, enumerations read by
    // their plain-text rules, any non-zero flag is true, a time that does not
    // read is the time of the read, and a map key twice keeps its later value.
    exec("UPDATE sda_templates SET detected_placeholders_json = '[]x', matter_types_json = '{}', "
         "category = 'Identity_Passport', declaration_kind = 'AFFIDAVIT', source_type = 'UPLOADED_DOCX', "
         "is_active = 2, created_at = 'yesterday', placeholder_map_json = "
         "'{\"{a}\":[\"client_name\",\"\",\"plain\"],\"{a}\":[\"matter_reference\",\"\",\"plain\"]}' "
         "WHERE id = '" + id + "'");
    json row = ok("sda_get_template", {{"templateId", id}});
    // The text '[]x' starts as a valid list, but what follows it makes the whole column
    // unreadable. The matter types below are valid JSON of the wrong kind, a map, and also read as
    // an empty list.
    EXPECT_EQ(row["detected_placeholders"], json::array());
    EXPECT_EQ(row["matter_types"], json::array());
    EXPECT_EQ(row["category"], "general_stat_dec");
    // Capitals are not forgiven in a stored row: 'AFFIDAVIT' reads as statutory and
    // 'UPLOADED_DOCX' as builtin_text.
    EXPECT_EQ(row["declaration_kind"], "statutory");
    EXPECT_EQ(row["source_type"], "builtin_text");
    EXPECT_EQ(row["is_active"], true);
    EXPECT_EQ(row["placeholder_map"]["{a}"]["field_key"], "matter_reference");
    EXPECT_GT(row["created_at"].get<std::string>(), "2026-01-01") << row["created_at"];
    // Three columns that read as empty: text that is not JSON, an entry that gives raw_token
    // twice, and deep nesting. A repeated key is allowed in the placeholder map above but not in a
    // record. For the last, 130 zero bytes give 260 hex digits, and each "00" becomes one bracket,
    // so with the first three there are 133 opening brackets.
    for (const char* column : {"'nope'", "'[{\"raw_token\":\"{a}\",\"raw_token\":\"{b}\",\"normalised_key\":\"a\",\"confidence\":1}]'",
                               "'[[[' || replace(hex(zeroblob(130)), '00', '[') || ']'"}) {
        // The column text is joined into the statement and not bound, because the third one is an
        // SQL expression that the database has to work out.
        exec(std::string("UPDATE sda_templates SET detected_placeholders_json = ") + column + " WHERE id = '" + id + "'");
        EXPECT_EQ(ok("sda_get_template", {{"templateId", id}})["detected_placeholders"], json::array()) << column;
    }

    // The key order as answered (a parsed answer sorts its keys).
    const auto answered = nlohmann::ordered_json::parse(call("sda_get_template", {{"templateId", id}}).json);
    std::vector<std::string> keys;
    for (const auto& [k, v] : answered.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "template_key", "category", "declaration_kind", "title", "source_type",
                                              "body_template", "file_path", "file_hash", "placeholder_map",
                                              "detected_placeholders", "matter_types", "letterhead_override_json",
                                              "is_system", "is_active", "version_number", "parent_template_id",
                                              "sort_order", "usage_count", "is_favourite", "is_customised",
                                              "customisation_status", "created_at", "updated_at"}));
    EXPECT_TRUE(row["letterhead_override_json"].is_string());
    EXPECT_NULL_MEMBER(row, "file_path");
    EXPECT_TRUE(row["updated_at"].get<std::string>().ends_with("Z"));

    // A suggestion sent back in the matter detail is read by the same rules.
    json sent = detail();
    for (const auto& [given, refused] : std::vector<std::pair<json, std::string>>{
             {json::array({"a", "b", "c", "general_stat_dec", "r"}),
              "invalid length 5, expected struct DeclarationSuggestion with 6 elements"},
             {json::array({"a", "b", "c", "general_stat_dec", "r", 1, 2}), "invalid length 7, expected fewer elements in array"},
             {"a", "invalid type: string \"a\", expected struct DeclarationSuggestion"}}) {
        // The suggestion is wrapped in a list of its own, so that an array is read as one
        // suggestion by position and not as the list of suggestions.
        sent["suggestions"] = json::array({given});
        EXPECT_NE(fail("sda_save_detail", {{"detail", sent}}).find(refused), std::string::npos) << given.dump();
    }
}

// A template written and read back is the template it was: as the command
// answers it, and as a saved version holds it (compact text, its 24 keys in
// order); its JSON columns read whole up to 127 levels of nesting (a key no
// field names may hold any value) and as empty from 128.
TEST_F(SdaMatter, ATemplateAndItsSnapshotReadBackAsWrittenAndItsColumnsToTheNestingLimit) {
    const std::string id = template_id("bank_mortgage");
    // Gives the template a placeholder map, so the comparison below covers nested records and not
    // just plain columns.
    ok("sda_save_placeholder_map",
       {{"templateId", id}, {"map", {{"{lender}", {{"field_key", "lender_name"}, {"fallback", "the lender"}, {"format", "plain"}}}}}});
    // Fills columns that may otherwise be empty. The creation time has an offset and half a
    // second: 04:05:06.5 at +01:00 must be answered as 03:05:06.500Z.
    exec("UPDATE sda_templates SET matter_types_json = '[\"residential_purchase\",\"remortgage\"]', "
         "letterhead_override_json = '{\"logo\": false}', parent_template_id = 'p-1', file_hash = 'abc', "
         "created_at = '2026-02-03T04:05:06.5+01:00' WHERE id = ?1",
         id);
    // The answer is kept as raw text because the snapshot is later compared with it character by
    // character, which a parsed value with sorted keys would not allow.
    const std::string answered = call("sda_get_template", {{"templateId", id}}).json;
    const json t = json::parse(answered);
    EXPECT_EQ(t["created_at"], "2026-02-03T03:05:06.500Z");

    const tb::Answer saved = call("sda_save_template_version", {{"templateId", id}, {"label", "before the audit"}});
    ASSERT_TRUE(saved.ok) << saved.error_text();
    const json version = json::parse(saved.json);
    const std::string snapshot = version["snapshot_json"];
    // The ordered form keeps the keys as they stand and writes no spaces, so getting the same text
    // back means that the snapshot has none either.
    EXPECT_EQ(nlohmann::ordered_json::parse(snapshot).dump(), snapshot) << "compact, keys in the record's order";
    // The snapshot and the command's answer must be the same text, so both have to be written in
    // the same way.
    EXPECT_EQ(snapshot, answered);
    const auto in_order = nlohmann::ordered_json::parse(saved.json);
    std::vector<std::string> keys;
    for (const auto& [k, v] : in_order.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "template_id", "version_number", "label", "snapshot_json", "created_at"}));

    // Read back as an argument, it is the same template (the store stamps
    // only the time of the change).
    for (const json& sent : {t, json::parse(snapshot)}) {
        json back = ok("sda_upsert_template", {{"template", sent}});
        // The change time has to differ after the save. It is then set back to the old one, so
        // that the comparison of the whole template covers the remaining fields.
        EXPECT_NE(back["updated_at"], t["updated_at"]);
        back["updated_at"] = t["updated_at"];
        EXPECT_EQ(back, t);
    }

    // Nesting inside a key no field names: the whole list reads, or none of it.
    for (const auto& [depth, entries] : std::vector<std::pair<int, std::size_t>>{{127, 1}, {128, 0}}) {
        // The list and the entry around the note take two levels, so the note itself gets depth -
        // 2 arrays: 125 for a depth of 127, which still reads, and 126 for 128, which does not.
        const std::string nested = std::string(depth - 2, '[') + std::string(depth - 2, ']');
        exec("UPDATE sda_templates SET detected_placeholders_json = ?1 WHERE id = ?2",
             "[{\"raw_token\":\"{lender}\",\"normalised_key\":\"lender\",\"confidence\":90,\"note\":" + nested + "}]", id);
        // One level too many inside an ignored key still empties the column: the count goes from 1
        // to 0, although the entry's own fields are unchanged.
        EXPECT_EQ(ok("sda_get_template", {{"templateId", id}})["detected_placeholders"].size(), entries) << depth;
    }
}

// A declaration sent back in the matter detail, the two generation inputs and
// the archive filter are read by their own rules: object keys in byte order,
// required fields in their listed order, the array form by position, an
// instant only with its offset.
TEST_F(SdaMatter, TheDeclarationRecordsAndInputsReadByTheirOwnRules) {
    add_declaration(matter_id_, "g1", "Identity declaration", "2026-03-05T09:00:00+00:00");
    json stored = ok("sda_get_generated_declaration", {{"letterId", "g1"}});
    json d = detail();
    // Sends the otherwise valid detail with this one declaration in its list. It returns the raw
    // answer, so it serves both the refused and the accepted bodies.
    auto save_with = [&](const json& declaration) {
        json sent = d;
        sent["recent_declarations"] = json::array({declaration});
        return call("sda_save_detail", {{"detail", sent}});
    };
    json no_category = stored;
    no_category.erase("category");
    json no_id_nor_update = stored;
    // With both id and updated_at missing, the error must name id, the one that comes first in the
    // record.
    no_id_nor_update.erase("id");
    no_id_nor_update.erase("updated_at");
    json title_and_category = stored;
    // Two wrong values at once: the error is about category, because keys are read in byte order
    // and "category" comes before "title".
    title_and_category["title"] = nullptr;
    title_and_category["category"] = 5;
    json version_fraction = stored;
    // 2.0 is a whole number in value but is written as a fraction, and that is enough for it to be
    // refused.
    version_fraction["template_version"] = 2.0;
    json version_text = stored;
    version_text["template_version"] = "2";
    json version_large = stored;
    // This is 2 to the power of 32, which would turn into 0 if it were cut down to 32 bits, so it
    // has to be refused and not shortened.
    version_large["template_version"] = 4294967296LL;
    json no_offset = stored;
    no_offset["created_at"] = "2025-01-31T09:30:00";
    struct Bad {
        json value;
        const char* message;
    };
    for (const Bad& b : std::initializer_list<Bad>{
             {no_category, "missing field `category`"},
             {no_id_nor_update, "missing field `id`"},
             {title_and_category, "invalid type: integer `5`, expected string or map"},
             {version_fraction, "invalid type: floating point `2.0`, expected i32"},
             {version_text, "invalid type: string \"2\", expected i32"},
             {version_large, "invalid value: integer `4294967296`, expected i32"},
             {no_offset, "premature end of input"},
         }) {
        tb::Answer a = save_with(b.value);
        ASSERT_FALSE(a.ok) << b.message;
        EXPECT_NE(a.error_text().find(b.message), std::string::npos) << a.error_text();
        // The error also names the argument and the command, so the page can tell which part of
        // its call was wrong.
        EXPECT_NE(a.error_text().find("invalid args `detail` for command `sda_save_detail`"), std::string::npos)
            << a.error_text();
    }
    // The draft may be missing and an unknown key may hold any value; neither stops the detail
    // from being saved.
    json no_draft = stored;
    no_draft.erase("draft_html");
    no_draft["unlisted"] = json::array({1, {{"x", 2}}});
    EXPECT_TRUE(save_with(no_draft).ok);

    // The inputs and the filter: the array form by position, other values refused.
    const std::string tid = template_id("general_stat_dec");
    struct Input {
        const char* command;
        const char* key;
        json value;
        const char* message;
    };
    // A short array is refused with the number of elements sent, and a missing key by its name.
    // The filter is refused at six elements even though they are all null.
    for (const Input& i : std::initializer_list<Input>{
             {"sda_generate_declaration", "input", json::array({matter_id_, tid, nullptr}),
              "invalid length 3, expected struct GenerateDeclarationInput with 4 elements"},
             {"sda_generate_declaration", "input", 5,
              "invalid type: integer `5`, expected struct GenerateDeclarationInput"},
             {"sda_generate_custom_blank", "input", json::array({matter_id_, "t"}),
              "invalid length 2, expected struct CustomBlankInput with 4 elements"},
             {"sda_generate_custom_blank", "input", {{"matter_id", matter_id_}, {"title", "t"}},
              "missing field `draft_html`"},
             {"sda_search_archive", "filter", {{"date_from", 5}}, "invalid type: integer `5`, expected a string"},
             {"sda_search_archive", "filter", json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}),
              "invalid length 6, expected fewer elements in array"},
             {"sda_search_archive", "filter", "x", "invalid type: string \"x\", expected struct ArchiveFilter"},
         }) {
        // The viewer arguments go along with every call, so that for the archive search the filter
        // is the only thing wrong. The whole error is compared here, not just a part of it.
        const std::string err = fail(i.command, {{i.key, i.value}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
        EXPECT_EQ(err, std::string("invalid args `") + i.key + "` for command `" + i.command + "`: " + i.message);
    }
    // Four elements with nulls in the optional places read: the call goes on
    // to the matter, which is not there.
    EXPECT_EQ(fail("sda_generate_declaration", {{"input", json::array({"nope", tid, nullptr, nullptr})}}),
              "Not found: Matter not found: nope");
}

}  // namespace
}  // namespace tbtest
