// The plot's picture as a file: always a Windows bitmap, whatever the name's extension.
#pragma once

#include <QByteArray>
#include <QImage>
#include <string>

// The bytes of the picture's file; empty when the picture cannot be encoded.
QByteArray PictureFileBytes(const QImage& picture);

// Writes the picture as BMP under name, replacing the file only when complete; throws
// PlatformError on failure.
void SavePictureFile(const QImage& picture, const std::string& name);
