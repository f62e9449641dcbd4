/*
 * Makes the tool's documents by two routes. Library templates go through the shared drafting
 * machinery, either in one call or prepared on a reader and stored later, and both ways end in the
 * same filing and time step. The court documents skip the template library: their text is built in
 * code from the matter's record, written to the matter's folder and then filed.
 */
#include "modules/family_law_separation/docgen/documents.hpp"

#include "base/file_names.hpp"
#include "modules/family_law_separation/db/seeds.hpp"
#include "modules/family_law_separation/db/store.hpp"
#include "modules/family_law_separation/engine/court_documents.hpp"
#include "modules/family_law_separation/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/app_state.hpp"
#include "services/docgen/document_day.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/tool_exports.hpp"
#include "services/document_events.hpp"
#include "services/export_steps.hpp"
#include "services/drafting/draft_documents_impl.hpp"
#include "services/matter_files.hpp"

template class tb::drafting::DraftDocuments<tb::family_law::FlsTool, tb::family_law::FlsArchiveSearchHit,
                                            tb::family_law::FlsAuditLogEntry>;

namespace tb::family_law {

namespace fs = std::filesystem;

// The initialiser calls the tables, library and document store functions, so those statics exist
// before this one. The default settings are passed by address and must outlive it.
const FlsDocuments& fls_docs() {
    static const FlsDocuments documents({
        .tables = fls_tables(),
        .library = fls_library(),
        .documents = fls_documents(),
        .catalogue_source = "Family Law Separation",
        .package_name = "FamilyLawSeparation_Export.zip",
        .settings_defaults = &fls_default_settings(),
    });
    return documents;
}

Result<FlsDocSettings> load_fls_doc_settings(db::Connection& c) { return fls_docs().doc_settings(c); }

Result<templates::PreviewResult> preview_fls_template(db::Connection& c, const std::filesystem::path& data_dir,
                                                      const std::string& matter_id, const std::string& template_id,
                                                      const std::optional<std::string>& draft_html) {
    return fls_docs().preview(c, data_dir, matter_id, template_id, draft_html);
}

Result<templates::PreviewResult> preview_fls_custom_blank(db::Connection& c, const std::string& matter_id,
                                                          const std::string& draft_html) {
    return fls_docs().preview_custom_blank(c, matter_id, draft_html);
}

namespace {

// What follows a stored document in the same transaction.
Result<void> file_and_time(db::Connection& c, AppState& state, const GeneratedDocument& g) {
    // Runs after the document is stored, since both calls work from its record: first it is filed
    // among the matter's documents, then the listeners are told whose work it was.
    fls_documents().file(c, state, g);
    documents::document_generated(c, {g.matter_id, kToolId, "generate", g.actor_profile_id});
    return {};
}

}  // namespace

// Does everything on the connection given, including making the file. A failure in the settings or
// the generation returns before anything is filed or announced.
Result<GeneratedDocument> produce_fls_document(db::Connection& c, AppState& state, const GenerateDocumentInput& input) {
    TB_TRY(FlsDocSettings d, load_fls_doc_settings(c));
    TB_TRY(GeneratedDocument g, fls_docs().generate(c, state.data_dir(), d, input));
    TB_TRY_VOID(file_and_time(c, state, g));
    return g;
}

// Only reads through the connection. The result has to be handed to store_fls_document, because
// until then the document is neither recorded nor filed.
Result<FlsDocuments::Prepared> prepare_fls_document(db::Connection& reader, AppState& state,
                                                    const GenerateDocumentInput& input) {
    return fls_docs().prepare_ahead(reader, state.data_dir(), input);
}

Result<GeneratedDocument> store_fls_document(db::Connection& c, AppState& state, const FlsDocuments::Prepared& p) {
    // The follow-up is passed as a callback and uses the connection that store hands it, so filing
    // and timing belong to the same write as the document's row.
    return fls_docs().store(c, p, [&](db::Connection& conn, const GeneratedDocument& g) {
        return file_and_time(conn, state, g);
    });
}

namespace {

// One court export: the type is matched exactly, and the two flags choose the text and the file
// format independently of each other.
struct CourtExport {
    const char* type;
    bool consent_order;
    bool pdf;
    const char* title;
    const char* file_name;
};

// For example "mediation_referral_docx" has both flags false, so it gets the referral text and the
// Word writer. The type and the file name's extension have to agree with the pdf flag, as nothing
// derives one from the other.
constexpr CourtExport kCourtExports[] = {
    {"consent_order_pdf", true, true, "Consent Order", "Consent_Order.pdf"},
    {"consent_order_docx", true, false, "Consent Order", "Consent_Order.docx"},
    {"mediation_referral_pdf", false, true, "Mediation Referral Letter", "Mediation_Referral_Letter.pdf"},
    {"mediation_referral_docx", false, false, "Mediation Referral Letter", "Mediation_Referral_Letter.docx"},
};

}  // namespace

namespace {

// What a court document is made from, read in the export's first step.
struct CourtSource {
    // Points into the static table above, so it stays valid as this struct passes between the
    // steps. It is null until a type matches, and the first step refuses a null, which is why the
    // later steps use it unchecked.
    const CourtExport* chosen = nullptr;
    FlsMatterDetail detail;
    FlsDocSettings settings;
    matter::Matter matter;
    // Resolved in the first step, because the step that writes the file has no database
    // connection.
    fs::path folder;
};

}  // namespace

// Works in three steps: read what is needed, build and write the file without a connection, then
// file the result. Whatever the middle step needs from the database must therefore be put in
// CourtSource by the first.
Result<templates::ExportResult> export_court_document(AppState& state, const std::string& matter_id,
                                                      const std::string& export_type) {
    return export_in_steps(
        state,
        [&](db::Connection& c) -> Result<CourtSource> {
            CourtSource s;
            for (const auto& e : kCourtExports)
                if (export_type == e.type) s.chosen = &e;
            // The first load of a record also creates its row, so this step needs a connection
            // that may write.
            TB_TRY(s.detail, load_family_law_detail(c, matter_id));
            TB_TRY(s.settings, load_fls_doc_settings(c));
            TB_TRY(s.matter, repo::read_matter(c, matter_id));
            // Tested after the reads, so a matter that cannot be read is reported ahead of an
            // unknown type.
            if (!s.chosen) return AppError::validation("Unknown export type: " + export_type);
            TB_TRY(s.folder, fls_docs().output_folder(c, state.data_dir(), s.settings, matter_id));
            return s;
        },
        [&](const CourtSource& s) -> Result<fs::path> {
            const std::string date = docgen::document_day_words();
            const std::string text = s.chosen->consent_order
                                         ? build_consent_order_text(s.detail, s.matter, s.settings, date)
                                         : build_mediation_referral_text(s.detail, s.matter, s.settings, date);
            const auto head = docgen::letterhead_of(s.settings, s.settings.settings.disclaimer_text);
            // A court document's disclaimer is small print beneath the order,
            // not a paragraph of it. Its text has no marked headings: its
            // lines print as typed, so planning notes keep every character.
            using docgen::BodyMarks;
            // Both writers answer with the finished file's bytes, so the error check and the
            // writing below serve either format.
            Result<std::string> bytes =
                s.chosen->pdf ? docgen::write_text_pdf(s.chosen->title, text, head, 8, BodyMarks::as_typed)
                              : docgen::build_text_docx(s.chosen->title, text, head, BodyMarks::as_typed);
            // The writer's error is passed on as a general one that keeps only its detail text.
            if (!bytes.ok()) return AppError::other(bytes.error().detail());
            const fs::path file = s.folder / s.chosen->file_name;
            // The file is on disk before the last step begins; if writing fails, the error returns
            // here and nothing is filed.
            TB_TRY_VOID(files::write_file_replacing(file, bytes.value()));
            return file;
        },
        [&](db::Connection& c, const CourtSource& s, const fs::path& file) -> Result<templates::ExportResult> {
            const std::string path = files::path_text(file);
            // The export stands whether or not it could be filed; a failed
            // filing leaves nothing of itself behind.
            (void)db::in_contained_savepoint(c, "family_law", [&](db::Connection& conn) -> Result<void> {
                // Filed under the matter's own profile, with the export type and plain file name
                // beside the full path.
                return files::file_tool_export(conn, state.data_dir(), matter_id, kToolId, export_type, path,
                                               s.chosen->file_name, s.matter.profile_id, state.sync_events());
            });
            return templates::ExportResult{path, {s.chosen->file_name}};
        });
}

}  // namespace tb::family_law
