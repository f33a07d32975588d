#include "app/picture.h"

#include "app/text.h"
#include "game/game_error.h"

#include <QFileInfo>
#include <QImageReader>

void Picture::loadFromFile(const std::string &path)
{
    const QString file = QString::fromStdString(path);
    // No content sniffing: the extension alone names the format.
    if (QFileInfo(file).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0)
        throw GameError(toCp932(QStringLiteral("画像形式が不明です: \"%1\"").arg(file)));
    if (!QFileInfo::exists(file))
        throw GameError(toCp932(QStringLiteral("画像ファイルが見つかりません: \"%1\"").arg(file)));
    QImageReader reader(file, "bmp");
    reader.setDecideFormatFromContent(false);
    QImage loaded = reader.read();
    if (loaded.isNull())
        throw GameError(toCp932(QStringLiteral("画像を読み込めません: \"%1\"").arg(file)));
    image_ = loaded.convertToFormat(QImage::Format_RGB32);
}
