// Commands that fill an official form for a matter: the preview and the
// export of the Word file and the PDF, filed into the matter's documents.
#include <cstdio>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/official_forms/db/forms_store.hpp"
#include "modules/official_forms/docgen/generate.hpp"
#include "modules/official_forms/fetch/form_cache.hpp"
#include "services/read_db.hpp"
#include "base/file_names.hpp"
#include "services/matter_files.hpp"

namespace tb::official_forms {
namespace {

// The preview only reads once the form's file is cached: it is then built on
// a reader. The first preview of a form fetches (and records) the file, so it
// takes the writer.
Result<OfPreviewResult> of_generate_preview(AppState& state, OfGeneratePreviewInput input) {
    {
        TB_TRY(auto r, read_db(state));
        TB_TRY(bool cached, official_form_cached(r.conn(), input.form_id));
        if (cached) {
            // A file removed meanwhile would be fetched again: the writer does that.
            auto preview = build_form_preview(r.conn(), state.data_dir(), input.form_id, input.matter_id);
            if (preview.ok()) return preview;
        }
    }
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) {
        return build_form_preview(c, state.data_dir(), input.form_id, input.matter_id);
    });
}

Result<OfExportResult> of_export_document(AppState& state, OfExportDocumentInput input) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<OfExportResult> {
        TB_TRY(auto form, load_official_form(c, input.form_id));
        TB_TRY(auto ds, load_doc_settings(c));
        TB_TRY(auto g, generate_official_form(c, state.data_dir(), ds, form, input.matter_id));
        // Filing is a courtesy: the files stand whether or not it succeeds
        // (a failed filing is undone and reported on standard error).
        TB_TRY_VOID(db::in_contained_savepoint(c, "official_forms", [&](db::Connection& conn) {
            return files::file_generated_document_announced(
                conn, state.data_dir(), input.matter_id, kToolId, form.short_code, files::path_text(g.docx_path),
                files::path_text(g.pdf_path), g.docx_file_name, g.pdf_file_name, input.profile_id,
                state.sync_events());
        }));
        TB_TRY(auto path, path_for_format(g, input.format));
        return export_result(g, std::move(path));
    });
}

}  // namespace
}  // namespace tb::official_forms

TB_COMMANDS(official_forms_generate) {
    using namespace tb::official_forms;
    reg.command("of_generate_preview", of_generate_preview, "input");
    reg.command("of_export_document", of_export_document, "input");
}
