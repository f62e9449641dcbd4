/*
 * Plain value structs that carry requests and answers between JSON and the service code, with no
 * behaviour of their own. A portal link starts as PortalTokenCreated; its plain_token then comes
 * back in the upload, signing and document inputs, while token_id names the link in listings
 * without revealing that token. Signature calls add a pending_id to pick one request. Structs used
 * as members, such as PortalMatterBlock inside PortalStatus, must stay defined above the struct
 * that holds them.
 */
#pragma once
// What the client services answer and take: the client portal (its links,
// status page, uploads and electronic signature), payment requests to the
// client and the client pack.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace tb::client_services {

// ---- portal links --------------------------------------------------------------
struct PortalCreateTokenInput {
    std::string matter_id;
    std::optional<std::string> client_email;
    std::optional<std::string> profile_id;
};
TB_JSON_RECORD(PortalCreateTokenInput)

struct PortalTokenCreated {
    std::string token_id;
    std::string plain_token;  // handed out here once, never stored
    std::string expires_at;
    std::string portal_path;
};
TB_JSON_RECORD(PortalTokenCreated)

struct PortalTokenRef {
    // This struct has no TB_JSON_RECORD line, unlike its neighbours, so it stays on the C++ side
    // and pairs a link's id with the matter it belongs to.
    std::string id;
    std::string matter_id;
};

// ---- portal status -------------------------------------------------------------
struct PortalMatterBlock {
    std::string matter_id;
    std::optional<std::string> reference;
    std::optional<std::string> property_address;
    std::optional<std::string> client_first_name;
};
TB_JSON_RECORD(PortalMatterBlock)

struct PortalStage {
    std::string label;
    std::string status;
};
TB_JSON_RECORD(PortalStage)

struct PortalOutstandingItem {
    std::string label;
    std::string kind;  // "stage", "funds" or "upload"
};
TB_JSON_RECORD(PortalOutstandingItem)

struct PortalSignatureRequest {
    std::string id;
    std::string document_label;
    // The trailing underscore is needed because "signed" is a C++ keyword; the JSON key is set to
    // "signed" in the record's field list.
    bool signed_ = false;
};
TB_JSON_RECORD(PortalSignatureRequest)

struct PortalStatus {
    // Starts as true, so code that reports an unusable link has to set it to false itself.
    bool valid = true;
    PortalMatterBlock matter;
    std::vector<PortalStage> stages;
    std::vector<PortalOutstandingItem> outstanding;
    std::int64_t uploads_count = 0;
    std::vector<PortalSignatureRequest> esign_documents;
    std::string expires_at;
};
TB_JSON_RECORD(PortalStatus)

struct PortalMatterSummary {
    std::string token_id;
    std::string expires_at;
    bool revoked = false;
    std::int64_t uploads_count = 0;
    std::int64_t pending_signatures = 0;
    std::string created_at;
};
TB_JSON_RECORD(PortalMatterSummary)

// ---- uploads and signatures ------------------------------------------------------
struct PortalUploadInput {
    std::string plain_token;
    std::string upload_type;  // "id", "proof_of_address" or "other"
    std::string filename;
    // Base64 text, not raw bytes: every 3 bytes become 4 characters, so a 3,000-byte file arrives
    // as 4,000 characters. Size limits must say which of the two they measure.
    std::string content_base64;
};
TB_JSON_RECORD(PortalUploadInput)

struct EsignQueueInput {
    std::string matter_id;
    std::optional<std::string> file_path;
    std::optional<std::string> document_label;
};
TB_JSON_RECORD(EsignQueueInput)

struct EsignApplyInput {
    std::string plain_token;
    std::string pending_id;
    std::string signer_name;
    std::string signature_png_base64;
    std::string signature_method;
};
TB_JSON_RECORD(EsignApplyInput)

struct EsignApplyResult {
    std::string signed_file_path;
    std::string signed_at;
};
TB_JSON_RECORD(EsignApplyResult)

// The document of an open signature request, asked for through a portal link.
struct EsignDocumentInput {
    std::string plain_token;
    std::string pending_id;
};
TB_JSON_RECORD(EsignDocumentInput)

// The document to be signed, for the client to read first.
struct EsignDocument {
    std::string file_name;  // the request's label as a plain name, with the document's extension
    std::string mime_type;
    std::string content_base64;
};
TB_JSON_RECORD(EsignDocument)

// ---- payment requests -------------------------------------------------------------
struct PaymentRequestCreateInput {
    std::string matter_id;
    std::string purpose;  // "search_money", "completion_funds" or "custom"
    // Whole cents, so 12.50 is 1250. Empty means no amount was given, which differs from an
    // explicit 0; PaymentRequest holds a plain integer, so a figure must be settled before that
    // record is filled.
    std::optional<std::int64_t> amount_cents;
    std::optional<std::string> description;
    std::optional<std::string> profile_id;
};
TB_JSON_RECORD(PaymentRequestCreateInput)

struct PaymentRequest {
    std::string id;
    std::string matter_id;
    std::string purpose;
    std::int64_t amount_cents = 0;
    std::string description;
    std::string payment_reference;
    // Optional here, so a request can exist without a document, whereas PaymentRequestCreated
    // holds its path as a plain string.
    std::optional<std::string> pdf_path;
    std::optional<std::string> ca_transaction_id;
    std::string status;
    std::string created_at;
};
TB_JSON_RECORD(PaymentRequest)

struct PaymentRequestCreated {
    PaymentRequest request;
    std::string pdf_path;
};
TB_JSON_RECORD(PaymentRequestCreated)

struct PaymentBalanceSummary {
    std::string matter_id;
    // Empty says there is no figure, while 0 says nothing is due. Keep the two apart when adding
    // up or displaying, since the plain integers below cannot express the difference.
    std::optional<std::int64_t> cs_balance_due_cents;
    std::int64_t ca_balance_cents = 0;
    std::int64_t ca_cleared_credits_cents = 0;
    std::int64_t search_money_due_cents = 0;
    std::optional<std::int64_t> outstanding_completion_cents;
    std::int64_t payment_requests_pending_cents = 0;
};
TB_JSON_RECORD(PaymentBalanceSummary)

// ---- client pack -------------------------------------------------------------------
struct ClientPackBuildInput {
    std::string matter_id;
    // Three cases can be told apart: no list at all, an empty list, and a list of ids. Code
    // reading this must decide on the first two separately.
    std::optional<std::vector<std::string>> file_ids;
    std::optional<std::string> profile_id;
};
TB_JSON_RECORD(ClientPackBuildInput)

struct ClientPackBuildResult {
    std::string zip_path;
    std::vector<std::string> items_included;
    std::string built_at;
};
TB_JSON_RECORD(ClientPackBuildResult)

struct ClientPackMeta {
    // Holds the same three facts as ClientPackBuildResult, but the path goes by another name, so
    // the two records are not interchangeable in JSON.
    std::string last_zip_path;
    std::string built_at;
    std::vector<std::string> items_included;
};
TB_JSON_RECORD(ClientPackMeta)

}  // namespace tb::client_services
