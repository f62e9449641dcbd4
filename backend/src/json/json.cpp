/*
 * Reads and writes JSON for described records by walking one table per record. The record
 * functions go through the fields and pass each member to read_value_of, read_text_of, write_of or
 * to_value_of, which recurse through optionals, lists and maps down to a leaf's codec. Text goes
 * through a TextReader, where custom records an error without a place and fix later gives it the
 * place reached. Two thread-local flags carry a record's options down to its number and
 * enumeration readers and are put back when that record ends. Tables are built once and kept until
 * the program ends.
 */
#include "json/json.hpp"

#include "base/shown_value.hpp"
#include "base/utf8.hpp"
#include "json/date_time.hpp"
#include "json/describe.hpp"
#include "json/record_catalogue.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstring>
#include <deque>
#include <mutex>

namespace tb::json {

// ---- wording -----------------------------------------------------------------

namespace {
// Shortest round-trip digits, placed the way the writers place them. An
// exponent is written with its sign ("1e+16", "1e-6") in a written document;
// the readers' messages name a number the way they always have ("1e16").
void place_f64(std::string& out, double d, bool signed_exponent) {
    // Both zeros compare equal to 0, so the sign bit is what keeps -0.0 apart from 0.0.
    if (d == 0) {
        out += std::signbit(d) ? "-0.0" : "0.0";
        return;
    }
    // Without a precision, to_chars gives the fewest digits that read back to the same double.
    // Only those digits and the exponent are taken from it; the code below places the point. The
    // value must be finite, because "inf" and "nan" carry no exponent to look for.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    bool neg = false;
    if (!sci.empty() && sci[0] == '-') {
        neg = true;
        sci.remove_prefix(1);
    }
    auto epos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, epos))
        if (c != '.') digits += c;
    int exp10 = 0;
    // from_chars refuses a leading '+', so it is stepped over; a '-' is left for it to read.
    std::from_chars(sci.data() + epos + 1 + (sci[epos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
    int length = static_cast<int>(digits.size());
    // kk is the place of the decimal point counted from the first digit, and k the number of zeros
    // to add after the digits. 1500 has digits "15", kk 4 and k 2, giving "1500.0". 1234.5 has
    // digits "12345", kk 4 and k -1, giving "1234.5". 0.00012 has digits "12" and kk -3, giving
    // "0." then three zeros then "12". 1e16 has kk 17 and 1e-6 has kk -5, so both take the
    // exponent form.
    int kk = exp10 + 1;  // 10^(kk-1) <= |d| < 10^kk
    int k = kk - length;
    if (neg) out += '-';
    if (k >= 0 && kk <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(k), '0');
        // The ".0" keeps a whole real from reading back as an integer.
        out += ".0";
    } else if (kk > 0 && kk <= 16) {
        out.append(digits, 0, static_cast<std::size_t>(kk));
        out += '.';
        out.append(digits, static_cast<std::size_t>(kk), std::string::npos);
    } else if (kk > -5 && kk <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out += digits;
    } else {
        out += digits[0];
        if (length > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += 'e';
        if (signed_exponent && kk - 1 >= 0) out += '+';
        out += std::to_string(kk - 1);
    }
}
}  // namespace

// Callers must pass a finite number; write_value and set_f64 turn the others into null before they
// get here.
void write_f64(std::string& out, double d) { place_f64(out, d, true); }

namespace {
// The escapes the text writer and the debug print share; false for any other byte.
bool append_short_escape(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; return true;
        case '\\': out += "\\\\"; return true;
        case '\n': out += "\\n"; return true;
        case '\r': out += "\\r"; return true;
        case '\t': out += "\\t"; return true;
        // Backspace and form feed are left out because the two callers show them differently:
        // write_string has short escapes for them, while describe_string prints them as
        // hexadecimal code points.
        default: return false;
    }
}
}  // namespace

void write_string(std::string& out, std::string_view s) {
    // A stored text may hold bytes that are no UTF-8 (an old import, say);
    // copied as they are they would make the whole answer unreadable.
    if (!utf8::is_valid(s)) {
        // The second call takes the normal path only because the sanitized text is valid UTF-8;
        // without that the recursion would not end.
        write_string(out, utf8::sanitize(s));
        return;
    }
    static const char* hex = "0123456789abcdef";
    out += '"';
    // start marks the first byte not yet copied, so a plain run goes out in one append when an
    // escape or the end is met. For a"b the run "a" is copied, then the escaped quote, and the
    // last append adds "b". Bytes of 0x80 and above are copied as they are, since the text is
    // valid UTF-8 by now.
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s.data() + start, i - start);
        start = i + 1;
        if (append_short_escape(out, c)) continue;
        switch (c) {
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                // Only bytes below 0x20 come here, so two fixed zeros and two hex digits are
                // enough: 0x1f ends in "001f".
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
        }
    }
    out.append(s.data() + start, s.size() - start);
    out += '"';
}

// Exceptions are off, so text that does not parse gives a discarded value, and that fails
// is_object just as a list or number does. The keys come back in nlohmann's sorted order and not
// as written, and a key repeated in the text is listed once: {"b":1,"a":2} gives "a", "b".
std::optional<std::vector<std::string>> object_keys(std::string_view text) {
    const auto tree = nlohmann::json::parse(text, nullptr, false);
    if (!tree.is_object()) return std::nullopt;
    std::vector<std::string> keys;
    keys.reserve(tree.size());
    for (const auto& [k, _] : tree.items()) keys.push_back(k);
    return keys;
}

// Members come out in the order nlohmann's object holds them, which is sorted by key. This differs
// from write_record, which follows the declared order. What JSON cannot express (NaN, infinities,
// binary data) becomes null, so the output still parses.
void write_value(std::string& out, const nlohmann::json& v) {
    using T = nlohmann::json::value_t;
    switch (v.type()) {
        case T::null:
        case T::discarded: out += "null"; break;
        case T::boolean: out += v.get<bool>() ? "true" : "false"; break;
        case T::number_integer: out += std::to_string(v.get<std::int64_t>()); break;
        // Kept apart from the signed case because a value above INT64_MAX would turn negative if
        // it were read as int64.
        case T::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); break;
        case T::number_float: {
            double d = v.get<double>();
            if (std::isfinite(d)) write_f64(out, d);
            else out += "null";
            break;
        }
        case T::string: write_string(out, v.get_ref<const std::string&>()); break;
        case T::array: {
            out += '[';
            bool first = true;
            for (const auto& e : v) {
                if (!first) out += ',';
                first = false;
                write_value(out, e);
            }
            out += ']';
            break;
        }
        case T::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ',';
                first = false;
                write_string(out, it.key());
                out += ':';
                write_value(out, it.value());
            }
            out += '}';
            break;
        }
        case T::binary: out += "null"; break;
    }
}

std::string describe_float(double d) {
    std::string s = "floating point `";
    // NaN and the infinities are named here because place_f64 works on finite numbers only. The
    // exponent goes without a plus sign in messages: 1e16 is shown as 1e16, not 1e+16.
    if (std::isnan(d)) s += "NaN";
    else if (std::isinf(d)) s += d > 0 ? "inf" : "-inf";
    else place_f64(s, d, false);
    s += '`';
    return s;
}

// Strings are shown with the escapes of a debug print: quote, backslash,
// \n \r \t \0 and other control characters as \u{..}.
std::string describe_string(std::string_view whole) {
    static const char* hex = "0123456789abcdef";
    bool clipped = false;
    // Long text is cut before it is escaped, so the escapes do not count towards the limit. The
    // note after the closing quote is given the size of the whole text.
    std::string_view s = text::shown_start(whole, clipped);
    std::string out = "string \"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (append_short_escape(out, c)) continue;
        switch (c) {
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u{";
                    // A leading zero digit is left out: byte 0x01 is shown with the single digit
                    // 1, and 0x7f with both digits.
                    if (c >> 4) out += hex[c >> 4];
                    out += hex[c & 15];
                    out += '}';
                } else if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xa0) {
                    // C1 control characters (U+0080..U+009F)
                    unsigned char d = static_cast<unsigned char>(s[i + 1]);
                    // After the lead byte 0xc2 the second byte equals the code point itself: c2 85
                    // is U+0085, so its two hex digits are printed as they stand. The extra step
                    // of i skips that byte, which would otherwise be printed again as half a
                    // character.
                    out += "\\u{";
                    out += hex[d >> 4];
                    out += hex[d & 15];
                    out += '}';
                    ++i;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    if (clipped) out += text::clipped_note(whole.size());
    return out;
}

// Scalars are named with their value, while lists and maps are named by type alone, so the message
// stays short however large the input is. Binary and discarded values both fall to the default.
std::string describe_found(const nlohmann::json& v) {
    using T = nlohmann::json::value_t;
    switch (v.type()) {
        case T::null: return "null";
        case T::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
        case T::number_integer: return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
        case T::number_unsigned: return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
        case T::number_float: return describe_float(v.get<double>());
        case T::string: return describe_string(v.get_ref<const std::string&>());
        case T::array: return "sequence";
        case T::object: return "map";
        default: return "byte array";
    }
}

std::string Number::describe() const {
    switch (kind) {
        case U64: return "integer `" + std::to_string(u) + "`";
        case I64: return "integer `" + std::to_string(i) + "`";
        case F64: return describe_float(f);
    }
    return {};
}

namespace {
std::string found_expected(std::string_view what, std::string_view found, std::string_view expected) {
    std::string s(what);
    s += found;
    s += ", expected ";
    s += expected;
    return s;
}
}  // namespace

std::string invalid_type_text(std::string_view found, std::string_view expected) {
    return found_expected("invalid type: ", found, expected);
}
std::string invalid_value_text(std::string_view found, std::string_view expected) {
    return found_expected("invalid value: ", found, expected);
}
std::string invalid_length_text(std::size_t n, std::string_view expected) {
    return "invalid length " + std::to_string(n) + ", expected " + std::string(expected);
}
std::string missing_field_text(std::string_view key) { return "missing field `" + std::string(key) + "`"; }
std::string duplicate_field_text(std::string_view key) { return "duplicate field `" + std::string(key) + "`"; }

namespace {
// Expects at least one name; the callers deal with an empty list themselves. One name gives `a`,
// two give `a` or `b`, and three give: one of `a`, `b`, `c`.
std::string one_of(const std::string_view* names, std::size_t count) {
    std::string s;
    if (count == 1) return "`" + std::string(names[0]) + "`";
    if (count == 2) return "`" + std::string(names[0]) + "` or `" + std::string(names[1]) + "`";
    s = "one of ";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) s += ", ";
        s += '`';
        s += names[i];
        s += '`';
    }
    return s;
}
}  // namespace

