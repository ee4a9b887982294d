/*
 * Prints one document at a time through Qt's print support and picks the printer the program uses:
 * the one installed in the program state, else a single static QtPrinter. A PDF device is made at
 * construction, a looked-up one on first use. A job runs from BeginDoc through Draw to EndDoc or
 * AbortDoc, and the existence of the painter is what marks a document as open. Before a job
 * starts, the queue's state is asked through functions loaded from CUPS at run time.
 */
#include "platform/qt/Printer.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <dlfcn.h>

#include <cstring>
#include <optional>

#include "platform/Platform.h"
#include "protocols/ProgramState.h"

namespace {

// A reference, not a copy: SetPrinter's assignment writes the program state's own field.
Printer*& installed = programState.windowSide.printer;

QtPrinter& SystemPrinter();

// The Qt printer of the program's own printer must go before the application object does.
void ReleaseSystemPrinter() {
    SystemPrinter().Release();
}

QtPrinter& SystemPrinter() {
    // Built on the first call and destroyed only at process exit, so its device has to be released
    // earlier, by the post routine that Device registers.
    static QtPrinter instance;
    return instance;
}

// What the queue's state needs of CUPS's public API (cups.h), from its library, which is
// opened on the first question rather than linked: it brings a score of libraries of its own
// (TLS, Kerberos, service discovery ...) that a program which never prints need not map.
struct CupsOption {  // cups_option_t
    char* name;
    char* value;
};
// Order and types of the fields must match the C struct, because CUPS allocates it and its options
// are read straight from that memory.
struct CupsDest {  // cups_dest_t
    char* name;
    char* instance;
    int isDefault;
    int numOptions;
    CupsOption* options;
};
struct CupsCalls {
    // cupsGetNamedDest(http_t*, name, instance): the default server when http is null
    // (CUPS_HTTP_DEFAULT).
    CupsDest* (*getNamedDest)(void* http, const char* name, const char* instance);
    // cupsGetOption(name, num_options, options)
    const char* (*getOption)(const char* name, int numOptions, CupsOption* options);
    // cupsFreeDests(num_dests, dests)
    void (*freeDests)(int numDests, CupsDest* dests);
};

// The calls of the library of that file name, or nullopt when it cannot be opened or lacks
// one. An opened library stays open.
std::optional<CupsCalls> OpenCups(const char* library) {
    void* handle = dlopen(library, RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        return std::nullopt;
    }
    CupsCalls calls{};
    calls.getNamedDest =
        reinterpret_cast<decltype(calls.getNamedDest)>(dlsym(handle, "cupsGetNamedDest"));
    calls.getOption = reinterpret_cast<decltype(calls.getOption)>(dlsym(handle, "cupsGetOption"));
    calls.freeDests = reinterpret_cast<decltype(calls.freeDests)>(dlsym(handle, "cupsFreeDests"));
    // All three or nothing: QueueStateBy calls each pointer without a check of its own.
    if (calls.getNamedDest == nullptr || calls.getOption == nullptr || calls.freeDests == nullptr) {
        dlclose(handle);
        return std::nullopt;
    }
    return calls;
}

QueueState QueueStateBy(const std::optional<CupsCalls>& cups, const QString& queueName) {
    if (!cups) {
        return QueueState::Unknown;
    }
    const QByteArray full = queueName.toUtf8();
    // "lab/draft" has its slash at 3, giving name "lab" and instance "draft"; "lab" gives -1 and
    // no instance. An empty instance, as in "lab/", is also passed as null.
    const qsizetype slash = full.indexOf('/');
    const QByteArray name = slash < 0 ? full : full.left(slash);
    const QByteArray instance = slash < 0 ? QByteArray() : full.mid(slash + 1);
    CupsDest* dest = cups->getNamedDest(nullptr, name.constData(),
                                        instance.isEmpty() ? nullptr : instance.constData());
    if (dest == nullptr) {
        return QueueState::Unknown;
    }
    const char* accepting =
        cups->getOption("printer-is-accepting-jobs", dest->numOptions, dest->options);
    QueueState state = QueueState::Unknown;
    if (accepting != nullptr) {
        // Only the exact word "false" counts as a refusal; a missing attribute leaves Unknown,
        // which does not stop BeginDoc.
        state = std::strcmp(accepting, "false") == 0 ? QueueState::Refusing : QueueState::Accepting;
    }
    // The option's text belongs to dest, so it is compared before this call frees it.
    cups->freeDests(1, dest);
    return state;
}

QPageLayout::Orientation ToQt(PrintOrientation orientation) {
    return orientation == PrintOrientation::Landscape ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait;
}

}  // namespace

