// Work in progress, the dashboard figures and the billing document through
// the dispatcher: the settings' threshold on every figure, what counts as
// unbilled, the year's billed figure from issued invoices, and whose matters
// a solicitor's session sees.
#include <algorithm>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "records/matter/matter.hpp"
#include "services/session.hpp"
#include "time_billing/trb_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class TrbWip : public TrbFixture {
protected:
    void add(const std::string& id, const std::string& matter, std::int64_t amount, int minutes = 6,
             json extra = json::object()) {
        json e = entry(id, matter, master_staff_, minutes, 25000, amount);
        e.update(extra);
        save_entry(e);
    }
    json dashboard() { return ok("trb_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}}); }
    json list() { return ok("trb_list_wip", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}}); }
};

TEST_F(TrbWip, TheSettingsThresholdFlagsEveryFigure) {
    struct Case {
        std::int64_t threshold, total;
        bool over;
    };
    const std::vector<Case> cases{{500000, 500000, false}, {500000, 500001, true}, {100000, 200000, true},
                                  {0, 1, true}, {0, 0, false}};
    int n = 0;
    for (const auto& c : cases) {
        exec("UPDATE trb_time_entries SET deleted_at = 'x'");
        exec("UPDATE trb_settings SET wip_alert_threshold_cents = ?1", c.threshold);
        if (c.total) add("e" + std::to_string(++n), purchase_, c.total);
        const json w = ok("trb_get_matter_wip", {{"matterId", purchase_}});
        EXPECT_EQ(w["alert_threshold_cents"], c.threshold);
        EXPECT_EQ(w["over_threshold"], c.over) << c.threshold << " " << c.total;
        EXPECT_EQ(w["matter_title"], "Purchase of 4 Quay St");
        const json l = list();
        if (c.total) {
            ASSERT_EQ(l.size(), 1u);
            EXPECT_EQ(l[0]["over_threshold"], c.over);
        } else {
            EXPECT_EQ(l.size(), 0u);
        }
        EXPECT_EQ(dashboard()["matters_over_threshold"], c.over ? 1 : 0);
        EXPECT_EQ(ok("trb_get_detail", {{"matterId", purchase_}})["wip"]["over_threshold"], c.over);
    }
}

// Amounts whose cents add past the 64-bit range (a file edited by hand, an
// import) leave every work-in-progress figure at the range's end; SQL's SUM
// failed each of them with "integer overflow".
TEST_F(TrbWip, TimePastTheCentsRangeIsHeldAtItsEnd) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    add("a", purchase_, 1000);
    add("b", purchase_, 1000);
    exec("UPDATE trb_time_entries SET amount_cents = 9000000000000000000");
    const json w = ok("trb_get_matter_wip", {{"matterId", purchase_}});
    EXPECT_EQ(w["unbilled_fees_cents"], kMax);
    EXPECT_EQ(w["unbilled_total_cents"], kMax);
    EXPECT_EQ(w["over_threshold"], true);
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0]["unbilled_total_cents"], kMax);
    const json d = dashboard();
    EXPECT_EQ(d["total_wip_cents"], kMax);
    EXPECT_EQ(d["matters_over_threshold"], 1);
}

