#include "modules/client_account/engine/vat.hpp"

#include <cmath>

#include "base/euro_text.hpp"

namespace tb::client_account {

VatSplit split_vat(TransactionType type, TransactionCategory category, std::int64_t amount_cents, double rate_pct) {
    const bool carries_vat = category == TransactionCategory::professional_fee || type == TransactionType::fee_draw;
    if (!carries_vat || amount_cents < 1 || !(rate_pct > 0) || !std::isfinite(rate_pct)) return {0, amount_cents};
    // The rate is a decimal as typed (12, 13.5) and the binary quotient can
    // fall just short of a true half cent: 14 cents at 12% is 12.5 net, which
    // came to 12. The rate is taken back to its decimal, to nine places, and
    // the net made exactly: gross * 100 / (100 + rate).
    if (rate_pct < 1e6) {
        constexpr __int128 kScale = 1'000'000'000;  // nine decimal places of a percent
        const __int128 numerator = static_cast<__int128>(amount_cents) * 100 * kScale;
        const __int128 denominator = 100 * kScale + std::llround(rate_pct * 1e9);
        const std::int64_t net = money::rounded_quotient(numerator, denominator);
        return {amount_cents - net, net};
    }
    const double net = std::round(static_cast<double>(amount_cents) / (1.0 + rate_pct / 100.0));
    // A gross past 2^53 cents is not exact as a double, so at the least rates
    // the net can round above the gross (a VAT of -1) or, at the top of the
    // range, past what 64 bits hold; the net of a gross is never more than it.
    const auto net_cents =
        net >= static_cast<double>(amount_cents) ? amount_cents : static_cast<std::int64_t>(net);
    return {amount_cents - net_cents, net_cents};
}

void apply_vat(Transaction& tx, double rate_pct) {
    VatSplit s = split_vat(tx.transaction_type, tx.category, tx.amount_cents, rate_pct);
    tx.vat_amount_cents = s.vat_cents;
    tx.net_amount_cents = s.net_cents;
}

}  // namespace tb::client_account
