#pragma once
// The rows of a defect register: checklist items, defects with their events,
// resolutions, the common library and what-if scenarios. Two tools keep a
// register of this shape in tables of their own (`<prefix>_defects`, ...), each
// with records of its own that share the member names used here; a tool
// instantiates these in one .cpp of its folder with its table prefix. Every
// function takes the connection of a command that holds the lock and runs
// inside that command's transaction.
//
// Heavy (it includes the record layer and the row readers): include it only
// from the one file of a tool that instantiates it.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "db/row_readers.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"
#include "json/read_as.hpp"
#include "json/stored_enum.hpp"
#include "services/defect_register/stored_enum.hpp"
#include "services/defect_register/tables.hpp"

namespace tb::defect_register {

// An id stored for another matter is never overwritten by a caller who names
// it for this one: `what` names the row in the refusal.
inline Result<void> refuse_other_matter(db::Connection& c, const Tables& t, std::string_view table,
                                        const std::string& what, const std::string& id, const std::string& matter_id) {
    TB_TRY(auto owner, db::read_single_opt(c, "SELECT matter_id FROM " + t.table(table) + " WHERE id = ?1",
                                           db::col_text, id));
    if (owner && *owner != matter_id) return AppError::validation(what + " " + id + " belongs to another matter");
    return {};
}

// ---- versions: snapshots of the matter detail in `<prefix>_versions`

template <class Version>
Result<Version> insert_version(db::Connection& c, const Tables& t, const std::string& matter_id,
                               const std::string& label, std::string snapshot_json) {
    const std::string now = db::now_rfc3339();
    Version v{db::new_uuid_v4(), matter_id, label, std::move(snapshot_json), db::stored_utc(now)};
    TB_TRY_VOID(c.execute("INSERT INTO " + t.table("versions") +
                              " (id, matter_id, label, snapshot_json, created_at) VALUES (?1, ?2, ?3, ?4, ?5)",
                          v.id, v.matter_id, v.label, v.snapshot_json, now));
    return v;
}

// The matter's live versions, newest first.
template <class Version>
Result<std::vector<Version>> list_versions(db::Connection& c, const Tables& t, const std::string& matter_id) {
    return db::read_rows<Version>(
        c,
        "SELECT id, matter_id, label, snapshot_json, created_at FROM " + t.table("versions") +
            " WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY created_at DESC",
        [](const db::Row& r) -> Result<Version> {
            Version v;
            TB_TRY(v.id, db::col_text(r, 0));
            TB_TRY(v.matter_id, db::col_text(r, 1));
            TB_TRY(v.label, db::col_text(r, 2));
            TB_TRY(v.snapshot_json, db::col_text(r, 3));
            TB_TRY(std::string created, db::col_text(r, 4));
            v.created_at = db::stored_utc(created);
            return v;
        },
        matter_id);
}

// ---- settings: one row of id 'default' in `<prefix>_settings`

// The stored settings, or none when the row is missing (the caller's
// defaults then apply). A mode other than exactly "full" reads as quick.
template <class Settings>
Result<std::optional<Settings>> read_settings(db::Connection& c, const Tables& t) {
    using Mode = decltype(Settings{}.default_mode);
    return db::read_optional<Settings>(
        c,
        "SELECT default_mode, auto_attach_to_new_matters, auto_detect_enabled, restrict_archive_by_profile, "
        "default_exports_path, disclaimer_text, permissions_json, updated_at FROM " +
            t.table("settings") + " WHERE id = 'default'",
        [](const db::Row& r) -> Result<Settings> {
            Settings s;
            TB_TRY(std::string_view mode, db::col_text_view_or(r, 0, ""));
            s.default_mode = mode == "full" ? Mode::full : Mode::quick;
            TB_TRY(std::int64_t attach, db::col_int64(r, 1));
            TB_TRY(std::int64_t detect, db::col_int64(r, 2));
            TB_TRY(std::int64_t restrict_archive, db::col_int64(r, 3));
            s.auto_attach_to_new_matters = attach != 0;
            s.auto_detect_enabled = detect != 0;
            s.restrict_archive_by_profile = restrict_archive != 0;
            TB_TRY(s.default_exports_path, db::col_opt_text(r, 4));
            TB_TRY(s.disclaimer_text, db::col_text(r, 5));
            TB_TRY(s.permissions_json, db::col_text(r, 6));
            TB_TRY(std::string updated, db::col_text(r, 7));
            s.updated_at = db::stored_utc(updated);
            return s;
        });
}

// Whether the stored row restricts the archive, none when the row is
// missing. Only that column is read: a save overwrites every column, so a
// row damaged elsewhere (a word in a switch, say) is put right by the save
// instead of refusing it. A stored value that is no whole number counts as
// restricting, so that only the master may lift it.
inline Result<std::optional<bool>> read_archive_restriction(db::Connection& c, const Tables& t) {
    TB_TRY(std::optional<std::int64_t> on,
           db::read_single_opt(c,
                               "SELECT CASE WHEN typeof(restrict_archive_by_profile) = 'integer' THEN "
                               "restrict_archive_by_profile <> 0 ELSE 1 END FROM " +
                                   t.table("settings") + " WHERE id = 'default'",
                               db::col_int64));
    if (!on) return std::optional<bool>{};
    return std::optional<bool>(*on != 0);
}

// Writes the row (the argument's `updated_at` is replaced by now).
template <class Settings>
Result<void> write_settings(db::Connection& c, const Tables& t, const Settings& s) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO " + t.table("settings") +
            " (id, default_mode, auto_attach_to_new_matters, auto_detect_enabled, restrict_archive_by_profile, "
            "default_exports_path, disclaimer_text, permissions_json, updated_at) VALUES ('default', ?1, ?2, ?3, ?4, ?5, "
            "?6, ?7, ?8) ON CONFLICT(id) DO UPDATE SET default_mode = ?1, auto_attach_to_new_matters = ?2, "
            "auto_detect_enabled = ?3, restrict_archive_by_profile = ?4, default_exports_path = ?5, disclaimer_text = "
            "?6, permissions_json = ?7, updated_at = ?8",
        std::string(json::enum_name(s.default_mode)), s.auto_attach_to_new_matters ? 1 : 0,
        s.auto_detect_enabled ? 1 : 0, s.restrict_archive_by_profile ? 1 : 0, s.default_exports_path,
        s.disclaimer_text, s.permissions_json, db::now_rfc3339()));
    return {};
}

