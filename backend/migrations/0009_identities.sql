-- Sign-ins linked to a user by an outside provider. Written only by the
-- backend's sign-in function (service role); a user reads their own links.

CREATE TABLE IF NOT EXISTS public.external_identities (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    user_id uuid NOT NULL REFERENCES auth.users (id) ON DELETE CASCADE,
    provider text NOT NULL CHECK (char_length(provider) BETWEEN 1 AND 32),
    external_id text NOT NULL CHECK (char_length(external_id) BETWEEN 1 AND 256),
    created_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (provider, external_id),
    UNIQUE (user_id, provider)
);

CREATE TABLE IF NOT EXISTS public.vk_identities (
    user_id uuid PRIMARY KEY REFERENCES auth.users (id) ON DELETE CASCADE,
    vk_user_id text NOT NULL UNIQUE CHECK (char_length(vk_user_id) BETWEEN 1 AND 64),
    created_at timestamptz NOT NULL DEFAULT now()
);

ALTER TABLE public.external_identities ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.vk_identities ENABLE ROW LEVEL SECURITY;
REVOKE ALL ON public.external_identities, public.vk_identities FROM PUBLIC, anon, authenticated;
GRANT SELECT ON public.external_identities, public.vk_identities TO authenticated;
GRANT ALL ON public.external_identities, public.vk_identities TO service_role;

DROP POLICY IF EXISTS "own external identities" ON public.external_identities;
CREATE POLICY "own external identities" ON public.external_identities
    FOR SELECT TO authenticated USING (user_id = auth.uid());
DROP POLICY IF EXISTS "own vk identity" ON public.vk_identities;
CREATE POLICY "own vk identity" ON public.vk_identities
    FOR SELECT TO authenticated USING (user_id = auth.uid());
