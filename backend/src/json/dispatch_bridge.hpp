#pragma once
// Lets any record or enumeration with a descriptor be a command argument and
// a command answer: arguments are read by the record layer's value reader
// (the reason text is the reader's own text), answers are written in
// declared order. Command files that take or answer records include this.
#include "json/args.hpp"
#include "json/json.hpp"

namespace tb::args {

template <class T>
struct ArgDecoder<T, std::enable_if_t<::tb::json::Record<T> || ::tb::json::Enum<T>>> {
    static Decoded<T> decode(const nlohmann::json& v) {
        T out{};
        ::tb::json::ValueCtx ctx;
        ctx.arguments = true;
        if (!::tb::json::Codec<T>::read_value(v, out, ctx)) return Reason{std::move(ctx.err)};
        return out;
    }
};

template <class T>
struct AnswerWriter<T, std::enable_if_t<::tb::json::Record<T> || ::tb::json::Enum<T>>> {
    static void write(std::string& out, const T& v) { ::tb::json::Codec<T>::write(out, v); }
};

}  // namespace tb::args