// ---- checklist items

template <class Item>
Result<Item> read_item_row(const db::Row& r) {
    using Status = decltype(Item{}.status);
    using Risk = decltype(Item{}.risk_level);
    Item i;
    TB_TRY(i.id, db::col_text(r, 0));
    TB_TRY(i.matter_id, db::col_text(r, 1));
    TB_TRY(i.item_key, db::col_text(r, 2));
    TB_TRY(i.section, db::col_text(r, 3));
    TB_TRY(i.title, db::col_text(r, 4));
    // A value of a set stored as no text (a blob, bytes that are no UTF-8)
    // names no value: it reads as the fallback, as an unknown word does.
    TB_TRY(std::string_view status, db::col_text_view_or(r, 5, ""));
    i.status = json::stored_enum(status, Status::pending);
    TB_TRY(std::string_view risk, db::col_text_view_or(r, 6, ""));
    i.risk_level = json::stored_enum(risk, Risk::medium);
    TB_TRY(i.notes, db::col_opt_text(r, 7));
    TB_TRY(std::string linked, db::col_text(r, 8));
    i.linked_defect_ids = json::from_text_or_empty<std::vector<std::string>>(linked);
    TB_TRY(i.sort_order, db::col_nearest_int32(r, 9));
    TB_TRY(std::string created, db::col_text(r, 10));
    TB_TRY(std::string updated, db::col_text(r, 11));
    i.created_at = db::stored_utc(created);
    i.updated_at = db::stored_utc(updated);
    return i;
}

