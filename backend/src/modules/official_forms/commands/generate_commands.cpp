// Commands that fill an official form for a matter: the preview and the
// export of the Word file and the PDF, filed into the matter's documents.
//
// Both are made with the writer free: the form's file is fetched first when
// the cache lacks it (its own short write), then the form is filled on a
// reader. The export takes the writer once more, only to give its two files
// their names and file them.
#include <memory>

#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "base/prepared_writes.hpp"
#include "base/shown_value.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/official_forms/db/forms_store.hpp"
#include "modules/official_forms/docgen/generate.hpp"
#include "modules/official_forms/fetch/form_cache.hpp"
#include "repositories/sqlite/prepared_copies.hpp"
#include "services/export_steps.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/matter_files.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::official_forms {
namespace {

// The catalogue's table, which stands in for a template's: an edit to the
// form (a new file, a new map) moves its sync version.
constexpr const char* kFormsTable = "official_forms";
constexpr const char* kFormsVersion = "sync_version";

// What the export is made from; a form withdrawn meanwhile is refused in the
// words of any form that is not there.
Result<std::string> form_made_from_stamp(db::Connection& c, const std::string& matter_id, const std::string& form_id) {
    return long_work::made_from_stamp(c, matter_id, kFormsTable, form_id, kFormsVersion,
                                      "Form " + text::shown_id(form_id) + " not found");
}

Result<OfPreviewResult> of_generate_preview(AppState& state, OfGeneratePreviewInput input) {
    PreviewFile uses = PreviewFile::unused;
    {
        TB_TRY(auto r, read_db(state));
        TB_TRY(auto form, load_official_form(r.conn(), input.form_id));
        uses = preview_file(form);
    }
    if (uses != PreviewFile::unused) {
        auto file = ensure_form_file(state, input.form_id);
        if (!file.ok() && uses == PreviewFile::needed) return std::move(file).error();
    }
    TB_TRY(auto r, read_db(state));
    return build_form_preview(r.conn(), input.form_id, input.matter_id);
}

// One export made on a reader, not yet stored: its two files written and
// flushed under working names in their folder, and copied ahead for the
// matter's documents, with what it was made from.
struct PreparedExport {
    MadeOfficialForm made;
    std::string short_code;
    std::string made_from;
    std::shared_ptr<files::PreparedWrites> ahead = std::make_shared<files::PreparedWrites>();
    std::shared_ptr<repo::PreparedCopies> copies = std::make_shared<repo::PreparedCopies>();
};

Result<std::shared_ptr<PreparedExport>> prepare_export(db::Connection& reader, AppState& state,
                                                       const OfExportDocumentInput& input) {
    auto p = std::make_shared<PreparedExport>();
    TB_TRY(auto form, load_official_form(reader, input.form_id));
    p->short_code = form.short_code;
    TB_TRY(auto ds, load_doc_settings(reader));
    TB_TRY(p->made_from, form_made_from_stamp(reader, input.matter_id, input.form_id));
    TB_TRY(p->made, make_official_form(reader, state.data_dir(), ds, form, input.matter_id, input.format));
    const GeneratedOfficialForm& g = p->made.g;
    const bool file_them = ds.settings.case_hub.auto_archive_exports;
    for (const auto& [target, bytes] : {std::pair{&g.docx_path, &p->made.word}, std::pair{&g.pdf_path, &p->made.pdf}}) {
        const auto working = p->ahead->prepare(target->parent_path(), *bytes);
        if (file_them && !working.empty()) p->copies->prepare(state.data_dir(), input.matter_id, *target, working);
    }
    hold_points::reach(kExportMadeHold);
    return p;
}

Result<OfExportResult> store_export(db::Connection& c, AppState& state, const OfExportDocumentInput& input,
                                    const PreparedExport& p) {
    TB_TRY(std::string now, form_made_from_stamp(c, input.matter_id, input.form_id));
    if (now != p.made_from) return long_work::changed_while_made();
    GeneratedOfficialForm g = p.made.g;
    std::shared_ptr<long_work::PreparedFiles> written;
    {
        const files::UsePreparedWrites use(*p.ahead);
        TB_TRY(written, write_under_free_names(g, p.made.word, p.made.pdf));
    }
    TB_TRY(const std::string path, path_for_format(g, input.format));
    // Filing is a courtesy: the files stand whether or not it succeeds
    // (a failed filing is undone and reported on standard error).
    const repo::UsePreparedCopies use(*p.copies);
    TB_TRY_VOID(db::in_contained_savepoint(c, "official_forms", [&](db::Connection& conn) {
        return files::file_generated_document_announced(
            conn, state.data_dir(), input.matter_id, kToolId, p.short_code, files::path_text(g.docx_path),
            files::path_text(g.pdf_path), g.docx_file_name, g.pdf_file_name, input.profile_id, state.sync_events());
    }));
    // The files stay once this write commits; undone (a full disk, say),
    // they go with it.
    long_work::keep_once_committed(c, written);
    return export_result(g, path);
}

// The export is a generation: the form filled from the matter's merge fields
// and filed as a generated document, with no record to set up first, so it
// is made on a reader and stored in one short write (generate_outside_writer).
// One made from a matter or form that changed meanwhile is made again (twice
// at the most); its files take their names only in the write that stores
// it, beside an earlier export's (write_under_free_names), and go again when
// that write fails or is undone, so one that is not stored leaves the folder
// as it was and the next takes the same names.
Result<OfExportResult> of_export_document(AppState& state, OfExportDocumentInput input) {
    // The filed documents are put down to the signed-in profile.
    TB_TRY(input.profile_id, session::recorded_actor(state, input.profile_id));
    // The form's own errors ("Form <id> not found") come first, as they always have.
    TB_TRY_VOID(ensure_form_file(state, input.form_id));
    return long_work::generate_outside_writer(
        state, [&](db::Connection& reader) { return prepare_export(reader, state, input); },
        [&](db::Connection& c, const std::shared_ptr<PreparedExport>& p) { return store_export(c, state, input, *p); });
}

}  // namespace
}  // namespace tb::official_forms

TB_COMMANDS(official_forms_generate) {
    using namespace tb::official_forms;
    reg.command("of_generate_preview", of_generate_preview, "input");
    reg.command("of_export_document", of_export_document, "input");
}
