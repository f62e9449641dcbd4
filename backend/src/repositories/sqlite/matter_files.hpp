#pragma once
// The matter documents: rows of `matter_files`, their version groups, and the
// stored copies in each matter's files folder.
//
// Every function takes the open connection and assumes its caller holds the
// database lock. The writers run in a transaction of their own (a savepoint
// when the caller already has one), so a failure leaves neither a row nor a
// copied file behind. A caller that rolls back its own transaction after a
// successful filing calls `discard_stored_copy` for what it filed.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"
#include "records/matter/matter.hpp"

namespace tb::repo {

using matter::MatterFile;

// A file from outside the system (an upload, a tool's attachment) to be
// filed with a matter; with `version_group_id` it becomes that document's
// next version and takes its category, date, direction and notes unless given.
struct UploadMatterFileInput {
    std::string matter_id;
    std::string source_path;
    std::optional<std::string> category;
    std::optional<std::string> document_date;
    std::optional<std::string> direction;
    std::optional<std::string> notes;
    std::optional<std::string> profile_id;
    std::optional<std::string> version_group_id;
    bool operator==(const UploadMatterFileInput&) const = default;
};
TB_JSON_RECORD(UploadMatterFileInput)

// The bytes of a file chosen in a plain browser, which has no path to give:
// they travel with the upload call, base64-encoded, under the file's name.
struct UploadedFileContent {
    std::string file_name;
    std::string content_base64;
    bool operator==(const UploadedFileContent&) const = default;
};
TB_JSON_RECORD(UploadedFileContent)

// A file the system produced for a matter. Filed again with the same
// `source_tool` and `source_export_id`, it becomes the next version.
struct ArchiveMatterFileFromExportInput {
    std::string matter_id;
    std::string source_path;
    std::string file_name;
    std::string category;
    std::string source_tool;
    std::optional<std::string> source_export_id;
    std::optional<std::string> direction;  // "outbound" when absent
    std::optional<std::string> profile_id;
    std::optional<std::string> notes;
    bool operator==(const ArchiveMatterFileFromExportInput&) const = default;
};
TB_JSON_RECORD(ArchiveMatterFileFromExportInput)

// The matter's files folder: <data dir>/matters/<matter id>/files. Only joins.
std::filesystem::path matter_files_dir(const std::filesystem::path& data_dir, std::string_view matter_id);
// The portal's folders of a matter: the client's uploads
// (<data dir>/portal_uploads/<matter id>) and the signed copies
// (<data dir>/portal_signed/<matter id>). Only joins.
std::filesystem::path portal_uploads_dir(const std::filesystem::path& data_dir, std::string_view matter_id);
std::filesystem::path portal_signed_dir(const std::filesystem::path& data_dir, std::string_view matter_id);
// Every folder the program keeps a matter's documents in: its files folder
// and the portal's two. A document row naming a file anywhere else is never
// read on the matter's behalf.
std::array<std::filesystem::path, 3> matter_document_folders(const std::filesystem::path& data_dir,
                                                             std::string_view matter_id);
// A new working name in a matter's files folder for a copy on its way to
// its own name: ".tb-copy-<uuid>" and a staged working name's end
// (base/staged_file.hpp), so that the start after a crash removes one whose
// process is gone, and never one a running process is still writing.
std::filesystem::path matter_file_working_name(const std::filesystem::path& folder);

// The name of the matter's documents archive in its files folder:
// "<files::matter_file_stem of its reference and title>_documents.zip".
Result<std::string> documents_archive_name(db::Connection& c, const std::string& matter_id);

// ---- reading ------------------------------------------------------------------

// One row of the eighteen document columns; a column of the wrong type is a
// Database error naming it.
Result<MatterFile> map_matter_file_row(const db::Row& r);
// The matter's live current documents, newest first by document date, else
// filing time.
Result<std::vector<MatterFile>> list_matter_file_rows(db::Connection& c, const std::string& matter_id);
// One live document; "Not found: Matter file not found: <id>" otherwise.
Result<MatterFile> get_matter_file(db::Connection& c, const std::string& id);
// The live versions of the document's group, highest version first.
Result<std::vector<MatterFile>> list_matter_file_version_rows(db::Connection& c, const std::string& id);

// ---- writing ------------------------------------------------------------------

// What a copy into the matter's folder produced.
struct StoredCopy {
    std::string file_name;  // the name actually written (may carry " (n)")
    std::string file_path;  // full path as text
    std::optional<std::int64_t> file_size;
    std::optional<std::string> mime_type;
};

// Where a filing may be held open by a test: its row committed and the
// writer let go, the folder that holds its copy not yet flushed.
inline constexpr const char* kFolderFlushHold = "matter_files.folder_flush";

// Copies `source` into the matter's files folder under `wanted_name` (reduced
// to a plain name), or under "name (2).ext", "name (3).ext", ... when a file
// of that name exists or any document row already names that path. The
// matter id must be a plain name and the result must lie inside the folder.
// The copy is written under a temporary name and then renamed into place
// without ever replacing a file, so no document's copy is overwritten and
// no half-written file carries a document's name.
// Errors: NotFound "File not found: <source>", Validation for an unusable
// name or matter id, Io for the folder or the copy.
Result<StoredCopy> copy_into_matter_files(db::Connection& c, const std::filesystem::path& data_dir,
                                          const std::string& matter_id, const std::filesystem::path& source,
                                          std::string_view wanted_name);

// Registers a file from outside as a new document (version 1 of a new group)
// or as the next version of `version_group_id` (a group of the same matter
// with a live current row), and logs "document_uploaded"/"document_versioned".
Result<MatterFile> add_matter_file(db::Connection& c, const std::filesystem::path& data_dir,
                                   const UploadMatterFileInput& input);

// Registers a produced file: the next version of the matter's current
// document with the same source tool and export id, else a new group; logs
// "export_archived".
Result<MatterFile> register_export_file(db::Connection& c, const std::filesystem::path& data_dir,
                                        const ArchiveMatterFileFromExportInput& input);

// Soft-deletes one document (its stored copy is kept), makes the highest
// remaining live version of its group current, and logs "document_deleted".
Result<void> delete_matter_file_record(db::Connection& c, const std::string& id);

// Removes the stored copy of a filing whose row the caller has rolled back.
// Only a file inside the matter's files folder is ever removed.
void discard_stored_copy(const std::filesystem::path& data_dir, const MatterFile& f);

// The `record_change` payload of a new document: id, matter_id, file_name,
// file_path and version.
std::string matter_file_change_payload(const MatterFile& f);

}  // namespace tb::repo
