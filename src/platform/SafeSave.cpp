#include "platform/SafeSave.h"

#include <QSaveFile>
#include <QString>

#include "platform/Platform.h"

struct SafeSave::File {
    QSaveFile file;
};

namespace {
std::string Failure(const std::string& name, const QSaveFile& file) {
    return "Cannot write " + name + ": " + file.errorString().toStdString();
}
}  // namespace

SafeSave::SafeSave(const std::string& name) : file_(std::make_unique<File>()), name_(name) {
    file_->file.setFileName(QString::fromStdString(name));
    // Unbuffered, so that a short write (a full disk, a file size limit) shows in the count
    // Write returns: a buffered QSaveFile would drop the unwritten rest at commit and report
    // success with a cut file in place.
    if (name.empty() || !file_->file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw PlatformError(Failure(name, file_->file));
    }
}

SafeSave::~SafeSave() {
    if (file_->file.isOpen()) {
        file_->file.cancelWriting();
    }
}

long long SafeSave::Write(std::string_view bytes) {
    const qint64 written = file_->file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return written < 0 ? 0 : written;
}

void SafeSave::Commit() {
    if (!file_->file.commit()) {
        throw PlatformError(Failure(name_, file_->file));
    }
}

std::string SafeSave::FailureText() const {
    return Failure(name_, file_->file);
}

void SaveFileSafely(const std::string& name, std::string_view bytes) {
    SafeSave file(name);
    if (file.Write(bytes) != static_cast<long long>(bytes.size())) {
        throw PlatformError(file.FailureText());  // the old file stays as it was
    }
    file.Commit();
}
