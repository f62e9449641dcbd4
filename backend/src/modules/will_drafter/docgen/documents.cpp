/*
 * Gives the will drafter's callers plain functions over one shared document object set up with the
 * will's tables, library and document list. Each function passes its arguments on and returns the
 * shared code's result or error unchanged, so a change in how documents are made belongs in the
 * shared class. A single document can be generated in one call, or prepared on a reader and then
 * stored.
 */
#include "modules/will_drafter/docgen/documents.hpp"

#include "modules/will_drafter/db/seeds.hpp"
#include "modules/will_drafter/db/store.hpp"
#include "services/drafting/draft_documents_impl.hpp"

// Compiles the class's members here, from the definitions in the _impl header, for these three
// record types. The same three types must be named in will_documents() and in render_will_text.
template class tb::drafting::DraftDocuments<tb::wills::WdTool, tb::wills::WdArchiveEntry, tb::wills::WdAuditEntry>;

namespace tb::wills {

namespace fs = std::filesystem;

namespace {

// The drafting tools' shared document machinery over the will's tables.
const drafting::DraftDocuments<WdTool, WdArchiveEntry, WdAuditEntry>& will_documents() {
    // Built on the first call and kept until the program ends; later calls get the same object.
    // The settings defaults are passed as an address, which stays valid because
    // default_will_settings() returns a static.
    static const drafting::DraftDocuments<WdTool, WdArchiveEntry, WdAuditEntry> documents({
        .tables = will_tables(),
        .library = wd_library(),
        .documents = wd_documents(),
        .catalogue_source = "Will Drafter",
        .package_name = "WillDrafter_Export.zip",
        .settings_defaults = &default_will_settings(),
    });
    return documents;
}

}  // namespace

Result<FieldValues> build_will_fill_context(db::Connection& c, const std::string& matter_id,
                                            const settings::AppSettings& s, const settings::BrandingSettings& b) {
    return will_documents().fill_context(c, matter_id, s, b);
}

Result<std::vector<AvailableField>> will_available_fields(db::Connection& c, const std::string& matter_id) {
    return will_documents().available_fields(c, matter_id);
}

Result<WdDocSettings> load_wd_doc_settings(db::Connection& c) { return will_documents().doc_settings(c); }

// Needs neither a connection nor the object above: the render is a static member, so the result
// depends on the arguments alone.
docgen::RenderResult render_will_text(std::string_view body, const FieldValues& values,
                                      const templates::PlaceholderMap& map, const std::optional<std::string>& draft) {
    return drafting::DraftDocuments<WdTool, WdArchiveEntry, WdAuditEntry>::render(body, values, map, draft);
}

// The template comes from the library by id, and draft_html, when given, carries the user's edited
// text. The blank preview below has no template, so there its draft is required.
Result<PreviewResult> build_will_preview_html(db::Connection& c, const std::filesystem::path& data_dir,
                                              const std::string& matter_id, const std::string& template_id,
                                              const std::optional<std::string>& draft_html) {
    return will_documents().preview(c, data_dir, matter_id, template_id, draft_html);
}

Result<PreviewResult> build_custom_blank_preview(db::Connection& c, const std::string& matter_id,
                                                 const std::string& draft_html) {
    return will_documents().preview_custom_blank(c, matter_id, draft_html);
}

Result<fs::path> wd_export_file_path(db::Connection& c, const fs::path& data_dir, const WdDocSettings& d,
                                     const std::string& matter_id) {
    return will_documents().output_folder(c, data_dir, d, matter_id);
}

// The caller passes the document settings in, normally from load_wd_doc_settings;
// prepare_will_document takes none.
Result<GeneratedDocument> generate_will_document(db::Connection& c, const fs::path& data_dir, const WdDocSettings& d,
                                                 const GenerateDocumentInput& input) {
    return will_documents().generate(c, data_dir, d, input);
}

// First of the two steps. Its result must be handed to store_will_document, since the preparing
// runs on a reader and leaves the rows still to be written.
Result<WillPrepared> prepare_will_document(db::Connection& reader, const fs::path& data_dir,
                                           const GenerateDocumentInput& input) {
    return will_documents().prepare_ahead(reader, data_dir, input);
}

// Second step, on the writing connection. The callback gets that connection and the stored
// document, so its own rows can join the same transaction, and it can report failure through its
// Result.
Result<GeneratedDocument> store_will_document(
    db::Connection& c, const WillPrepared& p,
    const std::function<Result<void>(db::Connection&, const GeneratedDocument&)>& after) {
    return will_documents().store(c, p, after);
}

Result<GeneratedDocument> generate_custom_blank_document(db::Connection& c, const fs::path& data_dir,
                                                         const WdDocSettings& d, const CustomBlankInput& input) {
    return will_documents().generate_custom_blank(c, data_dir, d, input);
}

// Takes the application state instead of a connection, because a batch runs as a job and uses the
// reader and the writer at different stages.
Result<WdBatchResult> generate_will_batch(AppState& state, const BatchGenerateInput& input) {
    return will_documents().run_batch(state, input);
}

Result<ExportResult> export_will_bundle(db::Connection& c, const fs::path& data_dir, const std::string& matter_id) {
    return will_documents().export_bundle(c, data_dir, matter_id);
}

}  // namespace tb::wills
