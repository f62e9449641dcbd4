-- Client portal: time-limited access links, the client's uploads, the
-- portal's audit log and documents waiting for the client's e-signature.

-- The portal token itself is never stored; a visit is matched by its hash.
CREATE TABLE IF NOT EXISTS client_portal_tokens (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL,
    token_hash TEXT NOT NULL UNIQUE,
    client_email TEXT,
    expires_at TEXT NOT NULL,
    revoked_at TEXT,
    created_by_profile_id TEXT,
    created_at TEXT NOT NULL,
    FOREIGN KEY (matter_id) REFERENCES matters(id) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS idx_portal_tokens_matter ON client_portal_tokens(matter_id);
CREATE INDEX IF NOT EXISTS idx_portal_tokens_hash ON client_portal_tokens(token_hash);

CREATE TABLE IF NOT EXISTS client_portal_uploads (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL,
    token_id TEXT NOT NULL,
    filename TEXT NOT NULL,
    stored_path TEXT NOT NULL,
    upload_type TEXT NOT NULL DEFAULT 'other' CHECK (upload_type IN ('id', 'proof_of_address', 'other')),
    created_at TEXT NOT NULL,
    FOREIGN KEY (matter_id) REFERENCES matters(id) ON DELETE CASCADE,
    FOREIGN KEY (token_id) REFERENCES client_portal_tokens(id) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS idx_portal_uploads_matter ON client_portal_uploads(matter_id);

-- Append-only audit log; token_id has no foreign key so the log outlives
-- the link it mentions.
CREATE TABLE IF NOT EXISTS client_portal_events (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL,
    token_id TEXT,
    event_type TEXT NOT NULL,
    payload_json TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL,
    FOREIGN KEY (matter_id) REFERENCES matters(id) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS idx_portal_events_matter ON client_portal_events(matter_id);

CREATE TABLE IF NOT EXISTS client_portal_esign_pending (
    id TEXT PRIMARY KEY NOT NULL,
    matter_id TEXT NOT NULL,
    token_id TEXT,
    source_file_path TEXT NOT NULL,
    document_label TEXT NOT NULL,
    signed_file_path TEXT,
    signer_name TEXT,
    signature_method TEXT,
    signed_at TEXT,
    created_at TEXT NOT NULL,
    FOREIGN KEY (matter_id) REFERENCES matters(id) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS idx_portal_esign_matter ON client_portal_esign_pending(matter_id);
