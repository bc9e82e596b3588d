-- The publisher's signature of each release package: the app and its
-- privileged installer accept only a package the publisher's key signed, so
-- whoever can write this table cannot ship code by it alone.
ALTER TABLE public.app_releases ADD COLUMN IF NOT EXISTS signature text NOT NULL DEFAULT ''
    CHECK (length(signature) <= 4096);