std::string unknown_variant_text(std::string_view name, const std::string_view* names, std::size_t count) {
    std::string s = "unknown variant `" + text::shown_value(name) + "`, ";
    if (count == 0) return s + "there are no variants";
    return s + "expected " + one_of(names, count);
}
std::string unknown_field_text(std::string_view name, const std::string_view* names, std::size_t count) {
    std::string s = "unknown field `" + text::shown_value(name) + "`, ";
    if (count == 0) return s + "there are no fields";
    return s + "expected " + one_of(names, count);
}

// ---- the text reader ----------------------------------------------------------

void TextReader::set_error(std::string text, bool placed, std::size_t at) {
    failed_ = true;
    err_ = std::move(text);
    placed_ = placed;
    if (placed) {
        std::string_view before = s_.substr(0, at);
        auto nl = before.rfind('\n');
        std::size_t start = nl == std::string_view::npos ? 0 : nl + 1;
        std::size_t lines = 0;
        for (std::size_t k = 0; k < start; ++k)
            if (s_[k] == '\n') ++lines;
        line_ = 1 + lines;
        col_ = at - start;
    }
}

// For an error in a byte already taken: the column names the last byte read. It returns false,
// like the other error methods, so that a caller can return the call itself.
bool TextReader::error(std::string_view code) {
    set_error(std::string(code), true, i_);
    return false;
}
// For an error in the byte still waiting, hence one further than i_. At the end of the text there
// is no such byte, and the place is held at the text's length.
bool TextReader::peek_error(std::string_view code) {
    set_error(std::string(code), true, std::min(s_.size(), i_ + 1));
    return false;
}
// Records the message without a place. A caller that knows how far the reader has got calls fix to
// add it, so one message can be placed after a value, a key or a whole object.
bool TextReader::custom(std::string text) {
    set_error(std::move(text), false, 0);
    return false;
}
// An error that has a place already keeps it, so the nested calls on the way out can each call fix
// and the innermost one decides.
void TextReader::fix() {
    if (failed_ && !placed_) set_error(err_, true, i_);
}
std::string TextReader::message() const {
    if (!placed_) return err_;
    return err_ + " at line " + std::to_string(line_) + " column " + std::to_string(col_);
}

// Counts the remaining depth down and refuses the level that would reach zero. The count is put
// back on refusal, because a failed enter is not matched by a leave.
bool TextReader::enter() {
    if (--depth_ == 0) {
        ++depth_;
        return peek_error("recursion limit exceeded");
    }
    return true;
}

// The caller has already eaten the first letter and passes the rest, "ull" for null. A wrong byte
// is eaten before it is reported, so the column points at it: "nulx" fails at column 4. What
// follows the word is not looked at here; the next token read refuses it.
bool TextReader::parse_ident(const char* rest) {
    for (const char* p = rest; *p; ++p) {
        if (i_ >= s_.size()) return error("EOF while parsing a value");
        char c = s_[i_++];
        if (c != *p) return error("expected ident");
    }
    return true;
}

namespace {
int hex_val(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Expects the opening quote to be eaten, and eats the closing one. The text is replaced and not
// appended to, and after a failure it may hold the part read so far. Bytes of 0x80 and above are
// copied without a UTF-8 check.
bool TextReader::parse_string_body(std::string& out) {
    out.clear();
    for (;;) {
        // Copies everything up to the next quote, backslash or control byte in one append, so text
        // without escapes is not handled byte by byte.
        std::size_t start = i_;
        while (i_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '"' || c == '\\' || c < 0x20) break;
            ++i_;
        }
        out.append(s_.data() + start, i_ - start);
        if (i_ >= s_.size()) return error("EOF while parsing a string");
        char c = s_[i_++];
        if (c == '"') return true;
        // The run stopped at a quote, a backslash or a byte below 0x20, and the first two are
        // ruled out by now, so a control byte is what remains.
        if (c != '\\') return error("control character (\\u0000-\\u001F) found while parsing a string");
        if (i_ >= s_.size()) return error("EOF while parsing a string");
        char e = s_[i_++];
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                // Takes exactly four hex digits in either case and reports its own error, so
                // callers simply return false.
                auto hex4 = [&](std::uint32_t& v) -> bool {
                    v = 0;
                    for (int k = 0; k < 4; ++k) {
                        if (i_ >= s_.size()) return error("EOF while parsing a string");
                        int h = hex_val(s_[i_++]);
                        if (h < 0) return error("invalid escape");
                        v = v * 16 + static_cast<std::uint32_t>(h);
                    }
                    return true;
                };
                std::uint32_t cp = 0;
                if (!hex4(cp)) return false;
                // The second half of a surrogate pair cannot start a character. It is refused
                // here, since UTF-8 has no form for half a pair.
                if (cp >= 0xDC00 && cp <= 0xDFFF) return error("lone leading surrogate in hex escape");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    // The first half of a pair must be followed at once by another u escape. End
                    // of text is reported as such only when no byte is left; a lone backslash at
                    // the end counts as a broken escape.
                    if (i_ + 1 >= s_.size() || s_[i_] != '\\' || s_[i_ + 1] != 'u') {
                        if (i_ >= s_.size()) return error("EOF while parsing a string");
                        return error("unexpected end of hex escape");
                    }
                    i_ += 2;
                    std::uint32_t lo = 0;
                    if (!hex4(lo)) return false;
                    if (lo < 0xDC00 || lo > 0xDFFF) return error("lone leading surrogate in hex escape");
                    // Each half carries ten bits of the code point less 0x10000. For d83d followed
                    // by de00: 0x3d shifted left by ten is 0xf400, plus 0x200, plus 0x10000 gives
                    // 0x1f600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                }
                utf8::append(out, static_cast<char32_t>(cp));
                break;
            }
            default: return error("invalid escape");
        }
    }
}

// Leaves one of three kinds: U64 for whole numbers from 0 up, I64 for negative ones, and F64 for
// anything with a fraction or exponent, for whole numbers that do not fit, and for -0. Later code
// relies on I64 meaning a negative number.
bool TextReader::parse_number(Number& n) {
    std::size_t start = i_;
    bool neg = false;
    if (peek() == '-') {
        neg = true;
        eat();
    }
    if (i_ >= s_.size()) return error("EOF while parsing a value");
    char c = s_[i_++];
    std::uint64_t sig = 0;
    bool overflow = false;
    if (c == '0') {
        int p = peek();
        // JSON allows no leading zeros, so 01 is refused, while 0, 0.5 and 0e1 go on.
        if (p >= '0' && p <= '9') return peek_error("invalid number");
    } else if (c >= '1' && c <= '9') {
        sig = static_cast<std::uint64_t>(c - '0');
        for (int p = peek(); p >= '0' && p <= '9'; p = peek()) {
            auto digit = static_cast<std::uint64_t>(p - '0');
            // Asks whether sig * 10 + digit would pass UINT64_MAX without computing it. With sig
            // at 1844674407370955161, a digit of 5 still fits and gives UINT64_MAX, while a digit
            // of 6 sets overflow. The remaining digits are then eaten but no longer added up.
            if (!overflow && (sig > (UINT64_MAX - digit) / 10)) overflow = true;
            if (!overflow) sig = sig * 10 + digit;
            eat();
        }
    } else {
        return error("invalid number");
    }
    // A whole number too large for 64 bits is converted again as a real from its text, further
    // down.
    bool is_float = overflow;
    bool neg_exp = false;
    if (peek() == '.') {
        eat();
        bool any = false;
        for (int p = peek(); p >= '0' && p <= '9'; p = peek()) {
            eat();
            any = true;
        }
        // A point needs at least one digit after it, so "1." and "1.e5" are refused.
        if (!any) return peek() < 0 ? peek_error("EOF while parsing a value") : peek_error("invalid number");
        is_float = true;
    }
    if (peek() == 'e' || peek() == 'E') {
        eat();
        if (peek() == '+' || peek() == '-') {
            neg_exp = peek() == '-';
            eat();
        }
        if (i_ >= s_.size()) return error("EOF while parsing a value");
        char d = s_[i_++];
        if (d < '0' || d > '9') return error("invalid number");
        for (int p = peek(); p >= '0' && p <= '9'; p = peek()) eat();
        is_float = true;
    }
    if (!is_float) {
        if (!neg) {
            n.kind = Number::U64;
            n.u = sig;
        } else if (sig == 0) {
            // An integer has no negative zero, so -0 is kept as a real with its sign.
            // read_integer_text turns it back into the integer 0.
            n.kind = Number::F64;
            n.f = -0.0;
        } else if (sig > static_cast<std::uint64_t>(INT64_MAX) + 1) {
            // The magnitude fits in 64 bits unsigned but lies below INT64_MIN once negated, so
            // only a real can hold it.
            n.kind = Number::F64;
            n.f = -static_cast<double>(sig);
        } else {
            n.kind = Number::I64;
            // INT64_MIN is set apart because its magnitude, 9223372036854775808, is one more than
            // int64 can hold and cannot be cast first and negated afterwards.
            n.i = sig == static_cast<std::uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<std::int64_t>(sig);
        }
        return true;
    }
    double d = 0;
    auto res = std::from_chars(s_.data() + start, s_.data() + i_, d);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small becomes zero; too large is refused.
        if (neg_exp) d = neg ? -0.0 : 0.0;
        else return error("number out of range");
    } else if (res.ec != std::errc() || std::isinf(d)) {
        return error("number out of range");
    }
    n.kind = Number::F64;
    n.f = d;
    return true;
}

