// A local TLS server for the HTTPS client's tests: the openssl tool makes a test authority and a
// certificate for 127.0.0.1 in a temporary folder, then serves that folder with "s_server -HTTP".
#include "foundation/tls_test_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr auto commandTimeout = std::chrono::seconds(30);
constexpr auto startTimeout = std::chrono::seconds(10);
constexpr auto exitTimeout = std::chrono::seconds(5);
constexpr auto reapPoll = std::chrono::milliseconds(5);

// Waits for the child to end, at most limit; true when it ended (its status in status).
bool waitForExit(pid_t child, std::chrono::steady_clock::duration limit, int& status)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return true;
        if (done < 0)
            return false;
        std::this_thread::sleep_for(reapPoll);
    }
    return false;
}

void endChild(pid_t child)
{
    int status = 0;
    kill(child, SIGTERM);
    if (!waitForExit(child, exitTimeout, status)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
}

// Starts openssl with the arguments in folder; standard output goes to outputTo (or nowhere).
pid_t spawnOpenssl(const std::filesystem::path& folder, const std::vector<std::string>& arguments, int outputTo)
{
    std::vector<char*> argv;
    std::string program = "openssl";
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (outputTo >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputTo, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int failed = posix_spawnp(&child, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? child : -1;
}

bool runOpenssl(const std::filesystem::path& folder, const std::vector<std::string>& arguments)
{
    const pid_t child = spawnOpenssl(folder, arguments, -1);
    if (child < 0)
        return false;
    int status = 0;
    if (!waitForExit(child, commandTimeout, status)) {
        endChild(child);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool writeText(const std::filesystem::path& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

} // namespace

bool TlsTestServer::opensslAvailable()
{
    const char* searchPath = std::getenv("PATH");
    std::string_view rest = searchPath != nullptr ? searchPath : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (!entry.empty() && access((std::filesystem::path(entry) / "openssl").c_str(), X_OK) == 0)
            return true;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

TlsTestServer::TlsTestServer()
{
    if (scratch.path.empty()) {
        whyNotReady = "no temporary folder";
        return;
    }
    folder = scratch.path;
    if (!makeCertificates())
        whyNotReady = "openssl could not make the test certificates";
    else if (!startServer())
        whyNotReady = "openssl s_server did not start";
}

TlsTestServer::~TlsTestServer()
{
    if (child > 0)
        endChild(child);
    if (output >= 0)
        close(output);
}

bool TlsTestServer::makeCertificates()
{
    const std::string authorityConfig = "[req]\n"
                                        "distinguished_name = dn\n"
                                        "prompt = no\n"
                                        "x509_extensions = authority\n"
                                        "[dn]\n"
                                        "CN = Loopback Test Authority\n"
                                        "[authority]\n"
                                        "basicConstraints = critical, CA:TRUE\n"
                                        "keyUsage = critical, keyCertSign, cRLSign\n"
                                        "subjectKeyIdentifier = hash\n";
    const std::string serverExtensions = "subjectAltName = IP:127.0.0.1\n"
                                         "basicConstraints = CA:FALSE\n"
                                         "extendedKeyUsage = serverAuth\n";
    if (!writeText(folder / "authority.cnf", authorityConfig) || !writeText(folder / "server.ext", serverExtensions))
        return false;
    const std::vector<std::string> curve = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    std::vector<std::string> authority = {"req", "-x509", "-config", "authority.cnf", "-keyout", "ca.key",
                                          "-out", "ca.pem", "-days", "2"};
    authority.insert(authority.end(), curve.begin(), curve.end());
    std::vector<std::string> request = {"req", "-new", "-subj", "/CN=127.0.0.1", "-keyout", "server.key",
                                        "-out", "server.csr"};
    request.insert(request.end(), curve.begin(), curve.end());
    const std::vector<std::string> sign = {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                                           "-set_serial", "2", "-days", "2", "-extfile", "server.ext", "-out",
                                           "server.pem"};
    return runOpenssl(folder, authority) && runOpenssl(folder, request) && runOpenssl(folder, sign);
}

bool TlsTestServer::startServer()
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;
    child = spawnOpenssl(folder,
                         {"s_server", "-accept", "127.0.0.1:0", "-cert", "server.pem", "-key", "server.key", "-HTTP"},
                         pipeEnds[1]);
    close(pipeEnds[1]);
    output = pipeEnds[0];
    if (child < 0)
        return false;
    // The server names its port in a line "ACCEPT 127.0.0.1:<port>".
    const std::string marker = "ACCEPT 127.0.0.1:";
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    for (;;) {
        const std::size_t at = said.find(marker);
        if (at != std::string::npos && said.find('\n', at) != std::string::npos) {
            boundPort = std::atoi(said.c_str() + at + marker.size());
            return boundPort != 0;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{output, POLLIN, 0};
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[256];
        const ssize_t count = read(output, buffer, sizeof buffer);
        if (count <= 0)
            return false;
        said.append(buffer, static_cast<std::size_t>(count));
    }
}

std::string TlsTestServer::url(std::string_view name) const
{
    return "https://127.0.0.1:" + std::to_string(boundPort) + "/" + std::string(name);
}

std::string TlsTestServer::caFile() const
{
    return (folder / "ca.pem").string();
}

bool TlsTestServer::setAnswer(const std::string& name, std::string_view answer) const
{
    return writeText(folder / name, answer);
}
