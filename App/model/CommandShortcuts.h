#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// The keyboard shortcuts of the menu commands, for the menus and for help texts that name them.
namespace quiventra::CommandShortcuts {

QKeySequence newLogin();
QKeySequence newFolder();
QKeySequence syncNow();
QKeySequence lockVault();
QKeySequence find();
QKeySequence copy();
QKeySequence copyUsername();
QKeySequence copyOneTimeCode();
QKeySequence editItem();
QKeySequence favorite();
QKeySequence deleteItem();
// The platform's keys for these where its theme gives any, else Ctrl+, and Ctrl+Q.
QList<QKeySequence> settings();
QList<QKeySequence> quit();
// The platform's keys to close a window, else Ctrl+W, and Escape.
QList<QKeySequence> closeWindow();

// A standard key's bindings, or the fallback alone when there are none.
QList<QKeySequence> bindingsOr(const QList<QKeySequence>& bindings, const QKeySequence& fallback);

// "Lock the vault (Ctrl+L)": a help text followed by the shortcut as this desktop writes it.
QString helpText(const QString& text, const QKeySequence& shortcut);

} // namespace quiventra::CommandShortcuts