template <class Item>
Result<std::vector<Item>> list_items(db::Connection& c, const Tables& t, const std::string& matter_id) {
    return db::read_rows<Item>(
        c,
        "SELECT id, matter_id, item_key, section, title, status, risk_level, notes, linked_defect_ids_json, "
        "sort_order, created_at, updated_at FROM " +
            t.table("investigation_items") + " WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY sort_order",
        read_item_row<Item>, matter_id);
}

template <class Item>
Result<Item> upsert_item(db::Connection& c, const Tables& t, const Item& item) {
    const std::string table = t.table("investigation_items");
    const std::string now = db::now_rfc3339();
    TB_TRY(std::string id, db::id_for_save(item.id));
    TB_TRY_VOID(refuse_other_matter(c, t, "investigation_items", "Investigation item", id, item.matter_id));
    const std::string linked = json::to_text(item.linked_defect_ids);
    const std::string status(json::enum_name(item.status));
    const std::string risk(json::enum_name(item.risk_level));
    // The checklist, the context import and detection find a matter's item by
    // its key, so a matter holds one live row per key: an item whose id names
    // no row is the matter's row of its key when there is one, and a row may
    // not take a key another live row of its matter holds.
    const std::string same_key = "SELECT id FROM " + table +
                                 " WHERE matter_id = ?1 AND item_key = ?2 AND deleted_at IS NULL AND id <> ?3 "
                                 "ORDER BY sort_order, created_at, id LIMIT 1";
    TB_TRY(auto stored_key,
           db::read_single_opt(c, "SELECT item_key FROM " + table + " WHERE id = ?1", db::col_text, id));
    bool exists = stored_key.has_value();
    if (!exists || *stored_key != item.item_key) {
        TB_TRY(auto holder, db::read_single_opt(c, same_key, db::col_text, item.matter_id, item.item_key, id));
        if (holder && exists)
            return AppError::validation("Another investigation item of this matter has the key " + item.item_key);
        if (holder) {
            id = std::move(*holder);
            exists = true;
        }
    }
    if (exists) {
        TB_TRY_VOID(c.execute("UPDATE " + table +
                                  " SET item_key = ?1, section = ?2, title = ?3, status = ?4, risk_level = ?5, "
                                  "notes = ?6, linked_defect_ids_json = ?7, sort_order = ?8, updated_at = ?9 WHERE id = ?10",
                              item.item_key, item.section, item.title, status, risk, item.notes, linked, item.sort_order,
                              now, id));
    } else {
        TB_TRY_VOID(c.execute("INSERT INTO " + table +
                                  " (id, matter_id, item_key, section, title, status, risk_level, notes, "
                                  "linked_defect_ids_json, sort_order, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, "
                                  "?5, ?6, ?7, ?8, ?9, ?10, ?11, ?11)",
                              id, item.matter_id, item.item_key, item.section, item.title, status, risk, item.notes,
                              linked, item.sort_order, now));
    }
    TB_TRY(auto items, list_items<Item>(c, t, item.matter_id));
    for (auto& i : items)
        if (i.id == id) return std::move(i);
    return AppError::other("Investigation item not found after save");
}

// Inserts a fresh checklist (pending, no notes, no links) as given, leaving
// out each key the matter already holds a live row of: an item saved before
// the matter's first touch keeps its work, and the matter still holds one
// row per key (the checklist shows the first of a key).
template <class Item>
Result<void> insert_checklist(db::Connection& c, const Tables& t, const std::string& matter_id,
                              const std::vector<Item>& items, const std::string& now) {
    const std::string table = t.table("investigation_items");
    for (const auto& item : items) {
        TB_TRY_VOID(c.execute("INSERT INTO " + table +
                                  " (id, matter_id, item_key, section, title, status, risk_level, notes, "
                                  "linked_defect_ids_json, sort_order, created_at, updated_at) SELECT ?1, ?2, ?3, ?4, "
                                  "?5, 'pending', ?6, NULL, '[]', ?7, ?8, ?8 WHERE NOT EXISTS (SELECT 1 FROM " +
                                  table + " WHERE matter_id = ?2 AND item_key = ?3 AND deleted_at IS NULL)",
                              db::new_uuid_v4(), matter_id, item.item_key, item.section, item.title,
                              std::string(json::enum_name(item.risk_level)), item.sort_order, now));
    }
    return {};
}

