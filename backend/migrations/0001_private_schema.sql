-- A schema the REST layer does not expose: tables only the backend's own
-- functions touch (counters, feedback) and helpers that are no RPC.
CREATE SCHEMA IF NOT EXISTS private;
REVOKE ALL ON SCHEMA private FROM PUBLIC, anon, authenticated;
GRANT USAGE ON SCHEMA private TO service_role;
