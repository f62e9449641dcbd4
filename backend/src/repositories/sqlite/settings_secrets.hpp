#pragma once
// At-rest protection of the Microsoft 365 tokens in the settings row.
//
// Stand-in for the per-user data protection of the desktop platforms: the
// token text is sealed with AES-256-GCM under a random key that lives in the
// user's configuration folder ($XDG_CONFIG_HOME/tollbrae, else
// ~/.config/tollbrae, file "token.key", mode 0600) -- outside the data folder,
// so a copied database or backup carries no usable token. A sealed value is
// "tbp1:" followed by base64 of nonce, cipher text and tag.
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace tb::repo::secrets {

bool is_protected(std::string_view value);
// Seals a token (creating the key on first use). The empty text stays empty.
Result<std::string> protect(std::string_view plain);
// Opens a sealed token; a plain (older) value is answered as it is. Nothing
// when the value is sealed but cannot be opened (other user, other machine,
// key gone, text damaged).
std::optional<std::string> unprotect(std::string_view stored);

}  // namespace tb::repo::secrets
