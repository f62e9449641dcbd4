#pragma once
// A register tool's documents, written once over the tool's binding of what
// is its own: the merge fields of a matter, previews and generations from
// its template library (with the archive, the audit line, the filing, the
// time entry and the announcement that follow a stored document), the
// template exports, the typed reports, the bundle, the summary page, the
// template texts its seeding reads, the fields its firm templates merge and
// what it publishes for its templates by key.
//
// The tool binds its parts in one aggregate, at namespace scope in a header:
//     inline constexpr defect_register::DocumentParts<XyzTool, XyzMatterDetail, XyzSettings> kXyzDocuments{
//         .prefix = "xyz", .tool_id = kToolId, .log_area = "xyz", .file_lead = "xyz_",
//         .catalog_version = kCatalogVersion, ...};
//     using XyzDocumentWork = defect_register::DocumentWork<kXyzDocuments>;
// and instantiates the work once, in the .cpp that includes
// document_work_impl.hpp, with TB_DEFECT_REGISTER_DOCUMENTS(kXyzDocuments);
// no other file sees its definitions.
// Its tables are named from its prefix ("xyz_templates", "xyz_matter_meta",
// "xyz_resolutions", "xyz_exports", "xyz_generated_documents"). Every
// function takes the connection of a command that holds the lock and runs in
// its transaction, but for the reader of a generation's first step and the
// making of an export, which touches no database; files are written whole
// (temporary name, then rename) before the rows naming them.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/error.hpp"
#include "db/seed_texts.hpp"
#include "db/sqlite.hpp"
#include "records/firm_templates/firm_templates.hpp"
#include "records/matter/matter.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"
#include "records/templates/template_records.hpp"
#include "repositories/sqlite/prepared_copies.hpp"
#include "services/app_state.hpp"
#include "services/caller_file.hpp"
#include "services/defect_register/documents.hpp"
#include "services/defect_register/exports.hpp"
#include "services/defect_register/records.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/published/template_tools.hpp"
#include "services/tool_templates/generated_store.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::defect_register {

// One of the tool's own reports: its file name and bytes.
struct ReportFile {
    std::string name;
    std::string bytes;
};

template <class ToolT, class DetailT, class SettingsT, class PreviewPageT = templates::HtmlResult>
struct DocumentParts {
    using Tool = ToolT;
    using Detail = DetailT;
    using Settings = SettingsT;
    using DocSettings = templates::DocSettings<SettingsT>;
    using Template = templates::ToolTemplate<ToolT>;
    // What the summary page command answers ({html}).
    using PreviewPage = PreviewPageT;

    const char* prefix;           // the commands' and tables' prefix, e.g. "aft"
    const char* tool_id;          // the tool id documents and exports are kept under
    const char* log_area;         // the area of its diagnostics and of its filed exports
    const char* file_lead;        // the lead of its output file names and its bundle's name
    const char* catalog_version;  // its catalogue's version, which its bundle's manifest states
    const char* summary_heading;  // the summary page's first words
    // The typed reports the bundle carries after the documents.
    const char* bundle_reports[2];
    // true: a generation's time is kept in the meta as the document's
    // `created_at` is answered (RFC 3339); false: as it is stored.
    bool generated_at_as_answered = false;

    // The matter's register record (a first look sets it up).
    Result<DetailT> (*load_detail)(db::Connection&, const std::string& matter_id);
    // The same read without writing (a first look's defaults in memory).
    Result<DetailT> (*look_detail)(db::Connection&, const std::string& matter_id);
    // The same read whatever the matter's own state (one in the bin too):
    // what the vault keeps beside a change of the register.
    Result<DetailT> (*detail_as_it_stands)(db::Connection&, const std::string& matter_id);
    Result<SettingsT> (*settings)(db::Connection&);
    // Every merge field's value for the matter: the register's with the
    // tool's own.
    RenderContext (*render_context)(db::Connection&, const std::string& matter_id, const settings::AppSettings&,
                                    const settings::BrandingSettings&, const DetailT&,
                                    const std::string& resolution_text);
    // The fields the template editor offers, values empty.
    std::vector<firm_templates::FieldCatalogEntry> (*available_fields)();
    // One of the tool's own reports of the matter; a validation error
    // "Unknown export type: <type>" for a type it does not make.
    Result<ReportFile> (*report)(const DocSettings&, const DetailT&, const matter::Matter&,
                                 const std::string& export_type);
    // A fresh record of the built-in template of a key, and the body of a
    // built-in library entry of a key.
    std::optional<Template> (*builtin_template)(std::string_view key);
    std::optional<std::string_view> (*library_body)(std::string_view key);
    // The archive's audit log, newest first, of one matter or (none) of
    // every matter; the viewer is the signed-in profile, and whether it is
    // the master confirmed.
    Result<std::vector<AuditEntry<ToolT>>> (*audit_log)(db::Connection&, const std::optional<std::string>& matter_id,
                                                       const std::optional<std::string>& viewer_profile_id,
                                                       bool viewer_is_master);
    // Whether the archive search's call names the viewer (`viewerProfileId`,
    // `viewerIsMaster`), as the tool's page has always sent it: read so that
    // the call decodes, and passed over for the session's.
    bool archive_names_viewer = false;
    // true: the meta's data document holds only the meta's own keys, so one
    // that is no JSON object (which the next save replaces too) gives way to
    // a generation's time; false: it may hold the tool's own work, and is
    // left as it is.
    bool data_holds_meta_only = false;
    // How the meta's data document is written when a generation keeps its
    // time there; none: every member as the value writer gives it, in byte
    // order of the keys.
    std::string (*data_text)(const nlohmann::json& doc) = nullptr;
};