// Names the value that stands where another type was expected. A scalar has to be read to be
// named, so if it is itself malformed, that syntax error is reported instead. Lists and maps are
// named from their bracket and are not read. Whitespace must have been skipped already, and the
// result is false in each case.
bool TextReader::invalid_type(std::string_view expected) {
    int c = peek();
    switch (c) {
        case 'n':
            eat();
            if (!parse_ident("ull")) return false;
            return custom(invalid_type_text("null", expected));
        case 't':
            eat();
            if (!parse_ident("rue")) return false;
            return custom(invalid_type_text("boolean `true`", expected));
        case 'f':
            eat();
            if (!parse_ident("alse")) return false;
            return custom(invalid_type_text("boolean `false`", expected));
        case '"': {
            eat();
            std::string s;
            if (!parse_string_body(s)) return false;
            return custom(invalid_type_text(describe_string(s), expected));
        }
        case '[': return custom(invalid_type_text("sequence", expected));
        case '{': return custom(invalid_type_text("map", expected));
        default:
            if (c == '-' || (c >= '0' && c <= '9')) {
                Number n;
                if (!parse_number(n)) return false;
                return custom(invalid_type_text(n.describe(), expected));
            }
            return peek_error("expected value");
    }
}

// Gives 1 when an element follows, 0 at the closing bracket and -1 after an error. The bracket is
// left unread for end_seq. The comma is eaten here, between elements, so the element's reader
// starts at its value. In "[,1]" the first call answers 1, and the element's reader then refuses
// the comma.
int TextReader::has_next_element(bool& first) {
    int c = skip_ws();
    if (c < 0) return peek_error("EOF while parsing a list"), -1;
    if (c == ']') return 0;
    if (first) {
        first = false;
        return 1;
    }
    if (c == ',') {
        eat();
        c = skip_ws();
        if (c == ']') return peek_error("trailing comma"), -1;
        if (c < 0) return peek_error("EOF while parsing a value"), -1;
        return 1;
    }
    return peek_error("expected `,` or `]`"), -1;
}

// Gives 1 with the key read and the colon still waiting, 0 at the closing brace, which is left for
// end_map, and -1 after an error. A comma is taken only after the first member, so in {,"a":1} it
// falls through and is refused as a key that is not a string.
int TextReader::next_key(bool& first, std::string& key) {
    int c = skip_ws();
    if (c == '}') return 0;
    if (c == ',' && !first) {
        eat();
        c = skip_ws();
    } else if (c < 0) {
        return peek_error("EOF while parsing an object"), -1;
    } else if (first) {
        first = false;
    } else {
        return peek_error("expected `,` or `}`"), -1;
    }
    if (c == '"') {
        eat();
        return parse_string_body(key) ? 1 : -1;
    }
    // Only reached after a comma, since a brace without one has already returned 0.
    if (c == '}') return peek_error("trailing comma"), -1;
    if (c < 0) return peek_error("EOF while parsing a value"), -1;
    return peek_error("key must be a string"), -1;
}

bool TextReader::object_colon() {
    int c = skip_ws();
    if (c == ':') {
        eat();
        return true;
    }
    if (c < 0) return peek_error("EOF while parsing an object");
    return peek_error("expected `:`");
}

// Called after failed elements too, with report off: the first error then stands, but a closing
// bracket that is next is still eaten. That moves the place a later fix gives to an error that has
// none yet.
bool TextReader::end_seq(bool report) {
    int c = skip_ws();
    if (c == ']') {
        eat();
        return true;
    }
    std::string_view code;
    bool use_peek = true;
    if (c == ',') {
        eat();
        // A comma with more behind it means the array holds more than its reader asked for, as
        // when a record's array has too many values.
        code = skip_ws() == ']' ? "trailing comma" : "trailing characters";
    } else if (c < 0) {
        code = "EOF while parsing a list";
    } else {
        code = "trailing characters";
    }
    if (report && use_peek) peek_error(code);
    return false;
}

// With report off it may eat the closing brace but leaves the recorded error alone. Unlike
// end_seq, it does not eat a comma, so the trailing comma is reported at the comma itself.
bool TextReader::end_map(bool report) {
    int c = skip_ws();
    if (c == '}') {
        eat();
        return true;
    }
    if (!report) return false;
    if (c == ',') return peek_error("trailing comma");
    if (c < 0) return peek_error("EOF while parsing an object");
    return peek_error("trailing characters");
}

namespace {
// A skipped number is checked for its syntax only and never converted, so a
// value such as 1e400 under a key the record does not know reads fine.
bool skip_number(TextReader& r) {
    auto digit = [&] { return r.peek() >= '0' && r.peek() <= '9'; };
    if (r.peek() == '-') r.eat();
    int c = r.peek();
    if (c < 0) return r.error("EOF while parsing a value");
    // The byte is eaten before it is judged, so a wrong one is reported at its own column, as in
    // parse_number.
    r.eat();
    if (c == '0') {
        if (digit()) return r.peek_error("invalid number");
    } else if (c >= '1' && c <= '9') {
        while (digit()) r.eat();
    } else {
        return r.error("invalid number");
    }
    if (r.peek() == '.') {
        r.eat();
        if (!digit()) return r.peek() < 0 ? r.peek_error("EOF while parsing a value") : r.peek_error("invalid number");
        while (digit()) r.eat();
    }
    if (r.peek() == 'e' || r.peek() == 'E') {
        r.eat();
        if (r.peek() == '+' || r.peek() == '-') r.eat();
        c = r.peek();
        if (c < 0) return r.error("EOF while parsing a value");
        r.eat();
        if (c < '0' || c > '9') return r.error("invalid number");
        while (digit()) r.eat();
    }
    return true;
}
}  // namespace

// Reads past a value the record has no use for. Nested lists and objects are followed to their end
// and their syntax is checked, so a broken document is refused even when the break lies under an
// unknown key.
bool TextReader::ignore_value() {
    nlohmann::json sink;
    (void)sink;
    int c = skip_ws();
    if (c < 0) return peek_error("EOF while parsing a value");
    switch (c) {
        case 'n': eat(); return parse_ident("ull");
        case 't': eat(); return parse_ident("rue");
        case 'f': eat(); return parse_ident("alse");
        case '"': {
            eat();
            std::string s;
            return parse_string_body(s);
        }
        case '[': return read_elements([&] { return ignore_value(); });
        case '{': return read_members([&](const std::string&) { return object_colon() && ignore_value(); });
        default:
            if (c == '-' || (c >= '0' && c <= '9')) return skip_number(*this);
            return peek_error("expected value");
    }
}

// Builds a tree from the text while keeping this reader's own error texts and places. After a
// failure the output may hold part of the value.
bool TextReader::read_any(nlohmann::json& out) {
    int c = skip_ws();
    if (c < 0) return peek_error("EOF while parsing a value");
    switch (c) {
        case 'n': eat(); out = nullptr; return parse_ident("ull");
        case 't': eat(); out = true; return parse_ident("rue");
        case 'f': eat(); out = false; return parse_ident("alse");
        case '"': {
            eat();
            std::string s;
            if (!parse_string_body(s)) return false;
            out = std::move(s);
            return true;
        }
        case '[': {
            out = nlohmann::json::array();
            bool ok = read_elements([&] {
                nlohmann::json e;
                if (!read_any(e)) return false;
                out.push_back(std::move(e));
                return true;
            });
            if (!ok) fix();
            return ok;
        }
        case '{': {
            out = nlohmann::json::object();
            bool ok = read_members([&](const std::string& key) {
                nlohmann::json e;
                if (!object_colon() || !read_any(e)) return false;
                // A key that comes twice keeps its last value.
                out[key] = std::move(e);
                return true;
            });
            if (!ok) fix();
            return ok;
        }
        default:
            if (c == '-' || (c >= '0' && c <= '9')) {
                Number n;
                if (!parse_number(n)) return false;
                // Each kind is stored as the matching nlohmann type, so 5 stays unsigned, -5
                // signed and 5.0 a real, and each is written back in the same form.
                if (n.kind == Number::U64) out = n.u;
                else if (n.kind == Number::I64) out = n.i;
                else out = n.f;
                return true;
            }
            return peek_error("expected value");
    }
}

