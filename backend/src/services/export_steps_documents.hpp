#pragma once
// The exports of a tool whose documents for a matter are each one file of a
// fixed name, all made from one source it reads: one document by its export
// type (with a manifest of its own), or the package of several closed by
// "manifest.json". Either is made in steps (export_steps.hpp) and written
// into the matter's export folder (the tool's own `folder`, else
// "<tool id>_<title>_<matter id>", under the source's `ctx.exports_folder`),
// beside a file of the same name there under the first free numbered name
// ("name (2).pdf"), so every log row keeps
// naming its own file; then logged in the tool's own table and filed among the matter's documents.
// Each tool registers its own commands over one DocumentExports of its own.
//
// `Source` has `ctx.exports_folder` (absolute, existing) and `title`; a
// `Type` has `file_name` and `write(const Source&)`, answering the bytes.
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "json/args.hpp"
#include "services/export_steps.hpp"

namespace tb {

// What names a tool's exports and where it logs them.
struct DocumentExportsTool {
    std::string_view tool_id;          // the folder's prefix, the manifest's tool, the filing's tool
    std::string_view area;             // names the tool in the line a failed filing leaves
    std::string_view catalog_version;  // the one document's manifest carries it
    // Writes the tool's log row of the export (its type, path and manifest).
    Result<void> (*log)(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                        const std::string& file_path, const std::string& manifest_json);
    // Makes the matter's export folder under `base` (absolute, existing) and
    // answers it, for a tool that names its own folder; without one it is
    // "<tool id>_<title>_<matter id>".
    Result<std::filesystem::path> (*folder)(const std::filesystem::path& base, const std::string& matter_id,
                                            const std::string& title) = nullptr;
};

namespace document_exports {

// One document's bytes written as `file_name` (or its numbered name) in the
// matter's export folder and filed as `file_name`;
// a failure of its writer is answered as Other with the writer's text.
Result<WrittenExport> write_one(const DocumentExportsTool& tool, const std::filesystem::path& exports_folder,
                                const std::string& title, const std::string& matter_id, const std::string& export_type,
                                std::string_view file_name, Result<std::string> bytes);

// The package, its entries in order, written as `zip_name` (or its numbered
// name) in the matter's export folder and filed as `zip_name`.
Result<WrittenExport> write_package(const DocumentExportsTool& tool, const std::filesystem::path& exports_folder,
                                    const std::string& title, const std::string& matter_id,
                                    std::vector<std::pair<std::string, std::string>> entries,
                                    std::string_view zip_name);

// A document writer's failure answered as Other with its text.
Result<std::string> produced(Result<std::string> bytes);

// The short write after the files: the log row, then the filing.
Result<args::ExportResult> record(db::Connection& c, AppState& state, const DocumentExportsTool& tool,
                                  const std::string& matter_id, const WrittenExport& written);

}  // namespace document_exports

template <class Source>
struct DocumentExports {
    DocumentExportsTool tool;
    // What the documents are made from, read in the first short write.
    Result<Source> (*load)(db::Connection& c, AppState& state, const std::string& matter_id);

    // The document of `export_type` as `find` names it: Validation "Unknown
    // export type: <type>" when it names none, and `refuse`'s error (when
    // given) for a type the source cannot make.
    template <class Find, class Refuse = std::nullptr_t>
    Result<args::ExportResult> document(AppState& state, const std::string& matter_id,
                                        const std::string& export_type, Find find, Refuse refuse = nullptr) const {
        return in_steps(state, matter_id, [&](const Source& s) -> Result<WrittenExport> {
            const auto* type = find(export_type);
            if (!type) return AppError::validation("Unknown export type: " + export_type);
            if constexpr (!std::is_null_pointer_v<Refuse>) TB_TRY_VOID(refuse(s, export_type));
            return document_exports::write_one(tool, s.ctx.exports_folder, s.title, matter_id, export_type,
                                               type->file_name, type->write(s));
        });
    }

    // The package of `types` (types or pointers to them), in their order.
    template <class Types>
    Result<args::ExportResult> package(AppState& state, const std::string& matter_id, const Types& types,
                                       std::string_view zip_name) const {
        return in_steps(state, matter_id, [&](const Source& s) -> Result<WrittenExport> {
            std::vector<std::pair<std::string, std::string>> entries;
            for (const auto& t : types) {
                const auto& type = deref(t);
                TB_TRY(std::string bytes, document_exports::produced(type.write(s)));
                entries.emplace_back(std::string(type.file_name), std::move(bytes));
            }
            return document_exports::write_package(tool, s.ctx.exports_folder, s.title, matter_id, std::move(entries),
                                                   zip_name);
        });
    }

private:
    template <class T>
    static const auto& deref(const T& t) {
        if constexpr (std::is_pointer_v<T>) return *t;
        else return t;
    }

    template <class Make>
    Result<args::ExportResult> in_steps(AppState& state, const std::string& matter_id, Make&& make) const {
        return export_in_steps(
            state, [&](db::Connection& c) { return load(c, state, matter_id); }, std::forward<Make>(make),
            [&](db::Connection& c, const Source&, const WrittenExport& w) {
                return document_exports::record(c, state, tool, matter_id, w);
            });
    }
};

}  // namespace tb
