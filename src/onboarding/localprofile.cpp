#include "localprofile.h"

#include "account/accountprofile.h"
#include "account/apppassword.h"
#include "accountid.h"
#include "diagnostics/telemetry.h"
#include "documents/requisites.h"
#include "legalacceptance.h"
#include "platform/apppaths.h"
#include "platform/errortext.h"
#include "platform/prefs.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

namespace tarvolen {

namespace {
constexpr int kPhotoMaxWidth = 600;
// Far above any real photo, far below what would exhaust memory.
constexpr int kPhotoAllocationLimitMb = 256;
} // namespace

std::optional<QString> setupInputProblem(const SetupInput &input)
{
    if (input.login.trimmed().isEmpty() || input.name.trimmed().isEmpty())
        return QStringLiteral("Заполните логин и имя.");
    if (!input.consentGiven)
        return QStringLiteral("Отметьте согласие с условиями — без него никак.");
    return std::nullopt;
}

QCoro::Task<void> createLocalProfile(SetupInput input)
{
    const QString login = input.login.trimmed();
    const QString name = input.name.trimmed();
    const QString company = input.company.trimmed();
    recordLegalAcceptance();
    AccountProfile profile{company,    generateAccountId(input.role), login, name, input.password.trimmed(),
                           input.photoPath, input.role};
    QCoro::Task<void> saving = saveAccountProfile(profile);
    co_await std::move(saving);
    saveRequisite(QStringLiteral("fio"), name);
    if (!company.isEmpty())
        saveRequisite(QStringLiteral("company"), company);
    TelemetryService &telemetry = TelemetryService::instance();
    const QVariantMap props{{QStringLiteral("minutes_from_install"), telemetry.minutesSinceInstall()}};
    QCoro::Task<bool> tracking = telemetry.trackOnce(QStringLiteral("onboarding_done"), props);
    co_await std::move(tracking);
}

QString profileFailureText(const std::exception &e)
{
    const QString reason = dynamic_cast<const SecureStoreError *>(&e)
                               ? QStringLiteral("Хранилище ключей недоступно — откройте его и повторите")
                               : errorText(e);
    return QStringLiteral("Профиль не сохранился: ") + reason;
}

QString passwordRefusalText(KeyStoreReadiness readiness)
{
    switch (readiness) {
    case KeyStoreReadiness::Missing:
        return QStringLiteral("Пароль не сохранить: его запись хранится в хранилище ключей системы, а на этом компьютере "
                              "его нет. Продолжите без пароля — остальное, что вы ввели, сохранится.");
    case KeyStoreReadiness::NeedsKeyring:
    case KeyStoreReadiness::Declined:
        return QStringLiteral("Пароль хранится в связке ключей, а она не создана. Нажмите «Создать аккаунт» ещё раз — "
                              "система предложит её создать, — или продолжите без пароля.");
    case KeyStoreReadiness::Ready:
        break;
    }
    return QStringLiteral("Хранилище ключей не приняло пароль — откройте его и нажмите «Создать аккаунт» ещё раз "
                          "или продолжите без пароля.");
}

QString profilePhotoPath()
{
    return AppPaths::filePath(QStringLiteral("profile_photo.png"));
}

std::optional<QString> storeProfilePhoto(const QString &source)
{
    QImageReader::setAllocationLimit(kPhotoAllocationLimitMb);
    QImageReader reader(source);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return std::nullopt;
    if (size.width() > kPhotoMaxWidth)
        reader.setScaledSize(QSize(kPhotoMaxWidth, qMax(1, int(qint64(size.height()) * kPhotoMaxWidth / size.width()))));
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QString target = profilePhotoPath();
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return std::nullopt;
    if (!image.save(&out, "PNG") || !out.commit())
        return std::nullopt;
    AppPaths::restrictToOwner(target); // a new file follows the umask
    return target;
}

} // namespace tarvolen
