#pragma once
// The record layer: exact JSON reading and writing for every record of the
// program, driven by one field descriptor per record.
//
// A record header declares the struct and marks it:
//     struct KeyDates { std::optional<std::string> completion; ... };
//     TB_JSON_RECORD(KeyDates)          // in the struct's own namespace
//     enum class MatterStage { instruction, contract, ... };
//     TB_JSON_ENUM(MatterStage)
// and its .cpp gives the descriptor (see json/describe.hpp). Then:
//     tb::json::from_value<KeyDates>(value)   // command arguments (parsed value)
//     tb::json::from_text<KeyDates>(text)     // stored text, own parser
//     tb::json::to_text(dates)                // declared order, compact
//     tb::json::to_text_sorted(dates)         // keys in byte order (mirrors)
//     tb::json::to_value(dates)               // nlohmann value (keys sorted)
//
// The error texts are those of the program's JSON reader: "missing field `k`",
// "invalid type: null, expected a string", ...; texts read from JSON text end
// with " at line L column C".
#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "lib/error.hpp"

namespace tb::json {

// ---- wording shared by both readers ---------------------------------------

// What the reader found, as its texts show it: null, boolean `true`,
// integer `5`, floating point `1.0`, string "x", sequence, map.
std::string describe_found(const nlohmann::json& v);
std::string describe_float(double d);    // floating point `1.0`
std::string describe_string(std::string_view s);  // string "x"
std::string invalid_type_text(std::string_view found, std::string_view expected);
std::string invalid_value_text(std::string_view found, std::string_view expected);
std::string invalid_length_text(std::size_t n, std::string_view expected);
std::string missing_field_text(std::string_view key);
std::string duplicate_field_text(std::string_view key);
std::string unknown_variant_text(std::string_view name, const std::string_view* names, std::size_t count);
std::string unknown_field_text(std::string_view name, const std::string_view* names, std::size_t count);

// Reals as the writers write them: shortest text that reads back to the same
// value, ".0" on whole values, exponent form outside 1e-5..1e16 ("1e16",
// "1.5e-7"). The caller writes null for non-finite values.
void write_f64(std::string& out, double d);
// A JSON string with the program's escapes.
void write_string(std::string& out, std::string_view s);
// A parsed value written compactly with the program's number and string
// forms; object members come out in byte order of their keys.
void write_value(std::string& out, const nlohmann::json& v);

// ---- reader state -----------------------------------------------------------

// State of one read from a parsed value.
struct ValueCtx {
    std::string err;
    // Reading members kept aside for a flattened record: an enumeration's
    // one-member object may then also carry an empty object as its value.
    bool flatten = false;
    bool fail(std::string text) {
        err = std::move(text);
        return false;
    }
};

// A parsed number: what the text held before any conversion.
struct Number {
    enum Kind { U64, I64, F64 } kind = U64;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0;
    std::string describe() const;  // integer `5` / floating point `1.0`
};

// Streaming reader over JSON text: byte index, nesting budget and the first
// error met. Every error carries the place where reading stopped.
class TextReader {
public:
    explicit TextReader(std::string_view text, int depth_limit = 128) : s_(text), depth_(depth_limit) {}