// ---- defects and their events

inline constexpr const char* kDefectColumns =
    "id, matter_id, defect_key, title, description, risk_level, status, source, investigation_item_key, "
    "sdd_finding_id, rot_item_key, links_json, notes, sort_order, created_at, updated_at";

template <class Defect>
Result<Defect> read_defect_row(const db::Row& r) {
    using Risk = decltype(Defect{}.risk_level);
    Defect d;
    TB_TRY(d.id, db::col_text(r, 0));
    TB_TRY(d.matter_id, db::col_text(r, 1));
    TB_TRY(d.defect_key, db::col_text(r, 2));
    TB_TRY(d.title, db::col_text(r, 3));
    TB_TRY(d.description, db::col_text(r, 4));
    TB_TRY(std::string_view risk, db::col_text_view_or(r, 5, ""));
    d.risk_level = json::stored_enum(risk, Risk::medium);
    TB_TRY(std::string_view status, db::col_text_view_or(r, 6, ""));
    d.status = parse_defect_status(status);
    TB_TRY(std::string_view source, db::col_text_view_or(r, 7, ""));
    d.source = parse_defect_source(source);
    TB_TRY(d.investigation_item_key, db::col_opt_text(r, 8));
    TB_TRY(d.sdd_finding_id, db::col_opt_text(r, 9));
    TB_TRY(d.rot_item_key, db::col_opt_text(r, 10));
    TB_TRY(std::string links, db::col_text(r, 11));
    d.links = json::from_text_or_empty<std::map<std::string, std::string>>(links);
    TB_TRY(d.notes, db::col_opt_text(r, 12));
    TB_TRY(d.sort_order, db::col_nearest_int32(r, 13));
    TB_TRY(std::string created, db::col_text(r, 14));
    TB_TRY(std::string updated, db::col_text(r, 15));
    d.created_at = db::stored_utc(created);
    d.updated_at = db::stored_utc(updated);
    return d;
}

template <class Defect>
Result<Defect> get_defect(db::Connection& c, const Tables& t, const std::string& id) {
    return db::read_found<Defect>(c, "Defect",
                                  std::string("SELECT ") + kDefectColumns + " FROM " + t.table("defects") +
                                      " WHERE id = ?1 AND deleted_at IS NULL",
                                  read_defect_row<Defect>, id);
}

// The live defect of that id in that matter: a defect of another matter is
// not found, exactly as a missing one.
template <class Defect>
Result<Defect> get_defect_in_matter(db::Connection& c, const Tables& t, const std::string& id,
                                    const std::string& matter_id) {
    return db::read_found<Defect>(c, "Defect",
                                  std::string("SELECT ") + kDefectColumns + " FROM " + t.table("defects") +
                                      " WHERE id = ?1 AND matter_id = ?2 AND deleted_at IS NULL",
                                  read_defect_row<Defect>, id, matter_id);
}

template <class Defect>
Result<std::vector<Defect>> list_defects(db::Connection& c, const Tables& t, const std::string& matter_id) {
    return db::read_rows<Defect>(c,
                                 std::string("SELECT ") + kDefectColumns + " FROM " + t.table("defects") +
                                     " WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY sort_order, created_at",
                                 read_defect_row<Defect>, matter_id);
}

