// A matter's client account leaving the system: the preview page, one
// document, and the package of seven with its manifest. Files land in
// "client-account_<title>_<matter id>" under the export folder, are audited
// and filed among the matter's documents. Only a viewer who may see the
// matter's account gets it; the practice figures are the viewer's.
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "base/iso_date.hpp"
#include "base/shown_value.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/client_account/commands/session_actor.hpp"
#include "modules/client_account/db/ledger.hpp"
#include "modules/client_account/db/statements.hpp"
#include "modules/client_account/db/store.hpp"
#include "modules/client_account/docgen/documents.hpp"
#include "modules/client_account/tool_id.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/document_day.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/tool_exports.hpp"
#include "services/export_places.hpp"
#include "services/export_steps.hpp"
#include "services/exports_folder.hpp"
#include "services/matter_files.hpp"
#include "services/read_db.hpp"
#include "services/read_first.hpp"
#include "services/session.hpp"

namespace tb::client_account {
namespace {

using Writer = Result<std::string> (*)(const CaExportContext&);

struct ExportKind {
    std::string_view export_type;
    std::string_view file_name;
    Writer make;
};

constexpr ExportKind kExportKinds[] = {
    {"ledger", "Client_Ledger.pdf", write_ledger_statement_pdf},
    {"ledger_pdf", "Client_Ledger.pdf", write_ledger_statement_pdf},
    {"ledger_docx", "Client_Ledger.docx", write_ledger_statement_docx},
    {"ledger_xlsx", "Client_Ledger.xlsx", write_ledger_xlsx},
    {"voucher", "Client_Account_Voucher.pdf", write_voucher_pdf},
    {"voucher_pdf", "Client_Account_Voucher.pdf", write_voucher_pdf},
    {"voucher_docx", "Client_Account_Voucher.docx", write_voucher_docx},
    {"reconciliation_report", "Reconciliation_Report.pdf", write_reconciliation_report_pdf},
    {"reconciliation_report_pdf", "Reconciliation_Report.pdf", write_reconciliation_report_pdf},
    {"reconciliation_report_docx", "Reconciliation_Report.docx", write_reconciliation_report_docx},
    {"trust_summary", "Trust_Account_Summary.pdf", write_trust_summary_pdf},
    {"trust_summary_pdf", "Trust_Account_Summary.pdf", write_trust_summary_pdf},
    {"trust_summary_docx", "Trust_Account_Summary.docx", write_trust_summary_docx},
    {"year_end", "Year_End_Summary.xlsx", write_year_end_xlsx},
    {"year_end_xlsx", "Year_End_Summary.xlsx", write_year_end_xlsx},
    {"law_society_report", "Law_Society_Client_Account_Report.pdf", write_practice_report_pdf},
    {"law_society_report_pdf", "Law_Society_Client_Account_Report.pdf", write_practice_report_pdf},
    {"law_society_report_xlsx", "Law_Society_Client_Account_Report.xlsx", write_practice_report_xlsx},
};

// The package, in entry order.
constexpr std::string_view kPackage[] = {"ledger_pdf",  "ledger_docx",   "voucher_pdf", "reconciliation_report_pdf",
                                         "trust_summary_pdf", "ledger_xlsx", "year_end_xlsx"};

const ExportKind* kind_of(std::string_view export_type) {
    for (const auto& k : kExportKinds)
        if (k.export_type == export_type) return &k;
    return nullptr;
}

// Whether the export type is the reconciliation report.
bool is_reconciliation_report(std::string_view export_type) {
    return export_type.rfind("reconciliation_report", 0) == 0;
}

struct Source {
    CaExportContext in;
    std::optional<std::string> owner;
    std::filesystem::path base_folder;
    // The firm's bank accounts, when it has more than one and the caller
    // chose none for the reconciliation report.
    std::vector<std::string> unchosen_accounts;
};

// The bank account the reconciliation report is on: the one the caller
// chose, else the firm's only account. The matter's default account is no
// answer: each account is reconciled on its own, and a report on another
// than the one the user reconciled would say no reconciliation was made.
Result<void> read_reported_account(db::Connection& c, const std::optional<std::string>& chosen, Source& s) {
    TB_TRY(std::vector<BankAccount> accounts, list_bank_accounts(c));
    const BankAccount* reported = nullptr;
    if (chosen) {
        for (const auto& a : accounts)
            if (a.id == *chosen) reported = &a;
        if (!reported) return AppError::not_found("Bank account not found: " + *chosen);
    } else if (accounts.size() == 1) {
        reported = &accounts.front();
    } else {
        for (const auto& a : accounts) s.unchosen_accounts.push_back(a.name);
    }
    if (!reported) return {};
    TB_TRY(auto latest, latest_reconciliation(c, reported->id));
    s.in.reconciliation = ReconciledAccount{*reported, std::move(latest)};
    return {};
}

// An export holding the reconciliation report needs its account.
Result<void> check_account_chosen(const Source& s) {
    if (s.unchosen_accounts.empty()) return {};
    std::string names;
    for (const auto& n : s.unchosen_accounts) names += (names.empty() ? "" : ", ") + n;
    return AppError::validation("Choose the bank account the reconciliation report is on: " + names);
}

// The day the documents are dated with, "%Y-%m-%d" (today in UTC).
std::string today_iso() { return docgen::document_day_text("%Y-%m-%d"); }

// The export folder is judged and made for an export; the preview, which
// writes nothing there, takes it as the settings choose it.
Result<Source> load_source(db::Connection& c, AppState& state, const std::string& matter_id,
                           const std::optional<std::string>& bank_account_id = std::nullopt,
                           exports::FolderUse use = exports::FolderUse::written) {
    const Viewer viewer = session_viewer(state);
    // With the accounts kept to each profile's own matters, nobody signed in
    // (the command line, a page before its sign-in) sees none: that is no
    // fault of the matter, so the caller is told to sign in, as every export
    // that needs a profile tells it, before the matter is looked up.
    TB_TRY(bool nobody, nobody_in_view(c, viewer));
    if (nobody) TB_TRY_VOID(session::check_viewer(state, std::nullopt, false));
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(bool visible, matter_in_view(c, viewer, matter_id));
    if (!visible) return AppError::not_found("Matter not found: " + text::shown_id(matter_id));
    Source s;
    CaExportContext& in = s.in;
    TB_TRY(in.detail, load_ca_detail(c, matter_id));
    TB_TRY(in.settings, load_ca_settings(c));
    TB_TRY(auto app, repo::read_settings(c));
    TB_TRY(auto branding, repo::read_branding(c));
    in.firm_name = app.firm.firm_name;
    in.primary_color = branding.primary_color;
    in.letterhead_footer = branding.letterhead_footer;
    in.matter_title = m.title;
    in.matter_reference = m.reference;
    in.client_name = m.client_name;
    s.owner = m.profile_id;
    in.today = today_iso();
    TB_TRY(in.stats, dashboard_stats(c, viewer));
    const auto today = dates::parse_iso_date(in.today);
    const auto cutoff = dates::add_days(*today, -730);
    TB_TRY(auto stale, stale_balances(c, viewer, dates::format_iso_date(cutoff ? *cutoff : *today)));
    for (auto& b : stale) in.dormant.push_back({b.matter_title, b.client_name, b.balance_cents, b.last_movement});
    TB_TRY_VOID(read_reported_account(c, bank_account_id, s));
    TB_TRY(auto base, exports::exports_folder_for(use, app, state.data_dir(), in.settings.default_exports_path));
    s.base_folder = base;
    return s;
}

Result<std::filesystem::path> ca_export_dir(const Source& s) {
    const auto name = docgen::tool_folder_name(kToolId, s.in.matter_title, s.in.detail.matter_id);
    return exports::made_folder(s.base_folder / name, exports::FolderRefusal::reason_and_path);
}

// An export keeps its fixed name, so a second export replaces the first:
// written beside it and renamed over it, so a failed write leaves the last
// export whole, and a link put at that name is replaced, never written
// through into the file it names.
Result<void> write_file(const std::filesystem::path& path, const std::string& bytes) {
    return files::write_file_replacing(path, bytes);
}

std::string compact(const nlohmann::json& v) {
    std::string out;
    json::write_value(out, v);
    return out;
}

// The audit row, then the filing among the matter's documents, which never
// fails the export. The row names what left the books, not who: an export
// changes no entry, and the trail's actors are those who changed the ledger.
Result<void> log_and_file(db::Connection& c, AppState& state, const Source& s, const std::string& export_type,
                          const std::filesystem::path& path, const std::string& file_name, const std::string& manifest) {
    const std::string& matter_id = s.in.detail.matter_id;
    TB_TRY_VOID(log_ca_export(c, matter_id, export_type, path.string(), manifest));
    TB_TRY_VOID(db::in_contained_savepoint(c, "client_account", [&](db::Connection& conn) -> Result<void> {
        return files::file_tool_export(conn, state.data_dir(), matter_id, kToolId, export_type, path.string(),
                                       file_name, s.owner, state.sync_events());
    }));
    return {};
}

// Only the account's first opening stores (its meta row): once it is
// opened the preview reads on a reader.
Result<CaPreview> ca_get_preview_html(AppState& state, std::string matter_id) {
    const auto preview = [&](db::Connection& c) -> Result<CaPreview> {
        TB_TRY(Source s, load_source(c, state, matter_id, std::nullopt, exports::FolderUse::shown_and_made));
        return render_ca_preview(s.in);
    };
    return read_unless_storing(
        state,
        [&](db::Connection& c) -> Result<std::optional<CaPreview>> {
            TB_TRY(bool opened, ca_meta_stored(c, matter_id));
            if (!opened) return std::optional<CaPreview>{};
            TB_TRY(CaPreview p, preview(c));
            return std::optional(std::move(p));
        },
        preview);
}

// The documents are made and written with the writer free (export_in_steps).
Result<docgen::ExportResult> export_written(AppState& state, const std::string& matter_id,
                                            const std::optional<std::string>& bank_account_id,
                                            const std::function<Result<WrittenExport>(const Source&)>& make) {
    return export_in_steps(
        state, [&](db::Connection& c) { return load_source(c, state, matter_id, bank_account_id); }, make,
        [&](db::Connection& c, const Source& s, const WrittenExport& w) -> Result<docgen::ExportResult> {
            TB_TRY_VOID(log_and_file(c, state, s, w.kind, w.path, w.file_name, w.manifest));
            return docgen::ExportResult{files::path_text(w.path), w.files};
        });
}

// The page's viewer arguments are kept for the interface; the session decides.
// `bank_account_id` is the account the reconciliation report is on.
Result<docgen::ExportResult> ca_export_document(AppState& state, std::string matter_id, std::string export_type,
                                                std::optional<std::string>, bool,
                                                std::optional<std::string> bank_account_id) {
    return export_written(state, matter_id, bank_account_id, [&](const Source& s) -> Result<WrittenExport> {
        const ExportKind* kind = kind_of(export_type);
        if (!kind) return AppError::validation("Unknown export type: " + export_type);
        if (is_reconciliation_report(export_type)) TB_TRY_VOID(check_account_chosen(s));
        TB_TRY(std::string bytes, kind->make(s.in));
        TB_TRY(auto folder, ca_export_dir(s));
        const std::string name(kind->file_name);
        const auto path = folder / name;
        TB_TRY_VOID(write_file(path, bytes));
        const std::string manifest = compact({{"catalog_version", kCatalogVersion},
                                              {"export_type", export_type},
                                              {"filename", name},
                                              {"matter_id", matter_id}});
        return WrittenExport{path, export_type, name, manifest, {name}};
    });
}

Result<docgen::ExportResult> ca_export_zip(AppState& state, std::string matter_id, std::optional<std::string>, bool,
                                           std::optional<std::string> bank_account_id) {
    return export_written(state, matter_id, bank_account_id, [&](const Source& s) -> Result<WrittenExport> {
        TB_TRY_VOID(check_account_chosen(s));  // the package holds the reconciliation report
        docgen::ExportEntries entries;
        for (std::string_view type : kPackage) {
            const ExportKind* k = kind_of(type);
            TB_TRY(std::string bytes, k->make(s.in));
            entries.emplace_back(std::string(k->file_name), std::move(bytes));
        }
        const std::string manifest =
            docgen::build_export_manifest(matter_id, kToolId, entries, docgen::ManifestVersion::catalogue(kCatalogVersion));
        TB_TRY(std::string zip, docgen::build_export_zip(entries, manifest));
        TB_TRY(auto folder, ca_export_dir(s));
        const auto path = folder / "Client_Account_Export.zip";
        TB_TRY_VOID(write_file(path, zip));
        WrittenExport w{path, "zip", "Client_Account_Export.zip", manifest, {}};
        for (const auto& e : entries) w.files.push_back(e.first);
        w.files.push_back("manifest.json");
        return w;
    });
}

}  // namespace

TB_COMMANDS(client_account_exports) {
    reg.command("ca_get_preview_html", ca_get_preview_html, "matterId");
    reg.command("ca_export_document", ca_export_document, "matterId", "exportType", "viewerProfileId",
                "viewerIsMaster", "bankAccountId");
    reg.command("ca_export_zip", ca_export_zip, "matterId", "viewerProfileId", "viewerIsMaster", "bankAccountId");
}

}  // namespace tb::client_account
