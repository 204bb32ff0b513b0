#pragma once

namespace quiventra {

// The span of a program in which the kit's background work may run. Tasks on Qt's global thread
// pool read statics of the kit and of its libraries (lookup tables, OpenSSL's per-thread error state,
// which OpenSSL frees when the thread ends, and no longer once its own exit handler has run), so none
// may still run, and no pool thread may still exist, once main() returns. Hold one in main(), right
// after the application object: when it goes, it waits for every task left on the pool, including
// those the tasks start, and for the pool's threads to end. Owners that a task reads still wait for
// their own tasks before they go; this is what ends the rest (the freed-memory trim, reads ahead).
//
//     int main(int argc, char** argv) {
//         QApplication application(argc, argv);
//         const BackgroundWorkScope backgroundWork;
//         ...
//     }
class BackgroundWorkScope {
public:
    BackgroundWorkScope() = default;
    BackgroundWorkScope(const BackgroundWorkScope&) = delete;
    BackgroundWorkScope& operator=(const BackgroundWorkScope&) = delete;
    ~BackgroundWorkScope();
};

} // namespace quiventra
