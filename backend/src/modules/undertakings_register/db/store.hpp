#pragma once
// The register's stores over its own tables: undertakings with their audit
// trail, the per-matter document, saved versions, attachments, chases and
// the export log. Callers hold the database lock and own the transaction
// (every command that writes runs in one).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/undertakings_register/records/detail.hpp"
#include "modules/undertakings_register/records/logs.hpp"
#include "records/matter/matter.hpp"

namespace tb::undertakings {

// The select list every undertaking read begins with (23 columns, `u.`).
extern const char* const kUndertakingColumns;
// Maps columns 0..22 of such a row; stored enumerations read leniently.
Result<Undertaking> read_undertaking_row(const db::Row& r);

// ---- undertakings ----------------------------------------------------------------
// The live row; none: "Not found: Undertaking not found".
Result<Undertaking> read_undertaking(db::Connection& c, const std::string& id);
// Live rows of the matter by sort order, then creation time.
Result<std::vector<Undertaking>> list_matter_undertakings(db::Connection& c, const std::string& matter_id);
// Inserts the record (store times), audits "create" with the title, reads back.
// A missing matter: NotFound "Matter not found: <id>".
Result<Undertaking> create_undertaking(db::Connection& c, const Undertaking& u,
                                       const std::optional<std::string>& actor);
// Writes the record over the live row of its id and matter (never moving it
// to another matter), audits "update" with the status under the stored
// matter, reads back. No live row: "Not found: Undertaking not found"; a row of another
// matter: Validation.
Result<Undertaking> update_undertaking(db::Connection& c, const Undertaking& u,
                                       const std::optional<std::string>& actor);
// Soft-deletes the live row and audits "delete"; answers its matter.
Result<std::string> delete_undertaking(db::Connection& c, const std::string& id,
                                       const std::optional<std::string>& actor);
// One entry of the tool's audit trail, written as given (the undertaking id is
// not looked up); answers the entry written.
Result<UrAuditEntry> insert_ur_audit_log(db::Connection& c, const std::string& matter_id,
                                         const std::optional<std::string>& undertaking_id, std::string_view action,
                                         const std::optional<std::string>& actor_profile_id,
                                         const std::optional<std::string>& details_json);
// The matter's entries, newest first.
Result<std::vector<UrAuditEntry>> list_ur_audit_log(db::Connection& c, const std::string& matter_id);

// ---- the per-matter document ----------------------------------------------------
// The stored document (or a new one, not stored) with the live undertakings.
// A missing matter fails; a stored text that does not read is Serialization.
Result<UrMatterDetail> load_ur_detail(db::Connection& c, const std::string& matter_id);
// The document's text as the vault copies it, read once the writer is let go
// (record_tool_change): one undertaking's save never waits for the rest. It
// is read as it stands, whether or not the matter is in the bin (the write
// beside it has checked what it needs).
std::function<Result<std::string>(db::Connection& reader)> ur_document_of(const std::string& matter_id);
// Stores schema version, meta, property and parties (never the undertakings
// or the times), rewrites the shared tool-data copy, answers the document as
// loaded again.
Result<UrMatterDetail> save_ur_detail(db::Connection& c, const UrMatterDetail& d);
// The property address a stored matter document holds, if it reads.
std::optional<std::string> ur_property_address_in(std::string_view data_json);
// The property address of the stored document when not empty; none without
// a row or a readable document.
std::optional<std::string> read_ur_property_address(db::Connection& c, const std::string& matter_id);

// ---- versions -----------------------------------------------------------------------
// A new version row holding the label and the snapshot text as given.
Result<UrVersion> save_ur_version(db::Connection& c, const std::string& matter_id, const std::string& label,
                                  const std::string& snapshot_json);
Result<std::vector<UrVersion>> list_ur_versions(db::Connection& c, const std::string& matter_id);
// Writes the snapshot back into the version's own matter: the document, then
// each undertaking (updated when live, revived when soft-deleted, created
// otherwise). Undertakings of another matter are refused.
Result<UrMatterDetail> restore_ur_version(db::Connection& c, const std::string& version_id);

// ---- attachments, chases, exports ---------------------------------------------------
// `filed` receives the matter document made for an archived file as soon as
// its copy is written, so that a caller whose transaction does not commit
// can remove the copy (`repo::discard_stored_copy`).
Result<UrAttachment> add_ur_attachment(db::Connection& c, const std::filesystem::path& data_dir,
                                       const std::string& matter_id, const std::string& source_path,
                                       const std::optional<std::string>& undertaking_id,
                                       const std::optional<std::string>& notes, bool archive,
                                       const std::optional<std::string>& profile_id,
                                       std::optional<matter::MatterFile>& filed);
Result<std::vector<UrAttachment>> list_ur_attachments(db::Connection& c, const std::string& matter_id);
// Answers the matter of the row marked deleted, or none when no row has the id.
Result<std::optional<std::string>> delete_ur_attachment(db::Connection& c, const std::string& attachment_id);
Result<UrChaseEntry> insert_ur_chase_entry(db::Connection& c, const std::string& matter_id,
                                           const std::optional<std::string>& undertaking_id,
                                           const std::string& chase_type, const std::optional<std::string>& notes,
                                           const std::optional<std::string>& sent_to,
                                           const std::optional<std::string>& sent_at);
Result<std::vector<UrChaseEntry>> list_ur_chase_log(db::Connection& c, const std::string& matter_id);
Result<void> insert_ur_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                              const std::string& file_path, const std::string& manifest_json);

}  // namespace tb::undertakings
