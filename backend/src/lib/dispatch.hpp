#pragma once
// The command table: every command is registered once by name with its
// argument keys; `invoke` decodes the arguments in parameter order, runs the
// command and writes the answer (a JSON result, or one JSON string).
//
//   TB_COMMANDS(matters) {
//       reg.command("get_matter", get_matter, "id");
//       reg.command_without_state("check_for_updates", check_for_updates);
//   }
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/error.hpp"
#include "json/args.hpp"
#include "services/app_state.hpp"

namespace tb {

// The answer of one call: a success carrying JSON text, or a failure
// carrying one JSON value (always a string in this system).
struct Answer {
    bool ok;
    std::string json;
    static Answer success(std::string json) { return {true, std::move(json)}; }
    static Answer failure(std::string_view text);
    // The failure's text unquoted (for the command line and tests).
    std::string error_text() const;
};

// What the transport hands over: the arguments object, or a raw byte payload
// (which no command accepts).
struct CallArgs {
    const nlohmann::json* object = nullptr;  // null when the call used a bytes payload
    // For each argument whose text wrote a key twice in one object, the
    // first such key (see `parse_call_args`).
    const std::unordered_map<std::string, std::string>* repeated = nullptr;
    bool bytes_payload() const { return object == nullptr; }
};

// A call's arguments parsed from JSON text into `out` (false when the text
// does not parse). A parser keeps the later of two values of one key without
// a word, so the first key written twice in one object is noted under the
// argument it lies in, and that argument is refused as a record read from
// that text would be ("duplicate field `<key>`").
bool parse_call_args(std::string_view text, nlohmann::json& out,
                     std::unordered_map<std::string, std::string>& repeated);
std::string repeated_key_text(const std::string& key);

namespace detail {
template <class T>
struct unwrap_result {
    using type = T;
    static constexpr bool fallible = false;
};
template <class T>
struct unwrap_result<Result<T>> {
    using type = T;
    static constexpr bool fallible = true;
};
}  // namespace detail

class Registry {
public:
    using Handler = std::function<Answer(AppState*, const CallArgs&)>;

    // Command taking the state and keyed arguments, one key per parameter.
    template <class Ret, class... P, class... K>
    void command(std::string name, Ret (*fn)(AppState&, P...), K... keys) {
        static_assert(sizeof...(P) == sizeof...(K), "one key per parameter");
        std::vector<std::string> k{std::string(keys)...};
        add(name, k, [name, fn, k](AppState* st, const CallArgs& a) -> Answer {
            return run<Ret, P...>(name, k, a, [&](auto&&... v) { return fn(*st, std::forward<decltype(v)>(v)...); },
                                  std::index_sequence_for<P...>{});
        }, true);
    }

    // Command that needs no state (runs even before a database exists).
    template <class Ret, class... P, class... K>
    void command_without_state(std::string name, Ret (*fn)(P...), K... keys) {
        static_assert(sizeof...(P) == sizeof...(K), "one key per parameter");
        std::vector<std::string> k{std::string(keys)...};
        add(name, k, [name, fn, k](AppState*, const CallArgs& a) -> Answer {
            return run<Ret, P...>(name, k, a, [&](auto&&... v) { return fn(std::forward<decltype(v)>(v)...); },
                                  std::index_sequence_for<P...>{});
        }, false);
    }

    // Answers the call, or nothing when the name is no registered command.
    std::optional<Answer> invoke(AppState* state, std::string_view name, const CallArgs& args) const;
    std::optional<Answer> invoke(AppState* state, std::string_view name, const nlohmann::json& args) const {
        return invoke(state, name, CallArgs{&args});
    }
    bool has(std::string_view name) const { return table_.count(name) > 0; }
    std::vector<std::string> names() const;
    // The argument keys of a command in parameter order (what a caller must
    // send), or nothing for an unknown name. The build writes them out so the
    // front end's wrappers can be checked against them.
    std::optional<std::vector<std::string>> argument_keys(std::string_view name) const;

