// The hosted platform's own JavaScript client against the backend stand-in.
// Any answer of the gateway that the client takes as an error, unless the step
// expects one, fails the run; so does any answer in a shape it cannot read.
import { createClient } from '@supabase/supabase-js';
import WebSocket from 'ws';
import assert from 'node:assert/strict';

const url = process.env.CLOUDGW_URL;
const anonKey = process.env.CLOUDGW_ANON_KEY;
assert.ok(url && anonKey, 'CLOUDGW_URL and CLOUDGW_ANON_KEY are required');

const unexpected = [];
let expecting = 0;
// Records every refused request; the path only, never a header or a token.
const watchedFetch = async (input, init = {}) => {
    const res = await fetch(input, init);
    if (res.status >= 400 && expecting === 0) {
        const target = new URL(typeof input === 'string' ? input : input.url);
        unexpected.push(`${init.method ?? 'GET'} ${target.pathname} -> ${res.status} ${await res.clone().text()}`);
    }
    return res;
};
const expectFailure = async (fn) => {
    expecting++;
    try { return await fn(); } finally { expecting--; }
};

const newClient = () => createClient(url, anonKey, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    global: { fetch: watchedFetch },
    realtime: { transport: WebSocket, timeout: 5000 },
});

let passed = 0;
const step = async (name, fn) => {
    await fn();
    passed++;
    console.log(`ok - ${name}`);
};
const waitFor = async (cond, ms, what) => {
    const until = Date.now() + ms;
    while (!cond()) {
        if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
        await new Promise((r) => setTimeout(r, 25));
    }
};

const a = newClient();
const b = newClient();
let uidA, uidB;

