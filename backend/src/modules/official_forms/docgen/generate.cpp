/*
 * Fills a catalogue form from a matter's merge fields and gives back a Word file and a PDF.
 * make_official_form does the slow part and returns bytes with provisional paths;
 * write_under_free_names later settles the names, writes the pair and returns a guard that removes
 * both unless kept. A PDF form gets a schedule as its Word file, while a Word form gets its PDF by
 * conversion. The preview shares the merge fields and text rendering but writes no file. An export
 * needs the form's own file in the cache beforehand.
 */
#include "modules/official_forms/docgen/generate.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

#include "modules/official_forms/db/forms_store.hpp"
#include "modules/official_forms/docgen/acroform_fill.hpp"
#include "modules/official_forms/docgen/page_stamp.hpp"
#include "modules/official_forms/docgen/particulars.hpp"
#include "modules/official_forms/docgen/word_fill.hpp"
#include "modules/official_forms/engine/form_rules.hpp"
#include "modules/official_forms/engine/lr17_fields.hpp"
#include "modules/official_forms/fetch/form_cache.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/office_convert.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/text_render.hpp"
#include "services/docgen/word_to_pdf.hpp"
#include "base/file_names.hpp"
#include "services/firm_templates.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/tool_exports.hpp"
#include "base/text_fold.hpp"

namespace tb::official_forms {

namespace fs = std::filesystem;

namespace {

constexpr const char* kArrow = " \xE2\x86\x92 ";

bool has_value(const MergeFields& merge, const std::string& key) {
    // A missing key and an empty value count alike, and a true answer means merge.at(key) will not
    // throw.
    auto it = merge.find(key);
    return it != merge.end() && !it->second.empty();
}

// The PDF form's own steps: its fields filled (LR Form 17), its pages
// stamped, or the particulars page in front; the Word file is the schedule.
struct PdfOutputs {
    std::string pdf;
    std::string word;
    FormFillReport report;
};

Result<PdfOutputs> fill_pdf_form(const OfficialForm& form, const std::string& bytes, const MergeFields& merge) {
    PdfOutputs out;
    const bool lr17 = form.short_code == "LR_17_3";
    std::string prepared;
    // An LR Form 17 file without fields, or with no PDF module to look for them, takes the
    // stamping route and is reported through the dry run.
    if (lr17 && pdf_has_acroform_fields(bytes)) {
        auto filled = fill_acroform(bytes, merge);
        // A failed field fill ends the export, whereas a failed stamping below falls back to the
        // form as it came.
        if (!filled.ok())
            return AppError::validation("Could not fill LR Form 17 AcroForm fields: " + filled.error().message() +
                                        ". Check the official PDF cache and matter data.");
        prepared = std::move(filled.value().first);
        out.report = std::move(filled.value().second);
    } else {
        auto stamped = fill_official_pdf(form.short_code, bytes, merge);
        prepared = stamped.ok() ? std::move(stamped).value() : bytes;
        if (lr17) {
            out.report = plan_acroform_fill(merge);
        } else {
            out.report.tier = "particulars";
        }
    }
    // Prepared bytes that do not load as a PDF give way to the form's own bytes.
    const std::string& chosen = pdf_loads(prepared) ? prepared : bytes;
    if (lr17) {
        out.pdf = chosen;
    } else {
        TB_TRY(auto page, write_schedule_pdf(form.display_name, merge));
        auto merged = merge_two_pdfs(page, chosen);
        // The stamped copy can load and still fail to merge, so the unstamped form gets a try; the
        // error returned is that of the last try.
        if (!merged.ok()) merged = merge_two_pdfs(page, bytes);
        if (!merged.ok()) return std::move(merged).error();
        out.pdf = std::move(merged).value();
    }
    TB_TRY(out.word, build_schedule_docx(form.display_name, merge));
    return out;
}

// A Word form (or a legacy one, converted first) filled with the matter's
// fields, with the particulars block in front unless its fill is its own.
Result<std::pair<std::string, FormFillReport>> filled_word_form(const OfficialForm& form, const fs::path& form_path,
                                                                std::string bytes, const MergeFields& merge) {
    if (format_is(form.file_format, "doc")) {
        // bytes becomes the converted package before filling. This branch returns the fill as it
        // stands, without the particulars step further down.
        TB_TRY(bytes, legacy_word_as_docx(form_path.parent_path(), bytes));
        return fill_word_form(form.short_code, bytes, form.placeholder_map, merge);
    }
    TB_TRY(auto filled, fill_word_form(form.short_code, bytes, form.placeholder_map, merge));
    // The test is given the form's bytes from before the fill. Only the document is swapped below;
    // the fill report stays.
    if (!has_dedicated_fill(form.short_code, bytes)) {
        auto with = docgen::fill_docx_template_with_particulars(filled.first, form.display_name,
                                                                shown_fields(merge), particulars_keys());
        if (!with.ok()) return AppError::other(with.error().message());
        filled.first = std::move(with).value();
    }
    return filled;
}

}  // namespace

Result<std::string> official_form_word(db::Connection& c, const OfficialForm& form, const std::string& matter_id) {
    if (format_is(form.file_format, "pdf")) return AppError::validation(form.display_name + " is not a Word form");
    TB_TRY(auto merge, build_merge_field_map(c, matter_id));
    TB_TRY(auto form_path, cached_form_file(c, form.id));
    TB_TRY(auto bytes, files::read_file_whole(form_path));
    TB_TRY(auto filled, filled_word_form(form, form_path, std::move(bytes), merge));
    return std::move(filled.first);
}

Result<MergeFields> build_merge_field_map(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto s, repo::read_settings(c));
    TB_TRY(auto b, repo::read_branding(c));
    return firm_templates::letters_render_context(c, matter_id, s, b);
}

