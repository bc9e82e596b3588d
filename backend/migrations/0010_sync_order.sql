-- The pull cursor is updated_at, so the backend, not the pushing device's
-- clock, writes it: per scope strictly increasing, and in commit order (the
-- scope's writers queue on one transaction lock, so no later commit can take
-- a time behind a row already seen). On an update the version moves past the
-- stored one, so two devices that pushed equal versions converge on the last
-- accepted write.

CREATE INDEX IF NOT EXISTS sync_metadata_scope_time ON public.sync_metadata (scope_id, updated_at);

CREATE OR REPLACE FUNCTION private.sync_metadata_order()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
DECLARE
    _scope text := CASE WHEN NEW.team_id IS NULL THEN 'own_' || NEW.user_id::text ELSE 'team_' || NEW.team_id::text END;
    _last timestamptz;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtextextended('sync_metadata:' || _scope, 0));
    SELECT max(m.updated_at) INTO _last FROM public.sync_metadata m WHERE m.scope_id = _scope;
    NEW.updated_at := greatest(clock_timestamp(), coalesce(_last + interval '1 microsecond', '-infinity'::timestamptz));
    IF TG_OP = 'UPDATE' THEN
        NEW.version := greatest(NEW.version, OLD.version + 1);
    END IF;
    RETURN NEW;
END
$$;

REVOKE ALL ON FUNCTION private.sync_metadata_order() FROM PUBLIC, anon, authenticated;

DROP TRIGGER IF EXISTS sync_metadata_order ON public.sync_metadata;
CREATE TRIGGER sync_metadata_order
    BEFORE INSERT OR UPDATE ON public.sync_metadata
    FOR EACH ROW EXECUTE FUNCTION private.sync_metadata_order();
