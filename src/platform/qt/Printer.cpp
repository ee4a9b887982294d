#include "platform/qt/Printer.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <cstring>

#include "platform/Platform.h"
#include "protocols/ProgramState.h"

namespace {

Printer*& installed = programState.windowSide.printer;

QtPrinter& SystemPrinter();

// The Qt printer of the program's own printer must go before the application object does.
void ReleaseSystemPrinter() {
    SystemPrinter().Release();
}

QtPrinter& SystemPrinter() {
    static QtPrinter instance;
    return instance;
}

QPageLayout::Orientation ToQt(PrintOrientation orientation) {
    return orientation == PrintOrientation::Landscape ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait;
}

}  // namespace

Printer& printer() {
    return installed != nullptr ? *installed : SystemPrinter();
}

void SetPrinter(Printer* instance) {
    installed = instance;
}

QueueState CupsQueueState(const QString& queueName) {
    const QByteArray full = queueName.toUtf8();
    const qsizetype slash = full.indexOf('/');
    const QByteArray name = slash < 0 ? full : full.left(slash);
    const QByteArray instance = slash < 0 ? QByteArray() : full.mid(slash + 1);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (dest == nullptr) {
        return QueueState::Unknown;
    }
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    QueueState state = QueueState::Unknown;
    if (accepting != nullptr) {
        state = std::strcmp(accepting, "false") == 0 ? QueueState::Refusing : QueueState::Accepting;
    }
    cupsFreeDests(1, dest);
    return state;
}

QtPrinter::QtPrinter() : QtPrinter([] { return QPrinterInfo::defaultPrinter(); }) {}

QtPrinter::QtPrinter(Lookup lookup, QueueQuery query)
    : lookup_(std::move(lookup)), query_(std::move(query)) {}

QtPrinter::QtPrinter(const QString& pdfFileName, QSize pagePixels, int dotsPerInch)
    : device_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    device_->setOutputFormat(QPrinter::PdfFormat);
    device_->setOutputFileName(pdfFileName);
    device_->setResolution(dotsPerInch);
    const double pointsPerPixel = 72.0 / dotsPerInch;
    device_->setPageSize(
        QPageSize(QSizeF(pagePixels.width() * pointsPerPixel, pagePixels.height() * pointsPerPixel),
                  QPageSize::Point, QStringLiteral("Page"), QPageSize::ExactMatch));
    device_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    device_->setPageOrientation(ToQt(orientation_));
}

QtPrinter::~QtPrinter() {
    Release();
}

void QtPrinter::Release() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    if (lookup_) {
        device_.reset();
        queueName_.clear();
    }
}

void QtPrinter::StandFor(const QString& queueName, QueueQuery query) {
    queueName_ = queueName;
    query_ = std::move(query);
}

QPrinter& QtPrinter::Device() {
    if (!device_) {
        const QPrinterInfo info = lookup_ ? lookup_() : QPrinterInfo();
        if (info.isNull()) {
            throw PlatformError(
                "No printer is installed. File > Export PDF... writes the plot to a PDF file "
                "instead.");
        }
        device_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        queueName_ = info.printerName();
        device_->setPageOrientation(ToQt(orientation_));
        if (this == &SystemPrinter() && !releaseAtExit_) {
            releaseAtExit_ = true;
            qAddPostRoutine(ReleaseSystemPrinter);
        }
    }
    return *device_;
}

QRect QtPrinter::PrintableArea() {
    return Device().pageRect(QPrinter::DevicePixel).toRect();
}

void QtPrinter::SetOrientation(PrintOrientation orientation) {
    if (!Device().setPageOrientation(ToQt(orientation))) {
        throw PlatformError("The printer cannot change its orientation.");
    }
    orientation_ = orientation;
}

int QtPrinter::PageWidth() {
    return PrintableArea().width();
}

int QtPrinter::PageHeight() {
    return PrintableArea().height();
}

void QtPrinter::BeginDoc(const QString& documentName) {
    QPrinter& device = Device();
    if (painter_) {
        throw PlatformError("The printer is already printing.");
    }
    // Qt's print support hands a job to a queue that refuses it without a word (it paints
    // the page and drops the print system's answer), so the queue is asked first.
    if (query_ && !queueName_.isEmpty() && query_(queueName_) == QueueState::Refusing) {
        throw PlatformError("Cannot print: the printer " + queueName_.toStdString() +
                            " does not accept jobs.");
    }
    device.setDocName(documentName);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&device)) {
        painter_.reset();
        QString where = device.outputFileName();
        if (where.isEmpty()) {
            where = device.printerName();
        }
        throw PlatformError("Cannot start printing on " + where.toStdString() + ".");
    }
}

void QtPrinter::Draw(const QRect& target, const Painting& painting) {
    if (!painter_) {
        throw PlatformError("No print document has been started.");
    }
    if (target.isEmpty() || !painting) {
        return;
    }
    painter_->save();
    painting(*painter_, QRectF(target));
    painter_->restore();
}

void QtPrinter::EndDoc() {
    if (!painter_) {
        throw PlatformError("No print document has been started.");
    }
    const bool ended = painter_->end();
    painter_.reset();
    if (!ended || device_->printerState() == QPrinter::Error) {
        throw PlatformError("The print job failed.");
    }
}

void QtPrinter::AbortDoc() {
    if (painter_) {
        device_->abort();
        painter_->end();
        painter_.reset();
    }
}
