#pragma once
// Field descriptors: what a record's .cpp writes to describe the record.
// Include this only in the .cpp that describes a record; everyone else uses
// json/json.hpp.
//
//   // matter.cpp, in the record's namespace:
//   TB_JSON_RECORD_IMPL(KeyDates, ::tb::json::RecordOptions(),
//       TB_F(instruction_date), TB_F(contract_signed), ...)
//   TB_JSON_RECORD_IMPL(CaseProfile, ::tb::json::RecordOptions(),
//       TB_F(case_subject), ..., TB_F(vulnerable_client).with_default())
//   TB_JSON_ENUM_IMPL(MatterStage, "instruction", "contract", ...)
//
// Field options: .with_default() / .with_default(fn) (absent key or short
// array tail takes the default), .with_stored_default() (the same when read
// from stored text only: a command argument without the key is refused with
// "missing field", so documents stored before the key existed still open
// while a save must send it), .alias("other"), .rename("key"),
// .skip_if_none() (writers leave out a none or empty value), .flatten() (the
// member record's keys stand in this record's object).
// Record options: RecordOptions().object_only().camel_case().deny_unknown()
// .named_length(n).length_counts_given().enum_names_only().wide_integers_are_reals().
//
// A description is data, not code: each field becomes one row of a table
// (key, aliases, flags, the member's offset and a pointer to the operations
// table of its C++ type, shared by every member of that type), and the one
// reader from a parsed value, the one text reader and the writers in json.cpp
// walk that table for every record. So a description compiles to a table and
// five one-line functions, and a record costs the build about the same
// whatever its size. A member type needs a Codec (json/json.hpp); optional,
// list and map members are handled by the layer itself from their element's
// Codec.
#include <array>
#include <bit>
#include <cstddef>
#include <utility>

#include "json/json.hpp"

namespace tb::json {

struct RecordOptions {
    bool object_only_ = false;
    bool camel_case_ = false;
    bool deny_unknown_ = false;
    std::size_t named_length_ = 0;  // 0: the number of fields
    bool length_counts_given_ = false;
    bool enum_names_only_ = false;
    bool wide_integers_are_reals_ = false;
    bool names_bad_times_ = false;
    constexpr RecordOptions object_only() const {
        auto o = *this;
        o.object_only_ = true;
        return o;
    }
    constexpr RecordOptions camel_case() const {
        auto o = *this;
        o.camel_case_ = true;
        return o;
    }
    constexpr RecordOptions deny_unknown() const {
        auto o = *this;
        o.deny_unknown_ = true;
        return o;
    }
    // The length a short array's error names ("struct Name with N
    // elements"): the record's own fields, where members added after them
    // take their defaults when an array leaves them off.
    constexpr RecordOptions named_length(std::size_t n) const {
        auto o = *this;
        o.named_length_ = n;
        return o;
    }
    // A short array's error gives how many values it holds, not the place
    // of the first missing member that has no default.
    constexpr RecordOptions length_counts_given() const {
        auto o = *this;
        o.length_counts_given_ = true;
        return o;
    }
    // The record's enumeration members (alone, optional or in a list) read
    // only from a name given as a JSON string: the one-key object form is
    // refused like any other JSON type, as an invalid type.
    constexpr RecordOptions enum_names_only() const {
        auto o = *this;
        o.enum_names_only_ = true;
        return o;
    }
    // Read from stored text, a number written without a fraction or an
    // exponent that does not fit in 64 bits is a real, as the parsed-value
    // reader has it, so a member refuses it as a floating point rather than
    // as an integer out of range.
    constexpr RecordOptions wide_integers_are_reals() const {
        auto o = *this;
        o.wide_integers_are_reals_ = true;
        return o;
    }
    // A date and time member given as text that does not read is refused
    // naming the member and the text sent ("`updated_at` \"yesterday\" is not
    // a valid date and time: input contains invalid characters"), not with
    // the date reader's words alone, which name neither. What reads is
    // unchanged.
    constexpr RecordOptions names_bad_times() const {
        auto o = *this;
        o.names_bad_times_ = true;
        return o;
    }
};

namespace dsl {
enum : unsigned { kDefault = 1, kSkipIfNone = 2, kFlatten = 4, kStoredDefault = 8 };

template <class C, class M>
struct Field {
    using member_type = M;
    std::string_view key;
    M C::*ptr;
    unsigned flags = 0;
    std::array<std::string_view, 4> aliases{};
    std::size_t n_alias = 0;
    M (*make_default)() = nullptr;
    // Set with the default: only a field that has one instantiates the code
    // that assigns its type.
    void (*assign_default)(void*, void (*)()) = nullptr;

