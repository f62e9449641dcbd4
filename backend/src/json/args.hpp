#pragma once
// Decoding of one command argument from the call's arguments object, and the
// writing of a command's result as JSON text.
//
// ArgDecoder<T>::decode(value) answers the value or the reader's reason text
// ("invalid type: null, expected a string"). Scalars are decoded here; record
// types go through the record layer's reader.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"

namespace tb::args {


// A reason why an argument did not decode.
struct Reason {
    std::string text;
};

// The decoded value, or the reason it did not decode.
template <class T>
struct Decoded {
    Decoded(T v) : value(std::move(v)) {}
    Decoded(Reason r) : reason(std::move(r.text)) {}
    bool ok() const { return value.has_value(); }
    std::optional<T> value;
    std::string reason;
};

// The reader's wording for what it found: null, boolean `true`, integer `5`,
// floating point `1.0`, string "x", sequence, map.
std::string describe_found(const nlohmann::json& v);
Reason invalid_type(const nlohmann::json& v, std::string_view expected);

template <class T, class Enable = void>
struct ArgDecoder;  // record types: specialised by the record layer

template <>
struct ArgDecoder<std::string> {
    static Decoded<std::string> decode(const nlohmann::json& v);
};
template <>
struct ArgDecoder<bool> {
    static Decoded<bool> decode(const nlohmann::json& v);
};
template <>
struct ArgDecoder<std::int32_t> {
    static Decoded<std::int32_t> decode(const nlohmann::json& v);
};
template <>
struct ArgDecoder<std::int64_t> {
    static Decoded<std::int64_t> decode(const nlohmann::json& v);
};
template <>
struct ArgDecoder<double> {
    static Decoded<double> decode(const nlohmann::json& v);
};
template <>
struct ArgDecoder<std::uint8_t> {
    static Decoded<std::uint8_t> decode(const nlohmann::json& v);
};
// A free-form JSON value (maps whose member names are free text).
template <>
struct ArgDecoder<nlohmann::json> {
    static Decoded<nlohmann::json> decode(const nlohmann::json& v) { return v; }
};
template <class T>
struct ArgDecoder<std::vector<T>> {
    static Decoded<std::vector<T>> decode(const nlohmann::json& v) {
        if (!v.is_array()) return invalid_type(v, "a sequence");
        std::vector<T> out;
        out.reserve(v.size());
        for (const auto& e : v) {
            auto d = ArgDecoder<T>::decode(e);
            if (!d.ok()) return Reason{std::move(d.reason)};
            out.push_back(std::move(*d.value));
        }
        return out;
    }
};
template <class T>
struct ArgDecoder<std::map<std::string, T>> {
    static Decoded<std::map<std::string, T>> decode(const nlohmann::json& v) {
        if (!v.is_object()) return invalid_type(v, "a map");
        std::map<std::string, T> out;
        for (auto it = v.begin(); it != v.end(); ++it) {
            auto d = ArgDecoder<T>::decode(it.value());
            if (!d.ok()) return Reason{std::move(d.reason)};
            out.emplace(it.key(), std::move(*d.value));
        }
        return out;
    }
};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// ---- results -------------------------------------------------------------

template <class T, class Enable = void>
struct AnswerWriter;  // record types: specialised by the record layer

void write_json_string(std::string& out, std::string_view s);

template <>
struct AnswerWriter<std::string> {
    static void write(std::string& out, const std::string& v) { write_json_string(out, v); }
};
template <>
struct AnswerWriter<bool> {
    static void write(std::string& out, bool v) { out += v ? "true" : "false"; }
};
template <>
struct AnswerWriter<std::int64_t> {
    static void write(std::string& out, std::int64_t v) { out += std::to_string(v); }
};
template <>
struct AnswerWriter<std::int32_t> {
    static void write(std::string& out, std::int32_t v) { out += std::to_string(v); }
};
template <>
struct AnswerWriter<double> {
    static void write(std::string& out, double v);
};
template <>
struct AnswerWriter<std::nullptr_t> {
    static void write(std::string& out, std::nullptr_t) { out += "null"; }
};
template <>
struct AnswerWriter<nlohmann::json> {
    static void write(std::string& out, const nlohmann::json& v) { out += v.dump(); }
};
template <>
struct AnswerWriter<nlohmann::ordered_json> {
    static void write(std::string& out, const nlohmann::ordered_json& v) { out += v.dump(); }
};
template <class T>
struct AnswerWriter<std::optional<T>> {
    static void write(std::string& out, const std::optional<T>& v) {
        if (v) AnswerWriter<T>::write(out, *v);
        else out += "null";
    }
};
template <class T>
struct AnswerWriter<std::vector<T>> {
    static void write(std::string& out, const std::vector<T>& v) {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            AnswerWriter<T>::write(out, v[i]);
        }
        out += ']';
    }
};

// The answer of the tools' export commands: `path`, then `files`.
struct ExportResult {
    std::string path;
    std::vector<std::string> files;
};
template <>
struct AnswerWriter<ExportResult> {
    static void write(std::string& out, const ExportResult& v);
};

}  // namespace tb::args
