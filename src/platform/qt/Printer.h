// The printer of the platform: orientation, the printable page in printer pixels, and one
// named document into which a painting is drawn within a rectangle. The program prints on
// the system's default printer; a test installs another printer (a PDF file, a recorder).
// Every failure is thrown as PlatformError.
#pragma once

#include <QImage>
#include <QPrinterInfo>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

enum class PrintOrientation { Portrait, Landscape };

class Printer {
  public:
    virtual ~Printer() = default;

    virtual void SetOrientation(PrintOrientation orientation) = 0;
    virtual PrintOrientation Orientation() const = 0;
    // The printable area in printer pixels, in the current orientation; (0, 0) of a document
    // is its top-left corner.
    virtual int PageWidth() = 0;
    virtual int PageHeight() = 0;
    // Starts a document; documentName names the job in the print system.
    virtual void BeginDoc(const QString& documentName) = 0;
    // What is drawn on the page: a painting into the target rectangle, in printer pixels.
    using Painting = std::function<void(QPainter& painter, const QRectF& target)>;
    // Paints into the target rectangle; an empty rectangle draws nothing.
    virtual void Draw(const QRect& target, const Painting& painting) = 0;
    // Ends the document and sends its page to the printer.
    virtual void EndDoc() = 0;
    // Gives up a document begun but not ended; harmless when none is open.
    virtual void AbortDoc() = 0;
};

// What the print system says of a print queue: whether it takes jobs now.
enum class QueueState { Accepting, Refusing, Unknown };
// Asks the print system about the queue of the given name ("printer" or "printer/instance").
using QueueQuery = std::function<QueueState(const QString& queueName)>;
// The answer of CUPS: its printer-is-accepting-jobs attribute; Unknown when CUPS cannot be
// reached or does not know the queue, or its library (libcups.so.2, opened on the first
// question) cannot be opened.
QueueState CupsQueueState(const QString& queueName);
// The same of the CUPS library of that file name.
QueueState CupsQueueStateOf(const char* library, const QString& queueName);

// The printer in use: the one installed by SetPrinter, else the system's default printer.
Printer& printer();
// Installs a printer (not owned); nullptr goes back to the system's default printer.
void SetPrinter(Printer* instance);

// A printer over Qt's print support.
class QtPrinter : public Printer {
  public:
    // Finds the printer to use; a null QPrinterInfo means that no printer is installed.
    using Lookup = std::function<QPrinterInfo()>;

    // The system's default printer, looked up when first used (and again after a failed
    // look-up, so that a printer installed meanwhile is found); with none installed every
    // operation throws PlatformError. Before each document the queue of the printer found is
    // asked whether it takes jobs (of CUPS unless another query is given).
    QtPrinter();
    explicit QtPrinter(Lookup lookup, QueueQuery query = CupsQueueState);
    // A PDF file with a page of pagePixels printer pixels (in portrait) at dotsPerInch, with
    // no margins, so the whole page is printable.
    QtPrinter(const QString& pdfFileName, QSize pagePixels, int dotsPerInch = 300);
    ~QtPrinter() override;

    void SetOrientation(PrintOrientation orientation) override;
    PrintOrientation Orientation() const override { return orientation_; }
    int PageWidth() override;
    int PageHeight() override;
    void BeginDoc(const QString& documentName) override;
    void Draw(const QRect& target, const Painting& painting) override;
    void EndDoc() override;
    void AbortDoc() override;

    // Lets go of the Qt printer (it is looked up again when next used).
    void Release();

    // Has a PDF printer stand for the named print queue: each document is written only when
    // the query says that the queue takes jobs, as a looked-up printer's is.
    void StandFor(const QString& queueName, QueueQuery query);

  private:
    QPrinter& Device();
    QRect PrintableArea();

    Lookup lookup_;  // empty for a PDF file
    QueueQuery query_;
    QString queueName_;  // the print queue behind the device; empty for a PDF file
    bool releaseAtExit_ = false;
    PrintOrientation orientation_ = PrintOrientation::Portrait;
    std::unique_ptr<QPrinter> device_;
    std::unique_ptr<QPainter> painter_;
};
