#pragma once

#include "App/screens/AlertDialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

// Finding and answering the program's questions (confirmations and alerts) as a user would.
namespace quiventra::test {

// The open confirmation or alert of this name under `in`; one that closed may linger until it is
// deleted.
inline AlertDialog* question(const QObject& in, const QString& name) {
    for (AlertDialog* box : in.findChildren<AlertDialog*>(name))
        if (box->isVisible())
            return box;
    return nullptr;
}

// Clicks the question's button with this title; a missing question or button fails the test.
inline void answer(QDialog* box, const QString& buttonTitle) {
    ASSERT_TRUE(box);
    for (QAbstractButton* candidate : box->findChildren<QAbstractButton*>())
        if (candidate->text() == buttonTitle) {
            candidate->click();
            return;
        }
    ADD_FAILURE() << "no button " << buttonTitle.toStdString();
}

} // namespace quiventra::test
