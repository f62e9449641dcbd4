/*
 * Turns one export context (a matter's ledger, firm settings, latest reconciliation and practice
 * figures) into an HTML preview, PDF and Word documents, and workbooks. Four documents follow the
 * firm's own templates: the kind picks a template, its keys are filled, the text is cut into
 * lines, fixed blocks are appended, and the PDF or Word writer lays out the same lines. The
 * practice report, the preview and the workbooks have a layout set in code. Nothing here changes
 * the context or keeps state between calls; amounts stay in integer cents until they are printed.
 * Suggested entries are kept out of the ledger rows and sums everywhere, and where printed they
 * stand under their own heading.
 */
#include "modules/client_account/docgen/documents.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <map>

#include "base/euro_text.hpp"
#include "base/text_trim.hpp"
#include "json/json.hpp"
#include "modules/client_account/tool_id.hpp"
#include "services/docgen/escape.hpp"
#include "services/docgen/export_footer.hpp"
#include "services/docgen/minimal_docx.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/xlsx_book.hpp"

namespace tb::client_account {

// The tool's reports close with the export line, which names the tool by
// its id, and the disclaimer.
constexpr docgen::ReportFooter kReportFooter{kToolId};

namespace {

// Reaches the reader through closing_line, so it shows in the preview and the PDFs; the Word
// documents and workbooks do not use that line.
constexpr std::string_view kCatalog = "2026.1";

// Money as every client account document prints it: "€1234.56", "€-12.50".
std::string money_text(std::int64_t cents) { return money::euro_cents_plain(cents); }

// A stored enumeration as the documents print it: its stored name.
template <class E>
std::string name_of(E value) {
    // Because the stored name is what gets printed, renaming a stored value also changes the text
    // of statements, reports and workbooks.
    return stored_text(value);
}

// A stored time ("2026-12-30T09:05:00Z") as its day, "%Y-%m-%d".
std::string stored_day(std::string_view stored) { return std::string(stored.substr(0, 10)); }

std::string matter_line(const CaExportContext& in) {
    // An empty reference counts as none, so the line never ends in empty brackets: title "Estate"
    // with reference "M-12" gives "Estate (M-12)", without one just "Estate".
    if (in.matter_reference && !in.matter_reference->empty())
        return in.matter_title + " (" + *in.matter_reference + ")";
    return in.matter_title;
}

// The line every client account page closes on: the disclaimer, the
// catalogue and the firm's letterhead footer, each part in its place even
// when the firm keeps no footer. The disclaimer is left out where the page
// has printed it already: a client's statement that says it twice reads as
// a slip.
std::string closing_line(const CaExportContext& in, bool with_disclaimer = true) {
    // With the disclaimer left out, its separator goes too, so the line starts at "Catalog". The
    // last separator stays even when the letterhead footer is empty.
    return (with_disclaimer ? in.settings.disclaimer_text + " | " : std::string()) + "Catalog " +
           std::string(kCatalog) + " | " + in.letterhead_footer;
}

// Whether the firm's template printed the disclaimer in the body already
// (its "{{disclaimer}}").
bool says_disclaimer(const std::vector<std::string>& lines, const CaExportContext& in) {
    const std::string& disclaimer = in.settings.disclaimer_text;
    // An empty disclaimer counts as already said, so the PDF's closing line does not open with a
    // bare separator and the Word document gets no empty paragraph.
    if (disclaimer.empty()) return true;
    // The lines are joined again with their breaks before the search, so a disclaimer that runs
    // over several lines is still found; looking line by line would miss it.
    std::string body;
    for (const auto& l : lines) body += l + "\n";
    return body.find(disclaimer) != std::string::npos;
}

// Rows that move no money are listed, and say so.
std::string preview_description(const Transaction& t) {
    // Suggested is tested before void, so a row that is both reads as suggested and gets one
    // suffix, not two.
    if (t.source_type == SourceType::suggested) return t.description + " (suggested, not yet accepted)";
    if (t.status == TransactionStatus::void_) return t.description + " (void)";
    return t.description;
}

// What the ledger holds: the accepted rows. A suggestion from another tool
// is money expected, not money held, and is printed, if at all, apart.
std::vector<const Transaction*> ledger_rows(const CaMatterDetail& d) {
    // The pointers refer into d.transactions and keep its order; they hold only while the detail
    // lives and its list is not changed. Void rows are included here, marked by
    // preview_description, although sums_of leaves them out.
    std::vector<const Transaction*> out;
    for (const auto& t : d.transactions)
        if (t.source_type != SourceType::suggested) out.push_back(&t);
    return out;
}
// The exact complement of ledger_rows: each transaction falls in one list or the other, so
// printing both neither drops nor repeats an entry.
std::vector<const Transaction*> suggested_rows(const CaMatterDetail& d) {
    std::vector<const Transaction*> out;
    for (const auto& t : d.transactions)
        if (t.source_type == SourceType::suggested) out.push_back(&t);
    return out;
}

// Both totals are kept as sums of the stored amounts, with payments not negated: a receipt of
// 100000 cents and a debit of 25000 give receipts 100000 and payments 25000.
struct Sums {
    std::int64_t receipts = 0, payments = 0;
};
// Void rows moved no money, so they add nothing.
Sums sums_of(const CaMatterDetail& d) {
    Sums s;
    for (const auto& t : d.transactions) {
        if (t.status == TransactionStatus::void_ || t.source_type == SourceType::suggested) continue;
        // The reference picks which total grows. Only debit counts as a payment; any other
        // direction is added to receipts.
        std::int64_t& sum = t.direction == TransactionDirection::debit ? s.payments : s.receipts;
        sum = money::add_cents(sum, t.amount_cents);
    }
    return s;
}

// Shared by the template's outstanding list and the fixed reconciliation block, so both describe
// such an item in the same words.
constexpr const char* kNotMatched = "On the statement and in the ledger, not yet matched";

// Outstanding items are kept as JSON text on the reconciliation and parsed anew on each call. No
// account, no reconciliation yet, or text that does not parse all give an empty list, so callers
// need no error path.
std::vector<OutstandingItem> outstanding_of(const CaExportContext& in) {
    if (!in.reconciliation || !in.reconciliation->latest) return {};
    auto items = json::from_text<std::vector<OutstandingItem>>(in.reconciliation->latest->outstanding_items_json);
    return items.ok() ? items.value() : std::vector<OutstandingItem>{};
}

// Fills the template key for outstanding items, one line per item with no break after the last.
// The amount is unsigned because the direction has its own column, unlike in reconciliation_block,
// where the sign carries it. A kind other than the two tested is worded as being in the ledger but
// not on the statement.
std::string outstanding_lines(const CaExportContext& in) {
    std::string out;
    for (const auto& i : outstanding_of(in)) {
        if (!out.empty()) out += "\n";
        out += i.date + " | " +
               (i.kind == "not_in_ledger"  ? "On the statement, not in the ledger"
                : i.kind == "not_matched" ? kNotMatched
                                          : "In the ledger, not on the statement") +
               " | " + name_of(i.direction) + " | " + money_text(i.amount_cents) + " | " + i.description;
    }
    return out;
}

// Gives "05 March 2026" for "2026-03-05"; the day keeps its leading zero. Text of any other length
// is returned as it came, but ten characters are taken to be a year-month-day date, with a month
// from 01 to 12 since it indexes the table.
std::string today_long(std::string_view iso) {
    static constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",
                                                            "May",     "June",     "July",      "August",
                                                            "September", "October", "November", "December"};
    if (iso.size() != 10) return std::string(iso);
    const int month = std::stoi(std::string(iso.substr(5, 2)));
    return std::string(iso.substr(8, 2)) + " " + kMonths[static_cast<std::size_t>(month - 1)] + " " +
           std::string(iso.substr(0, 4));
}

// What sets one templated document apart: its printed title, the settings field that holds its
// template, and whether its figures cover the whole practice. The template is a pointer to member,
// so one code path in body_lines serves all four kinds.
struct DocumentKind {
    const char* title;
    std::string CaSettings::*tmpl;
    bool trust;
};
// A new document kind needs a case here. The switch has no default, which lets a compiler warn
// about a missing one; the return after it only serves a value outside the enumeration.
DocumentKind kind_of(CaDocument d) {
    switch (d) {
        case CaDocument::ledger: return {"Client Ledger Statement", &CaSettings::ledger_template, false};
        case CaDocument::voucher: return {"Client Account Voucher", &CaSettings::voucher_template, false};
        case CaDocument::reconciliation_report:
            return {"Reconciliation Report", &CaSettings::reconciliation_template, false};
        case CaDocument::trust_summary: return {"Trust Account Summary", &CaSettings::trust_summary_template, true};
    }
    return {"", &CaSettings::ledger_template, false};
}

// A line the firm left empty, whatever space it holds: a template pasted
// from a word processor keeps its empty lines as no-break spaces.
bool blank(std::string_view s) { return text::is_blank_text(s); }

// The account reported on, as the firm keeps it: its name, then its bank
// and numbers where they are held (a detail not held has no line).
void account_lines(const BankAccount& a, std::vector<std::string>& out) {
    out.push_back("Bank account: " + a.name);
    // Pairs each label with a pointer to the optional field, so nothing is copied and the print
    // order is the order of this list.
    const std::pair<const char*, const std::optional<std::string>*> details[] = {
        {"Bank: ", &a.bank_name}, {"Sort code: ", &a.sort_code}, {"Account number: ", &a.account_number},
        {"IBAN: ", &a.iban}};
    // A value that is held but blank is skipped like one that is absent, so no label is printed
    // with nothing after it.
    for (const auto& [label, value] : details)
        if (*value && !blank(**value)) out.push_back(label + **value);
}

// The period reconciled, its days as stored: "2026-03-01 to 2026-03-31".
std::string period_of(const Reconciliation& r) { return r.period_start + " to " + r.period_end; }

// The reconciliation's own figures, which the firm's template cannot lose:
// the quarterly balancing statement, closed by the compliance partner's
// written approval.
std::vector<std::string> reconciliation_block(const CaExportContext& in) {
    // The leading empty string sets the block apart from the template text above it. The account
    // lines follow only when an account exists; the branches below then say why figures are
    // missing, or print them.
    std::vector<std::string> out = {"", "BANK RECONCILIATION"};
    if (in.reconciliation) account_lines(in.reconciliation->account, out);
    if (!in.reconciliation) {
        out.push_back("No bank account has been set up for the client account.");
    } else if (!in.reconciliation->latest) {
        out.push_back("No reconciliation has been started for this bank account.");
    } else {
        // The figures printed from here are those stored with the reconciliation; nothing is
        // recomputed. Only the item lines between the statement balance and the adjusted balance
        // come from the parsed list.
        const Reconciliation& r = *in.reconciliation->latest;
        out.push_back("Period: " + period_of(r));
        out.push_back("Balance per bank statement: " + money_text(r.statement_balance_cents));
        const auto items = outstanding_of(in);
        bool any = false;
        for (const auto& i : items) {
            // Only items the bank has not shown yet belong between the two balances, as they
            // explain the step from one to the other. The other kinds are printed further down,
            // after the status.
            if (i.kind != "not_on_statement") continue;
            any = true;
            // A debit the bank has not shown is a cheque still to be paid, so it is printed
            // negative, and the rest are lodgements to add. A statement balance of €1000.00 with a
            // cheque of €250.00 and a lodgement of €100.00 leads to €850.00.
            const bool cheque = i.direction == TransactionDirection::debit;
            out.push_back((cheque ? "Less unpresented cheque: " : "Add outstanding lodgement: ") +
                          i.date + " | " + i.description + " | " +
                          money_text(cheque ? -i.amount_cents : i.amount_cents));
        }
        if (!any) out.push_back("Outstanding lodgements and unpresented cheques: none");
        out.push_back("Adjusted bank balance: " + money_text(r.adjusted_balance_cents));
        out.push_back("Balance per client ledger: " + money_text(r.ledger_balance_cents));
        out.push_back("Difference: " + money_text(r.difference_cents));
        // Balanced means a difference of exactly zero cents; there is no tolerance, so one cent
        // either way prints as not balanced.
        out.push_back(r.difference_cents == 0 ? "Status: Balanced" : "Status: Not balanced");
        if (r.overdrawn)
            out.push_back("WARNING: the client bank account is overdrawn. The Solicitors Accounts Regulations 2023 "
                          "allow no debit balance on a client account.");
        // What the statement shows beyond the ledger, then what both show
        // but no match has tied yet (counted once, in neither figure).
        for (const char* kind : {"not_in_ledger", "not_matched"})
            for (const auto& i : items) {
                // The outer loop runs over the kinds and the inner one over the items, so all
                // lines of the first kind come before any of the second, whatever order the items
                // were stored in.
                if (i.kind != kind) continue;
                out.push_back(std::string(i.kind == "not_matched" ? kNotMatched : "On the statement, not in the ledger") +
                              ": " + i.date + " | " + i.description + " | " +
                              money_text(i.direction == TransactionDirection::debit ? -i.amount_cents
                                                                                     : i.amount_cents));
            }
        if (r.completed_at) out.push_back("Marked complete: " + stored_day(*r.completed_at));
    }
    // The statement and signature lines are added in every case, even when there is no account or
    // no reconciliation to report.
    out.push_back("");
    out.push_back("Balancing statement under the Solicitors Accounts Regulations 2023 (S.I. No. 118 of 2023).");
    out.push_back("Approved in writing by the compliance partner:");
    out.push_back("Name: ______________________   Signature: ______________________   Date: ____________");
    return out;
}

// The shared body of the PDF and Word versions, without heading or closing lines. The template
// text comes first and the fixed blocks after it, so a firm's template cannot remove or reorder
// the reconciliation figures.
std::vector<std::string> body_lines(CaDocument doc, const CaExportContext& in) {
    const DocumentKind k = kind_of(doc);
    const std::string body = render_ca_template(in.settings.*k.tmpl, in, k.trust);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < body.size()) {
        auto end = body.find('\n', at);
        // A last line without a break runs to the end of the text. Stepping past each break means
        // a final one adds no empty line, while those inside are kept: "a\n\nb\n" gives "a", ""
        // and "b".
        if (end == std::string::npos) end = body.size();
        std::string line = body.substr(at, end - at);
        // Templates saved with Windows line ends leave a carriage return before each break; it is
        // dropped here so that it does not reach the page.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    if (doc == CaDocument::reconciliation_report)
        for (auto& l : reconciliation_block(in)) lines.push_back(std::move(l));
    const auto suggestions = suggested_rows(in.detail);
    // Only the ledger statement lists suggestions, and the heading appears only when there are
    // some. They come after the template's text because the key for ledger lines holds accepted
    // rows alone.
    if (doc == CaDocument::ledger && !suggestions.empty()) {
        lines.push_back("");
        lines.push_back("SUGGESTED ENTRIES (not yet accepted; not part of the ledger or its balance)");
        for (const Transaction* t : suggestions) lines.push_back(ca_ledger_line(*t));
    }
    return lines;
}

// The defaults, 12 points and not bold, are the body text; callers pass a size only for headings
// and small print.
docgen::PdfParagraph para(std::string text, double size = 12, bool bold = false) {
    docgen::PdfParagraph p;
    p.text = std::move(text);
    p.size_pt = size;
    p.bold = bold;
    return p;
}

// The report's tables print in its body text, 12 points, the header row bold.
docgen::PdfParagraph table(std::vector<int> weights, std::vector<std::vector<std::string>> rows, bool header) {
    // The weights share out the width between columns, so callers give one weight for each cell of
    // a row. Cell texts are moved out of the rows, which are taken by value for that reason.
    docgen::PdfTable t;
    t.weights = std::move(weights);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<docgen::PdfParagraph> cells;
        for (auto& c : rows[r]) cells.push_back(para(std::move(c), 12, header && r == 0));
        t.rows.push_back(std::move(cells));
    }
    return docgen::pdf_table_element(std::move(t));
}

