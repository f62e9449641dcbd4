#pragma once
// The land registry application builder's whole record of one matter
// (`MatterDetail`): its own matter record, the properties with their folios,
// the registration applications with their parties, the lodgement checklist
// and the documents generated so far. `pra_save_detail` reads it from its
// argument `detail`; the builder's answers write it.
//
// Every stored record carries the three sync members (`sync_status`,
// `remote_id`, `deleted_at`) at its own level; they are read after the
// record's own members, so a missing own member is reported first, and
// `sync_status` also takes {"name":{}}. Those records have the object form
// only; `MatterDetail`, `PropertyWithFolios` and `ApplicationWithParties`
// also read from an array of their members in order.
//
// Several names (`Matter`, `MatterStatus`, `ChecklistItem`, ...) match other
// tools' records; these are the builder's own, in the builder's namespace.
// `Application::form_data` holds the form's free JSON as it was given.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/free_value.hpp"
#include "json/json.hpp"

namespace tb::pra {

using json::UtcDateTime;

enum class MatterStatus { draft, ready, lodged, archived };
TB_JSON_ENUM(MatterStatus)

enum class SyncStatus { local, pending, synced, conflict };
TB_JSON_ENUM(SyncStatus)

enum class Tenure { freehold, leasehold };
TB_JSON_ENUM(Tenure)

enum class FormType { lr_form_1, lr_form_3, lr_form_17, lr_form_19, rod_form_1, rod_form_2, rod_form_3, rod_form_6 };
TB_JSON_ENUM(FormType)

enum class Lr17Category {
    transfer,
    charge,
    discharge,
    transmission,
    lease,
    sub_charge,
    note_of_charge,
    change_of_name,
    easement,
    other_entry,
};
TB_JSON_ENUM(Lr17Category)

struct SyncMeta {
    SyncStatus sync_status = SyncStatus::local;
    std::optional<std::string> remote_id;
    std::optional<UtcDateTime> deleted_at;
    bool operator==(const SyncMeta&) const = default;
};
TB_JSON_RECORD(SyncMeta)

// The builder's view of a matter.
struct Matter {
    std::string id;
    std::string title;
    std::optional<std::string> reference;
    MatterStatus status = MatterStatus::draft;
    std::optional<std::string> client_name;
    std::optional<std::string> client_reference;
    std::optional<std::string> description;
    std::optional<std::string> notes;
    std::optional<UtcDateTime> lodged_date;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    SyncMeta sync;
    bool operator==(const Matter&) const = default;
};
TB_JSON_RECORD(Matter)

struct Property {
    std::string id;
    std::string matter_id;
    std::string address;
    std::string county;
    std::optional<std::string> eircode;
    Tenure tenure = Tenure::freehold;
    std::optional<std::string> description;
    std::int32_t sort_order = 0;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    SyncMeta sync;
    bool operator==(const Property&) const = default;
};
TB_JSON_RECORD(Property)

struct Folio {
    std::string id;
    std::string property_id;
    std::string folio_number;
    std::string county;
    std::optional<std::string> description;
    std::int32_t sort_order = 0;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    SyncMeta sync;
    bool operator==(const Folio&) const = default;
};
TB_JSON_RECORD(Folio)

struct PropertyWithFolios {
    Property property;
    std::vector<Folio> folios;
    bool operator==(const PropertyWithFolios&) const = default;
};
TB_JSON_RECORD(PropertyWithFolios)

struct Application {
    std::string id;
    std::string matter_id;
    FormType form_type = FormType::lr_form_1;
    std::optional<Lr17Category> lr17_category;
    std::string title;
    std::optional<std::string> description;
    // Free text as the user typed the amount, not a number.
    std::optional<std::string> consideration;
    std::optional<std::string> registration_fee;
    std::optional<std::string> notes;
    // The registry form's fields, normally an object; kept as given.
    ::tb::json::FreeValue form_data;
    std::int32_t sort_order = 0;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    SyncMeta sync;
    bool operator==(const Application&) const = default;
};
TB_JSON_RECORD(Application)

struct ApplicationParty {
    std::string id;
    std::string application_id;
    std::string party_type;
    std::string name;
    std::optional<std::string> address_line1;
    std::optional<std::string> address_line2;
    std::optional<std::string> city;
    std::optional<std::string> county;
    std::optional<std::string> eircode;
    std::int32_t sort_order = 0;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    SyncMeta sync;
    bool operator==(const ApplicationParty&) const = default;
};
TB_JSON_RECORD(ApplicationParty)

struct ApplicationWithParties {
    Application application;
    std::vector<ApplicationParty> parties;
    bool operator==(const ApplicationWithParties&) const = default;
};
TB_JSON_RECORD(ApplicationWithParties)

// A checklist entry; with no `matter_id` it belongs to the firm's catalogue.
struct ChecklistItem {
    std::string id;
    std::optional<std::string> matter_id;
    std::string item_key;
    std::string label;
    std::optional<std::string> description;
    std::optional<std::string> category;
    bool required = false;
    bool completed = false;
    std::optional<std::string> notes;
    std::int32_t sort_order = 0;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    SyncMeta sync;
    bool operator==(const ChecklistItem&) const = default;
};
TB_JSON_RECORD(ChecklistItem)

struct GeneratedDocument {
    std::string id;
    std::string matter_id;
    std::optional<std::string> application_id;
    std::string document_type;
    std::string file_name;
    std::string file_path;
    UtcDateTime created_at;
    SyncMeta sync;
    bool operator==(const GeneratedDocument&) const = default;
};
TB_JSON_RECORD(GeneratedDocument)

struct MatterDetail {
    Matter matter;
    std::vector<PropertyWithFolios> properties;
    std::vector<ApplicationWithParties> applications;
    std::vector<ChecklistItem> checklist_items;
    std::vector<GeneratedDocument> generated_documents;
    bool operator==(const MatterDetail&) const = default;
};
TB_JSON_RECORD(MatterDetail)

// The argument reader of `pra_save_detail`: an object or an array of the five
// members; the error is the reader's text (no position, the value is parsed).
Result<MatterDetail> parse_pra_matter_detail_value(const nlohmann::json& v);
// Compact text in declared order, as the builder's commands answer it.
std::string write_pra_matter_detail(const MatterDetail& d);

}  // namespace tb::pra
