// The encrypted file's bytes do not depend on which ChaCha20 and Poly1305
// the cipher runs: a file from the amalgamation's own code (the fixture, and
// that code switched back on here) reads and takes writes under OpenSSL's,
// and the other way round.
#include "../common/testmain.h"
#include "../common/testpaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

extern "C" int sqlite3mc_tv_chacha20_openssl(int enable);
extern "C" int sqlite3mc_tv_chacha20_matches(const unsigned char key[32], const unsigned char nonce[12], unsigned int counter,
                                             int n);

namespace {

// Made by the build before OpenSSL's primitives: 61 notes, one spilling over
// three overflow pages, under this passphrase.
constexpr const char *kFixtureKey = "fixture-key-made-by-the-unchanged-build";
constexpr int kFixtureRows = 61;
constexpr qint64 kFixtureBodyBytes = 39810;

struct Db
{
    explicit Db(const QString &path, const char *key = kFixtureKey)
    {
        rc = sqlite3_open(QFile::encodeName(path).constData(), &h);
        if (rc == SQLITE_OK)
            rc = exec(QByteArray("PRAGMA cipher = 'chacha20'; PRAGMA key = '") + key + "';");
    }
    ~Db() { sqlite3_close(h); }
    int exec(const QByteArray &sql) { return sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr); }
    // The first column of the first row, or the error code as text.
    QString value(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        int r = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        QString out;
        if (r == SQLITE_OK && (r = sqlite3_step(st)) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        else
            out = QStringLiteral("error %1").arg(sqlite3_extended_errcode(h) & 0xff);
        sqlite3_finalize(st);
        return out;
    }
    sqlite3 *h = nullptr;
    int rc = SQLITE_ERROR;
};

QString fixtureCopy(QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("copy.db"));
    QFile::remove(path);
    if (!QFile::copy(tarvolen::test::besideExecutable(CIPHER_FIXTURE_PATH), path))
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void readsAll(const QString &path, int rows, qint64 bodyBytes)
{
    Db db(path);
    QCOMPARE(db.rc, SQLITE_OK);
    QCOMPARE(db.value("SELECT count(*) FROM notes"), QString::number(rows));
    QCOMPARE(db.value("SELECT sum(length(body)) FROM notes"), QString::number(bodyBytes));
    QCOMPARE(db.value("PRAGMA integrity_check"), QStringLiteral("ok"));
}

// Adds 20 copies of existing notes, long one included, in fresh pages.
void writeSome(const QString &path)
{
    Db db(path);
    QCOMPARE(db.exec("INSERT INTO notes(title, body) SELECT 'w' || id, body FROM notes WHERE id <= 19 OR title = 'long'"), SQLITE_OK);
    QCOMPARE(db.exec("UPDATE notes SET title = title || '!' WHERE id % 3 = 0"), SQLITE_OK);
}

struct OpensslOn
{
    explicit OpensslOn(bool on) { sqlite3mc_tv_chacha20_openssl(on ? 1 : 0); }
    ~OpensslOn() { sqlite3mc_tv_chacha20_openssl(1); }
};

} // namespace

class TestCipherFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        sqlite3mc_tv_chacha20_openssl(1);
        QVERIFY2(sqlite3mc_tv_chacha20_openssl(1), "OpenSSL offers ChaCha20 and Poly1305 here");
    }

    void filesMoveBetweenTheImplementations_data()
    {
        QTest::addColumn<bool>("firstWriterOpenssl");
        QTest::newRow("written by OpenSSL's, then by the portable code") << true;
        QTest::newRow("written by the portable code, then by OpenSSL's") << false;
    }
    void filesMoveBetweenTheImplementations()
    {
        QFETCH(bool, firstWriterOpenssl);
        QTemporaryDir dir;
        const QString path = fixtureCopy(dir);
        QVERIFY(!path.isEmpty());
        qint64 copied = 0;
        {
            OpensslOn side(true);
            readsAll(path, kFixtureRows, kFixtureBodyBytes);
            Db db(path);
            copied = db.value("SELECT sum(length(body)) FROM notes WHERE id <= 19 OR title = 'long'").toLongLong();
        }
        for (bool openssl : {firstWriterOpenssl, !firstWriterOpenssl}) {
            OpensslOn side(openssl);
            writeSome(path);
        }
        for (bool openssl : {true, false}) {
            OpensslOn side(openssl);
            readsAll(path, kFixtureRows + 40, kFixtureBodyBytes + 2 * copied);
        }
    }

    // A plain file encrypted in place: a fresh salt and key, then every page.
    void aFileEncryptedInPlaceReadsUnderTheOther_data()
    {
        QTest::addColumn<bool>("encryptingOpenssl");
        QTest::newRow("encrypted by OpenSSL's") << true;
        QTest::newRow("encrypted by the portable code") << false;
    }
    void aFileEncryptedInPlaceReadsUnderTheOther()
    {
        QFETCH(bool, encryptingOpenssl);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plain.db"));
        {
            OpensslOn side(encryptingOpenssl);
            sqlite3 *h = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
            const char *sql = "CREATE TABLE notes(id INTEGER PRIMARY KEY, title TEXT, body TEXT);"
                              "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 50)"
                              " INSERT INTO notes(title, body) SELECT 'n' || i, printf('%.*c', 500, 'q') FROM c;"
                              "PRAGMA cipher = 'chacha20';";
            QCOMPARE(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(h, QByteArray(QByteArray("PRAGMA rekey = '") + kFixtureKey + "';").constData(), nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(h);
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("qqqqqqqq"));
        f.close();
        OpensslOn side(!encryptingOpenssl);
        readsAll(path, 50, 50 * 500);
    }

    // The tag is checked, not only computed: a wrong key does not open and
    // a changed byte in a page is reported.
    void aWrongKeyOrAChangedByteIsRefused()
    {
        QTemporaryDir dir;
        const QString path = fixtureCopy(dir);
        QVERIFY(!path.isEmpty());
        {
            Db db(path, "another key");
            QCOMPARE(db.value("SELECT count(*) FROM notes"), QStringLiteral("error %1").arg(SQLITE_NOTADB));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(4096 * 2 + 100)); // third page
        char c = 0;
        QVERIFY(f.getChar(&c));
        QVERIFY(f.seek(4096 * 2 + 100));
        QVERIFY(f.putChar(char(c ^ 0x01)));
        f.close();
        Db db(path);
        QVERIFY(db.value("SELECT sum(length(body)) FROM notes").startsWith(QStringLiteral("error")));
    }

    void keystreamMatchesThePortableCode_data()
    {
        QTest::addColumn<uint>("counter");
        QTest::addColumn<int>("bytes");
        QTest::newRow("a page from counter 0") << 0u << 4064;
        QTest::newRow("one-time key") << 0x12345678u << 64;
        QTest::newRow("a part block") << 7u << 100;
        QTest::newRow("page 1 past its header") << 1u << 4064 - 24;
        QTest::newRow("ending at the counter's wrap") << 0xffffffc0u << 4096;
        QTest::newRow("wrapping by one block") << 0xffffffc1u << 4096;
        QTest::newRow("from the last counter") << 0xffffffffu << 4064;
    }
    void keystreamMatchesThePortableCode()
    {
        QFETCH(uint, counter);
        QFETCH(int, bytes);
        unsigned char key[32], nonce[12];
        for (int i = 0; i < 32; ++i)
            key[i] = static_cast<unsigned char>(i * 7 + 1);
        for (int i = 0; i < 12; ++i)
            nonce[i] = static_cast<unsigned char>(0xa0 + i);
        QVERIFY(sqlite3mc_tv_chacha20_matches(key, nonce, counter, bytes));
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestCipherFormat)
#include "tst_cipherformat.moc"
