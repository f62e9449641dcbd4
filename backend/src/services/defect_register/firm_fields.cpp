/*
 * Supplies the list of merge fields and the check for a matter's live register record.
 * firm_template_fields runs that check first, and its answer decides between loading the stored
 * detail and starting from an empty one.
 */
#include "services/defect_register/firm_fields.hpp"

#include "db/row_readers.hpp"

namespace tb::defect_register {

std::vector<firm_templates::FieldCatalogEntry> register_field_catalogue(const char* source) {
    // The last two arguments change places on the way to catalogue_field: rows below read key,
    // label, source, group. All four are plain C strings, so a swapped pair in a row still
    // compiles.
    auto f = [](const char* key, const char* label, const char* from, const char* group) {
        return firm_templates::catalogue_field(key, label, group, from);
    };
    return {
        f("firm_name", "Firm name", "Settings", "Firm"),
        f("matter_reference", "Matter reference", "Case Hub", "Matter"),
        f("client_name", "Client name", "Case Hub", "Matter"),
        f("property_address", "Property address", "Case Hub", "Matter"),
        f("date", "Date", "System", "General"),
        f("investigation_status", "Investigation status", source, "Investigation"),
        f("defects_list", "Defects list", source, "Investigation"),
        f("defect_title", "Primary defect title", source, "Investigation"),
        f("resolution_text", "Resolution text", source, "Resolution"),
        f("requisitions_text", "Requisitions text", source, "Resolution"),
        f("recommended_actions", "Recommended actions", source, "Investigation"),
        f("open_defect_count", "Open defect count", source, "Investigation"),
        f("critical_defect_count", "Critical defect count", source, "Investigation"),
        f("risk_level", "Risk level", source, "Investigation"),
    };
}

bool register_has_matter(db::Connection& c, std::string_view meta_table, const std::string& matter_id) {
    // COUNT(*) yields a row even when nothing matches, so a matter without a record reads as 0,
    // not as a missing row.
    auto seen = db::read_single(c,
                                "SELECT COUNT(*) > 0 FROM " + std::string(meta_table) +
                                    " WHERE matter_id = ?1 AND deleted_at IS NULL",
                                db::col_flag, matter_id);
    return seen.ok() && seen.value();
}

}  // namespace tb::defect_register
