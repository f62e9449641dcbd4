// The sync from the other tools: one stored fixture per source, the
// withdrawal of stale keys (never by a source that could not be read), the
// hook the undertakings register calls (reading that tool alone), the firm
// calendar's sync that reads only what changed, and the hub autofill pass.
#include <atomic>
#include <set>
#include <string_view>

#include <sqlite3.h>

#include "db/app_meta.hpp"
#include "deadline_diary/dd_fixture.hpp"
#include "modules/deadline_diary/db/sync_store.hpp"
#include "services/deadline_sync.hpp"
#include "services/published/dated_facts.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

// A source of dated facts the tests add beside the tools: it offers nothing
// and counts how often the diary reads it. It never says it changed, so the
// firm-wide sync reads it only when it reads a matter whole.
std::atomic<int> spy_reads{0};
const bool kSpySource = [] {
    tb::published::register_dated_facts(
        "test-spy-source", 1000,
        {.label = "Spy",
         .read = [](tb::db::Connection&, const std::string&) -> tb::Result<tb::published::DatedFacts> {
             ++spy_reads;
             return tb::published::DatedFacts{};
         },
         .changed_since = [](tb::db::Connection&, std::string_view) -> tb::Result<std::vector<std::string>> {
             return std::vector<std::string>{};
         }});
    return true;
}();

class DiarySync : public DiaryFixture {
protected:
    void put_document(const std::string& table, const std::string& matter_id, const std::string& data) {
        exec("INSERT INTO " + table + " (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)",
             matter_id, data, std::string("2025-06-01T00:00:00+00:00"));
    }
};

TEST_F(DiarySync, EachSourceGivesItsItems) {
    const std::string m = make_matter("Sale", {{"completion", "2025-07-01"}, {"requisitions_replied", "2025-06-20"}});
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('cfs1', ?1, 'contract-for-sale', ?2, 'x', 'x')",
         m, std::string(R"({"data":{"transaction":{"proposedCompletionDate":"2025-07-04"}}})"));
    put_document("sd_matter_data", m,
                 R"({"scenarios":[{"is_primary":false,"result":{"filing_deadline":"2025-01-01"}},
                     {"is_primary":true,"result":{"filing_deadline":"2025-08-14","payment_deadline":"2025-08-15"}}]})");
    put_document("rot_matter_data", m, R"({"meta":{"deadlines":{"completion_date":"2025-07-02"}}})");
    put_document("sdd_matter_data", m,
                 R"({"meta":{"deadlines":{"target_search_completion":"2025-06-25"}},
                     "searches":[{"key":"planning","title":"Planning search","status":"ordered",
                                  "ordered_date":"2024-03-01","expected_turnaround_days":21}]})");
    put_document("cs_matter_data", m, R"({"meta":{"completion_date":"2025-07-03"}})");
    put_document("cb_matter_data", m, R"({"meta":{"filing_deadline":"2025-09-01"}})");
    exec("INSERT INTO ur_undertakings (id, matter_id, title, status, due_date, reminder_date, created_at, updated_at) "
         "VALUES ('u1', ?1, 'Discharge mortgage', 'discharged', '2025-08-01', '2025-07-25', 'x', 'x')",
         m);
    put_document("it_matter_data", m, R"({"checklist":[{"key":"ca24","label":"Form CA24","due_date":"2025-10-01"}]})");
    put_document("intake_matter_data", m, R"({"dates":{"completion":"2025-07-01","other":"x"}})");
    put_document("lmud_matter_meta", m,
                 R"({"apportionment":{"completion_date":"2025-07-05"},
                     "checklist":[{"key":"mgmt","label":"Management pack","due_date":"2025-07-10"}]})");
    exec("INSERT INTO pra_matter_meta (matter_id, lodged_date, created_at, updated_at) VALUES (?1, "
         "'2025-06-10T10:15:00Z', 'x', 'x')",
         m);
    exec("INSERT INTO trb_invoices (id, matter_id, invoice_number, status, issued_at, created_at, updated_at) VALUES "
         "('inv1', ?1, 'INV-7', 'issued', '2024-05-01T09:00:00Z', 'x', 'x')",
         m);
    json r = sync(m);
    EXPECT_EQ(r["sources"], json({"case-hub", "contract-for-sale", "stamp-duty", "requisitions-on-title",
                                  "searches-due-diligence", "closing-statement", "court-bundle",
                                  "undertakings-register", "inheritance-tax", "matter-intake", "leasehold-mud",
                                  "pra-builder", "time-billing"}));
    auto d = by_key(m);
    struct Expect {
        const char* key;
        const char* due;
        const char* priority;
        bool critical;
        const char* title;
        const char* description;
        const char* category;
        const char* risk;
        const char* link;
        const char* tool;
        const char* ref;  // where in the source the date was found
    };
    const Expect expected[] = {
        {"hub:completion", "2025-07-01", "high", true, "Completion", "Synced from Case Hub key date: Completion",
         "key_dates", "medium", "Case Hub", "case-hub", "completion"},
        {"hub:requisitions_replied", "2025-06-20", "normal", false, "Requisitions replied",
         "Synced from Case Hub key date: Requisitions replied", "key_dates", "medium", "Case Hub",
         "case-hub", "requisitions_replied"},
        {"cfs:proposed_completion", "2025-07-04", "critical", true, "Proposed completion (Contract for Sale)",
         "Synced from Contract for Sale proposed completion date.", "completion", "high", "Contract for Sale",
         "contract-for-sale", "proposed_completion_date"},
        {"stamp:filing", "2025-08-14", "critical", true, "Stamp duty filing deadline",
         "Synced from Stamp Duty calculator: Stamp duty filing deadline", "stamp_duty", "critical", "Stamp Duty",
         "stamp-duty", "filing_deadline"},
        {"stamp:payment", "2025-08-15", "critical", true, "Stamp duty payment deadline",
         "Synced from Stamp Duty calculator: Stamp duty payment deadline", "stamp_duty", "critical", "Stamp Duty",
         "stamp-duty", "payment_deadline"},
        {"rot:completion", "2025-07-02", "high", true, "Completion (Requisitions on Title)",
         "Synced from Requisitions on Title completion date.", "completion", "high", "Requisitions on Title",
         "requisitions-on-title", "completion_date"},
        {"sdd:target_search", "2025-06-25", "high", false, "Target search completion",
         "Synced from Searches & Due Diligence target search completion.", "searches", "medium", "Searches & Due Diligence",
         "searches-due-diligence", "target_search_completion"},
        {"sdd:item:planning", "2024-03-22", "normal", false, "Search: Planning search",
         "Synced search item (ordered) from Searches & Due Diligence.", "searches", "medium", "Searches & Due Diligence",
         "searches-due-diligence", "planning"},
        {"cs:completion", "2025-07-03", "critical", true, "Completion (Closing Statement)",
         "Synced from Closing Statement completion date.", "completion", "high", "Closing Statement",
         "closing-statement", "completion_date"},
        {"court:filing", "2025-09-01", "critical", true, "Court filing deadline",
         "Synced from Court Bundle filing deadline.", "litigation", "critical", "Court Bundle",
         "court-bundle", "filing_deadline"},
        {"ur:due:u1", "2025-08-01", "high", false, "Undertaking due: Discharge mortgage",
         "Synced undertaking due date from Undertakings Register.", "undertakings", "high", "Undertakings Register",
         "undertakings-register", "u1"},
        {"ur:reminder:u1", "2025-07-25", "normal", false, "Undertaking reminder: Discharge mortgage",
         "Synced undertaking reminder date from Undertakings Register.", "undertakings", "medium", "Undertakings Register",
         "undertakings-register", "u1"},
        {"it:item:ca24", "2025-10-01", "normal", false, "Probate checklist: Form CA24",
         "Synced inheritance tax checklist item with due date.", "probate", "medium", "Inheritance Tax",
         "inheritance-tax", "ca24"},
        {"intake:completion", "2025-07-01", "high", true, "Completion (Matter Intake)",
         "Synced from Matter Intake key date: Completion", "key_dates", "medium", "Matter Intake",
         "matter-intake", "completion"},
        {"lmud:completion", "2025-07-05", "critical", true, "Completion (Leasehold & MUD)",
         "Synced from Leasehold & MUD apportionment completion date.", "completion", "high", "Leasehold & MUD",
         "leasehold-mud", "completion_date"},
        {"lmud:checklist:mgmt", "2025-07-10", "normal", false, "Leasehold checklist: Management pack",
         "Synced checklist due date from Leasehold & MUD.", "leasehold", "medium", "Leasehold & MUD",
         "leasehold-mud", "mgmt"},
        {"pra:lodged", "2025-06-10", "high", false, "PRA lodged",
         "Synced from Land Registry Application Builder lodged date.", "registration", "medium",
         "Land Registry Application Builder", "pra-builder", "lodged_date"},
        {"trb:invoice:inv1", "2024-05-31", "normal", false, "Invoice payment due: INV-7",
         "Synced from Time & Billing invoice INV-7 (issued 2024-05-01T09:00:00Z, 30 day terms).", "billing", "medium",
         "Time & Billing", "time-billing", "inv1"},
    };
    EXPECT_EQ(d.size(), std::size(expected));
    for (const auto& e : expected) {
        ASSERT_TRUE(d.count(e.key)) << e.key;
        const json& x = d.at(e.key);
        EXPECT_EQ(x["due_date"], e.due) << e.key;
        EXPECT_EQ(x["priority"], e.priority) << e.key;
        EXPECT_EQ(x["is_critical_path"], e.critical) << e.key;
        EXPECT_EQ(x["source_type"], "auto") << e.key;
        EXPECT_EQ(x["title"], e.title) << e.key;
        EXPECT_EQ(x["description"], e.description) << e.key;
        EXPECT_EQ(x["category"], e.category) << e.key;
        EXPECT_EQ(x["risk_level"], e.risk) << e.key;
        EXPECT_EQ(x["source_tool"], e.tool) << e.key;
        EXPECT_EQ(x["source_ref"], e.ref) << e.key;
        ASSERT_EQ(x["tool_links_json"].size(), 1u) << e.key;
        EXPECT_EQ(x["tool_links_json"][0]["tool_id"], x["source_tool"]) << e.key;
        EXPECT_EQ(x["tool_links_json"][0]["label"], e.link) << e.key;
        EXPECT_NULL_MEMBER(x["tool_links_json"][0], "path") << e.key;
    }
    EXPECT_EQ(d.at("stamp:filing")["description"], "Synced from Stamp Duty calculator: Stamp duty filing deadline");
    EXPECT_EQ(d.at("trb:invoice:inv1")["description"],
              "Synced from Time & Billing invoice INV-7 (issued 2024-05-01T09:00:00Z, 30 day terms).");
    EXPECT_EQ(d.at("sdd:item:planning")["tool_links_json"],
              json::parse(R"([{"tool_id":"searches-due-diligence","label":"Searches & Due Diligence","path":null}])"));
    EXPECT_EQ(text("SELECT details_json FROM dd_sync_log"), R"({"sources":[)" + [&] {
        std::string s;
        for (const auto& x : r["sources"]) s += (s.empty() ? "\"" : ",\"") + x.get<std::string>() + "\"";
        return s;
    }() + "]}");
}

