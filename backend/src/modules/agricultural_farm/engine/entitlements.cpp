/*
 * Checks a holding's parcels and entitlements and returns the issues found, the hectare totals and
 * an overall verdict. The totals are summed first because the later rules compare them. Then come
 * the checks of each parcel and entitlement, the comparisons between totals, and the references
 * that are missing. The verdict is taken last, from the finished list of issues, so a new rule has
 * to be added before that step.
 */
#include "modules/agricultural_farm/engine/entitlements.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/text_trim.hpp"
#include "base/euro_text.hpp"

namespace tb::farm {

namespace {

// Hectares are shown with exactly two decimals.
std::string ha(double v) { return money::fixed_decimals(v, 2); }

// Makes an absent value and one of blanks alike, so the checks for a missing reference need a
// single empty() test.
std::string trimmed(const std::optional<std::string>& s) {
    return s ? std::string(text::trim_unicode_space(*s)) : std::string();
}

// Accepts ASCII letters, digits and hyphens, at least four in all: "A12-7" passes, "A12" is too
// short and "AB 12" fails on the space. The unsigned char keeps isalnum within its defined range,
// and the 0x80 test rejects letters a locale might add.
bool is_parcel_id(std::string_view id) {
    if (id.size() < 4) return false;
    for (unsigned char ch : id)
        if (!(std::isalnum(ch) && ch < 0x80) && ch != '-') return false;
    return true;
}

// Tests the form alone, not the range. The caller passes the year untrimmed, so "2024" passes
// while " 2024" and "24" do not.
bool is_four_digit_year(std::string_view y) {
    if (y.size() != 4) return false;
    for (char ch : y)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// Differences above this many hectares are reported; exactly this much is not.
constexpr double kTolerance = 0.5;

}  // namespace

// The totals and the valid flag start from the defaults of the result type; this function adds to
// the totals and only ever sets valid to false.
AftEntitlementsValidation validate_aft_entitlements(const EntitlementsInfo& e) {
    AftEntitlementsValidation v;
    // Each row counts towards its total, even one that is reported below for its hectares.
    for (const auto& p : e.lpis_parcels) v.lpis_total_ha += p.hectares;
    for (const auto& b : e.bps_entitlements) v.bps_total_ha += b.hectares_claimed;
    // Takes the severity before the message, whereas the issue itself stores the message first.
    auto add = [&](const char* code, const char* severity, std::string message, std::optional<std::string> field) {
        v.issues.push_back({code, std::move(message), severity, std::move(field)});
    };
    // A warning, so an empty record can still be valid. The loops then have nothing to visit, but
    // the nitrates rule can still apply to the declared area.
    if (e.lpis_parcels.empty() && e.bps_entitlements.empty())
        add("ent_empty", "warning", "No LPIS parcels or BISS entitlements recorded — add field data before completion.",
            std::nullopt);
    for (std::size_t i = 0; i < e.lpis_parcels.size(); ++i) {
        const auto& p = e.lpis_parcels[i];
        // People count from 1 and the field path from 0: the second parcel reads "LPIS parcel 2"
        // at "lpis_parcels[1]".
        const std::string n = std::to_string(i + 1), at = "lpis_parcels[" + std::to_string(i) + "]";
        const std::string id(text::trim_unicode_space(p.parcel_id));
        if (id.empty())
            add("lpis_id_empty", "error", "LPIS parcel " + n + " — parcel ID is required.", at + ".parcel_id");
        else if (!is_parcel_id(id))
            add("lpis_id_format", "warning",
                "LPIS parcel " + n + " — ID '" + id + "' should be alphanumeric (min 4 chars).", at + ".parcel_id");
        // Written as "not greater than zero" so that a NaN is reported too, which a "<= 0" test
        // would let through.
        if (!(p.hectares > 0))
            add("lpis_ha_invalid", "error", "LPIS parcel " + n + " — hectares must be greater than zero.",
                at + ".hectares");
    }
    for (std::size_t i = 0; i < e.bps_entitlements.size(); ++i) {
        const auto& b = e.bps_entitlements[i];
        const std::string n = std::to_string(i + 1), at = "bps_entitlements[" + std::to_string(i) + "]";
        const std::string id(text::trim_unicode_space(b.payment_id));
        // A reference passes if it has more than five bytes or starts with "IE-": "123456" and
        // "IE-1" pass, "12345" gets the warning.
        if (id.empty())
            add("bps_id_empty", "error", "BISS entitlement " + n + " — entitlement reference is required.", at + ".payment_id");
        else if (!(id.size() > 5 || id.starts_with("IE-")))
            add("bps_id_format", "warning",
                "BISS entitlement " + n + " — reference '" + id +
                    "' looks incomplete; use the entitlement reference the Department of Agriculture, Food and the "
                    "Marine issued.",
                at + ".payment_id");
        if (!is_four_digit_year(b.scheme_year))
            add("bps_year_format", "warning", "BISS entitlement " + n + " — scheme year must be a four-digit year.",
                at + ".scheme_year");
        if (!(b.hectares_claimed > 0))
            add("bps_ha_invalid", "error", "BISS entitlement " + n + " — claimed hectares must be greater than zero.",
                at + ".hectares_claimed");
    }
    // Totals are compared only when both are above zero, so a figure not yet entered is no
    // mismatch. Declared 40 against 39.5 is within tolerance; against 39.4 it is an error of 0.60
    // ha.
    const double declared = e.total_hectares_declared, lpis = v.lpis_total_ha;
    if (declared > 0 && lpis > 0 && std::fabs(declared - lpis) > kTolerance)
        add("ha_declared_lpis_mismatch", "error",
            "Declared hectares (" + ha(declared) + " ha) differ from LPIS parcel total (" + ha(lpis) + " ha) by " +
                ha(std::fabs(declared - lpis)) + " ha.",
            "total_hectares_declared");
    // The same comparison for the folio area, but as a warning, so it leaves the record valid.
    if (e.total_hectares_folio && *e.total_hectares_folio > 0 && lpis > 0 &&
        std::fabs(*e.total_hectares_folio - lpis) > kTolerance)
        add("ha_folio_lpis_mismatch", "warning",
            "Folio area (" + ha(*e.total_hectares_folio) + " ha) differs from LPIS total (" + ha(lpis) + " ha) by " +
                ha(std::fabs(*e.total_hectares_folio - lpis)) + " ha.",
            "total_hectares_folio");
    // Checked one way only, as claiming less than the parcels hold is no issue. With 30 ha of
    // parcels, 30.5 claimed passes and 30.6 is an error.
    if (lpis > 0 && v.bps_total_ha > lpis + kTolerance)
        add("bps_exceeds_lpis", "error",
            "BISS claimed hectares (" + ha(v.bps_total_ha) + " ha) exceed LPIS parcel total (" + ha(lpis) + " ha).",
            "bps_entitlements");
    if (!e.bps_entitlements.empty() && trimmed(e.single_farm_payment_ref).empty())
        add("sfp_ref_missing", "warning", "BISS entitlements recorded but the Department of Agriculture reference is missing.",
            "single_farm_payment_ref");
    if (e.forestry_present && trimmed(e.forestry_licence_ref).empty())
        add("forestry_licence_missing", "warning",
            "Forestry present on holding — felling / afforestation licence reference required.",
            "forestry_licence_ref");
    // Goes by the declared hectares, not the parcel total, and exactly 20 counts.
    if (declared >= 20 && trimmed(e.nitrates_zone).empty())
        add("nitrates_zone_unset", "info", "Holding ≥ 20 ha — confirm the nitrates zone and band under S.I. 113/2022.",
            "nitrates_zone");
    for (const auto& i : v.issues)
        if (i.severity == "error") v.valid = false;
    // Set even when the difference is within tolerance and raised no issue. Zero can mean that the
    // totals agree or that one of them is missing.
    v.hectare_variance = declared > 0 && lpis > 0 ? std::fabs(declared - lpis) : 0;
    return v;
}

}  // namespace tb::farm
