// The drafting checks as both drafting tools answer them: one table of cases
// sent through the will drafter's and the separation tool's commands alike,
// which share the engine; the names in their reading errors are each tool's own.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "will_drafter/wd_fixture.hpp"

namespace tbtest {
namespace {

// A case is written once and run for each tool by putting an entry of kPrefixes before the rest of
// the command's name; the prefix streamed after a check tells which tool failed it. The fixture's
// helpers split by outcome: ok hands back the answer as JSON and is for calls meant to succeed,
// fail hands back the text of a refusal, and call gives the raw answer where its exact spelling is
// what counts. Its exec, text and count reach the tables of both tools.
class DraftingChecksBothTools : public WdFixture {
protected:
    // A new record: the will matter's fresh draft has the shape both tools read.
    json fresh() { return detail(); }
};

// The prefix starts table names as well as commands: "fls" gives fls_recompute_warnings and
// fls_audit_log. The loops copy each entry into a std::string because a bare C string cannot be
// joined to a literal with +.
const char* const kPrefixes[] = {"wd", "fls"};

// The keys are compared as one list, so a warning too many, one too few or two in another order
// fails the test. A rule added to the engine that fires on an empty draft has to be added here at
// its place in the order.
TEST_F(DraftingChecksBothTools, ANewRecordsWarningsInRuleOrder) {
    for (const std::string p : kPrefixes) {
        json w = ok(p + "_recompute_warnings", {{"detail", fresh()}});
        std::vector<std::string> keys;
        for (const auto& x : w) keys.push_back(x["key"]);
        EXPECT_EQ(keys, (std::vector<std::string>{"capacity_name", "capacity_age", "incomplete_residuary",
                                                  "no_executors"}))
            << p;
        // An empty list must stop the test before w[0]: w is not const, and indexing past the end
        // of such a JSON array adds a null element instead of failing. The ASSERT leaves the whole
        // test, so the second tool is not tried after it.
        ASSERT_FALSE(w.empty()) << p;
        EXPECT_EQ(w[0]["label"], "Testator identity incomplete") << p;
        EXPECT_EQ(w[0]["severity"], "error") << p;
    }
}

// A separated spouse is still a spouse for the intestacy shares, so both statuses must give the
// same two rows, the spouse's first. The name given in the draft becomes the label of that row.
TEST_F(DraftingChecksBothTools, IntestacyRowsKeepTheSpouseForMarriedAndSeparated) {
    for (const std::string p : kPrefixes) {
        for (const char* status : {"married", "separated"}) {
            json d = fresh();
            d["marital_status"] = status;
            d["testator"]["spouse_name"] = "Ann";
            json rows = ok(p + "_compare_intestacy", {{"detail", d}});
            // Both rows are indexed below, so a list of another length ends the test here.
            ASSERT_EQ(rows.size(), 2u) << p << " " << status;
            EXPECT_EQ(rows[0]["beneficiary_label"], "Ann") << p;
            EXPECT_EQ(rows[0]["relationship"], "spouse") << p;
            EXPECT_EQ(rows[0]["share_fraction"], "2/3") << p;
            // The percentage is compared exactly, so it has to come rounded to two places: two
            // thirds of 100 is 66.666..., which would not equal 66.67. The children's third is
            // 33.33 in the same way, and the two still add up to 100.
            EXPECT_EQ(rows[0]["share_percent"], 66.67) << p;
            // This row is compared as a whole object, so a new key in the engine's answer fails
            // here, while the spouse's row above is checked only on the keys named.
            EXPECT_EQ(rows[1], json::parse(R"j({"beneficiary_label":"Issue (children)","relationship":"children",
                "share_fraction":"1/3","share_percent":33.33,
                "notes":"If no issue, the spouse takes the whole estate (s.67(1))."})j"))
                << p;
        }
    }
}

// The cap is put on a gift before the sum is taken: 5000 counts as 3000 and 1000 stays whole,
// which makes 4000. Adding first would give 6000 without a cap and 3000 with one.
TEST_F(DraftingChecksBothTools, FlaggedGiftsAreCappedAtTheAnnualExemption) {
    const json gifts = json::parse(R"([
        {"id":"1","recipient_name":"X","amount":5000,"uses_small_gift_exemption":true},
        {"id":"2","recipient_name":"Y","amount":1000,"uses_small_gift_exemption":true}])");
    for (const std::string p : kPrefixes) {
        json calc = ok(p + "_calculate_gifts", {{"giftsList", gifts}});
        EXPECT_EQ(calc["total_exemption_used"], 4000.0) << p;
        // The note on the capped gift comes before the closing total, and the gift to Y, being
        // under the limit, gets none. The two texts in braces make a JSON array here, not an
        // object, because an object needs pairs.
        EXPECT_EQ(calc["notes"], json({"Gift to X exceeds annual €3,000 exemption; only €3,000 applied.",
                                       "Total small gift exemption applied: EUR 4000.00"}))
            << p;
    }
}

// The will drafter's summary is the measure for the separation tool's, so the two have to agree on
// every key without the expected figures being spelled out here.
TEST_F(DraftingChecksBothTools, SummaryHandOverAndExecutionStubs) {
    for (const std::string p : kPrefixes) {
        json d = fresh();
        // One valued asset gives the summary a total other than nothing to agree on.
        d["assets"] = json::parse(R"([{"id":"a","description":"Home","asset_type":"property","estimated_value":650000}])");
        EXPECT_EQ(ok(p + "_get_planning_summary", {{"detail", d}}),
                  ok("wd_get_planning_summary", {{"detail", d}}))
            << p;
        // The matter named does not exist and the answer is still a success, so the command must
        // not look the matter up and refuse. The message tells the user to enter the figures by
        // hand.
        EXPECT_EQ(ok(p + "_push_to_inheritance_tax", {{"matterId", "no-such-matter"}, {"confirm", true}}),
                  json::parse(R"({"success":true,
                      "message":"Nothing is sent from here: open Inheritance Tax on this matter to enter the estate figures."})"))
            << p;
        // Without confirmation the answer is still not a refusal but carries its own message, so
        // ok is used here too.
        EXPECT_EQ(ok(p + "_push_to_inheritance_tax", {{"matterId", "m"}, {"confirm", false}})["message"],
                  "Push to Inheritance Tax cancelled.")
            << p;
        // A document without an execution record is answered with null rather than with an error,
        // so a caller can ask before anything has been signed.
        EXPECT_EQ(ok(p + "_get_execution", {{"documentId", "d"}}), nullptr) << p;
    }
}

// Each value fits a real but their sum does not: the total is no number,
// and a total that is no number is written as null, never as text that
// no JSON reader takes.
TEST_F(DraftingChecksBothTools, APlanningTotalBeyondTheRangeOfARealIsWrittenAsNull) {
    for (const std::string p : kPrefixes) {
        json d = fresh();
        d["cat_estimate"] = nullptr;
        // Either value fits a double, whose largest is about 1.797e308, but 1e308 + 1e308 is 2e308
        // and becomes infinity. The gifts below do the same with 3.4e308. JSON has no spelling for
        // infinity, which is why null stands in the answer.
        d["assets"] = json::parse(R"([{"id":"a","description":"Home","asset_type":"property","estimated_value":1e308},
            {"id":"b","description":"Farm","asset_type":"property","estimated_value":1e308}])");
        d["lifetime_gifts"] = json::parse(R"([{"id":"g","recipient_name":"A","amount":1.7e308,"uses_small_gift_exemption":false},
            {"id":"h","recipient_name":"B","amount":1.7e308,"uses_small_gift_exemption":false}])");
        // The raw text is compared, not parsed JSON, because the spelling is the point: null for
        // the totals, 0.0 for the exemption since neither gift is flagged, and the keys in their
        // written order.
        EXPECT_EQ(call(p + "_get_planning_summary", {{"detail", d}}).json,
                  R"({"total_assets":null,"total_lifetime_gifts":null,"small_gift_exemption_total":0.0,)"
                  R"("net_estate_estimate":null,"trust_clauses_preview":"No trust provisions selected.","notes":[]})")
            << p;
    }
}

