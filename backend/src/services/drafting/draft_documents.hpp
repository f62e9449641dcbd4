#pragma once
// The documents of a drafted document's templates, written once for every
// tool that drafts one (the wills and the separation agreements): the merge
// fields of the matter, previews, generation into the matter's folder (a
// Word file and a PDF, recorded in the archive, counted and audited), the
// once-off document typed from blank, batches, and the package of what was
// generated. Each tool instantiates it for its traits in one .cpp:
//     #include "services/drafting/draft_documents_impl.hpp"
//     template class tb::drafting::DraftDocuments<MyTool, MyArchiveHit, MyAuditEntry>;
// Every operation takes the connection of a command that holds the lock.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/drafting/draft_records.hpp"
#include "records/firm_templates/firm_templates.hpp"
#include "records/templates/template_records.hpp"
#include "services/docgen/text_render.hpp"
#include "services/drafting/draft_rows.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/tool_templates/generated_store.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::drafting {

template <class Tool, class Hit, class Audit>
struct DraftDocumentsConfig {
    const DraftTables& tables;  // the stored draft the fields are read from; its prefix names the tool's tables
    const tool_templates::TemplateLibrary<Tool>& library;
    const tool_templates::GeneratedStore<Tool, Hit, Audit>& documents;
    std::string catalogue_source;  // the tool's name in the placeholder catalogue ("Will Drafter")
    std::string package_name;      // the export package's file name ("WillDrafter_Export.zip")
    // What the tool's settings read as while their row is missing; none: the
    // missing row is the database's error.
    const DraftSettings* settings_defaults = nullptr;
};

template <class Tool, class Hit, class Audit>
class DraftDocuments {
public:
    using Template = templates::ToolTemplate<Tool>;
    using Generated = templates::ToolGeneratedDocument<Tool>;
    using GenerateInput = templates::ToolGenerateInput<Tool>;
    using BlankInput = templates::ToolCustomBlankInput<Tool>;
    using BatchResult = templates::ToolBatchGenerateResult<Tool>;
    using Settings = templates::DocSettings<DraftSettings>;
    using FieldValues = firm_templates::FieldValues;

    explicit DraftDocuments(DraftDocumentsConfig<Tool, Hit, Audit> config) : cfg_(std::move(config)) {}

    // The merge fields of the matter's draft (firm, today, matter, the draft).
    Result<FieldValues> fill_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                     const settings::BrandingSettings& b) const;
    // The catalogue (values empty), named for the tool.
    std::vector<firm_templates::FieldCatalogEntry> catalogue() const;
    // The catalogue with the matter's values, then the fields it lacks.
    // Settings or branding that cannot be read are answered as the read's
    // error, never as a matter with no values.
    Result<std::vector<firm_templates::FieldCatalogEntry>> available_fields(db::Connection& c,
                                                                            const std::string& matter_id) const;
    Result<Settings> doc_settings(db::Connection& c) const;

    // The draft when given (editor HTML, read as text; an empty one
    // included), else the body, merged through the drafting vocabulary and
    // the template's map. A field without a value prints as the empty text
    // in its place, the line around it as the template has it.
    static docgen::RenderResult render(std::string_view body, const FieldValues& values,
                                       const templates::PlaceholderMap& map, const std::optional<std::string>& draft);

    // A template's preview renders the draft as typed, its markup read as
    // paragraphs and line breaks.
    Result<templates::PreviewResult> preview(db::Connection& c, const std::filesystem::path& data_dir,
                                             const std::string& matter_id, const std::string& template_id,
                                             const std::optional<std::string>& draft_html) const;
    Result<templates::PreviewResult> preview_custom_blank(db::Connection& c, const std::string& matter_id,
                                                          const std::string& draft_html) const;

    // "<tool id>_<title40>_<matter id>" under the export root, created with its parents.
    Result<std::filesystem::path> output_folder(db::Connection& c, const std::filesystem::path& data_dir,
                                                const Settings& d, const std::string& matter_id) const;

    // "Letter_<title>_<YYYYMMDD>.docx" and ".pdf", the next free name when
    // those are taken: a document never overwrites another's files.
    Result<Generated> generate(db::Connection& c, const std::filesystem::path& data_dir, const Settings& d,
                               const GenerateInput& input) const;
    // The same in two steps (services/long_work/prepared_document.hpp):
    // made by reading alone, its files written; then stored, with `after`
    // (the filing, the time entry) in the same transaction.
    using Prepared = long_work::PreparedGeneration<Generated>;
    Result<Prepared> prepare(db::Connection& reader, const std::filesystem::path& data_dir, const Settings& d,
                             const GenerateInput& input) const;
    // `prepare` with the tool's document settings read, and the copies for
    // the matter's documents made ahead.
    Result<Prepared> prepare_ahead(db::Connection& reader, const std::filesystem::path& data_dir,
                                   const GenerateInput& input) const;
    Result<Generated> store(db::Connection& c, const Prepared& p,
                            const std::function<Result<void>(db::Connection&, const Generated&)>& after) const;
    Result<Generated> generate_custom_blank(db::Connection& c, const std::filesystem::path& data_dir,
                                            const Settings& d, const BlankInput& input) const;
    // Every document made with the writer free, then all their rows stored
    // in one short write (GeneratedStore::run_batch); a failed run stores
    // none and leaves its job marked "failed".
    Result<BatchResult> run_batch(AppState& state, const templates::BatchGenerateInput& input) const;

    // The matter's newest 50 documents, Word then PDF each, and
    // "manifest.json" last, as the package in the matter's folder.
    Result<templates::ExportResult> export_bundle(db::Connection& c, const std::filesystem::path& data_dir,
                                                  const std::string& matter_id) const;

    // The id of the hidden once-off slot ("Query returned no rows" without one).
    Result<std::string> custom_blank_slot_id(db::Connection& c) const;

private:
    // Refuses, before anything is written, a document the residue would
    // print with a beneficiary that has no share, and a will that lacks what
    // every will must name (`unfinished_will`), whichever tool drafts it.
    Result<void> check_generation(db::Connection& c, const std::filesystem::path& data_dir, const Template& t,
                                  const std::string& matter_id, const FieldValues& fields,
                                  const std::optional<std::string>& draft) const;

    // Its row, audit line and the draft's last generation time.
    Result<Generated> store_rows(db::Connection& c, const Generated& g) const;
    Result<DraftSettings> tool_settings(db::Connection& c) const;

    DraftDocumentsConfig<Tool, Hit, Audit> cfg_;
};

}  // namespace tb::drafting