// The last step of every PDF here. The export footer has to be added to the report before
// rendering, since the result is the finished document; the Word path works the other way round
// and adds its footer to a finished file.
Result<std::string> finish_pdf(std::string title, std::vector<docgen::PdfParagraph> flow) {
    docgen::PdfReport report;
    report.title = std::move(title);
    report.flow = std::move(flow);
    // The firm's client money papers print in the family they were laid out
    // for, or not at all: a look-alike face reflows the figures.
    report.fonts_required = true;
    docgen::add_pdf_export_footer(report, kReportFooter);
    return docgen::render_pdf_report(report);
}

}  // namespace

// The one-line form of an entry, used both for the template's ledger lines and for the suggestions
// listed under a statement. The amount has no sign of its own; the direction column says which way
// the money moved.
std::string ca_ledger_line(const Transaction& t) {
    return t.transaction_date + " | " + name_of(t.transaction_type) + " | " + name_of(t.category) + " | " +
           name_of(t.direction) + " | " + money_text(t.amount_cents) + " | " + preview_description(t);
}

// Lets through "#" followed by 3, 4, 6 or 8 hex digits and replaces anything else with a fixed
// dark blue: "#1a2b3c" passes, "red" and "#12g" do not. The value is written into the preview's
// style block without escaping, so this check alone keeps other text out of it. The length is
// tested first, so empty text is never indexed.
std::string css_colour(std::string_view s) {
    const bool sized = s.size() == 4 || s.size() == 5 || s.size() == 7 || s.size() == 9;
    bool hex = sized && s[0] == '#';
    for (std::size_t i = 1; hex && i < s.size(); ++i) hex = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
    return hex ? std::string(s) : "#1e3a5f";
}

