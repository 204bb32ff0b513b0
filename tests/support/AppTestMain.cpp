// The main() of every test program of the desktop app: one QApplication for the whole run, under the
// offscreen platform unless the test environment names another, before GoogleTest starts; before
// the application goes, the end of every task the tests left on the thread pool.
//
// Text is set in the bundled fonts alone, whatever this machine has installed: a character the
// bundled faces lack (such as the zero-width space that lets a long secret wrap) would otherwise be
// taken from a system font, whose height then sets the line's, and tests that measure text would
// measure the machine.
#include "QuiventraKit/engine/BackgroundWorkScope.h"
#include "QuiventraKit/platform/ResourceBundle.h"
#include "tests/support/AllTests.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Points fontconfig at a configuration that knows the bundled fonts and no others.
void useBundledFontsOnly(const QTemporaryDir& folder) {
    const QString fonts = QDir(quiventra::ResourceBundle::directory()).filePath(QStringLiteral("fonts"));
    const QString configuration = folder.filePath(QStringLiteral("fonts.conf"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                              "<fontconfig>\n  <dir>%1</dir>\n  <cachedir>%2</cachedir>\n</fontconfig>\n")
                   .arg(fonts.toHtmlEscaped(), folder.filePath(QStringLiteral("cache")).toHtmlEscaped())
                   .toUtf8());
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(configuration));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir fontConfiguration;
    useBundledFontsOnly(fontConfiguration);
    QApplication application(argc, argv);
    const quiventra::BackgroundWorkScope backgroundWork;
    ::testing::InitGoogleTest(&argc, argv);
    return quiventra::test::runAllTests();
}
