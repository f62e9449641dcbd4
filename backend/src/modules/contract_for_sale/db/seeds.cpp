/*
 * Fills the firm-wide special conditions and search templates with built-in rows, judging each
 * table on its own by whether it is empty. `defaults_seeded` asks the same two questions without
 * writing, so a caller can learn beforehand whether `seed_contract_defaults` would add anything.
 * Existing rows are neither compared nor updated, so a changed wording here reaches only a table
 * that is still empty.
 */
#include "modules/contract_for_sale/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"

namespace tb::cfs {

using namespace db;
using namespace db::seed;

// True only when both tables hold a row. With 10 conditions and 0 templates it answers false, and
// seeding would then add just the 15 templates.
Result<bool> defaults_seeded(db::Connection& c) {
    TB_TRY(bool no_conditions, no_rows(c, "SELECT COUNT(*) FROM cfs_special_conditions"));
    if (no_conditions) return false;
    TB_TRY(bool no_searches, no_rows(c, "SELECT COUNT(*) FROM cfs_search_templates"));
    return !no_searches;
}

Result<void> seed_contract_defaults(db::Connection& c) {
    std::string now = now_rfc3339();
    // The count takes in archived rows and the firm's own, so a single row of any kind keeps all
    // ten defaults out. Seeding therefore has to come before `upsert_special_condition` or
    // `ensure_system_condition` adds the first row.
    TB_TRY(bool no_conditions, no_rows(c, "SELECT COUNT(*) FROM cfs_special_conditions"));
    if (no_conditions) {
        // `is_system` 1 makes `archive_special_condition` pass over these rows and lists them
        // ahead of the firm's own; `is_archived` 0 is what lets `list_special_conditions` show
        // them.
        std::vector<Cols> rows;
        for (auto [title, body, category] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                 {"Vacant Possession", "The Vendor shall sell with vacant possession on completion.", "possession"},
                 {"BER Certificate", "The Vendor shall provide a valid Building Energy Rating (BER) certificate for the Property.", "ber"},
                 {"Planning Compliance", "The Vendor warrants that all works carried out at the Property have the benefit of valid planning permission and compliance certificates where required.", "planning"},
                 {"Boundary Confirmation", "The Purchaser acknowledges that the boundaries of the Property are as identified on the folio plan.", "title"},
                 {"No Alterations", "The Vendor warrants that no structural alterations have been made to the Property without requisite planning permission.", "planning"},
                 {"Service Charges", "The Vendor shall provide receipts for all service charges paid up to the date of completion.", "financial"},
                 {"Local Property Tax", "The Vendor shall discharge all Local Property Tax due in respect of the Property up to completion.", "financial"},
                 {"Mortgage Discharge", "The Vendor shall procure the discharge of all mortgages and charges affecting the Property on or before completion.", "title"},
                 {"Contents Exclusion", "The items listed in the Fixtures and Fittings schedule are included in the sale; all other contents are excluded.", "fixtures"},
                 {"Insurance", "Risk in the Property shall remain with the Vendor until completion and the Vendor shall maintain insurance until that date.", "insurance"},
             })
            rows.push_back(Cols{{"title", title}, {"body_text", body}, {"category", category}, {"is_system", 1}, {"is_archived", 0}});
        TB_TRY_VOID(insert_all(c, "cfs_special_conditions", rows, now));
    }
    // Asked separately from the conditions, so a database that has those but no templates still
    // gets its templates.
    TB_TRY(bool no_searches, no_rows(c, "SELECT COUNT(*) FROM cfs_search_templates"));
    if (no_searches) {
        std::vector<Cols> rows;
        // One counter runs through both categories: the searches take 1 to 10 and the requisitions
        // 11 to 15. A row put in the middle of the list moves the numbers of those after it, but
        // only where the table is seeded afterwards.
        int order = 1;
        for (auto [category, title, description] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                 {"search", "Land Registry folio search", "Folio and ownership search in the Land Registry"},
                 {"search", "Planning search", "Planning permission and enforcement search"},
                 {"search", "Revenue Commissioner search", "Revenue judgment search"},
                 {"search", "Sheriff and Revenue Sheriff search", "Sheriff execution search"},
                 {"search", "Compulsory Purchase Order search", "CPO register search"},
                 {"search", "Lis pendens search", "Pending litigation search"},
                 {"search", "Judgment search (Personal)", "Personal judgment search against parties"},
                 {"search", "Bankruptcy search", "Bankruptcy register search"},
                 {"search", "Company search", "CRO search where vendor is a company"},
                 {"search", "BER certificate verification", "Verify BER certificate validity"},
                 {"requisition", "Title requisitions", "Standard title requisitions on folio and deeds"},
                 {"requisition", "Planning requisitions", "Requisitions regarding planning compliance"},
                 {"requisition", "Boundary requisitions", "Requisitions regarding boundaries and easements"},
                 {"requisition", "Service charge requisitions", "Management company and service charge enquiries"},
                 {"requisition", "Vacant possession requisitions", "Requisitions regarding tenants and occupiers"},
             })
            rows.push_back(Cols{{"sort_order", order++}, {"category", category}, {"title", title}, {"description", description}, {"is_system", 1}});
        // If this fails and the caller keeps the conditions already added, the next call skips
        // them and tries the templates again.
        TB_TRY_VOID(insert_all(c, "cfs_search_templates", rows, now));
    }
    return {};
}

}  // namespace tb::cfs
