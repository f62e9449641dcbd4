// The three exports of a matter's land registry record into its export
// folder: the PDF set (forms, cover letter, checklist), the Word form of the
// first application, and the package (the record as "matter.json", the PDFs,
// the firm's logo, "manifest.json" last), which is also filed into the
// matter's documents. Every document is made in memory before anything is
// written, and each file is written whole; the generated-document log row
// commits with the export.
#include <functional>
#include <optional>

#include "base/file_names.hpp"
#include "base/staged_file.hpp"
#include "db/app_meta.hpp"
#include "json/dispatch_bridge.hpp"
#include "json/pretty.hpp"
#include "lib/dispatch.hpp"
#include "modules/pra_builder/db/firm_store.hpp"
#include "modules/pra_builder/db/store.hpp"
#include "modules/pra_builder/db/templates_store.hpp"
#include "modules/pra_builder/docgen/docx.hpp"
#include "modules/pra_builder/docgen/pdfs.hpp"
#include "modules/pra_builder/engine/text.hpp"
#include "modules/pra_builder/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/branding_files.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_steps.hpp"
#include "services/matter_files.hpp"

namespace tb::pra {
namespace {

namespace fs = std::filesystem;

// What an export is made from, read in its first step (export_in_steps).
struct ExportContext {
    MatterDetail detail;
    MatterDetail printed;  // the record as the documents print it
    PraFirmSettings firm;
    fs::path folder;
    std::string stem;
    std::optional<CustomTemplate> cover_letter;
};

// The file an export wrote, and the generated document's row it is recorded as.
struct PraWritten {
    ExportFileResult result;
    std::optional<std::string> application_id;
    std::string document_kind;
};

Result<ExportContext> load_context(db::Connection& c, const std::filesystem::path& data_dir,
                                   const std::string& matter_id) {
    ExportContext x;
    TB_TRY(x.detail, load_pra_detail(c, matter_id));
    TB_TRY(x.firm, get_pra_settings(c, data_dir));
    // A transfer left without its consideration prints the matter's price,
    // which the matter knows, rather than a dash; the record itself
    // ("matter.json") stays as the user wrote it.
    TB_TRY(const matter::Matter m, repo::read_matter(c, matter_id));
    x.printed = x.detail;
    fill_considerations_from_price(x.printed, m.case_profile.purchase_price);
    // A title runs to a thousand characters: every file shares one stem,
    // which keeps what fits beside the longest end an export gives it and
    // the working name the file is written under first.
    constexpr std::string_view kLongestEnd = "_cover_letter.pdf";
    x.stem = docgen::name_part_that_fits(sanitize_file_stem(x.detail.matter.title),
                                         kLongestEnd.size() + files::kStagedSuffixMaxBytes);
    return x;
}

Result<void> resolve_folder(ExportContext& x, AppState& state, const std::string& matter_id) {
    TB_TRY(x.folder, pra_exports_dir(state.data_dir(), x.firm.export_folder_path, matter_id, x.detail.matter.title));
    return {};
}

// A document builder's failure reaches the user as the builder's own text.
Result<std::string> built(Result<std::string> r) {
    if (!r.ok()) return AppError::other(r.error().detail());
    return r;
}

ExportFileResult result_of(const fs::path& p, const std::vector<fs::path>& beside = {}) {
    ExportFileResult r{files::path_text(p), files::path_text(p.filename()), {}};
    for (const auto& other : beside) r.also_written.push_back(files::path_text(other));
    return r;
}

// The source read in a short write, the documents made and written with the
// writer free, the generated document's row (and, for `file_it`, the filing
// among the matter's documents) in a short write afterwards.
Result<ExportFileResult> export_written(AppState& state, const std::string& matter_id,
                                        const std::optional<std::string>& template_id, bool needs_cover_letter,
                                        bool file_it, const std::function<Result<PraWritten>(const ExportContext&)>& make) {
    return export_in_steps(
        state,
        [&](db::Connection& c) -> Result<ExportContext> {
            TB_TRY(ExportContext x, load_context(c, state.data_dir(), matter_id));
            if (needs_cover_letter) {
                TB_TRY(CustomTemplate tpl, default_pra_custom_template(c, template_id));
                x.cover_letter = std::move(tpl);
            }
            TB_TRY_VOID(resolve_folder(x, state, matter_id));
            return x;
        },
        make,
        [&](db::Connection& c, const ExportContext&, const PraWritten& w) -> Result<ExportFileResult> {
            const ExportFileResult& r = w.result;
            TB_TRY_VOID(record_pra_generated_document(c, matter_id, w.application_id, w.document_kind, r.file_name,
                                                      r.file_path));
            if (!file_it) return r;
            // Filing into the matter's documents is a convenience: its
            // failure leaves the export standing.
            std::optional<std::string> profile_id;
            if (auto m = repo::read_matter(c, matter_id); m.ok()) profile_id = m.value().profile_id;
            TB_TRY_VOID(db::in_contained_savepoint(c, "pra_builder", [&](db::Connection& conn) -> Result<void> {
                return files::file_tool_export(conn, state.data_dir(), matter_id, kToolId, w.document_kind,
                                               r.file_path, r.file_name, profile_id, state.sync_events());
            }));
            return r;
        });
}

Result<ExportFileResult> pra_export_pdf(AppState& state, std::string matter_id, std::optional<std::string> template_id) {
    return export_written(state, matter_id, template_id, true, false, [&](const ExportContext& x) -> Result<PraWritten> {
        TB_TRY(std::string forms, built(pra_forms_bundle_pdf(x.printed, x.firm)));
        TB_TRY(std::string letter, built(pra_cover_letter_pdf(x.printed, x.firm, *x.cover_letter)));
        TB_TRY(std::string checklist, built(pra_checklist_pdf(x.printed, x.firm)));
        const fs::path forms_path = x.folder / (x.stem + "_forms.pdf");
        const fs::path letter_path = x.folder / (x.stem + "_cover_letter.pdf");
        const fs::path checklist_path = x.folder / (x.stem + "_checklist.pdf");
        TB_TRY_VOID(files::write_file_replacing(forms_path, forms));
        TB_TRY_VOID(files::write_file_replacing(letter_path, letter));
        TB_TRY_VOID(files::write_file_replacing(checklist_path, checklist));
        return PraWritten{result_of(forms_path, {letter_path, checklist_path}), std::nullopt, "matter_pdf_bundle"};
    });
}

Result<ExportFileResult> pra_export_docx(AppState& state, std::string matter_id) {
    return export_written(state, matter_id, std::nullopt, false, false, [&](const ExportContext& x) -> Result<PraWritten> {
        if (x.printed.applications.empty()) return AppError::validation("No applications to export");
        const auto& first = x.printed.applications.front();
        TB_TRY(std::string docx, built(build_pra_form_docx(x.printed, first, x.firm)));
        const fs::path path = x.folder / (x.stem + "_" + std::string(form_type_text(first.application.form_type)) + ".docx");
        TB_TRY_VOID(files::write_file_replacing(path, docx));
        return PraWritten{result_of(path), first.application.id, "docx"};
    });
}

Result<ExportFileResult> pra_export_zip(AppState& state, std::string matter_id, std::optional<std::string> template_id) {
    return export_written(state, matter_id, template_id, true, true, [&](const ExportContext& x) -> Result<PraWritten> {
        std::vector<docgen::ZipEntry> entries;
        entries.push_back({"matter.json", json::pretty_text(write_pra_matter_detail(x.detail))});
        TB_TRY(std::string letter, built(pra_cover_letter_pdf(x.printed, x.firm, *x.cover_letter)));
        entries.push_back({"cover_letter.pdf", std::move(letter)});
        TB_TRY(std::string checklist, built(pra_checklist_pdf(x.printed, x.firm)));
        entries.push_back({"checklist.pdf", std::move(checklist)});
        std::vector<std::string> form_names;
        for (std::size_t i = 0; i < x.printed.applications.size(); ++i) {
            const auto& a = x.printed.applications[i];
            TB_TRY(std::string pdf, built(pra_forms_pdf(x.printed, a, x.firm)));
            std::string name = "forms/" + std::string(form_type_text(a.application.form_type)) + "_" + std::to_string(i) + ".pdf";
            form_names.push_back(name);
            entries.push_back({std::move(name), std::move(pdf)});
        }
        std::optional<std::string> logo_name;
        // Only the logo a save stored in the branding folder goes into the
        // package: a path an older build kept as sent may name any file.
        const auto resolved = resolve_pra_file_path(state.data_dir(), x.firm.logo_path);
        if (auto logo = branding::stored_logo_file(
                state.data_dir(), resolved ? std::optional<std::string>(files::path_text(*resolved)) : std::nullopt)) {
            if (auto bytes = files::read_file_whole(*logo); bytes.ok()) {
                const auto plain = files::plain_file_name(files::path_text(logo->filename()));
                logo_name = "assets/" + plain.value_or("logo.png");
                entries.push_back({*logo_name, std::move(bytes).value()});
            }
        }
        PraExportManifest manifest;
        manifest.exported_at = db::now_rfc3339();
        if (manifest.exported_at.ends_with("+00:00"))
            manifest.exported_at = manifest.exported_at.substr(0, manifest.exported_at.size() - 6) + "Z";
        manifest.app_version = "1.0.2";
        manifest.matter_id = matter_id;
        manifest.matter_title = x.detail.matter.title;
        manifest.files = {"matter.json", "manifest.json", "cover_letter.pdf", "checklist.pdf"};
        for (const auto& n : form_names) manifest.files.push_back(n);
        if (logo_name) manifest.files.push_back(*logo_name);
        entries.push_back({"manifest.json", write_pra_export_manifest(manifest)});
        TB_TRY(std::string zip, docgen::write_zip(entries));

        const fs::path path = x.folder / (x.stem + "_export.zip");
        TB_TRY_VOID(files::write_file_replacing(path, zip));
        return PraWritten{result_of(path), std::nullopt, "zip"};
    });
}

}  // namespace

TB_COMMANDS(pra_builder_exports) {
    reg.command("pra_export_pdf", pra_export_pdf, "matterId", "coverLetterTemplateId");
    reg.command("pra_export_docx", pra_export_docx, "matterId");
    reg.command("pra_export_zip", pra_export_zip, "matterId", "coverLetterTemplateId");
}

}  // namespace tb::pra
