#pragma once
// How every intake record is read: from a JSON object only (never from an
// array of its members), its enumerations from their names as JSON strings
// only (never the one-key object form). For the records' .cpp files.
#include "json/describe.hpp"

namespace tb::intake {

inline constexpr ::tb::json::RecordOptions kIntakeRecord =
    ::tb::json::RecordOptions().object_only().enum_names_only();

}  // namespace tb::intake
