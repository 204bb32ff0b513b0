// quiventra-devserver: a local stand-in of the Quiventra sync server, over plain HTTP on a
// loopback address, with its data in one SQLite file.
#include "devserver/Crypto.h"
#include "devserver/HttpServer.h"
#include "devserver/Options.h"
#include "devserver/Router.h"
#include "devserver/Routes.h"
#include "devserver/ServerState.h"

#include <httplib.h>
#include <unistd.h>

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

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
    try {
        Crypto::initialize();
        ServerState state(*options);
        HttpServer server(state.connections);
        server.set_payload_max_length(1024 * 1024);
        server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            std::cerr << request.method << " " << request.path << " " << response.status << std::endl;
        });
        Router router(server, state);
        addRoutes(router, options->testHooks);

        const int port = server.bind(options->host, options->port);
        if (port <= 0) {
            std::cerr << "quiventra-devserver: cannot listen on " << options->host << ":" << options->port
                      << std::endl;
            return 1;
        }
        const std::string host =
            options->host.find(':') != std::string::npos ? "[" + options->host + "]" : options->host;
        std::printf("listening on http://%s:%d\n", host.c_str(), port);
        std::fflush(stdout);
        std::atomic<bool> ended{false};
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            // A signal may come before the server runs, when stop() has no effect yet.
            while (!ended) {
                server.stop();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        server.listen_after_bind();
        ended = true;
        kill(getpid(), SIGTERM); // wakes the stopper when the server ended on its own
        stopper.join();
    } catch (const std::exception& e) {
        std::cerr << "quiventra-devserver: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
