#pragma once
// The builder's store: a matter's properties with their folios, applications
// with their parties, the lodgement checklist and the log of generated
// documents, in the builder's own tables. Callers hold the database lock and
// pass the open connection; the commands wrap each call in one transaction.
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/pra_builder/records/detail.hpp"

namespace tb::pra {

// The catalogue every matter's checklist is copied from; written only when it
// has no live row.
Result<void> seed_pra_checklist_catalogue(db::Connection& c);

// Creates the matter's builder rows on first use (meta row, copied checklist,
// the first application). A matter that does not carry the tool is refused
// with "Matter is not a Land Registry Application Builder matter" and gets nothing.
Result<void> ensure_pra_meta(db::Connection& c, const std::string& matter_id);
// The matter's meta row: the builder's own fields of its matter and the
// builder's status (a stored text it does not know reads as draft; a lodged
// date that is no time as none). None when the matter has no builder rows
// yet, so that a load would create them.
struct PraMatterMeta {
    std::optional<std::string> client_reference, description, notes;
    std::optional<json::UtcDateTime> lodged_date;
    MatterStatus status = MatterStatus::draft;
};
Result<std::optional<PraMatterMeta>> read_pra_matter_meta(db::Connection& c, const std::string& matter_id);

// The matter's first application, an LR Form 17 transfer without parties.
Result<void> insert_default_pra_application(db::Connection& c, const std::string& matter_id);

Result<MatterDetail> load_pra_detail(db::Connection& c, const std::string& matter_id);

// Stores the detail as the matter's whole builder record and answers it read
// back. Every row is filed under the detail's matter; an id that belongs to a
// row of another matter (or to the catalogue) is refused before anything is
// written. Of the shared matter only the fields that differ from the stored
// ones are written, its status only when the builder's status moves. A detail
// that `validate_pra_detail` refuses writes nothing; the screen keeps what was
// typed and says so.
Result<MatterDetail> save_pra_detail(db::Connection& c, const MatterDetail& detail);

// The check a detail passes before anything of it is written: every folio
// number blank or of the registry's form, else the first that is not refused
// with "Invalid folio format. Expected format: XX123456 (e.g. DN12345F)".
Result<void> validate_pra_detail(const MatterDetail& detail);

Result<GeneratedDocument> record_pra_generated_document(db::Connection& c, const std::string& matter_id,
                                                        const std::optional<std::string>& application_id,
                                                        const std::string& document_type, const std::string& file_name,
                                                        const std::string& file_path);

inline constexpr const char* kNotBuilderMatter = "Matter is not a Land Registry Application Builder matter";

}  // namespace tb::pra
