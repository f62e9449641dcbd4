-- Client account: the five statement templates' column defaults hold real
-- line breaks. They were written with "\n" as two characters, so a settings
-- row inserted without its templates (the start writes the short ones itself)
-- held the backslashes in every template; such a row now gets the long
-- templates with their breaks, and a stored template still word for word at
-- its old default takes its breaks. A template the firm changed stays as it is.
--
-- SQLite changes a column's default only by building the table again: the
-- stored row is copied across column for column. Nothing refers to this
-- table (no key, index or trigger).
DROP TABLE IF EXISTS ca_settings_rebuilt;

CREATE TABLE ca_settings_rebuilt (
    id TEXT PRIMARY KEY NOT NULL DEFAULT 'default',
    default_mode TEXT NOT NULL DEFAULT 'quick',
    restrict_accounts_by_profile INTEGER NOT NULL DEFAULT 1,
    auto_attach_to_new_matters INTEGER NOT NULL DEFAULT 1,
    default_vat_rate REAL NOT NULL DEFAULT 23.0,
    vat_registration_number TEXT,
    interest_enabled INTEGER NOT NULL DEFAULT 0,
    interest_rate_annual REAL NOT NULL DEFAULT 0.0,
    reconciliation_tolerance_cents INTEGER NOT NULL DEFAULT 0,
    recon_overdue_days INTEGER NOT NULL DEFAULT 30,
    disclaimer_text TEXT NOT NULL DEFAULT 'This tool assists with client account reconciliation and record-keeping only. It does not replace professional accounting judgment, statutory audit, or formal compliance with the Solicitors Accounts Regulations 2014 (as amended). All figures must be verified against bank statements and your practice accounting records.',
    default_exports_path TEXT,
    permissions_json TEXT NOT NULL DEFAULT '{}',
    reconciliation_template TEXT NOT NULL DEFAULT 'CLIENT ACCOUNT RECONCILIATION

Period: {{period}}
Bank: {{bank_account}}

Opening balance: {{opening_balance}}
Receipts: {{receipts}}
Payments: {{payments}}
Closing balance: {{closing_balance}}

Outstanding items:
{{outstanding_items}}

{{disclaimer}}',
    ledger_template TEXT NOT NULL DEFAULT 'CLIENT LEDGER STATEMENT

Matter: {{matter_reference}}
Client: {{client_name}}

{{ledger_lines}}

Balance: {{balance}}

{{disclaimer}}',
    voucher_template TEXT NOT NULL DEFAULT 'VOUCHER

Date: {{date}}
Matter: {{matter_reference}}
Type: {{type}}
Payee/Payer: {{payee}}
Amount: {{amount}}
Reference: {{reference}}

{{disclaimer}}',
    year_end_template TEXT NOT NULL DEFAULT 'YEAR-END CLIENT ACCOUNT SUMMARY

As at {{date}}

Total client funds held: {{total_funds}}
Matters with balances: {{matter_count}}

{{disclaimer}}',
    trust_summary_template TEXT NOT NULL DEFAULT 'TRUST ACCOUNT SUMMARY FOR PARTNERS

As at {{date}}

{{summary}}

Compliance alerts: {{alerts}}

{{disclaimer}}',
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

INSERT INTO ca_settings_rebuilt (id, default_mode, restrict_accounts_by_profile, auto_attach_to_new_matters, default_vat_rate, vat_registration_number, interest_enabled, interest_rate_annual, reconciliation_tolerance_cents, recon_overdue_days, disclaimer_text, default_exports_path, permissions_json, reconciliation_template, ledger_template, voucher_template, year_end_template, trust_summary_template, updated_at, sync_version)
    SELECT id, default_mode, restrict_accounts_by_profile, auto_attach_to_new_matters, default_vat_rate, vat_registration_number, interest_enabled, interest_rate_annual, reconciliation_tolerance_cents, recon_overdue_days, disclaimer_text, default_exports_path, permissions_json, reconciliation_template, ledger_template, voucher_template, year_end_template, trust_summary_template, updated_at, sync_version FROM ca_settings;

DROP TABLE ca_settings;

ALTER TABLE ca_settings_rebuilt RENAME TO ca_settings;

UPDATE ca_settings SET reconciliation_template = replace(reconciliation_template, '\n', char(10))
    WHERE reconciliation_template = 'CLIENT ACCOUNT RECONCILIATION\n\nPeriod: {{period}}\nBank: {{bank_account}}\n\nOpening balance: {{opening_balance}}\nReceipts: {{receipts}}\nPayments: {{payments}}\nClosing balance: {{closing_balance}}\n\nOutstanding items:\n{{outstanding_items}}\n\n{{disclaimer}}';

UPDATE ca_settings SET ledger_template = replace(ledger_template, '\n', char(10))
    WHERE ledger_template = 'CLIENT LEDGER STATEMENT\n\nMatter: {{matter_reference}}\nClient: {{client_name}}\n\n{{ledger_lines}}\n\nBalance: {{balance}}\n\n{{disclaimer}}';

UPDATE ca_settings SET voucher_template = replace(voucher_template, '\n', char(10))
    WHERE voucher_template = 'VOUCHER\n\nDate: {{date}}\nMatter: {{matter_reference}}\nType: {{type}}\nPayee/Payer: {{payee}}\nAmount: {{amount}}\nReference: {{reference}}\n\n{{disclaimer}}';

UPDATE ca_settings SET year_end_template = replace(year_end_template, '\n', char(10))
    WHERE year_end_template = 'YEAR-END CLIENT ACCOUNT SUMMARY\n\nAs at {{date}}\n\nTotal client funds held: {{total_funds}}\nMatters with balances: {{matter_count}}\n\n{{disclaimer}}';

UPDATE ca_settings SET trust_summary_template = replace(trust_summary_template, '\n', char(10))
    WHERE trust_summary_template = 'TRUST ACCOUNT SUMMARY FOR PARTNERS\n\nAs at {{date}}\n\n{{summary}}\n\nCompliance alerts: {{alerts}}\n\n{{disclaimer}}';
