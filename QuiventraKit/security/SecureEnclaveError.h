#pragma once

#include <exception>

namespace quiventra {

// A failure of the enclave key, as the domain and code the biometric store maps.
class SecureEnclaveError : public std::exception {
public:
    enum class Domain { localAuthentication, osStatus, other };

    SecureEnclaveError(Domain domain, int code) : m_domain(domain), m_code(code) {}
    Domain domain() const noexcept { return m_domain; }
    int code() const noexcept { return m_code; }
    const char* what() const noexcept override { return "secure enclave key failed"; }

private:
    Domain m_domain;
    int m_code;
};

} // namespace quiventra
