#include "services/matter_travel/stream.hpp"

#include <istream>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

namespace tb::travel {

namespace {

using Json = nlohmann::json;

// The text pulled from a TextSource a slice at a time, for the reader's
// iterator; a failing source ends the text, and its error is kept for the
// reader to answer.
struct Slices {
    explicit Slices(const TextSource& s) : source(s), buf(std::size_t{1} << 16) {}
    const TextSource& source;
    std::vector<char> buf;
    std::size_t pos = 0, len = 0;
    bool done = false;
    std::optional<AppError> failure;

    bool more() {
        if (pos < len) return true;
        if (done) return false;
        auto n = source(buf.data(), buf.size());
        if (!n.ok()) failure = n.error();
        if (!n.ok() || n.value() == 0) {
            done = true;
            return false;
        }
        pos = 0;
        len = n.value();
        return true;
    }
};

// The reader walks the text by an input iterator over the slices (its own
// type, so that its lexer is compiled here alone); the default one is the end.
class SliceIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    SliceIterator() = default;
    explicit SliceIterator(Slices* s) : s_(s) {}
    char operator*() const { return s_->buf[s_->pos]; }
    SliceIterator& operator++() {
        ++s_->pos;
        return *this;
    }
    friend bool operator==(const SliceIterator& a, const SliceIterator& b) { return a.at_end() == b.at_end(); }

private:
    bool at_end() const { return !s_ || !s_->more(); }
    Slices* s_ = nullptr;
};

// Builds the document as nlohmann's SAX reader walks it, except the rows of
// the tables at `tables_at`, each built alone and handed on by the piece.
class Builder {
public:
    Builder(const TablesAt& tables_at, std::size_t piece_rows, const RowsSink& sink, std::string_view marked)
        : tables_at_(tables_at), piece_rows_(piece_rows ? piece_rows : 1), sink_(sink), marked_(marked) {}

    Json root;
    std::optional<AppError> failure;

    bool null() { return value(Json()); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string&) { return value(Json(v)); }
    bool string(std::string& v) { return value(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return fail("binary values are not JSON"); }

    bool start_object(std::size_t) {
        if (streaming()) {
            row_ = Json::object();
            frames_.push_back(Frame{&row_, true});
            return true;
        }
        Json* o = place(Json::object());
        if (!o) return false;
        frames_.push_back(Frame{o, true});
        return true;
    }
    bool key(std::string& k) {
        Frame& top = frames_.back();
        // A key given twice would leave one of its values unread.
        if (top.value->contains(k)) return fail("duplicate field `" + k + "`");
        top.key = std::move(k);
        return true;
    }
    bool end_object() {
        frames_.pop_back();
        return streaming() ? deliver(std::move(row_)) : true;
    }
    bool start_array(std::size_t) {
        if (streaming()) {
            row_ = Json::array();
            frames_.push_back(Frame{&row_, false});
            return true;
        }
        std::vector<std::string> wild;
        const bool table = !frames_.empty() && frames_.back().is_object && at_tables(wild);
        Json* a = place(Json::array());  // a streamed table stays in the document as an empty list
        if (!a) return false;
        frames_.push_back(Frame{a, false});
        if (table) {
            Frame& f = frames_.back();
            f.streaming = true;
            f.table = frames_[frames_.size() - 2].key;
            f.wild = std::move(wild);
        }
        return true;
    }
    bool end_array() {
        if (frames_.back().streaming) {
            if (!flush()) return false;
            frames_.pop_back();
            return true;
        }
        frames_.pop_back();
        return streaming() ? deliver(std::move(row_)) : true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception& e) {
        // "parse error at line 1, column 3: …", without the library's own tag.
        std::string what = e.what();
        if (what.rfind("[json.exception.", 0) == 0)
            if (auto cut = what.find("] "); cut != std::string::npos) what.erase(0, cut + 2);
        return fail(std::move(what));
    }

private:
    struct Frame {
        Json* value = nullptr;
        bool is_object = false;
        std::string key;  // an object's key whose value comes next
        bool streaming = false;  // a table whose rows are handed on
        std::string table;
        std::vector<std::string> wild;
    };

    bool fail(std::string why) {
        if (!failure) failure = AppError::serialization(std::move(why));
        return false;
    }
    // Whether the next value is a row of a streamed table.
    bool streaming() const { return !frames_.empty() && frames_.back().streaming; }
    // Whether the object on top lies where the tables do.
    bool at_tables(std::vector<std::string>& wild) const {
        // The keys from the root to the object on top: each object's key
        // below it (a list on the way never matches).
        if (frames_.size() != tables_at_.size() + 1 || frames_.size() < 2) return false;
        for (std::size_t i = 0; i < tables_at_.size(); ++i) {
            if (!frames_[i].is_object) return false;
            if (tables_at_[i] == "*") wild.push_back(frames_[i].key);
            else if (frames_[i].key != tables_at_[i]) return false;
        }
        // The object the tables belong to says what it is before them.
        return marked_.empty() || frames_[frames_.size() - 2].value->contains(marked_);
    }
    Json* place(Json v) {
        if (frames_.empty()) {
            root = std::move(v);
            return &root;
        }
        Frame& top = frames_.back();
        if (top.is_object) {
            Json& slot = (*top.value)[top.key];
            slot = std::move(v);
            return &slot;
        }
        top.value->push_back(std::move(v));
        return &top.value->back();
    }
    bool value(Json v) {
        if (streaming()) return deliver(std::move(v));
        return place(std::move(v)) != nullptr;
    }
    bool deliver(Json row) {
        piece_.push_back(std::move(row));
        return piece_.size() < piece_rows_ || flush();
    }
    bool flush() {
        if (piece_.empty()) return true;
        const Frame& f = frames_.back();
        auto r = sink_(f.wild, f.table, piece_);
        piece_.clear();
        if (!r.ok()) {
            failure = r.error();
            return false;
        }
        return true;
    }

    const TablesAt& tables_at_;
    std::size_t piece_rows_;
    const RowsSink& sink_;
    std::string marked_;
    std::vector<Frame> frames_;
    Json row_;
    std::vector<Json> piece_;
};

}  // namespace

TextSource text_source(std::string_view text) {
    return [text, at = std::size_t{0}](char* out, std::size_t n) mutable -> Result<std::size_t> {
        const std::size_t k = std::min(n, text.size() - at);
        std::copy_n(text.data() + at, k, out);
        at += k;
        return k;
    };
}

TextSource stream_source(std::istream& in) {
    return [&in](char* out, std::size_t n) -> Result<std::size_t> {
        in.read(out, static_cast<std::streamsize>(n));
        if (in.bad()) return AppError::io("the file could not be read");
        return static_cast<std::size_t>(in.gcount());
    };
}

Result<Json> read_streaming(const TextSource& source, const TablesAt& tables_at, std::size_t piece_rows,
                            const RowsSink& sink, std::string_view marked) {
    Slices slices(source);
    Builder builder(tables_at, piece_rows, sink, marked);
    const bool read = Json::sax_parse(SliceIterator(&slices), SliceIterator(), &builder);
    // The source's own failure comes first: the text's end it caused is no fault of the text.
    if (slices.failure) return *slices.failure;
    if (builder.failure) return *builder.failure;
    if (!read) return AppError::serialization("the text does not read as JSON");
    return std::move(builder.root);
}

}  // namespace tb::travel
