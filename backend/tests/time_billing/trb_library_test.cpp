// The billing document saved back, the seeded templates, the invoice archive
// (its text, status and date conditions and the owner rule) and the audit
// log of a matter's invoices, and who each saved entry and invoice is put
// down to, through the dispatcher.
#include <functional>

#include <gtest/gtest.h>

#include "db/app_meta.hpp"
#include "services/session.hpp"
#include "modules/time_billing/db/seeds.hpp"
#include "time_billing/trb_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class TrbLibrary : public TrbFixture {
protected:
    json generate(const std::string& matter, json ids = json::array()) {
        return ok("trb_generate_invoice", {{"input",
                                             {{"matter_id", matter},
                                              {"invoice_type", "standard"},
                                              {"narrative_mode", "detailed"},
                                              {"time_entry_ids", ids},
                                              {"disbursement_ids", json::array()},
                                              {"actor_profile_id", "profile-master"}}}});
    }
    json search(json filter) {
        return ok("trb_search_archive", {{"filter", filter}, {"viewerProfileId", nullptr}, {"viewerIsMaster", false}});
    }
    // A stored time that is no time is answered as the moment it was read.
    static bool read_between(const json& answered, tb::db::Timestamp before, tb::db::Timestamp after) {
        const auto t = tb::db::parse_rfc3339(answered.get<std::string>());
        return t && *t >= std::chrono::floor<std::chrono::seconds>(before) && *t <= after;
    }
    std::vector<std::string> numbers(const json& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h["invoice"]["invoice_number"]);
        return out;
    }
};

TEST_F(TrbLibrary, SavingTheDocumentKeepsTheArrangementAndTheSummary) {
    save_entry(entry("a", purchase_, master_staff_, 60, 25000, 25000));
    json doc = ok("trb_get_detail", {{"matterId", purchase_}});
    doc["billing"]["billing_model"] = "fixed";
    doc["billing"]["fixed_fee_cents"] = 150000;
    doc["time_entries"] = json::array();  // what the page sends is not what is kept
    doc["wip"]["unbilled_total_cents"] = 1;
    const json saved = ok("trb_save_detail", {{"detail", doc}});
    EXPECT_EQ(saved["billing"]["billing_model"], "fixed");
    EXPECT_EQ(saved["billing"]["fixed_fee_cents"], 150000);
    EXPECT_EQ(saved["time_entries"].size(), 1u);
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE matter_id = ?1 AND tool_id = 'time-billing'", purchase_),
              R"({"entry_count":1,"wip_cents":25000})");
    doc.erase("created_at");
    EXPECT_NE(fail("trb_save_detail", {{"detail", doc}}).find("created_at"), std::string::npos);
}

