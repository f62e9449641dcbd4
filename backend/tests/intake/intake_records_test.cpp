// The intake document's JSON form: where it differs from the generic rules.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "modules/matter_intake/records/detail.hpp"
#include "modules/matter_intake/records/results.hpp"

namespace tbtest {
namespace {

using nlohmann::json;
using namespace tb::intake;

// Checks the JSON text of the intake records from both ends, by editing a parsed document, dumping
// it to text, reading that text into a record and writing the record again. A refusal is matched
// on a fragment of its message, an accepted document on fragments of the written text or on the
// whole of it, so key order and compact form are tested as well as values. The tree that comes
// from here is a plain nlohmann json, which sorts object keys by name, so the order seen in the
// output comes from the writer and not from the input. Tables give each case its own copy, so no
// edit reaches the next one. Inputs that a tree cannot hold, such as a key given twice, are put
// together as text instead.
json fresh() { return json::parse(write_intake_detail(new_intake_document("d1", "p1", "residential_purchase"))); }

// One change to a fresh document, and what reading it must give.
struct DetailCase {
    // Leads the failure message, since the rows of a table share the same assertion lines and
    // could not be told apart otherwise.
    const char* name;
    // Changes the parsed tree in place before it is dumped. An edit can therefore remove, retype
    // or replace a value, but it cannot repeat a key, because assigning to an existing key
    // overwrites it.
    std::function<void(json&)> edit;
    // Looked for anywhere in the message, so a row may give just its beginning, such as "invalid
    // type", and leave the rest of the wording free to change.
    const char* error;  // nullptr: reads
};

// Each case's document reads, or is refused with its words.
void expect_each_reads_or_refuses(std::initializer_list<DetailCase> cases) {
    for (const auto& c : cases) {
        // Built anew for each case, since the edits erase keys and replace whole blocks. With one
        // shared document a later row could be refused for what an earlier row removed.
        json d = fresh();
        c.edit(d);
        // Goes through text, so the number forms matter: nlohmann dumps the double 1.0 as "1.0",
        // which keeps it apart from the integer 1 when the reader meets it.
        auto r = parse_intake_detail(d.dump());
        if (!c.error) {
            // The streamed part is evaluated just when the check fails, so error() is not asked of
            // a result that holds a value.
            EXPECT_TRUE(r.ok()) << c.name << ": " << r.error().message();
        } else {
            // Has to be fatal, because the next line asks for the error. A fatal check returns
            // from this helper and not from the test that called it: the rest of this table is
            // skipped, while the caller carries on with its next statement.
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_NE(r.error().message().find(c.error), std::string::npos) << c.name << ": " << r.error().message();
        }
    }
}

TEST(IntakeRecords, FreshDocumentWritesEveryKeyInOrder) {
    // The template id and the profile id are plain arguments here; the document's text is what the
    // checks below look at, before any reader has touched it.
    const std::string text = write_intake_detail(new_intake_document("d1", "p1", "residential_purchase"));
    // Searching backwards from position 0 can match at the start and nowhere else, so this is a
    // "starts with" test. It fixes the first five keys in order, and shows a new draft with no
    // matter yet and in quick mode.
    EXPECT_EQ(text.rfind(R"({"schema_version":1,"draft_id":"d1","matter_id":null,"profile_id":"p1","meta":{"mode":"quick",)", 0), 0u);
    // The comma at the end of the fragment matters: it shows that the parties are followed by
    // another key. An absent property is written as null and an empty list as [], so neither key
    // disappears.
    EXPECT_NE(text.find(R"("property":null,"opposing_parties":[],)"), std::string::npos);
    EXPECT_NE(text.find(R"("notes":"","signatures":[)"), std::string::npos);
    // ordered_json keeps the keys in the order they were read. A plain json would sort them by
    // name, and its dump would differ from the text for that reason alone.
    EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(), text);  // compact: no white space between tokens
    const json written = json::parse(text);
    // A new document carries one moment in both stamps; two separate readings of the clock could
    // differ in their fractions and fail here.
    EXPECT_EQ(written["created_at"], written["updated_at"]);
    // The closing Z marks the time as UTC, the form in which times with other offsets are also
    // written back.
    EXPECT_EQ(written["created_at"].get<std::string>().back(), 'Z');
    auto back = parse_intake_detail(text);
    ASSERT_TRUE(back.ok()) << back.error().message();
    // Write, read and write again must give the same text, so opening and saving an untouched
    // draft changes nothing in it.
    EXPECT_EQ(write_intake_detail(back.value()), text);
}

// Three outcomes are told apart for a key: a missing optional one reads as none, a missing
// required one is named in the message, and a value of the wrong type is refused whether the key
// is optional or not.
TEST(IntakeRecords, ReadingRulesAsATable) {
    // The version is a signed 32-bit integer: 2147483648 is one past the largest, 2147483647, and
    // is an invalid value, while 1.0 and "1" are invalid types. Version 2 reads, so the reader
    // does not turn away a version other than 1. The dates may also come as an array, which must
    // have eight values; seven fail on the length. Names of modes and statuses are compared with
    // their case, so "Quick" is not "quick".
    expect_each_reads_or_refuses({
        {"optional keys missing", [](json& d) { d.erase("draft_id"); d.erase("matter_id"); d.erase("property"); }, nullptr},
        {"notes missing", [](json& d) { d.erase("notes"); }, "missing field `notes`"},
        {"signatures missing", [](json& d) { d.erase("signatures"); }, "missing field `signatures`"},
        {"schema version 1.0", [](json& d) { d["schema_version"] = 1.0; }, "invalid type"},
        {"schema version 2", [](json& d) { d["schema_version"] = 2; }, nullptr},
        {"schema version past 32 bits", [](json& d) { d["schema_version"] = 2147483648LL; }, "invalid value"},
        {"schema version null", [](json& d) { d["schema_version"] = nullptr; }, "invalid type"},
        {"profile id null", [](json& d) { d["profile_id"] = nullptr; }, "invalid type"},
        {"clients missing", [](json& d) { d.erase("clients"); }, "missing field `clients`"},
        {"opposing parties missing", [](json& d) { d.erase("opposing_parties"); }, "missing field `opposing_parties`"},
        {"property null", [](json& d) { d["property"] = nullptr; }, nullptr},
        {"draft id a number", [](json& d) { d["draft_id"] = 5; }, "invalid type"},
        {"mode other case", [](json& d) { d["meta"]["mode"] = "Quick"; }, "unknown variant `Quick`"},
        // An enumeration is its name as a string: no one-key object, no other type.
        {"mode in its one-key form", [](json& d) { d["meta"]["mode"] = {{"full", nullptr}}; },
         "invalid type: map, expected a string"},
        {"status a number", [](json& d) { d["meta"]["status"] = 2; }, "invalid type: integer `2`, expected a string"},
        {"conflict status in its one-key form", [](json& d) { d["conflicts"]["status"] = {{"clear", nullptr}}; },
         "invalid type: map, expected a string"},
        {"an AML status in its one-key form",
         [](json& d) { d["aml"]["items"][2]["status"] = {{"complete", nullptr}}; }, "invalid type: map"},
        {"status other case", [](json& d) { d["meta"]["status"] = "Finalized"; },
         "unknown variant `Finalized`, expected one of `in_progress`, `ready_for_review`, `finalized`, `abandoned`"},
        {"status abandoned", [](json& d) { d["meta"]["status"] = "abandoned"; }, nullptr},
        {"meta without the override confirmation", [](json& d) { d["meta"].erase("conflict_override_confirmed"); },
         "missing field `conflict_override_confirmed`"},
        {"meta without a related matter", [](json& d) { d["meta"].erase("related_matter_id"); }, nullptr},
        {"meta with the steps as text", [](json& d) { d["meta"]["completed_steps"] = "clients"; }, "invalid type"},
        {"client type capitalised",
         [](json& d) {
             // The other three required client keys are present with the right types, so the
             // refusal can come from the client type alone.
             d["clients"] = json::array({{{"id", "c"}, {"client_type", "Joint"}, {"display_name", ""},
                                          {"is_repeat_client", false}}});
         },
         "unknown variant `Joint`"},
        {"price as text",
         [](json& d) {
             // The price may be missing or null, but being optional does not loosen its type:
             // digits inside quotes are still text and are refused, not converted.
             d["property"] = {{"address", ""}, {"folios", json::array()}, {"is_leasehold", false},
                              {"is_commercial", false}, {"purchase_price_eur", "350000"}};
         },
         "invalid type"},
        {"funding empty", [](json& d) { d["funding"] = json::object(); }, "missing field `has_mortgage`"},
        {"conflicts without status", [](json& d) { d["conflicts"].erase("status"); }, "missing field `status`"},
        {"a date without a time", [](json& d) { d["created_at"] = "2025-03-01"; }, ""},
        {"unknown key skipped", [](json& d) { d["extra"] = {{"deep", json::array({1, 2})}}; }, nullptr},
        {"optional draft id null", [](json& d) { d["draft_id"] = nullptr; }, nullptr},
        {"required notes null", [](json& d) { d["notes"] = nullptr; }, "invalid type"},
        {"schema version as text", [](json& d) { d["schema_version"] = "1"; }, "invalid type"},
        {"a null completed step", [](json& d) { d["meta"]["completed_steps"] = json::array({"a", nullptr}); }, "invalid type"},
        {"the document an array", [](json& d) { d = json::array({d}); }, "struct IntakeDetail"},
        {"the document a text", [](json& d) { d = "draft"; }, "struct IntakeDetail"},
        {"an AML status in other case", [](json& d) { d["aml"]["items"][0]["status"] = "Complete"; },
         "unknown variant `Complete`, expected one of `not_started`, `in_progress`, `complete`, `waived`, "
         "`not_applicable`"},
        {"an AML status as named", [](json& d) { d["aml"]["items"][0]["status"] = "complete"; }, nullptr},
        {"PEP screening missing", [](json& d) { d["aml"].erase("pep_screening"); }, "missing field `pep_screening`"},
        {"sanctions screening as text", [](json& d) { d["aml"]["sanctions_screening"] = "true"; }, "invalid type"},
        {"AML items null", [](json& d) { d["aml"]["items"] = nullptr; }, "invalid type"},
        {"AML items empty", [](json& d) { d["aml"]["items"] = json::array(); }, nullptr},
        {"an AML item without its label", [](json& d) { d["aml"]["items"][1].erase("label"); }, "missing field `label`"},
        {"an AML item's key a number", [](json& d) { d["aml"]["items"][1]["key"] = 7; }, "invalid type"},
        {"a signature line without its party", [](json& d) { d["signatures"][0].erase("party_name"); },
         "missing field `party_name`"},
        {"a signature line's party null", [](json& d) { d["signatures"][0]["party_name"] = nullptr; }, "invalid type"},
        {"the dates null", [](json& d) { d["dates"] = nullptr; }, "invalid type: null, expected struct KeyDates"},
        {"the dates seven values", [](json& d) { d["dates"] = json::array({"", "", "", "", "", "", ""}); },
         "invalid length 7, expected struct KeyDates with 8 elements"},
        {"the dates eight values", [](json& d) { d["dates"] = json::array({"2025-03-01", "", "", "", "", "", "", ""}); },
         nullptr},
        {"a date a number", [](json& d) { d["dates"]["completion"] = 20250301; }, "invalid type: integer `20250301`"},
    });
}

// The property and funding blocks: their required keys fail the whole
// document when missing or null, the optional ones read as none, and each
// block is written back whole in its order, a key of its own dropped and no
// value corrected (a leasehold tenure beside a freehold flag stays).
TEST(IntakeRecords, ThePropertyAndFundingBlocksReadByTheirRulesAndWriteEveryKey) {
    // Holds just the four required property keys, so the rows below can remove or spoil one at a
    // time and the written text further down shows what the absent ones become.
    const json bare_property = {{"address", ""}, {"folios", json::array()}, {"is_leasehold", false},
                                {"is_commercial", true}};
    // A fresh document has a null property, and nlohmann throws when a key is erased from null.
    // Each property row therefore puts in a copy of the bare block before it edits. The rows
    // capture the block by reference, which holds because they run before this call returns.
    // Funding needs no such step, as a fresh document already has that block as an object.
    expect_each_reads_or_refuses({
        {"property without folios", [&](json& d) { d["property"] = bare_property; d["property"].erase("folios"); },
         "missing field `folios`"},
        {"property with folios null", [&](json& d) { d["property"] = bare_property; d["property"]["folios"] = nullptr; },
         "invalid type"},
        {"a null folio",
         [&](json& d) { d["property"] = bare_property; d["property"]["folios"] = json::array({"DN1", nullptr}); },
         "invalid type"},
        {"property without is_leasehold",
         [&](json& d) { d["property"] = bare_property; d["property"].erase("is_leasehold"); },
         "missing field `is_leasehold`"},
        {"funding null", [](json& d) { d["funding"] = nullptr; }, "invalid type"},
        {"funding without gift_component", [](json& d) { d["funding"].erase("gift_component"); },
         "missing field `gift_component`"},
    });

    // From here one accepted document is followed through reading and writing, with its property
    // and funding blocks replaced whole.
    json d = fresh();
    d["property"] = bare_property;
    // Says the opposite of the is_leasehold flag, which is false. Both must come back as given,
    // since the reader does not settle one by the other.
    d["property"]["tenure"] = "leasehold";
    // This is not the name of the price key. It is skipped and not taken as another spelling, so
    // purchase_price_eur is still null in the output.
    d["property"]["price"] = 350000;
    // Gives the three required answers and none of the optional keys, with has_mortgage last
    // although it is written first.
    d["funding"] = {{"gift_component", false}, {"third_party_payer", false}, {"has_mortgage", false}};
    auto r = parse_intake_detail(d.dump());
    // Fatal, because the record is taken out of the result on the next line.
    ASSERT_TRUE(r.ok()) << r.error().message();
    const std::string out = write_intake_detail(r.value());
    // The fragment runs from the opening brace of the block to its closing one. A key left over at
    // the front, in the middle or at the end would break the match, which is how the dropped price
    // is proved gone.
    EXPECT_NE(out.find(R"("property":{"address":"","county":null,"eircode":null,"folios":[],"tenure":"leasehold",)"
                       R"("property_type":null,"purchase_price_eur":null,"is_leasehold":false,"is_commercial":true})"),
              std::string::npos)
        << out;
    // Three keys went in and eight come out: the lender, broker, source of funds, payer details
    // and cash amount are filled in as null between the three answers.
    EXPECT_NE(out.find(R"("funding":{"has_mortgage":false,"lender":null,"broker":null,"source_of_funds":null,)"
                       R"("third_party_payer":false,"third_party_details":null,"cash_component_eur":null,)"
                       R"("gift_component":false})"),
              std::string::npos)
        << out;
}

// The fees, conflicts and scope blocks: a required answer missing, null or of
// another type fails the whole document; an estimate is any JSON number, never
// text; each block is written back whole in its order, the conflict notes
// before the status, a key of its own dropped.
TEST(IntakeRecords, TheFeesConflictsAndScopeBlocksReadByTheirRulesAndWriteEveryKey) {
    // One row spells out the whole list of matter types and so fixes its members and their order.
    // The rows after it check just that the refused name is quoted back, with its spaces and
    // capitals as sent. A negative estimate reads, so its type is checked here and not its range.
    expect_each_reads_or_refuses({
        {"estimate as text", [](json& d) { d["fees"]["fee_estimate_eur"] = "3500"; }, "invalid type"},
        {"estimate negative", [](json& d) { d["fees"]["fee_estimate_eur"] = -20.5; }, nullptr},
        {"terms of business missing", [](json& d) { d["fees"].erase("terms_of_business_issued"); },
         "missing field `terms_of_business_issued`"},
        {"cooling-off null", [](json& d) { d["fees"]["cooling_off_applicable"] = nullptr; }, "invalid type"},
        {"fee basis a number", [](json& d) { d["fees"]["fee_basis"] = 1; }, "invalid type"},
        {"acting for both sides as text", [](json& d) { d["conflicts"]["acting_both_sides"] = "false"; },
         "invalid type"},
        {"personal connection missing", [](json& d) { d["conflicts"].erase("personal_connection"); },
         "missing field `personal_connection`"},
        {"status null", [](json& d) { d["conflicts"]["status"] = nullptr; }, "invalid type: null, expected a string"},
        {"description missing", [](json& d) { d["matter_scope"].erase("description"); },
         "missing field `description`"},
        {"category label null", [](json& d) { d["matter_scope"]["category_label"] = nullptr; }, "invalid type"},
        {"matter type missing", [](json& d) { d["matter_scope"].erase("matter_type"); },
         "missing field `matter_type`"},
        {"urgency null", [](json& d) { d["matter_scope"]["urgency"] = nullptr; }, nullptr},
        // Template ids are not matter types, and a name is matched whole, exactly.
        {"matter type the remortgage template's id", [](json& d) { d["matter_scope"]["matter_type"] = "remortgage"; },
         "unknown variant `remortgage`, expected one of `residential_purchase`, `residential_sale`, "
         "`purchase_and_sale`, `remortgage_transfer`, `probate_estate_sale`, `probate_administration`, "
         "`will_estate_planning`, `litigation_general`, `commercial_property`, `family_law`, `other`"},
        {"matter type the litigation template's id", [](json& d) { d["matter_scope"]["matter_type"] = "litigation"; },
         "unknown variant `litigation`"},
        {"matter type in other case", [](json& d) { d["matter_scope"]["matter_type"] = "Family_law"; },
         "unknown variant `Family_law`"},
        {"matter type with spaces round it", [](json& d) { d["matter_scope"]["matter_type"] = " other "; },
         "unknown variant ` other `"},
        {"matter type a number", [](json& d) { d["matter_scope"]["matter_type"] = 4; },
         "invalid type: integer `4`, expected a string"},
        {"matter type in its one-key form", [](json& d) { d["matter_scope"]["matter_type"] = {{"other", nullptr}}; },
         "invalid type: map, expected a string"},
        {"matter type the remortgage's own", [](json& d) { d["matter_scope"]["matter_type"] = "remortgage_transfer"; },
         nullptr},
        {"matter type litigation's own", [](json& d) { d["matter_scope"]["matter_type"] = "litigation_general"; },
         nullptr},
    });

    // Replaces three blocks whole instead of editing them, so what is left out or out of order
    // below is known exactly.
    json d = fresh();
    // Leaves out the estimate, the basis and the payment terms, and adds a key that the block does
    // not have. The first three must appear as null and the last must not appear at all.
    d["fees"] = {{"cooling_off_applicable", true}, {"terms_of_business_issued", false}, {"own", 1}};
    // The status is listed first and the notes second; in the written block they come last, with
    // the notes ahead of the status.
    d["conflicts"] = {{"status", "clear"},         {"notes", "Checked the register"}, {"personal_connection", false},
                      {"existing_client", true},   {"acting_both_sides", false},      {"prior_matter_opposing", false}};
    // All four keys of this block are given, with the matter type first, while the writer puts it
    // last.
    d["matter_scope"] = {{"matter_type", "residential_purchase"}, {"urgency", "standard"}, {"description", ""},
                         {"category_label", "Residential Purchase"}};
    auto r = parse_intake_detail(d.dump());
    ASSERT_TRUE(r.ok()) << r.error().message();
    const std::string out = write_intake_detail(r.value());
    // Matched from brace to brace, so the extra key would show here if it had been carried over.
    EXPECT_NE(out.find(R"("fees":{"fee_estimate_eur":null,"fee_basis":null,"payment_terms":null,)"
                       R"("terms_of_business_issued":false,"cooling_off_applicable":true})"),
              std::string::npos)
        << out;
    // The four yes or no answers keep their own values through the reordering: just
    // existing_client is true, so a mix-up with one of its neighbours would be seen.
    EXPECT_NE(out.find(R"("conflicts":{"existing_client":true,"acting_both_sides":false,"prior_matter_opposing":false,)"
                       R"("personal_connection":false,"notes":"Checked the register","status":"clear"})"),
              std::string::npos)
        << out;
    // The description stays a text when it holds nothing, unlike an optional key that is missing,
    // which would be written as null.
    EXPECT_NE(out.find(R"("matter_scope":{"category_label":"Residential Purchase","description":"","urgency":"standard",)"
                       R"("matter_type":"residential_purchase"})"),
              std::string::npos)
        << out;
    // A command's document, read from its parsed value, by the same rules.
    for (const json& type : {json(4), json({{"other", nullptr}})}) {
        // A copy for each type, because the good document is used again after the loop.
        json sent = d;
        sent["matter_scope"]["matter_type"] = type;
        // Skips the text stage and reads straight from the tree, the second way into the same
        // rules. A caller may arrive by either, so both must refuse alike.
        auto tree = tb::json::from_value<IntakeDetail>(sent);
        ASSERT_FALSE(tree.ok()) << type;
        // The messages begin differently, one naming an integer and the other a map. The shared
        // ending is what is checked, and it shows that no type but a string is taken for an
        // enumeration.
        EXPECT_NE(tree.error().message().find(", expected a string"), std::string::npos) << tree.error().message();
    }
    // An estimate given as a whole number reads as that amount.
    d["fees"]["fee_estimate_eur"] = 3500;
    // The tree holds the estimate as an integer now, and its dumped text has no decimal point.
    auto whole = parse_intake_detail(d.dump());
    ASSERT_TRUE(whole.ok()) << whole.error().message();
    // Held as a double, so 3500 and 3500.0 become the same amount in the record.
    EXPECT_EQ(whole.value().fees.fee_estimate_eur, std::optional<double>(3500.0));
    // nlohmann compares numbers by value across integer and floating types, so this passes for
    // "3500" as well as "3500.0". It checks the amount and leaves the written form open; the price
    // in a later test covers that form.
    EXPECT_EQ(json::parse(write_intake_detail(whole.value()))["fees"]["fee_estimate_eur"], json(3500));
}

// The intake settings as the save command reads and answers them: the folder
// may be left out (none, written null), the mode is one of its two names
// exactly, and a time with an offset is held in UTC and written with Z and
// no fraction of a second it does not have.
TEST(IntakeRecords, TheSettingsReadByTheirRulesAndWriteEveryKeyInOrder) {
    // Differs from the written form in three ways at once: the export folder is left out, the time
    // has an offset of one hour, and one key is not part of the settings.
    const json base = {{"default_mode", "full"},
                       {"engagement_letter_template", "Dear {{client_name}},\n"},
                       {"terms_of_business_template", ""},
                       {"client_info_sheet_template", "Sheet"},
                       {"file_opening_checklist_template", "[ ] ID"},
                       {"disclaimer_text", "Not advice."},
                       {"updated_at", "2025-03-01T10:00:00+01:00"},
                       {"own", 1}};
    // The same generic reader that is used for other records, without a function of its own for
    // settings. The required keys and the messages follow from the record type.
    auto r = tb::json::from_text<IntakeSettings>(base.dump());
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r.value().default_mode, IntakeMode::full);
    EXPECT_EQ(r.value().export_folder_path, std::nullopt);
    // Compared as a whole, so the order and the absence of the extra key are both fixed. Taking
    // one hour from 10:00 at +01:00 gives 09:00Z. In the raw literal the line break of the letter
    // is a backslash and an n, which is its escape in JSON.
    EXPECT_EQ(tb::json::to_text(r.value()),
              R"({"default_mode":"full","engagement_letter_template":"Dear {{client_name}},\n",)"
              R"("terms_of_business_template":"","client_info_sheet_template":"Sheet",)"
              R"("file_opening_checklist_template":"[ ] ID","disclaimer_text":"Not advice.",)"
              R"("export_folder_path":null,"updated_at":"2025-03-01T09:00:00Z"})");

