#pragma once
// The id a save stores a record under. The page sends the record it edits
// with its id; a record it has not saved yet comes with the id "", or with
// one it made itself (a UUID, so rows it links before saving keep their
// links). "" is always a new record with a fresh UUID, never "the row whose
// id is empty" (three new entries must be three rows), and no id is stored
// that could not be one: control characters and long texts are refused.
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace tb::db {

// A fresh UUID for "", else the id as sent once text::check_id_text passes
// (Validation "Id must not contain control characters", "Id must be at most
// 1,000 characters").
Result<std::string> id_for_save(std::string_view id);

}  // namespace tb::db
