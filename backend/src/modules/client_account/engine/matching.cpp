/*
 * Pairs statement lines with ledger rows in one greedy pass. The rows open to a proposal are first
 * indexed by direction and amount; each open line then finds its slice of that index by binary
 * search, scores the free rows there on date and reference, and claims the best. A claim is not
 * revisited, so the order of the lines affects the result: a row claimed by one line is gone for
 * those after it, even where it would score higher there.
 */
#include "modules/client_account/engine/matching.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/text_fold.hpp"
#include "modules/client_account/engine/statements.hpp"

namespace tb::client_account {

namespace {

// An empty reference says nothing, so it is no reference.
std::optional<std::string> reference_of(const std::optional<std::string>& r) {
    // An empty text is found inside any other, so letting it through would earn every such pair
    // the reference points.
    if (!r || r->empty()) return std::nullopt;
    return text::lower_unicode(*r);
}

}  // namespace

std::vector<MatchSuggestion> match_statement_lines(const std::vector<BankStatementLine>& lines,
                                                   const std::vector<Transaction>& transactions,
                                                   std::int64_t tolerance_cents) {
    std::vector<MatchSuggestion> out;
    if (tolerance_cents < 0) return out;  // no difference is that small
    // The rows that could ever be proposed, by direction and amount, so each
    // line looks only at rows within the tolerance of its amount instead of
    // at the whole ledger; those are then judged in the ledger's order, so
    // the earlier row still wins a tie. A row's day and reference are read
    // once, when a line first looks at it.
    struct Seen {
        bool read = false;
        std::optional<dates::Day> day;
        std::optional<std::string> reference;
    };
    // `seen` and `taken` are indexed by position in `transactions`, and `by_amount` and `near`
    // hold those same positions.
    std::vector<Seen> seen(transactions.size());
    std::vector<bool> taken(transactions.size(), false);
    std::vector<std::size_t> by_amount;
    by_amount.reserve(transactions.size());
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        const Transaction& t = transactions[i];
        if (t.status == TransactionStatus::void_ || t.source_type == SourceType::suggested || t.bank_statement_line_id)
            continue;
        by_amount.push_back(i);
    }
    // Credits (false) sort before debits (true), so each direction is one unbroken run in rising
    // amount. The sort and the search must both use this key.
    const auto key = [&](std::size_t i) {
        return std::pair(transactions[i].direction == TransactionDirection::debit, transactions[i].amount_cents);
    };
    std::stable_sort(by_amount.begin(), by_amount.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    const auto saturating_add = [](std::int64_t a, std::int64_t b) {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<std::int64_t>::min()
                                                           : std::numeric_limits<std::int64_t>::max();
        return r;
    };

    std::vector<std::size_t> near;
    for (const auto& line : lines) {
        if (line.match_status == "matched" || line.match_status == "excluded") continue;
        const bool debit = line.direction == TransactionDirection::debit;
        // An amount of 10000 with a tolerance of 5 searches 9995 to 10005; near the ends of the
        // 64-bit range the limits clamp instead of overflowing.
        const std::int64_t low = saturating_add(line.amount_cents, -tolerance_cents);
        const std::int64_t high = saturating_add(line.amount_cents, tolerance_cents);
        auto first = std::lower_bound(by_amount.begin(), by_amount.end(), std::pair(debit, low),
                                      [&](std::size_t i, const std::pair<bool, std::int64_t>& k) { return key(i) < k; });
        near.clear();
        // The pair comparison also stops a credit line at the first debit row, whatever its
        // amount.
        for (auto it = first; it != by_amount.end() && key(*it) <= std::pair(debit, high); ++it)
            if (!taken[*it]) near.push_back(*it);
        if (near.empty()) continue;
        std::sort(near.begin(), near.end());

        const auto line_day = statement_day(line.line_date);
        const auto line_ref = reference_of(line.reference);
        std::optional<std::size_t> best;
        int best_score = 0;
        std::int64_t best_diff = 0;
        for (const std::size_t i : near) {
            const Transaction& t = transactions[i];
            const std::int64_t diff = line.amount_cents > t.amount_cents ? line.amount_cents - t.amount_cents
                                                                         : t.amount_cents - line.amount_cents;
            if (diff > tolerance_cents) continue;
            Seen& s = seen[i];
            if (!s.read) {
                s = {true, statement_day(t.transaction_date), reference_of(t.reference)};
            }
            // The amount alone stays under the bar of 60. Dates three days apart give 80; four
            // days apart, or a date missing on either side, leave 50, which a shared reference
            // lifts to 70.
            int score = 50;
            if (line_day && s.day) {
                const auto days = (*line_day - *s.day).count();
                if ((days < 0 ? -days : days) < 4) score = 80;
            }
            if (line_ref && s.reference && (line_ref->find(*s.reference) != std::string::npos ||
                                            s.reference->find(*line_ref) != std::string::npos))
                score += 20;
            // Only a strictly higher score displaces the current best. The difference in amount
            // has no say: a row 3 cents off keeps its place against a later exact one with the
            // same score.
            if (score < 60 || (best && score <= best_score)) continue;
            best = i;
            best_score = score;
            best_diff = diff;
        }
        if (!best) continue;
        taken[*best] = true;
        out.push_back({line.id, transactions[*best].id, best_score,
                       "Amount match (" + std::to_string(best_diff) + "c diff), date/reference"});
    }
    return out;
}

}  // namespace tb::client_account