    // Has the same shape as the table rows above, but edits a settings object, and each row runs
    // through two readers.
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        const char* error;  // nullptr: reads
    } cases[] = {
        {"mode in other case", [](json& s) { s["default_mode"] = "Full"; },
         "unknown variant `Full`, expected `quick` or `full`"},
        {"mode quick", [](json& s) { s["default_mode"] = "quick"; }, nullptr},
        {"mode in its one-key form", [](json& s) { s["default_mode"] = {{"full", nullptr}}; },
         "invalid type: map, expected a string"},
        {"mode a number", [](json& s) { s["default_mode"] = 1; }, "invalid type: integer `1`, expected a string"},
        {"mode missing", [](json& s) { s.erase("default_mode"); }, "missing field `default_mode`"},
        {"a template null", [](json& s) { s["client_info_sheet_template"] = nullptr; }, "invalid type: null"},
        {"the disclaimer a number", [](json& s) { s["disclaimer_text"] = 3; }, "invalid type: integer `3`"},
        {"the folder null", [](json& s) { s["export_folder_path"] = nullptr; }, nullptr},
        {"the folder blank", [](json& s) { s["export_folder_path"] = "  "; }, nullptr},
        {"a date without a time of day", [](json& s) { s["updated_at"] = "2025-03-01"; }, ""},
        {"a time without its offset", [](json& s) { s["updated_at"] = "2025-03-01T10:00:00"; }, ""},
        {"the time a number", [](json& s) { s["updated_at"] = 20250301; }, "invalid type: integer `20250301`"},
        {"the time null", [](json& s) { s["updated_at"] = nullptr; }, "invalid type: null"},
    };
    // As stored text and as the save command's parsed argument alike.
    for (const auto& c : cases) {
        // Copied from the base, which itself reads without error, so the edit is the one thing
        // that can cause a refusal.
        json s = base;
        c.edit(s);
        // Both results come from the one edited tree. If the two readers ever disagreed on a rule,
        // settings accepted from a command could fail to load again from storage.
        const auto from_text = tb::json::from_text<IntakeSettings>(s.dump());
        const auto from_value = tb::json::from_value<IntakeSettings>(s);
        // Loops over pointers, since an initializer list would copy the two results and cannot
        // hold references.
        for (const auto* got_p : {&from_text, &from_value}) {
            const auto& got = *got_p;
            if (!c.error) {
                EXPECT_TRUE(got.ok()) << c.name << ": " << got.error().message();
            } else {
                // Unlike the shared helper, this check stands in the test body, so a failure ends
                // the whole test and the remaining rows do not run.
                ASSERT_FALSE(got.ok()) << c.name;
                EXPECT_NE(got.error().message().find(c.error), std::string::npos)
                    << c.name << ": " << got.error().message();
            }
        }
    }
    // Both values here are easy to tidy up by mistake: a folder made of two spaces and a time with
    // a quarter of a second.
    json blank = base;
    blank["export_folder_path"] = "  ";
    blank["updated_at"] = "2025-03-01T09:00:00.250Z";
    auto kept = tb::json::from_text<IntakeSettings>(blank.dump());
    ASSERT_TRUE(kept.ok()) << kept.error().message();
    const json written = json::parse(tb::json::to_text(kept.value()));
    // The spaces are kept and not trimmed or turned into none, so it is for the user of the
    // setting to decide what a blank folder means.
    EXPECT_EQ(written["export_folder_path"], "  ");
    // A fraction that was given survives in its three digits, while the time without one, earlier
    // in this test, gained none.
    EXPECT_EQ(written["updated_at"], "2025-03-01T09:00:00.250Z");
}

