#pragma once
// The matter's documents and files as its rows name them: a stored path or
// a link to one of the matter's documents points, once the rows arrive, at
// the copy here, and never outside this installation's folder.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::matter {
struct MatterWorkDocument;
}  // namespace tb::matter

namespace tb::travel {

// The matter's documents as this installation holds them, by file name: a
// restored row's stored path whose file name is here points at the copy
// here, and a row that points at one of the matter's documents points at
// the document of that name here.
//
// A stored path whose file is not among them is pointed at where the file
// would be in the matter's folder here (`folder`), so that the tool reports
// it missing; no row points outside this installation's folder. Without
// documents given, the matter's documents here are taken.
struct PlacedDocuments {
    std::map<std::string, std::string> paths;  // file name -> its path here
    std::map<std::string, std::string> ids;    // file name -> the document's id here
    std::string folder;                        // the matter's files folder here; empty: the data folder's
    // A file a row names that is no document of the matter where the work
    // was made (a bundle item's file left where it was picked), brought
    // along under a name of its own: its stored path -> its path here.
    std::map<std::string, std::string> by_path;
};

// The files the matter's rows name in every publishing tool's tables (a
// path column, or a path within a stored JSON document such as a bundle's
// items), as stored, each once; for a package to carry those that are no
// document of the matter.
Result<std::vector<std::string>> files_named_by_work(db::Connection& c, const std::string& matter_id);

// ---- within the matter's travel --------------------------------------------------

// The matter's current documents here, by file name.
Result<PlacedDocuments> documents_here(db::Connection& c, const std::string& matter_id);
// The matter's files folder beside the database file.
std::string files_folder_here(db::Connection& c, const std::string& matter_id);

// The ids of the matter's documents the rows name (in their columns or
// within a stored JSON document of theirs, a bundle's items).
std::vector<std::string> documents_named(const std::map<std::string, std::vector<nlohmann::json>>& tables);

// The row takes the ids given here (a row's own, taken by another matter,
// and the firm-wide rows it points at, held here under ids of their own)
// and the paths of the files placed here, so that each of its links reads
// as written.
void place_row(nlohmann::json& row, const matter::MatterWorkDocument& doc, const PlacedDocuments& documents,
               const std::map<std::string, std::string>& new_ids);

}  // namespace tb::travel
