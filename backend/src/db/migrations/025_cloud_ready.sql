-- The firm model the cloud features hang on: the firm, its members, the
-- firm's access tokens for sync clients, and the remote backup run log.

-- No deleted_at: the firm row is never removed.
CREATE TABLE IF NOT EXISTS firms (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL,
    slug TEXT NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_version INTEGER NOT NULL DEFAULT 1
);

CREATE UNIQUE INDEX IF NOT EXISTS idx_firms_slug ON firms(slug);

CREATE TABLE IF NOT EXISTS firm_members (
    id TEXT PRIMARY KEY NOT NULL,
    firm_id TEXT NOT NULL,
    profile_id TEXT NOT NULL,
    role TEXT NOT NULL DEFAULT 'solicitor',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    deleted_at TEXT,
    sync_version INTEGER NOT NULL DEFAULT 1,
    FOREIGN KEY (firm_id) REFERENCES firms(id) ON DELETE CASCADE,
    FOREIGN KEY (profile_id) REFERENCES profiles(id) ON DELETE CASCADE
);

-- One live membership per profile and firm.
CREATE UNIQUE INDEX IF NOT EXISTS idx_firm_members_active ON firm_members(firm_id, profile_id) WHERE deleted_at IS NULL;

-- Only a hash and a short prefix of each token are kept; the token itself
-- is shown once when issued and never stored.
CREATE TABLE IF NOT EXISTS firm_auth_tokens (
    id TEXT PRIMARY KEY NOT NULL,
    firm_id TEXT NOT NULL,
    label TEXT NOT NULL,
    token_prefix TEXT NOT NULL,
    token_hash TEXT NOT NULL,
    scopes TEXT NOT NULL DEFAULT 'sync:read,sync:write',
    created_at TEXT NOT NULL,
    last_used_at TEXT,
    revoked_at TEXT,
    FOREIGN KEY (firm_id) REFERENCES firms(id) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS idx_firm_auth_tokens_firm_id ON firm_auth_tokens(firm_id);

CREATE TABLE IF NOT EXISTS remote_backup_log (
    id TEXT PRIMARY KEY NOT NULL,
    firm_id TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'stub',
    detail_json TEXT,
    created_at TEXT NOT NULL,
    FOREIGN KEY (firm_id) REFERENCES firms(id) ON DELETE CASCADE
);
