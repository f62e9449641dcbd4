#pragma once
// The client directory: a light register of the firm's clients that a matter
// may point at through `matters.client_id`. Callers hold the database lock;
// these functions take none of their own and open no transaction.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"

namespace tb::repo {

// One live client as the commands answer it.
struct Client {
    std::string id;
    std::string display_name;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> address;
    std::string created_at;
    std::string updated_at;
    bool operator==(const Client&) const = default;
};
TB_JSON_RECORD(Client)

struct CreateClientInput {
    std::string display_name;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> address;
    bool operator==(const CreateClientInput&) const = default;
};
TB_JSON_RECORD(CreateClientInput)

// What is not given keeps its value.
struct UpdateClientInput {
    std::string id;
    std::optional<std::string> display_name;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> address;
    bool operator==(const UpdateClientInput&) const = default;
};
TB_JSON_RECORD(UpdateClientInput)

// The live client with that id; "Not found: Client not found: <id>" otherwise.
Result<Client> get_client_by_id(db::Connection& c, const std::string& id);
// Writes a new client (name trimmed, blank contact details stored as NULL)
// and answers it as stored. "Validation error: Client name is required".
Result<Client> insert_client(db::Connection& c, const CreateClientInput& input);
// Changes a live client; a blank name keeps the current one.
Result<Client> update_client_record(db::Connection& c, const UpdateClientInput& input);
// Substring match on name, e-mail or phone; at most 25, by display name.
Result<std::vector<Client>> search_client_rows(db::Connection& c, const std::string& query);
// Live clients whose name equals `name` (A-Z folded); at most 5.
Result<std::vector<Client>> list_clients(db::Connection& c, const std::string& name);

}  // namespace tb::repo