// An execution record is kept with the tool's own generated document and
// read back as saved; one for a document the archive does not hold is
// refused with nothing written.
TEST_F(DraftingChecksBothTools, ExecutionRecordsAreKeptWithTheToolsOwnDocuments) {
    // The record leaves out document_executed_at, which may be missing, and generated_document_id,
    // which is filled in for each tool below. It is declared outside the loop, so what one pass
    // changes in it the next pass starts with.
    json record = json::parse(R"({"id":"x","executing_party_name":"Seán Byrne","executing_party_address":"Cork",
        "counterpart_party_name":"","signed_at":"2026-12-18","signed_place":"Cork","witness_name":"W",
        "witness_address":"WA","witness_occupation":"Clerk","authorised_signatory":"S","notes":"",
        "status":"witnessed","created_at":"2026-12-18T10:00:00Z","updated_at":"2026-12-18T10:00:00Z"})");
    for (const std::string p : kPrefixes) {
        const std::string doc = p + "-doc";
        // The document goes in by SQL, without running a generation. Table names cannot be bound
        // as parameters, so the prefix is joined into the statement, while the id and the matter
        // are bound. Whichever template comes first will do, as its content plays no part.
        exec("INSERT INTO " + p + "_generated_documents (id, matter_id, template_id, category, title, merged_text, "
             "created_at, updated_at) VALUES (?1, ?2, (SELECT id FROM " + p + "_templates LIMIT 1), 'simple_will', "
             "'Will', '', '2026-12-18T09:00:00Z', '2026-12-18T09:00:00Z')",
             doc, matter_id_);
        // Before the first save the document exists but has no record, which reads as null just as
        // for an unknown document.
        EXPECT_TRUE(ok(p + "_get_execution", {{"documentId", doc}}).is_null()) << p;
        record["generated_document_id"] = doc;
        const json saved = ok(p + "_save_execution", {{"record", record}});
        EXPECT_EQ(saved["witness_name"], "W") << p;
        // The record read back must equal the answer of the save as a whole, so the save has to
        // answer what it stored and not merely echo its argument in another form.
        EXPECT_EQ(ok(p + "_get_execution", {{"documentId", doc}}), saved) << p;
        record["status"] = "complete";
        EXPECT_EQ(ok(p + "_get_execution", {{"documentId", doc}}),
                  ok(p + "_save_execution", {{"record", record}}))
            << p << ": the newest record is the one in force";
        // The status is put back because the same object serves the next tool's pass, which
        // expects to start from a witnessed record.
        record["status"] = "witnessed";

        // The change is made on a copy, so record keeps the id of the real document.
        json stray = record;
        stray["generated_document_id"] = "no-such-document";
        EXPECT_EQ(fail(p + "_save_execution", {{"record", stray}}),
                  "Not found: Generated document no-such-document does not exist; its execution record was not "
                  "saved")
            << p;
        // In SQLite a comparison yields 1 or 0, so the sum counts the rows that belong to this
        // document. The two accepted saves give 2/2; had the refused one been logged under its
        // unknown document, the result would be 3/2.
        EXPECT_EQ(text("SELECT COUNT(*) || '/' || SUM(generated_document_id = '" + doc + "') FROM " + p +
                       "_audit_log WHERE action = 'execution'"),
                  "2/2")
            << p;
    }
}