// Only an issued invoice not yet paid falls due, on its issue day plus the
// firm's payment terms; the description quotes the issue time as stored.
// The issue day is the one the billing reports count the invoice in, the
// stored time's UTC day: a time just after midnight ahead of UTC was issued
// the day before its text begins with, and a text that is no time has none.
TEST_F(DiarySync, AnIssuedUnpaidInvoiceFallsDueByTheFirmsPaymentTerms) {
    exec("INSERT INTO trb_settings (id, payment_terms_days, updated_at) VALUES ('default', 14, 'x') "
         "ON CONFLICT(id) DO UPDATE SET payment_terms_days = 14");
    const std::string m = make_matter("Sale");
    struct Row {
        const char* id;
        const char* status;
        const char* issued_at;  // nullptr: never issued
        const char* paid_at;
        const char* deleted_at;
        const char* due;  // nullptr: no deadline
    } rows[] = {
        {"open", "issued", "2024-05-01T09:00:00Z", nullptr, nullptr, "2024-05-15"},
        {"day", "issued", "2024-12-20", nullptr, nullptr, "2025-01-03"},
        {"draft", "draft", "2024-05-01T09:00:00Z", nullptr, nullptr, nullptr},
        {"void", "void", "2024-05-01T09:00:00Z", nullptr, nullptr, nullptr},
        {"paid", "paid", "2024-05-01T09:00:00Z", "2024-05-20T10:00:00Z", nullptr, nullptr},
        {"settled", "issued", "2024-05-01T09:00:00Z", "2024-05-20T10:00:00Z", nullptr, nullptr},
        {"unissued", "issued", nullptr, nullptr, nullptr, nullptr},
        {"gone", "issued", "2024-05-01T09:00:00Z", nullptr, "2024-06-01T00:00:00Z", nullptr},
        {"undated", "issued", "May 2024", nullptr, nullptr, nullptr},
        {"ahead", "issued", "2027-01-01T00:30:00+01:00", nullptr, nullptr, "2027-01-14"},
        {"behind", "issued", "2026-12-31T23:30:00-01:00", nullptr, nullptr, "2027-01-15"},
        {"trailing", "issued", "2024-05-01 and then some", nullptr, nullptr, nullptr},
    };
    auto opt = [](const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; };
    for (const auto& r : rows)
        exec("INSERT INTO trb_invoices (id, matter_id, invoice_number, status, issued_at, paid_at, deleted_at, "
             "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'x', 'x')",
             std::string(r.id), m, "INV-" + std::string(r.id), std::string(r.status), opt(r.issued_at),
             opt(r.paid_at), opt(r.deleted_at));
    EXPECT_EQ(sync(m)["sources"], json::array({"time-billing"}));
    const auto d = by_key(m);
    for (const auto& r : rows) {
        const std::string key = std::string("trb:invoice:") + r.id;
        ASSERT_EQ(d.count(key), r.due ? 1u : 0u) << r.id;
        if (!r.due) continue;
        EXPECT_EQ(d.at(key)["due_date"], r.due) << r.id;
        EXPECT_EQ(d.at(key)["title"], "Invoice payment due: INV-" + std::string(r.id));
        EXPECT_EQ(d.at(key)["category"], "billing");
        EXPECT_EQ(d.at(key)["description"], "Synced from Time & Billing invoice INV-" + std::string(r.id) +
                                                 " (issued " + r.issued_at + ", 14 day terms).");
    }
}

