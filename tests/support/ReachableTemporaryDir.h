#pragma once

#include <QTemporaryDir>

namespace quiventra::test {

// A temporary folder, removed with this object, for a test that has a process of another user reach
// files in it: made in TMPDIR where every folder on TMPDIR's path lets others pass through, else in
// the system's temporary folder (P_tmpdir), so that a TMPDIR private to the running user works too.
// As made, the folder is the running user's with mode 0700: the test opens it, or gives it, to the
// other user as far as that user needs.
class ReachableTemporaryDir : public QTemporaryDir {
public:
    ReachableTemporaryDir();
};

} // namespace quiventra::test