    constexpr Field with_default() const { return with_default(&detail::value_initialised<M>); }
    constexpr Field with_default(M (*fn)()) const {
        Field f = *this;
        f.flags |= kDefault;
        f.make_default = fn;
        f.assign_default = &detail::assign_default<M>;
        return f;
    }
    constexpr Field with_stored_default() const {
        Field f = with_default();
        f.flags |= kStoredDefault;
        return f;
    }
    constexpr Field alias(std::string_view a) const {
        Field f = *this;
        f.aliases[f.n_alias++] = a;
        return f;
    }
    constexpr Field rename(std::string_view k) const {
        Field f = *this;
        f.key = k;
        return f;
    }
    constexpr Field skip_if_none() const {
        Field f = *this;
        f.flags |= kSkipIfNone;
        return f;
    }
    constexpr Field flatten() const {
        Field f = *this;
        f.flags |= kFlatten;
        return f;
    }
};

template <class C, class M>
constexpr Field<C, M> field(std::string_view key, M C::*p) {
    return Field<C, M>{key, p};
}
}  // namespace dsl

namespace detail {

std::string camel_case_key(std::string_view snake);

// One field as the compiled-once readers and writers see it.
struct FieldSpec {
    std::string_view key;
    const std::string_view* aliases;
    std::size_t n_alias;
    std::size_t offset;  // of the member inside the record
    const TypeOps* ops;  // shared by every member of the same C++ type
    unsigned flags;
    void (*make_default)();  // the field's M (*)() (with a default only)
    void (*assign_default)(void*, void (*)());
};

// A record's fields, keys, lookup and texts, built once per record.
struct RecordTable;

// One described record or enumeration in the program's list of them
// (json/record_catalogue.hpp), which tools read to describe the records to
// other programs. Each description adds one at start-up: two stores.
struct DescribedType {
    DescribedType(const RecordMeta& (*record_meta)(), const EnumMeta& (*enum_meta)()) noexcept;
    const RecordMeta& (*record)();
    const EnumMeta& (*enumeration)();
    const DescribedType* next;
};

// Builds (once, kept for the life of the program) the table of a record.
const RecordTable& build_table(std::string_view name, RecordOptions options, const FieldSpec* fields,
                               std::size_t count);

// The readers and writers of every record (json.cpp); `out`/`v` is the record.
bool read_record_value(const RecordTable& t, const nlohmann::json& v, void* out, ValueCtx& c);
bool read_record_text(const RecordTable& t, TextReader& r, void* out);
void write_record(const RecordTable& t, std::string& out, const void* v);
void record_to_value(const RecordTable& t, nlohmann::json& out, const void* v);

// The byte offset of a member. A pointer to a data member is that offset in
// the Itanium C++ ABI that g++ and clang follow; the member pointer is first
// converted to one of the record itself, so a member of a base class counts
// from the start of the record.
template <class T, class M>
std::size_t member_offset(M T::*p) {
    static_assert(sizeof(p) == sizeof(std::ptrdiff_t));
    return static_cast<std::size_t>(std::bit_cast<std::ptrdiff_t>(p));
}

template <class T, class C, class M>
FieldSpec field_spec(const dsl::Field<C, M>& f) {
    M T::*p = f.ptr;
    return FieldSpec{f.key,   f.aliases.data(), f.n_alias, member_offset(p), &OpsOf<M>::ops, f.flags,
                     reinterpret_cast<void (*)()>(f.make_default), f.assign_default};
}

// The table of record T from its field descriptors.
template <class T, class... Fs>
const RecordTable& make_table(std::string_view name, RecordOptions options, const Fs&... fs) {
    if constexpr (sizeof...(Fs) == 0) {
        return build_table(name, options, nullptr, 0);
    } else {
        const FieldSpec specs[] = {field_spec<T>(fs)...};
        return build_table(name, options, specs, sizeof...(Fs));
    }
}

}  // namespace detail
}  // namespace tb::json

