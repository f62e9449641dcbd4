-- Light client records a matter can point to.

CREATE TABLE IF NOT EXISTS clients (
    id TEXT PRIMARY KEY NOT NULL,
    display_name TEXT NOT NULL,
    email TEXT,
    phone TEXT,
    address TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    deleted_at TEXT
);

CREATE INDEX IF NOT EXISTS idx_clients_display_name ON clients(display_name);
CREATE INDEX IF NOT EXISTS idx_clients_deleted_at ON clients(deleted_at);

ALTER TABLE matters ADD COLUMN client_id TEXT REFERENCES clients(id);
