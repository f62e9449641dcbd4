#pragma once
// The one set of UTF-8 helpers of the back end: checking, decoding one
// character, encoding one, and replacing what does not read. Decoding is
// strict: an overlong form, a surrogate, a value above U+10FFFF, a stray or
// missing continuation byte all count as malformed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tb::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// One character read from `s` at a byte offset.
struct Decoded {
    char32_t cp = kReplacement;  // U+FFFD when malformed
    std::size_t len = 1;         // bytes taken; 1 when malformed
    bool valid = false;
};

// Decodes the character starting at `pos` (which must be inside `s`).
Decoded decode(std::string_view s, std::size_t pos);

// Decodes the character at `pos` and steps `pos` past it; U+FFFD for a
// malformed byte, which is stepped over alone.
char32_t next(std::string_view s, std::size_t& pos);

// Whether the whole text is well-formed UTF-8.
bool is_valid(std::string_view s);

// Appends the encoding of `cp` (a value above U+10FFFF or a surrogate is
// written as U+FFFD).
void append(std::string& out, char32_t cp);

// The text with every malformed sequence replaced by one U+FFFD: a lead byte
// and the continuation bytes that belong to it are replaced together.
std::string sanitize(std::string_view s);

// The number of characters, counting every byte that is not a continuation
// byte (for limits on names and labels).
std::size_t length(std::string_view s);

// The characters of the text, each as its own bytes; a malformed byte is a
// character of its own (for rules that count characters, never bytes).
std::vector<std::string_view> chars(std::string_view s);

// The first `n` characters of the text (all of it when it is shorter),
// counted as `chars` counts them.
std::string_view first_chars(std::string_view s, std::size_t n);

}  // namespace tb::utf8
