#pragma once
// A simple electronic signature through the portal: the firm queues a PDF of
// the matter, the client types a name, draws a signature and confirms, and
// the signed PDF (the document with a certificate page appended) is kept
// under "portal_signed/<matter>" and added to the matter's documents.
// Callers of the writes hold the database writer and own the transaction.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/client_services/client_services.hpp"
#include "services/app_state.hpp"

namespace tb::client_services {

// Queues one of the matter's live PDF documents (the newest when no path is
// given): NotFound "No PDF to sign", NotFound "File not found: <path>" for a
// path that is no live document of the matter or no file. Answers the
// request's id.
Result<std::string> queue_esign_document(db::Connection& c, const EsignQueueInput& in,
                                         const std::optional<std::string>& token_id);

// Signs through a portal link, answering the signed copy's path and the
// signing time. `apply_esign_signature` goes in two steps so that no save
// waits while the certificate page is drawn, put behind the document and
// written.
// `write_signed_copy`, on a reader, is refused before anything is written:
// the link messages, NotFound "Signature request not found or already
// signed", Validation "Document does not belong to this portal", "Signer
// name is required", "Invalid signature image: ..." (also for an image that
// is no PNG). The signed copy is "signed_<label>_<yyyymmdd>.pdf" in
// "portal_signed/<matter>"; one of a name already there takes the next
// numbered name, so no signature replaces another.
// `record_signed_copy`, in a short write, reads the request again (the link
// may have been revoked or have expired, or the request been signed,
// meanwhile) and stores the signature; a refused or failed record removes
// the written copy.
Result<EsignApplyResult> apply_esign_signature(AppState& state, const EsignApplyInput& in);

struct SignedCopy {
    std::string token_id, matter_id, signer, stored_path, name;
    std::int64_t size = 0;
};
Result<SignedCopy> write_signed_copy(db::Connection& reader, const std::filesystem::path& data_dir,
                                     const EsignApplyInput& in);
Result<EsignApplyResult> record_signed_copy(db::Connection& c, const SignedCopy& copy, const EsignApplyInput& in);
// Where a signed copy is written and its rows are not yet stored (tests hold it there).
inline constexpr const char* kSignedCopyWrittenHold = "client_services.signed_copy_written";

// Where the document of an open request lies, asked for through a portal
// link: refused as signing is (the link messages, NotFound "Signature request
// not found or already signed", Validation "Document does not belong to this
// portal"). Only that request's own document, while it is open.
struct EsignSource {
    std::string path;
    std::string file_name;  // the label as a plain name, with the document's extension
};
Result<EsignSource> esign_source(db::Connection& c, const EsignDocumentInput& in);

// The one-page certificate: the heading, document, signer, date, method, the
// statement of intent and the drawn signature.
Result<std::string> esign_certificate_pdf(const std::string& signer_name, const std::string& document_label,
                                          const std::string& signature_method, const std::string& png_bytes);
// The source document's pages followed by the certificate (the certificate
// alone for a source without pages). Errors: "Read source PDF: ...", "Load
// source PDF: ...", "Save merged PDF: ..." (Other).
Result<std::string> merge_signature_certificate(const std::filesystem::path& source, const std::string& certificate);

}  // namespace tb::client_services
