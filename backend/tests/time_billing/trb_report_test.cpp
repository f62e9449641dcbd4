// The firm's reports through the dispatcher: minutes per fee earner, issued
// and paid invoices per matter with what is still outstanding, net fees
// against the cost of the time billed, the period's inclusive bounds, and
// whose matters a solicitor's session covers.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <tuple>

#include "services/session.hpp"
#include "time_billing/trb_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class TrbReport : public TrbFixture {
protected:
    void add(const std::string& id, const std::string& matter, const std::string& staff, int minutes,
             std::int64_t amount, bool billable = true, const std::string& date = "2026-03-05") {
        json e = entry(id, matter, staff, minutes, 25000, amount);
        e["billable"] = billable;
        e["entry_date"] = date;
        save_entry(e);
    }
    json invoice(const std::string& matter, json ids, const std::string& status = "", const std::string& issued = "") {
        json inv = ok("trb_generate_invoice", {{"input",
                                                 {{"matter_id", matter},
                                                  {"invoice_type", "standard"},
                                                  {"narrative_mode", "detailed"},
                                                  {"time_entry_ids", ids},
                                                  {"disbursement_ids", json::array()}}}});
        if (!status.empty()) {
            inv["status"] = status;
            inv["issued_at"] = issued;
            inv = ok("trb_save_invoice", {{"invoice", inv}, {"actorProfileId", nullptr}});
        }
        return inv;
    }
    json report(const std::string& name, const std::string& from = "2026-03-01", const std::string& to = "2026-03-31",
                const json& viewer = nullptr, bool viewer_is_master = true) {
        return ok(name, {{"periodFrom", from}, {"periodTo", to}, {"viewerProfileId", viewer},
                         {"viewerIsMaster", viewer_is_master}});
    }
};

TEST_F(TrbReport, TimePerFeeEarnerWithinTheInclusivePeriod) {
    add("b1", purchase_, velmor_staff_, 60, 25000);
    add("b2", purchase_, velmor_staff_, 60, 25000);
    add("nb", purchase_, velmor_staff_, 30, 12500, false);
    add("last-day", sale_, master_staff_, 15, 100, true, "2026-03-31");
    add("after", sale_, master_staff_, 15, 100, true, "2026-04-01");
    add("gone", sale_, master_staff_, 15, 100);
    ok("trb_delete_time_entry", {{"id", "gone"}, {"actorProfileId", nullptr}});
    invoice(purchase_, {"b1"});
    const json r = report("trb_get_time_report");
    EXPECT_EQ(r["period_from"], "2026-03-01");
    ASSERT_EQ(r["rows"].size(), 2u);
    // By display name.
    const std::string first = text("SELECT display_name FROM trb_staff_members WHERE id = '" + master_staff_ + "'");
    const std::string second = text("SELECT display_name FROM trb_staff_members WHERE id = '" + velmor_staff_ + "'");
    const json v = first < second ? r["rows"][1] : r["rows"][0];
    EXPECT_EQ(v["staff_id"], velmor_staff_);
    EXPECT_EQ(v["billable_minutes"], 120);
    EXPECT_EQ(v["non_billable_minutes"], 30);
    EXPECT_EQ(v["total_minutes"], 150);
    EXPECT_EQ(v["amount_cents"], 25000);
    // Time recorded but not yet billed still gives its fee earner a row.
    const json m = first < second ? r["rows"][0] : r["rows"][1];
    EXPECT_EQ(m["staff_id"], master_staff_);
    EXPECT_EQ(m["billable_minutes"], 15);
    EXPECT_EQ(m["amount_cents"], 0);
    EXPECT_EQ(r["total_billable_minutes"], 135);
    EXPECT_EQ(r["total_amount_cents"], 25000);
    EXPECT_EQ(report("trb_get_time_report", "2026-04-01", "2026-03-01")["rows"].size(), 0u);
}