    static Registry& global();

private:
    struct Entry {
        Handler handler;
        bool needs_state;
        std::vector<std::string> keys;
    };
    void add(const std::string& name, std::vector<std::string> keys, Handler h, bool needs_state);

    template <class T>
    static bool decode_one(const std::string& cmd, const std::string& key, const CallArgs& a, std::optional<T>& slot,
                           std::string& err) {
        if (a.bytes_payload()) {
            err = "command " + cmd + " expected a value for key " + key + " but the IPC call used a bytes payload";
            return false;
        }
        if (a.repeated)
            if (auto r = a.repeated->find(key); r != a.repeated->end()) {
                err = repeated_key_text(r->second);
                return false;
            }
        const nlohmann::json* it = args::member(*a.object, key);
        if constexpr (args::is_optional<T>::value) {
            using Inner = typename T::value_type;
            if (!it || args::is_null(*it)) {
                slot.emplace(std::nullopt);
                return true;
            }
            auto d = args::ArgDecoder<Inner>::decode(*it);
            if (!d.ok()) {
                err = std::move(d.reason);
                return false;
            }
            slot.emplace(std::move(*d.value));
            return true;
        } else {
            if (!it) {
                err = "command " + cmd + " missing required key " + key;
                return false;
            }
            auto d = args::ArgDecoder<T>::decode(*it);
            if (!d.ok()) {
                err = std::move(d.reason);
                return false;
            }
            slot.emplace(std::move(*d.value));
            return true;
        }
    }

    // An answer is written straight into its text; most answers are small
    // records, so one modest allocation up front spares the first few
    // regrowths and the buffer grows as the record needs.
    static std::string answer_buffer() {
        std::string out;
        out.reserve(128);
        return out;
    }

    template <class Ret, class... P, class Call, std::size_t... I>
    static Answer run(const std::string& cmd, const std::vector<std::string>& keys, const CallArgs& a, Call&& call,
                      std::index_sequence<I...>) {
        std::tuple<std::optional<std::decay_t<P>>...> vals;
        std::string err;
        std::string failed_key;
        bool good = true;
        ((good = good && (decode_one(cmd, keys[I], a, std::get<I>(vals), err) || (failed_key = keys[I], false))), ...);
        if (!good) return Answer::failure("invalid args `" + failed_key + "` for command `" + cmd + "`: " + err);
        using U = detail::unwrap_result<Ret>;
        if constexpr (U::fallible) {
            auto r = call(std::move(*std::get<I>(vals))...);
            if (!r.ok()) return Answer::failure(r.error().message());
            if constexpr (std::is_void_v<typename U::type>) {
                return Answer::success("null");
            } else if constexpr (std::is_same_v<std::decay_t<typename U::type>, args::WrittenJson>) {
                return Answer::success(std::move(r.value().text));
            } else {
                std::string out = answer_buffer();
                args::AnswerWriter<std::decay_t<typename U::type>>::write(out, r.value());
                return Answer::success(std::move(out));
            }
        } else if constexpr (std::is_void_v<Ret>) {
            call(std::move(*std::get<I>(vals))...);
            return Answer::success("null");
        } else {
            std::string out = answer_buffer();
            args::AnswerWriter<std::decay_t<Ret>>::write(out, call(std::move(*std::get<I>(vals))...));
            return Answer::success(std::move(out));
        }
    }

    // Looked up by the name as the call holds it: no copy of it is made for
    // the look-up.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> table_;
};

// Registers a group of commands at program start from a static object.
struct CommandGroup {
    CommandGroup(void (*fn)(Registry&)) { fn(Registry::global()); }
};

}  // namespace tb

#define TB_COMMANDS(group)                                                   \
    static void tb_register_##group(::tb::Registry& reg);                    \
    static const ::tb::CommandGroup tb_group_##group{&tb_register_##group}; \
    static void tb_register_##group([[maybe_unused]] ::tb::Registry& reg)
