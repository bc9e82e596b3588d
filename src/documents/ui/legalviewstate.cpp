#include "legalviewstate.h"

#include "documents/legaldocuments.h"

#include <cmath>

namespace tarvolen {

namespace {
QVariantMap legalDocumentMap(const LegalDocument &d)
{
    QVariantList sections;
    for (const LegalSection &s : d.sections)
        sections.append(QVariantMap{{QStringLiteral("heading"), s.heading}, {QStringLiteral("body"), s.body}});
    return {{QStringLiteral("key"), d.key},
            {QStringLiteral("title"), d.title},
            {QStringLiteral("subtitle"), d.subtitle},
            {QStringLiteral("intro"), d.intro},
            {QStringLiteral("sections"), sections},
            {QStringLiteral("siteLink"), d.siteLink},
            {QStringLiteral("operatorLine"), legalOperatorLine(LegalOperator::instance())},
            {QStringLiteral("editionLine"),
             QString(QStringLiteral("Редакция от ") + legalEditionDate() + QStringLiteral(" · документ является частью договора"))}};
}
} // namespace

QVariantList LegalDocs::documents()
{
    QVariantList out;
    for (const LegalDocument &d : legalDocuments())
        out.append(legalDocumentMap(d));
    return out;
}

QString LegalDocs::editionDate() { return legalEditionDate(); }

QVariantMap LegalDocs::document(const QString &key)
{
    for (const LegalDocument &d : legalDocuments())
        if (d.key == key)
            return legalDocumentMap(d);
    return {};
}

QString LegalDocs::tileLine(const QString &key)
{
    for (const LegalDocument &d : legalDocuments())
        if (d.key == key)
            return QString::number(d.sections.size()) + QStringLiteral(" разделов · ") + d.subtitle;
    return {};
}

void LegalDocumentState::setCurrentSection(int index)
{
    if (index < 0 || index == m_current)
        return;
    m_current = index;
    Q_EMIT currentSectionChanged();
}

int LegalDocumentState::sectionAt(const QVariantList &tops)
{
    for (qsizetype i = tops.size() - 1; i >= 0; --i) {
        bool ok = false;
        const double top = tops.at(i).toDouble(&ok);
        if (ok && !std::isnan(top) && top < kCurrentLine)
            return int(i);
    }
    return 0;
}

} // namespace tarvolen