try {
    await step('anonymous sign-up', async () => {
        const { data, error } = await a.auth.signInAnonymously();
        assert.equal(error, null);
        assert.ok(data.session?.access_token && data.session.refresh_token);
        assert.equal(data.user.is_anonymous, true);
        uidA = data.user.id;
        const other = await b.auth.signInAnonymously();
        assert.equal(other.error, null);
        uidB = other.data.user.id;
        assert.notEqual(uidA, uidB);
    });

    await step('refresh keeps the user and rotates the refresh token', async () => {
        const before = (await a.auth.getSession()).data.session;
        const { data, error } = await a.auth.refreshSession();
        assert.equal(error, null);
        assert.equal(data.user.id, uidA);
        assert.notEqual(data.session.refresh_token, before.refresh_token);
        const { data: u, error: ue } = await a.auth.getUser();
        assert.equal(ue, null);
        assert.equal(u.user.id, uidA);
    });

    const row = (recordId, version, payload) => ({
        user_id: uidA, table_name: 'notes', record_id: recordId, version, device_id: 'dev-a', encrypted_payload: payload,
    });

    await step('insert with representation, one row and several', async () => {
        const one = await a.from('sync_metadata').insert(row(1, 1, 'p1')).select();
        assert.equal(one.error, null);
        assert.equal(one.status, 201);
        assert.equal(one.data.length, 1);
        assert.equal(one.data[0].record_id, 1);
        assert.equal(one.data[0].scope_id, `own_${uidA}`);
        const many = await a.from('sync_metadata').insert([row(2, 5, 'p2'), row(3, 7, 'p3')]).select('record_id, version');
        assert.equal(many.error, null);
        assert.deepEqual(many.data.map((r) => r.record_id).sort(), [2, 3]);
        const minimal = await a.from('sync_metadata').insert(row(4, 2, 'p4'));
        assert.equal(minimal.error, null);
        assert.equal(minimal.data, null);
    });

    await step('upsert with onConflict merges the existing row', async () => {
        const { data, error } = await a.from('sync_metadata')
            .upsert(row(1, 9, 'p1b'), { onConflict: 'scope_id,table_name,record_id' }).select();
        assert.equal(error, null);
        assert.equal(data[0].version, 9);
        const { data: all, error: e2 } = await a.from('sync_metadata').select('id').eq('record_id', 1);
        assert.equal(e2, null);
        assert.equal(all.length, 1);
    });

    await step('select with eq, gt, is null, order and limit', async () => {
        const { data, error } = await a.from('sync_metadata')
            .select('record_id,version,team_id')
            .eq('table_name', 'notes')
            .gt('version', 4)
            .is('team_id', null)
            .order('version', { ascending: false })
            .limit(2);
        assert.equal(error, null);
        assert.deepEqual(data, [
            { record_id: 1, version: 9, team_id: null },
            { record_id: 3, version: 7, team_id: null },
        ]);
        const single = await a.from('sync_metadata').select('record_id').eq('record_id', 3).single();
        assert.equal(single.error, null);
        assert.deepEqual(single.data, { record_id: 3 });
    });

    await step('another user sees none of these rows', async () => {
        const { data, error } = await b.from('sync_metadata').select('*');
        assert.equal(error, null);
        assert.deepEqual(data, []);
        const forged = await expectFailure(() => b.from('sync_metadata').insert({ ...row(50, 1, 'x') }));
        assert.equal(forged.error?.code, '42501');
    });

    await step('procedures', async () => {
        const bump = await a.rpc('bump_stat', { p_key: 'records_encrypted', p_delta: 2 });
        assert.equal(bump.error, null);
        const stats = await a.rpc('public_stats');
        assert.equal(stats.error, null);
        // The server counts the four records it stored above (the upsert
        // rewrote one of them, which is no new record); a bump adds nothing.
        assert.equal(stats.data.records_encrypted, 4);
        const bad = await expectFailure(() => a.rpc('bump_stat', { p_key: 'nope', p_delta: 1 }));
        assert.equal(bad.error?.code, '22023');
        assert.equal(bad.error?.message, 'unknown stat key');
    });

    await step('realtime delivers the insert it may see and not the one RLS hides', async () => {
        const got = [];
        let state = '';
        const channel = a.channel('sync-of-a')
            .on('postgres_changes', { event: 'INSERT', schema: 'public', table: 'sync_metadata' }, (p) => got.push(p))
            .subscribe((s) => { state = s; });
        await waitFor(() => state === 'SUBSCRIBED', 8000, 'the subscription');
        const hidden = await b.from('sync_metadata').insert({ ...row(100, 1, 'b'), user_id: uidB });
        assert.equal(hidden.error, null);
        const seen = await a.from('sync_metadata').insert(row(101, 1, 'a'));
        assert.equal(seen.error, null);
        await waitFor(() => got.length >= 1, 8000, 'the change of user A');
        await new Promise((r) => setTimeout(r, 700));
        assert.equal(got.length, 1, `events: ${JSON.stringify(got.map((g) => g.new?.record_id))}`);
        const change = got[0];
        assert.equal(change.eventType, 'INSERT');
        assert.equal(change.schema, 'public');
        assert.equal(change.table, 'sync_metadata');
        assert.equal(typeof change.commit_timestamp, 'string');
        assert.equal(change.new.record_id, 101);
        assert.equal(change.new.user_id, uidA);
        assert.equal(await channel.unsubscribe(), 'ok');
    });

    await step('storage upload and download under the own folder', async () => {
        const bucket = a.storage.from('support');
        const text = 'вложение к обращению';
        const up = await bucket.upload(`${uidA}/note.txt`, Buffer.from(text, 'utf8'), { contentType: 'text/plain' });
        assert.equal(up.error, null);
        assert.equal(up.data.path, `${uidA}/note.txt`);
        assert.equal(up.data.fullPath, `support/${uidA}/note.txt`);
        const down = await bucket.download(`${uidA}/note.txt`);
        assert.equal(down.error, null);
        assert.equal(await down.data.text(), text);
        const blob = await bucket.upload(`${uidA}/shot.bin`, new Blob([new Uint8Array([1, 2, 3, 250])]), { upsert: true });
        assert.equal(blob.error, null);
        const back = await bucket.download(`${uidA}/shot.bin`);
        assert.deepEqual([...new Uint8Array(await back.data.arrayBuffer())], [1, 2, 3, 250]);
        const foreign = await expectFailure(() => b.storage.from('support').upload(`${uidA}/evil.txt`, Buffer.from('x')));
        assert.ok(foreign.error, 'an upload into another user\'s folder must be refused');
        const peek = await expectFailure(() => b.storage.from('support').download(`${uidA}/note.txt`));
        assert.ok(peek.error, 'another user must not read the file');
    });

    assert.deepEqual(unexpected, [], 'requests the gateway refused');
    console.log(`${passed} passed, 0 failed`);
} catch (e) {
    console.error(`not ok - ${e.stack ?? e}`);
    if (unexpected.length) console.error(`refused requests:\n  ${unexpected.join('\n  ')}`);
    console.log(`${passed} passed, 1 failed`);
    process.exitCode = 1;
} finally {
    await a.removeAllChannels();
    await b.removeAllChannels();
    a.realtime.disconnect();
    b.realtime.disconnect();
    setTimeout(() => process.exit(process.exitCode ?? 0), 50);
}
