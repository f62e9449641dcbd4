// The audit log, and the matter of a resolution.
#include "db/row_readers.hpp"
#include "services/defect_register/audit.hpp"
#include "services/defect_register/rows_impl.hpp"
#include "modules/title_defects_resolver/db/store.hpp"

namespace tb::title {

namespace {

// Every shared query in this file gets its set of tables from this prefix.
const defect_register::Tables kTables{"tdr"};

}  // namespace

// ---- audit log

Result<std::vector<TdrAuditEntry>> list_tdr_audit_log(db::Connection& c, const std::optional<std::string>& matter_id,
                                                      const std::optional<std::string>& viewer_profile_id,
                                                      bool viewer_is_master) {
    // The restriction is read from the settings on each call, so a change applies to the next
    // listing. If the settings cannot be read the listing fails, rather than going ahead without
    // knowing whether to restrict it.
    TB_TRY(TdrSettings settings, get_tdr_settings(c));
    return defect_register::list_audit_log<TdrAuditEntry>(c, kTables, settings.restrict_archive_by_profile, matter_id,
                                                          viewer_profile_id, viewer_is_master);
}

// ---- resolutions

Result<std::string> resolution_matter(db::Connection& c, const std::string& resolution_id) {
    return defect_register::resolution_matter(c, kTables, resolution_id);
}

}  // namespace tb::title