namespace detail {
// Drops underscores and raises an ASCII lower-case letter that follows one: "case_subject" becomes
// "caseSubject" and "line_2" becomes "line2". A leading underscore raises the first letter, so
// "_id" gives "Id".
std::string camel_case_key(std::string_view snake) {
    std::string out;
    bool up = false;
    for (char c : snake) {
        if (c == '_') {
            up = true;
            continue;
        }
        out += up && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        up = false;
    }
    return out;
}

// Runs one reader over a whole text. fix gives a place to an error that is still without one, and
// then message can add the line and column. Only whitespace may follow the value, so "1 2" is
// refused although 1 has been read; the output has been written by then, so a caller must not use
// it when the result is false.
bool run_text(std::string_view text, void* out, bool (*fn)(TextReader&, void*), std::string& err) {
    TextReader r(text);
    if (!fn(r, out)) {
        r.fix();
        err = r.message();
        return false;
    }
    if (r.skip_ws() >= 0) {
        r.peek_error("trailing characters");
        err = r.message();
        return false;
    }
    return true;
}
}  // namespace detail

// ---- scalars ----------------------------------------------------------------------

bool Codec<std::string>::read_value(const nlohmann::json& v, std::string& out, ValueCtx& c) {
    if (!v.is_string()) return c.fail(invalid_type_text(describe_found(v), "a string"));
    out = v.get_ref<const std::string&>();
    return true;
}
bool Codec<std::string>::read_text(TextReader& r, std::string& out) {
    int c = r.skip_ws();
    if (c < 0) return r.peek_error("EOF while parsing a value");
    if (c == '"') {
        r.eat();
        return r.parse_string_body(out);
    }
    // invalid_type reads the wrong scalar in order to name it, so fix places the error just behind
    // it. A syntax error inside that scalar already has its place and keeps it. The other scalar
    // readers end in the same way.
    r.invalid_type("a string");
    r.fix();
    return false;
}

bool Codec<bool>::read_value(const nlohmann::json& v, bool& out, ValueCtx& c) {
    if (!v.is_boolean()) return c.fail(invalid_type_text(describe_found(v), "a boolean"));
    out = v.get<bool>();
    return true;
}
bool Codec<bool>::read_text(TextReader& r, bool& out) {
    int c = r.skip_ws();
    if (c < 0) return r.peek_error("EOF while parsing a value");
    if (c == 't') {
        r.eat();
        out = true;
        return r.parse_ident("rue");
    }
    if (c == 'f') {
        r.eat();
        out = false;
        return r.parse_ident("alse");
    }
    r.invalid_type("a boolean");
    r.fix();
    return false;
}

bool integer_from_number(const Number& n, std::int64_t lo, std::uint64_t hi, std::string_view name, bool is_signed,
                         std::int64_t& si, std::uint64_t& ui, std::string& err) {
    // lo and hi are the range of the target type. For a type of -128 to 127, 200 arrives as U64
    // and is refused against hi, while -5 arrives as I64 and is checked against lo. Whole numbers
    // from 0 up need no check against lo. A real is refused as a wrong type even when it is whole,
    // such as 5.0.
    switch (n.kind) {
        case Number::F64: err = invalid_type_text(describe_float(n.f), name); return false;
        case Number::U64:
            if (n.u > hi) {
                err = invalid_value_text(n.describe(), name);
                return false;
            }
            ui = n.u;
            // For a signed target hi is at most INT64_MAX, so the cast keeps the value. For an
            // unsigned one the caller is to read ui.
            si = static_cast<std::int64_t>(n.u);
            return true;
        case Number::I64:
            // I64 stands for negative numbers only, so an unsigned target refuses it without
            // looking at the value.
            if (!is_signed || n.i < lo) {
                err = invalid_value_text(n.describe(), name);
                return false;
            }
            si = n.i;
            ui = 0;
            return true;
    }
    return false;
}

namespace {
bool number_of_value(const nlohmann::json& v, Number& n) {
    // The unsigned test has to come first: nlohmann's is_number_integer is true for unsigned
    // numbers as well, and a large one read as int64 would change its value.
    if (v.is_number_unsigned()) {
        n.kind = Number::U64;
        n.u = v.get<std::uint64_t>();
    } else if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        // A value built in memory from a signed integer may be positive. It is turned into U64
        // here, so that I64 keeps its meaning of a negative number.
        if (i >= 0) {
            n.kind = Number::U64;
            n.u = static_cast<std::uint64_t>(i);
        } else {
            n.kind = Number::I64;
            n.i = i;
        }
    } else if (v.is_number_float()) {
        n.kind = Number::F64;
        n.f = v.get<double>();
    } else {
        return false;
    }
    return true;
}
}  // namespace

bool read_integer_value(const nlohmann::json& v, std::int64_t lo, std::uint64_t hi, std::string_view name,
                        bool is_signed, std::int64_t& si, std::uint64_t& ui, ValueCtx& c) {
    Number n;
    if (!number_of_value(v, n)) return c.fail(invalid_type_text(describe_found(v), name));
    return integer_from_number(n, lo, hi, name, is_signed, si, ui, c.err);
}

