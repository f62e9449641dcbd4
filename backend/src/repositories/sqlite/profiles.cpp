/*
 * Reads and writes rows of the `profiles` table, and keeps the master PIN's hash and the count of
 * wrong tries through the same connection. Whole profiles are read through one column list and one
 * row mapper, whose orders must agree. Update and delete load the live row first, so an unknown or
 * archived id ends as NotFound before anything is written. Create and update read the row back and
 * answer what the database holds. No function here begins a transaction itself, so a caller that
 * needs check and write to hold together supplies one.
 */
#include "base/shown_value.hpp"
#include "base/text_checks.hpp"
#include "repositories/sqlite/profiles.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "base/pin_hash.hpp"
#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/taken_values.hpp"

namespace tb::repo {

using profiles::Profile;

namespace {

// The order is fixed: `map_profile_row` reads these by position, 0 to 11. The hash is selected
// only as a yes or no (position 7), so it never travels in a `Profile`.
constexpr const char* kProfileColumns =
    "id, name, display_name, email, phone, signature_block, is_master, pin_hash IS NOT NULL, created_at, updated_at, "
    "deleted_at, sync_version";

// `where` is pasted into the SQL as it stands, so it must be fixed text; values go in as bound
// parameters such as ?1.
std::string select_profiles(std::string_view where) {
    return std::string("SELECT ") + kProfileColumns + " FROM profiles " + std::string(where);
}


}  // namespace

Result<Profile> map_profile_row(const db::Row& r) {
    Profile p;
    TB_TRY(p.id, db::col_text(r, 0));
    TB_TRY(p.name, db::col_text(r, 1));
    TB_TRY(p.display_name, db::col_text(r, 2));
    TB_TRY(p.email, db::col_opt_text(r, 3));
    TB_TRY(p.phone, db::col_opt_text(r, 4));
    TB_TRY(p.signature_block, db::col_text(r, 5));
    TB_TRY(p.is_master, db::col_flag(r, 6));
    TB_TRY(p.has_pin, db::col_flag(r, 7));
    TB_TRY(p.created_at, db::col_text(r, 8));
    TB_TRY(p.updated_at, db::col_text(r, 9));
    TB_TRY(p.deleted_at, db::col_opt_text(r, 10));
    TB_TRY(p.sync_version, db::col_int64(r, 11));
    return p;
}

// An archived profile reads the same as one that never existed. Update and delete rely on this to
// refuse archived ids.
Result<Profile> get_profile_record(db::Connection& c, std::string_view id) {
    TB_TRY(auto p, db::read_optional<Profile>(c, select_profiles("WHERE id = ?1 AND deleted_at IS NULL"),
                                              map_profile_row, id));
    if (!p) return AppError::not_found("Profile not found: " + text::shown_id(id));
    return std::move(*p);
}

// Profiles list in the database's own byte order of display names: capitals
// before small letters, and a name starting with a fada after every plain one.
Result<std::vector<Profile>> list_profile_records(db::Connection& c) {
    return db::read_rows<Profile>(c, select_profiles("WHERE deleted_at IS NULL ORDER BY is_master DESC, display_name ASC"),
        map_profile_row);
}

namespace {
// One live profile per name, as the profiles' index keeps it.
constexpr db::UniqueColumn kProfileName{"profiles", "name", "deleted_at IS NULL", "Name", "profile"};
}  // namespace

// Names are trimmed before they are tested and stored, so "  Ann " is stored as "Ann" and a name
// of spaces alone is refused as missing.
Result<Profile> create_profile_record(db::Connection& c, const profiles::CreateProfileInput& input) {
    std::string name = profiles::trim_unicode(input.name);
    std::string display_name = profiles::trim_unicode(input.display_name);
    if (name.empty() || display_name.empty()) return AppError::validation("Name and display name are required");
    TB_TRY_VOID(text::check_name_text("Name", name));
    TB_TRY_VOID(text::check_name_text("Display name", display_name));
    // The id is made before the insert because the check for a taken name takes it as an argument.
    std::string id = db::new_uuid_v4();
    TB_TRY_VOID(db::refuse_taken(c, kProfileName, name, id));
    std::string now = db::now_rfc3339();
    // A profile made here is never the master and starts without a PIN: `is_master` is 0 and both
    // PIN columns are NULL. ?7 is bound twice, so both times are equal on a new row. A missing
    // signature block is stored as empty text, not NULL, as `map_profile_row` reads that column as
    // plain text.
    TB_TRY_VOID(c.execute(
        "INSERT INTO profiles (id, name, display_name, email, phone, signature_block, is_master, pin_salt, pin_hash, "
        "created_at, updated_at, deleted_at, sync_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, NULL, NULL, ?7, ?7, "
        "NULL, 1)",
        id, name, display_name, input.email, input.phone, input.signature_block.value_or(""), now));
    return get_profile_record(c, id);
}

Result<Profile> update_profile_record(db::Connection& c, const profiles::UpdateProfileInput& input) {
    // `p` starts as the stored row and takes on only the fields that were sent; the UPDATE then
    // writes all five columns, so fields left out are written back unchanged.
    TB_TRY(Profile p, get_profile_record(c, input.id));
    if (p.is_master) return AppError::validation("Use master settings to update the master profile");
    // Only names that were sent are checked, so a stored name does not block a change to, say, the
    // phone number.
    if (input.name) TB_TRY_VOID(text::check_name_text("Name", *input.name));
    if (input.display_name) TB_TRY_VOID(text::check_name_text("Display name", *input.display_name));
    if (input.name) p.name = *input.name;
    if (input.display_name) p.display_name = *input.display_name;
    // A field left out (null) keeps what is stored; one sent blank is the
    // user clearing it, so it is cleared rather than kept behind a success.
    auto cleared_or = [](const std::string& sent) {
        // Trimming only decides whether the value is blank: "   " becomes NULL, while a value with
        // other text is kept exactly as sent.
        return profiles::trim_unicode(sent).empty() ? std::nullopt : std::optional<std::string>(sent);
    };
    if (input.email) p.email = cleared_or(*input.email);
    if (input.phone) p.phone = cleared_or(*input.phone);
    // This field has no NULL form in `Profile`, so a blank one is stored as sent.
    if (input.signature_block) p.signature_block = *input.signature_block;
    // One of the two may be left empty, as before; a profile with neither
    // could not be told apart or chosen at sign-in.
    if (profiles::trim_unicode(p.name).empty() && profiles::trim_unicode(p.display_name).empty())
        return AppError::validation("Name and display name cannot both be blank");
    // This runs even when the name was not sent; the profile's own id goes with it, as its own row
    // already holds the name.
    TB_TRY_VOID(db::refuse_taken(c, kProfileName, p.name, p.id));
    TB_TRY_VOID(c.execute(
        "UPDATE profiles SET name = ?1, display_name = ?2, email = ?3, phone = ?4, signature_block = ?5, "
        "updated_at = ?6, sync_version = sync_version + 1 WHERE id = ?7 AND deleted_at IS NULL",
        p.name, p.display_name, p.email, p.phone, p.signature_block, db::now_rfc3339(), p.id));
    return get_profile_record(c, p.id);
}

// The row stays and only gets a `deleted_at`, so archived matters can still point at it. Its name
// becomes free again, since `kProfileName` covers live rows only.
Result<void> delete_profile_record(db::Connection& c, std::string_view id) {
    TB_TRY(Profile p, get_profile_record(c, id));
    if (p.is_master) return AppError::validation("Cannot delete the master profile");
    // Only live matters hold a profile back; archived ones are not counted.
    TB_TRY(auto owned, c.scalar_int("SELECT COUNT(*) FROM matters WHERE profile_id = ?1 AND deleted_at IS NULL", id));
    if (owned > 0) return AppError::validation("Cannot delete a profile that still owns active cases");
    std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute("UPDATE profiles SET deleted_at = ?1, updated_at = ?1 WHERE id = ?2 AND deleted_at IS NULL",
                          now, id));
    return {};
}

