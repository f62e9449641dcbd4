#pragma once
// Staff profiles, the master PIN inputs and answer, and the firm's access
// tokens. JSON reading and writing comes from the record layer.
#include <cstdint>
#include <optional>
#include <string>

#include "json/json.hpp"

namespace tb::profiles {

// A profile as every profile command answers it. The PIN's salt and hash
// never leave the back end; `has_pin` is their only trace.
struct Profile {
    std::string id;
    std::string name;
    std::string display_name;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::string signature_block;
    bool is_master = false;
    bool has_pin = false;
    std::string created_at;
    std::string updated_at;
    std::optional<std::string> deleted_at;
    std::int64_t sync_version = 1;
};
TB_JSON_RECORD(Profile)

struct CreateProfileInput {
    std::string name;
    std::string display_name;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> signature_block;
};
TB_JSON_RECORD(CreateProfileInput)

// An absent or null field leaves the stored value.
struct UpdateProfileInput {
    std::string id;
    std::optional<std::string> name;
    std::optional<std::string> display_name;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> signature_block;
};
TB_JSON_RECORD(UpdateProfileInput)

struct SetMasterPinInput {
    std::string pin;
    std::optional<std::string> current_pin;
};
TB_JSON_RECORD(SetMasterPinInput)

struct VerifyMasterPinInput {
    std::string pin;
};
TB_JSON_RECORD(VerifyMasterPinInput)

struct VerifyMasterPinResult {
    bool valid = false;
    std::string master_profile_id;
};
TB_JSON_RECORD(VerifyMasterPinResult)

// A firm access token as listed: never its plain text, never its hash.
struct AuthToken {
    std::string id;
    std::string label;
    std::string token_prefix;
    std::string scopes;
    std::string created_at;
    std::optional<std::string> last_used_at;
    std::optional<std::string> revoked_at;
};
TB_JSON_RECORD(AuthToken)

struct CreateAuthTokenInput {
    std::string label;
    std::optional<std::string> scopes;
};
TB_JSON_RECORD(CreateAuthTokenInput)

// The one answer that ever carries a token's plain text.
struct CreateAuthTokenResult {
    AuthToken token;
    std::string plain_token;
};
TB_JSON_RECORD(CreateAuthTokenResult)

// One duty of the firm's own compliance register (not tied to a matter).
struct FirmComplianceItem {
    std::string id;
    std::string title;
    std::string category;
    std::optional<std::string> due_date;
    std::string status;
    std::string notes;
    std::optional<std::string> owner_profile_id;
    std::string created_at;
    std::string updated_at;
};
TB_JSON_RECORD(FirmComplianceItem)

struct FirmComplianceUpsertInput {
    std::optional<std::string> id;
    std::string title;
    std::string category;
    std::optional<std::string> due_date;
    std::optional<std::string> status;
    std::optional<std::string> notes;
    std::optional<std::string> owner_profile_id;
};
TB_JSON_RECORD(FirmComplianceUpsertInput)

// Text with Unicode white space removed at both ends (UTF-8 in, UTF-8 out).
std::string trim_unicode(std::string_view s);

}  // namespace tb::profiles