template <const auto& P>
class DocumentWork {
public:
    using Parts = std::remove_cvref_t<decltype(P)>;
    using Tool = typename Parts::Tool;
    using Detail = typename Parts::Detail;
    using DocSettings = typename Parts::DocSettings;
    using Template = typename Parts::Template;
    using Generated = templates::ToolGeneratedDocument<Tool>;
    using Input = templates::ToolGenerateInput<Tool>;
    using Prepared = long_work::PreparedGeneration<Generated>;
    using Library = tool_templates::TemplateLibrary<Tool>;
    using Documents = tool_templates::GeneratedStore<Tool, ArchiveHit<Tool>>;

    // The tool's template library and its generated documents.
    static const Library& library();
    static const Documents& documents();

    // The firm block, the branding, the tool settings and the export folder.
    static Result<DocSettings> doc_settings(db::Connection& c);
    // "<base>/<matter id>_<title, each non-alphanumeric as _>", created; the
    // base is the export folder, or "exports/<tool id>" under the data folder.
    static Result<std::filesystem::path> exports_dir(const std::filesystem::path& data_dir,
                                                     const std::optional<std::string>& export_folder,
                                                     const std::string& matter_id, const std::string& matter_title);
    // The same in the export folder the document settings chose, once it is
    // found to be none of the program's own places (services/export_places).
    static Result<std::filesystem::path> document_folder(const std::filesystem::path& data_dir, const DocSettings& d,
                                                         const std::string& matter_id,
                                                         const std::string& matter_title);
    // "<file lead><stem, each non-alphanumeric as _>_<document day %Y%m%d>.<extension>".
    static std::string file_name(const std::string& stem, const std::string& extension);
    // The bundle's "manifest.json": compact, keys in alphabetical order
    // (catalog_version, files, matter_id, tool).
    static std::string bundle_manifest(const std::string& matter_id, const std::vector<std::string>& files);
    // The matter's resolutions, "<title>: <body>", oldest first, blank line
    // between; a failed read is its error.
    static Result<std::string> resolutions_text(db::Connection& c, const std::string& matter_id);
    // Firm name, address, title, the text's lines, the disclaimer.
    static Result<std::string> render_pdf(std::string_view title, std::string_view text, const DocSettings& s);
    static Result<std::string> render_docx(std::string_view title, std::string_view text, const DocSettings& s);

    // A template merged for the matter: a firm Word template used as it
    // stands (no draft typed over it) is filled as a Word file; any other is
    // merged as text.
    static Result<Merged> merge(db::Connection& c, const std::filesystem::path& data_dir, const Template& t,
                                const std::string& matter_id, const std::optional<std::string>& draft);
    // Every merge field's value for the matter, its register record read.
    static Result<RenderContext> merge_fields(db::Connection& c, const std::string& matter_id, const Detail& detail);
    static Result<templates::PreviewResult> preview(db::Connection& c, const std::filesystem::path& data_dir,
                                                    const std::string& matter_id, const std::string& template_id,
                                                    const std::optional<std::string>& draft);

    // A document in two steps (long_work/prepared_document.hpp): its
    // Word and PDF files written (under names no earlier document uses) by
    // reading alone; then the archive row, the template's usage, the meta's
    // last generation and the audit entry stored, answering the row as read
    // back. The meta's other keys are kept.
    static Result<Prepared> prepare_document(db::Connection& reader, const std::filesystem::path& data_dir,
                                             const DocSettings& settings, const Input& input);
    static Result<Generated> store_rows(db::Connection& c, const Generated& g);
    // Both steps on one connection.
    static Result<Generated> generate(db::Connection& c, const std::filesystem::path& data_dir,
                                      const DocSettings& settings, const Input& input);

