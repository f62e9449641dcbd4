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
// Only the forward declaration of nlohmann::json: the code that looks inside
// a parsed value lives in json.cpp, so a record header stays light.
#include <nlohmann/json_fwd.hpp>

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

#include "base/error.hpp"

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
// The member keys of a text holding one JSON object, in byte order; none when
// the text is not valid JSON or holds another kind of value. For a reader
// that must tell an earlier release's stored form by which keys it has.
std::optional<std::vector<std::string>> object_keys(std::string_view text);

// ---- reader state -----------------------------------------------------------

// State of one read from a parsed value.
struct ValueCtx {
    std::string err;
    // Reading members kept aside for a flattened record: an enumeration's
    // one-member object may then also carry an empty object as its value.
    bool flatten = false;
    // Reading a command's argument: a stamp the back end sets itself
    // (`created_at`, `updated_at`) that the caller sends blank is taken as
    // the moment of reading, for the store to keep or replace as it does.
    bool arguments = false;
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

// A second name that reads as one of the variants (never written).
struct EnumAlias {
    std::string_view name;
    std::size_t index;  // the variant it reads as
};

struct EnumMeta {
    std::string_view type_name;
    const std::string_view* names;
    std::size_t count;
    // Read-only second names; an unknown-variant text lists each right after
    // its variant.
    const EnumAlias* aliases = nullptr;
    std::size_t alias_count = 0;
    // The compiler's spelling of the qualified C++ type (see cpp_type_name),
    // for tools that tell two same-named enumerations apart.
    std::string_view cpp_name = {};
};

namespace detail {
struct RecordTable;
}  // namespace detail

struct RecordMeta {
    std::string_view name;  // "Matter"
    // The record's field table (json/record_catalogue.hpp reads it) and the
    // compiler's spelling of its qualified C++ type.
    const detail::RecordTable& (*table)() = nullptr;
    std::string_view cpp_name = {};
};

// The qualified name of T as the compiler's function signature spells it
// ("... [with T = tb::matter::Matter; ...]" or "... [T = tb::matter::Matter]");
// record_catalogue.cpp picks the type out. A constant in the program's data.
template <class T>
constexpr std::string_view cpp_type_name() {
    return __PRETTY_FUNCTION__;
}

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
// By name alone (a read-only alias included): the index, or the
// unknown-variant text in `err`.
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
//
// Codec<T> is the per-type entry point (command arguments and answers use it,
// and a type may give its own, as UtcDateTime does). The work itself is done
// once, in json.cpp: each member type is described by a small table of
// operations (TypeOps) and the layer's readers and writers walk those tables.
// An optional, a list or a map is handled by the layer from its element's
// table; a leaf type (text, number, enumeration, record, or any type with a
// Codec of its own) contributes four small functions that call its Codec.

template <class T, class Enable = void>
struct Codec;  // a type with no codec cannot be a member

namespace detail {

// What a leaf type looks like in JSON, for the tools that describe records to
// other programs (the front end's types): a table entry, never read by the
// readers and writers.
struct TypeShape {
    enum class Kind : unsigned char { Unknown, String, Number, Boolean, BooleanList, Record, Enum };
    Kind kind = Kind::Unknown;
    const RecordMeta& (*record)() = nullptr;    // Record
    const EnumMeta& (*enumeration)() = nullptr;  // Enum
};

// How the layer reaches into a value of one C++ type without knowing it.
struct TypeOps {
    enum class Kind : unsigned char { Leaf, Optional, Vector, Map };
    Kind kind;
    const TypeOps* elem;  // Optional, Vector, Map: the contained type
    // Leaf: the type's codec.
    bool (*read_value)(const nlohmann::json&, void*, ValueCtx&);
    bool (*read_text)(TextReader&, void*);
    void (*write)(std::string&, const void*);
    void (*to_value)(nlohmann::json&, const void*);
    bool (*is_none)(const void*);  // Leaf: an empty text, list or value; null: never
    // Optional: set to none.
    void (*reset)(void*);
    // Optional: 0 or 1; Vector, Map: number of elements.
    std::size_t (*size)(const void*);
    // Optional: the value; Vector: element i.
    const void* (*at)(const void*, std::size_t);
    // A fresh element to read into: Optional emplace(), Vector emplace_back(),
    // Map the key's value replaced by T{} (a repeated key keeps its last value).
    void* (*fresh)(void*, const std::string* key);
    // Vector, Map: empty it (a list reserves room for n).
    void (*clear)(void*, std::size_t n);
    // Map: each key and value in key order.
    void (*each)(const void*, void* ctx, void (*fn)(void* ctx, const std::string& key, const void* value));
    // Leaf: its JSON shape (none: any value).
    const TypeShape* shape = nullptr;
};

// The compiled-once walkers over a type's table.
bool read_value_of(const TypeOps& t, const nlohmann::json& v, void* out, ValueCtx& c);
bool read_text_of(const TypeOps& t, TextReader& r, void* out);
void write_of(const TypeOps& t, std::string& out, const void* v);
void to_value_of(const TypeOps& t, nlohmann::json& out, const void* v);
bool is_none_of(const TypeOps& t, const void* v);

// Small setters so that header code never needs the whole nlohmann::json.
void set_null(nlohmann::json& out);
void set_bool(nlohmann::json& out, bool v);
void set_i64(nlohmann::json& out, std::int64_t v);
void set_u64(nlohmann::json& out, std::uint64_t v);
void set_f64(nlohmann::json& out, double v);  // null when not finite
void set_string(nlohmann::json& out, std::string_view v);

// A field's default: *p = make(), make being the field's M (*)() under a plain
// function type. Only fields with a default instantiate it.
template <class M>
void assign_default(void* p, void (*make)()) {
    *static_cast<M*>(p) = reinterpret_cast<M (*)()>(make)();
}
template <class M>
M value_initialised() {
    return M{};
}

template <Record T>
const RecordMeta& record_meta_of() {
    return tb_json_record_meta(static_cast<const T*>(nullptr));
}

// A type with a codec of its own may say which shape it is written as
// (`using written_as = std::string;` for a date written as text).
template <class M>
constexpr TypeShape leaf_shape() {
    using K = TypeShape::Kind;
    if constexpr (std::is_same_v<M, bool>) return {K::Boolean};
    else if constexpr (std::is_arithmetic_v<M>) return {K::Number};
    else if constexpr (std::is_same_v<M, std::string>) return {K::String};
    else if constexpr (Record<M>) return {K::Record, &record_meta_of<M>};
    else if constexpr (Enum<M>) return {K::Enum, nullptr, &enum_meta<M>};
    else if constexpr (requires { typename Codec<M>::written_as; }) return leaf_shape<typename Codec<M>::written_as>();
    else return {K::Unknown};
}

template <class M>
struct LeafOps {
    static bool read_value(const nlohmann::json& v, void* p, ValueCtx& c) {
        return Codec<M>::read_value(v, *static_cast<M*>(p), c);
    }
    static bool read_text(TextReader& r, void* p) { return Codec<M>::read_text(r, *static_cast<M*>(p)); }
    static void write(std::string& out, const void* p) { Codec<M>::write(out, *static_cast<const M*>(p)); }
    static void to_value(nlohmann::json& out, const void* p) { Codec<M>::to_value(out, *static_cast<const M*>(p)); }
    static constexpr bool has_empty = requires(const M& m) { m.empty(); };
    static bool is_none(const void* p) {
        if constexpr (has_empty) return static_cast<const M*>(p)->empty();
        else return false;
    }
    static constexpr TypeShape shape = leaf_shape<M>();
    static constexpr TypeOps ops{TypeOps::Kind::Leaf, nullptr, &read_value, &read_text, &write, &to_value,
                                 has_empty ? &is_none : nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 &shape};
};

}  // namespace detail

// The table of operations of a member type. The common leaf types have theirs
// built once in json.cpp.
template <class M>
struct OpsOf {
    static constexpr const detail::TypeOps& ops = detail::LeafOps<M>::ops;
};

#define TB_JSON_PREBUILT_OPS(M)              \
    template <>                              \
    struct OpsOf<M> {                        \
        static const detail::TypeOps ops;    \
    };
TB_JSON_PREBUILT_OPS(std::string)
TB_JSON_PREBUILT_OPS(bool)
TB_JSON_PREBUILT_OPS(signed char)
TB_JSON_PREBUILT_OPS(short)
TB_JSON_PREBUILT_OPS(int)
TB_JSON_PREBUILT_OPS(long)
TB_JSON_PREBUILT_OPS(long long)
TB_JSON_PREBUILT_OPS(unsigned char)
TB_JSON_PREBUILT_OPS(unsigned short)
TB_JSON_PREBUILT_OPS(unsigned int)
TB_JSON_PREBUILT_OPS(unsigned long)
TB_JSON_PREBUILT_OPS(unsigned long long)
TB_JSON_PREBUILT_OPS(float)
TB_JSON_PREBUILT_OPS(double)
TB_JSON_PREBUILT_OPS(nlohmann::json)
TB_JSON_PREBUILT_OPS(std::vector<bool>)  // no element addresses: read and written as a leaf
TB_JSON_PREBUILT_OPS(std::optional<std::string>)
TB_JSON_PREBUILT_OPS(std::vector<std::string>)

namespace detail {

// The shapes the layer knows itself; T's own table does the rest.
template <class T>
struct OptionalOps {
    using M = std::optional<T>;
    static std::size_t size(const void* p) { return static_cast<const M*>(p)->has_value() ? 1 : 0; }
    static const void* at(const void* p, std::size_t) { return &**static_cast<const M*>(p); }
    static void* fresh(void* p, const std::string*) { return &static_cast<M*>(p)->emplace(); }
    static void reset(void* p) { static_cast<M*>(p)->reset(); }
    static constexpr TypeOps ops{TypeOps::Kind::Optional, &OpsOf<T>::ops, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 &reset, &size, &at, &fresh, nullptr, nullptr};
};

template <class T>
struct VectorOps {
    using M = std::vector<T>;
    static std::size_t size(const void* p) { return static_cast<const M*>(p)->size(); }
    static const void* at(const void* p, std::size_t i) { return &(*static_cast<const M*>(p))[i]; }
    static void* fresh(void* p, const std::string*) { return &static_cast<M*>(p)->emplace_back(); }
    static void clear(void* p, std::size_t n) {
        auto& v = *static_cast<M*>(p);
        v.clear();
        v.reserve(n);
    }
    static constexpr TypeOps ops{TypeOps::Kind::Vector, &OpsOf<T>::ops, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, &size, &at, &fresh, &clear, nullptr};
};

// Maps keyed by free text; a key repeated in text keeps its last value.
template <class T>
struct MapOps {
    using M = std::map<std::string, T>;
    static std::size_t size(const void* p) { return static_cast<const M*>(p)->size(); }
    static void* fresh(void* p, const std::string* key) {
        return &static_cast<M*>(p)->insert_or_assign(*key, T{}).first->second;
    }
    static void clear(void* p, std::size_t) { static_cast<M*>(p)->clear(); }
    static void each(const void* p, void* ctx, void (*fn)(void*, const std::string&, const void*)) {
        for (const auto& [k, x] : *static_cast<const M*>(p)) fn(ctx, k, &x);
    }
    static constexpr TypeOps ops{TypeOps::Kind::Map, &OpsOf<T>::ops, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, &size, nullptr, &fresh, &clear, &each};
};

}  // namespace detail

template <class T>
struct OpsOf<std::optional<T>> {
    static constexpr const detail::TypeOps& ops = detail::OptionalOps<T>::ops;
};
template <class T>
struct OpsOf<std::vector<T>> {
    static constexpr const detail::TypeOps& ops = detail::VectorOps<T>::ops;
};
template <class T>
struct OpsOf<std::map<std::string, T>> {
    static constexpr const detail::TypeOps& ops = detail::MapOps<T>::ops;
};

namespace detail {
// A codec that hands the work to the compiled-once walkers.
template <class M>
struct ErasedCodec {
    static bool read_value(const nlohmann::json& v, M& out, ValueCtx& c) {
        return read_value_of(OpsOf<M>::ops, v, &out, c);
    }
    static bool read_text(TextReader& r, M& out) { return read_text_of(OpsOf<M>::ops, r, &out); }
    static void write(std::string& out, const M& v) { write_of(OpsOf<M>::ops, out, &v); }
    static void to_value(nlohmann::json& out, const M& v) { to_value_of(OpsOf<M>::ops, out, &v); }
};
}  // namespace detail

template <>
struct Codec<std::string> {
    static bool read_value(const nlohmann::json& v, std::string& out, ValueCtx& c);
    static bool read_text(TextReader& r, std::string& out);
    static void write(std::string& out, const std::string& v) { write_string(out, v); }
    static void to_value(nlohmann::json& out, const std::string& v) { detail::set_string(out, v); }
};
template <>
struct Codec<bool> {
    static bool read_value(const nlohmann::json& v, bool& out, ValueCtx& c);
    static bool read_text(TextReader& r, bool& out);
    static void write(std::string& out, bool v) { out += v ? "true" : "false"; }
    static void to_value(nlohmann::json& out, bool v) { detail::set_bool(out, v); }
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
    static void to_value(nlohmann::json& out, I v) {
        if constexpr (std::is_signed_v<I>) detail::set_i64(out, v);
        else detail::set_u64(out, v);
    }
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
    static void to_value(nlohmann::json& out, F v) { detail::set_f64(out, static_cast<double>(v)); }
};

// Any JSON value, kept as it is (null included).
template <>
struct Codec<nlohmann::json> {
    static bool read_value(const nlohmann::json& v, nlohmann::json& out, ValueCtx&);
    static bool read_text(TextReader& r, nlohmann::json& out);
    static void write(std::string& out, const nlohmann::json& v);
    static void to_value(nlohmann::json& out, const nlohmann::json& v);
};

template <class T>
struct Codec<std::optional<T>> : detail::ErasedCodec<std::optional<T>> {};
template <class T>
struct Codec<std::vector<T>> : detail::ErasedCodec<std::vector<T>> {};
template <class T>
struct Codec<std::map<std::string, T>> : detail::ErasedCodec<std::map<std::string, T>> {};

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
    static void to_value(nlohmann::json& out, E v) { detail::set_string(out, enum_name(v)); }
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
// (J only defers the need for the whole nlohmann::json to the caller.)
template <class T, class J = nlohmann::json>
J to_value(const T& v) {
    J out;
    Codec<T>::to_value(out, v);
    return out;
}

// Compact text with every object's keys in byte order (mirrors, manifests).
namespace detail {
std::string to_text_sorted_of(const TypeOps& t, const void* v);
}  // namespace detail
template <class T>
std::string to_text_sorted(const T& v) {
    return detail::to_text_sorted_of(OpsOf<T>::ops, &v);
}

}  // namespace tb::json