TEST_F(TrbWip, OnlyLiveBillableUnbilledRowsCount) {
    add("a", purchase_, 1000, 40, {{"entry_date", "2026-03-02"}});
    add("b", purchase_, 2000, 60, {{"entry_date", "2026-01-10"}});
    add("nb", purchase_, 9000, 30, {{"billable", false}, {"entry_date", "2025-12-01"}});
    add("gone", purchase_, 9000, 30, {{"entry_date", "2025-11-01"}});
    add("invoiced", purchase_, 9000, 30, {{"billed", true}, {"entry_date", "2025-10-01"}});
    ok("trb_delete_time_entry", {{"id", "gone"}, {"actorProfileId", nullptr}});
    json d = disbursement("d", purchase_);
    d["amount_cents"] = 500;
    ok("trb_save_disbursement", {{"disbursement", d}, {"actorProfileId", nullptr}});
    for (const char* id : {"d-billed", "d-gone"}) {
        json other = disbursement(id, purchase_);
        other["amount_cents"] = 7000;
        ok("trb_save_disbursement", {{"disbursement", other}, {"actorProfileId", nullptr}});
    }
    exec("UPDATE trb_disbursements SET billed = 1 WHERE id = 'd-billed'");
    ok("trb_delete_disbursement", {{"id", "d-gone"}, {"actorProfileId", nullptr}});
    const json w = ok("trb_get_matter_wip", {{"matterId", purchase_}});
    EXPECT_EQ(w["unbilled_fees_cents"], 3000);
    EXPECT_EQ(w["unbilled_disbursements_cents"], 500);
    EXPECT_EQ(w["unbilled_total_cents"], 3500);
    EXPECT_EQ(w["unbilled_minutes"], 100);
    EXPECT_EQ(w["last_entry_date"], "2026-01-10");
    // The billing document lists every live row of the matter, billed or
    // not, billable or not, beside the same figures.
    const json doc = ok("trb_get_detail", {{"matterId", purchase_}});
    const auto listed = [](const json& rows) {
        std::set<std::string> out;
        for (const auto& r : rows) out.insert(r["id"].get<std::string>());
        return out;
    };
    EXPECT_EQ(listed(doc["time_entries"]), (std::set<std::string>{"a", "b", "nb", "invoiced"}));
    EXPECT_EQ(listed(doc["disbursements"]), (std::set<std::string>{"d", "d-billed"}));
    EXPECT_EQ(doc["wip"], w);
    const json s = dashboard();
    EXPECT_EQ(s["total_wip_cents"], 3000);  // time only
    EXPECT_DOUBLE_EQ(s["unbilled_hours"].get<double>(), 1.6666666666666667);
    EXPECT_EQ(s["recent_entries"].size(), 4u);
    EXPECT_EQ(s["draft_invoices"], 0);
    // The headline count is of unbilled time alone, as the headline total:
    // past the threshold with its disbursement, the matter is flagged on its
    // own figures but not counted there until its time passes it too.
    for (const auto& [threshold, counted] : std::vector<std::pair<int, int>>{{3200, 0}, {2999, 1}, {3000, 0}}) {
        exec("UPDATE trb_settings SET wip_alert_threshold_cents = ?1", threshold);
        EXPECT_TRUE(ok("trb_get_matter_wip", {{"matterId", purchase_}})["over_threshold"].get<bool>());
        EXPECT_EQ(dashboard()["matters_over_threshold"], counted) << threshold;
    }

    const json empty = ok("trb_get_matter_wip", {{"matterId", sale_}});
    EXPECT_EQ(empty["unbilled_total_cents"], 0);
    EXPECT_NULL_MEMBER(empty, "last_entry_date");
    EXPECT_EQ(fail("trb_get_matter_wip", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

// The headline count is of matters, each on the sum of its own unbilled
// time: two above the threshold (one only by adding its entries up) and
// one exactly at it count 2; a threshold above them all counts none.
TEST_F(TrbWip, MattersOverTheThresholdAreCountedOnEachMattersOwnSum) {
    const std::string third = new_matter("Conveyance of 1 Main St", "profile-master", "residential_purchase");
    exec("UPDATE trb_settings SET wip_alert_threshold_cents = 1000");
    add("p1", purchase_, 600);
    add("p2", purchase_, 600);
    add("s", sale_, 1500);
    add("at", third, 1000);
    EXPECT_EQ(dashboard()["matters_over_threshold"], 2);
    exec("UPDATE trb_settings SET wip_alert_threshold_cents = 2000");
    EXPECT_EQ(dashboard()["matters_over_threshold"], 0);
}

// The list is of every live matter carrying work in progress, its time or
// only its disbursements, by title whatever the case of its first letter
// (then by id); a matter in the bin is left out of the list, of the firm's
// figures and of the recent entries beside them alike, as it can no longer
// be opened. The time list itself still holds its entries.
TEST_F(TrbWip, TheListHoldsEachLiveMatterWithWorkInProgressByTitle) {
    const std::string lower = new_matter("assignment of 2 Dock Rd", "profile-master", "residential_purchase");
    const std::string binned = new_matter("Boundary dispute", "profile-master", "residential_purchase");
    const std::string idle = new_matter("Conveyance of 1 Main St", "profile-master", "residential_purchase");
    add("p", purchase_, 1000);
    add("l", lower, 300);
    add("b", binned, 700);
    add("billed", idle, 900, 6, {{"billed", true}});
    json d = disbursement("d", sale_);
    d["amount_cents"] = 250;
    ok("trb_save_disbursement", {{"disbursement", d}, {"actorProfileId", nullptr}});
    exec("UPDATE matters SET deleted_at = '2026-03-04T09:00:00Z' WHERE id = ?1", binned);

    struct Row {
        std::string matter;
        std::int64_t fees, disbursements;
    };
    const std::vector<Row> expected{{lower, 300, 0}, {purchase_, 1000, 0}, {sale_, 0, 250}};
    const json l = list();
    ASSERT_EQ(l.size(), expected.size()) << l.dump();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(l[i]["matter_id"], expected[i].matter) << i;
        EXPECT_EQ(l[i]["unbilled_fees_cents"], expected[i].fees) << i;
        EXPECT_EQ(l[i]["unbilled_disbursements_cents"], expected[i].disbursements) << i;
        EXPECT_EQ(l[i]["unbilled_total_cents"], expected[i].fees + expected[i].disbursements) << i;
    }
    EXPECT_EQ(l[2]["matter_title"], "Sale of 9 Mill Lane");
    EXPECT_NULL_MEMBER(l[2], "last_entry_date");
    const json s = dashboard();
    EXPECT_EQ(s["total_wip_cents"], 1300);
    EXPECT_DOUBLE_EQ(s["unbilled_hours"].get<double>(), 0.2);
    auto ids = [](const json& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(e["id"].get<std::string>());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(ids(s["recent_entries"]), (std::vector<std::string>{"billed", "l", "p"}));
    EXPECT_EQ(ids(ok("trb_list_time_entries",
                     {{"filter", json::object()}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}})),
              (std::vector<std::string>{"b", "billed", "l", "p"}));
}

// The count of matters over the threshold is made even where a matter's
// time adds up past the largest integer (here its two entries, an entry of
// the other matter coming between them): that matter's figure stays at the
// range's end, so it is over, never a failed count nor a count of none.
TEST_F(TrbWip, AMatterWhoseTimeAddsPastTheCentsRangeIsCountedOverTheThreshold) {
    const auto [low, high] = std::minmax(purchase_, sale_);
    add("h1", high, 100);
    add("l1", low, 100);
    add("h2", high, 100);
    constexpr std::int64_t kHuge = 6'000'000'000'000'000'000;
    exec("UPDATE trb_time_entries SET amount_cents = ?1 WHERE id IN ('h1', 'h2')", kHuge);
    exec("UPDATE trb_time_entries SET amount_cents = ?1 WHERE id = 'l1'", -kHuge);
    EXPECT_EQ(dashboard()["matters_over_threshold"], 1);
    const json over = ok("trb_get_matter_wip", {{"matterId", high}});
    EXPECT_EQ(over["unbilled_fees_cents"], std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(over["over_threshold"], true);
    EXPECT_EQ(ok("trb_get_matter_wip", {{"matterId", low}})["over_threshold"], false);
}

// The start page's recent entries: the five newest by day, those of one day
// the latest made first (whatever order they were saved in).
TEST_F(TrbWip, RecentEntriesAreTheFiveNewestByDayThenByWhenMade) {
    const std::vector<std::pair<std::string, std::string>> days{
        {"d1", "2026-03-01"}, {"d2", "2026-03-02"}, {"d3", "2026-03-03"},       {"d4", "2026-03-04"},
        {"d5", "2026-03-05"}, {"made-last", "2026-03-09"}, {"made-first", "2026-03-09"}};
    for (const auto& [id, day] : days) add(id, purchase_, 100, 6, {{"entry_date", day}});
    exec("UPDATE trb_time_entries SET created_at = '2026-03-09T08:00:00Z' WHERE id = 'made-first'");
    exec("UPDATE trb_time_entries SET created_at = '2026-03-09T17:00:00Z' WHERE id = 'made-last'");
    const json recent = dashboard()["recent_entries"];
    std::vector<std::string> ids;
    for (const auto& e : recent) ids.push_back(e["id"].get<std::string>());
    EXPECT_EQ(ids, (std::vector<std::string>{"made-last", "made-first", "d5", "d4", "d3"}));
}

// The running timers counted are every profile's on the matters the viewer
// sees: a solicitor's own, the master's the firm's, none on a matter in the
// bin. A firm with no work at all reads zeros and no recent entries.
TEST_F(TrbWip, TheDashboardCountsTheRunningTimersOfTheMattersItCovers) {
    EXPECT_EQ(dashboard(), json({{"total_wip_cents", 0},
                                 {"matters_over_threshold", 0},
                                 {"active_timers", 0},
                                 {"draft_invoices", 0},
                                 {"unbilled_hours", 0.0},
                                 {"recent_entries", json::array()}}));
    auto start = [&](const std::string& profile, const std::string& matter, const std::string& staff) {
        ok("trb_start_timer", {{"input", {{"profile_id", profile}, {"matter_id", matter}, {"staff_id", staff}}}});
    };
    tb::session::sign_in_profile(*state_, "profile-velmor");
    start("profile-velmor", sale_, velmor_staff_);
    EXPECT_EQ(dashboard()["active_timers"], 1);  // the solicitor's own
    tb::session::sign_in_master(*state_, "profile-master");
    EXPECT_EQ(dashboard()["active_timers"], 1);
    start("profile-master", purchase_, master_staff_);
    EXPECT_EQ(dashboard()["active_timers"], 2);
    tb::session::sign_in_profile(*state_, "profile-velmor");
    EXPECT_EQ(dashboard()["active_timers"], 1);  // not the master's, on the master's matter
    tb::session::sign_in_master(*state_, "profile-master");
    exec("UPDATE matters SET deleted_at = '2026-03-05T09:00:00Z' WHERE id = ?1", sale_);
    EXPECT_EQ(dashboard()["active_timers"], 1);
    ASSERT_TRUE(call("trb_stop_timer", {{"input", {{"profile_id", "profile-master"}}}}).ok);
    EXPECT_EQ(dashboard()["active_timers"], 0);
    EXPECT_EQ(dashboard()["recent_entries"].size(), 1u);
}

TEST_F(TrbWip, AStoredDayThatDoesNotReadLeavesTheOldestDayUnknownAndTheSumsStand) {
    add("a", sale_, 700, 30);
    for (const char* day : {"X'00FF'", "CAST(X'FF' AS TEXT)"}) {
        exec(std::string("UPDATE trb_time_entries SET entry_date = ") + day + " WHERE id = 'a'");
        const json w = ok("trb_get_matter_wip", {{"matterId", sale_}});
        EXPECT_EQ(w["unbilled_fees_cents"], 700) << day;
        EXPECT_EQ(w["unbilled_minutes"], 30) << day;
        EXPECT_NULL_MEMBER(w, "last_entry_date") << day;
        const json l = list();
        ASSERT_EQ(l.size(), 1u) << day;
        EXPECT_EQ(l[0]["unbilled_total_cents"], 700) << day;
    }
}

TEST_F(TrbWip, BilledThisYearIsTheGrossOfIssuedAndPaidInvoices) {
    add("a", purchase_, 10000);
    add("b", purchase_, 20000);
    add("c", purchase_, 500);
    auto gen = [&](json ids) {
        return ok("trb_generate_invoice", {{"input",
                                            {{"matter_id", purchase_},
                                             {"invoice_type", "standard"},
                                             {"narrative_mode", "detailed"},
                                             {"time_entry_ids", ids},
                                             {"disbursement_ids", json::array()}}}});
    };
    json one = gen({"a"}), two = gen({"b"}), draft = gen({"c"});
    one["status"] = "issued";
    one["issued_at"] = "2026-02-01T10:00:00Z";
    two["status"] = "paid";
    two["issued_at"] = "2026-02-10T10:00:00Z";
    ok("trb_save_invoice", {{"invoice", one}, {"actorProfileId", nullptr}});
    ok("trb_save_invoice", {{"invoice", two}, {"actorProfileId", nullptr}});
    EXPECT_EQ(ok("trb_get_matter_wip", {{"matterId", purchase_}})["billed_ytd_cents"], 12300 + 24600);
    EXPECT_EQ(dashboard()["draft_invoices"], 1);
    // The drafts counted are those the screens show as drafts: a stored
    // status that names no variant among them, a void one not.
    const std::string draft_id = draft["id"];
    for (const auto& [stored, counted] : std::vector<std::pair<std::string, int>>{{"DRAFT", 1}, {"void", 0}}) {
        exec("UPDATE trb_invoices SET status = ?1 WHERE id = ?2", stored, draft_id);
        EXPECT_EQ(ok("trb_get_invoice", {{"invoiceId", draft_id}})["status"], counted ? "draft" : stored) << stored;
        EXPECT_EQ(dashboard()["draft_invoices"], counted) << stored;
    }
    exec("UPDATE trb_invoices SET status = 'draft' WHERE id = ?1", draft_id);
    const json doc = ok("trb_get_detail", {{"matterId", purchase_}});
    EXPECT_EQ(doc["invoices"].size(), 3u);
    EXPECT_NULL_MEMBER(doc["meta"], "last_invoice_at");  // the newest is a draft
    EXPECT_EQ(doc["meta"]["catalog_version"], "2026.1");
    EXPECT_EQ(doc["wip"]["unbilled_total_cents"], 0);
    // Once the newest is issued, its issue time as stored; a deleted newer one is passed over.
    exec("UPDATE trb_invoices SET status = 'issued', issued_at = '2026-03-01T09:30:00+01:00' WHERE id = ?1", draft_id);
    EXPECT_EQ(ok("trb_get_detail", {{"matterId", purchase_}})["meta"]["last_invoice_at"], "2026-03-01T09:30:00+01:00");
    exec("UPDATE trb_invoices SET deleted_at = '2026-03-05T10:00:00Z' WHERE id = ?1", draft_id);
    const json after = ok("trb_get_detail", {{"matterId", purchase_}});
    EXPECT_EQ(after["invoices"].size(), 2u);
    EXPECT_EQ(after["meta"]["last_invoice_at"], "2026-02-10T10:00:00Z");
}

// The year's billed figure counts an invoice in the year of its UTC issue
// day, as the billing report counts it in a period: an invoice issued just
// after midnight in a zone ahead of UTC belongs to the year before, one just
// before midnight in a zone behind it to the year after, whatever year its
// text begins with.
TEST_F(TrbWip, BilledThisYearCountsAnInvoiceByItsUtcIssueDayAsTheReportsDo) {
    clock_.set(utc(2027, 1, 2, 12));
    struct Case {
        std::string issued_at;
        std::string utc_year;
    };
    const std::vector<Case> cases{{"2027-01-01T00:30:00+01:00", "2026"},
                                  {"2026-12-31T23:30:00-01:00", "2027"},
                                  {"2027-01-01T00:30:00Z", "2027"},
                                  {"2026-12-31T23:30:00Z", "2026"}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string m = new_matter("Issued " + c.issued_at, "profile-master", "residential_purchase");
        const std::string entry_id = "t" + std::to_string(++n);
        add(entry_id, m, 10000);
        json inv = ok("trb_generate_invoice", {{"input",
                                                 {{"matter_id", m},
                                                  {"invoice_type", "standard"},
                                                  {"narrative_mode", "detailed"},
                                                  {"time_entry_ids", {entry_id}},
                                                  {"disbursement_ids", json::array()}}}});
        inv["status"] = "issued";
        inv["issued_at"] = c.issued_at;
        ok("trb_save_invoice", {{"invoice", inv}, {"actorProfileId", nullptr}});
        const std::int64_t gross = inv["gross_cents"];
        EXPECT_EQ(ok("trb_get_matter_wip", {{"matterId", m}})["billed_ytd_cents"], c.utc_year == "2027" ? gross : 0)
            << c.issued_at;
        for (const std::string year : {"2026", "2027"}) {
            const json report = ok("trb_get_billing_report", {{"periodFrom", year + "-01-01"},
                                                              {"periodTo", year + "-12-31"},
                                                              {"viewerProfileId", nullptr},
                                                              {"viewerIsMaster", true}});
            const bool listed = std::any_of(report["rows"].begin(), report["rows"].end(),
                                            [&](const json& r) { return r["matter_id"] == m; });
            EXPECT_EQ(listed, year == c.utc_year) << c.issued_at << " in the " << year << " report";
        }
    }
}

TEST_F(TrbWip, ASolicitorSeesOnlyTheirOwnMatters) {
    add("m", purchase_, 1000);
    add("v", sale_, 2000);
    const json inv = ok("trb_generate_invoice", {{"input",
                                                  {{"matter_id", purchase_},
                                                   {"invoice_type", "standard"},
                                                   {"narrative_mode", "detailed"},
                                                   {"time_entry_ids", json::array()},
                                                   {"disbursement_ids", json::array()}}}});
    EXPECT_EQ(list().size(), 2u);
    // Nor does the page's claim to be a solicitor narrow the master's figures.
    const json velmor_claim = {{"viewerProfileId", "profile-velmor"}, {"viewerIsMaster", false}};
    EXPECT_EQ(ok("trb_list_wip", velmor_claim), list());
    EXPECT_EQ(ok("trb_get_dashboard_stats", velmor_claim), dashboard());
    tb::session::sign_in_profile(*state_, "profile-velmor");
    // The page's claim to be the master widens nothing.
    const json seen = ok("trb_list_wip", {{"viewerProfileId", "profile-master"}, {"viewerIsMaster", true}});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["matter_id"], sale_);
    EXPECT_EQ(dashboard()["total_wip_cents"], 2000);
    EXPECT_EQ(fail("trb_get_matter_wip", {{"matterId", purchase_}}), "Not found: Matter not found: " + purchase_);
    EXPECT_EQ(fail("trb_list_invoices", {{"matterId", purchase_}}), "Not found: Matter not found: " + purchase_);
    EXPECT_EQ(fail("trb_get_invoice", {{"invoiceId", inv["id"]}}),
              "Not found: Invoice not found: " + inv["id"].get<std::string>());
    EXPECT_EQ(fail("trb_get_detail", {{"matterId", purchase_}}), "Not found: Matter not found: " + purchase_);
    EXPECT_EQ(ok("trb_list_invoices", {{"matterId", sale_}}).size(), 0u);
    // Nor does the solicitor write to the other matter's invoices.
    EXPECT_EQ(fail("trb_generate_invoice", {{"input",
                                            {{"matter_id", purchase_},
                                             {"invoice_type", "standard"},
                                             {"narrative_mode", "detailed"},
                                             {"time_entry_ids", {"m"}},
                                             {"disbursement_ids", json::array()}}}}),
              "Not found: Matter not found: " + purchase_);
    json changed = inv;
    changed["status"] = "void";
    EXPECT_EQ(fail("trb_save_invoice", {{"invoice", changed}, {"actorProfileId", nullptr}}),
              "Not found: Invoice not found: " + inv["id"].get<std::string>());
    EXPECT_EQ(fail("trb_delete_invoice", {{"id", inv["id"]}, {"actorProfileId", nullptr}}),
              "Not found: Invoice not found: " + inv["id"].get<std::string>());
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices WHERE deleted_at IS NULL AND status = 'draft'"), 1);
    EXPECT_EQ(count("SELECT billed FROM trb_time_entries WHERE id = 'm'"), 0);
    exec("UPDATE trb_settings SET restrict_reports_by_profile = 0");
    EXPECT_EQ(list().size(), 2u);
}

// The billing document is put together at each reading and stores nothing:
// a matter with no rows reads empty under the default arrangement, the list
// stops at 500 entries while the figures count every one, and without the
// settings there is no document.
TEST_F(TrbWip, TheBillingDocumentIsAssembledAtEachReading) {
    const auto raw = call("trb_get_detail", {{"matterId", sale_}});
    ASSERT_TRUE(raw.ok) << raw.error_text();
    std::size_t at = 0;
    for (const char* key : {"schema_version", "matter_id", "meta", "billing", "time_entries", "disbursements",
                            "invoices", "wip", "created_at", "updated_at"}) {
        const std::size_t next = raw.json.find(std::string("\"") + key + "\":", at);
        EXPECT_NE(next, std::string::npos) << key << " after " << at << ": " << raw.json;
        if (next != std::string::npos) at = next;
    }
    const json empty = json::parse(raw.json);
    EXPECT_EQ(empty["schema_version"], 1);
    EXPECT_EQ(empty["matter_id"], sale_);
    EXPECT_EQ(empty["meta"], (json{{"notes", nullptr}, {"last_invoice_at", nullptr}, {"catalog_version", "2026.1"}}));
    EXPECT_EQ(empty["billing"]["matter_id"], sale_);
    for (const char* list : {"time_entries", "disbursements", "invoices"}) EXPECT_EQ(empty[list], json::array()) << list;
    for (const char* sum : {"unbilled_fees_cents", "unbilled_disbursements_cents", "unbilled_total_cents",
                            "unbilled_minutes", "billed_ytd_cents"})
        EXPECT_EQ(empty["wip"][sum], 0) << sum;
    EXPECT_NULL_MEMBER(empty["wip"], "last_entry_date");
    EXPECT_EQ(empty["wip"]["matter_title"], "Sale of 9 Mill Lane");
    EXPECT_EQ(empty["wip"]["over_threshold"], false);
    EXPECT_EQ(empty["created_at"], "2026-03-05T10:00:00Z");
    EXPECT_EQ(empty["updated_at"], empty["created_at"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_matter_billing"), 0);  // the default is shown, not stored

    // 501 unbilled hours, one a day from 1 January 2025: the oldest is not
    // listed but is counted and dates the oldest unbilled work.
    exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
         "INSERT INTO trb_time_entries (id, matter_id, staff_id, entry_date, duration_minutes, hourly_rate_cents, "
         "amount_cents, created_at, updated_at) SELECT 'bulk-' || i, ?1, ?2, date('2025-01-01', '+' || i || ' days'), "
         "60, 100, 100, '2026-03-05T10:00:00Z', '2026-03-05T10:00:00Z' FROM n",
         purchase_, master_staff_);
    clock_.advance(std::chrono::minutes{1});
    const json full = ok("trb_get_detail", {{"matterId", purchase_}});
    ASSERT_EQ(full["time_entries"].size(), 500u);
    EXPECT_EQ(full["time_entries"][0]["id"], "bulk-500");
    EXPECT_EQ(full["time_entries"][499]["id"], "bulk-1");
    EXPECT_EQ(full["wip"]["unbilled_minutes"], 501 * 60);
    EXPECT_EQ(full["wip"]["unbilled_fees_cents"], 501 * 100);
    EXPECT_EQ(full["wip"]["last_entry_date"], "2025-01-01");
    EXPECT_EQ(full["created_at"], "2026-03-05T10:01:00Z");
    EXPECT_EQ(full["updated_at"], "2026-03-05T10:01:00Z");

    exec("DELETE FROM trb_settings");
    EXPECT_EQ(fail("trb_get_detail", {{"matterId", purchase_}}), "Database error: Query returned no rows");
}

// The threshold every figure is flagged against is the settings': with no
// settings row there is no threshold, so no figure is given rather than one
// flagged against a default.
TEST_F(TrbWip, WithoutTheSettingsNoFigureIsGiven) {
    add("a", purchase_, 1000);
    exec("DELETE FROM trb_settings");
    const std::pair<const char*, json> commands[] = {
        {"trb_get_matter_wip", {{"matterId", purchase_}}},
        {"trb_list_wip", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
        {"trb_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}}},
    };
    for (const auto& [name, args] : commands)
        EXPECT_EQ(fail(name, args), "Database error: Query returned no rows") << name;
}

TEST_F(TrbWip, TheHubFeeEstimateBecomesTheFixedFee) {
    struct Case {
        json estimate;
        json fixed;  // null: none stored
    };
    const std::vector<Case> cases{{nullptr, nullptr}, {0, nullptr}, {-5, nullptr}, {1234.567, 123457}, {0.125, 13},
                                  {1.005, 101},  // 1.005 is held as 1.00499…, yet a half cent
                                  {1e20, std::numeric_limits<std::int64_t>::max()}};  // past the top: the top
    for (const auto& c : cases) {
        tb::matter::CaseProfile profile;
        if (!c.estimate.is_null()) profile.fee_estimate_eur = c.estimate.get<double>();
        exec("UPDATE matters SET case_profile_json = ?1 WHERE id = ?2", tb::json::to_text(profile), purchase_);
        const json doc = ok("trb_get_detail", {{"matterId", purchase_}});
        EXPECT_EQ(doc["billing"]["fixed_fee_cents"], c.fixed) << c.estimate.dump();
        if (c.fixed.is_null())
            EXPECT_EQ(count("SELECT COUNT(*) FROM trb_matter_billing"), 0) << c.estimate.dump();
        else
            EXPECT_EQ(count("SELECT fixed_fee_cents FROM trb_matter_billing WHERE matter_id = '" + purchase_ + "'"),
                      c.fixed.get<std::int64_t>());
    }

    // A fixed fee already at the estimate is not written again; a changed
    // estimate overwrites whatever fee is stored.
    struct Open {
        double estimate;
        std::int64_t fixed;
        bool written;
    };
    exec("UPDATE trb_matter_billing SET fixed_fee_cents = 250000 WHERE matter_id = ?1", purchase_);
    for (const Open& o : {Open{2500, 250000, false}, Open{3000, 300000, true}}) {
        tb::matter::CaseProfile profile;
        profile.fee_estimate_eur = o.estimate;
        exec("UPDATE matters SET case_profile_json = ?1 WHERE id = ?2", tb::json::to_text(profile), purchase_);
        exec("UPDATE trb_matter_billing SET updated_at = '2020-01-01T00:00:00Z' WHERE matter_id = ?1", purchase_);
        EXPECT_EQ(ok("trb_get_detail", {{"matterId", purchase_}})["billing"]["fixed_fee_cents"], o.fixed) << o.estimate;
        EXPECT_EQ(count("SELECT fixed_fee_cents FROM trb_matter_billing WHERE matter_id = '" + purchase_ + "'"), o.fixed);
        EXPECT_EQ(count("SELECT COUNT(*) FROM trb_matter_billing WHERE updated_at <> '2020-01-01T00:00:00Z'"),
                  o.written ? 1 : 0)
            << o.estimate;
    }
}

}  // namespace
}  // namespace tbtest
