-- A device id names one member's installation within a team: the first
-- member to write a team's row under it holds it there, and another member's
-- write under it fails as an error of the row (P0001), so no one can pass a
-- change off as the owner's device (whose realtime feed skips its own rows).
-- A team's device id is an honest device's form (16 hex digits and the hex
-- time), so no made-up id sorts above every real one; the empty id of an
-- early build still writes and loses every tie. The own workspace has one
-- writer, its user, and is left as it was. What a tie decides is unchanged.

CREATE TABLE IF NOT EXISTS private.sync_devices (
    scope_id text NOT NULL,
    device_id text NOT NULL,
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    bound_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (scope_id, device_id)
);
CREATE INDEX IF NOT EXISTS sync_devices_user ON private.sync_devices (scope_id, user_id);
ALTER TABLE private.sync_devices ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON private.sync_devices FROM PUBLIC, anon, authenticated;

-- The ids the team rows already carry stay with their first writer.
INSERT INTO private.sync_devices (scope_id, device_id, user_id, bound_at)
SELECT DISTINCT ON (m.scope_id, m.device_id) m.scope_id, m.device_id, m.user_id, m.updated_at
  FROM public.sync_metadata m
 WHERE m.team_id IS NOT NULL AND m.device_id <> ''
 ORDER BY m.scope_id, m.device_id, m.updated_at, m.id
ON CONFLICT DO NOTHING;

CREATE OR REPLACE FUNCTION private.sync_metadata_device()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
DECLARE
    _scope text;
    _holder uuid;
    _held int;
BEGIN
    IF auth.uid() IS NULL OR NEW.team_id IS NULL OR coalesce(NEW.device_id, '') = '' THEN
        RETURN NEW;
    END IF;
    -- A row rewritten under the id it had keeps it only as its writer's.
    IF TG_OP = 'UPDATE' AND NEW.device_id = OLD.device_id AND OLD.user_id = auth.uid() THEN
        RETURN NEW;
    END IF;
    IF NEW.device_id !~ '^[0-9a-f]{16}[0-9a-f]{1,16}$' THEN
        RAISE EXCEPTION 'device id malformed' USING ERRCODE = 'P0001';
    END IF;
    _scope := 'team_' || NEW.team_id::text;
    SELECT d.user_id INTO _holder FROM private.sync_devices d WHERE d.scope_id = _scope AND d.device_id = NEW.device_id;
    IF _holder IS NULL THEN
        -- A member's ids in one team are bounded, so the table cannot be flooded.
        SELECT count(*) INTO _held FROM private.sync_devices d WHERE d.scope_id = _scope AND d.user_id = auth.uid();
        IF _held >= 50 THEN
            RAISE EXCEPTION 'too many devices' USING ERRCODE = 'P0001';
        END IF;
        INSERT INTO private.sync_devices (scope_id, device_id, user_id) VALUES (_scope, NEW.device_id, auth.uid())
        ON CONFLICT DO NOTHING;
        SELECT d.user_id INTO _holder FROM private.sync_devices d WHERE d.scope_id = _scope AND d.device_id = NEW.device_id;
    END IF;
    IF _holder IS DISTINCT FROM auth.uid() THEN
        RAISE EXCEPTION 'device id belongs to another member' USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION private.sync_metadata_device() FROM PUBLIC, anon, authenticated;

-- Named to run after the guard of the row's identity and before the order
-- (triggers fire in name order): a refused row takes no place in the pull order.
DROP TRIGGER IF EXISTS sync_metadata_guard_device ON public.sync_metadata;
CREATE TRIGGER sync_metadata_guard_device
    BEFORE INSERT OR UPDATE ON public.sync_metadata
    FOR EACH ROW EXECUTE FUNCTION private.sync_metadata_device();
