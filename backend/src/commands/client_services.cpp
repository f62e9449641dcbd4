// The client services: portal links, the portal's own calls (status page,
// uploads, signing), payment requests and the client pack. Every command
// that writes stores its rows in one transaction on the writer, so a refused
// or failed call leaves no row behind; the services remove the files they
// wrote when a later step fails. Reads run on a reader, and the documents a
// payment request, a client pack or a signature makes are made with the
// writer free.
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/file_names.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "records/client_services/client_services.hpp"
#include "services/client_services/client_pack.hpp"
#include "services/client_services/esign.hpp"
#include "services/client_services/payment_requests.hpp"
#include "services/caller_file.hpp"
#include "services/engagement_notice.hpp"
#include "services/client_services/portal.hpp"
#include "services/read_db.hpp"

namespace tb {
namespace {

namespace cs = client_services;

// A command that only reads runs on a reader of its own: a long write
// elsewhere never keeps it waiting, nor it a save.
template <class F>
auto on_reader(AppState& state, F&& body) -> decltype(body(std::declval<db::Connection&>())) {
    TB_TRY(auto reader, read_db(state));
    return body(reader.conn());
}

template <class F>
auto locked_transaction(AppState& state, F&& body) -> decltype(body(std::declval<db::Connection&>())) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), body);
}

// The engagement letter the link offers for signature reads as the matter
// is now: one made afresh, with the writer free, when the filed one is out of
// date.
Result<cs::PortalTokenCreated> portal_create_token(AppState& state, cs::PortalCreateTokenInput in) {
    (void)engagement::refresh_engagement_notice(state, in.matter_id, in.profile_id.value_or(""));
    return locked_transaction(state, [&](db::Connection& c) { return cs::create_portal_token(c, in); });
}

Result<void> portal_revoke_token(AppState& state, std::string token_id) {
    return locked_transaction(state, [&](db::Connection& c) { return cs::revoke_portal_token(c, token_id); });
}

Result<cs::PortalStatus> portal_get_status(AppState& state, std::string plain_token) {
    return locked_transaction(state, [&](db::Connection& c) { return cs::portal_status(c, plain_token); });
}

Result<std::optional<cs::PortalMatterSummary>> portal_get_matter_summary(AppState& state, std::string matter_id) {
    return on_reader(state, [&](db::Connection& c) -> Result<std::optional<cs::PortalMatterSummary>> {
        return cs::portal_matter_summary(c, matter_id);
    });
}

// The file is written with the writer free; only its rows take it.
Result<std::string> portal_upload(AppState& state, cs::PortalUploadInput in) {
    return cs::store_portal_upload(state, in);
}

Result<std::string> esign_queue_document(AppState& state, cs::EsignQueueInput in) {
    return locked_transaction(state, [&](db::Connection& c) { return cs::queue_esign_document(c, in, std::nullopt); });
}

// The signed copy is made with the writer free; only its rows take it.
Result<cs::EsignApplyResult> esign_apply_signature(AppState& state, cs::EsignApplyInput in) {
    return cs::apply_esign_signature(state, in);
}

// The document a signing page offers before the client signs: the request is
// checked on a reader, and the file read through the read guard after it,
// never one of the program's own files.
constexpr std::uint64_t kSigningDocumentMaxBytes = std::uint64_t{64} << 20;

Result<cs::EsignDocument> esign_get_document(AppState& state, cs::EsignDocumentInput in) {
    TB_TRY(cs::EsignSource source,
           on_reader(state, [&](db::Connection& c) { return cs::esign_source(c, in); }));
    TB_TRY(const files::ProgramFolders folders, files::program_folders(state));
    TB_TRY(files::CallerFile opened, files::CallerFile::open(folders, source.path));
    if (opened.size() > kSigningDocumentMaxBytes)
        return AppError::validation("The document is too large to open here: ask your solicitor for a copy");
    TB_TRY(std::string bytes, opened.read_all(kSigningDocumentMaxBytes));
    const bool pdf = bytes.rfind("%PDF-", 0) == 0;
    return cs::EsignDocument{source.file_name, pdf ? "application/pdf" : "application/octet-stream",
                             files::base64_encode(bytes)};
}

// The letter is made with the writer free; only the request's rows take it.
Result<cs::PaymentRequestCreated> payment_request_create(AppState& state, cs::PaymentRequestCreateInput in) {
    return cs::create_payment_request(state, in);
}

Result<std::vector<cs::PaymentRequest>> payment_request_list(AppState& state, std::string matter_id) {
    return on_reader(state, [&](db::Connection& c) { return cs::list_payment_requests(c, matter_id); });
}

Result<cs::PaymentBalanceSummary> payment_request_balance_summary(AppState& state, std::string matter_id) {
    return locked_transaction(state, [&](db::Connection& c) { return cs::payment_balance_summary(c, matter_id); });
}

// The cover letter and the archive are made with the writer free; the
// engagement notice the pack carries is brought up to date (or made, for a
// matter that has none filed) first.
Result<cs::ClientPackBuildResult> client_pack_build(AppState& state, cs::ClientPackBuildInput in) {
    (void)engagement::current_engagement_notice(state, in.matter_id, in.profile_id.value_or(""));
    return cs::build_client_pack(state, in);
}

Result<std::optional<cs::ClientPackMeta>> client_pack_get_meta(AppState& state, std::string matter_id) {
    return on_reader(state, [&](db::Connection& c) { return cs::client_pack_meta(c, matter_id); });
}

}  // namespace

TB_COMMANDS(client_services) {
    reg.command("portal_create_token", portal_create_token, "input");
    reg.command("portal_revoke_token", portal_revoke_token, "tokenId");
    reg.command("portal_get_status", portal_get_status, "plainToken");
    reg.command("portal_get_matter_summary", portal_get_matter_summary, "matterId");
    reg.command("portal_upload", portal_upload, "input");
    reg.command("esign_queue_document", esign_queue_document, "input");
    reg.command("esign_apply_signature", esign_apply_signature, "input");
    reg.command("esign_get_document", esign_get_document, "input");
    reg.command("payment_request_create", payment_request_create, "input");
    reg.command("payment_request_list", payment_request_list, "matterId");
    reg.command("payment_request_balance_summary", payment_request_balance_summary, "matterId");
    reg.command("client_pack_build", client_pack_build, "input");
    reg.command("client_pack_get_meta", client_pack_get_meta, "matterId");
}

}  // namespace tb