namespace {

// One table row per transaction, in the order given.
std::vector<std::string> render_ca_ledger_rows(const std::vector<const Transaction*>& txs) {
    // Each cell is escaped, as descriptions are free text and could hold "<" or "&" that would
    // break the table.
    auto esc = [](std::string_view s) { return docgen::html_escape(s); };
    std::vector<std::string> rows;
    for (const Transaction* t : txs)
        rows.push_back(std::string("<tr") + (t->amount_cents < 0 ? " class=\"negative\"" : "") + "><td>" +
                       esc(t->transaction_date) + "</td><td>" + esc(name_of(t->transaction_type)) + "</td><td>" +
                       esc(name_of(t->category)) + "</td><td>" + esc(name_of(t->direction)) + "</td><td>" +
                       esc(money_text(t->amount_cents)) + "</td><td>" + esc(preview_description(*t)) + "</td></tr>");
    return rows;
}

}  // namespace

// Builds the page as a list of lines and then counts this matter's figures for the viewer.
// Accepted rows fill the main table; suggestions get a second table with the same header. Text
// from the matter is escaped where it is inserted, and the colour goes through css_colour.
CaPreview render_ca_preview(const CaExportContext& in) {
    const CaMatterDetail& d = in.detail;
    auto esc = [](std::string_view s) { return docgen::html_escape(s); };
    auto rows_of = [](const std::vector<const Transaction*>& txs) {
        std::string joined;
        for (const auto& row : render_ca_ledger_rows(txs)) joined += row;
        return joined;
    };
    const std::string rows = rows_of(ledger_rows(d));
    const auto suggestions = suggested_rows(d);
    const std::string head =
        "<thead><tr><th>Date</th><th>Type</th><th>Category</th><th>Direction</th><th>Amount</th><th>Description</th>"
        "</tr></thead>";
    // Used as a second class beside "balance", so the stored name has to match one of the .balance
    // rules in the style block for the colour to show.
    const std::string light = stored_text(d.traffic_light);
    std::vector<std::string> lines = {
        "<!DOCTYPE html>",
        "<html><head><meta charset=\"utf-8\"><title>Client Account Preview</title>",
        "<style>",
        "body { font-family: Georgia, serif; margin: 2rem; color: #222; }",
        "h1 { color: " + css_colour(in.primary_color) + "; }",
        "table { width: 100%; border-collapse: collapse; margin-top: 1rem; }",
        "th, td { border: 1px solid #ccc; padding: 0.5rem; text-align: left; }",
        "th { background: #f5f5f5; }",
        ".balance { font-weight: bold; margin-top: 1rem; }",
        ".balance.red { color: #b00020; }",
        ".balance.amber { color: #b36b00; }",
        ".balance.green { color: #1b5e20; }",
        ".footer { margin-top: 2rem; font-size: 0.8rem; color: #666; }",
        "</style></head><body>",
        docgen::firm_heading_html(in.firm_name),
        "<h2>Client Account \xE2\x80\x94 " + esc(in.matter_title) + "</h2>",
        in.matter_reference && !in.matter_reference->empty()
            ? "<p><strong>Reference:</strong> " + esc(*in.matter_reference) + "</p>"
            : "",
        "<p class=\"balance " + light + "\">Balance: " + esc(money_text(d.balance_cents)) + "</p>",
        "<table>",
        head,
        "<tbody>" + rows + "</tbody>",
        "</table>",
        "<p class=\"footer\">" + esc(closing_line(in)) + "</p>",
        "</body></html>"};
    // Suggestions, when there are any, stand apart after the ledger's table.
    if (!suggestions.empty())
        lines.insert(lines.end() - 2, "<h3>Suggested entries (not yet accepted; not in the ledger or its balance)</h3>"
                                      "<table>" + head + "<tbody>" + rows_of(suggestions) + "</tbody></table>");
    CaPreview p;
    for (std::size_t i = 0; i < lines.size(); ++i) p.html += (i ? "\n" : "") + lines[i];
    // These figures describe the one matter previewed, not the practice: its balance is the total
    // and the matter count is fixed at 1.
    p.stats.total_funds_cents = d.balance_cents;
    p.stats.matter_count = 1;
    p.stats.negative_balance_count = d.balance_cents < 0 ? 1 : 0;
    for (const auto& f : d.compliance_flags) {
        // Flags that are not open are ignored, so red flags are a subset of the open ones: two
        // open flags, one of them red, and a red one already closed give 2 open and 1 red.
        if (f.status != "open") continue;
        ++p.stats.open_flags;
        if (f.severity == FlagSeverity::red) ++p.stats.red_flags;
    }
    return p;
}

