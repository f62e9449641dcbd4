#include "modules/closing_statement/db/publication.hpp"

#include "services/published/stored_json.hpp"

namespace tb::closing {

namespace {

using published::stored::Json;
using published::stored::member;
using published::stored::number;
using published::stored::text;

Result<Json> parsed(std::string_view stored_text) {
    if (auto v = published::stored::parse(stored_text)) return std::move(*v);
    return AppError::serialization("The closing statement document does not read as JSON");
}

Result<std::optional<std::string>> stored_text(db::Connection& c, const std::string& matter_id) {
    return c.scalar_text("SELECT data_json FROM cs_matter_data WHERE matter_id = ?1 AND deleted_at IS NULL", matter_id);
}

}  // namespace

Result<published::StatementFacts> statement_facts_of(std::string_view stored_text_in) {
    TB_TRY(Json doc, parsed(stored_text_in));
    published::StatementFacts f;
    f.completion_date = text(member(doc, "meta"), "completion_date");
    f.balance_due = number(member(doc, "statement"), "balance_due");
    f.deposit_paid = number(member(doc, "purchase"), "deposit_paid");
    const Json& mortgages = member(doc, "mortgages");
    if (mortgages.is_array())
        for (const auto& m : mortgages) f.mortgages.push_back({text(m, "lender"), number(m, "redemption_figure")});
    return f;
}

Result<std::optional<published::StatementFacts>> publish_statement(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto text_in, stored_text(c, matter_id));
    if (!text_in) return std::optional<published::StatementFacts>{};
    TB_TRY(published::StatementFacts f, statement_facts_of(*text_in));
    return std::optional<published::StatementFacts>(std::move(f));
}

Result<published::DatedFacts> statement_dated_facts_of(std::string_view stored_text_in) {
    TB_TRY(Json doc, parsed(stored_text_in));
    published::DatedFacts out;
    if (auto date = published::stored::text_at(doc, "/meta/completion_date")) {
        out.listed = true;
        out.facts.push_back({"cs:completion", "completion_date", date, "Completion (Closing Statement)",
                             "Synced from Closing Statement completion date.", "completion",
                             published::FactPriority::critical, published::FactRisk::high, true});
    }
    return out;
}

Result<published::DatedFacts> read_statement_dated_facts(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto text_in, stored_text(c, matter_id));
    if (!text_in) return published::DatedFacts{};
    return statement_dated_facts_of(*text_in);
}

Result<std::vector<std::string>> statements_changed_since(db::Connection& c, std::string_view since) {
    return published::matter_ids(
        c, "SELECT matter_id FROM cs_matter_data WHERE updated_at >= ?1 OR deleted_at >= ?1", since);
}

}  // namespace tb::closing
