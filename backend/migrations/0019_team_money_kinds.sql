-- The money inside mixed records travels as records of its own kind, so the
-- relay can gate it by the table name it reads: an order's amount, fee and
-- tax ('order_money'), a person's rates ('member_rates') and a person's pay
-- on an order ('assignee_pay'), each under the id of the record it belongs
-- to. In a team they are written, like payments and expenses, only by the
-- owner and admins. The order, person and assignment rows themselves stay
-- writable by every member; devices take the money from the money kinds.

ALTER TABLE public.sync_metadata DROP CONSTRAINT IF EXISTS sync_metadata_table_name_check;
ALTER TABLE public.sync_metadata DROP CONSTRAINT IF EXISTS sync_metadata_table_name_known;
ALTER TABLE public.sync_metadata ADD CONSTRAINT sync_metadata_table_name_known CHECK (
    table_name IN ('notes', 'clients', 'expenses', 'team_members', 'task_assignees', 'chats', 'chat_participants',
                   'messages', 'work_sessions', 'payments', 'order_money', 'member_rates', 'assignee_pay'));

-- Whether a table of a team is money: one list, read by the write rule.
CREATE OR REPLACE FUNCTION private.sync_table_is_money(p_table text)
RETURNS boolean
LANGUAGE sql
IMMUTABLE
SET search_path = ''
AS $$
    SELECT p_table IN ('payments', 'expenses', 'order_money', 'member_rates', 'assignee_pay')
$$;
REVOKE ALL ON FUNCTION private.sync_table_is_money(text) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION private.sync_table_is_money(text) TO service_role;

-- The rule of 0013 over the longer list; the policies and the guard call it.
CREATE OR REPLACE FUNCTION private.sync_row_writable(p_team uuid, p_table text)
RETURNS boolean
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = ''
AS $$
    SELECT p_team IS NULL
        OR CASE WHEN private.sync_table_is_money(p_table)
                THEN coalesce(private.team_role(p_team) IN ('owner', 'admin'), false)
                ELSE private.is_team_member(p_team) END
$$;
REVOKE ALL ON FUNCTION private.sync_row_writable(uuid, text) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION private.sync_row_writable(uuid, text) TO authenticated, service_role;

-- The author's role in the team at the time of the write, stamped by the
-- server (clients hold no grant on the column), so every device judges a
-- team's row by the same fact whether it followed along or pulls afresh.
-- Rows stored before this step keep none: they passed the rule of 0013.
ALTER TABLE public.sync_metadata ADD COLUMN IF NOT EXISTS author_role text;

CREATE OR REPLACE FUNCTION private.sync_metadata_author()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
BEGIN
    NEW.author_role := CASE WHEN NEW.team_id IS NULL OR auth.uid() IS NULL THEN NULL
                            ELSE private.team_role(NEW.team_id) END;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION private.sync_metadata_author() FROM PUBLIC, anon, authenticated;

-- Named to run before the guard and the order (triggers fire in name order).
DROP TRIGGER IF EXISTS sync_metadata_author ON public.sync_metadata;
CREATE TRIGGER sync_metadata_author
    BEFORE INSERT OR UPDATE ON public.sync_metadata
    FOR EACH ROW EXECUTE FUNCTION private.sync_metadata_author();

-- An order, person or assignment whose money record is live is erased only
-- by those with the right: the tombstone would take the money with it.
CREATE OR REPLACE FUNCTION private.sync_metadata_money_erase()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = ''
AS $$
DECLARE
    _kind text := CASE NEW.table_name WHEN 'notes' THEN 'order_money' WHEN 'team_members' THEN 'member_rates'
                                      WHEN 'task_assignees' THEN 'assignee_pay' END;
BEGIN
    IF NEW.deleted AND _kind IS NOT NULL AND NEW.team_id IS NOT NULL AND auth.uid() IS NOT NULL
       AND private.is_team_member(NEW.team_id) AND NOT private.sync_row_writable(NEW.team_id, _kind)
       AND EXISTS (SELECT 1 FROM public.sync_metadata m
                    WHERE m.scope_id = 'team_' || NEW.team_id::text AND m.table_name = _kind
                      AND m.record_id = NEW.record_id AND NOT m.deleted) THEN
        RAISE EXCEPTION 'finance right required' USING ERRCODE = 'P0001';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION private.sync_metadata_money_erase() FROM PUBLIC, anon, authenticated;

DROP TRIGGER IF EXISTS sync_metadata_money_erase ON public.sync_metadata;
CREATE TRIGGER sync_metadata_money_erase
    BEFORE INSERT OR UPDATE ON public.sync_metadata
    FOR EACH ROW EXECUTE FUNCTION private.sync_metadata_money_erase();
