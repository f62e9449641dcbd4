#include "services/completion/outputs.hpp"

#include <set>
#include <utility>
#include <system_error>

#include "base/file_names.hpp"
#include "base/staged_file.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/completion/spine.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"

namespace tb::completion {

namespace fs = std::filesystem;

namespace {

std::string name_part(std::string text) {
    for (char& ch : text)
        if (ch == '/' || ch == '\\' || ch == ':') ch = '_';
    return text;
}

// The reference, else the title as a file name: the file leaves the program,
// where the matter's id says nothing to its reader.
std::string matter_name_part(const matter::Matter& m) {
    return m.reference ? name_part(*m.reference) : files::matter_file_stem("", m.title);
}

// One `matter_files` row as its file name and stored path.
StoredDocument map_matter_file_row(const db::Row& r) { return StoredDocument{r.text(0), r.text(1)}; }

docgen::PdfParagraph cell(std::string text, bool bold = false) {
    return docgen::PdfParagraph{.text = std::move(text), .size_pt = 11, .bold = bold};
}

}  // namespace

std::string lender_panel_name(const std::string& panel_id) {
    if (panel_id == "aib") return "AIB";
    if (panel_id == "boi") return "Bank of Ireland";
    if (panel_id == "ptsb") return "PTSB";
    if (panel_id == "ulster") return "Ulster Bank";
    if (panel_id == "ebs") return "EBS";
    return panel_id;
}

Result<fs::path> completion_output_folder(db::Connection& c, const fs::path& data_dir, const std::string& matter_id) {
    // The id names a folder: only a plain name may do so.
    auto plain = files::plain_file_name(matter_id);
    if (!plain || *plain != matter_id) return AppError::validation("Invalid matter id: " + matter_id);
    TB_TRY(auto settings, repo::read_settings(c));
    TB_TRY(std::string root, exports::service_exports_folder(settings, data_dir));
    return fs::path(root) / "completion" / matter_id;
}

Result<CompletionOutput> gather_completion_output(db::Connection& c, const fs::path& data_dir,
                                                  const std::string& matter_id, bool with_documents) {
    CompletionOutput out;
    out.matter_id = matter_id;
    TB_TRY(out.dashboard, aggregate_completion_readiness(c, matter_id));
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(out.folder, completion_output_folder(c, data_dir, matter_id));
    out.matter_label = m.reference ? *m.reference : m.title;
    out.name_part = matter_name_part(m);
    out.client_name = m.client_name;
    out.property_address = m.case_profile.property_address;
    if (with_documents) {
        TB_TRY(out.newest_documents,
               c.query_all<StoredDocument>("SELECT file_name, file_path FROM matter_files WHERE matter_id = ?1 AND "
                                           "deleted_at IS NULL ORDER BY created_at DESC, rowid DESC LIMIT 10",
                                           map_matter_file_row,
                                           matter_id));
    }
    return out;
}

namespace {

Result<void> make_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return AppError::io(folder.string() + ": " + ec.message());
    return {};
}

// "<head><the matter's part><tail>" in the output folder: a reference or a
// title runs to a thousand characters, so the matter's part keeps what fits
// beside the rest and the working name the file is written under first.
fs::path output_file(const CompletionOutput& out, const std::string& head, std::string_view tail) {
    const std::size_t beside = head.size() + tail.size() + files::kStagedSuffixMaxBytes;
    return out.folder / (head + docgen::name_part_that_fits(out.name_part, beside) + std::string(tail));
}

// The checklist drawn and written; answers its path and its bytes.
Result<std::pair<std::string, std::string>> write_checklist(const CompletionOutput& out) {
    TB_TRY_VOID(make_folder(out.folder));
    const fs::path target = output_file(out, "certificate_of_title_", ".pdf");
    // Printed in the family it is laid out for or not at all: with its fonts
    // missing the loader's own words are the answer and no file is written.
    TB_TRY_VOID(docgen::load_required_pdf_font_family(docgen::PdfTypeface::sans));

    docgen::PdfReport report;
    report.title = "Certificate of Title Checklist";
    report.fonts_required = true;
    report.line_spacing = 1.2;
    report.flow.push_back(docgen::PdfParagraph{.text = "Certificate of Title — Checklist", .size_pt = 14, .bold = true});
    report.flow.push_back(cell(""));
    report.flow.push_back(cell("Matter: " + out.matter_label + " · Client: " + (out.client_name ? *out.client_name : "—")));
    const auto& address = out.property_address;
    if (address && !address->empty()) report.flow.push_back(cell("Property: " + *address));
    report.flow.push_back(cell(""));
    docgen::PdfTable table{.weights = {4, 1, 6}, .rows = {}, .ruled = true};
    table.rows.push_back({cell("Item", true), cell("✓", true), cell("Notes", true)});
    for (const auto& item : out.dashboard.cot_items)
        table.rows.push_back(
            {cell(item.label), cell(item.completed ? "Yes" : "No"), cell(item.note.empty() ? "—" : item.note)});
    report.flow.push_back(docgen::pdf_table_element(std::move(table)));
    report.flow.push_back(cell(""));
    report.flow.push_back(cell("Generated by Tollbrae — review before issuing to lender."));

    auto bytes = docgen::render_pdf_report(report);
    if (!bytes.ok()) return AppError::other("PDF render failed: " + bytes.error().message());
    TB_TRY_VOID(files::write_file_replacing(target, bytes.value()));
    return std::pair{files::path_text(target), std::move(bytes).value()};
}

}  // namespace

