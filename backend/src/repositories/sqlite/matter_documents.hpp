#pragma once
// The one-document-per-matter tables that the tools keep their per-matter
// document in (`<tool>_matter_data`: matter_id, data_json, times,
// sync_version, deleted_at). Each tool's store calls these with its own table
// name; callers hold the lock and own the transaction.
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/app_meta.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"

namespace tb::repo {

// What a table's document row does with a `deleted_at` mark (one a peer's
// sync or a hand edit left; nothing here sets it):
// - `hidden`: the loads skip the row, so a save brings it back; a save left
//   in a row no load shows would be lost, answered with a new document.
// - `ignored`: the mark is neither read nor written; the row is the matter's
//   document all the same (the stamp duty store, whose readers in the other
//   tools never looked at the mark either).
enum class SetAsideRow { hidden, ignored };

// The document text of the matter in that table, or none.
Result<std::optional<std::string>> load_matter_document(db::Connection& c, std::string_view table,
                                                        const std::string& matter_id,
                                                        SetAsideRow set_aside = SetAsideRow::hidden);
// What a save does to the row's `sync_status`, in the tables that keep one:
// left as it is, or set back to 'local' (changed here since the last sync).
enum class SyncStatusOnSave { kept, local };
// Inserts the matter's row or updates it (raising sync_version) in one
// statement.
Result<void> save_matter_document(db::Connection& c, std::string_view table, const std::string& matter_id,
                                  const std::string& data_json, SyncStatusOnSave status = SyncStatusOnSave::kept,
                                  SetAsideRow set_aside = SetAsideRow::hidden);

// A tool's per-matter document as first made: its matter, both stamps now.
template <class Doc>
Doc new_matter_document(const std::string& matter_id) {
    Doc d;
    d.matter_id = matter_id;
    d.created_at = db::now_rfc3339();
    d.updated_at = d.created_at;
    return d;
}

// The typed form the tool stores use: the stored document read back, or
// `fresh(matter_id)` when the matter has none yet.
template <class Doc>
Result<Doc> load_typed_document(db::Connection& c, std::string_view table, const std::string& matter_id,
                                Doc (*fresh)(const std::string&), SetAsideRow set_aside = SetAsideRow::hidden) {
    TB_TRY(auto text, load_matter_document(c, table, matter_id, set_aside));
    if (!text) return fresh(matter_id);
    return json::from_text<Doc>(*text);
}

// Stores the whole document with `updated_at` now and answers it as stored.
template <class Doc>
Result<Doc> save_typed_document(db::Connection& c, std::string_view table, Doc d) {
    d.updated_at = db::now_rfc3339();
    TB_TRY_VOID(save_matter_document(c, table, d.matter_id, json::to_text(d)));
    return d;
}

// A tool's document-store binding: its per-matter document type and table,
// declared once in the tool's db/ folder, e.g.
//   inline const repo::ToolDocumentStore<InheritanceTaxDetail> kStore{"it_matter_data", new_it_detail};
template <class Doc>
struct ToolDocumentStore {
    std::string_view table;
    Doc (*fresh)(const std::string& matter_id);

    Result<Doc> load(db::Connection& c, const std::string& matter_id) const {
        return load_typed_document(c, table, matter_id, fresh);
    }
    Result<Doc> save(db::Connection& c, Doc d) const { return save_typed_document(c, table, std::move(d)); }
};

}  // namespace tb::repo