namespace {
// Whether the record whose members are being read from text takes a number
// past 64 bits written as an integer for a real
// (RecordOptions::wide_integers_are_reals); set like t_enum_names_only below.
thread_local bool t_wide_integers_are_reals = false;

// Sets one of the reading flags for a record's own members and puts back
// its caller's on the way out, so a nested record follows its own options.
class ReadingFlagScope {
public:
    // saved_ takes the caller's value before the body overwrites it. Restoring in the destructor
    // covers the early returns of the record readers, and copying is barred because a second
    // destructor would restore at the wrong time.
    ReadingFlagScope(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~ReadingFlagScope() { flag_ = saved_; }
    ReadingFlagScope(const ReadingFlagScope&) = delete;
    ReadingFlagScope& operator=(const ReadingFlagScope&) = delete;

private:
    bool& flag_;
    bool saved_;
};
}  // namespace

bool read_integer_text(TextReader& r, std::int64_t lo, std::uint64_t hi, std::string_view name, bool is_signed,
                       std::int64_t& si, std::uint64_t& ui) {
    int c = r.skip_ws();
    if (c < 0) return r.peek_error("EOF while parsing a value");
    if (c == '-' || (c >= '0' && c <= '9')) {
        Number n;
        // Kept so that the digits can be quoted as written; after parsing, a number past 64 bits
        // exists only as a rounded real.
        const std::size_t start = r.index();
        if (!r.parse_number(n)) return false;
        // The number reader keeps "-0" and integers past 64 bits as reals, but
        // written without a fraction or an exponent they are integers: -0 is
        // the integer 0, and one too large or too small is out of range, said
        // with its digits as written.
        const std::string_view written = r.text().substr(start, r.index() - start);
        // The text tells a whole number from a real here, not the value. 18446744073709551616 has
        // neither point nor exponent and is refused as an integer out of range, with all its
        // digits. 1e3 has an exponent, stays a real and is refused by type.
        if (n.kind == Number::F64 && written.find_first_of(".eE") == std::string_view::npos) {
            if (n.f == 0) {
                // Turned into U64 so that unsigned targets accept -0 as well.
                n.kind = Number::U64;
                n.u = 0;
            } else if (!t_wide_integers_are_reals) {
                r.custom(invalid_value_text("integer `" + std::string(written) + "`", name));
                r.fix();
                return false;
            }
        }
        std::string err;
        if (!integer_from_number(n, lo, hi, name, is_signed, si, ui, err)) {
            r.custom(std::move(err));
            r.fix();
            return false;
        }
        return true;
    }
    r.invalid_type(name);
    r.fix();
    return false;
}

bool read_real_value(const nlohmann::json& v, double& out, std::string_view name, ValueCtx& c) {
    if (!v.is_number()) return c.fail(invalid_type_text(describe_found(v), name));
    // Integers are accepted too. Beyond 2^53 not each of them has a double of its own, so the
    // nearest one is stored.
    out = v.get<double>();
    // JSON text cannot carry one, but a value built in memory can; stored, it
    // would be written as null and the record would not read back.
    if (!std::isfinite(out)) return c.fail(invalid_value_text(describe_float(out), "a finite number"));
    return true;
}

bool read_real_text(TextReader& r, double& out, std::string_view name) {
    int c = r.skip_ws();
    if (c < 0) return r.peek_error("EOF while parsing a value");
    if (c == '-' || (c >= '0' && c <= '9')) {
        Number n;
        if (!r.parse_number(n)) return false;
        // No check for infinity is needed, unlike for a parsed value: parse_number refuses a text
        // that is too large for a double.
        out = n.kind == Number::U64 ? static_cast<double>(n.u)
              : n.kind == Number::I64 ? static_cast<double>(n.i)
                                      : n.f;
        return true;
    }
    r.invalid_type(name);
    r.fix();
    return false;
}

// ---- enumerations --------------------------------------------------------------

bool enum_from_name(std::string_view name, const EnumMeta& m, std::size_t& idx, std::string& err) {
    // Names are tried before aliases, so a text that is both stands for the name. On failure idx
    // is left as it was and err lists what would have been accepted.
    for (std::size_t k = 0; k < m.count; ++k) {
        if (m.names[k] == name) {
            idx = k;
            return true;
        }
    }
    for (std::size_t a = 0; a < m.alias_count; ++a) {
        if (m.aliases[a].name == name) {
            idx = m.aliases[a].index;
            return true;
        }
    }
    if (m.alias_count == 0) {
        err = unknown_variant_text(name, m.names, m.count);
        return false;
    }
    // The list names every text that reads, each alias after its variant.
    std::vector<std::string_view> listed;
    // With the names "a" and "b" and the alias "c" for index 0, the text lists `a`, `c`, `b`.
    for (std::size_t k = 0; k < m.count; ++k) {
        listed.push_back(m.names[k]);
        for (std::size_t a = 0; a < m.alias_count; ++a)
            if (m.aliases[a].index == k) listed.push_back(m.aliases[a].name);
    }
    err = unknown_variant_text(name, listed.data(), listed.size());
    return false;
}

namespace {
// Whether the record whose members are being read takes its enumerations by
// their names alone (RecordOptions::enum_names_only). Each record read sets
// it for its own members and puts back its caller's, so a nested record
// follows its own options; reading runs on one thread from start to end.
thread_local bool t_enum_names_only = false;
}  // namespace

// Accepts "name" or {"name": null}. The object form needs exactly one key, and its value must be
// null because the variants carry no data. The flag for names alone is tested after the string
// form and before the object form, so it closes off only the latter.
bool read_enum_value(const nlohmann::json& v, const EnumMeta& m, std::size_t& idx, ValueCtx& ctx) {
    if (v.is_string()) return enum_from_name(v.get_ref<const std::string&>(), m, idx, ctx.err);
    if (t_enum_names_only) return ctx.fail(invalid_type_text(describe_found(v), "a string"));
    if (v.is_object()) {
        if (v.size() != 1) return ctx.fail(invalid_value_text("map", "map with a single key"));
        auto it = v.begin();
        if (!enum_from_name(it.key(), m, idx, ctx.err)) return false;
        const auto& inner = it.value();
        if (inner.is_null()) return true;
        // Inside a flattened record, where finish_object sets the flag, an empty object also
        // stands for no data.
        if (ctx.flatten && inner.is_object() && inner.empty()) return true;
        return ctx.fail(invalid_type_text(describe_found(inner), "unit"));
    }
    return ctx.fail(invalid_type_text(describe_found(v), "string or map"));
}

namespace {
// A variant's name in quotes (the opening one already eaten), found among the
// enumeration's names.
bool read_variant_name(TextReader& r, const EnumMeta& m, std::size_t& idx) {
    // The name is read to its closing quote before it is looked up, so the error for an unknown
    // one is placed just after that quote.
    std::string name, err;
    if (!r.parse_string_body(name)) return false;
    if (enum_from_name(name, m, idx, err)) return true;
    r.custom(std::move(err));
    r.fix();
    return false;
}
}  // namespace

// The text form of read_enum_value, with the same two shapes. The difference shows in the
// refusals: a number or list here is a syntax error, "expected value", and not an invalid type.
bool read_enum_text(TextReader& r, const EnumMeta& m, std::size_t& idx) {
    int c = r.skip_ws();
    if (c < 0) return r.peek_error("EOF while parsing a value");
    if (c == '"') {
        r.eat();
        return read_variant_name(r, m, idx);
    }
    if (t_enum_names_only) {
        r.invalid_type("a string");
        r.fix();
        return false;
    }
    if (c != '{') return r.peek_error("expected value");
    if (!r.enter()) return false;
    r.eat();
    c = r.skip_ws();
    if (c < 0) return r.peek_error("EOF while parsing an object");
    if (c == '}') return r.peek_error("expected value");
    if (c != '"') return r.peek_error("key must be a string");
    r.eat();
    if (!read_variant_name(r, m, idx)) return false;
    if (!r.object_colon()) return false;
    c = r.skip_ws();
    if (c < 0) return r.peek_error("EOF while parsing a value");
    if (c == 'n') {
        r.eat();
        if (!r.parse_ident("ull")) return false;
    } else {
        r.invalid_type("unit");
        r.fix();
        return false;
    }
    // Given back before the closing brace is looked at, to match the enter above.
    r.leave();
    c = r.skip_ws();
    if (c == '}') {
        r.eat();
        return true;
    }
    if (c < 0) return r.error("EOF while parsing an object");
    return r.error("expected value");
}

}  // namespace tb::json

// ---- the type walkers ------------------------------------------------------------
//
// Every optional, list and map member of every record is read and written
// here, from its type's table; leaves call their codec through the table.