// Replaces each known "{{key}}" in one pass over the template. Inserted values are not scanned
// again, so a matter title that contains "{{balance}}" prints as typed. With trust set, the
// client's name is left empty and the total, count and summary come from the practice figures
// instead of the matter.
std::string render_ca_template(std::string_view tmpl, const CaExportContext& in, bool trust) {
    const CaMatterDetail& d = in.detail;
    const Sums sums = sums_of(d);
    std::string ledger, alerts;
    const auto booked = ledger_rows(d);
    for (const Transaction* t : booked) ledger += (ledger.empty() ? "" : "\n") + ca_ledger_line(*t);
    for (const auto& f : d.compliance_flags)
        if (f.status == "open") alerts += (alerts.empty() ? "" : "\n") + ("- " + f.title + ": " + f.description);
    // The single-entry keys (amount, type, payee, reference) describe the first accepted row in
    // the ledger's order. With no accepted rows the amount is zero and the others are empty.
    const Transaction* first = booked.empty() ? nullptr : booked.front();
    const std::string today = today_long(in.today);
    // Null when there is no account or no reconciliation. The period then falls back to today's
    // date, while its start and end stay empty.
    const Reconciliation* r = in.reconciliation && in.reconciliation->latest ? &*in.reconciliation->latest : nullptr;
    const auto& a = in.stats.accounts;
    // Every value is worked out up front, whether or not the template uses it. The transparent
    // comparison lets the loop below look a key up by a view into the template, without building a
    // string each time.
    const std::map<std::string, std::string, std::less<>> values = {
        {"matter_reference", in.matter_reference.value_or("")},
        {"matter_title", in.matter_title},
        {"client_name", trust ? "" : in.client_name.value_or("")},
        {"date", today},
        {"ledger_lines", ledger},
        {"balance", money_text(d.balance_cents)},
        {"receipts", money_text(sums.receipts)},
        {"payments", money_text(sums.payments)},
        {"opening_balance", money_text(0)},  // a matter's ledger opens at nothing
        {"closing_balance", money_text(d.balance_cents)},
        {"outstanding_items", outstanding_lines(in)},
        {"period", r ? period_of(*r) : today},
        {"bank_account", in.reconciliation ? in.reconciliation->account.name : ""},
        {"amount", money_text(first ? first->amount_cents : 0)},
        {"type", first ? name_of(first->transaction_type) : ""},
        {"payee", first ? first->payee_payer.value_or("") : ""},
        {"reference", first ? first->reference.value_or("") : ""},
        {"total_funds", money_text(trust ? a.total_funds_cents : d.balance_cents)},
        {"matter_count", trust ? std::to_string(a.matter_count) : "1"},
        {"summary", trust ? "Total funds: " + money_text(a.total_funds_cents) + "\nMatters: " +
                                std::to_string(a.matter_count) + "\nUnallocated: " + money_text(a.unallocated_cents)
                          : ""},
        {"alerts", alerts},
        {"disclaimer", in.settings.disclaimer_text},
        {"period_start", r ? r->period_start : ""},
        {"period_end", r ? r->period_end : ""},
    };
    std::string out;
    std::size_t at = 0;
    while (at < tmpl.size()) {
        const auto open = tmpl.find("{{", at);
        // With no opening or no closing braces left there is nothing more to fill; the loop ends
        // and the rest, stray braces included, is copied below as written.
        if (open == std::string_view::npos) break;
        const auto close = tmpl.find("}}", open + 2);
        if (close == std::string_view::npos) break;
        out.append(tmpl.substr(at, open - at));
        // The key must match exactly, spaces and case included: "{{date}}" is filled, while "{{
        // date }}" stays in the text as typed, which shows the firm its mistake.
        const auto it = values.find(tmpl.substr(open + 2, close - open - 2));
        if (it != values.end()) {
            out += it->second;
            at = close + 2;
        } else {
            // Not a key: its first brace is kept as written and the scan goes
            // on from the next, so "{{{date}}}" still fills the key inside.
            out += '{';
            at = open + 1;
        }
    }
    // Copies the tail after the last key; when the template ends on a key this adds nothing.
    out.append(tmpl.substr(at < tmpl.size() ? at : tmpl.size()));
    return out;
}

