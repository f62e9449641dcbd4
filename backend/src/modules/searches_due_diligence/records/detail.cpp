/*
 * Gives the searches document its two JSON descriptions and makes its values: a fresh document,
 * its stored form and the current time. A new document takes its header from new_sdd_meta() and
 * its times from sdd_now(); stored_form() later drops what the database row holds itself.
 */
#include "modules/searches_due_diligence/records/detail.hpp"

#include <chrono>

#include "json/describe.hpp"

namespace tb::sdd {

TB_JSON_RECORD_IMPL(SddDetail, ::tb::json::RecordOptions(), TB_F(schema_version), TB_F(matter_id), TB_F(meta),
                    TB_F(property), TB_F(parties), TB_F(searches), TB_F(findings), TB_F(created_at),
                    TB_F(updated_at))
TB_JSON_RECORD_IMPL_AS(StoredSddDocument, "StoredMatterData", ::tb::json::RecordOptions(), TB_F(schema_version),
                       TB_F(meta), TB_F(property), TB_F(parties), TB_F(searches), TB_F(findings))

StoredSddDocument stored_form(const SddDetail& d) {
    // Filled by position, so this order must follow the members of StoredSddDocument; a member
    // added at its end and forgotten here would silently keep its default.
    return StoredSddDocument{d.schema_version, d.meta, d.property, d.parties, d.searches, d.findings};
}

json::UtcDateTime sdd_now() {
    // The system clock's own tick differs between platforms, so the time is brought to nanoseconds
    // before it is converted.
    return json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

SddDetail new_sdd_detail(const std::string& matter_id) {
    SddDetail d;
    d.matter_id = matter_id;
    d.meta = new_sdd_meta();
    d.created_at = sdd_now();
    // Copied rather than read from the clock again, so a new document's two times are exactly
    // equal.
    d.updated_at = d.created_at;
    return d;
}

}  // namespace tb::sdd