// Payment terms the billing settings do not give readably (no row, a text,
// a figure beyond a 32-bit integer) are the usual 30 days.
TEST_F(DiarySync, PaymentTermsThatCannotBeReadAreThirtyDays) {
    struct Case {
        const char* what;
        const char* change;  // to the billing settings
        const char* due;
        const char* terms;
    } cases[] = {
        {"fourteen days", "UPDATE trb_settings SET payment_terms_days = 14", "2024-05-15", "14"},
        {"no settings row", "DELETE FROM trb_settings", "2024-05-31", "30"},
        {"a text", "UPDATE trb_settings SET payment_terms_days = 'fourteen'", "2024-05-31", "30"},
        {"beyond 32 bits", "UPDATE trb_settings SET payment_terms_days = 4294967310", "2024-05-31", "30"},
    };
    for (const auto& c : cases) {
        const std::string m = make_matter(c.what);
        exec("INSERT INTO trb_settings (id, updated_at) VALUES ('default', 'x') ON CONFLICT(id) DO NOTHING");
        exec(c.change);
        const std::string number = "INV-" + m;
        exec("INSERT INTO trb_invoices (id, matter_id, invoice_number, status, issued_at, created_at, updated_at) "
             "VALUES ('inv-' || ?1, ?1, ?2, 'issued', '2024-05-01T09:00:00Z', 'x', 'x')",
             m, number);
        sync(m);
        const json d = by_key(m).at("trb:invoice:inv-" + m);
        EXPECT_EQ(d["due_date"], c.due) << c.what;
        EXPECT_EQ(d["description"], "Synced from Time & Billing invoice " + number +
                                        " (issued 2024-05-01T09:00:00Z, " + c.terms + " day terms).")
            << c.what;
    }
}

TEST_F(DiarySync, TheFirstRunRegistersTheDiaryAndCompletedRowsKeepTheirContent) {
    const std::string m = make_matter("Sale", {{"completion", "2025-07-01"}});
    exec("DELETE FROM matter_tool_data WHERE matter_id = ?1", m);
    sync(m);
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'deadline-diary'"),
              R"({"tool_id":"deadline-diary"})");
    EXPECT_EQ(text("SELECT data_json FROM dd_matter_meta"), "{}");
    json d = by_key(m).at("hub:completion");
    d["status"] = "completed";
    ok("dd_update_deadline", {{"deadline", d}, {"actorProfileId", nullptr}});
    ok("update_matter", {{"input", {{"id", m}, {"key_dates", {{"completion", "2025-07-09"}}}}}});
    json r = sync(m);
    EXPECT_EQ(r["upserted"], 1);
    EXPECT_EQ(by_key(m).at("hub:completion")["due_date"], "2025-07-01");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE tool_id = 'deadline-diary'"), 1);

    // Completed without the diary's own commands (so its reminders were never
    // answered), the row keeps even a title the hub would not give it, and the
    // sync takes its pending reminders away.
    const std::string later = make_matter("Purchase", {{"completion", in_days(20)}});
    sync(later);
    const std::string id = by_key(later).at("hub:completion")["id"];
    const std::string pending =
        "SELECT COUNT(*) FROM dd_reminders WHERE status = 'pending' AND deleted_at IS NULL AND deadline_id = '" + id + "'";
    ASSERT_GT(count(pending), 0);
    exec("UPDATE dd_deadlines SET status = 'completed', title = 'Completion (closed)' WHERE id = ?1", id);
    ok("update_matter", {{"input", {{"id", later}, {"key_dates", {{"completion", in_days(25)}}}}}});
    sync(later);
    const json closed = by_key(later).at("hub:completion");
    EXPECT_EQ(closed["title"], "Completion (closed)");
    EXPECT_EQ(closed["due_date"], in_days(20));
    EXPECT_EQ(count(pending), 0);
}

// A live deadline is found by its key alone: one holding a value the diary
// would not write (a flag put there by hand) is written afresh from its item,
// where it once stopped the matter's sync on the key's unique index.
TEST_F(DiarySync, ARowWhoseContentDoesNotReadIsWrittenAfreshByItsKey) {
    const std::string m = make_matter("Sale", {{"completion", "2025-07-01"}});
    sync(m);
    const std::string id = by_key(m).at("hub:completion")["id"];
    exec("UPDATE dd_deadlines SET is_critical_path = 'yes' WHERE id = ?1", id);
    ok("update_matter", {{"input", {{"id", m}, {"key_dates", {{"completion", "2025-07-09"}}}}}});
    json r = sync(m);
    EXPECT_EQ(r["upserted"], 1);
    EXPECT_EQ(by_key(m).at("hub:completion")["id"], id);
    EXPECT_EQ(by_key(m).at("hub:completion")["due_date"], "2025-07-09");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines WHERE is_critical_path = 1 AND id = '" + id + "'"), 1);
}

TEST_F(DiarySync, StaleKeysAreWithdrawnButNeverByAnUnreadSource) {
    const std::string m = make_matter("Sale");
    put_document("sd_matter_data", m, R"({"scenarios":[{"result":{"filing_deadline":"2025-08-14"}}]})");
    put_document("cs_matter_data", m, R"({"meta":{"completion_date":"2025-07-03"}})");
    sync(m);
    ASSERT_EQ(by_key(m).size(), 2u);
    const std::string first_completion = by_key(m).at("cs:completion")["id"];
    // The stamp duty document no longer reads; the closing statement lost its date.
    exec("UPDATE sd_matter_data SET data_json = 'not json' WHERE matter_id = ?1", m);
    exec("UPDATE cs_matter_data SET data_json = '{\"meta\":{}}' WHERE matter_id = ?1", m);
    json r = sync(m);
    EXPECT_EQ(r["removed"], 1);
    auto d = by_key(m);
    EXPECT_TRUE(d.count("stamp:filing"));
    EXPECT_FALSE(d.count("cs:completion"));
    // Readable again without the date: now it goes.
    exec("UPDATE sd_matter_data SET data_json = '{\"scenarios\":[]}' WHERE matter_id = ?1", m);
    EXPECT_EQ(sync(m)["removed"], 1);
    EXPECT_TRUE(by_key(m).empty());
    // A date that comes back is a new deadline; the withdrawn one stays withdrawn.
    exec("UPDATE cs_matter_data SET data_json = '{\"meta\":{\"completion_date\":\"2025-07-10\"}}' WHERE matter_id = ?1", m);
    sync(m);
    const json back = by_key(m).at("cs:completion");
    EXPECT_NE(back["id"].get<std::string>(), first_completion);
    EXPECT_EQ(back["due_date"], "2025-07-10");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines WHERE deleted_at IS NOT NULL AND id = '" + first_completion + "'"), 1);
}

// A stored search goes to the diary and the letters as the searches tool
// reads it: a status in its one-key form and an item kept as an array give
// the status, title and dates the workspace shows, and a reviewed search is
// neither due nor outstanding.
// A stamp duty scenario whose result was never stored, whether its key is
// missing or written as null, still has the filing and payment deadlines the
// workspace works out from its input at the execution date; losing its key
// later does not withdraw them from the diary.
TEST_F(DiarySync, AStampDutyScenarioStoredWithoutItsResultStillGivesItsDeadlines) {
    const std::string m = make_matter();
    json detail = ok("sd_get_detail", {{"matterId", m}});
    detail["meta"]["execution_date"] = "2026-03-01";
    detail["scenarios"][0]["input"]["consideration"] = 400000.0;
    ok("sd_save_detail", {{"matterId", m}, {"detail", detail}});
    const char* forms[] = {"key missing", "null", "key missing"};
    for (const std::string form : forms) {
        json stored = json::parse(text("SELECT data_json FROM sd_matter_data WHERE matter_id = '" + m + "'"));
        if (form == "null")
            stored["scenarios"][0]["result"] = nullptr;
        else
            stored["scenarios"][0].erase("result");
        exec("UPDATE sd_matter_data SET data_json = ?1 WHERE matter_id = ?2", stored.dump(), m);
        EXPECT_EQ(sync(m)["sources"], json::array({"stamp-duty"})) << form;
        auto d = by_key(m);
        ASSERT_TRUE(d.count("stamp:filing") && d.count("stamp:payment")) << form;
        EXPECT_EQ(d.at("stamp:filing")["due_date"], "2026-04-14") << form;
        EXPECT_EQ(d.at("stamp:payment")["due_date"], "2026-04-14") << form;
    }
}