// A new document's checklist and signature line as stored; what a stored
// block leaves out is written back as none, and a key of its own is dropped.
TEST(IntakeRecords, TheAmlBlockAndSignatureLinesWriteEveryKeyInOrder) {
    // Starts with the untouched text of a new document, because the default checklist is what is
    // under test first.
    const std::string text = write_intake_detail(new_intake_document("d1", "p1", "residential_purchase"));
    // Gathers the expected array from key and label pairs, with a comma in front of each item but
    // the first. The first piece is {"key":"id_verified","label":"Client ID
    // verified","status":"not_started","notes":null}, and the next starts with a comma.
    std::string items;
    for (const auto& [key, label] : std::vector<std::pair<std::string, std::string>>{
             {"id_verified", "Client ID verified"},
             {"proof_of_address", "Proof of address obtained"},
             {"source_of_funds", "Source of funds documented"},
             {"beneficial_ownership", "Beneficial ownership (if company)"},
             {"third_party_payer", "Third-party payer checked"}})
        items += std::string(items.empty() ? "" : ",") + R"({"key":")" + key + R"(","label":")" + label +
                 R"(","status":"not_started","notes":null})";
    // The brackets around the items close the list, so a sixth default item, or one in another
    // place, would break the match. Both screenings start as false and the pathway as none.
    EXPECT_NE(text.find(R"("aml":{"items":[)" + items +
                        R"(],"pep_screening":false,"sanctions_screening":false,"cdd_pathway":null})"),
              std::string::npos)
        << text;
    // A new document has one signature line, with its party still to be filled in.
    EXPECT_NE(text.find(R"("signatures":[{"id":"client_sig","label":"Client signature","party_name":""}])"),
              std::string::npos);

    json d = fresh();
    // The first item has no notes and one extra key, the second has its notes as null. Both must
    // end with null notes, so the difference between missing and null is not kept.
    d["aml"] = {{"sanctions_screening", true},
                {"items", json::array({{{"label", "A"}, {"key", "a"}, {"status", "waived"}, {"extra", 1}},
                                       {{"key", "b"}, {"label", "B"}, {"status", "in_progress"}, {"notes", nullptr}}})},
                {"pep_screening", false}};
    // Replaces the default line. The reader must take the stored list as it is and not add the
    // client's signature line back.
    d["signatures"] = json::array({{{"party_name", ""}, {"label", "Witness"}, {"id", "w"}}});
    auto back = parse_intake_detail(d.dump());
    ASSERT_TRUE(back.ok()) << back.error().message();
    const std::string again = write_intake_detail(back.value());
    // The items stay in the order in which they were stored, "a" before "b"; the writer reorders
    // the keys inside an item and not the items themselves. The true screening also shows that
    // stored answers win over the defaults.
    EXPECT_NE(again.find(R"("aml":{"items":[{"key":"a","label":"A","status":"waived","notes":null},)"
                         R"({"key":"b","label":"B","status":"in_progress","notes":null}],"pep_screening":false,)"
                         R"("sanctions_screening":true,"cdd_pathway":null})"),
              std::string::npos)
        << again;
    // The closing bracket straight after the witness shows that this is now the one line in the
    // list.
    EXPECT_NE(again.find(R"("signatures":[{"id":"w","label":"Witness","party_name":""}])"), std::string::npos);
}