    // -- scanning
    int peek() const { return i_ < s_.size() ? static_cast<unsigned char>(s_[i_]) : -1; }
    void eat() { ++i_; }
    int skip_ws() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == ' ' || c == '\n' || c == '\t' || c == '\r') ++i_;
            else return static_cast<unsigned char>(c);
        }
        return -1;
    }
    std::size_t index() const { return i_; }
    std::string_view text() const { return s_; }

    // -- errors (all return false so callers can `return r.error(...)`)
    bool error(std::string_view code);       // at the current index
    bool peek_error(std::string_view code);  // at the next byte
    bool custom(std::string text);           // placed later by fix()
    void fix();                              // give an unplaced error the current place
    bool failed() const { return failed_; }
    std::string message() const;  // "text at line L column C"
    const std::string& bare_message() const { return err_; }

    // -- tokens
    bool parse_ident(const char* rest);  // after the first letter was eaten
    bool parse_string_body(std::string& out);  // after the opening quote was eaten
    bool parse_number(Number& n);  // at '-' or a digit
    // The invalid-type error for the value that stands next (consumes scalars).
    bool invalid_type(std::string_view expected);
    bool ignore_value();
    bool read_any(nlohmann::json& out);  // any value into a tree (last duplicate wins)

    // -- nesting
    bool enter();
    void leave() { ++depth_; }

    // -- closing of sequences and maps. With `report` false the bytes are
    // consumed as usual but no error is recorded (an earlier one stands).
    bool end_seq(bool report = true);
    bool end_map(bool report = true);
    // `,` handling between elements: answers 1 when an element follows, 0 at `]`.
    int has_next_element(bool& first);
    // Next key of an object: 1 with the key read, 0 at `}`, -1 on error.
    int next_key(bool& first, std::string& key);
    bool object_colon();
    // Walks a list whose `[` is next: `element()` reads one element, false
    // stops the walk. Answers whether the whole list was read.
    template <class F>
    bool read_elements(F&& element);
    // Walks a map whose `{` is next: `member(key)` reads the colon and the
    // value of one key, false stops the walk. Answers whether the whole map was read.
    template <class F>
    bool read_members(F&& member);

private:
    void set_error(std::string text, bool placed, std::size_t at);
    std::string_view s_;
    std::size_t i_ = 0;
    int depth_;
    bool failed_ = false;
    bool placed_ = false;
    std::size_t line_ = 0, col_ = 0;
    std::string err_;
};

template <class F>
bool TextReader::read_elements(F&& element) {
    if (!enter()) return false;
    eat();
    bool first = true;
    bool ok = true;
    for (;;) {
        int has = has_next_element(first);
        if (has == 0) break;
        if (has < 0 || !element()) {
            ok = false;
            break;
        }
    }
    leave();
    if (!end_seq(ok)) ok = false;
    return ok;
}

template <class F>
bool TextReader::read_members(F&& member) {
    if (!enter()) return false;
    eat();
    bool first = true;
    bool ok = true;
    std::string key;
    for (;;) {
        int k = next_key(first, key);
        if (k == 0) break;
        if (k < 0 || !member(key)) {
            ok = false;
            break;
        }
    }
    leave();
    if (!end_map(ok)) ok = false;
    return ok;
}

// ---- records and enumerations -----------------------------------------------

enum class WriteMode { Declared, Sorted };

struct EnumMeta {
    std::string_view type_name;
    const std::string_view* names;
    std::size_t count;
};

struct RecordMeta {
    std::string_view name;  // "Matter"
};

// Marks a record type: declares the four functions its descriptor defines
// (TB_JSON_RECORD_IMPL in the record's .cpp). Use in the struct's namespace.
#define TB_JSON_RECORD(T)                                                                  \
    bool tb_json_read_value(const ::nlohmann::json& v, T& out, ::tb::json::ValueCtx& ctx); \
    bool tb_json_read_text(::tb::json::TextReader& r, T& out);                             \
    void tb_json_write(std::string& out, const T& v);                                      \
    void tb_json_to_value(::nlohmann::json& out, const T& v);                              \
    const ::tb::json::RecordMeta& tb_json_record_meta(const T*);

// Marks an enumeration whose values are 0..N-1 in declared order; its names
// are given by TB_JSON_ENUM_IMPL in a .cpp. Use in the enum's namespace.
#define TB_JSON_ENUM(E) const ::tb::json::EnumMeta& tb_json_enum_meta(const E*);

template <class T>
concept Record = requires(const T* p) { { tb_json_record_meta(p) } -> std::same_as<const RecordMeta&>; };
template <class T>
concept Enum = std::is_enum_v<T> && requires(const T* p) { { tb_json_enum_meta(p) } -> std::same_as<const EnumMeta&>; };

template <Enum E>
const EnumMeta& enum_meta() { return tb_json_enum_meta(static_cast<const E*>(nullptr)); }
template <Record T>
std::string_view record_name() { return tb_json_record_meta(static_cast<const T*>(nullptr)).name; }

