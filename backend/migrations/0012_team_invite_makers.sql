-- An invitation is only as good as its maker's right to invite: once the
-- maker is no longer the team's owner or an admin (removed, left, or made an
-- editor), their unspent codes no longer admit anyone. And the owner removes
-- only non-owner rows.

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
BEGIN
    IF _uid IS NULL THEN
        RAISE EXCEPTION 'not signed in' USING ERRCODE = '42501';
    END IF;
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
        RETURN;
    END IF;
    -- An existing member (the owner redeeming their own code) keeps their role.
    INSERT INTO public.team_members AS m (team_id, user_id, role, display_name)
    VALUES (_team, _uid, _role, coalesce(btrim(p_display_name), ''))
    ON CONFLICT ON CONSTRAINT team_members_pkey DO NOTHING;
    RETURN QUERY
        SELECT t.id, t.name, m.role, _key
          FROM public.teams t
          JOIN public.team_members m ON m.team_id = t.id AND m.user_id = _uid
         WHERE t.id = _team;
END
$$;

REVOKE ALL ON FUNCTION public.redeem_invite(text, text) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.redeem_invite(text, text) TO authenticated, service_role;

DROP POLICY IF EXISTS "members leave, owners remove" ON public.team_members;
CREATE POLICY "members leave, owners remove" ON public.team_members
    FOR DELETE TO authenticated USING (
        (user_id = auth.uid() AND role <> 'owner')
        OR (user_id <> auth.uid() AND role <> 'owner' AND private.team_role(team_id) = 'owner'));