// A client and a party as the wizard, the directory and finalising read them:
// four (two) keys required, the optional texts none when missing or null, and
// every key written back in its order, an extra key gone.
TEST(IntakeRecords, ClientAndPartyBlocksReadByTheirRulesAndWriteEveryKey) {
    // The smallest client that reads. The name holds nothing and still counts as given, since what
    // is required is a text and not its content.
    const json client = {{"id", "c1"}, {"client_type", "individual"}, {"display_name", ""}, {"is_repeat_client", false}};
    // The smallest party: its firm and its two contact keys are left to be written as null.
    const json party = {{"role", "Vendor"}, {"name", "Sean Ryan"}};
    struct Case {
        const char* name;
        // Takes both blocks, so one table covers client and party; a row leaves unnamed the one it
        // does not touch.
        std::function<void(json& c, json& p)> edit;
        const char* error;  // nullptr: reads
    } cases[] = {
        {"only the required keys", [](json&, json&) {}, nullptr},
        {"repeat client missing", [](json& c, json&) { c.erase("is_repeat_client"); }, "missing field `is_repeat_client`"},
        {"repeat client null", [](json& c, json&) { c["is_repeat_client"] = nullptr; }, "invalid type"},
        {"client type missing", [](json& c, json&) { c.erase("client_type"); }, "missing field `client_type`"},
        {"client type joint", [](json& c, json&) { c["client_type"] = "joint"; }, nullptr},
        {"client type Company", [](json& c, json&) { c["client_type"] = "Company"; },
         "unknown variant `Company`, expected one of `individual`, `company`, `joint`"},
        {"display name null", [](json& c, json&) { c["display_name"] = nullptr; }, "invalid type"},
        {"email null", [](json& c, json&) { c["email"] = nullptr; }, nullptr},
        {"email a number", [](json& c, json&) { c["email"] = 5; }, "invalid type"},
        {"an extra client key", [](json& c, json&) { c["nickname"] = "Niamh"; }, nullptr},
        {"party role missing", [](json&, json& p) { p.erase("role"); }, "missing field `role`"},
        {"party firm a boolean", [](json&, json& p) { p["solicitor_firm"] = true; }, "invalid type"},
    };
    for (const auto& c : cases) {
        json d = fresh();
        // Fresh copies, because the two originals are the starting point of each row.
        json cl = client, pa = party;
        c.edit(cl, pa);
        d["clients"] = json::array({cl});
        d["opposing_parties"] = json::array({pa});
        auto r = parse_intake_detail(d.dump());
        if (c.error) {
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_NE(r.error().message().find(c.error), std::string::npos) << c.name << ": " << r.error().message();
            // A refused document has no record to write, so the checks below are for accepted
            // rows.
            continue;
        }
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().message();
        const std::string out = write_intake_detail(r.value());
        // Read from the edited client and not from the original, so the row with a joint client
        // expects "joint" where the other accepted rows expect "individual".
        const std::string type = cl["client_type"];
        // The same text fits an email that is missing and one that is null. The brace after
        // is_repeat_client closes the block, so the extra nickname cannot have been written.
        EXPECT_NE(out.find(R"("clients":[{"id":"c1","client_type":")" + type +
                           R"(","display_name":"","email":null,"phone":null,"address":null,"company_name":null,)"
                           R"("company_number":null,"capacity":null,"is_repeat_client":false}],)"),
                  std::string::npos)
            << c.name << ": " << out;
        // The name comes first although the role sorts after it in either case; the three optional
        // texts follow as null.
        EXPECT_NE(out.find(R"("opposing_parties":[{"name":"Sean Ryan","role":"Vendor","solicitor_firm":null,)"
                           R"("contact_email":null,"contact_phone":null}],)"),
                  std::string::npos)
            << c.name << ": " << out;
    }
}

