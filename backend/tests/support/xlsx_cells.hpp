#pragma once
// A workbook's sheet in tests: rows of cells as the sheet writes them, row
// numbers kept (a row the sheet skips is empty).
#include <pugixml.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "support/zip_files.hpp"

namespace tbtest {

// A cell's text (a number as written, a shared string resolved), whether it
// carries a style (index above 0, the bold ones), and whether it is a number.
struct SheetCell {
    std::string text;
    bool styled = false;
    bool number = false;
};

// A sheet's XML and the workbook's shared strings, read once for the readers below.
struct LoadedSheet {
    pugi::xml_document doc;
    std::vector<std::string> shared;
};
inline void load_sheet(const std::string& xlsx, int sheet, LoadedSheet& out) {
    auto files = zip_entries(xlsx);
    pugi::xml_document strings;
    const std::string& ss = files["xl/sharedStrings.xml"];
    const std::string& sh = files["xl/worksheets/sheet" + std::to_string(sheet) + ".xml"];
    strings.load_buffer(ss.data(), ss.size());
    out.doc.load_buffer(sh.data(), sh.size());
    for (auto si : strings.child("sst").children("si")) out.shared.push_back(si.child("t").text().as_string());
}

// Sheet `sheet` (from 1) of the workbook.
inline std::vector<std::vector<SheetCell>> sheet_cells(const std::string& xlsx, int sheet) {
    LoadedSheet loaded;
    load_sheet(xlsx, sheet, loaded);
    std::vector<std::vector<SheetCell>> rows;
    for (auto r : loaded.doc.child("worksheet").child("sheetData").children("row")) {
        const auto at = static_cast<std::size_t>(r.attribute("r").as_int());
        if (rows.size() < at) rows.resize(at);
        for (auto c : r.children("c")) {
            const std::string v = c.child("v").text().as_string();
            const bool s = std::string(c.attribute("t").as_string()) == "s";
            rows[at - 1].push_back({s ? loaded.shared.at(std::stoul(v)) : v, c.attribute("s").as_int() > 0, !s});
        }
    }
    return rows;
}

// The same sheet as the cells' texts alone.
inline std::vector<std::vector<std::string>> sheet_texts(const std::string& xlsx, int sheet) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : sheet_cells(xlsx, sheet)) {
        rows.emplace_back();
        for (const auto& cell : row) rows.back().push_back(cell.text);
    }
    return rows;
}

// Sheet `sheet` (from 1) as its cells' texts by reference ("B6"), shared
// strings resolved; a cell the sheet does not write is absent.
inline std::map<std::string, std::string> cells_by_reference(const std::string& xlsx, int sheet) {
    LoadedSheet loaded;
    load_sheet(xlsx, sheet, loaded);
    std::map<std::string, std::string> out;
    for (auto r : loaded.doc.child("worksheet").child("sheetData").children("row"))
        for (auto c : r.children("c")) {
            std::string v = c.child("v").text().as_string();
            if (std::string(c.attribute("t").as_string()) == "s") v = loaded.shared.at(std::stoul(v));
            out[c.attribute("r").as_string()] = v;
        }
    return out;
}

// The workbook's sheet names in its order.
inline std::vector<std::string> sheet_names(const std::string& xlsx) {
    auto files = zip_entries(xlsx);
    pugi::xml_document wb;
    const std::string& xml = files["xl/workbook.xml"];
    wb.load_buffer(xml.data(), xml.size());
    std::vector<std::string> out;
    for (auto s : wb.child("workbook").child("sheets").children("sheet")) out.push_back(s.attribute("name").as_string());
    return out;
}

}  // namespace tbtest
