/*
 * Starts a real server process, learns its port from its first line of output, talks HTTP to it
 * and ends it again. start() prepares arguments and environment, forks and waits for the start
 * line; the process id, pipe end, port and secret it stores are what stop(), request() and
 * baseUrl() work from. It expects no server to be running, so restart() calls stop() first. The
 * data file and the log stay in the directory between starts, as only the destructor or a failed
 * constructor removes it.
 */
#include "tests/support/DevServerProcess.h"

#include "tests/support/HttpConnection.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace quiventra::test {

namespace {

constexpr auto startTimeout = std::chrono::seconds(30);
constexpr const char* secretVariable = "QUIVENTRA_TEST_HOOK_SECRET";

std::string makeDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : P_tmpdir) + "/quiventra-devserver-XXXXXX";
    // mkdtemp writes the final name over the X's in the string's own buffer, so pattern is the
    // real path afterwards. With TMPDIR=/scratch that is /scratch/quiventra-devserver- and six
    // characters; an unset or empty TMPDIR falls back to P_tmpdir.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory for the dev server");
    return pattern;
}

// 32 random bytes in hex.
std::string newSecret() {
    unsigned char bytes[32];
    // A short count is a failure too, since the rest of the array would be uninitialised.
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        throw std::runtime_error("getrandom failed");
    static const char digits[] = "0123456789abcdef";
    std::string secret;
    // High half first: the byte 0xa7 becomes "a7", so the secret has 64 characters.
    for (unsigned char byte : bytes) {
        secret += digits[byte >> 4];
        secret += digits[byte & 15];
    }
    return secret;
}

// This process's environment with the hooks' secret set, or without any when it is empty.
std::vector<std::string> serverEnvironment(const std::string& secret) {
    const std::string prefix = std::string(secretVariable) + "=";
    std::vector<std::string> entries;
    // An inherited secret is dropped, so a server started without hooks gets none and one with
    // hooks gets no second entry. The prefix ends in "=", which keeps variables whose names merely
    // begin the same way.
    for (char** entry = environ; *entry; ++entry)
        if (std::string_view(*entry).rfind(prefix, 0) != 0)
            entries.emplace_back(*entry);
    if (!secret.empty())
        entries.push_back(prefix + secret);
    return entries;
}

// The pointers lead into the strings themselves: texts must stay alive and unchanged until execve
// has read them. The closing null is the end mark execve needs.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

DevServerProcess::DevServerProcess() : DevServerProcess(Options{}) {}

DevServerProcess::DevServerProcess(Options options)
    : options_(std::move(options)), directory_(makeDirectory()) {
    // No destructor runs for an object whose constructor threw, so a server that start() left
    // running and the directory are cleared away here.
    try {
        start();
    } catch (...) {
        stop();
        std::filesystem::remove_all(directory_);
        throw;
    }
}

