#pragma once
// Decoding of one command argument from the call's arguments object, and the
// writing of a command's result as JSON text.
//
// ArgDecoder<T>::decode(value) answers the value or the reader's reason text
// ("invalid type: null, expected a string"). Scalars are decoded here; record
// types go through the record layer's reader.
//
// Only the forward declaration of nlohmann::json: every command file includes
// this, and the code that looks inside a value lives in args.cpp, so a command
// file compiles without the JSON library's implementation.
#include <nlohmann/json_fwd.hpp>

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

// What the list and map decoders need to know of a value, compiled once.
bool is_null(const nlohmann::json& v);
bool is_array(const nlohmann::json& v);
bool is_object(const nlohmann::json& v);
std::size_t element_count(const nlohmann::json& v);  // an array's
const nlohmann::json& element(const nlohmann::json& v, std::size_t i);
// Calls fn(ctx, name, value) for each member of an object in its order, until
// fn answers false; answers whether every call answered true.
bool each_member(const nlohmann::json& v, void* ctx,
                 bool (*fn)(void* ctx, const std::string& name, const nlohmann::json& value));
// The member `key` of an object, or null when absent (or v is no object).
const nlohmann::json* member(const nlohmann::json& v, const std::string& key);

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
    static Decoded<nlohmann::json> decode(const nlohmann::json& v);
};
template <class T>
struct ArgDecoder<std::vector<T>> {
    static Decoded<std::vector<T>> decode(const nlohmann::json& v) {
        if (!is_array(v)) return invalid_type(v, "a sequence");
        std::vector<T> out;
        const std::size_t n = element_count(v);
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            auto d = ArgDecoder<T>::decode(element(v, i));
            if (!d.ok()) return Reason{std::move(d.reason)};
            out.push_back(std::move(*d.value));
        }
        return out;
    }
};
template <class T>
struct ArgDecoder<std::map<std::string, T>> {
    static Decoded<std::map<std::string, T>> decode(const nlohmann::json& v) {
        if (!is_object(v)) return invalid_type(v, "a map");
        struct Ctx {
            std::map<std::string, T> out;
            std::string reason;
        } ctx;
        bool ok = each_member(v, &ctx, [](void* p, const std::string& name, const nlohmann::json& e) {
            auto& c = *static_cast<Ctx*>(p);
            auto d = ArgDecoder<T>::decode(e);
            if (!d.ok()) {
                c.reason = std::move(d.reason);
                return false;
            }
            c.out.emplace(name, std::move(*d.value));
            return true;
        });
        if (!ok) return Reason{std::move(ctx.reason)};
        return std::move(ctx.out);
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
    static void write(std::string& out, const nlohmann::json& v);
};
template <>
struct AnswerWriter<nlohmann::ordered_json> {
    static void write(std::string& out, const nlohmann::ordered_json& v);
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

// An answer a command has written as JSON text itself, row by row as it read
// them, so that a long list is never held as records and as text at once.
// The dispatcher hands the text over as the answer; it is never copied.
struct WrittenJson {
    std::string text;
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
