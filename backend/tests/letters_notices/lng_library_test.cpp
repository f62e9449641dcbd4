// The letter library through the dispatcher: seeding, customisation status,
// restore, versions, uploads, matter-type defaults, suggestions and the
// argument errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>

#include "db/app_meta.hpp"
#include "letters_notices/letters_fixture.hpp"
#include "lib/startup.hpp"
#include "modules/letters_notices/db/store.hpp"
#include "modules/letters_notices/engine/catalogue.hpp"
#include "json/siphash.hpp"
#include "services/branding_files.hpp"
#include "support/null_member.hpp"

namespace {

using namespace tbtest;

// The empty subclass gives these tests a suite name of their own while every helper comes from the
// fixture. GoogleTest builds a new fixture object for each test, and the tests lean on that: they
// count rows exactly, expect version numbers to start at 1, and damage or delete rows that another
// test expects whole. Matter m1 is used throughout without being inserted here, so it has to come
// from the fixture.
class LngLibrary : public LettersFixture {};

// What the first start writes is counted in SQL, then a second start over the same data folder
// must leave it alone, and last the list command is asked for the same letters. Reading the tables
// directly matters because the list leaves out the inactive once-off slot, so the command alone
// could not show that the slot exists.
TEST_F(LngLibrary, FreshDatabaseHoldsTheCatalogueAndTheOnceOffSlot) {
    // Twenty-five catalogue letters at positions 0 to 24 and the once-off slot at 9999 make 26
    // rows. A letter added to the catalogue changes this number and the 25s in this and the next
    // tests.
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_templates"), 26);
    // One distinct creation time over the twenty-five rows means the seeding reads the clock once
    // for the whole catalogue. Reading it again for each letter would normally give several values
    // here.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT created_at) FROM lng_templates WHERE sort_order < 25"), 1);
    // Each seeding step takes its own time: the settings row, the built-ins
    // and the once-off slot were each made at a moment of their own.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT at) FROM (SELECT updated_at AS at FROM lng_settings UNION ALL "
                    "SELECT created_at FROM lng_templates WHERE sort_order IN (0, 9999))"),
              3);
    // The count with the position range and the system flag together proves that no letter is
    // missing from the range and that each one there is marked as built in; the total above would
    // not notice a letter seeded as a firm's own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_templates WHERE sort_order BETWEEN 0 AND 24 AND is_system = 1"), 25);
    // The slot sits at the far end of the order and is inactive, which is what keeps it out of the
    // list read further down.
    EXPECT_EQ(text("SELECT sort_order || '/' || is_active FROM lng_templates WHERE template_key = 'once_off'"),
              "9999/0");
    EXPECT_NE(text("SELECT body_template FROM lng_templates WHERE template_key = 'section_150_notice'")
                  .find("Pursuant to section 150 of the Planning and Development Act 2000 (as amended), "),
              std::string::npos);
    // Joining id, update time and body of all rows makes one text that changes if a restart
    // replaces a row with an identical one (the id differs), touches it (the time differs) or
    // rewrites it (the body differs). A plain row count would miss all three.
    const std::string before = text("SELECT group_concat(id || updated_at || body_template) FROM lng_templates");
    // A fatal assertion inside a helper only returns from that helper, so the call is wrapped to
    // stop this test as well when the installation does not open. Without the wrapper the
    // comparisons below would run against a half-opened database.
    ASSERT_NO_FATAL_FAILURE(open_installation(data));  // a restart
    EXPECT_EQ(text("SELECT group_concat(id || updated_at || body_template) FROM lng_templates"), before);

    // A null profile asks for the list with nobody's favourites. The size is asserted rather than
    // expected because the lines after it index the first element.
    auto listed = ok("lng_list_templates", {{"profileId", nullptr}});
    ASSERT_EQ(listed.size(), 25u);
    EXPECT_EQ(listed[0]["template_key"], "client_progress_update");
    EXPECT_EQ(listed[0]["customisation_status"], "default");
    // The column holds JSON text, so it is parsed before counting. For this letter the six tokens
    // are client_name, matter_reference, property_address, matter_summary, firm_name and
    // signature, stored when the letter was seeded and not on first use.
    auto detected = json::parse(text("SELECT detected_placeholders_json FROM lng_templates WHERE template_key = "
                                     "'client_progress_update'"));
    EXPECT_EQ(detected.size(), 6u);  // each token once
}

// The twenty-five letters a new installation lists, in their order, each
// under the title and group a solicitor picks it by and for the matter types
// it is suggested on; every one is a built-in text with a body.
TEST_F(LngLibrary, TheSeededLettersAreTheCatalogueInItsOrder) {
    // Each letter becomes one line such as "0|client_progress_update|Client progress
    // update|client_updates|[]|builtin_text|1", the last field being 1 when the body is not empty.
    // The ordering is done in the inner query so that the joined text follows sort_order, and one
    // comparison then covers keys, titles, groups, matter types and their number.
    const std::string rows = text(
        "SELECT group_concat(line, char(10)) FROM (SELECT sort_order || '|' || template_key || '|' || title || '|' || "
        "category || '|' || matter_types_json || '|' || source_type || '|' || (body_template <> '') AS line "
        "FROM lng_templates WHERE is_system = 1 AND deleted_at IS NULL AND template_key <> 'once_off' "
        "ORDER BY sort_order)");
    // The stored matter types are compared as text and not as parsed JSON, so the order of the
    // types and the absence of spaces after the commas are part of what is checked.
    const char* const sale = "[\"residential_purchase\",\"residential_sale\",\"purchase_and_sale\"]";
    const char* const purchase = "[\"residential_purchase\",\"purchase_and_sale\"]";
    struct Letter {
        const char* key;
        const char* title;
        const char* category;
        const char* matter_types;
    };
    // A letter's place in this array is its expected sort_order. Moving an entry, or inserting one
    // in the middle, shifts the expected number of all that follow it.
    const Letter letters[] = {
        {"client_progress_update", "Client progress update", "client_updates", "[]"},
        {"client_funds_request", "Request for client funds", "client_updates", "[]"},
        {"client_document_request", "Request for documents", "client_updates", "[]"},
        {"section_150_notice", "Section 150 notice", "section_150_statutory", sale},
        {"planning_referral", "Planning referral letter", "section_150_statutory", "[]"},
        {"pre_action_letter", "Pre-action letter", "pre_action_wp", "[\"litigation\"]"},
        {"without_prejudice_offer", "Without prejudice offer", "pre_action_wp", "[\"litigation\"]"},
        {"undertaking_given", "Undertaking given confirmation", "undertaking_confirmation", "[]"},
        {"undertaking_fulfilment", "Undertaking fulfilment confirmation", "undertaking_confirmation", "[]"},
        {"undertaking_chase", "Undertaking chase letter", "chase_reminder", "[]"},
        {"general_chase", "General chase letter", "chase_reminder", "[]"},
        {"search_chase", "Search chase letter", "chase_reminder", "[]"},
        {"requisitions_reply_cover", "Requisitions reply cover letter", "requisitions_rejoinders", purchase},
        {"rejoinder_draft", "Rejoinder letter", "requisitions_rejoinders", "[]"},
        {"completion_cover", "Completion cover letter", "completion_closing", sale},
        {"keys_release", "Keys release letter", "completion_closing", "[]"},
        {"mortgage_redemption_request", "Mortgage redemption request", "bank_lender_revenue", "[]"},
        {"stamp_duty_cover", "Stamp duty cover letter", "bank_lender_revenue", "[]"},
        {"retainer_followup", "Retainer follow-up", "general_practice", "[]"},
        {"file_closure", "File closure letter", "general_practice", "[]"},
        {"authority_request", "Authority request", "general_practice", "[]"},
        {"deadline_chase_client", "Deadline reminder to client", "chase_reminder", "[]"},
        {"ber_reminder", "BER certificate reminder", "section_150_statutory", "[]"},
        {"lender_drawdown", "Lender drawdown request", "bank_lender_revenue", "[]"},
        {"funds_statement", "Completion funds statement", "completion_closing", "[]"},
    };
    // The expected text is built in the same shape as the query's. The line break goes in front of
    // each line but the first, while order is still 0, because group_concat puts its separator
    // between rows and none at either end.
    std::string expected;
    int order = 0;
    for (const Letter& l : letters) {
        if (order) expected += "\n";
        expected += std::to_string(order++) + "|" + l.key + "|" + l.title + "|" + l.category + "|" + l.matter_types +
                    "|builtin_text|1";
    }
    // Comparing the two whole texts also catches an extra letter or one listed twice, which a
    // lookup of each expected key would let pass.
    EXPECT_EQ(rows, expected);
}

// Every seeded letter as a solicitor sends it: its opening, its reference
// line, the first sentence of its text and the fields it fills after the
// reference, in the order they first appear; five of them word for word.
// Paragraphs are one empty line apart, lines within one a single break, and
// every letter closes "Yours faithfully," and the firm, with no break after.
TEST_F(LngLibrary, EachSeededLetterReadsAsWritten) {
    // The dash is spelled as its UTF-8 bytes with a space on both sides, so the expected reference
    // lines do not depend on the encoding the source file is read in.
    const std::string dash = " \xE2\x80\x94 ";
    // An entry is checked in one of two ways, chosen by whether fields is empty. With no fields,
    // paragraphs is the complete letter and must match exactly; with fields, only the opening, the
    // start of the text, the closing and the order of the tokens are checked. An entry whose
    // fields are forgotten is therefore held to the strict comparison and fails.
    struct Letter {
        const char* key;
        std::vector<std::string> paragraphs;  // the whole letter, or its first three and the first sentence
        std::vector<std::string> fields;      // after the reference line; empty when the letter is whole
    };
    // These openings are shared because a letter starts in one of two ways, and the reference line
    // is the matter's, the property's or both joined by the dash. The tokens stay unfilled, since
    // the test reads templates and not generated letters.
    const std::string dear = "Dear {{client_name}},", sirs = "Dear Sirs,", ref = "Re: {{matter_reference}}";
    const std::string ref_property = "Re: {{matter_reference}}" + dash + "{{property_address}}";
    const std::string re_property = "Re: {{property_address}}";
    const std::vector<Letter> letters = {
        {"client_progress_update",
         {dear, ref_property, "We write to update you on progress in the above matter.", "{{matter_summary}}",
          "Please contact us if you have any queries.", "Yours faithfully,", "{{firm_name}}\n{{signature}}"},
         {}},
        {"section_150_notice",
         {sirs, ref_property, "We refer to the Contract for Sale dated {{contract_date}}.",
          "Pursuant to section 150 of the Planning and Development Act 2000 (as amended), please confirm whether any "
          "planning permission or permission for retention has been granted in respect of the property.",
          "Yours faithfully,", "{{firm_name}}"},
         {}},
        {"without_prejudice_offer",
         {"WITHOUT PREJUDICE SAVE AS TO COSTS", sirs, ref,
          "Our client is prepared to settle this matter on the following terms:", "{{settlement_terms}}",
          "This offer remains open for 7 days.", "Yours faithfully,", "{{firm_name}}"},
         {}},
        {"deadline_chase_client",
         {dear, ref, "We remind you of the following upcoming deadlines:", "{{upcoming_deadlines}}", "Overdue items:",
          "{{overdue_deadlines}}", "Yours faithfully,", "{{firm_name}}"},
         {}},
        {"funds_statement",
         {dear, ref, "Completion statement:",
          "Purchase price: {{purchase_price}}\nDeposit: {{deposit}}\nBalance due: {{balance_due}}", "Yours faithfully,",
          "{{firm_name}}"},
         {}},
        {"client_funds_request",
         {dear, ref,
          "We require the sum of {{balance_due}} to be lodged to our client account to enable us to proceed."},
         {"balance_due", "matter_reference", "firm_name"}},
        {"client_document_request", {dear, ref, "We require the following documents to progress your matter:"},
         {"document_list", "firm_name"}},
        {"planning_referral", {sirs, re_property, "We act for {{client_name}} in connection with the above property."},
         {"client_name", "firm_name"}},
        {"pre_action_letter", {sirs, ref + dash + "{{client_name}}", "We act on behalf of {{client_name}}."},
         {"client_name", "claim_summary", "firm_name"}},
        {"undertaking_given", {sirs, ref, "We confirm that we give the following undertaking:"},
         {"undertaking_text", "firm_name"}},
        {"undertaking_fulfilment", {sirs, ref, "We confirm fulfilment of the following undertakings:"},
         {"fulfilled_undertakings", "firm_name"}},
        {"undertaking_chase", {sirs, ref, "We refer to outstanding undertakings:"},
         {"outstanding_undertakings", "firm_name"}},
        {"general_chase",
         {sirs, ref, "We refer to our previous correspondence and note that we have not yet received a response."},
         {"firm_name"}},
        {"search_chase", {sirs, re_property, "We refer to outstanding searches:"}, {"outstanding_searches", "firm_name"}},
        {"requisitions_reply_cover", {sirs, ref_property, "Please find enclosed our replies to requisitions on title."},
         {"requisitions_summary", "firm_name"}},
        {"rejoinder_draft",
         {sirs, ref, "We refer to your replies to requisitions and note the following outstanding matters:"},
         {"outstanding_replies", "firm_name"}},
        {"completion_cover", {sirs, ref_property, "We confirm completion is scheduled for {{completion_date}}."},
         {"completion_date", "firm_name"}},
        {"keys_release", {dear, ref, "We are pleased to confirm completion has taken place."},
         {"keys_arrangements", "firm_name"}},
        {"mortgage_redemption_request", {sirs, ref_property, "We act for {{client_name}}."},
         {"client_name", "mortgage_lender", "firm_name"}},
        {"stamp_duty_cover", {sirs, ref, "Enclosed is the stamp duty return and payment for {{stamp_duty_amount}}."},
         {"stamp_duty_amount", "firm_name"}},
        {"retainer_followup",
         {dear, ref, "Further to our recent instructions, please find attached our terms of engagement."},
         {"firm_name"}},
        {"file_closure",
         {dear, ref, "We confirm this matter is now closed. Please retain this letter for your records."},
         {"firm_name"}},
        {"authority_request", {dear, ref, "Please sign and return the enclosed authority to enable us to proceed."},
         {"firm_name"}},
        {"ber_reminder", {sirs, re_property, "Please provide a Building Energy Rating certificate for the property."},
         {"firm_name"}},
        {"lender_drawdown", {sirs, ref, "We request drawdown of {{loan_amount}} for completion on {{completion_date}}."},
         {"loan_amount", "completion_date", "firm_name"}},
    };
    // This ties the table to the size of the catalogue. The loop below looks only at the letters
    // listed here, so a short table would otherwise pass with letters unchecked.
    ASSERT_EQ(letters.size(), 25u);
    // Cuts a body at each empty line. "A\n\nB\nC" gives "A" and "B\nC", since a single break stays
    // inside its paragraph. The text after the last cut is pushed separately, even when it is
    // empty, so a body that ends in an empty line yields one more, empty paragraph and fails the
    // comparison of the closing.
    auto split = [](const std::string& body) {
        std::vector<std::string> out;
        std::size_t start = 0;
        // The loop's step moves start past the two break characters first and then searches from
        // there; in the other order the search would begin at the old start and find the same
        // break again without end.
        for (auto p = body.find("\n\n"); p != std::string::npos; start = p + 2, p = body.find("\n\n", start))
            out.push_back(body.substr(start, p - start));
        out.push_back(body.substr(start));
        return out;
    };
    for (const Letter& l : letters) {
        SCOPED_TRACE(l.key);
        // The key is bound as a parameter and the answer is optional. A key with no system row
        // becomes an empty body, which splits into one empty paragraph and fails under that
        // letter's trace instead of ending the test.
        const std::string body =
            text("SELECT body_template FROM lng_templates WHERE template_key = ?1 AND is_system = 1", std::string(l.key))
                .value_or("");
        const auto paragraphs = split(body);
        // These letters are compared whole, so the checks after this branch are needed only for
        // the others.
        if (l.fields.empty()) {
            EXPECT_EQ(paragraphs, l.paragraphs);
            continue;
        }
        // Two opening paragraphs, at least one of text and two of closing make five, the length of
        // file_closure for one. The assertion also guards the index 2 and the iterator arithmetic
        // from both ends just below, which would run outside a shorter vector.
        ASSERT_GE(paragraphs.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(paragraphs.begin(), paragraphs.begin() + 2),
                  std::vector<std::string>(l.paragraphs.begin(), l.paragraphs.begin() + 2));
        // The table holds only the first sentence of the third paragraph, which may go on after
        // it, so a prefix is compared here where the opening and closing paragraphs must match in
        // full.
        EXPECT_TRUE(paragraphs[2].starts_with(l.paragraphs[2])) << paragraphs[2];
        EXPECT_EQ(std::vector<std::string>(paragraphs.end() - 2, paragraphs.end()),
                  (std::vector<std::string>{"Yours faithfully,", "{{firm_name}}"}));
        std::vector<std::string> fields;
        // The fields are collected after the reference line, so the first two paragraphs and the
        // two separators of two characters are skipped. For "Dear Sirs," (10) and "Re:
        // {{matter_reference}}" (24) the rest starts at 10 + 24 + 4 = 38. Without the skip, the
        // tokens of the salutation and the reference would head each list.
        const std::string after = body.substr(paragraphs[0].size() + paragraphs[1].size() + 4);
        for (auto p = after.find("{{"); p != std::string::npos; p = after.find("{{", p + 2)) {
            // The key lies between the braces: it starts two characters after the opening pair at
            // p, and its length is the position of the closing pair less p and less those two. For
            // "{{deposit}}" at p = 0 the closing pair is at 9, which gives 7 characters.
            std::string key = after.substr(p + 2, after.find("}}", p) - p - 2);
            // A field used again later in the letter is kept once, at its first place, which is
            // the order the table lists. A set would lose that order.
            if (std::find(fields.begin(), fields.end(), key) == fields.end()) fields.push_back(key);
        }
        EXPECT_EQ(fields, l.fields);
        // The cut above would leave a third break at the start of the next paragraph, and the
        // middle paragraphs are not compared word for word, so the whole body is searched for one.
        EXPECT_EQ(body.find("\n\n\n"), std::string::npos);
    }
}

