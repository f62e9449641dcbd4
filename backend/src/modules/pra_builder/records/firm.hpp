#pragma once
// The firm as the builder's documents print it, built afresh for each request
// from the settings' firm section, the branding's logo and the builder's own
// settings row. Never stored: its times are those of the build, and it is
// always local.
#include <optional>
#include <string>

#include "modules/pra_builder/records/detail.hpp"

namespace tb::pra {

struct PraFirmSettings {
    std::string id = "default";
    std::string firm_name;
    std::string address_line1;
    std::optional<std::string> address_line2;
    std::string city;
    std::string county;
    std::string eircode;
    std::string phone;
    std::string email;
    std::optional<std::string> website;
    std::optional<std::string> logo_path;
    std::optional<std::string> cover_letter_template;
    std::optional<std::string> default_fee_note;
    // Always present once built: the folder the exports use.
    std::optional<std::string> export_folder_path;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    SyncMeta sync;
};

}  // namespace tb::pra
