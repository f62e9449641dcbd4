#include "json/record_catalogue.hpp"

#include "json/describe.hpp"

namespace tb::json {
namespace detail {
namespace {
// Linked at start-up, before main; constant-initialised, so a description in
// any file may link itself in whatever the order of the files.
constinit const DescribedType* described_head = nullptr;
}  // namespace

DescribedType::DescribedType(const RecordMeta& (*record_meta)(), const EnumMeta& (*enum_meta)()) noexcept
    : record(record_meta), enumeration(enum_meta), next(described_head) {
    described_head = this;
}
}  // namespace detail

namespace catalogue {

std::vector<const RecordMeta*> records() {
    std::vector<const RecordMeta*> out;
    for (auto* d = detail::described_head; d; d = d->next)
        if (d->record) out.push_back(&d->record());
    return out;
}

std::vector<const EnumMeta*> enums() {
    std::vector<const EnumMeta*> out;
    for (auto* d = detail::described_head; d; d = d->next)
        if (d->enumeration) out.push_back(&d->enumeration());
    return out;
}

std::string qualified_type(std::string_view cpp_name) {
    // g++: "... [with T = tb::x::Y; std::string_view = ...]"; clang: "... [T = tb::x::Y]".
    auto at = cpp_name.find("T = ");
    if (at == std::string_view::npos) return std::string(cpp_name);
    auto rest = cpp_name.substr(at + 4);
    int depth = 0;
    std::size_t end = 0;
    for (; end < rest.size(); ++end) {
        char c = rest[end];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (depth == 0 && (c == ';' || c == ']')) break;
    }
    return std::string(rest.substr(0, end));
}

}  // namespace catalogue
}  // namespace tb::json