// Inserts (with its "created" event) or updates by id; an id stored for
// another matter is refused. Answers the id written.
template <class Defect>
Result<std::string> write_defect(db::Connection& c, const Tables& t, const Defect& d) {
    const std::string table = t.table("defects");
    TB_TRY(const std::string id, db::id_for_save(d.id));
    TB_TRY_VOID(refuse_other_matter(c, t, "defects", "Defect", id, d.matter_id));
    const std::string now = db::now_rfc3339();
    const std::string links = json::to_text(d.links);
    const std::string risk(json::enum_name(d.risk_level));
    const std::string status(json::enum_name(d.status));
    const std::string source(json::enum_name(d.source));
    TB_TRY(bool exists, db::read_single(c, "SELECT COUNT(*) > 0 FROM " + table + " WHERE id = ?1", db::col_flag, id));
    if (exists) {
        TB_TRY_VOID(c.execute("UPDATE " + table +
                                  " SET defect_key = ?1, title = ?2, description = ?3, risk_level = ?4, status = ?5, "
                                  "source = ?6, investigation_item_key = ?7, sdd_finding_id = ?8, rot_item_key = ?9, "
                                  "links_json = ?10, notes = ?11, sort_order = ?12, updated_at = ?13 WHERE id = ?14",
                              d.defect_key, d.title, d.description, risk, status, source, d.investigation_item_key,
                              d.sdd_finding_id, d.rot_item_key, links, d.notes, d.sort_order, now, id));
    } else {
        TB_TRY_VOID(c.execute("INSERT INTO " + table +
                                  " (id, matter_id, defect_key, title, description, risk_level, status, source, "
                                  "investigation_item_key, sdd_finding_id, rot_item_key, links_json, notes, sort_order, "
                                  "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                                  "?13, ?14, ?15, ?15)",
                              id, d.matter_id, d.defect_key, d.title, d.description, risk, status, source,
                              d.investigation_item_key, d.sdd_finding_id, d.rot_item_key, links, d.notes, d.sort_order,
                              now));
        TB_TRY_VOID(c.execute("INSERT INTO " + t.table("defect_events") +
                                  " (id, defect_id, matter_id, event_type, actor_profile_id, details_json, created_at) "
                                  "VALUES (?1, ?2, ?3, 'created', NULL, '{}', ?4)",
                              db::new_uuid_v4(), id, d.matter_id, db::now_rfc3339()));
    }
    return id;
}

inline Result<void> delete_defect(db::Connection& c, const Tables& t, const std::string& id) {
    TB_TRY_VOID(c.execute("UPDATE " + t.table("defects") + " SET deleted_at = ?1 WHERE id = ?2", db::now_rfc3339(), id));
    return {};
}

inline Result<std::optional<std::string>> live_defect_matter(db::Connection& c, const Tables& t,
                                                             const std::string& defect_id) {
    return db::read_single_opt(c, "SELECT matter_id FROM " + t.table("defects") + " WHERE id = ?1 AND deleted_at IS NULL",
                               db::col_text, defect_id);
}

// Newest first; events written in one instant list the later written first
// (by rowid), so the list reads the same each time.
template <class Event>
Result<std::vector<Event>> list_defect_events(db::Connection& c, const Tables& t, const std::string& defect_id) {
    return db::read_rows<Event>(
        c,
        "SELECT id, defect_id, matter_id, event_type, actor_profile_id, details_json, created_at FROM " +
            t.table("defect_events") + " WHERE defect_id = ?1 ORDER BY created_at DESC, rowid DESC",
        [](const db::Row& r) -> Result<Event> {
            Event e;
            TB_TRY(e.id, db::col_text(r, 0));
            TB_TRY(e.defect_id, db::col_text(r, 1));
            TB_TRY(e.matter_id, db::col_text(r, 2));
            TB_TRY(e.event_type, db::col_text(r, 3));
            TB_TRY(e.actor_profile_id, db::col_opt_text(r, 4));
            TB_TRY(e.details_json, db::col_text(r, 5));
            TB_TRY(std::string created, db::col_text(r, 6));
            e.created_at = db::stored_utc(created);
            return e;
        },
        defect_id);
}

