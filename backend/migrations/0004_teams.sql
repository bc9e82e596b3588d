-- Teams, their members and one-time invitations. Membership is read through
-- SECURITY DEFINER helpers so that the policies of team_members do not have
-- to query team_members under its own policies.

CREATE TABLE IF NOT EXISTS public.teams (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    name text NOT NULL CHECK (char_length(name) BETWEEN 1 AND 200),
    owner_id uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
    created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS teams_owner ON public.teams (owner_id);

CREATE TABLE IF NOT EXISTS public.team_members (
    team_id uuid NOT NULL REFERENCES public.teams (id) ON DELETE CASCADE,
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    role text NOT NULL CHECK (role IN ('owner', 'admin', 'editor', 'viewer', 'client')),
    display_name text NOT NULL DEFAULT '' CHECK (char_length(display_name) <= 200),
    created_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (team_id, user_id)
);
CREATE INDEX IF NOT EXISTS team_members_user ON public.team_members (user_id);

CREATE TABLE IF NOT EXISTS public.team_invites (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    team_id uuid NOT NULL REFERENCES public.teams (id) ON DELETE CASCADE,
    created_by uuid NOT NULL DEFAULT auth.uid() REFERENCES auth.users (id) ON DELETE CASCADE,
    role text NOT NULL CHECK (role IN ('editor', 'admin', 'viewer')),
    code_hash text NOT NULL UNIQUE CHECK (code_hash ~ '^[0-9a-f]{64}$'),
    enc_team_key text NOT NULL CHECK (char_length(enc_team_key) BETWEEN 1 AND 512),
    created_at timestamptz NOT NULL DEFAULT now(),
    expires_at timestamptz NOT NULL DEFAULT now() + interval '7 days',
    used_at timestamptz,
    used_by uuid REFERENCES auth.users (id) ON DELETE SET NULL
);
CREATE INDEX IF NOT EXISTS team_invites_team ON public.team_invites (team_id);

-- Policy helpers live in private, which the REST layer does not expose, so
-- they are no RPC; the signed-in role may call them because policies do.
GRANT USAGE ON SCHEMA private TO authenticated;

-- Whether the caller belongs to the team.
CREATE OR REPLACE FUNCTION private.is_team_member(p_team uuid)
RETURNS boolean
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = ''
AS $$
    SELECT EXISTS (SELECT 1 FROM public.team_members m WHERE m.team_id = p_team AND m.user_id = auth.uid())
$$;

-- The caller's role in the team, or null.
CREATE OR REPLACE FUNCTION private.team_role(p_team uuid)
RETURNS text
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = ''
AS $$
    SELECT m.role FROM public.team_members m WHERE m.team_id = p_team AND m.user_id = auth.uid()
$$;

-- Whether the team has no member rows at all (the caller may see none of them).
CREATE OR REPLACE FUNCTION private.team_is_empty(p_team uuid)
RETURNS boolean
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = ''
AS $$
    SELECT NOT EXISTS (SELECT 1 FROM public.team_members m WHERE m.team_id = p_team)
$$;

-- Spends one unspent, unexpired invitation and makes the caller a member
-- with its role; answers the role the caller now holds (an existing member
-- keeps the role they had). No row when the code is unknown, spent or old.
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
    -- one code cannot both get it.
    UPDATE public.team_invites i
       SET used_at = now(), used_by = _uid
     WHERE i.code_hash = p_code_hash
       AND i.used_at IS NULL
       AND i.expires_at > now()
    RETURNING i.team_id, i.role, i.enc_team_key INTO _team, _role, _key;
    IF NOT FOUND THEN
        RETURN;
    END IF;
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

ALTER TABLE public.teams ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.team_members ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.team_invites ENABLE ROW LEVEL SECURITY;

REVOKE ALL ON public.teams, public.team_members, public.team_invites FROM PUBLIC, anon, authenticated;
GRANT SELECT, DELETE ON public.teams TO authenticated;
GRANT INSERT (name, owner_id), UPDATE (name) ON public.teams TO authenticated;
GRANT SELECT, DELETE ON public.team_members TO authenticated;
GRANT INSERT (team_id, user_id, role, display_name) ON public.team_members TO authenticated;
-- The job function and its grants come with 0011.
GRANT UPDATE (display_name) ON public.team_members TO authenticated;
-- Invitations are written, never read back: the hash and the wrapped key stay on the server.
GRANT INSERT (team_id, created_by, role, code_hash, enc_team_key) ON public.team_invites TO authenticated;
GRANT ALL ON public.teams, public.team_members, public.team_invites TO service_role;

-- teams: created, renamed and deleted by the owner; seen by the owner and the members.
DROP POLICY IF EXISTS "teams read by owner and members" ON public.teams;
CREATE POLICY "teams read by owner and members" ON public.teams
    FOR SELECT TO authenticated USING (owner_id = auth.uid() OR private.is_team_member(id));
DROP POLICY IF EXISTS "teams created by the owner" ON public.teams;
CREATE POLICY "teams created by the owner" ON public.teams
    FOR INSERT TO authenticated WITH CHECK (owner_id = auth.uid());
DROP POLICY IF EXISTS "teams changed by the owner" ON public.teams;
CREATE POLICY "teams changed by the owner" ON public.teams
    FOR UPDATE TO authenticated USING (owner_id = auth.uid()) WITH CHECK (owner_id = auth.uid());
DROP POLICY IF EXISTS "teams deleted by the owner" ON public.teams;
CREATE POLICY "teams deleted by the owner" ON public.teams
    FOR DELETE TO authenticated USING (owner_id = auth.uid());

-- team_members: members see each other. Others join only through redeem_invite.
DROP POLICY IF EXISTS "members read their team" ON public.team_members;
CREATE POLICY "members read their team" ON public.team_members
    FOR SELECT TO authenticated USING (private.is_team_member(team_id));
DROP POLICY IF EXISTS "owner row of a new team" ON public.team_members;
CREATE POLICY "owner row of a new team" ON public.team_members
    FOR INSERT TO authenticated WITH CHECK (
        user_id = auth.uid()
        AND role = 'owner'
        AND EXISTS (SELECT 1 FROM public.teams t WHERE t.id = team_id AND t.owner_id = auth.uid())
        AND private.team_is_empty(team_id));
DROP POLICY IF EXISTS "members change their own row" ON public.team_members;
CREATE POLICY "members change their own row" ON public.team_members
    FOR UPDATE TO authenticated USING (user_id = auth.uid()) WITH CHECK (user_id = auth.uid());
DROP POLICY IF EXISTS "members leave, owners remove" ON public.team_members;
CREATE POLICY "members leave, owners remove" ON public.team_members
    FOR DELETE TO authenticated USING (
        (user_id = auth.uid() AND role <> 'owner')
        OR (user_id <> auth.uid() AND private.team_role(team_id) = 'owner'));

-- team_invites: made by the team's owner or admins for the roles they may hand out.
DROP POLICY IF EXISTS "invites by owner or admin" ON public.team_invites;
CREATE POLICY "invites by owner or admin" ON public.team_invites
    FOR INSERT TO authenticated WITH CHECK (
        created_by = auth.uid()
        AND role IN ('editor', 'admin', 'viewer')
        AND private.team_role(team_id) IN ('owner', 'admin'));

REVOKE ALL ON FUNCTION private.is_team_member(uuid), private.team_role(uuid), private.team_is_empty(uuid),
    public.redeem_invite(text, text) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION private.is_team_member(uuid), private.team_role(uuid), private.team_is_empty(uuid)
    TO authenticated, service_role;
GRANT EXECUTE ON FUNCTION public.redeem_invite(text, text) TO authenticated, service_role;
