/* The amalgamation, with its chacha20 cipher's pages encrypted and
 * authenticated by OpenSSL's ChaCha20 and Poly1305 (vectorised for the CPU
 * at run time) and its key derived by OpenSSL's SHA-256, in place of its
 * portable C. The bytes on disk are the same: the same key, one-time keys,
 * nonces, counters and tags, so files move freely
 * between this build and the plain amalgamation. Where OpenSSL offers no
 * ChaCha20 or Poly1305 (a FIPS-only setup), the portable code runs. */
#include "sqlite3.c"

#include <openssl/evp.h>
#include <pthread.h>

static EVP_CIPHER *tvmcChaCha20;
static EVP_MAC *tvmcPoly1305;
static volatile int tvmcUseOpenssl;
static pthread_key_t tvmcThreadKey;

/* Contexts are made once per thread: making them per page costs more than
 * the page's cipher work. */
typedef struct
{
  EVP_CIPHER_CTX *cipher;
  EVP_MAC_CTX *mac;
} TvmcThreadCtx;

static void tvmcFreeThreadCtx(void *p)
{
  TvmcThreadCtx *t = (TvmcThreadCtx *) p;
  EVP_CIPHER_CTX_free(t->cipher);
  EVP_MAC_CTX_free(t->mac);
  free(t);
}

static TvmcThreadCtx *tvmcThreadCtx(void)
{
  TvmcThreadCtx *t = (TvmcThreadCtx *) pthread_getspecific(tvmcThreadKey);
  if (t)
    return t;
  t = (TvmcThreadCtx *) calloc(1, sizeof(TvmcThreadCtx));
  if (!t)
    return NULL;
  t->cipher = EVP_CIPHER_CTX_new();
  t->mac = EVP_MAC_CTX_new(tvmcPoly1305);
  if (!t->cipher || !t->mac
      || !EVP_EncryptInit_ex2(t->cipher, tvmcChaCha20, NULL, NULL, NULL)
      || pthread_setspecific(tvmcThreadKey, t) != 0)
  {
    tvmcFreeThreadCtx(t);
    return NULL;
  }
  return t;
}

static int tvmcXorRun(EVP_CIPHER_CTX *ctx, uint8_t *buf, size_t n, const uint8_t key[32],
                      const uint8_t nonce[12], uint32_t counter)
{
  uint8_t iv[16];
  int outl = 0;
  STORE32_LE(iv, counter);
  memcpy(iv + 4, nonce, 12);
  return EVP_EncryptInit_ex2(ctx, NULL, key, iv, NULL)
      && EVP_EncryptUpdate(ctx, buf, &outl, buf, (int) n) && (size_t) outl == n;
}

static void tvmc_chacha20_xor(void *buffer, size_t n, const uint8_t key[32],
                              const uint8_t nonce[12], uint32_t counter)
{
  TvmcThreadCtx *t = tvmcUseOpenssl ? tvmcThreadCtx() : NULL;
  if (t && n <= 0x7fffffff)
  {
    /* The portable code wraps its 32-bit block counter within the nonce;
     * OpenSSL carries it into the nonce's first word. A page whose run
     * wraps (about one in 2^26) keeps to the portable code. */
    uint64_t beforeWrap = ((uint64_t) 1 << 32) - counter;
    /* A failed init leaves the buffer as it was. */
    if ((uint64_t) n <= beforeWrap * 64 && tvmcXorRun(t->cipher, (uint8_t *) buffer, n, key, nonce, counter))
      return;
  }
  chacha20_xor(buffer, n, key, nonce, counter);
}

static void tvmc_poly1305(const uint8_t *msg, size_t n, const uint8_t key[32], uint8_t tag[16])
{
  TvmcThreadCtx *t = tvmcUseOpenssl ? tvmcThreadCtx() : NULL;
  size_t outl = 0;
  if (t && EVP_MAC_init(t->mac, key, 32, NULL) && EVP_MAC_update(t->mac, msg, n)
      && EVP_MAC_final(t->mac, tag, &outl, 16) && outl == 16)
    return;
  poly1305(msg, n, key, tag);
}

/* Where page 1's encrypted part starts: after a plaintext header kept in
 * the clear, or after the salt. */
static int tvmcPage1Offset(const ChaCha20Cipher *chacha20Cipher, int *usePlaintextHeader)
{
  int plaintextHeaderSize = chacha20Cipher->m_plaintextHeaderSize;
  if (plaintextHeaderSize > 0)
  {
    *usePlaintextHeader = 1;
    return (chacha20Cipher->m_legacy != 0) ? plaintextHeaderSize :
           (plaintextHeaderSize > CIPHER_PAGE1_OFFSET) ? plaintextHeaderSize : CIPHER_PAGE1_OFFSET;
  }
  return (chacha20Cipher->m_legacy != 0) ? 0 : CIPHER_PAGE1_OFFSET;
}

