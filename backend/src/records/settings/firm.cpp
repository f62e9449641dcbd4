/*
 * Describes the firm, its members and the onboarding answer to the record layer, and turns stored
 * role text into a `FirmRole` without ever failing.
 */
#include "records/settings/firm.hpp"

#include "json/describe.hpp"

namespace tb::settings {

// These names stand in the order of the enumerators; keep both lists in step.
TB_JSON_ENUM_IMPL(FirmRole, "master", "solicitor", "paralegal", "readonly")

FirmRole firm_role_from_text(std::string_view s) {
    if (s == "master") return FirmRole::master;
    if (s == "paralegal") return FirmRole::paralegal;
    if (s == "readonly") return FirmRole::readonly;
    // Matching is exact, so "Master" or an empty text also ends here.
    return FirmRole::solicitor;
}

TB_JSON_RECORD_IMPL(Firm, ::tb::json::RecordOptions(), TB_F(id), TB_F(name), TB_F(slug), TB_F(created_at),
                    TB_F(updated_at), TB_F(sync_version))

TB_JSON_RECORD_IMPL(FirmMember, ::tb::json::RecordOptions(), TB_F(id), TB_F(firm_id), TB_F(profile_id), TB_F(role),
                    TB_F(profile_display_name), TB_F(created_at), TB_F(updated_at), TB_F(sync_version))

TB_JSON_RECORD_IMPL(FirmOverview, ::tb::json::RecordOptions(), TB_F(firm), TB_F(members))

TB_JSON_RECORD_IMPL(OnboardingStatus, ::tb::json::RecordOptions(), TB_F(complete))

}  // namespace tb::settings
