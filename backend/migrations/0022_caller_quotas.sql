-- Limits keyed on the authenticated caller, figures from what the server
-- saw happen. An installation id is the caller's own invention, so the
-- events' daily store and the public figures count per signed-in user: 500
-- events a day stored, 50 orders and 50 voice notes a day counted, the
-- first order once. Calls without a session share a store of their own and
-- count in no figure. An encrypted record counts once, when the relay first
-- stores it: rewriting it is not a new record. Feedback: everyone's first
-- three messages a day are never refused for the shared pool, so many
-- callers together cannot silence a newcomer; only messages beyond those
-- draw on the pool.

-- Events -------------------------------------------------------------------

-- The figures as the earlier rule counted them, kept as their starting point.
INSERT INTO private.stats (key, value)
SELECT 'orders_processed_before', coalesce(sum(n), 0) FROM (
    SELECT least(count(*), 50) AS n FROM public.events e WHERE e.event = 'order_created'
     GROUP BY e.install_id, (e.created_at AT TIME ZONE 'UTC')::date) d
ON CONFLICT (key) DO NOTHING;
INSERT INTO private.stats (key, value)
SELECT 'voice_notes_before', coalesce(sum(n), 0) FROM (
    SELECT least(count(*), 50) AS n FROM public.events e WHERE e.event = 'voice_used'
     GROUP BY e.install_id, (e.created_at AT TIME ZONE 'UTC')::date) d
ON CONFLICT (key) DO NOTHING;
INSERT INTO private.stats (key, value)
SELECT 'people_activated_before', count(DISTINCT e.install_id) FROM public.events e WHERE e.event = 'first_order_created'
ON CONFLICT (key) DO NOTHING;

-- Per caller and UTC day (the nil id stands for calls without a session).
CREATE TABLE IF NOT EXISTS private.event_quota (
    caller uuid NOT NULL,
    day date NOT NULL,
    stored int NOT NULL DEFAULT 0,
    orders int NOT NULL DEFAULT 0,
    voice int NOT NULL DEFAULT 0,
    PRIMARY KEY (caller, day)
);
ALTER TABLE private.event_quota ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON private.event_quota FROM PUBLIC, anon, authenticated;
GRANT ALL ON private.event_quota TO service_role;

-- Who has counted as activated (a first order), once each.
CREATE TABLE IF NOT EXISTS private.activated_callers (
    user_id uuid PRIMARY KEY REFERENCES auth.users (id) ON DELETE CASCADE
);
ALTER TABLE private.activated_callers ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON private.activated_callers FROM PUBLIC, anon, authenticated;
GRANT ALL ON private.activated_callers TO service_role;

CREATE OR REPLACE FUNCTION private.events_caller_quota()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
DECLARE
    _uid uuid := auth.uid();
    _caller uuid := coalesce(auth.uid(), '00000000-0000-0000-0000-000000000000'::uuid);
    _day date := (now() AT TIME ZONE 'UTC')::date;
    _q private.event_quota;
    _count_order boolean;
    _count_voice boolean;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtextextended('events:' || _caller::text, 0));
    INSERT INTO private.event_quota (caller, day) VALUES (_caller, _day) ON CONFLICT DO NOTHING;
    SELECT * INTO _q FROM private.event_quota q WHERE q.caller = _caller AND q.day = _day;
    -- Beyond the store the row is dropped without an error, so the app's queue still drains.
    IF _q.stored >= (CASE WHEN _uid IS NULL THEN 2000 ELSE 500 END) THEN
        RETURN NULL;
    END IF;
    _count_order := _uid IS NOT NULL AND NEW.event = 'order_created' AND _q.orders < 50;
    _count_voice := _uid IS NOT NULL AND NEW.event = 'voice_used' AND _q.voice < 50;
    UPDATE private.event_quota q
       SET stored = q.stored + 1, orders = q.orders + _count_order::int, voice = q.voice + _count_voice::int
     WHERE q.caller = _caller AND q.day = _day;
    IF _count_order THEN
        INSERT INTO private.stats AS s (key, value) VALUES ('orders_counted', 1)
        ON CONFLICT (key) DO UPDATE SET value = s.value + 1, updated_at = now();
    END IF;
    IF _count_voice THEN
        INSERT INTO private.stats AS s (key, value) VALUES ('voice_counted', 1)
        ON CONFLICT (key) DO UPDATE SET value = s.value + 1, updated_at = now();
    END IF;
    IF _uid IS NOT NULL AND NEW.event = 'first_order_created' THEN
        INSERT INTO private.activated_callers (user_id) VALUES (_uid) ON CONFLICT DO NOTHING;
        IF FOUND THEN
            INSERT INTO private.stats AS s (key, value) VALUES ('people_counted', 1)
            ON CONFLICT (key) DO UPDATE SET value = s.value + 1, updated_at = now();
        END IF;
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION private.events_caller_quota() FROM PUBLIC, anon, authenticated;

DROP TRIGGER IF EXISTS events_daily_quota ON public.events;
DROP TRIGGER IF EXISTS events_caller_quota ON public.events;
CREATE TRIGGER events_caller_quota
    BEFORE INSERT ON public.events
    FOR EACH ROW EXECUTE FUNCTION private.events_caller_quota();

-- Encrypted records ---------------------------------------------------------

