#include "tests/devserver/ServerClient.h"

#include <gtest/gtest.h>

using namespace quiventra::test;

// The server speaks plain HTTP, so it refuses to listen where another machine could reach it.
TEST(DevServerListen, RefusesAddressesThatAreNotLoopback) {
    for (const char* address : {"0.0.0.0:0", "192.168.1.5:0", "[::]:0", "example.org:0", "127.0.0.1"}) {
        SCOPED_TRACE(address);
        DevServerProcess::Options options;
        options.extraArguments = {"--listen", address}; // the last --listen wins
        try {
            DevServerProcess server(options);
            ADD_FAILURE() << "the server started on " << server.baseUrl();
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("usage: quiventra-devserver"), std::string::npos)
                << error.what();
        }
    }
    DevServerProcess::Options other;
    other.extraArguments = {"--listen", "127.0.0.2:0"};
    DevServerProcess server(other);
    EXPECT_GT(server.port(), 0);
}
