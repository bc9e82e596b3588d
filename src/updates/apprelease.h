#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <stdexcept>

namespace tarvolen {

// This build's number; a release with a greater one is newer (the build
// system sets it; see apprelease.cpp).
extern const int kAppBuild;

// A row that cannot be read (a column of the wrong type).
class RowFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One row of app_releases.
struct AppRelease
{
    QString version;
    int build = 0;
    QString url;
    std::optional<QString> sha256;
    // The publisher's signature file of the package (see releasesignature.h).
    QString signature;
    QString notes;
    bool mandatory = false;
    QDateTime publishedAt;

    bool isNewerThanThisBuild() const { return build > kAppBuild; }
    bool operator==(const AppRelease &) const = default;
};

// Throws RowFormatError when a column has the wrong type; a missing or null
// one takes its default (`now` for the publication time).
AppRelease readAppRelease(const QVariantMap &row, const QDateTime &now);

// An ISO-8601 text with a zone stays in UTC, one without is local time;
// invalid when it does not parse.
QDateTime parseReleaseTime(const QString &text);

// A text column: empty when missing or null, RowFormatError when not text.
QString textColumn(const QVariantMap &row, const QString &column);
// An integer column (its integer part for a number), nullopt when missing.
std::optional<qint64> numberColumn(const QVariantMap &row, const QString &column);

// The Debian form of a version text and build: "1.4.23 Beta", 4107 → "1.4.23~beta+4107",
// so dpkg orders packages as their builds.
QString debianVersion(const QString &versionText, int build);

// Whether a release may be downloaded at all: an http(s) address, and a
// sha256 that is absent or 64 hex digits. The refusal text, or empty.
QString releaseInputProblem(const AppRelease &release);

} // namespace tarvolen

Q_DECLARE_METATYPE(tarvolen::AppRelease)
