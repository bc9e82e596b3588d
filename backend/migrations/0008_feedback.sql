-- Feedback: sent through submit_feedback only, kept where no client can
-- read it. A sender (the signed-in user, else the account id given) may send
-- 10 a day, and everyone together 1000 a day.

CREATE TABLE IF NOT EXISTS private.feedback (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    sender text NOT NULL,
    account text NOT NULL,
    user_id uuid,
    body text NOT NULL,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS feedback_sender ON private.feedback (sender, created_at);
CREATE INDEX IF NOT EXISTS feedback_created ON private.feedback (created_at);
ALTER TABLE private.feedback ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON private.feedback FROM PUBLIC, anon, authenticated;
GRANT ALL ON private.feedback TO service_role;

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
    _sender := CASE WHEN _uid IS NOT NULL THEN 'user:' || _uid::text ELSE 'account:' || _account END;
    PERFORM pg_advisory_xact_lock(hashtextextended('feedback:' || _sender, 0));
    PERFORM pg_advisory_xact_lock(hashtextextended('feedback:*', 0));
    IF (SELECT count(*) FROM private.feedback f
         WHERE f.sender = _sender AND f.created_at > now() - interval '24 hours') >= 10
       OR (SELECT count(*) FROM private.feedback f WHERE f.created_at > now() - interval '24 hours') >= 1000 THEN
        RAISE EXCEPTION 'rate limit' USING ERRCODE = 'P0001';
    END IF;
    INSERT INTO private.feedback (sender, account, user_id, body) VALUES (_sender, _account, _uid, _body);
END
$$;
REVOKE ALL ON FUNCTION public.submit_feedback(text, text) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.submit_feedback(text, text) TO anon, authenticated, service_role;
