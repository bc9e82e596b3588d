#pragma once

#include <QList>
#include <QString>

namespace tarvolen {

// The one edition of the legal texts; an acceptance records it.
inline const QString kLegalEdition = QStringLiteral("2026-08-02");
// The edition day first: 02.08.2026.
QString legalEditionDate();

struct LegalSection
{
    QString heading;
    QString body; // paragraphs separated by an empty line
};

struct LegalDocument
{
    QString key; // "privacy" or "consent"
    QString title;
    QString subtitle;
    QString intro;
    QList<LegalSection> sections;
    QString siteLink; // empty: no full edition on the web site
};

// The deployment's operator facts and privacy page, fixed at build time;
// an empty one drops its piece.
struct LegalOperator
{
    QString status;
    QString name;
    QString inn;
    QString locality;
    QString privacyPageUrl;
    static LegalOperator &instance(); // the build's values; tests replace them
};

// The operator's identification joined by " · " (for the footer of a document).
QString legalOperatorLine(const LegalOperator &op);
// The privacy policy, then the consent.
QList<LegalDocument> legalDocuments();
// Section bodies as stored: "# heading" lines, paragraphs below them.
QList<LegalSection> parseLegalSections(const QString &text);

} // namespace tarvolen