// Both bounds of the period are days of it: time on the first or the last
// day counts, time a day outside either end does not. Each entry carries
// its own power of two in minutes, so a wrong sum names the day it took.
TEST_F(TrbReport, TimeOnEitherBoundCountsAndADayOutsideDoesNot) {
    const std::tuple<const char*, int, bool> days[] = {
        {"2026-02-28", 1, false}, {"2026-03-01", 2, true}, {"2026-03-31", 4, true}, {"2026-04-01", 8, false}};
    int counted = 0;
    for (const auto& [day, minutes, in] : days) {
        add(std::string("on-") + day, purchase_, master_staff_, minutes, 100, true, day);
        if (in) counted += minutes;
    }
    const json r = report("trb_get_time_report");
    ASSERT_EQ(r["rows"].size(), 1u);
    EXPECT_EQ(r["rows"][0]["billable_minutes"], counted);
    EXPECT_EQ(r["total_billable_minutes"], counted);
}

// A period with nothing in it answers every report whole: no rows, each
// total written as 0.
TEST_F(TrbReport, APeriodWithNothingInItGivesNoRowsAndTotalsOfNothing) {
    add("a", purchase_, master_staff_, 60, 10000);
    add("wip", purchase_, master_staff_, 30, 400);
    invoice(purchase_, {"a"}, "issued", "2026-03-06T10:00:00Z");
    const std::pair<const char*, std::vector<const char*>> reports[] = {
        {"trb_get_time_report", {"total_billable_minutes", "total_amount_cents"}},
        {"trb_get_billing_report", {"total_gross_cents", "total_outstanding_cents"}},
        {"trb_get_profitability_report", {"total_fees_billed_cents", "total_wip_cents", "total_margin_cents"}},
    };
    // A period ending before it starts is taken as sent: not turned round,
    // so it holds no day, and its two dates come back unchanged.
    const std::pair<const char*, const char*> periods[] = {{"2026-01-01", "2026-01-31"}, {"2026-03-31", "2026-03-01"}};
    for (const auto& [from, to] : periods)
        for (const auto& [name, totals] : reports) {
            SCOPED_TRACE(std::string(name) + " " + from + " to " + to);
            const json r = report(name, from, to);
            EXPECT_EQ(r["period_from"], from);
            EXPECT_EQ(r["period_to"], to);
            EXPECT_EQ(r["rows"], json::array());
            for (const char* total : totals) EXPECT_EQ(r[total], 0) << total;
        }
}

TEST_F(TrbReport, BillingCountsIssuedAndPaidInvoicesByIssueDate) {
    add("a", purchase_, master_staff_, 60, 10000);
    add("b", purchase_, master_staff_, 60, 20000);
    add("c", purchase_, master_staff_, 60, 5000);
    add("d", purchase_, master_staff_, 60, 7000);
    add("e", purchase_, master_staff_, 60, 9000);
    invoice(purchase_, {"a"}, "issued", "2026-03-31T23:30:00Z");
    invoice(purchase_, {"b"}, "paid", "2026-03-10T09:00:00Z");
    invoice(purchase_, {"c"});                                        // draft
    invoice(purchase_, {"d"}, "void", "2026-03-10T09:00:00Z");
    invoice(purchase_, {"e"}, "issued", "2026-04-01T00:10:00Z");     // the day after
    const json r = report("trb_get_billing_report");
    ASSERT_EQ(r["rows"].size(), 1u);
    EXPECT_EQ(r["rows"][0]["matter_title"], "Purchase of 4 Quay St");
    EXPECT_EQ(r["rows"][0]["invoices_issued"], 2);
    EXPECT_EQ(r["rows"][0]["fees_cents"], 30000);
    EXPECT_EQ(r["rows"][0]["vat_cents"], 6900);
    EXPECT_EQ(r["rows"][0]["gross_cents"], 36900);
    EXPECT_EQ(r["rows"][0]["outstanding_cents"], 12300);  // the issued one, unpaid
    EXPECT_EQ(r["total_gross_cents"], 36900);
    EXPECT_EQ(r["total_outstanding_cents"], 12300);
    // A bound that is no date counts nothing and is answered as sent.
    const json odd = report("trb_get_billing_report", "not a date", "2026-03-31");
    EXPECT_EQ(odd["rows"].size(), 0u);
    EXPECT_EQ(odd["period_from"], "not a date");
    EXPECT_EQ(odd["period_to"], "2026-03-31");
}