// Heading, body, then the closing line in 8 points. The two empty paragraphs before it set the
// small print apart from the body.
Result<std::string> write_ca_document_pdf(CaDocument doc, const CaExportContext& in) {
    const DocumentKind k = kind_of(doc);
    std::vector<docgen::PdfParagraph> flow = {para(in.firm_name, 16, true), para(""), para(k.title, 14, true),
                                              para(matter_line(in)), para("")};
    std::vector<std::string> lines = body_lines(doc, in);
    // Has to be asked before the loop below, which moves the text out of the lines; asked
    // afterwards, the disclaimer would seem missing and be printed a second time.
    const bool said = says_disclaimer(lines, in);
    // Blank lines become empty paragraphs, so the PDF keeps the template's spacing; the Word
    // version drops them instead.
    for (auto& line : lines) flow.push_back(blank(line) ? para("") : para(std::move(line)));
    flow.push_back(para(""));
    flow.push_back(para(""));
    flow.push_back(para(closing_line(in, !said), 8));
    return finish_pdf(k.title, std::move(flow));
}

// Takes the same lines as the PDF, without the closing line: the disclaimer gets a paragraph of
// its own when the template did not print it, and the catalogue and letterhead footer do not
// appear.
Result<std::string> write_ca_document_docx(CaDocument doc, const CaExportContext& in) {
    const DocumentKind k = kind_of(doc);
    std::vector<std::string> paras = {docgen::docx_xml_escape(in.firm_name, true),
                                      docgen::docx_xml_escape(k.title, true),
                                      docgen::docx_xml_escape(matter_line(in), false)};
    const std::vector<std::string> lines = body_lines(doc, in);
    for (const auto& line : lines)
        if (!blank(line)) paras.push_back(docgen::docx_xml_escape(line, false));
    if (!says_disclaimer(lines, in)) paras.push_back(docgen::docx_xml_escape(in.settings.disclaimer_text, false));
    TB_TRY(std::string docx, docgen::write_simple_docx(paras));
    // The export footer goes into the finished package, so it can only be added once the simple
    // document has been written.
    return docgen::add_docx_export_footer(docx, kReportFooter);
}

