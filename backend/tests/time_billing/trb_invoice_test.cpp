// Invoices through the dispatcher: the firm's numbering across years, the
// totals with VAT, the narrative in its three styles, the entries an invoice
// holds as billed (and releases when deleted or voided), the refusals that
// leave nothing written and no number used, and the announcement of each
// change.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <set>

#include "base/euro_text.hpp"

#include "modules/time_billing/db/invoice_store.hpp"
#include "modules/time_billing/engine/narrative.hpp"
#include "time_billing/trb_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using tb::billing::NarrativeMode;
using tb::billing::TimeEntry;

class TrbInvoice : public TrbFixture {
protected:
    std::string add_entry(const std::string& id, const std::string& matter, std::int64_t amount, int minutes = 6) {
        save_entry(entry(id, matter, master_staff_, minutes, 25000, amount));
        return id;
    }
    std::string add_disbursement(const std::string& id, const std::string& matter, std::int64_t amount,
                                 bool vat = false) {
        json d = disbursement(id, matter);
        d["amount_cents"] = amount;
        d["vat_applicable"] = vat;
        ok("trb_save_disbursement", {{"disbursement", d}, {"actorProfileId", nullptr}});
        return id;
    }
    json input(const std::string& matter, json entries = json::array(), json disbursements = json::array(),
               const std::string& mode = "detailed") const {
        return {{"matter_id", matter},      {"invoice_type", "standard"},         {"narrative_mode", mode},
                {"time_entry_ids", entries}, {"disbursement_ids", disbursements}, {"actor_profile_id", "profile-master"}};
    }
    tb::Answer generate(const json& in) { return call("trb_generate_invoice", {{"input", in}}); }
    json generated(const json& in) {
        auto a = generate(in);
        EXPECT_TRUE(a.ok) << a.error_text();
        return a.ok ? json::parse(a.json) : json();
    }
    json wip(const std::string& matter) { return ok("trb_get_matter_wip", {{"matterId", matter}}); }
    std::int64_t sequence() { return count("SELECT invoice_next_sequence FROM trb_settings"); }
};

TEST_F(TrbInvoice, NumbersRunOnAcrossYearsFromTheSettings) {
    struct Case {
        int year;
        std::string prefix;  // empty: as it stands
        std::int64_t set_sequence;  // 0: as it stands
        std::string number;
        std::int64_t next;
    };
    const std::vector<Case> cases{{2026, "", 0, "INV-2026-0001", 2},
                                  {2026, "", 0, "INV-2026-0002", 3},
                                  {2027, "", 0, "INV-2027-0003", 4},
                                  {2026, "FN", 7, "FN-2026-0007", 8},
                                  {2026, "FN", 10000, "FN-2026-10000", 10001}};
    for (const auto& c : cases) {
        clock_.set(utc(c.year, 6, 1, 12));
        if (!c.prefix.empty()) exec("UPDATE trb_settings SET invoice_prefix = ?1", c.prefix);
        if (c.set_sequence) exec("UPDATE trb_settings SET invoice_next_sequence = ?1", c.set_sequence);
        const json inv = generated(input(purchase_));
        EXPECT_EQ(inv["invoice_number"], c.number);
        EXPECT_EQ(inv["status"], "draft");
        EXPECT_EQ(inv["net_fees_cents"], 0);
        EXPECT_NULL_MEMBER(inv, "issued_at");
        EXPECT_EQ(inv["time_entry_ids"], json::array());
        EXPECT_EQ(sequence(), c.next) << c.number;
    }
}

// The largest sequence the settings hold leaves no number after it: an
// invoice taking it is refused in words, nothing written, and the settings
// still read.
TEST_F(TrbInvoice, NoInvoiceTakesTheLastSequenceTheSettingsCanHold) {
    exec("UPDATE trb_settings SET invoice_next_sequence = 2147483647");
    const std::string refused = "Validation error: Invoice numbers have run out: none is left after 2147483647";
    EXPECT_EQ(fail("trb_generate_invoice", {{"input", input(purchase_)}}), refused);
    EXPECT_EQ(fail("trb_generate_invoices", {{"inputs", json::array({input(purchase_)})}}), refused);
    EXPECT_EQ(sequence(), 2147483647);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices"), 0);
    EXPECT_EQ(ok("trb_get_settings")["invoice_next_sequence"], 2147483647);
    // The number before it is still given, and the one it stops at kept.
    exec("UPDATE trb_settings SET invoice_next_sequence = 2147483646");
    EXPECT_EQ(generated(input(purchase_))["invoice_number"].get<std::string>().substr(9), "2147483646");
    EXPECT_EQ(sequence(), 2147483647);
}

// A counter below 1 (an older build's row, an import, a hand edit; the
// settings page refuses one) numbers from 1, never as 0000 or "00-3".
TEST_F(TrbInvoice, AStoredSequenceBelowOneNumbersFromOne) {
    clock_.set(utc(2026, 6, 1, 12));
    for (const std::int64_t stored : {0, -3}) {
        for (const char* command : {"trb_generate_invoice", "trb_generate_invoices"}) {
            exec("UPDATE trb_invoices SET deleted_at = '2026-01-01T00:00:00Z'");
            exec("UPDATE trb_settings SET invoice_next_sequence = ?1", stored);
            const bool bulk = std::string(command) == "trb_generate_invoices";
            const auto a = bulk ? call(command, {{"inputs", json::array({input(purchase_), input(purchase_)})}})
                                : generate(input(purchase_));
            ASSERT_TRUE(a.ok) << stored << " " << command << ": " << a.error_text();
            const json answer = json::parse(a.json);
            EXPECT_EQ((bulk ? answer[0] : answer)["invoice_number"], "INV-2026-0001") << stored << " " << command;
            if (bulk) {
                EXPECT_EQ(answer[1]["invoice_number"], "INV-2026-0002") << stored;
            }
            EXPECT_EQ(sequence(), bulk ? 3 : 2) << stored << " " << command;
        }
    }
}

// A stored settings value the settings page would refuse (an older build's
// row, an import, a hand edit) is no business of numbering: the invoice is
// numbered, the counter alone moves and the odd value stays as it was.
TEST_F(TrbInvoice, NumberingIgnoresSettingsValuesTheSettingsSaveWouldRefuse) {
    const std::vector<std::string> planted{"payment_terms_days", "default_hourly_rate_cents",
                                           "wip_alert_threshold_cents"};
    for (const auto& column : planted) {
        exec("UPDATE trb_settings SET " + column + " = -1");
        const std::int64_t before = sequence();
        const auto one = generate(input(purchase_));
        EXPECT_TRUE(one.ok) << column << ": " << one.error_text();
        const auto bulk = call("trb_generate_invoices", {{"inputs", json::array({input(purchase_)})}});
        EXPECT_TRUE(bulk.ok) << column << ": " << bulk.error_text();
        EXPECT_EQ(sequence(), before + 2) << column;
        EXPECT_EQ(count("SELECT " + column + " FROM trb_settings"), -1) << column;
        exec("UPDATE trb_settings SET payment_terms_days = 30, default_hourly_rate_cents = 25000, "
             "wip_alert_threshold_cents = 500000");
    }
}