/* A page with no room for a nonce: its nonce comes from the page number, and
 * the same stream encrypts and decrypts it. */
static void tvmcXorWithoutNonce(const ChaCha20Cipher *chacha20Cipher, int page, unsigned char *data, int n,
                                uint8_t otk[OTK_LEN_CHACHA20])
{
  uint8_t nonce[PAGE_NONCE_LEN_CHACHA20];
  uint32_t counter;
  memset(otk, 0, OTK_LEN_CHACHA20);
  sqlite3mcGenerateInitialVector(page, nonce);
  counter = LOAD32_LE(&nonce[PAGE_NONCE_LEN_CHACHA20 - 4]) ^ page;
  tvmc_chacha20_xor(otk, OTK_LEN_CHACHA20, chacha20Cipher->m_key, nonce, counter);
  tvmc_chacha20_xor(data, (size_t) n, otk + 32, nonce, counter + 1);
}

/* EncryptPageChaCha20Cipher and DecryptPageChaCha20Cipher above, calling the
 * primitives here. */
static int
tvmcEncryptPageChaCha20(void *cipher, int page, unsigned char *data, int len, int reserved)
{
  ChaCha20Cipher *chacha20Cipher = (ChaCha20Cipher *) cipher;
  int legacy = chacha20Cipher->m_legacy;
  int nReserved = (reserved == 0 && legacy == 0) ? 0 : GetReservedChaCha20Cipher(cipher);
  int n = len - nReserved;
  int usePlaintextHeader = 0;
  uint8_t otk[OTK_LEN_CHACHA20];
  uint32_t counter;
  int offset = 0;

  if (page == 1)
    offset = tvmcPage1Offset(chacha20Cipher, &usePlaintextHeader);

  if ((legacy == 0 && nReserved > reserved) || ((legacy != 0 && nReserved != reserved)))
  {
    return SQLITE_CORRUPT;
  }

  if (nReserved > 0)
  {
    memset(otk, 0, OTK_LEN_CHACHA20);
    chacha20_rng(data + n, PAGE_NONCE_LEN_CHACHA20);
    counter = LOAD32_LE(data + n + PAGE_NONCE_LEN_CHACHA20 - 4) ^ page;
    tvmc_chacha20_xor(otk, OTK_LEN_CHACHA20, chacha20Cipher->m_key, data + n, counter);

    tvmc_chacha20_xor(data + offset, n - offset, otk + 32, data + n, counter + 1);
    if (page == 1 && usePlaintextHeader == 0)
    {
      memcpy(data, chacha20Cipher->m_salt, SALTLENGTH_CHACHA20);
    }
    tvmc_poly1305(data, n + PAGE_NONCE_LEN_CHACHA20, otk, data + n + PAGE_NONCE_LEN_CHACHA20);
  }
  else
  {
    tvmcXorWithoutNonce(chacha20Cipher, page, data + offset, n - offset, otk);
    if (page == 1 && usePlaintextHeader == 0)
    {
      memcpy(data, chacha20Cipher->m_salt, SALTLENGTH_CHACHA20);
    }
  }

  sqlite3mcSecureZeroMemory(otk, OTK_LEN_CHACHA20);
  return SQLITE_OK;
}

static int
tvmcDecryptPageChaCha20(void *cipher, int page, unsigned char *data, int len, int reserved, int hmacCheck)
{
  ChaCha20Cipher *chacha20Cipher = (ChaCha20Cipher *) cipher;
  int rc = SQLITE_OK;
  int legacy = chacha20Cipher->m_legacy;
  int nReserved = (reserved == 0 && legacy == 0) ? 0 : GetReservedChaCha20Cipher(cipher);
  int n = len - nReserved;
  int usePlaintextHeader = 0;
  uint8_t otk[OTK_LEN_CHACHA20];
  uint32_t counter;
  uint8_t tag[16];
  int offset = 0;

  if (page == 1)
    offset = tvmcPage1Offset(chacha20Cipher, &usePlaintextHeader);

  if ((legacy == 0 && nReserved > reserved) || ((legacy != 0 && nReserved != reserved)))
  {
    return (page == 1) ? SQLITE_NOTADB : SQLITE_CORRUPT;
  }

  if (nReserved > 0)
  {
    memset(otk, 0, OTK_LEN_CHACHA20);
    counter = LOAD32_LE(data + n + PAGE_NONCE_LEN_CHACHA20 - 4) ^ page;
    tvmc_chacha20_xor(otk, OTK_LEN_CHACHA20, chacha20Cipher->m_key, data + n, counter);

    tvmc_poly1305(data, n + PAGE_NONCE_LEN_CHACHA20, otk, tag);
    tvmc_chacha20_xor(data + offset, n - offset, otk + 32, data + n, counter + 1);

    if (hmacCheck != 0 && poly1305_tagcmp(data + n + PAGE_NONCE_LEN_CHACHA20, tag))
    {
      rc = (page == 1) ? SQLITE_NOTADB : SQLITE_CORRUPT;
    }
    if (page == 1 && usePlaintextHeader == 0 && rc == SQLITE_OK)
    {
      memcpy(data, SQLITE_FILE_HEADER, 16);
    }
  }
  else
  {
    tvmcXorWithoutNonce(chacha20Cipher, page, data + offset, n - offset, otk);
    if (page == 1 && usePlaintextHeader == 0)
    {
      memcpy(data, SQLITE_FILE_HEADER, 16);
    }
  }

  sqlite3mcSecureZeroMemory(otk, OTK_LEN_CHACHA20);
  return rc;
}