// This and the seven functions after it fix the document kind and pass everything on, so a change
// to a layout belongs in the shared PDF or Word writer.
Result<std::string> write_ledger_statement_pdf(const CaExportContext& in) { return write_ca_document_pdf(CaDocument::ledger, in); }
Result<std::string> write_voucher_pdf(const CaExportContext& in) { return write_ca_document_pdf(CaDocument::voucher, in); }
Result<std::string> write_trust_summary_pdf(const CaExportContext& in) { return write_ca_document_pdf(CaDocument::trust_summary, in); }
Result<std::string> write_reconciliation_report_pdf(const CaExportContext& in) { return write_ca_document_pdf(CaDocument::reconciliation_report, in); }
Result<std::string> write_ledger_statement_docx(const CaExportContext& in) { return write_ca_document_docx(CaDocument::ledger, in); }
Result<std::string> write_voucher_docx(const CaExportContext& in) { return write_ca_document_docx(CaDocument::voucher, in); }
Result<std::string> write_trust_summary_docx(const CaExportContext& in) { return write_ca_document_docx(CaDocument::trust_summary, in); }
Result<std::string> write_reconciliation_report_docx(const CaExportContext& in) { return write_ca_document_docx(CaDocument::reconciliation_report, in); }

namespace {

// An overdrawn or misnamed client bank account, in words; "None" without.
std::string bank_checks(const DashboardStats& s) {
    // Joins the flag titles with "; " into one cell; without flags the cell says "None" rather
    // than staying empty.
    std::string out;
    for (const auto& f : s.bank_account_flags) out += (out.empty() ? "" : "; ") + f.title;
    return out.empty() ? "None" : out;
}

// The practice figures of the regulator's PDF, as computed for the viewer,
// in print order: the seven of the report, then the reconciliations and the
// client bank accounts a reporting accountant asks after.
std::vector<std::vector<std::string>> practice_rows(const DashboardStats& s) {
    const auto& a = s.accounts;
    return {{"Total client funds held", money_text(a.total_funds_cents)},
            {"Number of matters with balances", std::to_string(a.matter_count)},
            {"Unallocated client funds", money_text(a.unallocated_cents)},
            {"Matters with negative balance", std::to_string(a.negative_balance_count)},
            {"Open compliance flags", std::to_string(a.open_flags)},
            {"Red flags", std::to_string(a.red_flags)},
            {"Funds aged over 90 days", money_text(s.aged_over_90_days_cents)},
            {"Open reconciliations", std::to_string(a.open_reconciliations)},
            {"Reconciliation overdue", s.recon_overdue ? "Yes" : "No"},
            {"Client bank account checks", bank_checks(s)}};
}

std::vector<std::vector<std::string>> dormant_rows(const CaExportContext& in) {
    // The heading row is always there, so the result is never empty. The caller tests the dormant
    // list itself to decide between this table and "None.".
    std::vector<std::vector<std::string>> rows = {{"Matter", "Client", "Balance", "Last movement"}};
    for (const auto& b : in.dormant)
        rows.push_back({b.matter_title, b.client_name.value_or(""), money_text(b.balance_cents), b.last_movement});
    return rows;
}

// A workbook's one sheet; every value a text cell, amounts included.
struct Sheet {
    docgen::XlsxSheet sheet;
    // Rows and columns count from 0. Cells are appended without a check for one already at that
    // place, so callers keep their row ranges apart.
    void put(int row, int col, std::string v, bool bold = false) { sheet.cells.push_back({row, col, std::move(v), bold}); }
    // A label in bold in column 0 and its value beside it.
    void pair(int row, std::string label, std::string value) {
        put(row, 0, std::move(label), true);
        put(row, 1, std::move(value));
    }
    // The practice's seven figures from `row` down, the regulator's sheet
    // and the year-end's naming the first two each in its own words.
    void figures(int row, const DashboardStats& st, const char* funds, const char* count) {
        // Fills seven rows, `row` to `row + 6`, so a caller's next line starts at `row + 7`: the
        // report sheet begins at 5 and goes on at 12, the year-end sheet begins at 1 and goes on
        // at 8.
        const auto& a = st.accounts;
        pair(row, funds, money_text(a.total_funds_cents));
        pair(row + 1, count, std::to_string(a.matter_count));
        pair(row + 2, "Unallocated funds", money_text(a.unallocated_cents));
        pair(row + 3, "Negative balances", std::to_string(a.negative_balance_count));
        pair(row + 4, "Open flags", std::to_string(a.open_flags));
        pair(row + 5, "Red flags", std::to_string(a.red_flags));
        pair(row + 6, "Aged over 90 days", money_text(st.aged_over_90_days_cents));
    }
    // One row per accepted entry from `row` down: its date, type, category
    // (the ledger sheet's alone), direction, amount, description, reference.
    void ledger(int row, const CaMatterDetail& d, bool with_category) {
        for (const Transaction* t : ledger_rows(d)) {
            // The order of the cells has to match the headings the caller wrote: six columns
            // without the category, seven with it. Changing one side alone puts values under the
            // wrong heading.
            std::vector<std::string> cells = {t->transaction_date, name_of(t->transaction_type)};
            if (with_category) cells.push_back(name_of(t->category));
            cells.insert(cells.end(), {name_of(t->direction), money_text(t->amount_cents), preview_description(*t),
                                       t->reference.value_or("")});
            for (std::size_t c = 0; c < cells.size(); ++c) put(row, static_cast<int>(c), std::move(cells[c]));
            ++row;
        }
    }
};

}  // namespace

