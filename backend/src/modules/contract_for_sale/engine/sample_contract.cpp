/*
 * Fills a complete example contract from a matter, the firm's settings, a list of searches and the
 * condition library. It starts from the default payload and overwrites it section by section.
 * Facts the matter holds come first and the constants fill the gaps, while details such as the
 * party addresses and the energy rating are fixed. The amounts are worked out from the price, so
 * they agree with each other whichever price is used.
 */
#include "modules/contract_for_sale/engine/sample_contract.hpp"

#include <cmath>

#include "db/app_meta.hpp"
#include "modules/contract_for_sale/engine/contract_text.hpp"
#include "modules/contract_for_sale/engine/summary.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::cfs {

namespace {
// Two people in one string, because the sample puts all its sellers into a single party; the
// buyers are done the same way.
constexpr const char* kSampleSellers = "Orla Sample and Declan Sample";
constexpr const char* kSampleBuyers = "Niamh Example and Eoin Example";
constexpr const char* kSampleAddress = "12 Oak Avenue, Ranelagh, Dublin 6";
constexpr const char* kSampleFolio = "DUB12345F";
constexpr double kSamplePrice = 485000;
constexpr const char* kSampleCompletion = "2026-07-01";
constexpr const char* kFallbackFirm = "Kesterby & Partners Solicitors";

// The first source that is present (even when blank), else the sample value.
std::string first_of(const std::optional<std::string>& a, const std::optional<std::string>& b, const char* sample) {
    if (a) return *a;
    if (b) return *b;
    return sample;
}

Party sample_party(std::string name, const char* address, std::optional<std::string> capacity) {
    Party p;
    // A new id on each call, so two samples built from the same matter have different party ids.
    p.id = db::new_uuid_v4();
    p.full_name = std::move(name);
    p.address = address;
    p.capacity = std::move(capacity);
    return p;
}
}  // namespace

const std::vector<SampleLibraryCondition>& sample_library_conditions() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const std::vector<SampleLibraryCondition> list = {
        {"Law Society 2022 \xE2\x80\x94 VAT on deposit",
         "Where the deposit exceeds the VAT-exclusive price, the balance of the deposit shall be held as stakeholder "
         "for the Vendor's VAT liability.",
         "financial"},
        {"Law Society 2022 \xE2\x80\x94 Data protection",
         "Each party shall comply with applicable data protection legislation in respect of personal data disclosed "
         "in connection with this transaction.",
         "general"},
        {"Law Society 2022 \xE2\x80\x94 BER certificate",
         "The Vendor shall deliver a valid BER certificate for the Property not more than 10 years old at the date of "
         "completion.",
         "ber"},
    };
    return list;
}

MatterPayload sample_contract_payload(const matter::Matter& m, const settings::FirmSettings& firm,
                                      std::vector<SearchItem> searches, const std::vector<CfsSpecialCondition>& library) {
    const auto& cp = m.case_profile;
    const bool vendor_side = autofill::acts_for_vendor(m);
    const std::optional<std::string> none;
    // The client's name stands in for the seller only when the firm acts for the vendor, and for
    // the buyer only when it does not. A name in the case profile goes before it on either side.
    const std::string sellers = first_of(cp.vendor_name, vendor_side ? m.client_name : none, kSampleSellers);
    const std::string buyers = first_of(cp.purchaser_name, vendor_side ? none : m.client_name, kSampleBuyers);
    const std::string address = first_of(cp.property_address, none, kSampleAddress);
    const std::string folio = cp.folios.empty() ? std::string(kSampleFolio) : cp.folios.front();
    const double price = cp.purchase_price ? *cp.purchase_price : kSamplePrice;
    const std::string completion = first_of(m.key_dates.completion, none, kSampleCompletion);

    // Has to come before the assignments below, which replace parts of it; sections they do not
    // touch keep their defaults.
    MatterPayload d = default_contract_payload(firm, vendor_side);
    d.sellers = {sample_party(sellers, "45 Seafield Road, Clontarf, Dublin 3", "beneficial owner")};
    d.buyers = {sample_party(buyers, "8 Pembroke Road, Dublin 4", std::nullopt)};
    auto& p = d.property;
    p.address = address;
    // Needs the default payload to bring at least one folio row, since front() on an empty list is
    // undefined. Only the matter's first folio is carried over.
    p.folios.front().folio_number = folio;
    p.registered_owners = {sellers};
    p.description = "Two-storey detached residence with front and rear gardens, garage and driveway.";
    p.ber = BerDetails{"B2", "123456789", "2024-06-01", "Sample BER Assessor Ltd"};

    auto& t = d.transaction;
    t.purchase_price = price;
    // A price of 485,000 gives a deposit of 48,500 and a balance of 436,500. The balance reads the
    // deposit just stored, so the order matters. The derived vendor version takes 5 % instead,
    // which is why deposit and balance show up in a comparison.
    t.deposit.amount = 0.1 * price;
    t.deposit.payment_method = "bank_transfer";
    t.balance_due = price - *t.deposit.amount;
    t.proposed_completion_date = completion;

    // The sample presents the firm as the purchaser's solicitors whichever
    // side the client is on; only the names follow the side.
    auto& s = d.solicitors;
    s.purchaser = FirmDetails{firm.firm_name.empty() ? kFallbackFirm : firm.firm_name,
                              join_firm_address(firm), std::nullopt, firm.phone, firm.email};
    s.vendor = FirmDetails{"Ballymore Sample Solicitors", "100 Grafton Street, Dublin 2", std::nullopt,
                           "+353 1 555 0199", "conveyancing@ballymore-sample.example"};
    // An empty name is stored as absent, not as an empty text.
    s.handling_solicitor = firm.solicitor_name.empty() ? std::nullopt : std::optional<std::string>(firm.solicitor_name);

    // One per cent of the price, rounded to a whole amount: 4,850 for 485,000.
    d.optional.stamp_duty = StampDutyHelper{"residential", false, std::round(price * 0.01),
                                            "Indicative stamp duty \xE2\x80\x94 verify with Stamp Duty tool."};

    // Marks the first four by position, whatever their category; later ones keep the status they
    // came with, and a shorter list is marked in full. This must run before the list is moved into
    // the payload.
    for (std::size_t i = 0; i < searches.size() && i < 4; ++i) searches[i].status = std::string(kSearchComplete);
    d.searches = std::move(searches);
    // Takes up to five conditions, numbered from 0; an empty library leaves the contract without a
    // selection.
    d.special_conditions.selected = sample_selected_conditions(library, 5, 0);
    return d;
}

}  // namespace tb::cfs
