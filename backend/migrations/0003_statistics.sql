-- Anonymous usage statistics: events carry an installation id and never a
-- user; counters are bumped only through bump_stat; the public figures are
-- aggregates only.

CREATE TABLE IF NOT EXISTS public.events (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    install_id text NOT NULL CHECK (install_id ~ '^[0-9a-f]{16}$'),
    event text NOT NULL CHECK (event ~ '^[a-z][a-z0-9_]{0,63}$'),
    props jsonb NOT NULL DEFAULT '{}'::jsonb
        CHECK (jsonb_typeof(props) = 'object' AND octet_length(props::text) <= 4096),
    app_version text NOT NULL DEFAULT '' CHECK (char_length(app_version) <= 64),
    client_ts timestamptz,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS events_event ON public.events (event);

ALTER TABLE public.events ENABLE ROW LEVEL SECURITY;
-- Insert-only, and only the columns a client may fill (no id, no created_at).
REVOKE ALL ON public.events FROM PUBLIC, anon, authenticated;
GRANT INSERT (install_id, event, props, app_version, client_ts) ON public.events TO anon, authenticated;
GRANT ALL ON public.events TO service_role;

DROP POLICY IF EXISTS "events insert only" ON public.events;
CREATE POLICY "events insert only" ON public.events
    FOR INSERT TO anon, authenticated WITH CHECK (true);

CREATE TABLE IF NOT EXISTS private.stats (
    key text PRIMARY KEY,
    value bigint NOT NULL DEFAULT 0,
    updated_at timestamptz NOT NULL DEFAULT now()
);
ALTER TABLE private.stats ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON private.stats FROM PUBLIC, anon, authenticated;
GRANT ALL ON private.stats TO service_role;

-- Adds a positive delta to one of the known counters. Each key has its own
-- ceiling per call, so one request cannot make a figure meaningless.
CREATE OR REPLACE FUNCTION public.bump_stat(p_key text, p_delta bigint)
RETURNS void
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
DECLARE
    _cap bigint;
BEGIN
    _cap := CASE p_key
        WHEN 'money_tracked' THEN 10000000000
        WHEN 'expenses_tracked' THEN 10000000000
        WHEN 'records_encrypted' THEN 1000000
        WHEN 'syncs_encrypted' THEN 1
    END;
    IF _cap IS NULL THEN
        RAISE EXCEPTION 'unknown stat key' USING ERRCODE = '22023';
    END IF;
    IF p_delta IS NULL OR p_delta < 1 OR p_delta > _cap THEN
        RAISE EXCEPTION 'stat delta out of range' USING ERRCODE = '22023';
    END IF;
    INSERT INTO private.stats AS s (key, value, updated_at)
    VALUES (p_key, p_delta, now())
    ON CONFLICT (key) DO UPDATE SET value = s.value + excluded.value, updated_at = now();
END
$$;

-- The platform-wide figures of the about screen: sums and counts only.
CREATE OR REPLACE FUNCTION public.public_stats()
RETURNS jsonb
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = ''
AS $$
    SELECT jsonb_build_object(
        'money_tracked', coalesce((SELECT value FROM private.stats WHERE key = 'money_tracked'), 0),
        'expenses_tracked', coalesce((SELECT value FROM private.stats WHERE key = 'expenses_tracked'), 0),
        'records_encrypted', coalesce((SELECT value FROM private.stats WHERE key = 'records_encrypted'), 0),
        'syncs_encrypted', coalesce((SELECT value FROM private.stats WHERE key = 'syncs_encrypted'), 0),
        'downtime_seconds', coalesce((SELECT value FROM private.stats WHERE key = 'downtime_seconds'), 0),
        'orders_processed', (SELECT count(*) FROM public.events WHERE event = 'order_created'),
        'people_activated', (SELECT count(*) FROM public.events WHERE event = 'first_order_created'),
        'voice_notes', (SELECT count(*) FROM public.events WHERE event = 'voice_used'))
$$;

REVOKE ALL ON FUNCTION public.bump_stat(text, bigint), public.public_stats() FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.bump_stat(text, bigint), public.public_stats() TO anon, authenticated, service_role;
