/*
 * Stores labelled snapshots of a matter's document as text, giving each a new id and creation
 * time. Both reads share one column list and one row mapper and pass over rows marked as deleted.
 */
#include "modules/searches_due_diligence/db/versions_store.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"

namespace tb::sdd {

namespace {

// The column order fixes the positions 0 to 4 read by sdd_version_row, and the trailing space lets
// each query append its WHERE clause directly.
constexpr const char* kColumns = "SELECT id, matter_id, label, snapshot_json, created_at FROM sdd_versions ";

// A version row as the list and the restore read it: the four texts as
// stored, the time through the stored-time rule.
SddVersion sdd_version_row(const db::Row& r) {
    return SddVersion{r.text(0), r.text(1), r.text(2), r.text(3),
                      db::stored_utc(r.text(4))};
}

}  // namespace

Result<SddVersion> insert_sdd_version(db::Connection& c, const std::string& matter_id, const std::string& label,
                                      const std::string& snapshot_json) {
    const std::string id = db::new_uuid_v4();
    const std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute("INSERT INTO sdd_versions (id, matter_id, label, snapshot_json, created_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)",
                          id, matter_id, label, snapshot_json, now));
    // Built from the values just written, without a second query. The time goes through stored_utc
    // as it does in the reads.
    return SddVersion{id, matter_id, label, snapshot_json, db::stored_utc(now)};
}

Result<std::vector<SddVersion>> list_sdd_versions(db::Connection& c, const std::string& matter_id) {
    // Versions with the same created_at come in no set order, as nothing further breaks the tie.
    return c.query_all<SddVersion>(std::string(kColumns) +
                                       "WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY created_at DESC",
                                   sdd_version_row, matter_id);
}

Result<SddVersion> read_sdd_version(db::Connection& c, const std::string& id) {
    return db::read_found<SddVersion>(
        c, "Version", std::string(kColumns) + "WHERE id = ?1 AND deleted_at IS NULL",
        [](const db::Row& r) -> Result<SddVersion> { return sdd_version_row(r); }, id);
}

}  // namespace tb::sdd
