#pragma once
// A complete, plausible sample contract for a matter, so the tool can be
// tried without typing one in. What the matter already knows (its case
// profile, client and completion date) wins over the fixed sample values.
#include <vector>

#include "modules/contract_for_sale/records/command_results.hpp"
#include "records/matter/matter.hpp"
#include "records/settings/settings.hpp"

namespace tb::cfs {

// The three Law Society conditions the sample adds to the library when missing.
struct SampleLibraryCondition {
    const char* title;
    const char* body_text;
    const char* category;
};
const std::vector<SampleLibraryCondition>& sample_library_conditions();

// The sample payload: the matter's parties (the client on the side the firm
// acts for), address, first folio, price and completion date, else fixed
// sample values; the firm as the purchaser's solicitors; the first four of
// `searches` completed; the first five library conditions selected; an
// indicative 1 % stamp duty section.
MatterPayload sample_contract_payload(const matter::Matter& m, const settings::FirmSettings& firm,
                                      std::vector<SearchItem> searches, const std::vector<CfsSpecialCondition>& library);

}  // namespace tb::cfs
