// The field descriptors of the time-billing records.
#include "json/describe.hpp"
#include "modules/time_billing/records/arrangement.hpp"
#include "modules/time_billing/records/invoice.hpp"
#include "modules/time_billing/records/report.hpp"
#include "modules/time_billing/records/template.hpp"
#include "modules/time_billing/records/settings.hpp"
#include "modules/time_billing/records/staff.hpp"
#include "modules/time_billing/records/time_entry.hpp"

namespace tb::billing {

namespace {
// Handed by address to `with_default` for `category_draft` of StartTimerInput, so a start request
// that leaves the category out reads as "general" instead of being refused for the missing field.
// `description_draft` beside it uses `with_default()` with no function, because it needs no
// particular text to fall back on. StopTimerInput gives its `category` no such fallback, so
// changing the word here affects how timers start and not how a stop request is read. The function
// must keep its shape, no arguments and a string returned by value, since the descriptor holds a
// pointer to it.
std::string default_general_category() { return "general"; }
// Fallback for `customisation_status` of TrbTemplate, used in the same way: a template whose JSON
// lacks the field reads with the status "default". Its neighbour `is_customised` is also optional
// but takes the plain `with_default()`, so JSON carrying neither field still reads as a template.
// The fallback matters for reading only; a status that is present in the JSON is taken from there.
// Keep the word in step with the code that compares statuses, because a template read without the
// field carries exactly this text.
std::string default_customisation() { return "default"; }
// The number is the zero-based position in the name list given to the NarrativeMode descriptor
// below: "detailed" is 0, "summarised" is 1, "block" is 2. So "summary" reads as
// NarrativeMode::summarised, and writing that value back gives "summarised", the name at position
// 1. A mode inserted ahead of "summarised" would leave this 1 pointing at the wrong one, so the
// number has to move with the list. The alias belongs to the enum and not to one record, so it
// holds wherever the mode is a field: arrangements, fixed-fee templates, invoices and invoice
// drafts.
constexpr ::tb::json::EnumAlias kNarrativeAliases[] = {{"summary", 1}};
}  // namespace

// Names pair with enumerators by position, so this list must follow the order of the enum's
// declaration: "auto_log" stands third, as TimeEntrySource::auto_log does. Swapping two names here
// would make stored or sent JSON read as a different source. The names are spelled out separately
// because they need not equal the identifiers: InvoiceStatus::void_ further down is written
// "void", a word C++ reserves. In the record descriptors that follow, the order of the fields
// counts as well, since a record can also be read from an array, where a value is known by its
// place alone; a new field therefore goes last, with a default.
TB_JSON_ENUM_IMPL(TimeEntrySource, "manual", "timer", "auto_log", "import")
TB_JSON_RECORD_IMPL(TimeEntry, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(staff_id),
                    TB_F(entry_date), TB_F(started_at), TB_F(ended_at), TB_F(duration_minutes), TB_F(description),
                    TB_F(category), TB_F(subcategory), TB_F(billable), TB_F(billed), TB_F(invoice_id),
                    TB_F(hourly_rate_cents), TB_F(amount_cents), TB_F(source), TB_F(source_tool_id),
                    TB_F(source_action), TB_F(actor_profile_id), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(TimeEntryFilter, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(staff_id), TB_F(category),
                    TB_F(billable_only), TB_F(unbilled_only), TB_F(date_from), TB_F(date_to), TB_F(search))
TB_JSON_RECORD_IMPL(StartTimerInput, ::tb::json::RecordOptions(), TB_F(profile_id), TB_F(matter_id), TB_F(staff_id),
                    TB_F(description_draft).with_default(),
                    TB_F(category_draft).with_default(&default_general_category))
TB_JSON_RECORD_IMPL(StopTimerInput, ::tb::json::RecordOptions(), TB_F(profile_id), TB_F(description), TB_F(category),
                    TB_F(actor_profile_id))
TB_JSON_RECORD_IMPL(ActiveTimer, ::tb::json::RecordOptions(), TB_F(id), TB_F(profile_id), TB_F(matter_id),
                    TB_F(staff_id), TB_F(started_at), TB_F(description_draft), TB_F(category_draft), TB_F(created_at),
                    TB_F(updated_at))

TB_JSON_ENUM_IMPL(StaffRole, "solicitor", "partner", "trainee", "legal_executive", "secretary", "other")
TB_JSON_RECORD_IMPL(StaffMember, ::tb::json::RecordOptions(), TB_F(id), TB_F(display_name), TB_F(role),
                    TB_F(profile_id), TB_F(default_hourly_rate_cents), TB_F(cost_rate_cents), TB_F(is_active),
                    TB_F(sort_order), TB_F(notes), TB_F(created_at), TB_F(updated_at))
TB_JSON_ENUM_IMPL(RateType, "hourly", "fixed", "blended", "capped", "staged")
TB_JSON_RECORD_IMPL(RateRule, ::tb::json::RecordOptions(), TB_F(id), TB_F(label), TB_F(staff_id), TB_F(matter_type),
                    TB_F(rate_type), TB_F(hourly_rate_cents), TB_F(fixed_fee_cents), TB_F(cap_cents),
                    TB_F(blended_rate_cents), TB_F(staged_milestones).with_default(),
                    TB_F(staged_milestones_json).with_default(), TB_F(effective_from),
                    TB_F(effective_to), TB_F(is_active), TB_F(sort_order), TB_F(created_at), TB_F(updated_at))

TB_JSON_ENUM_IMPL(BillingModel, "hourly", "fixed", "blended", "capped", "staged", "block")
TB_JSON_ENUM_IMPL_ALIASED(NarrativeMode, kNarrativeAliases, "detailed", "summarised", "block")
TB_JSON_RECORD_IMPL(StagedMilestone, ::tb::json::RecordOptions().wide_integers_are_reals(), TB_F(label),
                    TB_F(amount_cents), TB_F(completed))
TB_JSON_RECORD_IMPL(MatterBillingConfig, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(billing_model),
                    TB_F(arrangement_json), TB_F(fixed_fee_cents), TB_F(cap_cents), TB_F(blended_rate_cents),
                    TB_F(vat_rate_override), TB_F(narrative_mode), TB_F(notes), TB_F(data_json), TB_F(created_at),
                    TB_F(updated_at))
TB_JSON_RECORD_IMPL(FixedFeeMilestone, ::tb::json::RecordOptions(), TB_F(amount_cents), TB_F(label))
TB_JSON_RECORD_IMPL(AppliedFixedFee, ::tb::json::RecordOptions(), TB_F(fixed_fee_template_key), TB_F(matter_type))
TB_JSON_RECORD_IMPL(FixedFeeTemplate, ::tb::json::RecordOptions(), TB_F(template_key), TB_F(title),
                    TB_F(matter_type), TB_F(fixed_fee_cents), TB_F(billing_model), TB_F(narrative_mode),
                    TB_F(description), TB_F(milestones_json))
TB_JSON_RECORD_IMPL(Disbursement, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(description),
                    TB_F(amount_cents), TB_F(vat_applicable), TB_F(ca_transaction_id), TB_F(supplier),
                    TB_F(receipt_ref), TB_F(disbursement_date), TB_F(billed), TB_F(invoice_id), TB_F(notes),
                    TB_F(created_at), TB_F(updated_at))

// A sent `updated_at` that does not read is refused in the time reader's own
// words, as every other billing record's times are.
TB_JSON_RECORD_IMPL(TrbSettings, ::tb::json::RecordOptions(), TB_F(tool_enabled), TB_F(auto_log_enabled),
                    TB_F(auto_log_rules_json), TB_F(auto_attach_to_new_matters), TB_F(restrict_reports_by_profile),
                    TB_F(default_hourly_rate_cents), TB_F(default_vat_rate), TB_F(vat_registration_number),
                    TB_F(invoice_prefix), TB_F(invoice_next_sequence), TB_F(payment_terms_days),
                    TB_F(wip_alert_threshold_cents), TB_F(custom_categories_json), TB_F(default_exports_path),
                    TB_F(disclaimer_text), TB_F(permissions_json), TB_F(updated_at))
TB_JSON_RECORD_IMPL(AutoLogRule, ::tb::json::RecordOptions().wide_integers_are_reals(), TB_F(tool_id),
                    TB_F(action), TB_F(duration_minutes), TB_F(category), TB_F(description_template),
                    TB_F(enabled))

TB_JSON_ENUM_IMPL(InvoiceType, "standard", "fee_note", "interim", "final", "credit")
TB_JSON_ENUM_IMPL(InvoiceStatus, "draft", "issued", "paid", "void")
TB_JSON_RECORD_IMPL(Invoice, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(invoice_number),
                    TB_F(invoice_type), TB_F(status), TB_F(billing_period_from), TB_F(billing_period_to),
                    TB_F(net_fees_cents), TB_F(disbursements_cents), TB_F(vat_cents), TB_F(gross_cents),
                    TB_F(narrative_mode), TB_F(narrative_text), TB_F(template_id), TB_F(output_docx_path),
                    TB_F(output_pdf_path), TB_F(output_xlsx_path), TB_F(issued_at), TB_F(paid_at),
                    TB_F(time_entry_ids), TB_F(disbursement_ids), TB_F(actor_profile_id), TB_F(created_at),
                    TB_F(updated_at))
TB_JSON_RECORD_IMPL(InvoiceDraftInput, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(invoice_type),
                    TB_F(narrative_mode), TB_F(billing_period_from), TB_F(billing_period_to), TB_F(time_entry_ids),
                    TB_F(disbursement_ids), TB_F(template_id), TB_F(actor_profile_id))
TB_JSON_RECORD_IMPL(NarrativePreview, ::tb::json::RecordOptions(), TB_F(narrative_text), TB_F(unresolved_items))
TB_JSON_RECORD_IMPL(WipSummary, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(matter_title).with_default(),
                    TB_F(matter_reference), TB_F(client_name), TB_F(unbilled_fees_cents),
                    TB_F(unbilled_disbursements_cents), TB_F(unbilled_total_cents), TB_F(unbilled_minutes),
                    TB_F(billed_ytd_cents), TB_F(last_entry_date), TB_F(alert_threshold_cents), TB_F(over_threshold))
TB_JSON_RECORD_IMPL(TrbDashboardStats, ::tb::json::RecordOptions(), TB_F(total_wip_cents),
                    TB_F(matters_over_threshold), TB_F(active_timers), TB_F(draft_invoices), TB_F(unbilled_hours),
                    TB_F(recent_entries))
TB_JSON_RECORD_IMPL(TrbMeta, ::tb::json::RecordOptions(), TB_F(notes), TB_F(last_invoice_at), TB_F(catalog_version))
// A short array is told the document's own ten fields: the unread-arrangement
// note after them is the answer's, and an array leaves it off.
TB_JSON_RECORD_IMPL(TrbMatterDetail, ::tb::json::RecordOptions().named_length(10), TB_F(schema_version),
                    TB_F(matter_id), TB_F(meta), TB_F(billing), TB_F(time_entries), TB_F(disbursements),
                    TB_F(invoices), TB_F(wip), TB_F(created_at), TB_F(updated_at),
                    TB_F(billing_unread).with_default())
TB_JSON_RECORD_IMPL(TrbToolSummary, ::tb::json::RecordOptions(), TB_F(entry_count), TB_F(wip_cents))

TB_JSON_RECORD_IMPL(TimeReportRow, ::tb::json::RecordOptions(), TB_F(staff_id), TB_F(staff_name),
                    TB_F(billable_minutes), TB_F(non_billable_minutes), TB_F(total_minutes), TB_F(amount_cents))
TB_JSON_RECORD_IMPL(TimeReport, ::tb::json::RecordOptions(), TB_F(period_from), TB_F(period_to), TB_F(rows),
                    TB_F(total_billable_minutes), TB_F(total_amount_cents))
TB_JSON_RECORD_IMPL(BillingReportRow, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(matter_title),
                    TB_F(invoices_issued), TB_F(fees_cents), TB_F(disbursements_cents), TB_F(vat_cents),
                    TB_F(gross_cents), TB_F(outstanding_cents))
TB_JSON_RECORD_IMPL(BillingReport, ::tb::json::RecordOptions(), TB_F(period_from), TB_F(period_to), TB_F(rows),
                    TB_F(total_gross_cents), TB_F(total_outstanding_cents))
TB_JSON_RECORD_IMPL(ProfitabilityRow, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(matter_title),
                    TB_F(matter_reference), TB_F(fees_billed_cents), TB_F(fees_wip_cents), TB_F(disbursements_cents),
                    TB_F(cost_cents), TB_F(margin_cents), TB_F(margin_percent))
TB_JSON_RECORD_IMPL(ProfitabilityReport, ::tb::json::RecordOptions(), TB_F(period_from), TB_F(period_to),
                    TB_F(rows), TB_F(total_fees_billed_cents), TB_F(total_wip_cents), TB_F(total_margin_cents))

TB_JSON_ENUM_IMPL(TemplateCategory, "invoice", "fee_note", "credit_note", "report")
TB_JSON_ENUM_IMPL(TemplateSourceType, "builtin_text", "uploaded_docx", "builtin_docx")
TB_JSON_RECORD_IMPL(TrbTemplate, ::tb::json::RecordOptions(), TB_F(id), TB_F(template_key), TB_F(category),
                    TB_F(title), TB_F(source_type), TB_F(body_template), TB_F(file_path), TB_F(file_hash),
                    TB_F(placeholder_map), TB_F(detected_placeholders), TB_F(matter_types),
                    TB_F(letterhead_override_json), TB_F(is_system), TB_F(is_active), TB_F(version_number),
                    TB_F(parent_template_id), TB_F(sort_order), TB_F(usage_count), TB_F(is_favourite),
                    TB_F(is_customised).with_default(),
                    TB_F(customisation_status).with_default(&default_customisation), TB_F(created_at),
                    TB_F(updated_at))
TB_JSON_RECORD_IMPL(ArchiveFilter, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(status), TB_F(search),
                    TB_F(date_from), TB_F(date_to))
TB_JSON_RECORD_IMPL(InvoiceArchiveHit, ::tb::json::RecordOptions(), TB_F(invoice), TB_F(matter_title),
                    TB_F(matter_reference), TB_F(client_name), TB_F(profile_id))
TB_JSON_RECORD_IMPL(TrbAuditEntry, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(invoice_id),
                    TB_F(time_entry_id), TB_F(action), TB_F(actor_profile_id), TB_F(details_json), TB_F(created_at))

}  // namespace tb::billing
