#pragma once
// The matter meta row of a defect register (`<prefix>_matter_meta`: the
// investigation's status, the checklist's mode, the notes and a data document
// of the tool's own), read once per command and written once per save.
// Every function takes the connection of a command that holds the lock and
// runs inside that command's transaction.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/defect_register/records.hpp"
#include "services/defect_register/tables.hpp"

namespace tb::defect_register {

struct MetaRow {
    std::string status, mode;
    std::optional<std::string> notes;
    std::string data_json, created_at, updated_at;
};

// What a matter's first touch writes: the settings' default mode and the
// checklist of that mode, stamped `now`.
struct MetaDefaults {
    Mode mode = Mode::quick;
    std::vector<InvestigationItem> items;
};
using MetaDefaultsFn = std::function<Result<MetaDefaults>(db::Connection&, const json::UtcDateTime& now)>;

// The matter's live meta row. On first touch the row and its default
// checklist are written as one step (a matter is never left with a meta row
// and half a checklist, which the next read would take as set up).
// "Matter not found: <id>" for a matter that does not exist.
Result<MetaRow> ensure_meta_row(db::Connection& c, const Tables& t, const std::string& matter_id,
                                const MetaDefaultsFn& defaults);

// The meta row a first touch would leave, read without writing: the live
// row, or the one in the bin (which the touch makes live again with what it
// held); none when the matter has none. "Matter not found: <id>" as above.
Result<std::optional<MetaRow>> look_meta_row(db::Connection& c, const Tables& t, const std::string& matter_id);
// The same row whatever the matter's own state (one in the bin too): what a
// change of the register is recorded with.
Result<std::optional<MetaRow>> meta_row_as_it_stands(db::Connection& c, const Tables& t, const std::string& matter_id);

// Writes the row's status, mode, notes and data document; the row as it now
// stands (stamped now) is returned.
Result<MetaRow> write_meta_row(db::Connection& c, const Tables& t, const std::string& matter_id, MetaRow row);

InvestigationStatus meta_status(const std::string& stored);

// The meta record of a row: a mode other than exactly "full" reads as quick,
// an unknown status as not started.
template <class Meta>
Meta meta_of(const MetaRow& row, const std::string& catalog_version) {
    Meta m;
    m.mode = row.mode == "full" ? Mode::full : Mode::quick;
    m.investigation_status = meta_status(row.status);
    m.notes = row.notes;
    m.catalog_version = catalog_version;
    return m;
}

}  // namespace tb::defect_register
