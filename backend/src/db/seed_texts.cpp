#include "db/seed_texts.hpp"

#include <map>
#include <mutex>

namespace tb::db {

namespace {
struct Registry {
    std::mutex m;
    std::map<std::string, BuiltinTextSource, std::less<>> sources;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

void register_builtin_texts(std::string_view catalogue, BuiltinTextSource source) {
    auto& r = registry();
    std::lock_guard lock(r.m);
    r.sources[std::string(catalogue)] = std::move(source);
}

bool has_builtin_texts(std::string_view catalogue) {
    auto& r = registry();
    std::lock_guard lock(r.m);
    return r.sources.find(catalogue) != r.sources.end();
}

std::optional<BuiltinText> builtin_text(std::string_view catalogue, std::string_view key) {
    BuiltinTextSource source;
    {
        auto& r = registry();
        std::lock_guard lock(r.m);
        auto it = r.sources.find(catalogue);
        if (it == r.sources.end()) return std::nullopt;
        source = it->second;
    }
    return source ? source(key) : std::nullopt;
}

}  // namespace tb::db
