/*
 * Puts the tool's starting data in place: the settings row first, then fifteen library issues if
 * the library has no live entry. The issues have fixed ids, so a later run meets the same rows
 * again instead of adding a second set. One timestamp, taken at the start, serves the settings and
 * all the issues.
 */
#include "modules/searches_due_diligence/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"

namespace tb::sdd {

using namespace db;
using namespace db::seed;

// Can be called repeatedly, as the sample loader does on each load. An error part way through the
// issues returns at once with the earlier rows already written, so undoing them is left to the
// caller's transaction.
Result<void> seed_sdd_defaults(db::Connection& c) {
    std::string now = now_rfc3339();
    TB_TRY(Cols texts, defaults_with_breaks(c, "sdd_settings",
                                            {"status_certificate_template", "cover_note_template", "chase_letter_template"}));
    // Puts the plain defaults ahead of the three template texts, so that one call seeds the whole
    // row: quick mode, a 14-day reminder and no export folder.
    texts.insert(texts.begin(), {Col{"default_mode", "quick"}, Col{"default_reminder_days", 14}, Col{"export_folder_path", nullptr}});
    TB_TRY_VOID(seed_settings_row(c, "sdd_settings", texts, now));
    // Only live rows count, whoever made them. With all the seeded issues deleted and one entry of
    // the firm's own left, the count is 1 and the seeds stay deleted; with nothing live left, they
    // come back. The settings row is seeded before this check, so it does not depend on the
    // library.
    TB_TRY(bool no_issues, no_rows(c, "SELECT COUNT(*) FROM sdd_common_issues WHERE deleted_at IS NULL"));
    if (!no_issues) return {};
    // Raised once per row, so the order of the list below is the order shown:
    // `planning_enforcement` gets 1, `lis_pendens` 2 and `irish_water_arrears` 15. An entry put in
    // the middle shifts the numbers of those after it.
    int order = 1;
    // The six texts are bound by position and share one type, so two swapped in an entry would
    // still compile. The last must be exactly "red", "amber" or "green", since the library's
    // reader takes any other word as amber. The key becomes the id with a prefix, as in
    // `seed_nppr_unpaid`; renaming a key makes a new row and leaves the old one behind.
    for (auto [key, category, title, description, action, risk] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*, const char*>>{
             {"planning_enforcement", "planning", "Planning enforcement notice", "An enforcement notice or warning letter affects the property.", "Raise requisition; obtain copy of notice and confirmation of resolution or appeal status.", "red"},
             {"lis_pendens", "title", "Lis pendens registered", "A lis pendens or pending action is registered against the folio.", "Investigate proceedings; consider indemnity insurance or require discharge before completion.", "red"},
             {"rates_arrears", "local_authority", "Rates arrears", "Outstanding commercial or domestic rates identified on local authority search.", "Require clearance certificate and apportionment on completion.", "amber"},
             {"flood_zone", "environment", "Flood zone / OPW risk", "Property located in flood risk zone per OPW data.", "Advise client; consider flood insurance and planning implications.", "amber"},
             {"defective_grant", "title", "Defective grant / title defect", "A defect in the chain of title or grant of easement identified.", "Obtain corrective deed or indemnity insurance; raise requisition on vendor's solicitor.", "red"},
             {"judgment_registered", "title", "Judgment registered", "A judgment mortgage or registered judgment affects the vendor.", "Require discharge or retention to clear judgment on completion.", "red"},
             {"mud_arrears", "management", "MUD / management arrears", "Service charge or sinking fund arrears in multi-unit development.", "Obtain management agent certificate; hold retention for arrears.", "amber"},
             {"nppr_unpaid", "tax", "NPPR charge unpaid", "Non-Principal Private Residence charge remains outstanding.", "Require payment and clearance before completion.", "amber"},
             {"lpt_arrears", "tax", "LPT arrears", "Local Property Tax arrears identified.", "Obtain LPT clearance certificate from Revenue.", "amber"},
             {"unauthorised_works", "planning", "Unauthorised development", "Works carried out without planning permission or retention.", "Assess regularisation options; raise requisition; consider retention application.", "red"},
             {"environmental_contamination", "environment", "Environmental contamination", "Potential contamination or EPA licensed activity nearby.", "Commission further environmental assessment; advise on remediation liability.", "red"},
             {"boundary_discrepancy", "title", "Boundary / mapping discrepancy", "Folio plan does not correspond with physical boundaries.", "Obtain mapping report; consider deed of rectification.", "amber"},
             {"lease_term_short", "leasehold", "Short lease term", "Unexpired lease term may be insufficient for mortgage purposes.", "Negotiate lease extension or confirm lender acceptance.", "amber"},
             {"cro_dissolution", "title", "Company vendor \xE2\x80\x94 strike-off risk", "CRO search shows company status issues or pending strike-off.", "Confirm company in good standing; obtain board resolution authorising sale.", "red"},
             {"irish_water_arrears", "local_authority", "Irish Water arrears", "Outstanding water charges on the property.", "Obtain clearance certificate; apportion on completion.", "amber"},
         })
        TB_TRY_VOID(insert_or_revive(c, "sdd_common_issues",
                                     Cols{{"id", std::string("seed_") + key}, {"category", category}, {"title", title},
                                          {"description", description}, {"suggested_action", action}, {"risk_level", risk},
                                          {"sort_order", order++}, {"created_at", now}, {"updated_at", now}}));
    return {};
}

}  // namespace tb::sdd
