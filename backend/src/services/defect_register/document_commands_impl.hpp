#pragma once
// The document and template library commands every register answers alike,
// over the tool's document work (document_parts.hpp): the template editor's
// placeholders and fields, previews and generation (single and batch), the
// exports, the bundle and the summary page, the archive (a matter's
// documents, one document, the search across matters and the audit log);
// and the library's listing, reads, writes, favourites, body edits,
// snapshots, restore and the firm's Word files. The tool registers them in
// its commands files (which include json/dispatch_bridge.hpp and
// lib/dispatch.hpp) with DocumentCommands<kXyzDocuments>::register_in(reg)
// and TemplateCommands<kXyzDocuments>::register_in(reg). Reads run on the
// read pool; every write runs in one transaction, and what makes documents
// (a generation, a batch, an export, the bundle) makes them with the writer
// free and takes it only for short writes around that.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "db/app_meta.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "services/defect_register/commit.hpp"
#include "services/defect_register/document_parts.hpp"
#include "services/defect_register/document_records.hpp"
#include "json/stored_enum.hpp"
#include "services/document_events.hpp"
#include "services/export_steps.hpp"
#include "services/long_work/batch_outside_writer.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"
#include "services/tool_templates/generation.hpp"

namespace tb::defect_register {

template <const auto& P>
struct DocumentCommands {
    using Work = DocumentWork<P>;
    using Tool = typename Work::Tool;
    using Template = typename Work::Template;
    using Generated = typename Work::Generated;
    using Input = typename Work::Input;
    using Prepared = typename Work::Prepared;
    using DocSettings = typename Work::DocSettings;
    using PreviewPage = typename Work::Parts::PreviewPage;
    using BatchResult = templates::ToolBatchGenerateResult<Tool>;
    using Hit = ArchiveHit<Tool>;
    using Filter = ArchiveFilter<Tool>;

    static Result<std::vector<templates::DetectedPlaceholder>> detect_placeholders(AppState& state,
                                                                                  std::string template_id) {
        TB_TRY(auto db, read_db(state));
        TB_TRY(Template t, Work::library().get(db.conn(), template_id));
        return Work::library().detect_placeholders(state.data_dir(), t);
    }

    static Result<Template> save_placeholder_map(AppState& state, std::string template_id,
                                                 templates::PlaceholderMap map) {
        return in_write(state, [&](db::Connection& c) -> Result<Template> {
            TB_TRY(Template t, Work::library().get(c, template_id));
            t.placeholder_map = std::move(map);
            return Work::library().store(c, std::move(t));
        });
    }

    // Touches no data: the list is fixed.
    static Result<std::vector<firm_templates::FieldCatalogEntry>> list_available_fields(AppState&) {
        return P.available_fields();
    }

    static Result<templates::PreviewResult> preview_document(AppState& state, std::string matter_id,
                                                             std::string template_id,
                                                             std::optional<std::string> draft_html) {
        // Writes nothing: a matter whose record was never set up is
        // previewed over the record's defaults, none of them stored.
        TB_TRY(auto reader, read_db(state));
        return Work::preview(reader.conn(), state.data_dir(), matter_id, template_id, draft_html);
    }

    // A template that is not there refuses the document before the matter's
    // record is set up, so a refused generation or batch has written nothing.
    static Result<void> templates_exist(AppState& state, const std::vector<std::string>& template_ids) {
        TB_TRY(auto db, read_db(state));
        for (const auto& id : template_ids) TB_TRY_VOID(Work::library().get(db.conn(), id));
        return {};
    }

    // The document, its audit line and its time entry are put down to the
    // signed-in profile: a request naming a colleague is refused.
    // Made with the writer free; the writer is taken only to store it.
    static Result<Generated> generate_document(AppState& state, Input input) {
        TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
        TB_TRY_VOID(templates_exist(state, {input.template_id}));
        TB_TRY_VOID(Work::set_up_record(state, input.matter_id));
        return long_work::generate_outside_writer(
            state, [&](db::Connection& reader) { return Work::prepare(reader, state, input); },
            [&](db::Connection& c, const Prepared& p) { return Work::store(c, state, p); });
    }

