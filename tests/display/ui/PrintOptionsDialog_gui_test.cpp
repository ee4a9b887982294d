/*
 * Checks the print dialog by driving its real widgets against a PDF-writing printer wrapped in a
 * recorder, so that both the calls made and the file produced can be examined. A test installs the
 * printer first, then opens the dialog with a job, clicks buttons by object name and compares the
 * recorder's call list, targets and shrunken page image with exact values. ReadPdf then takes the
 * written file apart to count pages, measure the sheet and find pictures. The scale rule is tested
 * on its own, without a dialog or printer. Fixture members are shared by the helpers, and what
 * they hold when PdfPrinter is called decides where the output goes.
 */
#include "display/ui/PrintOptionsDialog.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTransform>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "display/Plot.h"
#include "model/DataSets.h"
#include "platform/Platform.h"
#include "platform/qt/Printer.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

namespace {

// Used both to set up the PDF printer and to turn PDF points back into printer pixels, so the two
// always agree: 2400 pixels / 300 * 72 = 576 points.
constexpr int kDotsPerInch = 300;

// ---------------------------------------------------------------------------------------------
// The largest whole factor that fits the page.

struct ScaleCase {
    int pageWidth, pageHeight, imageWidth, imageHeight;
    int factor;
};
// GoogleTest finds this by argument-dependent lookup when it names a failing parameter, so it has
// to stay in the same namespace as ScaleCase.
void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << "page " << c.pageWidth << " x " << c.pageHeight << ", picture " << c.imageWidth << " x "
         << c.imageHeight;
}

class PrintScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PrintScaleTest, IsTheSmallerWholeFactor) {
    const ScaleCase c = GetParam();
    EXPECT_EQ(PrintScale(c.pageWidth, c.pageHeight, c.imageWidth, c.imageHeight), c.factor);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PrintScaleTest,
    ::testing::Values(ScaleCase{2400, 3300, 600, 400, 4},  // portrait: W 4, H 8
                      ScaleCase{3300, 2400, 600, 400, 5},  // landscape: W 5, H 6
                      ScaleCase{600, 400, 600, 400, 1},    // exactly the picture
                      ScaleCase{1199, 5000, 600, 400, 1},  // one pixel short of 2 across
                      ScaleCase{5000, 799, 600, 400, 1},   // one pixel short of 2 down
                      ScaleCase{599, 3300, 600, 400, 0},   // narrower than the picture
                      ScaleCase{2400, 399, 600, 400, 0},   // lower than the picture
                      ScaleCase{0, 0, 600, 400, 0},        // no printable area
                      ScaleCase{-10, 3300, 600, 400, 0},   // a page that makes no sense
                      // a factor beyond 8 bits is held at the largest one, never wrapped
                      ScaleCase{600 * 300, 400 * 300, 600, 400, 255},
                      ScaleCase{2400, 3300, 0, 0, 0}));  // a picture without pixels

// ---------------------------------------------------------------------------------------------
// A PDF file written by Qt's print support, read as far as these tests look: the pages, the
// first page's media box, and each image drawn with its pixels and the rectangle it covers.

struct PdfImage {
    int width = 0;
    int height = 0;
    // True when the image's dictionary names the Flate filter and not the JPEG one (DCT), so its
    // pixels survive unchanged.
    bool lossless = false;
    QByteArray pixels;  // RGB, three bytes a pixel, top row first
    // PDF measures upwards from the bottom-left corner in points; ReadPdf has already flipped and
    // scaled this.
    QRectF placed;      // in printer pixels from the top-left corner of the page
};

struct PdfFile {
    int pages = 0;
    QSizeF mediaBox;  // in points
    std::vector<PdfImage> images;
};

