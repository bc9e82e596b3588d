-- The relay of encrypted records between a user's devices (own scope) and
-- among a team's members (team scope). The server never reads a payload.

CREATE TABLE IF NOT EXISTS public.sync_metadata (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    team_id uuid REFERENCES public.teams (id) ON DELETE CASCADE,
    table_name text NOT NULL CHECK (table_name IN ('notes', 'clients', 'expenses', 'team_members', 'task_assignees',
                                                   'chats', 'chat_participants', 'messages', 'work_sessions', 'payments')),
    record_id bigint NOT NULL,
    version bigint NOT NULL DEFAULT 0 CHECK (version >= 0),
    device_id text NOT NULL DEFAULT '' CHECK (char_length(device_id) <= 64),
    deleted boolean NOT NULL DEFAULT false,
    encrypted_payload text CHECK (octet_length(encrypted_payload) <= 262144),
    updated_at timestamptz NOT NULL DEFAULT now(),
    -- One row per record and workspace: a second push of a record updates it.
    scope_id text GENERATED ALWAYS AS (
        CASE WHEN team_id IS NULL THEN 'own_' || user_id::text ELSE 'team_' || team_id::text END) STORED,
    CONSTRAINT sync_metadata_scope_record UNIQUE (scope_id, table_name, record_id)
);
CREATE INDEX IF NOT EXISTS sync_metadata_own_pull ON public.sync_metadata (user_id, updated_at) WHERE team_id IS NULL;
CREATE INDEX IF NOT EXISTS sync_metadata_team_pull ON public.sync_metadata (team_id, updated_at) WHERE team_id IS NOT NULL;

ALTER TABLE public.sync_metadata ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON public.sync_metadata FROM PUBLIC, anon, authenticated;
GRANT SELECT, DELETE ON public.sync_metadata TO authenticated;
GRANT INSERT (user_id, team_id, table_name, record_id, version, device_id, deleted, encrypted_payload, updated_at),
      UPDATE (user_id, team_id, table_name, record_id, version, device_id, deleted, encrypted_payload, updated_at)
    ON public.sync_metadata TO authenticated;
GRANT ALL ON public.sync_metadata TO service_role;

DROP POLICY IF EXISTS "sync rows of own scope or team" ON public.sync_metadata;
CREATE POLICY "sync rows of own scope or team" ON public.sync_metadata
    FOR SELECT TO authenticated USING (
        (team_id IS NULL AND user_id = auth.uid())
        OR (team_id IS NOT NULL AND private.is_team_member(team_id)));
DROP POLICY IF EXISTS "sync rows written as oneself" ON public.sync_metadata;
CREATE POLICY "sync rows written as oneself" ON public.sync_metadata
    FOR INSERT TO authenticated WITH CHECK (
        user_id = auth.uid() AND (team_id IS NULL OR private.is_team_member(team_id)));
DROP POLICY IF EXISTS "sync rows updated as oneself" ON public.sync_metadata;
CREATE POLICY "sync rows updated as oneself" ON public.sync_metadata
    FOR UPDATE TO authenticated
    USING ((team_id IS NULL AND user_id = auth.uid()) OR (team_id IS NOT NULL AND private.is_team_member(team_id)))
    WITH CHECK (user_id = auth.uid() AND (team_id IS NULL OR private.is_team_member(team_id)));
DROP POLICY IF EXISTS "sync rows purged from own scope" ON public.sync_metadata;
CREATE POLICY "sync rows purged from own scope" ON public.sync_metadata
    FOR DELETE TO authenticated USING (team_id IS NULL AND user_id = auth.uid());

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_publication_tables
                    WHERE pubname = 'supabase_realtime' AND schemaname = 'public' AND tablename = 'sync_metadata') THEN
        ALTER PUBLICATION supabase_realtime ADD TABLE public.sync_metadata;
    END IF;
END
$$;