// ---- master PIN ----------------------------------------------------------

Result<void> validate_pin(std::string_view pin) {
    // Length is counted in characters, not bytes, and is tested first: "12a" gets the length
    // error, "12ab" the digits error. Each byte of a non-ASCII character lies outside '0' to '9',
    // so the loop over bytes refuses those too.
    std::size_t n = utf8::length(pin);
    if (n < 4 || n > 12) return AppError::validation("PIN must be between 4 and 12 characters");
    for (char ch : pin)
        if (ch < '0' || ch > '9') return AppError::validation("PIN must contain digits only");
    return {};
}

Result<MasterPinRecord> get_master_pin_record(db::Connection& c) {
    // The ordering makes the choice repeatable should more than one live row carry the master
    // flag. The three columns match the template's types in order: id, salt, hash.
    TB_TRY(auto rec, db::read_optional<MasterPinRecord>(
                         c,
                         "SELECT id, pin_salt, pin_hash FROM profiles WHERE is_master = 1 AND deleted_at IS NULL "
                         "ORDER BY rowid LIMIT 1",
                         db::read_record<MasterPinRecord, std::string, std::optional<std::string>,
                                         std::optional<std::string>>));
    if (!rec) return AppError::not_found("Master profile not found");
    return std::move(*rec);
}