TEST_F(DiarySync, AStoredSearchReachesTheDiaryAsTheSearchesToolReadsIt) {
    struct Case {
        const char* what;
        std::string item;                // as stored
        std::optional<std::string> due;  // none: not listed
        const char* title;
        const char* description;
        const char* outstanding;  // the letters' outstanding searches
    };
    const std::vector<Case> cases = {
        {"a one-key status, ordered",
         R"({"key":"planning","section":"planning","title":"Planning search","status":{"ordered":null},)"
         R"("ordered_date":"2024-03-01","expected_turnaround_days":21,"visible":true,"risk_level":{"amber":null}})",
         "2024-03-22", "Search: Planning search", "Synced search item (ordered) from Searches & Due Diligence.",
         "- Planning search"},
        {"a one-key status, reviewed",
         R"({"key":"planning","section":"planning","title":"Planning search","status":{"reviewed":null},)"
         R"("ordered_date":"2024-03-01","reviewed_date":"2024-03-20","visible":true,"risk_level":"amber"})",
         std::nullopt, nullptr, nullptr, ""},
        {"an array, issues found",
         R"(["folio","title","Folio search","issues_found",null,null,85.5,null,"purchaser","2024-04-01",)"
         R"("2024-04-09",null,"Burden",null,true,"red"])",
         "2024-04-15", "Search: Folio search", "Synced search item (issues_found) from Searches & Due Diligence.",
         "- Folio search"},
        {"an array, reviewed in the one-key form",
         R"(["folio","title","Folio search",{"reviewed":null},null,null,null,14,null,"2024-04-01",)"
         R"("2024-04-09","2024-04-10",null,null,true,"red"])",
         std::nullopt, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string m = make_matter("Sale");
        put_document("sdd_matter_data", m, R"({"searches":[)" + c.item + "]}");
        sync(m);
        auto d = by_key(m);
        std::map<std::string, json> searches;
        for (const auto& [key, row] : d)
            if (key.rfind("sdd:item:", 0) == 0) searches[key] = row;
        if (!c.due) {
            EXPECT_TRUE(searches.empty());
        } else {
            ASSERT_EQ(searches.size(), 1u);
            const json& x = searches.begin()->second;
            EXPECT_EQ(x["due_date"], *c.due);
            EXPECT_EQ(x["title"], c.title);
            EXPECT_EQ(x["description"], c.description);
        }
        json letter = ok("lng_preview_once_off", {{"matterId", m}, {"draftHtml", "{{outstanding_searches}}"}});
        EXPECT_EQ(letter["merged_text"], c.outstanding) << letter.dump();
    }
}

// A search that loses its order date is still collected, so the deadline
// it gave stays (undated) rather than going as stale; one marked reviewed
// or not required is no longer collected, so its deadline is withdrawn.
TEST_F(DiarySync, AnUndatedSearchKeepsItsDeadlineAndAFinishedOneWithdrawsIt) {
    const std::string m = make_matter("Sale");
    auto search = [](const char* status, const char* ordered) {
        std::string s = std::string(R"({"searches":[{"key":"planning","title":"Planning search","status":")") +
                        status + "\"";
        if (ordered) s += std::string(R"(,"ordered_date":")") + ordered + "\"";
        return s + "}]}";
    };
    put_document("sdd_matter_data", m, search("ordered", "2024-03-01"));
    sync(m);
    ASSERT_TRUE(by_key(m).count("sdd:item:planning"));
    const std::string id = by_key(m).at("sdd:item:planning")["id"];
    EXPECT_EQ(by_key(m).at("sdd:item:planning")["due_date"], "2024-03-15");

    exec("UPDATE sdd_matter_data SET data_json = ?2 WHERE matter_id = ?1", m, search("ordered", nullptr));
    json r = sync(m);
    EXPECT_EQ(r["removed"], 0);
    ASSERT_TRUE(by_key(m).count("sdd:item:planning"));
    EXPECT_EQ(by_key(m).at("sdd:item:planning")["id"], id);
    EXPECT_TRUE(by_key(m).at("sdd:item:planning")["due_date"].is_null());

    for (const char* finished : {"reviewed", "not_required"}) {
        SCOPED_TRACE(finished);
        exec("UPDATE sdd_matter_data SET data_json = ?2 WHERE matter_id = ?1", m, search("ordered", "2024-03-01"));
        sync(m);
        ASSERT_TRUE(by_key(m).count("sdd:item:planning"));
        exec("UPDATE sdd_matter_data SET data_json = ?2 WHERE matter_id = ?1", m, search(finished, "2024-03-01"));
        const json run = sync(m);
        EXPECT_EQ(run["removed"], 1);
        EXPECT_FALSE(by_key(m).count("sdd:item:planning"));
        // The document still read, so the tool is still named in the run.
        EXPECT_EQ(run["sources"], json::array({"searches-due-diligence"}));
    }
}

// A source row marked deleted (a peer's sync or a hand edit leaves the mark)
// feeds the diary nothing, the tool named nowhere: but the stamp duty
// document, which its own tool opens whatever the mark says, so the diary
// keeps the dates the calculator shows.
TEST_F(DiarySync, ARowMarkedDeletedGivesNothingButTheStampDutyDocumentStillCounts) {
    struct Source {
        const char* tool;
        const char* insert;  // ?1 the matter, the row marked deleted
        const char* key;
        bool counts;
    } sources[] = {
        {"stamp-duty",
         R"(INSERT INTO sd_matter_data (matter_id, data_json, created_at, updated_at, deleted_at) VALUES (?1,
            '{"scenarios":[{"result":{"filing_deadline":"2025-08-14"}}]}', 'x', 'x', 'x'))",
         "stamp:filing", true},
        {"contract-for-sale",
         R"(INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at, deleted_at) VALUES
            ('cfs-gone', ?1, 'contract-for-sale', '{"transaction":{"proposedCompletionDate":"2025-07-04"}}', 'x', 'x',
            'x'))",
         "cfs:proposed_completion", false},
        {"requisitions-on-title",
         R"(INSERT INTO rot_matter_data (matter_id, data_json, created_at, updated_at, deleted_at) VALUES (?1,
            '{"meta":{"deadlines":{"completion_date":"2025-07-02"}}}', 'x', 'x', 'x'))",
         "rot:completion", false},
        {"searches-due-diligence",
         R"(INSERT INTO sdd_matter_data (matter_id, data_json, created_at, updated_at, deleted_at) VALUES (?1,
            '{"meta":{"deadlines":{"completion_date":"2025-07-02"}}}', 'x', 'x', 'x'))",
         "sdd:completion", false},
        {"closing-statement",
         R"(INSERT INTO cs_matter_data (matter_id, data_json, created_at, updated_at, deleted_at) VALUES (?1,
            '{"meta":{"completion_date":"2025-07-03"}}', 'x', 'x', 'x'))",
         "cs:completion", false},
        {"court-bundle",
         R"(INSERT INTO cb_matter_data (matter_id, data_json, created_at, updated_at, deleted_at) VALUES (?1,
            '{"meta":{"filing_deadline":"2025-09-01"}}', 'x', 'x', 'x'))",
         "court:filing", false},
        {"undertakings-register",
         R"(INSERT INTO ur_undertakings (id, matter_id, title, due_date, created_at, updated_at, deleted_at) VALUES
            ('u-gone', ?1, 'Lodge deeds', '2025-07-15', 'x', 'x', 'x'))",
         "ur:due:u-gone", false},
        {"inheritance-tax",
         R"(INSERT INTO it_matter_data (matter_id, data_json, created_at, updated_at, deleted_at) VALUES (?1,
            '{"checklist":[{"key":"ca24","due_date":"2025-10-01"}]}', 'x', 'x', 'x'))",
         "it:item:ca24", false},
        {"matter-intake",
         R"(INSERT INTO intake_matter_data (matter_id, data_json, created_at, updated_at, deleted_at) VALUES (?1,
            '{"dates":{"completion":"2025-07-01"}}', 'x', 'x', 'x'))",
         "intake:completion", false},
        {"leasehold-mud",
         R"(INSERT INTO lmud_matter_meta (matter_id, data_json, created_at, updated_at, deleted_at) VALUES (?1,
            '{"apportionment":{"completion_date":"2025-07-05"}}', 'x', 'x', 'x'))",
         "lmud:completion", false},
    };
    for (const auto& s : sources) {
        const std::string m = make_matter(s.tool);
        exec(s.insert, m);
        const json sources_named = sync(m)["sources"];
        EXPECT_EQ(by_key(m).count(s.key), s.counts ? 1u : 0u) << s.tool;
        EXPECT_EQ(sources_named, s.counts ? json::array({s.tool}) : json::array()) << s.tool;
    }
}