QByteArray Inflate(const QByteArray& deflated) {
    // qUncompress wants the size it may expect in front; it grows the buffer when needed.
    QByteArray framed;
    // The length goes in front as four bytes, highest first: 1 << 22 is 4194304, which gives the
    // bytes 00 40 00 00. Data that cannot be inflated comes back as an empty array.
    const quint32 hint = 1u << 22;
    framed.append(static_cast<char>(hint >> 24));
    framed.append(static_cast<char>((hint >> 16) & 0xFF));
    framed.append(static_cast<char>((hint >> 8) & 0xFF));
    framed.append(static_cast<char>(hint & 0xFF));
    framed.append(deflated);
    return qUncompress(framed);
}

// Works in three passes: collect the numbered objects, map image names to object numbers, then run
// the content streams to see where each image lands. A file that cannot be opened fails the test
// without stopping it and gives a result with 0 pages.
PdfFile ReadPdf(const std::string& name) {
    QFile file(QString::fromStdString(name));
    PdfFile pdf;
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << name;
        return pdf;
    }
    const QByteArray bytes = file.readAll();
    // Because of this, a position found in the text is also the position in the raw bytes; the
    // stream data below is cut out of bytes with offsets searched in text.
    const QString text = QString::fromLatin1(bytes);  // one character a byte

    // The [^s] keeps out the page tree's own node, "/Type /Pages", which would otherwise be
    // counted as one more page.
    pdf.pages = static_cast<int>(text.count(QRegularExpression("/Type /Page[^s]")));
    const auto box = QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])").match(text);
    if (box.hasMatch()) {
        pdf.mediaBox = QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble());
    }

    // The objects, in order; a stream's data is skipped over, never searched.
    struct Object {
        QString dictionary;
        QByteArray data;
    };
    // Keyed by object number, so a number defined twice keeps its later definition.
    std::map<int, Object> objects;
    const QRegularExpression header(R"((\d+) 0 obj\n)");
    qsizetype pos = 0;
    for (auto m = header.match(text, pos); m.hasMatch(); m = header.match(text, pos)) {
        const qsizetype start = m.capturedEnd();
        const qsizetype end = text.indexOf("endobj", start);
        const qsizetype stream = text.indexOf("stream\n", start);
        Object object;
        // The search for "stream" is not bounded by the object, so for an object without one it
        // may hit a later object's stream; only a hit before this object's endobj counts.
        if (stream >= 0 && stream < end) {
            const qsizetype dataEnd = text.indexOf("endstream", stream);
            object.dictionary = text.mid(start, stream - start);
            // 7 is the length of "stream\n". The bytes are taken from the raw file, since the data
            // is binary.
            object.data = bytes.mid(stream + 7, dataEnd - stream - 7);
            // The search for endobj restarts behind the data, because compressed bytes could
            // happen to contain that word or something that looks like an object header.
            pos = text.indexOf("endobj", dataEnd);
        } else {
            object.dictionary = text.mid(start, end - start);
            pos = end;
        }
        if (object.dictionary.contains("/FlateDecode")) {
            object.data = Inflate(object.data);
        }
        objects[m.captured(1).toInt()] = object;
        // An object with no closing endobj is still kept, but there is no position left from which
        // to look for another.
        if (pos < 0) {
            break;
        }
    }

    std::map<QString, int> xobjects;  // image name -> object number
    const QRegularExpression reference(R"(/(Im\d+) (\d+) 0 R)");
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        xobjects[m.captured(1)] = m.captured(2).toInt();
    }

    // Follow the content streams' transformations to every image they draw.
    const double toPixels = kDotsPerInch / 72.0;
    for (const auto& [number, object] : objects) {
        // An image object carries a /Subtype and a page's content stream does not, so this leaves
        // the streams that draw. The " Do" test drops those that draw no external object at all.
        if (object.dictionary.contains("/Subtype") || object.data.isEmpty() ||
            !object.data.contains(" Do")) {
            continue;
        }
        std::vector<QTransform> saved;
        QTransform ctm;
        // PDF operators come after their operands, so numbers pile up here until a token that is
        // not a number uses or discards them.
        std::vector<double> operands;
        QString lastName;
        for (const QString& token : QString::fromLatin1(object.data)
                                        .split(QRegularExpression(R"(\s+)"), Qt::SkipEmptyParts)) {
            bool isNumber = false;
            const double value = token.toDouble(&isNumber);
            if (isNumber) {
                operands.push_back(value);
                continue;
            }
            if (token == "q") {
                saved.push_back(ctm);
            } else if (token == "Q" && !saved.empty()) {
                // Q returns to the matrix in force at the matching q; a Q without one is passed
                // over.
                ctm = saved.back();
                saved.pop_back();
            } else if (token == "cm" && operands.size() >= 6) {
                const double* m = &operands[operands.size() - 6];
                // The new matrix goes on the left because Qt, like PDF, multiplies points as row
                // vectors: a point passes through the newest matrix first and then through those
                // set before it.
                ctm = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]) * ctm;
            } else if (token == "Do" && xobjects.count(lastName.mid(1)) != 0) {
                // A number with no object behind it adds an empty one, which reads as width 0.
                // Adding to a std::map leaves the iterators of the loop around this valid.
                const Object& image = objects[xobjects[lastName.mid(1)]];
                PdfImage drawn;
                drawn.width = QRegularExpression(R"(/Width (\d+))")
                                  .match(image.dictionary)
                                  .captured(1)
                                  .toInt();
                drawn.height = QRegularExpression(R"(/Height (\d+))")
                                   .match(image.dictionary)
                                   .captured(1)
                                   .toInt();
                drawn.lossless = image.dictionary.contains("/FlateDecode") &&
                                 !image.dictionary.contains("/DCTDecode");
                drawn.pixels = image.data;
                // PDF draws every image into the unit square, so mapping that square through the
                // matrix gives the area covered on the page.
                const QRectF points = ctm.mapRect(QRectF(0, 0, 1, 1));
                // With y growing upwards, the rectangle's bottom() is its larger y and thus the
                // upper edge on paper. On a page 792 points high, an upper edge at y 792 becomes 0
                // pixels from the top.
                drawn.placed = QRectF(points.left() * toPixels,
                                      (pdf.mediaBox.height() - points.bottom()) * toPixels,
                                      points.width() * toPixels, points.height() * toPixels);
                pdf.images.push_back(drawn);
            }
            if (token.startsWith('/')) {
                lastName = token;
            }
            // Any token that is not a number ends the operand list, so leftovers never reach a
            // later cm.
            operands.clear();
        }
    }
    return pdf;
}

