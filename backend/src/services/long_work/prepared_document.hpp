#pragma once
// A generated document in two steps, so that no save waits while its files
// are made. `prepare` reads on a reader with the writer free: it merges,
// converts and writes the Word file and the PDF, and copies them ahead (made
// and flushed) for the matter's document room. `store` then takes the writer
// for one short transaction that writes only the rows: the document's row,
// its audit line, its filing among the matter's documents (which finds the
// copies ready), its time entry. When what the document was made from no
// longer reads the same in that transaction (the matter changed or is gone,
// the template was edited), nothing is stored and the files it wrote are
// removed, so no file is left that no row names.
//
// What "made from" covers is read as one stamp (see made_from_stamp), on
// the reader when the document is made, again in the writer.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/templates/template_records.hpp"
#include "repositories/sqlite/prepared_copies.hpp"
#include "services/app_state.hpp"
#include "services/long_work/made_from.hpp"
#include "services/long_work/writer_free.hpp"
#include "services/read_db.hpp"

namespace tb::long_work {

// The files one prepared document wrote, removed when the last holder lets go
// unless they were stored; with the copies made ahead for the document room.
class PreparedFiles {
public:
    PreparedFiles(std::optional<std::string> docx_path, std::optional<std::string> pdf_path)
        : docx_(std::move(docx_path)), pdf_(std::move(pdf_path)) {}
    ~PreparedFiles();
    PreparedFiles(const PreparedFiles&) = delete;
    PreparedFiles& operator=(const PreparedFiles&) = delete;

