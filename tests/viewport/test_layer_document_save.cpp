/*
 * Tests that saving a layer document or exporting the engine files reports each file that cannot
 * be written with one warning box and leaves what was already on disk as it was. Two scoped
 * helpers cause the failures: one takes write permission away from a directory, even for root, and
 * the other caps file size so that a write stops partway. Each helper sits in an inner block, so
 * the failure exists only during the save and is lifted before the test reads or checks files.
 * expectWriteWarning checks the single box that each failed save must raise.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/viewport/file_bytes.h"
#include "tests/viewport/viewport_fixture.h"

namespace {

// Exact bytes with CRLF line ends; the tests compare whole files against it, so any partial or
// replacing write shows up.
const QByteArray oldDocument = "{\r\n\tname Old work\r\n}\r\n";

// Takes write permission away from a directory, also from root: the calling
// thread gives up the capability that overrides file permissions while the
// object lives.
class WriteProtectedDirectory {
public:
    explicit WriteProtectedDirectory(const QString& directory)
        : path(QFile::encodeName(directory).toStdString())
    {
        // Mode 0555 keeps read and traverse but removes write for everyone; root ignores mode bits
        // through CAP_DAC_OVERRIDE, hence the capability step that follows.
        chmod(path.c_str(), 0555);
        header.version = _LINUX_CAPABILITY_VERSION_3;
        // Version 3 uses two data words, which is why saved and reduced have two entries; if
        // capget fails, dropped stays false and only the chmod applies, and holds() tells the test
        // whether that was enough.
        if (syscall(SYS_capget, &header, saved) == 0) {
            __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
            // CAP_DAC_OVERRIDE is below 32, so it lies in the first word; only the effective set
            // is cleared, and the permitted set stays, so the saved sets can be put back later.
            reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            dropped = syscall(SYS_capset, &header, reduced) == 0;
        }
    }

    // Restores capabilities only when the drop succeeded, then returns write permission so that
    // the temporary directory can be emptied and removed.
    ~WriteProtectedDirectory()
    {
        if (dropped)
            syscall(SYS_capset, &header, saved);
        chmod(path.c_str(), 0755);
    }

    // Whether creating a file there really fails.
    bool holds() const
    {
        const std::string probe = path + "/probe";
        // Any failure to create the probe counts as holding; a probe that was created is removed
        // so it never shows in the directory listings the tests check.
        int fd = open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0)
            return true;
        close(fd);
        unlink(probe.c_str());
        return false;
    }

private:
    std::string path;
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
    bool dropped = false;
};

// Lets no file of this process grow past a few bytes, so a write fails
// halfway, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise
        // it back without privilege.
        getrlimit(RLIMIT_FSIZE, &previous);
        // Ignoring SIGXFSZ turns a write past the limit into a failed write call instead of ending
        // the test process; this is set before the limit takes effect.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

// ASSERT_EQ returns from this helper only, and the test then goes on with its other checks.
void expectWriteWarning(const MessageBoxWatcher& boxes, const GLMain& view, const QString& path)
{
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const MessageBoxWatcher::Box& box = boxes.boxes[0];
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.parent, &view);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box.text, "Unable to write file '" + path + "'");
}

}

// A document saved earlier and a stack of twelve layers to save over it.
class LayerDocumentSave : public testing::Test {
protected:
    void SetUp() override
    {
        // Writes the old document first, so each test starts with a known file to be kept or
        // replaced.
        writeFileBytes(document, oldDocument);
        for (int i = 2; i <= 12; i++)
            view.addLayer(QStringLiteral("Layer %1").arg(i));
    }

    // Declared before document, because member initialisation follows declaration order and
    // document calls directory.filePath.
    QTemporaryDir directory;
    const QString document = directory.filePath("work.layer");
    ViewportProbe view;
    MessageBoxWatcher boxes;
};

TEST_F(LayerDocumentSave, DirectoryThatCannotBeWrittenKeepsTheOldDocument)
{
    {
        WriteProtectedDirectory protectedDirectory(directory.path());
        // GTEST_SKIP returns from the test inside the block, so the destructor still gives back
        // permission and capability.
        if (!protectedDirectory.holds())
            GTEST_SKIP() << "cannot take write permission away here";
        view.saveLayers(document);
    }
    expectWriteWarning(boxes, view, document);
    EXPECT_EQ(readWholeFile(document), oldDocument);
    // Listing only files shows that no temporary or partial file was left beside the document.
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files), QStringList({"work.layer"}));
}

TEST_F(LayerDocumentSave, WriteFailingHalfwayKeepsTheOldDocument)
{
    {
        // A 100-byte cap is above the 22 bytes of the old document but lets the twelve-layer
        // document stop partway.
        FileSizeLimit limit(100);
        view.saveLayers(document);
    }
    expectWriteWarning(boxes, view, document);
    EXPECT_EQ(readWholeFile(document), oldDocument);
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files), QStringList({"work.layer"}));

    // With the limit lifted, the same save succeeds: the box count stays 1 and the file now holds
    // the last layer.
    view.saveLayers(document);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(readWholeFile(document).contains("\tname Layer 12\r\n"));
}

TEST(EngineExportFiles, ReportsWhetherBothFilesWereWritten)
{
    QTemporaryDir directory;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(directory.path()));
    ViewportProbe view;
    view.addLayer("Filter");
    view.setEffectMode(1, 1);
    MessageBoxWatcher boxes;

    // exportLayers writes object.layer and effects.zrk into the current directory, which is why
    // the test switches to the temporary directory.
    EXPECT_TRUE(view.exportLayers());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(readWholeFile("object.layer").startsWith("{\r\n\tblend ONE ZERO\r\n"));
    EXPECT_EQ(readWholeFile("effects.zrk"), "[efxBlackWhite]\r\nlayer 1\r\n\r\n");

    // object.layer cannot be replaced by a file; effects.zrk is still written.
    ASSERT_TRUE(QFile::remove("object.layer") && QFile::remove("effects.zrk"));
    // A directory under the file's name makes opening object.layer for writing fail; the warning
    // carries the full path inside the temporary directory.
    ASSERT_TRUE(QDir().mkdir("object.layer"));
    EXPECT_FALSE(view.exportLayers());
    expectWriteWarning(boxes, view, directory.filePath("object.layer"));
    EXPECT_EQ(readWholeFile("effects.zrk"), "[efxBlackWhite]\r\nlayer 1\r\n\r\n");

    QDir::setCurrent(previous);
}

TEST(EngineExportFiles, DirectoryThatCannotBeWrittenWarnsForEachFile)
{
    QTemporaryDir directory;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(directory.path()));
    ViewportProbe view;
    MessageBoxWatcher boxes;
    bool written = true;
    {
        WriteProtectedDirectory protectedDirectory(directory.path());
        if (!protectedDirectory.holds()) {
            // The working directory is restored before skipping, because GTEST_SKIP returns at
            // once.
            QDir::setCurrent(previous);
            GTEST_SKIP() << "cannot take write permission away here";
        }
        written = view.exportLayers();
    }
    QDir::setCurrent(previous);
    EXPECT_FALSE(written);
    // Both warnings in order: a failure on the first file does not stop the attempt on the second.
    EXPECT_EQ(boxes.texts(), QStringList({"Unable to write file '" + directory.filePath("object.layer") + "'",
                                          "Unable to write file '" + directory.filePath("effects.zrk") + "'"}));
    EXPECT_TRUE(QDir(directory.path()).entryList(QDir::Files).isEmpty());
}