DevServerProcess::~DevServerProcess() {
    // The server ends before its files are removed; the error_code overload keeps a failed removal
    // from throwing out of the destructor.
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::string DevServerProcess::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string DevServerProcess::dataFile() const {
    return directory_ + "/data.sqlite";
}

std::string DevServerProcess::log() const {
    std::ifstream in(directory_ + "/server.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void DevServerProcess::start() {
    std::vector<std::string> args = {options_.executable.empty() ? QUIVENTRA_DEVSERVER_PATH
                                                                 : options_.executable,
                                     "--listen",
                                     "127.0.0.1:0",
                                     "--data",
                                     dataFile(),
                                     "--registration",
                                     options_.registration};
    if (options_.verifyEmail)
        args.push_back("--verify-email");
    // Cleared on each start, so that request() sends no secret to a server without hooks.
    testHookSecret_.clear();
    if (options_.testHooks) {
        args.push_back("--test-hooks");
        testHookSecret_ = newSecret();
    }
    for (const auto& code : options_.inviteCodes) {
        args.push_back("--invite-code");
        args.push_back(code);
    }
    args.insert(args.end(), options_.extraArguments.begin(), options_.extraArguments.end());
    // Both arrays are complete before the fork. The child of a process with several threads may
    // find the heap locked by a thread it does not have, so between fork and execve it makes only
    // plain system calls.
    std::vector<char*> argv = pointersTo(args);
    std::vector<std::string> environment = serverEnvironment(testHookSecret_);
    std::vector<char*> envp = pointersTo(environment);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const std::string logPath = directory_ + "/server.log";
    // Appending keeps the log of earlier starts across restart(), so log() returns them all.
    const int logFd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (logFd < 0) {
        close(fds[0]);
        close(fds[1]);
        throw std::runtime_error("cannot create " + logPath);
    }
    // fork + exec rather than posix_spawn, so the child can ask to be stopped when the test
    // process dies without running this fixture's destructor (a crash or an abort).
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between the fork and the prctl call, no signal would ever come; a
        // changed parent id shows that case.
        if (getppid() != parent)
            _exit(127);
        // The copies made by dup2 do not carry O_CLOEXEC, so the server keeps these two and loses
        // the originals at execve.
        dup2(fds[1], STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // With the write end still open here, read() would not report end of file when the server
    // exits early, and the loop below would wait out its whole time limit.
    close(fds[1]);
    close(logFd);
    if (pid < 0) {
        close(fds[0]);
        throw std::runtime_error(std::string("cannot start ") + argv[0]);
    }
    // Stored before the waiting begins, so that stop() can end the server when anything below
    // throws.
    pid_ = pid;
    stdoutFd_ = fds[0];

    // Read stdout until the "listening on http://HOST:PORT" line arrives.
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    // The line may arrive in pieces. Each poll gets only what is left of the 30 seconds, so many
    // small pieces cannot stretch the total.
    while (output.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{stdoutFd_, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
            throw std::runtime_error("the dev server did not start in time: " + log());
        char buffer[256];
        const ssize_t n = read(stdoutFd_, buffer, sizeof buffer);
        if (n <= 0)
            throw std::runtime_error("the dev server exited at start: " + log());
        output.append(buffer, std::size_t(n));
    }
    const auto colon = output.rfind(':', output.find('\n'));
    port_ = std::atoi(output.c_str() + colon + 1);
    if (output.rfind("listening on http://", 0) != 0 || port_ <= 0)
        throw std::runtime_error("unexpected start line from the dev server: " + output);
}

DevServerProcess::Ending DevServerProcess::stop() {
    Ending ending;
    if (pid_ > 0) {
        const auto start = std::chrono::steady_clock::now();
        kill(pid_, SIGTERM);
        int status = 0;
        const auto deadline = start + std::chrono::seconds(10);
        // waitpid returns 0 while the server still runs. Once the deadline has passed, SIGKILL and
        // a blocking waitpid collect it, and the status then names a signal, so the ending does
        // not count as clean.
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ending.took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        ending.clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // The id is free for reuse once collected, so it must not be signalled again. A second
        // stop() skips this block and returns the defaults: 0 ms and clean.
        pid_ = -1;
        // A server that failed (a sanitizer report, a crash) shows its log, as a test would not see it.
        if (!ending.clean)
            std::fprintf(stderr, "quiventra-devserver ended abnormally (status %d); its log:\n%s\n", status,
                         log().c_str());
    }
    // The read end stays open for as long as the server runs; closed earlier, a later write to
    // stdout would raise SIGPIPE in the server.
    if (stdoutFd_ >= 0) {
        close(stdoutFd_);
        stdoutFd_ = -1;
    }
    return ending;
}

void DevServerProcess::restart() {
    stop();
    start();
}

std::string DevServerProcess::Reply::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

DevServerProcess::Reply DevServerProcess::request(const std::string& method, const std::string& path,
                                                  const std::string& body,
                                                  const std::string& bearerToken) const {
    HttpConnection::Headers headers;
    if (!bearerToken.empty())
        headers.emplace_back("Authorization", "Bearer " + bearerToken);
    if (path.rfind("/__test", 0) == 0 && !testHookSecret_.empty())
        headers.emplace_back(testHookSecretHeader, testHookSecret_);
    // A new connection for each request, so none is left pointing at the old port after restart().
    HttpConnection connection(port_);
    HttpConnection::Reply reply = connection.request(method, path, body, headers);
    return {reply.status, std::move(reply.body), std::move(reply.headers)};
}

} // namespace quiventra::test
