#pragma once
// The stamp duty tool's store: the per-matter document (`sd_matter_data`),
// the firm's payment settings (row 'default' of `sd_settings`), the export
// log (`sd_exports`) and the package folder. Callers hold the lock and own
// the transaction; nothing here opens one.
#include <filesystem>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/stamp_duty/records/detail.hpp"
#include "modules/stamp_duty/records/settings.hpp"
#include "records/matter/matter.hpp"

namespace tb::stamp_duty {

// The matter's stored document (its `matter_id` always the one asked for),
// or a new one when it has none (not stored). The matter must be live:
// otherwise "Not found: Matter not found: <id>". A stored text that does not
// read fails with the serialization error and is left as it is.
Result<StampDutyDetail> load_sd_matter_data(db::Connection& c, const std::string& matter_id);
// Stores the whole document (its `updated_at` becomes now, every scenario's
// result the engine's answer for its input at the execution date) and
// answers it as read back. The matter must be live.
Result<StampDutyDetail> save_sd_matter_data(db::Connection& c, StampDutyDetail d);
// The hub's facts filled into the loaded document (`apply_hub_to_stamp_duty`);
// when a field changed the document is saved and replaced by what was stored.
// Answers the number of fields filled (0: nothing written).
Result<int> fill_sd_from_hub(db::Connection& c, const matter::Matter& m, StampDutyDetail& d);
// What opening the document does: its matter read, then `fill_sd_from_hub`.
Result<int> autofill_stamp_duty_detail(db::Connection& c, const std::string& matter_id, StampDutyDetail& d);

// The settings row, or the defaults when there is none (not stored). A
// stored time that does not read is taken as now.
Result<StampDutySettings> get_sd_bank_details(db::Connection& c);
// Inserts or updates row 'default' with the five texts and `updated_at` now
// (whatever the record held); answers the row as read back.
Result<StampDutySettings> save_sd_bank_details(db::Connection& c, const StampDutySettings& s);

// One row of the export log.
Result<void> record_sd_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                              const std::string& file_path, const std::string& manifest_json);

// "stamp-duty_<first 40 characters of the title, made folder-safe>_<matter
// id>" inside the export folder (or "exports" in the data folder when that
// is empty); created with its parents. Io when it cannot be.
Result<std::filesystem::path> sd_export_folder(const std::filesystem::path& data_dir, const std::string& export_folder,
                                               const std::string& matter_id, const std::string& title);

}  // namespace tb::stamp_duty
