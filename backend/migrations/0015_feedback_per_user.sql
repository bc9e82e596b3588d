-- Feedback limits keyed on what the server knows, not on the account text
-- the caller writes: a signed-in user sends 10 a day; calls without a
-- session share one pool of 100 a day, so rotating account texts neither
-- grows an allowance nor uses up anyone else's; everyone together 1000.

CREATE INDEX IF NOT EXISTS feedback_user ON private.feedback (user_id, created_at);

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
    PERFORM pg_advisory_xact_lock(hashtextextended('feedback:*', 0));
    IF (_uid IS NOT NULL AND (SELECT count(*) FROM private.feedback f
                               WHERE f.user_id = _uid AND f.created_at > now() - interval '24 hours') >= 10)
       OR (_uid IS NULL AND (SELECT count(*) FROM private.feedback f
                              WHERE f.user_id IS NULL AND f.created_at > now() - interval '24 hours') >= 100)
       OR (SELECT count(*) FROM private.feedback f WHERE f.created_at > now() - interval '24 hours') >= 1000 THEN
        RAISE EXCEPTION 'rate limit' USING ERRCODE = 'P0001';
    END IF;
    INSERT INTO private.feedback (sender, account, user_id, body) VALUES (_sender, _account, _uid, _body);
END
$$;
REVOKE ALL ON FUNCTION public.submit_feedback(text, text) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.submit_feedback(text, text) TO anon, authenticated, service_role;