TEST_F(DiarySync, AnUndertakingChangeResyncsThroughTheHook) {
    const std::string m = make_matter("Sale");
    exec("INSERT INTO ur_undertakings (id, matter_id, title, due_date, created_at, updated_at) "
         "VALUES ('u9', ?1, 'Lodge deeds', '2025-07-15', 'x', 'x')",
         m);
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto r = tb::deadline_sync::sync_matter_deadlines(db.value().conn(), m);
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    EXPECT_EQ(by_key(m).at("ur:due:u9")["title"], "Undertaking due: Lodge deeds");
}

// An undertaking's due text that is no date (an empty text or "soon", which
// only a direct caller or a sync stores) puts no deadline in the diary, and
// one synced from a real date before is withdrawn; its reminder date still
// counts. The undertaking keeps its text.
TEST_F(DiarySync, AnUndertakingDueTextThatIsNoDateGivesNoDeadline) {
    const std::string m = make_matter("Sale");
    exec("INSERT INTO ur_undertakings (id, matter_id, title, due_date, reminder_date, created_at, updated_at) VALUES "
         "('u1', ?1, 'Lodge deeds', '', NULL, 'x', 'x'), ('u2', ?1, 'Discharge mortgage', 'soon', '2025-07-01', 'x', 'x'), "
         "('u3', ?1, 'Hand over keys', '2025-07-15', NULL, 'x', 'x')",
         m);
    sync(m);
    auto keys = [&] {
        std::set<std::string> out;
        for (const auto& [key, d] : by_key(m)) out.insert(key + " " + d["due_date"].get<std::string>());
        return out;
    };
    EXPECT_EQ(keys(), (std::set<std::string>{"ur:reminder:u2 2025-07-01", "ur:due:u3 2025-07-15"}));
    exec("UPDATE ur_undertakings SET due_date = 'soon' WHERE id = 'u3'");
    sync(m);
    EXPECT_EQ(keys(), (std::set<std::string>{"ur:reminder:u2 2025-07-01"}));
    EXPECT_EQ(text("SELECT group_concat(due_date, '|') FROM (SELECT due_date FROM ur_undertakings ORDER BY id)"),
              "|soon|soon");
}

TEST_F(DiarySync, AChangeToOneToolsDataResyncsFromThatToolAlone) {
    const std::string m = make_matter("Sale", {{"completion", "2025-07-01"}});
    put_document("sd_matter_data", m, R"({"scenarios":[{"is_primary":true,"result":{"filing_deadline":"2025-08-14"}}]})");
    sync(m);
    ASSERT_EQ(by_key(m).at("stamp:filing")["due_date"], "2025-08-14");
    // The stamp duty calculation changes behind the diary's back; then the
    // undertakings register takes a new undertaking and re-syncs from itself.
    exec("UPDATE sd_matter_data SET data_json = ?1 WHERE matter_id = ?2",
         std::string(R"({"scenarios":[{"is_primary":true,"result":{"filing_deadline":"2025-09-01"}}]})"), m);
    spy_reads = 0;
    json u = ok("ur_create_undertaking",
                {{"undertaking", {{"id", ""}, {"matter_id", m}, {"reference_code", nullptr}, {"title", "Lodge deeds"},
                                  {"description", ""}, {"category", "general"}, {"direction", "given"},
                                  {"counterparty", nullptr}, {"status", "active"}, {"priority", "normal"},
                                  {"risk_level", "medium"}, {"due_date", "2025-07-15"}, {"reminder_date", nullptr},
                                  {"fulfilled_date", nullptr}, {"breach_date", nullptr}, {"template_key", nullptr},
                                  {"source_tool", "manual"}, {"source_ref", nullptr}, {"notes", nullptr},
                                  {"chase_required", false}, {"sort_order", 0},
                                  {"created_at", "2025-06-01T10:00:00+00:00"},
                                  {"updated_at", "2025-06-01T10:00:00+00:00"}}}});
    auto d = by_key(m);
    EXPECT_EQ(d.at("ur:due:" + u["id"].get<std::string>())["due_date"], "2025-07-15");
    EXPECT_EQ(d.at("stamp:filing")["due_date"], "2025-08-14");  // not read again
    EXPECT_TRUE(d.count("hub:completion"));                     // nor withdrawn
    EXPECT_EQ(spy_reads, 0);
    EXPECT_EQ(text("SELECT sync_scope || '|' || source_tool || '|' || details_json FROM dd_sync_log "
                   "ORDER BY rowid DESC LIMIT 1"),
              R"(source|undertakings-register|{"sources":["undertakings-register"]})");
    // A whole sync reads every source again.
    sync(m);
    EXPECT_EQ(spy_reads, 1);
    EXPECT_EQ(by_key(m).at("stamp:filing")["due_date"], "2025-09-01");
}

