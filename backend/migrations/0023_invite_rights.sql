-- Invitations: the team's owner (and the admin who made it) can revoke an
-- unspent code; a caller who keeps guessing is stopped; an existing member
-- who redeems a code takes the code's role, as a newcomer would (the owner
-- stays owner and keeps the code unspent).

-- Codes that did not admit their caller, kept for an hour.
CREATE TABLE IF NOT EXISTS private.invite_misses (
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS invite_misses_user ON private.invite_misses (user_id, at);
ALTER TABLE private.invite_misses ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON private.invite_misses FROM PUBLIC, anon, authenticated;
GRANT ALL ON private.invite_misses TO service_role;

CREATE OR REPLACE FUNCTION public.redeem_invite(p_code_hash text, p_display_name text)
RETURNS TABLE (team_id uuid, team_name text, member_role text, enc_team_key text)
LANGUAGE plpgsql
VOLATILE
SECURITY DEFINER
SET search_path = ''
AS $$
DECLARE
    _uid uuid := auth.uid();
    _team uuid;
    _role text;
    _key text;
    _name text := coalesce(btrim(p_display_name), '');
BEGIN
    IF _uid IS NULL THEN
        RAISE EXCEPTION 'not signed in' USING ERRCODE = '42501';
    END IF;
    -- Twenty codes that admitted nobody in an hour, and the caller waits:
    -- the text carries the code the app reads as a code that did not fit.
    PERFORM pg_advisory_xact_lock(hashtextextended('invite:' || _uid::text, 0));
    DELETE FROM private.invite_misses x WHERE x.user_id = _uid AND x.at <= now() - interval '1 hour';
    IF (SELECT count(*) FROM private.invite_misses x WHERE x.user_id = _uid) >= 20 THEN
        RAISE EXCEPTION 'invite_not_found: too many codes tried, wait an hour' USING ERRCODE = 'P0001';
    END IF;
    -- The team's owner redeeming a code of their own team spends nothing.
    SELECT i.team_id, i.enc_team_key INTO _team, _key
      FROM public.team_invites i
      JOIN public.teams t ON t.id = i.team_id AND t.owner_id = _uid
     WHERE i.code_hash = p_code_hash AND i.used_at IS NULL AND i.expires_at > now();
    IF NOT FOUND THEN
        -- One statement finds and spends the invitation, so two redeemers of
        -- one code cannot both get it: the second waits for the first's row
        -- lock and then finds it spent.
        UPDATE public.team_invites i
           SET used_at = now(), used_by = _uid
         WHERE i.code_hash = p_code_hash
           AND i.used_at IS NULL
           AND i.expires_at > now()
           AND EXISTS (SELECT 1 FROM public.team_members maker
                        WHERE maker.team_id = i.team_id
                          AND maker.user_id = i.created_by
                          AND maker.role IN ('owner', 'admin'))
        RETURNING i.team_id, i.role, i.enc_team_key INTO _team, _role, _key;
        IF NOT FOUND THEN
            INSERT INTO private.invite_misses (user_id) VALUES (_uid);
            RETURN;
        END IF;
        INSERT INTO public.team_members AS m (team_id, user_id, role, display_name)
        VALUES (_team, _uid, _role, _name)
        ON CONFLICT ON CONSTRAINT team_members_pkey DO UPDATE
           SET role = CASE WHEN m.role = 'owner' THEN m.role ELSE excluded.role END,
               display_name = CASE WHEN excluded.display_name = '' THEN m.display_name ELSE excluded.display_name END;
    END IF;
    RETURN QUERY
        SELECT t.id, t.name, m.role, _key
          FROM public.teams t
          JOIN public.team_members m ON m.team_id = t.id AND m.user_id = _uid
         WHERE t.id = _team;
END
$$;
REVOKE ALL ON FUNCTION public.redeem_invite(text, text) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.redeem_invite(text, text) TO authenticated, service_role;

-- Revokes an unspent invitation by the hash of its code: the team's owner
-- any of the team's, an admin those they made. True when one went.
CREATE OR REPLACE FUNCTION public.revoke_invite(p_code_hash text)
RETURNS boolean
LANGUAGE plpgsql
VOLATILE
SECURITY DEFINER
SET search_path = ''
AS $$
DECLARE
    _uid uuid := auth.uid();
BEGIN
    IF _uid IS NULL THEN
        RAISE EXCEPTION 'not signed in' USING ERRCODE = '42501';
    END IF;
    DELETE FROM public.team_invites i
     WHERE i.code_hash = p_code_hash
       AND i.used_at IS NULL
       AND (EXISTS (SELECT 1 FROM public.teams t WHERE t.id = i.team_id AND t.owner_id = _uid)
            OR (i.created_by = _uid AND EXISTS (SELECT 1 FROM public.team_members m
                                                 WHERE m.team_id = i.team_id AND m.user_id = _uid AND m.role = 'admin')));
    RETURN FOUND;
END
$$;
REVOKE ALL ON FUNCTION public.revoke_invite(text) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.revoke_invite(text) TO authenticated, service_role;
