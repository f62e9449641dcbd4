/*
 * Maps catalogue names to text sources in one process-wide registry; a lookup gives nullopt alike
 * when no source is registered, when the registered function is empty and when it does not know
 * the key.
 */
#include "db/seed_texts.hpp"

#include "base/registry.hpp"

namespace tb::db {

namespace {
RegistryOf<BuiltinTextSource>& sources() {
    static RegistryOf<BuiltinTextSource> r;
    return r;
}
}  // namespace

void register_builtin_texts(std::string_view catalogue, BuiltinTextSource source) {
    sources().put(std::string(catalogue), std::move(source));
}

bool has_builtin_texts(std::string_view catalogue) { return sources().find(catalogue).has_value(); }

std::optional<BuiltinText> builtin_text(std::string_view catalogue, std::string_view key) {
    auto source = sources().find(catalogue);
    return source && *source ? (*source)(key) : std::nullopt;
}

}  // namespace tb::db