// Enumerations, by their names (non-template work lives in json.cpp).
bool read_enum_value(const nlohmann::json& v, const EnumMeta& m, std::size_t& idx, ValueCtx& ctx);
bool read_enum_text(TextReader& r, const EnumMeta& m, std::size_t& idx);
// By name alone: the index, or the unknown-variant text in `err`.
bool enum_from_name(std::string_view name, const EnumMeta& m, std::size_t& idx, std::string& err);

template <Enum E>
std::string_view enum_name(E e) { return enum_meta<E>().names[static_cast<std::size_t>(e)]; }
// The value of that exact name, or the unknown-variant text.
template <Enum E>
Result<E> parse_enum_name(std::string_view name) {
    std::size_t idx = 0;
    std::string err;
    if (!enum_from_name(name, enum_meta<E>(), idx, err)) return AppError::serialization(std::move(err));
    return static_cast<E>(idx);
}

// ---- codecs: how each member type is read and written ------------------------

template <class T, class Enable = void>
struct Codec;  // a type with no codec cannot be a member

template <>
struct Codec<std::string> {
    static bool read_value(const nlohmann::json& v, std::string& out, ValueCtx& c);
    static bool read_text(TextReader& r, std::string& out);
    static void write(std::string& out, const std::string& v) { write_string(out, v); }
    static void to_value(nlohmann::json& out, const std::string& v) { out = v; }
};
template <>
struct Codec<bool> {
    static bool read_value(const nlohmann::json& v, bool& out, ValueCtx& c);
    static bool read_text(TextReader& r, bool& out);
    static void write(std::string& out, bool v) { out += v ? "true" : "false"; }
    static void to_value(nlohmann::json& out, bool v) { out = v; }
};

// Integers: the parsed number is checked against the width ("i32", "u8", ...).
bool integer_from_number(const Number& n, std::int64_t lo, std::uint64_t hi, std::string_view name, bool is_signed,
                         std::int64_t& si, std::uint64_t& ui, std::string& err);
bool read_integer_value(const nlohmann::json& v, std::int64_t lo, std::uint64_t hi, std::string_view name,
                        bool is_signed, std::int64_t& si, std::uint64_t& ui, ValueCtx& c);
bool read_integer_text(TextReader& r, std::int64_t lo, std::uint64_t hi, std::string_view name, bool is_signed,
                       std::int64_t& si, std::uint64_t& ui);

template <class I>
constexpr std::string_view integer_name() {
    constexpr bool s = std::is_signed_v<I>;
    switch (sizeof(I)) {
        case 1: return s ? "i8" : "u8";
        case 2: return s ? "i16" : "u16";
        case 4: return s ? "i32" : "u32";
        default: return s ? "i64" : "u64";
    }
}

template <class I>
struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static constexpr std::int64_t lo() { return static_cast<std::int64_t>(std::numeric_limits<I>::min()); }
    static constexpr std::uint64_t hi() { return static_cast<std::uint64_t>(std::numeric_limits<I>::max()); }
    static I pick(std::int64_t si, std::uint64_t ui) {
        if constexpr (std::is_signed_v<I>) return static_cast<I>(si);
        else return static_cast<I>(ui);
    }
    static bool read_value(const nlohmann::json& v, I& out, ValueCtx& c) {
        std::int64_t si = 0;
        std::uint64_t ui = 0;
        if (!read_integer_value(v, lo(), hi(), integer_name<I>(), std::is_signed_v<I>, si, ui, c)) return false;
        out = pick(si, ui);
        return true;
    }
    static bool read_text(TextReader& r, I& out) {
        std::int64_t si = 0;
        std::uint64_t ui = 0;
        if (!read_integer_text(r, lo(), hi(), integer_name<I>(), std::is_signed_v<I>, si, ui)) return false;
        out = pick(si, ui);
        return true;
    }
    static void write(std::string& out, I v) { out += std::to_string(v); }
    static void to_value(nlohmann::json& out, I v) { out = v; }
};

