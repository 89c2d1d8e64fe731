// The sample server program as run.sh starts it: its first line, its log and its stop.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "tests/server/RawConnection.h"

namespace {

// Runs the server binary as a child process, with its stdout and stderr joined into one pipe that
// the test reads line by line. TearDown kills and reaps the child if it still runs.
class SampleServerProgram : public ::testing::Test {
  protected:
    // The arguments are taken by value because execv needs mutable char pointers. argument.data()
    // points into this copy, which lives until execv.
    void start(std::vector<std::string> arguments) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Both streams go to the pipe's write end, so log lines and error messages arrive in
            // one order on one descriptor.
            dup2(fds[1], STDOUT_FILENO);
            dup2(fds[1], STDERR_FILENO);
            // After dup2 the child closes the originals, so its stdout and stderr are the only
            // writers left once the parent closes its end.
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv{const_cast<char*>(VANTORO_SAMPLE_SERVER)};
            for (auto& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            // execv returns only on failure. _exit(127) then ends the child at once, without
            // running exit handlers inherited from the test process.
            execv(argv[0], argv.data());
            _exit(127);
        }
        // The parent must close its write end: while it stays open, read never sees end of file
        // after the child exits, and exitStatus would wait out its poll.
        close(fds[1]);
        output = fds[0];
    }

    // pid is -1 once exitStatus has reaped the child, so a second wait or a kill of a reused pid
    // is skipped.
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (output >= 0) close(output);
    }

    // The next line of output, waiting at most `seconds`; "" at the end or on timeout.
    std::string nextLine(double seconds = 10) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            if (auto end = buffered.find('\n'); end != std::string::npos) {
                std::string line = buffered.substr(0, end);
                buffered.erase(0, end + 1);
                return line;
            }
            // The time left is recomputed on every pass, so several short reads together still end
            // by the one deadline.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{output, POLLIN, 0};
            // A poll result of 0 means time ran out, and a negative one means an error; both
            // return "".
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return "";
            char chunk[512];
            const ssize_t got = read(output, chunk, sizeof chunk);
            // A read of 0 means every writer has closed, so the program has ended or closed its
            // output.
            if (got <= 0) return "";
            buffered.append(chunk, static_cast<size_t>(got));
        }
    }

    // The exit status once the output has ended (ten seconds at most between two reads).
    int exitStatus() {
        pollfd ready{output, POLLIN, 0};
        char chunk[512];
        while (poll(&ready, 1, 10000) > 0 && read(output, chunk, sizeof chunk) > 0) {
        }
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts the server and reads its first line: the port it listens on, 0 if it said none.
    int startListening() {
        start({"--port", "0"});
        std::smatch match;
        const std::string first = nextLine();
        if (!std::regex_match(first, match, std::regex(R"(.* http://127\.0\.0\.1:(\d+) .*)"))) return 0;
        return std::stoi(match[1]);
    }

    // The server's resident memory in kB, as the kernel counts it.
    long residentKilobytes() const {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
        }
        return -1;
    }

    pid_t pid = -1;
    int output = -1;
    std::string buffered;
};

// The first line must name the loopback address and the port. Each request must add one log line,
// and SIGTERM must bring a farewell line and exit status 0.
TEST_F(SampleServerProgram, SaysWhereItListensLogsEachRequestAndStopsOnSigterm) {
    start({"--port", "0"});
    const std::string first = nextLine();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(first, match,
                                 std::regex(R"(Vantoro sample server listening on http://127\.0\.0\.1:(\d+) \(loopback only\))")))
        << first;

    httplib::Client client("127.0.0.1", std::stoi(match[1]));
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    auto reply = client.Post("/", "route=trade%2Fconsult&consultType=2&page=1&pagesize=10",
                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->body.find("\"resCode\":\"0000\""), std::string::npos);
    // The log line keeps the route, consultType and page, drops pagesize, and ends with the HTTP
    // status and resCode.
    EXPECT_EQ(nextLine(), "POST / route=trade/consult consultType=2 page=1 -> 200 0000");

    kill(pid, SIGTERM);
    EXPECT_EQ(nextLine(), "Vantoro sample server stopping");
    EXPECT_EQ(exitStatus(), 0);
}

// 1073741824 is 2^30 bytes, and only 64 KB of it is sent. A 413 before the rest arrives shows the
// length was judged from the header.
TEST_F(SampleServerProgram, RefusesAGigabyteBodyBeforeReadingItAndStaysSmall) {
    const int port = startListening();
    ASSERT_GT(port, 0);
    const long before = residentKilobytes();
    ASSERT_GT(before, 0);

    servertest::RawConnection client(port);
    // The head and 64 KB of the announced gigabyte: the reply must come before the rest.
    ASSERT_TRUE(client.send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\n"
                            "Content-Length: 1073741824\r\n\r\n" +
                            std::string(64 * 1024, 'a')));
    const std::string reply = client.readUntilClosed(10);
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 413")) << reply.substr(0, 40);
    EXPECT_EQ(nextLine(), "POST / -> 413");

    // Growth must stay under 50 * 1024 kB, about 50 MB, far below the gigabyte announced, so the
    // body was not buffered.
    const long grownBy = residentKilobytes() - before;
    EXPECT_LT(grownBy, 50 * 1024) << "kB";
}

// The form value and the path carry %0A, %0D and %5C to forge a second log entry. Each must appear
// escaped inside the one line.
TEST_F(SampleServerProgram, WhatAClientSendsNeverStartsALineOfTheLog) {
    const int port = startListening();
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    ASSERT_TRUE(client.Post("/", "route=trade%2Fconsult&consultType=2%0AGET%20%2Fforged%20-%3E%20200&page=1%0D",
                            "application/x-www-form-urlencoded"));
    // In this C++ literal "\\n" is a backslash then n: the newline sent by the client shows as
    // those two characters, and the forged text stays on the same line.
    EXPECT_EQ(nextLine(), "POST / route=trade/consult consultType=2\\nGET /forged -> 200 page=1\\r -> 200 0000");
    ASSERT_TRUE(client.Get("/files/a%0AGET%20%2Fforged%5C"));
    // "\\\\" in the literal is two backslashes: the client's single backslash is doubled, so a
    // logged backslash-n cannot be confused with an escaped newline.
    EXPECT_EQ(nextLine(), "GET /files/a\\nGET /forged\\\\ -> 400");
}

// With an unreadable data folder, the program names the accounts file it could not read and exits
// with status 1.
TEST_F(SampleServerProgram, RefusesDataItCannotRead) {
    start({"--data", "/nonexistent-sample-folder"});
    EXPECT_NE(nextLine().find("cannot read /nonexistent-sample-folder/accounts.json"),
              std::string::npos);
    EXPECT_EQ(exitStatus(), 1);
}

}  // namespace
