#pragma once
// The key clauses of a management company's constitution, found by keyword
// in its text, and the byte-limited excerpts the leasehold file keeps.
#include <string>
#include <string_view>
#include <vector>

#include "modules/leasehold_mud/records/records.hpp"

namespace tb::leasehold {

std::vector<MudExtractedClause> extract_constitution_clauses(std::string_view text);

// The lines of a text (its carriage returns already line feeds) that may hold
// a clause: each piece between line feeds trimmed of white space, kept when at
// least 40 bytes long, in text order. A clause over several lines gives one
// candidate per long enough line; nothing is joined.
std::vector<std::string_view> clause_candidate_lines(std::string_view text);

// The passage's score for a category: 25 per keyword found (at most 95), plus
// 5 for a passage longer than 120 bytes.
std::int32_t clause_confidence(std::string_view passage, const std::vector<std::string_view>& keywords);

// The text when at most `limit` bytes, else its first `limit - 1` bytes (never
// part of a character) followed by "…".
std::string cut_with_ellipsis(std::string_view text, std::size_t limit);

// A clause's excerpt: the passage cut as above at 600 bytes.
std::string clause_excerpt(std::string_view passage);

}  // namespace tb::leasehold
