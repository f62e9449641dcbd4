#pragma once
// Reading bank statements: which column holds what, amounts read from their
// decimal digits, the dates banks write, and the rows of a PDF statement's
// page text. Pure: nothing here touches the database.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/iso_date.hpp"
#include "modules/client_account/engine/csv_reader.hpp"
#include "modules/client_account/records/statements.hpp"

namespace tb::client_account {

// The first header naming each role, left to right; one header can take
// several roles ("Reference Date" is the date and the reference). A header
// naming one side ("Debit Amount", "Credit") is that side's column, not the
// signed amount; one naming both ("Debit/Credit") is the signed amount. The
// money is read in one form: the two sides when both come before a signed
// column, else the signed column.
CsvColumnMap detect_columns(const std::vector<std::string>& headers);

// A statement amount in cents: an optional sign, an optional "€", digits
// (thousands grouped by commas in threes, or not at all), an optional point
// and decimals, rounded at the cent half away from zero ("12.345" is 1235).
// Anything else does not read: "(12.00)", "EUR 5", "12,50", "".
std::optional<std::int64_t> parse_amount_cents(std::string_view text);

// "%Y-%m-%d" (a time after it allowed), or the day first as Irish banks
// write it: "15/03/2024", "15-03-2024", "15.03.2024".
std::optional<dates::Day> statement_day(std::string_view text);

// The headers, the rows and the detected columns of a CSV statement.
Result<CsvPreview> preview_csv(std::string_view text);

// The lines a CSV statement holds under the column map (each role given in
// the map wins over the detected one). Refused, naming the line, when an
// amount or a date does not read, or a line carries both a debit and a
// credit; Validation "Date column not mapped", then "Description column not
// mapped", then "Amount column not mapped". A line without any amount is no
// movement and is passed over, as is an undated total or balance row; any
// other undated line with an amount is refused. Ids are left empty.
Result<std::vector<BankStatementLine>> csv_statement_lines(std::string_view text, const CsvColumnMap& map);

// Rows of a statement's page text: a line that starts with a date and ends
// with an amount is (date, description, amount); any other line ("Page 1 of
// 3", headings, balances marked DR) is no row.
CsvPreview pdf_text_preview(std::string_view text);

}  // namespace tb::client_account
