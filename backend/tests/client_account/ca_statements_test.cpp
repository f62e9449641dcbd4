// Bank statements read, stored, matched and reconciled: the readers against
// tables of cases, the commands through the dispatcher on a real file.
#include <future>
#include <random>

#include "base/file_names.hpp"
#include "base/text_fold.hpp"
#include "client_account/ca_fixture.hpp"
#include "support/held_point.hpp"
#include "modules/client_account/db/statements.hpp"
#include "db/app_meta.hpp"
#include "modules/client_account/engine/matching.hpp"
#include "modules/client_account/engine/reconciliation.hpp"
#include "modules/client_account/engine/statements.hpp"
#include "services/docgen/pdf_module.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using namespace tb::client_account;

// Builds a column map in the key names the commands use. The arguments run date, description,
// amount, reference, debit, credit, so a file with separate sides is map_of(0, 1, nullptr,
// nullptr, 2, 3), while one signed column is map_of(0, 1, 2). A role left out goes in as null, and
// the key is still present.
json map_of(json date, json description, json amount, json reference = nullptr, json debit = nullptr,
            json credit = nullptr) {
    return {{"date_col", date},           {"description_col", description}, {"amount_col", amount},
            {"reference_col", reference}, {"debit_col", debit},             {"credit_col", credit}};
}
// A map with all six roles null, which leaves the columns to be recognised from the file's own
// header. It is the default map of the import helpers below, so a test passes a map of its own
// just where the page's choice matters.
const json kNoMap = map_of(nullptr, nullptr, nullptr);

// Adds the statement steps to the shared client account fixture: import a file into the fixture's
// bank account, book a ledger entry, and read stored lines back as one string. The helpers go
// through the commands, except line_of, which looks at the table directly to see what was really
// stored.
class CaStatements : public CaFixture {
protected:
    // Imports into the fixture's account and expects the command to succeed. The answer is the
    // import's record, whose id is what line_of and the matching commands take.
    json import(const std::string& content, const json& map = kNoMap) {
        return ok("ca_import_csv", {{"bankAccountId", account_id_}, {"content", content}, {"columnMap", map}});
    }
    // The same call where a refusal is expected. It returns the error text, which most callers
    // compare whole, so a changed wording or line number in a message shows up here.
    std::string import_fails(const std::string& content, const json& map = kNoMap) {
        return fail("ca_import_csv", {{"bankAccountId", account_id_}, {"content", content}, {"columnMap", map}});
    }
    // Books one entry through the create command. The transaction type follows the direction
    // (debit gives payment, anything else receipt), so the two cannot disagree. The reference key
    // is left out altogether when none is given, and the returned record is kept where a test
    // needs the entry's id.
    json booked(std::int64_t cents, const std::string& direction, const std::string& date,
                const std::string& status = "pending", std::optional<std::string> reference = std::nullopt) {
        json t = tx(cents, direction, direction == "debit" ? "payment" : "receipt", "client_money", status);
        t["transaction_date"] = date;
        if (reference) t["reference"] = *reference;
        return create(t);
    }
    // Joins one value per line of an import with bars, in the order the lines were stored. The
    // column may be any SQL expression, as some callers use. SQLite's group_concat passes over
    // NULL, so a nullable column has to be wrapped in coalesce, or a missing value would vanish
    // instead of showing as a gap.
    std::string line_of(const std::string& import_id, const std::string& column) {
        return text("SELECT group_concat(v, '|') FROM (SELECT " + column +
                    " AS v FROM ca_bank_statement_lines WHERE import_id = '" + import_id + "' ORDER BY rowid)");
    }
};

// Runs the preview on header lines alone and checks which column each role gets. Two roles may
// share one column: "Reference Date" is taken for both the date and the reference, column 0 twice.
// A heading that merely contains a side's name, such as "Credit Card No", does not take the money
// role from "Amount".
TEST_F(CaStatements, ColumnsRecognisedFromTheHeader) {
    // The expected map, and the cells of the single data row as they should come back. Cells keep
    // their own writing ("1,250.00" stays text with its comma), since reading an amount is the
    // import's work. An empty first_row marks a file with nothing in it.
    struct Case {
        std::string content;
        json detected;
        std::vector<std::string> first_row;
    } cases[] = {
        {"Date,Details,Debit,Credit,Balance\n01/03/2024,Fee,45.10,,954.90",
         map_of(0, 1, nullptr, nullptr, 2, 3), {"01/03/2024", "Fee", "45.10", "", "954.90"}},
        {"Date,Description,Debit Amount,Credit Amount,Balance\n01/03/2024,Fee,45.10,,954.90",
         map_of(0, 1, nullptr, nullptr, 2, 3), {"01/03/2024", "Fee", "45.10", "", "954.90"}},
        // The money in one form: both sides ahead of a signed column, else the signed column.
        {"Date,Description,Debit Amount,Credit Amount,Local Currency Amount\n01/03/2024,Fee,45.10,,",
         map_of(0, 1, nullptr, nullptr, 2, 3), {"01/03/2024", "Fee", "45.10", "", ""}},
        {"Date,Description,Amount,Debit,Credit\n01/03/2024,Fee,-45.10,45.10,", map_of(0, 1, 2),
         {"01/03/2024", "Fee", "-45.10", "45.10", ""}},
        {"Date,Details,Credit Card No,Amount\n01/03/2024,Fee,4111,-45.10", map_of(0, 1, 3),
         {"01/03/2024", "Fee", "4111", "-45.10"}},
        {"Date,Narrative,Debit/Credit\n01/03/2024,Fee,-45.10", map_of(0, 1, 2), {"01/03/2024", "Fee", "-45.10"}},
        {"Posted;Narrative;Value;Ref\n01/02/2024;Fee, final;-10,00;R1", map_of(0, 1, 2, 3),
         {"01/02/2024", "Fee, final", "-10,00", "R1"}},
        {"Reference Date,Narrative,Amount\n2024-03-01,Rent,5.00", map_of(0, 1, 2, 0), {"2024-03-01", "Rent", "5.00"}},
        {"Date,Description,Amount\r\n2024-03-01,\"Smith, J \"\"Jnr\"\"\",\"1,250.00\"\r\n\r\n",
         map_of(0, 1, 2), {"2024-03-01", "Smith, J \"Jnr\"", "1,250.00"}},
        {"  \n\n", kNoMap, {}},
        // A carriage return ends a line only before a line feed, or in a file that has none.
        {"Date,Details,Amount\n2024-03-01,Fee\rpaid,\r1.00\r\n", map_of(0, 1, 2), {"2024-03-01", "Fee\rpaid", "1.00"}},
        {"Date,Details,Amount\r2024-03-01,Fee,1.00\r", map_of(0, 1, 2), {"2024-03-01", "Fee", "1.00"}},
        {"Posted;Narrative;Value;Ref\r01/02/2024;Fee, final;-10.00;R1\r", map_of(0, 1, 2, 3),
         {"01/02/2024", "Fee, final", "-10.00", "R1"}},
        // Blank lines before the header: the separator is the header's.
        {"\n \r\n\xC2\xA0\nPosted;Narrative;Value;Ref\n01/02/2024;Fee;-10.00;R1", map_of(0, 1, 2, 3),
         {"01/02/2024", "Fee", "-10.00", "R1"}},
        // No-break and typographic spaces pad a cell as blanks do.
        {"Date,Description,Amount\n\xC2\xA0" "2024-03-01\xC2\xA0,Rent\xE2\x80\x83,"
         "\xE2\x80\xAF" "5.00\n\xC2\xA0\n",
         map_of(0, 1, 2), {"2024-03-01", "Rent", "5.00"}},
    };
    // The preview takes the content alone, with no account. The detected map is compared whole, so
    // a role that should stay null is checked as strictly as one that should be found.
    for (const auto& k : cases) {
        json p = ok("ca_preview_csv_import", {{"content", k.content}});
        EXPECT_EQ(p["detected_columns"], k.detected) << k.content;
        // A file of blanks must still answer with empty arrays for headers and rows, not null or a
        // row of empty cells.
        if (k.first_row.empty()) {
            EXPECT_EQ(p["rows"], json::array()) << k.content;
            EXPECT_EQ(p["headers"], json::array()) << k.content;
        } else {
            // The count is checked first because the next line indexes row 0, and a mutable JSON
            // array indexed past its end would grow a null instead of failing. It also shows that
            // trailing blank lines made no second row.
            ASSERT_EQ(p["rows"].size(), 1u) << k.content;
            EXPECT_EQ(p["rows"][0], json(k.first_row)) << k.content;
        }
    }
    EXPECT_EQ(fail("ca_preview_csv_import", {{"content", "Date,Details\n2024-03-01,\"open"}}),
              "Validation error: Line 2: the file is not valid CSV (error parsing data while strict checking "
              "enabled)");
}

// The forms Irish banks export: each file's lodgement and cheque booked to
// the cent in its own direction, summary rows and blank lines passed over.
TEST_F(CaStatements, EachStatementFormBooksMoneyInAndOutToTheCent) {
    // The same two movements in many layouts: 25,000.00 in and 1,234.56 out. The expected result
    // is therefore written once in the loop below, and a new bank layout needs a new row here
    // carrying those two movements.
    struct Case {
        std::string name, content;
    } cases[] = {
        {"signed amount", "Date,Description,Amount\n05/03/2024,Lodgement Byrne,\"25,000.00\"\n"
                          "06/03/2024,Cheque 101,-1234.56\n"},
        {"debit and credit amounts", "Date,Description,Debit Amount,Credit Amount,Balance\n"
                                     "05/03/2024,Lodgement Byrne,,25000.00,25000.00\n"
                                     "06/03/2024,Cheque 101,1234.56,,23765.44\n"},
        {"euro signs and thousands", "Date,Description,Debit Amount,Credit Amount\n"
                                     "05/03/2024,Lodgement Byrne,,\"\xE2\x82\xAC" "25,000.00\"\n"
                                     "06/03/2024,Cheque 101,\"\xE2\x82\xAC" "1,234.56\",\n"},
        {"euro sign before the minus", "Date,Description,Amount\n05/03/2024,Lodgement Byrne,\"\xE2\x82\xAC" "25,000.00\"\n"
                                       "06/03/2024,Cheque 101,\xE2\x82\xAC" "-1234.56\n"},
        {"blank lines", "Posted Date;Details;Debit;Credit\n\n05/03/2024;Lodgement Byrne;;25000.00\n   \n"
                        "06/03/2024;Cheque 101;1234.56;\n\n"},
        {"blank lines before the header", "\n\xC2\xA0\nPosted Date;Details;Debit;Credit\n"
                                          "05/03/2024;Lodgement Byrne;;25000.00\n06/03/2024;Cheque 101;1234.56;\n"},
        {"an empty signed column after the sides", "Date,Description,Debit Amount,Credit Amount,Local Currency Amount\n"
                                                   "05/03/2024,Lodgement Byrne,,25000.00,\n06/03/2024,Cheque 101,1234.56,,\n"},
        {"a stray carriage return", "Date,Description,Amount\n05/03/2024,Lodgement Byrne,\r25000.00\n"
                                    "06/03/2024,Cheque 101,\"-1234.56\"\r\n"},
        {"carriage returns alone", "Date,Description,Amount\r05/03/2024,Lodgement Byrne,25000.00\r"
                                   "06/03/2024,Cheque 101,-1234.56\r"},
        {"total row", "Date,Description,Debit Amount,Credit Amount\n05/03/2024,Lodgement Byrne,,25000.00\n"
                      "06/03/2024,Cheque 101,1234.56,\n,Total,1234.56,25000.00\n"},
    };
    // The import goes by the header alone, with no map from the page. Two stored lines are
    // expected whatever the file adds around them, so the total row must be passed over although
    // it carries figures in both money columns.
    for (const auto& k : cases) {
        json a = import(k.content);
        EXPECT_EQ(a["row_count"], 2) << k.name;
        EXPECT_EQ(line_of(a["id"], "description"), "Lodgement Byrne|Cheque 101") << k.name;
        EXPECT_EQ(line_of(a["id"], "direction"), "credit|debit") << k.name;
        // Amounts are stored without a sign and the direction carries it: "-1234.56" in a signed
        // column and "1234.56" in a debit column both become 123456 with direction debit.
        EXPECT_EQ(line_of(a["id"], "amount_cents"), "2500000|123456") << k.name;
        exec("UPDATE ca_bank_imports SET deleted_at = '2026-01-01T00:00:00Z'");  // the next file is the same statement
    }
    // A row that has money but no date stops the import instead of being passed over like the
    // blank and summary rows above, so an amount is not lost without a word.
    EXPECT_EQ(import_fails("Date,Description,Amount\n,Stray lodgement,5.00\n"),
              "Validation error: Line 2: the line has an amount but no date");
}

