#include "legaldocuments.h"

#include <QFile>

#ifndef TARVOLEN_OPERATOR_STATUS
#define TARVOLEN_OPERATOR_STATUS ""
#define TARVOLEN_OPERATOR_NAME ""
#define TARVOLEN_OPERATOR_INN ""
#define TARVOLEN_OPERATOR_LOCALITY ""
#define TARVOLEN_PRIVACY_POLICY_PAGE_URL ""
#endif

namespace tarvolen {

QString legalEditionDate()
{
    const QStringList p = kLegalEdition.split(QLatin1Char('-'));
    if (p.size() != 3)
        return kLegalEdition;
    return p[2] + QLatin1Char('.') + p[1] + QLatin1Char('.') + p[0];
}

LegalOperator &LegalOperator::instance()
{
    static LegalOperator op{QStringLiteral(TARVOLEN_OPERATOR_STATUS), QStringLiteral(TARVOLEN_OPERATOR_NAME),
                            QStringLiteral(TARVOLEN_OPERATOR_INN), QStringLiteral(TARVOLEN_OPERATOR_LOCALITY),
                            QStringLiteral(TARVOLEN_PRIVACY_POLICY_PAGE_URL)};
    return op;
}

QString legalOperatorLine(const LegalOperator &op)
{
    QStringList pieces;
    const QString who = QStringList{op.status.trimmed(), op.name.trimmed()}.join(QLatin1Char(' ')).trimmed();
    if (!who.isEmpty())
        pieces << who;
    if (!op.inn.trimmed().isEmpty())
        pieces << QStringLiteral("ИНН ") + op.inn.trimmed();
    pieces << QStringLiteral("плательщик налога на профессиональный доход (422-ФЗ)");
    if (!op.locality.trimmed().isEmpty())
        pieces << op.locality.trimmed();
    return pieces.join(QStringLiteral(" · "));
}

QList<LegalSection> parseLegalSections(const QString &text)
{
    QList<LegalSection> out;
    QStringList body;
    const auto close = [&] {
        if (!out.isEmpty())
            out.last().body = body.join(QLatin1Char('\n')).trimmed();
        body.clear();
    };
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("# "))) {
            close();
            out.append({line.mid(2).trimmed(), {}});
        } else if (!out.isEmpty()) {
            body << line.trimmed();
        }
    }
    close();
    return out;
}

namespace {
QList<LegalSection> legalSectionsFrom(const QString &resource, const LegalOperator &op)
{
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString who = QStringList{op.status.trimmed(), op.name.trimmed()}.join(QLatin1Char(' ')).trimmed();
    if (who.isEmpty())
        who = QStringLiteral("разработчик приложения «ТАРВОЛЕН»");
    if (!op.inn.trimmed().isEmpty())
        who += QStringLiteral(", ИНН ") + op.inn.trimmed();
    if (!op.locality.trimmed().isEmpty())
        who += QStringLiteral(", ") + op.locality.trimmed();
    QList<LegalSection> sections = parseLegalSections(QString::fromUtf8(f.readAll()));
    for (LegalSection &s : sections)
        s.body.replace(QStringLiteral("{operator}"), who);
    return sections;
}

QList<LegalDocument> buildLegalDocuments()
{
    const LegalOperator &op = LegalOperator::instance();
    LegalDocument privacy;
    privacy.key = QStringLiteral("privacy");
    privacy.title = QStringLiteral("Политика конфиденциальности");
    privacy.subtitle = QStringLiteral("Что уходит с вашего устройства, куда и зачем");
    privacy.intro = QStringLiteral("Редакция от ") + legalEditionDate() +
                    QStringLiteral(". Документ описывает обработку персональных данных в приложении «ТАРВОЛЕН» в "
                                   "соответствии с Федеральным законом № 152-ФЗ «О персональных данных».");
    privacy.sections = legalSectionsFrom(QStringLiteral(":/legal/privacy.txt"), op);

    LegalDocument consent;
    consent.key = QStringLiteral("consent");
    consent.title = QStringLiteral("Согласие на обработку данных");
    consent.subtitle = QStringLiteral("Даётся один раз при создании учётной записи");
    consent.intro = QStringLiteral("Редакция от ") + legalEditionDate() +
                    QStringLiteral(". Согласие даётся свободно, своей волей и в своём интересе в соответствии со "
                                   "статьями 9 и 12 Федерального закона № 152-ФЗ. Без него приложение продолжает "
                                   "работать локально: ассистент и синхронизация останутся выключенными.");
    consent.sections = legalSectionsFrom(QStringLiteral(":/legal/consent.txt"), op);
    return {privacy, consent};
}
} // namespace

QList<LegalDocument> legalDocuments()
{
    // The texts are built once; the address is read each time (tests set one).
    static const QList<LegalDocument> docs = buildLegalDocuments();
    QList<LegalDocument> out = docs;
    out[0].siteLink = LegalOperator::instance().privacyPageUrl.trimmed();
    return out;
}

} // namespace tarvolen