// A document sent back is read whole before anything is kept: its meta and
// work in progress as objects or arrays, its times as full instants, and
// the answer always the document as assembled now.
TEST_F(TrbLibrary, ADocumentSentBackReadsByItsOwnRules) {
    const json doc = ok("trb_get_detail", {{"matterId", purchase_}});
    const auto changed = [&](const std::function<void(json&)>& change) {
        json d = doc;
        change(d);
        return d;
    };
    // The array forms take the values in declared order.
    const auto in_order = [](const json& object, const std::vector<std::string>& keys) {
        json a = json::array();
        for (const auto& k : keys) a.push_back(object.at(k));
        return a;
    };
    const json as_array = in_order(doc, {"schema_version", "matter_id", "meta", "billing", "time_entries",
                                         "disbursements", "invoices", "wip", "created_at", "updated_at"});
    json short_array = as_array;
    short_array.erase(short_array.size() - 1);
    const json wip_array = in_order(doc["wip"], {"matter_id", "matter_title", "matter_reference", "client_name",
                                                 "unbilled_fees_cents", "unbilled_disbursements_cents",
                                                 "unbilled_total_cents", "unbilled_minutes", "billed_ytd_cents",
                                                 "last_entry_date", "alert_threshold_cents", "over_threshold"});
    json wip_short = wip_array;
    wip_short.erase(wip_short.size() - 1);

    const std::string refused = "invalid args `detail` for command `trb_save_detail`: ";
    struct Case {
        std::string what;
        json detail;
        std::string error;  // empty: it reads
    };
    const std::vector<Case> cases{
        {"as sent", doc, ""},
        {"the array form", as_array, ""},
        {"another version and catalogue", changed([](json& d) {
             d["schema_version"] = 7;
             d["meta"]["catalog_version"] = "1999.1";
             d["meta"]["notes"] = "kept nowhere";
         }), ""},
        {"meta as an array", changed([](json& d) { d["meta"] = json::array({nullptr, nullptr, "2026.1"}); }), ""},
        {"wip without its title", changed([](json& d) { d["wip"].erase("matter_title"); }), ""},
        {"wip as an array", changed([&](json& d) { d["wip"] = wip_array; }), ""},
        {"a time with an offset", changed([](json& d) { d["created_at"] = "2026-03-05T11:00:00+01:00"; }), ""},
        {"an unknown key", changed([](json& d) { d["page"] = 3; }), ""},
        {"short array", short_array, refused + "invalid length 9, expected struct TrbMatterDetail with 10 elements"},
        {"no version nor matter", changed([](json& d) {
             d.erase("matter_id");
             d.erase("schema_version");
         }), refused + "missing field `schema_version`"},
        {"no creation time", changed([](json& d) { d.erase("created_at"); }), refused + "missing field `created_at`"},
        {"a day for a time", changed([](json& d) { d["created_at"] = "2026-03-05"; }), refused + "premature end of input"},
        {"meta of two", changed([](json& d) { d["meta"] = json::array({nullptr, "2026.1"}); }),
         refused + "invalid length 2, expected struct TrbMeta with 3 elements"},
        {"meta as text", changed([](json& d) { d["meta"] = "2026.1"; }),
         refused + "invalid type: string \"2026.1\", expected struct TrbMeta"},
        {"meta without its catalogue", changed([](json& d) { d["meta"].erase("catalog_version"); }),
         refused + "missing field `catalog_version`"},
        {"wip without its flag", changed([](json& d) { d["wip"].erase("over_threshold"); }),
         refused + "missing field `over_threshold`"},
        {"wip with a null title", changed([](json& d) { d["wip"]["matter_title"] = nullptr; }),
         refused + "invalid type: null, expected a string"},
        {"wip of eleven", changed([&](json& d) { d["wip"] = wip_short; }),
         refused + "invalid length 11, expected struct WipSummary with 12 elements"},
    };
    for (const auto& c : cases) {
        auto answer = call("trb_save_detail", {{"detail", c.detail}});
        if (c.error.empty()) {
            ASSERT_TRUE(answer.ok) << c.what << ": " << answer.error_text();
            const json saved = json::parse(answer.json);
            EXPECT_EQ(saved["schema_version"], 1) << c.what;
            EXPECT_EQ(saved["meta"], (json{{"notes", nullptr}, {"last_invoice_at", nullptr}, {"catalog_version", "2026.1"}}))
                << c.what;
            EXPECT_EQ(saved["created_at"], "2026-03-05T10:00:00Z") << c.what;
        } else {
            EXPECT_EQ(answer.error_text(), c.error) << c.what;
        }
    }
}