// What an execution record may be sent as, and what it is refused for: a
// status as its exact name or a one-member object holding null, date-times
// in any offset written back in UTC, the two free dates as any text, the
// sixteen values as an array; each refusal names the key, the command and
// why, and no row is written.
TEST_F(DraftingChecksBothTools, TheExecutionRecordReadsEachFormAndRefusesWhatItCannotBe) {
    // Fourteen of the sixteen fields are here. signed_at and document_executed_at are left out on
    // purpose of the cases below, which expect them back as null.
    const json base = json::parse(R"({"id":"x","generated_document_id":"doc","executing_party_name":"Aoife Kelly",
        "executing_party_address":"Galway","counterpart_party_name":"Cian Kelly","signed_place":"Galway",
        "witness_name":"W","witness_address":"WA","witness_occupation":"Clerk","authorised_signatory":"S",
        "notes":"","status":"pending","created_at":"2025-03-01T09:00:00Z","updated_at":"2025-03-01T09:00:00Z"})");
    // The order of this list is the positional form itself: it has to follow the record's declared
    // order, or values would land in the wrong fields. A key the object lacks becomes null at its
    // place, so the array stays sixteen long even from base.
    const auto as_array = [](const json& r) {
        json a = json::array();
        for (const char* k : {"id", "generated_document_id", "executing_party_name", "executing_party_address",
                              "counterpart_party_name", "signed_at", "signed_place", "witness_name",
                              "witness_address", "witness_occupation", "authorised_signatory",
                              "document_executed_at", "notes", "status", "created_at", "updated_at"})
            a.push_back(r.value(k, json()));
        return a;
    };
    // Each case gets its own copy of base with one key set, added if base has none, so a refusal
    // can only come from that one change.
    const auto with = [&](const char* key, const json& value) {
        json r = base;
        r[key] = value;
        return r;
    };
    const auto without = [&](std::initializer_list<const char*> keys) {
        json r = base;
        for (const char* k : keys) r.erase(k);
        return r;
    };
    struct Read {
        json sent;
        const char* key;
        json written;
    };
    // A key is sent one way and must come back as written: 10:00 at +01:00 is 09:00 in UTC, and
    // .100000 is shortened to .100. Free dates come back word for word. The two rows sending base
    // unchanged show that a date left out is answered as null.
    const std::vector<Read> reads = {
        {with("status", "registered"), "status", "registered"},
        {with("status", {{"signed", nullptr}}), "status", "signed"},
        {with("created_at", "2025-03-01T10:00:00+01:00"), "created_at", "2025-03-01T09:00:00Z"},
        {with("created_at", "2025-03-01T09:00:00.100000Z"), "created_at", "2025-03-01T09:00:00.100Z"},
        {with("signed_at", "the Tuesday after Easter"), "signed_at", "the Tuesday after Easter"},
        {with("document_executed_at", "not yet"), "document_executed_at", "not yet"},
        {base, "signed_at", nullptr},
        {base, "document_executed_at", nullptr},
        {with("notes", ""), "notes", ""},
        {as_array(with("witness_name", "Nora Walsh")), "witness_name", "Nora Walsh"},
    };
    // The reason is searched for inside the message, so it need hold only the part that matters
    // and not the position or the list of names around it.
    struct Refused {
        json sent;
        const char* why;
    };
    // One value more and one value fewer than the record's sixteen. Dropping the last one removes
    // updated_at, and the length is what gets refused.
    json longer = as_array(base);
    longer.push_back("extra");
    json shorter = as_array(base);
    shorter.erase(shorter.end() - 1);
    // Where two fields are missing, the one declared first is named: witness_name comes before
    // status. Notes may be empty but not null, a status has to match in case, and a date-time
    // needs both its time and its offset, so 2025-03-01T09:00:00 is refused too.
    const std::vector<Refused> refused = {
        {without({"notes"}), "missing field `notes`"},
        {with("notes", nullptr), "invalid type: null, expected a string"},
        {without({"witness_name", "status"}), "missing field `witness_name`"},
        {without({"status"}), "missing field `status`"},
        {with("status", "Registered"), "unknown variant `Registered`"},
        {with("status", "commissioned"), "unknown variant `commissioned`"},
        {with("status", {{"signed", true}}), "invalid type"},
        {with("status", json::object()), "expected map with a single key"},
        {with("status", {{"signed", nullptr}, {"witnessed", nullptr}}), "expected map with a single key"},
        {with("signed_at", 5), "invalid type"},
        {with("created_at", "2025-03-01"), "premature end of input"},
        {with("updated_at", "2025-03-01T09:00:00"), "premature end of input"},
        {shorter, "struct ExecutionRecord with 16 elements"},
        {longer, "invalid length 17, expected fewer elements in array"},
        {"x", "struct ExecutionRecord"},
        {7, "struct ExecutionRecord"},
    };
    // The document named in base has to exist in each tool's own table, otherwise the forms meant
    // to read would be refused as belonging to no document. The same id can serve twice because
    // the tables are separate.
    for (const std::string p : kPrefixes) {
        exec("INSERT INTO " + p + "_generated_documents (id, matter_id, template_id, category, title, merged_text, "
             "created_at, updated_at) VALUES ('doc', ?1, (SELECT id FROM " + p + "_templates LIMIT 1), "
             "'simple_will', 'Will', '', '2025-03-01T09:00:00Z', '2025-03-01T09:00:00Z')",
             matter_id_);
        for (const auto& r : reads) {
            const json back = ok(p + "_save_execution", {{"record", r.sent}});
            // The answer has its sixteen keys whichever form was sent, the absent dates included
            // as null.
            EXPECT_EQ(back.size(), 16u) << p << " " << r.sent.dump();
            EXPECT_EQ(back[r.key], r.written) << p << " " << r.sent.dump();
        }
        // The count is taken after the accepted saves, so the comparison after the loop shows that
        // the refused ones added nothing.
        const std::string saved = text("SELECT COUNT(*) FROM " + p + "_audit_log WHERE action = 'execution'");
        for (const auto& r : refused) {
            const std::string why = fail(p + "_save_execution", {{"record", r.sent}});
            // The refusal must open with the argument and this tool's own command name. Searching
            // backwards from position 0 can match only at the start of the text, so a result of 0
            // means the message begins with lead.
            const std::string lead = "invalid args `record` for command `" + p + "_save_execution`: ";
            EXPECT_EQ(why.rfind(lead, 0), 0u) << p << " " << r.sent.dump() << ": " << why;
            EXPECT_NE(why.find(r.why), std::string::npos) << p << " " << r.sent.dump() << ": " << why;
        }
        EXPECT_EQ(text("SELECT COUNT(*) FROM " + p + "_audit_log WHERE action = 'execution'"), saved) << p;
    }
}

