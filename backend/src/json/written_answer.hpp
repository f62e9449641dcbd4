#pragma once
// An answer that a command writes as JSON text itself, row by row as it
// reads them, so that a long list is never held as records and as text at
// once.
#include <string>

#include "json/args.hpp"

namespace tb::args {

struct WrittenJson {
    // Handed over to the answer when it is written (once, into the empty
    // answer), never copied.
    mutable std::string text;
};

template <>
struct AnswerWriter<WrittenJson> {
    static void write(std::string& out, const WrittenJson& v) {
        if (out.empty()) out.swap(v.text);
        else out += v.text;
    }
};

}  // namespace tb::args