TEST_F(TrbLibrary, TheSeededTemplatesAreListedAndFound) {
    const json list = ok("trb_list_templates", {{"profileId", nullptr}});
    ASSERT_GE(list.size(), 7u);
    std::vector<std::string> keys;
    for (const auto& t : list) keys.push_back(t["template_key"]);
    for (const std::string k : {"invoice_standard", "fee_note_detailed", "credit_note", "custom_blank"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
    const json one = ok("trb_get_template", {{"templateId", list[0]["id"]}});
    EXPECT_EQ(one["title"], list[0]["title"]);
    EXPECT_EQ(one["is_favourite"], false);
    EXPECT_EQ(fail("trb_get_template", {{"templateId", "nope"}}), "Not found: Template");
    EXPECT_EQ(fail("trb_save_template", {{"template", one}}), "Template save not implemented in v1");
    EXPECT_EQ(ok("trb_toggle_favourite", {{"profileId", "profile-master"}, {"templateId", one["id"]}}), false);

    // Each built-in template carries its own category, and rows seeded
    // before they did are given theirs when the defaults are seeded again.
    const auto categories = [&] {
        return text("SELECT group_concat(template_key || '=' || category, ',') FROM (SELECT template_key, category "
                    "FROM trb_templates WHERE is_system = 1 ORDER BY sort_order)");
    };
    const std::string want =
        "invoice_standard=invoice,fee_note_detailed=fee_note,fee_note_summarised=fee_note,interim_bill=invoice,"
        "final_bill=invoice,credit_note=credit_note,custom_blank=invoice";
    EXPECT_EQ(categories(), want);
    exec("UPDATE trb_templates SET category = 'invoice'");
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(tb::billing::seed_time_billing(db.value().conn()).ok());
    }
    EXPECT_EQ(categories(), want);
}

// The list holds the seven built-in templates by their position, then by
// title where two share one; an inactive template stays listed.
TEST_F(TrbLibrary, TheTemplatesAreListedBySortOrderThenTitle) {
    const auto listed = [&] {
        std::vector<std::string> out;
        for (const auto& t : ok("trb_list_templates", {{"profileId", nullptr}}))
            out.push_back(t["template_key"].get<std::string>() + " " + t["title"].get<std::string>() +
                          (t["is_active"] == true ? "" : " (inactive)"));
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(listed(), (V{"invoice_standard Standard invoice", "fee_note_detailed Detailed fee note",
                           "fee_note_summarised Summarised fee note", "interim_bill Interim bill",
                           "final_bill Final bill", "credit_note Credit note", "custom_blank Custom blank"}));
    exec("UPDATE trb_templates SET sort_order = 2 WHERE template_key IN ('invoice_standard', 'credit_note')");
    exec("UPDATE trb_templates SET is_active = 0 WHERE template_key = 'final_bill'");
    EXPECT_EQ(listed(), (V{"fee_note_detailed Detailed fee note", "credit_note Credit note",
                           "invoice_standard Standard invoice", "fee_note_summarised Summarised fee note",
                           "interim_bill Interim bill", "final_bill Final bill (inactive)",
                           "custom_blank Custom blank"}));
}

// A stored category or source the tool does not know reads as the first of
// its set; a removed template is neither listed nor found; a favourite is
// never kept.
TEST_F(TrbLibrary, StoredTemplateTextsReadLenientlyAndARemovedTemplateIsGone) {
    const json list = ok("trb_list_templates", {{"profileId", nullptr}});
    ASSERT_GE(list.size(), 2u);
    const std::string kept = list[0]["id"], removed = list[1]["id"];
    exec("UPDATE trb_templates SET category = 'narrative', source_type = 'Uploaded_docx' WHERE id = ?1", kept);
    exec("UPDATE trb_templates SET deleted_at = '2026-03-01T10:00:00Z' WHERE id = ?1", removed);
    // A stored time that is no time reads as the time of reading.
    exec("UPDATE trb_templates SET updated_at = 'soon' WHERE id = ?1", kept);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ok("trb_toggle_favourite", {{"profileId", "profile-master"}, {"templateId", kept}}), false);
    const json now = ok("trb_list_templates", {{"profileId", "profile-master"}});
    EXPECT_EQ(now.size(), list.size() - 1);
    for (const auto& t : now) {
        EXPECT_NE(t["id"], removed);
        EXPECT_EQ(t["is_favourite"], false);
    }
    const auto before = std::chrono::system_clock::now();
    const json one = ok("trb_get_template", {{"templateId", kept}});
    EXPECT_TRUE(read_between(one["updated_at"], before, std::chrono::system_clock::now())) << one["updated_at"];
    EXPECT_EQ(one["category"], "invoice");
    EXPECT_EQ(one["source_type"], "builtin_text");
    EXPECT_EQ(fail("trb_get_template", {{"templateId", removed}}), "Not found: Template");
}

// What a row holds beyond its texts is answered as stored: its Word file, the
// template it came from, its JSON columns read into the record's own lists
// and map, the letterhead as the text it is. A JSON column that does not
// read as its field is answered empty, and neither the template nor the
// list fails for it.
TEST_F(TrbLibrary, AStoredTemplatesColumnsAreAnsweredAndADamagedJsonColumnIsEmpty) {
    const json list = ok("trb_list_templates", {{"profileId", nullptr}});
    ASSERT_FALSE(list.empty());
    const std::string id = list[0]["id"];
    const struct {
        const char* column;
        const char* stored;
        const char* field;
        json answered;
    } cases[] = {
        {"file_path", "bill.docx", "file_path", "bill.docx"},
        {"file_hash", "ab12", "file_hash", "ab12"},
        {"parent_template_id", "t-parent", "parent_template_id", "t-parent"},
        {"placeholder_map_json", R"({"{{client_name}}":["client_name","","plain"]})", "placeholder_map",
         {{"{{client_name}}", {{"field_key", "client_name"}, {"fallback", ""}, {"format", "plain"}}}}},
        {"placeholder_map_json", "[]", "placeholder_map", json::object()},
        {"placeholder_map_json", R"({"{{a}}":null})", "placeholder_map", json::object()},
        {"detected_placeholders_json", R"([["{{date}}","date",null,90]])", "detected_placeholders",
         json::array({{{"raw_token", "{{date}}"}, {"normalised_key", "date"}, {"mapped_field_key", nullptr},
                       {"confidence", 90}}})},
        {"detected_placeholders_json", "{", "detected_placeholders", json::array()},
        {"matter_types_json", R"(["residential_purchase"])", "matter_types", json::array({"residential_purchase"})},
        {"matter_types_json", "[5]", "matter_types", json::array()},
        {"letterhead_override_json", "not json {", "letterhead_override_json", "not json {"},
    };
    for (const auto& c : cases) {
        exec(std::string("UPDATE trb_templates SET ") + c.column + " = ?1 WHERE id = ?2", std::string(c.stored), id);
        EXPECT_EQ(ok("trb_get_template", {{"templateId", id}})[c.field], c.answered) << c.column << " " << c.stored;
        const json now = ok("trb_list_templates", {{"profileId", nullptr}});
        ASSERT_EQ(now.size(), list.size()) << c.column << " " << c.stored;
        EXPECT_EQ(now[0][c.field], c.answered) << c.column << " " << c.stored;
    }
}

// A JSON cell holding no text at all (a blob, an empty one, bytes that are no
// UTF-8) is answered as its field's empty value, and such a cell of an
// optional text (the Word file, its hash, the parent) as null: the template
// is found and the list holds every template, the damaged one in its place.
TEST_F(TrbLibrary, AStoredJsonColumnHoldingNoTextIsEmpty) {
    const json list = ok("trb_list_templates", {{"profileId", nullptr}});
    ASSERT_FALSE(list.empty());
    const std::string id = list[0]["id"];
    const struct {
        const char* column;
        const char* field;
        json answered;
    } columns[] = {
        {"placeholder_map_json", "placeholder_map", json::object()},
        {"detected_placeholders_json", "detected_placeholders", json::array()},
        {"matter_types_json", "matter_types", json::array()},
        {"letterhead_override_json", "letterhead_override_json", "{}"},
        {"file_path", "file_path", nullptr},
        {"file_hash", "file_hash", nullptr},
        {"parent_template_id", "parent_template_id", nullptr},
    };
    for (const auto& c : columns)
        for (const char* stored : {"X'00'", "X'7B7D'", "X''", "CAST(X'C328' AS TEXT)"}) {
            exec(std::string("UPDATE trb_templates SET ") + c.column + " = " + stored + " WHERE id = ?1", id);
            const json one = ok("trb_get_template", {{"templateId", id}});
            EXPECT_EQ(one[c.field], c.answered) << c.column << " " << stored;
            const json now = ok("trb_list_templates", {{"profileId", nullptr}});
            ASSERT_EQ(now.size(), list.size()) << c.column << " " << stored;
            EXPECT_EQ(now[0]["id"], id) << c.column << " " << stored;
            EXPECT_EQ(now[0][c.field], c.answered) << c.column << " " << stored;
        }
}

// A stored count, version or position past 32 bits reads as the nearest
// value the record holds: the row is still answered and so is every other.
TEST_F(TrbLibrary, AStoredNumberPast32BitsReadsAsTheNearestAndTheListStands) {
    const json list = ok("trb_list_templates", {{"profileId", nullptr}});
    ASSERT_FALSE(list.empty());
    const std::string id = list[0]["id"];
    const struct {
        const char* column;
        const char* stored;
        std::int64_t answered;
    } cases[] = {
        {"usage_count", "4294967296", 2147483647},
        {"version_number", "-4294967296", -2147483648LL},
        {"sort_order", "9223372036854775807", 2147483647},
        {"usage_count", "2147483647", 2147483647},
    };
    for (const auto& c : cases) {
        exec(std::string("UPDATE trb_templates SET ") + c.column + " = " + c.stored + " WHERE id = ?1", id);
        const json now = ok("trb_list_templates", {{"profileId", nullptr}});
        ASSERT_EQ(now.size(), list.size()) << c.column << " " << c.stored;
        const auto it = std::find_if(now.begin(), now.end(), [&](const json& t) { return t["id"] == id; });
        ASSERT_NE(it, now.end()) << c.column;
        EXPECT_EQ((*it)[c.column], c.answered) << c.column << " " << c.stored;
        EXPECT_EQ(ok("trb_get_template", {{"templateId", id}})[c.column], c.answered) << c.column << " " << c.stored;
    }
}

TEST_F(TrbLibrary, TheArchiveFindsInvoicesByTextStatusAndDateWithinTheOwnerRule) {
    exec("UPDATE matters SET client_name = 'Niamh Duggan', reference = 'QS-7' WHERE id = ?1", purchase_);
    exec("UPDATE matters SET client_name = 'Órla Ní Bhriain' WHERE id = ?1", sale_);
    generate(purchase_);                       // INV-2026-0001
    clock_.set(utc(2026, 4, 2, 9));
    json issued = generate(sale_);             // INV-2026-0002
    issued["status"] = "issued";
    ok("trb_save_invoice", {{"invoice", issued}, {"actorProfileId", nullptr}});
    // The newest of all, deleted: no filter finds it.
    clock_.set(utc(2026, 4, 3, 9));
    ok("trb_delete_invoice", {{"id", generate(purchase_)["id"]}, {"actorProfileId", nullptr}});
    using V = std::vector<std::string>;
    struct Case {
        json filter;
        V found;
    };
    const std::vector<Case> cases{
        {json::object(), {"INV-2026-0002", "INV-2026-0001"}},
        {{{"search", nullptr}}, {"INV-2026-0002", "INV-2026-0001"}},
        {{{"search", "inv-2026-0001"}}, {"INV-2026-0001"}},
        {{{"search", "mill lane"}}, {"INV-2026-0002"}},
        {{{"search", "duggan"}}, {"INV-2026-0001"}},
        {{{"search", "qs-7"}}, {"INV-2026-0001"}},
        {{{"search", "ÓRLA NÍ"}}, {"INV-2026-0002"}},
        {{{"search", "orla"}}, {}},
        {{{"status", "issued"}}, {"INV-2026-0002"}},
        {{{"date_from", "2026-04-01"}}, {"INV-2026-0002"}},
        {{{"date_to", "2026-03-31"}}, {"INV-2026-0001"}},
        {{{"matter_id", purchase_}}, {"INV-2026-0001"}},
        {{{"search", "nothing like it"}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(numbers(search(c.filter)), c.found) << c.filter.dump();
    const json hit = search({{"search", "duggan"}})[0];
    EXPECT_EQ(hit["matter_title"], "Purchase of 4 Quay St");
    EXPECT_EQ(hit["client_name"], "Niamh Duggan");
    EXPECT_EQ(hit["profile_id"], "profile-master");
    tb::session::sign_in_profile(*state_, "profile-velmor");
    EXPECT_EQ(numbers(search(json::object())), V{"INV-2026-0002"});
    EXPECT_EQ(numbers(search({{"matter_id", purchase_}})), V{});
}

TEST_F(TrbLibrary, TheAuditLogFollowsTheInvoice) {
    save_entry(entry("a", purchase_, master_staff_, 60, 25000, 25000));
    json inv = generate(purchase_, {"a"});
    inv["status"] = "void";
    ok("trb_save_invoice", {{"invoice", inv}, {"actorProfileId", nullptr}});
    ok("trb_delete_invoice", {{"id", inv["id"]}, {"actorProfileId", "profile-master"}});
    const json log = ok("trb_list_audit_log", {{"matterId", purchase_}});
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]["action"], "invoice_deleted");
    EXPECT_EQ(log[1]["action"], "invoice_voided");
    EXPECT_EQ(log[2]["action"], "invoice_generated");
    EXPECT_EQ(log[2]["invoice_id"], inv["id"]);
    EXPECT_EQ(log[2]["actor_profile_id"], "profile-master");
    EXPECT_EQ(json::parse(log[2]["details_json"].get<std::string>())["invoice_number"], "INV-2026-0001");
    EXPECT_EQ(ok("trb_list_audit_log", {{"matterId", sale_}}).size(), 0u);

    // Rows put there from outside: the newest hundred, newest first, a
    // stored time that is no time read as the time of reading.
    for (int i = 0; i < 101; ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "2025-01-01T00:%02d:%02dZ", i / 60, i % 60);
        exec("INSERT INTO trb_audit_log (id, matter_id, action, created_at) VALUES (?1, ?2, 'note', ?3)",
             "row-" + std::to_string(i), sale_, std::string(at));
    }
    exec("UPDATE trb_audit_log SET created_at = '2025-01-01T00:01:40' WHERE id = 'row-100'");
    const auto before = std::chrono::system_clock::now();
    const json outside = ok("trb_list_audit_log", {{"matterId", sale_}});
    ASSERT_EQ(outside.size(), 100u);
    EXPECT_EQ(outside[0]["id"], "row-100");
    EXPECT_TRUE(read_between(outside[0]["created_at"], before, std::chrono::system_clock::now()));
    EXPECT_EQ(outside[1]["id"], "row-99");
    EXPECT_EQ(outside[99]["id"], "row-1");
    EXPECT_NULL_MEMBER(outside[99], "invoice_id");
    EXPECT_NULL_MEMBER(outside[99], "details_json");
}

// The log is read by matter id: a matter the store does not hold has no
// rows, as does one whose rows went with it; a restricted solicitor is still
// refused any matter but their own, held or not.
TEST_F(TrbLibrary, TheAuditLogOfAMatterNotHeldIsEmptyOutsideARestrictedSession) {
    struct Case {
        std::string profile, matter;
        std::string error;  // empty: an empty log
    };
    const std::vector<Case> cases{
        {"profile-master", "no-such-matter", ""},
        {"profile-velmor", sale_, ""},
        {"profile-velmor", purchase_, "Not found: Matter not found: " + purchase_},
        {"profile-velmor", "no-such-matter", "Not found: Matter not found: no-such-matter"},
    };
    for (const auto& c : cases) {
        if (c.profile == "profile-master")
            tb::session::sign_in_master(*state_, c.profile);
        else
            tb::session::sign_in_profile(*state_, c.profile);
        auto answer = call("trb_list_audit_log", {{"matterId", c.matter}});
        if (c.error.empty()) {
            ASSERT_TRUE(answer.ok) << c.profile << " " << c.matter << ": " << answer.error_text();
            EXPECT_EQ(json::parse(answer.json), json::array()) << c.profile << " " << c.matter;
        } else {
            EXPECT_EQ(answer.error_text(), c.error) << c.profile << " " << c.matter;
        }
    }
}

// A removal is put down to the profile signed in: one naming a colleague is
// refused and leaves the invoice; one naming nobody is the session's.
TEST_F(TrbLibrary, AnInvoiceRemovalIsPutDownToTheProfileSignedIn) {
    save_entry(entry("a", purchase_, master_staff_, 60, 25000, 25000));
    const json inv = generate(purchase_, {"a"});
    state_->set_session(tb::Session{"profile-master", true});
    EXPECT_EQ(fail("trb_delete_invoice", {{"id", inv["id"]}, {"actorProfileId", "profile-velmor"}}),
              "Validation error: Signed in as a different profile.");
    EXPECT_EQ(ok("trb_get_invoice", {{"invoiceId", inv["id"]}})["id"], inv["id"]);
    ok("trb_delete_invoice", {{"id", inv["id"]}, {"actorProfileId", nullptr}});
    EXPECT_EQ(text("SELECT actor_profile_id FROM trb_audit_log WHERE action = ?1", std::string("invoice_deleted")),
              "profile-master");
}

// An invoice generated, alone or in a run, and its audit line are put down
// to the profile signed in: one naming a colleague is refused with no
// invoice written, and with nobody signed in the name given is stored as no one.
TEST_F(TrbLibrary, AGeneratedInvoiceIsPutDownToTheProfileSignedIn) {
    using Named = std::optional<std::string>;
    const auto draft = [&](const Named& actor) {
        return json{{"matter_id", purchase_},     {"invoice_type", "standard"},
                    {"narrative_mode", "detailed"}, {"time_entry_ids", json::array()},
                    {"disbursement_ids", json::array()}, {"actor_profile_id", actor ? json(*actor) : json(nullptr)}};
    };
    struct Case {
        const char* what;
        Named signed_in, named, stored;
        bool refused;
    };
    const Case cases[] = {
        {"another profile named", "profile-master", "profile-velmor", std::nullopt, true},
        {"nothing named", "profile-master", std::nullopt, "profile-master", false},
        {"nobody signed in", std::nullopt, "profile-master", std::nullopt, false},
    };
    exec("UPDATE trb_settings SET restrict_reports_by_profile = 0");  // so that nobody signed in may bill
    for (const bool run : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(run ? "trb_generate_invoices: " : "trb_generate_invoice: ") + c.what);
            if (c.signed_in) tb::session::sign_in_profile(*state_, *c.signed_in);
            else tb::session::sign_out(*state_);
            const std::int64_t invoices = count("SELECT COUNT(*) FROM trb_invoices");
            const json args = run ? json{{"inputs", {draft(c.named)}}} : json{{"input", draft(c.named)}};
            const char* command = run ? "trb_generate_invoices" : "trb_generate_invoice";
            if (c.refused) {
                EXPECT_EQ(fail(command, args), "Validation error: Signed in as a different profile.");
                EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices"), invoices);
                continue;
            }
            ok(command, args);
            ASSERT_EQ(count("SELECT COUNT(*) FROM trb_invoices"), invoices + 1);
            EXPECT_EQ(text("SELECT actor_profile_id FROM trb_invoices WHERE matter_id = ?1 ORDER BY rowid DESC LIMIT 1",
                           purchase_),
                      c.stored);
            EXPECT_EQ(text("SELECT actor_profile_id FROM trb_audit_log WHERE action = ?1 ORDER BY rowid DESC LIMIT 1",
                           std::string("invoice_generated")),
                      c.stored);
        }
}


