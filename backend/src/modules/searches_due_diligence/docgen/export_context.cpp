/*
 * Gathers from the database what the document builders need, so that they can run without a
 * connection. The first read that fails ends the load.
 */
#include "modules/searches_due_diligence/docgen/export_context.hpp"

#include "modules/searches_due_diligence/db/settings_store.hpp"
#include "modules/searches_due_diligence/engine/evaluation.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/settings.hpp"

namespace tb::sdd {

Result<SddExportContext> load_sdd_export_context(db::Connection& c) {
    SddExportContext ctx;
    TB_TRY(ctx.app_settings, repo::read_settings(c));
    // The branding row must be readable, though no searches document uses it.
    TB_TRY_VOID(repo::read_branding(c));
    TB_TRY(SddSettings s, load_sdd_settings(c));
    // Copied, not moved, because app_settings is itself handed to the caller whole.
    ctx.inputs.firm_name = ctx.app_settings.firm.firm_name;
    ctx.inputs.address_line1 = ctx.app_settings.firm.address_line1;
    ctx.inputs.status_certificate_template = std::move(s.status_certificate_template);
    ctx.inputs.cover_note_template = std::move(s.cover_note_template);
    ctx.inputs.chase_letter_template = std::move(s.chase_letter_template);
    // The day is fixed once for the context, so documents built from it agree even when the build
    // runs past midnight.
    ctx.inputs.today = sdd_today();
    ctx.tool_folder = std::move(s.export_folder_path);
    return ctx;
}

}  // namespace tb::sdd
