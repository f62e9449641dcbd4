// The engagement notice of a new matter: for a matter that involves a
// property transaction or an estate sale, the catalogue's "ENGAGEMENT" form
// is produced for it and filed among its documents. Matter creation (and an
// intake's finalising) calls it through the matter store's filer hook and
// never lets its outcome decide the create.
#include <algorithm>

#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "modules/official_forms/db/forms_store.hpp"
#include "modules/official_forms/docgen/generate.hpp"
#include "modules/official_forms/engine/form_rules.hpp"
#include "repositories/sqlite/matters.hpp"
#include "base/file_names.hpp"
#include "services/matter_files.hpp"

namespace tb::official_forms {
namespace {

Result<void> create_engagement_notice(db::Connection& c, AppState& state, const matter::Matter& m,
                                      const std::string& profile_id) {
    if (!matter_type_gets_engagement_notice(json::enum_name(m.matter_type))) return {};
    TB_TRY(auto forms, list_official_forms(c, std::nullopt));
    auto it = std::find_if(forms.begin(), forms.end(), [](const OfficialForm& f) { return f.short_code == "ENGAGEMENT"; });
    if (it == forms.end()) return {};
    TB_TRY(auto produced, produce_official_form(c, state.data_dir(), it->id, m.id, "pdf"));
    const std::optional<std::string> actor = profile_id.empty() ? std::nullopt : std::optional<std::string>(profile_id);
    // A filing that fails leaves the notice in the export folder only.
    (void)db::in_contained_savepoint(c, "official_forms", [&](db::Connection& conn) {
        return files::file_generated_document_announced(conn, state.data_dir(), m.id, kToolId, "ENGAGEMENT",
                                                        produced.docx_path, produced.pdf_path,
                                                        "Engagement_notice.docx", "Engagement_notice.pdf", actor,
                                                        state.sync_events());
    });
    return {};
}

struct InstallFiler {
    InstallFiler() {
        (void)repo::set_engagement_notice_filer(&create_engagement_notice);
        // The forms the firm produces are correspondence of the matter.
        files::register_export_category(kToolId, [](std::string_view) -> std::string { return "correspondence"; });
    }
} install_filer;

}  // namespace
}  // namespace tb::official_forms
