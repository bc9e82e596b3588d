-- What the developer publishes to every installation: remote switches and
-- notices, releases, news. Read by anyone, written only by the developer
-- (service role or the dashboard): a writable release would push an
-- installer to everyone.

CREATE TABLE IF NOT EXISTS public.app_config (
    key text NOT NULL CHECK (char_length(key) BETWEEN 1 AND 200),
    value text NOT NULL DEFAULT '',
    -- '' for every platform, else one platform key ("linux", "windows" ...)
    platform text NOT NULL DEFAULT '',
    updated_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (key, platform)
);

CREATE TABLE IF NOT EXISTS public.app_releases (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    version text NOT NULL,
    build integer NOT NULL,
    platform text NOT NULL,
    url text NOT NULL,
    sha256 text CHECK (sha256 IS NULL OR sha256 = '' OR sha256 ~ '^[0-9a-fA-F]{64}$'),
    notes text NOT NULL DEFAULT '',
    mandatory boolean NOT NULL DEFAULT false,
    published_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (platform, build)
);
CREATE INDEX IF NOT EXISTS app_releases_platform_published ON public.app_releases (platform, published_at DESC);

CREATE TABLE IF NOT EXISTS public.app_news (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    title text NOT NULL DEFAULT '',
    body text NOT NULL DEFAULT '',
    link text,
    published_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS app_news_published ON public.app_news (published_at DESC);

ALTER TABLE public.app_config ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.app_releases ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.app_news ENABLE ROW LEVEL SECURITY;

REVOKE ALL ON public.app_config, public.app_releases, public.app_news FROM PUBLIC, anon, authenticated;
GRANT SELECT ON public.app_config, public.app_releases, public.app_news TO anon, authenticated;
GRANT ALL ON public.app_config, public.app_releases, public.app_news TO service_role;

DROP POLICY IF EXISTS "app_config readable by all" ON public.app_config;
CREATE POLICY "app_config readable by all" ON public.app_config
    FOR SELECT TO anon, authenticated USING (true);
DROP POLICY IF EXISTS "app_releases readable by all" ON public.app_releases;
CREATE POLICY "app_releases readable by all" ON public.app_releases
    FOR SELECT TO anon, authenticated USING (true);
DROP POLICY IF EXISTS "app_news readable by all" ON public.app_news;
CREATE POLICY "app_news readable by all" ON public.app_news
    FOR SELECT TO anon, authenticated USING (true);
