/*
 * Holds a table, built on the first call and shared by every caller, that ties each key date's
 * name and label to a pointer to its member.
 */
#include "services/published/key_dates.hpp"

namespace tb::published {

const std::vector<KeyDateField>& key_date_fields() {
    // Being static, the table outlives the call, so the returned reference stays valid. A caller
    // reads a date as `dates.*f.member`; for the "completion" row that is `dates.completion`.
    static const std::vector<KeyDateField> fields{
        {"instruction_date", "Instruction date", &matter::KeyDates::instruction_date, false},
        {"contract_signed", "Contract signed", &matter::KeyDates::contract_signed, false},
        {"receipt_of_title", "Receipt of title", &matter::KeyDates::receipt_of_title, false},
        {"requisitions_due", "Requisitions due", &matter::KeyDates::requisitions_due, true},
        {"requisitions_replied", "Requisitions replied", &matter::KeyDates::requisitions_replied, false},
        {"completion", "Completion", &matter::KeyDates::completion, true},
        {"registration_lodged", "Registration lodged", &matter::KeyDates::registration_lodged, false},
        {"stamp_duty_due", "Stamp duty due", &matter::KeyDates::stamp_duty_due, true},
    };
    return fields;
}

}  // namespace tb::published