TEST_F(TrbInvoice, AStoredVatRateOutsideItsRangeStopsTheBillInWords) {
    for (const double rate : {150.0, -1.0}) {
        exec("UPDATE trb_settings SET default_vat_rate = ?1", rate);
        const std::int64_t before = sequence();
        const auto one = generate(input(purchase_));
        ASSERT_FALSE(one.ok) << rate;
        EXPECT_NE(one.error_text().find("VAT rate"), std::string::npos) << one.error_text();
        EXPECT_EQ(sequence(), before) << rate;
        EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices"), 0) << rate;
    }
    exec("UPDATE trb_settings SET default_vat_rate = 23");
}

TEST_F(TrbInvoice, TotalsCarryVatOnTheFeesAloneWhateverADisbursementBears) {
    struct Case {
        std::string name;
        std::vector<std::int64_t> fees;
        std::vector<std::pair<std::int64_t, bool>> disbursements;  // amount, VAT applies
        double default_rate;
        std::optional<double> override_rate;
        std::int64_t net, disb, vat, gross;
    };
    const std::vector<Case> cases{
        {"default rate", {100, 50}, {{200, false}}, 23.0, std::nullopt, 150, 200, 35, 385},
        {"override 0", {100, 50}, {{200, false}}, 23.0, 0.0, 150, 200, 0, 350},
        {"1234 at 23", {1234}, {}, 23.0, std::nullopt, 1234, 0, 284, 1518},
        {"50 at 13.5", {50}, {}, 13.5, std::nullopt, 50, 0, 7, 57},
        {"large", {100000}, {{5000, false}}, 23.0, std::nullopt, 100000, 5000, 23000, 128000},
        {"VAT-applicable disbursement", {1000}, {{2000, true}, {500, false}}, 23.0, std::nullopt, 1000, 2500, 230, 3730},
        {"override 9.2, a half cent", {300, 75}, {}, 23.0, 9.2, 375, 0, 35, 410},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string m = new_matter("Matter " + c.name, "profile-master", "residential_purchase");
        exec("UPDATE trb_settings SET default_vat_rate = ?1", c.default_rate);
        if (c.override_rate) {
            json b = billing(m);
            b["vat_rate_override"] = *c.override_rate;
            ok("trb_save_matter_billing", {{"billing", b}});
        }
        json entries = json::array(), disbursements = json::array();
        for (auto f : c.fees) entries.push_back(add_entry("e" + std::to_string(++n), m, f));
        for (auto [amount, vat] : c.disbursements)
            disbursements.push_back(add_disbursement("d" + std::to_string(++n), m, amount, vat));
        const json inv = generated(input(m, entries, disbursements));
        EXPECT_EQ(inv["net_fees_cents"], c.net) << c.name;
        EXPECT_EQ(inv["disbursements_cents"], c.disb) << c.name;
        EXPECT_EQ(inv["vat_cents"], c.vat) << c.name;
        EXPECT_EQ(inv["gross_cents"], c.gross) << c.name;
    }
}

// Amounts a save takes can add past the 64-bit range of cents (by import, or
// a file edited by hand): every total of the invoice, and the figure its
// narrative writes, stays at the end of the range it passed, as the work in
// progress and the reports do; before, each wrapped round to the other sign.
TEST_F(TrbInvoice, TotalsPastTheCentsRangeAreHeldAtItsEnd) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kHuge = 9'000'000'000'000'000'000;
    const std::string block = "Professional services rendered in connection with the above matter";
    struct Case {
        std::string name;
        std::vector<std::int64_t> fees, disbursements;
        std::string mode;
        std::int64_t net, disb, gross;
        std::string narrative;
    };
    const std::vector<Case> cases{
        {"fees over the top, summarised", {kHuge, kHuge}, {}, "summarised", kMax, 0, kMax,
         "general: 0.2 hours \u2014 EUR 92233720368547758.07"},
        {"fees over the top, block", {kHuge, kHuge}, {}, "block", kMax, 0, kMax,
         block + " \u2014 block fee EUR 92233720368547758.07"},
        {"fees under the bottom, block", {-kHuge, -kHuge}, {}, "block", kMin, 0, kMin, block + "."},
        {"disbursements over the top", {100}, {kHuge, kHuge}, "block", 100, kMax, kMax,
         block + " \u2014 block fee EUR 1.00"},
        {"ordinary figures beside them", {100, 50}, {200}, "summarised", 150, 200, 385,
         "general: 0.2 hours \u2014 EUR 1.50"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string m = new_matter("Matter " + c.name, "profile-master", "residential_purchase");
        json entries = json::array(), disbursements = json::array();
        for (auto f : c.fees) entries.push_back(add_entry("e" + std::to_string(++n), m, f));
        for (auto d : c.disbursements) disbursements.push_back(add_disbursement("d" + std::to_string(++n), m, d));
        const json inv = generated(input(m, entries, disbursements, c.mode));
        EXPECT_EQ(inv["net_fees_cents"], c.net) << c.name;
        EXPECT_EQ(inv["disbursements_cents"], c.disb) << c.name;
        EXPECT_EQ(inv["vat_cents"], tb::billing::vat_cents_for(c.net, 23.0)) << c.name;
        EXPECT_EQ(inv["gross_cents"], c.gross) << c.name;
        EXPECT_EQ(inv["narrative_text"], c.narrative) << c.name;
        const json preview = ok("trb_preview_narrative", {{"matterId", m},
                                                          {"narrativeMode", c.mode},
                                                          {"timeEntryIds", entries},
                                                          {"disbursementIds", disbursements}});
        EXPECT_EQ(preview["narrative_text"], c.narrative) << c.name;
    }
}

TimeEntry te(std::string date, int minutes, std::int64_t rate, std::int64_t amount, std::string category,
             std::string description = "") {
    TimeEntry e;
    e.entry_date = std::move(date);
    e.duration_minutes = minutes;
    e.hourly_rate_cents = rate;
    e.amount_cents = amount;
    e.category = std::move(category);
    e.description = std::move(description);
    return e;
}