// The stored record through both tools: the same wizard, versions and
// audit, and the switches where the tools differ, one row per tool.
TEST_F(DraftingChecksBothTools, TheStoredRecordAlikeAndEachToolsOwnSwitches) {
    struct Switches {
        std::string prefix;
        std::int64_t slot_active;     // the once-off slot among the seeded rows
        std::string catalogue_source;  // the document fields' source in the placeholder catalogue
        std::string sample_testator;   // a will matter's sample without a client
        std::string package;           // the export package's name
    };
    // The letter á is written as its two UTF-8 bytes, and the escape ends before the n because n
    // is not a hexadecimal digit. A letter from a to f in that place would be read as part of the
    // byte.
    const std::vector<Switches> rows = {
        {"wd", 1, "Will Drafter", "Se\xC3\xA1n Byrne", "WillDrafter_Export.zip"},
        {"fls", 0, "Family Law Separation", "Owen Kavanagh", "FamilyLawSeparation_Export.zip"},
    };
    for (const auto& r : rows) {
        const std::string p = r.prefix;
        // Each tool works on a matter of its own, so the version numbers and audit rows counted
        // below start fresh.
        const std::string m = new_matter("Both tools " + p);
        EXPECT_EQ(count("SELECT is_active FROM " + p + "_templates WHERE template_key = 'custom_blank'"), r.slot_active) << p;
        // The entry is taken by its position, so an entry put in before it in the catalogue moves
        // this check to another field.
        EXPECT_EQ(ok(p + "_list_placeholder_catalog")[9]["source"], r.catalogue_source) << p;

        json d = ok(p + "_get_detail", {{"matterId", m}});
        // Advancing is allowed on an empty draft: the wizard arrives at testator and reports that
        // step as not valid, without refusing.
        json w = ok(p + "_advance_wizard", {{"matterId", m}, {"detail", d}});
        EXPECT_EQ(w["current_step"], "testator") << p;
        EXPECT_EQ(w["step_valid"]["testator"], false) << p;
        const std::string saved_at = w["last_saved_at"];
        // The wizard's save time keeps a numeric offset, unlike the Z of the execution record's
        // times. The last six characters are exactly "+00:00".
        EXPECT_EQ(saved_at.substr(saved_at.size() - 6), "+00:00") << p;
        for (int i = 1; i <= 4; ++i)
            ok(p + "_save_draft_version", {{"matterId", m}, {"label", "v"}, {"detail", d}, {"actorProfileId", nullptr}});
        // Four saves under one label show that labels may repeat while the number counts up to 4.
        // Saves in quick succession can share a created_at, so the rowid settles which audit row
        // is the newest.
        EXPECT_EQ(text("SELECT details_json FROM " + p + "_audit_log WHERE matter_id = '" + m +
                       "' AND action = 'save_draft_version' ORDER BY created_at DESC, rowid DESC LIMIT 1"),
                  "{\"label\":\"v\",\"version\":4}")
            << p;
        EXPECT_EQ(fail(p + "_restore_draft_version", {{"versionId", "none"}}), "Not found: Version not found")
            << p;

        json sample = ok(p + "_load_sample_data", {{"matterId", m}});
        EXPECT_EQ(sample["testator"]["full_name"], r.sample_testator) << p;
        EXPECT_EQ(sample["meta"]["notes"], "Sample will / estate planning data loaded.") << p;
        // A document is generated before the export, so the package is made for a matter that
        // holds one.
        ok(p + "_generate_custom_blank", {{"input",
                                           {{"matter_id", m},
                                            {"title", "Note"},
                                            {"draft_html", "<p>A note.</p>"},
                                            {"actor_profile_id", nullptr}}}});
        const std::string package = ok(p + "_export_bundle", {{"matterId", m}})["path"];
        // Only the file name is compared; the directory is left out of the check.
        EXPECT_EQ(std::filesystem::path(package).filename().string(), r.package) << p;
    }
}

// Both tools must name the missing field, but the separation tool must not let the will drafter's
// record name through, although the engine is shared.
TEST_F(DraftingChecksBothTools, AReadingErrorNamesEachToolsRecord) {
    json d = fresh();
    d.erase("testator");
    const std::string wd = fail("wd_recompute_warnings", {{"detail", d}});
    const std::string fls = fail("fls_recompute_warnings", {{"detail", d}});
    EXPECT_NE(wd.find("testator"), std::string::npos) << wd;
    EXPECT_NE(fls.find("testator"), std::string::npos) << fls;
    EXPECT_EQ(fls.find("WillDraftDetail"), std::string::npos) << fls;
    d = fresh();
    // The status is read by exact spelling: "separated" is accepted in the intestacy test above,
    // the same word with a capital is refused.
    d["marital_status"] = "Separated";
    EXPECT_NE(fail("fls_compare_intestacy", {{"detail", d}}), "");
}

}  // namespace
}  // namespace tbtest