    // Every document made with the writer free; the writer is taken only to
    // store them all, in one short write (tool_templates/
    // batch_outside_writer.hpp), so a failure part-way keeps none of them.
    static Result<BatchResult> batch_generate(AppState& state, templates::BatchGenerateInput input) {
        TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
        {
            // Settings every document needs are read before any is made:
            // settings that cannot be read refuse the batch, an empty one
            // included.
            TB_TRY(auto db, read_db(state));
            TB_TRY_VOID(Work::doc_settings(db.conn()));
        }
        TB_TRY_VOID(templates_exist(state, input.template_ids));
        BatchResult out;
        out.job_id = db::new_uuid_v4();
        TB_TRY_VOID(Work::set_up_record(state, input.matter_id));
        auto stored = long_work::batch_outside_writer<Generated>(
            state, input.template_ids,
            [&](db::Connection& reader, const std::string& template_id) -> Result<long_work::StoreMade<Generated>> {
                TB_TRY(Prepared p, Work::prepare_unfiled(
                                       reader, state, Input{input.matter_id, template_id, std::nullopt,
                                                            input.actor_profile_id}));
                return long_work::stored_later(std::move(p), [](db::Connection& c, const Prepared& made) {
                    return Work::store_rows(c, made.row);
                });
            },
            [&](db::Connection& c, const std::vector<Generated>& items) -> Result<void> {
                // One entry for the whole batch; its documents stay in the
                // archive without being filed one by one. A batch that made
                // nothing bills no time.
                if (items.empty()) return {};
                ::tb::documents::document_generated(c, {input.matter_id, P.tool_id, "generate", input.actor_profile_id});
                return Work::announce_change(c, state, input.matter_id);
            });
        if (!stored.ok()) return std::move(stored).error();
        out.items = std::move(stored).value();
        return out;
    }

    // The export's file is merged, rendered and written with the writer free
    // (services/export_steps.hpp); the writer is taken only to read what it
    // is made from and to log and file it.
    static Result<templates::ExportResult> export_document(AppState& state, std::string matter_id,
                                                           std::string export_type) {
        using Source = typename Work::ExportSource;
        using Made = typename Work::MadeExport;
        return export_in_steps(
            state, [&](db::Connection& c) { return Work::read_export(c, matter_id, export_type); },
            [&](const Source& s) { return Work::make_export(state.data_dir(), s); },
            [&](db::Connection& c, const Source& s, const Made& made) -> Result<templates::ExportResult> {
                TB_TRY_VOID(Work::record_made_export(c, s, made));
                std::optional<repo::UsePreparedCopies> copies;
                if (made.copies) copies.emplace(*made.copies);
                tool_templates::file_export(c, state.data_dir(), P.log_area, P.tool_id, matter_id, export_type,
                                            made.result, state.sync_events());
                return made.result;
            });
    }

    // The bundle likewise: its reports and its package made with the writer free.
    static Result<templates::ExportResult> export_bundle(AppState& state, std::string matter_id) {
        using Source = typename Work::BundleSource;
        using Made = typename Work::MadeBundle;
        return export_in_steps(
            state, [&](db::Connection& c) { return Work::read_bundle(c, matter_id, state.data_dir()); },
            [&](const Source& s) { return Work::make_bundle(state.data_dir(), s); },
            [&](db::Connection& c, const Source& s, const Made& made) {
                return Work::record_made_bundle(c, s, made);
            });
    }

    static Result<PreviewPage> get_preview_html(AppState& state, std::string matter_id) {
        return in_write(state, [&](db::Connection& c) -> Result<PreviewPage> {
            TB_TRY(std::string html, Work::summary_page(c, matter_id));
            return PreviewPage{std::move(html)};
        });
    }

    static Result<std::vector<Generated>> list_generated(AppState& state, std::string matter_id) {
        TB_TRY(auto db, read_db(state));
        return Work::documents().list(db.conn(), matter_id);
    }

    static Result<Generated> get_generated_document(AppState& state, std::string id) {
        TB_TRY(auto db, read_db(state));
        return Work::documents().get(db.conn(), id);
    }

    // Who views the archive and its log is the signed-in profile, and the
    // master only once confirmed: what the page sends about its viewer is
    // not trusted.
    static Result<std::vector<Hit>> search_archive(AppState& state, Filter filter) {
        const Session session = state.session();
        TB_TRY(auto db, read_db(state));
        return Work::documents().search(db.conn(), filter, session.profile_id,
                                        session.is_master && session.profile_id.has_value());
    }
    static Result<std::vector<Hit>> search_archive_naming_viewer(AppState& state, Filter filter,
                                                                 std::optional<std::string> viewer_profile_id,
                                                                 std::optional<bool> viewer_is_master) {
        (void)viewer_profile_id;
        (void)viewer_is_master;
        return search_archive(state, std::move(filter));
    }
    static Result<std::vector<AuditEntry<Tool>>> list_audit_log(AppState& state,
                                                                std::optional<std::string> matter_id) {
        const Session session = state.session();
        TB_TRY(auto db, read_db(state));
        return P.audit_log(db.conn(), matter_id, session.profile_id,
                           session.is_master && session.profile_id.has_value());
    }

