#include "App/desktop/QuiventraMacApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quiventra"));
    QApplication::setApplicationName(QStringLiteral("Quiventra"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quiventra"));
    quiventra::QuiventraMacApp app;
    return QApplication::exec();
}
