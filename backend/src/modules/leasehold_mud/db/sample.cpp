// The worked example a matter's leasehold file can be filled with.
#include "modules/leasehold_mud/db/store.hpp"
#include "modules/leasehold_mud/engine/calculations.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::leasehold {

// Starts from the matter's loaded file and replaces its notes, property, lease review and
// apportionment; the other sections are saved back as loaded.
Result<LmudMatterDetail> build_lmud_sample_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(LmudMatterDetail d, load_lmud_detail(c, matter_id));
    d.meta.notes = "Sample leasehold / MUD matter data loaded.";
    // These values fill the fields by position, so a changed field order in the struct would shift
    // them without a compile error. The sample address stands in only when the matter has none.
    d.property = PropertyLink{m.case_profile.property_address.value_or("Unit 12, Riverside Apartments, Dublin 4"),
                              "DN12345F",
                              "12",
                              "Riverside Apartments",
                              "Riverside Management CLG",
                              "Riverside OMC CLG",
                              "Leasehold",
                              "999 years from 1 January 2005",
                              "EUR 250.00 per annum",
                              "Space P-12",
                              "Locker S-12"};
    // The 978 years are fixed text, not worked out: 999 years from 2005 less the 21 run by 2026.
    d.lease_review = LeaseReview{"2005-01-01", "Riverside Developments Ltd", "999", "978 years", "250.00", "annually",
                                 std::nullopt, std::nullopt, true, false, true, true, std::nullopt};
    ApportionmentState a;
    a.completion_date = m.key_dates.completion;
    a.service_charge_year_end = "31-12-2026";
    a.service_charge_annual = 2400.0;
    a.insurance_annual = 450.0;
    a.management_fee_annual = 300.0;
    // The inputs must all be set before this call, since `a` is moved into it.
    d.apportionment = calculate_apportionment(std::move(a));
    return save_lmud_detail(c, d);
}

}  // namespace tb::leasehold
