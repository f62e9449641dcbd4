#include "modules/client_account/engine/csv_reader.hpp"

#include <csv.h>

#include "base/text_trim.hpp"

namespace tb::client_account {

namespace {

// Banks pad cells with no-break and typographic spaces as well as blanks.
std::string_view trim(std::string_view s) { return text::trim_unicode_space(s); }

struct Collector {
    std::vector<CsvRecord> records;
    CsvRecord current;
    int line = 0;
};

void on_cell(void* data, std::size_t len, void* out) {
    auto* c = static_cast<Collector*>(out);
    c->current.cells.emplace_back(trim(std::string_view(static_cast<const char*>(data), data ? len : 0)));
}

void on_record_end(int, void* out) {
    auto* c = static_cast<Collector*>(out);
    bool blank = true;
    for (const auto& cell : c->current.cells) blank = blank && cell.empty();
    c->current.line = c->line;
    if (!blank) c->records.push_back(std::move(c->current));
    c->current = CsvRecord{};
}

// Judged on the header, the first line with anything on it: an export that
// opens with a blank line is still read at its own separator.
unsigned char separator_of(std::string_view text, char line_end) {
    std::string_view first;
    while (!text.empty()) {
        const std::size_t end = text.find(line_end);
        first = text.substr(0, end);
        if (!trim(first).empty()) break;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return first.find(';') != std::string_view::npos && first.find(',') == std::string_view::npos ? ';' : ',';
}

// A line ends at a line feed, a carriage return before it belonging to the
// ending; a carriage return anywhere else is white space in its cell (a
// stray one must not cut a line in two and leave its amount on a line of
// its own). A file with no line feed at all ends its lines at carriage
// returns, as old spreadsheet exports for the Mac write them: read as one
// line it would import as a header and nothing else.
int ends_at_line_feed(unsigned char c) { return c == CSV_LF; }
int blank_or_carriage_return(unsigned char c) { return c == CSV_SPACE || c == CSV_TAB || c == CSV_CR; }

}  // namespace

Result<std::vector<CsvRecord>> read_csv_records(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
    csv_parser p;
    if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI) != 0) return AppError::other("CSV reader could not start");
    const char line_end = text.find('\n') != std::string_view::npos ? '\n' : '\r';
    csv_set_delim(&p, separator_of(text, line_end));
    if (line_end == '\n') {
        csv_set_term_func(&p, ends_at_line_feed);
        csv_set_space_func(&p, blank_or_carriage_return);
    }
    Collector c;
    auto failed = [&]() -> AppError {
        const std::string why = csv_strerror(csv_error(&p));
        csv_free(&p);
        return AppError::validation("Line " + std::to_string(c.line) + ": the file is not valid CSV (" + why + ")");
    };
    // Fed a line at a time so that a record knows the line it ends on.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(line_end, at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        ++c.line;
        const std::string_view piece = text.substr(at, end - at);
        if (csv_parse(&p, piece.data(), piece.size(), on_cell, on_record_end, &c) != piece.size()) return failed();
        at = end;
    }
    if (csv_fini(&p, on_cell, on_record_end, &c) != 0) return failed();
    csv_free(&p);
    return std::move(c.records);
}

}  // namespace tb::client_account
