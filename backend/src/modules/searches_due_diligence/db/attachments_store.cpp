/*
 * Keeps the rows that tie a file to a matter's searches or findings, and files the file among the
 * matter's documents when asked. Adding writes up to two records, the matter file and then the
 * attachment pointing at it, so it belongs inside the caller's transaction. Removing only stamps
 * the row as deleted, and the listing leaves such rows out. Adding reads its result back through
 * that same listing.
 */
#include "modules/searches_due_diligence/db/attachments_store.hpp"

#include "db/app_meta.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "base/file_names.hpp"

namespace tb::sdd {

// The name shown for the attachment, taken from the path's last part: "/scans/folio.pdf" gives
// "folio.pdf". A path that yields no name falls back to "attachment", so the row always has one.
std::string attachment_file_name(const std::string& source_path) {
    auto name = files::plain_file_name(source_path);
    if (!name || name->empty()) return "attachment";
    // A name that is not valid UTF-8 text cannot be listed as it is.
    if (files::path_text(std::filesystem::path(*name)) != *name) return "attachment";
    return *name;
}

// `filed` is set only when a copy was stored. The caller needs it after a failure, because a
// rollback takes back the rows but not the file on disk.
Result<SddAttachment> add_sdd_attachment(db::Connection& c, const std::filesystem::path& data_dir,
                                         const AttachRequest& rq, std::optional<matter::MatterFile>& filed) {
    // An unknown matter is refused before a file is copied or a row written.
    TB_TRY_VOID(repo::read_matter(c, rq.matter_id));
    const std::string file_name = attachment_file_name(rq.source_path);
    std::optional<std::string> matter_file_id;
    std::string file_path = rq.source_path;
    if (rq.archive) {
        repo::UploadMatterFileInput in;
        in.matter_id = rq.matter_id;
        in.source_path = rq.source_path;
        in.category = "searches";
        in.document_date = db::now_rfc3339();
        in.direction = "inbound";
        in.notes = rq.notes;
        in.profile_id = rq.profile_id;
        TB_TRY(matter::MatterFile f, repo::add_matter_file(c, data_dir, in));
        // Handed out before the steps below, each of which can still fail and leave the copy to be
        // discarded by the caller.
        filed = f;
        matter_file_id = f.id;
        // The attachment points at the path the matter file's row holds, not at the source it was
        // copied from. Without archiving, or when no path is read here, the source path stays.
        auto stored_path = c.scalar_text("SELECT file_path FROM matter_files WHERE id = ?1", f.id);
        if (stored_path.ok() && stored_path.value()) file_path = *stored_path.value();
    }
    const std::string id = db::new_uuid_v4();
    const std::string now = db::now_rfc3339();
    // ?9 is bound once and used twice, so a new row's created_at and updated_at are equal.
    TB_TRY_VOID(c.execute("INSERT INTO sdd_attachments (id, matter_id, search_key, finding_id, file_name, file_path, "
                          "matter_file_id, notes, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9)",
                          id, rq.matter_id, rq.search_key, rq.finding_id, file_name, file_path, matter_file_id,
                          rq.notes, now));
    // Read back through the listing, so the answer has the same form, times included, as a later
    // list gives.
    TB_TRY(auto listed, list_sdd_attachment_rows(c, rq.matter_id));
    for (auto& a : listed)
        if (a.id == id) return std::move(a);
    return AppError::not_found("Attachment not found after save");
}

Result<std::vector<SddAttachment>> list_sdd_attachment_rows(db::Connection& c, const std::string& matter_id) {
    std::vector<SddAttachment> out;
    TB_TRY_VOID(c.query(
        "SELECT id, matter_id, search_key, finding_id, file_name, file_path, matter_file_id, notes, created_at, "
        "updated_at FROM sdd_attachments WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY created_at DESC",
        [&](const db::Row& r) {
            SddAttachment a;
            a.id = r.text(0);
            a.matter_id = r.text(1);
            a.search_key = r.opt_text(2);
            a.finding_id = r.opt_text(3);
            a.file_name = r.text(4);
            a.file_path = r.text(5);
            a.matter_file_id = r.opt_text(6);
            a.notes = r.opt_text(7);
            a.created_at = db::stored_utc(r.text(8));
            a.updated_at = db::stored_utc(r.text(9));
            out.push_back(std::move(a));
        },
        matter_id));
    return out;
}

// Answers the matter the row belongs to, so the caller can announce the change there; no value
// means the id names no row and nothing was written.
Result<std::optional<std::string>> soft_delete_sdd_attachment(db::Connection& c, const std::string& id) {
    TB_TRY(std::optional<std::string> matter_id,
           c.scalar_text("SELECT matter_id FROM sdd_attachments WHERE id = ?1", id));
    if (!matter_id) return matter_id;
    // The row stays, with its sync_version raised by one (3 becomes 4). A document filed with the
    // attachment is not touched.
    TB_TRY_VOID(c.execute("UPDATE sdd_attachments SET deleted_at = ?1, sync_version = sync_version + 1 WHERE id = ?2",
                          db::now_rfc3339(), id));
    return matter_id;
}

}  // namespace tb::sdd