// ---- resolutions and library

template <class Res>
Result<Res> read_resolution_row(const db::Row& r) {
    Res x;
    TB_TRY(x.id, db::col_text(r, 0));
    TB_TRY(x.defect_id, db::col_text(r, 1));
    TB_TRY(x.matter_id, db::col_text(r, 2));
    TB_TRY(std::string_view type, db::col_text_view_or(r, 3, ""));
    x.resolution_type = parse_resolution_type(type);
    TB_TRY(x.title, db::col_text(r, 4));
    TB_TRY(x.body_text, db::col_text(r, 5));
    TB_TRY(x.library_entry_id, db::col_opt_text(r, 6));
    TB_TRY(x.status, db::col_text(r, 7));
    TB_TRY(x.pushed_to_tool, db::col_opt_text(r, 8));
    TB_TRY(x.pushed_ref, db::col_opt_text(r, 9));
    TB_TRY(std::string created, db::col_text(r, 10));
    TB_TRY(std::string updated, db::col_text(r, 11));
    x.created_at = db::stored_utc(created);
    x.updated_at = db::stored_utc(updated);
    return x;
}

inline constexpr const char* kResolutionColumns =
    "id, defect_id, matter_id, resolution_type, title, body_text, library_entry_id, status, pushed_to_tool, "
    "pushed_ref, created_at, updated_at";

template <class Res>
Result<std::vector<Res>> list_resolutions(db::Connection& c, const Tables& t, const std::string& defect_id) {
    return db::read_rows<Res>(c,
                              std::string("SELECT ") + kResolutionColumns + " FROM " + t.table("resolutions") +
                                  " WHERE defect_id = ?1 AND deleted_at IS NULL ORDER BY created_at DESC",
                              read_resolution_row<Res>, defect_id);
}

// The live resolution of that id in that matter ("Not found: Resolution not
// found" for one of another matter, exactly as for a missing one).
template <class Res>
Result<Res> get_resolution_in_matter(db::Connection& c, const Tables& t, const std::string& id,
                                     const std::string& matter_id) {
    return db::read_found<Res>(c, "Resolution",
                               std::string("SELECT ") + kResolutionColumns + " FROM " + t.table("resolutions") +
                                   " WHERE id = ?1 AND matter_id = ?2 AND deleted_at IS NULL",
                               read_resolution_row<Res>, id, matter_id);
}

// The matter of a live resolution ("Not found: Resolution not found" otherwise).
inline Result<std::string> resolution_matter(db::Connection& c, const Tables& t, const std::string& resolution_id) {
    TB_TRY(auto matter, db::read_single_opt(c,
                                            "SELECT matter_id FROM " + t.table("resolutions") +
                                                " WHERE id = ?1 AND deleted_at IS NULL",
                                            db::col_text, resolution_id));
    if (!matter) return db::not_found("Resolution");
    return std::move(*matter);
}