// A print job of a plot's axes and legend (the legend's blue plasma sample at x 50..90,
// y 320; its red ED95 sample at x 250..290, y 320).
PrintJob TestJob(const char* name = "Tenavex - Default ( Hull ) - Single dose, 0.6mg/kg.") {
    PrintJob job;
    DrawPlotAxes(job.drawing, kSingleDose, {kDefaultHull, false, false});
    job.documentName = name;
    return job;
}

// A page is looked at painted at a quarter of its printer pixels.
constexpr int kPageShrink = 4;

// The colour at a point of the picture on such a page, with the picture drawn at the given
// factor from the top left.
QRgb PageColourAt(const QImage& page, int factor, double x, double y) {
    return page.pixel(static_cast<int>(x * factor / kPageShrink),
                      static_cast<int>(y * factor / kPageShrink));
}

// White paper does not pass, as its red and green are far above 120.
bool Bluish(QRgb c) {
    return qBlue(c) > 160 && qRed(c) < 120 && qGreen(c) < 120;
}

// ---------------------------------------------------------------------------------------------
// The dialog.

// Passes everything to another printer and remembers what was asked of it.
class RecordingPrinter : public Printer {
  public:
    // Only a reference is kept, so the inner printer has to outlive this one.
    explicit RecordingPrinter(Printer& inner) : inner_(inner) {}

