#pragma once
// Every record and enumeration the program describes, read back as data, for
// the build tools that write what other programs must agree with (the front
// end's record types), and for the check of a row arriving with a matter,
// which reads a record's member types (services/published/row_checks.hpp);
// the list costs each description two stores at start-up.
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"

namespace tb::json::catalogue {

// One member key of a record as its writers write it.
struct Field {
    std::string_view key;         // renamed and camel-cased as written
    bool left_out_when_none = false;  // the writers leave the key out when the value is none or empty
    bool flatten = false;         // the member record's keys stand in this record's object
    const detail::TypeOps* ops = nullptr;
};

std::vector<const RecordMeta*> records();
std::vector<const EnumMeta*> enums();
std::vector<Field> fields(const RecordMeta& record);

// The qualified C++ type in a cpp_name: "tb::intake::IntakeDetail",
// "tb::templates::ToolTemplate<tb::wills::WdTool>".
std::string qualified_type(std::string_view cpp_name);

}  // namespace tb::json::catalogue