TEST(TrbNarrative, EachStyleWritesItsLines) {
    struct Case {
        NarrativeMode mode;
        std::vector<TimeEntry> entries;
        std::string text;
    };
    const std::vector<Case> cases{
        {NarrativeMode::detailed,
         {te("2026-02-03", 90, 25000, 37500, "drafting", "Drafting contract")},
         "2026-02-03 \u2014 Drafting contract (1.50 hrs @ EUR 250.00)"},
        {NarrativeMode::detailed,
         {te("2026-02-03", 10, 25000, 4167, "general", "Call")},
         "2026-02-03 \u2014 Call (0.17 hrs @ EUR 250.00)"},
        {NarrativeMode::summarised,
         {te("2026-02-03", 60, 25000, 25000, "general"), te("2026-02-04", 90, 25000, 37500, "general"),
          te("2026-02-05", 30, 20000, 10000, "advice")},
         "advice: 0.5 hours \u2014 EUR 100.00\ngeneral: 2.5 hours \u2014 EUR 625.00"},
        {NarrativeMode::summarised,
         {te("2026-02-03", 30, 25000, 12500, "drafting"), te("2026-02-03", 15, 25000, 6250, "drafting"),
          te("2026-02-03", 60, 25000, 25000, "court")},
         "court: 1.0 hours \u2014 EUR 250.00\ndrafting: 0.8 hours \u2014 EUR 187.50"},
        {NarrativeMode::summarised,
         // The hours are the real minutes / 60 rounded: 0.25 is a true half
         // (to the even 0.2), 3 / 60 lies a shade above 0.05 and 9 / 60 a
         // shade below 0.15.
         {te("2026-02-03", 15, 20000, 5000, "research"), te("2026-02-03", 3, 20000, 1000, "admin"),
          te("2026-02-03", 9, 20000, 3000, "call")},
         "admin: 0.1 hours \u2014 EUR 10.00\ncall: 0.1 hours \u2014 EUR 30.00\nresearch: 0.2 hours \u2014 EUR 50.00"},
        // Categories go by their bytes: capitals before small letters, a
        // category before a longer one it begins, and one differing only by
        // case is a group of its own.
        {NarrativeMode::summarised,
         {te("2026-02-03", 60, 20000, 20000, "court fees"), te("2026-02-03", 30, 20000, 10000, "advice"),
          te("2026-02-03", 90, 20000, 30000, "court"), te("2026-02-03", 6, 20000, 2000, "Court")},
         "Court: 0.1 hours \u2014 EUR 20.00\nadvice: 0.5 hours \u2014 EUR 100.00\ncourt: 1.5 hours \u2014 EUR 300.00\n"
         "court fees: 1.0 hours \u2014 EUR 200.00"},
        // A negative sum keeps its minus sign after "EUR "; no grouping.
        {NarrativeMode::summarised,
         {te("2026-02-03", 30, 25000, -5, "refund"), te("2026-02-03", 6000, 25000, 2500000, "trial")},
         "refund: 0.5 hours \u2014 EUR -0.05\ntrial: 100.0 hours \u2014 EUR 25000.00"},
        {NarrativeMode::block,
         {te("2026-02-03", 1, 100, 1, "general")},
         "Professional services rendered in connection with the above matter \u2014 block fee EUR 0.01"},
        {NarrativeMode::block,
         {te("2026-02-03", 1, 0, 0, "general")},
         "Professional services rendered in connection with the above matter."},
        // A credit larger than the work leaves no fee to state: the sentence
        // alone, never "block fee EUR -1.00".
        {NarrativeMode::block,
         {te("2026-02-03", 60, 25000, 25000, "general"), te("2026-02-04", 0, 0, -25100, "refund")},
         "Professional services rendered in connection with the above matter."},
        // No description, or one of spaces alone: the date, then the hours.
        {NarrativeMode::detailed,
         {te("2026-03-05", 60, 25000, 25000, "general"), te("2026-03-06", 30, 25000, 12500, "general", " \t "),
          te("2026-03-07", 30, 25000, 12500, "general", "Call")},
         "2026-03-05 (1.00 hrs @ EUR 250.00)\n2026-03-06 (0.50 hrs @ EUR 250.00)\n"
         "2026-03-07 \u2014 Call (0.50 hrs @ EUR 250.00)"},
        {NarrativeMode::detailed, {}, "No time entries selected."},
        {NarrativeMode::summarised, {}, "Professional services rendered."},
        {NarrativeMode::block, {}, "Professional services rendered in connection with the above matter."},
    };
    for (const auto& c : cases) EXPECT_EQ(tb::billing::render_invoice_narrative(c.mode, c.entries), c.text);
    EXPECT_EQ(tb::money::euro_cents(-50), "\u2212\u20AC0.50");
    EXPECT_EQ(tb::money::euro_cents(123456789), "\u20AC1,234,567.89");
}

// VAT on the fees to the nearest cent, a half cent away from zero either
// side of it, and held at the ends of the range rather than wrapping.
TEST(TrbNarrative, VatIsTheNearestCentHalvesAwayFromZero) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t fees;
        double rate;
        std::int64_t vat;
    };
    const std::vector<Case> cases{
        {100000, 23.0, 23000}, {1234, 23.0, 284},  {50, 13.5, 7},     {-50, 13.5, -7},
        {10, 5.0, 1},          {-10, 5.0, -1},     {1, 23.0, 0},      {0, 23.0, 0},
        {1234, 0.0, 0},        {kMax, 230.0, kMax}, {kMin, 230.0, kMin}, {kMax / 2, 400.0, kMax},
        // A typed rate with no exact binary form, its product a half cent.
        {375, 9.2, 35},        {-375, 9.2, -35},   {1500, 2.3, 35},   {5500, 0.7, 39},
        {10500, 6.1, 641},     {374, 9.2, 34},     {125, 9.2, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tb::billing::vat_cents_for(c.fees, c.rate), c.vat) << c.fees << " at " << c.rate;
}

TEST_F(TrbInvoice, ThePreviewReadsTheModeExactlyAndWritesNothing) {
    add_entry("a", purchase_, 12500, 30);
    const json ids = {"a", "missing"};
    auto preview = [&](const std::string& mode) {
        return ok("trb_preview_narrative",
                  {{"matterId", purchase_}, {"narrativeMode", mode}, {"timeEntryIds", ids}, {"disbursementIds", json::array()}});
    };
    EXPECT_EQ(preview("summary")["narrative_text"], "general: 0.5 hours \u2014 EUR 125.00");
    EXPECT_EQ(preview("Block")["narrative_text"], "2026-03-05 (0.50 hrs @ EUR 250.00)");
    EXPECT_EQ(preview("block")["unresolved_items"], json::array());
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices"), 0);
    EXPECT_EQ(sequence(), 1);
}

