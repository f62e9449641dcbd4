#pragma once
// The matter detail of a defect register: its load and its save, for a tool
// that describes its part in a policy:
//     struct XyzDetail {
//         using Detail = ...;  // the tool's MatterDetail
//         using Summary = ...; // the tool's Summary
//         static const Tables& tables();
//         static constexpr const char* tool_id = "...";
//         static constexpr const char* catalog_version = "...";
//         // the checklist of a mode as new items, and a matter's checklist
//         // over its stored items
//         static std::vector<InvestigationItem> default_checklist(Mode, const json::UtcDateTime& now);
//         static std::vector<InvestigationItem> checklist_view(Mode, const std::string& matter_id,
//                                                              const std::vector<InvestigationItem>& stored);
//         static Result<...> settings(db::Connection&);           // the default mode's source
//         static Result<decltype(Detail::recent_documents)> recent_documents(db::Connection&, const std::string&);
//         static std::vector<DocumentSuggestion> suggestions(db::Connection&, const decltype(Detail::defects)&);
//         // the tool's own members, from the stored data document (not always
//         // an object) or from its text as stored, which keeps what a parsed
//         // tree loses (a key written twice)
//         static void read_data(const std::string& matter_id, const nlohmann::json& doc,
//                               std::string_view text, Detail& d);
//         // the data document a save stores, before the meta's keys are set in it
//         static Result<nlohmann::json> data_to_save(const std::string& matter_id, const MetaRow& row,
//                                                     const Detail& d);
//         // what else of the detail a save stores
//         static Result<void> save_rest(db::Connection&, const Detail& d);
//         // optional: how the data document is written (else every member
//         // in byte order of its keys)
//         static std::string data_text(const nlohmann::json& doc);
//     };
// A save reads the matter and its meta row once, writes the meta row once
// and the tool's summary row once, and answers with the detail assembled
// from what it wrote; the caller announces that detail as it is.
//
// Heavy (nlohmann, the row readers): include it only from the tool's one
// detail file.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/defect_register/catalogue.hpp"
#include "services/defect_register/detail.hpp"
#include "services/defect_register/rows_impl.hpp"
#include "services/defect_register/rules_impl.hpp"

namespace tb::defect_register {

template <class P>
struct DetailStore {
    using Detail = typename P::Detail;

    static Result<MetaRow> ensure(db::Connection& c, const std::string& matter_id) {
        return ensure_meta_row(c, P::tables(), matter_id,
                               [](db::Connection& conn, const json::UtcDateTime& now) -> Result<MetaDefaults> {
                                   TB_TRY(auto settings, P::settings(conn));
                                   const Mode mode = settings.default_mode;
                                   return MetaDefaults{mode, P::default_checklist(mode, now)};
                               });
    }

    // The detail over the meta row as it stands.
    static Result<Detail> assemble(db::Connection& c, const std::string& matter_id, const MetaRow& row) {
        Detail d;
        d.schema_version = 1;
        d.matter_id = matter_id;
        d.meta = meta_of<decltype(d.meta)>(row, P::catalog_version);
        const nlohmann::json doc = nlohmann::json::parse(row.data_json, nullptr, false);
        if (doc.is_object())
            if (auto it = doc.find("last_generated_at"); it != doc.end() && it->is_string())
                d.meta.last_generated_at = it->template get<std::string>();
        P::read_data(matter_id, doc, row.data_json, d);
        TB_TRY(auto stored, list_items<InvestigationItem>(c, P::tables(), matter_id));
        d.investigation_items = P::checklist_view(d.meta.mode, matter_id, stored);
        TB_TRY(d.defects, list_defects<typename decltype(d.defects)::value_type>(c, P::tables(), matter_id));
        TB_TRY(d.recent_documents, P::recent_documents(c, matter_id));
        TB_TRY(std::int64_t drafts, count_resolutions(c, P::tables(), matter_id, false));
        TB_TRY(std::int64_t pushed, count_resolutions(c, P::tables(), matter_id, true));
        d.suggestions = P::suggestions(c, d.defects);
        d.wip = compute_wip<WipSummary>(d.investigation_items, d.defects, static_cast<std::int32_t>(drafts),
                                        static_cast<std::int32_t>(pushed));
        d.created_at = db::stored_utc(row.created_at);
        d.updated_at = db::stored_utc(row.updated_at);
        return d;
    }