bool read_real_value(const nlohmann::json& v, double& out, std::string_view name, ValueCtx& c);
bool read_real_text(TextReader& r, double& out, std::string_view name);

template <class F>
struct Codec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static constexpr std::string_view name() { return sizeof(F) == 4 ? "f32" : "f64"; }
    static bool read_value(const nlohmann::json& v, F& out, ValueCtx& c) {
        double d = 0;
        if (!read_real_value(v, d, name(), c)) return false;
        out = static_cast<F>(d);
        return true;
    }
    static bool read_text(TextReader& r, F& out) {
        double d = 0;
        if (!read_real_text(r, d, name())) return false;
        out = static_cast<F>(d);
        return true;
    }
    static void write(std::string& out, F v) {
        if (std::isfinite(v)) write_f64(out, static_cast<double>(v));
        else out += "null";
    }
    static void to_value(nlohmann::json& out, F v) {
        if (std::isfinite(v)) out = static_cast<double>(v);
        else out = nullptr;
    }
};

// Any JSON value, kept as it is (null included).
template <>
struct Codec<nlohmann::json> {
    static bool read_value(const nlohmann::json& v, nlohmann::json& out, ValueCtx&) {
        out = v;
        return true;
    }
    static bool read_text(TextReader& r, nlohmann::json& out) { return r.read_any(out); }
    static void write(std::string& out, const nlohmann::json& v) { write_value(out, v); }
    static void to_value(nlohmann::json& out, const nlohmann::json& v) { out = v; }
};

template <class T>
struct Codec<std::optional<T>> {
    static bool read_value(const nlohmann::json& v, std::optional<T>& out, ValueCtx& c) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        T tmp{};
        if (!Codec<T>::read_value(v, tmp, c)) return false;
        out = std::move(tmp);
        return true;
    }
    static bool read_text(TextReader& r, std::optional<T>& out) {
        if (r.skip_ws() == 'n') {
            r.eat();
            if (!r.parse_ident("ull")) return false;
            out.reset();
            return true;
        }
        T tmp{};
        if (!Codec<T>::read_text(r, tmp)) return false;
        out = std::move(tmp);
        return true;
    }
    static void write(std::string& out, const std::optional<T>& v) {
        if (v) Codec<T>::write(out, *v);
        else out += "null";
    }
    static void to_value(nlohmann::json& out, const std::optional<T>& v) {
        if (v) Codec<T>::to_value(out, *v);
        else out = nullptr;
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static bool read_value(const nlohmann::json& v, std::vector<T>& out, ValueCtx& c) {
        if (!v.is_array()) return c.fail(invalid_type_text(describe_found(v), "a sequence"));
        out.clear();
        out.reserve(v.size());
        for (const auto& e : v) {
            T tmp{};
            if (!Codec<T>::read_value(e, tmp, c)) return false;
            out.push_back(std::move(tmp));
        }
        return true;
    }
    static bool read_text(TextReader& r, std::vector<T>& out) {
        int c = r.skip_ws();
        if (c < 0) return r.peek_error("EOF while parsing a value");
        if (c != '[') {
            r.invalid_type("a sequence");
            r.fix();
            return false;
        }
        out.clear();
        bool ok = r.read_elements([&] {
            T tmp{};
            if (!Codec<T>::read_text(r, tmp)) return false;
            out.push_back(std::move(tmp));
            return true;
        });
        if (!ok) r.fix();
        return ok;
    }
    static void write(std::string& out, const std::vector<T>& v) {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            Codec<T>::write(out, v[i]);
        }
        out += ']';
    }
    static void to_value(nlohmann::json& out, const std::vector<T>& v) {
        out = nlohmann::json::array();
        for (const auto& e : v) {
            nlohmann::json x;
            Codec<T>::to_value(x, e);
            out.push_back(std::move(x));
        }
    }
};

