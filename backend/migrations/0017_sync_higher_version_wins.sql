-- An update no longer wins by arriving last: a write whose version is below
-- the stored one, or equal to it from another device that loses the tie,
-- leaves the stored row as it is: the write is skipped, so the answer of
-- the upsert lacks that row and the sender's next pull brings the winner. The tie between equal versions from two devices
-- goes to the larger device id compared byte by byte; every device applies
-- the same rule to the rows it pulls, so all of them keep the same row.
-- A device rewriting its own version (a resend under a new key) still
-- writes. The bound of 0013 stays: an update moves at most 1000000 above
-- the stored version, a new record starts at most at 1000000.
CREATE OR REPLACE FUNCTION private.sync_metadata_order()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
DECLARE
    _scope text := CASE WHEN NEW.team_id IS NULL THEN 'own_' || NEW.user_id::text ELSE 'team_' || NEW.team_id::text END;
    _step constant numeric := 1000000;
    _last timestamptz;
    _stored bigint;
    _sent bigint;
    _new_dev bytea;
    _old_dev bytea;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtextextended('sync_metadata:' || _scope, 0));
    IF TG_OP = 'UPDATE' THEN
        _sent := least(NEW.version::numeric, OLD.version::numeric + _step, 9223372036854775807)::bigint;
        _new_dev := convert_to(coalesce(NEW.device_id, ''), 'UTF8');
        _old_dev := convert_to(coalesce(OLD.device_id, ''), 'UTF8');
        IF _sent < OLD.version OR (_sent = OLD.version AND _new_dev < _old_dev) THEN
            RETURN NULL; -- the stored row stays, its place in the pull order too
        END IF;
        NEW.version := _sent;
    ELSE
        SELECT m.version INTO _stored FROM public.sync_metadata m
         WHERE m.scope_id = _scope AND m.table_name = NEW.table_name AND m.record_id = NEW.record_id;
        NEW.version := least(NEW.version::numeric, coalesce(_stored::numeric, 0) + _step, 9223372036854775807)::bigint;
    END IF;
    SELECT max(m.updated_at) INTO _last FROM public.sync_metadata m WHERE m.scope_id = _scope;
    NEW.updated_at := greatest(clock_timestamp(), coalesce(_last + interval '1 microsecond', '-infinity'::timestamptz));
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION private.sync_metadata_order() FROM PUBLIC, anon, authenticated;
