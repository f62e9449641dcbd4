#pragma once
// A batch of generated documents made with the writer free, so that no save
// waits while its Word files and PDFs are merged, converted and written.
// Every document is made first, on a reader, by the tool's own first step of
// a Generate (its files written under names claimed as they are chosen);
// then the writer is taken for one short transaction that stores all their
// rows, checks each against what it was made from (store_prepared), and
// does what the tool does once for the whole batch. The batch stays all or
// nothing: a document that cannot be made ends it before anything is
// stored, a row that cannot be stored undoes the others, and either way the
// files of every document it made go with them. A batch made from what
// changed meanwhile is made again (twice at the most, then the change is
// answered), as a single Generate is.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "db/matter_marks.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "services/docgen/word_to_pdf.hpp"
#include "services/long_work/checked_batch.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/long_work/writer_free.hpp"

namespace tb::long_work {

// Where a batch's documents are made and their rows not yet stored (tests hold it there).
inline constexpr const char* kBatchMadeHold = "batch.made";

// One document of a batch, made: storing it in the batch's write
// transaction answers its row as stored.
template <class Generated>
using StoreMade = std::function<Result<Generated>(db::Connection&)>;

// A prepared document (PreparedGeneration or one that extends it) as the
// step that stores it: `store_rows(c, prepared)` behind the check that what
// it was made from is unchanged. Its files go with the step unless the rows
// that name them commit.
template <class Prepared, class StoreRows>
StoreMade<decltype(Prepared::row)> stored_later(Prepared p, StoreRows store_rows) {
    auto held = std::make_shared<Prepared>(std::move(p));
    return [held, store_rows](db::Connection& c) {
        return store_prepared(c, *held, [&](db::Connection& conn, const auto&) { return store_rows(conn, *held); });
    };
}

// A tool's step for each document of its batch: its document settings read
// by `load_settings(reader)`, the document made by `prepare(reader,
// data_dir, settings, input)` and, once stored, stored by `store_rows(c,
// prepared)`.
template <class Generated, class LoadSettings, class Prepare, class StoreRows>
auto batch_documents(std::filesystem::path data_dir, LoadSettings load_settings, Prepare prepare,
                     StoreRows store_rows) {
    return [=](db::Connection& reader, const auto& input) -> Result<StoreMade<Generated>> {
        TB_TRY(auto settings, load_settings(reader));
        TB_TRY(auto made, prepare(reader, data_dir, settings, input));
        return stored_later(std::move(made), store_rows);
    };
}

// `prepare(reader, template_id)` makes each template's document in turn
// and answers how it is stored; `finish(c, stored)` follows the last one in
// the same write transaction (a job row completed, one time entry). Answers
// the rows as stored, in the order of `template_ids`.
template <class Generated, class Prepare, class Finish>
Result<std::vector<Generated>> batch_outside_writer(AppState& state, const std::vector<std::string>& template_ids,
                                                    Prepare&& prepare, Finish&& finish) {
    return made_with_writer_free(
        state, WriterFree{ReadFirst::on_reader, kBatchMadeHold},
        [&](db::Connection& reader) -> Result<std::vector<StoreMade<Generated>>> {
            std::vector<StoreMade<Generated>> made;
            for (const auto& template_id : template_ids) {
                TB_TRY(auto one, prepare(reader, template_id));
                made.push_back(std::move(one));
            }
            return made;
        },
        made_by_reading,
        [&](db::Connection& c, const std::vector<StoreMade<Generated>>& made,
            MadeByReading&) -> Result<std::vector<Generated>> {
            // Each document is checked against what it was made from, read
            // before this transaction: the rows the ones before it store
            // mark the matter only as the transaction commits.
            const db::MarksAsItCommits marks_at_commit;
            std::vector<Generated> stored;
            for (const auto& store : made) {
                TB_TRY(Generated g, store(c));
                stored.push_back(std::move(g));
            }
            TB_TRY_VOID(finish(c, stored));
            return stored;
        });
}

// ---- a batch whose documents are checked one by one ----------------------------
//
// A batch of many documents of one matter (a matter's letters) runs long
// enough that a page saving the matter beside it saves it while they are
// made: checked as a whole against the matter, such a batch would never
// stand. Here each document is checked against what it used itself
// (checked::Store), and only those whose own facts changed are made again;
// the rest are stored. Each attempt:
//   1. the documents still to make are read and merged on a reader, their
//      Word files made (`merge`);
//   2. with the reader let go and the writer free, their Word files are
//      converted in one run of the office suite (docgen::convert_ahead), and
//      each document's files are written (checked::Merged::write): one that
//      run did not convert is converted on its own, unless the run was
//      stopped at its time limit, when it takes its fallback PDF and says so;
//   3. one short write transaction stores those whose facts still read as
//      they were merged from and records the batch so far (`record(c,
//      stored, done)`); those set aside go, with their files, once the
//      writer is let go, and are made again by the next attempt.
// A document still set aside after the last attempt is left out, and the
// answer says why. Until a document is stored, a failure ends the batch with
// its error and nothing stored; once one is, a later failure leaves out only
// the documents it concerns, in words, and the batch answers what it stored.
//
// `merge(reader, id)`: the document of template `id`, read and merged
// (checked::Merged); `record(c, stored, done)`: the batch's own row, in every
// store transaction, `done` in the last.
template <class Generated, class Merge, class Record>
Result<checked::Batch<Generated>> batch_checked_each(AppState& state, const std::vector<std::string>& ids,
                                                     Merge&& merge, Record&& record) {
    using Outcomes = std::vector<std::pair<std::size_t, checked::Outcome<Generated>>>;
    const LongWork long_work;
    std::vector<std::optional<Generated>> stored(ids.size());
    std::vector<std::optional<checked::Note>> notes(ids.size());
    std::vector<std::string> changed(ids.size());
    bool any_stored = false, recorded_done = false;
    const auto stored_in_order = [&](const Outcomes& more) {
        std::vector<Generated> out;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            if (stored[i]) out.push_back(*stored[i]);
            for (const auto& [at, one] : more)
                if (at == i && one.stored) out.push_back(*one.stored);
        }
        return out;
    };
    // Until a document is stored a failure ends the batch; after, it leaves
    // out only the document it concerns.
    const auto failed = [&](std::size_t i, const AppError& e) -> std::optional<AppError> {
        if (!any_stored) return e;
        notes[i] = checked::Note{i, false, "Not stored: " + e.message()};
        return std::nullopt;
    };
    std::vector<std::size_t> remaining;
    for (std::size_t i = 0; i < ids.size(); ++i) remaining.push_back(i);
    for (int attempt = 1; !remaining.empty() && attempt <= kWriterFreeAttempts; ++attempt) {
        const bool last = attempt == kWriterFreeAttempts;
        std::vector<std::pair<std::size_t, checked::Merged<Generated>>> merged;
        {
            TB_TRY(auto reader, read_db(state));
            for (std::size_t i : remaining) {
                auto one = merge(reader.conn(), ids[i]);
                if (one.ok()) merged.emplace_back(i, std::move(one).value());
                else if (auto e = failed(i, one.error())) return std::move(*e);
            }
        }
        std::vector<std::string> words;
        for (auto& [i, one] : merged)
            if (one.word) words.push_back(std::move(*one.word));
        const docgen::ConvertedAhead ahead = docgen::convert_ahead(words);
        const docgen::UseConvertedAhead use(ahead);
        // Declared before the writer is taken, so that what is set aside
        // (and its files) is let go after it.
        std::vector<std::pair<std::size_t, checked::Store<Generated>>> made;
        for (auto& [i, one] : merged) {
            auto store = one.write();
            if (store.ok()) made.emplace_back(i, std::move(store).value());
            else if (auto e = failed(i, store.error())) return std::move(*e);
        }
        merged.clear();
        hold_points::reach(kBatchMadeHold);
        Outcomes outcome;
        bool done = false;
        Result<void> written;
        {
            TB_TRY(auto db, state.lock_db());
            // As for batch_outside_writer: one document's rows are no change
            // to the next.
            const db::MarksAsItCommits marks_at_commit;
            written = db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
                outcome.clear();
                done = true;
                for (auto& [i, store] : made) {
                    TB_TRY(checked::Outcome<Generated> one, store(c));
                    if (!one.stored && !last) done = false;
                    outcome.emplace_back(i, std::move(one));
                }
                return record(c, stored_in_order(outcome), done);
            });
        }
        remaining.clear();
        if (!written.ok()) {
            if (!any_stored) return std::move(written).error();
            for (const auto& [i, store] : made) (void)failed(i, written.error());
            break;
        }
        recorded_done = done;
        for (auto& [i, one] : outcome) {
            if (one.stored) {
                any_stored = true;
                stored[i] = std::move(one.stored);
                std::string note = changed[i].empty() ? std::string() : checked::made_again(changed[i]);
                if (!one.note.empty()) note += (note.empty() ? "" : " ") + one.note;
                if (!note.empty()) notes[i] = checked::Note{i, true, std::move(note)};
            } else {
                changed[i] = std::move(one.changed);
                remaining.push_back(i);
            }
        }
    }
    for (std::size_t i : remaining) notes[i] = checked::Note{i, false, checked::kept_changing(changed[i])};
    checked::Batch<Generated> out;
    out.stored = stored_in_order({});
    if (!recorded_done) {
        // No document to make, or the last store transaction failed: the
        // batch is recorded with what its earlier ones stored.
        auto db = state.lock_db();
        auto marked = db.ok() ? db::in_transaction(db.value().conn(),
                                                   [&](db::Connection& c) { return record(c, out.stored, true); })
                              : Result<void>(db.error());
        if (!marked.ok())
            std::fprintf(stderr, "[long_work] a batch's row not recorded done: %s\n", marked.error().message().c_str());
    }
    for (auto& n : notes)
        if (n) out.notes.push_back(std::move(*n));
    return out;
}

}  // namespace tb::long_work
