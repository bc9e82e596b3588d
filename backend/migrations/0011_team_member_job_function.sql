-- A member's job function, shown to the team beside the name. Its own
-- migration: a project migrated before it answers 42703 for the column, and
-- the app then reads the members without it.

ALTER TABLE public.team_members
    ADD COLUMN IF NOT EXISTS job_function text NOT NULL DEFAULT '' CHECK (char_length(job_function) <= 40);

-- Rerunning 0004 revokes the table's column grants; these give them back.
GRANT INSERT (team_id, user_id, role, display_name, job_function) ON public.team_members TO authenticated;
-- Each member changes only these two columns of their own row (the policy of
-- 0004 picks the row); the role is never among them.
GRANT UPDATE (display_name, job_function) ON public.team_members TO authenticated;