Result<DocSettings> load_doc_settings(db::Connection& c) {
    DocSettings ds;
    TB_TRY(ds.settings, repo::read_settings(c));
    // Read only for its error: branding that cannot be read stops the export here, before the form
    // is filled.
    TB_TRY_VOID(repo::read_branding(c));
    return ds;
}

Result<MadeOfficialForm> make_official_form(db::Connection& c, const fs::path& data_dir, const DocSettings& ds,
                                            const OfficialForm& form, const std::string& matter_id,
                                            const std::optional<std::string>& format) {
    TB_TRY(auto merge, build_merge_field_map(c, matter_id));
    TB_TRY(auto text, load_form_text(c, form, merge));
    auto rendered = docgen::render_placeholders(text, merge, fill_placeholder_map(form.placeholder_map), std::nullopt);
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    TB_TRY(auto place, firm_templates::matter_output_folder(c, ds.settings, data_dir, matter));
    const fs::path& folder = place.folder;

    MadeOfficialForm made_form;
    GeneratedOfficialForm& g = made_form.g;
    // The paths built from this stem are provisional: no name is claimed yet, and
    // write_under_free_names may move both to a numbered stem.
    const std::string stem = firm_templates::export_file_stem(form.display_name);
    g.docx_file_name = stem + ".docx";
    g.pdf_file_name = stem + ".pdf";
    g.docx_path = folder / g.docx_file_name;
    g.pdf_path = folder / g.pdf_file_name;
    // An unknown format is refused here, before the slow fill. store_export works the path out
    // again once the names are settled.
    if (format) {
        TB_TRY(made_form.path, path_for_format(g, *format));
    }

    TB_TRY(auto form_path, cached_form_file(c, form.id));
    TB_TRY(auto bytes, files::read_file_whole(form_path));

    std::string word, pdf;
    if (format_is(form.file_format, "pdf")) {
        TB_TRY(auto out, fill_pdf_form(form, bytes, merge));
        word = std::move(out.word);
        pdf = std::move(out.pdf);
        g.fill_report = std::move(out.report);
    } else {
        TB_TRY(auto filled, filled_word_form(form, form_path, std::move(bytes), merge));
        word = std::move(filled.first);
        g.fill_report = std::move(filled.second);
        // The plain text PDF stands in when the office suite cannot convert;
        // when even that cannot be written the PDF is left empty.
        TB_TRY(auto made, docgen::pdf_of_word(g.docx_file_name, word, [&]() -> Result<std::string> {
            auto t = docgen::extract_docx_text(word);
            auto written = docgen::write_text_pdf(form.display_name, t.ok() ? t.value() : rendered.text,
                                                  firm_templates::output_letterhead(ds.settings, place.settings));
            return written.ok() ? std::move(written).value() : std::string();
        }));
        pdf = std::move(made.pdf);
        g.pdf_engine = made.engine;
    }
    made_form.word = std::move(word);
    made_form.pdf = std::move(pdf);
    return made_form;
}

Result<GeneratedOfficialForm> generate_official_form(db::Connection& c, const fs::path& data_dir,
                                                     const DocSettings& ds, const OfficialForm& form,
                                                     const std::string& matter_id) {
    TB_TRY(auto made, make_official_form(c, data_dir, ds, form, matter_id, std::nullopt));
    // The files are the caller's: the forms by code decide what becomes of them.
    TB_TRY(auto written, write_under_free_names(made.g, made.word, made.pdf));
    // Without this the guard would take both files away when it goes out of scope at the return.
    written->keep();
    return std::move(made.g);
}

Result<std::shared_ptr<long_work::PreparedFiles>> write_under_free_names(GeneratedOfficialForm& g,
                                                                         const std::string& word,
                                                                         const std::string& pdf) {
    const fs::path folder = g.docx_path.parent_path();
    const std::string& name = g.docx_file_name;
    // Only the last extension goes: "Lease 2.1.docx" has 14 characters, less 5 leaves "Lease 2.1".
    const std::string base = name.substr(0, name.size() - fs::path(name).extension().string().size());
    // The Word file's name is claimed (made empty, exclusively) and then
    // replaced by the file itself: another export storing at the same time
    // takes the next number.
    TB_TRY(const std::string stem, docgen::claim_free_stem(folder, base, {".docx", ".pdf"}));
    // Both paths take the claimed stem, so the pair stays together by name; g is the caller's, and
    // its paths are final only from here on.
    g.docx_path = folder / (stem + ".docx");
    g.pdf_path = folder / (stem + ".pdf");
    // The claimed Word file is this export's own: a write that fails takes it
    // with it, so no half-made export stays and the name is free again. A
    // PDF that could not be written was never given its name, and whatever
    // lies there is not this export's to remove.
    auto word_alone = std::make_shared<long_work::PreparedFiles>(files::path_text(g.docx_path), std::nullopt);
    TB_TRY_VOID(files::write_file_replacing(g.docx_path, word));
    TB_TRY_VOID(files::write_file_replacing(g.pdf_path, pdf));
    // Both files are written, so the guard over the Word file alone lets go and one over the pair
    // takes its place. The caller must keep it or tie it to the commit, or the files go with it.
    word_alone->keep();
    return std::make_shared<long_work::PreparedFiles>(files::path_text(g.docx_path), files::path_text(g.pdf_path));
}