// The catalogue is written while no live system template exists, the
// once-off slot while no live row holds its key: a restart after the firm
// removed its built-in letters adds none back, one without a slot adds the
// slot alone, and a built-in letter the firm rewrote or emptied keeps what
// it was given. The catalogue is looked up by its exact key, the slot never.
TEST_F(LngLibrary, ARestartAddsBackOnlyAMissingOnceOffSlot) {
    // Two built-in letters are changed before the restart, one to other words and one to no words
    // at all. The empty one is the harder case: a seeding that took an empty body for a missing
    // one would write the catalogue text back over it.
    for (const auto& [key, body] : std::vector<std::pair<std::string, std::string>>{
             {"section_150_notice", "Dear Sirs,\n\nOur own words.\n\n{{firm_name}}"}, {"general_chase", ""}}) {
        // The whole record is read, changed in one member and sent back, because the upsert takes
        // a complete template and this keeps all its other members as they were stored.
        json t = ok("lng_get_template", {{"templateId", template_id(key)}});
        t["body_template"] = body;
        ok("lng_upsert_template", {{"template", t}});
    }
    // The slot is put in the bin by its mark only. The row stays, and the seeding must judge by
    // live rows for a new slot to appear.
    exec("UPDATE lng_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE template_key = 'once_off'");
    ASSERT_NO_FATAL_FAILURE(open_installation(data));
    // The 26 rows of the first start, the binned slot among them, and one new slot make 27.
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_templates"), 27);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_templates WHERE deleted_at IS NULL AND sort_order < 25"), 25);
    // The two JSON and text columns are joined without a separator at the end, so an empty body
    // followed by an empty array reads "9999/0/[]". The new slot starts inactive and empty like
    // the first one.
    EXPECT_EQ(text("SELECT sort_order || '/' || is_active || '/' || body_template || detected_placeholders_json "
                   "FROM lng_templates WHERE deleted_at IS NULL AND template_key = 'once_off'"),
              "9999/0/[]");
    EXPECT_EQ(text("SELECT body_template FROM lng_templates WHERE template_key = 'section_150_notice'"),
              "Dear Sirs,\n\nOur own words.\n\n{{firm_name}}");
    EXPECT_EQ(text("SELECT body_template FROM lng_templates WHERE template_key = 'general_chase'"), "");
    // Now all but the slots are binned. The live slot is excluded by its key, and the restart
    // after this must add neither the catalogue nor another slot, so one live row is left and the
    // total stays at 27.
    exec("UPDATE lng_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE template_key <> 'once_off'");
    ASSERT_NO_FATAL_FAILURE(open_installation(data));
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_templates WHERE deleted_at IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_templates"), 27);

    // The lookup answers a null pointer for a key it does not hold. Upper case is not folded, and
    // the slot's key finds nothing because the slot is a row of the table and no entry of the
    // catalogue.
    for (const auto& [key, found] : std::vector<std::pair<std::string, bool>>{
             {"funds_statement", true}, {"FUNDS_STATEMENT", false}, {"once_off", false}, {"", false}})
        EXPECT_EQ(tb::letters::find_builtin_letter_template(key) != nullptr, found) << key;
    EXPECT_EQ(tb::letters::find_builtin_letter_template("funds_statement")->title, "Completion funds statement");
}

// A built-in record is made afresh from its catalogue entry each time: a new
// id, the entry's own texts, a built-in active text at version 1, never used,
// at the position given, made now.
TEST_F(LngLibrary, ABuiltInRecordIsMadeFreshFromItsEntry) {
    // The pointer goes into the catalogue and is dereferenced below, so a missing entry must stop
    // the test here.
    const auto* entry = tb::letters::find_builtin_letter_template("section_150_notice");
    ASSERT_NE(entry, nullptr);
    // The first 19 characters are the date and time down to the second. Cut like this, the text is
    // a prefix of any later stamp in the same second, so the string comparison below holds whether
    // or not the stamp carries a fraction.
    const std::string before = tb::db::now_rfc3339().substr(0, 19);
    // The record is turned into text and parsed again so that the members are checked under the
    // names they are sent with, not under those of the C++ type.
    const json t = json::parse(tb::json::to_text(tb::letters::new_builtin_letter_template(*entry, 3)));
    EXPECT_EQ(t["template_key"], "section_150_notice");
    EXPECT_EQ(t["title"], "Section 150 notice");
    EXPECT_EQ(t["category"], "section_150_statutory");
    // The body is compared with the entry itself and not with a copy of its words; the wording is
    // the business of the letter tests above.
    EXPECT_EQ(t["body_template"], entry->body);
    EXPECT_EQ(t["matter_types"], json({"residential_purchase", "residential_sale", "purchase_and_sale"}));
    EXPECT_EQ(t["source_type"], "builtin_text");
    for (const char* none : {"file_path", "file_hash", "parent_template_id"}) EXPECT_NULL_MEMBER(t, none) << none;
    EXPECT_EQ(t["placeholder_map"], json::object());
    // The body contains tokens, yet the list of detected ones is empty: making the record does not
    // scan the text, so a caller that needs them has to run the detection itself.
    EXPECT_EQ(t["detected_placeholders"], json::array());
    EXPECT_EQ(t["letterhead_override_json"], "{}");
    EXPECT_EQ(t["is_system"], true);
    EXPECT_EQ(t["is_active"], true);
    EXPECT_EQ(t["version_number"], 1);
    EXPECT_EQ(t["sort_order"], 3);
    EXPECT_EQ(t["usage_count"], 0);
    EXPECT_EQ(t["customisation_status"], "default");
    EXPECT_EQ(t["is_customised"], false);
    EXPECT_EQ(t["is_favourite"], false);
    EXPECT_GE(t["created_at"].get<std::string>(), before);
    // Both times come from one reading of the clock. Two readings could differ by a fraction and
    // make a new record look already edited.
    EXPECT_EQ(t["created_at"], t["updated_at"]);
    // A second record from the same entry and position has another id, so the id is not derived
    // from the key.
    EXPECT_NE(tb::letters::new_builtin_letter_template(*entry, 3).id, t["id"].get<std::string>());

    // An entry holds its key, title, body, matter types and category, in that
    // order, the category as the record's own kind; the record takes each.
    const tb::letters::BuiltinLetterTemplate own{.template_key = "own_letter",
                                                 .title = "Own letter",
                                                 .body = "Dear {{client_name}},",
                                                 .matter_types = {"litigation"},
                                                 .category = tb::letters::LetterCategory::pre_action_wp};
    // An entry made here and not taken from the catalogue shows that the record is built from what
    // it is handed, without a lookup by key; own_letter is in no catalogue. The category comes out
    // as its text although the entry holds the enumerator.
    const json o = json::parse(tb::json::to_text(tb::letters::new_builtin_letter_template(own, 7)));
    EXPECT_EQ(o["template_key"], "own_letter");
    EXPECT_EQ(o["title"], "Own letter");
    EXPECT_EQ(o["body_template"], "Dear {{client_name}},");
    EXPECT_EQ(o["matter_types"], json({"litigation"}));
    EXPECT_EQ(o["category"], "pre_action_wp");
    EXPECT_EQ(o["sort_order"], 7);
}

// One letter is taken through its versions: 1 as seeded, 2 and 3 after two edits, 4 after the
// restore. The number rises on a restore too and does not go back to 1, and only the first edit
// leaves an automatic snapshot, since that is the one that replaces the default text.
TEST_F(LngLibrary, EditsRestoreVersionsAndTheirErrors) {
    const std::string id = template_id("client_progress_update");
    // The original text is kept from the table before the first edit, to be compared with what the
    // restore brings back.
    const std::string body = text("SELECT body_template FROM lng_templates WHERE id = '" + id + "'");
    // One trailing space is the smallest possible edit. It already makes the letter the firm's,
    // which shows that the comparison with the catalogue does not trim.
    auto edited = ok("lng_update_template_body", {{"templateId", id}, {"body", body + " "}});
    EXPECT_EQ(edited["customisation_status"], "firm_text");
    EXPECT_EQ(edited["is_customised"], true);
    // The second edit replaces text the firm wrote, so no snapshot is taken for it; the list below
    // still has a single version, numbered 1 like the template it holds.
    ok("lng_update_template_body", {{"templateId", id}, {"body", "Dear {{client_name}}, again."}});
    auto versions = ok("lng_list_template_versions", {{"templateId", id}});
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0]["label"], "tollbrae_default");
    EXPECT_EQ(versions[0]["version_number"], 1);
    EXPECT_EQ(ok("lng_get_template", {{"templateId", id}})["version_number"], 3);
    // A snapshot holds the template as a read by its id gave it then.
    EXPECT_EQ(json::parse(versions[0]["snapshot_json"].get<std::string>())["customisation_status"], "default");
    // A version the firm saves itself is taken even with an empty label. Its snapshot was made
    // after the two edits and so reads as the firm's text, where the automatic one reads as the
    // default.
    auto mine = ok("lng_save_template_version", {{"templateId", id}, {"label", ""}});
    auto snapshot = json::parse(mine["snapshot_json"].get<std::string>());
    EXPECT_EQ(snapshot["customisation_status"], "firm_text");
    EXPECT_EQ(snapshot["is_customised"], true);

    // The restore answers the whole template, and its body is compared byte for byte with the one
    // kept at the start.
    auto restored = ok("lng_restore_template_default", {{"templateId", id}});
    EXPECT_EQ(restored["version_number"], 4);
    EXPECT_EQ(restored["customisation_status"], "default");
    EXPECT_EQ(restored["body_template"], body);

    // These two rows are inserted by SQL to reach refusals that the seeded rows cannot: a system
    // row whose key the catalogue does not hold, and a firm row. Columns left out take the
    // defaults of the table.
    exec("INSERT INTO lng_templates (id, template_key, title, is_system, created_at, updated_at) VALUES "
         "('sys-x', 'made_up', 'Made up', 1, '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z'), "
         "('firm-x', 'firm_own', 'Firm own', 0, '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
    struct Case {
        std::string command, id, error;
    };
    // The errors also show the order of the checks in the restore. Neither firm_own nor once_off
    // has a catalogue entry, yet each gets its own message and not the one about a missing
    // default, so the system flag and the slot are looked at before the catalogue.
    for (const auto& c : std::vector<Case>{
             {"lng_delete_template", id, "Validation error: Cannot delete system templates"},
             {"lng_restore_template_default", "firm-x", "Validation error: Only built-in letter types can be restored"},
             {"lng_restore_template_default", template_id("once_off"),
              "Validation error: Once-off slot cannot be restored"},
             {"lng_restore_template_default", "sys-x", "Validation error: No built-in default for template key made_up"},
             {"lng_get_template", "nope", "Not found: Template not found"}})
        EXPECT_EQ(fail(c.command, {{"templateId", c.id}}), c.error) << c.command << " " << c.id;
}

// A firm letter written through the library: the store keeps what it owns
// (the system flag, the usage count, the parent and the creation time) over
// what the caller sends, and takes the version it is given; the list keeps
// its order (titles of one place by byte, capitals first), leaves out what is
// inactive and marks a profile's favourites where they stand.
TEST_F(LngLibrary, AnUpsertKeepsWhatTheStoreOwnsAndTheListKeepsItsOrder) {
    // An existing letter serves as the pattern, so that all members are present, and only what
    // should differ is changed. Its position 0 is kept, which puts the new letters beside the
    // original and lets the titles decide their order below.
    json sent = ok("lng_get_template", {{"templateId", template_id("client_progress_update")}});
    // An empty id asks for a new row; the store makes the id and answers it, 36 characters long
    // like a UUID in its usual text form.
    sent["id"] = "";
    sent["template_key"] = "firm_reminder";
    sent["is_system"] = false;
    sent["title"] = "a reminder";
    sent["created_at"] = "2020-01-01T00:00:00Z";
    const json made = ok("lng_upsert_template", {{"template", sent}});
    EXPECT_EQ(made["id"].get<std::string>().size(), 36u);
    // The creation time sent was in 2020. Finding both times equal shows that the row was stamped
    // when it was written and that the caller's value was dropped.
    EXPECT_EQ(made["created_at"], made["updated_at"]);
    EXPECT_EQ(made["customisation_status"], "firm_text") << "a firm letter of no catalogue key is the firm's own";
    sent["title"] = "Zebra";
    const json zebra = ok("lng_upsert_template", {{"template", sent}});

    // An update is sent with five members altered. Four of them belong to the store and must come
    // back as they were; the version number is the exception and is taken as 5.
    json changed = made;
    changed["is_system"] = true;
    changed["usage_count"] = 9;
    changed["parent_template_id"] = "someone-else";
    changed["version_number"] = 5;
    changed["created_at"] = "2020-01-01T00:00:00Z";
    const json kept = ok("lng_upsert_template", {{"template", changed}});
    EXPECT_EQ(kept["is_system"], false);
    EXPECT_EQ(kept["usage_count"], 0);
    EXPECT_NULL_MEMBER(kept, "parent_template_id");
    EXPECT_EQ(kept["version_number"], 5);
    EXPECT_EQ(kept["created_at"], made["created_at"]);

    // Reads the list for a profile and keeps the first three titles, with " *" after a favourite.
    // The mark is written into the title so that one comparison covers both the order and the
    // flags, and shows that a favourite is not moved to the front.
    auto first_three = [&](const json& profile) {
        std::vector<std::string> out;
        for (const auto& t : ok("lng_list_templates", {{"profileId", profile}}))
            if (out.size() < 3) out.push_back(t["title"].get<std::string>() + (t["is_favourite"] == true ? " *" : ""));
        return out;
    };
    // The three share position 0, so the bytes of their titles decide: "C" comes before "Z", and
    // both come before the small "a". An order that ignored case would put "a reminder" first.
    const std::vector<std::string> order = {"Client progress update", "Zebra", "a reminder"};
    EXPECT_EQ(first_three(nullptr), order);
    // The command answers the state after the toggle: true when the favourite was added and false
    // when the second call takes it away again. The second call deletes the row and leaves no
    // inactive one behind, hence the count of 0.
    EXPECT_EQ(ok("lng_toggle_favourite", {{"profileId", "p1"}, {"templateId", zebra["id"]}}), true);
    EXPECT_EQ(first_three("p1"), (std::vector<std::string>{"Client progress update", "Zebra *", "a reminder"}));
    // The favourite belongs to profile p1, so the list asked for without a profile shows no mark.
    EXPECT_EQ(first_three(nullptr), order);
    EXPECT_EQ(ok("lng_toggle_favourite", {{"profileId", "p1"}, {"templateId", zebra["id"]}}), false);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_template_favourites"), 0);

    // Switching a letter off is an ordinary upsert. It leaves the list, and the next letter, at
    // position 1, moves up into third place, while a read by id still finds it.
    json resting = zebra;
    resting["is_active"] = false;
    ok("lng_upsert_template", {{"template", resting}});
    EXPECT_EQ(first_three(nullptr), (std::vector<std::string>{"Client progress update", "a reminder",
                                                              "Request for client funds"}));
    EXPECT_EQ(ok("lng_get_template", {{"templateId", zebra["id"]}})["is_active"], false);

    // A delete answers null. The second one finds no live row with that id and says so, which
    // means that deleting twice is reported and not silently accepted.
    EXPECT_TRUE(ok("lng_delete_template", {{"templateId", made["id"]}}).is_null());
    EXPECT_EQ(fail("lng_delete_template", {{"templateId", made["id"]}}), "Not found: Template not found");
}

