#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// A loopback HTTP server answering every request with raw bytes scripted by the test, so replies the
// real server would never send (lying lengths, dropped connections, stalls) can be produced exactly.
class ScriptedServer {
public:
    struct Script {
        QByteArray response;                // raw bytes written back
        std::chrono::milliseconds delay{0}; // before writing
        bool closeWithoutReply = false;     // drop the connection at once
    };
    struct Received {
        QByteArray method, target, headers, body;
    };

    ScriptedServer();
    ~ScriptedServer();

    int port() const { return m_port; }
    QByteArray baseURL() const;
    void setScript(Script script);
    QList<Received> received() const;

    static QByteArray reply(int status, const QByteArray& body, const QByteArray& extraHeaders = {});

private:
    void serve();
    void handle(int fd);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    Script m_script;
    QList<Received> m_received;
    std::thread m_thread;
};