// Three numbered sections: the practice figures, this matter's accepted entries, and balances
// without movement for a long time. Only the second is about the matter in the heading; the other
// two come from figures already computed in the context.
Result<std::string> write_practice_report_pdf(const CaExportContext& in) {
    std::vector<docgen::PdfParagraph> flow = {para(in.firm_name, 16, true), para(""),
                                              para("CLIENT ACCOUNT REPORT", 14, true),
                                              para("Report date: " + today_long(in.today)), para(matter_line(in))};
    if (in.client_name && !in.client_name->empty()) flow.push_back(para("Client: " + *in.client_name));
    flow.push_back(para(""));
    flow.push_back(para("1. PRACTICE SUMMARY", 12, true));
    flow.push_back(table({1, 1}, practice_rows(in.stats), false));
    flow.push_back(para(""));
    flow.push_back(para("2. MATTER LEDGER", 12, true));
    flow.push_back(para("Matter balance: " + money_text(in.detail.balance_cents)));
    std::vector<std::vector<std::string>> ledger = {{"Date", "Type", "Direction", "Amount", "Description"}};
    for (const Transaction* t : ledger_rows(in.detail))
        ledger.push_back({t->transaction_date, name_of(t->transaction_type), name_of(t->direction),
                          money_text(t->amount_cents), preview_description(*t)});
    // Five weights for five columns, with the description given the widest share. A matter without
    // entries still prints the heading row.
    flow.push_back(table({2, 2, 2, 2, 3}, std::move(ledger), true));
    flow.push_back(para(""));
    flow.push_back(para("3. CLIENT LEDGER BALANCES OUTSTANDING TWO YEARS OR MORE", 12, true));
    if (in.dormant.empty()) flow.push_back(para("None."));
    else flow.push_back(table({3, 3, 2, 2}, dormant_rows(in), true));
    flow.push_back(para(""));
    flow.push_back(para(""));
    // The report is the program's own layout, not a firm's template: the
    // disclaimer in small print, then the closing line that leads with it.
    flow.push_back(para(in.settings.disclaimer_text, 8));
    flow.push_back(para(closing_line(in), 8));
    return finish_pdf("Law Society Client Account Report", std::move(flow));
}

