#include "base/shown_value.hpp"
#include "base/text_checks.hpp"
#include "repositories/sqlite/clients.hpp"

#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "json/describe.hpp"

namespace tb::repo {

TB_JSON_RECORD_IMPL(Client, ::tb::json::RecordOptions(), TB_F(id), TB_F(display_name), TB_F(email), TB_F(phone),
                    TB_F(address), TB_F(created_at), TB_F(updated_at))
TB_JSON_RECORD_IMPL(CreateClientInput, ::tb::json::RecordOptions(), TB_F(display_name), TB_F(email), TB_F(phone),
                    TB_F(address))
TB_JSON_RECORD_IMPL(UpdateClientInput, ::tb::json::RecordOptions(), TB_F(id), TB_F(display_name), TB_F(email),
                    TB_F(phone), TB_F(address))

namespace {

constexpr const char* kClientColumns = "SELECT id, display_name, email, phone, address, created_at, updated_at ";

Result<Client> map_client(const db::Row& r) {
    Client out;
    TB_TRY(out.id, db::col_text(r, 0));
    TB_TRY(out.display_name, db::col_text(r, 1));
    TB_TRY(out.email, db::col_opt_text(r, 2));
    TB_TRY(out.phone, db::col_opt_text(r, 3));
    TB_TRY(out.address, db::col_opt_text(r, 4));
    TB_TRY(out.created_at, db::col_text(r, 5));
    TB_TRY(out.updated_at, db::col_text(r, 6));
    return out;
}

// A contact detail given on creation: kept as typed unless it is blank.
std::optional<std::string> non_blank(const std::optional<std::string>& v) {
    if (!v || text::is_blank_text(*v)) return std::nullopt;
    return v;
}

}  // namespace

Result<Client> get_client_by_id(db::Connection& c, const std::string& id) {
    TB_TRY(auto rows,
           db::read_rows<Client>(
               c, std::string(kClientColumns) + "FROM clients WHERE id = ?1 AND deleted_at IS NULL", map_client, id));
    if (rows.empty()) return AppError::not_found("Client not found: " + text::shown_id(id));
    return std::move(rows.front());
}

Result<Client> insert_client(db::Connection& c, const CreateClientInput& input) {
    std::string name(text::trim_unicode_space(input.display_name));
    if (name.empty()) return AppError::validation("Client name is required");
    TB_TRY_VOID(text::check_name_text("Client name", name));
    std::string id = db::new_uuid_v4();
    std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute(
        "INSERT INTO clients (id, display_name, email, phone, address, created_at, updated_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        id, name, non_blank(input.email), non_blank(input.phone), non_blank(input.address), now, now));
    return get_client_by_id(c, id);
}

Result<Client> update_client_record(db::Connection& c, const UpdateClientInput& input) {
    TB_TRY(Client cur, get_client_by_id(c, input.id));
    std::string now = db::now_rfc3339();
    std::string name = cur.display_name;
    if (input.display_name) {
        auto t = text::trim_unicode_space(*input.display_name);
        TB_TRY_VOID(text::check_name_text("Client name", t));
        if (!t.empty()) name = std::string(t);
    }
    auto keep = [](const std::optional<std::string>& given, const std::optional<std::string>& current) {
        return given ? given : current;
    };
    TB_TRY_VOID(c.execute(
        "UPDATE clients SET display_name = ?1, email = ?2, phone = ?3, address = ?4, updated_at = ?5 "
        "WHERE id = ?6 AND deleted_at IS NULL",
        name, keep(input.email, cur.email), keep(input.phone, cur.phone), keep(input.address, cur.address), now,
        input.id));
    return get_client_by_id(c, input.id);
}

Result<std::vector<Client>> search_client_rows(db::Connection& c, const std::string& query) {
    std::string pattern = "%" + std::string(text::trim_unicode_space(query)) + "%";
    return db::read_rows<Client>(c,
                                 std::string(kClientColumns) +
                                     "FROM clients WHERE deleted_at IS NULL "
                                     "AND (tb_fold(display_name) LIKE tb_fold(?1) OR tb_fold(email) LIKE tb_fold(?1) "
                                     "OR tb_fold(phone) LIKE tb_fold(?1)) "
                                     "ORDER BY display_name ASC LIMIT 25",
                                 map_client, pattern);
}

Result<std::vector<Client>> list_clients(db::Connection& c, const std::string& name) {
    std::string trimmed(text::trim_unicode_space(name));
    return db::read_rows<Client>(c,
                                 std::string(kClientColumns) +
                                     "FROM clients WHERE deleted_at IS NULL AND LOWER(display_name) = LOWER(?1) "
                                     "ORDER BY display_name ASC LIMIT 5",
                                 map_client, trimmed);
}

}  // namespace tb::repo
