/*
 * Fills a matter's registration record with example data and stores it through save_pra_detail.
 * The catalogue and the matter's meta row are put in place first, then the stored detail is
 * loaded, changed in memory and saved whole. Values come from the case profile where it has them
 * and from fixed examples otherwise. The matter type decides between a transfer and a charge, and
 * with it the parties, the titles and the consideration.
 */
#include "modules/pra_builder/db/sample.hpp"

#include <chrono>

#include <nlohmann/json.hpp>

#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/matter_marks.hpp"
#include "json/date_time.hpp"
#include "modules/pra_builder/db/store.hpp"
#include "modules/pra_builder/engine/text.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::pra {

namespace {

constexpr const char* kDefaultAddress = "12 Oak Avenue, Ranelagh, Dublin 6";

// Changes only the bytes a to z, so "dn12345f" becomes "DN12345F" while the bytes of a UTF-8
// character outside ASCII pass through whole.
std::string upper_ascii(std::string s) {
    for (auto& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

// The application's id must already be set when this is called, since it is copied into the party
// here.
ApplicationParty sample_application_party(const std::string& application_id, std::string type, std::string name,
                                          std::string address, const std::string& county, int position,
                                          const json::UtcDateTime& at) {
    ApplicationParty p;
    p.id = db::new_uuid_v4();
    p.application_id = application_id;
    p.party_type = std::move(type);
    p.name = std::move(name);
    p.address_line1 = std::move(address);
    p.county = county;
    p.sort_order = position;
    p.created_at = p.updated_at = at;
    return p;
}

}  // namespace

Result<MatterDetail> build_pra_sample_data(db::Connection& c, const std::string& matter_id, bool* changed) {
    if (changed) *changed = false;
    // The catalogue has to be filled before ensure_pra_meta, which copies it into a matter seen
    // for the first time. With the two swapped, a first matter would get an empty checklist and
    // the ticks below would find nothing to mark.
    TB_TRY_VOID(seed_pra_checklist_catalogue(c));
    TB_TRY_VOID(ensure_pra_meta(c, matter_id));
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(MatterDetail d, load_pra_detail(c, matter_id));
    // One property with a real address is enough to leave the record as it is, and `changed` then
    // stays false. Properties whose address is blank do not count and are replaced below.
    for (const auto& p : d.properties)
        if (!text::is_blank_text(p.property.address)) return d;

    // The transaction's time, which the save below stamps as every row's
    // last update: a row read with its own later clock would be updated
    // before it was created.
    std::string unread;
    const auto at = json::parse_date_time(db::mark_time(c), unread).value_or(json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now())));
    const auto& cp = m.case_profile;
    const std::string address = cp.property_address.value_or(kDefaultAddress);
    const std::string county = county_from_address(address);

    std::string folio = cp.folios.empty() ? (county == "Kilkenny" ? "KK12345F" : "DN12345F") : cp.folios.front();
    // Trimmed first, so that the prefix test sees the first letter: " dub12345f" becomes
    // "DUB12345F" and then "DN12345F". A bare "DUB" has no number after it and is kept.
    folio = upper_ascii(std::string(text::trim_unicode_space(folio)));
    if (folio.size() > 3 && folio.starts_with("DUB")) folio = "DN" + folio.substr(3);

    const bool charge = m.matter_type == matter::MatterType::remortgage_transfer;
    const auto some = [](const std::optional<std::string>& a) { return a.has_value(); };
    std::string first_name, second_name;
    if (charge) {
        first_name = some(m.client_name) ? *m.client_name : "Tadhg Morrissey";
        second_name = some(cp.lender) ? *cp.lender : "Bank of Ireland";
    } else {
        first_name = some(cp.vendor_name) ? *cp.vendor_name : "Cathal & Sarah Quinn";
        second_name = some(cp.purchaser_name) ? *cp.purchaser_name
                      : some(m.client_name)   ? *m.client_name
                                              : "Declan & Maeve Quinlan";
    }
    // A charge has no consideration; a transfer without a purchase price in the profile uses
    // 485000.
    std::optional<std::string> consideration;
    if (!charge) consideration = consideration_from_price(cp.purchase_price.value_or(485000.0));
    // The three bytes are an en dash in UTF-8. The space after them also ends the hex escape: a
    // "C" straight after \x93 would be read as one more hex digit.
    const std::string title = charge ? "LR Form 17 \xE2\x80\x93 Charge" : "LR Form 17 \xE2\x80\x93 Transfer";
    d.matter.description = cp.case_summary ? cp.case_summary
                           : cp.case_subject ? cp.case_subject
                           : std::optional<std::string>(charge
                                                            ? "Remortgage registration \xE2\x80\x94 charge over registered title."
                                                            : "Residential purchase \xE2\x80\x94 transfer of registered title.");
    d.matter.client_reference = m.reference;

    PropertyWithFolios pw;
    pw.property.id = db::new_uuid_v4();
    pw.property.matter_id = matter_id;
    pw.property.address = address;
    pw.property.county = county;
    pw.property.tenure = Tenure::freehold;
    pw.property.description = "Registered freehold dwelling with front and rear gardens.";
    pw.property.created_at = pw.property.updated_at = at;
    Folio f;
    f.id = db::new_uuid_v4();
    f.property_id = pw.property.id;
    f.folio_number = folio;
    f.county = county;
    f.description = "Primary folio for the subject property.";
    f.created_at = f.updated_at = at;
    pw.folios.push_back(std::move(f));

    ApplicationWithParties aw;
    Application& a = aw.application;
    a.id = db::new_uuid_v4();
    a.matter_id = matter_id;
    a.form_type = FormType::lr_form_17;
    a.lr17_category = charge ? Lr17Category::charge : Lr17Category::transfer;
    a.title = title;
    a.description = title;
    a.consideration = consideration;
    a.form_data = json::FreeValue(nlohmann::json::object());
    a.created_at = a.updated_at = at;
    if (charge) {
        aw.parties.push_back(sample_application_party(a.id, "chargor", first_name, address, county, 0, at));
        aw.parties.push_back(
            sample_application_party(a.id, "chargee", second_name, "Group Headquarters, Dublin 2", county, 1, at));
    } else {
        aw.parties.push_back(sample_application_party(a.id, "transferor", first_name,
                                                      "45 Seafield Road, Clontarf, Dublin 3", county, 0, at));
        aw.parties.push_back(
            sample_application_party(a.id, "transferee", second_name, "8 Pembroke Road, Dublin 4", county, 1, at));
    }

    // Both lists are replaced, not added to. The save marks as deleted what the detail no longer
    // names, so the default application that ensure_pra_meta inserted and any property with a
    // blank address give way to the sample's rows.
    d.properties = {std::move(pw)};
    d.applications = {std::move(aw)};
    for (auto& item : d.checklist_items)
        if (item.item_key == "deed" || item.item_key == "contract" || item.item_key == "lr_form_17") item.completed = true;
    TB_TRY(MatterDetail saved, save_pra_detail(c, d));
    // Reached only once the save has succeeded, so a failed save leaves the flag false.
    if (changed) *changed = true;
    return saved;
}

}  // namespace tb::pra