// The once-off slot has no text or Word file to change, and a letter type
// given a firm Word file has no text to edit; each refusal leaves the row
// as it was.
TEST_F(LngLibrary, TheOnceOffSlotAndAFirmWordLetterRefuseTheirChangesInWords) {
    // The document is real Word content in Base64, so that the refusals for the slot come from the
    // slot's rule and not from content that could not be read.
    const std::string content = tb::branding::base64_encode(docx_of({"Dear {{client_name}},"}));
    const std::string firm_letter = template_id("general_chase");
    // This puts general_chase into the state the third case needs: its text is now held in a firm
    // Word file, and an edit of the text is refused until a restore or another file.
    ok("lng_replace_template_docx", {{"templateId", firm_letter}, {"fileName", "x.docx"}, {"contentBase64", content}});
    struct Case {
        std::string command, id;
        json args;
        std::string error;
    };
    for (const auto& c : std::vector<Case>{
             {"lng_update_template_body", template_id("once_off"), {{"body", "Dear {{client_name}},"}},
              "Validation error: Cannot edit the once-off letter slot"},
             {"lng_replace_template_docx", template_id("once_off"), {{"fileName", "x.docx"}, {"contentBase64", content}},
              "Validation error: Cannot replace the once-off letter slot"},
             {"lng_update_template_body", firm_letter, {{"body", "Dear {{client_name}},"}},
              "Validation error: This letter type uses a firm DOCX template. Restore default or replace the DOCX "
              "file."}}) {
        // The row is read before each attempt as one text of its source type, version, body and
        // file path. In SQL a NULL joined to a text makes the whole result NULL, and the slot has
        // no file, so the path needs IFNULL for the comparison to say anything.
        const std::string before = text("SELECT source_type || '/' || version_number || '/' || body_template || '/' || "
                                        "IFNULL(file_path, '') FROM lng_templates WHERE id = '" + c.id + "'");
        // The table's arguments are constant and leave out the template id, which is added to a
        // copy here.
        json args = c.args;
        args["templateId"] = c.id;
        EXPECT_EQ(fail(c.command, args), c.error) << c.command;
        EXPECT_EQ(text("SELECT source_type || '/' || version_number || '/' || body_template || '/' || "
                       "IFNULL(file_path, '') FROM lng_templates WHERE id = '" + c.id + "'"),
                  before)
            << c.command;
    }
    // A refused change must not leave a snapshot either: an edit normally saves the default text
    // first, so this holds only if the slot is recognised before that step.
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_template_versions lv JOIN lng_templates t ON t.id = lv.template_id "
                    "WHERE t.template_key = 'once_off'"),
              0);
}

// Detection reads the firm's Word file while it is there, and the
// template's text once the file is gone; nothing is stored either way.
TEST_F(LngLibrary, DetectionReadsTheWordFileElseTheText) {
    const std::string id = template_id("general_chase");
    // The replacement stores the file and empties the template's text, and both matter for the two
    // readings that follow.
    auto up = ok("lng_replace_template_docx", {{"templateId", id}, {"fileName", "x.docx"},
                                               {"contentBase64", tb::branding::base64_encode(docx_of({"Dear {{client_name}},"}))}});
    auto found = ok("lng_detect_placeholders", {{"templateId", id}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["raw_token"], "{{client_name}}");
    // The file is removed behind the program's back, at the path the answer gave. Detection then
    // falls back to the text, which the replacement left empty, and so it finds nothing instead of
    // failing.
    std::filesystem::remove(up["template"]["file_path"].get<std::string>());
    EXPECT_EQ(ok("lng_detect_placeholders", {{"templateId", id}}), json::array());
    // The stored list still has the token from the Word file, although the last detection found
    // none: the command only answers what it sees and does not write it to the row.
    EXPECT_EQ(ok("lng_get_template", {{"templateId", id}})["detected_placeholders"].size(), 1u);
}

// A Word file uploaded on its own becomes a template under a key made from its id, at position
// 999, and is found through its id and not through the list. The hash is a decimal number kept as
// text.
TEST_F(LngLibrary, UploadsAreUnlistedWithADecimalHash) {
    const std::string docx = docx_of({"Dear {{client_name}},", "[Vendor] sells."});
    auto up = ok("lng_upload_docx_template", {{"fileName", "x.docx"},
                                              {"contentBase64", tb::branding::base64_encode(docx)},
                                              {"title", "Firm letter"},
                                              {"category", "chase_reminder"}});
    const auto& t = up["template"];
    // The key is "uploaded_" and the first eight characters of the id. This prefix is what the
    // list goes by when it leaves such a template out, so the two have to change together.
    EXPECT_EQ(t["template_key"], "uploaded_" + t["id"].get<std::string>().substr(0, 8));
    EXPECT_EQ(t["sort_order"], 999);
    EXPECT_EQ(t["customisation_status"], "firm_docx");
    const std::string hash = t["file_hash"];
    // The check for digits alone would also accept an empty text, because it finds no wrong
    // character there.
    EXPECT_FALSE(hash.empty());
    EXPECT_EQ(hash.find_first_not_of("0123456789"), std::string::npos) << hash;
    // The digest is of the document's bytes, not of the text that carried them.
    EXPECT_EQ(hash, std::to_string(tb::json::template_file_hash(docx)));
    // The new template is looked for among all listed ones by its id, since its title could also
    // belong to another letter.
    for (const auto& l : ok("lng_list_templates", {{"profileId", nullptr}})) EXPECT_NE(l["id"], t["id"]);
}

// A Word file given to a letter as its first change keeps the text it takes
// the place of, so a restore is never the only way back; a standalone
// upload has no earlier state to keep and starts with an empty map.
TEST_F(LngLibrary, AFirstWordFileSnapshotsTheTextItReplacesAndAnUploadNothing) {
    // The test takes both ways a Word file comes in, as the replacement of a built-in letter and
    // as an upload of its own, and compares what each leaves in the version list.
    const std::string id = template_id("general_chase");
    // The template is read before the change, to be compared with the snapshot afterwards.
    const json before = ok("lng_get_template", {{"templateId", id}});
    const std::string content = tb::branding::base64_encode(docx_of({"Dear {{client_name}},"}));
    ok("lng_replace_template_docx", {{"templateId", id}, {"fileName", "x.docx"}, {"contentBase64", content}});
    const json versions = ok("lng_list_template_versions", {{"templateId", id}});
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0]["label"], "tollbrae_default");
    EXPECT_EQ(versions[0]["version_number"], 1);
    const json kept = json::parse(versions[0]["snapshot_json"].get<std::string>());
    // The snapshot is compared with that earlier read member by member, including the text and the
    // file path, which the replacement has since changed in the row itself. The status must be the
    // earlier one as well, not one worked out from the row as it is now.
    for (const char* key : {"source_type", "body_template", "file_path", "placeholder_map", "version_number",
                            "customisation_status"})
        EXPECT_EQ(kept[key], before[key]) << key;

    const json up = ok("lng_upload_docx_template",
                       {{"fileName", "x.docx"}, {"contentBase64", content}, {"title", "Firm letter"}, {"category", ""}});
    const json& t = up["template"];
    EXPECT_EQ(t["placeholder_map"], json::object());
    // Detection proposes client_name as the field for the token, but the stored map is empty. A
    // replacement of a built-in letter behaves differently and fills the map at once, as the test
    // of bodies and maps further down shows.
    EXPECT_EQ(up["detected"][0]["mapped_field_key"], "client_name") << "found, yet left for the firm to map";
    EXPECT_EQ(t["version_number"], 1);
    EXPECT_EQ(t["body_template"], "");
    EXPECT_EQ(t["is_system"], false);
    // There was nothing before the upload, so there is no version to go back to.
    EXPECT_EQ(ok("lng_list_template_versions", {{"templateId", t["id"]}}), json::array());
}