Result<std::string> write_practice_report_xlsx(const CaExportContext& in) {
    Sheet s{{"Law Society Report", {}}};
    s.put(0, 0, "Law Society Client Account Report", true);
    s.put(1, 0, "Report date: " + today_long(in.today));
    s.put(2, 0, matter_line(in));
    // Without a client the row stays empty and nothing below moves up, so each figure keeps its
    // cell from one export to the next.
    if (in.client_name) s.put(3, 0, "Client: " + *in.client_name);
    s.figures(5, in.stats, "Total client funds held", "Matters with balances");
    s.pair(12, "This matter balance", money_text(in.detail.balance_cents));
    const char* heads[] = {"Date", "Type", "Direction", "Amount", "Description", "Reference"};
    for (int c = 0; c < 6; ++c) s.put(15, c, heads[c], true);
    // False leaves the category out, in step with the six headings above.
    s.ledger(16, in.detail, false);
    return docgen::write_xlsx({s.sheet});
}

Result<std::string> write_ledger_xlsx(const CaExportContext& in) {
    Sheet s{{"Ledger", {}}};
    s.put(0, 0, "Matter", true);
    // Written with put because the title is bold here, and pair sets only its label in bold.
    s.put(0, 1, in.matter_title, true);
    s.pair(1, "Balance", money_text(in.detail.balance_cents));
    const char* heads[] = {"Date", "Type", "Category", "Direction", "Amount", "Description", "Reference"};
    for (int c = 0; c < 7; ++c) s.put(3, c, heads[c], true);
    // True adds the category as third column, matching the seven headings on row 3; entries start
    // on the row directly below them.
    s.ledger(4, in.detail, true);
    return docgen::write_xlsx({s.sheet});
}

// A summary only, with no entries: the matter's title names the scope, but the seven figures are
// those of the whole practice.
Result<std::string> write_year_end_xlsx(const CaExportContext& in) {
    Sheet s{{"Year End", {}}};
    s.pair(0, "Matter / Scope", in.matter_title);
    s.figures(1, in.stats, "Total client funds", "Matter count");
    s.pair(8, "Reconciliation overdue", in.stats.recon_overdue ? "Yes" : "No");
    return docgen::write_xlsx({s.sheet});
}

}  // namespace tb::client_account
