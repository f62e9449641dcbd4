// The hub's facts reaching each conveyancing tool's document.
#include <gtest/gtest.h>

#include "modules/closing_statement/engine/hub_autofill.hpp"
#include "modules/requisitions_on_title/engine/catalogue.hpp"
#include "modules/requisitions_on_title/engine/hub_autofill.hpp"
#include "modules/searches_due_diligence/engine/hub_autofill.hpp"
#include "modules/stamp_duty/engine/hub_autofill.hpp"

namespace tbtest {
namespace {

using namespace tb;
using namespace tb::autofill;

matter::Matter hub() {
    matter::Matter m;
    m.id = "m1";
    m.client_name = "Ann Client";
    m.case_profile.property_address = "   ";
    m.case_profile.case_subject = "12 Main St";
    m.case_profile.folios = {"DN1", " ", "DN3F"};
    m.case_profile.purchase_price = 350000.0;
    m.case_profile.purchaser_name = "";
    m.case_profile.vendor_name = "Vera Vendor";
    m.case_profile.lender = "Harbour Bank";
    m.key_dates.completion = "2026-05-01";
    return m;
}

TEST(Fillers, SearchesFillsEmptyFieldsAndConverges) {
    const auto m = hub();
    sdd::SddDetail doc = sdd::new_sdd_detail("m1");
    doc.property.county = "Dublin";
    EXPECT_EQ(apply_hub_to_searches_due_diligence(doc, m), 6);  // address, date, vendor, purchaser, 2 folios
    EXPECT_EQ(doc.property.address, "12 Main St");
    EXPECT_EQ(doc.meta.deadlines.completion_date, std::optional<std::string>("2026-05-01"));
    EXPECT_EQ(doc.parties.vendor_names, std::vector<std::string>{"Vera Vendor"});
    // A blank purchaser name gives way to the client here.
    EXPECT_EQ(doc.parties.purchaser_names, std::vector<std::string>{"Ann Client"});
    EXPECT_EQ(doc.property.folios, (std::vector<std::string>{"DN1", "DN3F"}));
    EXPECT_EQ(apply_hub_to_searches_due_diligence(doc, m), 0);
}

TEST(Fillers, RequisitionsCountsEachFolioAndCopiesTheCounty) {
    auto m = hub();
    m.case_profile.folios = {"DN1", "DN2", "DN3"};
    rot::RotMatterDetail doc = rot::new_rot_detail("m1");
    doc.property.address = "Typed by the user";
    doc.property.county = "Dublin";
    doc.parties.vendor_names = {"Someone"};
    doc.parties.purchaser_names = {"Buyer"};
    doc.meta.mortgage_lender = "Own Bank";
    EXPECT_EQ(apply_hub_to_requisitions_on_title(doc, m), 4);  // three folios and the completion date
    EXPECT_EQ(doc.property.address, "Typed by the user");
    EXPECT_EQ(doc.meta.mortgage_lender, std::optional<std::string>("Own Bank"));
    ASSERT_EQ(doc.property.folios.size(), 3u);
    EXPECT_EQ(doc.property.folios[2].folio_number, "DN3");
    EXPECT_EQ(doc.property.folios[2].county, std::optional<std::string>("Dublin"));
    EXPECT_EQ(apply_hub_to_requisitions_on_title(doc, m), 0);
}

TEST(Fillers, StampDutyAddsAPropertyWithoutCountingIt) {
    matter::Matter bare;
    bare.id = "m1";
    stamp_duty::StampDutyDetail doc = stamp_duty::new_stamp_duty_detail("m1");
    EXPECT_EQ(apply_hub_to_stamp_duty(doc, bare), 0);
    ASSERT_EQ(doc.properties.size(), 1u);
    EXPECT_EQ(doc.properties[0].address, "");
    EXPECT_FALSE(doc.properties[0].folio_number);

    const auto m = hub();
    stamp_duty::StampDutyDetail full = stamp_duty::new_stamp_duty_detail("m1");
    full.scenarios.insert(full.scenarios.begin(), stamp_duty::Scenario{"s0", "Comparison", false, {}, std::nullopt});
    // The added property takes the first folio with it, so the folio is no fill of its own.
    EXPECT_EQ(apply_hub_to_stamp_duty(full, m), 3);  // address, consideration, execution date
    EXPECT_EQ(full.properties[0].address, "12 Main St");
    EXPECT_EQ(full.properties[0].folio_number, std::optional<std::string>("DN1"));
    EXPECT_EQ(full.scenarios[1].input.consideration, 350000.0);  // the primary one, not the first
    EXPECT_EQ(full.scenarios[0].input.consideration, 0.0);
    EXPECT_EQ(full.meta.execution_date, std::optional<std::string>("2026-05-01"));

    stamp_duty::StampDutyDetail typed = stamp_duty::new_stamp_duty_detail("m1");
    typed.scenarios[0].input.consideration = 100;
    apply_hub_to_stamp_duty(typed, m);
    EXPECT_EQ(typed.scenarios[0].input.consideration, 100.0);
}

TEST(Fillers, ClosingStatementPartiesFollowTheSide) {
    auto m = hub();
    closing::CsDetail doc = closing::new_cs_detail("m1");
    EXPECT_EQ(apply_hub_to_closing_statement(doc, m), 4);
    // The purchaser name is present though blank, so the client does not stand in.
    EXPECT_FALSE(doc.parties.purchaser);
    EXPECT_EQ(doc.parties.vendor, std::optional<std::string>("Vera Vendor"));
    EXPECT_EQ(doc.meta.property_address, std::optional<std::string>("12 Main St"));
    EXPECT_EQ(doc.meta.completion_date, std::optional<std::string>("2026-05-01"));
    EXPECT_EQ(doc.purchase.price, 350000.0);
    EXPECT_EQ(apply_hub_to_closing_statement(doc, m), 0);

    auto sale = hub();
    sale.matter_type = matter::MatterType::residential_sale;
    sale.case_profile.vendor_name = std::nullopt;
    sale.case_profile.purchaser_name = std::nullopt;
    closing::CsDetail sold = closing::new_cs_detail("m1");
    apply_hub_to_closing_statement(sold, sale);
    EXPECT_EQ(sold.parties.vendor, std::optional<std::string>("Ann Client"));
    EXPECT_EQ(sold.parties.purchaser, std::optional<std::string>("Ann Client"));
}

}  // namespace
}  // namespace tbtest
