-- The developer's comments are marked by role, not by a name anyone can
-- type: author_role is 'developer' only on a row the service role writes
-- with it, and such a row is shown under the one name that goes with the
-- role. No user's row carries the role, and a member name that reads as the
-- developer's or the product's (letters only, Latin look-alikes taken as
-- Cyrillic) is not shown with a user's comment: it shows no name.

ALTER TABLE public.app_news_comments ADD COLUMN IF NOT EXISTS author_role text NOT NULL DEFAULT ''
    CHECK (author_role IN ('', 'developer'));

-- Whether a name would pass for the developer's or the product's.
CREATE OR REPLACE FUNCTION private.name_claims_developer(p_name text)
RETURNS boolean
LANGUAGE sql
IMMUTABLE
SET search_path = ''
AS $$
    -- Cyrillic capitals by hand: lower() follows the database's locale.
    WITH letters AS (SELECT regexp_replace(
        translate(lower(coalesce(p_name, '')), 'АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ', 'абвгдеёжзийклмнопрстуфхцчшщъыьэюя'),
        '[^a-zа-яё]', '', 'g') AS l)
    SELECT l LIKE '%developer%' OR l LIKE '%tarvolen%'
        OR translate(l, 'aeopcxykmtbhё', 'аеорсхукмтвне') ~ '(разраб|тарвол)'
      FROM letters
$$;
REVOKE ALL ON FUNCTION private.name_claims_developer(text) FROM PUBLIC, anon, authenticated;

-- The name a user is shown by: their first non-empty team display name that
-- does not pass for the developer's.
CREATE OR REPLACE FUNCTION private.member_shown_name(p_user uuid)
RETURNS text
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = ''
AS $$
    SELECT coalesce((SELECT CASE WHEN private.name_claims_developer(m.display_name) THEN '' ELSE btrim(m.display_name) END
                       FROM public.team_members m
                      WHERE m.user_id = p_user AND btrim(m.display_name) <> ''
                      ORDER BY m.created_at, m.team_id LIMIT 1), '')
$$;

-- As in 0016, and the role: a user's row never has it; the developer's row
-- takes the role's name.
CREATE OR REPLACE FUNCTION private.news_comment_name()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
BEGIN
    IF NEW.user_id IS NOT NULL THEN
        NEW.author_role := '';
        NEW.author_name := private.member_shown_name(NEW.user_id);
    ELSIF NEW.author_role = 'developer' THEN
        NEW.author_name := 'Разработчик ТАРВОЛЕН';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION private.member_shown_name(uuid), private.news_comment_name() FROM PUBLIC, anon, authenticated;

-- Comments already posted: a user's name that passes for the developer's
-- goes from both their rows; a row without a user that is no copy was
-- written by the service role, the developer's.
UPDATE public.app_news_comments c SET author_name = ''
 WHERE c.user_id IS NOT NULL AND private.name_claims_developer(c.author_name);
UPDATE public.app_news_comments c SET author_name = ''
  FROM private.news_comment_copies k
  JOIN public.app_news_comments a ON a.id = k.author_row
 WHERE c.id = k.shown_row AND private.name_claims_developer(c.author_name);
UPDATE public.app_news_comments c SET author_role = 'developer', author_name = 'Разработчик ТАРВОЛЕН'
 WHERE c.user_id IS NULL AND c.author_role = ''
   AND NOT EXISTS (SELECT 1 FROM private.news_comment_copies k WHERE k.shown_row = c.id);