// Irish names: in each list a reader reads by name, a fada sorts with its
// plain letter, not after "Z"; names alike but for the fada or the case are
// settled by their bytes.
TEST_F(TrbReport, NamesWithAFadaListAmongTheirPlainLetters) {
    const std::vector<std::string> shown{"Zoe", "\u00d3rla", "Orla", "\u00c1ine", "Aoife", "\u00f3rla", "\u00dana"};
    const std::vector<std::string> expected{"\u00c1ine", "Aoife", "Orla", "\u00d3rla", "\u00f3rla", "\u00dana", "Zoe"};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string n = std::to_string(i);
        // Each a matter, with time billed on an issued invoice and time not yet billed; and a fee earner.
        const std::string matter = new_matter(shown[i], "profile-master", "residential_purchase");
        add("billed" + n, matter, master_staff_, 60, 1000);
        add("open" + n, matter, master_staff_, 60, 1000);
        invoice(matter, {"billed" + n}, "issued", "2026-03-10T09:00:00Z");
        ok("trb_save_staff", {{"staff", staff("s-" + n, shown[i])}});
    }
    const std::set<std::string> names(shown.begin(), shown.end());
    struct Case {
        const char* list;
        std::function<json()> rows;
        const char* name;
    };
    const Case cases[] = {
        {"work in progress", [&] { return ok("trb_list_wip", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}}); },
         "matter_title"},
        {"billing report", [&] { return report("trb_get_billing_report")["rows"]; }, "matter_title"},
        {"profitability report", [&] { return report("trb_get_profitability_report")["rows"]; }, "matter_title"},
        {"fee earners", [&] { return ok("trb_list_staff"); }, "display_name"},
    };
    for (const auto& k : cases) {
        std::vector<std::string> got;
        for (const auto& row : k.rows())
            if (names.count(row[k.name].get<std::string>())) got.push_back(row[k.name]);
        EXPECT_EQ(got, expected) << k.list;
    }
}

