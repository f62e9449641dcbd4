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
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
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
            std::vector<Generated> stored;
            for (const auto& store : made) {
                TB_TRY(Generated g, store(c));
                stored.push_back(std::move(g));
            }
            TB_TRY_VOID(finish(c, stored));
            return stored;
        });
}

}  // namespace tb::long_work