// Amounts are read from the text itself. A half cent rounds away from zero: "12.345" is 1235 and
// "-0.005" is -1. A comma counts just as a separator of three digits, so "1,250.00" reads while
// "12,50" and "1,25,000" do not.
TEST(CaStatementEngine, AmountsReadFromTheirDigits) {
    // No value means the text must be refused. One euro sign may stand before or after the figure
    // and on either side of the minus, but not twice. Its bytes are a separate literal because a
    // hex escape would otherwise take the digits that follow it as part of itself.
    struct Case {
        std::string text;
        std::optional<std::int64_t> cents;
    } cases[] = {{"1,250.00", 125000}, {"-45.10", -4510}, {"45.10", 4510}, {"12.345", 1235}, {"-0.005", -1},
                 {"\xE2\x82\xAC" "99", 9900}, {"-\xE2\x82\xAC" "5", -500},
                 {"\xE2\x82\xAC" "-12.50", -1250}, {"\xE2\x82\xAC" " -12.50", -1250}, {"12.50 \xE2\x82\xAC", 1250},
                 {"\xE2\x82\xAC" "12.50 \xE2\x82\xAC", std::nullopt}, {"\xE2\x82\xAC" "--5", std::nullopt}, {"+7", 700}, {"1234567.8", 123456780},
                 {"(12.00)", std::nullopt}, {"EUR 5", std::nullopt}, {"12,50", std::nullopt},
                 {"", std::nullopt}, {"1,25,000", std::nullopt}, {"5.", std::nullopt}, {"50.00-", std::nullopt},
                 {"1e3", std::nullopt}, {"99999999999999999999", std::nullopt}};
    // Twenty nines would pass the 64-bit range once turned into cents. The reader gives no value
    // for them, unlike cents_from_euros, which stops at the nearest end of the range.
    for (const auto& k : cases) EXPECT_EQ(parse_amount_cents(k.text), k.cents) << k.text;
    // Five ways of writing one day, with the day ahead of the month in the forms that start with
    // it. A time after the date is dropped, so a time stamp compares as its day.
    for (const char* d : {"2024-03-15", "15/03/2024", "15-03-2024", "15.03.2024", "2024-03-15T10:00:00Z"})
        EXPECT_EQ(statement_day(d), tb::dates::parse_iso_date("2024-03-15")) << d;
    // "03/15/2024" would need a month 15, and February has no 31st: neither is bent into a
    // neighbouring date. A year of two digits is refused as well, and so is ordinary text.
    for (const char* d : {"03/15/2024", "Page", "31/02/2024", "15/03/24", ""}) EXPECT_FALSE(statement_day(d)) << d;
}

// Follows what an import stores, then what it refuses, on one database. The counts of imports
// build up as the test goes on, so a step added in the middle shifts the figures checked after it.
TEST_F(CaStatements, ImportKeepsEachDirectionAndRefusesWhatDoesNotRead) {
    // The closing row has a balance but neither a date nor an amount in a money column, so it is
    // no movement: three rows in the file give two lines. The comma inside the quoted description
    // must not split the cell either.
    json a = import("Date,Details,Debit,Credit,Balance\n01/03/2024,Search fee,45.10,,954.90\n"
                    "02/03/2024,\"Deposit, Byrne\",,\"1,250.00\",2204.90\n,Closing balance,,,2204.90\n");
    EXPECT_EQ(a["row_count"], 2);
    // "parsed" is the state before any line is matched. The auto reconcile tests below see it turn
    // to "matched" once a match has been applied.
    EXPECT_EQ(a["status"], "parsed");
    // Nor file nor period: each line keeps its own date.
    EXPECT_NULL_MEMBER(a, "file_name");
    EXPECT_NULL_MEMBER(a, "period_start");
    EXPECT_NULL_MEMBER(a, "period_end");
    const std::string id = a["id"];
    EXPECT_EQ(line_of(id, "direction"), "debit|credit");
    EXPECT_EQ(line_of(id, "amount_cents"), "4510|125000");
    EXPECT_EQ(line_of(id, "description"), "Search fee|Deposit, Byrne");
    EXPECT_EQ(line_of(id, "line_date"), "01/03/2024|02/03/2024");  // as the statement writes it

    // An empty reference cell is kept empty; a row short of the column has none.
    json b = import("Date,Description,Amount,Reference\n2024-03-05,Refund,-45.10,\n2024-03-06,Fee,12.345,F1\n"
                    "2024-03-07,Short,1.00\n");
    EXPECT_EQ(line_of(b["id"], "direction"), "debit|credit|credit");
    EXPECT_EQ(line_of(b["id"], "amount_cents"), "4510|1235|100");
    // The coalesce tells an empty reference from a missing one. The three values are an empty
    // text, F1 and a dash for NULL, giving "|F1|-". Without it group_concat would drop the NULL
    // and the result would look like an import of two lines.
    EXPECT_EQ(line_of(b["id"], "coalesce(reference, '-')"), "|F1|-");
    // An import keeps no running balance; a stored line that has one is read with it.
    EXPECT_EQ(line_of(b["id"], "coalesce(balance_after_cents, '-')"), "-|-|-");
    exec("UPDATE ca_bank_statement_lines SET balance_after_cents = 220490 WHERE reference = 'F1'");
    {
        // The list is read through the database function itself, as the test needs typed lines.
        // The block ends the hold on the database before the commands further down run.
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto lines = list_import_lines(db.value().conn(), b["id"].get<std::string>());
        ASSERT_TRUE(lines.ok());
        ASSERT_EQ(lines.value().size(), 3u);
        // Lines come back in the file's order: index 0 is the refund, index 1 the line F1 whose
        // balance was just set. A NULL balance has to arrive as no value, not as zero, which would
        // be a real balance.
        EXPECT_EQ(lines.value()[0].balance_after_cents, std::nullopt);
        EXPECT_EQ(lines.value()[1].balance_after_cents, 220490);
        EXPECT_EQ(lines.value()[1].match_status, "unmatched");
        EXPECT_EQ(lines.value()[1].match_confidence, 0);
    }

    const std::string head = "Date,Description,Amount\n2024-03-05,Opening,1.00\n";
    // Refused files with their full messages. The limit case sits one cent past the largest
    // amount: 9,999,999,999,999.99 is 999,999,999,999,999 cents, and the files ask for
    // 1,000,000,000,000,000. It is tried as a negative signed amount and in the credit column,
    // since both must be checked without regard to sign.
    struct Case {
        std::string content;
        json map;
        std::string error;
    } refused[] = {
        {head + "2024-03-06,Bad,(12.00)\n", kNoMap,
         "Validation error: Line 3: the amount \"(12.00)\" does not read as an amount"},
        {head + "2024-03-06,Bad,EUR 5\n", kNoMap,
         "Validation error: Line 3: the amount \"EUR 5\" does not read as an amount"},
        {"Date;Description;Amount\n2024-03-06;Bad;12,50\n", kNoMap,
         "Validation error: Line 2: the amount \"12,50\" does not read as an amount"},
        {head + "Page 2,Bad,3.00\n", kNoMap, "Validation error: Line 3: the date \"Page 2\" does not read as a date"},
        {"Date,Description,Amount\r2024-03-05,Opening,1.00\r2024-03-06,Bad,(12.00)\r", kNoMap,
         "Validation error: Line 3: the amount \"(12.00)\" does not read as an amount"},
        {"Date,Details,Debit,Credit\n2024-03-06,Both,1.00,2.00\n", kNoMap,
         "Validation error: Line 2: the line has both a debit and a credit"},
        {head + "2024-03-06,Too much,-10000000000000.00\n", kNoMap,
         "Validation error: Line 3: the amount \"-10000000000000.00\" is more than €9,999,999,999,999.99"},
        {"Date,Details,Debit,Credit\n2024-03-06,Too much,,\"10,000,000,000,000.00\"\n", kNoMap,
         "Validation error: Line 2: the amount \"10,000,000,000,000.00\" is more than €9,999,999,999,999.99"},
        {"Details,Amount\nx,1\n", kNoMap, "Validation error: Date column not mapped"},
        {"Date,Amount\n2024-03-06,1\n", kNoMap, "Validation error: Description column not mapped"},
        {"Date,Details\n2024-03-06,x\n", kNoMap, "Validation error: Amount column not mapped"},
        {"", kNoMap, "Validation error: Date column not mapped"},
    };
    // The message quotes the cell as the file writes it and counts lines from the header. The file
    // with carriage returns alone must count them as line ends too, or its bad line would be
    // reported with the wrong number.
    for (const auto& k : refused) EXPECT_EQ(import_fails(k.content, k.map), k.error) << k.content;
    // The two imports made at the start of the test are still the only ones, so none of the
    // refusals left an import row behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_imports"), 2);

    // The page's map wins over the header.
    json mapped = import("A,B,C\n2024-04-01,Mapped,7.00\n", map_of(0, 1, 2));
    // The headings A, B and C say nothing about their roles, so this row can be read just because
    // the map names columns 0, 1 and 2. With the empty map the file would be refused for want of a
    // date column.
    EXPECT_EQ(mapped["row_count"], 1);

    // The same statement twice into one account is refused; a changed one is not.
    EXPECT_EQ(import_fails("A,B,C\n2024-04-01,Mapped,7.00\n", map_of(0, 1, 2)),
              "Validation error: This statement has already been imported into this bank account");
    // One cent of difference, 7.01 instead of 7.00, makes it another statement and another line,
    // so neither the check on the whole file nor the one on single lines holds it back.
    EXPECT_EQ(import("A,B,C\n2024-04-01,Mapped,7.01\n", map_of(0, 1, 2))["row_count"], 1);

    // One transaction: a failing line leaves no import behind.
    const auto before = count("SELECT COUNT(*) FROM ca_bank_imports");
    // The trigger lets the line "One" go in and refuses "Two". RAISE(ABORT) undoes just the
    // statement that failed, so the import row and the first line disappear only if the command
    // rolls its own transaction back. The trigger stays for the rest of the test, so no later file
    // here may use that description.
    exec("CREATE TRIGGER fail_second_line BEFORE INSERT ON ca_bank_statement_lines WHEN NEW.description = 'Two' "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    // Looks for the trigger's words inside the message instead of comparing it whole, since the
    // text around a database error is not what this step is about.
    EXPECT_NE(import_fails("Date,Details,Amount\n2024-05-01,One,1.00\n2024-05-02,Two,2.00\n").find("refused by test"),
              std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_imports"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_statement_lines WHERE description = 'One'"), 0);

    EXPECT_EQ(fail("ca_import_csv", {{"bankAccountId", "nope"}, {"content", head}, {"columnMap", kNoMap}}),
              "Not found: Bank account not found: nope");
    // A removed account takes no statement: its lines would be filed where
    // no list shows them, and nothing is stored.
    json removed = ok("ca_list_bank_accounts")[0];
    // The copy gets an id of its own, so the save makes a second account instead of changing the
    // fixture's. It gives up the default mark in the next lines, which leaves the fixture's
    // account as the default one.
    removed["id"] = "removed-account";
    removed["name"] = "Closed Account";
    removed["is_default_client_account"] = false;
    ok("ca_save_bank_account", {{"account", removed}});
    ok("ca_delete_bank_account", {{"id", "removed-account"}});
    const auto stored = count("SELECT COUNT(*) FROM ca_bank_imports");
    EXPECT_EQ(fail("ca_import_csv", {{"bankAccountId", "removed-account"}, {"content", head}, {"columnMap", kNoMap}}),
              "Not found: Bank account not found: removed-account");
    // Both tables are checked, as either could be written by itself: the import row by the total,
    // and the lines by the removed account's id.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_imports"), stored);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_statement_lines WHERE bank_account_id = 'removed-account'"), 0);
}