// Maps keyed by free text; a key repeated in text keeps its last value.
template <class T>
struct Codec<std::map<std::string, T>> {
    static bool read_value(const nlohmann::json& v, std::map<std::string, T>& out, ValueCtx& c) {
        if (!v.is_object()) return c.fail(invalid_type_text(describe_found(v), "a map"));
        out.clear();
        for (auto it = v.begin(); it != v.end(); ++it) {
            T tmp{};
            if (!Codec<T>::read_value(it.value(), tmp, c)) return false;
            out[it.key()] = std::move(tmp);
        }
        return true;
    }
    static bool read_text(TextReader& r, std::map<std::string, T>& out) {
        int c = r.skip_ws();
        if (c < 0) return r.peek_error("EOF while parsing a value");
        if (c != '{') {
            r.invalid_type("a map");
            r.fix();
            return false;
        }
        out.clear();
        bool ok = r.read_members([&](const std::string& key) {
            T tmp{};
            if (!r.object_colon() || !Codec<T>::read_text(r, tmp)) return false;
            out[key] = std::move(tmp);
            return true;
        });
        if (!ok) r.fix();
        return ok;
    }
    static void write(std::string& out, const std::map<std::string, T>& v) {
        out += '{';
        bool first = true;
        for (const auto& [k, x] : v) {
            if (!first) out += ',';
            first = false;
            write_string(out, k);
            out += ':';
            Codec<T>::write(out, x);
        }
        out += '}';
    }
    static void to_value(nlohmann::json& out, const std::map<std::string, T>& v) {
        out = nlohmann::json::object();
        for (const auto& [k, x] : v) Codec<T>::to_value(out[k], x);
    }
};

template <Record T>
struct Codec<T> {
    static bool read_value(const nlohmann::json& v, T& out, ValueCtx& c) { return tb_json_read_value(v, out, c); }
    static bool read_text(TextReader& r, T& out) { return tb_json_read_text(r, out); }
    static void write(std::string& out, const T& v) { tb_json_write(out, v); }
    static void to_value(nlohmann::json& out, const T& v) { tb_json_to_value(out, v); }
};

template <Enum E>
struct Codec<E> {
    static bool read_value(const nlohmann::json& v, E& out, ValueCtx& c) {
        std::size_t idx = 0;
        if (!read_enum_value(v, enum_meta<E>(), idx, c)) return false;
        out = static_cast<E>(idx);
        return true;
    }
    static bool read_text(TextReader& r, E& out) {
        std::size_t idx = 0;
        if (!read_enum_text(r, enum_meta<E>(), idx)) return false;
        out = static_cast<E>(idx);
        return true;
    }
    static void write(std::string& out, E v) { write_string(out, enum_name(v)); }
    static void to_value(nlohmann::json& out, E v) { out = std::string(enum_name(v)); }
};

// ---- entry points -------------------------------------------------------------

namespace detail {
// Runs a text read of one whole value followed only by whitespace.
bool run_text(std::string_view text, void* out, bool (*fn)(TextReader&, void*), std::string& err);
}  // namespace detail

// From a parsed value (command arguments): error texts without position.
template <class T>
Result<T> from_value(const nlohmann::json& v) {
    T out{};
    ValueCtx c;
    if (!Codec<T>::read_value(v, out, c)) return AppError::serialization(std::move(c.err));
    return out;
}

// From JSON text (stored text): the whole text holds one value; error texts
// end with " at line L column C".
template <class T>
Result<T> from_text(std::string_view text) {
    T out{};
    std::string err;
    if (!detail::run_text(text, &out, [](TextReader& r, void* p) { return Codec<T>::read_text(r, *static_cast<T*>(p)); },
                          err))
        return AppError::serialization(std::move(err));
    return out;
}

// Compact text, members in declared order (answers, stored *_json columns).
template <class T>
std::string to_text(const T& v) {
    std::string out;
    Codec<T>::write(out, v);
    return out;
}

// As a parsed value (object members keep byte order of their keys).
template <class T>
nlohmann::json to_value(const T& v) {
    nlohmann::json out;
    Codec<T>::to_value(out, v);
    return out;
}

// Compact text with every object's keys in byte order (mirrors, manifests).
template <class T>
std::string to_text_sorted(const T& v) {
    std::string out;
    write_value(out, to_value(v));
    return out;
}

}  // namespace tb::json
