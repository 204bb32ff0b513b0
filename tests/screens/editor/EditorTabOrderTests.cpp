// The item editor's Tab order is the order of its screen, top to bottom and left to right within a
// row, also for the rows added after it opened and for a secret field made again when it is revealed.
#include "tests/screens/editor/EditorFixture.h"

#include <QApplication>

using namespace quiventra;
using namespace quiventra::test;

namespace {

class EditorTabOrder : public EditorTest {
protected:
    QPointer<ItemEditorView> editor;

    // Opens the editor tall enough for every row to stand where it is laid out, unscrolled.
    void openTall(const VaultItem& item, bool isNew) {
        editor = open(item, isNew);
        editor->resize(ItemEditorView::idealWidth, 1600);
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        QApplication::processEvents();
    }

    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // Once round the editor with Tab from the focused control.
    QList<QWidget*> walk() {
        QList<QWidget*> stops{QApplication::focusWidget()};
        for (press(Qt::Key_Tab); QApplication::focusWidget() != stops.first() && stops.size() < 100;
             press(Qt::Key_Tab))
            stops.append(QApplication::focusWidget());
        return stops;
    }

    QRect placeOf(const QWidget* widget) const {
        return QRect(widget->mapTo(editor.data(), QPoint()), widget->size());
    }
    // Whether `a` comes before `b` on the screen: above it, or beside it on its left.
    bool before(const QWidget* a, const QWidget* b) const {
        const QRect first = placeOf(a), second = placeOf(b);
        if (first.bottom() < second.top())
            return true;
        return first.top() <= second.bottom() && first.right() < second.left();
    }
    static QString nameOf(const QWidget* widget) {
        return widget->objectName().isEmpty() ? widget->accessibleName() : widget->objectName();
    }

    // The round, from the stop that comes first on the screen, visits the stops in screen order.
    void expectScreenOrder() {
        QList<QWidget*> stops = walk();
        ASSERT_GT(stops.size(), 3);
        const auto first = std::min_element(stops.begin(), stops.end(),
                                            [this](QWidget* a, QWidget* b) { return before(a, b); });
        std::rotate(stops.begin(), first, stops.end());
        QStringList names;
        for (QWidget* stop : stops)
            names.append(nameOf(stop));
        for (int i = 1; i < stops.size(); ++i)
            EXPECT_FALSE(before(stops[i], stops[i - 1]))
                << nameOf(stops[i]).toStdString() << " after " << nameOf(stops[i - 1]).toStdString() << " in "
                << names.join(", ").toStdString();
    }
};

} // namespace

TEST_F(EditorTabOrder, AWebsiteAddedByTheKeyboardTakesItsPlaceBeforeAddWebsite) {
    ASSERT_NO_FATAL_FAILURE(openTall(newItem(ItemType::login, "Site"), true));
    GlassButton* add = button(editor, "editor.addUri");
    while (QApplication::focusWidget() != add)
        press(Qt::Key_Tab);
    press(Qt::Key_Space);
    ASSERT_EQ(QApplication::focusWidget(), field(editor, "editor.uri.0"));
    expectScreenOrder();
}

TEST_F(EditorTabOrder, AnExistingLoginsRowsAndARevealedKeyFollowTheScreen) {
    VaultItem item = newItem(ItemType::login, "Mail");
    item.login->uris = {"https://mail.example.com"};
    item.login->totp = "JBSWY3DPEHPK3PXP";
    ASSERT_NO_FATAL_FAILURE(openTall(stored(item), false));
    expectScreenOrder();

    // Revealing the key makes its field anew; it keeps its place before the eye. The masked field is
    // watched through a QPointer: the revealed one may well be made at the address it was freed from.
    QPointer<QWidget> masked = editor->findChild<QWidget*>("editor.totp");
    masked->setFocus();
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    ASSERT_FALSE(masked);
    auto* revealed = editor->findChild<GlassTextEditor*>("editor.totp");
    ASSERT_TRUE(revealed);
    revealed->setFocus(Qt::TabFocusReason);
    expectScreenOrder();
}