// The list leaves out the once-off slot and a firm's own Word upload (a key
// of "uploaded" in any letter case and at least one more character, with no
// parent) but keeps a replacement that names its parent; the slot still
// reads by its id, as a default of no firm's making.
TEST_F(LngLibrary, TheListLeavesOutTheSlotAndStandaloneUploadsByTheirKeys) {
    // The rows vary one condition each. The same key is hidden without a parent and listed with
    // one, and an empty parent counts as none. "Uploaded1" shows that the character after the word
    // need not be an underscore, "uploaded" that there must be one, and "uploade_abcd1234" that
    // the underscore does not stand in for the missing letter.
    const struct {
        const char* key;
        const char* parent;  // SQL text for parent_template_id
        bool listed;
    } rows[] = {
        {"uploaded_abcd1234", "NULL", false},  {"uploaded_abcd1234", "'p'", true},
        {"UPLOADED_ABCD1234X", "NULL", false}, {"Uploaded1", "''", false},
        {"uploaded", "NULL", true},            {"uploade_abcd1234", "NULL", true},
    };
    // The rows get the ids up-0 to up-5 in table order. Two of them share a key, which the table
    // allows for letters that are not built in.
    int n = 0;
    for (const auto& r : rows)
        exec("INSERT INTO lng_templates (id, template_key, title, is_system, parent_template_id, created_at, updated_at) "
             "VALUES ('up-" + std::to_string(n++) + "', '" + r.key + "', 'Up', 0, " + r.parent +
             ", '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
    // The ids are gathered in a set because only their presence is asked, not their place.
    std::set<std::string> listed;
    for (const auto& t : ok("lng_list_templates", {{"profileId", nullptr}})) listed.insert(t["id"]);
    // The counter starts again so that the second loop meets the ids in the order in which the
    // first one made them.
    n = 0;
    for (const auto& r : rows)
        EXPECT_EQ(listed.count("up-" + std::to_string(n++)), r.listed ? 1u : 0u) << r.key << " parent " << r.parent;
    EXPECT_EQ(listed.count(template_id("once_off")), 0u);
    // By its id the slot is answered like any template, and although it has no catalogue entry its
    // status is the default, because the rule for the slot comes first.
    const json slot = ok("lng_get_template", {{"templateId", template_id("once_off")}});
    EXPECT_EQ(slot["customisation_status"], "default");
    EXPECT_EQ(slot["is_customised"], false);
}

// A stored flag reads the same way by id and in the list: 0 is inactive,
// any other value active.
TEST_F(LngLibrary, AStoredActiveFlagReadsAlikeByIdAndInTheList) {
    // The values 2 and -1 are not written by a command that sends a boolean. They show whether a
    // reader tests for "not 0" or for "equal to 1"; if the list and the read by id differed in
    // this, a letter could be active in one and missing from the other.
    const struct {
        int stored;
        bool active;
    } rows[] = {{0, false}, {1, true}, {2, true}, {-1, true}};
    for (const auto& r : rows)
        exec("INSERT INTO lng_templates (id, template_key, title, is_system, is_active, created_at, updated_at) "
             "VALUES ('act" + std::to_string(r.stored) + "', 'firm_act" + std::to_string(r.stored) + "', 'Act', 0, " +
             std::to_string(r.stored) + ", '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
    std::set<std::string> listed;
    for (const auto& t : ok("lng_list_templates", {{"profileId", nullptr}})) listed.insert(t["id"]);
    // Both readers are asked about the same row, one by its flag and one by whether the row is
    // there at all.
    for (const auto& r : rows) {
        const std::string id = "act" + std::to_string(r.stored);
        EXPECT_EQ(ok("lng_get_template", {{"templateId", id}})["is_active"], r.active) << r.stored;
        EXPECT_EQ(listed.count(id), r.active ? 1u : 0u) << r.stored;
    }
}

// Every read works out the customisation status by the first rule that
// holds: the once-off slot is never the firm's, a firm Word file always is,
// a catalogue key compares only its body (byte for byte), and a key of no
// catalogue entry is the firm's own unless it is a system row.
TEST_F(LngLibrary, EveryReadTakesTheFirstCustomisationRuleThatHolds) {
    // The body is taken from the seeded row, which holds the catalogue's text, so the cases with
    // the same body and with one more space need no copy of the words here.
    const std::string body = text("SELECT body_template FROM lng_templates WHERE template_key = 'general_chase'");
    // Each row meets more than one rule, so the table fixes their order. The first has the slot's
    // key and a Word source and reads as default, so the slot comes before the file. The second
    // has exactly the catalogue body and still reads as firm_docx, so the file comes before the
    // comparison of texts. The third differs only in its title, which is not compared.
    const struct {
        const char* key;
        const char* title;
        int is_system;
        const char* source;
        std::string body;
        const char* status;
        bool customised;
    } rows[] = {
        {"once_off", "Slot", 0, "uploaded_docx", "x", "default", false},
        {"general_chase", "Word", 0, "uploaded_docx", body, "firm_docx", true},
        {"general_chase", "Another title", 0, "builtin_text", body, "default", false},
        {"general_chase", "Spaced", 0, "builtin_text", body + " ", "firm_text", true},
        {"made_up", "System", 1, "builtin_text", "Never edited", "default", false},
        {"made_up", "Firm", 0, "builtin_text", "Never edited", "firm_text", true},
    };
    int n = 0;
    // The values are bound and not put into the statement, so the body arrives byte for byte
    // whatever characters it has; the comparison under test would notice one changed byte.
    for (const auto& r : rows)
        exec("INSERT INTO lng_templates (id, template_key, title, is_system, source_type, body_template, created_at, "
             "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')",
             "c-" + std::to_string(n++), std::string(r.key), std::string(r.title), r.is_system, std::string(r.source),
             r.body);
    // The counter is set back so that c-0 to c-5 line up with the rows again.
    n = 0;
    for (const auto& r : rows) {
        const json t = ok("lng_get_template", {{"templateId", "c-" + std::to_string(n++)}});
        EXPECT_EQ(t["customisation_status"], r.status) << r.key << " " << r.title;
        EXPECT_EQ(t["is_customised"], r.customised) << r.key << " " << r.title;
    }
}

// A built-in letter never edited is restored all the same: one version up,
// active again and its letterhead override cleared.
TEST_F(LngLibrary, RestoringAnUneditedLetterRaisesItsVersionAndClearsItsOverride) {
    // The letter's text is left alone and only the switch and the letterhead are changed, so its
    // status is the default before the restore as well. A restore that returned early for an
    // unchanged text would leave it inactive.
    const std::string id = template_id("general_chase");
    exec("UPDATE lng_templates SET is_active = 0, letterhead_override_json = '{\"logo\":false}' WHERE id = '" + id + "'");
    const json restored = ok("lng_restore_template_default", {{"templateId", id}});
    EXPECT_EQ(restored["version_number"], 2);
    EXPECT_EQ(restored["is_active"], true);
    EXPECT_EQ(restored["customisation_status"], "default");
    // The row is read directly as active flag, version, override and map. The version went from 1
    // to 2, and both JSON columns hold an empty object and not NULL.
    EXPECT_EQ(text("SELECT is_active || '/' || version_number || '/' || letterhead_override_json || '/' || "
                   "placeholder_map_json FROM lng_templates WHERE id = '" + id + "'"),
              "1/2/{}/{}");
}

// A second default for the same matter type and category takes the place of the first, and a
// refused one must leave the earlier one standing. A command that removed the old row before
// checking the template would lose it here.
TEST_F(LngLibrary, MatterTypeDefaultIsReplacedAndKeptWhenTheNewOneIsRefused) {
    const std::string a = template_id("general_chase"), b = template_id("file_closure");
    EXPECT_EQ(ok("lng_list_matter_type_defaults"), json::array());  // none until the firm sets one
    auto first = ok("lng_set_matter_type_default",
                    {{"matterType", "residentialsale"}, {"category", "chase_reminder"}, {"templateId", a}});
    auto second = ok("lng_set_matter_type_default",
                     {{"matterType", "residentialsale"}, {"category", "chase_reminder"}, {"templateId", b}});
    auto list = ok("lng_list_matter_type_defaults");
    ASSERT_EQ(list.size(), 1u);
    // One row is left, and it is the second: it carries the second answer's id as well as its
    // template, so the replacement was not written into the first row.
    EXPECT_EQ(list[0]["template_id"], b);
    EXPECT_EQ(list[0]["id"], second["id"]);
    EXPECT_NE(first["id"], second["id"]);  // each setting is a row of its own
    // A template that does not exist is refused and the earlier default stays.
    EXPECT_NE(fail("lng_set_matter_type_default",
                   {{"matterType", "residentialsale"}, {"category", "chase_reminder"}, {"templateId", "nope"}}),
              "");
    EXPECT_EQ(ok("lng_list_matter_type_defaults")[0]["template_id"], b);
    // The remaining default reaches the suggestions of m1, with a reason made from the matter type
    // and category of the default and the priority 60.
    auto s = ok("lng_suggest_letters", {{"matterId", "m1"}});
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["reason"], "Default for residentialsale / chase_reminder");
    EXPECT_EQ(s[0]["priority"], 60);
}

// Two facts about the matter, an undertaking that is still open and its stage, each bring letters
// by fixed rules, and the answer is ordered by falling priority. The second half then adds more
// defaults than there is room for.
TEST_F(LngLibrary, SuggestionsFromTheMatterState) {
    // An expired undertaking still has to be chased, so this status counts as outstanding.
    exec("INSERT INTO ur_undertakings (id, matter_id, title, status, created_at, updated_at) VALUES "
         "('u1', 'm1', 'Lodge deeds', 'expired', '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
    exec("UPDATE matters SET stage = 'post_completion' WHERE id = 'm1'");
    auto s = ok("lng_suggest_letters", {{"matterId", "m1"}});
    // The undertaking gives one letter at 90, and the stage gives two at 75 and 70. The size is
    // asserted because the lines below use all three elements.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]["template_key"], "undertaking_chase");
    EXPECT_EQ(s[0]["priority"], 90);
    EXPECT_EQ(s[1]["template_key"], "completion_cover");
    EXPECT_EQ(s[1]["priority"], 75);
    EXPECT_EQ(s[2]["template_key"], "funds_statement");
    EXPECT_EQ(s[2]["priority"], 70);

    // Never more than eight, the matter-type defaults dropping first.
    const std::vector<std::pair<std::string, std::string>> defaults = {
        {"client_updates", "client_progress_update"}, {"section_150_statutory", "planning_referral"},
        {"pre_action_wp", "pre_action_letter"},      {"undertaking_confirmation", "undertaking_given"},
        {"chase_reminder", "general_chase"},         {"requisitions_rejoinders", "rejoinder_draft"},
        {"bank_lender_revenue", "stamp_duty_cover"}};
    // Seven defaults in seven categories are seven rows, since the category is part of what a
    // default is kept under. None of them names one of the three letters already suggested, so 3 +
    // 7 = 10 candidates are cut to 8.
    for (const auto& [category, key] : defaults)
        ok("lng_set_matter_type_default",
           {{"matterType", "residentialsale"}, {"category", category}, {"templateId", template_id(key)}});
    EXPECT_EQ(ok("lng_suggest_letters", {{"matterId", "m1"}}).size(), 8u);
    // A matter that does not exist gives an empty list here, whereas the matter detail reports it
    // as not found.
    EXPECT_EQ(ok("lng_suggest_letters", {{"matterId", "nope"}}), json::array());
}

// Which deadlines are overdue, which requisitions are outstanding and which
// matter type calls for a pre-action letter, each case alone on the matter;
// then which letter a rule's key finds.
TEST_F(LngLibrary, SuggestionsFollowTheDiaryTheRequisitionsAndTheMatterType) {
    // Gives the UTC day a number of days from today as a quoted SQL text, for example day(-1) on 1
    // March 2026 as '2026-02-28'. The dates have to follow the clock because a deadline is overdue
    // in relation to today, and a fixed date could not stay "tomorrow".
    const auto day = [](int offset) {
        const auto d = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()) +
                       std::chrono::days(offset);
        const std::chrono::year_month_day ymd{d};
        char buf[16];
        // The month and day are padded to two digits to match the usual stored form; one of the
        // cases below leaves the zeros out on purpose. Ten characters and the terminator fit the
        // buffer.
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
        return std::string("'") + buf + "'";
    };
    // The deadline is a piece of SQL with three values, put into the insert as it stands, which
    // lets a case say NULL or give a malformed date. An empty deadline or requisition means that
    // no such row is made.
    struct Case {
        std::string what, deadline, requisition, matter_type, expected;  // deadline: status, due, postponed
    };
    // A deadline due today is not yet overdue. For a postponed one only the postponed date counts:
    // due yesterday but postponed to tomorrow gives nothing, and an unreadable postponed date
    // gives nothing either and does not fall back to the due date. A date without leading zeros is
    // read, one with a time is not, and a completed deadline is left out however old it is.
    const Case cases[] = {
        {"due today", "'pending', " + day(0) + ", NULL", "", "residential_sale", ""},
        {"due yesterday", "'pending', " + day(-1) + ", NULL", "", "residential_sale", "deadline_chase_client"},
        {"postponed to tomorrow", "'postponed', " + day(-1) + ", " + day(1), "", "residential_sale", ""},
        {"postponed to yesterday", "'postponed', NULL, " + day(-1), "", "residential_sale", "deadline_chase_client"},
        {"postponed to a day without leading zeros", "'postponed', " + day(1) + ", '2020-1-5'", "", "residential_sale",
         "deadline_chase_client"},
        {"postponed date unreadable", "'postponed', " + day(-1) + ", 'soon'", "", "residential_sale", ""},
        {"date with a time", "'pending', '2020-01-01T09:00:00', NULL", "", "residential_sale", ""},
        {"completed long ago", "'completed', '2020-01-01', NULL", "", "residential_sale", ""},
        {"requisition raised", "", "raised", "residential_sale", "rejoinder_draft"},
        {"requisition pending", "", "pending", "residential_sale", "rejoinder_draft"},
        {"requisition not applicable", "", "na", "residential_sale", ""},
        {"requisition answered", "", "answered", "residential_sale", ""},
        {"litigation", "", "", "litigation_general", "pre_action_letter"},
        {"family law", "", "", "family_law", ""},
        {"other", "", "", "other", ""},
    };
    // Each case starts from a matter with no deadline and no requisitions, and sets the matter
    // type even when the case is about something else, so nothing is carried over from the case
    // before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM dd_deadlines");
        exec("DELETE FROM rot_matter_data");
        exec("UPDATE matters SET matter_type = '" + c.matter_type + "' WHERE id = 'm1'");
        if (!c.deadline.empty())
            exec("INSERT INTO dd_deadlines (id, matter_id, title, status, due_date, postponed_to, created_at, "
                 "updated_at) VALUES ('d1', 'm1', 'Closing', " + c.deadline +
                 ", '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
        // The first checklist item is answered in all these rows and the status under test is in
        // the second. A rule that looked only at the first item would find nothing outstanding.
        if (!c.requisition.empty())
            exec("INSERT INTO rot_matter_data (matter_id, data_json, created_at, updated_at) VALUES ('m1', "
                 "'{\"checklist_items\":[{\"key\":\"a\",\"status\":\"answered\"},{\"key\":\"b\",\"status\":\"" +
                 c.requisition + "\"}]}', '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
        // The keys are joined without a separator, which is enough because a case expects one
        // letter at most; a second suggestion would make the text differ.
        std::string keys;
        for (const auto& s : ok("lng_suggest_letters", {{"matterId", "m1"}})) keys += s["template_key"].get<std::string>();
        EXPECT_EQ(keys, c.expected);
    }
    // The loop ended with the type "other" and no rows, so nothing is suggested, and what appears
    // after the next update is due to the matter type alone.
    const auto s = ok("lng_suggest_letters", {{"matterId", "m1"}});
    ASSERT_EQ(s.size(), 0u);
    exec("UPDATE matters SET matter_type = 'litigation_general' WHERE id = 'm1'");
    const auto lit = ok("lng_suggest_letters", {{"matterId", "m1"}});
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_EQ(lit[0]["reason"], "Litigation matter");
    EXPECT_EQ(lit[0]["priority"], 65);

    // A rule's letter is found by its key: none once the built-in is set
    // aside, the firm's own under that key when it lists first.
    exec("UPDATE matters SET matter_type = 'residential_sale' WHERE id = 'm1'");
    // The loop has cleared the requisitions, so the row for m1 can be inserted anew. This time the
    // only item is outstanding and has no key, and that is no obstacle to the rule.
    exec("INSERT INTO rot_matter_data (matter_id, data_json, created_at, updated_at) VALUES ('m1', "
         "'{\"checklist_items\":[{\"status\":\"raised\"}]}', '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
    // The reason for the letter is still there, but the letter is switched off. The rule then
    // gives no suggestion at all, not one that points to an inactive template.
    exec("UPDATE lng_templates SET is_active = 0 WHERE template_key = 'rejoinder_draft'");
    EXPECT_EQ(ok("lng_suggest_letters", {{"matterId", "m1"}}), json::array());
    // The firm's letter has the same key and the position -1, ahead of the built-in one at 13. It
    // is allowed beside it because it is not a system row.
    exec("INSERT INTO lng_templates (id, template_key, title, category, is_system, sort_order, created_at, updated_at) "
         "VALUES ('firm-rejoinder', 'rejoinder_draft', 'Our rejoinder', 'general_practice', 0, -1, "
         "'2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
    // The update goes by key and therefore switches both letters on. With two to choose from, the
    // one that lists first is taken, and the suggestion shows its id and title, while the reason
    // still comes from the rule.
    exec("UPDATE lng_templates SET is_active = 1 WHERE template_key = 'rejoinder_draft'");
    const auto firm = ok("lng_suggest_letters", {{"matterId", "m1"}});
    ASSERT_EQ(firm.size(), 1u);
    EXPECT_EQ(firm[0]["template_id"], "firm-rejoinder");
    EXPECT_EQ(firm[0]["title"], "Our rejoinder");
    EXPECT_EQ(firm[0]["reason"], "Outstanding requisition replies");
}

// Which undertakings are outstanding (every status but fulfilled and
// discharged) and which stages call for the two completion letters, each
// case alone on the matter.
TEST_F(LngLibrary, SuggestionsFollowTheUndertakingsAndTheStage) {
    // The expected text lists key and priority in the order of the answer, with a space between
    // suggestions, and is empty when there are none.
    struct Case {
        std::vector<std::string> undertakings;  // their statuses
        std::string stage, expected;
    };
    // Waived counts as outstanding; only fulfilled and discharged end an undertaking. The pair of
    // those two gives nothing, and adding an active one brings the letter back once, so one open
    // undertaking among closed ones is enough. Closed, the stage after post_completion in this
    // table, no longer calls for the completion letters.
    const Case cases[] = {
        {{"draft"}, "instruction", "undertaking_chase/90"},
        {{"active"}, "instruction", "undertaking_chase/90"},
        {{"pending_fulfilment"}, "instruction", "undertaking_chase/90"},
        {{"breached"}, "instruction", "undertaking_chase/90"},
        {{"waived"}, "instruction", "undertaking_chase/90"},
        {{"expired"}, "instruction", "undertaking_chase/90"},
        {{"fulfilled", "discharged"}, "instruction", ""},
        {{"fulfilled", "discharged", "active"}, "instruction", "undertaking_chase/90"},
        {{}, "contract", ""},
        {{}, "requisitions", ""},
        {{}, "completion", "completion_cover/75 funds_statement/70"},
        {{}, "post_completion", "completion_cover/75 funds_statement/70"},
        {{}, "closed", ""},
    };
    for (const auto& c : cases) {
        // The last status is added to the trace only when there is one, because calling back on an
        // empty vector is undefined.
        SCOPED_TRACE(c.stage + " " + std::to_string(c.undertakings.size()) + " " +
                     (c.undertakings.empty() ? "" : c.undertakings.back()));
        // The undertakings are cleared for each case and the stage is set afresh, so the two kinds
        // of case cannot affect each other. The new rows get the ids u0, u1 and so on.
        exec("DELETE FROM ur_undertakings");
        exec("UPDATE matters SET stage = ?1 WHERE id = 'm1'", c.stage);
        for (std::size_t i = 0; i < c.undertakings.size(); ++i)
            exec("INSERT INTO ur_undertakings (id, matter_id, title, status, created_at, updated_at) VALUES "
                 "(?1, 'm1', 'Lodge deeds', ?2, '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')",
                 "u" + std::to_string(i), c.undertakings[i]);
        // The separator goes in front of each entry but the first, which gives
        // "completion_cover/75 funds_statement/70" for the completion stage.
        std::string got;
        for (const auto& s : ok("lng_suggest_letters", {{"matterId", "m1"}}))
            got += (got.empty() ? "" : " ") + s["template_key"].get<std::string>() + "/" +
                   std::to_string(s["priority"].get<int>());
        EXPECT_EQ(got, c.expected);
    }
}

// A matter-type default adds its template only where no rule has: a letter
// a fixed rule suggests keeps that rule's reason, two defaults naming one
// letter give it once, and a default's reason carries the row's category
// while the suggestion keeps the letter's own. With all six fixed letters
// suggested, two of three defaults fill the list to eight.
TEST_F(LngLibrary, MatterTypeDefaultsFillWhatTheFixedRulesLeaveOnceEach) {
    // Takes the letter by its key and looks up its id, since the command stores the default under
    // the template's id.
    const auto set_default = [&](const std::string& type, const std::string& category, const std::string& key) {
        ok("lng_set_matter_type_default", {{"matterType", type}, {"category", category}, {"templateId", template_id(key)}});
    };
    // Puts each suggestion into one text of key, category, reason and priority. The category there
    // is the letter's, and the one inside the reason is that of the default, so the two can be
    // told apart.
    const auto suggested = [&] {
        std::vector<std::string> out;
        for (const auto& s : ok("lng_suggest_letters", {{"matterId", "m1"}}))
            out.push_back(s["template_key"].get<std::string>() + "/" + s["category"].get<std::string>() + "/" +
                          s["reason"].get<std::string>() + "/" + std::to_string(s["priority"].get<int>()));
        return out;
    };
    // A chase letter is made the default of client_updates, which is not its own category; that
    // mismatch is what tells the two categories apart in the answer. The next two defaults name
    // the same letter under two categories.
    set_default("residentialsale", "client_updates", "undertaking_chase");
    set_default("residentialsale", "chase_reminder", "file_closure");
    set_default("residentialsale", "pre_action_wp", "file_closure");
    // Either of the two defaults may be the one that gives the closure letter, because the test
    // fixes only that it comes once. Both readings are therefore accepted.
    const std::set<std::string> closure = {
        "file_closure/general_practice/Default for residentialsale / chase_reminder/60",
        "file_closure/general_practice/Default for residentialsale / pre_action_wp/60"};

    // Three defaults give two suggestions. The first has the letter's own category,
    // chase_reminder, while its reason names client_updates, under which the default was set.
    const auto alone = suggested();
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(alone[0], "undertaking_chase/chase_reminder/Default for residentialsale / client_updates/60");
    EXPECT_TRUE(closure.contains(alone[1])) << alone[1];

    // An active undertaking now suggests the same chase letter by a fixed rule. It appears once,
    // with the rule's reason and 90 in place of the default's reason and 60, and the number of
    // suggestions stays at two.
    exec("INSERT INTO ur_undertakings (id, matter_id, title, status, created_at, updated_at) VALUES "
         "('u1', 'm1', 'Lodge deeds', 'active', '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
    const auto with_rule = suggested();
    ASSERT_EQ(with_rule.size(), 2u);
    EXPECT_EQ(with_rule[0], "undertaking_chase/chase_reminder/Outstanding undertakings/90");
    EXPECT_TRUE(closure.contains(with_rule[1])) << with_rule[1];

    // The remaining rules are now met one after another: a deadline long past, an outstanding
    // requisition, and then the completion stage and a litigation type. Together with the
    // undertaking that is enough for all six fixed letters.
    exec("INSERT INTO dd_deadlines (id, matter_id, title, status, due_date, created_at, updated_at) VALUES "
         "('d1', 'm1', 'Closing', 'pending', '2020-01-01', '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
    exec("INSERT INTO rot_matter_data (matter_id, data_json, created_at, updated_at) VALUES ('m1', "
         "'{\"checklist_items\":[{\"status\":\"raised\"}]}', '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
    exec("UPDATE matters SET stage = 'completion', matter_type = 'litigation_general' WHERE id = 'm1'");
    // The stored matter type is litigation_general and the default is kept under the same word
    // without its underscore; that is the form in which the two meet. The defaults set earlier for
    // residentialsale no longer apply, because the matter has changed its type.
    set_default("litigationgeneral", "client_updates", "client_progress_update");
    set_default("litigationgeneral", "chase_reminder", "authority_request");
    set_default("litigationgeneral", "general_practice", "retainer_followup");
    // Six fixed letters and three defaults make nine, one more than fits. The size is asserted
    // because the positions 6 and 7 are read below.
    const auto full = ok("lng_suggest_letters", {{"matterId", "m1"}});
    ASSERT_EQ(full.size(), 8u);
    std::vector<std::string> keys;
    for (const auto& s : full) keys.push_back(s["template_key"]);
    // The fixed letters come first and in this order. Those whose priority the tests name fall
    // from 90 for the undertaking through 75 and 70 for the completion letters to 65 for
    // litigation, all above the 60 of a default.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 6),
              (std::vector<std::string>{"undertaking_chase", "deadline_chase_client", "rejoinder_draft",
                                        "completion_cover", "funds_statement", "pre_action_letter"}));
    // Which of the three is left out is not fixed, only that the last two places hold defaults
    // and, by the final check, two different ones.
    const std::set<std::string> defaults = {"client_progress_update", "authority_request", "retainer_followup"};
    for (std::size_t i = 6; i < 8; ++i) {
        EXPECT_TRUE(defaults.contains(keys[i])) << keys[i];
        EXPECT_EQ(full[i]["priority"], 60);
    }
    EXPECT_NE(keys[6], keys[7]);
}

// A matter, template or default that cannot be read is the error of both the
// suggestions and the matter detail that carries them, never "nothing to
// suggest"; a matter that is not there still has nothing to suggest.
TEST_F(LngLibrary, SuggestionsThatCannotBeReadAreTheError) {
    // The default gives m1 one suggestion that depends on general_chase. The first case damages
    // exactly that template, and the repair can be seen by the suggestion coming back.
    const std::string id = template_id("general_chase");
    ok("lng_set_matter_type_default", {{"matterType", "residentialsale"}, {"category", "chase_reminder"}, {"templateId", id}});
    struct Case {
        std::string damage, repair;
    };
    // The cast puts bytes that are not valid UTF-8 into a text column, which SQLite stores without
    // checking. The first case does so to the template and the second to the matter, as both are
    // read for the suggestions. Each repair undoes its own damage before the next case runs.
    const Case cases[] = {
        {"UPDATE lng_templates SET title = CAST(X'C328' AS TEXT) WHERE template_key = 'general_chase'",
         "UPDATE lng_templates SET title = 'General chase' WHERE template_key = 'general_chase'"},
        {"UPDATE matters SET title = CAST(X'C328' AS TEXT) WHERE id = 'm1'",
         "UPDATE matters SET title = 'Smith & Sons / Sale' WHERE id = 'm1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        exec(c.damage);
        // Only a part of the error is compared, since the rest of its wording is not what the test
        // is about. The detail must fail with the same cause, because it contains the suggestions
        // and would otherwise show an empty list where the read had failed.
        EXPECT_NE(fail("lng_suggest_letters", {{"matterId", "m1"}}).find("invalid utf-8"), std::string::npos);
        EXPECT_NE(fail("lng_get_detail", {{"matterId", "m1"}}).find("invalid utf-8"), std::string::npos);
        exec(c.repair);
        // One suggestion after the repair shows that the error came from the damaged value and
        // that the failed reads left nothing behind.
        EXPECT_EQ(ok("lng_get_detail", {{"matterId", "m1"}})["suggestions"].size(), 1u);
    }
    // The missing matter is asked for at the end, with the tables repaired, so its empty list
    // cannot come from a hidden read error.
    EXPECT_EQ(ok("lng_suggest_letters", {{"matterId", "nope"}}), json::array());
}

// The filter's object form may leave out any condition; its array form must
// name all five, a short array being refused before the search runs.
TEST_F(LngLibrary, ArchiveFilterForms) {
    // The start that all refusals share. The cases hold only the words after it, and the
    // comparison is with the complete message.
    const std::string lead = "invalid args `filter` for command `lng_search_archive`: ";
    struct Case {
        json filter;
        std::string error;  // "" when the search runs
    };
    // A category that does not exist is accepted as a text and simply matches no letters, while a
    // number in its place is refused. Too few and too many elements have different messages: 4
    // names the five it expects, 6 asks for fewer.
    for (const auto& c : std::vector<Case>{
             {json::object(), ""},
             {{{"category", "no_such_category"}}, ""},
             {json::array({nullptr, nullptr, nullptr, nullptr, nullptr}), ""},
             {json::array(), "invalid length 0, expected struct ArchiveFilter with 5 elements"},
             {json::array({"m1"}), "invalid length 1, expected struct ArchiveFilter with 5 elements"},
             {json::array({"m1", nullptr, nullptr, nullptr}),
              "invalid length 4, expected struct ArchiveFilter with 5 elements"},
             {json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}),
              "invalid length 6, expected fewer elements in array"},
             {{{"category", 3}}, "invalid type: integer `3`, expected a string"},
         }) {
        // The two viewer arguments are sent in each case, so an error can only come from the
        // filter.
        const json args = {{"filter", c.filter}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}};
        if (c.error.empty()) EXPECT_TRUE(ok("lng_search_archive", args).is_array()) << c.filter.dump();
        else EXPECT_EQ(fail("lng_search_archive", args), lead + c.error) << c.filter.dump();
    }
}

// The detail, the tool store and the settings are walked through once in their plain form; the
// tests below take the edge cases of each. A missing argument and a missing matter are reported in
// different ways, the first in terms of the command's key and the second as not found.
TEST_F(LngLibrary, DetailSettingsAndArgumentErrors) {
    EXPECT_EQ(fail("lng_get_detail"),
              "invalid args `matterId` for command `lng_get_detail`: command lng_get_detail missing required key "
              "matterId");
    // No detail was saved for this matter before, so the first read makes it, in quick mode and
    // with the catalogue version of the program.
    auto d = ok("lng_get_detail", {{"matterId", "m1"}});
    EXPECT_EQ(d["meta"]["mode"], "quick");
    EXPECT_EQ(d["meta"]["catalog_version"], "2026.1");
    d["meta"]["notes"] = "Chase the bank";
    d["meta"]["mode"] = "full";
    auto saved = ok("lng_save_detail", {{"detail", d}});
    EXPECT_EQ(saved["meta"]["notes"], "Chase the bank");
    EXPECT_EQ(saved["meta"]["mode"], "full");
    // The stored summary is compared as text, so its exact form is fixed: no spaces, members in
    // alphabetical order, a null for the letter time and a count in place of the letters
    // themselves.
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'letters-notices'"),
              R"({"meta":{"catalog_version":"2026.1","last_generated_at":null,"mode":"full","notes":"Chase the bank"},"recent_count":0,"schema_version":1})");
    EXPECT_EQ(fail("lng_get_detail", {{"matterId", "nope"}}), "Not found: Matter not found: nope");

    auto s = ok("lng_get_settings");
    EXPECT_EQ(s["default_mode"], "quick");
    EXPECT_EQ(s["default_letterhead_mode"], "firm");
    // The member is taken out of what is sent, not set to null. The save accepts this and answers
    // it as null.
    s.erase("default_exports_path");
    EXPECT_NULL_MEMBER(ok("lng_save_settings", {{"settings", s}}), "default_exports_path");
    EXPECT_EQ(ok("lng_list_placeholder_catalog").size(), 37u);
}

// The matter's letters detail: made once in quick mode (the sample loader
// answers what the read does), answered afresh after a save, while the
// summary in the tool store keeps what was sent (its catalogue version, the
// count of the letters it listed); a stored mode the tool does not know is
// quick, and a save before the matter's first read keeps its mode and notes.
TEST_F(LngLibrary, ASavedDetailIsAnsweredAsStoredAndItsSummaryKeepsWhatWasSent) {
    // A second matter is made because m1 is used below for the ordinary course, with the row made
    // by a read. This one has its row taken away, to let a save come first.
    exec("INSERT INTO matters (id, title, primary_tool_id, matter_type, stage, created_at, updated_at) VALUES ('m2', "
         "'Second', 'letters-notices', "
         "'residential_sale', 'instruction', '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')");
    // The detail is read only to have a complete one to send back. That read makes the meta row,
    // so the row is deleted at once; otherwise the save would merely update it.
    json early = ok("lng_get_detail", {{"matterId", "m2"}});
    exec("DELETE FROM lng_matter_meta WHERE matter_id = 'm2'");
    early["meta"]["mode"] = "full";
    early["meta"]["notes"] = "Before the first read";
    // The save has to make the missing row itself and must not fill it with the quick mode and
    // empty notes of a first read.
    const json first = ok("lng_save_detail", {{"detail", early}});
    EXPECT_EQ(first["meta"]["mode"], "full");
    EXPECT_EQ(first["meta"]["notes"], "Before the first read");

    // The sample loader runs first on m1 and so makes the row. The read after it must give the
    // same answer, times included, which could not be if it made a row of its own; the count
    // confirms that there is one.
    const json made = ok("lng_load_sample_data", {{"matterId", "m1"}});
    EXPECT_EQ(made["schema_version"], 1);
    EXPECT_EQ(made["meta"], json({{"mode", "quick"}, {"notes", nullptr}, {"last_generated_at", nullptr},
                                  {"catalog_version", "2026.1"}}));
    EXPECT_EQ(made["created_at"], made["updated_at"]);
    EXPECT_EQ(ok("lng_get_detail", {{"matterId", "m1"}}), made);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_matter_meta WHERE matter_id = 'm1'"), 1);

    const json letter = generate("client_progress_update");
    json d = ok("lng_get_detail", {{"matterId", "m1"}});
    // The letter just generated is in the detail without being sent, since the list is read from
    // the stored letters.
    ASSERT_EQ(d["recent_letters"].size(), 1u);
    // Three copies of one letter and a foreign catalogue version are sent to separate the two
    // destinations. The answer has one letter and the program's version, as it is read from the
    // tables; the summary in the tool store has 3 and "1999", as it is written from what was sent.
    d["recent_letters"] = json::array({letter, letter, letter});
    d["meta"]["catalog_version"] = "1999";
    d["meta"]["mode"] = "full";
    d["meta"]["notes"] = "Chase the bank";
    const json saved = ok("lng_save_detail", {{"detail", d}});
    EXPECT_EQ(saved["recent_letters"].size(), 1u);
    EXPECT_EQ(saved["meta"]["catalog_version"], "2026.1");
    EXPECT_EQ(saved["meta"]["mode"], "full");
    EXPECT_EQ(saved["created_at"], made["created_at"]);
    // The time of the last letter is not known beforehand, so the expected text takes it from the
    // detail that was sent, already in JSON form and with its quotes.
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE matter_id = 'm1' AND tool_id = 'letters-notices'"),
              R"({"meta":{"catalog_version":"1999","last_generated_at":)" +
                  d["meta"]["last_generated_at"].dump() +
                  R"(,"mode":"full","notes":"Chase the bank"},"recent_count":3,"schema_version":1})");

    // Only the exact text "full" gives the full mode. A capital or a trailing space is enough for
    // quick, so a stored value is neither trimmed nor folded.
    for (const auto& [stored, read] : std::vector<std::pair<std::string, std::string>>{
             {"Full", "quick"}, {"", "quick"}, {"full ", "quick"}, {"full", "full"}}) {
        exec("UPDATE lng_matter_meta SET mode = ?1 WHERE matter_id = 'm1'", stored);
        EXPECT_EQ(ok("lng_get_detail", {{"matterId", "m1"}})["meta"]["mode"], read) << stored;
    }
}

// A detail sent back is read whole before anything is saved: a missing key,
// a mode the tool does not have, a time that is not one, a version beyond
// 32 bits or a suggestion that does not read is refused in the argument's
// name, and nothing is written; the meta's notes and last letter time may be
// left out, other keys are ignored, a suggestion's too.
TEST_F(LngLibrary, ASavedDetailThatDoesNotReadIsRefusedAndNothingIsWritten) {
    // One readable detail is the basis of all cases, each of which changes a single thing in it,
    // so a refusal can only be due to that change.
    json d = ok("lng_get_detail", {{"matterId", "m1"}});
    // A suggestion is put in so that the paths into /suggestions/0 have something to point at. Its
    // template id belongs to no stored template, which does not matter here because the accepted
    // save further down takes it too.
    d["suggestions"] = json::array({{{"template_id", "t1"},
                                     {"template_key", "general_chase"},
                                     {"title", "General chase"},
                                     {"category", "chase_reminder"},
                                     {"reason", "Replies overdue"},
                                     {"priority", 60}}});
    // One text covers everything a save could touch: mode, notes and time of the meta row and the
    // number of rows in the tool store. Notes may be NULL, and COALESCE keeps that from making the
    // whole text NULL.
    const std::string written = "SELECT (SELECT mode || '/' || COALESCE(notes, '-') || '/' || updated_at FROM "
                                "lng_matter_meta WHERE matter_id = 'm1') || '/' || (SELECT COUNT(*) FROM "
                                "matter_tool_data WHERE tool_id = 'letters-notices')";
    const std::string before = text(written);
    const std::string lead = "invalid args `detail` for command `lng_save_detail`: ";
    // Returns a copy of the detail with one value set, or with one member removed when the value
    // is the marker defined below. Each copy also carries new notes, so that a save which wrote
    // the meta row before reading the rest would show up in the stored text.
    const auto with = [&](const json::json_pointer& at, const json& value) {
        json sent = d;
        sent["meta"]["notes"] = "Not to be kept";
        // A JSON pointer names the member itself, so removing it needs the object around it: for
        // /meta/mode the parent is /meta and the last part is the key.
        if (value.is_discarded()) sent.at(at.parent_pointer()).erase(at.back());
        else sent[at] = value;
        return sent;
    };
    // A discarded value cannot come from a valid document, which makes it a marker that no real
    // test value can be confused with; null would not do, since null is itself a value a member
    // can be sent with.
    const json gone(json::value_t::discarded);
    // The cases go from members of the detail to those of its meta and its suggestions. 2147483648
    // is one more than a signed 32-bit number can hold, 2.5 is a number but no integer, and "Full"
    // and "Chase_reminder" differ from a known name only in a capital letter.
    const struct {
        const char* at;
        json value;
        const char* why;
    } refused[] = {
        {"/updated_at", gone, "missing field `updated_at`"},
        {"/recent_letters", gone, "missing field `recent_letters`"},
        {"/meta/catalog_version", gone, "missing field `catalog_version`"},
        {"/meta/mode", "Full", "unknown variant `Full`"},
        {"/meta/mode", gone, "missing field `mode`"},
        {"/created_at", "3 March 2026", "input contains invalid characters"},
        {"/schema_version", 2147483648LL, "invalid value"},
        {"/suggestions/0/priority", gone, "missing field `priority`"},
        {"/suggestions/0/priority", 2.5, "invalid type: floating point `2.5`, expected i32"},
        {"/suggestions/0/category", "Chase_reminder", "unknown variant `Chase_reminder`"},
        {"/suggestions/0", 7, "invalid type: integer `7`, expected struct LetterSuggestion"},
        {"/suggestions", "none", "invalid type: string \"none\", expected a sequence"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.at);
        const std::string error = fail("lng_save_detail", {{"detail", with(json::json_pointer(r.at), r.value)}});
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the error begins with the shared lead, which names the argument and the command.
        EXPECT_EQ(error.rfind(lead, 0), 0u) << error;
        EXPECT_NE(error.find(r.why), std::string::npos) << error;
        // The stored text is compared after each case, not once at the end, so that a write is
        // reported under the case that caused it.
        EXPECT_EQ(text(written), before) << "nothing written";
    }
    // Here everything that may be absent is absent and two unknown members are added, one at the
    // top and one inside a suggestion. The save accepts it; the missing notes are answered as
    // null, and the unknown member does not come back.
    json lean = with(json::json_pointer("/meta/last_generated_at"), gone);
    lean["meta"].erase("notes");
    lean["page"] = 4;
    lean["suggestions"][0]["shown"] = {{"at", "2026-03-01"}};
    const json saved = ok("lng_save_detail", {{"detail", lean}});
    EXPECT_NULL_MEMBER(saved["meta"], "notes");
    EXPECT_NULL_MEMBER(saved["meta"], "last_generated_at");
    EXPECT_FALSE(saved.contains("page"));
}

// A letter sent back inside a detail is read by its own rules: every key
// but the five optional ones is required, a flag is a boolean, a version fits
// 32 bits, a category is one of the nine, the array form holds exactly its 18
// values; a refusal names the fault and writes nothing. A letter that reads
// changes no stored letter, whatever it holds.
TEST_F(LngLibrary, ALetterSentBackInADetailIsReadByItsOwnRules) {
    // A generated letter is the pattern for all cases, and the detail around it stays the same, so
    // each case differs in the letter alone.
    const json letter = generate("general_chase");
    const json d = ok("lng_get_detail", {{"matterId", "m1"}});
    ASSERT_EQ(d["recent_letters"].size(), 1u);
    // Number, titles, versions, flags and creation times of the stored letters in one text. These
    // are the members that the accepted cases below alter, so a save that wrote a letter back
    // would change it.
    const std::string letters =
        "SELECT COUNT(*) || '/' || group_concat(title || '/' || template_version || '/' || signature_placeholder || "
        "'/' || created_at) FROM lng_generated_letters";
    // The tool store may have no row for the matter before the first accepted save. The inner
    // query then gives NULL, which is turned into a dash so that the comparison works in that
    // state too.
    const std::string detail_row = "SELECT COALESCE((SELECT data_json FROM matter_tool_data WHERE matter_id = 'm1' "
                                   "AND tool_id = 'letters-notices'), '-')";
    const std::string stored_letters = text(letters);
    const json gone(json::value_t::discarded);
    const auto sent_with = [&](const json& one) {
        json sent = d;
        sent["recent_letters"] = json::array({one});
        return sent;
    };
    // Makes a copy of the letter with some members changed; the discarded marker removes a member
    // where any other value replaces it.
    const auto changed = [&](std::initializer_list<std::pair<const char*, json>> edits) {
        json one = letter;
        for (const auto& [key, value] : edits) {
            if (value.is_discarded()) one.erase(key);
            else one[key] = value;
        }
        return one;
    };
    // Builds the array form with n values. The answer is parsed into an ordered document because
    // the array goes by position and must follow the order in which the members are written; the
    // ordinary type sorts them by name. It is then cut from the end or filled with nulls, so 17
    // lacks the last value and 19 has one too many.
    const auto as_array = [&](std::size_t n) {
        const auto ordered = nlohmann::ordered_json::parse(call("lng_get_generated_letter", {{"letterId", letter["id"]}}).json);
        json a = json::array();
        for (const auto& [k, v] : ordered.items()) a.push_back(json::parse(v.dump()));
        while (a.size() > n) a.erase(a.size() - 1);
        while (a.size() < n) a.push_back(nullptr);
        return a;
    };
    const std::string lead = "invalid args `detail` for command `lng_save_detail`: ";
    // The limit is tested from both sides: 2147483647 is the largest signed 32-bit number and
    // reads, the next one does not. Likewise the flag is accepted as true and refused as 1. The
    // accepted cases include a creation time with another offset, and the check on the stored
    // letters shows that even this is not written back.
    const struct {
        const char* name;
        json letter;
        const char* why;  // null: it reads
    } cases[] = {
        {"flag as 1", changed({{"signature_placeholder", 1}}), "invalid type: integer `1`, expected a boolean"},
        {"flag as true", changed({{"signature_placeholder", true}}), nullptr},
        {"version past 32 bits", changed({{"template_version", 2147483648LL}}), "invalid value: integer `2147483648`"},
        {"version at 32 bits", changed({{"template_version", 2147483647LL}}), nullptr},
        {"version with a fraction", changed({{"template_version", 1.5}}), "invalid type: floating point `1.5`"},
        {"no merged text", changed({{"merged_text", gone}}), "missing field `merged_text`"},
        {"a null title", changed({{"title", nullptr}}), "invalid type: null, expected a string"},
        {"a category outside the nine", changed({{"category", "probate"}}), "unknown variant `probate`"},
        {"a time that is none", changed({{"created_at", "yesterday"}}), "input contains invalid characters"},
        {"no draft or reviewer", changed({{"draft_html", gone}, {"reviewed_by_profile_id", gone}}), nullptr},
        {"an extra key and another offset",
         changed({{"matter_title", "Sale"}, {"created_at", "2024-03-01T10:00:00+01:00"}}), nullptr},
        {"17 values", as_array(17), "invalid length 17, expected struct GeneratedLetter with 18 elements"},
        {"18 values", as_array(18), nullptr},
        {"19 values", as_array(19), "invalid length 19, expected fewer elements in array"},
        {"a number", json(5), "invalid type: integer `5`, expected struct GeneratedLetter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Accepted cases write the summary row in the tool store, so for a refusal the row is read
        // again just before the attempt and not once for the whole table.
        if (c.why) {
            const std::string detail_before = text(detail_row);
            const std::string error = fail("lng_save_detail", {{"detail", sent_with(c.letter)}});
            EXPECT_EQ(error.rfind(lead, 0), 0u) << error;
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
            EXPECT_EQ(text(detail_row), detail_before) << "nothing written";
        } else {
            const json saved = ok("lng_save_detail", {{"detail", sent_with(c.letter)}});
            // The answer has the letter as it was generated, not as it was sent, because the
            // letters of a detail are read from their table again.
            EXPECT_EQ(saved["recent_letters"], json::array({letter}));
        }
        EXPECT_EQ(text(letters), stored_letters);
    }

    // A letter without a draft, files, hash, actor or reviewer still writes
    // every key, each of those as null.
    exec("UPDATE lng_generated_letters SET output_docx_path = NULL, output_pdf_path = NULL, field_snapshot_hash = NULL");
    // The raw answer is parsed in its written order, so that the names of the null members can be
    // compared as a list, in the order of the letter's members.
    const auto bare = nlohmann::ordered_json::parse(call("lng_get_generated_letter", {{"letterId", letter["id"]}}).json);
    std::vector<std::string> keys;
    for (const auto& [key, value] : bare.items())
        if (value.is_null()) keys.push_back(key);
    // A null member is still written. Eighteen is also the number of values the array form above
    // requires, so the two forms have the same members.
    EXPECT_EQ(bare.size(), 18u);
    EXPECT_EQ(keys, (std::vector<std::string>{"draft_html", "output_docx_path", "output_pdf_path", "field_snapshot_hash",
                                              "actor_profile_id", "reviewed_by_profile_id"}));
}

// A matter never made or in the bin has no letters detail: both commands
// answer it not found and make no meta row for it. A meta row's times read
// as times whatever they hold (one that does not read is now, one with an
// offset is its UTC time), and a row marked deleted is read as it stands.
TEST_F(LngLibrary, OnlyALiveMattersDetailIsAnsweredAndItsRowsTimesReadByTheirRules) {
    // The matter is complete but has a deletion time, which is what being in the bin amounts to
    // here.
    exec("INSERT INTO matters (id, title, primary_tool_id, matter_type, stage, created_at, updated_at, deleted_at) "
         "VALUES ('binned', 'Binned', 'letters-notices', 'residential_sale', 'instruction', '2025-01-01T00:00:00Z', "
         "'2025-01-01T00:00:00Z', '2025-02-01T00:00:00Z')");
    // Both commands can make a meta row on a matter's first read, so each is tried with a matter
    // that was never there and with the binned one.
    for (const std::string command : {"lng_get_detail", "lng_load_sample_data"})
        for (const std::string id : {"never-made", "binned"}) {
            SCOPED_TRACE(command + " " + id);
            EXPECT_EQ(fail(command, {{"matterId", id}}), "Not found: Matter not found: " + id);
            EXPECT_EQ(count("SELECT COUNT(*) FROM lng_matter_meta WHERE matter_id = '" + id + "'"), 0);
        }

    // The row must exist before it can be given its unusual values.
    ok("lng_get_detail", {{"matterId", "m1"}});
    // Three rules in one row: a creation time that is no time, an update time with an offset, and
    // a deletion mark on the meta row while its matter is live.
    exec("UPDATE lng_matter_meta SET notes = 'Kept', created_at = 'not a time', updated_at = "
         "'2024-03-01T10:00:00+01:00', deleted_at = '2025-01-01T00:00:00Z' WHERE matter_id = 'm1'");
    // The unreadable time is answered as the time of the read, which cannot be known exactly, so
    // the clock is taken before and after and the answer must lie between. All three are cut to
    // whole seconds to be comparable as texts.
    const std::string before = tb::db::now_rfc3339();
    const json d = ok("lng_get_detail", {{"matterId", "m1"}});
    const std::string after = tb::db::now_rfc3339();
    EXPECT_EQ(d["meta"]["notes"], "Kept");
    // Ten o'clock at an offset of one hour is nine o'clock in UTC, and it is written with a Z.
    EXPECT_EQ(d["updated_at"], "2024-03-01T09:00:00Z");
    const std::string created = std::string(d["created_at"]).substr(0, 19);
    EXPECT_TRUE(created >= before.substr(0, 19) && created <= after.substr(0, 19)) << created;
    // The row marked deleted was used and not passed over for a new one; the kept notes say the
    // same.
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_matter_meta WHERE matter_id = 'm1'"), 1);
}

// Each command decodes its keys in its table's order and stops at the first
// that does not read: an optional text may be absent or null, a required one
// may not, a boolean is required beside an optional viewer, a placeholder
// map is an object, and the commands without arguments ignore what is sent.
TEST_F(LngLibrary, TheCommandTableDecodesItsArgumentsInOrder) {
    const std::string id = template_id("client_progress_update");
    struct Case {
        std::string command;
        json args;
        std::string error;  // "" when the command runs
    };
    const std::string lead = "invalid args `";
    // The toggle is sent a wrong profile and no template at all, and the error is about the
    // profile, so decoding stops at the first key. The placeholder map names a template that does
    // not exist, and the error is about the map: the arguments are all decoded before the database
    // is asked. A draft may be null in an ordinary preview and not in a once-off one, where the
    // draft is the whole letter.
    for (const auto& c : std::vector<Case>{
             {"lng_list_templates", json::object(), ""},
             {"lng_list_templates", {{"profileId", nullptr}}, ""},
             {"lng_preview_letter", {{"matterId", "m1"}, {"templateId", id}}, ""},
             {"lng_preview_letter", {{"matterId", "m1"}, {"templateId", id}, {"draftHtml", nullptr}}, ""},
             {"lng_preview_once_off", {{"matterId", "m1"}},
              "draftHtml` for command `lng_preview_once_off`: command lng_preview_once_off missing required key draftHtml"},
             {"lng_preview_once_off", {{"matterId", "m1"}, {"draftHtml", nullptr}},
              "draftHtml` for command `lng_preview_once_off`: invalid type: null, expected a string"},
             {"lng_search_archive", {{"filter", json::object()}, {"viewerProfileId", "profile-master"}},
              "viewerIsMaster` for command `lng_search_archive`: command lng_search_archive missing required key "
              "viewerIsMaster"},
             {"lng_toggle_favourite", {{"profileId", 7}},
              "profileId` for command `lng_toggle_favourite`: invalid type: integer `7`, expected a string"},
             {"lng_save_placeholder_map", {{"templateId", "no-such-template"}, {"map", json::array()}},
              "map` for command `lng_save_placeholder_map`: invalid type: sequence, expected a map"},
             {"lng_get_settings", {{"anything", 1}}, ""},
             {"lng_get_default_exports_path", {{"anything", 1}}, ""},
             {"lng_list_matter_type_defaults", {{"anything", 1}}, ""},
             {"lng_list_placeholder_catalog", {{"anything", 1}}, ""},
         }) {
        SCOPED_TRACE(c.command + " " + c.args.dump());
        if (c.error.empty()) ok(c.command, c.args);
        else EXPECT_EQ(fail(c.command, c.args), lead + c.error);
    }
    // The refused toggle wrote nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_template_favourites"), 0);
}

// A letter request that cannot be read is refused in the bridge's words,
// naming the letters' own record, before anything is made; a request
// leaving out only what may be left out makes its letter.
TEST_F(LngLibrary, ALetterRequestThatCannotBeReadMakesNothing) {
    // The template id is real, so that the refusals come from the form of the request and not from
    // a letter that cannot be found.
    const std::string id = template_id("file_closure");
    struct Case {
        std::string command;
        json input;
        std::string error;
    };
    // Each of the three records is tried in a form it does not have: a text or a number in place
    // of an object, an array with too few values, a null for a required text, a missing member,
    // and a single id where a list of ids belongs. The message names the record and, for an array,
    // the number of its elements.
    for (const auto& c : std::vector<Case>{
             {"lng_generate_letter", "m1", "invalid type: string \"m1\", expected struct GenerateLetterInput"},
             {"lng_generate_letter", json::array({"m1", id, "<p>x</p>"}),
              "invalid length 3, expected struct GenerateLetterInput with 4 elements"},
             {"lng_generate_letter", {{"matter_id", "m1"}, {"template_id", nullptr}},
              "invalid type: null, expected a string"},
             {"lng_generate_once_off", {{"matter_id", "m1"}, {"title", "Keys"}}, "missing field `draft_html`"},
             {"lng_generate_once_off", json::array({"m1", "Keys", "<p>x</p>"}),
              "invalid length 3, expected struct OnceOffInput with 4 elements"},
             {"lng_batch_generate", {{"matter_id", "m1"}, {"template_ids", id}},
              "invalid type: string \"" + id + "\", expected a sequence"},
             {"lng_batch_generate", 7, "invalid type: integer `7`, expected struct BatchGenerateInput"},
         }) {
        SCOPED_TRACE(c.command + " " + c.input.dump());
        EXPECT_EQ(fail(c.command, {{"input", c.input}}),
                  "invalid args `input` for command `" + c.command + "`: " + c.error);
    }
    EXPECT_EQ(fail("lng_search_archive", {{"filter", "m1"}, {"viewerIsMaster", true}}),
              "invalid args `filter` for command `lng_search_archive`: invalid type: string \"m1\", expected struct "
              "ArchiveFilter");
    // The three tables that a generation writes to are all still empty. Had a request been carried
    // out in part, its letter, its trail or its batch job would be here.
    for (const char* table : {"lng_generated_letters", "lng_audit_log", "lng_batch_jobs"})
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;

    // The draft and the acting profile are left out, which both kinds of request allow for the
    // profile and only this one for the draft. The count of 2 below covers the letter from a
    // template and the once-off one.
    const json letter = ok("lng_generate_letter", {{"input", {{"matter_id", "m1"}, {"template_id", id}}}});
    EXPECT_NULL_MEMBER(letter, "draft_html");
    EXPECT_EQ(ok("lng_generate_once_off", {{"input", {{"matter_id", "m1"}, {"title", "Keys"}, {"draft_html", "<p>x</p>"}}}})
                  ["title"],
              "Keys");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_generated_letters"), 2);
}

// The catalogue is one fixed list with groups of its own, where the matter's
// listing groups a key by its name: the address is the property's there and
// the firm's here, the outstanding replies the requisitions' there and other
// here; the listing holds the matter's keys only, each from the matter.
TEST_F(LngLibrary, TheCatalogueKeepsItsOwnGroupsAndTheListingTheMattersKeys) {
    const json cat = ok("lng_list_placeholder_catalog");
    ASSERT_EQ(cat.size(), 37u);
    // The rows are checked at their positions, from the first at 0 to the last at 36, so the order
    // of the catalogue is tested along with its contents.
    const struct {
        std::size_t at;
        const char *key, *label, *group, *source;
    } rows[] = {
        {0, "firm_name", "Firm name", "Firm & branding", "Firm settings"},
        {5, "property_county", "Property county", "Property", "Derived from property address"},
        {11, "date_short", "Date (short)", "Firm & branding", "Today's date (YYYY-MM-DD)"},
        {18, "property_address", "Property address", "Property", "Case Hub / Contract for Sale"},
        {31, "outstanding_replies", "Outstanding replies", "Requisitions", "Requisitions on title"},
        {36, "outstanding_searches", "Outstanding searches", "Other", "Searches & due diligence"},
    };
    // The whole entry is compared, including the empty value: the catalogue describes fields and
    // has no matter to take values from.
    for (const auto& r : rows)
        EXPECT_EQ(cat[r.at], json({{"key", r.key}, {"label", r.label}, {"value", ""}, {"source", r.source},
                                   {"group", r.group}}))
            << r.key;
    // Asking again gives the same entries in the same order.
    EXPECT_EQ(ok("lng_list_placeholder_catalog"), cat);

    const json listed = ok("lng_list_available_fields", {{"matterId", "m1"}});
    const json context = ok("lng_get_matter_fields", {{"matterId", "m1"}});
    // The equal sizes and the lookup of each listed key below together show that the listing and
    // the matter's fields have the same keys. The lookup by at throws on a missing key, so a key
    // known only to the listing cannot pass.
    ASSERT_EQ(listed.size(), context.size());
    std::map<std::string, std::string> group;
    for (const auto& f : listed) {
        EXPECT_EQ(f["source"], "matter") << f.dump();
        EXPECT_EQ(f["value"], context.at(f["key"].get<std::string>())) << f.dump();
        // The groups are kept by key for the comparisons below, in which outstanding_replies is
        // "Other" although the catalogue has it under "Requisitions".
        group[f["key"]] = f["group"];
    }
    // A key without a source on the matter is left out of the listing altogether and does not
    // appear with an empty value. Asking with count matters, as the index operator of a map would
    // add the key.
    EXPECT_EQ(group.count("seller_names"), 0u);  // no contract for sale on this matter
    EXPECT_EQ(group["matter_title"], "Matter");
    EXPECT_EQ(group["outstanding_replies"], "Other");
    EXPECT_EQ(group["address_line1"], "Firm & branding");
}

// The settings row read as stored: only "full" is the full mode, a time that
// does not read is the current one, and saves stamp their own time and leave
// the row's sync version alone.
TEST_F(LngLibrary, StoredSettingsReadLenientlyAndASaveStampsItsOwnTime) {
    // The values are put into the row by SQL, because they include texts that a save is not
    // expected to send.
    const struct {
        const char* stored;
        const char* mode;
    } modes[] = {{"full", "full"}, {"FULL", "quick"}, {"", "quick"}, {"Full ", "quick"}, {"quick", "quick"}};
    for (const auto& m : modes) {
        exec("UPDATE lng_settings SET default_mode = ?1 WHERE id = 'default'", std::string(m.stored));
        EXPECT_EQ(ok("lng_get_settings")["default_mode"], m.mode) << m.stored;
    }
    // Taken before the row is damaged, so that it is a lower bound for the time of the read that
    // replaces the unreadable one, and for the saves that follow.
    const std::string before = tb::db::now_rfc3339();
    exec("UPDATE lng_settings SET updated_at = 'not a time' WHERE id = 'default'");
    auto s = ok("lng_get_settings");
    EXPECT_GE(s["updated_at"].get<std::string>(), before.substr(0, 19));
    // The time sent is far in the past and must not be the one answered. The permissions are not
    // valid JSON and come back unchanged, so the save keeps them as a text and does not parse
    // them.
    s["updated_at"] = "2020-01-01T00:00:00Z";
    s["permissions_json"] = "{not json";
    // Three saves and not one, so that a sync version raised by each save would be seen clearly in
    // the check after the loop.
    for (int i = 0; i < 3; ++i) {
        auto saved = ok("lng_save_settings", {{"settings", s}});
        EXPECT_GE(saved["updated_at"].get<std::string>(), before.substr(0, 19));
        EXPECT_EQ(saved["permissions_json"], "{not json");
    }
    EXPECT_EQ(text("SELECT sync_version FROM lng_settings WHERE id = 'default'"), "1");
    // The export folder is stored as it was sent, blanks too; left out, none.
    for (const json& folder : {json(""), json("   "), json(nullptr)}) {
        s["default_exports_path"] = folder;
        EXPECT_EQ(ok("lng_save_settings", {{"settings", s}})["default_exports_path"], folder) << folder.dump();
        // The SQL function quote writes NULL as a bare word and a text in quotes, so an empty
        // folder and no folder stay different here, where a plain read could show both as nothing.
        EXPECT_EQ(text("SELECT quote(default_exports_path) FROM lng_settings"),
                  folder.is_null() ? "NULL" : "'" + folder.get<std::string>() + "'");
    }
    s.erase("default_exports_path");
    EXPECT_NULL_MEMBER(ok("lng_save_settings", {{"settings", s}}), "default_exports_path");
}

// A settings row gone from under the running program: reads say so, and the
// next save makes it again, as the first start did, with what was sent.
TEST_F(LngLibrary, ASaveMakesAMissingSettingsRowAgain) {
    // The settings are read while the row still exists, to have a complete object to send after it
    // is gone.
    json s = ok("lng_get_settings");
    exec("DELETE FROM lng_settings");
    // A read does not repair the missing row; it passes on the error of the database, in its
    // words.
    EXPECT_EQ(fail("lng_get_settings"), "Database error: Query returned no rows");
    s["disclaimer_text"] = "Drafts only.";
    s["auto_attach_to_new_matters"] = false;
    const json saved = ok("lng_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["disclaimer_text"], "Drafts only.");
    EXPECT_EQ(saved["auto_attach_to_new_matters"], false);
    // The read after the save must equal its answer in every member, the time included, so what
    // was answered is what was stored.
    EXPECT_EQ(ok("lng_get_settings"), saved);
    // One row under the usual id and the sync version 1, the number that the settings row of a
    // first start has as well.
    EXPECT_EQ(text("SELECT COUNT(*) || ' ' || sync_version FROM lng_settings WHERE id = 'default'"), "1 1");
}

// The tables' own rules, met by statements no letters command makes: one
// live system letter per key, a template removed for real taking its
// versions, defaults and favourites but refused while a letter names it, a
// matter removed for real taking its letters' rows and leaving its trail;
// and a stored category outside the nine read as general practice.
TEST_F(LngLibrary, TheTablesKeepTheirKeysAndWhatGoesWithARowRemovedForReal) {
    // The rows for the later statements are made through the commands: letters that name the
    // built-in template, and a firm copy that has a version, a default and a favourite but no
    // letter.
    const std::string system = template_id("general_chase");
    ok("lng_generate_letter", {{"input", {{"matter_id", "m1"}, {"template_id", system}, {"draft_html", nullptr},
                                          {"actor_profile_id", nullptr}}}});
    ok("lng_batch_generate", {{"input", {{"matter_id", "m1"}, {"template_ids", json::array({system})},
                                         {"actor_profile_id", nullptr}}}});
    json copy = ok("lng_get_template", {{"templateId", system}});
    // With an empty id and without the system flag the copy becomes a second letter under the same
    // key, which only a firm letter may be.
    copy["id"] = "";
    copy["is_system"] = false;
    const std::string firm = ok("lng_upsert_template", {{"template", copy}})["id"];
    ok("lng_save_template_version", {{"templateId", firm}, {"label", "first"}});
    ok("lng_set_matter_type_default", {{"matterType", "residentialsale"}, {"category", "chase_reminder"}, {"templateId", firm}});
    ok("lng_toggle_favourite", {{"profileId", "p1"}, {"templateId", firm}});

    const std::string times = "'2026-01-05T10:00:00Z', '2026-01-05T10:00:00Z'";
    // The first three statements differ only in the system flag and the deletion mark, which shows
    // that the unique key covers system letters that are live and no others. The system template
    // is still named by the letters made above and is refused by a NOT NULL rule. The queries in
    // the last two cases add up what is left in the tables that depend on the removed row.
    const TableRule cases[] = {
        {"a second live system letter of a key",
         "INSERT INTO lng_templates (id, template_key, is_system, created_at, updated_at) VALUES ('s2', 'general_chase', 1, " + times + ")",
         "UNIQUE", ""},
        {"a firm letter of that key",
         "INSERT INTO lng_templates (id, template_key, is_system, created_at, updated_at) VALUES ('f2', 'general_chase', 0, " + times + ")",
         "", ""},
        {"a deleted system letter of that key",
         "INSERT INTO lng_templates (id, template_key, is_system, created_at, updated_at, deleted_at) VALUES ('d2', 'general_chase', 1, " + times + ", '2026-01-06T00:00:00Z')",
         "", ""},
        {"a template a letter still names", "DELETE FROM lng_templates WHERE id = '" + system + "'", "NOT NULL", ""},
        {"a template no letter names", "DELETE FROM lng_templates WHERE id = '" + firm + "'", "",
         "SELECT (SELECT COUNT(*) FROM lng_template_versions WHERE template_id = '" + firm + "') + "
         "(SELECT COUNT(*) FROM lng_matter_type_defaults WHERE template_id = '" + firm + "') + "
         "(SELECT COUNT(*) FROM lng_template_favourites WHERE template_id = '" + firm + "')"},
        {"a matter", "DELETE FROM matters WHERE id = 'm1'", "",
         "SELECT (SELECT COUNT(*) FROM lng_matter_meta) + (SELECT COUNT(*) FROM lng_generated_letters) + "
         "(SELECT COUNT(*) FROM lng_batch_jobs) + (SELECT COUNT(*) FROM lng_audit_log WHERE matter_id IS NOT NULL)"},
    };
    // The version must be there before the statements run, since a count of none afterwards would
    // prove nothing if there had been none to begin with.
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_template_versions WHERE template_id = '" + firm + "'"), 1);
    expect_table_rules(cases);
    // The trail's rows lose their matter and stay, so what was done can still be read after the
    // matter itself is gone.
    EXPECT_GE(count("SELECT COUNT(*) FROM lng_audit_log WHERE matter_id IS NULL"), 1) << "the trail outlives its matter";
}

// The tool's script run again over its own tables, with a row in each,
// leaves every table, index and row as it found them: a later start never
// replays it, but an installation whose record of it was lost must not break.
TEST_F(LngLibrary, TheScriptRunAgainOverItsTablesChangesNothing) {
    // The commands that follow put at least one row into each of the tool's tables, because a
    // script that emptied or rebuilt an empty table would go unnoticed.
    const std::string system = template_id("general_chase");
    generate("general_chase");
    ok("lng_batch_generate", {{"input", {{"matter_id", "m1"}, {"template_ids", json::array({system})},
                                         {"actor_profile_id", nullptr}}}});
    ok("lng_get_detail", {{"matterId", "m1"}});
    ok("lng_save_template_version", {{"templateId", system}, {"label", "first"}});
    ok("lng_set_matter_type_default", {{"matterType", "residentialsale"}, {"category", "chase_reminder"}, {"templateId", system}});
    ok("lng_toggle_favourite", {{"profileId", "p1"}, {"templateId", system}});
    // A firm copy is made and binned at once, so the templates include a deleted row. A script
    // that wrote its rows again, or cleared out deleted ones, would show here.
    json copy = ok("lng_get_template", {{"templateId", system}});
    copy["id"] = "";
    copy["is_system"] = false;
    ok("lng_delete_template", {{"templateId", ok("lng_upsert_template", {{"template", copy}})["id"]}});
    // The settings get values that differ from those of a new installation; a script that inserted
    // its first row over the existing one would put them back.
    exec("UPDATE lng_settings SET disclaimer_text = 'Ours', sync_version = 4");

    const std::vector<std::string> tables{"lng_settings", "lng_templates", "lng_template_versions",
                                          "lng_matter_type_defaults", "lng_template_favourites", "lng_matter_meta",
                                          "lng_generated_letters", "lng_batch_jobs", "lng_audit_log"};
    // Describes the tool's part of the database in one text: first the definitions of its tables
    // and indexes, then all rows of each table with all their columns.
    auto everything = [&] {
        // In a LIKE pattern an underscore stands for any one character, so it is escaped to match
        // only the tool's prefix. Indexes that SQLite makes by itself have no SQL text, and ifnull
        // keeps their lines from being lost as NULL.
        std::string all = text("SELECT group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), char(10)) FROM "
                               "(SELECT * FROM sqlite_master WHERE tbl_name LIKE 'lng\\_%' ESCAPE '\\' ORDER BY name)");
        for (const auto& table : tables) {
            // Builds the list of columns from the table itself, in the form quote(a) || ',' ||
            // quote(b), so a column added later is covered without a change here. The quoting also
            // keeps NULL apart from an empty text and a number apart from the same digits as text.
            const std::string columns =
                text("SELECT group_concat('quote(' || name || ')', ' || '','' || ') FROM pragma_table_info('" + table + "')");
            // Guards the purpose of the test: a table that is empty would make its part of the
            // comparison meaningless.
            EXPECT_GT(count("SELECT COUNT(*) FROM " + table), 0) << table << " should hold a row";
            // The rows are sorted by their own text, so a different storage order is not taken for
            // a change.
            all += "\n" + table + ":\n" +
                   text("SELECT group_concat(r, char(10)) FROM (SELECT " + columns + " AS r FROM " + table + " ORDER BY r)");
        }
        return all;
    };
    const std::string before = everything();
    // Removing the record is what makes the script run again; with the record in place the second
    // run would skip it and the test would pass without testing anything. The count after it shows
    // that the script ran and was recorded once.
    exec("DELETE FROM schema_migrations WHERE version = '017_letters_notices'");
    ASSERT_NO_FATAL_FAILURE(rerun_migrations());
    EXPECT_EQ(count("SELECT COUNT(*) FROM schema_migrations WHERE version = '017_letters_notices'"), 1);
    EXPECT_EQ(everything(), before);
}

// An unknown category is put into all three tables that have one, and each of the five commands
// that answer it must read it in the same way. The values are written by SQL. "Chase_Reminder"
// differs from a real category only in its capitals, so the reading does not ignore case.
TEST_F(LngLibrary, AStoredCategoryOutsideTheNineReadsAsGeneralPractice) {
    const std::string id = template_id("general_chase");
    const json letter = generate("general_chase");
    ok("lng_set_matter_type_default", {{"matterType", "residentialsale"}, {"category", "chase_reminder"}, {"templateId", id}});
    exec("UPDATE lng_generated_letters SET category = 'Chase_Reminder'");
    exec("UPDATE lng_matter_type_defaults SET category = 'misc'");
    exec("UPDATE lng_templates SET category = 'Chase_Reminder' WHERE id = ?1", id);
    EXPECT_EQ(ok("lng_get_template", {{"templateId", id}})["category"], "general_practice");
    const json listed = ok("lng_list_templates", {{"profileId", nullptr}});
    // The letter is looked up by its id, as its place in the list is not the subject here, and the
    // assertion guards the dereference that follows.
    const auto listed_chase = std::find_if(listed.begin(), listed.end(), [&](const json& t) { return t["id"] == id; });
    ASSERT_NE(listed_chase, listed.end());
    EXPECT_EQ((*listed_chase)["category"], "general_practice");
    EXPECT_EQ(ok("lng_list_generated", {{"matterId", "m1"}})[0]["category"], "general_practice");
    EXPECT_EQ(ok("lng_get_generated_letter", {{"letterId", letter["id"]}})["category"], "general_practice");
    EXPECT_EQ(ok("lng_list_matter_type_defaults")[0]["category"], "general_practice");
}

// A stored letter as its row holds it: any flag but 0 is a signature
// placeholder, a time with an offset is answered in UTC with the digits of
// its fraction, and a time that does not read is the time of the read.
TEST_F(LngLibrary, AStoredLetterRowIsAnsweredByItsColumnsRules) {
    const std::string id = generate("general_chase")["id"];
    // The flag is a 64-bit integer, as the column can hold any number and not only 0 and 1. A null
    // expected time stands for an answer that can only be compared with the clock.
    struct Case {
        std::int64_t flag;
        const char* created;
        const char* updated;
        bool signature;
        const char* created_answer;
        const char* updated_answer;  // null: the time of the read
    };
    // The digits of a fraction are kept as they are needed: three for .250, six for .000250 and
    // nine for .123456789, and none where there were none. Half past midnight on 1 March at an
    // offset of one hour falls on 29 February in UTC, as 2024 is a leap year, so the date is
    // converted along with the hour.
    const Case cases[] = {
        {2, "2024-03-01T10:00:00.250+01:00", "2024-03-01T10:00:00.000250Z", true, "2024-03-01T09:00:00.250Z",
         "2024-03-01T10:00:00.000250Z"},
        {-1, "2024-03-01T10:00:00.123456789Z", "2024-03-01T10:00:00Z", true, "2024-03-01T10:00:00.123456789Z",
         "2024-03-01T10:00:00Z"},
        {0, "2024-03-01T00:30:00+01:00", "not a time", false, "2024-02-29T23:30:00Z", nullptr},
    };
    // Reads the first 19 characters as a time and leaves a fraction or the Z aside. The result is
    // taken as UTC by timegm, where mktime would use the time zone of the machine. The check is an
    // expectation because an assertion that returns cannot be used in a function with a result.
    auto seconds = [](const std::string& t) {
        std::tm tm{};
        EXPECT_NE(strptime(t.c_str(), "%Y-%m-%dT%H:%M:%S", &tm), nullptr) << t;
        return timegm(&tm);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.created);
        exec("UPDATE lng_generated_letters SET signature_placeholder = ?1, created_at = ?2, updated_at = ?3 "
             "WHERE id = ?4",
             c.flag, c.created, c.updated, id);
        // Taken in whole seconds before the two reads; the parsed answers are in whole seconds as
        // well, so an answer within the same second still passes.
        const std::time_t before = std::time(nullptr);
        // The letter is read by its id and from the matter's list, and both must follow the same
        // rules for its columns.
        for (const json& g : {ok("lng_get_generated_letter", {{"letterId", id}}),
                              ok("lng_list_generated", {{"matterId", "m1"}}).at(0)}) {
            EXPECT_EQ(g["signature_placeholder"], c.signature);
            EXPECT_EQ(g["created_at"], c.created_answer);
            if (c.updated_answer) {
                EXPECT_EQ(g["updated_at"], c.updated_answer);
            } else {
                // The unreadable time must come back as a proper UTC time between the moment
                // before the reads and now.
                const std::string read = g["updated_at"];
                EXPECT_TRUE(read.ends_with("Z")) << read;
                EXPECT_GE(seconds(read), before) << read;
                EXPECT_LE(seconds(read), std::time(nullptr)) << read;
            }
        }
    }
}

// A text edit builds the map afresh from what it finds (a token twice is one
// entry, a token no field answers none), dropping a hand-saved map that a
// version save keeps; a firm Word file takes the text's place under the
// template's own id, whatever the upload was called, and a restore lets the
// text be edited again; versions come newest first.
TEST_F(LngLibrary, BodiesMapsWordFilesAndVersionsByTheirRules) {
    const std::string id = template_id("client_progress_update");
    // The versions of a template that does not exist are an empty list and not an error.
    EXPECT_EQ(ok("lng_list_template_versions", {{"templateId", "no-such-template"}}), json::array());
    // One token twice and one that names no field, in a single text, show both rules of the new
    // map.
    json edited = ok("lng_update_template_body",
                     {{"templateId", id}, {"body", "Dear {{client_name}}, {{client_name}} and {{no_field_here}}."}});
    // The fallback and the format of each entry are checked on the way, and what remains is the
    // plain relation from token, braces included, to field key.
    std::map<std::string, std::string> mapped;
    for (const auto& [token, m] : edited["placeholder_map"].items()) {
        EXPECT_EQ(m["fallback"], "") << token;
        EXPECT_EQ(m["format"], "plain") << token;
        mapped[token] = m["field_key"];
    }
    EXPECT_EQ(mapped, (std::map<std::string, std::string>{{"{{client_name}}", "client_name"}}));

    // The firm maps the unknown token by hand to a field of another name, an entry that detection
    // could not have made, so its presence or absence later tells which map is stored.
    const json hand = {{"{{no_field_here}}", {{"field_key", "matter_reference"}, {"fallback", "-"}, {"format", "plain"}}}};
    json kept = ok("lng_save_placeholder_map", {{"templateId", id}, {"map", hand}});
    EXPECT_EQ(kept["placeholder_map"], hand);
    EXPECT_EQ(kept["version_number"], edited["version_number"]) << "a map save is no new version";
    ok("lng_save_template_version", {{"templateId", id}, {"label", "mapped"}});
    EXPECT_EQ(ok("lng_get_template", {{"templateId", id}})["placeholder_map"], hand) << "a version save keeps the map";
    // Reads the labels in the order of the answer; it is used three times, to see which versions
    // exist after each stage.
    auto labels = [&] {
        std::vector<std::string> out;
        for (const auto& v : ok("lng_list_template_versions", {{"templateId", id}})) out.push_back(v["label"]);
        return out;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"mapped", "tollbrae_default"}));

    // The folder in which the Word files of templates are kept, below the data folder of the
    // installation.
    const fs::path folder = data / "templates" / "letters-notices";
    // Gives the same template a document with one line under the given file name. The name is
    // passed on its own, as the test is about its having no effect on where the file is stored.
    auto replace = [&](const std::string& line, const std::string& name) {
        return ok("lng_replace_template_docx", {{"templateId", id},
                                                {"fileName", name},
                                                {"contentBase64", tb::branding::base64_encode(docx_of({line}))}});
    };
    replace("Dear {{client_name}},", "first.docx");
    // The second name has a path step and a space in it. The stored path must still be the
    // template's id with the ending .docx inside the folder, which the check on file_path and the
    // listing of the folder both confirm.
    json second = replace("Our ref {{matter_reference}}", "../second name.docx");
    const auto& t = second["template"];
    EXPECT_EQ(t["source_type"], "uploaded_docx");
    EXPECT_EQ(t["body_template"], "");
    EXPECT_EQ(t["customisation_status"], "firm_docx");
    EXPECT_EQ(t["file_path"], (folder / (id + ".docx")).string());
    // Each replacement makes the map anew from the document, so the entry saved by hand is gone
    // and the token of the second document is mapped to its field.
    EXPECT_FALSE(t["placeholder_map"].contains("{{no_field_here}}")) << "a replacement drops the hand-saved map";
    EXPECT_EQ(t["placeholder_map"]["{{matter_reference}}"]["field_key"], "matter_reference");
    // Two documents were sent, and one file is left: the second took the place of the first
    // because both are stored under the same id.
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{id + ".docx"}) << "one file, the second document";
    // The one file there is has the contents of the second document, as its token is the one
    // found.
    EXPECT_EQ(ok("lng_detect_placeholders", {{"templateId", id}})[0]["raw_token"], "{{matter_reference}}");

    // The restore also removes the Word file from the folder, so no file stays behind that no row
    // names.
    ok("lng_restore_template_default", {{"templateId", id}});
    EXPECT_FALSE(fs::exists(folder / (id + ".docx")));
    // An edit of the text was refused while the letter had a Word file; after the restore the
    // source is the built-in kind again and the edit goes through.
    EXPECT_EQ(ok("lng_update_template_body", {{"templateId", id}, {"body", "Dear {{client_name}},"}})["source_type"],
              "builtin_text");
    // The letter was changed several more times, among them once from the restored default, but it
    // already has its default snapshot, and a second is not taken.
    EXPECT_EQ(labels(), (std::vector<std::string>{"mapped", "tollbrae_default"})) << "no further automatic snapshot";

    // An upload's category is one of the nine stored texts exactly, else
    // general practice; content that is no Base64 writes nothing.
    auto up = ok("lng_upload_docx_template", {{"fileName", "x.docx"},
                                              {"contentBase64", tb::branding::base64_encode(docx_of({"Dear Sir,"}))},
                                              {"title", "Firm letter"},
                                              {"category", "Chase_Reminder"}});
    EXPECT_EQ(up["template"]["category"], "general_practice");
    // The count is taken just before the refused upload, which has a valid category and title, so
    // that only its content can be the cause.
    const int before = count("SELECT COUNT(*) FROM lng_templates");
    const std::string refused = fail("lng_upload_docx_template", {{"fileName", "x.docx"},
                                                                  {"contentBase64", "not base64!"},
                                                                  {"title", "Firm letter"},
                                                                  {"category", "chase_reminder"}});
    EXPECT_TRUE(refused.starts_with("Validation error: Invalid base64: ")) << refused;
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_templates"), before);
}

