// The law in force at the end of 2026, row by row against the figures the
// Acts give, through the two tools' commands: each row a date, what is
// entered and the law's figure. Inheritance tax rows go through
// `it_calculate` on a matter's estate; stamp duty rows through
// `sd_calculate` with the deed's execution date.
#include <optional>
#include <string>
#include <vector>

#include "inheritance_tax/it_fixture.hpp"
#include "stamp_duty/sd_fixture.hpp"

namespace tbtest {
namespace {

using LawInForce = InheritanceFixture;

// A son who passes the farmer test (90% of his assets agricultural after
// the inheritance, and he farms the land) takes a farm of 5,000,000 that the
// deceased neither farmed nor let to a farmer.
json farm_estate(json d, const std::string& died) {
    d["deceased"]["full_name"] = "Pádraig Ó Murchú";
    d["deceased"]["date_of_death"] = died;
    d["meta"]["professional_review_acknowledged"] = true;
    d["beneficiaries"] = {beneficiary("s", "Dara", "group_a",
                                      {{"reliefs", {"agricultural"}},
                                       {"relief_answers", {{"active_farmer", true}, {"agricultural_assets_pct", 90}}}})};
    d["assets"] = {asset("f", 5000000,
                         {{"asset_type", "agricultural"}, {"beneficiary_id", "s"}, {"disponer_farming", "not_met"}})};
    return d;
}

// Farmland of 500,000 between related persons, the eldest transferor 66,
// farmed by the transferee for six years; `farmer` answers the farming
// condition (an agricultural qualification, or half the working time).
json consanguinity(bool farmer) {
    return input_with({{"property_class", "agricultural_land"},
                       {"consideration", 500000},
                       {"reliefs", {"consanguinity"}},
                       {"relief_answers", {{"related_to_transferor", true},
                                           {"will_farm_six_years", true},
                                           {"transferor_age", 66},
                                           {"has_agricultural_qualification", false},
                                           {"farms_half_working_time", farmer}}}});
}

// A six-year lease of farmland at 20,000 a year: `premium` paid for it,
// `aid` of de minimis aid already had, to a lessee who qualifies or not.
json farm_lease(double premium, double aid, bool qualifies) {
    json answers = {{"lease_years", 6}, {"lease_annual_rent", 20000}, {"has_agricultural_qualification", qualifies}};
    if (aid > 0) answers["de_minimis_aid_received"] = aid;
    return input_with({{"property_class", "agricultural_land"},
                       {"consideration", premium},
                       {"reliefs", {"farmland_lease"}},
                       {"relief_answers", answers}});
}

struct Row {
    const char* what;
    const char* date;
    bool inheritance;      // it_calculate on the estate; else sd_calculate on `input`
    json input;            // the stamp duty input
    double figure;         // the CAT, or the duty
    double relief;         // the relief given, or the duty saved
    const char* note;      // a warning the result must carry; "" none asked
};

TEST_F(LawInForce, EachRowComesOutAtTheLawsFigure) {
    const Row rows[] = {
        // The disponer's farming test awaits its commencement order:
        // agricultural relief of 90% leaves 500,000, 0.33 x 100,000 over the
        // 400,000 threshold.
        {"a farm the deceased neither farmed nor let", "2025-01-01", true, {}, 33000, 4500000,
         "disponer_test_awaits_commencement"},
        {"the same farm on a later death", "2026-06-01", true, {}, 33000, 4500000, "disponer_test_awaits_commencement"},
        // Consanguinity: 7.5% of 500,000 without the farming condition, 1% with it.
        {"consanguinity, the farming condition answered no", "2026-06-01", false, consanguinity(false), 37500, 0,
         "consanguinity_farming_condition"},
        {"consanguinity, the farming condition answered yes", "2026-06-01", false, consanguinity(true), 5000, 32500, ""},
        // No relief for a first-time buyer of a vacant home: 1% of 485,000.
        {"the vacant-home claim with every answer yes", "2026-06-01", false,
         input_with({{"consideration", 485000},
                     {"reliefs", {"first_time_buyer_vacant"}},
                     {"relief_answers", {{"is_first_time_buyer", true},
                                         {"property_vacant_12_months", true},
                                         {"will_renovate_and_occupy", true},
                                         {"deed_of_assurance", true}}}}),
         4850, 0, "vacant_home_no_relief"},
        // A home of 2,000,000: 10,000 + 2% of 1,000,000 before the 6% band;
        // from 2 October 2024, 10,000 + 10,000 + 6% of 500,000.
        {"a 2m home the day before the 6% band", "2024-10-01", false, input_with({{"consideration", 2000000}}), 30000,
         0, ""},
        {"a 2m home on the band's first day", "2024-10-02", false, input_with({{"consideration", 2000000}}), 50000, 0,
         "binding_contract_transition"},
        // A tenth house in twelve months at 300,000: the residential scale
        // before s. 31E (1%), 10% from 20 May 2021, 15% from 2 October 2024.
        {"a tenth house the day before s. 31E", "2021-05-19", false,
         input_with({{"consideration", 300000}, {"dwellings_12_month_total", 10}}), 3000, 0, ""},
        {"a tenth house on s. 31E's first day", "2021-05-20", false,
         input_with({{"consideration", 300000}, {"dwellings_12_month_total", 10}}), 30000, 0, "bulk_purchase_15"},
        {"a tenth house the day before the 15% rate", "2024-10-01", false,
         input_with({{"consideration", 300000}, {"dwellings_12_month_total", 10}}), 30000, 0, "bulk_purchase_15"},
        {"a tenth house at 15%", "2024-10-02", false,
         input_with({{"consideration", 300000}, {"dwellings_12_month_total", 10}}), 45000, 0, "bulk_purchase_15"},
        // Non-residential 250,000: 6% the day before 9 October 2019, 7.5% from it.
        {"commercial 250,000 at 6%", "2019-10-08", false,
         input_with({{"property_class", "non_residential"}, {"consideration", 250000}}), 15000, 0, ""},
        {"commercial 250,000 at 7.5%", "2019-10-09", false,
         input_with({{"property_class", "non_residential"}, {"consideration", 250000}}), 18750, 0,
         "binding_contract_transition"},
        // A lease with 19,900 of aid had: its duty of 200 would pass the
        // 20,000 ceiling, not the 50,000 from 16 December 2024.
        {"the lease the day before the 50,000 ceiling", "2024-12-15", false, farm_lease(0, 19900, true), 200, 0,
         "farmland_lease_de_minimis"},
        {"the lease on the ceiling's first day", "2024-12-16", false, farm_lease(0, 19900, true), 0, 200, ""},
        // A premium of 100,000 at 7.5% and 1% of the 20,000 rent: 7,700,
        // all of it saved when the lease qualifies.
        {"a lease with a premium that does not qualify", "2026-06-01", false, farm_lease(100000, 0, false), 7700, 0,
         "lease_premium_charged"},
        {"the same lease qualifying", "2026-06-01", false, farm_lease(100000, 0, true), 0, 7700, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + ", " + row.date);
        json r;
        double relief = 0;
        if (row.inheritance) {
            const std::string id = make_matter();
            save_detail(farm_estate(get_detail(id), row.date));
            r = ok("it_calculate", {{"matterId", id}});
            ASSERT_EQ(r["beneficiary_results"].size(), 1u);
            EXPECT_NEAR(r["beneficiary_results"][0]["cat_due"].get<double>(), row.figure, 1e-6);
            for (const auto& line : r["beneficiary_results"][0]["reliefs"]) relief += line["amount_reduced"].get<double>();
        } else {
            r = ok("sd_calculate", {{"input", row.input}, {"executionDate", row.date}});
            EXPECT_NEAR(r["total_duty"].get<double>(), row.figure, 1e-6);
            for (const auto& a : r["relief_adjustments"]) relief += a["amount_saved"].get<double>();
        }
        EXPECT_NEAR(relief, row.relief, 1e-6);
        if (*row.note) {
            bool found = false;
            for (const auto& w : r["warnings"]) found = found || w["code"] == row.note;
            EXPECT_TRUE(found) << row.note << " not in " << r["warnings"].dump();
        }
    }
}

// A deed executed before the earliest rates held is answered in words, and
// a deed with no date is charged at today's rates.
TEST_F(LawInForce, ADeedBeforeTheRatesHeldIsAnsweredInWords) {
    EXPECT_EQ(fail("sd_calculate", {{"input", input_with({{"consideration", 300000}})}, {"executionDate", "2010-12-07"}}),
              "Validation error: No stamp duty rates are held for a deed executed on 7 December 2010: the residential "
              "rates held begin with deeds executed on 8 December 2010. The duty on this deed is not calculated here: "
              "work it out on the rates then in force and check it with Revenue.");
    const json land = input_with({{"property_class", "agricultural_land"}, {"consideration", 300000}});
    EXPECT_NE(fail("sd_calculate", {{"input", land}, {"executionDate", "2011-12-06"}})
                  .find("the non-residential rates held begin with deeds executed on 7 December 2011"),
              std::string::npos);
    EXPECT_NE(fail("sd_compare_scenarios", {{"inputs", {land}}, {"executionDate", "2011-12-06"}}).find("7 December 2011"),
              std::string::npos);
    // The first day of each is charged: 1% of a home; 2% of land.
    EXPECT_EQ(ok("sd_calculate", {{"input", input_with({{"consideration", 300000}})}, {"executionDate", "2010-12-08"}})
                  ["total_duty"],
              3000.0);
    EXPECT_EQ(ok("sd_calculate", {{"input", land}, {"executionDate", "2011-12-07"}})["total_duty"], 6000.0);
    // No date: today's rates, 7.5% of land.
    EXPECT_EQ(ok("sd_calculate", {{"input", land}, {"executionDate", nullptr}})["total_duty"], 22500.0);
}

// The bulk-purchase band and warning name the rate of the deed's date, as
// the report and the workbook print them.
TEST_F(LawInForce, TheBulkPurchaseRateIsNamedAsOfTheDeedsDate) {
    const json houses = input_with({{"consideration", 300000}, {"dwellings_12_month_total", 10}});
    for (const auto& [date, rate] : {std::pair{"2023-06-01", "10%"}, std::pair{"2024-10-02", "15%"}}) {
        SCOPED_TRACE(date);
        const json r = ok("sd_calculate", {{"input", houses}, {"executionDate", date}});
        ASSERT_EQ(r["bands"].size(), 1u);
        EXPECT_EQ(r["bands"][0]["label"], std::string("Bulk purchase (Section 31E) \xE2\x80\x94 ") + rate);
        EXPECT_EQ(r["warnings"][1]["message"],
                  std::string("10+ dwellings in 12 months \xE2\x80\x94 ") + rate + " rate (Section 31E).");
    }
    // Before the section there was no threshold to warn of.
    const json nine = input_with({{"consideration", 300000}, {"dwellings_12_month_total", 9}});
    EXPECT_EQ(ok("sd_calculate", {{"input", nine}, {"executionDate", "2021-05-19"}})["warnings"].size(), 1u);
}

}  // namespace
}  // namespace tbtest