TEST_F(DiarySync, TheFirmCalendarOpenedTwiceWithNothingChangedWritesNoSyncLog) {
    const std::string a = make_matter("Sale A", {{"completion", "2025-07-01"}});
    const std::string b = make_matter("Sale B", {{"completion", "2025-08-01"}});
    put_document("cs_matter_data", b, R"({"meta":{"completion_date":"2025-08-02"}})");
    auto calendar = [&] {
        return ok("dd_list_calendar", with_viewer({{"filter", {{"start_date", nullptr},
                                                               {"end_date", nullptr},
                                                               {"status", nullptr},
                                                               {"include_reminders", true},
                                                               {"matter_id", nullptr}}}}));
    };
    auto stamps = [&] {
        return text("SELECT group_concat(s, '|') FROM (SELECT last_synced_at AS s FROM dd_matter_meta ORDER BY matter_id)");
    };
    ok("dd_sync_all");
    const std::int64_t logged = count("SELECT COUNT(*) FROM dd_sync_log");
    const json shown = calendar();
    ASSERT_EQ(shown.size(), 3u);
    const std::string stamped = stamps();

    // Opened again with nothing changed: no matter is even read.
    spy_reads = 0;
    EXPECT_EQ(ok("dd_sync_all"), json::array());
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_sync_log"), logged);
    EXPECT_EQ(calendar(), shown);
    EXPECT_EQ(stamps(), stamped);
    EXPECT_EQ(spy_reads, 0);

    // One tool's change: that matter is read from that tool, and logged once.
    exec("UPDATE cs_matter_data SET data_json = ?1, updated_at = ?2 WHERE matter_id = ?3",
         std::string(R"({"meta":{"completion_date":"2025-08-09"}})"), tb::db::now_rfc3339(), b);
    json third = ok("dd_sync_all");
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0]["matter_id"], b);
    EXPECT_EQ(third[0]["sources"], json({"closing-statement"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_sync_log"), logged + 1);
    EXPECT_EQ(by_key(b).at("cs:completion")["due_date"], "2025-08-09");
    EXPECT_EQ(by_key(a).at("hub:completion")["due_date"], "2025-07-01");
    EXPECT_EQ(spy_reads, 0);

    // A matter's key dates are its own change.
    ok("update_matter", {{"input", {{"id", a}, {"key_dates", {{"completion", "2025-07-04"}}}}}});
    json fourth = ok("dd_sync_all");
    ASSERT_EQ(fourth.size(), 1u);
    EXPECT_EQ(fourth[0]["matter_id"], a);
    EXPECT_EQ(by_key(a).at("hub:completion")["due_date"], "2025-07-04");
    EXPECT_EQ(ok("dd_sync_all"), json::array());
}

TEST_F(DiarySync, EveryHubAutofillPassResyncsAndOpeningTheDiaryFillsTheAddress) {
    const std::string m = make_matter("Sale", {{"completion", "2025-07-01"}});
    ok("matter_apply_hub_autofill", {{"matterId", m}});
    EXPECT_TRUE(by_key(m).count("hub:completion"));
    ok("update_matter", {{"input", {{"id", m}, {"key_dates", {{"completion", "2025-07-01"}, {"contract_signed", "2025-06-05"}}}}}});
    ok("matter_apply_hub_autofill", {{"matterId", m}});
    EXPECT_TRUE(by_key(m).count("hub:contract_signed"));

    json matter = ok("get_matter", {{"id", m}});
    json profile = matter["case_profile"];
    profile["property_address"] = "12 Main St, Dublin 2";
    ok("update_matter", {{"input", {{"id", m}, {"case_profile", profile}}}});
    json opened = ok("dd_get_detail", {{"matterId", m}});
    EXPECT_EQ(opened["property"]["address"], "12 Main St, Dublin 2");
    // Letter case and surrounding spaces alone are no difference.
    exec("UPDATE dd_matter_meta SET data_json = json_set(data_json, '$.property.address', ' 12 main st, dublin 2 ') "
         "WHERE matter_id = ?1",
         m);
    EXPECT_EQ(ok("dd_get_detail", {{"matterId", m}})["property"]["address"], " 12 main st, dublin 2 ");
}

// Opening a diary the hub has nothing new for stores no document, yet pulls
// the other tools' dates in every time, and answers with what the sync left:
// a date another tool took since the last open is in the answer itself.
TEST_F(DiarySync, EachOpeningSyncsAndAnswersTheDiaryAsTheSyncLeftIt) {
    const std::string m = make_matter("Sale", {{"completion", "2025-07-01"}});
    // The document and its mirror as a save leaves them (the sync stamps
    // the row's times, which are not the document).
    const std::string document =
        "SELECT d.data_json || '|' || t.data_json || '|' || t.sync_version FROM dd_matter_meta d "
        "JOIN matter_tool_data t ON t.matter_id = d.matter_id AND t.tool_id = 'deadline-diary' WHERE d.matter_id = '" +
        m + "'";
    auto keys_in = [](const json& opened) {
        std::set<std::string> out;
        for (const auto& d : opened["deadlines"])
            if (d["source_key"].is_string()) out.insert(d["source_key"].get<std::string>());
        return out;
    };
    ok("dd_get_detail", {{"matterId", m}});
    const auto stored = text(document);
    ASSERT_FALSE(stored.empty());

    spy_reads = 0;
    json first = ok("dd_get_detail", {{"matterId", m}});
    EXPECT_EQ(spy_reads, 1);
    EXPECT_TRUE(keys_in(first).count("hub:completion")) << first["deadlines"].dump();
    EXPECT_FALSE(keys_in(first).count("cs:completion"));

    // Written straight to the closing statement's store: no hook tells the
    // diary, only the opening's own sync can find it.
    put_document("cs_matter_data", m, R"({"meta":{"completion_date":"2025-07-03"}})");
    json second = ok("dd_get_detail", {{"matterId", m}});
    EXPECT_EQ(spy_reads, 2);
    EXPECT_TRUE(keys_in(second).count("cs:completion")) << second["deadlines"].dump();
    EXPECT_EQ(by_key(m).at("cs:completion")["due_date"], "2025-07-03");
    EXPECT_EQ(text(document), stored);
}

// A sync that fails part way is undone and the diary still opens: with the
// hub's address to fill it is filled and stored all the same, and the date
// the failed sync could not take is taken at the next opening after.
TEST_F(DiarySync, ADiaryOpensWhenItsSyncFails) {
    const std::string m = make_matter("Sale", {{"completion", "2025-07-01"}});
    const json before = ok("dd_get_detail", {{"matterId", m}})["deadlines"];
    put_document("cs_matter_data", m, R"({"meta":{"completion_date":"2025-07-03"}})");
    exec("CREATE TRIGGER no_new_deadlines BEFORE INSERT ON dd_deadlines BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    exec("UPDATE matters SET case_profile_json = ?2 WHERE id = ?1", m,
         std::string(R"({"property_address":"12 Main St","folios":[]})"));
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open == 0 ? "the address filled" : "nothing to fill");
        const json opened = ok("dd_get_detail", {{"matterId", m}});
        EXPECT_EQ(opened["property"]["address"], "12 Main St");
        EXPECT_EQ(opened["deadlines"], before);
    }
    EXPECT_EQ(text("SELECT json_extract(data_json, '$.property.address') FROM dd_matter_meta WHERE matter_id = ?1", m),
              "12 Main St");
    exec("DROP TRIGGER no_new_deadlines");
    ok("dd_get_detail", {{"matterId", m}});
    EXPECT_EQ(by_key(m).at("cs:completion")["due_date"], "2025-07-03");
}

// Opening the diary over a matter that has not changed reads and writes
// nothing: a stamp at each opening marked the matter changed every time,
// moving it up the list and sending it again to the vault and the outbox.
// A change of the matter is still synced and stamped at the next opening.
TEST_F(DiarySync, OpeningTheDiaryOfAnUnchangedMatterLeavesTheMatterUnmarked) {
    const std::string m = make_matter("Sale", {{"completion", "2025-07-01"}});
    const std::string mark = "SELECT sync_version || '|' || updated_at FROM matters WHERE id = '" + m + "'";
    ok("dd_get_detail", {{"matterId", m}});
    const auto after_first = text(mark);
    for (int i = 0; i < 3; ++i) ok("dd_get_detail", {{"matterId", m}});
    EXPECT_EQ(text(mark), after_first);

    json matter = ok("get_matter", {{"id", m}});
    matter["key_dates"]["completion"] = "2025-07-09";
    ok("update_matter", {{"input", {{"id", m}, {"key_dates", matter["key_dates"]}}}});
    ok("dd_get_detail", {{"matterId", m}});
    EXPECT_EQ(by_key(m).at("hub:completion")["due_date"], "2025-07-09");
    const auto after_change = text(mark);
    EXPECT_NE(after_change, after_first);
    ok("dd_get_detail", {{"matterId", m}});
    EXPECT_EQ(text(mark), after_change);
}

