#include "modules/family_law_separation/docgen/documents.hpp"

#include "base/file_names.hpp"
#include "modules/family_law_separation/db/store.hpp"
#include "modules/family_law_separation/engine/court_documents.hpp"
#include "modules/family_law_separation/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/app_state.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/tool_exports.hpp"
#include "services/document_events.hpp"
#include "services/drafting/draft_documents_impl.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/matter_files.hpp"

template class tb::drafting::DraftDocuments<tb::family_law::FlsTool, tb::family_law::FlsArchiveSearchHit,
                                            tb::family_law::FlsAuditLogEntry>;

namespace tb::family_law {

namespace fs = std::filesystem;

const FlsDocuments& fls_docs() {
    static const FlsDocuments documents({
        .tables = fls_tables(),
        .library = fls_library(),
        .documents = fls_documents(),
        .catalogue_source = "Family Law Separation",
        .package_name = "FamilyLawSeparation_Export.zip",
    });
    return documents;
}

namespace {

// What follows a stored document in the same transaction.
Result<void> file_and_time(db::Connection& c, AppState& state, const GeneratedDocument& g) {
    fls_documents().file(c, state, g);
    documents::document_generated(c, {g.matter_id, kToolId, "generate", g.actor_profile_id});
    return {};
}

}  // namespace

Result<GeneratedDocument> produce_fls_document(db::Connection& c, AppState& state, const GenerateDocumentInput& input) {
    TB_TRY(FlsDocSettings d, fls_docs().doc_settings(c));
    TB_TRY(GeneratedDocument g, fls_docs().generate(c, state.data_dir(), d, input));
    TB_TRY_VOID(file_and_time(c, state, g));
    return g;
}

Result<FlsDocuments::Prepared> prepare_fls_document(db::Connection& reader, AppState& state,
                                                    const GenerateDocumentInput& input) {
    return fls_docs().prepare_ahead(reader, state.data_dir(), input);
}

Result<GeneratedDocument> store_fls_document(db::Connection& c, AppState& state, const FlsDocuments::Prepared& p) {
    return fls_docs().store(c, p, [&](db::Connection& conn, const GeneratedDocument& g) {
        return file_and_time(conn, state, g);
    });
}

namespace {

struct CourtExport {
    const char* type;
    bool consent_order;
    bool pdf;
    const char* title;
    const char* file_name;
};

constexpr CourtExport kCourtExports[] = {
    {"consent_order_pdf", true, true, "Consent Order", "Consent_Order.pdf"},
    {"consent_order_docx", true, false, "Consent Order", "Consent_Order.docx"},
    {"mediation_referral_pdf", false, true, "Mediation Referral Letter", "Mediation_Referral_Letter.pdf"},
    {"mediation_referral_docx", false, false, "Mediation Referral Letter", "Mediation_Referral_Letter.docx"},
};

}  // namespace

Result<templates::ExportResult> export_court_document(db::Connection& c, const fs::path& data_dir,
                                                      const std::string& matter_id, const std::string& export_type) {
    TB_TRY(FlsMatterDetail d, fls_store().load(c, matter_id));
    TB_TRY(FlsDocSettings settings, fls_docs().doc_settings(c));
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    const CourtExport* chosen = nullptr;
    for (const auto& e : kCourtExports)
        if (export_type == e.type) chosen = &e;
    if (!chosen) return AppError::validation("Unknown export type: " + export_type);

    const std::string date = firm_templates::utc_date("%d %B %Y");
    const std::string text =
        chosen->consent_order ? consent_order_text(d, m, settings, date) : mediation_referral_text(d, m, settings, date);
    const auto head = docgen::letterhead_of(settings, settings.settings.disclaimer_text);
    Result<std::string> bytes = chosen->pdf ? docgen::write_text_pdf(chosen->title, text, head)
                                            : docgen::build_text_docx(chosen->title, text, head);
    if (!bytes.ok()) return AppError::other(bytes.error().detail());

    TB_TRY(fs::path folder, fls_docs().output_folder(c, data_dir, settings, matter_id));
    const fs::path file = folder / chosen->file_name;
    TB_TRY_VOID(files::write_file_replacing(file, bytes.value()));
    const std::string path = files::path_text(file);
    // The export stands whether or not it could be filed; a failed filing
    // leaves nothing of itself behind.
    (void)db::in_contained_savepoint(c, "family_law", [&](db::Connection& conn) -> Result<void> {
        return files::file_tool_export(conn, data_dir, matter_id, kToolId, export_type, path, chosen->file_name,
                                       m.profile_id);
    });
    return templates::ExportResult{path, {chosen->file_name}};
}

}  // namespace tb::family_law