// The import's record with every key in its place, whether or not the file
// gave it lines: a header alone, or nothing at all under the page's columns.
TEST_F(CaStatements, AnImportAnswersItsRecordEvenWithoutLines) {
    // Two ways to have no lines. The blank file needs the page's map, because with no header and
    // no map it would be refused for a missing date column, as the test above shows.
    const json no_lines[] = {
        {{"content", "Date,Details,Amount\n"}, {"columnMap", kNoMap}},
        {{"content", " \r\n\n"}, {"columnMap", map_of(0, 1, 2)}},
    };
    for (const auto& args : no_lines) {
        json with_account = args;
        with_account["bankAccountId"] = account_id_;
        const tb::Answer answer = call("ca_import_csv", with_account);
        ASSERT_TRUE(answer.ok) << answer.error_text();
        // Parsed as ordered_json because the plain json type sorts its keys, which would hide the
        // order being tested. This is also why the loop uses call and its raw text, not the ok
        // helper.
        const auto a = nlohmann::ordered_json::parse(answer.json);
        std::vector<std::string> keys;
        for (const auto& [k, v] : a.items()) keys.push_back(k);
        EXPECT_EQ(keys, (std::vector<std::string>{"id", "bank_account_id", "import_date", "file_name", "import_format",
                                                  "period_start", "period_end", "status", "row_count", "created_at",
                                                  "updated_at", "lines_already_imported"}))
            << args;
        EXPECT_EQ(a["lines_already_imported"], 0);
        EXPECT_EQ(a["bank_account_id"], account_id_);
        EXPECT_EQ(a["import_format"], "csv");
        EXPECT_EQ(a["row_count"], 0);
        EXPECT_EQ(a["created_at"], a["updated_at"]);
        // A full time stamp, the moment of the import.
        EXPECT_EQ(a["import_date"].get<std::string>().substr(0, 19), a["created_at"].get<std::string>().substr(0, 19));
        // The answer must name a row that exists: an import without lines is stored like any
        // other, and not merely reported.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_imports WHERE id = '" + a["id"].get<std::string>() + "'"), 1);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_statement_lines"), 0);

    // A zero with a description is a line of its own; a zero with none is no line.
    json z = import("Date,Description,Amount\n2024-03-08,Fee waived,0.00\n2024-03-09,,0\n");
    // The first row is a line of 0 cents and counts as a credit, since nothing marks it as money
    // out. The second has a zero and no description, so there is nothing to keep.
    EXPECT_EQ(z["row_count"], 1);
    EXPECT_EQ(line_of(z["id"], "description || ':' || amount_cents || ':' || direction"), "Fee waived:0:credit");
}

// Exports of overlapping periods: a line an earlier live import of the
// account already holds (same date as written, description, reference,
// amount and direction) is left out, one stored line for one line of the
// file, and the answer says how many.
TEST_F(CaStatements, LinesAnEarlierImportHoldsAreLeftOutOneForOne) {
    const std::string head = "Date,Description,Amount,Reference\n";
    // Three lines used as building blocks by the cases below. The cheque and the fee have an empty
    // reference, so the comparison is also tried on lines whose references are both empty.
    const std::string lodged = "2024-03-01,Lodgement Byrne,100.00,L1\n", cheque = "2024-03-05,Cheque 101,-30.00,\n",
                      fee = "2024-03-07,Transfer fee,-1.00,\n";
    const std::string refused_whole = "Validation error: This statement has already been imported into this bank account";
    // Two refusals with different texts: the one above for a file given again as it was, this one
    // for a different file in which no line is new. The cases at the end of the table keep them
    // apart.
    const std::string refused_every = "Validation error: Every line of this statement has already been imported into "
                                      "this bank account from an earlier statement: nothing was stored";
    // stored, left_out and descriptions describe an import that succeeds. When error is set they
    // are not looked at, and the loop checks instead that neither table grew. The "alike" case
    // changes one thing per line (the writing of the date, a cent, the reference, a capital, the
    // direction), so each part of the comparison is needed.
    struct Case {
        std::string name;
        std::vector<std::string> earlier;
        std::string content;
        int stored, left_out;
        std::string descriptions, error;
    } cases[] = {
        {"no overlap", {lodged + cheque}, "2024-03-12,Lodgement Walsh,20.00,L2\n" + fee, 2, 0,
         "Lodgement Walsh|Transfer fee", ""},
        {"a partial overlap", {lodged + cheque}, cheque + "2024-03-12,Lodgement Walsh,20.00,L2\n" + lodged, 1, 2,
         "Lodgement Walsh", ""},
        {"lines alike but not the same",
         {lodged + cheque},
         "01/03/2024,Lodgement Byrne,100.00,L1\n2024-03-01,Lodgement Byrne,100.01,L1\n2024-03-01,Lodgement "
         "Byrne,100.00,\n2024-03-01,Lodgement byrne,100.00,L1\n2024-03-05,Cheque 101,30.00,\n2024-03-05,Cheque "
         "101,-30.00,C101\n2024-03-06,Cheque 101,-30.00,\n",
         7, 0, "Lodgement Byrne|Lodgement Byrne|Lodgement Byrne|Lodgement byrne|Cheque 101|Cheque 101|Cheque 101", ""},
        {"a line twice in one file", {}, fee + fee, 2, 0, "Transfer fee|Transfer fee", ""},
        {"a line twice in one file, once already imported", {fee + cheque}, fee + fee + lodged, 2, 1,
         "Transfer fee|Lodgement Byrne", ""},
        {"a line twice in one file, both already imported", {fee + fee}, fee + fee + lodged, 1, 2, "Lodgement Byrne", ""},
        {"the same file again", {lodged + cheque}, lodged + cheque, 0, 0, "", refused_whole},
        {"every line already imported", {lodged + cheque + fee}, cheque + lodged, 0, 0, "", refused_every},
        {"every line already imported, over two files", {lodged, fee}, lodged + fee, 0, 0, "", refused_every},
    };
    for (const auto& k : cases) {
        // Each case on its own: what earlier cases imported is removed, and
        // a removed import holds no line.
        exec("UPDATE ca_bank_imports SET deleted_at = '2026-01-01T00:00:00Z'");
        for (const auto& file : k.earlier) import(head + file);
        // The lines of removed imports stay in the tables, so the totals keep growing from case to
        // case. Refusals are judged by the difference from these counts, not by fixed numbers.
        const auto lines_before = count("SELECT COUNT(*) FROM ca_bank_statement_lines");
        const auto imports_before = count("SELECT COUNT(*) FROM ca_bank_imports");
        if (!k.error.empty()) {
            EXPECT_EQ(import_fails(head + k.content), k.error) << k.name;
            EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_statement_lines"), lines_before) << k.name;
            EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_imports"), imports_before) << k.name;
            continue;
        }
        // One stored line covers one line of the file. With one fee stored earlier, the file fee,
        // fee, lodgement leaves out one fee and stores the other two lines. Comparing by mere
        // presence would drop both fees and lose a real movement of 1.00.
        json a = import(head + k.content);
        EXPECT_EQ(a["row_count"], k.stored) << k.name;
        EXPECT_EQ(a["lines_already_imported"], k.left_out) << k.name;
        EXPECT_EQ(line_of(a["id"], "description"), k.descriptions) << k.name;
        // The stored row_count has to agree with the lines kept, not with the lines in the file,
        // so the count shown for an import matches what can be listed under it.
        EXPECT_EQ(count("SELECT row_count FROM ca_bank_imports WHERE id = '" + a["id"].get<std::string>() + "'"),
                  k.stored)
            << k.name;
    }
}

// Two overlapping exports of one account: the bank holds 120.00 (100.00 on
// the 1st, 20.00 on the 15th), and the second export repeats the 1st. The
// reconciliation counts each movement once and balances.
TEST_F(CaStatements, OverlappingExportsReconcileToWhatTheBankHeld) {
    as_master();
    json account = ok("ca_list_bank_accounts")[0];
    // The reconciliation starts from the opening balance, so it is set to zero here and the
    // statement balance is just the sum of the movements.
    account["opening_balance_cents"] = 0;
    ok("ca_save_bank_account", {{"account", account}});
    booked(10000, "credit", "2024-03-01");
    booked(2000, "credit", "2024-03-15");
    const std::string head = "Date,Description,Amount\n";
    json first = import(head + "01/03/2024,Lodgement Byrne,100.00\n");
    json second = import(head + "01/03/2024,Lodgement Byrne,100.00\n15/03/2024,Lodgement Walsh,20.00\n");
    EXPECT_EQ(second["row_count"], 1);
    EXPECT_EQ(second["lines_already_imported"], 1);
    // Each import has exactly one line to match. The second file's repeated lodgement was not
    // stored, so it cannot compete for the entry the first one already took.
    for (const json& imp : {first, second})
        EXPECT_EQ(ok("ca_auto_reconcile_import", {{"importId", imp["id"]}, {"minConfidence", nullptr}})["applied"], 1);

    json r = ok("ca_start_reconciliation",
                {{"bankAccountId", account_id_}, {"periodStart", "2024-03-01"}, {"periodEnd", "2024-03-31"}});
    // 0 + 100.00 + 20.00 is 120.00. Had the repeated lodgement been stored twice, the bank side
    // would read 220.00 against a ledger of 120.00 and the completion below would be refused.
    EXPECT_EQ(r["statement_balance_cents"], 12000);
    EXPECT_EQ(r["ledger_balance_cents"], 12000);
    EXPECT_EQ(r["difference_cents"], 0);
    EXPECT_EQ(r["outstanding_items_json"], "[]");
    EXPECT_EQ(ok("ca_complete_reconciliation", {{"reconciliationId", r["id"]}})["status"], "completed");
}

// A line of a PDF's text is a row when it starts with a date and ends in an amount that reads. The
// page number and the balance have no date in front, and the "9.00DR" of the overdrawn line does
// not read as an amount, so none of them gives a row.
TEST_F(CaStatements, PdfStatementRows) {
    const std::string page = "Client Account Statement\n12/03/2024 Transfer from J Smith 1,250.00\n"
                             "14/03/2024 Bank charge -5.00\nPage 1 of 3\nBalance 1,245.00 CR\n13/03/2024 Overdrawn 9.00DR\n"
                             // A date and an amount alone are a row with no description; an
                             // amount of nothing, or with its minus behind, is none.
                             "16/03/2024 30.00\n17/03/2024 Interest 0.00\n18/03/2024 Refund 5.00-\n19/03/2024\n";
    // The cells stay as the statement writes them, comma and minus included, in the fixed order
    // date, description, amount.
    const json expected = json::array({json::array({"12/03/2024", "Transfer from J Smith", "1,250.00"}),
                                       json::array({"14/03/2024", "Bank charge", "-5.00"}),
                                       json::array({"16/03/2024", "", "30.00"})});
    json from_text = ok("ca_parse_pdf_statement", {{"content", page}});
    EXPECT_EQ(from_text["rows"], expected);
    EXPECT_EQ(from_text["headers"], json::array({"Date", "Description", "Amount"}));
    EXPECT_EQ(from_text["detected_columns"], map_of(0, 1, 2));
    // Words of a page's text may be parted by no-break spaces.
    const std::string spaced = "15/03/2024\xC2\xA0Rent\xC2\xA0received\xE2\x80\x83" "20.00\n";
    // The typographic spaces separate the words like blanks and come back as plain blanks in the
    // description, so the stored text can be searched and compared normally.
    EXPECT_EQ(ok("ca_parse_pdf_statement", {{"content", spaced}})["rows"],
              json::array({json::array({"15/03/2024", "Rent received", "20.00"})}));

    // A real PDF goes through the PDF module, whatever form the page sends.
    auto module = tb::pdf_module::table();
    // The PDF module is loaded separately, and the lines below go through its table, so the test
    // stops here with the module's own message if it cannot be had.
    ASSERT_TRUE(module.ok()) << module.error().message();
    std::vector<tb::pdf_module::TextLine> lines;
    std::size_t at = 0;
    // Cuts the page into the lines the module draws. The text has to end in a line feed: without
    // one, find would return npos, adding 1 would wrap it to 0, and the loop would start over
    // without end.
    while (at < page.size()) {
        const std::size_t end = page.find('\n', at);
        lines.push_back({page.substr(at, end - at)});
        at = end + 1;
    }
    std::string pdf, error;
    ASSERT_TRUE(module.value()->text_page(lines, &pdf, &error)) << error;
    const std::string b64 = tb::files::base64_encode(pdf);
    // The same file is sent as bare base64 and as a data URL. Both must give the rows that the
    // plain text gave, which shows that the PDF's text comes out line by line as it went in.
    for (const std::string& content : {b64, "data:application/pdf;base64," + b64})
        EXPECT_EQ(ok("ca_parse_pdf_statement", {{"content", content}})["rows"], expected);
    // A file that is no PDF is refused, not read as a statement without rows.
    EXPECT_EQ(fail("ca_parse_pdf_statement", {{"content", "data:application/pdf;base64," +
                                                              tb::files::base64_encode(page)}}),
              "Validation error: The PDF statement could not be read: the file is not a PDF");
    // Calling rfind with position 0 is a test for a prefix. The reason after the colon is left
    // open, because here it depends on what the PDF reader says about the content.
    EXPECT_EQ(fail("ca_parse_pdf_statement", {{"content", "JVBERi0xLjUKbm90IGEgcGRm"}}).rfind(
                  "Validation error: The PDF statement could not be read: ", 0),
              0u);
}

// ---- matching -------------------------------------------------------------------------

BankStatementLine line(std::string id, std::int64_t cents, std::string date, std::optional<std::string> ref = {},
                     TransactionDirection dir = TransactionDirection::credit) {
    // Sets just what the scoring looks at. The rest keeps the type's defaults, under which a line
    // is open to matching, and tests that need a closed line set match_status themselves.
    BankStatementLine l;
    l.id = std::move(id);
    l.amount_cents = cents;
    l.line_date = std::move(date);
    l.reference = std::move(ref);
    l.direction = dir;
    return l;
}
// The ledger side of the pair. Status, source type and link stay at their defaults, with which an
// entry can be proposed. Setting any one of the three is enough to take it out, as the first lines
// of the next test do.
Transaction ledger_row(std::string id, std::int64_t cents, std::string date, std::optional<std::string> ref = {},
                       TransactionDirection dir = TransactionDirection::credit) {
    Transaction t;
    t.id = std::move(id);
    t.amount_cents = cents;
    t.transaction_date = std::move(date);
    t.reference = std::move(ref);
    t.direction = dir;
    return t;
}

// The score is 50 for an amount within the tolerance, 30 more when the dates are at most three
// days apart, and 20 more when one reference contains the other. Less than 60 is no proposal, so
// the amount alone does not do: it takes the date (80), the reference (70) or both (100).
TEST(CaMatchingEngine, ScoresAndRefusals) {
    using D = TransactionDirection;
    auto voided = ledger_row("t", 10000, "2024-03-05");
    voided.status = TransactionStatus::void_;
    auto waiting = ledger_row("t", 10000, "2024-03-05");
    waiting.source_type = SourceType::suggested;
    auto linked = ledger_row("t", 10000, "2024-03-05");
    // What counts is that a link is present, not what it says: an entry with the field set is
    // passed over whatever the field holds.
    linked.bank_statement_line_id = "";
    // A line set aside from matching (only a stored row can carry the mark)
    // is passed over however well a row fits it.
    auto set_aside = line("l", 10000, "2024-03-05", "INV-123");
    set_aside.match_status = "excluded";
    // A confidence of 0 means nothing may be proposed, and an empty reason means the wording is
    // not checked. The tolerance is inclusive: with 500, a difference of 500 cents still matches
    // and 501 does not.
    struct Case {
        std::string name;
        BankStatementLine l;
        Transaction t;
        std::int64_t tolerance;
        int confidence;  // 0: no suggestion
        std::string reason = "";
    } cases[] = {
        {"within tolerance", line("l", 10000, "2024-03-05"), ledger_row("t", 10499, "2024-03-05"), 500, 80,
         "Amount match (499c diff), date/reference"},
        {"tolerance edge", line("l", 10000, "2024-03-05"), ledger_row("t", 10500, "2024-03-05"), 500, 80},
        {"beyond tolerance", line("l", 10000, "2024-03-05"), ledger_row("t", 10501, "2024-03-05"), 500, 0},
        {"150c", line("l", 10150, "2024-03-05"), ledger_row("t", 10000, "2024-03-06"), 500, 80,
         "Amount match (150c diff), date/reference"},
        {"three days", line("l", 10000, "2024-03-05"), ledger_row("t", 10000, "2024-03-08"), 0, 80,
         "Amount match (0c diff), date/reference"},
        {"four days", line("l", 10000, "2024-03-05"), ledger_row("t", 10000, "2024-03-09"), 0, 0},
        {"four days, references", line("l", 10000, "2024-03-05", "Payment inv-123 thanks"),
         ledger_row("t", 10000, "2024-03-09", "INV-123"), 0, 70},
        {"same day, references", line("l", 10000, "2024-03-05", "INV-123"),
         ledger_row("t", 10000, "2024-03-05", "payment inv-123 thanks"), 0, 100},
        {"references with fadas", line("l", 10000, "2024-03-05", "Íoc Ó Briain"),
         ledger_row("t", 10000, "2024-03-20", "ó briain"), 0, 70},
        {"Irish date", line("l", 10000, "05/03/2024"), ledger_row("t", 10000, "2024-03-06"), 0, 80},
        {"date with its time", line("l", 10000, "2024-03-05T10:00:00"), ledger_row("t", 10000, "2024-03-08"), 0, 80},
        {"empty reference is none", line("l", 10000, "2024-03-05", ""), ledger_row("t", 10000, "2024-03-20", "X"),
         0, 0},
        {"debit line, receipt", line("l", 10000, "2024-03-05", {}, D::debit), ledger_row("t", 10000, "2024-03-05"),
         0, 0},
        {"debit both", line("l", 10000, "2024-03-05", {}, D::debit),
         ledger_row("t", 10000, "2024-03-05", {}, D::debit), 0, 80},
        {"void", line("l", 10000, "2024-03-05"), voided, 0, 0},
        {"suggested", line("l", 10000, "2024-03-05"), waiting, 0, 0},
        {"already linked", line("l", 10000, "2024-03-05"), linked, 0, 0},
        {"excluded line", set_aside, ledger_row("t", 10000, "2024-03-05", "INV-123"), 0, 0},
    };
    for (const auto& k : cases) {
        // Each case is a ledger of one entry and a statement of one line, so a failure points to
        // the scoring and not to the choice between candidates, which is tried after the loop.
        auto s = match_statement_lines({k.l}, {k.t}, k.tolerance);
        if (k.confidence == 0) {
            EXPECT_TRUE(s.empty()) << k.name;
            continue;
        }
        ASSERT_EQ(s.size(), 1u) << k.name;
        EXPECT_EQ(s[0].confidence, k.confidence) << k.name;
        if (!k.reason.empty()) {
            EXPECT_EQ(s[0].reason, k.reason) << k.name;
        }
    }
    // One row to one line; the better row wins, the earlier on a tie.
    auto twice = match_statement_lines({line("a", 500, "2024-03-05"), line("b", 500, "2024-03-05")},
                                       {ledger_row("t", 500, "2024-03-05")}, 0);
    // Both lines fit the single entry equally well. The lines are served in order, so "a" takes it
    // and "b" gets no proposal instead of a second claim on the same money.
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_EQ(twice[0].statement_line_id, "a");
    auto best = match_statement_lines({line("a", 500, "2024-03-05", "R9")},
                                      {ledger_row("x", 500, "2024-03-20", "r9"), ledger_row("y", 500, "2024-03-05"),
                                       ledger_row("z", 500, "2024-03-05")},
                                      0);
    // The entry x scores 70, by its reference alone, while y and z score 80 by date. The higher
    // score beats the earlier place in the list, and between the equal y and z the first one
    // stays.
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0].transaction_id, "y");
    auto matched = line("a", 500, "2024-03-05");
    matched.match_status = "matched";
    EXPECT_TRUE(match_statement_lines({matched}, {ledger_row("t", 500, "2024-03-05")}, 0).empty());
}