    void SetOrientation(PrintOrientation orientation) override {
        // Forwarded before it is recorded, so an orientation the inner printer refuses with an
        // exception leaves no entry. BeginDoc does the reverse: "begin" is listed even when the
        // job cannot start, and the tests of failing jobs rely on that.
        inner_.SetOrientation(orientation);
        calls.push_back(orientation == PrintOrientation::Portrait ? "portrait" : "landscape");
    }
    PrintOrientation Orientation() const override { return inner_.Orientation(); }
    int PageWidth() override { return inner_.PageWidth(); }
    int PageHeight() override { return inner_.PageHeight(); }
    void BeginDoc(const QString& documentName) override {
        calls.push_back("begin");
        names.push_back(documentName);
        inner_.BeginDoc(documentName);
    }
    // Runs the painting twice, once on the preview and once on the inner printer, so a painting
    // must give the same result when repeated.
    void Draw(const QRect& target, const Painting& painting) override {
        calls.push_back("draw");
        targets.push_back(target);
        // The page as painted, shrunk.
        page = QImage(std::max(1, inner_.PageWidth() / kPageShrink),
                      std::max(1, inner_.PageHeight() / kPageShrink), QImage::Format_RGB32);
        page.fill(Qt::white);
        // An empty target leaves the preview white, yet the call still goes on to the inner
        // printer. The block also ends the painter before that happens.
        if (!target.isEmpty()) {
            QPainter painter(&page);
            painter.scale(1.0 / kPageShrink, 1.0 / kPageShrink);
            painting(painter, QRectF(target));
        }
        inner_.Draw(target, painting);
    }
    void EndDoc() override {
        calls.push_back("end");
        inner_.EndDoc();
    }
    void AbortDoc() override {
        calls.push_back("abort");
        inner_.AbortDoc();
    }

    std::vector<std::string> calls;
    std::vector<QString> names;
    std::vector<QRect> targets;
    QImage page;

  private:
    Printer& inner_;
};

class PrintOptionsDialogTest : public ProgramStateTest {
  protected:
    void SetUp() override {
        ProgramStateTest::SetUp();
        pdfName = (TempDir() / "page.pdf").string();
    }
    void TearDown() override {
        dialog.hide();
        // The program was given a bare pointer to the recorder, which is destroyed with the
        // fixture, so it is detached here first.
        SetPrinter(nullptr);
        ProgramStateTest::TearDown();
    }

    // A PDF printer with a page of the given printer pixels in portrait, all of it printable.
    QtPrinter& PdfPrinter(QSize portraitPage = {2400, 3300}) {
        pdf = std::make_unique<QtPrinter>(QString::fromStdString(pdfName), portraitPage,
                                          kDotsPerInch);
        recorder = std::make_unique<RecordingPrinter>(*pdf);
        SetPrinter(recorder.get());
        return *pdf;
    }