// The store under a run: items are matched by key among the live rows (a
// later item of the same key rewrites the row the first made, a manual row
// carrying the key becomes automatic, a key without a date writes nothing
// new yet clears the date of the row it names), and the withdrawal marks only
// automatic rows whose key is not kept. Each runs in a transaction of its
// own, as the run's caller holds one.
TEST_F(DiarySync, TheStoreUpsertsByKeyAndWithdrawsOnlyAutomaticRows) {
    using tb::diary::SyncedDeadlineItem;
    const std::string m = make_matter("Sale");
    const std::string manual = create(m, "Typed by hand", {{"due_date", "2025-06-20"}})["id"];
    exec("UPDATE dd_deadlines SET source_key = 'hub:closing', due_time = '10:30', visibility = 'client', "
         "sort_order = 4 WHERE id = ?1",
         manual);
    const std::string keyless = create(m, "Automatic without a key", {{"due_date", "2025-06-21"}})["id"];
    exec("UPDATE dd_deadlines SET source_type = 'auto' WHERE id = ?1", keyless);
    auto item = [](std::string key, std::string title, std::optional<std::string> due) {
        SyncedDeadlineItem i;
        i.source_key = std::move(key);
        i.source_tool = "case-hub";
        i.title = std::move(title);
        i.category = "completion";
        i.due_date = std::move(due);
        return i;
    };
    auto upsert = [&](const std::vector<SyncedDeadlineItem>& items) {
        auto db = state_->lock_db();
        auto r = tb::db::in_transaction(db.value().conn(), [&](tb::db::Connection& c) {
            return tb::diary::upsert_synced_deadlines(c, m, items);
        });
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return r.ok() ? r.value().count : -1;
    };
    auto withdraw = [&](const std::vector<std::string>& keep) {
        auto db = state_->lock_db();
        auto r = tb::db::in_transaction(db.value().conn(), [&](tb::db::Connection& c) {
            return tb::diary::remove_stale_synced_deadlines(c, m, keep, {});
        });
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return r.ok() ? r.value() : -1;
    };
    auto live = [&](const std::string& id) {
        return text("SELECT title || '|' || source_type || '|' || IFNULL(due_date, '-') FROM dd_deadlines "
                    "WHERE id = ?1 AND deleted_at IS NULL",
                    id)
            .value_or("<gone>");
    };

    EXPECT_EQ(upsert({item("hub:closing", "Closing", "2025-07-01"), item("hub:undated", "No date yet", std::nullopt),
                      item("hub:twice", "First", "2025-07-02"), item("hub:twice", "Second", "2025-07-03")}),
              4);
    EXPECT_EQ(live(manual), "Closing|auto|2025-07-01");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines WHERE source_key = 'hub:undated'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines WHERE source_key = 'hub:twice'"), 1);
    const std::string twice = *text("SELECT id FROM dd_deadlines WHERE source_key = ?1", std::string("hub:twice"));
    EXPECT_EQ(live(twice), "Second|auto|2025-07-03");
    // What the sync does not own stays as it was; an inserted row starts as
    // the diary's own, and each write of a row raises its version.
    auto kept = [&](const std::string& id) {
        return text("SELECT status || '|' || IFNULL(due_time, '-') || '|' || IFNULL(assigned_profile_id, '-') || '|' || "
                    "visibility || '|' || sort_order || '|' || sync_version || '|' || sync_status FROM dd_deadlines "
                    "WHERE id = ?1",
                    id)
            .value_or("<none>");
    };
    EXPECT_EQ(kept(manual), "pending|10:30|-|client|4|2|local");
    EXPECT_EQ(kept(twice), "pending|-|-|internal|0|2|local");
    // The rows one run inserted and rewrote carry the run's one time.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT updated_at) FROM dd_deadlines WHERE id IN ('" + manual + "', '" + twice +
                    "')"),
              1);

    EXPECT_EQ(upsert({item("hub:closing", "Closing", std::nullopt)}), 1);
    EXPECT_EQ(live(manual), "Closing|auto|-");

    const std::string other = create(m, "Another manual", {{"due_date", "2025-06-22"}})["id"];
    EXPECT_EQ(withdraw({"hub:closing"}), 1);  // the second key's row; a row without a key is no key to compare
    EXPECT_EQ(live(twice), "<gone>");
    EXPECT_EQ(live(keyless), "Automatic without a key|auto|2025-06-21");
    EXPECT_EQ(withdraw({}), 2);
    EXPECT_EQ(live(manual), "<gone>");
    EXPECT_EQ(live(keyless), "<gone>");
    EXPECT_EQ(live(other), "Another manual|manual|2025-06-22");
}

// The run's other store operations: the keys it keeps in item order, a
// withdrawal keeping two keys that marks only that matter's other automatic
// rows, the log line a whole run writes (and one written with no matter or
// tool), and the answer of a run that found nothing, key by key in order.
TEST_F(DiarySync, TheKeysTheWithdrawalTheLogAndTheAnswerOfARun) {
    using tb::diary::SyncedDeadlineItem;
    std::vector<SyncedDeadlineItem> items(3);
    items[0].source_key = "hub:b";
    items[1].source_key = "hub:a";
    items[2].source_key = "hub:b";
    EXPECT_EQ(tb::diary::collect_source_keys(items), (std::vector<std::string>{"hub:b", "hub:a", "hub:b"}));

    const std::string m = make_matter("Sale");
    EXPECT_EQ(call("dd_sync_matter", {{"matterId", m}}).json,
              R"({"matter_id":")" + m + R"(","upserted":0,"removed":0,"sources":[]})");

    const std::string other = make_matter("Purchase");
    std::map<std::string, std::string> ids;  // automatic rows by matter and key
    for (const auto& [matter, key] : std::vector<std::pair<std::string, std::string>>{
             {m, "k1"}, {m, "k2"}, {m, "k3"}, {m, "k4"}, {other, "k3"}}) {
        const std::string id = create(matter, "Row " + key, {{"due_date", "2025-07-01"}})["id"];
        exec("UPDATE dd_deadlines SET source_type = 'auto', source_key = ?1 WHERE id = ?2", key, id);
        ids[(matter == m ? "m:" : "other:") + key] = id;
    }
    {
        auto db = state_->lock_db();
        auto r = tb::db::in_transaction(db.value().conn(), [&](tb::db::Connection& c) {
            return tb::diary::remove_stale_synced_deadlines(c, m, {"k1", "k2"}, {});
        });
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(r.value(), 2);
    }
    EXPECT_EQ(text("SELECT group_concat(k, ',') FROM (SELECT source_key || ':' || (deleted_at IS NULL) AS k FROM "
                   "dd_deadlines WHERE matter_id = ?1 ORDER BY source_key)",
                   m)
                  .value_or("<none>"),
              "k1:1,k2:1,k3:0,k4:0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines WHERE deleted_at IS NULL AND id = '" + ids["other:k3"] + "'"), 1);

    const std::string dated = make_matter("Dated", {{"completion", "2025-07-01"}});
    exec("DELETE FROM dd_sync_log");
    sync(dated);
    auto line = [&](const std::string& where) {
        return text("SELECT IFNULL(matter_id, '-') || '|' || sync_scope || '|' || IFNULL(source_tool, '-') || '|' || "
                    "action || '|' || records_upserted || '|' || records_removed || '|' || IFNULL(details_json, '-') "
                    "|| '|' || (created_at LIKE '____-__-__T%+00:00') || '|' || length(id) FROM dd_sync_log WHERE " +
                    where);
    };
    EXPECT_EQ(line("matter_id IS NOT NULL"), dated + R"(|matter|-|sync_matter|1|0|{"sources":["case-hub"]}|1|36)");
    {
        auto db = state_->lock_db();
        auto r = tb::diary::insert_diary_sync_log(db.value().conn(), std::nullopt, "firm", std::nullopt, "sync_all", 3,
                                                  -1, std::nullopt);
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    EXPECT_EQ(line("matter_id IS NULL"), "-|firm|-|sync_all|3|-1|-|1|36");
}

