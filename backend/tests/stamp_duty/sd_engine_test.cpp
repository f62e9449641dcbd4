// The stamp duty engine against the worked cases of its rules, through the
// two commands that expose it: `sd_calculate` (the whole result) and the
// contract screen's `cfs_calculate_stamp_duty` (the total alone).
#include <cmath>
#include <map>
#include <tuple>

#include "modules/stamp_duty/engine/bands.hpp"
#include "modules/stamp_duty/engine/calculate.hpp"
#include "modules/stamp_duty/engine/warnings.hpp"
#include "stamp_duty/sd_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using namespace std::chrono;

// One expected band of a result. It is compared by position with the band at the same index of the
// result, so a case writes its bands from the lowest up. The edges and the rate of a band are not
// held here; the band builder test further down checks those.
struct Band {
    std::string label;
    // The part of the base that falls in this band, not a running total: a price of 1,200,000
    // gives 1,000,000 in the first band and 200,000 in the second. The parts of a case have to add
    // up to the result's taxable base, which the test sums and compares.
    double taxable;
    // The duty of this band before any rounding, so it can carry cents and smaller parts: one euro
    // into the second band gives 0.02, and 999,999.99 at 1% gives 9,999.9999. Rounding down to the
    // euro shows in `standard` and `total`, not here.
    double duty;
};

// One row of the table built by `engine_cases`. Rows are filled by position, so a new member
// belongs at the end with a default; put in the middle, it would shift the values of the rows
// after it. For the same reason a row that gives adjustments or a basis must first write
// `std::nullopt` for the deadline, even where it has none.
struct EngineCase {
    // Goes into the scoped trace of the test, so it is what tells a failing row from the others.
    // The checks themselves never read it.
    std::string name;
    // The keys given here also decide whether the row is put to the contract screen's command: a
    // row that changes nothing but the consideration and the property class is, and one further
    // key, such as a relief or a dwelling count, keeps it out.
    json input;  // changes to the default input
    // Held as JSON and not as a date, so that a row can send null for an undated deed, or a string
    // that is no date at all, such as one with slashes or an empty one, exactly as a caller could.
    json execution_date;
    std::vector<Band> bands;
    // The duty before reliefs, as the sum of the bands rounded down to the euro: 10,000 + 10,000 +
    // 100,000.02 is 120,000. A relief leaves it as it was, so spouses who pay nothing on 400,000
    // still have 4,000 here and 0 in `total`.
    double standard;
    // The duty after reliefs, in whole euros. Three checks rest on it: the result's total, the
    // effective rate, which is worked out from this figure and not from `standard`, and, for the
    // plain rows, the contract screen's answer.
    double total;
    // The whole list is compared, so a warning too many, one too few or two that change places
    // fail the row. A code can stand twice: a relief listed twice brings its State aid note twice.
    std::vector<std::string> codes;  // warnings in order, the disclaimer first
    // Empty means that the result must hold null, not that the deadline goes unchecked. That is so
    // for an undated deed, for a string that does not read as a date, and for a due date that
    // would pass the year 9999.
    std::optional<std::string> filing_deadline = std::nullopt;
    // One entry for each relief that was applied, in the order the input lists them, with the
    // euros it saved. A refused relief has no entry, while an applied one can have 0. The savings
    // need not explain the total: spouses save 37,500 and bring the duty to 0, consanguinity then
    // raises it to 5,000, and its entry reads 0, not -5,000.
    std::vector<std::pair<std::string, double>> adjustments = {};
    // Says what the duty was charged on. The default fits a sale at its price; gifts with a market
    // value, leases and new homes priced with VAT each have their own text and must give it. A
    // gift with no market value keeps the default, because it falls back on the price.
    std::string basis = "Consideration";  // the result's base_description
    // Compared from the first adjustment on, as far as the list goes. Left empty, the texts of the
    // row's adjustments are not looked at, only their ids and amounts.
    std::vector<std::string> descriptions = {};  // the adjustments' texts, when given
};

// The euro sign is spelled as its three UTF-8 bytes, and the literal is closed right after them.
// Without that break the digit that follows would be read as part of the hex escape, since an
// escape takes in as many hex digits as it finds. The two literals are joined again into one
// string.
const std::string kUpTo1m = "Up to \xE2\x82\xAC" "1,000,000";
// The dash between the limits is an en dash, not a hyphen and not the longer dash that `kBulk`
// uses. Labels are compared byte for byte, so the difference counts. The band itself starts at
// 1,000,000 and not at the 1,000,001 of its label, as the band builder cases show.
const std::string kSecond = "\xE2\x82\xAC" "1,000,001 \xE2\x80\x93 \xE2\x82\xAC" "1,500,000";
const std::string kOver15 = "Over \xE2\x82\xAC" "1,500,000";
// The label a calculated band carries. The published rate table words its own row for the same
// rate differently, without the word "rate", so the two strings are not interchangeable in the
// tests.
const std::string kApartment = "Over \xE2\x82\xAC" "1,000,000 (apartment block rate)";
// Farmland carries this label as well as commercial property: 400,000 of agricultural land is one
// band of 400,000 at 7.5%, which is 30,000. There are no steps, so a purchase at this rate has a
// single band whatever its size.
const std::string kFlat = "Non-residential / commercial";
// The part of a mixed property that is not residential. With no share given, the price is split in
// half and a warning says so: 1,000,000 becomes 500,000 at 1% (5,000) and 500,000 at 7.5%
// (37,500), 42,500 in all. A share of 100 leaves no such band, and a share of 0 leaves this one
// alone.
const std::string kPortion = "Non-residential portion";
// Stands in place of the residential bands, not on top of them: the whole price is charged at the
// one rate, so 300,000 for the tenth dwelling gives 45,000. One apartment count on the input is
// enough to keep this band away.
const std::string kBulk = "Bulk purchase (Section 31E) \xE2\x80\x94 15%";

