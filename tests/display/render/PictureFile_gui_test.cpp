/*
 * Saves one small picture to disk and reads it back, then makes saving fail in several ways. Each
 * failure has to surface as a PlatformError and leave what was at the target path as it was.
 */
#include "display/render/PictureFile.h"

#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <string>

#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The marks are off centre so that a flip shows: upside down, the red row 164 would land on 235.
QImage Sample() {
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int x = 0; x < 600; ++x) {
        picture.setPixel(x, 164, qRgb(255, 0, 0));
    }
    picture.setPixel(17, 3, qRgb(0, 0, 255));
    return picture;
}

class PictureFileTest : public ProgramStateTest {};

// Whatever the extension says, the file is a Windows bitmap holding the picture unchanged.
TEST_F(PictureFileTest, EveryNameGetsABitmapOfThePicture) {
    for (const char* name : {"PLOT.PCX", "plot.bmp", "plot"}) {
        const fs::path file = TempDir() / name;
        SavePictureFile(Sample(), file.string());
        const std::string bytes = ReadFile(file);
        // 54 bytes are the 14-byte file header plus the 40-byte info header.
        ASSERT_GE(bytes.size(), 54u) << name;
        EXPECT_EQ("BM", bytes.substr(0, 2)) << name;
        QImage back;
        ASSERT_TRUE(back.load(QString::fromStdString(file.string()), "BMP")) << name;
        EXPECT_EQ(Sample().convertToFormat(QImage::Format_RGB32),
                  back.convertToFormat(QImage::Format_RGB32))
            << name;
    }
}

TEST_F(PictureFileTest, FailureKeepsTheOldFileAndNamesIt) {
    const std::string old = WriteFile("PLOT.PCX", "old picture");
    // The old file itself stays writable, so the save throws only if it needs a new entry in the
    // folder.
    fs::permissions(TempDir(), fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() == 0) {
        // Permissions do not stop root; a folder that is a file does.
        fs::permissions(TempDir(), fs::perms::owner_all);
        const std::string inFile = old + "/PLOT.PCX";
        try {
            SavePictureFile(Sample(), inFile);
            FAIL() << "no failure for " << inFile;
        } catch (const PlatformError& failure) {
            EXPECT_NE(std::string::npos, std::string(failure.what()).find(inFile));
        }
    } else {
        EXPECT_THROW(SavePictureFile(Sample(), old), PlatformError);
        fs::permissions(TempDir(), fs::perms::owner_all);
    }
    EXPECT_EQ("old picture", ReadFile(old));
}

TEST_F(PictureFileTest, FullDeviceIsAFailure) {
    // The device opens normally, but writes to it fail with no space left.
    EXPECT_THROW(SavePictureFile(Sample(), "/dev/full"), PlatformError);
    // Cleaning up after the failure must not delete or replace the target.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(PictureFileTest, EmptyPictureIsAFailure) {
    EXPECT_THROW(SavePictureFile(QImage(), (TempDir() / "PLOT.BMP").string()), PlatformError);
    EXPECT_FALSE(fs::exists(TempDir() / "PLOT.BMP"));
}

}  // namespace
