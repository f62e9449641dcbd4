#pragma once
#include <span>
#include <string_view>

namespace tb {

enum CatalogueFlag : unsigned {
    kNoArguments = 1,           // called with an empty arguments object
    kAnsweredByHandler = 2,     // answered inside the invoke handler itself
    kNotCalledByFrontEnd = 4,   // part of the interface, unused by our own front end
    kAddedHere = 8,             // not in the original interface: added by this build
};

struct CatalogueEntry {
    const char* name;
    int subsystem;  // the owning subsystem's number
    unsigned flags;
};

// A tool's own entries, listed in its folder and handed over from a static
// object there:
//
//   const CatalogueEntry kEntries[] = {{"hd_list_dues", 50, 0}, ...};
//   const CatalogueRegistration kRegistration{kEntries};
struct CatalogueRegistration {
    explicit CatalogueRegistration(std::span<const CatalogueEntry> entries);
};

// The core's entries and every registered tool's.
std::span<const CatalogueEntry> command_catalogue();
const CatalogueEntry* find_catalogue_entry(std::string_view name);

}  // namespace tb