// Builds the whole table on each call and returns it by value. The helper lambdas capture locals
// by reference, which holds because they are called while the table is being put together and none
// of them is kept in a row; a row stores the JSON they return.
std::vector<EngineCase> engine_cases() {
    // Related, farmed for six years by a transferee who holds an
    // agricultural qualification.
    const json both_answers = {{"related_to_transferor", true}, {"will_farm_six_years", true},
                               {"has_agricultural_qualification", true}, {"spouse_or_civil_partner", true}};
    // Adds an age to the shared answers. `both_answers` itself stays without one, because one row
    // passes it as it is to show that a missing age makes the consanguinity relief incomplete,
    // whereas an age of 67 refuses it under a code of its own.
    const auto land_answers = [&](int age) {
        // Works on a copy, so the age of one row does not reach the next row or the row that needs
        // the age to be absent.
        json a = both_answers;
        a["transferor_age"] = age;
        return a;
    };
    // Farmland conveyed to a young trained farmer who answers every question,
    // with the young farmer aid already had.
    const auto young_farmer = [](double consideration, double aid_received) {
        // The five conditions the relief asks for, all confirmed. A row that tests a refusal takes
        // this input and changes or removes a condition, so that nothing else can be the cause of
        // the refusal.
        json a = {{"under_35", true},
                  {"has_agricultural_qualification", true},
                  {"submitted_teagasc_plan", true},
                  {"farms_half_working_time_five_years", true},
                  {"keeps_land_five_years", true}};
        // With no earlier aid the key is left out altogether, not sent as 0, so these rows also
        // show that an unanswered aid question counts as no aid and does not make the relief
        // incomplete.
        if (aid_received > 0) a["young_farmer_aid_received"] = aid_received;
        // The inner braces around the relief's name make a JSON array of one string, which is the
        // form the list of reliefs takes. Written without them, the value would be a plain string.
        return json{{"property_class", "agricultural_land"},
                    {"consideration", consideration},
                    {"reliefs", {"young_trained_farmer"}},
                    {"relief_answers", a}};
    };
    // A lease of farmland, charged on its premium (the consideration) and its
    // rent: `answers` on top of a qualifying lessee and term.
    const auto farm_lease = [](json answers, double consideration = 0) {
        // Ten years is within the 6 to 35 the relief allows, and the qualification meets the
        // condition on the lessee, so an input built with no further answers is refused for
        // neither reason. The rent is left out on purpose: a row that does not give one gets the
        // `lease_rent_missing` warning.
        json a = {{"lease_years", 10}, {"has_agricultural_qualification", true}};
        // An answer given by the row replaces the default of the same name. A null does so too,
        // which is how two rows take the qualification away again and leave the half-time farming
        // answer to decide alone.
        for (auto& [k, v] : answers.items()) a[k] = v;
        // The consideration is 0 unless the row passes one, because on a lease it is read as a
        // premium: 50,000 here is charged at 7.5%, 3,750, beside any duty on the rent, and brings
        // the `lease_premium_charged` warning.
        return json{{"property_class", "agricultural_land"},
                    {"consideration", consideration},
                    {"reliefs", {"farmland_lease"}},
                    {"relief_answers", a}};
    };
    // The label depends on the term. A row for more than 35 years has a different one and a rate
    // of 6% in place of 1%, so 10,000 of rent over forty years is 600 and not 100; that row writes
    // its label out in full.
    const std::string kRent = "Lease: average annual rent (term up to 35 years)";
    // The basis for a lease charged on its rent, and also for one with neither rent nor premium,
    // where there are no bands at all. A lease charged on a premium alone says "Lease premium"
    // instead.
    const std::string kLeaseBasis = "Average annual rent (lease)";
    // Rows on a new home's price lose fractions twice, and both steps show in their figures:
    // 450,000 divided by 1.135 is 396,475.77, charged on as 396,475; 1% of that is 3,964.75,
    // charged as 3,964. A row worked out with one rounding at the end can miss the expected
    // taxable amount.
    return {
        // A lease of farmland is charged at 1% of its average annual rent for
        // a term of up to 35 years, 6% for a longer term; s. 81D relieves it,
        // saving that duty, within the de minimis ceiling of 50,000 over three
        // tax years, never in part.
        {"a farmland lease saves the duty on its rent", farm_lease({{"lease_annual_rent", 30000}}), nullptr,
         {{kRent, 30000, 300}}, 300, 0, {"disclaimer", "farmland_lease_de_minimis_limit"}, std::nullopt,
         {{"farmland_lease", 300}}, kLeaseBasis,
         {"Relief for leases of farmland (s. 81D) \xE2\x80\x94 exempt: the duty on the rent, 1% of the average annual "
          "rent of \xE2\x82\xAC" "30000.00, is not charged"}},
        // A premium is charged as a conveyance of the land, 7.5% of 50,000;
        // the relief saves that too.
        {"a farmland lease with a premium and no rent", farm_lease(json::object(), 50000), nullptr,
         {{"Lease premium: Non-residential / commercial", 50000, 3750}}, 3750, 0,
         {"disclaimer", "lease_premium_charged", "lease_rent_missing", "farmland_lease_de_minimis_limit"},
         std::nullopt, {{"farmland_lease", 3750}}, "Lease premium",
         {"Relief for leases of farmland (s. 81D) \xE2\x80\x94 exempt: the duty on the premium of \xE2\x82\xAC"
          "50000.00 is not charged"}},
        {"a farmland lease with neither premium nor rent", farm_lease(json::object()), nullptr, {}, 0, 0,
         {"disclaimer", "lease_rent_missing", "farmland_lease_de_minimis_limit"}, std::nullopt, {}, kLeaseBasis},
        {"a farmland lease with the de minimis ceiling used up",
         farm_lease({{"lease_annual_rent", 30000}, {"de_minimis_aid_received", 50000}}), nullptr, {{kRent, 30000, 300}},
         300, 300, {"disclaimer", "farmland_lease_de_minimis", "farmland_lease_de_minimis_limit"}, std::nullopt, {},
         kLeaseBasis},
        {"a farmland lease the ceiling cannot take in full",
         farm_lease({{"lease_annual_rent", 30000}, {"de_minimis_aid_received", 49800.01}}), nullptr,
         {{kRent, 30000, 300}}, 300, 300, {"disclaimer", "farmland_lease_de_minimis", "farmland_lease_de_minimis_limit"},
         std::nullopt, {}, kLeaseBasis},
        {"a farmland lease that reaches the ceiling exactly",
         farm_lease({{"lease_annual_rent", 30000}, {"de_minimis_aid_received", 49700}}), nullptr, {{kRent, 30000, 300}},
         300, 0, {"disclaimer", "farmland_lease_de_minimis_limit"}, std::nullopt, {{"farmland_lease", 300}},
         kLeaseBasis},
        {"a forty-year farm lease is charged 6% and gets no relief",
         farm_lease({{"lease_annual_rent", 10000}, {"lease_years", 40}}), nullptr,
         {{"Lease: average annual rent (term over 35, up to 100 years)", 10000, 600}}, 600, 600,
         {"disclaimer", "farmland_lease_term", "farmland_lease_de_minimis_limit"}, std::nullopt, {}, kLeaseBasis},
        // Young trained farmer relief needs the farmer to farm the land for
        // half their working time, and to keep it, for five years.
        {"a young trained farmer who will not farm half their working time",
         [&] {
             json in = young_farmer(1000000, 0);
             // Given as false, this condition has a warning of its own,
             // `young_trained_farmer_conditions`, whose text names the condition that fails.
             // Leaving the question unanswered is a different outcome, shown by the next row.
             in["relief_answers"]["farms_half_working_time_five_years"] = false;
             return in;
         }(),
         "2026-06-01", {{kFlat, 1e6, 75000}}, 75000, 75000, {"disclaimer", "young_trained_farmer_conditions", "ytf_state_aid"},
         "2026-07-15"},
        {"a young trained farmer not asked the five-year conditions",
         [&] {
             json in = young_farmer(1000000, 0);
             // Removing both keys, not setting them to false, is the point here: an open question
             // makes the relief incomplete, while a false answer refuses it. In both rows the full
             // 75,000 stays due and the State aid note is still given.
             in["relief_answers"].erase("farms_half_working_time_five_years");
             in["relief_answers"].erase("keeps_land_five_years");
             return in;
         }(),
         "2026-06-01", {{kFlat, 1e6, 75000}}, 75000, 75000,
         {"disclaimer", "relief_incomplete_young_trained_farmer", "ytf_state_aid"}, "2026-07-15"},
        {"residential at the first threshold", {{"consideration", 1000000}}, nullptr, {{kUpTo1m, 1e6, 10000}}, 10000,
         10000, {"disclaimer"}},
        {"residential in the second band", {{"consideration", 1200000}}, nullptr,
         {{kUpTo1m, 1e6, 10000}, {kSecond, 200000, 4000}}, 14000, 14000, {"disclaimer"}},
        // Each threshold is strict: exactly 1,500,000 has no top band and is
        // not a high-value purchase.
        {"residential at the second threshold", {{"consideration", 1500000}}, nullptr,
         {{kUpTo1m, 1e6, 10000}, {kSecond, 500000, 10000}}, 20000, 20000, {"disclaimer"}},
        {"residential in all three bands", {{"consideration", 2000000}}, nullptr,
         {{kUpTo1m, 1e6, 10000}, {kSecond, 500000, 10000}, {kOver15, 500000, 30000}}, 50000, 50000,
         {"disclaimer", "high_value_residential"}},
        {"apartment block above 1m", {{"property_class", "apartments"}, {"consideration", 2000000}}, nullptr,
         {{kUpTo1m, 1e6, 10000}, {kApartment, 1e6, 20000}}, 30000, 30000, {"disclaimer"}},
        {"ten dwellings, no apartments: 15 %", {{"consideration", 300000}, {"dwellings_12_month_total", 10}}, nullptr,
         {{kBulk, 300000, 45000}}, 45000, 45000, {"disclaimer", "bulk_purchase_15"}},
        {"ten dwellings with apartments: residential rates, no 15% warning",
         {{"consideration", 300000}, {"dwellings_12_month_total", 10}, {"apartment_count", 2}}, nullptr,
         {{kUpTo1m, 300000, 3000}}, 3000, 3000, {"disclaimer"}},
        {"nine dwellings", {{"consideration", 300000}, {"dwellings_12_month_total", 9}}, nullptr,
         {{kUpTo1m, 300000, 3000}}, 3000, 3000, {"disclaimer", "bulk_purchase_approaching"}},
        {"twelve dwellings of a commercial buyer", {{"property_class", "non_residential"}, {"consideration", 100000},
                                                    {"dwellings_12_month_total", 12}},
         nullptr, {{kFlat, 100000, 7500}}, 7500, 7500, {"disclaimer"}},
        // Approaching the bulk-purchase threshold is warned of whatever the class.
        {"eight dwellings of a commercial buyer", {{"property_class", "non_residential"}, {"consideration", 100000},
                                                   {"dwellings_12_month_total", 8}},
         nullptr, {{kFlat, 100000, 7500}}, 7500, 7500, {"disclaimer", "bulk_purchase_approaching"}},
        {"mixed without a share", {{"property_class", "mixed"}, {"consideration", 1000000}}, nullptr,
         {{kUpTo1m, 500000, 5000}, {kPortion, 500000, 37500}}, 42500, 42500, {"disclaimer", "mixed_use_split"}},
        {"mixed, eight dwellings: approaching before the split",
         {{"property_class", "mixed"}, {"consideration", 1000000}, {"dwellings_12_month_total", 8}}, nullptr,
         {{kUpTo1m, 500000, 5000}, {kPortion, 500000, 37500}}, 42500, 42500,
         {"disclaimer", "bulk_purchase_approaching", "mixed_use_split"}},
        {"mixed wholly residential", {{"property_class", "mixed"}, {"consideration", 1000000},
                                      {"residential_portion_pct", 100}},
         nullptr, {{kUpTo1m, 1e6, 10000}}, 10000, 10000, {"disclaimer"}},
        {"mixed share above 100 counts as 100", {{"property_class", "mixed"}, {"consideration", 1000000},
                                                 {"residential_portion_pct", 150}},
         nullptr, {{kUpTo1m, 1e6, 10000}}, 10000, 10000, {"disclaimer"}},
        {"mixed share below 0 counts as 0", {{"property_class", "mixed"}, {"consideration", 1000000},
                                             {"residential_portion_pct", -20}},
         nullptr, {{kPortion, 1e6, 75000}}, 75000, 75000, {"disclaimer"}},
        // A residential share is read on a mixed property only.
        {"a share on a residential purchase is ignored", {{"consideration", 1000000}, {"residential_portion_pct", 20}},
         nullptr, {{kUpTo1m, 1e6, 10000}}, 10000, 10000, {"disclaimer"}},
        {"a share on a commercial purchase is ignored", {{"property_class", "non_residential"},
                                                         {"consideration", 1000000}, {"residential_portion_pct", 150}},
         nullptr, {{kFlat, 1e6, 75000}}, 75000, 75000, {"disclaimer"}},
        {"agricultural land", {{"property_class", "agricultural_land"}, {"consideration", 400000}}, nullptr,
         {{kFlat, 400000, 30000}}, 30000, 30000, {"disclaimer"}},
        {"gift on its market value", {{"is_gift", true}, {"market_value", 350000}, {"consideration", 0}}, nullptr,
         {{kUpTo1m, 350000, 3500}}, 3500, 3500, {"disclaimer"}, std::nullopt, {}, "Market value (gift)"},
        {"gift without a market value", {{"is_gift", true}, {"consideration", 200000}}, nullptr,
         {{kUpTo1m, 200000, 2000}}, 2000, 2000, {"disclaimer", "gift_no_market_value"}},
        {"gift with a market value of 0", {{"is_gift", true}, {"market_value", 0}, {"consideration", 500000}}, nullptr,
         {}, 0, 0, {"disclaimer"}, std::nullopt, {}, "Market value (gift)"},
        // A market value left in the form of a sale is not what a sale is
        // charged on; a gift's value below 0 is nothing, not the price.
        {"a sale with a market value keeps its price", {{"market_value", 900000}, {"consideration", 300000}}, nullptr,
         {{kUpTo1m, 300000, 3000}}, 3000, 3000, {"disclaimer"}},
        {"a gift with a market value below 0", {{"is_gift", true}, {"market_value", -100}, {"consideration", 500000}},
         nullptr, {}, 0, 0, {"disclaimer"}, std::nullopt, {}, "Market value (gift)"},
        {"gift without value and a large duty", {{"property_class", "non_residential"}, {"is_gift", true},
                                                 {"consideration", 2000000}},
         nullptr, {{kFlat, 2000000, 150000}}, 150000, 150000,
         {"disclaimer", "gift_no_market_value", "high_duty_amount"}},
        {"a negative price is charged as 0", {{"consideration", -5}}, nullptr, {}, 0, 0, {"disclaimer"}},
        {"exactly 100,000 of duty is not large", {{"property_class", "apartments"}, {"consideration", 5500000}},
         nullptr, {{kUpTo1m, 1e6, 10000}, {kApartment, 4500000, 90000}}, 100000, 100000, {"disclaimer"}},
        {"a high-value purchase over 100,000 of duty", {{"consideration", 3166667}}, nullptr,
         {{kUpTo1m, 1e6, 10000}, {kSecond, 500000, 10000}, {kOver15, 1666667, 100000.02}}, 120000, 120000,
         {"disclaimer", "high_value_residential", "high_duty_amount"}},
        // Duty is charged in whole euros, any cent rounded down.
        {"one euro into the second band", {{"consideration", 1000001}}, nullptr,
         {{kUpTo1m, 1e6, 10000}, {kSecond, 1, 0.02}}, 10000, 10000, {"disclaimer"}},
        {"one euro into the top band", {{"consideration", 1500001}}, nullptr,
         {{kUpTo1m, 1e6, 10000}, {kSecond, 500000, 10000}, {kOver15, 1, 0.06}}, 20000, 20000,
         {"disclaimer", "high_value_residential"}},
        {"non-residential at 7.5 %", {{"property_class", "non_residential"}, {"consideration", 500000}}, nullptr,
         {{kFlat, 500000, 37500}}, 37500, 37500, {"disclaimer"}},
        // A new home's price includes VAT at 13.5 %: duty on the price without it.
        {"a new home on its price without VAT", {{"consideration", 450000}, {"new_home", true}}, nullptr,
         {{kUpTo1m, 396475, 3964.75}}, 3964, 3964, {"disclaimer"}, std::nullopt, {},
         "Consideration excluding VAT at 13.5% (new home)"},
        {"a new home priced at a whole VAT-exclusive figure", {{"consideration", 113500}, {"new_home", true}}, nullptr,
         {{kUpTo1m, 100000, 1000}}, 1000, 1000, {"disclaimer"}, std::nullopt, {},
         "Consideration excluding VAT at 13.5% (new home)"},
        // 1,048,631.035 is held as 1,048,631.03499…, yet it is 1,048,631.04: 104,863,104 cents less VAT
        // at 13.5 % is exactly 923,904.
        {"a new home priced with a half cent", {{"consideration", 1048631.035}, {"new_home", true}}, nullptr,
         {{kUpTo1m, 923904, 9239.04}}, 9239, 9239, {"disclaimer"}, std::nullopt, {},
         "Consideration excluding VAT at 13.5% (new home)"},
        {"a gift of a new home is charged on its market value",
         {{"consideration", 450000}, {"new_home", true}, {"is_gift", true}, {"market_value", 400000}}, nullptr,
         {{kUpTo1m, 400000, 4000}}, 4000, 4000, {"disclaimer"}, std::nullopt, {}, "Market value (gift)"},
        // A qualifying new apartment supplied from 8 October 2025 to the end of
        // 2030 carries VAT at 9 %; a house, or an apartment outside the
        // period, the new home rate.
        {"a new house at 485,000 including VAT", {{"consideration", 485000}, {"new_home", true}}, "2026-06-01",
         {{kUpTo1m, 427312, 4273.12}}, 4273, 4273, {"disclaimer"}, "2026-07-15", {},
         "Consideration excluding VAT at 13.5% (new home)"},
        {"a new apartment at 485,000 including VAT", {{"consideration", 485000}, {"new_home", true},
                                                      {"qualifying_apartment", true}},
         "2026-06-01", {{kUpTo1m, 444954, 4449.54}}, 4449, 4449, {"disclaimer"}, "2026-07-15", {},
         "Consideration excluding VAT at 9% (new apartment)"},
        {"a new apartment in an apartment block", {{"property_class", "apartments"}, {"consideration", 485000},
                                                   {"new_home", true}, {"qualifying_apartment", true}},
         "2025-10-08", {{kUpTo1m, 444954, 4449.54}}, 4449, 4449, {"disclaimer"}, "2025-11-21", {},
         "Consideration excluding VAT at 9% (new apartment)"},
        {"a new apartment supplied before the reduced rate", {{"consideration", 485000}, {"new_home", true},
                                                              {"qualifying_apartment", true}},
         "2025-10-07", {{kUpTo1m, 427312, 4273.12}}, 4273, 4273, {"disclaimer", "qualifying_apartment_vat_period"},
         "2025-11-20", {}, "Consideration excluding VAT at 13.5% (new apartment)"},
        {"a new apartment supplied after the reduced rate", {{"consideration", 485000}, {"new_home", true},
                                                             {"qualifying_apartment", true}},
         "2031-01-01", {{kUpTo1m, 427312, 4273.12}}, 4273, 4273, {"disclaimer", "qualifying_apartment_vat_period"},
         "2031-02-14", {}, "Consideration excluding VAT at 13.5% (new apartment)"},
        {"an apartment that is not a new home pays on its price", {{"consideration", 485000},
                                                                   {"qualifying_apartment", true}},
         "2026-06-01", {{kUpTo1m, 485000, 4850}}, 4850, 4850, {"disclaimer"}, "2026-07-15"},
        {"farmland is never a new home", {{"property_class", "agricultural_land"}, {"consideration", 400000},
                                          {"new_home", true}},
         nullptr, {{kFlat, 400000, 30000}}, 30000, 30000, {"disclaimer"}},
        // Consanguinity relief is for land: a dwelling keeps the residential
        // rates, and every transferor must be under 67 on the transfer date.
        {"spouses, then consanguinity raises it back", {{"property_class", "agricultural_land"},
                                                        {"consideration", 500000},
                                                        {"reliefs", {"spouse_transfer", "consanguinity"}},
                                                        {"relief_answers", land_answers(60)}},
         nullptr, {{kFlat, 500000, 37500}}, 37500, 5000, {"disclaimer"}, std::nullopt,
         {{"spouse_transfer", 37500}, {"consanguinity", 0}}},
        {"consanguinity on farmland, transferor aged 66", {{"property_class", "agricultural_land"},
                                                           {"consideration", 400000},
                                                           {"reliefs", {"consanguinity"}},
                                                           {"relief_answers", land_answers(66)}},
         nullptr, {{kFlat, 400000, 30000}}, 30000, 4000, {"disclaimer"}, std::nullopt, {{"consanguinity", 26000}}},
        {"consanguinity with a transferor aged 67", {{"property_class", "agricultural_land"},
                                                     {"consideration", 400000},
                                                     {"reliefs", {"consanguinity"}},
                                                     {"relief_answers", land_answers(67)}},
         nullptr, {{kFlat, 400000, 30000}}, 30000, 30000, {"disclaimer", "consanguinity_transferor_age"}},
        {"consanguinity without the transferor's age", {{"property_class", "agricultural_land"},
                                                        {"consideration", 400000},
                                                        {"reliefs", {"consanguinity"}},
                                                        {"relief_answers", both_answers}},
         nullptr, {{kFlat, 400000, 30000}}, 30000, 30000, {"disclaimer", "relief_incomplete_consanguinity"}},
        {"consanguinity on a dwelling: residential rates and the reason",
         {{"consideration", 500000}, {"reliefs", {"consanguinity"}}, {"relief_answers", land_answers(50)}}, nullptr,
         {{kUpTo1m, 500000, 5000}}, 5000, 5000, {"disclaimer", "consanguinity_not_land"}},
        {"consanguinity on a mixed property: the land part at 1 %",
         {{"property_class", "mixed"}, {"consideration", 1000000}, {"residential_portion_pct", 50},
          {"reliefs", {"consanguinity"}}, {"relief_answers", land_answers(60)}},
         nullptr, {{kUpTo1m, 500000, 5000}, {kPortion, 500000, 37500}}, 42500, 10000, {"disclaimer"}, std::nullopt,
         {{"consanguinity", 32500}}},
        {"partition needs no answers and notes nothing", {{"consideration", 400000}, {"reliefs", {"partition"}}},
         nullptr, {{kUpTo1m, 400000, 4000}}, 4000, 0, {"disclaimer"}, std::nullopt, {{"partition", 4000}}},
        // Partition is charged on the equality money, at conveyance-on-sale rates.
        {"partition of a home with equality money", {{"consideration", 400000}, {"reliefs", {"partition"}},
                                                     {"relief_answers", {{"equality_money", 100000}}}},
         nullptr, {{kUpTo1m, 400000, 4000}}, 4000, 1000, {"disclaimer"}, std::nullopt, {{"partition", 3000}}},
        {"partition of commercial land with equality money",
         {{"property_class", "non_residential"}, {"consideration", 2000000}, {"reliefs", {"partition"}},
          {"relief_answers", {{"equality_money", 300000}}}},
         nullptr, {{kFlat, 2000000, 150000}}, 150000, 22500, {"disclaimer"}, std::nullopt, {{"partition", 127500}}},
        {"spouses exempt", {{"consideration", 400000}, {"reliefs", {"spouse_transfer"}},
                            {"relief_answers", {{"spouse_or_civil_partner", true}}}},
         nullptr, {{kUpTo1m, 400000, 4000}}, 4000, 0, {"disclaimer"}, std::nullopt, {{"spouse_transfer", 4000}}},
        // Farm consolidation: 1 % of what the land bought exceeds the land
        // sold, for a deed executed by 31 December 2029; a later deed pays the
        // standard rate and is told why, never both.
        {"farm consolidation on the net difference", {{"property_class", "agricultural_land"},
                                                      {"consideration", 500000},
                                                      {"reliefs", {"farm_consolidation"}},
                                                      {"relief_answers", {{"teagasc_certificate", true},
                                                                          {"sale_price", 300000}}}},
         "2025-12-31", {{kFlat, 500000, 37500}}, 37500, 2000, {"disclaimer"}, "2026-02-13",
         {{"farm_consolidation", 35500}}},
        {"farm consolidation for a deed of June 2026", {{"property_class", "agricultural_land"},
                                                        {"consideration", 500000},
                                                        {"reliefs", {"farm_consolidation"}},
                                                        {"relief_answers", {{"teagasc_certificate", true},
                                                                            {"sale_price", 300000}}}},
         "2026-06-01", {{kFlat, 500000, 37500}}, 37500, 2000, {"disclaimer"}, "2026-07-15",
         {{"farm_consolidation", 35500}}},
        {"farm consolidation on its last day", {{"property_class", "agricultural_land"},
                                                {"consideration", 500000},
                                                {"reliefs", {"farm_consolidation"}},
                                                {"relief_answers", {{"teagasc_certificate", true},
                                                                    {"sale_price", 300000}}}},
         "2029-12-31", {{kFlat, 500000, 37500}}, 37500, 2000, {"disclaimer"}, "2030-02-13",
         {{"farm_consolidation", 35500}}},
        {"farm consolidation for a deed of March 2030", {{"property_class", "agricultural_land"},
                                                         {"consideration", 500000},
                                                         {"reliefs", {"farm_consolidation"}},
                                                         {"relief_answers", {{"teagasc_certificate", true},
                                                                             {"sale_price", 300000}}}},
         "2030-03-01", {{kFlat, 500000, 37500}}, 37500, 37500, {"disclaimer", "farm_consolidation_expired"},
         "2030-04-14"},
        // Young trained farmer relief covers deeds executed by 31 December 2029.
        {"young trained farmer for a deed of June 2026", {{"property_class", "agricultural_land"},
                                                          {"consideration", 500000},
                                                          {"reliefs", {"young_trained_farmer"}},
                                                          {"relief_answers", {{"under_35", true},
                                                                              {"has_agricultural_qualification", true},
                                                                              {"submitted_teagasc_plan", true},
                                                                              {"farms_half_working_time_five_years", true},
                                                                              {"keeps_land_five_years", true}}}},
         "2026-06-01", {{kFlat, 500000, 37500}}, 37500, 0, {"disclaimer", "ytf_state_aid"}, "2026-07-15",
         {{"young_trained_farmer", 37500}}},
        {"young trained farmer for a deed of March 2030", {{"property_class", "agricultural_land"},
                                                           {"consideration", 500000},
                                                           {"reliefs", {"young_trained_farmer"}},
                                                           {"relief_answers", {{"under_35", true},
                                                                               {"has_agricultural_qualification", true},
                                                                               {"submitted_teagasc_plan", true}}}},
         "2030-03-01", {{kFlat, 500000, 37500}}, 37500, 37500, {"disclaimer", "young_trained_farmer_expired"},
         "2030-04-14"},
        // Consanguinity relief covers deeds executed by 31 December 2028.
        {"consanguinity for a deed of March 2028", {{"property_class", "agricultural_land"},
                                                    {"consideration", 500000},
                                                    {"reliefs", {"consanguinity"}},
                                                    {"relief_answers", land_answers(60)}},
         "2028-03-01", {{kFlat, 500000, 37500}}, 37500, 5000, {"disclaimer"}, "2028-04-14",
         {{"consanguinity", 32500}}},
        {"consanguinity on its last day", {{"property_class", "agricultural_land"},
                                           {"consideration", 500000},
                                           {"reliefs", {"consanguinity"}},
                                           {"relief_answers", land_answers(60)}},
         "2028-12-31", {{kFlat, 500000, 37500}}, 37500, 5000, {"disclaimer"}, "2029-02-13",
         {{"consanguinity", 32500}}},
        {"consanguinity for a deed of March 2029", {{"property_class", "agricultural_land"},
                                                    {"consideration", 500000},
                                                    {"reliefs", {"consanguinity"}},
                                                    {"relief_answers", land_answers(60)}},
         "2029-03-01", {{kFlat, 500000, 37500}}, 37500, 37500, {"disclaimer", "consanguinity_expired"},
         "2029-04-14"},
        {"an exemption listed twice saves once", {{"consideration", 400000}, {"reliefs", {"charitable", "charitable"}},
                                                  {"relief_answers", {{"charitable_body", true}}}},
         nullptr, {{kUpTo1m, 400000, 4000}}, 4000, 0, {"disclaimer"}, std::nullopt,
         {{"charitable", 4000}, {"charitable", 0}}},
        {"a five-year farm lease is no relief", farm_lease({{"lease_years", 5}, {"lease_annual_rent", 40000}}),
         nullptr, {{kRent, 40000, 400}}, 400, 400,
         {"disclaimer", "farmland_lease_term", "farmland_lease_de_minimis_limit"}, std::nullopt, {}, kLeaseBasis},
        {"a 35-year farm lease to a qualified farmer pays nothing",
         farm_lease({{"lease_years", 35}, {"lease_annual_rent", 40000}}), nullptr, {{kRent, 40000, 400}}, 400, 0,
         {"disclaimer", "farmland_lease_de_minimis_limit"}, std::nullopt, {{"farmland_lease", 400}}, kLeaseBasis},
        {"young farmer with an answer missing", {{"consideration", 400000}, {"reliefs", {"young_trained_farmer"}},
                                                 {"relief_answers", {{"under_35", true}}}},
         nullptr, {{kUpTo1m, 400000, 4000}}, 4000, 4000,
         {"disclaimer", "relief_incomplete_young_trained_farmer", "ytf_state_aid"}},
        // Stamp duty has no relief for a first-time buyer of a vacant home:
        // whatever the answers, the standard duty stands and the note says so.
        {"first-time buyer without the deed", {{"consideration", 400000}, {"reliefs", {"first_time_buyer_vacant"}},
                                               {"relief_answers", {{"is_first_time_buyer", true},
                                                                   {"property_vacant_12_months", true},
                                                                   {"will_renovate_and_occupy", true},
                                                                   {"deed_of_assurance", false}}}},
         nullptr, {{kUpTo1m, 400000, 4000}}, 4000, 4000, {"disclaimer", "vacant_home_no_relief"}},
        {"first-time buyer renovating a vacant home", {{"consideration", 400000}, {"reliefs", {"first_time_buyer_vacant"}},
                                                       {"relief_answers", {{"is_first_time_buyer", true},
                                                                           {"property_vacant_12_months", true},
                                                                           {"will_renovate_and_occupy", true},
                                                                           {"deed_of_assurance", true}}}},
         nullptr, {{kUpTo1m, 400000, 4000}}, 4000, 4000, {"disclaimer", "vacant_home_no_relief"}},
        {"vacant-home relief for someone not a first-time buyer", {{"consideration", 400000},
                                                                   {"reliefs", {"first_time_buyer_vacant"}},
                                                                   {"relief_answers", {{"is_first_time_buyer", false}}}},
         nullptr, {{kUpTo1m, 400000, 4000}}, 4000, 4000, {"disclaimer", "vacant_home_no_relief"}},
        // Young trained farmer relief (s. 81AA) is State aid: it takes off no
        // more than the ceiling on the deed's date (EUR 100,000 from 1 January
        // 2024, EUR 70,000 before) less the young farmer aid already had, and
        // the rest of the duty is charged. Farmland at 7.5 %:
        // EUR 1m: 75,000 of duty, within 100,000 -> 0.
        {"young trained farmer at 1m, within the ceiling", young_farmer(1000000, 0),
         "2026-06-01", {{kFlat, 1e6, 75000}}, 75000, 0, {"disclaimer", "ytf_state_aid"}, "2026-07-15",
         {{"young_trained_farmer", 75000}}, "Consideration",
         {"Young trained farmer relief (s. 81AA) \xE2\x80\x94 exempt, within the \xE2\x82\xAC" "100000.00 State aid "
          "limit"}},
        // EUR 2m on the first day of the 100,000 ceiling: 150,000 - 100,000 = 50,000.
        {"young trained farmer at 2m, capped at 100,000", young_farmer(2000000, 0),
         "2024-01-01", {{kFlat, 2e6, 150000}}, 150000, 50000, {"disclaimer", "ytf_state_aid"}, "2024-02-14",
         {{"young_trained_farmer", 100000}}, "Consideration",
         {"Young trained farmer relief (s. 81AA) \xE2\x80\x94 limited to the \xE2\x82\xAC" "100000.00 State aid "
          "limit; the rest of the duty is charged"}},
        // Listed twice, the relief is processed twice, but the limit is the
        // farmer's for life: the second pass finds it used up by the first.
        {"young trained farmer listed twice takes the limit off once",
         [&] {
             json in = young_farmer(2000000, 0);
             // Replaces the one-element list of the helper. The first pass takes 100,000 off
             // 150,000; the second finds no aid left and adds an entry of 0, so the total is
             // 50,000. Were the limit counted afresh in each pass, the second would take off the
             // remaining 50,000 and leave 0.
             in["reliefs"] = {"young_trained_farmer", "young_trained_farmer"};
             return in;
         }(),
         "2024-01-01", {{kFlat, 2e6, 150000}}, 150000, 50000, {"disclaimer", "ytf_state_aid", "ytf_state_aid"},
         "2024-02-14", {{"young_trained_farmer", 100000}, {"young_trained_farmer", 0}}},
        // EUR 4m: 300,000 - 100,000 = 200,000, a large duty.
        {"young trained farmer at 4m, capped at 100,000", young_farmer(4000000, 0),
         "2026-06-01", {{kFlat, 4e6, 300000}}, 300000, 200000, {"disclaimer", "high_duty_amount", "ytf_state_aid"},
         "2026-07-15", {{"young_trained_farmer", 100000}}},
        // EUR 2m after 30,000 of earlier aid: 70,000 left, 150,000 - 70,000 = 80,000.
        {"young trained farmer at 2m after 30,000 of aid", young_farmer(2000000, 30000),
         "2026-06-01", {{kFlat, 2e6, 150000}}, 150000, 80000, {"disclaimer", "ytf_state_aid"}, "2026-07-15",
         {{"young_trained_farmer", 70000}}, "Consideration",
         {"Young trained farmer relief (s. 81AA) \xE2\x80\x94 limited to \xE2\x82\xAC" "70000.00, the aid left of "
          "the \xE2\x82\xAC" "100000.00 State aid limit after \xE2\x82\xAC" "30000.00 already received; the rest of "
          "the duty is charged"}},
        // Aid of 10,000.005, held as 10,000.00499…, is a half cent: 10,000.01 had, 89,999.99 left; the
        // 60,000.01 charged is 60,000 in whole euros.
        {"young trained farmer after aid with a half cent", young_farmer(2000000, 10000.005),
         "2026-06-01", {{kFlat, 2e6, 150000}}, 150000, 60000, {"disclaimer", "ytf_state_aid"}, "2026-07-15",
         {{"young_trained_farmer", 90000}}, "Consideration",
         {"Young trained farmer relief (s. 81AA) \xE2\x80\x94 limited to \xE2\x82\xAC" "89999.99, the aid left of "
          "the \xE2\x82\xAC" "100000.00 State aid limit after \xE2\x82\xAC" "10000.01 already received; the rest of "
          "the duty is charged"}},
        // A deed of 31 December 2023 had the 70,000 ceiling: 150,000 - 70,000 = 80,000.
        {"young trained farmer at 2m under the 70,000 ceiling", young_farmer(2000000, 0),
         "2023-12-31", {{kFlat, 2e6, 150000}}, 150000, 80000, {"disclaimer", "ytf_state_aid"}, "2024-02-13",
         {{"young_trained_farmer", 70000}}},
        // Aid of 120,000 already had leaves none: the 75,000 is charged in full.
        {"young trained farmer with the ceiling used up", young_farmer(1000000, 120000),
         "2026-06-01", {{kFlat, 1e6, 75000}}, 75000, 75000, {"disclaimer", "ytf_state_aid"}, "2026-07-15",
         {{"young_trained_farmer", 0}}, "Consideration",
         {"Young trained farmer relief (s. 81AA) \xE2\x80\x94 none left: the \xE2\x82\xAC" "100000.00 State aid "
          "limit is used up by the aid already received, so the duty is charged in full"}},
        // The 2 % above EUR 1m in place of the 6 % band is for three or more
        // apartments in the same block. Two at EUR 3m pay the residential
        // scale: 10,000 + 10,000 + 6 % of 1.5m (90,000) = 110,000.
        {"two apartments in a block pay the residential rates", {{"property_class", "apartments"},
                                                                  {"consideration", 3000000},
                                                                  {"apartment_count", 2}},
         nullptr, {{kUpTo1m, 1e6, 10000}, {kSecond, 500000, 10000}, {kOver15, 1500000, 90000}}, 110000, 110000,
         {"disclaimer", "high_value_residential", "apartment_block_below_three", "high_duty_amount"}},
        // Three at EUR 3m: 10,000 + 2 % of 2m (40,000) = 50,000.
        {"three apartments in a block pay 2% above 1m", {{"property_class", "apartments"},
                                                          {"consideration", 3000000},
                                                          {"apartment_count", 3}},
         nullptr, {{kUpTo1m, 1e6, 10000}, {kApartment, 2e6, 40000}}, 50000, 50000, {"disclaimer"}},
        // Ten apartments of one block entered as a residential purchase of ten
        // dwellings at EUR 5m: never the 15 % rate (750,000), the block rate:
        // 10,000 + 2 % of 4m (80,000) = 90,000.
        {"ten apartments entered as residential: no 15%", {{"consideration", 5000000},
                                                           {"dwellings_12_month_total", 10},
                                                           {"apartment_count", 10}},
         nullptr, {{kUpTo1m, 1e6, 10000}, {kApartment, 4e6, 80000}}, 90000, 90000, {"disclaimer"}},
        // Ten new qualifying apartments, no block count: not the 15 % either.
        // 5,000,000 less VAT at 9 % is 4,587,155 (whole euros); on the
        // residential scale 10,000 + 10,000 + 6 % of 3,087,155 (185,229.30)
        // = 205,229.30, charged as 205,229.
        {"ten new apartments without a block count: no 15%", {{"consideration", 5000000},
                                                              {"dwellings_12_month_total", 10},
                                                              {"new_home", true},
                                                              {"qualifying_apartment", true}},
         "2026-06-01", {{kUpTo1m, 1e6, 10000}, {kSecond, 500000, 10000}, {kOver15, 3087155, 185229.3}}, 205229,
         205229, {"disclaimer", "high_value_residential", "high_duty_amount"}, "2026-07-15", {},
         "Consideration excluding VAT at 9% (new apartment)"},
        // Duty is rounded down to the euro from the exact amount: 1 % of
        // 999,999.99 is 9,999.9999 -> 9,999 (not 10,000.00 -> 10,000); 7.5 %
        // of 13,333.33 is 999.99975 -> 999 (not 1,000.00 -> 1,000).
        {"999,999.99 residential", {{"consideration", 999999.99}}, nullptr, {{kUpTo1m, 999999.99, 9999.9999}}, 9999,
         9999, {"disclaimer"}},
        {"13,333.33 non-residential", {{"property_class", "non_residential"}, {"consideration", 13333.33}}, nullptr,
         {{kFlat, 13333.33, 999.99975}}, 999, 999, {"disclaimer"}},
        // A lease of farmland under s. 81D pays no duty on its rent of 25,000
        // (1%, 250); the lessee farms half their working time, which serves in
        // place of the qualification.
        {"a farmland lease to a half-time farmer pays nothing",
         farm_lease({{"has_agricultural_qualification", nullptr},
                     {"lessee_farms_half_working_time", true},
                     {"lease_annual_rent", 25000}}),
         nullptr, {{kRent, 25000, 250}}, 250, 0, {"disclaimer", "farmland_lease_de_minimis_limit"}, std::nullopt,
         {{"farmland_lease", 250}}, kLeaseBasis},
        {"a farmland lease without either condition is no relief",
         farm_lease({{"has_agricultural_qualification", nullptr},
                     {"lessee_farms_half_working_time", false},
                     {"lease_annual_rent", 25000}}),
         nullptr, {{kRent, 25000, 250}}, 250, 250,
         {"disclaimer", "relief_incomplete_farmland_lease", "farmland_lease_de_minimis_limit"}, std::nullopt, {},
         kLeaseBasis},
        {"execution date across a month end", {{"consideration", 100000}}, "2026-03-01", {{kUpTo1m, 100000, 1000}},
         1000, 1000, {"disclaimer"}, "2026-04-14"},
        {"execution at the end of March", {{"consideration", 100000}}, "2026-03-31", {{kUpTo1m, 100000, 1000}}, 1000,
         1000, {"disclaimer"}, "2026-05-14"},
        {"an execution date with slashes", {{"consideration", 100000}}, "01/03/2026", {{kUpTo1m, 100000, 1000}}, 1000,
         1000, {"disclaimer"}},
        {"an empty execution date", {{"consideration", 100000}}, "", {{kUpTo1m, 100000, 1000}}, 1000, 1000,
         {"disclaimer"}},
        // A year of more than four digits is no date (it would wrap round to
        // another), and a due date past the year 9999 cannot be written.
        {"a five-digit year", {{"consideration", 100000}}, "12026-03-01", {{kUpTo1m, 100000, 1000}}, 1000, 1000,
         {"disclaimer"}},
        {"a year too long to hold", {{"consideration", 100000}}, "99999-01-01", {{kUpTo1m, 100000, 1000}}, 1000, 1000,
         {"disclaimer"}},
        {"a due date past the last year", {{"consideration", 100000}}, "9999-12-31", {{kUpTo1m, 100000, 1000}}, 1000,
         1000, {"disclaimer"}},
    };
}

