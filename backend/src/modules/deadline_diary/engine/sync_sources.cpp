#include "modules/deadline_diary/engine/sync_sources.hpp"

#include <nlohmann/json.hpp>

#include "modules/deadline_diary/engine/calendar_dates.hpp"

namespace tb::diary {

namespace {
using nlohmann::json;
using P = DeadlinePriority;
using R = RiskLevel;

struct SourceTool {
    const char* id;
    const char* label;
};
constexpr SourceTool kHub{"case-hub", "Case Hub"};
constexpr SourceTool kContract{"contract-for-sale", "Contract for Sale"};
constexpr SourceTool kStamp{"stamp-duty", "Stamp Duty"};
constexpr SourceTool kRequisitions{"requisitions-on-title", "Requisitions on Title"};
constexpr SourceTool kSearches{"searches-due-diligence", "Searches & Due Diligence"};
constexpr SourceTool kClosing{"closing-statement", "Closing Statement"};
constexpr SourceTool kBundle{"court-bundle", "Court Bundle"};
constexpr SourceTool kUndertakings{"undertakings-register", "Undertakings Register"};
constexpr SourceTool kProbate{"inheritance-tax", "Inheritance Tax"};
constexpr SourceTool kIntake{"matter-intake", "Matter Intake"};
constexpr SourceTool kLeasehold{"leasehold-mud", "Leasehold & MUD"};
constexpr SourceTool kRegistry{"pra-builder", "ROR Uvovodu"};
constexpr SourceTool kBilling{"time-billing", "Time & Billing"};

SyncedDeadlineItem item(const SourceTool& tool, std::string key, std::string ref, std::optional<std::string> due,
                        std::string title, std::string description, std::string category, P priority, R risk,
                        bool critical) {
    SyncedDeadlineItem i;
    i.source_key = std::move(key);
    i.source_tool = tool.id;
    i.title = std::move(title);
    i.description = std::move(description);
    i.category = std::move(category);
    i.tool_links = {ToolLink{tool.id, tool.label, std::nullopt}};
    i.source_ref = std::move(ref);
    i.due_date = std::move(due);
    i.is_critical_path = critical;
    i.priority = priority;
    i.risk_level = risk;
    return i;
}

// The stored text parsed, or none when it is not JSON (the source is then unread).
std::optional<json> parse(const std::string& text) {
    json v = json::parse(text, nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    return v;
}

const json* at_pointer(const json& doc, const char* pointer) {
    const json* cur = &doc;
    std::string_view p(pointer);
    while (!p.empty()) {
        p.remove_prefix(1);  // the "/"
        auto end = p.find('/');
        std::string key(p.substr(0, end));
        p = end == std::string_view::npos ? std::string_view{} : p.substr(end);
        if (!cur->is_object()) return nullptr;
        auto it = cur->find(key);
        if (it == cur->end()) return nullptr;
        cur = &*it;
    }
    return cur;
}

std::optional<std::string> text_at(const json& doc, const char* pointer) {
    const json* v = at_pointer(doc, pointer);
    if (v && v->is_string()) return v->get<std::string>();
    return std::nullopt;
}

std::optional<std::string> member_text(const json& obj, const char* key) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(key);
    if (it != obj.end() && it->is_string()) return it->get<std::string>();
    return std::nullopt;
}

// A source whose document (if any) is read with `fill`; an unreadable
// document marks the source unread.
template <class F>
SourceHarvest from_document(const SourceTool& tool, const std::optional<std::string>& text, F&& fill) {
    SourceHarvest h{tool.id};
    if (!text) return h;
    auto doc = parse(*text);
    if (!doc) return unread_source(tool.id);
    fill(*doc, h);
    return h;
}

// One "completion"-like date at a pointer: taken and listed when it is a text.
SourceHarvest single_date(const SourceTool& tool, const std::optional<std::string>& text, const char* pointer,
                          const char* key, const char* ref, const char* title, const char* description, P priority,
                          R risk) {
    return from_document(tool, text, [&](const json& doc, SourceHarvest& h) {
        if (auto date = text_at(doc, pointer)) {
            h.listed = true;
            h.items.push_back(item(tool, key, ref, date, title, description, "completion", priority, risk, true));
        }
    });
}

struct KeyDateRow {
    const char* field;
    const char* label;
    std::optional<std::string> matter::KeyDates::*member;
};
const KeyDateRow kKeyDates[] = {
    {"instruction_date", "Instruction date", &matter::KeyDates::instruction_date},
    {"contract_signed", "Contract signed", &matter::KeyDates::contract_signed},
    {"receipt_of_title", "Receipt of title", &matter::KeyDates::receipt_of_title},
    {"requisitions_due", "Requisitions due", &matter::KeyDates::requisitions_due},
    {"requisitions_replied", "Requisitions replied", &matter::KeyDates::requisitions_replied},
    {"completion", "Completion", &matter::KeyDates::completion},
    {"registration_lodged", "Registration lodged", &matter::KeyDates::registration_lodged},
    {"stamp_duty_due", "Stamp duty due", &matter::KeyDates::stamp_duty_due},
};

P key_date_priority(std::string_view field) {
    return field == "requisitions_due" || field == "completion" || field == "stamp_duty_due" ? P::high : P::normal;
}

// Items of a checklist array: "key" and "due_date" non-empty texts.
void checklist_items(const SourceTool& tool, const json* list, const char* prefix, const char* title_prefix,
                     const char* description, const char* category, SourceHarvest& h) {
    if (!list || !list->is_array()) return;
    for (const auto& entry : *list) {
        auto key = member_text(entry, "key");
        auto due = member_text(entry, "due_date");
        if (!key || key->empty() || !due || due->empty()) continue;
        auto label = member_text(entry, "label");
        h.listed = true;
        h.items.push_back(item(tool, prefix + *key, *key, due, title_prefix + label.value_or(*key), description,
                               category, P::normal, R::medium, false));
    }
}
}  // namespace

const std::vector<std::string>& sync_source_tools() {
    static const std::vector<std::string> ids{kHub.id,         kContract.id, kStamp.id,     kRequisitions.id,
                                              kSearches.id,    kClosing.id,  kBundle.id,    kUndertakings.id,
                                              kProbate.id,     kIntake.id,   kLeasehold.id, kRegistry.id,
                                              kBilling.id};
    return ids;
}

SourceHarvest unread_source(std::string tool_id) {
    SourceHarvest h{std::move(tool_id)};
    h.read = false;
    return h;
}

std::optional<std::string> leading_iso_date(std::string_view text) {
    if (text.size() < 10 || text[4] != '-') return std::nullopt;
    return std::string(text.substr(0, 10));
}

SourceHarvest collect_case_hub(const matter::KeyDates& dates) {
    SourceHarvest h{kHub.id};
    for (const auto& row : kKeyDates) {
        const auto& value = dates.*row.member;
        if (!value) continue;
        h.listed = true;
        const std::string field = row.field;
        h.items.push_back(item(kHub, "hub:" + field, field, value, row.label,
                               std::string("Synced from Case Hub key date: ") + row.label, "key_dates",
                               key_date_priority(field), R::medium, field == "completion"));
    }
    return h;
}

SourceHarvest collect_contract_for_sale(const std::optional<std::string>& text) {
    return from_document(kContract, text, [](const json& stored, SourceHarvest& h) {
        const json& doc = stored.is_object() && stored.contains("data") ? stored["data"] : stored;
        const json* v = at_pointer(doc, "/transaction/proposedCompletionDate");
        if (!v) v = at_pointer(doc, "/transaction/proposed_completion_date");
        if (!v || !v->is_string()) return;
        h.listed = true;
        h.items.push_back(item(kContract, "cfs:proposed_completion", "proposed_completion_date",
                               v->get<std::string>(), "Proposed completion (Contract for Sale)",
                               "Synced from Contract for Sale proposed completion date.", "completion", P::critical,
                               R::high, true));
    });
}

SourceHarvest collect_stamp_duty(const std::optional<std::string>& text) {
    return from_document(kStamp, text, [](const json& doc, SourceHarvest& h) {
        if (!doc.is_object()) return;
        auto it = doc.find("scenarios");
        if (it == doc.end() || !it->is_array() || it->empty()) return;
        const json* chosen = &(*it)[0];
        for (const auto& s : *it)
            if (s.is_object() && s.contains("is_primary") && s["is_primary"].is_boolean() &&
                s["is_primary"].get<bool>()) {
                chosen = &s;
                break;
            }
        if (!chosen->is_object() || !chosen->contains("result")) return;
        h.listed = true;
        const json& result = (*chosen)["result"];
        const char* kPrefix = "Synced from Stamp Duty calculator: ";
        if (auto filing = member_text(result, "filing_deadline"))
            h.items.push_back(item(kStamp, "stamp:filing", "filing_deadline", filing, "Stamp duty filing deadline",
                                   std::string(kPrefix) + "Stamp duty filing deadline", "stamp_duty", P::critical,
                                   R::critical, true));
        if (auto payment = member_text(result, "payment_deadline"))
            h.items.push_back(item(kStamp, "stamp:payment", "payment_deadline", payment,
                                   "Stamp duty payment deadline",
                                   std::string(kPrefix) + "Stamp duty payment deadline", "stamp_duty", P::critical,
                                   R::critical, true));
    });
}

SourceHarvest collect_requisitions(const std::optional<std::string>& text) {
    return single_date(kRequisitions, text, "/meta/deadlines/completion_date", "rot:completion", "completion_date",
                       "Completion (Requisitions on Title)", "Synced from Requisitions on Title completion date.",
                       P::high, R::high);
}

SourceHarvest collect_searches(const std::optional<std::string>& text) {
    return from_document(kSearches, text, [](const json& doc, SourceHarvest& h) {
        h.listed = true;
        if (auto date = text_at(doc, "/meta/deadlines/completion_date"))
            h.items.push_back(item(kSearches, "sdd:completion", "completion_date", date, "Completion (Searches & DD)",
                                   "Synced from Searches & Due Diligence completion date.", "completion", P::high,
                                   R::high, true));
        if (auto date = text_at(doc, "/meta/deadlines/target_search_completion"))
            h.items.push_back(item(kSearches, "sdd:target_search", "target_search_completion", date,
                                   "Target search completion",
                                   "Synced from Searches & Due Diligence target search completion.", "searches",
                                   P::high, R::medium, false));
        if (!doc.is_object() || !doc.contains("searches") || !doc["searches"].is_array()) return;
        for (const auto& s : doc["searches"]) {
            auto key = member_text(s, "key");
            if (!key || key->empty()) continue;
            auto status = member_text(s, "status");
            if (status && (*status == "reviewed" || *status == "not_required")) continue;
            std::optional<std::string> due;
            if (auto ordered = member_text(s, "ordered_date")) {
                std::int64_t turnaround = 14;
                auto t = s.find("expected_turnaround_days");
                if (t != s.end() && (t->is_number_integer() || t->is_number_unsigned()) &&
                    !(t->is_number_unsigned() && t->get<std::uint64_t>() > INT64_MAX))
                    turnaround = t->get<std::int64_t>();
                if (auto day = parse_iso_date(*ordered)) {
                    if (auto d = add_days(*day, turnaround)) due = format_iso_date(*d);
                } else {
                    due = *ordered;
                }
            }
            auto title = member_text(s, "title");
            h.items.push_back(item(kSearches, "sdd:item:" + *key, *key, due, "Search: " + title.value_or(*key),
                                   "Synced search item (" + status.value_or("") + ") from Searches & Due Diligence.",
                                   "searches", P::normal, R::medium, false));
        }
    });
}

SourceHarvest collect_closing_statement(const std::optional<std::string>& text) {
    return single_date(kClosing, text, "/meta/completion_date", "cs:completion", "completion_date",
                       "Completion (Closing Statement)", "Synced from Closing Statement completion date.",
                       P::critical, R::high);
}

SourceHarvest collect_court_bundle(const std::optional<std::string>& text) {
    return from_document(kBundle, text, [](const json& doc, SourceHarvest& h) {
        if (auto date = text_at(doc, "/meta/filing_deadline")) {
            h.listed = true;
            h.items.push_back(item(kBundle, "court:filing", "filing_deadline", date, "Court filing deadline",
                                   "Synced from Court Bundle filing deadline.", "litigation", P::critical,
                                   R::critical, true));
        }
    });
}

SourceHarvest collect_undertakings(const std::vector<UndertakingRow>& rows) {
    SourceHarvest h{kUndertakings.id};
    h.listed = !rows.empty();
    for (const auto& u : rows) {
        if (u.due_date)
            h.items.push_back(item(kUndertakings, "ur:due:" + u.id, u.id, u.due_date, "Undertaking due: " + u.title,
                                   "Synced undertaking due date from Undertakings Register.", "undertakings", P::high,
                                   R::high, false));
        if (u.reminder_date)
            h.items.push_back(item(kUndertakings, "ur:reminder:" + u.id, u.id, u.reminder_date,
                                   "Undertaking reminder: " + u.title,
                                   "Synced undertaking reminder date from Undertakings Register.", "undertakings",
                                   P::normal, R::medium, false));
    }
    return h;
}

SourceHarvest collect_inheritance_tax(const std::optional<std::string>& text) {
    return from_document(kProbate, text, [](const json& doc, SourceHarvest& h) {
        checklist_items(kProbate, at_pointer(doc, "/checklist"), "it:item:", "Probate checklist: ",
                        "Synced inheritance tax checklist item with due date.", "probate", h);
    });
}

SourceHarvest collect_intake(const std::optional<std::string>& text) {
    return from_document(kIntake, text, [](const json& doc, SourceHarvest& h) {
        const json* dates = at_pointer(doc, "/dates");
        if (!dates || !dates->is_object() || dates->empty()) return;
        h.listed = true;
        for (const auto& row : kKeyDates) {
            auto value = member_text(*dates, row.field);
            if (!value || value->empty()) continue;
            const std::string field = row.field;
            h.items.push_back(item(kIntake, "intake:" + field, field, value, std::string(row.label) + " (Matter Intake)",
                                   std::string("Synced from Matter Intake key date: ") + row.label, "key_dates",
                                   key_date_priority(field), R::medium, field == "completion"));
        }
    });
}

SourceHarvest collect_leasehold(const std::optional<std::string>& text) {
    return from_document(kLeasehold, text, [](const json& doc, SourceHarvest& h) {
        auto date = text_at(doc, "/apportionment/completion_date");
        if (date && !date->empty()) {
            h.listed = true;
            h.items.push_back(item(kLeasehold, "lmud:completion", "completion_date", date,
                                   "Completion (Leasehold & MUD)",
                                   "Synced from Leasehold & MUD apportionment completion date.", "completion",
                                   P::critical, R::high, true));
        }
        checklist_items(kLeasehold, at_pointer(doc, "/checklist"), "lmud:checklist:", "Leasehold checklist: ",
                        "Synced checklist due date from Leasehold & MUD.", "leasehold", h);
    });
}

SourceHarvest collect_land_registry(const std::optional<std::string>& lodged) {
    SourceHarvest h{kRegistry.id};
    if (!lodged || lodged->empty()) return h;
    h.listed = true;
    h.items.push_back(item(kRegistry, "pra:lodged", "lodged_date", leading_iso_date(*lodged), "PRA lodged",
                           "Synced from ROR Uvovodu lodged date.", "registration", P::high, R::medium, false));
    return h;
}

SourceHarvest collect_invoices(std::optional<std::int32_t> terms_days, const std::vector<InvoiceRow>& rows) {
    SourceHarvest h{kBilling.id};
    const std::int32_t terms = terms_days.value_or(30);
    for (const auto& inv : rows) {
        auto cut = leading_iso_date(inv.issued_at);
        auto day = cut ? parse_iso_date(*cut) : std::nullopt;
        if (!day) continue;
        auto due = add_days(*day, terms);
        if (!due) continue;
        h.listed = true;
        h.items.push_back(item(kBilling, "trb:invoice:" + inv.id, inv.id, format_iso_date(*due),
                               "Invoice payment due: " + inv.invoice_number,
                               "Synced from Time & Billing invoice " + inv.invoice_number + " (issued " +
                                   inv.issued_at + ", " + std::to_string(terms) + " day terms).",
                               "billing", P::normal, R::medium, false));
    }
    return h;
}

}  // namespace tb::diary
