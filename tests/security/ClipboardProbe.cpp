// Another program on the same X display: "read" prints what the clipboard and the primary selection
// offer; "type TYPE" prints the clipboard's TYPE as it is and fails when it has none (as wl-paste
// --type does); "write TEXT" copies TEXT, says so, and keeps serving it until its standard input closes.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>

namespace {
void say(const QString& line) {
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (args.value(1) == QLatin1String("read")) {
        const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
        say(QStringLiteral("formats=") + (data ? data->formats().join(u',') : QString()));
        say(QStringLiteral("text=") + clipboard->text(QClipboard::Clipboard));
        if (data)
            say(QStringLiteral("hint=") +
                QString::fromUtf8(data->data(QStringLiteral("x-kde-passwordManagerHint"))));
        const QMimeData* selection = clipboard->mimeData(QClipboard::Selection);
        say(QStringLiteral("selection=") + (selection ? selection->formats().join(u',') : QString()));
        return 0;
    }
    if (args.value(1) == QLatin1String("type") && args.size() == 3) {
        const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
        if (!data || !data->hasFormat(args.at(2)))
            return 1;
        const QByteArray content = data->data(args.at(2));
        std::fwrite(content.constData(), 1, static_cast<size_t>(content.size()), stdout);
        return 0;
    }
    if (args.value(1) == QLatin1String("write") && args.size() == 3) {
        clipboard->setText(args.at(2), QClipboard::Clipboard);
        QSocketNotifier input(0, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, &QGuiApplication::quit);
        say(QStringLiteral("written"));
        return app.exec();
    }
    return 2;
}
