/*
 * Reads the closing statement's stored JSON for other tools and turns it into facts about the
 * money and the completion date. Each `_of` function works on the text alone; its partner passes
 * it on with the shared query to a helper that reads the row. Members are looked up by their
 * stored names and not through the typed record, so a name changed there must be changed here too.
 * The figures are those last saved, with no recalculation.
 */
#include "modules/closing_statement/db/publication.hpp"

#include "services/published/stored_json.hpp"

namespace tb::closing {

namespace {

using published::stored::Json;
using published::stored::member;
using published::stored::number;
using published::stored::text;

constexpr const char* kWhat = "closing statement document";
constexpr const char* kDocument = "SELECT data_json FROM cs_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL";

}  // namespace

Result<published::StatementFacts> statement_facts_of(std::string_view stored_text_in) {
    TB_TRY(Json doc, published::stored::parse_document(stored_text_in, kWhat));
    published::StatementFacts f;
    f.completion_date = text(member(doc, "meta"), "completion_date");
    const Json& statement = member(doc, "statement");
    f.balance_due = number(statement, "balance_due");
    f.purchase_price = number(statement, "purchase_price");
    f.stamp_duty_amount = number(statement, "stamp_duty");
    f.legal_fees = number(statement, "legal_fees");
    f.vat = number(statement, "vat");
    f.disbursements_total = number(statement, "disbursements_total");
    // The deposit comes from the purchase terms, not from the calculated statement like the
    // amounts above.
    f.deposit_paid = number(member(doc, "purchase"), "deposit_paid");
    // Anything but an array leaves the list empty instead of failing the read.
    const Json& mortgages = member(doc, "mortgages");
    if (mortgages.is_array())
        for (const auto& m : mortgages) f.mortgages.push_back({text(m, "lender"), number(m, "redemption_figure")});
    return f;
}

Result<std::optional<published::StatementFacts>> publish_statement(db::Connection& c, const std::string& matter_id) {
    return published::stored::from_document<published::StatementFacts>(c, kDocument, matter_id, statement_facts_of);
}

Result<published::DatedFacts> statement_dated_facts_of(std::string_view stored_text_in) {
    TB_TRY(Json doc, published::stored::parse_document(stored_text_in, kWhat));
    published::DatedFacts out;
    // Without a completion date no fact is added and `listed` is not set here; with one there is a
    // single fact, under the fixed "cs:completion".
    if (auto date = published::stored::text_at(doc, "/meta/completion_date")) {
        out.listed = true;
        out.facts.push_back({"cs:completion", "completion_date", date, "Completion (Closing Statement)",
                             "Synced from Closing Statement completion date.", "completion",
                             published::FactPriority::critical, published::FactRisk::high, true});
    }
    return out;
}

Result<published::DatedFacts> read_statement_dated_facts(db::Connection& c, const std::string& matter_id) {
    return published::stored::dated_facts_from(c, kDocument, matter_id, statement_dated_facts_of);
}

Result<std::vector<std::string>> statements_changed_since(db::Connection& c, std::string_view since) {
    return published::matters_changed_in(c, "cs_matter_data", since);
}

}  // namespace tb::closing
