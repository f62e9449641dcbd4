/*
 * Tells whether a letter merged earlier still matches its matter at the moment it is stored.
 * `facts_of` keeps the value each named field had at the merge, and `letter_facts_changed`
 * compares those with the values read now. Equal stamps end the check at once; otherwise the
 * fields are read through `FieldsNow`, which reads them again only when the matter's stamp has
 * moved.
 */
#include "modules/letters_notices/docgen/letter_facts.hpp"

#include <vector>

#include "services/firm_templates_fields.hpp"
#include "services/long_work/made_from.hpp"

namespace tb::letters {

namespace {

// "client name": the field's label as the field picker shows it, in lower case.
std::string field_words(const std::string& key) {
    static const std::map<std::string, std::string> labels = [] {
        std::map<std::string, std::string> out;
        for (const auto& e : firm_templates::letters_placeholder_catalog()) out.emplace(e.key, e.label);
        return out;
    }();
    std::string words = key;
    if (auto it = labels.find(key); it != labels.end()) words = it->second;
    for (char& ch : words)
        if (ch == '_') ch = ' ';
    // Only a leading A to Z is lowered, so a label "Client Name" becomes "client Name".
    if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z') words[0] = static_cast<char>(words[0] - 'A' + 'a');
    return words;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With three items, i = 1 puts ", " and i = 2, the last, puts " and ".
        if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
        out += items[i];
    }
    return out;
}

}  // namespace

Result<LetterMergeInputs> letter_merge_inputs(db::Connection& c, const std::string& matter_id) {
    return tool_templates::read_merge_inputs(
        c, [&](const auto& s, const auto& b) { return letters_context::lng_render_context(c, matter_id, s, b); });
}

LetterFacts facts_of(const std::set<std::string>& named, const letters_context::FieldValues& fields) {
    LetterFacts facts;
    for (const auto& key : named) {
        auto it = fields.find(key);
        // A named field without a value is kept as nullopt, so one that gains a value later counts
        // as changed.
        facts.used.emplace(key, it == fields.end() ? std::nullopt : std::optional<std::string>(it->second));
    }
    return facts;
}

Result<const letters_context::FieldValues*> FieldsNow::read(db::Connection& c, const std::string& matter_id) {
    TB_TRY(std::string stamp, long_work::matter_made_from_stamp(c, matter_id));
    if (stamp_ != stamp) {
        TB_TRY(LetterMergeInputs m, letter_merge_inputs(c, matter_id));
        fields_ = std::move(m.fields);
        // Set only once the fields are read: a failed read leaves the earlier stamp and fields
        // paired.
        stamp_ = std::move(stamp);
    }
    return &fields_;
}

Result<std::optional<std::string>> letter_facts_changed(db::Connection& c, const std::string& matter_id,
                                                        const std::string& template_id, const std::string& made_from,
                                                        const LetterFacts& facts, FieldsNow& now) {
    TB_TRY(std::string stamp, long_work::made_from_stamp(c, matter_id, "lng_templates", template_id));
    if (stamp == made_from) return std::optional<std::string>{};
    // The facts hold field values alone and could not show this difference, so it is answered
    // before they are compared.
    if (long_work::stamp_parts(stamp).rest != long_work::stamp_parts(made_from).rest)
        return std::optional<std::string>("its template or the firm's settings");
    TB_TRY(const letters_context::FieldValues* fields, now.read(c, matter_id));
    std::vector<std::string> changed;
    for (const auto& [key, was] : facts.used) {
        auto it = fields->find(key);
        const std::optional<std::string> is =
            it == fields->end() ? std::nullopt : std::optional<std::string>(it->second);
        if (is != was) changed.push_back(field_words(key));
    }
    // The matter changed, but in nothing the letter names: a new property_address does not disturb
    // a letter naming only client_name.
    if (changed.empty()) return std::optional<std::string>{};
    return std::optional<std::string>("the " + listed(changed) + " it uses");
}

}  // namespace tb::letters
