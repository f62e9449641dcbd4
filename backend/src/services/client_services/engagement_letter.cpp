#include "services/client_services/engagement_letter.hpp"

#include "db/row_readers.hpp"

namespace tb::client_services {

Result<std::optional<std::string>> engagement_letter_path(db::Connection& c, const std::string& matter_id) {
    // The filed notice first, however it was named; then, for a letter the
    // firm filed itself, what its notes or name say. A signed copy (filed as
    // the client's, or the signed file of any request) is never the letter.
    return db::read_single_opt(
        c,
        "SELECT file_path FROM matter_files f WHERE matter_id = ?1 AND deleted_at IS NULL AND file_name LIKE '%.pdf' "
        "AND (source_export_id = 'firm_template:ENGAGEMENT:pdf' OR notes LIKE '%ENGAGEMENT%' OR file_name LIKE "
        "'%Engagement%') AND COALESCE(category, '') <> 'client_signed' AND NOT EXISTS (SELECT 1 FROM "
        "client_portal_esign_pending p WHERE p.matter_id = f.matter_id AND p.signed_file_path = f.file_path) "
        "ORDER BY source_export_id IS NOT 'firm_template:ENGAGEMENT:pdf', created_at DESC, rowid DESC LIMIT 1",
        db::col_text, matter_id);
}

}  // namespace tb::client_services
