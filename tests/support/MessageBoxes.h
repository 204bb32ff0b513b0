#pragma once

#include <QAbstractButton>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

// Finding and answering the program's questions (message boxes) as a user would.
namespace quiventra::test {

// The open message box of this name under `in`; one that closed may linger until it is deleted.
inline QMessageBox* question(const QObject& in, const QString& name) {
    for (QMessageBox* box : in.findChildren<QMessageBox*>(name))
        if (box->isVisible())
            return box;
    return nullptr;
}

// Clicks the box's button with this title; a missing box or button fails the test.
inline void answer(QMessageBox* box, const QString& buttonTitle) {
    ASSERT_TRUE(box);
    for (QAbstractButton* candidate : box->buttons())
        if (candidate->text() == buttonTitle) {
            candidate->click();
            return;
        }
    ADD_FAILURE() << "no button " << buttonTitle.toStdString();
}

} // namespace quiventra::test
