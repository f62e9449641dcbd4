/*
 * Gives the builder's records their JSON form, so that one description of each type serves both
 * reading and writing. Enums travel as names, and nested records build up to the whole detail of a
 * matter, which the two functions at the end parse and write. The sync members are flattened into
 * each record that has them, so they appear beside its own fields and not in an object of their
 * own. They come last in each list, which keeps a missing own field the first error reported. A
 * field added to a struct must also be listed here, or it is neither read nor written.
 */
#include "modules/pra_builder/records/detail.hpp"

#include "json/describe.hpp"

namespace tb::pra {

using ::tb::json::RecordOptions;

// The names stand in the order of the enumerators in the header, and text.cpp's label arrays
// follow that order too, so insert a new value at the same place in all of them. These are also
// the names the text helpers return and parse, so renaming one changes what existing JSON must
// contain.
TB_JSON_ENUM_IMPL(MatterStatus, "draft", "ready", "lodged", "archived")
TB_JSON_ENUM_IMPL(SyncStatus, "local", "pending", "synced", "conflict")
TB_JSON_ENUM_IMPL(Tenure, "freehold", "leasehold")
TB_JSON_ENUM_IMPL(FormType, "lr_form_1", "lr_form_3", "lr_form_17", "lr_form_19", "rod_form_1", "rod_form_2",
                  "rod_form_3", "rod_form_6")
TB_JSON_ENUM_IMPL(Lr17Category, "transfer", "charge", "discharge", "transmission", "lease", "sub_charge",
                  "note_of_charge", "change_of_name", "easement", "other_entry")

TB_JSON_RECORD_IMPL(SyncMeta, RecordOptions().object_only(), TB_F(sync_status), TB_F(remote_id), TB_F(deleted_at))

TB_JSON_RECORD_IMPL(Matter, RecordOptions(), TB_F(id), TB_F(title), TB_F(reference), TB_F(status), TB_F(client_name),
                    TB_F(client_reference), TB_F(description), TB_F(notes), TB_F(lodged_date), TB_F(created_at),
                    TB_F(updated_at), TB_F(sync).flatten())

TB_JSON_RECORD_IMPL(Property, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(address), TB_F(county), TB_F(eircode),
                    TB_F(tenure), TB_F(description), TB_F(sort_order), TB_F(created_at), TB_F(updated_at),
                    TB_F(sync).flatten())

TB_JSON_RECORD_IMPL(Folio, RecordOptions(), TB_F(id), TB_F(property_id), TB_F(folio_number), TB_F(county),
                    TB_F(description), TB_F(sort_order), TB_F(created_at), TB_F(updated_at), TB_F(sync).flatten())

TB_JSON_RECORD_IMPL(PropertyWithFolios, RecordOptions(), TB_F(property), TB_F(folios))

TB_JSON_RECORD_IMPL(Application, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(form_type), TB_F(lr17_category),
                    TB_F(title), TB_F(description), TB_F(consideration), TB_F(registration_fee), TB_F(notes),
                    TB_F(form_data), TB_F(sort_order), TB_F(created_at), TB_F(updated_at), TB_F(sync).flatten())

TB_JSON_RECORD_IMPL(ApplicationParty, RecordOptions(), TB_F(id), TB_F(application_id), TB_F(party_type), TB_F(name),
                    TB_F(address_line1), TB_F(address_line2), TB_F(city), TB_F(county), TB_F(eircode),
                    TB_F(sort_order), TB_F(created_at), TB_F(updated_at), TB_F(sync).flatten())

TB_JSON_RECORD_IMPL(ApplicationWithParties, RecordOptions(), TB_F(application), TB_F(parties))

TB_JSON_RECORD_IMPL(ChecklistItem, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(item_key), TB_F(label),
                    TB_F(description), TB_F(category), TB_F(required), TB_F(completed), TB_F(notes),
                    TB_F(sort_order), TB_F(created_at), TB_F(updated_at), TB_F(sync).flatten())

TB_JSON_RECORD_IMPL(GeneratedDocument, RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(application_id),
                    TB_F(document_type), TB_F(file_name), TB_F(file_path), TB_F(created_at), TB_F(sync).flatten())

TB_JSON_RECORD_IMPL(MatterDetail, RecordOptions(), TB_F(matter), TB_F(properties), TB_F(applications),
                    TB_F(checklist_items), TB_F(generated_documents))

Result<MatterDetail> parse_pra_matter_detail_value(const nlohmann::json& v) { return json::from_value<MatterDetail>(v); }

// The hub autofill returns this text for the record as stored after its save, not for the copy it
// filled.
std::string write_pra_matter_detail(const MatterDetail& d) { return json::to_text(d); }

}  // namespace tb::pra
