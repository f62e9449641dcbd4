// The matter records' named readers and writers: from command arguments
// (parsed values), from stored columns and back to text.
#include <nlohmann/json.hpp>

#include "records/matter/detected_column.hpp"
#include "records/matter/matter.hpp"

namespace tb::matter {

namespace {
template <class T>
Result<std::optional<T>> optional_from_value(const nlohmann::json& v) {
    if (v.is_null()) return std::optional<T>{};
    auto r = json::from_value<T>(v);
    if (!r.ok()) return std::move(r).error();
    return std::optional<T>(std::move(r).value());
}
}  // namespace

Result<MatterType> parse_matter_type_name(std::string_view name) { return json::parse_enum_name<MatterType>(name); }
Result<MatterStage> parse_matter_stage_name(std::string_view name) { return json::parse_enum_name<MatterStage>(name); }
Result<MatterStatus> parse_matter_status_name(std::string_view name) {
    return json::parse_enum_name<MatterStatus>(name);
}
Result<MatterType> parse_matter_type(std::string_view text) { return json::from_text<MatterType>(text); }
Result<MatterStage> parse_matter_stage(std::string_view text) { return json::from_text<MatterStage>(text); }
Result<MatterStatus> parse_matter_status(std::string_view text) { return json::from_text<MatterStatus>(text); }
Result<MatterType> parse_matter_type_from_value(const nlohmann::json& v) { return json::from_value<MatterType>(v); }
Result<MatterStage> parse_matter_stage_from_value(const nlohmann::json& v) { return json::from_value<MatterStage>(v); }
Result<MatterStatus> parse_matter_status_from_value(const nlohmann::json& v) {
    return json::from_value<MatterStatus>(v);
}
Result<std::optional<MatterType>> parse_optional_matter_type(const nlohmann::json& v) {
    return optional_from_value<MatterType>(v);
}
Result<std::optional<MatterStage>> parse_optional_matter_stage(const nlohmann::json& v) {
    return optional_from_value<MatterStage>(v);
}
Result<std::optional<MatterStatus>> parse_optional_matter_status(const nlohmann::json& v) {
    return optional_from_value<MatterStatus>(v);
}

Result<KeyDates> parse_key_dates_value(const nlohmann::json& v) { return json::from_value<KeyDates>(v); }
Result<std::optional<KeyDates>> parse_optional_key_dates(const nlohmann::json& v) {
    return optional_from_value<KeyDates>(v);
}
Result<KeyDates> deserialize_key_dates(std::string_view text) { return json::from_text<KeyDates>(text); }
void write_key_dates(const KeyDates& d, std::string& out) { json::Codec<KeyDates>::write(out, d); }
nlohmann::json write_key_dates_value(const KeyDates& d) { return json::to_value(d); }

Result<CaseProfile> parse_case_profile_from_value(const nlohmann::json& v) { return json::from_value<CaseProfile>(v); }
Result<std::optional<CaseProfile>> parse_optional_case_profile(const nlohmann::json& v) {
    return optional_from_value<CaseProfile>(v);
}
Result<CaseProfile> deserialize_case_profile(std::string_view text) { return json::from_text<CaseProfile>(text); }
void write_case_profile(const CaseProfile& p, std::string& out) { json::Codec<CaseProfile>::write(out, p); }
nlohmann::json write_case_profile_value(const CaseProfile& p) { return json::to_value(p); }

CaseProfile case_profile_from_column(std::string_view text) {
    auto r = json::from_text<CaseProfile>(text);
    if (r.ok()) return std::move(r).value();
    // A stored profile that lacks only its folios list (written by hand, by an
    // import of another make, or before the list existed) still holds the
    // matter's names, price, addresses and dates. Reading it as the empty
    // profile would hide them, and the hub's next save would send the empty
    // profile back over them; so it reads with no folios and every other
    // member as stored. The missing-field test comes after every member has
    // been read, so such a text is otherwise sound. Arguments and whole
    // matters still must name the list.
    if (r.error().detail().starts_with("missing field `folios`")) {
        auto v = nlohmann::json::parse(text, nullptr, false);
        if (v.is_object()) {
            v["folios"] = nlohmann::json::array();
            auto again = json::from_value<CaseProfile>(v);
            if (again.ok()) return std::move(again).value();
        }
    }
    return CaseProfile{};
}
KeyDates key_dates_from_column(std::string_view text) {
    auto r = json::from_text<KeyDates>(text);
    return r.ok() ? std::move(r).value() : KeyDates{};
}

Result<Matter> deserialize_matter(std::string_view text) { return json::from_text<Matter>(text); }
Result<Matter> parse_matter_value(const nlohmann::json& v) { return json::from_value<Matter>(v); }
std::string write_matter(const Matter& m) { return json::to_text(m); }
nlohmann::json write_matter_value(const Matter& m) { return json::to_value(m); }

std::string write_matter_file(const MatterFile& f) { return json::to_text(f); }

Result<std::vector<DetectedPlaceholder>> parse_detected_placeholders(std::string_view text) {
    return json::from_text<std::vector<DetectedPlaceholder>>(text);
}

std::vector<DetectedPlaceholder> detected_placeholders_from_column(std::string_view text) {
    auto r = parse_detected_placeholders(text);
    return r.ok() ? std::move(r).value() : std::vector<DetectedPlaceholder>{};
}

}  // namespace tb::matter