    template <typename T>
    T* Control(const char* name) {
        // Looks the widget up by object name and type. A miss is recorded as a failure and null is
        // returned.
        T* control = dialog.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void Click(const char* name) { Control<QAbstractButton>(name)->click(); }

    // The order matters: members are destroyed from the last to the first, so the dialog goes
    // before the recorder and the recorder before the printer it refers to.
    std::string pdfName;
    std::unique_ptr<QtPrinter> pdf;
    std::unique_ptr<RecordingPrinter> recorder;
    TPrintDlg1 dialog;
};

TEST_F(PrintOptionsDialogTest, LaysOutItsControlsWithTheirCaptionsAndHints) {
    EXPECT_EQ(dialog.windowTitle(), "Print Options");
    EXPECT_EQ(dialog.size(), QSize(249, 169));
    EXPECT_TRUE(dialog.font().bold());
    EXPECT_EQ(dialog.font().pixelSize(), 11);

    struct Expected {
        const char* name;
        // Relative to the parent widget: RadioGroup1 at (8, 8) on a panel itself at (8, 8) lies at
        // (16, 16) in the dialog.
        QRect place;
        QString caption;
        QString hint;
    };
    const Expected controls[] = {
        {"Panel1", {8, 8, 233, 113}, "", ""},
        {"RadioGroup1", {8, 8, 217, 97}, "", ""},
        {"PortraitButton", {16, 40, 113, 17}, "Portrait", "sets portrait mode"},
        {"LandscapeButton", {16, 72, 113, 17}, "Landscape", "set landscape mode"},
        {"OKBtn", {8, 128, 73, 33}, "&Print", "print using current settings"},
        {"CancelBtn", {88, 128, 73, 33}, "Cancel", "cancel printing"},
        {"HelpBtn", {168, 128, 73, 33}, "&Help", "shows help for saving & printing"},
    };
    for (const Expected& expected : controls) {
        SCOPED_TRACE(expected.name);
        QWidget* control = Control<QWidget>(expected.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), expected.place);
        EXPECT_EQ(control->toolTip(), expected.hint);
        // Only buttons have their caption compared here; the group box's title is checked
        // separately after the loop.
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            EXPECT_EQ(button->text(), expected.caption);
        }
    }
    EXPECT_EQ(Control<QGroupBox>("RadioGroup1")->title(), "Orientation");
    // The radio buttons and the frame lie on the panel.
    for (const char* name : {"RadioGroup1", "PortraitButton", "LandscapeButton"}) {
        EXPECT_EQ(Control<QWidget>(name)->parentWidget(), Control<QWidget>("Panel1")) << name;
    }
    EXPECT_TRUE(Control<QPushButton>("OKBtn")->isDefault());
}

TEST_F(PrintOptionsDialogTest, OpensWithoutBeingModalInPortrait) {
    PdfPrinter();
    dialog.Open(TestJob());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.windowModality(), Qt::NonModal);
    EXPECT_TRUE(Control<QRadioButton>("PortraitButton")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("LandscapeButton")->isChecked());
    EXPECT_EQ(pdf->Orientation(), PrintOrientation::Portrait);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"portrait"}));
}

TEST_F(PrintOptionsDialogTest, PrintsPortraitAtFactorFourAtTheTopLeftOfOnePage) {
    PdfPrinter();
    dialog.Open(TestJob());
    EXPECT_EQ(pdf->PageWidth(), 2400);
    EXPECT_EQ(pdf->PageHeight(), 3300);
    Click("OKBtn");

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"portrait", "begin", "draw", "end"}));
    EXPECT_EQ(recorder->names,
              std::vector<QString>{"Tenavex - Default ( Hull ) - Single dose, 0.6mg/kg."});
    ASSERT_EQ(recorder->targets.size(), 1u);
    // The width allows 2400 / 600 = 4 and the height 3300 / 400 = 8; the smaller wins, giving 600
    // * 4 by 400 * 4.
    EXPECT_EQ(recorder->targets[0], QRect(0, 0, 2400, 1600));
    // The legend's plasma sample four times as far from the top left, nothing below the plot.
    EXPECT_TRUE(Bluish(PageColourAt(recorder->page, 4, 70, 320)));
    // The picture is only 400 high, so y 500 is below it but still on the page.
    EXPECT_EQ(PageColourAt(recorder->page, 4, 70, 500), qRgb(255, 255, 255));

    // One page of vectors and real text, no picture, named as the job.
    const PdfFile printed = ReadPdf(pdfName);
    EXPECT_EQ(printed.pages, 1);
    EXPECT_EQ(printed.mediaBox, QSizeF(576, 792));  // 8 x 11 inches
    EXPECT_TRUE(printed.images.empty());
    EXPECT_NE(PdfText(pdfName).find("Plot of Atracurium concentration"), std::string::npos);
    EXPECT_NE(PdfInfo(pdfName).find("Tenavex - Default ( Hull ) - Single dose, 0.6mg/kg."),
              std::string::npos);
}

