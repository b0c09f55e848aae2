// A local TLS server for the HTTPS client's tests: the openssl tool makes a test authority and a
// certificate for 127.0.0.1 in a temporary folder, then serves that folder with "s_server -HTTP".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "support/temp_folder.h"

class TlsTestServer
{
public:
    // True when an openssl program is on the search path.
    static bool opensslAvailable();

    // Makes the certificates and starts the server; ready() tells whether that worked.
    TlsTestServer();
    // Ends the server process and reaps it, then removes the folder.
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    bool ready() const { return boundPort != 0; }
    const std::string& failure() const { return whyNotReady; }
    // "https://127.0.0.1:<port>/" followed by name.
    std::string url(std::string_view name) const;
    // The authority that signed the server's certificate, as a PEM file.
    std::string caFile() const;
    // Serves answer (a whole HTTP answer: status line, header, blank line, body) at "/" + name.
    bool setAnswer(const std::string& name, std::string_view answer) const;

private:
    bool makeCertificates();
    bool startServer();

    TempFolder scratch{"nuvra-tls-"}; // removed after the server process has ended
    std::filesystem::path folder;
    pid_t child = -1;
    int output = -1; // the server's standard output, kept open while it runs
    int boundPort = 0;
    std::string whyNotReady;
};