// The narrative is the time entries' alone: a disbursement named with them
// changes nothing, and with no entry each mode has its own sentence. A
// preview in "summary" is the text an invoice made in "summary" stores.
TEST_F(TrbInvoice, ThePreviewWritesTheEntriesAloneAndTheInvoiceStoresTheSameText) {
    add_entry("a", purchase_, 12500, 30);
    add_disbursement("d", purchase_, 5000, true);
    const std::string detailed = "2026-03-05 (0.50 hrs @ EUR 250.00)";
    const std::string block = "Professional services rendered in connection with the above matter";
    struct Case {
        std::string mode;
        json entries;
        std::string text;
    };
    const std::vector<Case> cases{
        {"detailed", json::array(), "No time entries selected."},
        {"summary", json::array(), "Professional services rendered."},
        {"summarised", json::array(), "Professional services rendered."},
        {"block", json::array(), block + "."},
        {"Summary", {"a"}, detailed},
        {"", {"a"}, detailed},
        {"no such mode", {"a"}, detailed},
        {"block", {"a"}, block + " \u2014 block fee EUR 125.00"},
    };
    auto preview = [&](const std::string& mode, const json& entries) {
        return ok("trb_preview_narrative", {{"matterId", purchase_},
                                            {"narrativeMode", mode},
                                            {"timeEntryIds", entries},
                                            {"disbursementIds", {"d"}}});
    };
    for (const auto& c : cases) {
        const json p = preview(c.mode, c.entries);
        EXPECT_EQ(p["narrative_text"], c.text) << "mode \"" << c.mode << "\" " << c.entries.dump();
        EXPECT_EQ(p["unresolved_items"], json::array()) << c.mode;
    }
    const json previewed = preview("summary", {"a"});
    EXPECT_EQ(previewed["narrative_text"], "general: 0.5 hours \u2014 EUR 125.00");
    const json inv = generated(input(purchase_, {"a"}, {"d"}, "summary"));
    EXPECT_EQ(inv["narrative_mode"], "summarised");
    EXPECT_EQ(inv["narrative_text"], previewed["narrative_text"]);
}

// An invoice and its preview write the same detailed line, with the
// description between dashes when there is one and without them when not.
TEST_F(TrbInvoice, TheInvoiceAndItsPreviewWriteAnUndescribedEntryCleanly) {
    struct Case {
        std::string description, line;
    };
    const std::vector<Case> cases{{"Drafting contract", "2026-03-05 \u2014 Drafting contract (1.00 hrs @ EUR 250.00)"},
                                  {"", "2026-03-05 (1.00 hrs @ EUR 250.00)"},
                                  {"   ", "2026-03-05 (1.00 hrs @ EUR 250.00)"}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string id = "d" + std::to_string(++n);
        json e = entry(id, purchase_, master_staff_, 60, 25000, 25000);
        e["description"] = c.description;
        save_entry(e);
        const json preview = ok("trb_preview_narrative", {{"matterId", purchase_},
                                                          {"narrativeMode", "detailed"},
                                                          {"timeEntryIds", json{id}},
                                                          {"disbursementIds", json::array()}});
        EXPECT_EQ(preview["narrative_text"], c.line) << "preview of \"" << c.description << "\"";
        EXPECT_EQ(generated(input(purchase_, {id}))["narrative_text"], c.line) << "invoice of \"" << c.description << "\"";
    }
}

// The preview takes the named live entries of its own matter once each,
// billable or not, and lists them by day whatever order they were named in;
// an id of another matter, of a deleted entry or of none adds nothing.
TEST_F(TrbInvoice, ThePreviewListsTheNamedLiveEntriesOfItsMatterByDay) {
    struct Made {
        std::string id, matter, day, description;
        int minutes;
        bool billable;
    };
    for (const auto& m : std::vector<Made>{{"late", purchase_, "2026-03-05", "Call", 6, true},
                                           {"early", purchase_, "2026-02-03", "Drafting contract", 90, true},
                                           {"nb", purchase_, "2026-03-01", "Advice", 30, false},
                                           {"other", sale_, "2026-01-01", "Not this matter", 60, true},
                                           {"gone", purchase_, "2026-01-02", "Deleted", 60, true}}) {
        json e = entry(m.id, m.matter, master_staff_, m.minutes, 25000, m.minutes * 25000 / 60);
        e["entry_date"] = m.day;
        e["description"] = m.description;
        e["billable"] = m.billable;
        save_entry(e);
    }
    ok("trb_delete_time_entry", {{"id", "gone"}, {"actorProfileId", nullptr}});
    const json ids = {"late", "early", "early", "other", "gone", "nb", "missing"};
    const auto preview = [&](const std::string& mode) {
        return ok("trb_preview_narrative", {{"matterId", purchase_},
                                            {"narrativeMode", mode},
                                            {"timeEntryIds", ids},
                                            {"disbursementIds", json::array()}})["narrative_text"];
    };
    EXPECT_EQ(preview("detailed"),
              "2026-02-03 \u2014 Drafting contract (1.50 hrs @ EUR 250.00)\n"
              "2026-03-01 \u2014 Advice (0.50 hrs @ EUR 250.00)\n"
              "2026-03-05 \u2014 Call (0.10 hrs @ EUR 250.00)");
    EXPECT_EQ(preview("summarised"), "general: 2.1 hours \u2014 EUR 525.00");
    EXPECT_EQ(preview("block"),
              "Professional services rendered in connection with the above matter \u2014 block fee EUR 525.00");
}

// The preview shows what was named, billed already or not: an entry an
// invoice holds is still written and counted, so the preview of a past
// invoice's work reads as that invoice did.
TEST_F(TrbInvoice, ThePreviewStillWritesAnEntryAnInvoiceHolds) {
    add_entry("held", purchase_, 12500, 30);
    add_entry("open", purchase_, 1, 1);
    const json invoice = generated(input(purchase_, {"held"}, json::array(), "block"));
    ASSERT_EQ(invoice["narrative_text"],
              "Professional services rendered in connection with the above matter \u2014 block fee EUR 125.00");
    EXPECT_EQ(ok("trb_preview_narrative", {{"matterId", purchase_},
                                           {"narrativeMode", "block"},
                                           {"timeEntryIds", json{"held", "open"}},
                                           {"disbursementIds", json::array()}})["narrative_text"],
              "Professional services rendered in connection with the above matter \u2014 block fee EUR 125.01");
}

