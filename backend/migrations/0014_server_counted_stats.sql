-- The public figures count only what the server itself sees. A bump comes
-- with the anon key alone and names no one, so bump_stat no longer adds to
-- any figure: the encrypted records and syncs are counted from the rows the
-- relay stores, and the money figures (which the app no longer sends) keep
-- the value they had. The anonymous events count each installation a
-- bounded number of times.

-- Per workspace, the relay's own count of stored encrypted rows and of the
-- transactions (pushes) that stored them. One row per scope, written under
-- the scope's lock that sync_metadata_order already holds.
CREATE TABLE IF NOT EXISTS private.sync_counts (
    scope_id text PRIMARY KEY,
    records bigint NOT NULL DEFAULT 0,
    syncs bigint NOT NULL DEFAULT 0,
    last_xact xid8
);
ALTER TABLE private.sync_counts ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON private.sync_counts FROM PUBLIC, anon, authenticated;
GRANT ALL ON private.sync_counts TO service_role;

CREATE OR REPLACE FUNCTION private.sync_metadata_count()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
BEGIN
    -- An upsert fires both the insert and the update statement trigger;
    -- the transaction id makes it one sync.
    INSERT INTO private.sync_counts AS c (scope_id, records, syncs, last_xact)
    SELECT n.scope_id, count(*), 1, pg_current_xact_id()
      FROM written n
     WHERE n.encrypted_payload IS NOT NULL
     GROUP BY n.scope_id
    ON CONFLICT (scope_id) DO UPDATE
       SET records = c.records + excluded.records,
           syncs = c.syncs + CASE WHEN c.last_xact = excluded.last_xact THEN 0 ELSE 1 END,
           last_xact = excluded.last_xact;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION private.sync_metadata_count() FROM PUBLIC, anon, authenticated;

DROP TRIGGER IF EXISTS sync_metadata_count_insert ON public.sync_metadata;
CREATE TRIGGER sync_metadata_count_insert
    AFTER INSERT ON public.sync_metadata REFERENCING NEW TABLE AS written
    FOR EACH STATEMENT EXECUTE FUNCTION private.sync_metadata_count();
DROP TRIGGER IF EXISTS sync_metadata_count_update ON public.sync_metadata;
CREATE TRIGGER sync_metadata_count_update
    AFTER UPDATE ON public.sync_metadata REFERENCING NEW TABLE AS written
    FOR EACH STATEMENT EXECUTE FUNCTION private.sync_metadata_count();

-- Kept for the app's calls: the key and the delta are checked as before,
-- and nothing is added.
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
END
$$;

-- Events: at most 500 a day per installation are stored; beyond that an
-- insert is dropped without an error, so the app's queue still drains.
CREATE INDEX IF NOT EXISTS events_install ON public.events (install_id, created_at);

CREATE OR REPLACE FUNCTION private.events_daily_quota()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(hashtextextended('events:' || NEW.install_id, 0));
    IF (SELECT count(*) FROM public.events e
         WHERE e.install_id = NEW.install_id AND e.created_at > now() - interval '24 hours') >= 500 THEN
        RETURN NULL;
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION private.events_daily_quota() FROM PUBLIC, anon, authenticated;

DROP TRIGGER IF EXISTS events_daily_quota ON public.events;
CREATE TRIGGER events_daily_quota
    BEFORE INSERT ON public.events
    FOR EACH ROW EXECUTE FUNCTION private.events_daily_quota();

-- The figures: the relay's counts on top of what bumps had added before
-- this file; an installation's orders and voice notes count at most 50 a
-- day, and its first order once.
CREATE OR REPLACE FUNCTION public.public_stats()
RETURNS jsonb
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = ''
AS $$
    WITH per_day AS (
        SELECT e.event, least(count(*), 50) AS n
          FROM public.events e
         WHERE e.event IN ('order_created', 'voice_used')
         GROUP BY e.event, e.install_id, (e.created_at AT TIME ZONE 'UTC')::date)
    SELECT jsonb_build_object(
        'money_tracked', coalesce((SELECT value FROM private.stats WHERE key = 'money_tracked'), 0),
        'expenses_tracked', coalesce((SELECT value FROM private.stats WHERE key = 'expenses_tracked'), 0),
        'records_encrypted', coalesce((SELECT value FROM private.stats WHERE key = 'records_encrypted'), 0)
                             + coalesce((SELECT sum(c.records) FROM private.sync_counts c), 0),
        'syncs_encrypted', coalesce((SELECT value FROM private.stats WHERE key = 'syncs_encrypted'), 0)
                           + coalesce((SELECT sum(c.syncs) FROM private.sync_counts c), 0),
        'downtime_seconds', coalesce((SELECT value FROM private.stats WHERE key = 'downtime_seconds'), 0),
        'orders_processed', coalesce((SELECT sum(n) FROM per_day WHERE event = 'order_created'), 0),
        'people_activated', (SELECT count(DISTINCT e.install_id) FROM public.events e WHERE e.event = 'first_order_created'),
        'voice_notes', coalesce((SELECT sum(n) FROM per_day WHERE event = 'voice_used'), 0))
$$;

REVOKE ALL ON FUNCTION public.bump_stat(text, bigint), public.public_stats() FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.bump_stat(text, bigint), public.public_stats() TO anon, authenticated, service_role;
