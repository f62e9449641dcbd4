/*
 * Writes a worked example over a matter's searches document. The matter's summary and address
 * choose between a house purchase and a farm sale; that choice then settles the mode, the dates,
 * the fixed texts used where the matter has none, and the table of results. The results are laid
 * over searches already in the list, matched by key, and the checklist is rebuilt at the end. The
 * document is taken by value and returned, so the caller's copy stays as it was unless the caller
 * replaces it.
 */
#include "modules/searches_due_diligence/engine/sample_data.hpp"

#include "modules/searches_due_diligence/engine/catalogue.hpp"
#include "base/stated_text.hpp"
#include "base/text_fold.hpp"

namespace tb::sdd {

namespace {

using S = SearchStatus;
// Marks a column for which the sample has no value.
constexpr auto no = std::nullopt;

// The table is built on the first call and shared by later ones. Its texts are views of string
// literals, which live as long as the program, so the returned reference stays valid. Columns
// follow the field order of SampleSearchResult; the three dates share one type, so the compiler
// would not notice two of them swapped.
const std::vector<SampleSearchResult>& residential_results() {
    static const std::vector<SampleSearchResult> r = {
        {"land_registry_folio", S::reviewed, "Land Registry", "LR-2026-88421", 40, "2026-02-10", "2026-02-13", "2026-02-14", "Folio DN12345F \xE2\x80\x94 freehold, no adverse entries."},
        {"land_direct_ldi", S::reviewed, "Land Direct", "LDI-552901", 25, "2026-02-10", "2026-02-15", "2026-02-16", "No mapping anomalies; boundary consistent."},
        {"planning_search", S::received, "D\xC3\xBAn Laoghaire-Rathdown", "PLN-2026-1188", 75, "2026-02-12", "2026-03-01", no, "Granted permission 2018/0456 \xE2\x80\x94 two-storey extension."},
        {"planning_enforcement", S::reviewed, "D\xC3\xBAn Laoghaire-Rathdown", "ENF-2026-044", 45, "2026-02-12", "2026-03-01", "2026-03-02", "No enforcement notices or warning letters."},
        {"building_compliance", S::reviewed, "Vendor's solicitor", no, no, no, "2026-02-20", "2026-02-21", "Certificate of compliance on completion on file."},
        {"ber_certificate", S::reviewed, "SEAI register", "BER-123456789", no, no, "2026-01-28", "2026-01-29", "BER B2 \xE2\x80\x94 valid to 2034-01-15."},
        {"local_authority_search", S::ordered, "Search Bureau", "SB-LA-90231", 195, "2026-02-18", no, no, no},
        {"judgment_search", S::reviewed, "LRM", "JUD-77821", 35, "2026-02-08", "2026-02-11", "2026-02-11", "No judgments registered against vendors."},
        {"bankruptcy_search", S::reviewed, "ISI", "BNK-44102", 20, "2026-02-08", "2026-02-10", "2026-02-10", "No insolvency entries."},
        {"flood_risk", S::reviewed, "OPW / Search Bureau", "FLD-22019", 55, "2026-02-14", "2026-02-19", "2026-02-20", "Low flood risk \xE2\x80\x94 outside designated flood zone."},
        {"lpt_clearance", S::received, "Revenue", "LPT-2026-9912", no, "2026-02-22", "2026-03-04", no, "LPT clearance certificate awaited \xE2\x80\x94 no arrears indicated."},
        {"nppr_charge", S::reviewed, "Local authority", no, no, no, "2026-02-25", "2026-02-26", "NPPR charge not applicable \xE2\x80\x94 principal residence."},
    };
    return r;
}

// A row takes effect only if the document already has a search with its key; none is added from
// here. Rows still at ordered give no received date, reviewed date or summary, so the loaded
// sample keeps some searches outstanding.
const std::vector<SampleSearchResult>& agricultural_results() {
    static const std::vector<SampleSearchResult> r = {
        {"land_registry_folio", S::reviewed, "Land Registry", "LR-2026-12004", 40, "2026-03-01", "2026-03-05", "2026-03-06", "Folio OY98765F \xE2\x80\x94 48.5 ha agricultural holding."},
        {"agricultural_entitlements", S::reviewed, "Department of Agriculture", "BISS-2026-441", 85, "2026-03-02", "2026-03-12", "2026-03-13", "BISS payment entitlements \xE2\x80\x94 120 units active."},
        {"planning_search", S::received, "Offaly County Council", "PLN-OY-2026-88", 70, "2026-03-04", "2026-03-18", no, "Farm roadway permission 2015 \xE2\x80\x94 retention granted."},
        {"environmental_search", S::ordered, "Search Bureau", "ENV-2026-3301", 120, "2026-03-08", no, no, no},
        {"nitrates_directive", S::ordered, "EPA", "NIT-2026-019", 65, "2026-03-10", no, no, no},
        {"forestry_licence", S::reviewed, "DAFM", no, no, no, "2026-03-11", "2026-03-12", "No forestry licence affecting sale parcel."},
        {"flood_risk", S::reviewed, "OPW", "FLD-OY-882", 55, "2026-03-05", "2026-03-09", "2026-03-10", "River Shannon flood zone \xE2\x80\x94 southern boundary only."},
    };
    return r;
}

// A matter's text the sample takes only when it holds something other than
// blanks: the same test as the document's own address, so an address the
// sample writes always names the property for every later load.
using text::unless_blank;

// An absent value leaves the field as it is and does not clear it, so a text recorded earlier
// survives where the sample has none.
void set_text(std::optional<std::string>& field, const std::optional<std::string_view>& value) {
    if (value) field = std::string(*value);
}

}  // namespace

std::string county_for_sample_address(std::string_view address) {
    return address.find("Offaly") != std::string_view::npos || address.find("Tullamore") != std::string_view::npos
               ? "Offaly"
               : "Dublin";
}

bool mentions_farm_land(std::string_view text) {
    // Words are found inside longer ones as well, so "Farmhouse" counts as farm land.
    const std::string t = text::lower_unicode(text);
    return t.find("farm") != std::string::npos || t.find("acres") != std::string::npos;
}

// The summary is asked first but can only settle on agricultural; if it does not, the address
// decides. The two are tested for different words: "agricultural" or "farm" in the summary, "farm"
// or "acres" in the address. A summary "Sale of land" with the address "40 acres, Tullamore" gives
// agricultural, and without a usable address the same summary gives residential.
SampleProfile choose_sample_profile(const matter::Matter& m) {
    const auto& cp = m.case_profile;
    if (cp.case_summary) {
        const std::string s = text::lower_unicode(*cp.case_summary);
        if (s.find("agricultural") != std::string::npos || s.find("farm") != std::string::npos)
            return SampleProfile::agricultural;
    }
    const auto address = unless_blank(cp.property_address);
    if (!address) return SampleProfile::residential;
    return mentions_farm_land(*address) ? SampleProfile::agricultural : SampleProfile::residential;
}

void apply_sample_search_result(std::vector<SearchItem>& searches, const SampleSearchResult& r) {
    for (auto& s : searches) {
        if (s.key != r.key) continue;
        // The status is always overwritten, whereas the values below change only where the sample
        // gives one.
        s.status = r.status;
        set_text(s.provider, r.provider);
        set_text(s.order_reference, r.order_reference);
        set_text(s.ordered_date, r.ordered_date);
        set_text(s.received_date, r.received_date);
        set_text(s.reviewed_date, r.reviewed_date);
        set_text(s.result_summary, r.result_summary);
        if (r.cost_eur) s.cost_eur = r.cost_eur;
        return;
    }
}

SddDetail apply_sdd_sample(SddDetail d, const matter::Matter& m, const std::string& finding_id,
                           const std::string& now_text) {
    const auto& cp = m.case_profile;
    const bool farm = choose_sample_profile(m) == SampleProfile::agricultural;
    d.meta.mode = farm ? SddMode::full : SddMode::quick;
    d.meta.status = farm ? SddMatterStatus::awaiting_results : SddMatterStatus::in_progress;
    // This date has no fixed text to fall back on: a blank one in the matter leaves the field
    // without a value.
    d.meta.deadlines.instruction_date = unless_blank(m.key_dates.instruction_date);
    d.meta.deadlines.completion_date =
        unless_blank(m.key_dates.completion).value_or(farm ? "2026-11-30" : "2026-07-01");
    d.meta.deadlines.target_search_completion = farm ? "2026-08-01" : "2026-05-15";
    d.meta.notes = farm ? "Sample agricultural sale searches \xE2\x80\x94 DEMO-10."
                        : "Sample residential purchase searches \xE2\x80\x94 DEMO matter.";

    d.property.address = unless_blank(cp.property_address)
                             .value_or(farm ? "Hartnett Farm, 120 acres, Tullamore, Co. Offaly"
                                            : "12 Oak Avenue, Ranelagh, Dublin 6");
    // Must come after the address is set, because the county is read from it: the fixed farm
    // address gives Offaly and the fixed house address Dublin.
    d.property.county = county_for_sample_address(d.property.address);
    // The farm sample always takes the fixed folio, which is the one its Land Registry result
    // quotes. The house sample takes the first of the matter's folios and falls back on a fixed
    // one only when there are none.
    if (farm) d.property.folios = {"OY98765F"};
    else d.property.folios = {cp.folios.empty() ? std::string("DN12345F") : cp.folios.front()};
    d.property.tenure = "freehold";
    d.property.property_type = farm ? "agricultural" : "house";
    if (farm) d.property.is_agricultural = true;

    if (farm) {
        // In the farm sale the matter's client is the vendor.
        d.parties.vendor_names = {unless_blank(m.client_name).value_or("Thomas Hartnett")};
        d.parties.purchaser_names = {"Liffey Homes Ltd"};
    } else {
        d.parties.vendor_names = {unless_blank(cp.vendor_name).value_or("Colm & Sarah Vaughan")};
        // In the house purchase the client is the buyer, so the name is sought in the profile's
        // purchaser, then in the matter's client, then in the fixed text; a blank at either step
        // moves on to the next.
        d.parties.purchaser_names = {
            unless_blank(cp.purchaser_name).value_or(unless_blank(m.client_name).value_or("Orla & Ian Brady"))};
    }

    // Both functions return a reference to the same const type, so the conditional picks one table
    // without copying it.
    for (const auto& r : farm ? agricultural_results() : residential_results()) apply_sample_search_result(d.searches, r);
    if (!farm) {
        Finding f;
        // The id and the time come from the caller, so this function neither makes ids nor reads
        // the clock.
        f.id = finding_id;
        f.search_key = "planning_search";
        f.title = "Planning permission conditions";
        f.description = "Extension granted 2018 \xE2\x80\x94 confirm all conditions complied with.";
        f.risk = RiskLevel::amber;
        f.status = FindingStatus::open;
        f.notes = "Raise requisition for certificate of compliance.";
        f.created_at = now_text;
        // Replaces the whole list, so loading the house sample twice leaves one sample finding and
        // not two.
        d.findings = {std::move(f)};
    }
    // Kept last, so that whatever the rebuild reads from the document is the sample's content and
    // not what stood there before.
    rebuild_sdd_checklist(d);
    return d;
}

}  // namespace tb::sdd
