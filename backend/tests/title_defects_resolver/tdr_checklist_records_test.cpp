// The checklist item and the two records a context import carries, read
// from a command's argument and written back, through the dispatcher.
#include <regex>

#include "db/app_meta.hpp"
#include "modules/title_defects_resolver/records/records.hpp"
#include "title_defects_resolver/tdr_fixture.hpp"

namespace tbtest {
namespace {

using TdrChecklistRecords = TdrFixture;

// Starts from an item the tool itself gave out and sends it back with one thing changed per row,
// so a refusal can only come from that change. The same save then shows what is written back, and
// the record's own reader shows what becomes of the times.
TEST_F(TdrChecklistRecords, AnItemReadsByItsOwnRules) {
    // A whole item with every key filled as the tool writes it. The rows below lean on it being
    // acceptable as it stands.
    const json held = detail()["investigation_items"][0];
    // Works on a copy, so no row sees another's changes. The text "<absent>" takes the key out,
    // while a null stays in as a null; the two are different cases to the reader, as a missing
    // title and a null title are refused with different messages.
    auto with = [&](const json& changes) {
        json v = held;
        for (const auto& [k, x] : changes.items()) {
            if (x.is_string() && x == "<absent>") v.erase(k);
            else v[k] = x;
        }
        return v;
    };
    // Builds the item as a bare list of values, which the reader matches by position. The keys
    // must therefore stand in the record's own order and not in alphabetical order. The list is
    // then cut or filled up with nulls to n: 11 loses updated_at, 12 is the whole item, 13 has one
    // null too many.
    auto values = [&](std::size_t n) {
        json a = json::array();
        for (const char* key : {"id", "matter_id", "item_key", "section", "title", "status", "risk_level", "notes",
                                "linked_defect_ids", "sort_order", "created_at", "updated_at"})
            a.push_back(held[key]);
        while (a.size() > n) a.erase(a.size() - 1);
        while (a.size() < n) a.push_back(nullptr);
        return a;
    };
    // With several absent keys the record's order decides which is named: title comes before
    // status. With several wrong values the alphabet decides: created_at sorts before id, so the
    // message speaks of a time although id is wrong too. The order must be written as an integer,
    // so 2.0 is refused though it is whole, and 2147483648 is one more than an i32 holds.
    expect_reads("tdr_save_investigation_item", "item", {}, {
        {"no notes", with({{"notes", "<absent>"}}), ""},
        {"no links", with({{"linked_defect_ids", json::array()}}), ""},
        {"extra keys", with({{"required", true}, {"label", "L"}}), ""},
        {"a negative order", with({{"sort_order", -5}}), ""},
        {"twelve values", values(12), ""},
        {"a status tagged by its name", with({{"status", {{"clear", nullptr}}}}), ""},
        {"a risk tagged by its name", with({{"risk_level", {{"critical", nullptr}}}}), ""},
        {"a risk in capitals", with({{"risk_level", "Medium"}}),
         "unknown variant `Medium`, expected one of `low`, `medium`, `high`, `critical`"},
        {"without its links", with({{"linked_defect_ids", "<absent>"}}), "missing field `linked_defect_ids`"},
        {"neither title nor status", with({{"title", "<absent>"}, {"status", "<absent>"}}), "missing field `title`"},
        {"an order of 2.0", with({{"sort_order", 2.0}}), "invalid type: floating point `2.0`, expected i32"},
        {"an order past i32", with({{"sort_order", 2147483648LL}}), "invalid value: integer `2147483648`, expected i32"},
        {"an order as text", with({{"sort_order", "3"}}), "invalid type: string \"3\", expected i32"},
        {"links as an object", with({{"linked_defect_ids", json::object()}}), "invalid type: map, expected a sequence"},
        {"a null title", with({{"title", nullptr}}), "invalid type: null, expected a string"},
        {"a time as a number", with({{"created_at", 5}}),
         "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
        {"a time without its offset", with({{"created_at", "2025-03-01T10:00:00"}}), "premature end of input"},
        {"a day the month does not have", with({{"updated_at", "2025-02-30T10:00:00Z"}}), "input is out of range"},
        {"two wrong values, the first by key text", with({{"id", 5}, {"created_at", 5}}),
         "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
        {"a status in capitals", with({{"status", "Clear"}}),
         "unknown variant `Clear`, expected one of `pending`, `in_progress`, `clear`, `issue_found`, `not_applicable`"},
        {"eleven values", values(11), "invalid length 11, expected struct InvestigationItem with 12 elements"},
        {"thirteen values", values(13), "invalid length 13, expected fewer elements in array"},
        {"a number", 7, "invalid type: integer `7`, expected struct InvestigationItem"},
    });
    // Keeps the reply as raw text, so that the checks below see exactly what was written.
    const std::string written = call("tdr_save_investigation_item",
                                     {{"item", with({{"notes", "<absent>"}, {"required", true}, {"sort_order", -5}})}})
                                    .json;
    // The key was not sent at all, yet the reply carries it as an explicit null.
    EXPECT_NE(written.find("\"notes\":null"), std::string::npos) << written;
    // The unknown key is dropped on reading and does not come back. The search covers the whole
    // reply, so an item whose own texts held the word "required" would fail here as well.
    EXPECT_EQ(written.find("required"), std::string::npos) << written;
    EXPECT_NE(written.find("\"sort_order\":-5"), std::string::npos) << written;

    // The save stamps its own times, so what the reader makes of a sent
    // time shows only on the record itself (as a document's list carries
    // it): held in UTC, written in the record's order with a fraction of
    // 3, 6 or 9 digits, and none when it is zero.
    struct Times {
        // Two times as sent and the two texts expected for them. Each pair runs through both time
        // fields of one record.
        const char* created_sent;
        const char* updated_sent;
        const char* created_written;
        const char* updated_written;
    };
    // In the first row 10:00 at +01:00 becomes 09:00Z and .25 is filled up to .250. In the second
    // a fraction of nine zeros disappears, and 10:00 at -00:30 moves forward to 10:30Z. In the
    // third half past midnight on 1 March falls back to 28 February, and seven digits of fraction
    // are filled up to nine.
    for (const Times& t : {Times{"2025-03-01T10:00:00+01:00", "2025-03-01T10:00:00.25+01:00", "2025-03-01T09:00:00Z",
                                 "2025-03-01T09:00:00.250Z"},
                           Times{"2025-03-01T10:00:00.000000000Z", "2025-03-01T10:00:00.000001-00:30",
                                 "2025-03-01T10:00:00Z", "2025-03-01T10:30:00.000001Z"},
                           Times{"2025-03-01T00:30:00.123456789+01:00", "2025-03-01T10:00:00.1234567Z",
                                 "2025-02-28T23:30:00.123456789Z", "2025-03-01T10:00:00.123456700Z"}}) {
        // Notes are left out here, which is why the expected text below has them as null. The ids
        // name no stored rows and need not, since this record is only read and written, never
        // saved.
        const json sent = {{"id", "i1"}, {"matter_id", "m1"}, {"item_key", "root_deed_chain"},
                           {"section", "root_of_title"}, {"title", "Root of title deed chain"},
                           {"status", "pending"}, {"risk_level", "high"}, {"linked_defect_ids", json::array()},
                           {"sort_order", 0}, {"created_at", t.created_sent}, {"updated_at", t.updated_sent}};
        auto read = tb::json::from_value<tb::title::InvestigationItem>(sent);
        // Stops the test on a failed reading, because the lines below dereference the result.
        ASSERT_TRUE(read.ok()) << read.error().detail();
        // Compares the entire text, which fixes the order of the keys and the compact form as well
        // as the two times. A field added to the record or moved within it has to be changed here
        // too.
        EXPECT_EQ(tb::json::to_text(*read),
                  std::string(R"({"id":"i1","matter_id":"m1","item_key":"root_deed_chain","section":"root_of_title",)"
                              R"("title":"Root of title deed chain","status":"pending","risk_level":"high",)"
                              R"("notes":null,"linked_defect_ids":[],"sort_order":0,"created_at":")") +
                      t.created_written + R"(","updated_at":")" + t.updated_written + R"("})")
            << t.created_sent;
    }
}

// A save stamps its own times and keeps the row's creation; the links are
// stored as compact JSON; stored texts that do not read give the defaults.
// An empty batch answers an empty list.
TEST_F(TdrChecklistRecords, AnItemsRowIsStampedByTheSaveAndReadLeniently) {
    // A second matter whose document is never asked for in this test, so its list is expected to
    // be empty rather than an error.
    const std::string empty = new_matter("Sale of 9 Oak Lane", "KB-0002");
    EXPECT_EQ(ok("tdr_list_investigation_items", {{"matterId", empty}}), json::array());
    EXPECT_EQ(ok("tdr_bulk_save_investigation_items", {{"items", json::array()}}), json::array());
    // The answer is not used. The call comes before the listing that expects 33 items, whereas the
    // other matter, listed without such a call, gave none.
    detail();
    const json listed = ok("tdr_list_investigation_items", {{"matterId", matter_id_}});
    // Must hold before going on, as the first item of the list is the model for the one saved
    // below.
    ASSERT_EQ(listed.size(), 33u);
    // Strictly less, so the list is in order and no two items share a place. Counting from 1 lets
    // each item be compared with the one before it.
    for (std::size_t n = 1; n < listed.size(); ++n)
        EXPECT_LT(listed[n - 1]["sort_order"].get<int>(), listed[n]["sort_order"].get<int>());

    json sent = listed[0];
    // An empty id asks the save for a new row: the answer has to carry an id of its own, different
    // from that of the item copied.
    sent["id"] = "";
    sent["item_key"] = "custom_check";
    // Times well in the past, so that taking them over from the argument would show in the answer.
    sent["created_at"] = "2020-01-01T00:00:00Z";
    sent["updated_at"] = "2020-01-02T00:00:00Z";
    // No defects with these ids are made in this test; the links are kept as the texts they are.
    sent["linked_defect_ids"] = {"d1", "d2"};
    const json saved = ok("tdr_save_investigation_item", {{"item", sent}});
    const std::string id = saved["id"];
    EXPECT_NE(id, listed[0]["id"]);
    // The form of a random (version 4) UUID in lower case: the third group begins with 4 and the
    // fourth with 8, 9, a or b. The same pattern is then put to a listed item that this test did
    // not save.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(id, uuid)) << id;
    EXPECT_TRUE(std::regex_match(listed[0]["id"].get<std::string>(), uuid)) << listed[0]["id"];
    // One moment serves for both times of a new row, so they are equal to the last digit.
    EXPECT_EQ(saved["created_at"], saved["updated_at"]);
    EXPECT_NE(saved["created_at"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(saved["linked_defect_ids"], json({"d1", "d2"}));
    // Reads the column itself, since the answer, being parsed JSON, would not show whether spaces
    // were stored between the links.
    EXPECT_EQ(text("SELECT linked_defect_ids_json FROM tdr_investigation_items WHERE id = ?1", id), R"(["d1","d2"])");

    // Sets the row's times back by hand. The next save's new stamp is then certain to differ from
    // the old one, and the row's creation now differs from the one in the item about to be sent.
    exec("UPDATE tdr_investigation_items SET created_at = '2021-05-05T08:00:00Z', updated_at = created_at WHERE id = ?1",
         id);
    // Still carries the creation time of the first save and not the 2021 one, so the 2021 time in
    // the answer can only have come from the stored row.
    json again = saved;
    again["title"] = "Renamed";
    const json resaved = ok("tdr_save_investigation_item", {{"item", again}});
    EXPECT_EQ(resaved["created_at"], "2021-05-05T08:00:00Z");
    EXPECT_NE(resaved["updated_at"], "2021-05-05T08:00:00Z");
    EXPECT_EQ(resaved["title"], "Renamed");
    EXPECT_EQ(resaved["matter_id"], matter_id_);

    // The assignment to run on the row, the key to look at in the listed item, and the value it
    // should then have.
    struct Case {
        std::string set;
        const char* key;
        json expected;
    };
    // All rows act on the same item one after another, and each replaces only its own column.
    // Capitals are not folded: 'High' reads as medium, the default, which is also why 'Medium'
    // seems to be understood. A list of links is taken whole or not at all: one number among the
    // texts gives an empty list, not the texts that did read, while spaces around the list do no
    // harm.
    const std::vector<Case> stored = {
        {"status = 'complete'", "status", "pending"},
        {"status = 'Clear'", "status", "pending"},
        {"status = 'in_progress'", "status", "in_progress"},
        {"status = 'clear'", "status", "clear"},
        {"status = 'issue_found'", "status", "issue_found"},
        {"status = 'not_applicable'", "status", "not_applicable"},
        {"status = ''", "status", "pending"},
        {"risk_level = 'Medium'", "risk_level", "medium"},
        {"risk_level = 'critical'", "risk_level", "critical"},
        {"risk_level = 'low'", "risk_level", "low"},
        {"risk_level = 'high'", "risk_level", "high"},
        {"risk_level = 'High'", "risk_level", "medium"},
        {"risk_level = ''", "risk_level", "medium"},
        {"linked_defect_ids_json = 'not json'", "linked_defect_ids", json::array()},
        {"linked_defect_ids_json = '{}'", "linked_defect_ids", json::array()},
        {"linked_defect_ids_json = ' [\"d1\"] '", "linked_defect_ids", json({"d1"})},
        {"linked_defect_ids_json = '[\"d1\"] x'", "linked_defect_ids", json::array()},
        {"linked_defect_ids_json = '[\"d1\", 2]'", "linked_defect_ids", json::array()},
        {"created_at = '2026-02-03T04:05:06Z'", "created_at", "2026-02-03T04:05:06Z"},
        {"notes = NULL", "notes", nullptr},
    };
    for (const auto& c : stored) {
        exec("UPDATE tdr_investigation_items SET " + c.set + " WHERE id = ?1", id);
        // Without this flag a row that dropped out of the list would go unnoticed, because the
        // comparison inside the loop would simply not run.
        bool found = false;
        for (const auto& i : ok("tdr_list_investigation_items", {{"matterId", matter_id_}}))
            if (i["id"] == id) {
                found = true;
                EXPECT_EQ(i[c.key], c.expected) << c.set;
            }
        EXPECT_TRUE(found) << c.set;
    }
    // A stored time that does not read is the moment of reading.
    exec("UPDATE tdr_investigation_items SET updated_at = 'yesterday' WHERE id = ?1", id);
    // The first 19 characters are the date and time down to the second. Fraction and zone are cut
    // off on both sides because they would upset a comparison of texts: "10:00:00.5Z" sorts before
    // "10:00:00Z". The moment is taken before the list is read, so the time read cannot be
    // earlier.
    const std::string before = tb::db::now_rfc3339().substr(0, 19);
    const std::regex utc(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?Z)");
    for (const auto& i : ok("tdr_list_investigation_items", {{"matterId", matter_id_}}))
        if (i["id"] == id) {
            const std::string read = i["updated_at"];
            EXPECT_TRUE(std::regex_match(read, utc)) << read;
            EXPECT_GE(read.substr(0, 19), before) << read;
        }
}

// A soft-deleted item stays as it was: a save naming its id, alone or in a
// batch, answers that the item is not found and writes nothing, and the
// checklist still leaves the row out.
TEST_F(TdrChecklistRecords, ASaveNamingADeletedItemIsRefusedAndLeavesItsRow) {
    // Copied while the item is still live, so what is sent later is a complete item with a known
    // id, as a page left open would send it.
    json item = detail()["investigation_items"][0];
    const std::string id = item["id"];
    exec("UPDATE tdr_investigation_items SET deleted_at = '2026-03-01T00:00:00Z' WHERE id = ?1", id);
    // Joins four columns into one text, so a single comparison shows a change in any of them. The
    // coalesce is needed because in SQL joining a NULL makes the whole text NULL; deleted_at needs
    // none, having just been set.
    const std::string row = "SELECT status || '|' || coalesce(notes, '-') || '|' || updated_at || '|' || deleted_at "
                            "FROM tdr_investigation_items WHERE id = '" + id + "'";
    const std::string before = text(row);
    // New values for two of the columns watched, so that a write would be visible in the row.
    item["status"] = "clear";
    item["notes"] = "Brought back";
    struct Case {
        const char* command;
        const char* argument;
        json value;
    };
    // The single save first, then the batch with the same item in a list of one. Both are held
    // against the row as it was before either ran.
    for (const Case& k : {Case{"tdr_save_investigation_item", "item", item},
                          Case{"tdr_bulk_save_investigation_items", "items", json::array({item})}}) {
        EXPECT_EQ(fail(k.command, {{k.argument, k.value}}), "Investigation item not found after save") << k.command;
        // Covers updated_at too, so a refused save must not even stamp the row.
        EXPECT_EQ(text(row), before) << k.command;
    }
    for (const auto& i : ok("tdr_list_investigation_items", {{"matterId", matter_id_}})) EXPECT_NE(i["id"], id);
}

// Each refused row puts a single finding or a single entry into an import that is otherwise empty,
// so the message can only be about that record.
TEST_F(TdrChecklistRecords, FindingsAndChecklistEntriesReadByTheirOwnRules) {
    // The risk and the status of a finding are read as plain texts and not against a list of
    // names, which is why empty ones are accepted below.
    const json finding = {{"finding_id", "f1"}, {"search_key", "planning_search"}, {"title", "Extension"},
                          {"description", "No permission"}, {"risk", "red"}, {"status", "waived"}};
    const json entry = {{"item_key", "root_deed_chain"}, {"title", "Root"}, {"status", "answered"},
                        {"section", "root_of_title"}};
    // The vectors are turned into JSON with parentheses, giving a list of their elements. Braces
    // would wrap that list in another one.
    auto import_of = [](const std::vector<json>& findings, const std::vector<json>& entries) {
        return json{{"source_tool", "searches-due-diligence"}, {"folios", json::array()}, {"buyers", json::array()},
                    {"sellers", json::array()}, {"findings", json(findings)}, {"checklist_items", json(entries)}};
    };
    // Changes one key of a copy and returns it, so calls can be nested to change two. A null is
    // stored as a null; only "<absent>" removes the key.
    auto changed = [](json v, const char* key, const json& x) {
        if (x.is_string() && x == "<absent>") v.erase(key);
        else v[key] = x;
        return v;
    };
    // The finding by position, in the record's order. The null in first place is its id, which may
    // be null or missing but not a number.
    const json six = json::array({nullptr, "planning_search", "Extension", "No permission", "red", "waived"});
    json five = six;
    five.erase(five.size() - 1);
    json seven = six;
    seven.push_back("x");
    // Again the record's order, key, title, status and section, and not the alphabetical one.
    const json four = json::array({"root_deed_chain", "Root", "answered", "root_of_title"});
    json three = four;
    three.erase(three.size() - 1);
    const std::vector<json> none;
    // Values are read before absences are noticed: with the title gone and a number as the status,
    // the number is what is reported. Of two wrong values, risk sorts before title, so the boolean
    // is named and not the 5. In the last row {3} is a list holding the number 3, not three
    // entries.
    expect_reads("tdr_apply_context", "import", {{"matterId", matter_id_}}, {
        {"a whole finding and entry", import_of({finding}, {entry}), ""},
        {"a finding without its id", import_of({changed(finding, "finding_id", "<absent>")}, none), ""},
        {"a finding of six values", import_of({six}, none), ""},
        {"empty risk and status texts", import_of({changed(changed(finding, "risk", ""), "status", "")}, none), ""},
        {"an entry with an extra key", import_of(none, {changed(entry, "raised", true)}), ""},
        {"an entry of four values", import_of(none, {four}), ""},
        {"a numbered finding id", import_of({changed(finding, "finding_id", 7)}, none),
         "invalid type: integer `7`, expected a string"},
        {"a null risk", import_of({changed(finding, "risk", nullptr)}, none), "invalid type: null, expected a string"},
        {"a finding without its title", import_of({changed(finding, "title", "<absent>")}, none),
         "missing field `title`"},
        {"two wrong values, the first by key text",
         import_of({changed(changed(finding, "title", 5), "risk", true)}, none),
         "invalid type: boolean `true`, expected a string"},
        {"a wrong value before an absent key",
         import_of({changed(changed(finding, "title", "<absent>"), "status", 3)}, none),
         "invalid type: integer `3`, expected a string"},
        {"a finding of five values", import_of({five}, none),
         "invalid length 5, expected struct ImportedFinding with 6 elements"},
        {"a finding of seven values", import_of({seven}, none), "invalid length 7, expected fewer elements in array"},
        {"a finding as text", import_of({"planning"}, none),
         "invalid type: string \"planning\", expected struct ImportedFinding"},
        {"an entry without its section", import_of(none, {changed(entry, "section", "<absent>")}),
         "missing field `section`"},
        {"an entry of three values", import_of(none, {three}),
         "invalid length 3, expected struct ImportedChecklistItem with 4 elements"},
        {"an entry as a number", import_of(none, {3}), "invalid type: integer `3`, expected struct ImportedChecklistItem"},
    });
}

// A defect and a resolution sent to their saves: the optional texts may be
// left out, `links` must be a map of texts, the order an i32 written as an
// integer, the first required key missing in the record's own order is the
// one named, and of several wrong values the first by key text is.
TEST_F(TdrChecklistRecords, ADefectAndAResolutionReadByTheirOwnRules) {
    // Takes several changes at once as an object, and as before keeps null apart from "<absent>".
    auto changed = [](json v, const json& changes) {
        for (const auto& [k, x] : changes.items()) {
            if (x.is_string() && x == "<absent>") v.erase(k);
            else v[k] = x;
        }
        return v;
    };
    // The class name is needed in front of the call: within its own initialiser the plain name
    // already means the variable being declared. The same holds for the resolution below.
    const json defect = TdrFixture::defect(matter_id_, "defect_flood_risk");
    // A null is fine for notes but not for links, which must be a map. Title is named as missing
    // although created_at sorts first, since absences follow the record's order; a wrong status is
    // named ahead of a wrong title, since values follow the alphabet. Risk, status and source may
    // each be a name or an object whose one key is the name, and the value under that key must be
    // null: a 1 there is refused, and so is a second key.
    expect_reads("tdr_save_defect", "defect", {}, {
        {"no optional texts", defect, ""},
        {"optional texts as null", changed(defect, {{"notes", nullptr}, {"rot_item_key", nullptr}}), ""},
        {"an empty note", changed(defect, {{"notes", ""}}), ""},
        {"the lowest order", changed(defect, {{"sort_order", -2147483648LL}}), ""},
        {"null links", changed(defect, {{"links", nullptr}}), "invalid type: null, expected a map"},
        {"links as a list", changed(defect, {{"links", json::array()}}), "invalid type: sequence, expected a map"},
        {"an order past i32", changed(defect, {{"sort_order", 2147483648LL}}),
         "invalid value: integer `2147483648`, expected i32"},
        {"an order of 3.0", changed(defect, {{"sort_order", 3.0}}), "invalid type: floating point `3.0`, expected i32"},
        {"neither title nor creation", changed(defect, {{"title", "<absent>"}, {"created_at", "<absent>"}}),
         "missing field `title`"},
        {"a wrong status and title", changed(defect, {{"status", 5}, {"title", 6}}),
         "invalid type: integer `5`, expected string or map"},
        {"a note as a number", changed(defect, {{"notes", 5}}), "invalid type: integer `5`, expected a string"},
        {"a risk in capitals", changed(defect, {{"risk_level", "High"}}),
         "unknown variant `High`, expected one of `low`, `medium`, `high`, `critical`"},
        {"a time as a number", changed(defect, {{"updated_at", 5}}),
         "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
        {"risk, status and source each as its one-key object",
         changed(defect, {{"risk_level", {{"critical", nullptr}}},
                          {"status", {{"escalated", nullptr}}},
                          {"source", {{"auto_detect", nullptr}}}}),
         ""},
        {"a one-key risk that carries a value", changed(defect, {{"risk_level", {{"critical", 1}}}}),
         "invalid type: integer `1`, expected unit"},
        {"a status object of two keys", changed(defect, {{"status", {{"open", nullptr}, {"waived", nullptr}}}}),
         "invalid value: map, expected map with a single key"},
        {"a one-key source in capitals", changed(defect, {{"source", {{"Manual", nullptr}}}}),
         "unknown variant `Manual`, expected one of `manual`, `auto_detect`, `sdd_finding`, `rot_checklist`, "
         "`context_import`"},
    });
    // The one-key form stores the value it names.
    const json tagged = ok("tdr_save_defect", {{"defect", changed(defect, {{"risk_level", {{"critical", nullptr}}},
                                                                            {"status", {{"escalated", nullptr}}},
                                                                            {"source", {{"auto_detect", nullptr}}}})}});
    // Each of the three must come back as a plain text, whichever form was sent; get would throw
    // on an object.
    EXPECT_EQ(tagged["risk_level"].get<std::string>() + "|" + tagged["status"].get<std::string>() + "|" +
                  tagged["source"].get<std::string>(),
              "critical|escalated|auto_detect");
    // The resolution is built from the defect as the save answered it, so it belongs to a defect
    // that is stored.
    const json saved = ok("tdr_save_defect", {{"defect", defect}});
    const json resolution = TdrFixture::resolution(saved, "requisition", "Indemnity", "");
    // The status of a resolution is free text, so "accepted" passes, whereas its type is held to a
    // fixed list of names and their exact case. The order of complaints is the same as for a
    // defect: a missing status is named before a missing creation time, and a wrong status before
    // a wrong title.
    expect_reads("tdr_save_resolution", "resolution", {}, {
        {"no optional texts", resolution, ""},
        {"a status the tool never sets", changed(resolution, {{"status", "accepted"}}), ""},
        {"without its body", changed(resolution, {{"body_text", "<absent>"}}), "missing field `body_text`"},
        {"without its status and times", changed(resolution, {{"status", "<absent>"}, {"created_at", "<absent>"}}),
         "missing field `status`"},
        {"a null status", changed(resolution, {{"status", nullptr}}), "invalid type: null, expected a string"},
        {"a wrong title and status", changed(resolution, {{"title", 6}, {"status", 5}}),
         "invalid type: integer `5`, expected a string"},
        {"a numbered library entry", changed(resolution, {{"library_entry_id", 5}}),
         "invalid type: integer `5`, expected a string"},
        {"a type in capitals", changed(resolution, {{"resolution_type", "Requisition"}}),
         "unknown variant `Requisition`, expected one of `requisition`, `special_condition`, `undertaking`, "
         "`indemnity`, `insurance`, `retention`, `abatement`"},
        {"a number", 7, "invalid type: integer `7`, expected struct Resolution"},
    });

    // A time with another offset is held, and written, in UTC.
    auto read = tb::json::from_value<tb::title::TitleDefect>(changed(defect, {{"updated_at", "2026-03-01T10:00:00+01:00"}}));
    // The record is dereferenced next, so a failed reading has to end the test here.
    ASSERT_TRUE(read.ok()) << read.error().detail();
    const std::string written = tb::json::to_text(*read);
    EXPECT_NE(written.find("\"updated_at\":\"2026-03-01T09:00:00Z\""), std::string::npos) << written;
    // The three optional keys were not sent and are still written, as nulls. Searching for them as
    // one run of text also fixes their order and that nothing stands between them.
    EXPECT_NE(written.find("\"investigation_item_key\":null,\"sdd_finding_id\":null,\"rot_item_key\":null"),
              std::string::npos) << written;
}

}  // namespace
}  // namespace tbtest
