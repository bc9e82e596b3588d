-- The support chat: one thread per user. The user writes "in" rows as
-- themselves and may only stamp developer replies as read; replies ("out")
-- and the developer's read stamps come from the developer's side (service
-- role), so a user cannot forge a reply.

CREATE TABLE IF NOT EXISTS public.support_messages (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    direction text NOT NULL CHECK (direction IN ('in', 'out')),
    author_uid uuid,
    body text NOT NULL DEFAULT '',
    attachments jsonb NOT NULL DEFAULT '[]'::jsonb CHECK (jsonb_typeof(attachments) = 'array'),
    meta jsonb CHECK (meta IS NULL OR jsonb_typeof(meta) = 'object'),
    created_at timestamptz NOT NULL DEFAULT now(),
    read_by_user_at timestamptz,
    read_by_dev_at timestamptz
);
CREATE INDEX IF NOT EXISTS support_messages_thread ON public.support_messages (user_id, created_at);

ALTER TABLE public.support_messages ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON public.support_messages FROM PUBLIC, anon, authenticated;
GRANT SELECT ON public.support_messages TO authenticated;
GRANT INSERT (user_id, direction, author_uid, body, attachments, meta, read_by_user_at, read_by_dev_at)
    ON public.support_messages TO authenticated;
GRANT UPDATE (read_by_user_at) ON public.support_messages TO authenticated;
GRANT ALL ON public.support_messages TO service_role;

DROP POLICY IF EXISTS "support thread of its user" ON public.support_messages;
CREATE POLICY "support thread of its user" ON public.support_messages
    FOR SELECT TO authenticated USING (user_id = auth.uid());
DROP POLICY IF EXISTS "support messages from the user" ON public.support_messages;
CREATE POLICY "support messages from the user" ON public.support_messages
    FOR INSERT TO authenticated WITH CHECK (
        direction = 'in'
        AND user_id = auth.uid()
        AND author_uid = auth.uid()
        AND read_by_user_at IS NULL
        AND read_by_dev_at IS NULL);
DROP POLICY IF EXISTS "replies marked read by the user" ON public.support_messages;
CREATE POLICY "replies marked read by the user" ON public.support_messages
    FOR UPDATE TO authenticated
    USING (user_id = auth.uid() AND direction = 'out')
    WITH CHECK (user_id = auth.uid() AND direction = 'out');

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_publication_tables
                    WHERE pubname = 'supabase_realtime' AND schemaname = 'public' AND tablename = 'support_messages') THEN
        ALTER PUBLICATION supabase_realtime ADD TABLE public.support_messages;
    END IF;
END
$$;

-- Attachments: a private bucket; each user reads and writes only under the
-- folder named by their own id ("<user id>/<name>").
INSERT INTO storage.buckets (id, name, public)
VALUES ('support', 'support', false)
ON CONFLICT (id) DO NOTHING;

DROP POLICY IF EXISTS "support files read from own folder" ON storage.objects;
CREATE POLICY "support files read from own folder" ON storage.objects
    FOR SELECT TO authenticated
    USING (bucket_id = 'support' AND (storage.foldername(name))[1] = auth.uid()::text);
DROP POLICY IF EXISTS "support files written to own folder" ON storage.objects;
CREATE POLICY "support files written to own folder" ON storage.objects
    FOR INSERT TO authenticated
    WITH CHECK (bucket_id = 'support' AND (storage.foldername(name))[1] = auth.uid()::text);
DROP POLICY IF EXISTS "support files replaced in own folder" ON storage.objects;
CREATE POLICY "support files replaced in own folder" ON storage.objects
    FOR UPDATE TO authenticated
    USING (bucket_id = 'support' AND (storage.foldername(name))[1] = auth.uid()::text)
    WITH CHECK (bucket_id = 'support' AND (storage.foldername(name))[1] = auth.uid()::text);