// The draft keeps the selection as it was asked for, ids that matched
// nothing and a repeated id among them, and the mode; its figures come from
// the matter's live rows alone, each once.
TEST_F(TrbInvoice, ADraftKeepsTheSelectionAsAskedAndCountsTheMattersLiveRowsOnce) {
    add_entry("mine", purchase_, 10000);
    add_entry("theirs", sale_, 5000);
    add_entry("gone", purchase_, 700);
    ok("trb_delete_time_entry", {{"id", "gone"}, {"actorProfileId", nullptr}});
    add_disbursement("paid", purchase_, 2000, true);
    add_disbursement("elsewhere", sale_, 900);
    add_disbursement("binned", purchase_, 300);
    ok("trb_delete_disbursement", {{"id", "binned"}, {"actorProfileId", nullptr}});
    struct Case {
        std::string name;
        std::vector<std::string> entries, disbursements;
        NarrativeMode mode;
        std::int64_t fees, disb, vat, gross;
        std::string narrative;
    };
    const std::vector<Case> cases{
        {"nothing named", {}, {}, NarrativeMode::block, 0, 0, 0, 0,
         "Professional services rendered in connection with the above matter."},
        {"rows of the matter, of another, deleted and none",
         {"mine", "theirs", "gone", "mine", "missing"}, {"paid", "elsewhere", "binned", "paid", "missing"},
         NarrativeMode::summarised, 10000, 2000, 2300, 14300, "general: 0.1 hours \u2014 EUR 100.00"},
        {"only rows that add nothing", {"theirs", "gone"}, {"elsewhere"}, NarrativeMode::detailed, 0, 0, 0, 0,
         "No time entries selected."},
    };
    auto db = state_->lock_db();
    ASSERT_TRUE(db.ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto built = tb::billing::build_invoice_draft(db.value().conn(), purchase_, c.mode, c.entries, c.disbursements, 23.0);
        ASSERT_TRUE(built.ok()) << built.error().message();
        const tb::billing::InvoiceDraft& d = built.value();
        EXPECT_EQ(d.matter_id, purchase_);
        EXPECT_EQ(d.narrative_mode, c.mode);
        EXPECT_EQ(d.time_entry_ids, c.entries);
        EXPECT_EQ(d.disbursement_ids, c.disbursements);
        EXPECT_EQ(d.fees_cents, c.fees);
        EXPECT_EQ(d.disbursements_cents, c.disb);
        EXPECT_EQ(d.vat_cents, c.vat);
        EXPECT_EQ(d.gross_cents, c.gross);
        EXPECT_EQ(d.narrative_text, c.narrative);
    }
}

