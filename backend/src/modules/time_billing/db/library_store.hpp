#pragma once
// The matter's billing document saved back, the tool's billing templates
// (trb_templates, written by the seeding only), the invoice archive search
// and the audit log (trb_audit_log).
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/time_billing/db/time_store.hpp"
#include "modules/time_billing/records/template.hpp"

namespace tb::billing {

// Of the document only the arrangement is kept (the rows change through
// their own commands), with the matter's summary of entries and work in
// progress as the database then holds them, not as the page counted them;
// answers the document as read after the save.
Result<TrbMatterDetail> save_trb_detail(db::Connection& c, const TrbMatterDetail& detail);

// Live templates, inactive ones included, by sort order then title.
Result<std::vector<TrbTemplate>> list_trb_templates(db::Connection& c);
// "Not found: Template" unless live.
Result<TrbTemplate> read_trb_template(db::Connection& c, const std::string& id);

// Live invoices of live matters in scope, newest first, at most 500: the
// filter's matter, status (exact name), created-date range and text (any
// case, within the number, matter title, reference and client name).
Result<std::vector<InvoiceArchiveHit>> search_invoice_archive(db::Connection& c, const ArchiveFilter& filter,
                                                              const MatterScope& scope);

// One row of what happened to a matter's invoices.
Result<void> add_trb_audit(db::Connection& c, const std::string& matter_id, const std::optional<std::string>& invoice_id,
                           const std::string& action, const std::optional<std::string>& actor,
                           const std::optional<std::string>& details_json);
// The matter's rows, newest first, at most 100.
Result<std::vector<TrbAuditEntry>> list_trb_audit_log(db::Connection& c, const std::string& matter_id);

}  // namespace tb::billing
