/*
 * Turns JSON argument values into C++ values and writes command results back as JSON text. The
 * scalar decoders test the JSON kind first and answer either the value or a Reason, with a wrong
 * kind worded by invalid_type. The list and map templates in the header reach into a value only
 * through the small accessors here. The writers append to the caller's string, so nested results
 * build up one text in order.
 */
#include "json/args.hpp"

#include "json/json.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace tb::args {

namespace {
// Integers above the int64 maximum are held by the library as unsigned, and reading them as signed
// would print 18446744073709551615 as -1.
std::string integer_text(const nlohmann::json& v) {
    return v.is_number_unsigned() ? std::to_string(v.get<std::uint64_t>()) : std::to_string(v.get<std::int64_t>());
}

template <class I>
Decoded<I> decode_integer(const nlohmann::json& v, std::string_view name) {
    // A number written as 5.0 is a float to the library, so it falls through to invalid_type and
    // is not converted.
    if (v.is_number_integer()) {
        bool fits;
        if (v.is_number_unsigned()) {
            fits = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<I>::max());
        } else {
            auto x = v.get<std::int64_t>();
            // The upper bound is compared unsigned, and only once x is known not to be negative,
            // because a negative cast to unsigned would look huge. For a u8, -1 fails the lower
            // bound, 255 passes both and 256 fails the upper.
            fits = x >= static_cast<std::int64_t>(std::numeric_limits<I>::min()) &&
                   (x < 0 || static_cast<std::uint64_t>(x) <= static_cast<std::uint64_t>(std::numeric_limits<I>::max()));
        }
        if (!fits) return Reason{"invalid value: integer `" + integer_text(v) + "`, expected " + std::string(name)};
        return v.is_number_unsigned() ? static_cast<I>(v.get<std::uint64_t>()) : static_cast<I>(v.get<std::int64_t>());
    }
    return invalid_type(v, name);
}
}  // namespace

std::string describe_found(const nlohmann::json& v) { return json::describe_found(v); }

Reason invalid_type(const nlohmann::json& v, std::string_view expected) {
    return Reason{"invalid type: " + describe_found(v) + ", expected " + std::string(expected)};
}

bool is_null(const nlohmann::json& v) { return v.is_null(); }
bool is_array(const nlohmann::json& v) { return v.is_array(); }
bool is_object(const nlohmann::json& v) { return v.is_object(); }
std::size_t element_count(const nlohmann::json& v) { return v.size(); }
// The index must be below element_count(v), as the library does not check it on a const array.
const nlohmann::json& element(const nlohmann::json& v, std::size_t i) { return v[i]; }

bool each_member(const nlohmann::json& v, void* ctx,
                 bool (*fn)(void* ctx, const std::string& name, const nlohmann::json& value)) {
    for (auto it = v.begin(); it != v.end(); ++it)
        if (!fn(ctx, it.key(), it.value())) return false;
    return true;
}

const nlohmann::json* member(const nlohmann::json& v, const std::string& key) {
    if (!v.is_object()) return nullptr;
    auto it = v.find(key);
    // The pointer leads into v itself, so it holds only while v lives and is not changed.
    return it == v.end() ? nullptr : &*it;
}

Decoded<nlohmann::json> ArgDecoder<nlohmann::json>::decode(const nlohmann::json& v) { return v; }

Decoded<std::string> ArgDecoder<std::string>::decode(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    return invalid_type(v, "a string");
}

Decoded<bool> ArgDecoder<bool>::decode(const nlohmann::json& v) {
    if (v.is_boolean()) return v.get<bool>();
    return invalid_type(v, "a boolean");
}

Decoded<std::int32_t> ArgDecoder<std::int32_t>::decode(const nlohmann::json& v) {
    return decode_integer<std::int32_t>(v, "i32");
}
Decoded<std::int64_t> ArgDecoder<std::int64_t>::decode(const nlohmann::json& v) {
    return decode_integer<std::int64_t>(v, "i64");
}
Decoded<std::uint8_t> ArgDecoder<std::uint8_t>::decode(const nlohmann::json& v) {
    return decode_integer<std::uint8_t>(v, "u8");
}

Decoded<double> ArgDecoder<double>::decode(const nlohmann::json& v) {
    // Integers are taken as well, so 5 reads as 5.0.
    if (!v.is_number()) return invalid_type(v, "f64");
    const double d = v.get<double>();
    if (!std::isfinite(d)) return Reason{json::invalid_value_text(json::describe_float(d), "a finite number")};
    return d;
}

// One string writer for the whole program: the record layer's.
void write_json_string(std::string& out, std::string_view s) { json::write_string(out, s); }

void AnswerWriter<double>::write(std::string& out, double v) {
    // JSON has no spelling for NaN or an infinity.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    json::write_f64(out, v);
}

void AnswerWriter<nlohmann::json>::write(std::string& out, const nlohmann::json& v) { out += v.dump(); }
void AnswerWriter<nlohmann::ordered_json>::write(std::string& out, const nlohmann::ordered_json& v) {
    out += v.dump();
}

void AnswerWriter<ExportResult>::write(std::string& out, const ExportResult& v) {
    out += "{\"path\":";
    write_json_string(out, v.path);
    out += ",\"files\":";
    AnswerWriter<std::vector<std::string>>::write(out, v.files);
    out += '}';
}

}  // namespace tb::args
