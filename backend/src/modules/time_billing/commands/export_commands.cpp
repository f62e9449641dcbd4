// Invoices out of the tool: one invoice as PDF, Word or Excel, the matter's
// invoices as one ZIP bundle, and the firm's default export folder.
#include <filesystem>

#include "base/file_names.hpp"
#include <nlohmann/json.hpp>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/time_billing/commands/announce.hpp"
#include "modules/time_billing/commands/session_scope.hpp"
#include "modules/time_billing/db/arrangement_store.hpp"
#include "modules/time_billing/db/invoice_store.hpp"
#include "modules/time_billing/db/library_store.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/docgen/invoice_documents.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/caller_file.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/tool_exports.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/output_files.hpp"
#include "services/read_db.hpp"

namespace tb::billing {
namespace {

namespace fs = std::filesystem;
using docgen::ExportResult;

// An id from the page goes into no path before it names a row; one that
// could climb out of a folder is refused outright.
Result<void> require_plain_id(const std::string& id, std::string_view what) {
    if (id.empty() || id.find('/') != std::string::npos || id.find('\\') != std::string::npos ||
        id.find('\0') != std::string::npos || id.find("..") != std::string::npos)
        return AppError::validation("Invalid " + std::string(what) + " id");
    return {};
}

Result<InvoiceDocument> document_of(db::Connection& c, const TrbSettings& settings, const matter::Matter& m,
                                    const Invoice& inv) {
    // The firm's name and address head the invoice: a settings record that
    // cannot be read refuses the export rather than print an invoice without them.
    TB_TRY(const auto app, repo::read_settings(c));
    InvoiceDocument d;
    d.firm_name = app.firm.firm_name;
    for (const auto* part : {&app.firm.address_line1, &app.firm.address_line2, &app.firm.city, &app.firm.county,
                             &app.firm.eircode})
        if (!part->empty()) d.firm_address += (d.firm_address.empty() ? "" : ", ") + *part;
    d.vat_registration_number = settings.vat_registration_number;
    // The rate the invoice's VAT was worked at: the matter's own, else the firm's.
    d.vat_rate = load_matter_billing(c, m.id).vat_rate_override.value_or(settings.default_vat_rate);
    d.payment_terms_days = settings.payment_terms_days;
    d.invoice = inv;
    d.matter_title = m.title;
    d.matter_reference = m.reference;
    d.client_name = m.client_name;
    TB_TRY(d.disbursements, disbursements_in(c, inv.matter_id, inv.disbursement_ids));
    return d;
}

// The matter's billing folder under the export folder every tool uses: the
// firm's, else billing's own, else Documents/Tollbrae/Exports. A settings
// record that cannot be read refuses the export: read as the defaults, it
// would pass over the firm's folder and file the export where no one looks.
Result<fs::path> matter_folder(AppState& state, db::Connection& c, const TrbSettings& settings,
                               const matter::Matter& m) {
    TB_TRY(const auto app, repo::read_settings(c));
    TB_TRY(std::string root, exports::service_exports_folder(app, state.data_dir(), settings.default_exports_path));
    return docgen::tool_exports_dir(state.data_dir(), root, m.id, m.title, "time-billing");
}

// "pdf", "docx" or "xlsx", exactly.
Result<std::string> render(const InvoiceDocument& d, const std::string& format) {
    if (format == "pdf") return invoice_pdf(d);
    if (format == "docx") return invoice_docx(d);
    if (format == "xlsx") return invoice_xlsx(d);
    return AppError::validation("Unknown export format: " + format + ". Use pdf, docx or xlsx.");
}

// Writes the file (in the matter's folder replacing an earlier export of the
// same invoice and format), keeps its path on the invoice and announces the
// change.
Result<ExportResult> trb_export_invoice(AppState& state, std::string invoice_id, std::string format,
                                        std::optional<std::string> output_path) {
    TB_TRY_VOID(require_plain_id(invoice_id, "invoice"));
    if (format != "pdf" && format != "docx" && format != "xlsx")
        return AppError::validation("Unknown export format: " + format + ". Use pdf, docx or xlsx.");
    // The output path names the folder the file goes into: a caller's, held
    // to the guard of every output path as it is checked, made and written.
    const bool chosen = output_path && !files::is_no_path(*output_path);
    TB_TRY(files::ProgramFolders places, files::program_folders(state));
    const files::OutputGuard guard = files::callers_guard(std::move(places));
    if (chosen) TB_TRY_VOID(files::check_output_folder(guard.places, *output_path));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<ExportResult> {
        TB_TRY(Invoice inv, read_invoice(c, invoice_id));
        TB_TRY(TrbSettings settings, load_billing_settings(c));
        // Scoped as the billing writes are: with nobody signed in, the
        // refusal says to sign in.
        TB_TRY_VOID(
            require_row_in_scope(c, viewer_scope(state, settings), inv.matter_id, invoice_not_found(invoice_id)));
        TB_TRY(auto matter, repo::read_matter(c, inv.matter_id));
        TB_TRY(InvoiceDocument d, document_of(c, settings, matter, inv));
        TB_TRY(std::string bytes, render(d, format));
        fs::path folder;
        files::MadeFolders made;
        if (chosen) {
            folder = fs::path(*output_path);
            TB_TRY_VOID(files::make_output_folders(guard, folder, &made));
        } else {
            TB_TRY(folder, matter_folder(state, c, settings, matter));
        }
        fs::path file = folder / invoice_file_name(inv, format);
        // The matter's own folder holds only the program's exports, so an
        // earlier export of this invoice is replaced there; a folder the
        // caller chose may hold the user's own files, and none is replaced.
        if (chosen) {
            TB_TRY(file, files::write_new_file(guard, file, bytes));
            made.keep();
        } else {
            TB_TRY_VOID(files::write_file_replacing(file, bytes));
        }
        // The invoice itself is left as it is: its output paths are the
        // caller's to save, and an export is no edit of the invoice.
        const std::string path = file.string();
        TB_TRY_VOID(add_trb_audit(c, inv.matter_id, inv.id, "invoice_exported", session::acting_profile(state),
                                  nlohmann::json({{"format", format}, {"path", path}}).dump()));
        TB_TRY_VOID(commit_billing_change(c, state, inv.matter_id));
        const std::string shown = files::path_text(file);
        return ExportResult{shown, {shown}};
    });
}

// Every live invoice of the matter in the three formats, "manifest.json" last.
// It only reads, so the rendering runs on a reader and saves go on meanwhile.
Result<ExportResult> trb_export_bundle(AppState& state, std::string matter_id) {
    TB_TRY_VOID(require_plain_id(matter_id, "matter"));
    TB_TRY(auto db, read_db(state));
    auto& c = db.conn();
    TB_TRY(TrbSettings settings, load_billing_settings(c));
    TB_TRY_VOID(require_in_scope(c, viewer_scope(state, settings), matter_id));
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    TB_TRY(auto invoices, list_invoices(c, matter_id));
    docgen::ExportEntries entries;
    for (auto it = invoices.rbegin(); it != invoices.rend(); ++it) {
        TB_TRY(InvoiceDocument d, document_of(c, settings, matter, *it));
        for (const std::string format : {"pdf", "docx", "xlsx"}) {
            TB_TRY(std::string bytes, render(d, format));
            std::string name = invoice_file_name(*it, format);
            for (int n = 2; std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; });
                 ++n)
                name = files::numbered_file_name(invoice_file_name(*it, format), n);
            entries.emplace_back(std::move(name), std::move(bytes));
        }
    }
    const std::string manifest =
        docgen::build_export_manifest(matter_id, kToolId, entries, docgen::ManifestVersion::catalogue(kCatalogVersion));
    TB_TRY(std::string zip, docgen::build_export_zip(entries, manifest));
    TB_TRY(fs::path folder, matter_folder(state, c, settings, matter));
    const fs::path file = folder / ("Billing_Bundle_" + docgen::utc_day_stamp() + ".zip");
    TB_TRY_VOID(files::write_file_replacing(file, zip));
    ExportResult r{files::path_text(file), {}};
    for (const auto& e : entries) r.files.push_back(e.first);
    r.files.push_back("manifest.json");
    return r;
}

}  // namespace

TB_COMMANDS(time_billing_exports) {
    reg.command("trb_export_invoice", trb_export_invoice, "invoiceId", "format", "outputPath");
    reg.command("trb_export_bundle", trb_export_bundle, "matterId");
    reg.command("trb_get_default_exports_path", exports::resolve_default_exports_path);
}

}  // namespace tb::billing
