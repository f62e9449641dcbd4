#pragma once
// The matter's engagement letter, as the portal offers it for signature and
// the client pack carries it: the engagement notice filed among the matter's
// documents (the official form with the short code "ENGAGEMENT"), newest
// first. A signed copy of it is the client's answer, never the letter itself:
// it is neither offered for signing again nor packed in the letter's place.
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::client_services {

// The label the client sees the engagement letter under.
inline constexpr const char* kEngagementLetterLabel = "Engagement letter";

// The stored path of the matter's engagement letter (a PDF): the newest
// filed engagement notice, else the newest other PDF whose notes or name
// speak of an engagement; never a signed copy. None when there is neither.
Result<std::optional<std::string>> engagement_letter_path(db::Connection& c, const std::string& matter_id);

}  // namespace tb::client_services
