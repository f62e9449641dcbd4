/*
 * Builds one callback that, when asked for this tool's key, lays out the sample contract in memory
 * and stores it as the firm's template.
 */
#include "modules/contract_for_sale/db/template_tool.hpp"

#include "modules/contract_for_sale/db/contract_template_file.hpp"
#include "modules/contract_for_sale/docgen/contract_documents.hpp"

namespace tb::cfs {

published::TemplateTool contract_template_tool() {
    return {
        .install_own_sample = [](db::Connection& c, const std::filesystem::path& data_dir,
                                 const std::string& key) -> Result<bool> {
            // False tells the caller the key is not this one; it is no error.
            if (key != kContractTemplateKey) return false;
            TB_TRY(std::string bytes, build_sample_contract_template());
            TB_TRY_VOID(store_contract_template(c, data_dir, bytes));
            return true;
        },
    };
}

}  // namespace tb::cfs
