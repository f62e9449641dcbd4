/*
 * Gives the contract's deposit and transaction terms their JSON form, the deposit nested within
 * the transaction.
 */
#include "modules/contract_for_sale/records/transaction.hpp"

#include "json/describe.hpp"

namespace tb::cfs {

// Keys are camel-cased: `payment_method` is read and written as `paymentMethod`.
TB_JSON_RECORD_IMPL(DepositDetails, ::tb::json::RecordOptions().camel_case(), TB_F(amount), TB_F(payment_method),
                    TB_F(payment_date))
TB_JSON_RECORD_IMPL(TransactionDetails, ::tb::json::RecordOptions().camel_case(), TB_F(purchase_price),
                    TB_F(currency), TB_F(deposit), TB_F(balance_due), TB_F(proposed_completion_date),
                    TB_F(keys_possession))

}  // namespace tb::cfs