TEST_F(TrbReport, ProfitabilitySumsNetFeesLessTheCostOfTheTimeBilled) {
    exec("UPDATE trb_staff_members SET cost_rate_cents = 6000 WHERE id = ?1", master_staff_);
    add("a", purchase_, master_staff_, 60, 100000);
    add("wip", purchase_, master_staff_, 30, 400);
    json d = disbursement("x", purchase_);
    d["amount_cents"] = 5000;
    ok("trb_save_disbursement", {{"disbursement", d}, {"actorProfileId", nullptr}});
    const json inv = ok("trb_generate_invoice", {{"input",
                                                  {{"matter_id", purchase_},
                                                   {"invoice_type", "standard"},
                                                   {"narrative_mode", "detailed"},
                                                   {"time_entry_ids", {"a"}},
                                                   {"disbursement_ids", {"x"}}}}});
    json issued = inv;
    issued["status"] = "issued";
    issued["issued_at"] = "2026-03-06T10:00:00Z";
    ok("trb_save_invoice", {{"invoice", issued}, {"actorProfileId", nullptr}});
    EXPECT_EQ(inv["gross_cents"], 128000);
    const json r = report("trb_get_profitability_report");
    ASSERT_EQ(r["rows"].size(), 1u);
    const json row = r["rows"][0];
    EXPECT_EQ(row["fees_billed_cents"], 100000);
    EXPECT_NULL_MEMBER(row, "matter_reference");
    EXPECT_EQ(row["disbursements_cents"], 5000);
    EXPECT_EQ(row["fees_wip_cents"], 400);
    EXPECT_EQ(row["cost_cents"], 6000);
    EXPECT_EQ(row["margin_cents"], 94000);
    EXPECT_DOUBLE_EQ(row["margin_percent"].get<double>(), 94.0);
    EXPECT_EQ(r["total_fees_billed_cents"], 100000);
    EXPECT_EQ(r["total_margin_cents"], 94000);
    EXPECT_EQ(r["total_wip_cents"], 400);
    // As written: the row's keys in their order, the percentage a real.
    const auto raw = call("trb_get_profitability_report", {{"periodFrom", "2026-03-01"}, {"periodTo", "2026-03-31"},
                                                           {"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
    ASSERT_TRUE(raw.ok) << raw.error_text();
    EXPECT_NE(raw.json.find(R"("matter_reference":null,"fees_billed_cents":100000,"fees_wip_cents":400,)"
                            R"("disbursements_cents":5000,"cost_cents":6000,"margin_cents":94000,"margin_percent":94.0})"),
              std::string::npos)
        << raw.json;
    EXPECT_EQ(report("trb_get_profitability_report", "2026-01-01", "2026-01-31")["total_fees_billed_cents"], 0);
}

// Removing a fee earner or archiving a matter takes nothing out of the
// periods already worked and billed: the reports still count them.
TEST_F(TrbReport, WorkOfARemovedFeeEarnerOrAnArchivedMatterStillCounts) {
    add("v", sale_, velmor_staff_, 45, 3000);
    invoice(sale_, {"v"}, "issued", "2026-03-12T15:00:00Z");
    ok("trb_delete_staff", {{"id", velmor_staff_}});
    ok("delete_matter", {{"id", sale_}});
    const json t = report("trb_get_time_report");
    ASSERT_EQ(t["rows"].size(), 1u);
    EXPECT_EQ(t["rows"][0]["staff_id"], velmor_staff_);
    EXPECT_EQ(t["rows"][0]["billable_minutes"], 45);
    EXPECT_EQ(t["rows"][0]["amount_cents"], 3000);
    const json b = report("trb_get_billing_report");
    ASSERT_EQ(b["rows"].size(), 1u);
    EXPECT_EQ(b["rows"][0]["matter_title"], "Sale of 9 Mill Lane");
    EXPECT_EQ(b["rows"][0]["fees_cents"], 3000);
    const json p = report("trb_get_profitability_report");
    ASSERT_EQ(p["rows"].size(), 1u);
    EXPECT_EQ(p["total_fees_billed_cents"], 3000);
}

// The rows the joins and the date test let through: a fee earner taken off
// the active list still counts, an entry naming no fee earner counts
// nowhere, an issue stamp counts by its UTC date and none by no stamp, and
// minutes past the 32-bit range fail the report rather than wrap.
TEST_F(TrbReport, WhatTheJoinsAndTheIssueDateLetThrough) {
    add("a", purchase_, master_staff_, 60, 1000);
    add("a2", purchase_, master_staff_, 60, 1000);
    add("v", sale_, velmor_staff_, 30, 2000);
    const std::string inv = invoice(purchase_, {"a"}, "issued", "2026-03-10T10:00:00Z")["id"];
    struct Case {
        const char* what;
        std::string change, undo;
        const char* report;
        std::vector<std::string> ids;  // the rows' staff or matter ids, in order
        const char* error = "";        // set: the report fails with this text
    };
    const std::string on_entries = "UPDATE trb_time_entries SET ";
    const std::string on_invoice = "UPDATE trb_invoices SET issued_at = ";
    const std::string back = on_invoice + "'2026-03-10T10:00:00Z' WHERE id = '" + inv + "'";
    const std::string velmor = "WHERE id = '" + velmor_staff_ + "'";
    const Case cases[] = {
        {"a fee earner no longer active", "UPDATE trb_staff_members SET is_active = 0 " + velmor,
         "UPDATE trb_staff_members SET is_active = 1 " + velmor, "trb_get_time_report", {master_staff_, velmor_staff_}},
        // As a file edited by hand could hold it: the tables' references refuse it.
        {"an entry naming no fee earner",
         "PRAGMA foreign_keys = OFF; " + on_entries + "staff_id = 'nobody' WHERE id = 'v'; PRAGMA foreign_keys = ON",
         on_entries + "staff_id = '" + velmor_staff_ + "' WHERE id = 'v'", "trb_get_time_report", {master_staff_}},
        {"issued after midnight on the 1st an hour ahead of UTC", on_invoice + "'2026-04-01T00:30:00+01:00' WHERE id = '" + inv + "'",
         back, "trb_get_billing_report", {purchase_}},
        {"issued late on the 31st two hours behind UTC", on_invoice + "'2026-03-31T23:30:00-02:00' WHERE id = '" + inv + "'",
         back, "trb_get_billing_report", {}},
        {"issued with no stamp", on_invoice + "NULL WHERE id = '" + inv + "'", back, "trb_get_billing_report", {}},
        {"billable minutes past 32 bits", on_entries + "duration_minutes = 2147483647 WHERE id IN ('a', 'a2')",
         on_entries + "duration_minutes = 60 WHERE id IN ('a', 'a2')", "trb_get_time_report", {}, "Database error: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(c.change);
        const auto answer = call(c.report, {{"periodFrom", "2026-03-01"}, {"periodTo", "2026-03-31"},
                                            {"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
        exec(c.undo);
        if (*c.error) {
            ASSERT_FALSE(answer.ok) << answer.json;
            EXPECT_EQ(answer.error_text().rfind(c.error, 0), 0u) << answer.error_text();
            continue;
        }
        ASSERT_TRUE(answer.ok) << answer.error_text();
        const json r = json::parse(answer.json);
        const char* key = std::string(c.report) == "trb_get_time_report" ? "staff_id" : "matter_id";
        std::vector<std::string> ids;
        for (const auto& row : r["rows"]) ids.push_back(row[key]);
        EXPECT_EQ(ids, c.ids);
    }
}

// Each row's figures fit their range but two rows together do not: the
// money totals stay at the top of the cents range rather than turn
// negative, and the minutes total fails the report rather than wrap.
TEST_F(TrbReport, TotalsOfRowsThatFitButNotTogether) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    add("m", purchase_, master_staff_, 60, 1000);
    add("v", sale_, velmor_staff_, 60, 1000);
    add("m-open", purchase_, master_staff_, 60, 1000);
    add("v-open", sale_, velmor_staff_, 60, 1000);
    invoice(purchase_, {"m"}, "issued", "2026-03-06T10:00:00Z");
    invoice(sale_, {"v"}, "issued", "2026-03-06T10:00:00Z");
    exec("UPDATE trb_time_entries SET amount_cents = ?1", kMax);
    exec("UPDATE trb_invoices SET net_fees_cents = ?1, gross_cents = ?1", kMax);
    const std::pair<const char*, std::vector<const char*>> totals[] = {
        {"trb_get_time_report", {"total_amount_cents"}},
        {"trb_get_billing_report", {"total_gross_cents", "total_outstanding_cents"}},
        {"trb_get_profitability_report", {"total_fees_billed_cents", "total_wip_cents", "total_margin_cents"}},
    };
    for (const auto& [name, keys] : totals) {
        const json r = report(name);
        ASSERT_EQ(r["rows"].size(), 2u) << name;
        for (const char* key : keys) EXPECT_EQ(r[key], kMax) << name << " " << key;
    }
    // With the hour not yet billed, each fee earner's row holds 2147483647 minutes.
    exec("UPDATE trb_time_entries SET duration_minutes = 2147483587 WHERE id IN ('m', 'v')");
    const auto minutes = call("trb_get_time_report", {{"periodFrom", "2026-03-01"}, {"periodTo", "2026-03-31"},
                                                      {"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
    ASSERT_FALSE(minutes.ok) << minutes.json;
    EXPECT_EQ(minutes.error_text(), "Database error: Billable minutes out of range");
}

TEST_F(TrbReport, ASolicitorsReportsCoverTheirOwnMatters) {
    add("m", purchase_, master_staff_, 60, 1000);
    add("v", sale_, velmor_staff_, 30, 1000);
    invoice(purchase_, {"m"}, "issued", "2026-03-06T10:00:00Z");
    invoice(sale_, {"v"}, "issued", "2026-03-06T10:00:00Z");
    EXPECT_EQ(report("trb_get_billing_report")["rows"].size(), 2u);
    tb::session::sign_in_profile(*state_, "profile-velmor");
    const json b = report("trb_get_billing_report");
    ASSERT_EQ(b["rows"].size(), 1u);
    EXPECT_EQ(b["rows"][0]["matter_id"], sale_);
    EXPECT_EQ(report("trb_get_profitability_report")["rows"].size(), 1u);
    const json t = report("trb_get_time_report");
    ASSERT_EQ(t["rows"].size(), 1u);
    EXPECT_EQ(t["rows"][0]["staff_id"], velmor_staff_);
    tb::session::sign_out(*state_);
    EXPECT_EQ(report("trb_get_time_report")["rows"].size(), 0u);

    // The viewer a request names neither narrows nor widens a report: the
    // session alone decides.
    struct Case {
        bool master_signed_in;
        json viewer;
        bool viewer_is_master;
        std::size_t rows;
    } cases[] = {
        {true, "profile-velmor", false, 2},
        {true, nullptr, false, 2},
        {false, "profile-master", true, 1},  // velmor signed in
    };
    for (const auto& k : cases) {
        if (k.master_signed_in) tb::session::sign_in_master(*state_, "profile-master");
        else tb::session::sign_in_profile(*state_, "profile-velmor");
        for (const char* name : {"trb_get_time_report", "trb_get_billing_report", "trb_get_profitability_report"})
            EXPECT_EQ(report(name, "2026-03-01", "2026-03-31", k.viewer, k.viewer_is_master)["rows"].size(), k.rows)
                << k.master_signed_in << " " << k.viewer << " " << name;
    }
}

// A matter no profile owns is nobody's own: a solicitor's restricted
// reports leave it out, while a report of every matter (the master's, or
// anyone's with the restriction off) counts it.
TEST_F(TrbReport, AMatterOwnedByNoProfileCountsOnlyInAReportOfEveryMatter) {
    const std::string unowned = new_matter("Lease of 2 Pier Rd", "profile-master", "residential_purchase");
    exec("UPDATE matters SET profile_id = NULL WHERE id = ?1", unowned);
    add("v", sale_, velmor_staff_, 30, 1000);
    add("u", unowned, velmor_staff_, 45, 2000);
    invoice(sale_, {"v"}, "issued", "2026-03-06T10:00:00Z");
    invoice(unowned, {"u"}, "issued", "2026-03-06T10:00:00Z");
    const auto matters = [](const json& rows) {
        std::set<std::string> found;
        for (const auto& r : rows) found.insert(r["matter_id"].get<std::string>());
        return found;
    };
    struct Case {
        bool master, restricted;
        int minutes;
        std::set<std::string> matters;
    };
    const Case cases[] = {
        {true, true, 75, {sale_, unowned}},
        {false, true, 30, {sale_}},
        {false, false, 75, {sale_, unowned}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.master ? "master" : "solicitor") + (c.restricted ? ", restricted" : ", open"));
        if (c.master) tb::session::sign_in_master(*state_, "profile-master");
        else tb::session::sign_in_profile(*state_, "profile-velmor");
        exec("UPDATE trb_settings SET restrict_reports_by_profile = ?1", c.restricted ? 1 : 0);
        EXPECT_EQ(report("trb_get_time_report")["total_billable_minutes"], c.minutes);
        EXPECT_EQ(matters(report("trb_get_billing_report")["rows"]), c.matters);
        EXPECT_EQ(matters(report("trb_get_profitability_report")["rows"]), c.matters);
    }
}

}  // namespace
}  // namespace tbtest