PreviewFile preview_file(const OfficialForm& form) {
    // The format is tested first, so LR_FORM_2 stored as docx is needed, and only as doc or pdf is
    // it wanted. For of_generate_preview, needed makes a failed fetch an error, wanted lets the
    // preview go on without the file, and unused skips the fetch.
    if (!format_is(form.file_format, "doc") && !format_is(form.file_format, "pdf")) return PreviewFile::needed;
    if (form.short_code == "LR_FORM_2" || form.short_code == "LR_FORM_3") return PreviewFile::wanted;
    return PreviewFile::unused;
}

Result<OfPreviewResult> build_form_preview(db::Connection& c, const std::string& form_id,
                                           const std::string& matter_id) {
    TB_TRY(auto form, load_official_form(c, form_id));
    TB_TRY(auto merge, build_merge_field_map(c, matter_id));
    TB_TRY(auto text, load_form_text(c, form, merge));
    auto rendered = docgen::render_placeholders(text, merge, fill_placeholder_map(form.placeholder_map), std::nullopt);

    OfPreviewResult out;
    out.preview_text = std::move(rendered.text);
    out.unresolved_placeholders = std::move(rendered.unresolved);
    // Tokens mapped to a field the matter leaves empty are omitted, not shown as blanks.
    for (const auto& [token, m] : form.placeholder_map)
        if (has_value(merge, m.field_key)) out.merged_fields[token] = merge.at(m.field_key);

    FormFillReport report;
    // The short codes are tested before the format, because these forms have fill plans of their
    // own and would otherwise fall into the general PDF or merge report.
    if (form.short_code == "LR_17_3") {
        report = plan_acroform_fill(merge);
    } else if (form.short_code == "LR_FORM_2" || form.short_code == "LR_FORM_3") {
        std::optional<std::string> bytes;
        // A file that is missing or unreadable leaves bytes empty instead of failing the preview,
        // and the plan is made without it.
        if (auto path = cached_form_file(c, form.id); path.ok())
            if (auto b = files::read_file_whole(path.value()); b.ok()) bytes = std::move(b).value();
        report = plan_live_injection(form.short_code, bytes, merge);
    } else if (format_is(form.file_format, "pdf")) {
        report.tier = "particulars";
        // Each non-empty field counts as applied here, mapped or not; the merge report below lists
        // mapped tokens only.
        for (const auto& [k, v] : merge)
            if (!v.empty()) report.applied.push_back(k);
        report.notes.push_back("PDF prep pack \xE2\x80\x94 matter particulars / schedule used where no AcroForm mapping.");
    } else {
        report.tier = "merge";
        for (const auto& [token, m] : form.placeholder_map)
            if (has_value(merge, m.field_key)) report.applied.push_back(token + kArrow + merge.at(m.field_key));
    }
    out.fill_report = std::move(report);
    return out;
}

Result<std::string> path_for_format(const GeneratedOfficialForm& g, const std::string& format) {
    // Case does not matter: "DOCX" becomes "docx" and gives the Word path. An unknown format is
    // refused and shown in lower case.
    const std::string f = text::lower_ascii(format);
    if (f == "pdf") return files::path_text(g.pdf_path);
    if (f == "word" || f == "docx") return files::path_text(g.docx_path);
    return AppError::validation("Unknown export format '" + f + "'. Use word or pdf.");
}

OfExportResult export_result(const GeneratedOfficialForm& g, std::string path) {
    OfExportResult out;
    out.path = std::move(path);
    out.docx_path = files::path_text(g.docx_path);
    out.pdf_path = files::path_text(g.pdf_path);
    out.fill_report = g.fill_report;
    out.pdf_engine = g.pdf_engine;
    return out;
}

Result<OfExportResult> produce_official_form(db::Connection& c, const fs::path& data_dir, const std::string& form_id,
                                             const std::string& matter_id, const std::string& format) {
    TB_TRY(auto form, load_official_form(c, form_id));
    TB_TRY(auto ds, load_doc_settings(c));
    TB_TRY(auto g, generate_official_form(c, data_dir, ds, form, matter_id));
    // Asked after generation because write_under_free_names may have numbered the stem, which an
    // earlier path would miss.
    TB_TRY(auto path, path_for_format(g, format));
    return export_result(g, std::move(path));
}

}  // namespace tb::official_forms