// The client directory keeps one client block alone as its snapshot text:
// read by the block's own rules, nothing but white space after it, a key
// given twice refused, and written back compact with every key in order.
TEST(IntakeRecords, AClientBlockAloneReadsByItsRulesAndWritesCompact) {
    // Written as text and not as a tree, since the cases below are about the text itself: what
    // surrounds it and whether a key is repeated. The accented letters must pass through as they
    // are.
    const std::string bare = R"({"id":"c1","client_type":"company","display_name":"Ó Sé Ltd","is_repeat_client":true})";
    const struct {
        const char* name;
        // Owns its text, because several cases are joined from pieces and a plain pointer would
        // outlive the temporary string it pointed to.
        std::string text;
        const char* error;  // nullptr: reads
    } cases[] = {
        {"the block alone", bare, nullptr},
        {"white space around it", " \n" + bare + "\t ", nullptr},
        {"another value after it", bare + " {}", "trailing characters"},
        {"a key twice", R"({"id":"c1","id":"c1","client_type":"company","display_name":"","is_repeat_client":true})",
         "duplicate field `id`"},
        {"without its kind", R"({"id":"c1","display_name":"","is_repeat_client":true})", "missing field `client_type`"},
        {"an array", "[" + bare + "]", "invalid type"},
    };
    for (const auto& c : cases) {
        // Takes the block without a document around it, so what is refused here cannot be blamed
        // on another key of the document.
        auto r = parse_client_block(c.text);
        if (c.error) {
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_NE(r.error().message().find(c.error), std::string::npos) << c.name << ": " << r.error().message();
            continue;
        }
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().message();
        const std::string out = write_client_block(r.value());
        // One expected text serves each accepted case: white space around the block leaves no
        // trace, and company_name is null although the client is a company, as no rule here ties
        // the two together.
        EXPECT_EQ(out, R"({"id":"c1","client_type":"company","display_name":"Ó Sé Ltd","email":null,"phone":null,)"
                       R"("address":null,"company_name":null,"company_number":null,"capacity":null,)"
                       R"("is_repeat_client":true})")
            << c.name;
        // The written text has the six formerly absent keys as null. Reading it again must give
        // the same record, so a snapshot does not change by being loaded and saved.
        auto again = parse_client_block(out);
        ASSERT_TRUE(again.ok()) << c.name << ": " << again.error().message();
        EXPECT_EQ(write_client_block(again.value()), out) << c.name;
    }
}

