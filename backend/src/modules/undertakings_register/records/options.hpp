#pragma once
// How the register's records read (the settings aside): by key from a JSON object only. The
// positional (array) form the record layer also knows is refused, since
// nothing of this tool writes one and a list of values in order would be
// taken for a record that no screen or snapshot ever sent.
#include "json/describe.hpp"

namespace tb::undertakings {

inline constexpr ::tb::json::RecordOptions kObjectOnly = ::tb::json::RecordOptions().object_only();

}  // namespace tb::undertakings