// The message and plain-language text of each warning whose words are fixed.
const std::map<std::string, std::pair<std::string, std::string>> kWarningTexts = {
    {"disclaimer",
     {"Indicative calculation only \xE2\x80\x94 not legal or tax advice.",
      "These figures are a working estimate only. Your solicitor must verify all amounts with Revenue before filing "
      "a return or making payment."}},
    {"high_value_residential",
     {"Consideration exceeds \xE2\x82\xAC" "1.5m \xE2\x80\x94 6% rate applies to excess.",
      "This is a high-value residential purchase. The top stamp duty rate of 6% applies to the portion over "
      "\xE2\x82\xAC" "1.5 million."}},
    {"bulk_purchase_15",
     {"10+ dwellings in 12 months \xE2\x80\x94 15% rate (Section 31E).",
      "Based on the number you entered, the higher 15% stamp duty rate may apply. Please confirm with your client how "
      "many homes they have bought in the last 12 months, including this one."}},
    {"mixed_use_split",
     {"Mixed-use property \xE2\x80\x94 residential/non-residential split required.",
      "For mixed-use property, you need to agree how much of the price relates to the home part and how much to the "
      "commercial part."}},
    {"gift_no_market_value",
     {"Gift transfer without market value.",
      "When property is transferred as a gift, stamp duty is based on market value. Please enter the market value."}},
    {"apartment_block_below_three",
     {"Fewer than 3 apartments in the same block \xE2\x80\x94 residential rates apply.",
      "The 2% rate on the price above \xE2\x82\xAC" "1,000,000 is for 3 or more apartments bought in the same "
      "apartment block. For 2, the residential rates apply, including 6% on the price above \xE2\x82\xAC"
      "1,500,000."}},
    {"consanguinity_not_land",
     {"Consanguinity relief applies to land, not to a dwelling \xE2\x80\x94 residential rates apply.",
      "Consanguinity relief is for transfers of land, such as farmland, between related persons. This instrument is "
      "residential, so the residential rates apply."}},
    {"consanguinity_transferor_age",
     {"Consanguinity relief not available \xE2\x80\x94 a transferor is 67 or over.",
      "The consanguinity rate applies only when every transferor is under 67 on the date of the transfer, so the "
      "standard rates apply."}},
    {"relief_incomplete_consanguinity",
     {"Consanguinity relief selected but eligibility questions are incomplete.",
      "You selected Consanguinity relief but have not confirmed all eligibility requirements. Please complete the "
      "relief checklist or remove this relief."}},
    {"farm_consolidation_expired",
     {"Farm consolidation relief scheme expired 31 December 2029.",
      "This relief applies only to a deed executed on or before 31 December 2029; this deed is dated 1 March 2030, "
      "so the relief is not applied and the standard rates apply. Check the execution date."}},
    {"young_trained_farmer_expired",
     {"Young trained farmer relief ended 31 December 2029.",
      "Young trained farmer relief applies only to a deed executed on or before 31 December 2029; this deed is dated "
      "1 March 2030, so the relief is not applied and the standard rates apply. Check the execution date."}},
    {"consanguinity_expired",
     {"Consanguinity relief ended 31 December 2028.",
      "Consanguinity relief applies only to a deed executed on or before 31 December 2028; this deed is dated "
      "1 March 2029, so the relief is not applied and the standard rates apply. Check the execution date."}},
    {"young_trained_farmer_conditions",
     {"Young trained farmer relief (s. 81AA) not available \xE2\x80\x94 the five-year farming conditions are not met.",
      "The relief requires the young trained farmer to spend not less than 50% of their normal working time farming "
      "the land, and to keep it, for five years from the deed. The answers say the farmer will not spend not less "
      "than 50% of their normal working time farming the land for five years, so the relief is not applied and the "
      "standard rates apply."}},
    {"lease_premium_charged",
     {"The consideration is charged as the lease's premium.",
      "A premium paid for a lease is charged at the rates of a conveyance on sale of the same property, beside the "
      "duty on the average annual rent (1% for a term of up to 35 years). The consideration entered (\xE2\x82\xAC"
      "50000.00) is taken as the premium."}},
    {"vacant_home_no_relief",
     {"No stamp duty relief for a vacant home \xE2\x80\x94 the standard duty stands.",
      "The Vacant Property Refurbishment Grant is a local authority grant (up to \xE2\x82\xAC" "50000.00, or "
      "\xE2\x82\xAC" "70000.00 for a derelict home) and does not change stamp duty. Stamp duty has no relief for a "
      "first-time buyer of a vacant home: the first-time purchaser relief does not apply to a deed executed on or "
      "after 8 December 2010, so the standard rates apply."}},

};