    // The detail a first touch would set up, read without writing: a matter
    // with no meta row is shown over the row that touch would write (the
    // settings' default mode; its checklist the mode's fresh items, as the
    // view fills in any item not stored).
    static Result<Detail> look(db::Connection& c, const std::string& matter_id) {
        TB_TRY(std::optional<MetaRow> stored, look_meta_row(c, P::tables(), matter_id));
        return over_row(c, matter_id, stored);
    }

    // The same whatever the matter's own state (one in the bin too): what a
    // change of the register is recorded with.
    static Result<Detail> as_it_stands(db::Connection& c, const std::string& matter_id) {
        TB_TRY(std::optional<MetaRow> stored, meta_row_as_it_stands(c, P::tables(), matter_id));
        return over_row(c, matter_id, stored);
    }

    // The detail over the row read, or over the one a first touch would write.
    static Result<Detail> over_row(db::Connection& c, const std::string& matter_id,
                                   const std::optional<MetaRow>& stored) {
        if (stored) return assemble(c, matter_id, *stored);
        TB_TRY(auto settings, P::settings(c));
        const std::string now = db::now_rfc3339();
        return assemble(c, matter_id,
                        MetaRow{"not_started", std::string(json::enum_name(settings.default_mode)), std::nullopt, "{}",
                                now, now});
    }

    // The first touch of a matter writes its meta row and checklist.
    static Result<Detail> load(db::Connection& c, const std::string& matter_id) {
        TB_TRY(MetaRow row, ensure(c, matter_id));
        return assemble(c, matter_id, row);
    }

    static Result<Detail> save(db::Connection& c, const Detail& d) {
        TB_TRY(MetaRow row, ensure(c, d.matter_id));
        TB_TRY(nlohmann::json doc, P::data_to_save(d.matter_id, row, d));
        doc["last_generated_at"] =
            d.meta.last_generated_at ? nlohmann::json(*d.meta.last_generated_at) : nlohmann::json();
        doc["catalog_version"] = d.meta.catalog_version;
        row.status = std::string(json::enum_name(d.meta.investigation_status));
        row.mode = std::string(json::enum_name(d.meta.mode));
        row.notes = d.meta.notes;
        row.data_json.clear();
        if constexpr (requires { P::data_text(doc); })
            row.data_json = P::data_text(doc);
        else
            json::write_value(row.data_json, doc);
        TB_TRY(row, write_meta_row(c, P::tables(), d.matter_id, std::move(row)));
        for (auto item : d.investigation_items) {
            item.matter_id = d.matter_id;
            TB_TRY_VOID(upsert_item(c, P::tables(), item));
        }
        TB_TRY_VOID(P::save_rest(c, d));
        TB_TRY_VOID(save_summary(c, d));
        return assemble(c, d.matter_id, row);
    }

    // The shared per-matter store sees the register's counts and meta, as
    // the workspace sent them.
    static Result<void> save_summary(db::Connection& c, const Detail& d) {
        typename P::Summary s;
        s.defect_count = static_cast<std::int64_t>(d.defects.size());
        s.investigation_count = static_cast<std::int64_t>(d.investigation_items.size());
        s.meta = d.meta;
        s.schema_version = d.schema_version;
        s.wip = d.wip;
        TB_TRY_VOID(repo::save_tool_summary(c, d.matter_id, P::tool_id, s));
        return {};
    }
};

}  // namespace tb::defect_register
