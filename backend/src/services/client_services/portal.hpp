#pragma once
// The client portal: a time-limited link to one matter through which its
// client follows the matter, uploads documents and signs. The link carries a
// random secret, the plain token; only its SHA-256 digest is stored, and the
// plain token leaves the back end once, in the answer of the create, and is
// never logged or written anywhere. Every portal operation turns a presented
// token into its matter through `find_portal_token` and writes to the
// portal's event log. Callers hold the database writer and own the
// transaction.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/client_services/client_services.hpp"
#include "services/app_state.hpp"

namespace tb::client_services {

// How long a link lasts: 14 days.
inline constexpr std::int64_t kPortalLinkSeconds = 1'209'600;
// The largest upload, in decoded bytes: 10 MiB.
inline constexpr std::size_t kPortalUploadMax = 10'485'760;

// SHA-256 of the text's bytes as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view text);

// A new link for a live matter (NotFound otherwise); the matter's newest
// engagement letter among its documents is queued for signature with it
// unless it already waits for one (a failure there is passed over).
Result<PortalTokenCreated> create_portal_token(db::Connection& c, const PortalCreateTokenInput& in);
// Validation "Invalid or expired portal link" (no link has that digest),
// "Portal link has been revoked" (checked first), "Portal link has expired"
// (its expiry instant is before now; the very instant still counts).
Result<PortalTokenRef> find_portal_token(db::Connection& c, std::string_view plain_token);
// Stamps the revocation (again on a revoked link); an unknown id: "Not
// found: Portal link not found", nothing written.
Result<void> revoke_portal_token(db::Connection& c, const std::string& token_id);
// One event row; the payload's keys are written in ascending byte order.
Result<void> log_portal_event(db::Connection& c, const std::string& matter_id, const std::optional<std::string>& token_id,
                              const std::string& event_type, const std::map<std::string, std::string>& payload);

Result<PortalStatus> portal_status(db::Connection& c, std::string_view plain_token);
// The newest link of the matter that is not revoked, or none; never fails.
std::optional<PortalMatterSummary> portal_matter_summary(db::Connection& c, const std::string& matter_id);

// Lines 1 and the last of an address of three or more lines; shorter ones unchanged.
std::optional<std::string> abbreviate_address(const std::optional<std::string>& text);
std::optional<std::string> first_word(const std::optional<std::string>& text);

// A client's upload: `store_portal_upload` answers the stored file's path.
// It goes in two steps so that no save waits while a file of up to 10 MB is
// decoded, written and flushed. `write_portal_upload`, on a reader, checks
// the link and the file and writes it under "portal_uploads/<matter>" of the
// data folder (folders 0700, the file 0600). Only a PDF, JPEG or PNG is
// taken, by its bytes, and kept under a clean name of its kind
// (portal_upload_checks). Validation "Invalid upload type", "Invalid file
// data: <reason>", "File exceeds 10MB limit", "The file is empty", "Only
// PDF, JPEG and PNG files can be uploaded" and the name's refusal, each
// before anything is written. `record_portal_upload`, in a short write,
// checks the link again (it may have been revoked or have expired
// meanwhile), records the upload and adds it to the matter's documents,
// answering the stored path; a refused or failed record removes the file.
Result<std::string> store_portal_upload(AppState& state, const PortalUploadInput& in);

struct WrittenPortalUpload {
    PortalTokenRef token;
    std::string id, name, stored_path, upload_type;
};
Result<WrittenPortalUpload> write_portal_upload(db::Connection& reader, const std::filesystem::path& data_dir,
                                                const PortalUploadInput& in);
Result<std::string> record_portal_upload(db::Connection& c, const WrittenPortalUpload& up,
                                         std::string_view plain_token);
// The upload among the matter's documents: a "client_upload" of the
// "client-portal", inbound, noted "portal_upload:<type>", its type told by
// the cleaned name's ending (which is always its kind's own) and its size
// the stored file's (0 when that cannot be read).
Result<void> add_upload_to_matter_files(db::Connection& c, const std::string& matter_id,
                                        const std::string& stored_path, const std::string& cleaned_name,
                                        const std::string& upload_type);
// Where an upload's file is written and its rows are not yet stored (tests hold it there).
inline constexpr const char* kUploadWrittenHold = "client_services.upload_written";

}  // namespace tb::client_services