// Salt and hash are written in one statement, so a hash is never left beside another PIN's salt.
// Without `is_change`, the row's time and version stay as they were.
Result<void> store_master_pin(db::Connection& c, const std::string& id, const pin_hash::Stored& h, bool is_change) {
    if (is_change)
        TB_TRY_VOID(c.execute("UPDATE profiles SET pin_salt = ?1, pin_hash = ?2, updated_at = ?3, "
                              "sync_version = sync_version + 1 WHERE id = ?4",
                              h.salt, h.hash, db::now_rfc3339(), id));
    else
        TB_TRY_VOID(c.execute("UPDATE profiles SET pin_salt = ?1, pin_hash = ?2 WHERE id = ?3", h.salt, h.hash, id));
    return {};
}

namespace {
constexpr std::string_view kPinFailuresKey = "master_pin_failures";
constexpr std::string_view kPinLockedUntilKey = "master_pin_locked_until_ms";

// The whole text must be a number: "5" gives 5, while "5x" or a missing key gives 0.
std::int64_t meta_int(db::Connection& c, std::string_view key) {
    auto v = db::get_app_meta(c, key);
    if (!v) return 0;
    char* end = nullptr;
    long long n = std::strtoll(v->c_str(), &end, 10);
    return end && *end == '\0' ? n : 0;
}
}  // namespace

session::PinThrottle load_pin_throttle(db::Connection& c) {
    using Clock = session::PinThrottle::Clock;
    const auto failures = meta_int(c, kPinFailuresKey);
    const Clock::time_point until{std::chrono::milliseconds(meta_int(c, kPinLockedUntilKey))};
    // The count is capped before it is narrowed to int: a stored 5000000000 becomes 1048576
    // instead of overflowing. A missing lock time arrives as 0, the clock's epoch.
    return session::PinThrottle::restore(static_cast<int>(std::min<std::int64_t>(failures, 1 << 20)), until,
                                         Clock::now());
}

// The lock time is kept as whole milliseconds since the clock's epoch, the unit
// `load_pin_throttle` reads; any finer part is cut off. Both functions must change together.
Result<void> save_pin_throttle(db::Connection& c, const session::PinThrottle& t) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.locked_until().time_since_epoch()).count();
    TB_TRY_VOID(db::set_app_meta(c, kPinFailuresKey, std::to_string(t.failures())));
    return db::set_app_meta(c, kPinLockedUntilKey, std::to_string(ms));
}

}  // namespace tb::repo