// Stored text written by an older build, or by hand, may hold the keys in any
// order; the one writer puts them back in theirs. The key dates are texts
// kept as given: a missing key and null are both none.
TEST(IntakeRecords, KeysInAnyOrderReadAlikeAndTheDatesKeepTheirText) {
    json d = fresh();
    // Covers the three states of a date: a text, whether or not it names a day, an explicit null,
    // and a key left out, as with the other five.
    d["dates"] = {{"instruction_date", "2025-03-01"}, {"completion", "not a day"}, {"receipt_of_title", nullptr}};
    // The reference output. Its input was dumped from a tree, so the keys arrived sorted by name.
    const std::string ordered = write_intake_detail(parse_intake_detail(d.dump()).value());
    std::string reversed = "{";
    std::vector<std::pair<std::string, json>> keys;
    // Walks the keys in sorted order and collects them, to be laid out backwards below.
    for (const auto& [k, v] : d.items()) keys.emplace_back(k, v);
    // Joins the pairs from last to first; a length above 1 means that something follows the
    // opening brace and a comma is due. Dumping the key as json adds its quotes. Just the
    // outermost keys are turned round, the blocks inside keep their sorted order.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        reversed += (reversed.size() > 1 ? "," : "") + json(it->first).dump() + ":" + it->second.dump();
    reversed += "}";
    ASSERT_NE(reversed.find("\"updated_at\""), std::string::npos);
    // Guards the test itself: if the text were not really reversed, the comparison below would
    // pass without having shown anything.
    ASSERT_LT(reversed.find("\"updated_at\""), reversed.find("\"schema_version\""));
    auto r = parse_intake_detail(reversed);
    ASSERT_TRUE(r.ok()) << r.error().message();
    // Input in opposite orders ends in one text, so two stored copies of a draft can be compared
    // once each has been written by this writer.
    EXPECT_EQ(write_intake_detail(r.value()), ordered);
    EXPECT_LT(ordered.find("\"notes\""), ordered.find("\"signatures\""));
    const auto& dates = r.value().dates;
    EXPECT_EQ(dates.instruction_date, std::optional<std::string>("2025-03-01"));
    // No date is parsed on reading, in contrast to created_at, where a text without a time of day
    // is refused.
    EXPECT_EQ(dates.completion, std::optional<std::string>("not a day"));
    // One of these was null in the input and the other missing; in the record they can no longer
    // be told apart.
    EXPECT_EQ(dates.receipt_of_title, std::nullopt);
    EXPECT_EQ(dates.stamp_duty_due, std::nullopt);
    EXPECT_NE(ordered.find(R"("dates":{"instruction_date":"2025-03-01","contract_signed":null,)"), std::string::npos)
        << ordered;
}