// One field of the record being described, keyed by its member name.
#define TB_F(member) field(#member, &type::member)

// Defines the record functions that TB_JSON_RECORD declared. Use in the
// record's namespace in exactly one .cpp. What it leaves in that .cpp is a
// table of the fields, built on first use, and five one-line functions; the
// reading and writing is done in json.cpp for every record alike.
#define TB_JSON_RECORD_IMPL_AS(T, NAME, OPTIONS, ...)                                                     \
    namespace {                                                                                           \
    struct tb_json_desc_##T {                                                                             \
        using type = T;                                                                                   \
        static const ::tb::json::detail::RecordTable& table() {                                           \
            using namespace ::tb::json::dsl;                                                              \
            static const ::tb::json::detail::RecordTable& t =                                             \
                ::tb::json::detail::make_table<T>(NAME, OPTIONS __VA_OPT__(, ) __VA_ARGS__);              \
            return t;                                                                                     \
        }                                                                                                 \
    };                                                                                                    \
    const ::tb::json::detail::DescribedType tb_json_listed_##T{&::tb::json::detail::record_meta_of<T>,    \
                                                               nullptr};                                  \
    }                                                                                                     \
    bool tb_json_read_value(const ::nlohmann::json& v, T& out, ::tb::json::ValueCtx& ctx) {               \
        return ::tb::json::detail::read_record_value(tb_json_desc_##T::table(), v, &out, ctx);            \
    }                                                                                                     \
    bool tb_json_read_text(::tb::json::TextReader& r, T& out) {                                           \
        return ::tb::json::detail::read_record_text(tb_json_desc_##T::table(), r, &out);                  \
    }                                                                                                     \
    void tb_json_write(std::string& out, const T& v) {                                                    \
        ::tb::json::detail::write_record(tb_json_desc_##T::table(), out, &v);                             \
    }                                                                                                     \
    void tb_json_to_value(::nlohmann::json& out, const T& v) {                                            \
        ::tb::json::detail::record_to_value(tb_json_desc_##T::table(), out, &v);                          \
    }                                                                                                     \
    const ::tb::json::RecordMeta& tb_json_record_meta(const T*) {                                         \
        static const ::tb::json::RecordMeta m{NAME, &tb_json_desc_##T::table,                            \
                                              ::tb::json::cpp_type_name<T>()};                            \
        return m;                                                                                         \
    }

#define TB_JSON_RECORD_IMPL(T, OPTIONS, ...) TB_JSON_RECORD_IMPL_AS(T, #T, OPTIONS, __VA_ARGS__)

// Names of an enumeration's values 0..N-1, in declared order, and, with
// _ALIASED, an array of read-only second names (EnumAlias{"summary", 1}).
#define TB_JSON_ENUM_IMPL(E, ...)                                                                      \
    const ::tb::json::EnumMeta& tb_json_enum_meta(const E*) {                                          \
        static constexpr std::string_view names[] = {__VA_ARGS__};                                    \
        static const ::tb::json::EnumMeta m{#E,      names, sizeof(names) / sizeof(names[0]), nullptr, 0, \
                                            ::tb::json::cpp_type_name<E>()};                           \
        return m;                                                                                      \
    }                                                                                                  \
    namespace {                                                                                        \
    const ::tb::json::detail::DescribedType tb_json_listed_##E{nullptr, &::tb::json::enum_meta<E>};   \
    }

#define TB_JSON_ENUM_IMPL_ALIASED(E, ALIASES, ...)                                               \
    const ::tb::json::EnumMeta& tb_json_enum_meta(const E*) {                                    \
        static constexpr std::string_view names[] = {__VA_ARGS__};                              \
        static const ::tb::json::EnumMeta m{#E, names, sizeof(names) / sizeof(names[0]), ALIASES, \
                                            sizeof(ALIASES) / sizeof(ALIASES[0]),                \
                                            ::tb::json::cpp_type_name<E>()};                     \
        return m;                                                                                \
    }                                                                                            \
    namespace {                                                                                  \
    const ::tb::json::detail::DescribedType tb_json_listed_##E{nullptr, &::tb::json::enum_meta<E>}; \
    }
