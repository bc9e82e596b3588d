#include "ocrdata.h"

#include "platform/apperror.h"
#include "platform/apppaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tarvolen {

namespace {
const QString kEmbedded = QStringLiteral(":/assets/tessdata/rus.traineddata");
QString g_known;
QString g_assetOverride;

QString assetPath() { return g_assetOverride.isEmpty() ? kEmbedded : g_assetOverride; }
} // namespace

QString ensureOcrData(bool recopy)
{
    if (!g_known.isEmpty() && !recopy)
        return g_known;
    const QString parent = AppPaths::appDataDir();
    const QString folder = parent + QStringLiteral("/tessdata");
    const QString target = folder + QStringLiteral("/rus.traineddata");
    QFile asset(assetPath());
    const qint64 assetSize = asset.size();
    if (assetSize <= 0)
        throw AppError(QStringLiteral("ocr_asset"), QStringLiteral("нет данных распознавания в сборке"));
    const QFileInfo existing(target);
    if (recopy || !existing.isFile() || existing.size() != assetSize) {
        if (!QDir().mkpath(folder))
            throw AppError(QStringLiteral("ocr_data"), QStringLiteral("не создать папку ") + folder);
        if (!asset.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("ocr_asset"), asset.errorString());
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            throw AppError(QStringLiteral("ocr_data"), out.errorString());
        // In blocks: the asset is mapped, the copy need not hold it twice.
        QByteArray block;
        while (!(block = asset.read(1 << 20)).isEmpty())
            if (out.write(block) != block.size()) {
                out.cancelWriting();
                throw AppError(QStringLiteral("ocr_data"), out.errorString());
            }
        if (!out.commit())
            throw AppError(QStringLiteral("ocr_data"), out.errorString());
    }
    g_known = parent;
    return g_known;
}

void resetOcrDataForTest() { g_known.clear(); }
void setOcrAssetPathForTest(const QString &path)
{
    g_assetOverride = path;
    g_known.clear();
}

} // namespace tarvolen