// The engine looks only at the rows near each line's amount; on any ledger
// it proposes what walking every row in order for every line proposes.
TEST(CaMatchingEngine, ProposesWhatAWalkOfEveryRowProposes) {
    using D = TransactionDirection;
    // The matching rules written out plainly, going through each entry for each line, as a
    // yardstick for the faster engine. It repeats the weights and limits on purpose, so a change
    // of rule in the engine has to be made here too.
    const auto walk = [](const std::vector<BankStatementLine>& lines, const std::vector<Transaction>& txs,
                         std::int64_t tolerance) {
        std::vector<MatchSuggestion> out;
        // An entry is used up once proposed. Lines are handled in the order given and each takes
        // its best free entry, so the result can depend on that order, and the engine has to
        // follow the same order.
        std::vector<bool> taken(txs.size());
        for (const auto& l : lines) {
            if (l.match_status == "matched" || l.match_status == "excluded") continue;
            int best = -1, best_score = 0;
            std::int64_t best_diff = 0;
            for (std::size_t i = 0; i < txs.size(); ++i) {
                const Transaction& t = txs[i];
                if (taken[i] || t.status == TransactionStatus::void_ || t.source_type == SourceType::suggested ||
                    t.bank_statement_line_id || t.direction != l.direction)
                    continue;
                const std::int64_t diff = std::llabs(l.amount_cents - t.amount_cents);
                // The difference is zero or more, so a tolerance of -1 lets nothing through, not
                // even equal amounts. The random rounds include that value.
                if (diff > tolerance) continue;
                int score = 50;
                const auto a = statement_day(l.line_date), b = statement_day(t.transaction_date);
                // Less than 4 means up to three days either way. If one of the dates cannot be
                // read the bonus is skipped, leaving the reference as the only way to a proposal.
                if (a && b && std::llabs((*a - *b).count()) < 4) score = 80;
                // Empty references are put aside first because any text contains the empty one,
                // which would give 20 points to entries with nothing in common.
                if (l.reference && !l.reference->empty() && t.reference && !t.reference->empty()) {
                    const std::string x = tb::text::lower_unicode(*l.reference);
                    const std::string y = tb::text::lower_unicode(*t.reference);
                    if (x.find(y) != std::string::npos || y.find(x) != std::string::npos) score += 20;
                }
                // The comparison lets an equal score lose, so the earliest of the best entries is
                // kept. Turning it into a plain "less than" would hand ties to the last one.
                if (score < 60 || (best >= 0 && score <= best_score)) continue;
                best = static_cast<int>(i);
                best_score = score;
                best_diff = diff;
            }
            if (best < 0) continue;
            taken[static_cast<std::size_t>(best)] = true;
            out.push_back({l.id, txs[static_cast<std::size_t>(best)].id, best_score,
                           "Amount match (" + std::to_string(best_diff) + "c diff), date/reference"});
        }
        return out;
    };
    // The seed is fixed, so a failing round comes back on the next run of the same build. The
    // arguments of a call may be evaluated in an order the compiler chooses, so another compiler
    // can draw other ledgers from the same seed.
    std::mt19937 rng(20261219);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Days run from 10 to 21, two digits each time, so the text is a proper ISO date without
    // padding.
    const auto date = [&] { return "2024-03-" + std::to_string(10 + pick(12)); };
    // Six equal outcomes: five texts, one of them empty, and no reference at all. Several contain
    // one another once case is ignored, such as INV-1 in inv-12, so that the reference bonus comes
    // up often.
    const auto ref = [&]() -> std::optional<std::string> {
        static const char* const refs[] = {"INV-1", "inv-12", "Rent", "", "INV-12 thanks"};
        const int r = pick(6);
        if (r == 5) return std::nullopt;
        return std::string(refs[r]);
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<Transaction> txs;
        for (int i = 0, n = pick(40); i < n; ++i) {
            // Amounts lie on eight steps of 50 cents, from 1000 to 1350. With so few values many
            // entries compete for the same line, and that is where ties and used-up entries
            // matter.
            Transaction t = ledger_row("t" + std::to_string(i), 1000 + pick(8) * 50, date(), ref(),
                                       pick(3) == 0 ? D::debit : D::credit);
            if (pick(10) == 0) t.status = TransactionStatus::void_;
            if (pick(12) == 0) t.source_type = SourceType::suggested;
            if (pick(12) == 0) t.bank_statement_line_id = "earlier";
            txs.push_back(t);
        }
        std::vector<BankStatementLine> lines;
        for (int i = 0, n = pick(25); i < n; ++i) {
            // One line in eight has a date in the Irish form. That day is five days before the
            // earliest entry date drawn here, so such a line can be proposed by its reference
            // alone.
            BankStatementLine l = line("l" + std::to_string(i), 1000 + pick(8) * 50, pick(8) == 0 ? "05/03/2024" : date(),
                                     ref(), pick(3) == 0 ? D::debit : D::credit);
            if (pick(10) == 0) l.match_status = "matched";
            lines.push_back(l);
        }
        // Chosen around the 50 cent step: 0 and 49 admit equal amounts alone, 50 admits one step,
        // 120 two steps, the last one everything, and -1 nothing.
        const std::int64_t tolerance = std::vector<std::int64_t>{-1, 0, 49, 50, 120, 1000000}[pick(6)];
        const auto got = match_statement_lines(lines, txs, tolerance);
        const auto want = walk(lines, txs, tolerance);
        // The sizes must agree before the lists are compared by index. The comparison that follows
        // is by position, so the proposals also have to come in the same order, line by line.
        ASSERT_EQ(got.size(), want.size()) << "round " << round;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].statement_line_id, want[i].statement_line_id) << "round " << round;
            EXPECT_EQ(got[i].transaction_id, want[i].transaction_id) << "round " << round;
            EXPECT_EQ(got[i].confidence, want[i].confidence) << "round " << round;
            EXPECT_EQ(got[i].reason, want[i].reason) << "round " << round;
        }
    }
}