/* GenerateKeyChaCha20Cipher above, its PBKDF2-HMAC-SHA256 (tens of
 * thousands of rounds at every open) done by OpenSSL's SHA-256. */
static void
tvmcGenerateKeyChaCha20(void *cipher, char *userPassword, int passwordLength, int rekey, unsigned char *cipherSalt)
{
  ChaCha20Cipher *chacha20Cipher = (ChaCha20Cipher *) cipher;
  int keyOnly = 1;
  int bypass;
  if (rekey || cipherSalt == NULL)
  {
    chacha20_rng(chacha20Cipher->m_salt, SALTLENGTH_CHACHA20);
    keyOnly = 0;
  }
  else
  {
    memcpy(chacha20Cipher->m_salt, cipherSalt, SALTLENGTH_CHACHA20);
    if (chacha20Cipher->m_plaintextHeaderSize > 0)
      keyOnly = 0;
  }

  bypass = sqlite3mcExtractRawKey(userPassword, passwordLength,
                                  keyOnly, KEYLENGTH_CHACHA20, SALTLENGTH_CHACHA20,
                                  chacha20Cipher->m_key, chacha20Cipher->m_salt);
  if (!bypass
      && !(tvmcUseOpenssl
           && PKCS5_PBKDF2_HMAC(userPassword, passwordLength, chacha20Cipher->m_salt, SALTLENGTH_CHACHA20,
                                chacha20Cipher->m_kdfIter, EVP_sha256(), KEYLENGTH_CHACHA20, chacha20Cipher->m_key)))
  {
    fastpbkdf2_hmac_sha256((unsigned char *) userPassword, passwordLength,
                           chacha20Cipher->m_salt, SALTLENGTH_CHACHA20,
                           chacha20Cipher->m_kdfIter,
                           chacha20Cipher->m_key, KEYLENGTH_CHACHA20);
  }
}

/* Run by sqlite3_initialize() under its mutex, right after the ciphers are
 * registered. */
int tvmc_initialize(const char *arg)
{
  int i;
  (void) arg;
  for (i = 0; i < CODEC_COUNT_MAX; ++i)
  {
    CipherDescriptor *d = &globalCodecDescriptorTable[i];
    if (d->m_name && sqlite3_stricmp(d->m_name, CIPHER_NAME_CHACHA20) == 0)
    {
      if (!tvmcChaCha20)
      {
        tvmcChaCha20 = EVP_CIPHER_fetch(NULL, "ChaCha20", NULL);
        tvmcPoly1305 = EVP_MAC_fetch(NULL, "POLY1305", NULL);
        tvmcUseOpenssl = tvmcChaCha20 && tvmcPoly1305 && pthread_key_create(&tvmcThreadKey, tvmcFreeThreadCtx) == 0;
      }
      d->m_generateKey = tvmcGenerateKeyChaCha20;
      d->m_encryptPage = tvmcEncryptPageChaCha20;
      d->m_decryptPage = tvmcDecryptPageChaCha20;
      return SQLITE_OK;
    }
  }
  return SQLITE_ERROR;
}

/* For tests: turns OpenSSL's primitives off (0) or back on (1) and returns
 * whether they were on; they stay off where OpenSSL lacks them. */
int sqlite3mc_tv_chacha20_openssl(int enable)
{
  int was = tvmcUseOpenssl;
  sqlite3_initialize();
  tvmcUseOpenssl = enable && tvmcChaCha20 && tvmcPoly1305;
  return was;
}

/* For tests: whether OpenSSL's ChaCha20 over n bytes from a counter equals
 * the portable code's, the wrap of the counter included. */
int sqlite3mc_tv_chacha20_matches(const unsigned char key[32], const unsigned char nonce[12],
                                  unsigned int counter, int n)
{
  uint8_t *a = (uint8_t *) calloc(2, (size_t) n + 1);
  int same;
  if (!a)
    return 0;
  for (int i = 0; i < n; ++i)
    a[i] = a[n + 1 + i] = (uint8_t) (i * 131 + 7);
  tvmc_chacha20_xor(a, (size_t) n, key, nonce, counter);
  chacha20_xor(a + n + 1, (size_t) n, key, nonce, counter);
  same = memcmp(a, a + n + 1, (size_t) n) == 0;
  free(a);
  return same;
}