    template <class Registry>
    static void register_in(Registry& reg) {
        const std::string p = std::string(P.prefix) + "_";
        reg.command(p + "list_generated", &list_generated, "matterId");
        reg.command(p + "get_generated_document", &get_generated_document, "id");
        if (P.archive_names_viewer)
            reg.command(p + "search_archive", &search_archive_naming_viewer, "filter", "viewerProfileId",
                        "viewerIsMaster");
        else
            reg.command(p + "search_archive", &search_archive, "filter");
        reg.command(p + "list_audit_log", &list_audit_log, "matterId");
        reg.command(p + "detect_placeholders", &detect_placeholders, "templateId");
        reg.command(p + "save_placeholder_map", &save_placeholder_map, "templateId", "map");
        reg.command(p + "list_available_fields", &list_available_fields);
        reg.command(p + "preview_document", &preview_document, "matterId", "templateId", "draftHtml");
        reg.command(p + "generate_document", &generate_document, "input");
        reg.command(p + "batch_generate", &batch_generate, "input");
        reg.command(p + "export_document", &export_document, "matterId", "exportType");
        reg.command(p + "export_bundle", &export_bundle, "matterId");
        reg.command(p + "get_preview_html", &get_preview_html, "matterId");
    }
};

template <const auto& P>
struct TemplateCommands {
    using Work = DocumentWork<P>;
    using Tool = typename Work::Tool;
    using Template = typename Work::Template;
    using Upload = TemplateUpload<Tool>;

    static Result<std::vector<Template>> list_templates(AppState& state, std::optional<std::string> profile_id) {
        TB_TRY(auto db, read_db(state));
        return Work::library().list_active(db.conn(), profile_id);
    }

    static Result<Template> get_template(AppState& state, std::string id) {
        TB_TRY(auto db, read_db(state));
        return Work::library().get(db.conn(), id);
    }

    static Result<Template> upsert_template(AppState& state, Template t) {
        return in_write(state, [&](db::Connection& c) { return Work::library().upsert(c, std::move(t)); });
    }

    static Result<void> delete_template(AppState& state, std::string id) {
        return in_write(state, [&](db::Connection& c) { return Work::library().remove(c, id); });
    }

    static Result<bool> toggle_favourite(AppState& state, std::string profile_id, std::string template_id) {
        return in_write(state,
                        [&](db::Connection& c) { return Work::library().toggle_favourite(c, profile_id, template_id); });
    }

    static Result<Template> update_template_body(AppState& state, std::string template_id, std::string body) {
        return in_write(state, [&](db::Connection& c) {
            return Work::library().update_body(c, state.data_dir(), template_id, body);
        });
    }

    static Result<templates::TemplateVersion> save_template_version(AppState& state, std::string template_id,
                                                                    std::string label) {
        return in_write(state, [&](db::Connection& c) { return Work::library().save_version(c, template_id, label); });
    }

    static Result<std::vector<templates::TemplateVersion>> list_template_versions(AppState& state,
                                                                                  std::string template_id) {
        TB_TRY(auto db, read_db(state));
        return Work::library().list_versions(db.conn(), template_id);
    }

    static Result<Template> restore_template_default(AppState& state, std::string template_id) {
        return in_write(state, [&](db::Connection& c) {
            return Work::library().restore_default(c, state.data_dir(), template_id);
        });
    }

    static Result<Upload> upload_docx_template(AppState& state, std::string file_name, std::string content_base64,
                                               std::string title, std::string category) {
        (void)file_name;  // the stored file is named by the template's id
        TB_TRY(auto file, Work::library().read_upload(content_base64, state.data_dir()));
        return in_write(state, [&](db::Connection& c) -> Result<Upload> {
            TB_TRY(auto up, Work::library().upload(c, state.data_dir(), file, title,
                                                   json::stored_enum(category, TemplateCategory::investigation)));
            return Upload{std::move(up.template_), std::move(up.detected)};
        });
    }

    static Result<Upload> replace_template_docx(AppState& state, std::string template_id, std::string file_name,
                                                std::string content_base64) {
        (void)file_name;
        TB_TRY(auto file, Work::library().read_upload(content_base64, state.data_dir()));
        return in_write(state, [&](db::Connection& c) -> Result<Upload> {
            TB_TRY(auto up, Work::library().replace(c, state.data_dir(), template_id, file));
            return Upload{std::move(up.template_), std::move(up.detected)};
        });
    }

    template <class Registry>
    static void register_in(Registry& reg) {
        const std::string p = std::string(P.prefix) + "_";
        reg.command(p + "list_templates", &list_templates, "profileId");
        reg.command(p + "get_template", &get_template, "id");
        reg.command(p + "upsert_template", &upsert_template, "template");
        reg.command(p + "delete_template", &delete_template, "id");
        reg.command(p + "toggle_favourite", &toggle_favourite, "profileId", "templateId");
        reg.command(p + "update_template_body", &update_template_body, "templateId", "body");
        reg.command(p + "save_template_version", &save_template_version, "templateId", "label");
        reg.command(p + "list_template_versions", &list_template_versions, "templateId");
        reg.command(p + "restore_template_default", &restore_template_default, "templateId");
        reg.command(p + "upload_docx_template", &upload_docx_template, "fileName", "contentBase64", "title",
                    "category");
        reg.command(p + "replace_template_docx", &replace_template_docx, "templateId", "fileName", "contentBase64");
    }
};

}  // namespace tb::defect_register
