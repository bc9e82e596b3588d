// Invite codes: the form, the normalisation of what a person types, the hash
// and key every installation must compute alike, and the wrapped team key.
#include "../common/testmain.h"
#include "platform/random.h"
#include "sync/invitekey.h"
#include "sync/payloadcipher.h"
#include "team/invitecode.h"

#include <QRegularExpression>
#include <QTest>

using namespace tarvolen;

class TestInviteCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Random::setInstance(nullptr); }

    void normalise_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normal");
        QTest::newRow("lower case with blanks") << "trv abcde fghjk mnpqr" << "TRV-ABCDE-FGHJK-MNPQR";
        QTest::newRow("no dashes") << "TRVABCDEFGHJKMNPQR" << "TRV-ABCDE-FGHJK-MNPQR";
        QTest::newRow("without the prefix") << "ABCDE-FGHJK-MNPQR" << "TRV-ABCDE-FGHJK-MNPQR";
        QTest::newRow("as shown") << "TRV-ABCDE-FGHJK-MNPQR" << "TRV-ABCDE-FGHJK-MNPQR";
        QTest::newRow("pasted with a line break and dots") << "  TRV-ABCDE.\nFGHJK—MNPQR  " << "TRV-ABCDE-FGHJK-MNPQR";
        QTest::newRow("ten characters") << "ABCDE FGHJK" << "TRV-ABCDE-FGHJK";
        QTest::newRow("other length: trimmed and upper-cased only") << " trv-abcd " << "TRV-ABCD";
        // A first group that itself starts with TRV loses it without the prefix...
        QTest::newRow("first group TRV without prefix") << "TRVAB-FGHJK-MNPQR" << "TRVAB-FGHJK-MNPQR";
        // ...and works with it.
        QTest::newRow("first group TRV with prefix") << "TRV-TRVAB-FGHJK-MNPQR" << "TRV-TRVAB-FGHJK-MNPQR";
        // A Cyrillic А and Р from a Russian layout are dropped, never swapped.
        QTest::newRow("Cyrillic look-alikes") << QString::fromUtf8("TRV-\u0410BCDE-FGHJK-MNPQ\u0420") << QString::fromUtf8("TRV-\u0410BCDE-FGHJK-MNPQ\u0420");
        QTest::newRow("look-alike digits stay") << "TRV-0BCDE-FGHJK-MNPQ1" << "TRV-0BCDE-FGHJK-MNPQ1";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "   " << "";
    }
    void normalise()
    {
        QFETCH(QString, typed);
        QFETCH(QString, normal);
        QCOMPARE(normalizeInviteCode(typed), normal);
    }

    void aHugePasteIsNoCode()
    {
        const QString paste = QString(10 * 1024, QLatin1Char('a')) + QStringLiteral(" TRV-ABCDE-FGHJK-MNPQR");
        const QString n = normalizeInviteCode(paste);
        QCOMPARE(n, paste.toUpper().trimmed());
        QVERIFY(n != QLatin1String("TRV-ABCDE-FGHJK-MNPQR"));
        QCOMPARE(hashInviteCode(n).size(), 64);
    }

    void generatedCodesUseTheAlphabetOnly()
    {
        // Every index below 31 in turn: each character of the alphabet in order.
        QList<quint64> indices;
        for (quint64 i = 0; i < 45; ++i)
            indices << i;
        auto *scripted = new ScriptedRandom(indices);
        Random::setInstance(std::unique_ptr<Random>(scripted));
        QCOMPARE(generateInviteCode(), QStringLiteral("TRV-ABCDE-FGHJK-MNPQR"));
        QCOMPARE(generateInviteCode(), QStringLiteral("TRV-STUVW-XYZ23-45678"));
        // 30 is the last character; indices past it wrap round by the modulo.
        QCOMPARE(generateInviteCode(), QStringLiteral("TRV-9ABCD-EFGHJ-KMNPQ"));
        Random::setInstance(nullptr);
        const QRegularExpression form(QStringLiteral("^TRV-[A-HJKMNP-Z2-9]{5}-[A-HJKMNP-Z2-9]{5}-[A-HJKMNP-Z2-9]{5}$"));
        QSet<QString> seen;
        for (int i = 0; i < 300; ++i) {
            const QString c = generateInviteCode();
            QVERIFY2(form.match(c).hasMatch(), qPrintable(c));
            QCOMPARE(normalizeInviteCode(c), c);
            seen.insert(c);
        }
        QCOMPARE(seen.size(), 300);
        QCOMPARE(kInviteAlphabet.size(), 31);
    }

    // Invitations made on one installation are redeemed on another: the two
    // labels and what they give are fixed for good.
    void labelsAndTheirResultsArePinned()
    {
        QCOMPARE(kInviteHashPrefix, QStringLiteral("tarvolen-team-invite-v1:"));
        QCOMPARE(kInviteHashPrefix.size(), 24);
        QCOMPARE(kInviteKeyDerivation, QStringLiteral("tarvolen-invite-key-v1"));
        QCOMPARE(kInviteKeyDerivation.size(), 22);
        const QString code = QStringLiteral("TRV-ABCDE-FGHJK-MNPQR");
        QCOMPARE(hashInviteCode(code), QStringLiteral("46b85c369a770eb4a922b8fc105f9ceb723f159f310082b7b469e62875391d78"));
        QCOMPARE(deriveInviteKey(code), QStringLiteral("I78/dA2wRfm5IjEb/N/mPoc0m56XrjLTJml6s80MEks="));
    }

    void oneCharacterChangesTheWholeHash()
    {
        const QString a = hashInviteCode(QStringLiteral("TRV-ABCDE-FGHJK-MNPQR"));
        const QString b = hashInviteCode(QStringLiteral("TRV-ABCDE-FGHJK-MNPQS"));
        int same = 0;
        for (int i = 0; i < 64; ++i)
            same += a.at(i) == b.at(i);
        QVERIFY2(same < 16, qPrintable(QString::number(same)));
        QVERIFY(deriveInviteKey(QStringLiteral("TRV-ABCDE-FGHJK-MNPQR")) != deriveInviteKey(QStringLiteral("TRV-ABCDE-FGHJK-MNPQS")));
    }

    void theWrappedKeyOpensOnlyWithItsCode()
    {
        PayloadCipher &cipher = PayloadCipher::instance();
        const QString teamKey = PayloadCipher::randomKeyBase64();
        const QString inviteKey = deriveInviteKey(QStringLiteral("TRV-ABCDE-FGHJK-MNPQR"));
        const QString one = wrapTeamKey(teamKey, inviteKey);
        const QString two = wrapTeamKey(teamKey, inviteKey);
        QCOMPARE(one.size(), 97);
        QVERIFY(one != two);
        QCOMPARE(cipher.decryptPayload(one, inviteKey), std::optional<QString>(teamKey));
        QCOMPARE(cipher.decryptPayload(two, inviteKey), std::optional<QString>(teamKey));
        const QString otherKey = deriveInviteKey(QStringLiteral("TRV-ABCDE-FGHJK-MNPQS"));
        QVERIFY(!cipher.decryptPayload(one, otherKey));
        QString altered = one;
        altered[20] = altered.at(20) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QVERIFY(!cipher.decryptPayload(altered, inviteKey));
        QVERIFY(!teamKey.isEmpty() && !one.contains(teamKey));
    }

    void noCipherNoWrap_data()
    {
        QTest::addColumn<QString>("inviteKey");
        QTest::newRow("blank") << "";
        QTest::newRow("not base64") << "не ключ";
        QTest::newRow("short") << "c2hvcnQ=";
    }
    void noCipherNoWrap()
    {
        QFETCH(QString, inviteKey);
        QVERIFY(wrapTeamKey(PayloadCipher::randomKeyBase64(), inviteKey).isNull());
    }
};

TARVOLEN_TEST_GUILESS_MAIN(TestInviteCode)
#include "tst_invitecode.moc"