TEST_F(PrintOptionsDialogTest, PrintsLandscapeAtFactorFive) {
    PdfPrinter();
    dialog.Open(TestJob());
    Click("LandscapeButton");
    EXPECT_EQ(pdf->PageWidth(), 3300);
    EXPECT_EQ(pdf->PageHeight(), 2400);
    Click("OKBtn");

    ASSERT_EQ(recorder->targets.size(), 1u);
    // Turned round, the width allows 3300 / 600 = 5 and the height 2400 / 400 = 6, so the picture
    // covers 3000 x 2000.
    EXPECT_EQ(recorder->targets[0], QRect(0, 0, 3000, 2000));
    EXPECT_TRUE(Bluish(PageColourAt(recorder->page, 5, 70, 320)));
    const PdfFile printed = ReadPdf(pdfName);
    EXPECT_EQ(printed.pages, 1);
    EXPECT_EQ(printed.mediaBox, QSizeF(792, 576));
    EXPECT_TRUE(printed.images.empty());
}

TEST_F(PrintOptionsDialogTest, PrintsThePlotOnViewWhenOkIsPressed) {
    // A new run may replace the plot while the dialog is open.
    PdfPrinter();
    PrintJob onView = TestJob("first");
    // Open is given a function instead of a finished job. It returns a copy of whatever onView
    // holds when called, so the change made below must show up in print.
    dialog.Open([&onView] { return onView; });
    onView = TestJob("Tenavex - test plot");
    onView.drawing.Clear();
    DrawTestPlot(onView.drawing, nullptr);
    Click("OKBtn");

    EXPECT_EQ(recorder->names, std::vector<QString>{"Tenavex - test plot"});
    const std::string text = PdfText(pdfName);
    EXPECT_NE(text.find("Plot of e^x"), std::string::npos) << text;
    EXPECT_EQ(text.find("Plot of Atracurium"), std::string::npos) << text;
}

TEST_F(PrintOptionsDialogTest, PageSmallerThanThePicturePrintsAnEmptyPage) {
    // 500 pixels are fewer than the picture's 600, so the factor is 0 and the target empty; the
    // job still begins, draws and ends, which yields one blank page.
    PdfPrinter({500, 3300});
    dialog.Open(TestJob());
    Click("OKBtn");

    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"portrait", "begin", "draw", "end"}));
    EXPECT_TRUE(recorder->targets.at(0).isEmpty());
    const PdfFile printed = ReadPdf(pdfName);
    EXPECT_EQ(printed.pages, 1);
    EXPECT_TRUE(printed.images.empty());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PrintOptionsDialogTest, RadioButtonsMarkOneAndSetTheOrientation) {
    PdfPrinter();
    dialog.Open(TestJob());
    auto* portrait = Control<QRadioButton>("PortraitButton");
    auto* landscape = Control<QRadioButton>("LandscapeButton");

    Click("LandscapeButton");
    EXPECT_TRUE(landscape->isChecked());
    EXPECT_FALSE(portrait->isChecked());
    EXPECT_EQ(pdf->Orientation(), PrintOrientation::Landscape);
    // The handler sets the orientation and then calls LandscapebuttonClick, which sets it again.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"portrait", "landscape", "landscape"}));

    Click("LandscapeButton");  // clicking the marked button keeps it marked
    EXPECT_TRUE(landscape->isChecked());
    EXPECT_FALSE(portrait->isChecked());

    Click("PortraitButton");
    EXPECT_TRUE(portrait->isChecked());
    EXPECT_FALSE(landscape->isChecked());
    EXPECT_EQ(pdf->Orientation(), PrintOrientation::Portrait);
}

TEST_F(PrintOptionsDialogTest, CancelHidesAndKeepsTheOrientationUntilTheNextOpen) {
    PdfPrinter();
    dialog.Open(TestJob());
    Click("LandscapeButton");
    Click("CancelBtn");
    EXPECT_FALSE(dialog.isVisible());
    // Cancel does not put the orientation back; the next Open does, by setting portrait again.
    EXPECT_EQ(pdf->Orientation(), PrintOrientation::Landscape);
    EXPECT_FALSE(std::filesystem::exists(pdfName)) << "cancel printed";

    dialog.Open(TestJob());
    EXPECT_TRUE(Control<QRadioButton>("PortraitButton")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("LandscapeButton")->isChecked());
    EXPECT_EQ(pdf->Orientation(), PrintOrientation::Portrait);
}