Result<std::string> export_cot_checklist(const CompletionOutput& out) {
    TB_TRY(auto written, write_checklist(out));
    return std::move(written.first);
}

Result<std::string> build_lender_pack(const CompletionOutput& out, const fs::path& data_dir,
                                      const std::string& panel_id) {
    const CompletionDashboard& d = out.dashboard;
    TB_TRY_VOID(make_folder(out.folder));
    const fs::path target = output_file(out, "lender_pack_" + name_part(panel_id) + "_", ".zip");

    int green = 0;
    std::string summary;
    for (const auto& s : d.stages) {
        if (s.status == "green") ++green;
        summary += s.label + ": " + s.status + " (auto: " + (s.auto_status ? *s.auto_status : "—") + ")\n";
    }
    std::string readme;
    readme += "Lender panel pack: " + lender_panel_name(panel_id) + "\n";
    readme += "Matter: " + out.matter_label + "\n";
    readme += "Client: " + (out.client_name ? *out.client_name : "—") + "\n";
    readme += std::string("Funds checks met: ") + (d.funds_all_met ? "true" : "false") + "\n";
    readme += std::string("CoT complete: ") + (d.cot_all_complete ? "true" : "false") + "\n";
    readme += "Stages green: " + std::to_string(green) + "\n";

    std::vector<docgen::ZipEntry> entries;
    entries.push_back({"README.txt", std::move(readme)});
    entries.push_back({"stages_summary.txt", std::move(summary)});

    TB_TRY(auto checklist, write_checklist(out));
    entries.push_back({"certificate_of_title_checklist.pdf", std::move(checklist.second)});

    // Only stored copies inside the matter's own files folder are read: a
    // row's path is never trusted to point anywhere else.
    const fs::path files_folder = repo::matter_files_dir(data_dir, out.matter_id);
    // The ten newest documents: one of them that cannot be read is left out,
    // not made up for by an older one.
    std::set<std::string> names;
    for (const auto& row : out.newest_documents) {
        const fs::path p = row.file_path;
        std::error_code ec;
        if (!files::path_is_inside(files_folder, p) || !fs::is_regular_file(p, ec)) continue;
        auto bytes = files::read_file_whole(p);
        if (!bytes.ok()) continue;
        // The stored name came from an upload: only its plain name goes in,
        // so no entry names a folder above "documents/" or holds a NUL byte;
        // with none left, the stored copy's own name stands for it.
        const auto plain = files::plain_file_name(row.file_name);
        const std::string base = plain ? *plain : p.filename().string();
        // Two documents of one name both go in: the later one numbered.
        std::string entry = base;
        for (int n = 2; names.count(entry); ++n) entry = files::numbered_file_name(base, n);
        names.insert(entry);
        entries.push_back({"documents/" + entry, std::move(bytes).value()});
    }

    TB_TRY(std::string zip, docgen::write_zip(entries));
    TB_TRY_VOID(files::write_file_replacing(target, zip));
    return files::path_text(target);
}

}  // namespace tb::completion
