// quiventra-devserver: a local stand-in of the Quiventra sync server, over plain HTTP on a
// loopback address, with its data in one SQLite file.
#include "devserver/core/Crypto.h"
#include "devserver/core/Options.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/LogLine.h"
#include "devserver/routes/Routes.h"
#include "devserver/server/Router.h"
#include "devserver/server/ServerState.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>

namespace {

constexpr std::size_t bodyLimit = 1024 * 1024;

// Each open connection takes a file descriptor: allow as many as the system lets this process have.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace devserver;
    std::string error;
    const auto options = parseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "quiventra-devserver: " << error << "\n" << usage() << std::endl;
        return 2;
    }
    // SIGTERM and SIGINT are taken by one thread that stops the server; every other thread,
    // those of the server included, has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    umask(077); // the data file and its WAL are the owner's only
    raiseDescriptorLimit();
    try {
        Crypto::initialize();
        ServerState state(*options);
        Router router(state);
        addRoutes(router, options->testHooks);
        HttpServer server(state.connections, bodyLimit,
                          [&router](const HttpRequest& request) { return router.handle(request); });
        server.setLog(LogLine::write);

        const int port = server.bind(options->host, options->port);
        if (port <= 0) {
            std::cerr << "quiventra-devserver: cannot listen on " << options->host << ":" << options->port
                      << std::endl;
            return 1;
        }
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            state.stopping.raise();
            server.stop(); // before run() too: run() then returns at once
        });
        const std::string host =
            options->host.find(':') != std::string::npos ? "[" + options->host + "]" : options->host;
        std::printf("listening on http://%s:%d\n", host.c_str(), port);
        std::fflush(stdout);
        std::exception_ptr failure;
        try {
            server.run();
        } catch (...) {
            failure = std::current_exception();
        }
        kill(getpid(), SIGTERM); // wakes the stopper when the server ended on its own
        stopper.join();
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        std::cerr << "quiventra-devserver: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
