#include "platform/SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include "platform/Platform.h"

// A regular file (or a new one) is written through a temporary file renamed over it; a
// device or pipe is written in place, since renaming over it would replace the device node.
struct SafeSave::File {
    QSaveFile file;
    QFile device;
    bool direct = false;
    QFileDevice& Target() { return direct ? static_cast<QFileDevice&>(device) : file; }
};

namespace {
std::string Failure(const std::string& name, const QFileDevice& file) {
    return "Cannot write " + name + ": " + file.errorString().toStdString();
}

bool IsSpecialFile(const QString& name) {
    const QFileInfo info(name);
    return info.exists() && !info.isFile() && !info.isDir();
}
}  // namespace

SafeSave::SafeSave(const std::string& name) : file_(std::make_unique<File>()), name_(name) {
    const QString fileName = QString::fromStdString(name);
    file_->direct = IsSpecialFile(fileName);
    file_->file.setFileName(fileName);
    file_->device.setFileName(fileName);
    // Unbuffered, so that a short write (a full disk, a file size limit) shows in the count
    // Write returns: a buffered QSaveFile would drop the unwritten rest at commit and report
    // success with a cut file in place.
    if (name.empty() || !file_->Target().open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw PlatformError(Failure(name, file_->Target()));
    }
}

SafeSave::~SafeSave() {
    if (file_->file.isOpen()) {
        file_->file.cancelWriting();
    }
    file_->device.close();
}

long long SafeSave::Write(std::string_view bytes) {
    const qint64 written = file_->Target().write(bytes.data(), static_cast<qint64>(bytes.size()));
    return written < 0 ? 0 : written;
}

void SafeSave::Commit() {
    const bool done = file_->direct ? file_->device.flush() : file_->file.commit();
    if (!done) {
        throw PlatformError(Failure(name_, file_->Target()));
    }
    file_->device.close();
}

std::string SafeSave::FailureText() const {
    return Failure(name_, file_->Target());
}

void SaveFileSafely(const std::string& name, std::string_view bytes) {
    SafeSave file(name);
    if (file.Write(bytes) != static_cast<long long>(bytes.size())) {
        throw PlatformError(file.FailureText());  // the old file stays as it was
    }
    file.Commit();
}