-- Every record the relay has stored with a payload, once.
CREATE TABLE IF NOT EXISTS private.sync_records_seen (
    scope_id text NOT NULL,
    table_name text NOT NULL,
    record_id bigint NOT NULL,
    PRIMARY KEY (scope_id, table_name, record_id)
);
ALTER TABLE private.sync_records_seen ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON private.sync_records_seen FROM PUBLIC, anon, authenticated;
GRANT ALL ON private.sync_records_seen TO service_role;
INSERT INTO private.sync_records_seen (scope_id, table_name, record_id)
SELECT m.scope_id, m.table_name, m.record_id FROM public.sync_metadata m WHERE m.encrypted_payload IS NOT NULL
ON CONFLICT DO NOTHING;

-- As in 0014, but a record counts only the first time it is stored.
CREATE OR REPLACE FUNCTION private.sync_metadata_count()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
BEGIN
    WITH fresh AS (
        INSERT INTO private.sync_records_seen (scope_id, table_name, record_id)
        SELECT DISTINCT n.scope_id, n.table_name, n.record_id FROM written n WHERE n.encrypted_payload IS NOT NULL
        ON CONFLICT DO NOTHING
        RETURNING scope_id)
    INSERT INTO private.sync_counts AS c (scope_id, records, syncs, last_xact)
    SELECT s.scope_id, (SELECT count(*) FROM fresh f WHERE f.scope_id = s.scope_id), 1, pg_current_xact_id()
      FROM (SELECT DISTINCT n.scope_id FROM written n WHERE n.encrypted_payload IS NOT NULL) s
    ON CONFLICT (scope_id) DO UPDATE
       SET records = c.records + excluded.records,
           syncs = c.syncs + CASE WHEN c.last_xact = excluded.last_xact THEN 0 ELSE 1 END,
           last_xact = excluded.last_xact;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION private.sync_metadata_count() FROM PUBLIC, anon, authenticated;

-- The figures --------------------------------------------------------------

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
        'records_encrypted', coalesce((SELECT value FROM private.stats WHERE key = 'records_encrypted'), 0)
                             + coalesce((SELECT sum(c.records) FROM private.sync_counts c), 0),
        'syncs_encrypted', coalesce((SELECT value FROM private.stats WHERE key = 'syncs_encrypted'), 0)
                           + coalesce((SELECT sum(c.syncs) FROM private.sync_counts c), 0),
        'downtime_seconds', coalesce((SELECT value FROM private.stats WHERE key = 'downtime_seconds'), 0),
        'orders_processed', coalesce((SELECT sum(value) FROM private.stats WHERE key IN ('orders_processed_before', 'orders_counted')), 0),
        'people_activated', coalesce((SELECT sum(value) FROM private.stats WHERE key IN ('people_activated_before', 'people_counted')), 0),
        'voice_notes', coalesce((SELECT sum(value) FROM private.stats WHERE key IN ('voice_notes_before', 'voice_counted')), 0))
$$;
REVOKE ALL ON FUNCTION public.public_stats() FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.public_stats() TO anon, authenticated, service_role;

-- Feedback -----------------------------------------------------------------

-- Whether a message drew on the shared pool (earlier ones all did).
ALTER TABLE private.feedback ADD COLUMN IF NOT EXISTS pooled boolean NOT NULL DEFAULT true;
CREATE INDEX IF NOT EXISTS feedback_pooled ON private.feedback (created_at) WHERE pooled;

CREATE OR REPLACE FUNCTION public.submit_feedback(account text, body text)
RETURNS void
LANGUAGE plpgsql
VOLATILE
SECURITY DEFINER
SET search_path = ''
AS $$
DECLARE
    _account text := btrim(coalesce(account, ''));
    _body text := btrim(coalesce(body, ''));
    _uid uuid := auth.uid();
    _sender text;
    _today bigint;
    _pooled boolean;
BEGIN
    IF char_length(_account) < 1 OR char_length(_account) > 64 THEN
        RAISE EXCEPTION 'bad account' USING ERRCODE = '22023';
    END IF;
    IF char_length(_body) < 1 OR char_length(_body) > 2200 THEN
        RAISE EXCEPTION 'bad feedback length' USING ERRCODE = '22023';
    END IF;
    -- The account text is kept with the message, and counts for nothing.
    _sender := CASE WHEN _uid IS NOT NULL THEN 'user:' || _uid::text ELSE 'sessionless' END;
    PERFORM pg_advisory_xact_lock(hashtextextended('feedback:' || _sender, 0));
    IF _uid IS NOT NULL THEN
        SELECT count(*) INTO _today FROM private.feedback f WHERE f.user_id = _uid AND f.created_at > now() - interval '24 hours';
        IF _today >= 10 THEN
            RAISE EXCEPTION 'rate limit' USING ERRCODE = 'P0001';
        END IF;
        _pooled := _today >= 3;
    ELSE
        IF (SELECT count(*) FROM private.feedback f WHERE f.user_id IS NULL AND f.created_at > now() - interval '24 hours') >= 100 THEN
            RAISE EXCEPTION 'rate limit' USING ERRCODE = 'P0001';
        END IF;
        _pooled := true;
    END IF;
    IF _pooled THEN
        PERFORM pg_advisory_xact_lock(hashtextextended('feedback:*', 0));
        IF (SELECT count(*) FROM private.feedback f WHERE f.pooled AND f.created_at > now() - interval '24 hours') >= 1000 THEN
            RAISE EXCEPTION 'rate limit' USING ERRCODE = 'P0001';
        END IF;
    END IF;
    INSERT INTO private.feedback (sender, account, user_id, body, pooled) VALUES (_sender, _account, _uid, _body, _pooled);
END
$$;
REVOKE ALL ON FUNCTION public.submit_feedback(text, text) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.submit_feedback(text, text) TO anon, authenticated, service_role;
