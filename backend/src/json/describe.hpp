#pragma once
// Field descriptors and the generic record reader and writer built on them.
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
// array tail takes the default), .alias("other"), .rename("key"),
// .skip_if_none() (writers leave out a none or empty value), .flatten() (the
// member record's keys stand in this record's object).
// Record options: RecordOptions().object_only().camel_case().deny_unknown().
#include <array>
#include <cstring>
#include <tuple>
#include <utility>

#include "json/json.hpp"

namespace tb::json {

struct RecordOptions {
    bool object_only_ = false;
    bool camel_case_ = false;
    bool deny_unknown_ = false;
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
};

namespace dsl {
enum : unsigned { kDefault = 1, kSkipIfNone = 2, kFlatten = 4 };

template <class C, class M>
struct Field {
    using member_type = M;
    std::string_view key;
    M C::*ptr;
    unsigned flags = 0;
    std::array<std::string_view, 4> aliases{};
    std::size_t n_alias = 0;
    M (*make_default)() = nullptr;

    constexpr Field with_default() const {
        Field f = *this;
        f.flags |= kDefault;
        return f;
    }
    constexpr Field with_default(M (*fn)()) const {
        Field f = *this;
        f.flags |= kDefault;
        f.make_default = fn;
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

template <class T>
struct is_opt : std::false_type {};
template <class T>
struct is_opt<std::optional<T>> : std::true_type {};

template <class M>
bool is_none(const M& v) {
    if constexpr (is_opt<M>::value) return !v.has_value();
    else if constexpr (requires { v.empty(); }) return v.empty();
    else return false;
}

std::string camel_case_key(std::string_view snake);

template <class D>
struct Info {
    using T = typename D::type;
    using Tuple = std::decay_t<decltype(D::fields())>;
    static constexpr std::size_t N = std::tuple_size_v<Tuple>;

    std::array<std::string, N> keys;
    std::array<std::string, N> quoted;  // "\"key\":"
    std::array<unsigned, N> flags{};
    std::vector<std::pair<std::string, std::size_t>> lookup;
    std::vector<std::string_view> key_views;  // for the unknown-field text
    std::string expecting;                    // "struct Name"
    std::string expecting_len;                // "struct Name with N elements"
    bool has_flatten = false;
    bool object_only = false;

    Info() {
        const RecordOptions opts = D::options;
        std::size_t i = 0;
        std::apply(
            [&](const auto&... fs) {
                ((keys[i] = opts.camel_case_ ? camel_case_key(fs.key) : std::string(fs.key), flags[i] = fs.flags,
                  add_lookup(fs, i), ++i),
                 ...);
            },
            D::fields());
        for (std::size_t k = 0; k < N; ++k) {
            quoted[k].clear();
            write_string(quoted[k], keys[k]);
            quoted[k] += ':';
            if (flags[k] & dsl::kFlatten) has_flatten = true;
            else key_views.push_back(keys[k]);
        }
        object_only = opts.object_only_ || has_flatten;
        expecting = "struct " + std::string(D::name);
        expecting_len = expecting + " with " + std::to_string(N) + " elements";
    }
    template <class F>
    void add_lookup(const F& f, std::size_t i) {
        if (f.flags & dsl::kFlatten) return;
        lookup.emplace_back(keys[i], i);
        for (std::size_t a = 0; a < f.n_alias; ++a) lookup.emplace_back(std::string(f.aliases[a]), i);
    }
    int find(std::string_view k) const {
        for (const auto& [name, idx] : lookup)
            if (name.size() == k.size() && std::memcmp(name.data(), k.data(), k.size()) == 0) return static_cast<int>(idx);
        return -1;
    }
    static const Info& get() {
        static const Info info;
        return info;
    }
};

template <class D, class F, std::size_t... I>
bool all_fields_impl(F&& f, std::index_sequence<I...>) {
    const auto& t = D::fields();
    return (f(std::get<I>(t), std::integral_constant<std::size_t, I>{}) && ...);
}
// Calls f(field, index) for each field in declared order while it answers true.
template <class D, class F>
bool all_fields(F&& f) {
    return all_fields_impl<D>(f, std::make_index_sequence<Info<D>::N>{});
}
// Calls f(field) for the field at a run-time index and answers its result.
template <class D, class F>
bool with_field(std::size_t idx, F&& f) {
    bool r = false;
    all_fields<D>([&](const auto& fd, auto I) {
        if (I != idx) return true;
        r = f(fd);
        return false;
    });
    return r;
}

template <class Fd, class T>
void set_default(const Fd& fd, T& out) {
    using M = typename Fd::member_type;
    out.*fd.ptr = fd.make_default ? fd.make_default() : M{};
}

// After the members: defaults, nones and the first missing required field,
// then the flattened records from the members kept aside.
template <class D, class T, std::size_t N>
bool finish_object(T& out, const std::array<bool, N>& seen, const nlohmann::json& kept, std::string& err) {
    const auto& info = Info<D>::get();
    bool ok = all_fields<D>([&](const auto& fd, auto I) {
        using M = typename std::decay_t<decltype(fd)>::member_type;
        if ((fd.flags & dsl::kFlatten) || seen[I]) return true;
        if (fd.flags & dsl::kDefault) {
            set_default(fd, out);
            return true;
        }
        if constexpr (is_opt<M>::value) {
            (out.*fd.ptr).reset();
            return true;
        } else {
            err = missing_field_text(info.keys[I]);
            return false;
        }
    });
    if (!ok || !info.has_flatten) return ok;
    static const nlohmann::json empty_object = nlohmann::json::object();
    return all_fields<D>([&](const auto& fd, auto) {
        using M = typename std::decay_t<decltype(fd)>::member_type;
        if (!(fd.flags & dsl::kFlatten)) return true;
        ValueCtx sub;
        sub.flatten = true;
        if (!Codec<M>::read_value(kept.is_object() ? kept : empty_object, out.*fd.ptr, sub)) {
            err = std::move(sub.err);
            return false;
        }
        return true;
    });
}

template <class D>
bool read_record_value(const nlohmann::json& v, typename D::type& out, ValueCtx& c) {
    using Inf = Info<D>;
    const auto& info = Inf::get();
    if (v.is_object()) {
        std::array<bool, Inf::N> seen{};
        nlohmann::json kept;
        for (auto it = v.begin(); it != v.end(); ++it) {
            int idx = info.find(it.key());
            if (idx < 0) {
                if (D::options.deny_unknown_)
                    return c.fail(unknown_field_text(it.key(), info.key_views.data(), info.key_views.size()));
                if (info.has_flatten) kept[it.key()] = it.value();
                continue;
            }
            auto ix = static_cast<std::size_t>(idx);
            if (seen[ix]) return c.fail(duplicate_field_text(info.keys[ix]));
            const nlohmann::json& val = it.value();
            if (!with_field<D>(ix, [&](const auto& fd) {
                    using M = typename std::decay_t<decltype(fd)>::member_type;
                    return Codec<M>::read_value(val, out.*fd.ptr, c);
                }))
                return false;
            seen[ix] = true;
        }
        return finish_object<D>(out, seen, kept, c.err);
    }
    if (v.is_array() && !info.object_only) {
        const std::size_t len = v.size();
        bool ok = all_fields<D>([&](const auto& fd, auto I) {
            using M = typename std::decay_t<decltype(fd)>::member_type;
            if (I < len) return Codec<M>::read_value(v[I], out.*fd.ptr, c);
            if (fd.flags & dsl::kDefault) {
                set_default(fd, out);
                return true;
            }
            return c.fail(invalid_length_text(I, info.expecting_len));
        });
        if (!ok) return false;
        if (len > Inf::N) return c.fail(invalid_length_text(len, "fewer elements in array"));
        return true;
    }
    return c.fail(invalid_type_text(describe_found(v), info.expecting));
}

template <class D>
bool read_record_text(TextReader& r, typename D::type& out) {
    using Inf = Info<D>;
    const auto& info = Inf::get();
    int c = r.skip_ws();
    if (c < 0) return r.peek_error("EOF while parsing a value");
    if (c == '{') {
        std::array<bool, Inf::N> seen{};
        nlohmann::json kept;
        bool ok = r.read_members([&](const std::string& key) {
            int idx = info.find(key);
            if (idx < 0) {
                if (D::options.deny_unknown_) {
                    // Placed like a repeated key: where the closing check stops,
                    // after any whitespace that follows the key.
                    r.custom(unknown_field_text(key, info.key_views.data(), info.key_views.size()));
                    return false;
                }
                if (!r.object_colon()) return false;
                if (!info.has_flatten) return r.ignore_value();
                nlohmann::json val;
                if (!r.read_any(val)) return false;
                kept[key] = std::move(val);
                return true;
            }
            auto ix = static_cast<std::size_t>(idx);
            if (seen[ix]) {
                r.custom(duplicate_field_text(info.keys[ix]));
                return false;
            }
            if (!r.object_colon() || !with_field<D>(ix, [&](const auto& fd) {
                    using M = typename std::decay_t<decltype(fd)>::member_type;
                    return Codec<M>::read_text(r, out.*fd.ptr);
                }))
                return false;
            seen[ix] = true;
            return true;
        });
        // The closing `}` is read by then; an error of the whole object is
        // placed just after it.
        if (ok) {
            std::string err;
            if (!finish_object<D>(out, seen, kept, err)) {
                r.custom(std::move(err));
                ok = false;
            }
        }
        if (!ok) r.fix();
        return ok;
    }
    if (c == '[' && !info.object_only) {
        if (!r.enter()) return false;
        r.eat();
        bool first = true;
        bool ok = all_fields<D>([&](const auto& fd, auto I) {
            using M = typename std::decay_t<decltype(fd)>::member_type;
            int h = r.has_next_element(first);
            if (h < 0) return false;
            if (h == 0) {
                if (fd.flags & dsl::kDefault) {
                    set_default(fd, out);
                    return true;
                }
                return r.custom(invalid_length_text(I, info.expecting_len));
            }
            return Codec<M>::read_text(r, out.*fd.ptr);
        });
        r.leave();
        if (!r.end_seq(ok)) ok = false;
        if (!ok) r.fix();
        return ok;
    }
    r.invalid_type(info.expecting);
    r.fix();
    return false;
}

template <class D>
void write_record(std::string& out, const typename D::type& v) {
    const auto& info = Info<D>::get();
    out += '{';
    bool first = true;
    all_fields<D>([&](const auto& fd, auto I) {
        using M = typename std::decay_t<decltype(fd)>::member_type;
        const M& val = v.*fd.ptr;
        if (fd.flags & dsl::kFlatten) {
            std::string tmp;
            Codec<M>::write(tmp, val);
            if (tmp.size() > 2) {
                if (!first) out += ',';
                out.append(tmp, 1, tmp.size() - 2);
                first = false;
            }
            return true;
        }
        if ((fd.flags & dsl::kSkipIfNone) && is_none(val)) return true;
        if (!first) out += ',';
        first = false;
        out += info.quoted[I];
        Codec<M>::write(out, val);
        return true;
    });
    out += '}';
}

template <class D>
void record_to_value(nlohmann::json& out, const typename D::type& v) {
    const auto& info = Info<D>::get();
    out = nlohmann::json::object();
    all_fields<D>([&](const auto& fd, auto I) {
        using M = typename std::decay_t<decltype(fd)>::member_type;
        const M& val = v.*fd.ptr;
        if (fd.flags & dsl::kFlatten) {
            nlohmann::json tmp;
            Codec<M>::to_value(tmp, val);
            if (tmp.is_object())
                for (auto it = tmp.begin(); it != tmp.end(); ++it) out[it.key()] = std::move(it.value());
            return true;
        }
        if ((fd.flags & dsl::kSkipIfNone) && is_none(val)) return true;
        Codec<M>::to_value(out[info.keys[I]], val);
        return true;
    });
}

}  // namespace detail
}  // namespace tb::json

// One field of the record being described, keyed by its member name.
#define TB_F(member) field(#member, &type::member)

// Defines the record functions that TB_JSON_RECORD declared. Use in the
// record's namespace in exactly one .cpp.
#define TB_JSON_RECORD_IMPL_AS(T, NAME, OPTIONS, ...)                                                     \
    namespace {                                                                                           \
    struct tb_json_desc_##T {                                                                             \
        using type = T;                                                                                   \
        static constexpr std::string_view name = NAME;                                                    \
        static constexpr ::tb::json::RecordOptions options = OPTIONS;                                     \
        static const auto& fields() {                                                                     \
            using namespace ::tb::json::dsl;                                                              \
            static const auto f = std::make_tuple(__VA_ARGS__);                                           \
            return f;                                                                                     \
        }                                                                                                 \
    };                                                                                                    \
    }                                                                                                     \
    bool tb_json_read_value(const ::nlohmann::json& v, T& out, ::tb::json::ValueCtx& ctx) {               \
        return ::tb::json::detail::read_record_value<tb_json_desc_##T>(v, out, ctx);                      \
    }                                                                                                     \
    bool tb_json_read_text(::tb::json::TextReader& r, T& out) {                                           \
        return ::tb::json::detail::read_record_text<tb_json_desc_##T>(r, out);                            \
    }                                                                                                     \
    void tb_json_write(std::string& out, const T& v) { ::tb::json::detail::write_record<tb_json_desc_##T>(out, v); } \
    void tb_json_to_value(::nlohmann::json& out, const T& v) {                                            \
        ::tb::json::detail::record_to_value<tb_json_desc_##T>(out, v);                                    \
    }                                                                                                     \
    const ::tb::json::RecordMeta& tb_json_record_meta(const T*) {                                         \
        static const ::tb::json::RecordMeta m{NAME};                                                      \
        return m;                                                                                         \
    }

#define TB_JSON_RECORD_IMPL(T, OPTIONS, ...) TB_JSON_RECORD_IMPL_AS(T, #T, OPTIONS, __VA_ARGS__)

// Names of an enumeration's values 0..N-1, in declared order.
#define TB_JSON_ENUM_IMPL(E, ...)                                                    \
    const ::tb::json::EnumMeta& tb_json_enum_meta(const E*) {                        \
        static constexpr std::string_view names[] = {__VA_ARGS__};                  \
        static const ::tb::json::EnumMeta m{#E, names, sizeof(names) / sizeof(names[0])}; \
        return m;                                                                    \
    }
