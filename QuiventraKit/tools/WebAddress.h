#pragma once

#include <QString>
#include <optional>

namespace quiventra {

// A web address in canonical form, as saved on a login or requested by a page. IP addresses and
// localhost names match only by host and port; domain names match by host or by site.
//
// Spread over WebAddress.cpp (parsing) and WebAddressHost.cpp (the canonical host).
struct WebAddress {
    enum class Scheme { http, https };

    // A canonical host text with its host-and-port flag; only make() builds one.
    class Host {
    public:
        static std::optional<Host> make(QStringView text);
        static bool isForbidden(char32_t scalar);

        const QString& text() const { return m_text; }
        bool matchesHostAndPort() const { return m_matchesHostAndPort; }

    private:
        Host(QString text, bool matchesHostAndPort)
            : m_text(std::move(text)), m_matchesHostAndPort(matchesHostAndPort) {}
        QString m_text;
        bool m_matchesHostAndPort = false;
    };

    std::optional<Scheme> scheme;
    QString host;
    std::optional<int> port;
    bool matchesHostAndPort = false;

    // Absent when the text is no web address.
    static std::optional<WebAddress> parse(QStringView text);

    // The registrable domain of the host (ASCII form), absent for IP and localhost addresses and
    // for hosts without one.
    std::optional<QString> site() const;

    bool operator==(const WebAddress&) const = default;
};

} // namespace quiventra