// The lines are made to score 80, 70 and nothing, and each case asks for another minimum. With
// none given one match is applied, so the default lies above 70 and not above 80.
TEST_F(CaStatements, AutoReconcileAppliesFromTheMinimum) {
    // One day from its line and equal in amount, without a reference in common: 50 + 30 = 80.
    json exact = booked(10000, "credit", "2024-03-05");
    // Nineteen days from its line, so the date gives nothing, but "INV-7" is found in "inv-7
    // thanks": 50 + 20 = 70.
    json by_ref = booked(2000, "credit", "2024-03-01", "pending", "INV-7");
    const std::string content = "Date,Description,Amount,Reference\n2024-03-06,Receipt,100.00,\n"
                                "2024-03-20,Payment,20.00,inv-7 thanks\n2024-03-21,Unknown,3.00,\n";
    // The minimum has to be a whole number of 32 bits. 80.0 is refused although it equals 80, and
    // 3000000000 is past the largest value, 2147483647. Numbers outside the range of scores are
    // accepted and simply take everything or nothing.
    struct Case {
        json min;
        std::string error;  // empty: accepted
        int applied;
        bool absent = false;  // the key left out of the call
    } cases[] = {
        {nullptr, "", 1},
        {nullptr, "", 1, true},
        {80.0, "invalid args `minConfidence` for command `ca_auto_reconcile_import`: invalid type: floating point "
               "`80.0`, expected i32", 0},
        {55.5, "invalid args `minConfidence` for command `ca_auto_reconcile_import`: invalid type: floating point "
               "`55.5`, expected i32", 0},
        {3000000000LL, "invalid args `minConfidence` for command `ca_auto_reconcile_import`: invalid value: "
                       "integer `3000000000`, expected i32", 0},
        {-5, "", 2},
        {101, "", 0},  // above every score: nothing applied, the import stays as read
    };
    int n = 0;
    for (const auto& k : cases) {
        // Each accepted case on a fresh statement of the same lines.
        exec("UPDATE ca_transactions SET status = 'pending', bank_statement_line_id = NULL");
        // The tables are emptied outright, not marked as removed, because the checks below read
        // the import's status without naming an id and count on there being a single import.
        exec("DELETE FROM ca_bank_statement_lines");
        exec("DELETE FROM ca_bank_imports");
        json imp = import(content);
        ++n;
        json args = {{"importId", imp["id"]}, {"minConfidence", k.min}};
        // A missing key must act like a null one, so the same expectations serve for both.
        if (k.absent) args.erase("minConfidence");
        if (!k.error.empty()) {
            EXPECT_EQ(fail("ca_auto_reconcile_import", args), k.error) << k.min.dump();
            continue;
        }
        // The proposals do not depend on the minimum: both are listed whichever case runs, and the
        // minimum decides just how many of them are applied.
        json suggestions = ok("ca_suggest_matches", {{"importId", imp["id"]}});
        ASSERT_EQ(suggestions.size(), 2u);
        EXPECT_EQ(suggestions[0]["transaction_id"], exact["id"]);
        EXPECT_EQ(suggestions[0]["confidence"], 80);
        EXPECT_EQ(suggestions[1]["confidence"], 70);
        json r = ok("ca_auto_reconcile_import", args);
        // "suggestions" counts what was proposed and "applied" what reached the minimum, so 2 and
        // 1 together tell the user that one proposal is left to decide by hand.
        EXPECT_EQ(r, json({{"import_id", imp["id"]}, {"suggestions", 2}, {"applied", k.applied}})) << k.min.dump();
        // One applied match is enough to call the import "matched", although the third line, which
        // fits no entry, stays open.
        EXPECT_EQ(text("SELECT status FROM ca_bank_imports"), k.applied > 0 ? "matched" : "parsed");
        EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE status = 'reconciled' AND "
                        "bank_statement_line_id IS NOT NULL"),
                  k.applied);
        // Nothing is matched twice, and the import keeps the status the first run gave it.
        EXPECT_EQ(ok("ca_auto_reconcile_import", args)["applied"], 0);
        EXPECT_EQ(text("SELECT status FROM ca_bank_imports"), k.applied > 0 ? "matched" : "parsed");
        // An applied match takes its line and its entry out of the next search, so 2 less the
        // applied ones are still proposed.
        EXPECT_EQ(ok("ca_suggest_matches", {{"importId", imp["id"]}}).size(), 2u - k.applied);
    }
    EXPECT_EQ(n, std::size(cases));
    // An unknown import answers with zeros, and an empty list below, instead of an error. Callers
    // cannot tell it from an import that has nothing left to match.
    EXPECT_EQ(ok("ca_auto_reconcile_import", {{"importId", "none"}, {"minConfidence", nullptr}}),
              json({{"import_id", "none"}, {"suggestions", 0}, {"applied", 0}}));
    EXPECT_EQ(ok("ca_suggest_matches", {{"importId", "none"}}), json::array());
}

// The tolerance comes from the settings: settings that do not read stop the
// matching with their error, before a line or a row is touched, rather
// than matching by a tolerance nobody set.
TEST_F(CaStatements, UnreadableSettingsMatchNothing) {
    const json row = booked(4242, "credit", "2025-03-03");
    const json imp = import("Date,Description,Amount\n2025-03-03,Receipt,42.42\n");
    const std::string id = imp["id"];
    // Puts the whole state into one text: the line with its entry, the import, and the entry with
    // its line. The IFNULLs are needed because joining a NULL with || makes the result NULL, which
    // would hide the rest. It relies on each table holding a single row.
    const std::string state = "SELECT (SELECT group_concat(match_status || ':' || IFNULL(matched_transaction_id, '-')) "
                              "FROM ca_bank_statement_lines) || '|' || (SELECT status FROM ca_bank_imports) || '|' || "
                              "(SELECT status || ':' || IFNULL(bank_statement_line_id, '-') FROM ca_transactions)";
    const std::string before = text(state);
    EXPECT_EQ(before, "unmatched:-|parsed|pending:-");
    // SQLite keeps a text that is no number as text even in a number column, so the setting is
    // stored and fails when it is read, with the column named in the message.
    exec("UPDATE ca_settings SET reconciliation_tolerance_cents = 'lots'");
    const std::string unread =
        "Database error: Invalid column type Text at index: 7, name: reconciliation_tolerance_cents";
    EXPECT_EQ(fail("ca_suggest_matches", {{"importId", id}}), unread);
    EXPECT_EQ(fail("ca_auto_reconcile_import", {{"importId", id}, {"minConfidence", 0}}), unread);
    EXPECT_EQ(text(state), before);
    // Read again, the same statement matches.
    exec("UPDATE ca_settings SET reconciliation_tolerance_cents = 0");
    EXPECT_EQ(ok("ca_auto_reconcile_import", {{"importId", id}, {"minConfidence", nullptr}})["applied"], 1);
    // After a match the two sides name each other: the line holds the entry's id and the entry
    // holds the line's. A match written on one side alone would show here.
    EXPECT_EQ(text(state), "matched:" + row["id"].get<std::string>() + "|matched|reconciled:" +
                               text("SELECT id FROM ca_bank_statement_lines"));
}

// Rows that score alike for a line are judged in the ledger's date order,
// not the order they were booked in: the row dated earlier is proposed and
// applied, and each stored line carries its import and bank account.
TEST_F(CaStatements, ATieGoesToTheRowDatedEarlierWhateverOrderItWasBookedIn) {
    // Two days from the line, while the entry booked next is one day from it. Being nearer earns
    // nothing extra: both are within three days and score 80, so the order in which entries are
    // tried decides.
    booked(10000, "credit", "2024-03-07");
    const json earlier = booked(10000, "credit", "2024-03-04");  // booked second
    const json imp = import("Date,Description,Amount\n2024-03-05,Receipt,100.00\n");
    const std::string id = imp["id"];
    EXPECT_EQ(line_of(id, "import_id || ':' || bank_account_id || ':' || match_status || ':' || match_confidence"),
              id + ":" + account_id_ + ":unmatched:0");
    const json suggested = ok("ca_suggest_matches", {{"importId", id}});
    ASSERT_EQ(suggested.size(), 1u);
    EXPECT_EQ(suggested[0]["transaction_id"], earlier["id"]);
    EXPECT_EQ(suggested[0]["confidence"], 80);
    EXPECT_EQ(ok("ca_auto_reconcile_import", {{"importId", id}, {"minConfidence", nullptr}})["applied"], 1);
    EXPECT_EQ(line_of(id, "matched_transaction_id"), earlier["id"].get<std::string>());
}

// Matches are worked out on a snapshot and applied later: a row changed in
// between (voided, its amount or date edited, matched elsewhere) or a line
// matched meanwhile is left alone; the rest are applied.
TEST_F(CaStatements, AMatchIsAppliedOnlyWhereLineAndRowAreAsProposed) {
    // Five entries and five lines whose amounts run from 10.00 to 10.04, so each line has one
    // entry of exactly its amount, and index i means the same pair in rows, in the file and in the
    // proposals.
    std::vector<json> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(booked(1000 + i, "credit", "2024-03-05"));
    std::string csv = "Date,Description,Amount,Reference\n";
    for (int i = 0; i < 5; ++i) csv += "2024-03-05,Receipt,10.0" + std::to_string(i) + ",\n";
    json imp = import(csv);
    std::vector<ProposedMatch> proposed;
    {
        auto db = state_->lock_db();
        auto p = propose_import_matches(db.value().conn(), imp["id"]);
        ASSERT_TRUE(p.ok()) << p.error().message();
        proposed = p.value();
    }
    ASSERT_EQ(proposed.size(), 5u);
    // From here on the ground is changed under the proposals: entry 0 is voided, 1 gets another
    // amount, 2 another date, and the line of 3 is marked as matched. Pair 4 is left as it was and
    // is the one that must go through.
    exec("UPDATE ca_transactions SET status = 'void' WHERE id = ?1", rows[0]["id"].get<std::string>());
    exec("UPDATE ca_transactions SET amount_cents = 999 WHERE id = ?1", rows[1]["id"].get<std::string>());
    exec("UPDATE ca_transactions SET transaction_date = '2024-03-20' WHERE id = ?1", rows[2]["id"].get<std::string>());
    exec("UPDATE ca_bank_statement_lines SET match_status = 'matched' WHERE id = ?1",
         proposed[3].suggestion.statement_line_id);
    // This hold on the database lasts to the end of the test, so the checks below read through the
    // same connection instead of the fixture's helpers.
    auto db = state_->lock_db();
    auto applied = apply_proposed_matches(db.value().conn(), imp["id"], proposed);
    ASSERT_TRUE(applied.ok()) << applied.error().message();
    EXPECT_EQ(applied.value().applied, 1);
    auto& c = db.value().conn();
    auto reconciled = c.scalar_int("SELECT COUNT(*) FROM ca_transactions WHERE status = 'reconciled'");
    EXPECT_EQ(reconciled.value(), 1);
    auto linked = c.scalar_text("SELECT bank_statement_line_id FROM ca_transactions WHERE id = ?1",
                                rows[4]["id"].get<std::string>());
    EXPECT_EQ(linked.value(), proposed[4].suggestion.statement_line_id);
    auto unmatched = c.scalar_int("SELECT COUNT(*) FROM ca_bank_statement_lines WHERE match_status = 'unmatched'");
    EXPECT_EQ(unmatched.value(), 3);
}

// ---- reconciliation -----------------------------------------------------------------------

TEST_F(CaStatements, ReconciliationFiguresByHand) {
    json account = ok("ca_list_bank_accounts")[0];
    account["opening_balance_cents"] = 100000;
    ok("ca_save_bank_account", {{"account", account}});
    booked(50000, "credit", "2024-03-02");                  // on the statement, matched
    json unpresented = booked(20000, "debit", "2024-03-10");  // not yet on the statement
    booked(99900, "credit", "2024-03-11", "void");          // void: no money
    booked(30000, "credit", "2024-04-02");                  // after the period
    json imp = import("Date,Description,Amount\n03/03/2024,Deposit,500.00\n15/03/2024,Bank charge,-12.50\n"
                      "01/04/2024,Interest,1.00\n");
    EXPECT_EQ(ok("ca_auto_reconcile_import", {{"importId", imp["id"]}, {"minConfidence", nullptr}})["applied"], 1);

    json r = ok("ca_start_reconciliation",
                {{"bankAccountId", account_id_}, {"periodStart", "2024-03-01"}, {"periodEnd", "2024-03-31"}});
    EXPECT_EQ(r["ledger_balance_cents"], 130000);     // 1,000.00 + 500.00 - 200.00
    EXPECT_EQ(r["statement_balance_cents"], 148750);  // 1,000.00 + 500.00 - 12.50
    EXPECT_EQ(r["adjusted_balance_cents"], 128750);   // less the unpresented 200.00
    // The difference is the adjusted bank balance less the ledger: 1,287.50 - 1,300.00 = -12.50.
    // Entries the bank has not shown yet are settled in the adjusted balance, so what remains is
    // what the ledger itself is missing.
    EXPECT_EQ(r["difference_cents"], -1250);          // the bank charge the ledger lacks
    EXPECT_EQ(r["overdrawn"], false);
    EXPECT_EQ(r["status"], "draft");
    // The list is a JSON text inside the JSON record, so it has to be parsed a second time.
    const json items = json::parse(r["outstanding_items_json"].get<std::string>());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["kind"], "not_on_statement");
    EXPECT_EQ(items[0]["id"], unpresented["id"]);
    EXPECT_EQ(items[0]["amount_cents"], 20000);
    EXPECT_EQ(items[1]["kind"], "not_in_ledger");
    // The date is given in ISO form although the statement wrote 15/03/2024, and the amount has no
    // sign, with the direction beside it.
    EXPECT_EQ(items[1]["date"], "2024-03-15");
    EXPECT_EQ(items[1]["amount_cents"], 1250);
    EXPECT_EQ(items[1]["direction"], "debit");

    json april = ok("ca_start_reconciliation",
                    {{"bankAccountId", account_id_}, {"periodStart", "2024-04-01"}, {"periodEnd", "2024-04-30"}});
    // Balances run from the opening balance to the period's end and are not limited to the
    // period's own movements: 1,000.00 + 500.00 - 200.00 + 300.00 = 1,600.00. The cheque and the
    // bank charge of March are therefore still felt in April.
    EXPECT_EQ(april["ledger_balance_cents"], 160000);
    EXPECT_EQ(april["statement_balance_cents"], 148850);
    EXPECT_EQ(april["adjusted_balance_cents"], 158850);  // plus the April lodgement, less the cheque
    EXPECT_EQ(april["difference_cents"], -1150);         // the charge and the interest
    json listed = ok("ca_list_reconciliations");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["id"], april["id"]);
    // The whole record is compared, so working out April must leave the stored March draft
    // untouched.
    EXPECT_EQ(listed[1], r);

    // A removed account is reconciled no more, as it takes no statement.
    json closed = account;
    closed["id"] = "removed-account";
    closed["name"] = "Closed Account";
    closed["is_default_client_account"] = false;
    ok("ca_save_bank_account", {{"account", closed}});
    ok("ca_delete_bank_account", {{"id", "removed-account"}});
    // Periods are taken in ISO form alone, unlike statement dates, where 31/03/2024 reads well. A
    // date that has the right form but does not exist is refused too.
    struct Case {
        std::string account, start, end, error;
    } refused[] = {
        {account_id_, "2024-02-30", "2024-03-31", "Validation error: Period start is not a date: 2024-02-30"},
        {account_id_, "2024-03-01", "31/03/2024", "Validation error: Period end is not a date: 31/03/2024"},
        {account_id_, "2024-04-01", "2024-03-31", "Validation error: The period ends before it starts"},
        {"nope", "2024-03-01", "2024-03-31", "Not found: Bank account not found: nope"},
        {"removed-account", "2024-03-01", "2024-03-31", "Not found: Bank account not found: removed-account"},
    };
    for (const auto& k : refused)
        EXPECT_EQ(fail("ca_start_reconciliation",
                       {{"bankAccountId", k.account}, {"periodStart", k.start}, {"periodEnd", k.end}}),
                  k.error);
    // Just the March and April drafts are stored, so a refused start leaves nothing in the list.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_reconciliations"), 2);
}

