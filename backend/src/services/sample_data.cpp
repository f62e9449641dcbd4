#include "services/sample_data.hpp"

#include <algorithm>
#include <map>
#include <mutex>

namespace tb::sample_data {

namespace {

struct Registry {
    std::mutex m;
    std::map<std::string, Loader, std::less<>> loaders;
};

Registry& registry() {
    static Registry r;
    return r;
}

bool known(std::string_view id) {
    const auto& ids = sample_data_tool_ids();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

const std::vector<std::string>& sample_data_tool_ids() {
    static const std::vector<std::string> ids = {
        "stamp-duty",        "pra-builder",         "will-drafter",         "court-bundle",
        "time-billing",      "leasehold-mud",       "matter-intake",        "deadline-diary",
        "client-account",    "inheritance-tax",     "letters-notices",      "contract-for-sale",
        "closing-statement", "agricultural-farm",   "requisitions-on-title", "family-law-separation",
        "undertakings-register", "searches-due-diligence", "title-defects-resolver", "statutory-declarations"};
    return ids;
}

bool register_sample_data_loader(std::string_view tool_id, Loader loader) {
    if (!known(tool_id) || !loader) return false;
    auto& r = registry();
    std::lock_guard lock(r.m);
    r.loaders[std::string(tool_id)] = std::move(loader);
    return true;
}

Result<bool> load_tool_sample_data(db::Connection& c, const std::string& matter_id, const std::string& tool_id) {
    Loader loader;
    {
        auto& r = registry();
        std::lock_guard lock(r.m);
        auto it = r.loaders.find(tool_id);
        if (it == r.loaders.end()) return false;
        loader = it->second;
    }
    // The registry lock is not held while the tool works: a loader may itself
    // ask for another tool's sample data.
    TB_TRY_VOID(loader(c, matter_id));
    return true;
}

}  // namespace tb::sample_data
