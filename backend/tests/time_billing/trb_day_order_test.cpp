// Dates kept as typed, without leading zeros ("2026-3-1"), through the
// dispatcher: every list, pick, filter, report and figure of time billing
// takes such a date for the day it names, beside padded ones, and still gives
// it back as stored.
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "support/pdf_text.hpp"
#include "time_billing/trb_fixture.hpp"

namespace tbtest {
namespace {

using V = std::vector<std::string>;

// One of these makes both a time entry and a disbursement with the same id, and the date is sent
// exactly as written here.
struct Dated {
    std::string id, date;
};
// In the order they are saved; newest first they are dec, may, mar10, mar1,
// feb, jan, which is not their order as text.
const std::vector<Dated> kDated{
    {"mar1", "2026-3-1"},    {"may", "2026-05-01"}, {"dec", "2026-12-31"},
    {"mar10", "2026-03-10"}, {"feb", "2026-2-09"},  {"jan", "2026-01-5"},
};
// Sorted as text, newest first would be mar1, feb, dec, may, mar10, jan, because "3" and "2" come
// after the "1" of "12" and the leading zeros. A text sort therefore fails every comparison with
// this list.
const V kNewestFirst{"dec", "may", "mar10", "mar1", "feb", "jan"};

class TrbDayOrder : public TrbFixture {
protected:
    // Saves in the order of kDated, which is neither oldest nor newest first, so a list in order
    // of saving cannot pass either. The invoice test reads the descriptions back.
    void save_dated(const std::string& matter) {
        for (const auto& d : kDated) {
            json e = entry(d.id, matter, master_staff_);
            e["entry_date"] = d.date;
            e["description"] = "Work";
            save_entry(e);
            json x = disbursement(d.id, matter, d.date);
            x["description"] = "Paid " + d.date;
            ok("trb_save_disbursement", {{"disbursement", x}, {"actorProfileId", nullptr}});
        }
    }
    // Looks as the master, with no profile named; an empty object as filter sets no bounds.
    json entries(json filter) {
        return ok("trb_list_time_entries", {{"filter", filter}, {"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
    }
    // Keeps the order of the rows, so comparing the result checks the sorting as well as which
    // rows are there.
    static V ids(const json& rows) {
        V out;
        for (const auto& r : rows) out.push_back(r["id"]);
        return out;
    }
};

TEST_F(TrbDayOrder, ListsGoNewestFirstByTheDayEachDateNamesAndGiveItAsStored) {
    save_dated(purchase_);
    const json listed = entries({{"matter_id", purchase_}});
    EXPECT_EQ(ids(listed), kNewestFirst);
    // Index 3 is mar1, and index 4 below is feb: both dates lack a zero, so they show that sorting
    // has not rewritten the stored text.
    EXPECT_EQ(listed[3]["entry_date"], "2026-3-1");
    const json disbursements = ok("trb_list_disbursements", {{"matterId", purchase_}});
    EXPECT_EQ(ids(disbursements), kNewestFirst);
    EXPECT_EQ(disbursements[4]["disbursement_date"], "2026-2-09");

    const json detail = ok("trb_get_detail", {{"matterId", purchase_}});
    EXPECT_EQ(ids(detail["time_entries"]), kNewestFirst);
    EXPECT_EQ(ids(detail["disbursements"]), kNewestFirst);
    const json stats = ok("trb_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
    // Six entries are saved and five shown, so jan, the oldest, is the one left out.
    EXPECT_EQ(ids(stats["recent_entries"]), V(kNewestFirst.begin(), kNewestFirst.begin() + 5));
}

// At most 500 entries, and they are the newest by day: 500 older entries
// dated without leading zeros do not push out the newest one.
TEST_F(TrbDayOrder, TheFiveHundredListedAreTheNewestByDay) {
    // One statement makes old-1 to old-500. As text "2026-2-1" comes after "2026-12-31", so a
    // limit applied to a text sort would fill all 500 places with these rows and lose the newest.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
         "INSERT INTO trb_time_entries (id, matter_id, staff_id, entry_date, created_at, updated_at) "
         "SELECT 'old-' || i, '" + purchase_ + "', '" + master_staff_ + "', '2026-2-1', 'x', 'x' FROM n");
    json newest = entry("newest", purchase_, master_staff_);
    newest["entry_date"] = "2026-12-31";
    save_entry(newest);
    const json capped = entries(json::object());
    // 501 rows are stored, so one old row has to give way. Stopping here also guards the read of
    // the first row below.
    ASSERT_EQ(capped.size(), 500u);
    EXPECT_EQ(capped[0]["id"], "newest");
}

TEST_F(TrbDayOrder, PeriodsTakeEachEntryOnTheDayItNames) {
    save_dated(purchase_);
    struct Case {
        std::string from, to;
        V ids;  // newest first
    };
    // Both bounds are inclusive: 5 January to 9 February takes jan and feb, and a start one day
    // later, on 10 February, leaves feb out. As text "2026-3-1" lies beyond "2026-03-31", so a
    // text comparison would miss mar1 in the first case.
    const std::vector<Case> cases{
        {"2026-03-01", "2026-03-31", {"mar10", "mar1"}},
        {"2026-3-1", "2026-3-10", {"mar10", "mar1"}},
        {"2026-01-01", "2026-02-28", {"feb", "jan"}},
        {"2026-01-05", "2026-02-09", {"feb", "jan"}},
        {"2026-02-10", "2026-04-30", {"mar10", "mar1"}},
        {"2026-05-01", "2026-12-31", {"dec", "may"}},
        {"2026-04-01", "2026-04-30", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids(entries({{"date_from", c.from}, {"date_to", c.to}})), c.ids) << c.from << " to " << c.to;
        const json report = ok("trb_get_time_report", {{"periodFrom", c.from},
                                                       {"periodTo", c.to},
                                                       {"viewerProfileId", nullptr},
                                                       {"viewerIsMaster", true}});
        // Each entry counts 6 minutes, so two entries make 12 and the empty period 0. The cast
        // keeps the product a signed int.
        EXPECT_EQ(report["total_billable_minutes"], 6 * static_cast<int>(c.ids.size())) << c.from << " to " << c.to;
    }
}

// The billing and profitability reports bound the day an invoice was
// issued, the archive the day it was made, by the days their bounds name:
// one made and issued on 5 March, one on 1 December.
TEST_F(TrbDayOrder, InvoicePeriodsTakeABoundWithoutLeadingZerosForTheDayItNames) {
    // Makes an invoice with no entries or disbursements, then saves it back as issued. The day it
    // is made comes from the clock and the day it is issued from the argument, so the caller has
    // to keep the two on the same day.
    const auto issue = [&](const std::string& matter, const std::string& at) {
        json inv = ok("trb_generate_invoice", {{"input",
                                                 {{"matter_id", matter},
                                                  {"invoice_type", "standard"},
                                                  {"narrative_mode", "detailed"},
                                                  {"time_entry_ids", json::array()},
                                                  {"disbursement_ids", json::array()}}}});
        inv["status"] = "issued";
        inv["issued_at"] = at;
        ok("trb_save_invoice", {{"invoice", inv}, {"actorProfileId", nullptr}});
    };
    issue(purchase_, "2026-03-05T10:00:00Z");
    // Must come before the second invoice is made, or the archive would place both in March.
    clock_.set(utc(2026, 12, 1, 9));
    issue(sale_, "2026-12-01T09:00:00Z");
    struct Case {
        std::string from, to;
        V matters;  // purchase_ before sale_
    };
    // From 5 March to 5 March still finds the invoice issued at 10:00, so the upper bound covers
    // its whole day. The two cases from 6 March differ only in their end, 1 December or 30
    // November, which takes the sale in or leaves it out. "soon" names no day, and the answer is
    // an empty list and not an error.
    const std::vector<Case> cases{
        {"2026-3-1", "2026-3-31", {purchase_}},
        {"2026-03-01", "2026-3-5", {purchase_}},
        {"2026-3-5", "2026-3-5", {purchase_}},
        {"2026-3-6", "2026-12-1", {sale_}},
        {"2026-1-1", "2026-12-31", {purchase_, sale_}},
        {"2026-3-6", "2026-11-30", {}},
        {"soon", "2026-12-31", {}},
    };
    // A null key is for archive hits, which hold the matter inside "invoice"; report rows hold it
    // directly. The set drops repeats and the result has a fixed order, so the order of the rows
    // is not checked here.
    const auto matters = [&](const json& rows, const char* key) {
        std::set<std::string> found;
        for (const auto& r : rows) found.insert((key ? r[key] : r["invoice"]["matter_id"]).get<std::string>());
        V out;
        for (const auto& m : {purchase_, sale_})
            if (found.count(m)) out.push_back(m);
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " to " + c.to);
        const json period = {{"periodFrom", c.from}, {"periodTo", c.to}, {"viewerProfileId", nullptr},
                             {"viewerIsMaster", true}};
        const json billing = ok("trb_get_billing_report", period);
        EXPECT_EQ(matters(billing["rows"], "matter_id"), c.matters);
        // The report gives the bound back as typed: "2026-3-1" is not padded.
        EXPECT_EQ(billing["period_from"], c.from);
        EXPECT_EQ(matters(ok("trb_get_profitability_report", period)["rows"], "matter_id"), c.matters);
        const json hits = ok("trb_search_archive", {{"filter", {{"date_from", c.from}, {"date_to", c.to}}},
                                                    {"viewerProfileId", nullptr},
                                                    {"viewerIsMaster", true}});
        EXPECT_EQ(matters(hits, nullptr), c.matters);
    }
}

TEST_F(TrbDayOrder, TheOldestUnbilledDayIsTheEarliestDayGivenAsStored) {
    struct Case {
        V dates;
        std::string oldest;
    };
    // In the first three cases the smallest text is the wrong day: "2026-10-02" comes before
    // "2026-3-1", and "2026-03-10" before "2026-3-9".
    const std::vector<Case> cases{
        {{"2026-10-02", "2026-3-1"}, "2026-3-1"},
        {{"2026-3-9", "2026-03-10"}, "2026-3-9"},
        {{"2026-12-31", "2026-05-01", "2026-2-09"}, "2026-2-09"},
        {{"2026-03-05"}, "2026-03-05"},
    };
    for (const auto& c : cases) {
        // The cases reuse the ids e0, e1 and so on. Without this the third case would leave its
        // "2026-2-09" behind as e2, and the last case would find that day instead of 5 March.
        exec("DELETE FROM trb_time_entries");
        for (std::size_t i = 0; i < c.dates.size(); ++i) {
            json e = entry("e" + std::to_string(i), purchase_, master_staff_);
            e["entry_date"] = c.dates[i];
            save_entry(e);
        }
        // The field is called last_entry_date, but the value expected in it is the earliest day.
        EXPECT_EQ(ok("trb_get_matter_wip", {{"matterId", purchase_}})["last_entry_date"], c.oldest) << c.oldest;
    }
}

// An invoice takes its selection oldest day first: the detailed narrative's
// lines and the printed disbursements.
TEST_F(TrbDayOrder, AnInvoiceListsItsWorkAndDisbursementsOldestDayFirst) {
    save_dated(purchase_);
    // The same ids serve for both selections, because save_dated gives each pair one id. They are
    // sent in the order of saving, so the order on the invoice cannot come from the request.
    json all = json::array();
    for (const auto& d : kDated) all.push_back(d.id);
    const json inv = ok("trb_generate_invoice", {{"input",
                                                  {{"matter_id", purchase_},
                                                   {"invoice_type", "standard"},
                                                   {"narrative_mode", "detailed"},
                                                   {"time_entry_ids", all},
                                                   {"disbursement_ids", all}}}});
    // 6 minutes are 0.10 of an hour.
    const std::string line = " \u2014 Work (0.10 hrs @ EUR 250.00)\n";
    // The narrative has no line break at its end; adding one lets all six lines be built from the
    // same text.
    EXPECT_EQ(inv["narrative_text"].get<std::string>() + "\n",
              "2026-01-5" + line + "2026-2-09" + line + "2026-3-1" + line + "2026-03-10" + line + "2026-05-01" +
                  line + "2026-12-31" + line);

    const std::string path = ok("trb_export_invoice",
                                {{"invoiceId", inv["id"]}, {"format", "pdf"}, {"outputPath", nullptr}})["path"];
    // Binary mode, because a PDF's bytes must not have their line endings translated.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string shown = pdf_text(bytes.str());
    std::size_t at = 0;
    // Each search starts at the previous hit, so a disbursement printed too early is not found,
    // even though its text is on the page.
    for (const std::string date : {"2026-01-5", "2026-2-09", "2026-3-1", "2026-03-10", "2026-05-01", "2026-12-31"}) {
        const auto found = shown.find("Paid " + date, at);
        // Has to stop the test, since a failed search would leave no usable position for the next
        // one.
        ASSERT_NE(found, std::string::npos) << date << " after " << at << "\n" << shown;
        at = found;
    }
}

}  // namespace
}  // namespace tbtest
