-- Versions stay within what every device takes: at most 2^53 - 1, exact in
-- every JSON reader, with room for a device's own edits to count up. A
-- device refuses a higher version as an unreadable row, so the server never
-- stores one: a write above the bound is stored at the bound, and a row
-- stored above it before (which no device could replace) takes the next
-- write. The rest of the rule is that of 0017.
CREATE OR REPLACE FUNCTION private.sync_metadata_order()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
DECLARE
    _scope text := CASE WHEN NEW.team_id IS NULL THEN 'own_' || NEW.user_id::text ELSE 'team_' || NEW.team_id::text END;
    _step constant numeric := 1000000;
    _top constant numeric := 9007199254740991;
    _last timestamptz;
    _stored bigint;
    _sent bigint;
    _new_dev bytea;
    _old_dev bytea;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtextextended('sync_metadata:' || _scope, 0));
    IF TG_OP = 'UPDATE' THEN
        _sent := least(NEW.version::numeric, _top)::bigint;
        -- A stored version above the bound no device can take: any write mends it.
        IF OLD.version <= _top THEN
            _sent := least(_sent::numeric, OLD.version::numeric + _step)::bigint;
            _new_dev := convert_to(coalesce(NEW.device_id, ''), 'UTF8');
            _old_dev := convert_to(coalesce(OLD.device_id, ''), 'UTF8');
            IF _sent < OLD.version OR (_sent = OLD.version AND _new_dev < _old_dev) THEN
                RETURN NULL; -- the stored row stays, its place in the pull order too
            END IF;
        END IF;
        NEW.version := _sent;
    ELSE
        SELECT m.version INTO _stored FROM public.sync_metadata m
         WHERE m.scope_id = _scope AND m.table_name = NEW.table_name AND m.record_id = NEW.record_id;
        NEW.version := least(NEW.version::numeric, coalesce(_stored::numeric, 0) + _step, _top)::bigint;
    END IF;
    SELECT max(m.updated_at) INTO _last FROM public.sync_metadata m WHERE m.scope_id = _scope;
    NEW.updated_at := greatest(clock_timestamp(), coalesce(_last + interval '1 microsecond', '-infinity'::timestamptz));
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION private.sync_metadata_order() FROM PUBLIC, anon, authenticated;