    // A document written, archived, filed among the matter's documents,
    // timed and announced, in the caller's write transaction; and the same
    // in two steps: made on a reader with the writer free (its copies for
    // the matter's documents made ahead), then stored, filed, timed and
    // announced in the caller's write transaction.
    static Result<Generated> produce(db::Connection& c, AppState& state, const Input& input);
    // The matter's register record set up, when it has none, before a
    // generation takes its reader.
    static Result<void> set_up_record(AppState& state, const std::string& matter_id);
    static Result<Prepared> prepare(db::Connection& reader, AppState& state, const Input& input);
    // The first step of a batch's document, which is not filed.
    static Result<Prepared> prepare_unfiled(db::Connection& reader, AppState& state, const Input& input);
    static Result<Generated> store(db::Connection& c, AppState& state, const Prepared& p);

    // A template export or one of the tool's reports, in the three steps of
    // services/export_steps.hpp. What it is made from, read in a short write
    // (a first look sets up the matter's register record): the settings, the
    // register, the matter, and for a template export its template and merge
    // fields. Its file, merged, rendered and written with the writer free
    // (a template export under a name claimed as it is chosen, a day's second
    // one numbered; a report under its own name, replacing the last one).
    // Its row in "<prefix>_exports", stored in a second short write.
    struct ExportSource {
        DocSettings settings;
        Detail detail;
        matter::Matter matter;
        std::string export_type;
        const TemplateExport* template_export = nullptr;  // none: one of the tool's reports
        std::optional<Template> template_;
        RenderContext fields;
        bool to_document_room = false;  // the firm files exports among the matter's documents
    };
    struct MadeExport {
        templates::ExportResult result;
        std::optional<std::string> manifest;
        // A file no earlier export left there, removed unless its row commits.
        std::shared_ptr<long_work::PreparedFiles> fresh;
        // Its copy for the matter's documents, made ahead.
        std::shared_ptr<repo::PreparedCopies> copies;
    };
    static Result<ExportSource> read_export(db::Connection& c, const std::string& matter_id,
                                            const std::string& export_type);
    static Result<MadeExport> make_export(const std::filesystem::path& data_dir, const ExportSource& source);
    static Result<void> record_made_export(db::Connection& c, const ExportSource& source, const MadeExport& made);

    // The bundle of the matter's generated documents and the tool's bundle
    // reports, in the same three steps: a report that cannot be read or
    // made fails the bundle, leaving no file of it behind; each report the
    // bundle carries is logged as its own export, then the bundle.
    struct BundleSource {
        DocSettings settings;
        matter::Matter matter;
        std::vector<std::optional<std::string>> document_paths;  // each document's Word file
        std::vector<ExportSource> reports;
        files::ProgramFolders places;  // the program's own folders, never packed
    };
    struct MadeBundle {
        templates::ExportResult result;
        std::string manifest;
        std::vector<std::pair<std::size_t, MadeExport>> reports;  // by their place in the source's
        std::shared_ptr<long_work::PreparedFiles> fresh;
    };
    static Result<BundleSource> read_bundle(db::Connection& c, const std::string& matter_id,
                                           const std::filesystem::path& data_dir);
    static Result<MadeBundle> make_bundle(const std::filesystem::path& data_dir, const BundleSource& source);
    static Result<templates::ExportResult> record_made_bundle(db::Connection& c, const BundleSource& source,
                                                              const MadeBundle& made);

    // The page summarising the matter's defects under the firm's name.
    static Result<std::string> summary_page(db::Connection& c, const std::string& matter_id);

    // The matter's register record, as the tool assembles it, announced
    // (matter stamped, vault mirror, sync outbox); and a record just
    // assembled (by a save), announced as it is.
    static Result<void> announce_change(db::Connection& c, AppState& state, const std::string& matter_id);
    static Result<void> announce_detail(db::Connection& c, AppState& state, const Detail& d);

    // What the tool's plugin registers: the built-in templates' texts (with
    // the placeholders their bodies hold) and its library's, the fields a
    // firm template scoped to the tool merges (the letters fields with the
    // tool's own on top), and its templates by key.
    static std::optional<db::BuiltinText> template_text(std::string_view key);
    static std::optional<db::BuiltinText> library_text(std::string_view key);
    static std::optional<firm_templates::FieldValues> firm_template_fields(db::Connection& c,
                                                                           const std::string& matter_id,
                                                                           const settings::AppSettings& s,
                                                                           const settings::BrandingSettings& b);
    static published::TemplateTool template_tool();

    // For the kit's generation steps (generation_impl.hpp).
    static const std::string templates_table;

private:
    static Result<void> after_stored(db::Connection& c, AppState& state, const Generated& g);
    static std::string table(const char* name);
    static const ExportPlace& export_place();
};

}  // namespace tb::defect_register