TEST_F(PrintOptionsDialogTest, EscapeAndTheCloseBoxActAsCancel) {
    PdfPrinter();
    dialog.Open(TestJob());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Delivered straight to the dialog and handled before the call returns, so it does not depend
    // on keyboard focus.
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_FALSE(dialog.isVisible());

    dialog.Open(TestJob());
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    // One "portrait" for each Open and no "begin": neither way of closing starts a job.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"portrait", "portrait"}));
    EXPECT_FALSE(std::filesystem::exists(pdfName));
}

TEST_F(PrintOptionsDialogTest, HelpButtonShowsThePrintTopic) {
    PdfPrinter();
    dialog.Open(TestJob());
    script.ExpectHelp("QUORVANE.HLP", "print");
    Click("HelpBtn");
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PrintOptionsDialogTest, WithoutAPrinterOpenFailsAndTheDialogStaysHidden) {
    // A null QPrinterInfo stands for a machine with no printer.
    QtPrinter none([] { return QPrinterInfo(); });
    SetPrinter(&none);
    EXPECT_THROW(dialog.Open(TestJob()), PlatformError);
    EXPECT_FALSE(dialog.isVisible());

    // The Display window runs it under the general error report, which points to the PDF.
    script.ExpectError(
        "No printer is installed. File > Export PDF... writes the plot to a PDF file instead.");
    GuardHandler([&] { dialog.Open(TestJob()); });
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PrintOptionsDialogTest, SystemPrinterWhenNoneIsInstalled) {
    // With a real default printer, Open would have something to work with and the expected
    // exception would not come.
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        GTEST_SKIP() << "this machine has a default printer";
    }
    SetPrinter(nullptr);
    EXPECT_THROW(dialog.Open(TestJob()), PlatformError);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PrintOptionsDialogTest, FailedPrintJobIsReportedAndTheDialogStaysOpen) {
    // The folder does not exist, so the file cannot be created. This has to come before
    // PdfPrinter, which reads the name.
    pdfName = (TempDir() / "no such folder" / "page.pdf").string();
    PdfPrinter();
    dialog.Open(TestJob());
    script.ExpectError("Cannot start printing");
    Click("OKBtn");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"portrait", "begin"}));
}

TEST_F(PrintOptionsDialogTest, QueueThatRefusesJobsIsReportedAndNothingIsPrinted) {
    PdfPrinter();
    std::vector<QString> asked;
    QueueState state = QueueState::Refusing;
    // The callback holds references to state and asked, so later changes to state alter the answer
    // without installing it again.
    pdf->StandFor("Office", [&](const QString& queue) {
        asked.push_back(queue);
        return state;
    });
    dialog.Open(TestJob());
    script.ExpectError("Cannot print: the printer Office does not accept jobs.");
    Click("OKBtn");
    EXPECT_TRUE(script.Done()) << script.Pending();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"portrait", "begin"}));
    EXPECT_FALSE(std::filesystem::exists(pdfName)) << "a refused job was printed";
    EXPECT_EQ(asked, std::vector<QString>{"Office"});

    // A queue that takes jobs again, or one the print system cannot tell of, prints.
    for (QueueState taking : {QueueState::Accepting, QueueState::Unknown}) {
        state = taking;
        // Removes the previous round's file, so that the page count below can only come from this
        // round's job.
        std::filesystem::remove(pdfName);
        dialog.Open(TestJob());
        Click("OKBtn");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(ReadPdf(pdfName).pages, 1);
    }
    // One question for the refused job and one for each of the two that printed.
    EXPECT_EQ(asked.size(), 3u);
}

}  // namespace