// The list holds every bank account's reconciliations, the latest period
// end first whatever the order they were started in; one started on an
// empty ledger is a draft of nothing.
TEST_F(CaStatements, TheListHoldsEveryAccountsReconciliationsLatestPeriodEndFirst) {
    // The copy gives up the fixture account's id, and the id it was stored under is taken from the
    // save's answer.
    json second = ok("ca_list_bank_accounts")[0];
    second["id"] = "";
    second["name"] = "AIB Client Account";
    second["is_default_client_account"] = false;
    const std::string aib = ok("ca_save_bank_account", {{"account", second}})["id"];
    auto start = [&](const std::string& account, const std::string& from, const std::string& to) {
        return ok("ca_start_reconciliation", {{"bankAccountId", account}, {"periodStart", from}, {"periodEnd", to}});
    };
    // Started in the order January, March, February and over two accounts, so neither the order of
    // starting nor grouping by account could give the expected list by chance.
    const json january = start(account_id_, "2025-01-01", "2025-01-31");
    const json march = start(aib, "2025-03-01", "2025-03-31");
    const json february = start(account_id_, "2025-02-01", "2025-02-28");
    const json listed = ok("ca_list_reconciliations");
    EXPECT_EQ(listed, json::array({march, february, january}));
    EXPECT_EQ(march["bank_account_id"], aib);
    for (const auto& r : listed) {
        EXPECT_EQ(r["status"], "draft");
        EXPECT_EQ(r["statement_balance_cents"], 0);
        EXPECT_EQ(r["ledger_balance_cents"], 0);
        EXPECT_EQ(r["difference_cents"], 0);
        EXPECT_EQ(r["outstanding_items_json"], "[]");
    }
}

// A lodgement booked on the last days of March that the bank shows in
// April is outstanding at the end of March, though matched since.
TEST_F(CaStatements, AMatchAcrossThePeriodsEndIsStillOutstandingAtIt) {
    json late = booked(7000, "credit", "2024-03-30");
    json imp = import("Date,Description,Amount\n02/04/2024,Lodgement,70.00\n");
    // The bank shows the lodgement three days after it was booked, the last distance that still
    // scores 80, so it is matched before the March figures are worked out.
    ASSERT_EQ(ok("ca_auto_reconcile_import", {{"importId", imp["id"]}, {"minConfidence", nullptr}})["applied"], 1);
    auto start = [&](const std::string& from, const std::string& to) {
        return ok("ca_start_reconciliation", {{"bankAccountId", account_id_}, {"periodStart", from}, {"periodEnd", to}});
    };
    json march = start("2024-03-01", "2024-03-31");
    // The bank held nothing at the end of March and the ledger held 70.00. Counting the entry as
    // outstanding gives 0 + 7000, so the two agree. If the match hid it, the period would look
    // 70.00 out.
    EXPECT_EQ(march["statement_balance_cents"], 0);
    EXPECT_EQ(march["adjusted_balance_cents"], 7000);
    EXPECT_EQ(march["difference_cents"], 0);
    const json items = json::parse(march["outstanding_items_json"].get<std::string>());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["id"], late["id"]);
    json april = start("2024-04-01", "2024-04-30");
    // By the end of April both sides have the money, so the same match now settles the entry and
    // nothing is outstanding.
    EXPECT_EQ(april["outstanding_items_json"], "[]");
    EXPECT_EQ(april["difference_cents"], 0);
}

// The reading is long work; storing the row under the writer is not, and
// runs on the usual time slice: a thread on the long one, handed the writer
// after waiting for it, would hold it (and the saves queued behind) until its
// processor came round to it. The answer is the reconciliation's as before.
TEST_F(CaStatements, AReconciliationStoresItsRowOnTheUsualTimeSlice) {
    booked(50000, "credit", "2024-03-02");
    tbtest::HeldPoint storing("client_account: storing a reconciliation");
    storing.release();  // noted as it passes, not held
    json r = ok("ca_start_reconciliation",
                {{"bankAccountId", account_id_}, {"periodStart", "2024-03-01"}, {"periodEnd", "2024-03-31"}});
    // Shows that the run really passed the named point. Without this, the check on the time slice
    // would prove nothing if the point were renamed or no longer reached.
    EXPECT_EQ(storing.log(), "reached\nreleased\n");
    EXPECT_FALSE(storing.reached_on_long_slice());
    EXPECT_EQ(r["ledger_balance_cents"], 50000);
    EXPECT_EQ(ok("ca_list_reconciliations")[0]["id"], r["id"]);
}

// March balances and April is out by a cent, the smallest difference there can be, so the rule is
// seen to allow no rounding or tolerance.
TEST_F(CaStatements, OnlyABalancedReconciliationIsCompleted) {
    as_master();
    booked(50000, "credit", "2024-03-02");
    json imp = import("Date,Description,Amount\n03/03/2024,Deposit,500.00\n20/04/2024,Bank charge,-0.01\n");
    ok("ca_auto_reconcile_import", {{"importId", imp["id"]}, {"minConfidence", nullptr}});
    auto start = [&](const std::string& from, const std::string& to) {
        return ok("ca_start_reconciliation", {{"bankAccountId", account_id_}, {"periodStart", from}, {"periodEnd", to}});
    };
    auto complete = [&](const json& id) { return ok("ca_complete_reconciliation", {{"reconciliationId", id}}); };
    auto refused = [&](const json& id) { return fail("ca_complete_reconciliation", {{"reconciliationId", id}}); };

    json march = start("2024-03-01", "2024-03-31");
    ASSERT_EQ(march["difference_cents"], 0);
    json april = start("2024-04-01", "2024-04-30");  // one cent short on the statement
    ASSERT_EQ(april["difference_cents"], -1);

    // The message carries the figures: 500.00 - 0.01 = 499.99 at the bank against 500.00 in the
    // ledger. The sign is the typographic minus and stands before the euro sign, not a hyphen.
    EXPECT_EQ(refused(april["id"]), "Validation error: Only a balanced reconciliation can be completed: the "
                                    "adjusted bank balance \xE2\x82\xAC" "499.99 differs from the client ledger "
                                    "\xE2\x82\xAC" "500.00 by \xE2\x88\x92\xE2\x82\xAC" "0.01");
    json done = complete(march["id"]);
    EXPECT_EQ(done["status"], "completed");
    EXPECT_EQ(done["completed_by_profile_id"], "profile-master");
    EXPECT_TRUE(done["completed_at"].is_string());
    // Completing closes the record with the figures it was drafted with, here checked on the
    // ledger balance.
    EXPECT_EQ(done["ledger_balance_cents"], march["ledger_balance_cents"]);
    // A second completion is an error and not a silent success, so the time and the profile of the
    // first one are not written over.
    EXPECT_EQ(refused(march["id"]), "Validation error: This reconciliation is already completed");
    EXPECT_EQ(refused("nope"), "Not found: Reconciliation not found: nope");

    // What is stored is what was answered; the refused one is still a draft.
    json listed = ok("ca_list_reconciliations");
    // April is first in the list because its period ends later, so index 1 is the completed March.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1], done);
    EXPECT_EQ(listed[0]["status"], "draft");
    EXPECT_NULL_MEMBER(listed[0], "completed_at");
}

TEST_F(CaStatements, DashboardFiguresAreComputed) {
    as_master();
    auto dash = [&] { return ok("ca_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}}); };
    // With no entries at all there is nothing to reconcile, so an account that has never been
    // reconciled is not reported as overdue.
    json empty = dash();
    EXPECT_EQ(empty["aged_over_90_days_cents"], 0);
    EXPECT_EQ(empty["recon_overdue"], false);
    EXPECT_EQ(empty["accounts"]["open_reconciliations"], 0);

    booked(40000, "credit", "2020-01-10");  // held, untouched, for years
    import("Date,Description,Amount\n15/01/2020,Bank charge,-5.00\n");  // never booked
    // A second matter with 70.00 of the same old date and 1.00 dated today. It shows whether age
    // is counted by entry or by the matter's last movement.
    const std::string recent = new_matter("Recent");
    json t = tx(7000);
    t["matter_id"] = recent;
    t["transaction_date"] = "2020-01-10";
    create(t);
    t["transaction_date"] = tb::dates::format_iso_date(std::chrono::floor<std::chrono::days>(
        std::chrono::system_clock::now()));
    t["amount_cents"] = 100;
    create(t);  // moved today
    json d = dash();
    // Only the first matter's 400.00 is aged. The other matter's old 70.00 is left out because the
    // matter moved today.
    EXPECT_EQ(d["aged_over_90_days_cents"], 40000);
    EXPECT_EQ(d["recon_overdue"], true);
    // A flag is set when not 0, as the account list shows it.
    exec("UPDATE ca_bank_accounts SET is_active = 2");
    EXPECT_EQ(dash()["recon_overdue"], true);

    ok("ca_start_reconciliation", {{"bankAccountId", account_id_}, {"periodStart", "2020-01-01"},
                                   {"periodEnd", "2020-01-31"}});
    // The reconciliation was made just now, but for a period that ended years ago, so the age goes
    // by the period and not by the day it was worked.
    EXPECT_EQ(dash()["recon_overdue"], true);  // long ago
    EXPECT_EQ(dash()["accounts"]["open_reconciliations"], 1);  // the 5.00 charge not in the ledger
    ok("ca_start_reconciliation", {{"bankAccountId", account_id_}, {"periodStart", "2020-02-01"},
                                   {"periodEnd", t["transaction_date"]}});
    // A period that ends today clears the warning even though its draft is still 5.00 out. Whether
    // it balances is counted separately, in the open reconciliations below.
    EXPECT_EQ(dash()["recon_overdue"], false);
    EXPECT_EQ(dash()["accounts"]["open_reconciliations"], 2);
}

}  // namespace
}  // namespace tbtest