using StampDutyEngine = StampDutyFixture;

// Runs each row through the command and compares the result member by member: bands, duty before
// and after reliefs, rate, warnings, deadlines and adjustments, then the contract screen's figure
// where the row allows it. The members are checked against each other as well as against the row,
// so a result that contradicts itself fails.
TEST_F(StampDutyEngine, TheRulesWorkedCasesThroughSdCalculate) {
    for (const auto& c : engine_cases()) {
        // The trace holds for one turn of the loop and puts the row's name on each failure inside
        // it. Without it a failing figure could not be matched to its row, as the same few lines
        // run for all of them.
        SCOPED_TRACE(c.name);
        // The row's changes are laid over the default input, so a value that a row does not
        // mention comes from there. A change to the default can therefore move the results of many
        // rows at once.
        json r = ok("sd_calculate", {{"input", input_with(c.input)}, {"executionDate", c.execution_date}});
        // Asserted, not just expected, because the loop below indexes the result's bands by the
        // row's count. The price of that is that a failure leaves the whole test function, so the
        // rows after it do not run; the dump shows which bands came instead.
        ASSERT_EQ(r["bands"].size(), c.bands.size()) << r["bands"].dump();
        // Adds up what the result itself reports, not what the row expects, so that the later
        // comparison with the taxable base tests the engine's own figures against each other.
        double sum_taxable = 0;
        for (std::size_t i = 0; i < c.bands.size(); ++i) {
            EXPECT_EQ(r["bands"][i]["label"], c.bands[i].label);
            // The tolerance takes up the error of binary fractions and is still far below a cent:
            // an amount such as 13,333.33 has no exact double, while 999.99975 must not pass for
            // 1,000.
            EXPECT_NEAR(r["bands"][i]["taxable_amount"].get<double>(), c.bands[i].taxable, 1e-6);
            EXPECT_NEAR(r["bands"][i]["duty_amount"].get<double>(), c.bands[i].duty, 1e-6);
            sum_taxable += r["bands"][i]["taxable_amount"].get<double>();
        }
        // This figure is already in whole euros, so it can be lower than the sum of the bands
        // above: 9,999.9999 in the one band gives 9,999 here. Comparing it with that sum would
        // fail such rows.
        EXPECT_NEAR(r["standard_duty"].get<double>(), c.standard, 1e-6);
        EXPECT_NEAR(r["total_duty"].get<double>(), c.total, 1e-6);
        // What the duty was charged on, which need not be the price: the market value of a gift,
        // the rent or premium of a lease, or the price of a new home less VAT. It is read from the
        // result because a row does not hold it separately.
        const double base = r["taxable_base"];
        // On a positive base the bands must cover it exactly, with no gap and no overlap. A base
        // of nothing has no bands, as for a price of -5 that is charged as 0, and there is then
        // nothing to add up.
        if (base > 0) {
            EXPECT_NEAR(sum_taxable, base, 1e-6);
        }
        // The rate after reliefs, in per cent of the base: a total of 50,000 on 2,000,000 is 2.5,
        // and a full exemption gives 0. The condition keeps a base of 0 from being divided by, and
        // requires the engine to report 0 there. The tolerance is tighter than for amounts because
        // the value is so much smaller.
        EXPECT_NEAR(r["effective_rate_pct"].get<double>(), base > 0 ? c.total / base * 100 : 0.0, 1e-9);
        std::vector<std::string> codes;
        // Gathered into a list of their own so that one comparison covers number, order and
        // content, and a failure prints both lists side by side.
        for (auto& w : r["warnings"]) codes.push_back(w["code"]);
        EXPECT_EQ(codes, c.codes);
        // The disclaimer stands first in each row's expected codes, and this checks that it comes
        // as information, not as something to act on.
        EXPECT_EQ(r["warnings"][0]["severity"], "info");
        // The version of the rules is written into each result. The rate table test expects the
        // same string, so a new version has to be entered in both places.
        EXPECT_EQ(r["rules_version"], "2026.7");
        // A row that leaves the basis out still has it checked, against the default
        // "Consideration", so a sale described as something else does not slip through.
        EXPECT_EQ(r["base_description"], c.basis);
        // A code that the map does not hold is passed over without a word. That is the case for
        // warnings whose text depends on the input, such as the count of dwellings or the amount
        // of a large duty; their texts are checked in tests of their own.
        for (auto& w : r["warnings"])
            if (auto it = kWarningTexts.find(w["code"]); it != kWarningTexts.end()) {
                // Some of the fixed texts carry figures of the rows that raise them. The expiry
                // texts name one particular deed date, and the premium text says 50,000.00, so a
                // new row that raises such a code with other figures fails here until its text is
                // treated separately.
                EXPECT_EQ(w["message"], it->second.first) << w["code"];
                EXPECT_EQ(w["plain_language"], it->second.second) << w["code"];
            }
        if (c.filing_deadline) {
            // The deadline is 44 days after the deed: from 1 March 2026 there are 30 days to the
            // end of the month, and 14 more lead to 14 April. Counting it as a month and a half
            // would give other days.
            EXPECT_EQ(r["filing_deadline"], *c.filing_deadline);
        } else {
            EXPECT_NULL_MEMBER(r, "filing_deadline");
        }
        // The two deadlines are one and the same date. For an undated deed both are null, which
        // compares equal, so this needs no branch.
        EXPECT_EQ(r["payment_deadline"], r["filing_deadline"]);
        // Asserted for the same reason as the bands: the loop reads the result by the row's
        // indexes. It also catches a refused relief that still left an entry, as such a row
        // expects none.
        ASSERT_EQ(r["relief_adjustments"].size(), c.adjustments.size());
        for (std::size_t i = 0; i < c.adjustments.size(); ++i) {
            EXPECT_EQ(r["relief_adjustments"][i]["relief_id"], c.adjustments[i].first);
            // The saving is the drop in whole euros, not the exact aid: after 10,000.01 of earlier
            // aid 89,999.99 is left, the 60,000.01 due becomes 60,000, and the entry reads 90,000.
            EXPECT_NEAR(r["relief_adjustments"][i]["amount_saved"].get<double>(), c.adjustments[i].second, 1e-6);
            // Guards against reading past the end of the texts, since a row may give fewer texts
            // than adjustments, or none.
            if (i < c.descriptions.size()) {
                EXPECT_EQ(r["relief_adjustments"][i]["description"], c.descriptions[i]);
            }
        }
        // The cases the contract estimate can put (a price and a plain
        // property class) give it the same total.
        static const std::map<std::string, std::string> kContractTypes = {
            {"residential", "House"}, {"non_residential", "Commercial"}, {"agricultural_land", "Agricultural"}};
        // A row that does not name a class relies on the default input being residential, so the
        // same value is filled in here. If the default class changed, this fallback would have to
        // change with it.
        const std::string cls = c.input.value("property_class", std::string("residential"));
        // Mixed property and apartment blocks have no entry in the map, so their rows are not
        // compared. `at` further down would throw for such a class, which this condition prevents.
        bool plain = kContractTypes.count(cls) > 0;
        // One key beyond these two is enough to rule the row out, since the contract command
        // receives nothing but a price, a type and the first-time buyer flag and could not know of
        // it. The date is not looked at: the dated rows that pass are residential at 100,000,
        // which is 1,000 with or without the date.
        for (auto it = c.input.begin(); it != c.input.end(); ++it)
            plain = plain && (it.key() == "consideration" || it.key() == "property_class");
        if (plain) {
            // The price is read from the row's own input, so a plain row must give a
            // consideration; reading a missing key from a constant JSON object is not allowed. A
            // negative price is passed on as it is, and both commands must answer 0.
            EXPECT_NEAR(ok("cfs_calculate_stamp_duty", {{"price", c.input["consideration"]},
                                                        {"propertyType", kContractTypes.at(cls)},
                                                        {"isFirstTimeBuyer", false}})
                            .get<double>(),
                        c.total, 1e-6);
        }
    }
}

