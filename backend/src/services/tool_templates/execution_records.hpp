#pragma once
// A tool's execution records in and out of its generated-document store
// (GeneratedStore::record_execution / latest_execution), whatever record the
// tool keeps: the record as its JSON text, read back by its own rules. Each
// tool registers the two commands under its own names:
//     using Execution = tool_templates::ExecutionCommands<&xyz_documents, ExecutionRecord>;
//     reg.command("xyz_get_execution", Execution::get_execution, "documentId");
#include <optional>
#include <string>
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"
#include "services/app_state.hpp"
#include "services/read_db.hpp"

namespace tb::tool_templates {

template <class Record, class Store>
Result<std::optional<Record>> read_execution(const Store& store, db::Connection& c, const std::string& document_id) {
    TB_TRY(std::optional<std::string> text, store.latest_execution(c, document_id));
    if (!text) return std::optional<Record>{};
    auto record = json::from_text<Record>(*text);
    if (!record.ok()) return AppError::serialization(record.error().detail());
    return std::optional<Record>(std::move(record).value());
}

template <class Record, class Store>
Result<Record> save_execution(const Store& store, db::Connection& c, Record record) {
    TB_TRY_VOID(store.record_execution(c, record.generated_document_id, json::to_text(record)));
    return record;
}

template <auto Documents, class Record>
struct ExecutionCommands {
    static Result<std::optional<Record>> get_execution(AppState& state, std::string document_id) {
        TB_TRY(auto db, read_db(state));
        return read_execution<Record>(Documents(), db.conn(), document_id);
    }

    static Result<Record> save_execution(AppState& state, Record record) {
        TB_TRY(auto db, state.lock_db());
        return db::in_transaction(db.conn(), [&](db::Connection& c) {
            return tool_templates::save_execution(Documents(), c, std::move(record));
        });
    }
};

}  // namespace tb::tool_templates