TEST(IntakeRecords, TimesAreHeldInUtcAndAmountsKeepTheirPoint) {
    // This document is reused down to the end of the test, first as it stands and later as the
    // source of texts that are damaged by hand.
    json d = fresh();
    d["created_at"] = "2025-03-01T10:00:00+01:00";
    // The price is given as a whole number on purpose, to see what form it takes when it is
    // written.
    d["property"] = {{"address", "x"}, {"folios", json::array()}, {"is_leasehold", false}, {"is_commercial", false},
                     {"purchase_price_eur", 350000}};
    auto r = parse_intake_detail(d.dump());
    ASSERT_TRUE(r.ok()) << r.error().message();
    const std::string out = write_intake_detail(r.value());
    // The offset is applied and then forgotten: 10:00 at one hour ahead is 09:00 in UTC, and the
    // original +01:00 cannot be recovered from the record.
    EXPECT_NE(out.find(R"("created_at":"2025-03-01T09:00:00Z")"), std::string::npos);
    // Amounts are doubles, so a whole one is written with ".0". This is a text check, so it would
    // notice if the writer changed to "350000".
    EXPECT_NE(out.find(R"("purchase_price_eur":350000.0)"), std::string::npos);
    // "potential" is an older name of flagged: read, never written.
    json p = fresh();
    // Uses a document of its own, so the property and times set above play no part.
    p["conflicts"]["status"] = "potential";
    auto pr = parse_intake_detail(p.dump());
    ASSERT_TRUE(pr.ok()) << pr.error().message();
    // The old name and the new one meet in a single value, so code that tests the status has one
    // case to handle. Saving the draft replaces the old word for good.
    EXPECT_EQ(pr.value().conflicts.status, ConflictStatus::flagged);
    EXPECT_NE(write_intake_detail(pr.value()).find(R"("status":"flagged")"), std::string::npos);
    p["conflicts"]["status"] = "Flagged";
    auto bad = parse_intake_detail(p.dump());
    ASSERT_FALSE(bad.ok());
    // The old name is listed among the accepted ones because it still reads, even though the
    // record has no value of its own for it.
    EXPECT_NE(bad.error().message().find("expected one of `pending`, `clear`, `flagged`, `potential`, `confirmed`"),
              std::string::npos)
        << bad.error().message();
    // A key given twice in stored text is refused, even with the same value.
    std::string twice = d.dump();
    // Position 1 is just behind the opening brace, and the document has its own notes further on,
    // so the text now holds the key twice. Parsing it into a tree first would hide this, as a tree
    // keeps one value for each key.
    twice.insert(1, R"("notes":"",)");
    auto dup = parse_intake_detail(twice);
    ASSERT_FALSE(dup.ok());
    EXPECT_NE(dup.error().message().find("duplicate field `notes`"), std::string::npos) << dup.error().message();
    // An integer written with an exponent is no integer.
    std::string exponent = d.dump();
    // The 18 characters replaced are the quoted key (16), the colon and the digit 1. The new text
    // 1e0 has the same value, so the refusal rests on how the number is written.
    exponent.replace(exponent.find(R"("schema_version":1)"), 18, R"("schema_version":1e0)");
    EXPECT_FALSE(parse_intake_detail(exponent).ok()) << exponent.substr(0, 40);
    // Only white space may follow the document.
    EXPECT_TRUE(parse_intake_detail(d.dump() + " \n\t").ok());
    // The empty object is valid JSON in itself. It is refused for standing behind a complete
    // document, so two joined texts are not read as the first one.
    auto trailing = parse_intake_detail(d.dump() + " {}");
    ASSERT_FALSE(trailing.ok());
    EXPECT_NE(trailing.error().message().find("trailing characters"), std::string::npos) << trailing.error().message();
    // A fraction of a second is written with the fewest of 3, 6 or 9 digits that hold it.
    for (const auto& [given, written] : {std::pair{"2025-03-01T09:00:00.123+00:00", "2025-03-01T09:00:00.123Z"},
                                         std::pair{"2025-03-01T09:00:00.000001Z", "2025-03-01T09:00:00.000001Z"},
                                         std::pair{"2025-03-01T09:00:00.5Z", "2025-03-01T09:00:00.500Z"}}) {
        // The digits come in steps of three: .123 stays as it is, .000001 needs six, and .5 is
        // filled up to .500. An offset of +00:00 is written as Z.
        json t = fresh();
        t["created_at"] = given;
        auto tr = parse_intake_detail(t.dump());
        ASSERT_TRUE(tr.ok()) << given << ": " << tr.error().message();
        // The quote added at the end closes the time, so a longer fraction, such as .500000 for
        // .500, would not match.
        EXPECT_NE(write_intake_detail(tr.value()).find(std::string(R"("created_at":")") + written + "\""),
                  std::string::npos)
            << given;
    }
    // A time without an offset names no single moment and is refused instead of being taken as
    // UTC. This spoils the document, so it comes after its other uses.
    d["created_at"] = "2025-03-01T10:00:00";
    EXPECT_FALSE(parse_intake_detail(d.dump()).ok());
}