// A resolution cures a defect of its own matter: one naming a live defect of
// another matter is refused (it would show in that matter's packs and count
// in this one's work), and one naming no defect at all is refused in the
// same words.
template <class Res>
Result<Res> upsert_resolution(db::Connection& c, const Tables& t, const Res& r) {
    const std::string table = t.table("resolutions");
    const std::string now = db::now_rfc3339();
    TB_TRY(const std::string id, db::id_for_save(r.id));
    TB_TRY_VOID(refuse_other_matter(c, t, "resolutions", "Resolution", id, r.matter_id));
    TB_TRY(auto defect_matter, live_defect_matter(c, t, r.defect_id));
    if (defect_matter && *defect_matter != r.matter_id)
        return AppError::validation("Defect " + r.defect_id + " not found in this matter");
    if (!defect_matter) {
        // A defect deleted since keeps the resolutions made of it, as it did.
        TB_TRY(bool any, db::read_single(c, "SELECT COUNT(*) > 0 FROM " + t.table("defects") + " WHERE id = ?1",
                                         db::col_flag, r.defect_id));
        if (!any) return AppError::validation("Defect " + r.defect_id + " not found in this matter");
    }
    const std::string type(json::enum_name(r.resolution_type));
    TB_TRY(bool exists, db::read_single(c, "SELECT COUNT(*) > 0 FROM " + table + " WHERE id = ?1", db::col_flag, id));
    if (exists) {
        TB_TRY_VOID(c.execute("UPDATE " + table +
                                  " SET resolution_type = ?1, title = ?2, body_text = ?3, library_entry_id = ?4, "
                                  "status = ?5, pushed_to_tool = ?6, pushed_ref = ?7, updated_at = ?8 WHERE id = ?9",
                              type, r.title, r.body_text, r.library_entry_id, r.status, r.pushed_to_tool, r.pushed_ref,
                              now, id));
    } else {
        TB_TRY_VOID(c.execute("INSERT INTO " + table +
                                  " (id, defect_id, matter_id, resolution_type, title, body_text, library_entry_id, "
                                  "status, pushed_to_tool, pushed_ref, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, "
                                  "?5, ?6, ?7, ?8, ?9, ?10, ?11, ?11)",
                              id, r.defect_id, r.matter_id, type, r.title, r.body_text, r.library_entry_id, r.status,
                              r.pushed_to_tool, r.pushed_ref, now));
    }
    TB_TRY(auto list, list_resolutions<Res>(c, t, r.defect_id));
    for (auto& x : list)
        if (x.id == id) return std::move(x);
    return AppError::other("Resolution not found after save");
}

// The counts the matter's work-in-progress summary shows: drafts, and those
// handed on to another tool.
inline Result<std::int64_t> count_resolutions(db::Connection& c, const Tables& t, const std::string& matter_id,
                                              bool pushed) {
    return db::read_count(c,
                          "SELECT COUNT(*) FROM " + t.table("resolutions") +
                              " WHERE matter_id = ?1 AND deleted_at IS NULL AND " +
                              (pushed ? "pushed_to_tool IS NOT NULL" : "status = 'draft'"),
                          matter_id);
}

template <class Entry>
Result<std::vector<Entry>> list_library(db::Connection& c, const Tables& t) {
    return db::read_rows<Entry>(
        c,
        "SELECT id, library_key, category, title, description, resolution_type, body_template, defect_keys_json, "
        "sort_order, is_system, created_at, updated_at FROM " +
            t.table("common_library") + " WHERE deleted_at IS NULL ORDER BY sort_order, tb_name_fold(title), title",
        [](const db::Row& r) -> Result<Entry> {
            Entry e;
            TB_TRY(e.id, db::col_text(r, 0));
            TB_TRY(e.library_key, db::col_text(r, 1));
            TB_TRY(e.category, db::col_text(r, 2));
            TB_TRY(e.title, db::col_text(r, 3));
            TB_TRY(e.description, db::col_text(r, 4));
            TB_TRY(std::string_view type, db::col_text_view_or(r, 5, ""));
            e.resolution_type = parse_resolution_type(type);
            TB_TRY(e.body_template, db::col_text(r, 6));
            TB_TRY(std::string keys, db::col_text(r, 7));
            e.defect_keys = json::from_text_or_empty<std::vector<std::string>>(keys);
            TB_TRY(e.sort_order, db::col_nearest_int32(r, 8));
            TB_TRY(std::int64_t system, db::col_int64(r, 9));
            e.is_system = system != 0;
            TB_TRY(std::string created, db::col_text(r, 10));
            TB_TRY(std::string updated, db::col_text(r, 11));
            e.created_at = db::stored_utc(created);
            e.updated_at = db::stored_utc(updated);
            return e;
        });
}

// ---- scenarios

inline constexpr const char* kScenarioColumns = "id, matter_id, label, input_json, result_json, created_at, updated_at";

