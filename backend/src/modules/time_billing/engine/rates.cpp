#include "modules/time_billing/engine/rates.hpp"

#include <optional>

#include "modules/time_billing/db/arrangement_store.hpp"
#include "modules/time_billing/db/staff_store.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::billing {

namespace {
std::optional<std::int64_t> rule_rate(const RateRule& r) {
    auto rate = r.hourly_rate_cents ? r.hourly_rate_cents : r.blended_rate_cents;
    if (rate && *rate > 0) return rate;
    return std::nullopt;
}
}  // namespace

Result<std::string> read_matter_type_name(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    return std::string(json::enum_name(matter.matter_type));
}

Result<std::int64_t> resolve_hourly_rate(db::Connection& c, const std::string& staff_id, const std::string& matter_id,
                                         const TrbSettings& settings) {
    TB_TRY(StaffMember staff, read_trb_staff(c, staff_id));
    TB_TRY(const std::string type, read_matter_type_name(c, matter_id));
    // A damaged arrangement must not stop time being recorded on the matter:
    // one that cannot be read counts as one with no blended rate.
    const std::optional<std::int64_t> blended = load_matter_billing(c, matter_id).blended_rate_cents;
    TB_TRY(auto rules, active_rate_rules(c));
    // Only the first candidate of each kind is looked at: when it yields no
    // rate, that kind yields none.
    auto first_of = [&](auto matches) -> std::optional<std::int64_t> {
        for (const auto& rule : rules)
            if (matches(rule)) return rule_rate(rule);
        return std::nullopt;
    };
    if (auto r = first_of([&](const RateRule& x) { return x.staff_id == staff_id && x.matter_type == type; })) return *r;
    if (auto r = first_of([&](const RateRule& x) { return x.staff_id == staff_id && !x.matter_type; })) return *r;
    if (auto r = first_of([&](const RateRule& x) { return !x.staff_id && x.matter_type == type; })) return *r;
    if (blended) return *blended;
    if (staff.default_hourly_rate_cents > 0) return staff.default_hourly_rate_cents;
    return settings.default_hourly_rate_cents;
}

}  // namespace tb::billing