namespace tbtest {
namespace {

using namespace tb::client_account;

// Two receipts the bank shows six days later, each found by its reference
// alone (70), and a bank charge the ledger lacks: the period is 12.00 out.
class CaOneDraft : public CaStatements {
protected:
    // The base set-up has to run first, since the bookings need its account and matter. An ASSERT
    // that fails in SetUp keeps the test body from running, so the tests can rely on the state
    // built here.
    void SetUp() override {
        CaStatements::SetUp();
        as_master();
        first_ = booked(6000, "credit", "2024-03-05", "pending", "INV-911")["id"];
        second_ = booked(9000, "credit", "2024-03-06", "pending", "INV-912")["id"];
        import_ = import("Date,Description,Amount,Reference\n11/03/2024,Lodgement,60.00,INV-911\n"
                         "12/03/2024,Lodgement,90.00,INV-912\n15/03/2024,Bank charge,-12.00,\n")["id"];
        // Both lodgements score 70, below the minimum used when none is given, so nothing is
        // applied. They stay proposed but unmatched, which is the state the tests of this class
        // start from.
        ASSERT_EQ(ok("ca_auto_reconcile_import", {{"importId", import_}, {"minConfidence", nullptr}})["applied"], 0);
    }
    json march() {
        return ok("ca_start_reconciliation",
                  {{"bankAccountId", account_id_}, {"periodStart", "2024-03-01"}, {"periodEnd", "2024-03-31"}});
    }
    // Gives a line's id by its reference, and inside this class hides the free function of the
    // same name that builds a line. The bank charge has no reference, so it cannot be looked up
    // this way.
    std::string line(const std::string& reference) {
        return text("SELECT id FROM ca_bank_statement_lines WHERE reference = '" + reference + "'");
    }
    // Counts the live March rows of one status, leaving out those marked as deleted, so a draft
    // that was merely replaced and marked would not be counted.
    std::int64_t march_rows(const std::string& status) {
        return count("SELECT COUNT(*) FROM ca_reconciliations WHERE period_start = '2024-03-01' AND deleted_at IS "
                     "NULL AND status = '" + status + "'");
    }
    std::int32_t open_reconciliations() {
        return ok("ca_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}})["accounts"]
                 ["open_reconciliations"];
    }
    // Puts the outstanding list into one short text, kind and cents in list order, such as
    // "not_matched:9000|not_in_ledger:1200". One comparison then checks the items, their amounts
    // and their order.
    static std::string kinds(const json& r) {
        std::string out;
        for (const auto& i : json::parse(r["outstanding_items_json"].get<std::string>()))
            out += (out.empty() ? "" : "|") + i["kind"].get<std::string>() + ":" + std::to_string(i["amount_cents"].get<int>());
        return out;
    }
    // Ids, kept as JSON strings so that they can be passed to the commands as they are. Queries
    // have to unwrap them with get<std::string>().
    json first_, second_, import_;
};

// Matching a line matches that line alone, to the entry shown for it; the
// other line proposed as surely stays as it was.
TEST_F(CaOneDraft, MatchingALineMatchesThatLineAlone) {
    const json started = march();
    // A line and the entry proposed for it make one item of kind not_matched, instead of one item
    // on each side. Such a pair does not touch the difference: 150.00 - 12.00 at the bank against
    // 150.00 in the ledger is out by the charge alone.
    EXPECT_EQ(kinds(started), "not_matched:6000|not_matched:9000|not_in_ledger:1200");
    EXPECT_EQ(started["difference_cents"], -1200);

    const json matched =
        ok("ca_match_statement_line", {{"statementLineId", line("INV-911")}, {"transactionId", first_}});
    EXPECT_EQ(matched["statement_line_id"], line("INV-911"));
    EXPECT_EQ(matched["transaction_id"], first_);
    // A score of 70 is not enough for the automatic run above, but it is for a match that someone
    // asks for by name.
    EXPECT_EQ(matched["confidence"], 70);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_statement_lines WHERE match_status = 'matched'"), 1);
    EXPECT_EQ(text("SELECT status FROM ca_transactions WHERE id = '" + second_.get<std::string>() + "'"), "pending");
    EXPECT_EQ(text("SELECT bank_statement_line_id FROM ca_transactions WHERE id = '" + first_.get<std::string>() +
                   "'"),
              line("INV-911"));

    // The pair is checked again when the match is asked for. The first entry is already taken, so
    // it can go neither to the other line nor to its own a second time, while a line that does not
    // exist gets another kind of error.
    struct Case {
        std::string line, transaction, error;
    } refused[] = {
        {line("INV-912"), first_, "Validation error: This statement line is no longer proposed for that ledger "
                                  "entry: nothing was matched"},
        {line("INV-911"), first_, "Validation error: This statement line is no longer proposed for that ledger "
                                  "entry: nothing was matched"},
        {"no-such-line", second_, "Not found: Statement line not found: no-such-line"},
    };
    for (const auto& k : refused)
        EXPECT_EQ(fail("ca_match_statement_line", {{"statementLineId", k.line}, {"transactionId", k.transaction}}),
                  k.error)
            << k.line;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_bank_statement_lines WHERE match_status = 'matched'"), 1);

    // A reconciled, matched entry can still be deleted; its line keeps naming it.
    EXPECT_EQ(text("SELECT status FROM ca_transactions WHERE id = '" + first_.get<std::string>() + "'"), "reconciled");
    ok("ca_delete_transaction", {{"id", first_}, {"actorProfileId", nullptr}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_transactions WHERE deleted_at IS NULL AND id = '" +
                    first_.get<std::string>() + "'"),
              0);
    EXPECT_EQ(text("SELECT matched_transaction_id || '|' || match_status FROM ca_bank_statement_lines WHERE id = '" +
                   line("INV-911") + "'"),
              first_.get<std::string>() + "|matched");
}

// The entry a line is proposed for is found for the matching box however
// many newer entries the account holds: the listing shows the newest 500
// only. An id that names no booked entry finds nothing.
TEST_F(CaOneDraft, TheEntryProposedForALineIsFoundHoweverOld) {
    // Five hundred newer entries fill the listing completely, which pushes the entry of this test
    // out of it.
    for (int i = 0; i < 500; ++i) booked(100, "credit", "2024-05-01");
    const json listed = ok("ca_list_ledger", {{"filter", {{"bank_account_id", account_id_}, {"unallocated_only", false}}},
                                              {"viewerProfileId", nullptr}, {"viewerIsMaster", true}});
    ASSERT_EQ(listed.size(), 500u);
    // Makes sure of the starting point: if the entry were still in the listing, the lookup below
    // would prove nothing.
    for (const auto& e : listed) ASSERT_NE(e["transaction"]["id"], first_);

    const json entry = ok("ca_get_ledger_entry", {{"transactionId", first_}});
    EXPECT_EQ(entry["id"], first_);
    EXPECT_EQ(entry["amount_cents"], 6000);
    EXPECT_EQ(entry["transaction_date"], "2024-03-05");
    // An unknown id is answered with null and not with an error, so a caller has to be ready for
    // an entry that is not there.
    EXPECT_TRUE(ok("ca_get_ledger_entry", {{"transactionId", "no-such-entry"}}).is_null());
    ok("ca_match_statement_line", {{"statementLineId", line("INV-911")}, {"transactionId", first_}});
    EXPECT_EQ(text("SELECT status FROM ca_transactions WHERE id = '" + first_.get<std::string>() + "'"), "reconciled");
}

// Starting the period again, after a match or not, brings its one draft up
// to date; a completed one stays as it was, and the next start makes a new
// draft beside it. The practice report counts periods, not workings.
TEST_F(CaOneDraft, APeriodKeepsOneDraftAndItsCompletedReconciliation) {
    const json first = march();
    EXPECT_EQ(open_reconciliations(), 1);
    const json again = march();
    // The same id and the same creation time mean that the draft's row was updated in place, so
    // anything holding its id goes on working.
    EXPECT_EQ(again["id"], first["id"]);
    EXPECT_EQ(again["created_at"], first["created_at"]);
    ok("ca_match_statement_line", {{"statementLineId", line("INV-911")}, {"transactionId", first_}});
    const json reworked = march();
    EXPECT_EQ(reworked["id"], first["id"]);
    EXPECT_EQ(kinds(reworked), "not_matched:9000|not_in_ledger:1200");
    EXPECT_EQ(march_rows("draft"), 1);
    EXPECT_EQ(open_reconciliations(), 1);
    EXPECT_EQ(ok("ca_list_reconciliations"), json::array({reworked}));

    // Ledger and bank are now both at 138.00. The period balances although some pairs are still
    // unmatched, as a proposed pair does not count towards the difference.
    booked(1200, "debit", "2024-03-15");  // the charge booked: balanced
    const json balanced = march();
    ASSERT_EQ(balanced["difference_cents"], 0);
    EXPECT_EQ(balanced["id"], first["id"]);
    // The draft is still there, but a draft without a difference is not counted as open.
    EXPECT_EQ(open_reconciliations(), 0);
    const json done = ok("ca_complete_reconciliation", {{"reconciliationId", balanced["id"]}});
    EXPECT_EQ(done["status"], "completed");

    booked(500, "credit", "2024-03-20");  // a lodgement entered late
    const json next = march();
    EXPECT_NE(next["id"], first["id"]);
    EXPECT_EQ(next["status"], "draft");
    EXPECT_EQ(march_rows("draft"), 1);
    EXPECT_EQ(march_rows("completed"), 1);
    const json listed = ok("ca_list_reconciliations");
    ASSERT_EQ(listed.size(), 2u);
    // Both have the same period end, so the later one comes first. The completed one is compared
    // whole on the next line: the lodgement entered since has not changed it.
    EXPECT_EQ(listed[0], next);
    EXPECT_EQ(listed[1], done);  // as it was completed
}

// An installation that made a draft at every start holds repeats: of each
// period's the newest stands, unless the period was completed after it was
// worked; completed ones stay whatever their number.
TEST_F(CaStatements, RepeatedDraftsOfAnEarlierReleaseLeaveOneAPeriod) {
    as_master();
    const std::string version = "049_ca_one_draft_a_period";
    // Takes the schema back to where it stood before this migration and forgets that it ran, so
    // that it can be run again on old data. The index has to go because it would refuse the second
    // draft of a period that the rows below insert.
    exec("DROP INDEX idx_ca_reconciliations_one_draft; DROP TABLE ca_reconciliation_outstanding; "
         "ALTER TABLE ca_reconciliations DROP COLUMN outstanding_pieces_id; "
         "DELETE FROM schema_migrations WHERE version = '" + version + "'");
    // completed sets the status and the balance as well: a row that has it is completed with 0,
    // and one without is a draft that is -1200 out.
    struct Row {
        const char* id;
        const char* start;
        const char* updated;
        const char* completed;  // null for a draft
    } rows[] = {
        {"mar-1", "2024-03-01", "2024-04-02T10:00:00Z", nullptr},
        {"mar-2", "2024-03-01", "2024-04-02T11:00:00Z", nullptr},
        {"mar-done", "2024-03-01", "2024-04-02T12:00:00Z", "2024-04-02T12:00:00Z"},
        {"mar-3", "2024-03-01", "2024-04-02T11:30:00Z", nullptr},
        {"mar-later", "2024-03-01", "2024-04-09T09:00:00Z", nullptr},
        {"apr-1", "2024-04-01", "2024-05-02T10:00:00Z", nullptr},
        {"apr-2", "2024-04-01", "2024-05-02T10:05:00Z", nullptr},
    };
    for (const auto& r : rows) {
        // Works out the month's last day from the month's second digit, at index 6 of the date:
        // '3' gives 31, anything else 30. That is right for March and April, the months used here,
        // and a row of another month would need more.
        const std::string end = std::string(r.start).substr(0, 8) + (r.start[6] == '3' ? "31" : "30");
        exec("INSERT INTO ca_reconciliations (id, bank_account_id, period_start, period_end, statement_balance_cents, "
             "status, outstanding_items_json, completed_at, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
             "'[]', ?7, ?8, ?8)",
             std::string(r.id), account_id_, std::string(r.start), end, r.completed ? 0 : -1200,
             std::string(r.completed ? "completed" : "draft"),
             r.completed ? std::optional<std::string>(r.completed) : std::nullopt, std::string(r.updated));
    }
    // The helper checks with ASSERTs of its own, which end just the helper. This wrapper ends the
    // test as well, so the result of a failed migration is not examined.
    ASSERT_NO_FATAL_FAILURE(rerun_migrations());
    // The first three March drafts were last worked before the completion at 12:00 and go.
    // mar-later was worked a week after it and stays beside the completed one. Of the two April
    // drafts the newer stays, five minutes being enough.
    EXPECT_EQ(text("SELECT group_concat(id, '|') FROM (SELECT id FROM ca_reconciliations WHERE deleted_at IS NULL "
                   "ORDER BY id)"),
              "apr-2|mar-done|mar-later");
    // The two remaining drafts are both out of balance and so both open. The completed one is not
    // counted.
    EXPECT_EQ(ok("ca_get_dashboard_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", true}})["accounts"]
                ["open_reconciliations"],
              2);
    // The period's draft is the one that stood.
    const json march = ok("ca_start_reconciliation",
                          {{"bankAccountId", account_id_}, {"periodStart", "2024-03-01"}, {"periodEnd", "2024-03-31"}});
    EXPECT_EQ(march["id"], "mar-later");
}

// A long outstanding list goes in pieces ahead of its row, each a short
// write, with the writer free between them: a save goes through while they
// are written, and until the row is stored the period's draft reads as it
// was, which is all a run stopped there leaves. Pieces a run left behind, or
// that a newer working replaced, are removed by a later run.
TEST_F(CaStatements, ALongOutstandingListIsWrittenAheadOfItsRowInPieces) {
    as_master();
    auto start = [&] {
        return ok("ca_start_reconciliation",
                  {{"bankAccountId", account_id_}, {"periodStart", "2024-03-01"}, {"periodEnd", "2024-03-31"}});
    };
    const json before = start();  // nothing outstanding yet
    ASSERT_EQ(before["outstanding_items_json"], "[]");
    // A thousand cheques of 100 to 1099 cents, written by one statement instead of a thousand
    // commands. None is on a statement, so each becomes an outstanding item, and the apostrophe in
    // the text tests the quoting on the way through.
    exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) INSERT INTO "
         "ca_transactions (id, matter_id, bank_account_id, transaction_date, transaction_type, category, direction, "
         "amount_cents, net_amount_cents, description, status, source_type, sort_order, created_at, updated_at) "
         "SELECT 'cheque-' || i, ?1, ?2, '2024-03-10', 'payment', 'client_money', 'debit', 100 + i, 100 + i, "
         "'Cheque ' || i || ' to the vendor''s solicitor', 'pending', 'manual', i, '2024-03-10T09:00:00Z', "
         "'2024-03-10T09:00:00Z' FROM n",
         matter_id_, account_id_);
    // Left by a run stopped long ago, and by one that may still be under way.
    exec("INSERT INTO ca_reconciliation_outstanding (pieces_id, piece, items_json, written_at) VALUES "
         "('stopped', 0, '[]', '2024-01-01T00:00:00Z'), ('under-way', 0, '[]', ?1)",
         tb::db::now_rfc3339());

    json during;
    {
        // The point has to be set before the run starts, or the run could pass it unseen. It stops
        // the run after the pieces are written and before its row is.
        tbtest::HeldPoint written("client_account: outstanding list written ahead of its row");
        // std::launch::async gives the run a thread of its own. A deferred call would start only
        // at get, and the wait for the point would have nothing to wait for.
        auto run = std::async(std::launch::async, start);
        ASSERT_TRUE(written.wait_reached());
        // This save needs the writer while the run stands still. If the run kept hold of it
        // between its pieces and its row, the save could not go through here.
        ok("update_matter", {{"input", {{"id", matter_id_}, {"internal_notes", "Rang the bank"}}}});
        EXPECT_EQ(ok("ca_list_reconciliations"), json::array({before}));
        // Two rows were planted by the test, so more than three means that the list really went in
        // at least two pieces.
        EXPECT_GT(count("SELECT COUNT(*) FROM ca_reconciliation_outstanding"), 3);
        written.release();
        during = run.get();
    }
    const auto items = json::parse(during["outstanding_items_json"].get<std::string>());
    ASSERT_EQ(items.size(), 1000u);
    EXPECT_EQ(items[999]["description"], "Cheque 999 to the vendor's solicitor");
    EXPECT_EQ(during["id"], before["id"]);
    // The sum of 100 + i for i from 0 to 999 is 100,000 + 499,500 = 599,500 cents. The statement
    // is empty, so the adjusted balance is that sum with a minus, equal to the ledger's.
    EXPECT_EQ(during["adjusted_balance_cents"], -(100 * 1000 + 999 * 1000 / 2));
    EXPECT_EQ(during["difference_cents"], 0);
    // The row itself keeps an empty list and names its pieces instead. Code that reads this column
    // directly would see nothing outstanding, so the list has to be read by joining the pieces, as
    // the commands do.
    EXPECT_EQ(text("SELECT outstanding_items_json FROM ca_reconciliations WHERE id = '" +
                   during["id"].get<std::string>() + "'"),
              "[]");
    const std::int64_t pieces = count("SELECT COUNT(*) FROM ca_reconciliation_outstanding WHERE pieces_id = (SELECT "
                                      "outstanding_pieces_id FROM ca_reconciliations)");
    EXPECT_GT(pieces, 1);
    // Both planted lists are named by no row. The old one goes and the one just written stays,
    // because its run could still be about to store the row that names it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_reconciliation_outstanding WHERE pieces_id = 'stopped'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_reconciliation_outstanding WHERE pieces_id = 'under-way'"), 1);
    EXPECT_EQ(ok("ca_list_reconciliations"), json::array({during}));

    // Started again with nothing changed: the draft's pieces are named again,
    // and nothing but its row is written.
    const std::string named = "SELECT outstanding_pieces_id FROM ca_reconciliations";
    const std::string first_list = text(named);
    const json again = start();
    EXPECT_EQ(again["outstanding_items_json"], during["outstanding_items_json"]);
    // An unchanged list keeps the name of its pieces, and the count below shows that no second
    // copy was written on the way.
    EXPECT_EQ(text(named), first_list);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ca_reconciliation_outstanding WHERE pieces_id <> 'under-way'"), pieces);

    // Started again after a cheque was written (dated before the others, so
    // that every piece changes): the new list goes in pieces ahead of the
    // row, and until the row is stored the draft reads as it was; then the
    // list it replaced goes a piece at a time, each a short write, a save
    // answered between two of them.
    exec("INSERT INTO ca_transactions (id, matter_id, bank_account_id, transaction_date, transaction_type, category, "
         "direction, amount_cents, net_amount_cents, description, status, source_type, sort_order, created_at, "
         "updated_at) VALUES ('cheque-late', ?1, ?2, '2024-03-09', 'payment', 'client_money', 'debit', 5000, 5000, "
         "'A late cheque', 'pending', 'manual', 0, '2024-03-11T09:00:00Z', '2024-03-11T09:00:00Z')",
         matter_id_, account_id_);
    const std::string first_left = "SELECT COUNT(*) FROM ca_reconciliation_outstanding WHERE pieces_id = '" +
                                   first_list + "'";
    json later;
    {
        // Two points on one run: the first holds it before the row is stored, the second after a
        // piece of the replaced list has been removed. Both are set before the run starts.
        tbtest::HeldPoint written("client_account: outstanding list written ahead of its row");
        tbtest::HeldPoint removing("client_account: a piece no row names removed");
        auto run = std::async(std::launch::async, start);
        ASSERT_TRUE(written.wait_reached());
        ok("update_matter", {{"input", {{"id", matter_id_}, {"internal_notes", "Rang the bank again"}}}});
        EXPECT_EQ(ok("ca_list_reconciliations"), json::array({again}));
        written.release();
        ASSERT_TRUE(removing.wait_reached());
        ok("update_matter", {{"input", {{"id", matter_id_}, {"internal_notes", "And once more"}}}});
        // Exactly one piece is gone while the run is held, so the removal goes piece by piece.
        // Removed in one go, the count would already be 0.
        EXPECT_EQ(count(first_left), pieces - 1);
        removing.release();
        later = run.get();
    }
    EXPECT_EQ(json::parse(later["outstanding_items_json"].get<std::string>()).size(), 1001u);
    EXPECT_EQ(later["id"], during["id"]);
    // The draft is the same row but names a new list, and the list it named before is gone
    // completely by the time the run answers.
    EXPECT_NE(text(named), first_list);
    EXPECT_EQ(count(first_left), 0);
    EXPECT_EQ(ok("ca_list_reconciliations"), json::array({later}));
}