// A default is kept per (matter type, category): the pair's text compared
// exactly, a category outside the nine taken as general practice, and a
// default whose template was deleted still listed.
TEST_F(LngLibrary, MatterTypeDefaultsArePairsOfExactTexts) {
    // A firm letter is needed beside the built-in one because it can be deleted, which a built-in
    // letter cannot.
    json firm = ok("lng_get_template", {{"templateId", template_id("general_chase")}});
    firm["id"] = "";
    firm["template_key"] = "firm_chase";
    firm["is_system"] = false;
    const std::string own = ok("lng_upsert_template", {{"template", firm}})["id"];
    const std::string chase = template_id("general_chase");
    struct Set {
        std::string matter_type, category, template_id;
    };
    // Six settings give five defaults. "Probate" and "probate" are two matter types. The last
    // setting has a category that is not one of the nine and is kept as general_practice, so it
    // replaces the one before it and changes its letter from chase to own.
    for (const Set& s : std::vector<Set>{{"probate", "chase_reminder", chase},
                                         {"probate", "client_updates", chase},
                                         {"commercial", "chase_reminder", chase},
                                         {"Probate", "chase_reminder", own},
                                         {"probate", "general_practice", chase},
                                         {"probate", "Chase_Reminder", own}}) {
        json answer = ok("lng_set_matter_type_default",
                         {{"matterType", s.matter_type}, {"category", s.category}, {"templateId", s.template_id}});
        EXPECT_EQ(answer["matter_type"], s.matter_type);
        EXPECT_EQ(answer["template_id"], s.template_id);
    }
    // The firm letter is deleted while two defaults name it. Both are expected in the list below,
    // since a delete only marks the row and the defaults are not cleared.
    EXPECT_TRUE(ok("lng_delete_template", {{"templateId", own}}).is_null());
    std::vector<std::string> listed;
    for (const auto& d : ok("lng_list_matter_type_defaults"))
        listed.push_back(d["matter_type"].get<std::string>() + "/" + d["category"].get<std::string>() + "/" +
                         (d["template_id"] == own ? "own" : "chase"));
    // The list is sorted here because its order is not what is tested; by bytes the capital
    // "Probate" comes before "commercial" and "probate".
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Probate/chase_reminder/own", "commercial/chase_reminder/chase",
                                                "probate/chase_reminder/chase", "probate/client_updates/chase",
                                                "probate/general_practice/own"}));
}

