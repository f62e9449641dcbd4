#pragma once
// The command names a defect register answers, held once for every tool
// that keeps one: each tool gives its prefix and subsystem, the commands
// that are its own, and the flags by which its list differs. The entry type
// and the flag values are the command catalogue's (lib/catalogue.hpp, which
// the tool's catalogue file includes); the kit names only their meaning:
//     const defect_register::CommandCatalogue<CatalogueEntry> kCatalogue{
//         {"xyz", 50, kNoArguments, kNotCalledByFrontEnd}, {{"xyz_only"}}, {"get_defect", ...}, {}};
//     const CatalogueRegistration kRegistration{kCatalogue.entries()};
// The entries come out in byte order of their names, as the catalogue lists
// them.
#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tb::defect_register {

// What a tool's catalogue file says about itself: its prefix ("xyz" for
// "xyz_get_detail"), its subsystem number, and the catalogue's flag values
// for a command called with no arguments and one the front end never calls.
struct CatalogueBinding {
    std::string_view prefix;
    int subsystem;
    unsigned no_arguments;
    unsigned not_called_by_front_end;
};

// A command by its name after the prefix, with flags of the catalogue's.
struct CommandFlags {
    std::string_view suffix;
    unsigned flags = 0;
};

namespace catalogue_detail {

enum class Call { plain, no_arguments, not_called };

struct Shared {
    std::string_view suffix;
    Call call = Call::plain;
};

// Every register's commands: its store's, its documents', its templates',
// and the three pushes every register makes.
inline constexpr Shared kShared[] = {
    {"apply_context"},
    {"batch_generate"},
    {"bulk_save_investigation_items"},
    {"delete_defect"},
    {"delete_scenario"},
    {"delete_template"},
    {"detect_placeholders"},
    {"export_bundle"},
    {"export_document"},
    {"generate_document"},
    {"get_default_exports_path", Call::no_arguments},
    {"get_defect"},
    {"get_detail"},
    {"get_generated_document"},
    {"get_matter_context"},
    {"get_preview_html"},
    {"get_resolution_pack"},
    {"get_settings", Call::no_arguments},
    {"get_template"},
    {"list_audit_log"},
    {"list_available_fields", Call::no_arguments},
    {"list_common_library", Call::no_arguments},
    {"list_defect_events", Call::not_called},
    {"list_defects"},
    {"list_generated"},
    {"list_investigation_items"},
    {"list_scenarios"},
    {"list_template_versions"},
    {"list_templates"},
    {"list_versions"},
    {"load_sample_data"},
    {"preview_document"},
    {"push_special_condition"},
    {"push_to_rot"},
    {"push_undertaking"},
    {"replace_template_docx"},
    {"restore_template_default"},
    {"run_detection"},
    {"run_scenario"},
    {"save_defect"},
    {"save_detail"},
    {"save_investigation_item"},
    {"save_placeholder_map"},
    {"save_resolution"},
    {"save_scenario"},
    {"save_settings"},
    {"save_template_version"},
    {"save_version"},
    {"search_archive"},
    {"toggle_favourite"},
    {"update_template_body"},
    {"upload_docx_template"},
    {"upsert_template"},
};

}  // namespace catalogue_detail

template <class Entry>
class CommandCatalogue {
public:
    // `own`: the tool's commands besides the shared ones; `not_called`: the
    // shared ones its front end does not call; `added`: other flags the tool
    // sets on shared commands.
    CommandCatalogue(const CatalogueBinding& b, std::initializer_list<CommandFlags> own,
                     std::initializer_list<std::string_view> not_called, std::initializer_list<CommandFlags> added) {
        std::vector<std::pair<std::string, unsigned>> rows;
        for (const auto& s : catalogue_detail::kShared) {
            unsigned flags = s.call == catalogue_detail::Call::no_arguments ? b.no_arguments
                             : s.call == catalogue_detail::Call::not_called ? b.not_called_by_front_end
                                                                            : 0u;
            if (std::find(not_called.begin(), not_called.end(), s.suffix) != not_called.end())
                flags |= b.not_called_by_front_end;
            for (const auto& a : added)
                if (a.suffix == s.suffix) flags |= a.flags;
            rows.emplace_back(name_of(b.prefix, s.suffix), flags);
        }
        for (const auto& o : own) rows.emplace_back(name_of(b.prefix, o.suffix), o.flags);
        std::sort(rows.begin(), rows.end());
        names_.reserve(rows.size());
        for (auto& [name, flags] : rows) names_.push_back(std::move(name));
        for (std::size_t i = 0; i < rows.size(); ++i) entries_.push_back(Entry{names_[i].c_str(), b.subsystem, rows[i].second});
    }

    std::span<const Entry> entries() const { return entries_; }

private:
    static std::string name_of(std::string_view prefix, std::string_view suffix) {
        return std::string(prefix) + "_" + std::string(suffix);
    }

    std::vector<std::string> names_;
    std::vector<Entry> entries_;
};

}  // namespace tb::defect_register