// A list that changed only towards its end (a cheque booked late in the
// period) is written from the first piece that differs: the draft's pieces
// before it stay where they are, the same rows, not written again, and the
// new end replaces the draft's as the row is stored. Until then the draft
// reads as it was, and a save goes through; when the period was started
// again meanwhile (the draft's end replaced by that run), the list is
// worked out again.
TEST_F(CaStatements, AListChangedAtItsEndKeepsTheDraftsLeadingPieces) {
    as_master();
    auto start = [&] {
        return ok("ca_start_reconciliation",
                  {{"bankAccountId", account_id_}, {"periodStart", "2024-03-01"}, {"periodEnd", "2024-03-31"}});
    };
    // Books n cheques on one day, with ids made of the tag and a number, so that a test can tell
    // afterwards which batch an item came from. The parameters are numbered because some are used
    // more than once.
    auto cheques = [&](const std::string& tag, const std::string& day, int n) {
        exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?4) INSERT INTO "
             "ca_transactions (id, matter_id, bank_account_id, transaction_date, transaction_type, category, "
             "direction, amount_cents, net_amount_cents, description, status, source_type, sort_order, created_at, "
             "updated_at) SELECT ?3 || '-' || i, ?1, ?2, ?5, 'payment', 'client_money', 'debit', 100 + i, 100 + i, "
             "'Cheque ' || ?3 || ' ' || i || ' to the vendor''s solicitor', 'pending', 'manual', i, ?5 || "
             "'T09:00:00Z', ?5 || 'T09:00:00Z' FROM n",
             matter_id_, account_id_, tag, n, day);
    };
    cheques("early", "2024-03-10", 1000);
    const json first = start();
    const std::string named = "SELECT outstanding_pieces_id FROM ca_reconciliations";
    // Collects the row ids of a list's pieces, starting at piece 0 and stopping at the first
    // number that is missing. Row ids are compared instead of contents because a piece deleted and
    // written again with the same text would otherwise look untouched.
    auto rowids = [&](const std::string& list) {
        std::vector<std::int64_t> out;
        for (std::int64_t piece = 0;; ++piece) {
            const std::int64_t id = count("SELECT COALESCE(MAX(rowid), -1) FROM ca_reconciliation_outstanding WHERE "
                                          "pieces_id = '" + list + "' AND piece = " + std::to_string(piece));
            if (id < 0) return out;
            out.push_back(id);
        }
    };
    const std::size_t pieces = rowids(text(named)).size();
    // With more than two pieces there are several leading ones to keep, so keeping them is a real
    // test and not a matter of a single row.
    ASSERT_GT(pieces, 2u);

    // The cases run on the same period one after the other. The cheque of the first is still there
    // in the second, so the list grows from 1001 items to 1002, and each new cheque needs a later
    // day to come last.
    struct Case {
        const char* what;
        const char* day;    // of the late cheque: the last in the list
        std::size_t items;  // in the list then
        bool started_again_meanwhile;
    };
    const Case cases[] = {
        {"a save meanwhile", "2024-03-30", 1001, false},
        {"the period started again meanwhile", "2024-03-31", 1002, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const json before = ok("ca_list_reconciliations");
        const std::string before_list = text(named);
        const std::vector<std::int64_t> before_rows = rowids(before_list);
        cheques(std::string("late-") + c.day, c.day, 1);
        json later;
        {
            tbtest::HeldPoint written("client_account: outstanding list written ahead of its row");
            auto run = std::async(std::launch::async, start);
            ASSERT_TRUE(written.wait_reached());
            // Only the last piece is written ahead.
            EXPECT_EQ(count("SELECT COUNT(*) FROM ca_reconciliation_outstanding WHERE pieces_id <> '" + before_list +
                            "'"),
                      1);
            EXPECT_EQ(ok("ca_list_reconciliations"), before);
            ok("update_matter", {{"input", {{"id", matter_id_}, {"internal_notes", std::string("Rang, ") + c.day}}}});
            // This second start runs through to its answer while the first is still held, so the
            // point holds just the run that reached it first. It replaces the draft's end, and the
            // held run finds on its way to storing that what it worked from has changed.
            if (c.started_again_meanwhile) {
                EXPECT_EQ(start()["id"], first["id"]);
            }
            written.release();
            later = run.get();
        }
        const auto items = json::parse(later["outstanding_items_json"].get<std::string>());
        ASSERT_EQ(items.size(), c.items);
        EXPECT_EQ(items.back()["id"], std::string("late-") + c.day + "-0");
        // Item 999 is the last of the early cheques. It has to be the same after the new end is
        // joined on, which would fail if the cut between kept and new pieces lost or repeated an
        // item.
        EXPECT_EQ(json::parse(before[0]["outstanding_items_json"].get<std::string>())[999], items[999]);
        EXPECT_EQ(later["id"], first["id"]);
        EXPECT_EQ(ok("ca_list_reconciliations"), json::array({later}));
        // The leading pieces are the draft's own rows; nothing else is left.
        const std::vector<std::int64_t> after_rows = rowids(text(named));
        ASSERT_EQ(after_rows.size(), pieces);
        // The last piece is left out of the comparison because the new cheque falls into it. The
        // size checked above shows that it still fits there, so the number of pieces stays the
        // same.
        EXPECT_TRUE(std::equal(before_rows.begin(), before_rows.end() - 1, after_rows.begin()));
        EXPECT_NE(after_rows.back(), before_rows.back());
        // The table holds the draft's pieces and nothing more: neither the replaced end nor, in
        // the second case, what the held run had written at first is left over.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ca_reconciliation_outstanding"), static_cast<std::int64_t>(pieces));
    }
}

TEST(CaOutstandingPieces, CutAtWholeItemsAndJoinedBackToTheSameList) {
    // Seven items whose descriptions contain quotes. These are escaped in the JSON text, so a cut
    // made by counting characters instead of whole items would soon break a piece.
    std::vector<OutstandingItem> items;
    for (int i = 0; i < 7; ++i)
        items.push_back({"not_on_statement", "tx-" + std::to_string(i), "2024-03-10", "Cheque \"" + std::to_string(i) + "\"",
                         100 + i, TransactionDirection::debit, std::nullopt, std::nullopt});
    // With size 1 no item fits, yet each goes out whole in a piece of its own. 300 holds some but
    // not all of the seven, and 1 << 20, or 1,048,576, holds them together. The size is thus an
    // aim, and one large item may exceed it.
    for (std::size_t size : {std::size_t{1}, std::size_t{300}, std::size_t{1} << 20}) {
        const auto pieces = outstanding_pieces(items, size);
        // The joined text must equal the list written in one go, character for character, so a
        // reader cannot tell whether a list was stored in pieces.
        EXPECT_EQ(joined_pieces(pieces), tb::json::to_text(items)) << size;
        // A piece is a complete JSON array by itself, not a fragment of a longer text.
        for (const auto& p : pieces) EXPECT_TRUE(tb::json::from_text<std::vector<OutstandingItem>>(p).ok()) << p;
        if (size == 1) {
            EXPECT_EQ(pieces.size(), items.size());
        } else if (size == 300) {
            EXPECT_TRUE(pieces.size() > 1 && pieces.size() < items.size()) << pieces.size();
        } else {
            EXPECT_EQ(pieces.size(), 1u);
        }
    }
    // An empty list makes no pieces, and no pieces join to "[]", so a reconciliation with nothing
    // outstanding needs no rows in the pieces table and still reads as a proper list.
    EXPECT_TRUE(outstanding_pieces({}).empty());
    EXPECT_EQ(joined_pieces({}), "[]");
}

}  // namespace
}  // namespace tbtest