// What a write leaves as it was: a delete touches only its bin mark; a save
// of a binned template, a second built-in of one key and a favourite of no
// template are each refused with nothing written; a restore takes the
// catalogue's words and kinds and keeps the row's place, use and parent; a
// snapshot the firm saved as the default stands in for the automatic one;
// a binned template's versions still list.
TEST_F(LngLibrary, EachWriteLeavesWhatItsRulesKeep) {
    // A firm letter is made for the part about deletion, as a built-in one cannot be deleted, and
    // the version saved for it is read again after it is in the bin.
    json firm = ok("lng_get_template", {{"templateId", template_id("general_chase")}});
    firm["id"] = "";
    firm["template_key"] = "firm_chase";
    firm["is_system"] = false;
    const json made = ok("lng_upsert_template", {{"template", firm}});
    const std::string own = made["id"];
    ok("lng_save_template_version", {{"templateId", own}, {"label", "before the bin"}});
    // The update time is set to a fixed day in the past, so a delete that stamped the row would
    // show a different one.
    exec("UPDATE lng_templates SET updated_at = '2025-03-03T00:00:00Z' WHERE id = '" + own + "'");
    // Gives the members a delete or a refused save might alter as one text, with "live" in place
    // of a missing deletion time.
    auto row = [&](const std::string& id) {
        return text("SELECT template_key || '/' || title || '/' || body_template || '/' || updated_at || '/' || "
                    "sync_version || '/' || version_number || '/' || IFNULL(deleted_at, 'live') FROM lng_templates "
                    "WHERE id = '" + id + "'");
    };
    ok("lng_delete_template", {{"templateId", own}});
    const std::string binned = row(own);
    // The old update time followed by the sync version 1 shows that neither moved. The second
    // check shows that the row was indeed marked as deleted.
    EXPECT_NE(binned.find("/2025-03-03T00:00:00Z/1/"), std::string::npos) << binned;
    EXPECT_EQ(binned.find("/live"), std::string::npos) << binned;

    // The save is sent with the id of the binned letter and a new title. It neither changes the
    // row nor brings it back, and it does not make a new one under that id.
    json again = made;
    again["title"] = "Rewritten in the bin";
    EXPECT_EQ(fail("lng_upsert_template", {{"template", again}}), "Not found: Template not found");
    EXPECT_EQ(row(own), binned);
    EXPECT_EQ(ok("lng_toggle_favourite", {{"profileId", "p1"}, {"templateId", own}}), true)
        << "a binned template is still a row";
    EXPECT_EQ(ok("lng_list_template_versions", {{"templateId", own}}).size(), 1u);

    const std::string chase = template_id("general_chase");
    // The copy keeps the system flag and the key and has an empty id, so it would become a second
    // built-in letter under one key. The store refuses it with a sentence of its own that names
    // the key.
    json twin = ok("lng_get_template", {{"templateId", chase}});
    twin["id"] = "";
    twin["title"] = "Second chase";
    const int templates_before = count("SELECT COUNT(*) FROM lng_templates");
    EXPECT_EQ(fail("lng_upsert_template", {{"template", twin}}),
              "Validation error: Template key \"general_chase\" is already used by another built-in template");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_templates"), templates_before);
    const int favourites_before = count("SELECT COUNT(*) FROM lng_template_favourites");
    EXPECT_EQ(fail("lng_toggle_favourite", {{"profileId", "p1"}, {"templateId", "no-such-template"}}),
              "Not found: Template not found");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_template_favourites"), favourites_before);

    // The catalogue's values are read from the row while it is still as seeded, and the restored
    // row is compared with them at the end.
    const std::string catalogue = text("SELECT category || '/' || title || '/' || matter_types_json || '/' || "
                                       "body_template FROM lng_templates WHERE id = '" + chase + "'");
    // Two groups of columns are changed. Category, title and matter types come from the catalogue
    // and must be put back; use, parent and position belong to the row and must survive the
    // restore.
    exec("UPDATE lng_templates SET category = 'client_updates', title = 'Our chase', matter_types_json = '[]', "
         "usage_count = 4, parent_template_id = 'p-1', sort_order = 42 WHERE id = '" + chase + "'");
    const std::string born = text("SELECT created_at FROM lng_templates WHERE id = '" + chase + "'");
    // The firm saves a version under the label that the automatic snapshot uses. The edit after it
    // would normally make that snapshot, but it finds the label taken, so the list still has one
    // version.
    ok("lng_save_template_version", {{"templateId", chase}, {"label", "tollbrae_default"}});
    // An empty text is a valid edit, and the furthest from the default that the restore has to
    // undo.
    ok("lng_update_template_body", {{"templateId", chase}, {"body", ""}});
    EXPECT_EQ(ok("lng_list_template_versions", {{"templateId", chase}}).size(), 1u)
        << "the firm's own default snapshot stands in for the automatic one";
    const json restored = ok("lng_restore_template_default", {{"templateId", chase}});
    EXPECT_EQ(restored["customisation_status"], "default");
    EXPECT_EQ(text("SELECT category || '/' || title || '/' || matter_types_json || '/' || body_template FROM "
                   "lng_templates WHERE id = '" + chase + "'"),
              catalogue);
    // The position is still 42 and not the catalogue's 10, and the creation time is the one read
    // before: a restore rewrites the row in place and does not make a new one.
    EXPECT_EQ(text("SELECT template_key || '/' || usage_count || '/' || parent_template_id || '/' || sort_order || "
                   "'/' || created_at || '/' || is_system FROM lng_templates WHERE id = '" + chase + "'"),
              "general_chase/4/p-1/42/" + born + "/1");
}

}  // namespace