namespace tb::json::detail {

void set_null(nlohmann::json& out) { out = nullptr; }
void set_bool(nlohmann::json& out, bool v) { out = v; }
void set_i64(nlohmann::json& out, std::int64_t v) { out = v; }
void set_u64(nlohmann::json& out, std::uint64_t v) { out = v; }
// NaN and the infinities have no JSON form and become null, as write_value has it.
void set_f64(nlohmann::json& out, double v) {
    if (std::isfinite(v)) out = v;
    else out = nullptr;
}
void set_string(nlohmann::json& out, std::string_view v) { out = std::string(v); }

// Follows the type's table down: an optional, list or map asks fresh for the place of its next
// element and reads into it with the element's table, until a leaf calls its codec. The first
// failure stops the walk, and elements read before it stay in the output.
bool read_value_of(const TypeOps& t, const nlohmann::json& v, void* out, ValueCtx& c) {
    switch (t.kind) {
        case TypeOps::Kind::Leaf: return t.read_value(v, out, c);
        case TypeOps::Kind::Optional:
            if (v.is_null()) {
                // null empties the outermost optional; the element's reader does not see it.
                t.reset(out);
                return true;
            }
            return read_value_of(*t.elem, v, t.fresh(out, nullptr), c);
        case TypeOps::Kind::Vector:
            if (!v.is_array()) return c.fail(invalid_type_text(describe_found(v), "a sequence"));
            // The number of elements is known here and is passed along. The text reader passes 0,
            // since it learns the length only at the closing bracket.
            t.clear(out, v.size());
            for (const auto& e : v)
                if (!read_value_of(*t.elem, e, t.fresh(out, nullptr), c)) return false;
            return true;
        case TypeOps::Kind::Map:
            if (!v.is_object()) return c.fail(invalid_type_text(describe_found(v), "a map"));
            t.clear(out, 0);
            for (auto it = v.begin(); it != v.end(); ++it)
                if (!read_value_of(*t.elem, it.value(), t.fresh(out, &it.key()), c)) return false;
            return true;
    }
    return false;
}

// The opening bracket of a list or map, else the reader's error for what
// stands there.
bool open_bracket(TextReader& r, char open, std::string_view expected) {
    // The bracket is looked at but not eaten; read_elements and read_members take it themselves.
    int c = r.skip_ws();
    if (c < 0) return r.peek_error("EOF while parsing a value");
    if (c == open) return true;
    r.invalid_type(expected);
    r.fix();
    return false;
}

// The same walk as read_value_of, taken straight from the text without building a tree first.
bool read_text_of(const TypeOps& t, TextReader& r, void* out) {
    switch (t.kind) {
        case TypeOps::Kind::Leaf: return t.read_text(r, out);
        case TypeOps::Kind::Optional:
            // No other JSON value starts with n, so one byte decides. At the end of the text the
            // element's reader is called and reports the missing value.
            if (r.skip_ws() == 'n') {
                r.eat();
                if (!r.parse_ident("ull")) return false;
                t.reset(out);
                return true;
            }
            return read_text_of(*t.elem, r, t.fresh(out, nullptr));
        case TypeOps::Kind::Vector: {
            if (!open_bracket(r, '[', "a sequence")) return false;
            t.clear(out, 0);
            bool ok = r.read_elements([&] { return read_text_of(*t.elem, r, t.fresh(out, nullptr)); });
            // Gives a place to an error raised without one inside an element; errors placed deeper
            // down keep theirs.
            if (!ok) r.fix();
            return ok;
        }
        case TypeOps::Kind::Map: {
            if (!open_bracket(r, '{', "a map")) return false;
            t.clear(out, 0);
            bool ok = r.read_members(
                [&](const std::string& key) { return r.object_colon() && read_text_of(*t.elem, r, t.fresh(out, &key)); });
            if (!ok) r.fix();
            return ok;
        }
    }
    return false;
}

namespace {
// Carries the output and the comma state through the table's each function, which takes a plain
// function pointer and an untyped pointer and so cannot take a capturing lambda.
struct MapWriter {
    const TypeOps* elem;
    std::string* out;
    bool first = true;
    static void member(void* self, const std::string& key, const void* v) {
        auto& w = *static_cast<MapWriter*>(self);
        if (!w.first) *w.out += ',';
        w.first = false;
        write_string(*w.out, key);
        *w.out += ':';
        write_of(*w.elem, *w.out, v);
    }
};
// The counterpart of MapWriter for trees. Indexing by the key makes the entry, which is then
// filled in place, so nothing is copied afterwards.
struct MapValue {
    const TypeOps* elem;
    nlohmann::json* out;
    static void member(void* self, const std::string& key, const void* v) {
        auto& w = *static_cast<MapValue*>(self);
        to_value_of(*w.elem, (*w.out)[key], v);
    }
};
}  // namespace

void write_of(const TypeOps& t, std::string& out, const void* v) {
    // A leaf, or a common shape with a writer of its own (below).
    if (t.write) {
        // Tested before the kind, so an optional text or a list of texts with its own writer skips
        // the general walk below. Such a writer must give the same text as that walk.
        t.write(out, v);
        return;
    }
    switch (t.kind) {
        case TypeOps::Kind::Leaf: return;
        case TypeOps::Kind::Optional:
            // An optional has size 0 or 1, and its value stands at index 0.
            if (t.size(v)) write_of(*t.elem, out, t.at(v, 0));
            else out += "null";
            return;
        case TypeOps::Kind::Vector: {
            out += '[';
            const std::size_t n = t.size(v);
            for (std::size_t i = 0; i < n; ++i) {
                if (i) out += ',';
                write_of(*t.elem, out, t.at(v, i));
            }
            out += ']';
            return;
        }
        case TypeOps::Kind::Map: {
            out += '{';
            MapWriter w{t.elem, &out};
            t.each(v, &w, &MapWriter::member);
            out += '}';
            return;
        }
    }
}

// Goes by kind alone and ignores any special writer, so such a writer changes only the text
// output.
void to_value_of(const TypeOps& t, nlohmann::json& out, const void* v) {
    switch (t.kind) {
        case TypeOps::Kind::Leaf: t.to_value(out, v); return;
        case TypeOps::Kind::Optional:
            if (t.size(v)) to_value_of(*t.elem, out, t.at(v, 0));
            else out = nullptr;
            return;
        case TypeOps::Kind::Vector: {
            out = nlohmann::json::array();
            const std::size_t n = t.size(v);
            for (std::size_t i = 0; i < n; ++i) {
                nlohmann::json x;
                to_value_of(*t.elem, x, t.at(v, i));
                out.push_back(std::move(x));
            }
            return;
        }
        case TypeOps::Kind::Map: {
            out = nlohmann::json::object();
            MapValue w{t.elem, &out};
            t.each(v, &w, &MapValue::member);
            return;
        }
    }
}

// Goes by way of a tree because nlohmann keeps object keys sorted: a record declared with b before
// a comes out as {"a":...,"b":...}. write_of would keep the declared order.
std::string to_text_sorted_of(const TypeOps& t, const void* v) {
    nlohmann::json tree;
    to_value_of(t, tree, v);
    std::string out;
    write_value(out, tree);
    return out;
}

// A leaf without an is_none function does not count as none. For the other kinds an empty
// optional, list or map does, so skip_if_none also leaves out an empty list.
bool is_none_of(const TypeOps& t, const void* v) {
    if (t.kind == TypeOps::Kind::Leaf) return t.is_none && t.is_none(v);
    return t.size(v) == 0;
}

// ---- records -------------------------------------------------------------------------

struct FieldEntry {
    std::string key;     // as written (renamed, camel-cased)
    std::string quoted;  // "\"key\":"
    std::size_t offset;
    const TypeOps* ops;
    unsigned flags;
    // field_spec cast this from the member's own function type, so it must not be called as it
    // stands. It is only handed to the assign_default beside it, which was made for the same type.
    void (*make_default)();
    void (*assign_default)(void*, void (*)());
};

struct RecordTable {
    // In declared order, which is also the order of writing and of the places in the array form.
    // The indexes in lookup point into this list.
    std::vector<FieldEntry> fields;
    std::vector<std::pair<std::string, std::size_t>> lookup;  // keys and aliases, flattened fields left out
    std::vector<std::string_view> key_views;                   // for the unknown-field text
    std::string expecting;                                     // "struct Name"
    std::string expecting_len;                                 // "struct Name with N elements"
    bool has_flatten = false;
    bool object_only = false;
    bool deny_unknown = false;
    bool length_counts_given = false;  // a short array's error counts its values
    bool enum_names_only = false;      // its enumeration members from a JSON string alone
    bool wide_integers_are_reals = false;  // from text, integers past 64 bits are reals
    bool names_bad_times = false;          // a date-time that does not read is refused by key and value

    // Gives the index of the field, not of the lookup entry, so a key and its aliases lead to the
    // same field and count as duplicates of each other. The scan is linear and the first match
    // wins; -1 stands for an unknown key.
    int find(std::string_view k) const {
        for (const auto& [name, idx] : lookup)
            if (name.size() == k.size() && std::memcmp(name.data(), k.data(), k.size()) == 0)
                return static_cast<int>(idx);
        return -1;
    }
};

namespace {
// A field the back end stamps itself: `created_at` or `updated_at`, a
// required date and time (json.cpp's own flag, beside the descriptor's).
constexpr unsigned kStamp = 1u << 8;
// Tests the descriptor's key before any camel-casing, so a record that writes createdAt counts
// too. An optional date has another ops table and does not count, nor does a field with a default.
bool is_stamp(const FieldSpec& s) {
    return (s.key == "created_at" || s.key == "updated_at") && s.ops == &OpsOf<UtcDateTime>::ops &&
           !(s.flags & dsl::kDefault);
}
}  // namespace

const RecordTable& build_table(std::string_view name, RecordOptions options, const FieldSpec* specs,
                               std::size_t count) {
    // Kept until the program ends; a deque never moves what it holds.
    static std::mutex mu;
    static std::deque<RecordTable> tables;
    RecordTable t;
    t.fields.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const FieldSpec& s = specs[i];
        // Camel-casing covers renamed keys as well, while aliases go into the lookup below exactly
        // as given.
        FieldEntry f{options.camel_case_ ? camel_case_key(s.key) : std::string(s.key), {}, s.offset, s.ops,
                     s.flags | (is_stamp(s) ? kStamp : 0u), s.make_default, s.assign_default};
        // The quoted and escaped key with its colon is made once here, so write_record only has to
        // append it.
        write_string(f.quoted, f.key);
        f.quoted += ':';
        t.fields.push_back(std::move(f));
    }
    for (std::size_t i = 0; i < count; ++i) {
        const FieldEntry& f = t.fields[i];
        if (f.flags & dsl::kFlatten) {
            // A flattened member has no key of its own in the record's object, so it gets no
            // lookup entry and its key reads as unknown.
            t.has_flatten = true;
            continue;
        }
        t.lookup.emplace_back(f.key, i);
        for (std::size_t a = 0; a < specs[i].n_alias; ++a) t.lookup.emplace_back(std::string(specs[i].aliases[a]), i);
    }
    // A flattened member is filled from leftover keys, which an array does not have, so such a
    // record reads from objects only.
    t.object_only = options.object_only_ || t.has_flatten;
    t.deny_unknown = options.deny_unknown_;
    t.length_counts_given = options.length_counts_given_;
    t.enum_names_only = options.enum_names_only_;
    t.wide_integers_are_reals = options.wide_integers_are_reals_;
    t.names_bad_times = options.names_bad_times_;
    t.expecting = "struct " + std::string(name);
    // With four fields and no named length the text ends "with 4 elements"; with named_length(3)
    // it says 3, although four values are still accepted.
    t.expecting_len =
        t.expecting + " with " + std::to_string(options.named_length_ ? options.named_length_ : count) + " elements";
    // The table is filled without the lock, and only adding it to the shared list is guarded.
    // Different records may be used for the first time on several threads at once.
    std::lock_guard lock(mu);
    RecordTable& kept = tables.emplace_back(std::move(t));
    // The key views point into the kept table's own strings.
    for (const FieldEntry& f : kept.fields)
        if (!(f.flags & dsl::kFlatten)) kept.key_views.push_back(f.key);
    return kept;
}

}  // namespace tb::json::detail

// The keys of a described record, read back from its table (the front end's
// types are written from them).
std::vector<tb::json::catalogue::Field> tb::json::catalogue::fields(const RecordMeta& record) {
    // A record without a table gives an empty list. Flattened members are listed too, under their
    // own key and marked, so a caller can tell that the key does not appear in the JSON. The first
    // call for a record builds its table.
    std::vector<Field> out;
    if (!record.table) return out;
    for (const detail::FieldEntry& f : record.table().fields) {
        out.push_back(Field{f.key, (f.flags & dsl::kSkipIfNone) != 0, (f.flags & dsl::kFlatten) != 0, f.ops});
    }
    return out;
}