Printer& printer() {
    return installed != nullptr ? *installed : SystemPrinter();
}

// The pointer is used as it stands by printer(), so the caller must install another or nullptr
// before destroying this one.
void SetPrinter(Printer* instance) {
    installed = instance;
}

QueueState CupsQueueState(const QString& queueName) {
    // Opened once per process; a failure to open is remembered too, and every later answer is then
    // Unknown.
    static const std::optional<CupsCalls> cups = OpenCups("libcups.so.2");
    return QueueStateBy(cups, queueName);
}

QueueState CupsQueueStateOf(const char* library, const QString& queueName) {
    return QueueStateBy(OpenCups(library), queueName);
}

QtPrinter::QtPrinter() : QtPrinter([] { return QPrinterInfo::defaultPrinter(); }) {}

QtPrinter::QtPrinter(Lookup lookup, QueueQuery query)
    : lookup_(std::move(lookup)), query_(std::move(query)) {}

// Leaves lookup_ and query_ empty, so Release keeps this device and BeginDoc asks no queue unless
// StandFor names one.
QtPrinter::QtPrinter(const QString& pdfFileName, QSize pagePixels, int dotsPerInch)
    : device_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    device_->setOutputFormat(QPrinter::PdfFormat);
    device_->setOutputFileName(pdfFileName);
    device_->setResolution(dotsPerInch);
    // A point is 1/72 inch: at 300 dpi a pixel is 0.24 points, so 2400 x 3000 pixels make a page
    // of 576 x 720 points. ExactMatch keeps that size from being replaced by a similar standard
    // one.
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
    // The painter is ended first, since it paints on the device dropped below.
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    // A PDF device stays, as Device could not make it again without a look-up.
    if (lookup_) {
        device_.reset();
        queueName_.clear();
    }
}

// Name and query together switch on the check in BeginDoc.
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
        // A device made after Release takes on the orientation set before it.
        device_->setPageOrientation(ToQt(orientation_));
        // The flag keeps a device made again after Release from registering the routine twice.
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
    // Stored only once the device has accepted it, so a failure leaves the former value.
    orientation_ = orientation;
}

int QtPrinter::PageWidth() {
    return PrintableArea().width();
}

int QtPrinter::PageHeight() {
    return PrintableArea().height();
}

void QtPrinter::BeginDoc(const QString& documentName) {
    // Fetched before the queue check because the look-up is what fills queueName_.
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
        // Without this reset the failed start would count as an open document.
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
    // Save and restore keep one painting's pen, clip or transform from reaching the next.
    painter_->save();
    painting(*painter_, QRectF(target));
    painter_->restore();
}

void QtPrinter::EndDoc() {
    if (!painter_) {
        throw PlatformError("No print document has been started.");
    }
    const bool ended = painter_->end();
    // Reset before the outcome is judged, so a new document can begin even after a failed job.
    painter_.reset();
    if (!ended || device_->printerState() == QPrinter::Error) {
        throw PlatformError("The print job failed.");
    }
}

void QtPrinter::AbortDoc() {
    if (painter_) {
        // Aborted while the painter is still active, since ending it first would complete the job.
        device_->abort();
        painter_->end();
        painter_.reset();
    }
}
