// The requisitions tool's start-up seeding: its settings row, and the firm's
// starter library of common replies while the library has no live entry.
#include "modules/requisitions_on_title/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/seed_rows.hpp"
#include "modules/requisitions_on_title/db/tables.hpp"
#include "modules/requisitions_on_title/engine/defaults.hpp"

namespace tb::rot {

using namespace db;

namespace {

struct SeedReply {
    const char* key;
    const char* item_key;
    const char* title;
    const char* text;
};

constexpr SeedReply kSeedReplies[] = {
    {"title_clear", "folio_copy", "Clear registered title",
     "The Vendor has a good and marketable title free from all encumbrances except as disclosed."},
    {"no_tenancy", "tenancies_disclosed", "No tenancy",
     "The property is not subject to any tenancy, licence, or occupancy agreement."},
    {"vacant_possession_reply", "vacant_possession", "Vacant possession confirmed",
     "Vacant possession will be given on completion."},
    {"planning_compliant", "planning_permission", "Planning compliant",
     "All works have been carried out in accordance with valid planning permission and building regulations."},
    {"no_enforcement", "planning_enforcement", "No enforcement",
     "There are no planning enforcement notices or warnings affecting the property."},
    {"ber_supplied", "ber_certificate", "BER supplied",
     "A valid BER certificate and advisory report will be furnished on completion."},
    {"lpt_paid", "local_property_tax", "LPT paid", "Local Property Tax has been paid to date."},
    {"nppr_clear", "nppr_charge", "NPPR clear", "The NPPR charge has been paid / the property was exempt."},
    {"charges_discharged", "charges_encumbrances", "Charges discharged",
     "All charges will be discharged on or before completion."},
    {"family_home_consent_given", "family_home_consent", "Spousal consent",
     "Spousal consent under the Family Home Protection Act 1976 will be furnished."},
    {"cgt_clearance", "capital_gains_tax", "CGT clearance",
     "A CGT clearance certificate (Form CGTC1) will be furnished on completion."},
    {"vat_exempt", "vat_status", "VAT exempt", "The transaction is exempt from VAT as a second-hand sale."},
    {"no_lis_pendens", "lis_pendens", "No lis pendens",
     "There are no lis pendens, cautions, or inhibitions registered against the folio."},
    {"services_connected", "water_mains", "Services connected", "All mains services are connected to the property."},
    {"no_boundary_dispute", "boundaries", "No boundary dispute",
     "There are no boundary disputes existing or anticipated."},
    {"management_fees_paid", "service_charges", "Management fees paid",
     "All management fees and service charges are paid to date."},
    {"environmental_clear", "environmental_search", "Environmental clear",
     "The environmental search reveals no issues affecting the property."},
    {"ldi_clear", "ldi_search", "LDI clear", "The Land Direct search is clear save as disclosed."},
    {"company_authorised", "company_board_resolution", "Company authorised",
     "The sale has been duly authorised by board resolution."},
    {"lease_term", "leasehold_title", "Lease term",
     "The unexpired term of the lease is sufficient for mortgage purposes."},
};

// The fixed ids may already stand as rows the user deleted: those are
// brought back rather than inserted again, so the seeding cannot clash with
// its own earlier rows.
Result<void> seed_common_replies(Connection& c) {
    TB_TRY(auto live, read_count(c, "SELECT COUNT(*) FROM rot_common_replies WHERE deleted_at IS NULL"));
    if (live > 0) return {};
    const std::string now = now_rfc3339();
    int order = 1;
    for (const auto& r : kSeedReplies)
        TB_TRY_VOID(seed::insert_or_revive(c, "rot_common_replies",
                                           seed::Cols{{"id", std::string("seed_") + r.key},
                                                      {"item_key", r.item_key},
                                                      {"category", "general"},
                                                      {"title", r.title},
                                                      {"reply_text", r.text},
                                                      {"is_firm_default", 1},
                                                      {"sort_order", order++},
                                                      {"created_at", now},
                                                      {"updated_at", now}}));
    return {};
}

}  // namespace

Result<void> seed_rot_defaults(db::Connection& c) {
    TB_TRY(auto settings_rows, read_count(c, "SELECT COUNT(*) FROM rot_settings WHERE id = 'default'"));
    if (settings_rows == 0) TB_TRY_VOID(rot::write_rot_settings(c, rot::default_rot_settings()));
    // As every tool's seeding: a failing insert stops the start with its
    // error (a start that hid it would answer success for rows it never
    // wrote); the start-up's savepoint for this step undoes what it wrote.
    return seed_common_replies(c);
}

}  // namespace tb::rot
