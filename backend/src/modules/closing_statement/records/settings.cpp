/*
 * Describes the firm's settings and the saved versions to JSON, and builds the settings used when
 * none are stored.
 */
#include "modules/closing_statement/records/settings.hpp"

#include <chrono>

#include "json/describe.hpp"

namespace tb::closing {

TB_JSON_RECORD_IMPL(CsSettings, ::tb::json::RecordOptions().names_bad_times(), TB_F(default_legal_fee), TB_F(default_vat_rate),
                    TB_F(disbursements_template), TB_F(export_folder_path), TB_F(cover_note_template),
                    TB_F(disclaimer_text), TB_F(updated_at))
TB_JSON_RECORD_IMPL(CsVersion, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(label),
                    TB_F(snapshot_json), TB_F(created_at))

CsSettings default_cs_settings() {
    // The initialisers already give 23 percent VAT, the standard disclaimer, no legal fee and an
    // empty template; only the time needs setting.
    CsSettings s;
    s.updated_at = json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
    return s;
}

}  // namespace tb::closing
