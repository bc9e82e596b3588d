-- Comments show no one's user id, no deleted body, and no name the poster
-- typed. The app reads every column of app_news_comments and tells its own
-- comments by user_id, and one table cannot show a column to its owner
-- only; so each comment is two rows: the author's row (user_id set), which
-- only the author reads, and a copy without a user, which everyone else
-- reads while it is not deleted. The server keeps the copy in step. The
-- shown name comes from the poster's own member row (the name they gave
-- their team), else it stays empty.

ALTER TABLE public.app_news_comments ALTER COLUMN user_id DROP NOT NULL;

-- Which copy belongs to which author's row.
CREATE TABLE IF NOT EXISTS private.news_comment_copies (
    author_row bigint PRIMARY KEY REFERENCES public.app_news_comments (id) ON DELETE CASCADE,
    shown_row bigint NOT NULL UNIQUE REFERENCES public.app_news_comments (id) ON DELETE CASCADE
);
ALTER TABLE private.news_comment_copies ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON private.news_comment_copies FROM PUBLIC, anon, authenticated;
GRANT ALL ON private.news_comment_copies TO service_role;

-- The name a user is shown by: their first non-empty team display name.
CREATE OR REPLACE FUNCTION private.member_shown_name(p_user uuid)
RETURNS text
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = ''
AS $$
    SELECT coalesce((SELECT btrim(m.display_name) FROM public.team_members m
                      WHERE m.user_id = p_user AND btrim(m.display_name) <> ''
                      ORDER BY m.created_at, m.team_id LIMIT 1), '')
$$;

-- Whether the row is the copy of one of the caller's own comments (the
-- author reads their own row instead).
CREATE OR REPLACE FUNCTION private.is_own_comment_copy(p_row bigint)
RETURNS boolean
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = ''
AS $$
    SELECT EXISTS (SELECT 1 FROM private.news_comment_copies k
                     JOIN public.app_news_comments a ON a.id = k.author_row
                    WHERE k.shown_row = p_row AND a.user_id = auth.uid())
$$;

CREATE OR REPLACE FUNCTION private.news_comment_name()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
BEGIN
    IF NEW.user_id IS NOT NULL THEN
        NEW.author_name := private.member_shown_name(NEW.user_id);
    END IF;
    RETURN NEW;
END
$$;

-- Makes the copy of a new author's row, and links them.
CREATE OR REPLACE FUNCTION private.news_comment_copy()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
DECLARE
    _shown bigint;
BEGIN
    IF NEW.user_id IS NULL THEN
        RETURN NULL;
    END IF;
    INSERT INTO public.app_news_comments (news_id, user_id, author_name, body, created_at, edited_at, deleted_at)
    VALUES (NEW.news_id, NULL, NEW.author_name, NEW.body, NEW.created_at, NEW.edited_at, NEW.deleted_at)
    RETURNING id INTO _shown;
    INSERT INTO private.news_comment_copies (author_row, shown_row) VALUES (NEW.id, _shown);
    RETURN NULL;
END
$$;

-- A change of the author's row (the author's soft delete, the developer's
-- edits) reaches its copy.
CREATE OR REPLACE FUNCTION private.news_comment_sync_copy()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
BEGIN
    IF NEW.user_id IS NOT NULL THEN
        UPDATE public.app_news_comments c
           SET author_name = NEW.author_name, body = NEW.body, edited_at = NEW.edited_at, deleted_at = NEW.deleted_at
          FROM private.news_comment_copies k
         WHERE k.author_row = NEW.id AND c.id = k.shown_row;
    END IF;
    RETURN NULL;
END
$$;

-- Removing the author's row (or the author) removes its copy first.
CREATE OR REPLACE FUNCTION private.news_comment_drop_copy()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
BEGIN
    IF OLD.user_id IS NOT NULL THEN
        DELETE FROM public.app_news_comments c
         USING private.news_comment_copies k
         WHERE k.author_row = OLD.id AND c.id = k.shown_row;
    END IF;
    RETURN OLD;
END
$$;

REVOKE ALL ON FUNCTION private.member_shown_name(uuid), private.is_own_comment_copy(bigint), private.news_comment_name(),
    private.news_comment_copy(), private.news_comment_sync_copy(), private.news_comment_drop_copy()
    FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION private.is_own_comment_copy(bigint) TO authenticated, service_role;

DROP TRIGGER IF EXISTS app_news_comments_name ON public.app_news_comments;
CREATE TRIGGER app_news_comments_name
    BEFORE INSERT ON public.app_news_comments
    FOR EACH ROW EXECUTE FUNCTION private.news_comment_name();
DROP TRIGGER IF EXISTS app_news_comments_copy ON public.app_news_comments;
CREATE TRIGGER app_news_comments_copy
    AFTER INSERT ON public.app_news_comments
    FOR EACH ROW EXECUTE FUNCTION private.news_comment_copy();
DROP TRIGGER IF EXISTS app_news_comments_sync_copy ON public.app_news_comments;
CREATE TRIGGER app_news_comments_sync_copy
    AFTER UPDATE ON public.app_news_comments
    FOR EACH ROW EXECUTE FUNCTION private.news_comment_sync_copy();
DROP TRIGGER IF EXISTS app_news_comments_drop_copy ON public.app_news_comments;
CREATE TRIGGER app_news_comments_drop_copy
    BEFORE DELETE ON public.app_news_comments
    FOR EACH ROW EXECUTE FUNCTION private.news_comment_drop_copy();

-- Comments posted before this file get their copy, under the derived name.
DO $$
DECLARE
    _c record;
    _shown bigint;
BEGIN
    FOR _c IN SELECT a.* FROM public.app_news_comments a
               WHERE a.user_id IS NOT NULL
                 AND NOT EXISTS (SELECT 1 FROM private.news_comment_copies k WHERE k.author_row = a.id)
               ORDER BY a.id LOOP
        UPDATE public.app_news_comments SET author_name = private.member_shown_name(_c.user_id) WHERE id = _c.id;
        INSERT INTO public.app_news_comments (news_id, user_id, author_name, body, created_at, edited_at, deleted_at)
        VALUES (_c.news_id, NULL, private.member_shown_name(_c.user_id), _c.body, _c.created_at, _c.edited_at, _c.deleted_at)
        RETURNING id INTO _shown;
        INSERT INTO private.news_comment_copies (author_row, shown_row) VALUES (_c.id, _shown);
    END LOOP;
END
$$;

-- Same name as in 0007 (a rerun of it is undone here): the anon key reads
-- the copies that are not deleted.
DROP POLICY IF EXISTS "comments readable by all" ON public.app_news_comments;
CREATE POLICY "comments readable by all" ON public.app_news_comments
    FOR SELECT TO anon USING (user_id IS NULL AND deleted_at IS NULL);
-- A signed-in user reads their own rows, and the others' copies.
DROP POLICY IF EXISTS "comments readable by the signed-in" ON public.app_news_comments;
CREATE POLICY "comments readable by the signed-in" ON public.app_news_comments
    FOR SELECT TO authenticated USING (
        user_id = auth.uid()
        OR (user_id IS NULL AND deleted_at IS NULL AND NOT private.is_own_comment_copy(id)));
