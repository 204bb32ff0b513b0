/*
 * Points file descriptor 2 at a temporary file, which also catches output that bypasses the C
 * stream; the first text() ends the capture, and later writes go to the real stderr again.
 */
#pragma once

#include <QString>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

namespace quiventra::test {

// Everything this process writes to stderr while it lives.
class StderrCapture {
public:
    StderrCapture() {
        m_file.open();
        // Text buffered before the capture must reach the old target, not the file.
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QString text() {
        restore();
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }

private:
    void restore() {
        // Already restored: the destructor does nothing after text().
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace quiventra::test