// Who caused a time entry or an invoice is the session's to say, not the
// record's. A new one is put down to the profile signed in: naming a
// colleague is refused with nothing written, and with nobody signed in it is
// put down to no one. When the master later corrects the colleague's work,
// sending the records back as the page does, the entry stays its creator's,
// while the invoice, which names who last saved it, and its audit line name
// the master.
TEST_F(TrbLibrary, ASavedEntryOrInvoiceIsPutDownToTheSessionNotTheRecord) {
    using Named = std::optional<std::string>;
    const auto named = [](const Named& who) { return who ? json(*who) : json(nullptr); };
    const auto invoice = [&](const std::string& id, const Named& actor) {
        return json{{"id", id},
                    {"matter_id", sale_},
                    {"invoice_number", "OLD-" + id},
                    {"invoice_type", "standard"},
                    {"status", "draft"},
                    {"net_fees_cents", 0},
                    {"disbursements_cents", 0},
                    {"vat_cents", 0},
                    {"gross_cents", 0},
                    {"narrative_mode", "detailed"},
                    {"narrative_text", "Work as billed then"},
                    {"time_entry_ids", json::array()},
                    {"disbursement_ids", json::array()},
                    {"actor_profile_id", named(actor)},
                    {"created_at", "2019-05-01T10:00:00Z"},
                    {"updated_at", "2019-05-01T10:00:00Z"}};
    };
    const auto last_audit = [&](const std::string& action) {
        return text("SELECT actor_profile_id FROM trb_audit_log WHERE action = ?1 ORDER BY rowid DESC LIMIT 1", action);
    };
    struct Case {
        const char* what;
        Named signed_in, named, stored;
        bool refused;
    };
    const Case cases[] = {
        {"its own id named", "profile-velmor", "profile-velmor", "profile-velmor", false},
        {"nothing named", "profile-velmor", std::nullopt, "profile-velmor", false},
        {"another profile named", "profile-velmor", "profile-master", std::nullopt, true},
        {"nobody signed in", std::nullopt, "profile-velmor", std::nullopt, false},
    };
    exec("UPDATE trb_settings SET restrict_reports_by_profile = 0");  // so that nobody signed in may bill
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.signed_in) tb::session::sign_in_profile(*state_, *c.signed_in);
        else tb::session::sign_out(*state_);
        const std::string id = "new-" + std::to_string(++n);
        json e = entry(id, sale_, velmor_staff_);
        e["actor_profile_id"] = named(c.named);
        const json entry_args = {{"entry", e}, {"actorProfileId", named(c.named)}};
        const json invoice_args = {{"invoice", invoice(id, c.named)}, {"actorProfileId", named(c.named)}};
        if (c.refused) {
            EXPECT_EQ(fail("trb_save_time_entry", entry_args), "Validation error: Signed in as a different profile.");
            EXPECT_EQ(fail("trb_save_invoice", invoice_args), "Validation error: Signed in as a different profile.");
            EXPECT_EQ(text("SELECT COUNT(*) FROM trb_time_entries WHERE id = ?1", id), "0");
            EXPECT_EQ(text("SELECT COUNT(*) FROM trb_invoices WHERE id = ?1", id), "0");
            continue;
        }
        EXPECT_EQ(ok("trb_save_time_entry", entry_args)["actor_profile_id"], named(c.stored));
        EXPECT_EQ(ok("trb_save_invoice", invoice_args)["actor_profile_id"], named(c.stored));
        EXPECT_EQ(text("SELECT actor_profile_id FROM trb_time_entries WHERE id = ?1", id), c.stored);
        EXPECT_EQ(text("SELECT actor_profile_id FROM trb_invoices WHERE id = ?1", id), c.stored);
        EXPECT_EQ(last_audit("invoice_created"), c.stored);
    }

    // The master corrects the colleague's entry and invoice; whatever the
    // record sent names, the entry stays the colleague's.
    tb::session::sign_in_master(*state_, "profile-master");
    for (const Named& sent : {Named("profile-velmor"), Named("profile-master"), Named()}) {
        SCOPED_TRACE(sent.value_or("none"));
        json e = entry("new-1", sale_, velmor_staff_, 12, 25000, 5000);
        e["description"] = "Corrected by the master";
        e["actor_profile_id"] = named(sent);
        const json saved = ok("trb_save_time_entry", {{"entry", e}, {"actorProfileId", "profile-master"}});
        EXPECT_EQ(saved["description"], "Corrected by the master");
        EXPECT_EQ(saved["actor_profile_id"], "profile-velmor");
        EXPECT_EQ(text("SELECT actor_profile_id FROM trb_time_entries WHERE id = 'new-1'"), "profile-velmor");

        json inv = ok("trb_get_invoice", {{"invoiceId", "new-1"}});
        inv["narrative_text"] = "Corrected by the master";
        inv["actor_profile_id"] = named(sent);
        EXPECT_EQ(ok("trb_save_invoice", {{"invoice", inv}, {"actorProfileId", "profile-master"}})["actor_profile_id"],
                  "profile-master");
        EXPECT_EQ(text("SELECT actor_profile_id FROM trb_invoices WHERE id = 'new-1'"), "profile-master");
        EXPECT_EQ(last_audit("invoice_updated"), "profile-master");
    }
}

}  // namespace
}  // namespace tbtest
