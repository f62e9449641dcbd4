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
#include <cstddef>
#include <map>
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
// by hand, or carried in by a sync) is still every entry the user made; the
// page sends it back as read, so a repeat kept here would have every later
// save refused, and a page that finds an entry by its id would change both.
// The first entry keeps its id, and with it whatever else names that id;
// each later one takes an id named by the stored id and its occurrence (the
// second is 2), so every read gives it the same id until a save stores it,
// and the page's edits on one read still name it on the next. A name already
// held in the list is passed over for the next attempt. Lists without a
// repeat are left alone.
std::string repeated_id(std::string_view stored, std::size_t occurrence, std::size_t attempt);

template <class Rows>
void renew_repeated_ids(Rows& rows) {
    std::set<std::string> taken;
    for (const auto& row : rows) taken.insert(row.id);
    if (taken.size() == rows.size()) return;
    std::map<std::string, std::size_t> met;
    for (auto& row : rows) {
        if (row.id.empty()) continue;
        const std::size_t occurrence = ++met[row.id];
        if (occurrence == 1) continue;
        std::string fresh;
        for (std::size_t attempt = 0; fresh.empty() || taken.contains(fresh); ++attempt)
            fresh = repeated_id(row.id, occurrence, attempt);
        taken.insert(fresh);
        row.id = std::move(fresh);
    }
}

// A reference a caller sends to another entry or row (a gift's beneficiary):
// "" names nothing and reads as none.
inline void empty_reference_is_none(std::optional<std::string>& ref) {
    if (ref && ref->empty()) ref.reset();
}

}  // namespace tb::db