// The large-duty warning names the duty after reliefs to the nearest whole
// euro, an exact half to the even euro; a duty of exactly €100,000 is not
// large.
TEST(StampDutyWarnings, TheLargeDutyIsNamedToTheNearestWholeEuro) {
    using namespace std::chrono;
    // Fills the input in directly and calls the warnings on their own, because the rounding needs
    // duties with cents, and the totals that come out of the engine's cases are in whole euros.
    tb::stamp_duty::CalculationInput input;
    // Keeps the high-value warning for homes out of the list and leaves the duty passed in as the
    // one thing that varies.
    input.property_class = tb::stamp_duty::PropertyClass::non_residential;
    const struct {
        // The values sit on both sides of a half. 100,000.5 lies between two whole numbers and
        // goes to the even 100,000, and 100,001.5 goes to the even 100,002; rounding halves up
        // would give 100,001 for the first of them, which the table would catch.
        double duty;
        const char* written;  // none: no warning
    } cases[] = {
        {100000.0, nullptr}, {100000.4, "100000"}, {100000.5, "100000"}, {100001.5, "100002"},
        {123456.7, "123457"}, {2500000.49, "2500000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duty);
        // The duty under test is handed over as a number, so no price has to be found that yields
        // it. The limit is compared before rounding: 100,000.4 is over it and is warned of,
        // although the text then says 100000.
        const auto warnings = tb::stamp_duty::calculation_warnings(input, 0.0, c.duty, 2026y / June / 1d);
        // Starts empty for each duty, so a text found for an earlier one cannot stand in for a
        // warning that did not come.
        std::optional<std::string> message;
        for (const auto& w : warnings)
            if (w.code == "high_duty_amount") message = w.message;
        if (!c.written) {
            // The message is printed only when one was found, which is exactly when the
            // expectation fails. The streamed part is not evaluated otherwise, so the empty
            // optional is never read.
            EXPECT_FALSE(message) << *message;
        } else {
            // Compares the optional itself with the text. An empty one is unequal to any string,
            // so a missing warning is reported as an ordinary failure and there is no need to test
            // for it first.
            EXPECT_EQ(message,
                      std::string("Stamp duty exceeds \xE2\x82\xAC") + c.written + " \xE2\x80\x94 verify before filing.");
        }
    }
}

// The band builders on the rates of today's deeds: every band with its
// label, edges, rate, amount and duty, an edge amount giving no empty band
// beyond it, and the total the sum of the bands' duty.
TEST(StampDutyBandBuilders, EachBandCarriesItsEdgesRateAndDuty) {
    using namespace std::chrono;
    using tb::stamp_duty::BandList;
    using tb::stamp_duty::DutyBand;
    // The rates come from the same dated rules the engine asks, not from numbers repeated here.
    // The fixed date holds the expected figures steady; an earlier one would bring other rates,
    // such as 2% on the whole part above 1,000,000 for a home before the 6% band came in.
    const auto rates = tb::stamp_duty::conveyance_rates_on(2026y / June / 1d);
    // Both sets of rates are dereferenced by the helpers below, so the test stops here if either
    // is absent.
    ASSERT_TRUE(rates.residential && rates.non_residential);
    const auto scale = [&](double amount, bool block) {
        // The flag swaps what lies above 1,000,000. On 2,000,000 the plain scale gives 10,000 +
        // 10,000 + 6% of 500,000 (30,000), 50,000 in all; in a block it gives 10,000 + 2% of
        // 1,000,000 (20,000), 30,000 in all. Up to 1,000,000 the two agree.
        return tb::stamp_duty::residential_bands(amount, block, *rates.residential);
    };
    const auto flat = [&](std::string_view label, double amount) {
        // The label is the caller's, because the same rate serves a purchase that is commercial
        // throughout and the commercial part of a mixed one. It has no bearing on the amount.
        return tb::stamp_duty::flat_rate_band(label, amount, rates.non_residential->rate_pct);
    };
    // An empty value is how a band without an upper limit is written. It is compared as such with
    // the built band, so a very large number used as a limit would not pass.
    const std::optional<double> open;
    const struct {
        const char* name;
        // Built while the table is being set up, before the loop starts. A fault in a builder that
        // throws would therefore show without the name of a case.
        BandList built;
        std::vector<DutyBand> bands;
        // All of these come out in whole euros, so the table does not say whether a builder rounds
        // its total. Rounding is covered by the engine's cases, such as the one at 999,999.99.
        double total;
    } cases[] = {
        {"500,000", scale(500000, false), {{kUpTo1m, 0, 1e6, 1.0, 500000, 5000}}, 5000},
        {"1,200,000", scale(1200000, false),
         {{kUpTo1m, 0, 1e6, 1.0, 1e6, 10000}, {kSecond, 1e6, 1.5e6, 2.0, 200000, 4000}}, 14000},
        {"2,000,000", scale(2000000, false),
         {{kUpTo1m, 0, 1e6, 1.0, 1e6, 10000}, {kSecond, 1e6, 1.5e6, 2.0, 500000, 10000},
          {kOver15, 1.5e6, open, 6.0, 500000, 30000}},
         50000},
        {"2,000,000 in an apartment block", scale(2000000, true),
         {{kUpTo1m, 0, 1e6, 1.0, 1e6, 10000}, {kApartment, 1e6, open, 2.0, 1e6, 20000}}, 30000},
        {"1,200,000 in an apartment block", scale(1200000, true),
         {{kUpTo1m, 0, 1e6, 1.0, 1e6, 10000}, {kApartment, 1e6, open, 2.0, 200000, 4000}}, 14000},
        {"exactly 1,000,000", scale(1000000, false), {{kUpTo1m, 0, 1e6, 1.0, 1e6, 10000}}, 10000},
        {"exactly 1,000,000 in an apartment block", scale(1000000, true), {{kUpTo1m, 0, 1e6, 1.0, 1e6, 10000}}, 10000},
        {"exactly 1,500,000", scale(1500000, false),
         {{kUpTo1m, 0, 1e6, 1.0, 1e6, 10000}, {kSecond, 1e6, 1.5e6, 2.0, 500000, 10000}}, 20000},
        {"nothing", scale(0, false), {}, 0},
        {"below nothing", scale(-100, true), {}, 0},
        {"a commercial 400,000", flat(kFlat, 400000), {{kFlat, 0, open, 7.5, 400000, 30000}}, 30000},
        {"a portion under the caller's label", flat(kPortion, 200000), {{kPortion, 0, open, 7.5, 200000, 15000}}, 15000},
        {"a commercial nothing", flat(kFlat, 0), {}, 0},
        {"a commercial below nothing", flat(kFlat, -1), {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A band for nothing counts as a failure here: exactly 1,000,000 must give one band, not a
        // second with an amount of 0. The loop that follows also relies on the two lengths being
        // equal.
        ASSERT_EQ(c.built.bands.size(), c.bands.size());
        for (std::size_t i = 0; i < c.bands.size(); ++i) {
            const DutyBand& got = c.built.bands[i];
            const DutyBand& want = c.bands[i];
            EXPECT_EQ(got.label, want.label);
            // Edges and rate are compared exactly, because they are taken over from the rules and
            // not calculated. The two amounts below come out of arithmetic and get a small
            // tolerance.
            EXPECT_EQ(got.from, want.from);
            EXPECT_EQ(got.to, want.to);
            EXPECT_EQ(got.rate_pct, want.rate_pct);
            EXPECT_NEAR(got.taxable_amount, want.taxable_amount, 1e-9);
            EXPECT_NEAR(got.duty_amount, want.duty_amount, 1e-9);
        }
        // Checked apart from the bands, since the total is a value of its own in the built list
        // and could disagree with bands that are each right.
        EXPECT_NEAR(c.built.total, c.total, 1e-9);
    }
}

// Covers what the table of cases leaves out: severities, links, and the texts that change with the
// input, such as counts, amounts, terms and the ceiling on a given date.
TEST_F(StampDutyEngine, WarningTextsSeveritiesAndLinks) {
    // Runs one undated calculation and returns the first warning with the wanted code. If there is
    // none it records a failure with the list that came and returns a null value, on which the
    // lookups that follow give null, so the test reports mismatches and goes on to the next
    // warning.
    auto warning = [&](const json& changes, const std::string& code) {
        json r = ok("sd_calculate", {{"input", input_with(changes)}, {"executionDate", nullptr}});
        for (auto& w : r["warnings"])
            if (w["code"] == code) return w;
        ADD_FAILURE() << "no " << code << " in " << r["warnings"].dump();
        return json();
    };
    json w = warning({{"consideration", 100}}, "disclaimer");
    // Compared as a whole object, so a member added to or dropped from a warning fails here; the
    // later checks look at single members. The long text is in a raw string, where quotes need no
    // escaping.
    EXPECT_EQ(w, json::parse(R"({"severity":"info","code":"disclaimer",
        "message":"Indicative calculation only — not legal or tax advice.",
        "plain_language":"These figures are a working estimate only. Your solicitor must verify all amounts with Revenue before filing a return or making payment.",
        "revenue_ref":"https://www.revenue.ie/en/property/stamp-duty/property/stamp-duty-property/rates.aspx"})"));
    w = warning({{"consideration", 3166667}}, "high_duty_amount");
    EXPECT_EQ(w["severity"], "amber");
    // The amount in the text is the duty charged: 10,000 + 10,000 + 6% of 1,666,667 is 120,000.02,
    // which is 120,000 in whole euros. It is written without separators between the thousands.
    EXPECT_EQ(w["message"], "Stamp duty exceeds €120000 — verify before filing.");
    // A warning that rests on no particular rule has no link, and says so with null, not with an
    // empty string.
    EXPECT_NULL_MEMBER(w, "revenue_ref");
    w = warning({{"consideration", 2000000}}, "high_value_residential");
    EXPECT_EQ(w["message"], "Consideration exceeds €1.5m — 6% rate applies to excess.");
    w = warning({{"dwellings_12_month_total", 9}}, "bulk_purchase_approaching");
    // The count in the text is the one entered, so eight dwellings read "8". The warning is there
    // for a number close to the threshold; at ten it gives way to the red one, or to none at all
    // where the 15% rate does not apply.
    EXPECT_EQ(w["message"], "9 dwellings in 12 months — approaching 10-dwelling threshold.");
    w = warning({{"dwellings_12_month_total", 10}}, "bulk_purchase_15");
    EXPECT_EQ(w["severity"], "red");
    EXPECT_EQ(w["message"], "10+ dwellings in 12 months — 15% rate (Section 31E).");
    // Compares the end of the link, which names the document, and leaves the path before it free
    // to change.
    EXPECT_TRUE(w["revenue_ref"].get<std::string>().ends_with("section-31e-stamp-duty-on-certain-acquisitions-of-residential-property.pdf"));
    // No market value is given, and the default input has none either, which is what raises the
    // warning. An entered value of 0 would not: it is taken as the value, and the gift is charged
    // on nothing.
    w = warning({{"is_gift", true}}, "gift_no_market_value");
    EXPECT_EQ(w["severity"], "red");
    EXPECT_EQ(w["message"], "Gift transfer without market value.");
    // The relief is selected with none of its questions answered. Its code is part of the
    // warning's code and its title part of the texts, so the same wording serves the other
    // reliefs.
    w = warning({{"reliefs", {"charitable"}}}, "relief_incomplete_charitable");
    EXPECT_EQ(w["severity"], "amber");
    EXPECT_EQ(w["message"], "Charitable exemption selected but eligibility questions are incomplete.");
    EXPECT_EQ(w["plain_language"], "You selected Charitable exemption but have not confirmed all eligibility "
                                   "requirements. Please complete the relief checklist or remove this relief.");
    EXPECT_EQ(w["revenue_ref"], "https://www.revenue.ie/en/property/stamp-duty/exemptions-and-reliefs/index.aspx");

    // Worked through: 400,000 bought less 250,000 sold is 150,000, and 1% of that is 1,500, in
    // place of 7.5% on the whole price, 30,000. The deed's date lies within the period of the
    // relief, which is needed for it to apply at all.
    json r = ok("sd_calculate", {{"input", input_with({{"property_class", "agricultural_land"},
                                                        {"consideration", 400000},
                                                        {"reliefs", {"farm_consolidation"}},
                                                        {"relief_answers", {{"teagasc_certificate", true},
                                                                            {"sale_price", 250000}}}})},
                                 {"executionDate", "2025-11-01"}});
    // The text gives the net difference that was charged, with two decimals, and neither of the
    // two prices it comes from.
    EXPECT_EQ(r["relief_adjustments"][0]["description"],
              "Farm consolidation relief (s. 81C) — 1% on net difference (€150000.00)");
    EXPECT_NEAR(r["total_duty"].get<double>(), 1500, 1e-9);
    // Land sold for as much as the land bought leaves no net difference:
    // nothing is charged and the whole duty is saved.
    r = ok("sd_calculate", {{"input", input_with({{"property_class", "agricultural_land"},
                                                  {"consideration", 400000},
                                                  {"reliefs", {"farm_consolidation"}},
                                                  {"relief_answers", {{"teagasc_certificate", true},
                                                                      {"sale_price", 400000}}}})},
                            {"executionDate", "2026-06-01"}});
    EXPECT_EQ(r["relief_adjustments"][0]["description"],
              "Farm consolidation relief (s. 81C) — 1% on net difference (€0.00)");
    // The saving is compared with the result's own standard duty, so this holds for whatever rate
    // the land is charged at: all of it is saved when the difference is 0.
    EXPECT_NEAR(r["relief_adjustments"][0]["amount_saved"].get<double>(), r["standard_duty"].get<double>(), 1e-9);
    EXPECT_NEAR(r["total_duty"].get<double>(), 0, 1e-9);

    // The de minimis refusal says what was received and, when some room was
    // left, what the lease's duty would take it to.
    const auto lease = [](double received) {
        // A rent of 30,000 at 1% is 300 of duty, and that is the aid the relief would give. Term
        // and qualification are in order, so with these inputs the aid already received is what
        // decides.
        return input_with({{"property_class", "agricultural_land"},
                           {"reliefs", {"farmland_lease"}},
                           {"relief_answers", {{"lease_years", 10},
                                               {"has_agricultural_qualification", true},
                                               {"lease_annual_rent", 30000},
                                               {"de_minimis_aid_received", received}}}});
    };
    // The two amounts bring out the two wordings. At 50,000 the ceiling is already reached. At
    // 49,800.01 there is room for 199.99, less than the 300 needed, so the text gives the duty as
    // well.
    for (auto [received, why] :
         {std::pair{50000.0, "\xE2\x82\xAC" "50000.00 has already been received, so no room is left."},
          std::pair{49800.01, "\xE2\x82\xAC" "49800.01 has already been received and the duty on this lease's rent is "
                              "\xE2\x82\xAC" "300.00, which would take the aid past the ceiling."}}) {
        r = ok("sd_calculate", {{"input", lease(received)}, {"executionDate", "2026-06-01"}});
        // The first warning is the disclaimer, so the reason for the refusal is expected directly
        // after it and ahead of the general note on the ceiling.
        w = r["warnings"][1];
        EXPECT_EQ(w["code"], "farmland_lease_de_minimis");
        EXPECT_EQ(w["severity"], "amber");
        EXPECT_EQ(w["message"], "Relief for leases of farmland (s. 81D) not given \xE2\x80\x94 the \xE2\x82\xAC"
                                "50000.00 de minimis ceiling would be exceeded.");
        EXPECT_EQ(w["plain_language"],
                  std::string("The relief is de minimis State aid: the lessee's de minimis aid in this tax year and "
                              "the two before it may come to no more than \xE2\x82\xAC" "50000.00. ") +
                      why + " A relief that would pass the ceiling is not given even in part, so the lease bears its "
                            "duty.");
        // The relief is given whole or not at all. An entry for the 199.99 that would still have
        // fitted would fail here.
        EXPECT_TRUE(r["relief_adjustments"].empty());
    }

    // A lease whose term is outside 6 to 35 years is refused naming the term,
    // not as a question left unanswered.
    for (int years : {5, 36}) {
        // No aid was received, so the ceiling cannot be the cause of the refusal and the term is
        // the one thing out of order.
        json in = lease(0);
        // The two terms used, 5 and 36, are the nearest whole years outside the range on each
        // side. The ends themselves belong to it: the table of cases has a lease of 35 years that
        // pays nothing.
        in["relief_answers"]["lease_years"] = years;
        r = ok("sd_calculate", {{"input", in}, {"executionDate", "2026-06-01"}});
        w = r["warnings"][1];
        const std::string term = std::to_string(years) + " years";
        EXPECT_EQ(w["code"], "farmland_lease_term");
        EXPECT_EQ(w["message"], "Relief for leases of farmland (s. 81D) not available \xE2\x80\x94 the lease is for " +
                                    term + ", not 6 to 35 years.");
        EXPECT_EQ(w["plain_language"], "The relief is for a lease of farmland for a term of not less than 6 and not "
                                       "more than 35 years. This lease is for " +
                                           term + ", so the relief is not applied and the lease bears its duty.");
        // Goes over the full list, since it is not enough that the term is named: a second warning
        // about incomplete questions would send the user to look for an answer that is already
        // there.
        for (const auto& x : r["warnings"]) EXPECT_NE(x["code"], "relief_incomplete_farmland_lease") << years;
        EXPECT_TRUE(r["relief_adjustments"].empty());
    }

    // An older lease is held to the de minimis ceiling of its own date: aid
    // at that ceiling leaves no room, a little aid leaves the relief.
    struct OlderLease {
        const char* date;
        // Serves both as the aid already received and as the ceiling expected for the date, so the
        // case sits exactly on the limit, where no room is left for the duty of the lease.
        double ceiling;
        // The same amount as the message writes it. It is spelled out so that the test does not
        // build the expected text with a formatting of its own.
        const char* limit;
    };
    // Each date falls inside a different period of the ceilings in the rate table: the first in
    // the one with 20,000, the second in the open one before it with 15,000. With the later 50,000
    // applied to either, the relief would be given and the message would not appear.
    for (const OlderLease& c : {OlderLease{"2024-06-01", 20000, "20000.00"}, OlderLease{"2018-06-01", 15000, "15000.00"}}) {
        r = ok("sd_calculate", {{"input", lease(c.ceiling)}, {"executionDate", c.date}});
        EXPECT_EQ(r["warnings"][1]["message"], std::string("Relief for leases of farmland (s. 81D) not given \xE2\x80\x94 "
                                                           "the \xE2\x82\xAC") + c.limit +
                                                   " de minimis ceiling would be exceeded.")
            << c.date;
        EXPECT_TRUE(r["relief_adjustments"].empty()) << c.date;
        // Aid of 1,000 and the 300 of this lease come to 1,300, well under both ceilings, so the
        // relief is given. That shows the refusal above came from the amount and not from the age
        // of the deed.
        r = ok("sd_calculate", {{"input", lease(1000.0)}, {"executionDate", c.date}});
        EXPECT_EQ(r["relief_adjustments"].size(), 1u) << c.date;
    }

    // The State aid note names the ceiling on the deed's date.
    for (auto [date, limit] : {std::pair{"2026-06-01", "€100000.00"}, std::pair{"2023-06-01", "€70000.00"}}) {
        // None of the relief's questions is answered and the price is 100, so the relief itself is
        // not applied. The note on State aid is given all the same, because it goes with the
        // selection of the relief.
        r = ok("sd_calculate", {{"input", input_with({{"property_class", "agricultural_land"},
                                                      {"consideration", 100},
                                                      {"reliefs", {"young_trained_farmer"}}})},
                                {"executionDate", date}});
        // Taken from the end of the list: the warning about the open questions comes before this
        // note, so a fixed index would depend on how many others were raised.
        w = r["warnings"].back();
        EXPECT_EQ(w["code"], "ytf_state_aid");
        EXPECT_EQ(w["severity"], "info");
        EXPECT_EQ(w["message"], std::string("Young trained farmer relief is limited to ") + limit + " of State aid.");
        EXPECT_EQ(w["plain_language"],
                  std::string("The relief is State aid: over the farmer's lifetime it may come to no more than ") + limit +
                      ", counted together with other young farmer aid (young trained farmer stock relief, the "
                      "succession farm partnership credit). Enter the aid already received; any duty above the aid "
                      "left is charged.");
    }
}

// The rate table publishes the dated rules the engine applies.
// Only a true answer confirms a condition: each relief's answer given as
// false reads exactly as the same answer left out, figures and notes alike.
TEST_F(StampDutyEngine, AnAnswerGivenAsFalseReadsAsOneLeftOut) {
    // One condition of one relief. The other answers are complete, so the result turns on the
    // condition named last, and the three runs made for it differ in that answer alone.
    struct Case {
        const char* relief;
        const char* property_class;
        json answers;  // every condition confirmed but `answer`
        const char* answer;
    };
    // The two five-year conditions of the young trained farmer are not among these. There the two
    // forms differ: false refuses the relief with `young_trained_farmer_conditions`, and a missing
    // answer makes it incomplete, as the table of cases shows. Adding them here would fail the
    // comparison.
    const std::vector<Case> cases = {
        {"spouse_transfer", "residential", json::object(), "spouse_or_civil_partner"},
        {"charitable", "non_residential", json::object(), "charitable_body"},
        {"consanguinity", "agricultural_land",
         {{"will_farm_six_years", true}, {"has_agricultural_qualification", true}, {"transferor_age", 60}},
         "related_to_transferor"},
        {"young_trained_farmer", "agricultural_land",
         {{"has_agricultural_qualification", true}, {"submitted_teagasc_plan", true},
          {"farms_half_working_time_five_years", true}, {"keeps_land_five_years", true}},
         "under_35"},
        {"young_trained_farmer", "agricultural_land",
         {{"under_35", true}, {"has_agricultural_qualification", true},
          {"farms_half_working_time_five_years", true}, {"keeps_land_five_years", true}},
         "submitted_teagasc_plan"},
        {"farm_consolidation", "agricultural_land", {{"sale_price", 100000}}, "teagasc_certificate"},
        {"farmland_lease", "agricultural_land", {{"lease_years", 10}, {"lease_annual_rent", 40000}},
         "has_agricultural_qualification"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.relief) + " without " + c.answer);
        // Takes just the answers; the relief and the class come from the case. A price of 400,000
        // leaves duty to be saved in each case, and on the lease it counts as a premium.
        const auto calculate = [&](const json& answers) {
            // The date is the same in all runs and lies within the period of each relief that has
            // one. An expired relief is refused before its questions are looked at, and the
            // comparison would then hold without testing an answer.
            return ok("sd_calculate", {{"input", input_with({{"property_class", c.property_class},
                                                              {"consideration", 400000},
                                                              {"reliefs", {c.relief}},
                                                              {"relief_answers", answers}})},
                                       {"executionDate", "2026-06-01"}});
        };
        json answered_false = c.answers;
        // The key is present and false here and absent in `left_out`; the other answers are copies
        // of the same object.
        answered_false[c.answer] = false;
        const json left_out = calculate(c.answers);
        // Makes sure that the relief really depends on the answer. If it were applied without it,
        // the equality below would hold for the wrong reason.
        EXPECT_TRUE(left_out["relief_adjustments"].empty()) << left_out["relief_adjustments"].dump();
        // Compares the complete results, so duty, adjustments, codes and texts must agree, and not
        // just the total.
        EXPECT_EQ(calculate(answered_false), left_out);
        json answered_true = c.answers;
        answered_true[c.answer] = true;
        // The counterpart: with the answer true the relief applies and leaves one entry. This
        // shows that the case lacks nothing else, such as a sale price or a second condition, that
        // would have kept the relief away.
        EXPECT_EQ(calculate(answered_true)["relief_adjustments"].size(), 1u);
    }
}

// Reads the table the front end shows and checks it against the rules that the other tests see at
// work, above all the first and last days, so that what is published and what is charged cannot
// drift apart without a failure.
TEST_F(StampDutyEngine, TheRateTableIsTheDatedRules) {
    json t = ok("sd_get_rate_table");
    EXPECT_EQ(t["version"], "2026.7");
    EXPECT_EQ(t["effective_from"], "2026-01-01");
    // Three bands for homes and a fourth for apartment blocks, which stands in the same list and
    // is told apart by its `applies_to` member. Code that adds up the list as one scale would
    // count the part above 1,000,000 twice.
    EXPECT_EQ(t["residential_bands"].size(), 4u);
    EXPECT_EQ(t["non_residential_rate_pct"], 7.5);
    EXPECT_EQ(t["filing_days_after_execution"], 44);
    EXPECT_EQ(t["duty_rounding"], "Duty is rounded down to the whole euro.");
    EXPECT_EQ(t["new_home_vat_rate_pct"], 13.5);
    EXPECT_EQ(t["consanguinity_rate_pct"], 1.0);
    EXPECT_EQ(t["consanguinity_transferor_age_limit"], 67);
    EXPECT_EQ(t["farm_consolidation_rate_pct"], 1.0);
    EXPECT_EQ(t["partition_note"], "Partition: duty on any equality money, at the rates of a conveyance on sale.");
    ASSERT_EQ(t["relief_periods"].size(), 3u);
    // Keyed by relief, so the comparison does not depend on the order in which the periods are
    // listed. The last day is itself still covered: a deed of that day gets the relief, as the
    // rows on the last days show.
    std::map<std::string, std::string> last_days;
    for (const json& p : t["relief_periods"]) {
        last_days[p["relief"]] = p["last_deed_day"];
        // Only the opening of the source is fixed, so the rest of a citation can be extended. The
        // periods of all three reliefs rest on the same Act.
        EXPECT_TRUE(p["source"].get<std::string>().starts_with("Stamp Duties Consolidation Act 1999")) << p;
    }
    EXPECT_EQ(last_days, (std::map<std::string, std::string>{{"consanguinity", "2028-12-31"},
                                                            {"farm_consolidation", "2029-12-31"},
                                                            {"young_trained_farmer", "2029-12-31"}}));
    EXPECT_EQ(t["qualifying_apartment_vat_rate_pct"], 9.0);
    EXPECT_EQ(t["qualifying_apartment_vat_from"], "2025-10-08");
    EXPECT_EQ(t["qualifying_apartment_vat_to"], "2030-12-31");
    EXPECT_NE(t["qualifying_apartment_vat_source"].get<std::string>().find("Finance Act 2025"), std::string::npos);
    // The lowest count that gets the 2% rate, so it is included: three apartments at 3,000,000 pay
    // 50,000, while two pay 110,000 on the residential scale.
    EXPECT_EQ(t["apartment_block_min_apartments"], 3);

    // Every relief the law grants by a section cites it, and a rate rule its
    // law: farm consolidation is s. 81C, the farmland lease s. 81D.
    std::map<std::string, std::string> sections;
    // Collects rule and section, and on the way ties the two citations of a row together: the long
    // source must begin with the Act and the very section the row names.
    for (const json& s : t["sources"]) {
        sections[s["rule"]] = s["section"];
        EXPECT_TRUE(s["source"].get<std::string>().starts_with("Stamp Duties Consolidation Act 1999, " +
                                                               s["section"].get<std::string>()))
            << s;
    }
    // The full map is compared, so a rule added to or taken from the list fails as well as a
    // changed section. Spouse transfers, charities and partition have no row in it.
    EXPECT_EQ(sections, (std::map<std::string, std::string>{{"apartment_block", "Schedule 1"},
                                                           {"bulk_purchase", "s. 31E"},
                                                           {"consanguinity", "Schedule 1"},
                                                           {"consanguinity_farming", "Schedule 1"},
                                                           {"duty_rounding", "Schedule 1"},
                                                           {"farm_consolidation", "s. 81C"},
                                                           {"farmland_lease", "s. 81D"},
                                                           {"first_time_buyer_vacant", "s. 92B"},
                                                           {"lease_rent", "Schedule 1"},
                                                           {"non_residential", "Schedule 1"},
                                                           {"residential_bands", "Schedule 1"},
                                                           {"young_trained_farmer", "s. 81AA"}}));
    for (const json& p : t["relief_periods"])
        if (p["relief"] == "farm_consolidation") {
            // Looks for the section inside the source text, and so leaves open what else the
            // citation says. The earlier loop has already fixed its beginning.
            EXPECT_NE(p["source"].get<std::string>().find("s. 81C"), std::string::npos);
        }
    // Searches the text of the whole table, so the phrase may not turn up in any member, whichever
    // rule it belongs to.
    EXPECT_EQ(t.dump().find("81D, as extended"), std::string::npos);

    // The young farmer State aid ceiling, dated: 70,000 to the end of 2023,
    // 100,000 from Finance Act 2023 on.
    ASSERT_EQ(t["young_farmer_aid_ceilings"].size(), 2u);
    // The older ceiling comes first. The indexes below rely on that order, and on the count
    // asserted above.
    const json& before = t["young_farmer_aid_ceilings"][0];
    const json& after = t["young_farmer_aid_ceilings"][1];
    EXPECT_EQ(before["amount"], 70000.0);
    // Null stands for an open end: the first period has no first day and the last one no last day.
    // Between them the last day of one and the first day of the next follow each other directly,
    // so no deed falls into a gap.
    EXPECT_NULL_MEMBER(before, "first_deed_day");
    EXPECT_EQ(before["last_deed_day"], "2023-12-31");
    EXPECT_EQ(after["amount"], 100000.0);
    // The cases at 2,000,000 test this very change: a deed of the day before is left with 150,000
    // - 70,000 = 80,000, and one of this day with 150,000 - 100,000 = 50,000.
    EXPECT_EQ(after["first_deed_day"], "2024-01-01");
    EXPECT_NULL_MEMBER(after, "last_deed_day");
    EXPECT_NE(after["source"].get<std::string>().find("s. 81AA, as amended by Finance Act 2023"), std::string::npos);
    // The farmland lease relief's de minimis ceiling: the agricultural
    // sector's over three tax years, 15,000, then 20,000 from 14 March 2019,
    // then 50,000 from 16 December 2024.
    ASSERT_EQ(t["farmland_lease_aid_ceilings"].size(), 3u);
    // These ceilings cap the aid of the lessee over three tax years and are not the young farmer's
    // lifetime limit above. The two lists have the same members but must not be exchanged.
    const json& first = t["farmland_lease_aid_ceilings"][0];
    const json& amended = t["farmland_lease_aid_ceilings"][1];
    EXPECT_EQ(first["amount"], 15000.0);
    EXPECT_NULL_MEMBER(first, "first_deed_day");
    EXPECT_EQ(first["last_deed_day"], "2019-03-13");
    EXPECT_EQ(amended["amount"], 20000.0);
    EXPECT_EQ(amended["first_deed_day"], "2019-03-14");
    // One day before the next period starts, so the three periods join without overlap. The lease
    // of June 2024 in the test above falls under this ceiling.
    EXPECT_EQ(amended["last_deed_day"], "2024-12-15");
    EXPECT_NE(amended["source"].get<std::string>().find("Regulation (EU) 2019/316"), std::string::npos);
    const json& lease = t["farmland_lease_aid_ceilings"][2];
    EXPECT_EQ(lease["amount"], 50000.0);
    EXPECT_EQ(lease["first_deed_day"], "2024-12-16");
    EXPECT_NULL_MEMBER(lease, "last_deed_day");
    EXPECT_NE(lease["source"].get<std::string>().find("Regulation (EU) No 1408/2013"), std::string::npos);
    EXPECT_NE(lease["source"].get<std::string>().find("eBrief 021/25"), std::string::npos);

    // The rates of a conveyance by the deed's date, each row with its law and
    // the binding-contract transition of its change, which is not worked out.
    json rows = json::array();
    // Reduces each row to five values that can be written as a compact list. The transition is
    // turned into a yes or no, because only its presence is compared here and not its wording.
    for (const json& d : t["dated_rates"])
        rows.push_back({d["rule"], d["first_deed_day"], d["last_deed_day"], d["rates"], !d["transition"].is_null()});
    // The rows stand rule by rule and oldest first. Within a rule each last day is followed
    // directly by the next first day, and the last row is open, so a date picks at most one row.
    // The rates are the texts shown to the user, not the numbers used in the calculation.
    EXPECT_EQ(rows, json::parse(R"([
        ["residential_bands","2010-12-08","2024-10-01","1% up to €1,000,000; 2% above",false],
        ["residential_bands","2024-10-02",null,"1% up to €1,000,000; 2% to €1,500,000; 6% above",true],
        ["bulk_purchase","2021-05-20","2024-10-01","10%",false],
        ["bulk_purchase","2024-10-02",null,"15%",false],
        ["non_residential","2011-12-07","2017-10-10","2%",false],
        ["non_residential","2017-10-11","2019-10-08","6%",true],
        ["non_residential","2019-10-09",null,"7.5%",true]])"));
    // The bulk purchase rate has a section of its own, so its rows are held to that one and the
    // rest to the Schedule. The condition is taken per row because the list mixes the rules.
    for (const json& d : t["dated_rates"])
        EXPECT_TRUE(d["source"].get<std::string>().starts_with(d["rule"] == "bulk_purchase"
                                                                   ? "Stamp Duties Consolidation Act 1999, s. 31E"
                                                                   : "Stamp Duties Consolidation Act 1999, Schedule 1"))
            << d;
    // The second row is the one that brings in the 6% band, as the list above shows. The index
    // holds as long as the order compared there does.
    EXPECT_NE(t["dated_rates"][1]["source"].get<std::string>().find("Finance Act 2024, s. 90"), std::string::npos);
    EXPECT_EQ(t["residential_bands"][2]["label"], "Over \xE2\x82\xAC" "1,500,000");
    // A second call gives the same table, so reading it changes nothing.
    EXPECT_EQ(ok("sd_get_rate_table"), t);

    // The front end lays the table out as written: its first members and each
    // band's in order, the bands meeting at their limits, an open top as null.
    const auto written = nlohmann::ordered_json::parse(call("sd_get_rate_table").json);
    // Filled from text parsed into an ordered object. The ordinary JSON type sorts its members by
    // name, so the order in which they were written would be lost in `t` and could not be tested
    // there.
    std::vector<std::string> head;
    for (const auto& [key, value] : written.items())
        if (head.size() < 10) head.push_back(key);
    EXPECT_EQ(head, (std::vector<std::string>{"version", "effective_from", "revenue_url", "maintenance_note",
                                              "residential_bands", "apartment_note", "non_residential_rate_pct",
                                              "bulk_purchase_rate_pct", "bulk_threshold_dwellings",
                                              "filing_days_after_execution"}));
    // Compares the written text and not the values. That makes the order of the members count, and
    // also the form of the numbers: a limit written as 0 and not 0.0 would be equal as a value but
    // not as text.
    EXPECT_EQ(written["residential_bands"].dump(),
              nlohmann::ordered_json::parse(R"bands([
        {"label":"Up to €1,000,000","from":0.0,"to":1000000.0,"rate_pct":1.0,"applies_to":"residential"},
        {"label":"€1,000,001 – €1,500,000","from":1000000.0,"to":1500000.0,"rate_pct":2.0,"applies_to":"residential"},
        {"label":"Over €1,500,000","from":1500000.0,"to":null,"rate_pct":6.0,"applies_to":"residential"},
        {"label":"Over €1,000,000 (apartment block)","from":1000000.0,"to":null,"rate_pct":2.0,
         "applies_to":"apartments"}])bands").dump());
    EXPECT_EQ(written["apartment_note"], "Three or more apartments in the same block: 2% rate applies above "
                                         "\xE2\x82\xAC" "1m (no 6% band).");
    EXPECT_EQ(written["revenue_url"], "https://www.revenue.ie/en/property/stamp-duty/property/stamp-duty-property/rates.aspx");
    EXPECT_EQ(written["bulk_purchase_rate_pct"], 15.0);
    EXPECT_EQ(written["bulk_threshold_dwellings"], 10);
}

// The contract screen's command gives a bare number. It goes through types named in the screen's
// own words, so the test fixes how those are matched to a class and what happens to one that is
// not known.
TEST_F(StampDutyEngine, TheContractEstimateIsTheEnginesTotal) {
    struct Case {
        double price;
        std::string type;
        double total;
    };
    // The type is matched with regard to case: "Commercial" at 500,000 pays 7.5%, 37,500, but
    // "commercial" is not recognised and pays the residential 1%, 5,000. An empty type falls back
    // in the same way. A price of 0 or below gives 0 and no error.
    for (const Case& c : {Case{500000, "Commercial", 37500}, Case{500000, "commercial", 5000},
                          Case{400000, "Agricultural", 30000}, Case{2000000, "House", 50000},
                          Case{300000, "Apartment", 3000}, Case{300000, "", 3000}, Case{0, "Site", 0},
                          Case{-10, "Other", 0}}) {
        SCOPED_TRACE(c.type + " " + std::to_string(c.price));
        // The first-time buyer flag has to be sent but changes nothing, so both values must give
        // the same figure.
        for (bool ftb : {false, true})
            EXPECT_EQ(ok("cfs_calculate_stamp_duty",
                         {{"price", c.price}, {"propertyType", c.type}, {"isFirstTimeBuyer", ftb}}),
                      json(c.total));
    }
    // A string is not turned into a boolean: the command refuses it and names the argument. The
    // text is compared in full, so its wording is part of what callers can rely on.
    EXPECT_EQ(fail("cfs_calculate_stamp_duty", {{"price", 1}, {"propertyType", "House"}, {"isFirstTimeBuyer", "yes"}}),
              "invalid args `isFirstTimeBuyer` for command `cfs_calculate_stamp_duty`: invalid type: string \"yes\", "
              "expected a boolean");
}

TEST_F(StampDutyEngine, ComparisonAnswersOneResultPerInputInOrder) {
    // The three inputs have different totals, 1% of 100,000, the full scale on 2,000,000 and 7.5%
    // of 100,000. Results that came back in another order could therefore not pass.
    json r = ok("sd_compare_scenarios", {{"inputs", {input_with({{"consideration", 100000}}),
                                                     input_with({{"consideration", 2000000}}),
                                                     input_with({{"property_class", "non_residential"},
                                                                 {"consideration", 100000}})}},
                                         {"executionDate", "2026-03-01"}});
    // Asserted because the next lines read the three results by index.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0]["total_duty"], 1000.0);
    EXPECT_EQ(r[1]["total_duty"], 50000.0);
    EXPECT_EQ(r[2]["total_duty"], 7500.0);
    // One execution date is sent for the whole comparison and has to reach each of the results.
    for (auto& x : r) EXPECT_EQ(x["filing_deadline"], "2026-04-14");
    // Nothing to compare gives an empty list, neither null nor an error, so a caller can loop over
    // the answer without a test.
    EXPECT_EQ(ok("sd_compare_scenarios", {{"inputs", json::array()}, {"executionDate", nullptr}}), json::array());
}

// Each refusal must say which argument was wrong and why. The inputs are good but for one value,
// so the message can come from that value alone.
TEST_F(StampDutyEngine, InputsThatDoNotReadAreRefusedNamingTheKey) {
    json in = default_input();
    // Taken out of the complete default input, to show that this field has no fallback of its own:
    // a price left out is an error and is not read as 0.
    in.erase("consideration");
    EXPECT_EQ(fail("sd_calculate", {{"input", in}, {"executionDate", nullptr}}),
              "invalid args `input` for command `sd_calculate`: missing field `consideration`");
    // The number is whole but written with a decimal point, which makes it floating point in JSON,
    // and it is refused for that. A front end must therefore send counts as integers.
    EXPECT_EQ(fail("sd_calculate", {{"input", input_with({{"dwellings_12_month_total", 1.0}})}}),
              "invalid args `input` for command `sd_calculate`: invalid type: floating point `1.0`, expected i32");
    // One more than the largest value a signed 32-bit integer holds, 2,147,483,647. It has to be
    // refused, because cut down to 32 bits it would become a negative count.
    EXPECT_NE(fail("sd_calculate", {{"input", input_with({{"dwellings_12_month_total", 2147483648LL}})}})
                  .find("expected i32"),
              std::string::npos);
    // Class names are matched exactly, so a capital letter makes an unknown one. Unlike the
    // contract screen's types, it does not fall back on residential.
    EXPECT_NE(fail("sd_calculate", {{"input", input_with({{"property_class", "Residential"}})}})
                  .find("unknown variant `Residential`"),
              std::string::npos);
    EXPECT_NE(fail("sd_calculate", {{"input", input_with({{"reliefs", {nullptr}}})}})
                  .find("invalid type: null, expected string or map"),
              std::string::npos);
    // Answers inside the nested object are held to their types as well: half a year is refused,
    // neither rounded nor cut off.
    EXPECT_NE(fail("sd_calculate", {{"input", input_with({{"relief_answers", {{"lease_years", 10.5}}}})}})
                  .find("invalid type: floating point `10.5`, expected i32"),
              std::string::npos);
    // The starting input as the front end sends it, and a relief given as a one-key object.
    json r = ok("sd_calculate", {{"input", input_with({{"reliefs", {{{"partition", nullptr}}}}})}});
    // The object form of a relief is read as the same relief as its plain name, so it applies and
    // leaves its entry, though there is no duty here for it to save.
    EXPECT_EQ(r["relief_adjustments"].size(), 1u);
    // A count below 0 is accepted, since the type is signed, and does not raise the duty. The
    // total of 0 also shows that the default input is charged nothing by itself, so a test that
    // needs duty has to set a price.
    EXPECT_EQ(ok("sd_calculate", {{"input", input_with({{"dwellings_12_month_total", -1}})}})["total_duty"], 0.0);
}

// Without an execution date the deed counts as executed today: today's
// date decides a relief that ends, and its figure and its notice agree.
TEST(StampDutyEngineClock, AnUndatedDeedIsDecidedOnTodaysDate) {
    using namespace tb::stamp_duty;
    // Calls the engine directly and passes today's date as an argument. The outcome then depends
    // on the dates in the table below and not on the day the test is run.
    CalculationInput in;
    in.property_class = PropertyClass::agricultural_land;
    in.consideration = 400000;
    in.reliefs = {tb::stamp_duty::ReliefCode::farm_consolidation};
    in.relief_answers.teagasc_certificate = true;  // no sale price: not applied
    // Keeps the codes in their order, so the two comparisons below also cover which warning comes
    // first and that no further one is given.
    auto codes = [&](const CalculationResult& r) {
        std::vector<std::string> out;
        for (auto& w : r.warnings) out.push_back(w.code);
        return out;
    };
    // On the last day of the relief the date is still good, so the engine goes on to its questions
    // and finds the sale price missing. One day later the same input is refused for the date.
    EXPECT_EQ(codes(calculate_stamp_duty(in, std::nullopt, 2029y / December / 31)),
              (std::vector<std::string>{"disclaimer", "relief_incomplete_farm_consolidation"}));
    // An ended relief is refused for its date, before its questions are asked.
    EXPECT_EQ(codes(calculate_stamp_duty(in, std::nullopt, 2030y / January / 1)),
              (std::vector<std::string>{"disclaimer", "farm_consolidation_expired"}));
    // With the price of the land sold, the input is complete from here on, so the date is the one
    // thing left to decide. The difference of 400,000 - 500,000 is below 0 and is taken as 0, not
    // as a credit.
    in.relief_answers.sale_price = 500000;  // at or above the base: net difference 0
    // Each entry gives today's date, the deed's date, the duty and whether the relief has ended.
    // The duty is 0 with the relief, and 30,000, 7.5% of 400,000, without it. A date that does not
    // read counts as none at all, so today decides there too.
    for (auto [today, executed, total, expired] :
         std::vector<std::tuple<year_month_day, std::optional<std::string>, double, bool>>{
             {2029y / December / 31, std::nullopt, 0, false},
             {2030y / March / 1, std::nullopt, 30000, true},
             {2030y / March / 1, "2029-12-31", 0, false},  // the deed's date, not today's, decides
             {2029y / June / 1, "2030-01-01", 30000, true},
             {2030y / March / 1, "not a date", 30000, true},
         }) {
        SCOPED_TRACE(executed.value_or("undated"));
        auto r = calculate_stamp_duty(in, executed, today);
        // The total and the two checks after it belong together: a relief that has ended must
        // leave the full duty, no entry and the notice, and one still open must give the opposite
        // in all three. A mixture would mean that figure and notice were decided on different
        // dates.
        EXPECT_EQ(r.total_duty, total);
        EXPECT_EQ(r.relief_adjustments.empty(), expired);
        // Compares two truth values, so it also fails when the notice appears although the relief
        // was given. Nothing follows the notice in the list, which is why the last warning is
        // looked at.
        EXPECT_EQ(r.warnings.back().code == "farm_consolidation_expired", expired);
        if (expired) {
            // An ended relief is red, unlike the amber of unanswered questions: the user cannot
            // mend it by answering.
            EXPECT_EQ(r.warnings.back().severity, WarningSeverity::red);
        } else {
            // Reached only when the relief was applied, so the first entry exists. The text gives
            // 0.00 and not -100000.00, which shows that the difference is held at 0 in the wording
            // as in the duty.
            EXPECT_EQ(r.relief_adjustments[0].description,
                      "Farm consolidation relief (s. 81C) \xE2\x80\x94 1% on net difference (\xE2\x82\xAC" "0.00)");
        }
    }
}

}  // namespace
}  // namespace tbtest
