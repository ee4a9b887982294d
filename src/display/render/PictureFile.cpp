#include "display/render/PictureFile.h"

#include <QBuffer>
#include <QByteArray>

#include "platform/Platform.h"
#include "platform/SafeSave.h"

QByteArray PictureFileBytes(const QImage& picture) {
    // The picture is a bitmap, so the file is a Windows bitmap whatever its extension says.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "BMP")) {
        return {};
    }
    return bytes;
}

void SavePictureFile(const QImage& picture, const std::string& name) {
    const QByteArray bytes = PictureFileBytes(picture);
    if (bytes.isEmpty()) {
        throw PlatformError("Cannot write " + name + ": the picture could not be encoded");
    }
    SaveFileSafely(name, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
