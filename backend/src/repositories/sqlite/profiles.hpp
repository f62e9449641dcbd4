#pragma once
// The `profiles` table: staff profiles and the master PIN kept on the master
// profile's row. Profiles are local records: nothing here is mirrored into
// the data-safety vault or queued for sync.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/pin_hash.hpp"
#include "base/pin_throttle.hpp"
#include "db/sqlite.hpp"
#include "records/profiles/profiles.hpp"

namespace tb::repo {

inline constexpr std::string_view kMasterProfileId = "profile-master";

Result<profiles::Profile> map_profile_row(const db::Row& row);

// The live profile, or NotFound "Profile not found: <id>".
Result<profiles::Profile> get_profile_record(db::Connection& c, std::string_view id);
// Live profiles, master first, then by display name in byte order.
Result<std::vector<profiles::Profile>> list_profile_records(db::Connection& c);
Result<profiles::Profile> create_profile_record(db::Connection& c, const profiles::CreateProfileInput& input);
Result<profiles::Profile> update_profile_record(db::Connection& c, const profiles::UpdateProfileInput& input);
// Archives (soft-deletes) a profile that owns no live matters.
Result<void> delete_profile_record(db::Connection& c, std::string_view id);

// ---- master PIN ----------------------------------------------------------

// 4 to 12 characters, ASCII digits only; the first broken rule's error.
Result<void> validate_pin(std::string_view pin);

struct MasterPinRecord {
    std::string id;
    std::optional<std::string> pin_salt;
    std::optional<std::string> pin_hash;
    bool has_pin() const { return pin_salt.has_value() && pin_hash.has_value(); }
};
// The first live master profile; NotFound "Master profile not found".
Result<MasterPinRecord> get_master_pin_record(db::Connection& c);

// Stores a PIN's hash on the master row. A new PIN is a change of the
// profile (its version moves on); the same PIN stored again in the current
// form (after an older form matched) is not.
Result<void> store_master_pin(db::Connection& c, const std::string& id, const pin_hash::Stored& stored,
                              bool is_change);

// The wrong-PIN back-off as kept in `app_meta` for every process; a
// missing or unreadable value counts as none.
session::PinThrottle load_pin_throttle(db::Connection& c);
Result<void> save_pin_throttle(db::Connection& c, const session::PinThrottle& throttle);

}  // namespace tb::repo