TEST_F(TrbInvoice, AnInvoiceHoldsItsEntriesBilledUntilDeletedOrVoided) {
    add_entry("a", purchase_, 10000);
    add_entry("b", purchase_, 5000);
    add_entry("c", purchase_, 700);
    add_disbursement("d", purchase_, 4000);
    EXPECT_EQ(wip(purchase_)["unbilled_total_cents"], 19700);

    const json inv = generated(input(purchase_, {"a", "b"}, {"d"}));
    const std::string id = inv["id"];
    EXPECT_EQ(inv["time_entry_ids"], json({"a", "b"}));
    for (const std::string row : {"a", "b"}) {
        EXPECT_EQ(count("SELECT billed FROM trb_time_entries WHERE id = '" + row + "'"), 1);
        EXPECT_EQ(text("SELECT invoice_id FROM trb_time_entries WHERE id = ?1", row), id);
    }
    EXPECT_EQ(text("SELECT invoice_id FROM trb_disbursements WHERE id = 'd'"), id);
    EXPECT_EQ(count("SELECT billed FROM trb_time_entries WHERE id = 'c'"), 0);
    EXPECT_EQ(wip(purchase_)["unbilled_total_cents"], 700);

    // Named again, they refuse the second invoice: nothing written, no number used.
    EXPECT_EQ(generate(input(purchase_, {"c", "a"})).error_text(), "Validation error: Time entry a is already billed");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices"), 1);
    EXPECT_EQ(sequence(), 2);
    EXPECT_EQ(count("SELECT billed FROM trb_time_entries WHERE id = 'c'"), 0);

    ok("trb_delete_invoice", {{"id", id}, {"actorProfileId", nullptr}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE billed = 1 OR invoice_id IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_disbursements WHERE billed = 1 OR invoice_id IS NOT NULL"), 0);
    EXPECT_EQ(wip(purchase_)["unbilled_total_cents"], 19700);
    EXPECT_EQ(fail("trb_get_invoice", {{"invoiceId", id}}), "Not found: Invoice not found: " + id);
    EXPECT_TRUE(ok("trb_delete_invoice", {{"id", id}, {"actorProfileId", nullptr}}).is_null());

    // Voiding releases them too, and a void invoice stays void.
    json again = generated(input(purchase_, {"a"}));
    EXPECT_EQ(again["invoice_number"], "INV-2026-0002");
    again["status"] = "void";
    again["matter_id"] = sale_;
    again["net_fees_cents"] = 1;
    const json voided = ok("trb_save_invoice", {{"invoice", again}, {"actorProfileId", nullptr}});
    EXPECT_EQ(voided["status"], "void");
    EXPECT_EQ(voided["matter_id"], purchase_);
    EXPECT_EQ(voided["net_fees_cents"], 10000);
    EXPECT_EQ(count("SELECT billed FROM trb_time_entries WHERE id = 'a'"), 0);
    again["status"] = "issued";
    EXPECT_EQ(fail("trb_save_invoice", {{"invoice", again}, {"actorProfileId", nullptr}}),
              "Validation error: A void invoice cannot be reopened");
    // A deleted invoice's id is not saved back to life.
    again["id"] = id;
    EXPECT_EQ(fail("trb_save_invoice", {{"invoice", again}, {"actorProfileId", nullptr}}),
              "Not found: Invoice not found: " + id);
}

// The matter's invoices by the time each was made, newest first, whatever
// their numbers; a deleted one is gone from the list, and deleting an id that
// names no invoice changes nothing.
TEST_F(TrbInvoice, TheListIsNewestFirstAndLeavesOutTheDeleted) {
    std::map<std::string, std::string> ids;  // number -> id
    for (int day : {5, 20, 12}) {
        clock_.set(utc(2026, 3, day, 9));
        const json inv = generated(input(purchase_));
        ids[inv["invoice_number"]] = inv["id"];
    }
    const auto listed = [this] {
        std::vector<std::string> numbers;
        for (const auto& i : ok("trb_list_invoices", {{"matterId", purchase_}})) numbers.push_back(i["invoice_number"]);
        return numbers;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"INV-2026-0002", "INV-2026-0003", "INV-2026-0001"}));
    ok("trb_delete_invoice", {{"id", ids["INV-2026-0003"]}, {"actorProfileId", nullptr}});
    EXPECT_EQ(listed(), (std::vector<std::string>{"INV-2026-0002", "INV-2026-0001"}));
    EXPECT_TRUE(ok("trb_delete_invoice", {{"id", "no-such-invoice"}, {"actorProfileId", nullptr}}).is_null());
    EXPECT_EQ(listed(), (std::vector<std::string>{"INV-2026-0002", "INV-2026-0001"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices WHERE deleted_at IS NULL"), 2);
}

TEST_F(TrbInvoice, ASaveStoresTheNumberItCarriesUnlessAnotherLiveInvoiceHoldsIt) {
    const json first = generated(input(purchase_));
    json second = generated(input(purchase_));
    second["invoice_number"] = "INV-2026-0042";
    second["invoice_type"] = "fee_note";
    const json saved = ok("trb_save_invoice", {{"invoice", second}, {"actorProfileId", nullptr}});
    EXPECT_EQ(saved["invoice_number"], "INV-2026-0042");
    EXPECT_EQ(saved["invoice_type"], "fee_note");
    EXPECT_EQ(ok("trb_get_invoice", {{"invoiceId", second["id"]}})["invoice_number"], "INV-2026-0042");

    // Taken by the first invoice: refused in words, nothing written.
    second["invoice_number"] = first["invoice_number"];
    second["status"] = "issued";
    EXPECT_EQ(fail("trb_save_invoice", {{"invoice", second}, {"actorProfileId", nullptr}}),
              "Validation error: Invoice number INV-2026-0001 is already in use");
    const json kept = ok("trb_get_invoice", {{"invoiceId", second["id"]}});
    EXPECT_EQ(kept["invoice_number"], "INV-2026-0042");
    EXPECT_EQ(kept["status"], "draft");

    // A deleted invoice lets its number go.
    ok("trb_delete_invoice", {{"id", first["id"]}, {"actorProfileId", nullptr}});
    EXPECT_EQ(ok("trb_save_invoice", {{"invoice", second}, {"actorProfileId", nullptr}})["invoice_number"],
              "INV-2026-0001");
    // Generation runs on from the sequence: no deletion sets it back.
    EXPECT_EQ(generated(input(purchase_))["invoice_number"], "INV-2026-0003");
}

// An id no invoice has held: the save stores the invoice as the record gives
// it, figures and times alike, and bills the rows it names; what it may not
// do is refused with nothing written.
TEST_F(TrbInvoice, ASaveOfAnUnstoredIdCreatesTheInvoiceAsTheRecordGivesIt) {
    add_entry("a", purchase_, 1000);
    add_entry("b", purchase_, 500);
    add_entry("elsewhere", sale_, 700);
    json inv = ok("trb_get_invoice", {{"invoiceId", generated(input(purchase_, {"b"}))["id"]}});
    inv["id"] = "imported-1";
    inv["invoice_number"] = "OLD-2019-0012";
    inv["status"] = "issued";
    inv["issued_at"] = "2019-05-01T10:00:00Z";
    inv["net_fees_cents"] = -500;
    inv["vat_cents"] = 3;
    inv["gross_cents"] = 7;
    inv["narrative_text"] = "Work as billed then";
    inv["output_pdf_path"] = "/exports/OLD-2019-0012.pdf";
    inv["time_entry_ids"] = {"a"};

    struct Refusal {
        const char* what;
        const char* key;
        json value;
        std::string error;
    };
    const Refusal refusals[] = {
        {"number held", "invoice_number", "INV-2026-0001", "Validation error: Invoice number INV-2026-0001 is already in use"},
        {"row billed", "time_entry_ids", {"b"}, "Validation error: Time entry b is already billed"},
        {"row of another matter", "time_entry_ids", {"elsewhere"},
         "Validation error: Time entry elsewhere is not recorded on this matter"},
        {"no such matter", "matter_id", "no-such-matter", "Not found: Matter not found: no-such-matter"},
    };
    for (const auto& r : refusals) {
        json bad = inv;
        bad[r.key] = r.value;
        EXPECT_EQ(fail("trb_save_invoice", {{"invoice", bad}, {"actorProfileId", nullptr}}), r.error) << r.what;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices"), 1);
    EXPECT_EQ(count("SELECT billed FROM trb_time_entries WHERE id = 'a'"), 0);

    const json saved = ok("trb_save_invoice", {{"invoice", inv}, {"actorProfileId", nullptr}});
    for (const char* key : {"id", "matter_id", "invoice_number", "status", "issued_at", "net_fees_cents", "vat_cents",
                            "gross_cents", "narrative_text", "output_pdf_path", "time_entry_ids"})
        EXPECT_EQ(saved[key], inv[key]) << key;
    EXPECT_EQ(ok("trb_get_invoice", {{"invoiceId", "imported-1"}}), saved);
    EXPECT_EQ(text("SELECT invoice_id FROM trb_time_entries WHERE id = 'a'"), "imported-1");
    EXPECT_EQ(ok("trb_list_invoices", {{"matterId", purchase_}}).size(), 2u);
    EXPECT_EQ(sequence(), 2);  // the firm's numbering is not moved
}

// Stored texts read leniently: a name that is not exactly a variant's is the
// first variant, and a damaged id list is no ids; the rest reads as stored.
TEST_F(TrbInvoice, StoredTextsThatNameNoVariantReadAsTheFirstAndDamagedListsAsEmpty) {
    const json inv = generated(input(purchase_, json::array({add_entry("te-stored", purchase_, 100)})));
    struct Case {
        const char* column;
        const char* stored;
        const char* key;
        json read;
    };
    const Case cases[] = {
        {"status", "ISSUED", "status", "draft"},
        {"status", "paid", "status", "paid"},
        {"invoice_type", "fee note", "invoice_type", "standard"},
        {"invoice_type", "credit", "invoice_type", "credit"},
        {"narrative_mode", "Block", "narrative_mode", "detailed"},
        {"narrative_mode", "summarised", "narrative_mode", "summarised"},
        {"time_entry_ids_json", "not a list", "time_entry_ids", json::array()},
        {"disbursement_ids_json", "[1,2]", "disbursement_ids", json::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.stored);
        exec(std::string("UPDATE trb_invoices SET ") + c.column + " = ?1 WHERE id = ?2", std::string(c.stored),
             inv["id"].get<std::string>());
        const json read = ok("trb_get_invoice", {{"invoiceId", inv["id"]}});
        EXPECT_EQ(read[c.key], c.read);
        EXPECT_EQ(read["invoice_number"], inv["invoice_number"]);
        EXPECT_EQ(ok("trb_list_invoices", {{"matterId", purchase_}}).size(), 1u);
    }
}

// The diary asks for payment of an invoice the screens show as issued and
// unpaid, and of no other: a stored status that names no variant reads (and
// shows) as a draft, so it falls due nowhere either.
TEST_F(TrbInvoice, OnlyAnIssuedUnpaidInvoiceFallsDueInTheDiary) {
    using Opt = std::optional<std::string>;
    const Opt issued = "2026-02-01T09:00:00Z";
    struct Case {
        const char* id;
        const char* status;
        Opt issued_at, paid_at, deleted_at;
        bool due;
    } cases[] = {
        {"issued", "issued", issued, std::nullopt, std::nullopt, true},
        {"paid", "paid", issued, std::nullopt, std::nullopt, false},
        {"issued-and-paid", "issued", issued, issued, std::nullopt, false},
        {"paid-at-empty-text", "issued", issued, "", std::nullopt, true},
        {"issued-at-empty-text", "issued", "", std::nullopt, std::nullopt, false},
        {"never-issued", "issued", std::nullopt, std::nullopt, std::nullopt, false},
        {"draft", "draft", issued, std::nullopt, std::nullopt, false},
        {"void", "void", issued, std::nullopt, std::nullopt, false},
        {"capitals", "Issued", issued, std::nullopt, std::nullopt, false},
        {"unknown", "overdue", issued, std::nullopt, std::nullopt, false},
        {"deleted", "issued", issued, std::nullopt, issued, false},
    };
    for (const auto& c : cases)
        exec("INSERT INTO trb_invoices (id, matter_id, invoice_number, status, issued_at, paid_at, deleted_at, "
             "created_at, updated_at) VALUES (?1, ?2, 'INV-' || ?1, ?3, ?4, ?5, ?6, 'x', 'x')",
             std::string(c.id), purchase_, std::string(c.status), c.issued_at, c.paid_at, c.deleted_at);
    ok("dd_sync_matter", {{"matterId", purchase_}});
    std::set<std::string> due;
    for (const auto& d : ok("dd_list_for_matter", {{"matterId", purchase_}}))
        if (d["source_key"].is_string() && d["source_key"].get<std::string>().rfind("trb:invoice:", 0) == 0)
            due.insert(d["source_key"].get<std::string>().substr(12));
    for (const auto& c : cases) EXPECT_EQ(due.count(c.id), c.due ? 1u : 0u) << c.id;
    std::map<std::string, std::string> shown;
    for (const auto& i : ok("trb_list_invoices", {{"matterId", purchase_}})) shown[i["id"]] = i["status"];
    EXPECT_EQ(shown["capitals"], "draft");
    EXPECT_EQ(shown["unknown"], "draft");
}

// The reports count an issued or paid invoice by the day it was issued, so
// one saved into either state with no issue time takes the save's: a time
// sent is kept, and one already stored stays when the save sends none. A row
// an older build stored issued with no time takes it at its next save.
TEST_F(TrbInvoice, AnInvoiceIssuedOrPaidWithNoIssueTimeTakesTheSavesTime) {
    const json none = nullptr;
    const std::string sent = "2026-03-02T08:00:00Z";
    const std::string save_time = "2026-03-20T09:30:00+00:00";
    struct Case {
        const char* what;
        json stored_issued_at;  // put on the row before the save; null: left as generated
        const char* stored_status;
        bool unstored;  // saved under an id no invoice holds
        const char* status;
        json issued_at;
        json expected;
    };
    const std::vector<Case> cases{
        {"issued with none sent", none, "draft", false, "issued", none, save_time},
        {"issued with an empty text", none, "draft", false, "issued", "", save_time},
        {"paid with none sent", none, "draft", false, "paid", none, save_time},
        {"created issued with none sent", none, "draft", true, "issued", none, save_time},
        {"issued with a time sent", none, "draft", false, "issued", sent, sent},
        {"created issued with a time sent", none, "draft", true, "issued", sent, sent},
        {"paid after issue, none sent", sent, "issued", false, "paid", none, sent},
        {"issued again with an empty text", sent, "issued", false, "issued", "", sent},
        {"stored issued with no time by an older build", none, "issued", false, "paid", none, save_time},
        {"a draft", none, "draft", false, "draft", none, none},
        {"voided", none, "draft", false, "void", none, none},
    };
    int counted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clock_.set(utc(2026, 3, 5, 10));
        json inv = generated(input(purchase_));
        exec("UPDATE trb_invoices SET status = ?1, issued_at = ?2 WHERE id = ?3", std::string(c.stored_status),
             c.stored_issued_at.is_null() ? std::optional<std::string>{}
                                          : std::optional<std::string>(c.stored_issued_at.get<std::string>()),
             inv["id"].get<std::string>());
        if (c.unstored) {
            inv["id"] = "imported-" + inv["invoice_number"].get<std::string>();
            inv["invoice_number"] = "OLD-" + inv["invoice_number"].get<std::string>();
        }
        inv["status"] = c.status;
        inv["issued_at"] = c.issued_at;
        clock_.set(utc(2026, 3, 20, 9, 30));
        const json saved = ok("trb_save_invoice", {{"invoice", inv}, {"actorProfileId", nullptr}});
        EXPECT_EQ(saved["issued_at"], c.expected);
        EXPECT_EQ(ok("trb_get_invoice", {{"invoiceId", inv["id"]}})["issued_at"], c.expected);
        if (!c.expected.is_null()) ++counted;
    }
    const json r = ok("trb_get_billing_report", {{"periodFrom", "2026-03-01"}, {"periodTo", "2026-03-31"},
                                                 {"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
    ASSERT_EQ(r["rows"].size(), 1u);
    EXPECT_EQ(r["rows"][0]["invoices_issued"], counted);
}

TEST_F(TrbInvoice, AStalePageCannotReleaseOrDeleteWhatAnInvoiceHolds) {
    add_entry("a", purchase_, 1000);
    const json e = entry("a", purchase_, master_staff_, 6, 25000, 1000);
    const json d = disbursement("d", purchase_);
    ok("trb_save_disbursement", {{"disbursement", d}, {"actorProfileId", nullptr}});
    const json inv = generated(input(purchase_, {"a"}, {"d"}));
    // The copies the page loaded before the invoice: unbilled.
    json stale = e;
    stale["description"] = "Edited later";
    const json saved = save_entry(stale);
    EXPECT_EQ(saved["description"], "Edited later");
    EXPECT_EQ(saved["billed"], true);
    EXPECT_EQ(saved["invoice_id"], inv["id"]);
    const json saved_d = ok("trb_save_disbursement", {{"disbursement", d}, {"actorProfileId", nullptr}});
    EXPECT_EQ(saved_d["billed"], true);
    EXPECT_EQ(saved_d["invoice_id"], inv["id"]);
    EXPECT_EQ(fail("trb_delete_time_entry", {{"id", "a"}, {"actorProfileId", nullptr}}),
              "Validation error: Time entry is billed on invoice INV-2026-0001; void or delete the invoice first");
    EXPECT_EQ(fail("trb_delete_disbursement", {{"id", "d"}, {"actorProfileId", nullptr}}),
              "Validation error: Disbursement is billed on invoice INV-2026-0001; void or delete the invoice first");
    // Once the invoice is void the rows are free again.
    json v = inv;
    v["status"] = "void";
    ok("trb_save_invoice", {{"invoice", v}, {"actorProfileId", nullptr}});
    EXPECT_EQ(save_entry(stale)["billed"], false);
    EXPECT_TRUE(ok("trb_delete_time_entry", {{"id", "a"}, {"actorProfileId", nullptr}}).is_null());
}

TEST_F(TrbInvoice, OnlyLiveUnbilledRowsOfItsOwnMatterMayBeNamed) {
    add_entry("mine", purchase_, 1000);
    add_entry("theirs", sale_, 1000);
    add_entry("gone", purchase_, 1000);
    ok("trb_delete_time_entry", {{"id", "gone"}, {"actorProfileId", nullptr}});
    add_disbursement("their-d", sale_, 300);
    struct Case {
        json entries, disbursements;
        std::string error;
    };
    const std::vector<Case> cases{
        {{"mine", "theirs"}, json::array(), "Validation error: Time entry theirs is not recorded on this matter"},
        {{"gone"}, json::array(), "Validation error: Time entry gone is not recorded on this matter"},
        {{"mine", "mine"}, json::array(), "Validation error: Time entry named twice: mine"},
        {{"mine"}, {"their-d"}, "Validation error: Disbursement their-d is not recorded on this matter"},
    };
    for (const auto& c : cases) EXPECT_EQ(generate(input(purchase_, c.entries, c.disbursements)).error_text(), c.error);
    EXPECT_EQ(generate(input("no-such-matter")).error_text(), "Not found: Matter not found: no-such-matter");
    // The template picked must be one of the tool's own.
    json unknown = input(purchase_, {"mine"});
    unknown["template_id"] = "no-such-template";
    EXPECT_EQ(generate(unknown).error_text(), "Not found: Template");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE billed = 1"), 0);
    EXPECT_EQ(sequence(), 1);
    json chosen = input(purchase_, {"mine"});
    chosen["template_id"] = text("SELECT id FROM trb_templates ORDER BY sort_order LIMIT 1");
    const json inv = generated(chosen);
    EXPECT_EQ(inv["invoice_number"], "INV-2026-0001");
    EXPECT_EQ(inv["template_id"], chosen["template_id"]);
}

// With no settings row there is no numbering to take from: generation is
// refused with the store's words before anything is written.
TEST_F(TrbInvoice, WithoutTheSettingsNoInvoiceIsGenerated) {
    add_entry("mine", purchase_, 1000);
    exec("DELETE FROM trb_settings");
    EXPECT_EQ(generate(input(purchase_, {"mine"})).error_text(), "Database error: Query returned no rows");
    EXPECT_EQ(fail("trb_generate_invoices", {{"inputs", json::array({input(purchase_, {"mine"})})}}),
              "Database error: Query returned no rows");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE billed = 1 OR invoice_id IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_settings"), 0);
}

TEST_F(TrbInvoice, EachChangeAnnouncesTheBillingDocument) {
    cloud_sync_on();
    const std::string key = purchase_ + "__time-billing";
    auto announced = [&] {
        return count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'matter_tool_data' AND entity_id = '" + key +
                     "'");
    };
    add_entry("a", purchase_, 1000);
    EXPECT_EQ(announced(), 1);
    // The vault's copy is the matter's billing record as it then stands,
    // read once the save has let the writer go: the entry unbilled, then
    // billed on the invoice.
    EXPECT_EQ(vault_copy("matter_tool_data", key), (json{{"entry_count", 1}, {"wip_cents", 1000}}));
    const json inv = generated(input(purchase_, {"a"}));
    EXPECT_EQ(inv["invoice_number"], "INV-2026-0001");
    EXPECT_EQ(announced(), 2);
    EXPECT_EQ(vault_copy("matter_tool_data", key), (json{{"entry_count", 1}, {"wip_cents", 0}}));
    ok("trb_delete_invoice", {{"id", inv["id"]}, {"actorProfileId", nullptr}});
    EXPECT_EQ(announced(), 3);
    // A refused invoice announces nothing.
    generate(input(purchase_, {"nope"}));
    EXPECT_EQ(announced(), 3);
}

// An invoice run bills many matters at once: numbered in the order given,
// each with its own rows, audit row and announcement, the counter moved on
// once per invoice; one input it would refuse and nothing is written.
TEST_F(TrbInvoice, AnInvoiceRunBillsEachMatterOrNone) {
    cloud_sync_on();
    std::vector<std::string> matters{purchase_, sale_};
    for (int i = 0; i < 12; ++i) matters.push_back(new_matter("Matter " + std::to_string(i), "profile-master", "other"));
    json inputs = json::array();
    for (std::size_t i = 0; i < matters.size(); ++i) {
        const std::string a = "e" + std::to_string(i) + "a", b = "e" + std::to_string(i) + "b";
        add_entry(a, matters[i], 1000 + static_cast<std::int64_t>(i));
        add_entry(b, matters[i], 500);
        add_disbursement("d" + std::to_string(i), matters[i], 200, true);
        inputs.push_back(input(matters[i], {a, b}, {"d" + std::to_string(i)}));
    }
    // Refused whole: the last input names a row billed nowhere on its matter.
    json refused = inputs;
    refused.back()["time_entry_ids"].push_back("e0a");
    EXPECT_EQ(call("trb_generate_invoices", {{"inputs", refused}}).error_text(),
              "Validation error: Time entry e0a is not recorded on this matter");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE billed = 1"), 0);
    EXPECT_EQ(sequence(), 1);

    const std::int64_t announced_before = count("SELECT COUNT(*) FROM sync_outbox");
    const json run = ok("trb_generate_invoices", {{"inputs", inputs}});
    ASSERT_EQ(run.size(), matters.size());
    for (std::size_t i = 0; i < matters.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "INV-2026-%04zu", i + 1);
        EXPECT_EQ(run[i]["invoice_number"], number);
        EXPECT_EQ(run[i]["matter_id"], matters[i]);
        const std::int64_t fees = 1500 + static_cast<std::int64_t>(i);
        EXPECT_EQ(run[i]["net_fees_cents"], fees);
        EXPECT_EQ(run[i]["disbursements_cents"], 200);
        // One invoice alone on the same rows gives the same figures.
        EXPECT_EQ(run[i]["vat_cents"], tb::billing::vat_cents_for(fees, 23.0)) << i;
        EXPECT_EQ(run[i], ok("trb_get_invoice", {{"invoiceId", run[i]["id"]}}));
    }
    EXPECT_EQ(sequence(), static_cast<std::int64_t>(matters.size()) + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE billed = 1 AND invoice_id IS NOT NULL"),
              static_cast<std::int64_t>(2 * matters.size()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_disbursements WHERE billed = 1"), static_cast<std::int64_t>(matters.size()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_audit_log WHERE action = 'invoice_generated'"),
              static_cast<std::int64_t>(matters.size()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox") - announced_before, static_cast<std::int64_t>(matters.size()));
    // Billed once: the same run again is refused and writes nothing.
    EXPECT_EQ(call("trb_generate_invoices", {{"inputs", inputs}}).error_text(),
              "Validation error: Time entry e0a is already billed");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_invoices"), static_cast<std::int64_t>(matters.size()));
    EXPECT_EQ(ok("trb_generate_invoices", {{"inputs", json::array()}}), json::array());
}

}  // namespace
}  // namespace tbtest
