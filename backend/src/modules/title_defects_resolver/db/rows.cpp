// The audit log, and the matter of a resolution.
#include "db/row_readers.hpp"
#include "services/defect_register/audit.hpp"
#include "services/defect_register/rows_impl.hpp"
#include "modules/title_defects_resolver/db/store.hpp"

namespace tb::title {

namespace {

const defect_register::Tables kTables{"tdr"};

}  // namespace

// ---- audit log

Result<std::vector<TdrAuditEntry>> list_tdr_audit_log(db::Connection& c, const std::optional<std::string>& matter_id,
                                                      const std::optional<std::string>& viewer_profile_id,
                                                      bool viewer_is_master) {
    (void)viewer_profile_id;
    (void)viewer_is_master;
    auto read = [](const db::Row& r) { return defect_register::read_audit_entry<TdrAuditEntry>(r); };
    const std::string base =
        "SELECT id, matter_id, generated_document_id, defect_id, template_id, action, actor_profile_id, "
        "details_json, created_at FROM tdr_audit_log";
    if (matter_id)
        return db::read_rows<TdrAuditEntry>(c, base + " WHERE matter_id = ?1 ORDER BY created_at DESC LIMIT 500", read,
                                            *matter_id);
    return db::read_rows<TdrAuditEntry>(c, base + " ORDER BY created_at DESC LIMIT 500", read);
}

// ---- resolutions

Result<std::string> resolution_matter(db::Connection& c, const std::string& resolution_id) {
    return defect_register::resolution_matter(c, kTables, resolution_id);
}

}  // namespace tb::title
