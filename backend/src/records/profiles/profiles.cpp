/*
 * Describes the profile, master PIN, access token and firm compliance records to the record layer,
 * and supplies the text trimming that goes with them. The structs in the header hold the data, and
 * the lists here name the members that travel as JSON, so a member added to a struct needs its
 * entry here as well. `trim_unicode` copies the trimmed view into a string of its own, so its
 * result does not depend on the caller's buffer.
 */
#include "records/profiles/profiles.hpp"

#include "base/text_trim.hpp"
#include "json/describe.hpp"

namespace tb::profiles {

// Carries `has_pin` but no salt or hash, as the struct has no member for either. The entries keep
// the struct's order, which matters to the array form, where a value is known by its place alone.
TB_JSON_RECORD_IMPL(Profile, ::tb::json::RecordOptions(), TB_F(id), TB_F(name), TB_F(display_name), TB_F(email),
                    TB_F(phone), TB_F(signature_block), TB_F(is_master), TB_F(has_pin), TB_F(created_at),
                    TB_F(updated_at), TB_F(deleted_at), TB_F(sync_version))

TB_JSON_RECORD_IMPL(CreateProfileInput, ::tb::json::RecordOptions(), TB_F(name), TB_F(display_name), TB_F(email),
                    TB_F(phone), TB_F(signature_block))

TB_JSON_RECORD_IMPL(UpdateProfileInput, ::tb::json::RecordOptions(), TB_F(id), TB_F(name), TB_F(display_name),
                    TB_F(email), TB_F(phone), TB_F(signature_block))

TB_JSON_RECORD_IMPL(SetMasterPinInput, ::tb::json::RecordOptions(), TB_F(pin), TB_F(current_pin))

TB_JSON_RECORD_IMPL(VerifyMasterPinInput, ::tb::json::RecordOptions(), TB_F(pin))

TB_JSON_RECORD_IMPL(VerifyMasterPinResult, ::tb::json::RecordOptions(), TB_F(valid), TB_F(master_profile_id))

TB_JSON_RECORD_IMPL(AuthToken, ::tb::json::RecordOptions(), TB_F(id), TB_F(label), TB_F(token_prefix), TB_F(scopes),
                    TB_F(created_at), TB_F(last_used_at), TB_F(revoked_at))

TB_JSON_RECORD_IMPL(CreateAuthTokenInput, ::tb::json::RecordOptions(), TB_F(label), TB_F(scopes))

TB_JSON_RECORD_IMPL(CreateAuthTokenResult, ::tb::json::RecordOptions(), TB_F(token), TB_F(plain_token))

TB_JSON_RECORD_IMPL(FirmComplianceItem, ::tb::json::RecordOptions(), TB_F(id), TB_F(title), TB_F(category),
                    TB_F(due_date), TB_F(status), TB_F(notes), TB_F(owner_profile_id), TB_F(created_at),
                    TB_F(updated_at))

TB_JSON_RECORD_IMPL(FirmComplianceUpsertInput, ::tb::json::RecordOptions(), TB_F(id), TB_F(title), TB_F(category),
                    TB_F(due_date), TB_F(status), TB_F(notes), TB_F(owner_profile_id))

std::string trim_unicode(std::string_view s) { return std::string(text::trim_unicode_space(s)); }

}  // namespace tb::profiles
