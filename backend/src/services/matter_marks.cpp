#include "services/matter_marks.hpp"

#include <algorithm>
#include <set>

#include "json/json.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/completion/spine.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/published/matter_work.hpp"

namespace tb {

Result<std::vector<db::MatterKey>> matter_row_keys(db::Connection& c) {
    std::vector<db::MatterKey> keys;
    std::set<std::string> keyed;
    TB_TRY_VOID(c.query("SELECT m.name FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p WHERE m.type = "
                        "'table' AND m.name <> 'matters' AND p.name = 'matter_id' ORDER BY m.name",
                        [&](const db::Row& r) {
                            const std::string table = r.text(0);
                            if (std::find(completion::kSpineTables.begin(), completion::kSpineTables.end(), table) !=
                                completion::kSpineTables.end())
                                return;  // working state, no change of the matter
                            keyed.insert(table);
                            keys.push_back(db::MatterKey{r.text(0), "matter_id", {}, {}});
                        }));
    // A row that points at a row of a matter (an application's parties, a
    // folio of a property) is the matter's too.
    TB_TRY_VOID(c.query("SELECT m.name, k.\"from\", k.\"table\", COALESCE(k.\"to\", 'id') FROM sqlite_master AS m JOIN "
                        "pragma_foreign_key_list(m.name) AS k WHERE m.type = 'table' AND k.seq = 0 ORDER BY m.name",
                        [&](const db::Row& r) {
                            if (keyed.count(r.text(0)) || !keyed.count(r.text(2))) return;
                            keys.push_back(db::MatterKey{r.text(0), r.text(1), r.text(2), r.text(3)});
                        }));
    // And the tables a tool links to its rows by name, where no key says so.
    for (const auto& work : published::registered_matter_works())
        for (const auto& l : work.linked)
            if (!keyed.count(l.table)) keys.push_back(db::MatterKey{l.table, l.column, l.parent_table, l.parent_column});
    return keys;
}

Result<void> mark_matter_changes(db::Connection& c, std::shared_ptr<SyncEventSink> sink) {
    TB_TRY(auto keys, matter_row_keys(c));
    return db::mark_matters_on(
        c, keys, [sink](db::Connection& conn, const std::vector<std::string>& ids) -> Result<void> {
            for (const auto& id : ids) {
                // An archived matter is stamped but not sent anywhere again:
                // its deletion is what the others have to know.
                auto m = repo::read_matter(conn, id);
                if (!m.ok() && m.error().kind() == AppError::Kind::NotFound) continue;
                if (!m.ok()) return std::move(m).error();
                TB_TRY_VOID(record_change(
                    conn, ChangeRecord{"matter", id, "update", json::to_text_sorted(m.value())}, *sink));
            }
            return {};
        });
}

}  // namespace tb
