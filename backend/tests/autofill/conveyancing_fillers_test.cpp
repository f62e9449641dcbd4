// The hub's facts reaching each conveyancing tool's document.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "modules/closing_statement/engine/hub_autofill.hpp"
#include "modules/pra_builder/engine/hub_autofill.hpp"
#include "modules/requisitions_on_title/engine/catalogue.hpp"
#include "modules/requisitions_on_title/engine/hub_autofill.hpp"
#include "modules/searches_due_diligence/engine/hub_autofill.hpp"
#include "modules/stamp_duty/engine/hub_autofill.hpp"
#include "modules/undertakings_register/engine/hub_autofill.hpp"

namespace tbtest {
namespace {

using namespace tb;
using namespace tb::autofill;

// The shared hub matter, built afresh by each call so that a test can change its copy. Its gaps
// are deliberate: a property address of spaces makes the fillers fall back on the case subject,
// the blank middle folio has to be dropped, and the purchaser name is present but empty. Fillers
// part ways on that last one: searches puts the client in its place, the closing statement leaves
// the purchaser unset. Changing a value here moves the expected counts in most tests below.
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
    // The county is typed beforehand and the hub supplies none, so it adds nothing to the count of
    // six.
    doc.property.county = "Dublin";
    EXPECT_EQ(apply_hub_to_searches_due_diligence(doc, m), 6);  // address, date, vendor, purchaser, 2 folios
    EXPECT_EQ(doc.property.address, "12 Main St");
    EXPECT_EQ(doc.meta.deadlines.completion_date, std::optional<std::string>("2026-05-01"));
    EXPECT_EQ(doc.parties.vendor_names, std::vector<std::string>{"Vera Vendor"});
    // A blank purchaser name gives way to the client here.
    EXPECT_EQ(doc.parties.purchaser_names, std::vector<std::string>{"Ann Client"});
    // The hub holds three folios, but the middle one is a single space: two are stored, in the
    // hub's order, and two are counted.
    EXPECT_EQ(doc.property.folios, (std::vector<std::string>{"DN1", "DN3F"}));
    // Each filler must settle: a second run over the same document and hub finds nothing blank and
    // reports 0. A filler that counted a write of an equal value would fail here.
    EXPECT_EQ(apply_hub_to_searches_due_diligence(doc, m), 0);
}

TEST(Fillers, RequisitionsCountsEachFolioAndCopiesTheCounty) {
    auto m = hub();
    // Three good folios replace the shared list, so that the count shows each one adding its own
    // 1.
    m.case_profile.folios = {"DN1", "DN2", "DN3"};
    rot::RotMatterDetail doc = rot::new_rot_detail("m1");
    // Address, county, both party lists and the lender are held beforehand. That leaves only the
    // folios and the completion date to fill: 3 + 1 = 4. The hub's other address, vendor and
    // lender must not push out what is typed.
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
    // The hub's folios are bare numbers with no county of their own; the filler gives each new
    // folio the county of the document's property.
    EXPECT_EQ(doc.property.folios[2].county, std::optional<std::string>("Dublin"));
    EXPECT_EQ(apply_hub_to_requisitions_on_title(doc, m), 0);
}

TEST(Fillers, StampDutyAddsAPropertyWithoutCountingIt) {
    // A matter with nothing but an id: the filler still adds one empty property to the document,
    // yet returns 0. A caller that goes by the count therefore sees no change, although the
    // document in memory has grown.
    matter::Matter bare;
    bare.id = "m1";
    stamp_duty::StampDutyDetail doc = stamp_duty::new_stamp_duty_detail("m1");
    EXPECT_EQ(apply_hub_to_stamp_duty(doc, bare), 0);
    ASSERT_EQ(doc.properties.size(), 1u);
    EXPECT_EQ(doc.properties[0].address, "");
    EXPECT_FALSE(doc.properties[0].folio_number);

    const auto m = hub();
    stamp_duty::StampDutyDetail full = stamp_duty::new_stamp_duty_detail("m1");
    // A comparison scenario goes in front, which moves the document's own scenario to index 1. The
    // consideration must land on that one, so a filler that simply took scenarios[0] would be
    // caught.
    full.scenarios.insert(full.scenarios.begin(), stamp_duty::Scenario{"s0", "Comparison", false, {}, std::nullopt});
    // The added property takes the first folio with it, so the folio is no fill of its own.
    EXPECT_EQ(apply_hub_to_stamp_duty(full, m), 3);  // address, consideration, execution date
    EXPECT_EQ(full.properties[0].address, "12 Main St");
    EXPECT_EQ(full.properties[0].folio_number, std::optional<std::string>("DN1"));
    EXPECT_EQ(full.scenarios[1].input.consideration, 350000.0);  // the primary one, not the first
    EXPECT_EQ(full.scenarios[0].input.consideration, 0.0);
    EXPECT_EQ(full.meta.execution_date, std::optional<std::string>("2026-05-01"));

    // An amount above zero counts as typed and stays at 100. The return value is not compared,
    // since the address and the execution date are still filled in the same call.
    stamp_duty::StampDutyDetail typed = stamp_duty::new_stamp_duty_detail("m1");
    typed.scenarios[0].input.consideration = 100;
    apply_hub_to_stamp_duty(typed, m);
    EXPECT_EQ(typed.scenarios[0].input.consideration, 100.0);
}

// The land registry builder's first property, its folios and the first
// transfer's consideration, each filled only where the record has none.
TEST(Fillers, LandRegistryFillsTheFirstPropertyItsFoliosAndTheConsideration) {
    using pra::MatterDetail;
    // Builds a record's property under the fixed id p1, with each folio pointing back at it. An
    // empty string in the list makes a folio that exists but has no number, which the cases treat
    // differently from having no folio at all.
    auto property = [](std::string address, std::string county, std::vector<std::string> folios) {
        pra::PropertyWithFolios pw;
        pw.property.id = "p1";
        pw.property.address = std::move(address);
        pw.property.county = std::move(county);
        for (auto& n : folios) {
            pra::Folio f;
            f.id = "f" + n;
            f.property_id = "p1";
            f.folio_number = n;
            pw.folios.push_back(std::move(f));
        }
        return pw;
    };
    // Makes an application on form 17 with the given category. The category decides whether a
    // price belongs in it: the cases expect a transfer to be filled and a charge to be passed
    // over, with the form type the same in both.
    auto transfer = [](std::optional<std::string> consideration, pra::Lr17Category category) {
        pra::ApplicationWithParties a;
        a.application.form_type = pra::FormType::lr_form_17;
        a.application.lr17_category = category;
        a.application.consideration = std::move(consideration);
        return a;
    };
    // One row of the table: given alters the empty record and the shared hub before the run,
    // touched is the count the first run must return, and then looks at the result. The callbacks
    // that capture by reference use the two builders above, which outlive the loop.
    struct Case {
        const char* name;
        std::function<void(MatterDetail&, matter::Matter&)> given;
        int touched;
        std::function<void(const MatterDetail&)> then;
    };
    using pra::Lr17Category;
    // In the first row the count is 3: the address and the folios DN1 and DN3F, the blank one
    // being skipped. An added property's address and folios are all counted here, unlike in the
    // stamp duty filler. With no application in the record, the hub's price has nowhere to go.
    const Case cases[] = {
        {"no property: one made at the hub's address with its good folios", [](MatterDetail&, matter::Matter&) {}, 3,
         [](const MatterDetail& d) {
             ASSERT_EQ(d.properties.size(), 1u);
             EXPECT_EQ(d.properties[0].property.address, "12 Main St");
             ASSERT_EQ(d.properties[0].folios.size(), 2u);
             EXPECT_EQ(d.properties[0].folios[1].folio_number, "DN3F");
             // The new folios must carry the id of the property made in the same run, or they
             // would belong to nothing.
             EXPECT_EQ(d.properties[0].folios[1].property_id, d.properties[0].property.id);
         }},
        {"a property typed without an address or folios", [&](MatterDetail& d, matter::Matter&) {
             // An address of two spaces counts as blank, so the existing property is completed and
             // no second one is added: address plus two folios makes 3. The typed county stays and
             // is passed on to the new folios.
             d.properties = {property("  ", "Cork", {})};
         }, 3, [](const MatterDetail& d) {
             EXPECT_EQ(d.properties[0].property.address, "12 Main St");
             EXPECT_EQ(d.properties[0].property.county, "Cork");
             ASSERT_EQ(d.properties[0].folios.size(), 2u);
             EXPECT_EQ(d.properties[0].folios[0].county, "Cork");
         }},
        {"its first folio without a number", [&](MatterDetail& d, matter::Matter&) {
             // The record has folios, so the hub's list is not appended. Only the first one's
             // missing number is filled, with the hub's first folio: DN1 goes in, DN9 stays
             // second, DN3F is not added, and the count is 1.
             d.properties = {property("4 Elm Row", "", {"", "DN9"})};
         }, 1, [](const MatterDetail& d) {
             ASSERT_EQ(d.properties[0].folios.size(), 2u);
             EXPECT_EQ(d.properties[0].folios[0].folio_number, "DN1");
             EXPECT_EQ(d.properties[0].folios[1].folio_number, "DN9");
             EXPECT_EQ(d.properties[0].property.address, "4 Elm Row");
         }},
        {"a hub folio the registry's format refuses is left out, and no empty property stays",
         [](MatterDetail&, matter::Matter& m) {
             // Both sources of the address are cleared and the only folio is one the format
             // refuses. Nothing usable is left, so a property must not remain as an empty shell,
             // and the count is 0.
             m.case_profile.property_address.reset();
             m.case_profile.case_subject.reset();
             m.case_profile.folios = {"12345"};
         }, 0, [](const MatterDetail& d) { EXPECT_TRUE(d.properties.empty()); }},
        {"a transfer without a consideration takes the price in plain decimals", [&](MatterDetail& d, matter::Matter& m) {
             // The property already has an address and a folio number, here and in the rows below,
             // so that only the consideration can add to the count.
             d.properties = {property("4 Elm Row", "", {"DN9"})};
             // Two transfers, both without a consideration: the first takes the price and the
             // second stays unset, so one price is never entered twice.
             d.applications = {transfer(std::nullopt, Lr17Category::transfer), transfer(std::nullopt, Lr17Category::transfer)};
             m.case_profile.purchase_price = 350000.5;
         }, 1, [](const MatterDetail& d) {
             // The amount is written with no thousands separator and no padding: 350000.5 keeps
             // its single decimal. The literal is split after the escapes because a hex escape
             // takes in every hex digit that follows, and the price's own digits would otherwise
             // join it.
             EXPECT_EQ(d.applications[0].application.consideration, std::optional<std::string>("\xE2\x82\xAC" "350000.5"));
             EXPECT_FALSE(d.applications[1].application.consideration);
         }},
        {"a whole price, a blank consideration", [&](MatterDetail& d, matter::Matter&) {
             d.properties = {property("4 Elm Row", "", {"DN9"})};
             // A consideration of one space is blank, just like an absent one, and is overwritten.
             // The hub's 350000.0 is written as a whole number, with no decimal point.
             d.applications = {transfer(" ", Lr17Category::transfer)};
         }, 1, [](const MatterDetail& d) {
             EXPECT_EQ(d.applications[0].application.consideration, std::optional<std::string>("\xE2\x82\xAC" "350000"));
         }},
        {"a consideration typed is left alone", [&](MatterDetail& d, matter::Matter&) {
             d.properties = {property("4 Elm Row", "", {"DN9"})};
             d.applications = {transfer("\xE2\x82\xAC" "1", Lr17Category::transfer)};
         }, 0, [](const MatterDetail&) {}},
        {"a charge has no price in it", [&](MatterDetail& d, matter::Matter&) {
             d.properties = {property("4 Elm Row", "", {"DN9"})};
             // The same form with the charge category: the hub has a price and the field is empty,
             // yet nothing is filled and the count stays 0.
             d.applications = {transfer(std::nullopt, Lr17Category::charge)};
         }, 0, [](const MatterDetail& d) { EXPECT_FALSE(d.applications[0].application.consideration); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Hub and record are made anew for each row, so the changes a row makes through given
        // cannot reach the next.
        auto m = hub();
        MatterDetail d;
        d.matter.id = "m1";
        c.given(d, m);
        EXPECT_EQ(pra::apply_hub_to_pra_builder(d, m), c.touched);
        c.then(d);
        // Run after every row's own checks, with the same hub. It also covers the rows that start
        // at 0, such as the refused folio, which must not be counted on a later run either.
        EXPECT_EQ(pra::apply_hub_to_pra_builder(d, m), 0) << "a second run fills nothing";
    }
}

TEST(Fillers, ClosingStatementPartiesFollowTheSide) {
    auto m = hub();
    closing::CsDetail doc = closing::new_cs_detail("m1");
    // Vendor, property address, completion date and price make 4. The hub's matter type and role
    // are left at their defaults, which do not put the firm on the vendor's side.
    EXPECT_EQ(apply_hub_to_closing_statement(doc, m), 4);
    // The purchaser name is present though blank, so the client does not stand in.
    EXPECT_FALSE(doc.parties.purchaser);
    EXPECT_EQ(doc.parties.vendor, std::optional<std::string>("Vera Vendor"));
    EXPECT_EQ(doc.meta.property_address, std::optional<std::string>("12 Main St"));
    EXPECT_EQ(doc.meta.completion_date, std::optional<std::string>("2026-05-01"));
    EXPECT_EQ(doc.purchase.price, 350000.0);
    EXPECT_EQ(apply_hub_to_closing_statement(doc, m), 0);

    auto sale = hub();
    // The matter type alone turns the side round. Both party names are absent now, not blank, so
    // the client may stand in, and does so as vendor.
    sale.matter_type = matter::MatterType::residential_sale;
    sale.case_profile.vendor_name = std::nullopt;
    sale.case_profile.purchaser_name = std::nullopt;
    closing::CsDetail sold = closing::new_cs_detail("m1");
    apply_hub_to_closing_statement(sold, sale);
    EXPECT_EQ(sold.parties.vendor, std::optional<std::string>("Ann Client"));
    // On a sale the client is the vendor: the purchaser waits for the hub's buyer.
    EXPECT_FALSE(sold.parties.purchaser);
}

// A panel lender named by the hub brings its requisitions once: the second
// opening finds them there and touches nothing.
TEST(Fillers, RequisitionsTakeThePanelLendersItemsOnce) {
    auto m = hub();
    m.case_profile.lender = "Bank of Ireland";
    rot::RotMatterDetail doc = rot::new_rot_detail("m1");
    // A new document comes with checklist items of its own, so the lender's items are measured as
    // a difference from this number.
    const std::size_t before = doc.checklist_items.size();
    // address, lender, completion date, vendor, purchaser, two folios, six lender items
    EXPECT_EQ(apply_hub_to_requisitions_on_title(doc, m), 13);
    EXPECT_EQ(doc.checklist_items.size(), before + 6);
    // Counted by key prefix as well as by list length, which shows that the six added items are
    // the lender's and not others.
    EXPECT_EQ(std::count_if(doc.checklist_items.begin(), doc.checklist_items.end(),
                            [](const rot::RotChecklistItem& i) { return i.key.starts_with("lender_boi_"); }),
              6);
    EXPECT_EQ(apply_hub_to_requisitions_on_title(doc, m), 0);
    EXPECT_EQ(doc.checklist_items.size(), before + 6);

    // With no lender in the hub, the lender the document names brings its pack.
    m.case_profile.lender = std::nullopt;
    rot::RotMatterDetail own = rot::new_rot_detail("m1");
    own.meta.mortgage_lender = "bank of ireland";
    // The count is one lower than before because the lender is already held. Its spelling is still
    // brought to "Bank of Ireland", but that rewrite is not counted: 6 fields + 6 items = 12.
    EXPECT_EQ(apply_hub_to_requisitions_on_title(own, m), 12);  // six fields as above, six lender items
    EXPECT_EQ(own.meta.mortgage_lender, std::optional<std::string>("Bank of Ireland"));
    EXPECT_EQ(apply_hub_to_requisitions_on_title(own, m), 0);
}

// The register takes the hub's names into empty lists only, on the side the
// firm acts for, and keeps whatever names it already holds.
TEST(Fillers, UndertakingsTakeTheHubsNamesOnlyIntoEmptyLists) {
    using Names = std::vector<std::string>;
    // One row of names: role and purchaser go into the hub, whose vendor stays Vera Vendor
    // throughout. The two lists before and after belong to the document. A role of none leaves the
    // matter a purchase, and "Vendor" makes it a sale.
    struct Case {
        const char* what;
        std::optional<std::string> role;
        std::optional<std::string> purchaser;
        Names vendors, purchasers;  // held before
        int touched;
        Names vendors_after, purchasers_after;
    };
    // On a purchase with empty lists the hub's vendor and, for want of a purchaser, the client go
    // in: 2. In the last row the firm acts for the vendor, so the client takes the vendor list
    // ahead of the hub's Vera Vendor, and the purchaser list stays empty although the hub names
    // John Smith: 1.
    const Case cases[] = {
        {"purchase, empty lists", std::nullopt, std::nullopt, {}, {}, 2, {"Vera Vendor"}, {"Ann Client"}},
        {"purchase, names in other case", std::nullopt, "John Smith", {"VERA VENDOR"}, {"JOHN SMITH", "Second"}, 0,
         {"VERA VENDOR"}, {"JOHN SMITH", "Second"}},
        {"purchase, a name that differs is kept", std::nullopt, "John Smyth", {" Vera Vendor "},
         {"JOHN SMITH", "Second"}, 0, {" Vera Vendor "}, {"JOHN SMITH", "Second"}},
        {"purchase, a blank purchaser name is no name", std::nullopt, " ", {"Vera Vendor"}, {"Typed"}, 0,
         {"Vera Vendor"}, {"Typed"}},
        {"sale, a typed vendor is kept", "Vendor", "John Smith", {"Vera Vendor"}, {"Typed buyer"}, 0,
         {"Vera Vendor"}, {"Typed buyer"}},
        {"sale, the client sells into an empty list", "Vendor", "John Smith", {}, {}, 1, {"Ann Client"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = hub();
        m.case_profile.transaction_role = c.role;
        m.case_profile.purchaser_name = c.purchaser;
        // A real address in place of the shared blank one. The document holds the same address in
        // capitals with a trailing space, a folio of its own and the hub's date, so none of these
        // adds to the count and only the names are measured.
        m.case_profile.property_address = "12 Main St";
        undertakings::UrMatterDetail doc = undertakings::new_ur_detail("m1");
        doc.property.address = "12 MAIN ST ";
        doc.property.folios = {"Kept"};
        doc.meta.deadlines.completion_date = "2026-05-01";
        doc.parties.vendor_names = c.vendors;
        doc.parties.purchaser_names = c.purchasers;
        EXPECT_EQ(undertakings::apply_hub_to_undertakings_register(doc, m), c.touched);
        EXPECT_EQ(doc.parties.vendor_names, c.vendors_after);
        EXPECT_EQ(doc.parties.purchaser_names, c.purchasers_after);
        // An address that matches apart from letter case and outer spaces is left exactly as held,
        // spaces included.
        EXPECT_EQ(doc.property.address, "12 MAIN ST ");
        EXPECT_EQ(undertakings::apply_hub_to_undertakings_register(doc, m), 0);
    }
}

// The register's address and completion date follow the hub whenever its
// value has text and differs: the address ignoring letter case, the date
// exactly, both once trimmed.
TEST(Fillers, UndertakingsFollowTheHubsAddressAndCompletionDate) {
    // One row gives what the document and the hub hold before the run, and what the document holds
    // after it. An absent date and a blank one are different inputs, hence the optionals.
    struct Case {
        const char* what;
        std::string address;                  // held before
        std::optional<std::string> date;      // held before
        std::optional<std::string> hub_address;
        std::optional<std::string> hub_date;
        int touched;
        std::string address_after;
        std::optional<std::string> date_after;
    };
    // The row with no date held shows the two fields acting apart: "12 main st" matches the hub's
    // address and keeps its small letters, while the missing date is filled, so the count is 1.
    const Case cases[] = {
        {"both differ", "Old Road", "2026-05-01", "12 Main St", "2026-06-01", 2, "12 Main St", "2026-06-01"},
        {"a trailing space is no difference", "12 Main St", "2026-05-01", "12 Main St ", "2026-05-01 ", 0,
         "12 Main St", "2026-05-01"},
        {"no date held", "12 main st", std::nullopt, "12 Main St", "2026-06-01", 1, "12 main st", "2026-06-01"},
        {"a blank hub never wins", "Old Road", "2026-05-01", "  ", " ", 0, "Old Road", "2026-05-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = hub();
        m.case_profile.property_address = c.hub_address;
        // The case subject has to go: a blank address falls back on it, and "12 Main St" would
        // then replace "Old Road" in the row where the hub is blank.
        m.case_profile.case_subject = std::nullopt;
        m.key_dates.completion = c.hub_date;
        undertakings::UrMatterDetail doc = undertakings::new_ur_detail("m1");
        doc.property.address = c.address;
        // A held folio and a name in each party list keep those fields out of the count, so
        // touched speaks of the address and the date alone.
        doc.property.folios = {"Kept"};
        doc.meta.deadlines.completion_date = c.date;
        doc.parties.vendor_names = {"Vera Vendor"};
        doc.parties.purchaser_names = {"Typed"};
        EXPECT_EQ(undertakings::apply_hub_to_undertakings_register(doc, m), c.touched);
        EXPECT_EQ(doc.property.address, c.address_after);
        EXPECT_EQ(doc.meta.deadlines.completion_date, c.date_after);
        // After a replacement the document matches the hub, so following it again changes nothing.
        EXPECT_EQ(undertakings::apply_hub_to_undertakings_register(doc, m), 0);
    }
}

}  // namespace
}  // namespace tbtest
