-- Readers' comments under news items: written as the caller, at most 20 a
-- day per user, removed only softly by their author.

CREATE TABLE IF NOT EXISTS public.app_news_comments (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    news_id bigint NOT NULL REFERENCES public.app_news (id) ON DELETE CASCADE,
    user_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
    author_name text NOT NULL DEFAULT '' CHECK (char_length(author_name) <= 200),
    body text NOT NULL CHECK (char_length(body) BETWEEN 1 AND 2000 AND btrim(body) <> ''),
    created_at timestamptz NOT NULL DEFAULT now(),
    edited_at timestamptz,
    deleted_at timestamptz
);
CREATE INDEX IF NOT EXISTS app_news_comments_news ON public.app_news_comments (news_id, created_at);
CREATE INDEX IF NOT EXISTS app_news_comments_user ON public.app_news_comments (user_id, created_at);

-- Counts every comment of the last 24 hours, deleted ones too, so deleting
-- does not give the allowance back. Runs as owner to see all of them.
CREATE OR REPLACE FUNCTION private.comment_daily_limit()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
BEGIN
    -- Concurrent posts of one user are counted one after the other.
    PERFORM pg_advisory_xact_lock(hashtextextended('app_news_comments:' || NEW.user_id::text, 0));
    IF (SELECT count(*) FROM public.app_news_comments c
         WHERE c.user_id = NEW.user_id AND c.created_at > now() - interval '24 hours') >= 20 THEN
        RAISE EXCEPTION 'comment daily limit' USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION private.comment_daily_limit() FROM PUBLIC, anon, authenticated;

DROP TRIGGER IF EXISTS app_news_comments_daily_limit ON public.app_news_comments;
CREATE TRIGGER app_news_comments_daily_limit
    BEFORE INSERT ON public.app_news_comments
    FOR EACH ROW EXECUTE FUNCTION private.comment_daily_limit();

ALTER TABLE public.app_news_comments ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON public.app_news_comments FROM PUBLIC, anon, authenticated;
GRANT SELECT ON public.app_news_comments TO anon, authenticated;
GRANT INSERT (news_id, user_id, author_name, body) ON public.app_news_comments TO authenticated;
GRANT UPDATE (deleted_at) ON public.app_news_comments TO authenticated;
GRANT ALL ON public.app_news_comments TO service_role;

DROP POLICY IF EXISTS "comments readable by all" ON public.app_news_comments;
CREATE POLICY "comments readable by all" ON public.app_news_comments
    FOR SELECT TO anon, authenticated USING (true);
DROP POLICY IF EXISTS "comments posted as the caller" ON public.app_news_comments;
CREATE POLICY "comments posted as the caller" ON public.app_news_comments
    FOR INSERT TO authenticated WITH CHECK (user_id = auth.uid());
DROP POLICY IF EXISTS "comments deleted by their author" ON public.app_news_comments;
CREATE POLICY "comments deleted by their author" ON public.app_news_comments
    FOR UPDATE TO authenticated
    USING (user_id = auth.uid())
    WITH CHECK (user_id = auth.uid() AND deleted_at IS NOT NULL);
