#include "json/time_text.hpp"

#include <nlohmann/json.hpp>

#include "json/date_time.hpp"

namespace tb::json {

namespace {

// An empty text is a record the program made and has not stamped yet: it
// reads back as it was written. Any other text must be a time.
bool read_value(const nlohmann::json& v, void* p, ValueCtx& c) {
    if (v.is_string() && v.get_ref<const std::string&>().empty()) {
        static_cast<std::string*>(p)->clear();
        return true;
    }
    UtcDateTime t;
    if (!Codec<UtcDateTime>::read_value(v, t, c)) return false;
    *static_cast<std::string*>(p) = format_date_time(t);
    return true;
}

bool read_text(TextReader& r, void* p) {
    // A copy of the reader tries the empty text first, so that a time is
    // still read (and refused) by the date reader's own steps.
    TextReader ahead = r;
    std::string text;
    if (ahead.skip_ws() == '"' && (ahead.eat(), ahead.parse_string_body(text)) && text.empty()) {
        r = ahead;
        static_cast<std::string*>(p)->clear();
        return true;
    }
    UtcDateTime t;
    if (!Codec<UtcDateTime>::read_text(r, t)) return false;
    *static_cast<std::string*>(p) = format_date_time(t);
    return true;
}

void write(std::string& out, const void* p) { OpsOf<std::string>::ops.write(out, p); }
void to_value(nlohmann::json& out, const void* p) { OpsOf<std::string>::ops.to_value(out, p); }
bool is_none(const void* p) { return static_cast<const std::string*>(p)->empty(); }

constexpr detail::TypeShape kShape{detail::TypeShape::Kind::String};

}  // namespace

const detail::TypeOps kTimeTextOps{detail::TypeOps::Kind::Leaf, nullptr, &read_value, &read_text, &write, &to_value,
                                   &is_none, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &kShape};

}  // namespace tb::json
