#pragma once
// What a logged chase keeps (a requisition's or an undertaking's), held to
// the shared text limits before anything is written: its type and addressee
// one line of at most 1,000 characters, its notes a body of at most
// kMaxChaseNoteChars, its sending time a date (with a time of day or not).
// A sending time sent as "" is none. Each refusal names the field.
#include <cstddef>
#include <optional>
#include <string>

#include "base/error.hpp"

namespace tb::chases {

inline constexpr std::size_t kMaxChaseNoteChars = 10000;

Result<void> check_chase_for_log(const std::string& chase_type, const std::optional<std::string>& notes,
                                 const std::optional<std::string>& sent_to, std::optional<std::string>& sent_at);

}  // namespace tb::chases