// The answers the intake commands give: compact, every key present in its
// order whatever order the values were filled in, a missing text as null,
// empty lists as [] and names written as they are, not escaped.
TEST(IntakeRecords, AnswerRecordsWriteEveryKeyInTheirOrder) {
    // Nothing is set, so its text shows the defaults of the record: a low score of 0, empty lists,
    // and not yet ready to finalise.
    IntakeEvaluation none;
    IntakeEvaluation high;
    // The fields are filled starting from the one that is written last, so an output that followed
    // the order of assignment would fail.
    high.cdd_recommendation = "Enhanced due diligence";
    high.can_finalize = true;
    high.missing_required_fields = {"Client email is required"};
    high.conflict_blockers = {"Possible conflict"};
    high.aml_blockers = {"Source of funds"};
    high.factors = {RiskFactor{"gift_funds", "Gift funds", -5, "Funds from Seán Ó Súilleabháin — a gift."}};
    high.numeric_score = 100;
    high.score = RiskScore::high;
    // Filled by position, so this line depends on the order in which the fields are declared. The
    // two absent texts are the reference and the client name.
    DuplicateMatch bare{"m1", "Sale", std::nullopt, std::nullopt, "Similar client name; Similar property address", 90};
    // The id and the matter type do not belong together, which shows that the writer takes each
    // from its own field. Both empty lists must be written as [] and the sort order keeps its
    // sign.
    IntakeTemplate empty{"other", "Other", MatterType::remortgage_transfer, "stamp-duty", {}, IntakeMode::full, {}, -1};
    // One tool with a prefilled field and one without, since the second must still show an empty
    // list beside its status.
    IntakeFinalizeResult finalised{"m2", std::nullopt, {ToolPropagation{"stamp-duty", {"input.consideration"}, "ok"},
                                                        ToolPropagation{"pra-builder", {}, "skipped"}}};
    // The quotes inside the markup must be escaped in JSON, while the angle brackets stay as they
    // are. The evaluation is nested whole, with the same defaults as when it stands alone.
    IntakePreviewResult preview{"<p>\"x\"</p>", none};
    const std::pair<std::string, const char*> cases[] = {
        {tb::json::to_text(none),
         R"({"score":"low","numeric_score":0,"factors":[],"aml_blockers":[],"conflict_blockers":[],)"
         R"("missing_required_fields":[],"can_finalize":false,"cdd_recommendation":""})"},
        {tb::json::to_text(high),
         R"({"score":"high","numeric_score":100,"factors":[{"code":"gift_funds","label":"Gift funds","weight":-5,)"
         R"("explanation":"Funds from Seán Ó Súilleabháin — a gift."}],"aml_blockers":["Source of funds"],)"
         R"("conflict_blockers":["Possible conflict"],"missing_required_fields":["Client email is required"],)"
         R"("can_finalize":true,"cdd_recommendation":"Enhanced due diligence"})"},
        {tb::json::to_text(std::vector<DuplicateMatch>{bare}),
         R"([{"matter_id":"m1","title":"Sale","reference":null,"client_name":null,)"
         R"("match_reason":"Similar client name; Similar property address","similarity_score":90}])"},
        {tb::json::to_text(empty),
         R"({"id":"other","label":"Other","matter_type":"remortgage_transfer","primary_tool_id":"stamp-duty",)"
         R"("default_tool_ids":[],"mode_default":"full","conditional_packs":[],"sort_order":-1})"},
        {tb::json::to_text(finalised),
         R"({"matter_id":"m2","reference":null,"propagation_manifest":[{"tool_id":"stamp-duty",)"
         R"("fields_prefilled":["input.consideration"],"status":"ok"},{"tool_id":"pra-builder","fields_prefilled":[],)"
         R"("status":"skipped"}]})"},
        {tb::json::to_text(preview),
         R"({"html":"<p>\"x\"</p>","evaluation":{"score":"low","numeric_score":0,"factors":[],"aml_blockers":[],)"
         R"("conflict_blockers":[],"missing_required_fields":[],"can_finalize":false,"cdd_recommendation":""}})"},
    };
    // Compared as whole texts, so a key that is added, moved or renamed in one of these answers
    // fails here before a client of the commands meets it.
    for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
    // The names for display are capitalised, while the JSON has "low" and "high" in small letters;
    // the two must not be used for each other.
    EXPECT_EQ(risk_score_display(RiskScore::low), "Low");
    EXPECT_EQ(risk_score_display(RiskScore::medium), "Medium");
    EXPECT_EQ(risk_score_display(RiskScore::high), "High");
}

}  // namespace
// The wizard's bookkeeping block: all thirteen keys always written, in their
// order, an absent note as null and no steps as []; an empty note is a value
// of its own, kept as "" through a write and a read, never turned into none.
TEST(IntakeRecords, TheMetaBlockWritesEveryKeyAndKeepsAnEmptyNote) {
    // Hides the helper function of the same name for the rest of this test. The template id is
    // taken over from the argument as it was given, and a new draft starts at the clients step.
    IntakeMeta fresh = new_intake_document("d1", "p1", "litigation").meta;
    // Each of the thirteen fields is set below, so a field that was lost in writing or reading
    // would show as a difference from its default.
    IntakeMeta filled;
    filled.mode = IntakeMode::full;
    filled.template_id = "";
    filled.status = IntakeStatus::abandoned;
    filled.catalog_version = "2026.1";
    // The step is a free text as far as the record is concerned: a name that no step has is kept,
    // and not refused or replaced.
    filled.current_step = "no_such_step";
    // Kept in this order and with this capital, so the list is neither sorted nor matched against
    // known names.
    filled.completed_steps = {"funding", "matter_scope", "Conflicts"};
    filled.fee_earner_profile_id = "profile-velmor";
    filled.related_matter_id = "";
    filled.vulnerable_client = true;
    filled.accessibility_needs = "Needs a hearing loop — Seán";
    filled.finalize_acknowledged = true;
    filled.conflict_override_note = "";
    filled.conflict_override_confirmed = true;
    // Pointers, so that the comparison at the end is made with the originals and not with copies
    // of them.
    const std::pair<const IntakeMeta*, const char*> cases[] = {
        {&fresh,
         R"({"mode":"quick","template_id":"litigation","status":"in_progress","catalog_version":"2026.1",)"
         R"("current_step":"clients","completed_steps":[],"fee_earner_profile_id":null,"related_matter_id":null,)"
         R"("vulnerable_client":false,"accessibility_needs":null,"finalize_acknowledged":false,)"
         R"("conflict_override_note":null,"conflict_override_confirmed":false})"},
        {&filled,
         R"({"mode":"full","template_id":"","status":"abandoned","catalog_version":"2026.1",)"
         R"("current_step":"no_such_step","completed_steps":["funding","matter_scope","Conflicts"],)"
         R"("fee_earner_profile_id":"profile-velmor","related_matter_id":"","vulnerable_client":true,)"
         R"("accessibility_needs":"Needs a hearing loop — Seán","finalize_acknowledged":true,)"
         R"("conflict_override_note":"","conflict_override_confirmed":true})"},
    };
    for (const auto& [meta, expected] : cases) {
        const std::string written = tb::json::to_text(*meta);
        EXPECT_EQ(written, expected);
        auto back = tb::json::from_text<IntakeMeta>(written);
        ASSERT_TRUE(back.ok()) << back.error().message();
        // Compares the records and not just their texts. For the two notes and the related matter
        // this is what separates a value that holds nothing from none, after the round trip as
        // before it.
        EXPECT_EQ(back.value(), *meta) << expected;
    }
}

}  // namespace tbtest