// A fault that escapes while the database is held leaves its lock poisoned:
// every letters command, readers and writers alike, is then refused in plain
// words once its arguments have decoded (an uploaded file is looked at
// first, so a good one is sent), and writes nothing; only the placeholder
// catalogue, which needs no database, still answers.
TEST_F(LngLibrary, APoisonedLockRefusesEveryCommandButTheCatalogue) {
    // Everything the calls below need is read or made first, since no command that uses the
    // database answers once the lock is poisoned. The detail, the settings and the template are
    // complete objects from earlier answers, so they are certain to decode.
    const std::string tid = template_id("client_progress_update");
    const json letter = generate("file_closure");
    const std::string lid = letter["id"];
    const json detail = ok("lng_get_detail", {{"matterId", "m1"}});
    const json settings = ok("lng_get_settings");
    const json tmpl = ok("lng_get_template", {{"templateId", tid}});
    const std::string docx = tb::branding::base64_encode(docx_of({"Dear {{client_name}},"}));
    // One text for the state of all the tool's tables: ids, times, deletion marks and use of the
    // templates, the times of the settings and the matter rows, and the number of rows in each of
    // the others. It is read once before the fault and once after the restart.
    const std::string kept =
        "SELECT (SELECT group_concat(id || updated_at || ifnull(deleted_at, '') || usage_count) FROM lng_templates) || "
        "(SELECT group_concat(updated_at) FROM lng_settings) || (SELECT group_concat(updated_at) FROM lng_matter_meta) "
        "|| '/' || (SELECT COUNT(*) FROM lng_generated_letters) || '/' || (SELECT COUNT(*) FROM lng_audit_log) || '/' "
        "|| (SELECT COUNT(*) FROM lng_template_versions) || '/' || (SELECT COUNT(*) FROM lng_template_favourites) || "
        "'/' || (SELECT COUNT(*) FROM lng_matter_type_defaults) || '/' || (SELECT COUNT(*) FROM lng_batch_jobs)";
    const std::string before = text(kept);

    poison_writer();

    // Each command gets arguments that decode, because a decoding error would come first and hide
    // the refusal under test. A command added to the letters tool belongs in this table unless it
    // works without the database.
    const std::pair<const char*, json> refused[] = {
        {"lng_get_detail", {{"matterId", "m1"}}},
        {"lng_save_detail", {{"detail", detail}}},
        {"lng_load_sample_data", {{"matterId", "m1"}}},
        {"lng_get_settings", json::object()},
        {"lng_save_settings", {{"settings", settings}}},
        {"lng_get_default_exports_path", json::object()},
        {"lng_list_templates", {{"profileId", nullptr}}},
        {"lng_get_template", {{"templateId", tid}}},
        {"lng_upsert_template", {{"template", tmpl}}},
        {"lng_delete_template", {{"templateId", tid}}},
        {"lng_toggle_favourite", {{"profileId", "profile-master"}, {"templateId", tid}}},
        {"lng_restore_template_default", {{"templateId", tid}}},
        {"lng_update_template_body", {{"templateId", tid}, {"body", "Dear {{client_name}},"}}},
        {"lng_upload_docx_template",
         {{"fileName", "a.docx"}, {"contentBase64", docx}, {"title", "Ours"}, {"category", "general"}}},
        {"lng_replace_template_docx", {{"templateId", tid}, {"fileName", "a.docx"}, {"contentBase64", docx}}},
        {"lng_detect_placeholders", {{"templateId", tid}}},
        {"lng_save_placeholder_map", {{"templateId", tid}, {"map", json::object()}}},
        {"lng_save_template_version", {{"templateId", tid}, {"label", "first"}}},
        {"lng_list_template_versions", {{"templateId", tid}}},
        {"lng_set_matter_type_default",
         {{"matterType", "residential_sale"}, {"category", "client_updates"}, {"templateId", tid}}},
        {"lng_list_matter_type_defaults", json::object()},
        {"lng_get_matter_fields", {{"matterId", "m1"}}},
        {"lng_list_available_fields", {{"matterId", "m1"}}},
        {"lng_preview_letter", {{"matterId", "m1"}, {"templateId", tid}, {"draftHtml", nullptr}}},
        {"lng_generate_letter",
         {{"input", {{"matter_id", "m1"}, {"template_id", tid}, {"draft_html", nullptr}, {"actor_profile_id", nullptr}}}}},
        {"lng_preview_once_off", {{"matterId", "m1"}, {"draftHtml", "<p>x</p>"}}},
        {"lng_generate_once_off",
         {{"input", {{"matter_id", "m1"}, {"title", "Keys"}, {"draft_html", "<p>x</p>"}, {"actor_profile_id", nullptr}}}}},
        {"lng_batch_generate", {{"input", {{"matter_id", "m1"}, {"template_ids", json::array({tid})}}}}},
        {"lng_get_preview_html", {{"matterId", "m1"}, {"templateId", tid}}},
        {"lng_list_generated", {{"matterId", "m1"}}},
        {"lng_get_generated_letter", {{"letterId", lid}}},
        {"lng_search_archive", {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"lng_list_audit_log", {{"matterId", "m1"}}},
        {"lng_export_letter_file", {{"letterId", lid}, {"format", "docx"}, {"outputPath", nullptr}}},
        {"lng_export_bundle", {{"matterId", "m1"}}},
        {"lng_suggest_letters", {{"matterId", "m1"}}},
    };
    // All of them must give the same sentence, whether they read or write, so no command goes on
    // working with a database that was left in the middle of a change.
    for (const auto& [name, args] : refused) EXPECT_EQ(fail(name, args), "Database lock poisoned") << name;
    EXPECT_EQ(ok("lng_list_placeholder_catalog").size(), 37u);

    // The state with the poisoned lock is released before the same data folder is opened again;
    // the check that follows then reads through a lock that works. The start adds nothing to the
    // library, so a difference could only come from one of the refused commands.
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(data));
    EXPECT_EQ(text(kept), before) << "nothing was written once poisoned";
}
