// Every record of the matter and land registry layers, filled in every member,
// written and read back by both readers, in declared and in byte order.
#include <gtest/gtest.h>

#include <limits>

#include "records/matter/matter.hpp"
#include "modules/pra_builder/records/detail.hpp"

namespace {

// T needs operator== and both writers. A failed ASSERT leaves this helper, not the test that
// called it, so the records after a broken one are still tried.
template <class T>
void expect_round_trip(const T& rec) {
    const std::string declared = tb::json::to_text(rec);
    const std::string sorted = tb::json::to_text_sorted(rec);
    // The sorted text proves that from_text finds members by name, not by place. For from_value
    // the two texts come to the same tree, since nlohmann::json keeps object keys sorted.
    for (const std::string& text : {declared, sorted}) {
        SCOPED_TRACE(text);
        auto a = tb::json::from_text<T>(text);
        // Must stop here on an error: the next line dereferences the result.
        ASSERT_TRUE(a.ok()) << a.error().detail();
        EXPECT_EQ(*a, rec);
        auto b = tb::json::from_value<T>(nlohmann::json::parse(text));
        ASSERT_TRUE(b.ok()) << b.error().detail();
        EXPECT_EQ(*b, rec);
        // Written again, the record gives the same bytes.
        EXPECT_EQ(tb::json::to_text(*a), declared);
    }
}

// Eight dates a day apart, so a date read into its neighbour's place makes the records unequal.
tb::matter::KeyDates full_dates() {
    return tb::matter::KeyDates{"2025-01-02", "2025-01-03", "2025-01-04", "2025-01-05",
                    "2025-01-06", "2025-01-07", "2025-01-08", "2025-01-09"};
}

tb::matter::CaseProfile full_profile() {
    tb::matter::CaseProfile p;
    p.case_subject = "Sale";
    p.case_summary = "Tab\there, quote \" and slash \\ and \u00e9";
    p.opposing_party = "";
    p.other_party_contact = "x@y.ie";
    p.property_address = "4 Main St\nEnnis";
    p.folios = {"CE1F", "CE2F"};
    // The sum is the double 0.30000000000000004. A writer that rounded it to 0.3 would give back a
    // different double, and the comparison is exact.
    p.purchase_price = 0.1 + 0.2;
    p.vendor_name = "V";
    p.vendor_solicitor = "VS";
    p.vendor_solicitor_email = "vs@x.ie";
    p.purchaser_name = "P";
    p.estate_agent = "EA";
    p.lender = "L";
    p.transaction_role = "purchaser";
    p.client_email = "c@x.ie";
    p.client_phone = "+353 1";
    p.client_address = "A";
    p.client_type = "individual";
    // A whole number above the 64-bit integer range (about 9.2e18), so it has to be read back as a
    // double.
    p.fee_estimate_eur = 1e21;
    p.aml_risk_level = "low";
    p.conflict_check_status = "clear";
    p.intake_risk_score = "3";
    p.fee_earner_profile_id = "profile-velmor";
    p.vulnerable_client = true;
    return p;
}

TEST(RecordRoundTrip, MatterRecords) {
    using namespace tb::matter;
    expect_round_trip(full_dates());
    expect_round_trip(KeyDates{});
    expect_round_trip(full_profile());
    expect_round_trip(CaseProfile{});

    Matter m;
    m.id = "m";
    m.title = "T";
    m.reference = "R";
    m.client_name = "C";
    m.client_id = "cid";
    m.primary_tool_id = "stamp-duty";
    m.profile_id = "p";
    m.profile_display_name = "P";
    m.matter_type = MatterType::family_law;
    m.stage = MatterStage::post_completion;
    m.case_profile = full_profile();
    m.key_dates = full_dates();
    m.internal_notes = "";
    m.attached_tool_ids = {"stamp-duty", "pra-builder"};
    m.status = MatterStatus::completed;
    m.created_at = "c";
    m.updated_at = "u";
    m.deleted_at = "d";
    // -9223372036854775808 has a magnitude one above the largest int64, so a reader that took the
    // digits first and negated afterwards would overflow.
    m.sync_version = std::numeric_limits<std::int64_t>::min();
    expect_round_trip(m);
    expect_round_trip(Matter{});

    // Filled by position: a member added or moved in MatterFile shifts every value after it, and
    // this list has to follow.
    MatterFile f{"f", "m", "a.pdf", "/x/a.pdf", "application/pdf", 1234, "deeds", "2025-01-01", "outbound", 2, "g",
                 false, "stamp-duty", "e", "n", "p", "c", "u"};
    expect_round_trip(f);
    expect_round_trip(MatterFile{});

    UpdateMatterInput u{"m", "T", "R", "C", "cid", MatterStatus::archived, MatterStage::closed, MatterType::other,
                        full_profile(), full_dates(), "notes", "p"};
    expect_round_trip(u);
    expect_round_trip(UpdateMatterInput{});

    expect_round_trip(std::vector<DetectedPlaceholder>{{"{{a}}", "a", "client_name", 100}, {"[b]", "b", {}, -1}});
    // The root is a bare JSON string here and an array in the line above, so neither form needs an
    // object around it.
    for (auto t : {MatterType::residential_purchase, MatterType::other}) expect_round_trip(t);
}

// Both namespaces have a Matter and a MatterStatus. The using directive stays inside each test
// because the two together would make those names ambiguous.
TEST(RecordRoundTrip, LandRegistryRecords) {
    using namespace tb::pra;
    // All nine digits of 123456789 must survive, as a time cut to 123456 would be unequal; t2 adds
    // a negative first member and a zero second one.
    const tb::json::UtcDateTime t1{1709283000, 123456789}, t2{-86400, 0};
    SyncMeta s{SyncStatus::conflict, "r", t1};
    Matter m{"m", "T", "R", MatterStatus::archived, "C", "CR", "D", "N", t2, t1, t2, s};
    Property p{"p", "m", "A", "Clare", "V95", Tenure::leasehold, "D", 7, t1, t2, s};
    Folio fo{"f", "p", "CE1F", "Clare", "D", std::numeric_limits<std::int32_t>::max(), t1, t1, s};
    Application a{"a", "m", FormType::rod_form_6, Lr17Category::other_entry, "T", "D", "€1", "€2", "N",
                  nlohmann::json::parse(R"({"z":[1.5,{"k":null}],"a":"\u00e9"})"), -3, t1, t2, s};
    ApplicationParty ap{"ap", "a", "t", "N", "1", "2", "C", "Co", "E", 1, t1, t2, s};
    ChecklistItem c{"c", "m", "k", "L", "D", "Cat", true, true, "N", 2, t1, t2, s};
    GeneratedDocument g{"g", "m", "a", "t", "n", "/p", t1, s};
    expect_round_trip(m);
    expect_round_trip(p);
    expect_round_trip(fo);
    expect_round_trip(a);
    expect_round_trip(ap);
    expect_round_trip(c);
    expect_round_trip(g);
    expect_round_trip(PropertyWithFolios{p, {fo}});
    // The same party twice: a list keeps its repeats and is not merged by id.
    expect_round_trip(ApplicationWithParties{a, {ap, ap}});
    expect_round_trip(MatterDetail{m, {{p, {fo}}}, {{a, {ap}}}, {c}, {g}});
    expect_round_trip(MatterDetail{});
}

}  // namespace
