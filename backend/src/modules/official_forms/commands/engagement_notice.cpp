// The engagement notice of a new matter: for a matter that involves a
// property transaction or an estate sale, the catalogue's "ENGAGEMENT" form
// is produced for it and filed among its documents. Matter creation (and an
// intake's finalising) calls it through the matter store's filer hook once
// the matter has committed, and never lets its outcome decide the create.
//
// Producing the form (its Word file filled and converted by the office
// suite) is the long part, so it runs on a reader with the writer free, as
// do the copies it files and the rendering of the form's cached file the
// first time; the writer is taken only to record that file and to file the
// result. The notice is filed
// only when the matter's merge fields still read as they did when it was
// produced.
#include <algorithm>
#include <memory>

#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "modules/official_forms/db/forms_store.hpp"
#include "modules/official_forms/docgen/generate.hpp"
#include "modules/official_forms/engine/form_rules.hpp"
#include "modules/official_forms/fetch/form_cache.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/prepared_copies.hpp"
#include "base/file_names.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/matter_files.hpp"
#include "services/read_db.hpp"

namespace tb::official_forms {
namespace {

using Store = repo::EngagementNoticeStore;

// The names the notice is filed under among the matter's documents.
constexpr const char* kNoticeWordName = "Engagement_notice.docx";
constexpr const char* kNoticePdfName = "Engagement_notice.pdf";

// The catalogue's notice form with its file in the cache, or none when the
// catalogue has no such form. It is looked up on a reader; a cache that
// lacks the form's file has it rendered with the writer free (once), the
// writer taken only to record it.
Result<std::optional<OfficialForm>> notice_form(AppState& state) {
    std::optional<OfficialForm> form;
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(auto forms, list_official_forms(reader.conn(), std::nullopt));
        auto it =
            std::find_if(forms.begin(), forms.end(), [](const OfficialForm& f) { return f.short_code == "ENGAGEMENT"; });
        if (it == forms.end()) return form;
        form = *it;
    }
    TB_TRY_VOID(ensure_form_file(state, form->id));
    return form;
}

// The new matter's notice, produced with the writer free, and the step that
// files it; none for a kind of matter without one or a catalogue without the
// form.
Result<std::optional<Store>> create_engagement_notice(AppState& state, const matter::Matter& m,
                                                      const std::string& profile_id) {
    if (!matter_type_gets_engagement_notice(json::enum_name(m.matter_type))) return std::optional<Store>{};
    TB_TRY(auto form, notice_form(state));
    if (!form) return std::optional<Store>{};
    MergeFields merge;
    OfExportResult produced;
    std::shared_ptr<long_work::PreparedFiles> written;
    auto prepared = std::make_shared<repo::PreparedCopies>();
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(merge, build_merge_field_map(reader.conn(), m.id));
        TB_TRY(produced, produce_official_form(reader.conn(), state.data_dir(), form->id, m.id, "pdf"));
        // The notice's two files are this call's own until the write that
        // files it commits: a notice that is not stored (that write undone
        // or refused, the matter changed meanwhile, the write never taken)
        // takes them with it, so no half-made notice stays in the matter's
        // export folder and the next one takes the plain names.
        written = std::make_shared<long_work::PreparedFiles>(produced.docx_path, produced.pdf_path);
        // The copies filed among the matter's documents are made, named and
        // flushed now, with the writer free; filing then only checks that
        // their names are still unclaimed and writes the rows.
        prepared->prepare_named(reader.conn(), state.data_dir(), m.id, produced.docx_path, kNoticeWordName);
        prepared->prepare_named(reader.conn(), state.data_dir(), m.id, produced.pdf_path, kNoticePdfName);
    }
    const std::optional<std::string> actor = profile_id.empty() ? std::nullopt : std::optional<std::string>(profile_id);
    Store store = [&state, m, merge, produced, actor, prepared, written](db::Connection& c) -> Result<void> {
        const repo::UsePreparedCopies use(*prepared);
        TB_TRY(auto now, build_merge_field_map(c, m.id));
        if (now != merge)
            return AppError::other("The matter changed while its engagement notice was being made; it was not filed");
        // A filing that fails on its own leaves the notice in the export
        // folder only; the whole write undone takes the files too.
        long_work::keep_once_committed(c, written);
        (void)db::in_contained_savepoint(c, "official_forms", [&](db::Connection& conn) {
            return files::file_generated_document_announced(conn, state.data_dir(), m.id, kToolId, "ENGAGEMENT",
                                                            produced.docx_path, produced.pdf_path,
                                                            kNoticeWordName, kNoticePdfName, actor,
                                                            state.sync_events());
        });
        return {};
    };
    return std::optional<Store>{std::move(store)};
}

// The Word copy of the notice filed newest among the matter's documents, or
// none when none was filed or its file is gone.
Result<std::optional<std::string>> filed_notice_word(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto path, c.query_opt<std::string>(
                          "SELECT file_path FROM matter_files WHERE matter_id = ?1 AND deleted_at IS NULL AND "
                          "source_export_id = 'firm_template:ENGAGEMENT:docx' ORDER BY created_at DESC, rowid DESC "
                          "LIMIT 1",
                          [](const db::Row& r) { return r.text(0); }, matter_id));
    if (!path) return std::optional<std::string>{};
    auto bytes = files::read_file_whole(*path);
    if (!bytes.ok()) return std::optional<std::string>{};
    return std::optional<std::string>{std::move(bytes).value()};
}

// A notice made afresh when the one filed newest no longer reads as the
// matter makes it now (its text against the form filled in memory, which
// needs no office suite); none when it still does, or none was filed (a
// matter that never had a notice gets none here either).
Result<std::optional<Store>> make_current_engagement_notice(AppState& state, const matter::Matter& m,
                                                            const std::string& profile_id) {
    if (!matter_type_gets_engagement_notice(json::enum_name(m.matter_type))) return std::optional<Store>{};
    TB_TRY(auto form, notice_form(state));
    if (!form) return std::optional<Store>{};
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(auto filed, filed_notice_word(reader.conn(), m.id));
        if (!filed) return std::optional<Store>{};
        TB_TRY(auto now, official_form_word(reader.conn(), *form, m.id));
        auto filed_text = docgen::extract_docx_text(*filed);
        auto now_text = docgen::extract_docx_text(now);
        if (filed_text.ok() && now_text.ok() && filed_text.value() == now_text.value())
            return std::optional<Store>{};
    }
    return create_engagement_notice(state, m, profile_id);
}

struct InstallFiler {
    InstallFiler() {
        (void)repo::set_engagement_notice_filer(&create_engagement_notice);
        (void)repo::set_engagement_notice_refresher(&make_current_engagement_notice);
        // The forms the firm produces are correspondence of the matter.
        files::register_export_category(kToolId, [](std::string_view) -> std::string { return "correspondence"; });
    }
} install_filer;

}  // namespace
}  // namespace tb::official_forms
