/*
 * Turns a bank's CSV export or the page text of a PDF statement into rows the ledger can use.
 * Headers are first matched to roles; the preview shows that guess, and the import repeats it and
 * lets the caller's choices override it. Each data row then passes through the same amount and
 * date readers, which give nothing for text they cannot read. The import turns that into an error
 * naming the line, while the PDF path simply passes the line over. Nothing is kept between calls.
 */
#include "modules/client_account/engine/statements.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "modules/client_account/engine/money.hpp"

namespace tb::client_account {

namespace {

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Banks pad cells with no-break and typographic spaces as well as blanks.
std::string_view trim(std::string_view s) { return text::trim_unicode_space(s); }

// Four characters at most, so the sum cannot overflow and a year still fits. Signs and inner
// spaces are refused, not skipped.
std::optional<int> digits(std::string_view s) {
    if (s.empty() || s.size() > 4) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (!is_digit(c)) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Refuses days the calendar lacks: 31/02/2024 fails ok(), 29/02/2024 passes. Year 0 is valid to
// chrono, so it is turned away separately.
std::optional<dates::Day> make_day(int y, int m, int d) {
    using namespace std::chrono;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (y < 1 || !ymd.ok()) return std::nullopt;
    return sys_days{ymd};
}

// An unmapped column and a row too short to reach it both read as empty text, so callers need no
// bounds check. The result refers into the row, or to the shared empty string, and must not
// outlive the row.
const std::string& cell(const std::vector<std::string>& row, const std::optional<std::uint64_t>& col) {
    static const std::string empty;
    if (!col || *col >= row.size()) return empty;
    return row[*col];
}

AppError at_line(int line, const std::string& what) {
    return AppError::validation("Line " + std::to_string(line) + ": " + what);
}

// Banks close an export with undated rows that sum the page ("Total",
// "Closing balance", "Balance carried forward"); they move no money.
bool is_summary_row(std::string_view description) {
    // A substring match, so "Subtotal" counts too. An ordinary payment could also mention a
    // balance, which is why the caller asks only about rows without a date.
    const std::string d = text::lower_unicode(description);
    return contains(d, "total") || contains(d, "balance");
}

}  // namespace

CsvColumnMap detect_columns(const std::vector<std::string>& headers) {
    CsvColumnMap m;
    for (std::uint64_t i = 0; i < headers.size(); ++i) {
        const std::string h = text::lower_unicode(headers[i]);
        // The first fitting header keeps the role and later ones are ignored. Roles are tested
        // independently, so one header may fill several.
        auto take = [&](std::optional<std::uint64_t>& role, bool fits) {
            if (!role && fits) role = i;
        };
        take(m.date_col, contains(h, "date") || h == "posted");
        take(m.description_col, contains(h, "description") || contains(h, "narrative") || contains(h, "details"));
        // "Debit Amount" and "Credit Amount" are the two money columns of an
        // Irish bank's export, not a signed amount: a header naming one side
        // takes that side only, one naming both ("Debit/Credit") is signed.
        const bool debit = contains(h, "debit"), credit = contains(h, "credit");
        take(m.amount_col, (debit && credit) || (!debit && !credit && (contains(h, "amount") || h == "value")));
        take(m.debit_col, debit && !credit);
        take(m.credit_col, credit && !debit);
        take(m.reference_col, contains(h, "reference") || contains(h, "ref"));
    }
    // The money is read in one form. A debit and a credit column both ahead
    // of a signed one are the statement's money (the signed column further
    // right is another figure, a foreign-currency amount, say, often empty);
    // otherwise the signed column is, and a lone side ("Credit Card No")
    // is no money column.
    if (m.amount_col && (m.debit_col || m.credit_col)) {
        // With "Date, Debit, Credit, Foreign Amount" the sides are at 1 and 2 and the signed
        // column at 3, so the signed one is dropped. With the signed column at 1 and the sides at
        // 2 and 3, the sides are dropped.
        if (m.debit_col && m.credit_col && std::max(*m.debit_col, *m.credit_col) < *m.amount_col)
            m.amount_col.reset();
        else
            m.debit_col = m.credit_col = std::nullopt;
    }
    return m;
}

std::optional<std::int64_t> parse_amount_cents(std::string_view text) {
    constexpr std::string_view euro = "\xE2\x82\xAC";  // "€"
    std::string_view s = trim(text);
    // The euro sign stands before the sign or after it ("-€12.50",
    // "€-12.50"), or after the figure ("12.50 €"); once only.
    bool marked = s.starts_with(euro);
    if (marked) s = trim(s.substr(euro.size()));
    bool negative = false;
    // No trim follows the sign, so "- 12.50" does not read: the space reaches the digit check.
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (!marked && s.starts_with(euro)) {
        marked = true;
        s = trim(s.substr(euro.size()));
    }
    // Tried only when no euro sign has been taken yet; a second one stays in the text and fails as
    // a non-digit.
    if (!marked && s.ends_with(euro)) s = trim(s.substr(0, s.size() - euro.size()));
    // Splits at the first point; a second one, as in "1.234.50", falls into the fraction and is
    // refused there.
    const std::size_t point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    // Both sides of a point need a digit: ".50" and "12." do not read, nor does a sign alone.
    if (whole.empty() || (point != std::string_view::npos && fraction.empty())) return std::nullopt;
    for (char c : fraction)
        if (!is_digit(c)) return std::nullopt;
    // Whole euros: plain digits, or groups of three after the first.
    std::string euros;
    if (contains(whole, ",")) {
        std::size_t group_start = 0;
        bool first = true;
        for (;;) {
            const std::size_t comma = whole.find(',', group_start);
            const std::string_view g = whole.substr(group_start, comma == std::string_view::npos ? std::string_view::npos
                                                                                                 : comma - group_start);
            // "1,234" gives groups "1" and "234" and reads; "12,50" fails on its two-digit second
            // group, so a decimal comma is never taken for thousands.
            if (g.empty() || (first ? g.size() > 3 : g.size() != 3)) return std::nullopt;
            for (char c : g)
                if (!is_digit(c)) return std::nullopt;
            euros += g;
            first = false;
            if (comma == std::string_view::npos) break;
            group_start = comma + 1;
        }
    } else {
        for (char c : whole)
            if (!is_digit(c)) return std::nullopt;
        euros = whole;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t cents = 0;
    for (char c : euros) {
        // Checked before multiplying, since signed overflow is undefined: at this bound, ten times
        // the value plus a 9 still fits.
        if (cents > (kMax - 9) / 10) return std::nullopt;
        cents = cents * 10 + (c - '0');
    }
    // Leaves a spare hundred below the limit, enough for 99 cents of fraction plus the rounding
    // cent.
    if (cents > kMax / 100 - 1) return std::nullopt;
    cents *= 100;
    // The first decimal is tens of cents, so "12.5" is 1200 + 50 = 1250. Rounding may carry into
    // the euros: "1.999" is 100 + 99 + 1 = 200. Digits after the third cannot change the result.
    if (!fraction.empty()) cents += (fraction[0] - '0') * 10;
    if (fraction.size() > 1) cents += fraction[1] - '0';
    if (fraction.size() > 2 && fraction[2] >= '5') cents += 1;  // half away from zero, on the magnitude
    return negative ? -cents : cents;
}

std::optional<dates::Day> statement_day(std::string_view text) {
    const std::string_view t = trim(text);
    if (auto iso = dates::leading_iso_date(t)) {
        // Ten characters make the ISO date; what follows must begin as a time, so "2024-03-151" is
        // refused.
        if (t.size() > 10 && t[10] != 'T' && t[10] != ' ') return std::nullopt;
        return dates::parse_iso_date(*iso);
    }
    // The first separator found settles the form: both gaps must use it, and a mixed "15/03-2024"
    // is refused without trying the others.
    for (char sep : {'/', '-', '.'}) {
        const std::size_t a = t.find(sep);
        if (a == std::string_view::npos) continue;
        const std::size_t b = t.find(sep, a + 1);
        if (b == std::string_view::npos) return std::nullopt;
        auto d = digits(t.substr(0, a));
        auto m = digits(t.substr(a + 1, b - a - 1));
        auto y = digits(t.substr(b + 1));
        // The year must have four digits, so "15/03/24" is refused instead of being placed in a
        // century; day and month may have one or two.
        if (!d || !m || !y || t.size() - b - 1 != 4 || a > 2 || b - a - 1 > 2) return std::nullopt;
        return make_day(*y, *m, *d);
    }
    return std::nullopt;
}

Result<CsvPreview> preview_csv(std::string_view text) {
    TB_TRY(std::vector<CsvRecord> records, read_csv_records(text));
    CsvPreview p;
    // An empty file previews as empty, without an error; it also keeps front() from being called
    // on no records.
    if (records.empty()) return p;
    p.headers = std::move(records.front().cells);
    for (std::size_t i = 1; i < records.size(); ++i) p.rows.push_back(std::move(records[i].cells));
    p.detected_columns = detect_columns(p.headers);
    return p;
}

Result<std::vector<BankStatementLine>> csv_statement_lines(std::string_view text, const CsvColumnMap& given) {
    TB_TRY(std::vector<CsvRecord> records, read_csv_records(text));
    const CsvColumnMap found = records.empty() ? CsvColumnMap{} : detect_columns(records.front().cells);
    CsvColumnMap m;
    m.date_col = given.date_col ? given.date_col : found.date_col;
    m.description_col = given.description_col ? given.description_col : found.description_col;
    m.reference_col = given.reference_col ? given.reference_col : found.reference_col;
    // The money columns go together: the page's choice, else the file's.
    const bool money_given = given.amount_col || given.debit_col || given.credit_col;
    const CsvColumnMap& money = money_given ? given : found;
    m.amount_col = money.amount_col;
    // A signed column wins over the sides, so the row loop reads one form or the other.
    if (!m.amount_col) {
        m.debit_col = money.debit_col;
        m.credit_col = money.credit_col;
    }
    if (!m.date_col) return AppError::validation("Date column not mapped");
    if (!m.description_col) return AppError::validation("Description column not mapped");
    if (!m.amount_col && !m.debit_col && !m.credit_col) return AppError::validation("Amount column not mapped");

    std::vector<BankStatementLine> lines;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const CsvRecord& r = records[i];
        // Three outcomes: an empty cell is success with no value, a readable one is its cents,
        // anything else is an error naming the line. The limit applies to both signs.
        auto read = [&](const std::optional<std::uint64_t>& col) -> Result<std::optional<std::int64_t>> {
            const std::string& t = cell(r.cells, col);
            if (t.empty()) return std::optional<std::int64_t>{};
            auto v = parse_amount_cents(t);
            if (!v) return at_line(r.line, "the amount \"" + t + "\" does not read as an amount");
            if (*v > kMaxAmountCents || *v < -kMaxAmountCents)
                return at_line(r.line, "the amount \"" + t + "\" is more than " + kMaxAmountText);
            return v;
        };
        BankStatementLine l;
        l.line_date = cell(r.cells, m.date_col);
        // Comes before the money is read, so a total written in a form that does not parse cannot
        // refuse the whole file.
        if (l.line_date.empty() && is_summary_row(cell(r.cells, m.description_col))) continue;
        std::optional<std::int64_t> signed_amount;
        if (m.amount_col) {
            TB_TRY(signed_amount, read(m.amount_col));
        } else {
            TB_TRY(auto out, read(m.debit_col));
            TB_TRY(auto in, read(m.credit_col));
            // Some banks fill the unused side with 0.00, so only two non-zero figures conflict.
            if (out && in && *out != 0 && *in != 0) return at_line(r.line, "the line has both a debit and a credit");
            // The column decides the direction and the cell's own sign is dropped: a debit of
            // "12.50" or "-12.50" both become -1250. Zeros alone give 0, which differs from no
            // amount.
            if (out && *out != 0) signed_amount = -(*out < 0 ? -*out : *out);
            else if (in && *in != 0) signed_amount = *in < 0 ? -*in : *in;
            else if (out || in) signed_amount = 0;
        }
        if (!signed_amount) continue;  // no movement: a heading or a balance line
        if (l.line_date.empty()) return at_line(r.line, "the line has an amount but no date");
        // The date is only checked here; the line keeps the text as the bank wrote it.
        if (!statement_day(l.line_date))
            return at_line(r.line, "the date \"" + l.line_date + "\" does not read as a date");
        l.description = cell(r.cells, m.description_col);
        if (*signed_amount == 0 && l.description.empty()) continue;
        // A row that reaches the reference column keeps its cell, an empty
        // one included (matching reads an empty reference as none).
        if (m.reference_col && *m.reference_col < r.cells.size()) l.reference = r.cells[*m.reference_col];
        // The sign moves into the direction and the amount becomes a magnitude. A described zero
        // line is kept, as a credit.
        l.amount_cents = *signed_amount < 0 ? -*signed_amount : *signed_amount;
        l.direction = *signed_amount < 0 ? TransactionDirection::debit : TransactionDirection::credit;
        lines.push_back(std::move(l));
    }
    return lines;
}

CsvPreview pdf_text_preview(std::string_view text) {
    CsvPreview p;
    p.headers = {"Date", "Description", "Amount"};
    p.detected_columns.date_col = 0;
    p.detected_columns.description_col = 1;
    p.detected_columns.amount_col = 2;
    std::size_t at = 0;
    // The last line needs no newline: its end is the text's size, and stepping one past that stops
    // the loop.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const std::vector<std::string> tokens = text::split_words(line);
        // The date must be a single word, so "15 Mar 2024" starts no row.
        if (tokens.size() < 2 || !statement_day(tokens.front())) continue;
        auto amount = parse_amount_cents(tokens.back());
        if (!amount || *amount == 0) continue;
        std::string description;
        // Words between the date and the amount are rejoined with single blanks; with only two
        // words the description is empty.
        for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
            if (!description.empty()) description += ' ';
            description += tokens[i];
        }
        p.rows.push_back({std::string(tokens.front()), description, std::string(tokens.back())});
    }
    return p;
}

}  // namespace tb::client_account
