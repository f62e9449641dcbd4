#include "modules/client_account/engine/matching.hpp"

#include <set>

#include "base/text_fold.hpp"
#include "modules/client_account/engine/statements.hpp"

namespace tb::client_account {

namespace {

// An empty reference says nothing, so it is no reference.
std::optional<std::string> reference_of(const std::optional<std::string>& r) {
    if (!r || r->empty()) return std::nullopt;
    return text::lower_unicode(*r);
}

}  // namespace

std::vector<MatchSuggestion> match_statement_lines(const std::vector<StatementLine>& lines,
                                                   const std::vector<Transaction>& transactions,
                                                   std::int64_t tolerance_cents) {
    std::vector<MatchSuggestion> out;
    std::set<std::size_t> taken;
    for (const auto& line : lines) {
        if (line.match_status == "matched" || line.match_status == "excluded") continue;
        const auto line_day = statement_day(line.line_date);
        const auto line_ref = reference_of(line.reference);
        std::optional<std::size_t> best;
        int best_score = 0;
        std::int64_t best_diff = 0;
        for (std::size_t i = 0; i < transactions.size(); ++i) {
            const Transaction& t = transactions[i];
            if (taken.count(i) || t.status == TransactionStatus::void_ || t.source_type == SourceType::suggested ||
                t.bank_statement_line_id || t.direction != line.direction)
                continue;
            const std::int64_t diff = line.amount_cents > t.amount_cents ? line.amount_cents - t.amount_cents
                                                                         : t.amount_cents - line.amount_cents;
            if (diff > tolerance_cents) continue;
            int score = 50;
            const auto tx_day = statement_day(t.transaction_date);
            if (line_day && tx_day) {
                const auto days = (*line_day - *tx_day).count();
                if ((days < 0 ? -days : days) < 4) score = 80;
            }
            const auto tx_ref = reference_of(t.reference);
            if (line_ref && tx_ref && (line_ref->find(*tx_ref) != std::string::npos ||
                                       tx_ref->find(*line_ref) != std::string::npos))
                score += 20;
            if (score < 60 || (best && score <= best_score)) continue;
            best = i;
            best_score = score;
            best_diff = diff;
        }
        if (!best) continue;
        taken.insert(*best);
        out.push_back({line.id, transactions[*best].id, best_score,
                       "Amount match (" + std::to_string(best_diff) + "c diff), date/reference"});
    }
    return out;
}

}  // namespace tb::client_account
