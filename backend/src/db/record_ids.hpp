#pragma once
// The id a save stores a record under. The page sends the record it edits
// with its id; a record it has not saved yet comes with the id "", or with
// one it made itself (a UUID, so rows it links before saving keep their
// links). "" (or none) is always a new record with a fresh UUID, never "the
// row whose id is empty" (three new entries must be three rows), and no id is
// stored that could not be one: control characters, long texts and anything
// that could be read as a path ("/", "\", a leading ".") are refused. The
// same holds for the entries of a list a document carries (an estate's
// beneficiaries, a will's executors): each "" is an entry of its own, and
// an id names one entry only (two entries sent under one id would be two
// entries to the page and one to whatever follows its links).
//
// The rule is for what a caller sends; rows stored under ids it refuses are
// read as they are.
#include <concepts>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/app_meta.hpp"

namespace tb::db {

// A fresh UUID for "", else the id as sent once text::check_plain_id passes
// (Validation "Id must not contain control characters", "Id must be at most
// 1,000 characters", "Id must not contain \"/\" or \"\\\"", "Id must not
// start with \".\"").
Result<std::string> id_for_save(std::string_view id);
// The same for an id a caller may leave out.
template <std::same_as<std::optional<std::string>> Opt>
Result<std::string> id_for_save(const Opt& id) {
    return id_for_save(std::string_view(id ? *id : std::string()));
}

// Validation "Two entries of one list have the same id" when an id is
// among `ids` twice.
Result<void> ids_once(std::vector<std::string_view> ids);

// id_for_save on the `id` of every entry of `rows`, in place, each id held
// by one entry only (ids_once).
template <class Rows>
Result<void> ids_for_save(Rows& rows) {
    for (auto& row : rows) {
        TB_TRY(row.id, id_for_save(std::string_view(row.id)));
    }
    std::vector<std::string_view> given;
    for (const auto& row : rows) given.push_back(row.id);
    return ids_once(std::move(given));
}

// A stored list holding one id twice (written before the save refused it, or
// by hand) is still every entry the user made; the page edits such a list by
// place and sends it back as read, so a repeat kept here would have every
// later save refused. Each later entry under an id already met takes a fresh
// UUID, the first keeping its own; lists without a repeat are left alone.
template <class Rows>
void renew_repeated_ids(Rows& rows) {
    std::set<std::string> seen;
    for (auto& row : rows) {
        if (row.id.empty() || seen.insert(row.id).second) continue;
        row.id = new_uuid_v4();
        seen.insert(row.id);
    }
}

// A reference a caller sends to another entry or row (a gift's beneficiary):
// "" names nothing and reads as none.
inline void empty_reference_is_none(std::optional<std::string>& ref) {
    if (ref && ref->empty()) ref.reset();
}

}  // namespace tb::db
