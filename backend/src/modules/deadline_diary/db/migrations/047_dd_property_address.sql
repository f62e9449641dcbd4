-- The property address of each matter's diary document, kept beside the
-- document so that the firm-wide list reads it as a column instead of parsing
-- every matter's document. It is what the document reads as: its
-- property.address when that is a text other than empty, else NULL (also for
-- a text that is no JSON). Filled here for the rows already stored, then kept
-- in step by the two triggers below whichever path writes the document (a
-- save, a restore, the diary's first sync of a matter, an import); each
-- writes only when the column differs from the document, so it never sets
-- itself off again.

ALTER TABLE dd_matter_meta ADD COLUMN property_address TEXT;

UPDATE dd_matter_meta SET property_address =
    CASE WHEN json_valid(data_json) THEN
        CASE WHEN json_type(data_json, '$.property.address') = 'text'
             THEN NULLIF(json_extract(data_json, '$.property.address'), '') END
    END;

CREATE TRIGGER IF NOT EXISTS dd_matter_meta_address_on_insert AFTER INSERT ON dd_matter_meta
    WHEN NEW.property_address IS NOT (CASE WHEN json_valid(NEW.data_json) THEN
            CASE WHEN json_type(NEW.data_json, '$.property.address') = 'text'
                 THEN NULLIF(json_extract(NEW.data_json, '$.property.address'), '') END
        END)
BEGIN
    UPDATE dd_matter_meta SET property_address =
        CASE WHEN json_valid(NEW.data_json) THEN
            CASE WHEN json_type(NEW.data_json, '$.property.address') = 'text'
                 THEN NULLIF(json_extract(NEW.data_json, '$.property.address'), '') END
        END
    WHERE rowid = NEW.rowid;
END;

CREATE TRIGGER IF NOT EXISTS dd_matter_meta_address_on_update AFTER UPDATE OF data_json, property_address ON dd_matter_meta
    WHEN NEW.property_address IS NOT (CASE WHEN json_valid(NEW.data_json) THEN
            CASE WHEN json_type(NEW.data_json, '$.property.address') = 'text'
                 THEN NULLIF(json_extract(NEW.data_json, '$.property.address'), '') END
        END)
BEGIN
    UPDATE dd_matter_meta SET property_address =
        CASE WHEN json_valid(NEW.data_json) THEN
            CASE WHEN json_type(NEW.data_json, '$.property.address') = 'text'
                 THEN NULLIF(json_extract(NEW.data_json, '$.property.address'), '') END
        END
    WHERE rowid = NEW.rowid;
END;