// A look-up of a key's deadline that fails (here refused by the database's
// authoriser, which stands for any fault of that statement) is no deadline of
// the key, and the run goes on: an undated item writes nothing, a dated one of
// a key the matter lacks is inserted, and one of a key it holds is refused by
// the live-key index, which ends the run with nothing of that item written.
TEST_F(DiarySync, AFailedLookUpOfAKeyIsNoDeadlineAndTheRunGoesOn) {
    using tb::diary::SyncedDeadlineItem;
    const std::string m = make_matter("Sale");
    const std::string held = create(m, "Held", {{"due_date", "2025-06-20"}})["id"];
    exec("UPDATE dd_deadlines SET source_key = 'hub:held', source_type = 'auto' WHERE id = ?1", held);
    auto item = [](std::string key, std::optional<std::string> due) {
        SyncedDeadlineItem i;
        i.source_key = std::move(key);
        i.source_tool = "case-hub";
        i.title = "From the run";
        i.category = "completion";
        i.due_date = std::move(due);
        return i;
    };
    // The upsert of one item whose look-up is refused: the database's
    // authoriser turns down the first statement that reads a deadline's key
    // (the look-up, the upsert's first) and lets every later one through.
    auto upsert_blind = [&](const SyncedDeadlineItem& one) {
        auto db = state_->lock_db();
        sqlite3* raw = db.value().conn().raw();
        bool refused = false;
        sqlite3_set_authorizer(
            raw,
            [](void* flag, int action, const char* table, const char* column, const char*, const char*) {
                bool& done = *static_cast<bool*>(flag);
                const bool key_read = action == SQLITE_READ && table && column &&
                                      std::string_view(table) == "dd_deadlines" &&
                                      std::string_view(column) == "source_key";
                if (!key_read || done) return SQLITE_OK;
                done = true;
                return SQLITE_DENY;
            },
            &refused);
        auto r = tb::db::in_transaction(db.value().conn(), [&](tb::db::Connection& c) {
            return tb::diary::upsert_synced_deadlines(c, m, {one});
        });
        sqlite3_set_authorizer(raw, nullptr, nullptr);
        EXPECT_TRUE(refused);
        return r;
    };
    auto row = [&](const std::string& key) {
        return text("SELECT title || '|' || IFNULL(due_date, '-') FROM dd_deadlines WHERE matter_id = ?1 AND "
                    "source_key = ?2 AND deleted_at IS NULL",
                    m, key)
            .value_or("<none>");
    };

    struct Case {
        const char* key;
        std::optional<std::string> due;
        bool ok;
        const char* held_after;
        const char* new_after;
    };
    for (const Case& c : {Case{"hub:held", std::nullopt, true, "Held|2025-06-20", "<none>"},
                          Case{"hub:new", "2025-07-01", true, "Held|2025-06-20", "From the run|2025-07-01"},
                          Case{"hub:held", "2025-07-02", false, "Held|2025-06-20", "From the run|2025-07-01"}}) {
        auto r = upsert_blind(item(c.key, c.due));
        EXPECT_EQ(r.ok(), c.ok) << c.key << ": " << (r.ok() ? "" : r.error().message());
        if (r.ok()) {
            EXPECT_EQ(r.value().count, 1);
        } else {
            EXPECT_NE(r.error().message().find("UNIQUE"), std::string::npos) << r.error().message();
        }
        EXPECT_EQ(row("hub:held"), c.held_after) << c.key;
        EXPECT_EQ(row("hub:new"), c.new_after) << c.key;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_deadlines WHERE source_key = 'hub:held'"), 1);
}

// A reminder the user dismissed or snoozed stays answered through the syncs
// that find its deadline as it was (every opening of the diary runs one); a
// source that moves the date plans the deadline's reminders afresh.
TEST_F(DiarySync, ASyncThatChangesNothingKeepsTheRemindersTheUserAnswered) {
    struct Case {
        const char* action;
        json args;  // beside the reminder's id
    };
    for (const Case& c : {Case{"dd_dismiss_reminder", json::object()},
                          Case{"dd_snooze_reminder", {{"snoozedUntil", in_days(1)}, {"reason", nullptr},
                                                      {"actorProfileId", nullptr}}}}) {
        const std::string m = make_matter(std::string("Sale ") + c.action, {{"completion", in_days(2)}});
        sync(m);
        auto due = [&] {
            json out = json::array();
            for (auto& r : ok("dd_list_reminders", with_viewer({{"pendingOnly", true}})))
                if (r["matter_id"] == m) out.push_back(r);
            return out;
        };
        json listed = due();
        ASSERT_EQ(listed.size(), 1u) << c.action;
        EXPECT_EQ(listed[0]["reminder_date"], in_days(-1));
        json args = c.args;
        args["reminderId"] = listed[0]["id"];
        ok(c.action, args);
        EXPECT_TRUE(due().empty()) << c.action;

        sync(m);
        ok("dd_get_detail", {{"matterId", m}});
        EXPECT_TRUE(due().empty()) << c.action;
        EXPECT_EQ(count("SELECT COUNT(*) FROM dd_reminders WHERE deleted_at IS NULL AND matter_id = '" + m + "'"), 2)
            << c.action;

        // The completion moves: its reminders are planned for the new date.
        ok("update_matter", {{"input", {{"id", m}, {"key_dates", {{"completion", in_days(3)}}}}}});
        sync(m);
        listed = due();
        ASSERT_EQ(listed.size(), 1u) << c.action;
        EXPECT_EQ(listed[0]["reminder_date"], in_days(0));
        EXPECT_EQ(listed[0]["status"], "pending");
    }
}

}  // namespace
}  // namespace tbtest

namespace tbtest {
namespace {

// What staff did to an automatic deadline outlives a moved date but not the
// loss of its item; a matter that is gone writes no diary record, and the
// firm-wide sync passes over it and goes on with the others.
TEST_F(DiarySync, StaffAnswersOutliveAMovedDateButNotTheItemAndAGoneMatterIsPassedOver) {
    EXPECT_NE(fail("dd_sync_matter", {{"matterId", "no-such-matter"}}).find("not found"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dd_matter_meta WHERE matter_id = 'no-such-matter'"), 0);

    const std::string m = make_matter("Sale", {{"completion", "2025-07-01"}, {"contract_signed", "2025-06-20"}});
    sync(m);
    ok("dd_postpone_deadline", {{"deadlineId", by_key(m).at("hub:completion")["id"]},
                                {"postponedTo", "2025-07-20"},
                                {"postponeReason", "Vendor delay"},
                                {"actorProfileId", nullptr}});
    json signed_row = by_key(m).at("hub:contract_signed");
    signed_row["status"] = "completed";
    ok("dd_update_deadline", {{"deadline", signed_row}, {"actorProfileId", nullptr}});

    ok("update_matter", {{"input", {{"id", m}, {"key_dates", {{"completion", "2025-07-09"}}}}}});
    json r = sync(m);
    EXPECT_EQ(r["upserted"], 1);
    EXPECT_EQ(r["removed"], 1);
    auto d = by_key(m);
    EXPECT_EQ(d.at("hub:completion")["due_date"], "2025-07-09");
    EXPECT_EQ(d.at("hub:completion")["status"], "postponed");
    EXPECT_EQ(d.at("hub:completion")["postponed_to"], "2025-07-20");
    EXPECT_FALSE(d.count("hub:contract_signed"));  // completed, yet withdrawn with its item

    const std::string other = make_matter("Purchase", {{"completion", "2025-08-01"}});
    ok("delete_matter", {{"id", m}});
    exec("UPDATE dd_matter_meta SET deleted_at = NULL WHERE matter_id = ?1", m);
    json all = ok("dd_sync_all");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["matter_id"], other);
    EXPECT_EQ(all[0]["upserted"], 1);
}

}  // namespace
}  // namespace tbtest
