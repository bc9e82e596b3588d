// vkid/exchange: trades a VK ID authorisation code (PKCE) for the VK user,
// then links that identity to the calling backend user, or hands back a
// one-time magic-link token hash for the user who already owns it.
//
// Deployed as the function "vkid" with JWT verification off (a fresh device
// may call with the anon key alone); a bearer token it is given is verified
// here. Secrets (Project Settings -> Edge Functions -> Secrets):
//   VK_CLIENT_ID, VK_CLIENT_SECRET      the VK ID application
//   VK_REDIRECT_ALLOW                   comma-separated redirect_uri values
//   DEVICE_LOGIN_DOMAIN                 domain of generated device logins
// SUPABASE_URL and SUPABASE_SERVICE_ROLE_KEY are provided by the platform.
import { createClient } from "npm:@supabase/supabase-js@2";

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });
const fail = (status: number, error: string) => json(status, { error });

const MAX_BODY = 16 * 1024;

async function challengeOf(verifier: string): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", new TextEncoder().encode(verifier)));
  let bin = "";
  for (const b of digest) bin += String.fromCharCode(b);
  return btoa(bin).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function randomToken(n: number): string {
  const bytes = crypto.getRandomValues(new Uint8Array(n));
  return Array.from(bytes, (b) => "abcdefghijklmnopqrstuvwxyz0123456789"[b % 36]).join("");
}

Deno.serve(async (req) => {
  const url = new URL(req.url);
  if (req.method !== "POST" || !url.pathname.endsWith("/exchange")) return fail(404, "not_found");
  const raw = await req.text();
  if (raw.length > MAX_BODY) return fail(413, "too_large");
  let body: Record<string, unknown>;
  try {
    body = JSON.parse(raw);
  } catch {
    return fail(400, "bad_request");
  }
  if (typeof body !== "object" || body === null || Array.isArray(body)) return fail(400, "bad_request");
  const text = (k: string) => (typeof body[k] === "string" ? (body[k] as string) : "");

  if (text("provider") !== "vk") return fail(400, "unknown_provider");
  const clientId = Deno.env.get("VK_CLIENT_ID") ?? "";
  const clientSecret = Deno.env.get("VK_CLIENT_SECRET") ?? "";
  if (!clientId || !clientSecret) return fail(500, "vkid_not_configured");
  const allowed = (Deno.env.get("VK_REDIRECT_ALLOW") ?? "").split(",").map((s) => s.trim()).filter(Boolean);
  if (!allowed.includes(text("redirect_uri"))) return fail(400, "redirect_not_allowed");
  if (text("client_id") !== clientId || !text("code") || !text("device_id") || !text("code_verifier"))
    return fail(400, "vk_exchange_failed");

  const admin = createClient(Deno.env.get("SUPABASE_URL")!, Deno.env.get("SUPABASE_SERVICE_ROLE_KEY")!, {
    auth: { persistSession: false },
  });

  // The caller, when it sent a session token.
  let callerId = "";
  const authz = req.headers.get("Authorization") ?? "";
  if (authz.startsWith("Bearer ")) {
    const { data, error } = await admin.auth.getUser(authz.slice(7));
    if (!error && data.user) callerId = data.user.id;
  }

  // VK ID checks the verifier against the challenge it was given.
  const form = new URLSearchParams({
    grant_type: "authorization_code",
    code: text("code"),
    code_verifier: text("code_verifier"),
    device_id: text("device_id"),
    redirect_uri: text("redirect_uri"),
    client_id: clientId,
    client_secret: clientSecret,
  });
  const tokenReply = await fetch("https://id.vk.com/oauth2/auth", { method: "POST", body: form });
  const token = await tokenReply.json().catch(() => ({}));
  if (!tokenReply.ok || !token.access_token || !token.user_id) return fail(400, "vk_exchange_failed");
  const infoReply = await fetch("https://id.vk.com/oauth2/user_info", {
    method: "POST",
    body: new URLSearchParams({ access_token: token.access_token, client_id: clientId }),
  });
  const info = (await infoReply.json().catch(() => ({}))).user ?? {};
  const externalId = String(token.user_id);
  const profile = {
    email: String(info.email ?? ""),
    first_name: String(info.first_name ?? ""),
    last_name: String(info.last_name ?? ""),
    phone: String(info.phone ?? ""),
    avatar: String(info.avatar ?? ""),
  };

  const { data: owned } = await admin
    .from("external_identities").select("user_id").eq("provider", "vk").eq("external_id", externalId).maybeSingle();
  let ownerId: string = owned?.user_id ?? "";
  if (!ownerId && callerId) {
    const { error } = await admin.from("external_identities").insert({ user_id: callerId, provider: "vk", external_id: externalId });
    if (error) return fail(409, "identity_conflict");
    await admin.from("vk_identities").upsert({ user_id: callerId, vk_user_id: externalId }, { onConflict: "user_id" });
    return json(200, { linked: true, ...profile });
  }
  if (ownerId && ownerId === callerId) return json(200, { linked: true, ...profile });

  // Never move an owned identity: sign the caller in as its owner instead.
  const domain = Deno.env.get("DEVICE_LOGIN_DOMAIN") ?? "";
  let email = "";
  if (ownerId) {
    const { data } = await admin.auth.admin.getUserById(ownerId);
    email = data.user?.email ?? "";
    if (!email) {
      email = `trv-${randomToken(12)}@${domain}`;
      await admin.auth.admin.updateUserById(ownerId, { email, email_confirm: true });
    }
  } else {
    email = `trv-${randomToken(12)}@${domain}`;
    const { data, error } = await admin.auth.admin.createUser({ email, email_confirm: true });
    if (error || !data.user) return fail(500, "internal");
    ownerId = data.user.id;
    await admin.from("external_identities").insert({ user_id: ownerId, provider: "vk", external_id: externalId });
  }
  const { data: link, error } = await admin.auth.admin.generateLink({ type: "magiclink", email });
  if (error || !link.properties?.hashed_token) return fail(500, "internal");
  return json(200, { linked: false, token_hash: link.properties.hashed_token, ...profile });
});
