/*
 * Gives a client access to one matter through a link whose token is stored only as a hash, and
 * carries what passes over it: a status page, an engagement letter to sign and uploaded files.
 * Whatever starts from the plain token goes through find_portal_token first. An upload runs in two
 * parts: write_portal_upload checks and writes the file with only a reader, then
 * record_portal_upload checks the link again and stores the rows, removing the file when it
 * cannot. Creating, revoking, viewing and uploading each add an event row on the caller's
 * connection.
 */
#include "services/client_services/portal.hpp"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "base/pin_hash.hpp"
#include "base/private_files.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/branding_files.hpp"
#include "services/client_services/clock.hpp"
#include "services/client_services/engagement_letter.hpp"
#include "services/client_services/esign.hpp"
#include "services/client_services/portal_upload_checks.hpp"
#include "services/completion/spine.hpp"
#include "services/output_files.hpp"
#include "services/client_services/written_rows.hpp"
#include "services/read_db.hpp"

namespace tb::client_services {

namespace fs = std::filesystem;

namespace {

// A version 4 UUID's 32 hexadecimal digits, from the cryptographic source.
std::string random_hex_uuid() {
    std::string id = db::new_uuid_v4();
    std::erase(id, '-');
    return id;
}

// Hands the result back unchanged; an error from the removal stays in ec, so the caller still sees
// why the write was refused.
Result<void> remove_on_failure(const Result<void>& r, const fs::path& written) {
    if (!r.ok()) {
        std::error_code ec;
        fs::remove(written, ec);
    }
    return r;
}

}  // namespace

// Both the stored token_hash and the lookup go through this one function: a change to what it
// computes would leave every link already given out unmatched.
std::string sha256_hex(std::string_view text) { return pin_hash::salted_sha256_hex(text, ""); }

Result<PortalTokenCreated> create_portal_token(db::Connection& c, const PortalCreateTokenInput& in) {
    TB_TRY(matter::Matter m, repo::read_matter(c, in.matter_id));
    PortalTokenCreated out;
    // Two UUIDs joined make 64 hexadecimal digits. The plain token leaves only in this answer,
    // itself and inside portal_path; the row below gets its hash, so a lost link cannot be read
    // back from the table.
    out.plain_token = random_hex_uuid() + random_hex_uuid();
    out.token_id = db::new_uuid_v4();
    // The clock is read once, so created_at and expires_at lie exactly kPortalLinkSeconds apart.
    const db::Timestamp created = now();
    const std::string created_at = db::format_rfc3339(created);
    out.expires_at = db::format_rfc3339(created + std::chrono::seconds(kPortalLinkSeconds));
    out.portal_path = "/portal/" + out.plain_token;
    TB_TRY_VOID(c.execute("INSERT INTO client_portal_tokens (id, matter_id, token_hash, client_email, expires_at, "
                          "created_by_profile_id, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                          out.token_id, m.id, sha256_hex(out.plain_token), in.client_email, out.expires_at,
                          in.profile_id, created_at));
    // The event names the link by its id and expiry; the plain token is not logged.
    TB_TRY_VOID(log_portal_event(c, m.id, out.token_id, "portal_token_created", {{"expires_at", out.expires_at}}));
    // The engagement letter waits for the client's signature; a link without
    // one is still a link.
    (void)db::in_contained_savepoint(c, "portal", [&](db::Connection& conn) -> Result<void> {
        // The outcome of this block is discarded by the caller above, so an error in here never
        // refuses the link itself.
        TB_TRY(std::optional<std::string> path, engagement_letter_path(conn, m.id));
        if (!path) return {};
        std::error_code ec;
        if (!fs::is_regular_file(*path, ec)) return {};
        // A further link offers the letter still waiting, not a second copy
        // of it; once the client has signed the engagement letter no link asks
        // for it again (the signed copy is the client's answer).
        TB_TRY(std::int64_t asked, conn.scalar_int("SELECT COUNT(*) FROM client_portal_esign_pending WHERE matter_id = "
                                                   "?1 AND ((source_file_path = ?2 AND signed_at IS NULL) OR "
                                                   "(document_label = ?3 AND signed_at IS NOT NULL))",
                                                   m.id, *path, std::string(kEngagementLetterLabel)));
        // Letter A still unsigned at the same path counts 1 and nothing more is queued. Letter B
        // made since, with A unsigned, counts 0 and goes on to replace it. A signed engagement
        // letter counts whatever its path.
        if (asked > 0) return {};
        // An earlier letter still waiting was made from the matter as it was
        // then: the one made since takes its place, so the client is never
        // asked to sign a letter the firm has replaced.
        TB_TRY_VOID(conn.execute("DELETE FROM client_portal_esign_pending WHERE matter_id = ?1 AND signed_at IS NULL "
                                 "AND token_id IS NOT NULL AND document_label = ?2",
                                 m.id, std::string(kEngagementLetterLabel)));
        // The delete took only unsigned rows that carry a link's id, so a letter queued without
        // one stays. The label must remain the same constant here as in the count and the delete,
        // since they find earlier letters by it.
        EsignQueueInput q{m.id, *path, std::string(kEngagementLetterLabel)};
        TB_TRY_VOID(queue_esign_document(conn, q, out.token_id));
        return {};
    });
    return out;
}

// Looks the link up by the hash of what was typed and refuses, in this order, an unknown, a
// revoked and an expired one. Callers get only the link's id and its matter, and should take the
// matter from there, not from the request.
Result<PortalTokenRef> find_portal_token(db::Connection& c, std::string_view plain_token) {
    struct Row {
        PortalTokenRef ref;
        std::string expires_at;
        std::optional<std::string> revoked_at;
    };
    // A failed read leaves here as its own error; only a missing row becomes the "Invalid or
    // expired" refusal below.
    TB_TRY(std::optional<Row> row,
           db::read_optional<Row>(
               c, "SELECT id, matter_id, expires_at, revoked_at FROM client_portal_tokens WHERE token_hash = ?1",
               [](const db::Row& r) -> Result<Row> {
                   Row out;
                   TB_TRY(out.ref.id, db::col_text(r, 0));
                   TB_TRY(out.ref.matter_id, db::col_text(r, 1));
                   TB_TRY(out.expires_at, db::col_text(r, 2));
                   TB_TRY(out.revoked_at, db::col_opt_text(r, 3));
                   return out;
               },
               sha256_hex(plain_token)));
    if (!row) return AppError::validation("Invalid or expired portal link");
    if (row->revoked_at) return AppError::validation("Portal link has been revoked");
    // Compared as instants: a stored time in another form or offset still
    // means its moment, and one that does not read is no expiry to trust.
    const std::optional<db::Timestamp> expires = db::parse_rfc3339(row->expires_at);
    // The comparison is strict: at the very instant of its expiry a link still opens.
    if (!expires || *expires < now()) return AppError::validation("Portal link has expired");
    return row->ref;
}

// The matter is read first because the event needs it, and an id without a row stops there.
// Revoking a link again moves revoked_at to the later time and logs a second event.
Result<void> revoke_portal_token(db::Connection& c, const std::string& token_id) {
    TB_TRY(std::string matter_id,
           db::read_found<std::string>(c, "Portal link", "SELECT matter_id FROM client_portal_tokens WHERE id = ?1",
                                       [](const db::Row& r) { return db::col_text(r, 0); }, token_id));
    TB_TRY_VOID(c.execute("UPDATE client_portal_tokens SET revoked_at = ?1 WHERE id = ?2", now_text(), token_id));
    return log_portal_event(c, matter_id, token_id, "portal_token_revoked", {});
}

// The row is written on the caller's connection, so it shares the fate of that caller's
// transaction. The error is returned, and the callers here fail with it.
Result<void> log_portal_event(db::Connection& c, const std::string& matter_id, const std::optional<std::string>& token_id,
                              const std::string& event_type, const std::map<std::string, std::string>& payload) {
    // Started as an object, an empty payload is stored as "{}"; a default json value would be
    // stored as "null".
    nlohmann::json p = nlohmann::json::object();
    for (const auto& [k, v] : payload) p[k] = v;  // nlohmann keeps keys in byte order
    TB_TRY_VOID(c.execute("INSERT INTO client_portal_events (id, matter_id, token_id, event_type, payload_json, "
                          "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                          db::new_uuid_v4(), matter_id, token_id, event_type, p.dump(), now_text()));
    return {};
}

// Shortens an address to its first and last lines, so the portal does not show it whole: "1 Main
// Street\nOld Town\nDublin" gives "1 Main Street\nDublin". An empty line in the middle counts as a
// line; a newline at the very end starts none.
std::optional<std::string> abbreviate_address(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::vector<std::string> lines;
    std::string_view s = *text;
    std::size_t pos = 0;
    while (pos < s.size()) {
        std::size_t end = s.find('\n', pos);
        std::string_view line = s.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // A carriage return goes only where a newline followed it, so text from either kind of
        // line ending splits alike.
        if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    // With one or two lines there is nothing in between to leave out, and the text goes back
    // exactly as stored, line endings included.
    if (lines.size() < 3) return text;
    return lines.front() + "\n" + lines.back();
}

// The portal shows the client's name by its first word only; a name without any word gives none,
// as a missing one does.
std::optional<std::string> first_word(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::vector<std::string> words = text::split_words(*text);
    if (words.empty()) return std::nullopt;
    return words.front();
}

// Needs a connection that can write, although it mostly reads: the viewing is logged at the end,
// and a failure to log it fails the whole status.
Result<PortalStatus> portal_status(db::Connection& c, std::string_view plain_token) {
    TB_TRY(PortalTokenRef token, find_portal_token(c, plain_token));
    TB_TRY(matter::Matter m, repo::read_matter(c, token.matter_id));
    TB_TRY(completion::CompletionDashboard readiness, completion::aggregate_completion_readiness(c, m.id));
    PortalStatus out;
    // find_portal_token tests the expiry but does not answer it, so it is read again, as stored.
    TB_TRY(out.expires_at, db::read_one<std::string>(c, "SELECT expires_at FROM client_portal_tokens WHERE id = ?1",
                                                     [](const db::Row& r) { return db::col_text(r, 0); }, token.id));
    // Anyone holding the link sees this, hence the shortened address and the first name alone.
    out.matter = {m.id, m.reference, abbreviate_address(m.case_profile.property_address), first_word(m.client_name)};
    // The stages are the readiness view's, as the firm's own screens show
    // them: same order, same status.
    for (const auto& s : readiness.stages) out.stages.push_back({s.label, s.status});
    // What the firm still needs: every stage held up or not begun, then every
    // funds check not met; only a matter with neither asks for photo ID.
    for (const auto& s : out.stages)
        if (s.status == "red" || s.status == "pending")
            out.outstanding.push_back({s.label + " \xE2\x80\x94 in progress", "stage"});
    // Stages come before funds checks: one "red" stage and one unmet check give two entries in
    // that order, and the photo ID line is then left out.
    for (const auto& f : readiness.funds_checks)
        if (!f.met) out.outstanding.push_back({f.label, "funds"});
    if (out.outstanding.empty()) out.outstanding.push_back({"Photo ID (passport or driving licence)", "upload"});
    auto uploads = c.scalar_int("SELECT COUNT(*) FROM client_portal_uploads WHERE matter_id = ?1", m.id);
    // A count that cannot be read shows as 0 and the page still opens, whereas a failure to list
    // the documents to sign is returned.
    out.uploads_count = uploads.ok() ? uploads.value() : 0;
    TB_TRY(auto docs, db::list_portal_esign_documents(c, m.id));
    for (const auto& d : docs) out.esign_documents.push_back({d.id, d.document_label, d.signed_});
    TB_TRY_VOID(log_portal_event(c, m.id, token.id, "portal_viewed", {}));
    return out;
}

// Picks the newest link not revoked, without testing its expiry: an expired one is still answered,
// with expires_at for the caller to judge. No link and a failed read both give none.
std::optional<PortalMatterSummary> portal_matter_summary(db::Connection& c, const std::string& matter_id) {
    auto row = db::read_optional<PortalMatterSummary>(
        c,
        "SELECT id, expires_at, revoked_at, created_at FROM client_portal_tokens WHERE matter_id = ?1 AND "
        "revoked_at IS NULL ORDER BY created_at DESC LIMIT 1",
        [](const db::Row& r) -> Result<PortalMatterSummary> {
            PortalMatterSummary s;
            TB_TRY(s.token_id, db::col_text(r, 0));
            TB_TRY(s.expires_at, db::col_text(r, 1));
            TB_TRY(s.revoked, db::col_present(r, 2));
            TB_TRY(s.created_at, db::col_text(r, 3));
            return s;
        },
        matter_id);
    if (!row.ok() || !row.value()) return std::nullopt;
    PortalMatterSummary s = *row.value();
    // Both counts cover the whole matter, uploads and signatures under earlier links included, not
    // only the link answered.
    auto uploads = c.scalar_int("SELECT COUNT(*) FROM client_portal_uploads WHERE matter_id = ?1", matter_id);
    s.uploads_count = uploads.ok() ? uploads.value() : 0;
    auto pending = c.scalar_int(
        "SELECT COUNT(*) FROM client_portal_esign_pending WHERE matter_id = ?1 AND signed_at IS NULL", matter_id);
    s.pending_signatures = pending.ok() ? pending.value() : 0;
    return s;
}

// Checks everything about the upload before the disk is touched, so a refused one leaves no file.
// On success the file exists without rows, and the caller must go on to record_portal_upload,
// which stores them or removes it.
Result<WrittenPortalUpload> write_portal_upload(db::Connection& reader, const fs::path& data_dir,
                                                const PortalUploadInput& in) {
    TB_TRY(PortalTokenRef token, find_portal_token(reader, in.plain_token));
    if (in.upload_type != "id" && in.upload_type != "proof_of_address" && in.upload_type != "other")
        return AppError::validation("Invalid upload type");
    auto bytes = branding::base64_decode(text::trim_unicode_space(in.content_base64));
    if (!bytes.ok()) return AppError::validation("Invalid file data: " + bytes.error().detail());
    // The limit applies to the decoded bytes; the base64 text is about a third longer, four
    // characters for every three bytes.
    if (bytes.value().size() > kPortalUploadMax) return AppError::validation("File exceeds 10MB limit");
    if (bytes.value().empty()) return AppError::validation("The file is empty");
    // The kind is taken from the content, not from the name or upload type the client sent, and
    // the name is then cleaned to suit that kind.
    const std::optional<UploadKind> kind = upload_kind_of(bytes.value());
    if (!kind) return AppError::validation("Only PDF, JPEG and PNG files can be uploaded");
    // Failing to carry out the check is an error of its own; a plain false means the content does
    // not read as its kind.
    TB_TRY(const bool whole, upload_reads_as(*kind, bytes.value()));
    if (!whole) return AppError::validation("Only PDF, JPEG and PNG files can be uploaded");
    TB_TRY(const std::string name, clean_upload_name(in.filename, *kind));
    // One id serves twice: it starts the stored file's name and becomes the key of the
    // client_portal_uploads row, so either leads to the other.
    const std::string id = db::new_uuid_v4();
    // The matter id becomes a folder name below, so it must be a plain name before any path is
    // built from it.
    if (!files::plain_file_name(token.matter_id)) return AppError::validation("Invalid matter id");
    const fs::path folder = repo::portal_uploads_dir(data_dir, token.matter_id);
    // Two uploads both called "passport.pdf" are kept side by side, since each name starts with
    // its own id.
    const fs::path stored = folder / (id + "_" + name);
    // The cleaned name is one component; the check holds whatever it holds.
    if (!files::path_is_inside(folder, stored) || stored.parent_path() != folder)
        return AppError::validation("Invalid file name");
    TB_TRY_VOID(files::create_private_dirs(folder));
    // The upload id makes the name new, and the file takes it whole, once
    // written and flushed under a working name: nothing that is there is
    // replaced, and a kill meanwhile leaves no part of the file under it.
    TB_TRY(const fs::path written, files::write_new_file(files::OutputGuard{}, stored, bytes.value(), {}, 0600));
    // Here the file is complete on disk while no row names it yet.
    hold_points::reach(kUploadWrittenHold);
    return WrittenPortalUpload{std::move(token), id, name, written.string(), in.upload_type};
}

Result<std::string> record_portal_upload(db::Connection& c, const WrittenPortalUpload& up,
                                         std::string_view plain_token) {
    const std::string at = now_text();
    // The steps run inside one function so that each way of failing comes out in a single result,
    // and the file is removed in one place.
    auto recorded = [&]() -> Result<void> {
        // The link is looked up again because it may have been revoked or have expired since the
        // file was written on the reader.
        TB_TRY(PortalTokenRef token, find_portal_token(c, plain_token));
        // The file already lies in the folder of the matter it was written for; recording it under
        // a different link could attach it to another matter.
        if (token.id != up.token.id) return AppError::validation("Invalid or expired portal link");
        TB_TRY_VOID(c.execute("INSERT INTO client_portal_uploads (id, matter_id, token_id, filename, stored_path, "
                              "upload_type, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                              up.id, token.matter_id, token.id, up.name, up.stored_path, up.upload_type, at));
        TB_TRY_VOID(add_upload_to_matter_files(c, token.matter_id, up.stored_path, up.name, up.upload_type));
        TB_TRY_VOID(log_portal_event(c, token.matter_id, token.id, "portal_upload",
                                     {{"filename", up.name}, {"upload_type", up.upload_type}}));
        return {};
    }();
    // Only the file is removed here. Rows inserted before the failing step are left for the
    // transaction around this call to undo.
    TB_TRY_VOID(remove_on_failure(recorded, up.stored_path));
    return up.stored_path;
}

// Lists the upload among the matter's documents by the path it already has: no second copy is
// made, and this row and the upload's own row name the same file.
Result<void> add_upload_to_matter_files(db::Connection& c, const std::string& matter_id,
                                        const std::string& stored_path, const std::string& cleaned_name,
                                        const std::string& upload_type) {
    const std::string at = now_text();
    std::error_code ec;
    // A size that cannot be read is stored as 0 and does not refuse the upload.
    const std::uintmax_t size = fs::file_size(stored_path, ec);
    TB_TRY_VOID(c.execute(
        "INSERT INTO matter_files (id, matter_id, file_name, file_path, mime_type, file_size, created_at, "
        "updated_at, category, direction, notes, source_tool) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, "
        "'client_upload', 'inbound', ?8, 'client-portal')",
        db::new_uuid_v4(), matter_id, cleaned_name, stored_path, std::string(upload_mime_type(cleaned_name)),
        ec ? std::int64_t{0} : static_cast<std::int64_t>(size), at, "portal_upload:" + upload_type));
    return {};
}

// The file is checked, written and flushed on a reader; only its rows take
// the writer.
Result<std::string> store_portal_upload(AppState& state, const PortalUploadInput& in) {
    // Declared outside the block so that the reader is given up before the rows ask for the
    // writer, while the written upload lives on for the recording.
    std::optional<WrittenPortalUpload> written;
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(auto w, write_portal_upload(reader.conn(), state.data_dir(), in));
        written.emplace(std::move(w));
    }
    // The second function turns the recorded answer, the stored path, into the file those rows
    // belong to.
    return rows_for_written_file(
        state, [&](db::Connection& c) { return record_portal_upload(c, *written, in.plain_token); },
        [](const std::string& stored) { return fs::path(stored); });
}

}  // namespace tb::client_services
