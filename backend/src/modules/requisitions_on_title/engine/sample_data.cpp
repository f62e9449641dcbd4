/*
 * Turns a matter's case profile and key dates into a filled requisitions document, with sample
 * values where the profile is blank. load_rot_sample_data reads the matter and its document, and
 * only a document with a blank address goes on to be filled, saved and recorded as changed. The
 * address also settles the county, which the folio then carries. Because filling sets the address,
 * a second load finds the document begun and leaves it alone.
 */
#include "modules/requisitions_on_title/engine/sample_data.hpp"

#include <algorithm>

#include "modules/requisitions_on_title/db/store.hpp"
#include "modules/requisitions_on_title/engine/catalogue.hpp"
#include "modules/requisitions_on_title/engine/lender_panel.hpp"
#include "modules/requisitions_on_title/tool_id.hpp"
#include "base/stated_text.hpp"
#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::rot {

namespace {

constexpr const char* kCounties[] = {"Carlow",    "Cavan", "Clare",     "Cork",      "Donegal", "Galway",   "Kerry",
                                     "Kildare",   "Kilkenny", "Laois",  "Leitrim",   "Limerick", "Longford", "Louth",
                                     "Mayo",      "Meath", "Monaghan",  "Offaly",    "Roscommon", "Sligo",  "Tipperary",
                                     "Waterford", "Westmeath", "Wexford", "Wicklow"};

constexpr const char* kRaisedKeys[] = {"folio_copy",      "root_of_title",       "ber_certificate",
                                       "vacant_possession", "planning_permission", "charges_encumbrances"};

using text::unless_blank;

// Whether the lowered address names the county where it stands, and not
// only as the end of a longer county's name: "Mullingar, Co. Westmeath"
// holds "meath", but names Westmeath alone, not the Meath listed before it.
bool names_county(const std::string& lower, std::string_view county) {
    // The address must arrive already lowered; only the county is lowered here.
    const std::string name = text::lower_ascii(county);
    // The search goes on one character after a rejected hit, so a later mention still counts: in
    // "westmeath and meath" the first "meath" is rejected and the second accepted.
    for (auto at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
        bool inside_longer = false;
        for (const char* other : kCounties) {
            const std::string longer = text::lower_ascii(other);
            const auto tail = longer.size() > name.size() ? longer.find(name) : std::string::npos;
            // In "co. westmeath" the hit is at 8 and "meath" starts at 4 within "westmeath", so
            // the nine characters from 4 are compared and match. Testing at >= tail first keeps
            // the unsigned subtraction from wrapping when the hit lies too near the start.
            if (tail != std::string::npos && at >= tail && lower.compare(at - tail, longer.size(), longer) == 0)
                inside_longer = true;
        }
        if (!inside_longer) return true;
    }
    return false;
}

}  // namespace

std::string county_from_address(std::string_view address) {
    const std::string lower = text::lower_ascii(address);
    // Tested before the table, so "12 Cork Street, Dublin 8" gives Dublin, not Cork. "Dublin Road,
    // Naas, Co. Kildare" has neither form and goes on to find Kildare.
    if (lower.find("co. dublin") != std::string::npos || lower.find(", dublin") != std::string::npos) return "Dublin";
    // The order of the table decides, not the place in the address: "Cork Road, Waterford" gives
    // Cork.
    for (const char* county : kCounties)
        if (names_county(lower, county)) return county;
    return "Dublin";
}

std::string normalised_folio(std::string_view folio) {
    std::string out(text::trim_unicode_space(folio));
    // Only the letters a to z change, so the bytes of accented UTF-8 letters pass through whatever
    // the locale.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    // Comes after the upper-casing so that "dub" is caught too: "dub12345f" becomes "DUB12345F"
    // and then "DN12345F". A bare "DUB" stays.
    if (out.size() > 3 && out.starts_with("DUB")) out.replace(0, 3, "DN");
    return out;
}

void fill_sample_requisitions(RotMatterDetail& d, const matter::Matter& m) {
    const auto& cp = m.case_profile;
    auto& p = d.property;
    p.address = unless_blank(cp.property_address).value_or("14 Seaview Terrace, Sandymount, Co. Dublin");
    p.county = county_from_address(p.address);
    // The whole folio list is replaced by one entry: the first folio of the profile, or the sample
    // when the profile lists none.
    p.folios = {RotFolio{normalised_folio(cp.folios.empty() ? std::string("DN12345F") : cp.folios.front()), p.county}};
    p.tenure = "freehold";
    p.property_type = "house";

    auto& parties = d.parties;
    parties.vendor_names = {unless_blank(cp.vendor_name).value_or("Patrick Byrne")};
    parties.purchaser_names = {
        unless_blank(cp.purchaser_name).value_or(unless_blank(m.client_name).value_or("Aoife Murphy"))};
    parties.vendor_solicitor.firm_name = unless_blank(cp.vendor_solicitor).value_or("O'Brien & Co. Solicitors");
    parties.vendor_solicitor.contact_name = "Siobh\xC3\xA1n Kelly";

    d.meta.mode = RotMode::quick;
    d.meta.status = RotMatterStatus::draft;
    // The dates have no sample value to fall back on.
    d.meta.deadlines.requisitions_due = m.key_dates.requisitions_due;
    d.meta.deadlines.completion_date = m.key_dates.completion;

    // Needs the mode, property and parties set above, as it builds the list from them.
    d.checklist_items = build_rot_checklist(d.meta.mode, d.property, d.parties, d.checklist_items);
    if (const auto lender = unless_blank(cp.lender)) {
        // A lender that matches no panel bank is still kept, as the text the profile gave.
        if (auto bank = resolve_lender_bank(*lender)) apply_lender_bank(d, *bank);
        else d.meta.mortgage_lender = lender;
    }
    // Flags items by key once the list is built and the lender handled; a key not on the list is
    // passed over, and the status of the item is not touched.
    for (auto& item : d.checklist_items)
        if (std::find(std::begin(kRaisedKeys), std::end(kRaisedKeys), item.key) != std::end(kRaisedKeys))
            item.raised = true;
    refresh_standard_items(d);
}

Result<RotMatterDetail> load_rot_sample_data(db::Connection& c, const std::string& matter_id, SyncEventSink& sink) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(RotMatterDetail d, load_rot_detail(c, matter_id));
    // A document the user has begun is never overwritten by the sample.
    if (!text::is_blank_text(d.property.address)) return d;
    fill_sample_requisitions(d, m);
    TB_TRY(RotMatterDetail saved, save_rot_detail(c, std::move(d)));
    // Records the document as the store returned it, so the recorded text and the answer agree.
    TB_TRY_VOID(record_tool_document_change(c, matter_id, kToolId, json::to_text(saved), sink));
    return saved;
}

}  // namespace tb::rot
