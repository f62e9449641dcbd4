#include "modules/stamp_duty/records/detail.hpp"

#include "base/crypto.hpp"

#include <chrono>
#include <cstdio>

#include "json/describe.hpp"

namespace tb::stamp_duty {

TB_JSON_RECORD_IMPL(Scenario, ::tb::json::RecordOptions(), TB_F(id), TB_F(name).with_default(), TB_F(is_primary),
                    TB_F(input), TB_F(result))
// Meta and lists read with their defaults from stored text: documents
// stored when a matter was opened from an intake, before the tool kept its
// full document, still open. A save sends them all: one without them is
// refused rather than stored as empty.
TB_JSON_RECORD_IMPL(StampDutyMatterMeta, ::tb::json::RecordOptions(), TB_F(instrument_date), TB_F(execution_date),
                    TB_F(reminder_enabled).with_default([] { return true; }),
                    TB_F(reminder_days_before).with_default([] { return std::int32_t{7}; }), TB_F(notes),
                    TB_F(simple_view).with_default())
TB_JSON_RECORD_IMPL(Party, ::tb::json::RecordOptions(), TB_F(id), TB_F(role), TB_F(full_name), TB_F(pps_number),
                    TB_F(address), TB_F(relationship))
TB_JSON_RECORD_IMPL(PropertyInfo, ::tb::json::RecordOptions(), TB_F(id), TB_F(address), TB_F(county), TB_F(eircode),
                    TB_F(folio_number))
TB_JSON_RECORD_IMPL(StampDutyDetail, ::tb::json::RecordOptions(), TB_F(schema_version).with_default(),
                    TB_F(matter_id), TB_F(meta).with_stored_default(), TB_F(parties).with_stored_default(),
                    TB_F(properties).with_stored_default(), TB_F(scenarios).with_stored_default(),
                    TB_F(created_at).with_default(),
                    TB_F(updated_at).with_default())

namespace {

// A name-based UUID (version 8, RFC 9562): the first 128 bits of SHA-256 of
// the name, with the version and variant bits set.
std::string name_based_uuid(std::string_view name) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    crypto::open();
    crypto::SHA256(reinterpret_cast<const unsigned char*>(name.data()), name.size(), digest);
    digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x80);
    digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);
    std::string out;
    out.reserve(36);
    char hex[3];
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        out += hex;
    }
    return out;
}

}  // namespace

std::string first_scenario_id(std::string_view matter_id) {
    return name_based_uuid("tollbrae/stamp-duty/" + std::string(matter_id) + "/scenario");
}

std::string first_property_id(std::string_view matter_id) {
    return name_based_uuid("tollbrae/stamp-duty/" + std::string(matter_id) + "/property");
}

StampDutyDetail new_stamp_duty_detail(const std::string& matter_id) {
    StampDutyDetail d;
    d.matter_id = matter_id;
    d.created_at = json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
    d.updated_at = d.created_at;
    d.scenarios.push_back(Scenario{first_scenario_id(matter_id), "Standard", true, default_calculation_input(), std::nullopt});
    return d;
}

Scenario* primary_scenario(StampDutyDetail& d) {
    for (auto& s : d.scenarios)
        if (s.is_primary) return &s;
    return nullptr;
}

const Scenario* primary_scenario(const StampDutyDetail& d) {
    for (const auto& s : d.scenarios)
        if (s.is_primary) return &s;
    return nullptr;
}

Scenario* primary_or_first_scenario(StampDutyDetail& d) {
    if (auto* s = primary_scenario(d)) return s;
    return d.scenarios.empty() ? nullptr : &d.scenarios.front();
}

const Party* first_party_with_role(const StampDutyDetail& d, std::string_view role) {
    for (const auto& p : d.parties)
        if (p.role == role) return &p;
    return nullptr;
}

}  // namespace tb::stamp_duty
