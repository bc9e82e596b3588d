-- The relay holds the team's line on money and on a row's identity:
-- payments and expenses of a team are written only by its owner and admins
-- (the table name is in clear, so the server can tell), a stored row never
-- moves to another workspace, table or record, and the version the server
-- keeps moves by a bounded step, so no write can push it to where the next
-- one overflows.

-- Whether the caller may write a row of this table in this workspace (own
-- workspace: always; a team: members, and for money only owner and admin).
CREATE OR REPLACE FUNCTION private.sync_row_writable(p_team uuid, p_table text)
RETURNS boolean
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = ''
AS $$
    SELECT p_team IS NULL
        OR CASE WHEN p_table IN ('payments', 'expenses')
                THEN coalesce(private.team_role(p_team) IN ('owner', 'admin'), false)
                ELSE private.is_team_member(p_team) END
$$;

REVOKE ALL ON FUNCTION private.sync_row_writable(uuid, text) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION private.sync_row_writable(uuid, text) TO authenticated, service_role;

-- Same names as in 0005, so a rerun of that file is undone here again.
DROP POLICY IF EXISTS "sync rows written as oneself" ON public.sync_metadata;
CREATE POLICY "sync rows written as oneself" ON public.sync_metadata
    FOR INSERT TO authenticated WITH CHECK (
        user_id = auth.uid() AND private.sync_row_writable(team_id, table_name));
DROP POLICY IF EXISTS "sync rows updated as oneself" ON public.sync_metadata;
CREATE POLICY "sync rows updated as oneself" ON public.sync_metadata
    FOR UPDATE TO authenticated
    USING ((team_id IS NULL AND user_id = auth.uid()) OR (team_id IS NOT NULL AND private.sync_row_writable(team_id, table_name)))
    WITH CHECK (user_id = auth.uid() AND private.sync_row_writable(team_id, table_name));

-- A member's money row without the right, and any change of a row's
-- identity, fail as an error of the row (P0001, a 400 for the REST layer)
-- before the policies run: a client sending a batch then goes on without
-- that row instead of failing the whole push. Outsiders still meet the
-- policies (42501). Requests without a user (the service role) pass.
CREATE OR REPLACE FUNCTION private.sync_metadata_guard()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
BEGIN
    IF TG_OP = 'UPDATE' AND (NEW.team_id IS DISTINCT FROM OLD.team_id
                             OR NEW.table_name IS DISTINCT FROM OLD.table_name
                             OR NEW.record_id IS DISTINCT FROM OLD.record_id) THEN
        RAISE EXCEPTION 'sync row identity is fixed' USING ERRCODE = 'P0001';
    END IF;
    IF auth.uid() IS NOT NULL AND NEW.team_id IS NOT NULL AND private.is_team_member(NEW.team_id)
       AND NOT private.sync_row_writable(NEW.team_id, NEW.table_name) THEN
        RAISE EXCEPTION 'finance right required' USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION private.sync_metadata_guard() FROM PUBLIC, anon, authenticated;

-- Named to run before sync_metadata_order (triggers fire in name order).
DROP TRIGGER IF EXISTS sync_metadata_guard ON public.sync_metadata;
CREATE TRIGGER sync_metadata_guard
    BEFORE INSERT OR UPDATE ON public.sync_metadata
    FOR EACH ROW EXECUTE FUNCTION private.sync_metadata_guard();

-- The order of 0010 with a bounded version: a new record keeps the version
-- sent up to 1000000; an update keeps the version sent when it is above the
-- stored one, else takes the stored one + 1, and never goes more than
-- 1000000 above the stored one. Every write is still applied. An upsert
-- passes the insert branch first (its EXCLUDED row is what that branch
-- leaves), so that branch bounds by the stored row too. Computed in
-- numeric, so a row stored at the top of bigint before this rule takes
-- writes again (its version stays there) instead of failing.
CREATE OR REPLACE FUNCTION private.sync_metadata_order()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
DECLARE
    _scope text := CASE WHEN NEW.team_id IS NULL THEN 'own_' || NEW.user_id::text ELSE 'team_' || NEW.team_id::text END;
    _step constant numeric := 1000000;
    _last timestamptz;
    _stored bigint;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtextextended('sync_metadata:' || _scope, 0));
    SELECT max(m.updated_at) INTO _last FROM public.sync_metadata m WHERE m.scope_id = _scope;
    NEW.updated_at := greatest(clock_timestamp(), coalesce(_last + interval '1 microsecond', '-infinity'::timestamptz));
    IF TG_OP = 'UPDATE' THEN
        NEW.version := least(greatest(NEW.version::numeric, OLD.version::numeric + 1),
                             OLD.version::numeric + _step, 9223372036854775807)::bigint;
    ELSE
        SELECT m.version INTO _stored FROM public.sync_metadata m
         WHERE m.scope_id = _scope AND m.table_name = NEW.table_name AND m.record_id = NEW.record_id;
        NEW.version := least(NEW.version::numeric, coalesce(_stored::numeric, 0) + _step, 9223372036854775807)::bigint;
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION private.sync_metadata_order() FROM PUBLIC, anon, authenticated;