namespace tb::json::detail {

namespace {

void* member_at(void* record, const FieldEntry& f) { return static_cast<char*>(record) + f.offset; }
const void* member_at(const void* record, const FieldEntry& f) { return static_cast<const char*>(record) + f.offset; }

// Only for a field that has a default; without one both function pointers are null.
void set_default(const FieldEntry& f, void* record) { f.assign_default(member_at(record, f), f.make_default); }

// A few flags per field, on the stack for all but the widest records.
class Seen {
public:
    // Up to 64 fields use the inline array and 65 or more the vector. p_ may point into the object
    // itself, so a Seen must not be copied. heap_ is declared before p_, so it is ready when its
    // data is taken.
    explicit Seen(std::size_t n) : heap_(n > kInline ? n : 0), p_(n > kInline ? heap_.data() : inline_) {}
    bool get(std::size_t i) const { return p_[i] != 0; }
    void set(std::size_t i) { p_[i] = 1; }

private:
    static constexpr std::size_t kInline = 64;
    char inline_[kInline] = {};
    std::vector<char> heap_;
    char* p_;
};

// After the members: defaults, nones and the first missing required field,
// then the flattened records from the members kept aside.
// A field whose default stands only for stored text.
bool takes_default(const FieldEntry& f, bool from_text) {
    // A plain default holds for both sources. A stored default holds when from_text is true, and a
    // parsed value without the key goes on to be treated as if the field had none.
    return (f.flags & dsl::kDefault) && (from_text || !(f.flags & dsl::kStoredDefault));
}

bool finish_object(const RecordTable& t, void* out, const Seen& seen, const nlohmann::json& kept, std::string& err,
                   bool from_text, bool arguments = false) {
    // Runs once the members have been read. The first loop settles the fields that did not come,
    // in declared order, so the missing field named is the first one declared. Flattened members
    // wait for the second loop, which reads them from the keys this record did not know.
    const std::size_t n = t.fields.size();
    for (std::size_t i = 0; i < n; ++i) {
        const FieldEntry& f = t.fields[i];
        if ((f.flags & dsl::kFlatten) || seen.get(i)) continue;
        // Asked before the optional case, so an optional field with a default takes that default
        // and not none.
        if (takes_default(f, from_text)) {
            set_default(f, out);
        } else if (f.ops->kind == TypeOps::Kind::Optional) {
            // Emptied explicitly, because the caller's record may already hold a value there.
            f.ops->reset(member_at(out, f));
        } else {
            err = missing_field_text(f.key);
            return false;
        }
    }
    if (!t.has_flatten) return true;
    static const nlohmann::json empty_object = nlohmann::json::object();
    for (std::size_t i = 0; i < n; ++i) {
        const FieldEntry& f = t.fields[i];
        if (!(f.flags & dsl::kFlatten)) continue;
        ValueCtx sub;
        // Tells the readers below that they work inside a flattened record, where read_enum_value
        // accepts an empty object as no data.
        sub.flatten = true;
        sub.arguments = arguments;
        // kept stays null when no unknown key came. An empty object stands in, so the flattened
        // record can still take its defaults or name its own missing field, and not be refused for
        // finding null. With several flattened members, each is read from the whole of kept.
        if (!read_value_of(*f.ops, kept.is_object() ? kept : empty_object, member_at(out, f), sub)) {
            err = std::move(sub.err);
            return false;
        }
    }
    return true;
}

bool is_blank_date_time(const FieldEntry& f, const nlohmann::json& v) {
    if (!v.is_string() || !v.get_ref<const std::string&>().empty()) return false;
    const TypeOps* leaf = f.ops->kind == TypeOps::Kind::Optional ? f.ops->elem : f.ops;
    // A type has one ops table, so comparing addresses tells the C++ type. An optional date is
    // recognised by its element, looked up on the line before.
    return leaf == &OpsOf<UtcDateTime>::ops;
}

// The refusal of a date-time text that did not read, naming the member and
// the text, for a record that asks for it; any other failure is left as it is.
bool named_time_failure(const RecordTable& t, const FieldEntry& f, const nlohmann::json& v, ValueCtx& c) {
    if (!t.names_bad_times || !v.is_string()) return false;
    const TypeOps* leaf = f.ops->kind == TypeOps::Kind::Optional ? f.ops->elem : f.ops;
    if (leaf != &OpsOf<UtcDateTime>::ops) return false;
    // The date reader's own words are already in c.err and become the end of the new text.
    c.err = "`" + f.key + "` \"" + text::shown_value(v.get_ref<const std::string&>()) +
            "\" is not a valid date and time: " + c.err;
    return false;
}

}  // namespace

bool read_record_value(const RecordTable& t, const nlohmann::json& v, void* out, ValueCtx& c) {
    const std::size_t n = t.fields.size();
    // Only the enumeration flag is set here. The one for wide integers is looked at by the text
    // reader alone.
    const ReadingFlagScope names(t_enum_names_only, t.enum_names_only);
    if (v.is_object()) {
        Seen seen(n);
        // Starts as null and becomes an object with the first key stored in it.
        nlohmann::json kept;
        for (auto it = v.begin(); it != v.end(); ++it) {
            int idx = t.find(it.key());
            if (idx < 0) {
                // Tested before anything is kept for flattened members, so a record that combines
                // both options would refuse the flattened keys as unknown.
                if (t.deny_unknown) return c.fail(unknown_field_text(it.key(), t.key_views.data(), t.key_views.size()));
                if (t.has_flatten) kept[it.key()] = it.value();
                continue;
            }
            auto ix = static_cast<std::size_t>(idx);
            // A parsed object holds each key once, so this catches a field given under its key and
            // an alias, or under two aliases. The message names the main key in either case.
            if (seen.get(ix)) return c.fail(duplicate_field_text(t.fields[ix].key));
            const FieldEntry& f = t.fields[ix];
            // A date and time a caller leaves blank is no date: read as
            // absent, so that a field that needs one is named as missing;
            // but a stamp the back end sets needs none from the caller.
            if (is_blank_date_time(f, it.value())) {
                // Left unmarked in seen, the field is treated by finish_object as if its key were
                // absent: it takes its default, becomes none or is named as missing. Only a stamp
                // in a command's arguments goes on, and is set to the current time.
                if (!(c.arguments && (f.flags & kStamp))) continue;
                *static_cast<UtcDateTime*>(member_at(out, f)) = UtcDateTime::from_sys(
                    std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
                seen.set(ix);
                continue;
            }
            if (!read_value_of(*f.ops, it.value(), member_at(out, f), c)) {
                named_time_failure(t, f, it.value(), c);
                return false;
            }
            seen.set(ix);
        }
        return finish_object(t, out, seen, kept, c.err, false, c.arguments);
    }
    if (v.is_array() && !t.object_only) {
        const std::size_t len = v.size();
        // In the array form the values stand in declared order. Fields beyond its end need a
        // default; unlike in the object form, an optional without one is refused and not set to
        // none.
        for (std::size_t i = 0; i < n; ++i) {
            const FieldEntry& f = t.fields[i];
            if (i < len) {
                if (!read_value_of(*f.ops, v[i], member_at(out, f), c)) {
                    named_time_failure(t, f, v[i], c);
                    return false;
                }
            } else if (takes_default(f, false)) {
                set_default(f, out);
            } else {
                // With three fields, one value given and a default on the second only, the loop
                // stops at the third. The message says length 2, the place of that field, or 1
                // when the record counts the values given.
                return c.fail(invalid_length_text(t.length_counts_given ? len : i, t.expecting_len));
            }
        }
        // Reported only after the known fields have been read, so a wrong value among them is
        // named first.
        if (len > n) return c.fail(invalid_length_text(len, "fewer elements in array"));
        return true;
    }
    return c.fail(invalid_type_text(describe_found(v), t.expecting));
}

// Fills the record while the text is being read, with no tree for known members. After a failure
// the record may be partly filled.
bool read_record_text(const RecordTable& t, TextReader& r, void* out) {
    const std::size_t n = t.fields.size();
    const ReadingFlagScope names(t_enum_names_only, t.enum_names_only);
    const ReadingFlagScope wide(t_wide_integers_are_reals, t.wide_integers_are_reals);
    int c = r.skip_ws();
    if (c < 0) return r.peek_error("EOF while parsing a value");
    if (c == '{') {
        Seen seen(n);
        nlohmann::json kept;
        bool ok = r.read_members([&](const std::string& key) {
            int idx = t.find(key);
            if (idx < 0) {
                if (t.deny_unknown) {
                    // Placed like a repeated key: where the closing check stops,
                    // after any whitespace that follows the key.
                    r.custom(unknown_field_text(key, t.key_views.data(), t.key_views.size()));
                    return false;
                }
                if (!r.object_colon()) return false;
                // Without flattened members the value under an unknown key is checked for syntax
                // and dropped. With them it is built as a tree, because finish_object has to offer
                // it to the flattened records once the object has ended.
                if (!t.has_flatten) return r.ignore_value();
                nlohmann::json val;
                if (!r.read_any(val)) return false;
                kept[key] = std::move(val);
                return true;
            }
            auto ix = static_cast<std::size_t>(idx);
            // Tested before the value is read, so the first value stays in place. Here a key that
            // is really written twice is caught too, not only a key beside its alias.
            if (seen.get(ix)) {
                r.custom(duplicate_field_text(t.fields[ix].key));
                return false;
            }
            const FieldEntry& f = t.fields[ix];
            if (!r.object_colon() || !read_text_of(*f.ops, r, member_at(out, f))) return false;
            seen.set(ix);
            return true;
        });
        // The closing `}` is read by then; an error of the whole object is
        // placed just after it.
        if (ok) {
            std::string err;
            // Only when the members were read without error, so a missing field does not hide an
            // earlier failure. Reading from text, it also accepts stored defaults.
            if (!finish_object(t, out, seen, kept, err, true)) {
                r.custom(std::move(err));
                ok = false;
            }
        }
        if (!ok) r.fix();
        return ok;
    }
    if (c == '[' && !t.object_only) {
        if (!r.enter()) return false;
        r.eat();
        bool first = true;
        bool ok = true;
        // n means that the end has not been met, since the loop's index stays below n.
        std::size_t given = n;  // the values the array held, once it has ended
        for (std::size_t i = 0; i < n && ok; ++i) {
            const FieldEntry& f = t.fields[i];
            // Once the end has been met, the text is not asked again, and the remaining fields are
            // treated as missing. With four fields and [1,2], given becomes 2 at the third field,
            // and the third and fourth need defaults.
            int h = given < n ? 0 : r.has_next_element(first);
            if (h < 0) {
                ok = false;
            } else if (h == 0) {
                if (given == n) given = i;
                if (f.flags & dsl::kDefault) set_default(f, out);
                else ok = r.custom(invalid_length_text(t.length_counts_given ? given : i, t.expecting_len));
            } else {
                ok = read_text_of(*f.ops, r, member_at(out, f));
            }
        }
        r.leave();
        // Passing ok means an extra value or a missing bracket is reported only when nothing
        // failed before. With two fields, [1,2,3] is refused here, at what follows the comma.
        if (!r.end_seq(ok)) ok = false;
        if (!ok) r.fix();
        return ok;
    }
    r.invalid_type(t.expecting);
    r.fix();
    return false;
}

void write_record(const RecordTable& t, std::string& out, const void* v) {
    out += '{';
    bool first = true;
    for (const FieldEntry& f : t.fields) {
        const void* val = member_at(v, f);
        if (f.flags & dsl::kFlatten) {
            // The member is written whole to a side text and its outer braces are cut off, so
            // {"a":1} adds "a":1. An empty object is two bytes long and adds nothing, not even a
            // comma. The first and last bytes are removed unseen, so a flattened member has to
            // write an object.
            std::string tmp;
            write_of(*f.ops, tmp, val);
            if (tmp.size() > 2) {
                if (!first) out += ',';
                out.append(tmp, 1, tmp.size() - 2);
                first = false;
            }
            continue;
        }
        // Decided before the comma is written, so a field left out leaves no trace.
        if ((f.flags & dsl::kSkipIfNone) && is_none_of(*f.ops, val)) continue;
        if (!first) out += ',';
        first = false;
        out += f.quoted;
        write_of(*f.ops, out, val);
    }
    out += '}';
}

// The tree form of write_record, with the same rules for flattened and skipped members. Keys share
// one object, so where a flattened key equals another field's key, the one written later replaces
// the earlier.
void record_to_value(const RecordTable& t, nlohmann::json& out, const void* v) {
    out = nlohmann::json::object();
    for (const FieldEntry& f : t.fields) {
        const void* val = member_at(v, f);
        if (f.flags & dsl::kFlatten) {
            nlohmann::json tmp;
            to_value_of(*f.ops, tmp, val);
            if (tmp.is_object())
                for (auto it = tmp.begin(); it != tmp.end(); ++it) out[it.key()] = std::move(it.value());
            continue;
        }
        if ((f.flags & dsl::kSkipIfNone) && is_none_of(*f.ops, val)) continue;
        to_value_of(*f.ops, out[f.key], val);
    }
}

}  // namespace tb::json::detail

// ---- the leaf tables built once -------------------------------------------------------

namespace tb::json {

bool Codec<nlohmann::json>::read_value(const nlohmann::json& v, nlohmann::json& out, ValueCtx&) {
    out = v;
    return true;
}
bool Codec<nlohmann::json>::read_text(TextReader& r, nlohmann::json& out) { return r.read_any(out); }
void Codec<nlohmann::json>::write(std::string& out, const nlohmann::json& v) { write_value(out, v); }
void Codec<nlohmann::json>::to_value(nlohmann::json& out, const nlohmann::json& v) { out = v; }

namespace {
// A list of booleans has no addressable elements, so it is read and written
// whole, with the same texts as any other list.
struct BoolList {
    using M = std::vector<bool>;
    static bool read_value(const nlohmann::json& v, void* p, ValueCtx& c) {
        if (!v.is_array()) return c.fail(invalid_type_text(describe_found(v), "a sequence"));
        auto& out = *static_cast<M*>(p);
        out.clear();
        for (const auto& e : v) {
            // The value is read into a plain bool first, because std::vector<bool> packs its
            // elements and can give no pointer to one.
            bool b = false;
            if (!Codec<bool>::read_value(e, b, c)) return false;
            out.push_back(b);
        }
        return true;
    }
    static bool read_text(TextReader& r, void* p) {
        if (!detail::open_bracket(r, '[', "a sequence")) return false;
        auto& out = *static_cast<M*>(p);
        out.clear();
        bool ok = r.read_elements([&] {
            bool b = false;
            if (!Codec<bool>::read_text(r, b)) return false;
            out.push_back(b);
            return true;
        });
        if (!ok) r.fix();
        return ok;
    }
    static void write(std::string& out, const void* p) {
        out += '[';
        bool first = true;
        for (bool b : *static_cast<const M*>(p)) {
            if (!first) out += ',';
            first = false;
            out += b ? "true" : "false";
        }
        out += ']';
    }
    static void to_value(nlohmann::json& out, const void* p) {
        out = nlohmann::json::array();
        for (bool b : *static_cast<const M*>(p)) out.push_back(b);
    }
    // The table below has the kind Leaf, so is_none_of asks this function and not the size. An
    // empty list counts as none, like any other list.
    static bool is_none(const void* p) { return static_cast<const M*>(p)->empty(); }
};
}  // namespace

// As a leaf the table has no element table, so this shape is the part of it that says the value is
// a list of booleans.
constexpr detail::TypeShape kBoolListShape{detail::TypeShape::Kind::BooleanList};

// Defines the one table of each type listed. long and long long are both there because they are
// distinct types even where they have the same width, and the fixed-width names may stand for
// either.
#define TB_JSON_DEFINE_LEAF_OPS(M) const detail::TypeOps OpsOf<M>::ops = detail::LeafOps<M>::ops;
TB_JSON_DEFINE_LEAF_OPS(std::string)
TB_JSON_DEFINE_LEAF_OPS(bool)
TB_JSON_DEFINE_LEAF_OPS(signed char)
TB_JSON_DEFINE_LEAF_OPS(short)
TB_JSON_DEFINE_LEAF_OPS(int)
TB_JSON_DEFINE_LEAF_OPS(long)
TB_JSON_DEFINE_LEAF_OPS(long long)
TB_JSON_DEFINE_LEAF_OPS(unsigned char)
TB_JSON_DEFINE_LEAF_OPS(unsigned short)
TB_JSON_DEFINE_LEAF_OPS(unsigned int)
TB_JSON_DEFINE_LEAF_OPS(unsigned long)
TB_JSON_DEFINE_LEAF_OPS(unsigned long long)
TB_JSON_DEFINE_LEAF_OPS(float)
TB_JSON_DEFINE_LEAF_OPS(double)
TB_JSON_DEFINE_LEAF_OPS(nlohmann::json)
#undef TB_JSON_DEFINE_LEAF_OPS

const detail::TypeOps OpsOf<std::vector<bool>>::ops{detail::TypeOps::Kind::Leaf,
                                                    nullptr,
                                                    &BoolList::read_value,
                                                    &BoolList::read_text,
                                                    &BoolList::write,
                                                    &BoolList::to_value,
                                                    &BoolList::is_none,
                                                    nullptr,
                                                    nullptr,
                                                    nullptr,
                                                    nullptr,
                                                    nullptr,
                                                    nullptr,
                                                    &kBoolListShape};

// The two most common composite members, with writers of their own: most
// of a record's text is written through them.
namespace {
// Works on a copy, so the general table stays as it was. Only the writer changes: the kind and the
// other functions remain, so reading and the tree form still go through the walkers.
constexpr detail::TypeOps with_writer(detail::TypeOps t, void (*write)(std::string&, const void*)) {
    t.write = write;
    return t;
}
// Gives the text the general walk would give, null or the quoted string, without the calls through
// the table.
void write_optional_text(std::string& out, const void* p) {
    const auto& o = *static_cast<const std::optional<std::string>*>(p);
    if (o) write_string(out, *o);
    else out += "null";
}
// The same shortcut for lists: brackets and commas as in write_of, with write_string called
// directly for each element.
void write_text_list(std::string& out, const void* p) {
    out += '[';
    bool first = true;
    for (const auto& x : *static_cast<const std::vector<std::string>*>(p)) {
        if (!first) out += ',';
        first = false;
        write_string(out, x);
    }
    out += ']';
}
}  // namespace
const detail::TypeOps OpsOf<std::optional<std::string>>::ops =
    with_writer(detail::OptionalOps<std::string>::ops, &write_optional_text);
const detail::TypeOps OpsOf<std::vector<std::string>>::ops =
    with_writer(detail::VectorOps<std::string>::ops, &write_text_list);

}  // namespace tb::json