    // Copies both files ahead into the matter's folder when the firm files
    // generated documents there ("Auto-file exports to document room").
    void copy_ahead(db::Connection& reader, const std::filesystem::path& data_dir, const std::string& matter_id);
    repo::PreparedCopies& copies() { return copies_; }
    // The files are named by a stored row from now on.
    void keep() { kept_ = true; }

private:
    std::optional<std::string> docx_, pdf_;
    repo::PreparedCopies copies_;
    bool kept_ = false;
};


// A document's file name stem claimed in its folder (see
// docgen::claim_document_stem) with the Word file and the PDF it names, which
// go unless the document is stored.
struct ClaimedStem {
    std::string stem;
    std::shared_ptr<PreparedFiles> files;
};
Result<ClaimedStem> claim_stem(const std::filesystem::path& folder, std::string_view prefix, std::string_view title,
                               std::string_view yyyymmdd);

// `files` are kept once the rows that name them have committed on `c`;
// undone, they go with their last holder.
void keep_once_committed(db::Connection& c, const std::shared_ptr<PreparedFiles>& files);

template <class Generated>
struct PreparedGeneration {
    Generated row;                // filled in, its files written; not yet stored
    std::string templates_table;  // the template's table ("<prefix>_templates")
    std::string made_from;        // made_from_stamp as read when it was made
    std::shared_ptr<PreparedFiles> files;
};

// Notes what `p` is made from, read on the reader it was made on.
template <class Generated>
Result<void> note_made_from(db::Connection& reader, PreparedGeneration<Generated>& p, std::string templates_table) {
    p.templates_table = std::move(templates_table);
    TB_TRY(p.made_from, made_from_stamp(reader, p.row.matter_id, p.templates_table, p.row.template_id));
    return {};
}

// `store_rows(c, row)` with the copies made ahead in use, once what `p` was
// made from has been found unchanged: its files are kept once the rows that
// name them have committed; undone, they go with the last holder of `p`.
template <class Generated, class StoreRows>
auto store_rows_keeping_files(db::Connection& c, const PreparedGeneration<Generated>& p, StoreRows&& store_rows)
    -> decltype(store_rows(c, p.row)) {
    const repo::UsePreparedCopies use(p.files->copies());
    auto stored = store_rows(c, p.row);
    if (stored.ok()) keep_once_committed(c, p.files);
    return stored;
}

// The second step in the caller's write transaction: the matter and the
// template still as they were made from, then `store_rows(c, row)` with the
// copies made ahead in use. Stale: `changed_while_made()`; gone: NotFound.
// The files go with the last holder of the prepared document, as they do
// when `store_rows` fails or the transaction does not commit.
template <class Generated, class StoreRows>
auto store_prepared(db::Connection& c, const PreparedGeneration<Generated>& p, StoreRows&& store_rows)
    -> decltype(store_rows(c, p.row)) {
    TB_TRY(std::string now, made_from_stamp(c, p.row.matter_id, p.templates_table, p.row.template_id));
    if (now != p.made_from) return changed_while_made();
    return store_rows_keeping_files(c, p, std::forward<StoreRows>(store_rows));
}

// The first step of a Generate on a reader: the tool's document settings,
// the document made from them, and the copies its filing will take made
// ahead, so that the write that stores it only renames them into place.
template <class Input, class LoadSettings, class Prepare>
auto prepare_ahead(db::Connection& reader, const std::filesystem::path& data_dir, const Input& input,
                   LoadSettings&& load_settings, Prepare&& prepare)
    -> decltype(prepare(reader, data_dir, load_settings(reader).value(), input)) {
    TB_TRY(auto settings, load_settings(reader));
    TB_TRY(auto p, prepare(reader, data_dir, settings, input));
    p.files->copy_ahead(reader, data_dir, input.matter_id);
    return p;
}

// Reached by a tool's Generate once its document is made, before the write
// that stores it.
inline constexpr const char* kDocumentMadeHold = "long_work.document_made";

// A tool's Generate command in the two steps: `prepare(reader)` on a reader,
// then `store(c, prepared)` in a write transaction of its own. A document
// made from what changed meanwhile is made again (twice at the most, then the
// change is answered); so is one whose `prepare` answers that change (having
// first set up, in a short write, a record the reader could not make).
// `kept_changing`, when given, is answered instead of the change.
template <class Prepare, class Store>
auto generate_outside_writer(AppState& state, Prepare&& prepare, Store&& store, std::string_view kept_changing = {}) {
    return made_with_writer_free(state, WriterFree{ReadFirst::on_reader, kDocumentMadeHold, kept_changing},
                                 std::forward<Prepare>(prepare), made_by_reading,
                                 [&](db::Connection& c, auto& made, MadeByReading&) { return store(c, made); });
}

// For a tool whose generation reads the matter's record in `records_table`
// and sets it up on a first look: a reader cannot, so a matter without one
// gets it in a short write of its own (`make(c)`), and `changed_while_made()`
// is answered so that the document is made again on a fresh reader.
template <class Make>
Result<void> record_set_up_first(db::Connection& reader, AppState& state, const std::string& records_table,
                                 const std::string& matter_id, Make&& make) {
    TB_TRY(auto records, reader.scalar_int("SELECT COUNT(*) FROM " + records_table + " WHERE matter_id = ?1", matter_id));
    if (records > 0) return {};
    TB_TRY(auto db, state.lock_db());
    TB_TRY_VOID(db::in_transaction(db.conn(), std::forward<Make>(make)));
    return changed_while_made();
}

// The same set-up before the generation takes its reader, for a command
// that starts one: where readers read through the writer (a process that
// answers a single command), a reader holds the writer, and the set-up could
// never take it. Looks on a reader of its own, let go before the short write.
template <class Make>
Result<void> record_set_up_before_reading(AppState& state, const std::string& records_table,
                                          const std::string& matter_id, Make&& make) {
    const std::string count_sql = "SELECT COUNT(*) FROM " + records_table + " WHERE matter_id = ?1";
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(auto records, reader.conn().scalar_int(count_sql, matter_id));
        if (records > 0) return {};
    }
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
        TB_TRY(auto records, c.scalar_int(count_sql, matter_id));
        if (records > 0) return {};
        return make(c);
    });
}

}  // namespace tb::long_work
