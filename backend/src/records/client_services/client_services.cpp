/*
 * Ties the portal, signature, payment and pack structs to their JSON form by naming, record by
 * record, the members that take part. The lists are kept by hand beside the struct definitions, so
 * a member added to a struct has to be added to its list here as well, or the JSON will not carry
 * it. with_default() appears only on optional members of input records; the records that are
 * answered list their optional members without it. Nothing here checks values: amounts, statuses
 * and base64 text pass through as plain fields.
 */
#include "records/client_services/client_services.hpp"

#include "json/describe.hpp"

namespace tb::client_services {

// TB_F takes the C++ member name, and that name serves as the JSON key unless rename() gives
// another, so renaming a struct member also changes what callers see. PortalSignatureRequest shows
// the exception: its member is signed_ because "signed" is a C++ keyword, and rename("signed")
// keeps the underscore out of the JSON. Being std::optional does not bring with_default() along:
// here client_email and profile_id carry the mark explicitly, while pdf_path in PaymentRequest is
// optional and goes without it.
TB_JSON_RECORD_IMPL(PortalCreateTokenInput, ::tb::json::RecordOptions(), TB_F(matter_id),
                    TB_F(client_email).with_default(), TB_F(profile_id).with_default())
TB_JSON_RECORD_IMPL(PortalTokenCreated, ::tb::json::RecordOptions(), TB_F(token_id), TB_F(plain_token),
                    TB_F(expires_at), TB_F(portal_path))
TB_JSON_RECORD_IMPL(PortalMatterBlock, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(reference),
                    TB_F(property_address), TB_F(client_first_name))
TB_JSON_RECORD_IMPL(PortalStage, ::tb::json::RecordOptions(), TB_F(label), TB_F(status))
TB_JSON_RECORD_IMPL(PortalOutstandingItem, ::tb::json::RecordOptions(), TB_F(label), TB_F(kind))
TB_JSON_RECORD_IMPL(PortalSignatureRequest, ::tb::json::RecordOptions(), TB_F(id), TB_F(document_label),
                    TB_F(signed_).rename("signed"))
TB_JSON_RECORD_IMPL(PortalStatus, ::tb::json::RecordOptions(), TB_F(valid), TB_F(matter), TB_F(stages),
                    TB_F(outstanding), TB_F(uploads_count), TB_F(esign_documents), TB_F(expires_at))
TB_JSON_RECORD_IMPL(PortalMatterSummary, ::tb::json::RecordOptions(), TB_F(token_id), TB_F(expires_at), TB_F(revoked),
                    TB_F(uploads_count), TB_F(pending_signatures), TB_F(created_at))
TB_JSON_RECORD_IMPL(PortalUploadInput, ::tb::json::RecordOptions(), TB_F(plain_token), TB_F(upload_type),
                    TB_F(filename), TB_F(content_base64))
TB_JSON_RECORD_IMPL(EsignQueueInput, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(file_path).with_default(),
                    TB_F(document_label).with_default())
TB_JSON_RECORD_IMPL(EsignApplyInput, ::tb::json::RecordOptions(), TB_F(plain_token), TB_F(pending_id),
                    TB_F(signer_name), TB_F(signature_png_base64), TB_F(signature_method))
TB_JSON_RECORD_IMPL(EsignApplyResult, ::tb::json::RecordOptions(), TB_F(signed_file_path), TB_F(signed_at))
TB_JSON_RECORD_IMPL(EsignDocumentInput, ::tb::json::RecordOptions(), TB_F(plain_token), TB_F(pending_id))
TB_JSON_RECORD_IMPL(EsignDocument, ::tb::json::RecordOptions(), TB_F(file_name), TB_F(mime_type),
                    TB_F(content_base64))
TB_JSON_RECORD_IMPL(PaymentRequestCreateInput, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(purpose),
                    TB_F(amount_cents).with_default(), TB_F(description).with_default(),
                    TB_F(profile_id).with_default())
TB_JSON_RECORD_IMPL(PaymentRequest, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(purpose),
                    TB_F(amount_cents), TB_F(description), TB_F(payment_reference), TB_F(pdf_path),
                    TB_F(ca_transaction_id), TB_F(status), TB_F(created_at))
TB_JSON_RECORD_IMPL(PaymentRequestCreated, ::tb::json::RecordOptions(), TB_F(request), TB_F(pdf_path))
TB_JSON_RECORD_IMPL(PaymentBalanceSummary, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(cs_balance_due_cents),
                    TB_F(ca_balance_cents), TB_F(ca_cleared_credits_cents), TB_F(search_money_due_cents),
                    TB_F(outstanding_completion_cents), TB_F(payment_requests_pending_cents))
TB_JSON_RECORD_IMPL(ClientPackBuildInput, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(file_ids).with_default(),
                    TB_F(profile_id).with_default())
TB_JSON_RECORD_IMPL(ClientPackBuildResult, ::tb::json::RecordOptions(), TB_F(zip_path), TB_F(items_included),
                    TB_F(built_at))
TB_JSON_RECORD_IMPL(ClientPackMeta, ::tb::json::RecordOptions(), TB_F(last_zip_path), TB_F(built_at),
                    TB_F(items_included))

}  // namespace tb::client_services
