/*
 * Hands out the printer in use and carries out print jobs with a QPrinter and a QPainter, either
 * on the system's default printer or into a PDF file. BeginDoc opens a job, DrawImage needs an
 * open one, and EndDoc or AbortDoc closes it; painter_ is set only while a job is open. The PDF
 * device is made in the constructor, the system one by Device() on first use.
 */
#include "platform/Printer.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/Platform.h"

namespace {

// Null stands for the system printer, so SetPrinter(nullptr) goes back to it.
Printer* installed = nullptr;

QtPrinter& SystemPrinter() {
    static QtPrinter instance;
    return instance;
}

// The Qt printer must go before the application object does.
void ReleaseSystemPrinter() {
    SystemPrinter().Release();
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

QtPrinter::QtPrinter() = default;

QtPrinter::QtPrinter(const QString& pdfFileName, QSize pagePixels, int dotsPerInch)
    : system_(false), device_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    device_->setOutputFormat(QPrinter::PdfFormat);
    device_->setOutputFileName(pdfFileName);
    device_->setResolution(dotsPerInch);
    // A point is 1/72 inch: at 600 dots per inch a pixel is 0.12 points, and 4960 pixels make a
    // page 595.2 points wide.
    const double pointsPerPixel = 72.0 / dotsPerInch;
    device_->setPageSize(QPageSize(QSizeF(pagePixels.width() * pointsPerPixel,
                                          pagePixels.height() * pointsPerPixel),
                                   QPageSize::Point, QStringLiteral("Page"),
                                   QPageSize::ExactMatch));
    device_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    device_->setPageOrientation(ToQt(orientation_));
}

QtPrinter::~QtPrinter() {
    Release();
}

void QtPrinter::Release() {
    // The painter goes first, as it must not outlive the device it paints on.
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    // Device() can make the system device again; a PDF device is kept, since Device() would put
    // the default printer in its place.
    if (system_) {
        device_.reset();
    }
}

QPrinter& QtPrinter::Device() {
    if (!device_) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            throw PlatformError("No printer is installed.");
        }
        device_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        device_->setPageOrientation(ToQt(orientation_));
        // Only the shared instance lives until the program's exit, past the application object;
        // others are released by their own destructors.
        if (this == &SystemPrinter()) {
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
    // Recorded only once the device has accepted it; Device() applies it again to a device made
    // after Release.
    orientation_ = orientation;
}

int QtPrinter::PageWidth() {
    return PrintableArea().width();
}

int QtPrinter::PageHeight() {
    return PrintableArea().height();
}

void QtPrinter::BeginDoc() {
    QPrinter& device = Device();
    if (painter_) {
        throw PlatformError("The printer is already printing.");
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&device)) {
        // Cleared so that the next BeginDoc is not refused as already printing.
        painter_.reset();
        QString where = device.outputFileName();
        if (where.isEmpty()) {
            where = device.printerName();
        }
        throw PlatformError("Cannot start printing on " + where.toStdString() + ".");
    }
}

void QtPrinter::DrawImage(const QRect& target, const QImage& image) {
    if (!painter_) {
        throw PlatformError("No print document has been started.");
    }
    // Nothing to draw is no error, but the check for an open job comes first.
    if (target.isEmpty() || image.isNull()) {
        return;
    }
    painter_->drawImage(target, image);
}

void QtPrinter::EndDoc() {
    if (!painter_) {
        throw PlatformError("No print document has been started.");
    }
    const bool ended = painter_->end();
    // Dropped before the outcome is judged, so a failed job still leaves the printer ready for
    // another.
    painter_.reset();
    if (!ended || device_->printerState() == QPrinter::Error) {
        throw PlatformError("The print job failed.");
    }
}

void QtPrinter::AbortDoc() {
    if (painter_) {
        // Aborted before the painter ends, because ending it first would complete the job. Without
        // an open job nothing happens.
        device_->abort();
        painter_->end();
        painter_.reset();
    }
}
