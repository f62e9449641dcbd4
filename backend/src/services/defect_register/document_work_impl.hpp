#pragma once
// The definitions of a register tool's document work (document_parts.hpp).
// Include only in the one .cpp of a tool that instantiates it, at file
// scope, with TB_DEFECT_REGISTER_DOCUMENTS(kXyzDocuments).
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/defect_register/commit.hpp"
#include "services/defect_register/document_parts.hpp"
#include "services/defect_register/exports.hpp"
#include "services/defect_register/firm_fields.hpp"
#include "services/defect_register/generation_impl.hpp"
#include "services/defect_register/placeholders.hpp"
#include "services/defect_register/report_files.hpp"
#include "json/stored_enum.hpp"
#include "services/docgen/document_day.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/text_render.hpp"
#include "services/document_events.hpp"
#include "services/export_places.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/tool_templates/generated_store_impl.hpp"
#include "services/tool_templates/generation.hpp"
#include "services/tool_templates/template_library_impl.hpp"

namespace tb::defect_register {

template <const auto& P>
std::string DocumentWork<P>::table(const char* name) {
    return std::string(P.prefix) + "_" + name;
}

template <const auto& P>
const std::string DocumentWork<P>::templates_table = DocumentWork<P>::table("templates");

template <const auto& P>
const ExportPlace& DocumentWork<P>::export_place() {
    static const std::string exports_table = table("exports");
    static const std::string bundle = std::string(P.file_lead) + "Export_Bundle.zip";
    static const ExportPlace place{exports_table, P.tool_id, bundle, P.log_area};
    return place;
}

template <const auto& P>
auto DocumentWork<P>::library() -> const Library& {
    static const Library lib({
        .prefix = P.prefix,
        .folder = P.tool_id,
        .map_field = placeholder_field,
        .builtin = P.builtin_template,
    });
    return lib;
}

template <const auto& P>
auto DocumentWork<P>::documents() -> const Documents& {
    static const Documents store({
        .prefix = P.prefix,
        .tool_id = P.tool_id,
        .log_area = P.log_area,
        .documents_table = table("generated_documents"),
        .category =
            [](const std::string& stored) { return json::stored_enum(stored, TemplateCategory::investigation); },
        .signature = tool_templates::SignatureFlag::none,
        .list_limit = 20,
        // A damaged document row is passed over, so one row never stops the
        // matter's record from opening, nor the archive from answering.
        .skip_damaged_rows = true,
        .restrict_archive = tool_templates::restricted_by_settings(P.settings),
        // The archive searches the documents' own titles and texts; the
        // filter's day bounds are carried but narrow nothing (the pages
        // never send them).
        .search_matter_title = false,
        .date_filters = false,
    });
    return store;
}

template <const auto& P>
auto DocumentWork<P>::doc_settings(db::Connection& c) -> Result<DocSettings> {
    return tool_templates::read_doc_settings(c, P.settings);
}

template <const auto& P>
Result<std::filesystem::path> DocumentWork<P>::exports_dir(const std::filesystem::path& data_dir,
                                                           const std::optional<std::string>& export_folder,
                                                           const std::string& matter_id,
                                                           const std::string& matter_title) {
    return matter_exports_dir(data_dir, export_folder, P.tool_id, matter_id, matter_title);
}

template <const auto& P>
Result<std::filesystem::path> DocumentWork<P>::document_folder(const std::filesystem::path& data_dir,
                                                               const DocSettings& d, const std::string& matter_id,
                                                               const std::string& matter_title) {
    TB_TRY(const std::filesystem::path folder, exports::checked_document_folder(d, data_dir));
    return exports_dir(data_dir, files::path_text(folder), matter_id, matter_title);
}

template <const auto& P>
std::string DocumentWork<P>::file_name(const std::string& stem, const std::string& extension) {
    return std::string(P.file_lead) + files::folder_safe_name(stem) + "_" + docgen::document_day_text("%Y%m%d") +
           "." + extension;
}

template <const auto& P>
std::string DocumentWork<P>::bundle_manifest(const std::string& matter_id, const std::vector<std::string>& files) {
    return docgen::build_export_manifest(matter_id, P.tool_id, files,
                                         docgen::ManifestVersion::catalogue(P.catalog_version));
}

template <const auto& P>
Result<std::string> DocumentWork<P>::resolutions_text(db::Connection& c, const std::string& matter_id) {
    return firm_templates::read_resolutions_text(c, table("resolutions"), matter_id);
}

template <const auto& P>
Result<std::string> DocumentWork<P>::render_pdf(std::string_view title, std::string_view text,
                                                const DocSettings& s) {
    // The registers print their disclaimer small, under the text it qualifies.
    return docgen::write_text_pdf(title, text, letterhead_of(s), 8);
}

template <const auto& P>
Result<std::string> DocumentWork<P>::render_docx(std::string_view title, std::string_view text,
                                                 const DocSettings& s) {
    return docgen::build_text_docx(title, text, letterhead_of(s));
}

template <const auto& P>
Result<RenderContext> DocumentWork<P>::merge_fields(db::Connection& c, const std::string& matter_id,
                                                    const Detail& detail) {
    TB_TRY(auto inputs, tool_templates::read_merge_inputs(
                            c, [&](const auto& app, const auto& branding) -> Result<RenderContext> {
                                TB_TRY(std::string resolutions, resolutions_text(c, matter_id));
                                return P.render_context(c, matter_id, app, branding, detail, resolutions);
                            }));
    return std::move(inputs.fields);
}

template <const auto& P>
Result<Merged> DocumentWork<P>::merge(db::Connection& c, const std::filesystem::path& data_dir, const Template& t,
                                      const std::string& matter_id, const std::optional<std::string>& draft) {
    // Read only: a preview stores nothing, and a generation has set the
    // record up before it reads.
    TB_TRY(Detail detail, P.look_detail(c, matter_id));
    TB_TRY(RenderContext fields, merge_fields(c, matter_id, detail));
    return merge_template(std::move(fields), library().word_file(data_dir, t, draft), t.body_template, draft,
                          t.placeholder_map, placeholder_field);
}

template <const auto& P>
Result<templates::PreviewResult> DocumentWork<P>::preview(db::Connection& c, const std::filesystem::path& data_dir,
                                                          const std::string& matter_id,
                                                          const std::string& template_id,
                                                          const std::optional<std::string>& draft) {
    TB_TRY(Template t, library().get(c, template_id));
    TB_TRY(Merged m, merge(c, data_dir, t, matter_id, draft));
    TB_TRY(auto tool, P.settings(c));
    return preview_of(c, std::move(m), tool.disclaimer_text);
}

template <const auto& P>
auto DocumentWork<P>::prepare_document(db::Connection& reader, const std::filesystem::path& data_dir,
                                       const DocSettings& settings, const Input& input) -> Result<Prepared> {
    return prepare_document_of<DocumentWork, Generated>(reader, data_dir, settings, input);
}

template <const auto& P>
auto DocumentWork<P>::store_rows(db::Connection& c, const Generated& g) -> Result<Generated> {
    TB_TRY_VOID(documents().record(c, g, true, "generate"));
    // The meta's data document keeps its other keys.
    const std::string meta = table("matter_meta");
    TB_TRY(std::string stored,
           db::read_single(c, "SELECT data_json FROM " + meta + " WHERE matter_id = ?1", db::col_text, g.matter_id));
    nlohmann::json data = nlohmann::json::parse(stored, nullptr, false);
    if (!data.is_object()) {
        if (!P.data_holds_meta_only) {
            std::fprintf(stderr,
                         "[%s] stored data of matter %s is not a JSON object; the generation time is not kept\n",
                         P.log_area, g.matter_id.c_str());
            return documents().get(c, g.id);
        }
        data = nlohmann::json::object();
    }
    data["last_generated_at"] =
        P.generated_at_as_answered ? json::format_date_time(db::stored_utc(g.created_at)) : g.created_at;
    std::string text;
    if (const auto write = P.data_text; write != nullptr)
        text = write(data);
    else
        json::write_value(text, data);
    TB_TRY_VOID(c.execute("UPDATE " + meta + " SET data_json = ?1, updated_at = ?2 WHERE matter_id = ?3", text,
                          g.created_at, g.matter_id));
    return documents().get(c, g.id);
}

template <const auto& P>
auto DocumentWork<P>::generate(db::Connection& c, const std::filesystem::path& data_dir, const DocSettings& settings,
                               const Input& input) -> Result<Generated> {
    return generate_in_writer<Prepared>(c, data_dir, settings, input, prepare_document, store_rows);
}

// What follows a stored document in the same transaction.
template <const auto& P>
Result<void> DocumentWork<P>::after_stored(db::Connection& c, AppState& state, const Generated& g) {
    // Both files go among the matter's documents; a failed filing is undone
    // on its own and never fails the generation.
    documents().file(c, state, g);
    // Time billing's automatic entry listens here.
    ::tb::documents::document_generated(c, {g.matter_id, P.tool_id, "generate", g.actor_profile_id});
    return announce_change(c, state, g.matter_id);
}

template <const auto& P>
auto DocumentWork<P>::produce(db::Connection& c, AppState& state, const Input& input) -> Result<Generated> {
    return produce_in_writer<Generated>(c, state, input, doc_settings, generate,
                                        [&](db::Connection& conn, const Generated& g) {
                                            return after_stored(conn, state, g);
                                        });
}

template <const auto& P>
Result<void> DocumentWork<P>::set_up_record(AppState& state, const std::string& matter_id) {
    return long_work::record_set_up_before_reading(state, table("matter_meta"), matter_id,
                                                        [&](db::Connection& c) -> Result<void> {
                                                            auto made = P.load_detail(c, matter_id);
                                                            if (!made.ok()) return std::move(made).error();
                                                            return {};
                                                        });
}

template <const auto& P>
auto DocumentWork<P>::prepare(db::Connection& reader, AppState& state, const Input& input) -> Result<Prepared> {
    return prepare_generation<Prepared>(reader, state, table("matter_meta"), input, P.load_detail, doc_settings,
                                        prepare_document);
}

template <const auto& P>
auto DocumentWork<P>::prepare_unfiled(db::Connection& reader, AppState& state, const Input& input)
    -> Result<Prepared> {
    return prepare_unfiled_generation<Prepared>(reader, state, table("matter_meta"), input, P.load_detail,
                                                doc_settings, prepare_document);
}

template <const auto& P>
auto DocumentWork<P>::store(db::Connection& c, AppState& state, const Prepared& p) -> Result<Generated> {
    return store_generation(c, p, store_rows,
                            [&](db::Connection& conn, const Generated& g) { return after_stored(conn, state, g); });
}

template <const auto& P>
auto DocumentWork<P>::read_export(db::Connection& c, const std::string& matter_id, const std::string& export_type)
    -> Result<ExportSource> {
    ExportSource s;
    TB_TRY(s.settings, doc_settings(c));
    TB_TRY(s.detail, P.load_detail(c, matter_id));
    TB_TRY(s.matter, repo::read_matter(c, matter_id));
    s.export_type = export_type;
    s.template_export = find_template_export(export_type);
    if (s.template_export) {
        TB_TRY(std::string template_id, template_id_of_key(c, templates_table, s.template_export->template_key));
        TB_TRY(s.template_, library().get(c, template_id));
        TB_TRY(s.fields, merge_fields(c, matter_id, s.detail));
    }
    TB_TRY(auto app, repo::read_settings(c));
    s.to_document_room = app.case_hub.auto_archive_exports;
    return s;
}

template <const auto& P>
auto DocumentWork<P>::make_export(const std::filesystem::path& data_dir, const ExportSource& s) -> Result<MadeExport> {
    MadeExport made;
    std::filesystem::path path;
    std::string bytes;
    if (s.template_export) {
        const TemplateExport& type = *s.template_export;
        const Template& t = *s.template_;
        TB_TRY(Merged m, merge_template(s.fields, library().word_file(data_dir, t, std::nullopt), t.body_template,
                                        std::nullopt, t.placeholder_map, placeholder_field));
        TB_TRY(std::filesystem::path folder, document_folder(data_dir, s.settings, s.matter.id, s.matter.title));
        // A day's second export of a type keeps the first one's file. The
        // name is claimed as it is chosen: another export may be choosing at
        // the same moment, the writer being free.
        TB_TRY(const auto names, claim_output_names(
                                     folder, [&](const std::string& ext) { return file_name(t.title, ext); },
                                     {type.extension}));
        path = folder / names.front();
        made.fresh = std::make_shared<long_work::PreparedFiles>(files::path_text(path), std::nullopt);
        const std::string extension = type.extension;
        TB_TRY(bytes, extension == "pdf" ? rendered(render_pdf(t.title, m.merged_text, s.settings))
                      : m.filled_docx    ? Result<std::string>(std::move(*m.filled_docx))
                                         : rendered(render_docx(t.title, m.merged_text, s.settings)));
        made.manifest = template_manifest(type.type, s.matter.id, type.template_key);
    } else {
        TB_TRY(ReportFile report, P.report(s.settings, s.detail, s.matter, s.export_type));
        TB_TRY(std::filesystem::path folder, document_folder(data_dir, s.settings, s.matter.id, s.matter.title));
        path = folder / report.name;
        // A report takes the place of the last one of its name, whose row
        // still names the file if this one is not recorded; a first one
        // goes unless its row is stored.
        std::error_code ignore;
        if (!std::filesystem::exists(path, ignore))
            made.fresh = std::make_shared<long_work::PreparedFiles>(files::path_text(path), std::nullopt);
        bytes = std::move(report.bytes);
    }
    TB_TRY_VOID(files::write_file_replacing(path, bytes));
    made.result = templates::ExportResult{files::path_text(path), {files::path_text(path.filename())}};
    if (s.to_document_room) {
        made.copies = std::make_shared<repo::PreparedCopies>();
        made.copies->prepare(data_dir, s.matter.id, path);
    }
    return made;
}

template <const auto& P>
Result<void> DocumentWork<P>::record_made_export(db::Connection& c, const ExportSource& s, const MadeExport& made) {
    TB_TRY_VOID(record_export(c, export_place(), s.matter.id, s.export_type, made.result.path, made.manifest));
    if (made.fresh) c.after_commit([fresh = made.fresh] { fresh->keep(); });
    return {};
}

template <const auto& P>
auto DocumentWork<P>::read_bundle(db::Connection& c, const std::string& matter_id, const std::filesystem::path& data_dir)
    -> Result<BundleSource> {
    BundleSource s;
    TB_TRY(s.settings, doc_settings(c));
    TB_TRY(s.places, files::program_folders(c, data_dir));
    TB_TRY(auto generated, documents().list(c, matter_id));
    TB_TRY(s.matter, repo::read_matter(c, matter_id));
    for (const auto& g : generated) s.document_paths.push_back(g.output_docx_path);
    // The package promises every report: one that cannot be read fails it,
    // as any export's failed step does, rather than leave it out unsaid.
    for (const char* type : P.bundle_reports) {
        TB_TRY(ExportSource report, read_export(c, matter_id, type));
        s.reports.push_back(std::move(report));
    }
    return s;
}

template <const auto& P>
auto DocumentWork<P>::make_bundle(const std::filesystem::path& data_dir, const BundleSource& s) -> Result<MadeBundle> {
    TB_TRY(std::filesystem::path folder, document_folder(data_dir, s.settings, s.matter.id, s.matter.title));
    MadeBundle made;
    // Entries keep their file's name; a name already in the package (the same
    // template twice in a day, by an earlier build) is numbered instead of
    // failing the whole package.
    PackageEntries package;
    for (const auto& doc : s.document_paths) {
        if (!doc) continue;
        // Opened once and read from what was opened: a folder, a device or a
        // pipe in a document's place is left out as a missing file is (a pipe
        // would hold the export until a writer came, a device could be read
        // without end), and so is one of the program's own files.
        auto opened = files::CallerFile::open(s.places, *doc);
        if (!opened.ok()) continue;
        auto bytes = opened.value().read_all(std::numeric_limits<std::uint64_t>::max());
        if (!bytes.ok()) continue;
        package.add(entry_name_of(*doc), std::move(bytes).value());
    }
    // A report that cannot be made fails the package, and the reports made
    // before it go with `made` (none of them is recorded).
    for (std::size_t i = 0; i < s.reports.size(); ++i) {
        TB_TRY(MadeExport report, make_export(data_dir, s.reports[i]));
        TB_TRY(std::string bytes, files::read_file_whole(report.result.path));
        package.add(report.result.files.front(), std::move(bytes));
        made.reports.emplace_back(i, std::move(report));
    }
    std::vector<std::string> names = package.names();
    made.manifest = bundle_manifest(s.matter.id, names);
    auto zip = docgen::build_export_zip(package.entries(), made.manifest);
    if (!zip.ok()) return AppError::other(zip.error().detail());
    const std::filesystem::path bundle = folder / std::string(export_place().bundle_file_name);
    std::error_code ignore;
    if (!std::filesystem::exists(bundle, ignore))
        made.fresh = std::make_shared<long_work::PreparedFiles>(files::path_text(bundle), std::nullopt);
    TB_TRY_VOID(files::write_file_replacing(bundle, zip.value()));
    names.push_back("manifest.json");
    made.result = templates::ExportResult{files::path_text(bundle), std::move(names)};
    return made;
}

template <const auto& P>
Result<templates::ExportResult> DocumentWork<P>::record_made_bundle(db::Connection& c, const BundleSource& s,
                                                                    const MadeBundle& made) {
    for (const auto& [i, report] : made.reports) TB_TRY_VOID(record_made_export(c, s.reports[i], report));
    TB_TRY_VOID(record_export(c, export_place(), s.matter.id, "bundle", made.result.path, made.manifest));
    if (made.fresh) c.after_commit([fresh = made.fresh] { fresh->keep(); });
    return made.result;
}

template <const auto& P>
Result<std::string> DocumentWork<P>::summary_page(db::Connection& c, const std::string& matter_id) {
    TB_TRY(Detail detail, P.load_detail(c, matter_id));
    TB_TRY(DocSettings settings, doc_settings(c));
    std::string lines;
    for (const auto& d : detail.defects)
        lines += (lines.empty() ? "- " : "\n- ") + d.title + " [" + risk_label(d.risk_level) + "]";
    const std::string body = std::string(P.summary_heading) + " — " + matter_id + "\n\nOpen defects: " +
                             std::to_string(detail.wip.open_defects) + "\nCritical: " +
                             std::to_string(detail.wip.critical_defects) + "\n\n" + lines;
    // The page's own lines carry no bold marks; the only text that can hold
    // them is a defect's title, which is printed as the user typed it.
    return docgen::build_preview_page(body, settings.firm_name, settings.settings.disclaimer_text);
}

template <const auto& P>
Result<void> DocumentWork<P>::announce_change(db::Connection& c, AppState& state, const std::string& matter_id) {
    // A row's save (a defect, a document made) changes a little of the
    // register: the whole of it is read for the vault's copy once the
    // writer is let go, on a connection that cannot write. A matter's first
    // touch (a defect saved before its register was ever opened) sets the
    // register up here, as opening it would, or that read would have to
    // write it and the vault would keep no copy of the change.
    TB_TRY(std::int64_t set_up,
           c.scalar_int("SELECT COUNT(*) FROM " + table("matter_meta") + " WHERE matter_id = ?1", matter_id));
    if (set_up == 0)
        if (auto made = P.load_detail(c, matter_id); !made.ok()) return std::move(made).error();
    return record_tool_change(
        c, matter_id, P.tool_id,
        [matter_id](db::Connection& reader) -> Result<std::string> {
            // As it stands: a defect removed once the matter is in the bin
            // is recorded like any other change, not dropped for the matter
            // no longer being listed.
            TB_TRY(Detail d, P.detail_as_it_stands(reader, matter_id));
            return json::to_text(d);
        },
        state.sync_events());
}

template <const auto& P>
Result<void> DocumentWork<P>::announce_detail(db::Connection& c, AppState& state, const Detail& d) {
    return announce_document(c, state, d.matter_id, P.tool_id, json::to_text(d));
}

template <const auto& P>
std::optional<db::BuiltinText> DocumentWork<P>::template_text(std::string_view key) {
    auto t = P.builtin_template(key);
    if (!t) return std::nullopt;
    auto detected = docgen::detect_text_placeholders(t->body_template, placeholder_field);
    return db::BuiltinText{std::move(t->body_template), json::to_text(detected), {}};
}

template <const auto& P>
std::optional<db::BuiltinText> DocumentWork<P>::library_text(std::string_view key) {
    if (auto body = P.library_body(key)) return db::BuiltinText{std::string(*body), "[]", {}};
    return std::nullopt;
}

template <const auto& P>
std::optional<firm_templates::FieldValues> DocumentWork<P>::firm_template_fields(db::Connection& c,
                                                                                 const std::string& matter_id,
                                                                                 const settings::AppSettings& s,
                                                                                 const settings::BrandingSettings& b) {
    return defect_register::firm_template_fields<Detail>(c, matter_id, s, b, table("matter_meta"), P.load_detail,
                                                         [&](const Detail& detail) {
                                                             // The firm template hub's fields never fail: a
                                                             // failed read leaves the resolutions empty.
                                                             auto resolutions = resolutions_text(c, matter_id);
                                                             return P.render_context(
                                                                 c, matter_id, s, b, detail,
                                                                 resolutions.ok() ? resolutions.value() : std::string());
                                                         });
}

// The firm's own Word file in place of a template, and one document from a
// template, both by key (services/published/template_tools.hpp).
template <const auto& P>
published::TemplateTool DocumentWork<P>::template_tool() {
    return tool_templates::publish_template_tool<Tool>(&library, &produce, &prepare, &store);
}

}  // namespace tb::defect_register

// The tool's document work, its template library and its generated
// documents' store, instantiated. At file scope, in exactly one .cpp per tool.
#define TB_DEFECT_REGISTER_DOCUMENTS(parts)                                                             \
    template class tb::tool_templates::TemplateLibrary<                                                 \
        typename std::remove_cvref_t<decltype(parts)>::Tool>;                                           \
    template class tb::tool_templates::GeneratedStore<                                                  \
        typename std::remove_cvref_t<decltype(parts)>::Tool,                                            \
        tb::defect_register::ArchiveHit<typename std::remove_cvref_t<decltype(parts)>::Tool>>;          \
    template class tb::defect_register::DocumentWork<parts>;
