#pragma once
// What a logged chase keeps (a requisition's or an undertaking's), held to
// the shared text limits before anything is written: its type and addressee
// one line of at most 1,000 characters, its notes a body of at most
// kMaxChaseNoteChars, its sending time a date (with a time of day or not).
// A sending time sent as "" is none. Each refusal names the field.
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"

namespace tb::chases {

inline constexpr std::size_t kMaxChaseNoteChars = 10000;

Result<void> check_chase_for_log(const std::string& chase_type, const std::optional<std::string>& notes,
                                 const std::optional<std::string>& sent_to, std::optional<std::string>& sent_at);

// A row of a chase log arriving with a matter (published::RowCheck): its
// type, notes, addressee and sending time read as the log command reads
// them, then checked as above.
Result<void> check_chase_row(const nlohmann::json& row);

}  // namespace tb::chases