template <class Scenario>
Result<Scenario> read_scenario_row(const db::Row& r) {
    Scenario s;
    TB_TRY(s.id, db::col_text(r, 0));
    TB_TRY(s.matter_id, db::col_text(r, 1));
    TB_TRY(s.label, db::col_text(r, 2));
    TB_TRY(s.input_json, db::col_text(r, 3));
    TB_TRY(s.result_json, db::col_text(r, 4));
    TB_TRY(std::string created, db::col_text(r, 5));
    TB_TRY(std::string updated, db::col_text(r, 6));
    s.created_at = db::stored_utc(created);
    s.updated_at = db::stored_utc(updated);
    return s;
}

template <class Scenario>
Result<std::vector<Scenario>> list_scenarios(db::Connection& c, const Tables& t, const std::string& matter_id) {
    return db::read_rows<Scenario>(c,
                                   std::string("SELECT ") + kScenarioColumns + " FROM " + t.table("scenarios") +
                                       " WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY updated_at DESC",
                                   read_scenario_row<Scenario>, matter_id);
}

template <class Scenario>
Result<Scenario> get_scenario(db::Connection& c, const Tables& t, const std::string& id) {
    return db::read_found<Scenario>(c, "Scenario",
                                    std::string("SELECT ") + kScenarioColumns + " FROM " + t.table("scenarios") +
                                        " WHERE id = ?1 AND deleted_at IS NULL",
                                    read_scenario_row<Scenario>, id);
}

template <class Scenario>
Result<Scenario> save_scenario(db::Connection& c, const Tables& t, const Scenario& s) {
    const std::string table = t.table("scenarios");
    const std::string now = db::now_rfc3339();
    TB_TRY(const std::string id, db::id_for_save(s.id));
    TB_TRY(auto owner, db::read_single_opt(c, "SELECT matter_id FROM " + table + " WHERE id = ?1", db::col_text, id));
    if (owner && *owner != s.matter_id) return AppError::validation("Scenario " + id + " belongs to another matter");
    if (owner) {
        // A deleted scenario stays deleted: its id is refused before anything
        // is written, so the caller never hears of a failure for a save made.
        TB_TRY(bool live, db::read_single(c, "SELECT deleted_at IS NULL FROM " + table + " WHERE id = ?1",
                                          db::col_flag, id));
        if (!live) return AppError::not_found("Scenario " + id + " has been deleted");
    }
    if (owner) {
        TB_TRY_VOID(c.execute("UPDATE " + table +
                                  " SET label = ?1, input_json = ?2, result_json = ?3, updated_at = ?4 WHERE id = ?5",
                              s.label, s.input_json, s.result_json, now, id));
    } else {
        TB_TRY_VOID(c.execute("INSERT INTO " + table +
                                  " (id, matter_id, label, input_json, result_json, created_at, updated_at) VALUES "
                                  "(?1, ?2, ?3, ?4, ?5, ?6, ?6)",
                              id, s.matter_id, s.label, s.input_json, s.result_json, now));
    }
    TB_TRY(auto list, list_scenarios<Scenario>(c, t, s.matter_id));
    for (auto& x : list)
        if (x.id == id) return std::move(x);
    return AppError::other("Scenario not found after save");
}

inline Result<void> delete_scenario(db::Connection& c, const Tables& t, const std::string& id) {
    TB_TRY_VOID(c.execute("UPDATE " + t.table("scenarios") + " SET deleted_at = ?1 WHERE id = ?2", db::now_rfc3339(), id));
    return {};
}

inline Result<void> store_scenario_result(db::Connection& c, const Tables& t, const std::string& id,
                                          const std::string& result_json) {
    TB_TRY_VOID(c.execute("UPDATE " + t.table("scenarios") + " SET result_json = ?1, updated_at = ?2 WHERE id = ?3",
                          result_json, db::now_rfc3339(), id));
    return {};
}

}  // namespace tb::defect_register
