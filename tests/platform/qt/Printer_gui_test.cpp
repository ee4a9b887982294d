// What CUPS says of a print queue, asked of a small stand-in for the CUPS server that answers
// printer-attribute requests over IPP for the queues it is given.
#include "platform/qt/Printer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A CUPS server on a local port: each queue answers with its printer-is-accepting-jobs;
// any other name, and any other request, is not found.
class FakeCupsServer {
  public:
    // Leaving sin_port at zero makes the kernel pick a free port, and getsockname reads the choice
    // back into port_. The thread starts last, when the listener and port are set; on any failure
    // it is not started, the test is marked failed and port_ stays 0.
    explicit FakeCupsServer(std::map<std::string, bool> acceptingQueues)
        : queues_(std::move(acceptingQueues)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no local port for the server: " << std::strerror(errno);
            return;
        }
        port_ = ntohs(address.sin_port);
        serving_ = std::thread([this] { Serve(); });
    }
    // The order matters: the flag ends the loop in Serve, join waits for a request in progress to
    // finish, and only then is the listener closed, because the thread polls it until it ends. The
    // join is skipped when the constructor failed before starting the thread.
    ~FakeCupsServer() {
        stop_ = true;
        if (serving_.joinable()) {
            serving_.join();
        }
        if (listener_ >= 0) {
            ::close(listener_);
        }
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    // The printer-uri of every printer-attribute request so far.
    std::vector<std::string> Asked() {
        // The serving thread appends to the list while the test runs, so the caller gets a copy
        // made under the lock.
        const std::lock_guard<std::mutex> lock(mutex_);
        return asked_;
    }

  private:
    struct Buffer {
        std::string bytes;
        std::size_t read = 0;
    };
    // Feeds ippReadIO from memory. The count is capped at what is left, so once the bytes run out
    // it returns 0, which marks the end of the input.
    static ssize_t ReadFrom(void* context, ipp_uchar_t* data, size_t bytes) {
        auto* buffer = static_cast<Buffer*>(context);
        const std::size_t n = std::min(bytes, buffer->bytes.size() - buffer->read);
        std::copy_n(buffer->bytes.data() + buffer->read, n, data);
        buffer->read += n;
        return static_cast<ssize_t>(n);
    }
    static ssize_t WriteTo(void* context, ipp_uchar_t* data, size_t bytes) {
        static_cast<Buffer*>(context)->bytes.append(reinterpret_cast<const char*>(data), bytes);
        return static_cast<ssize_t>(bytes);
    }

    void Serve() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            // The wait ends after 50 ms without a client, so stop_ is looked at again and the
            // destructor is not held up by an idle listener.
            if (::poll(&waiting, 1, 50) <= 0) {
                continue;
            }
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection >= 0) {
                // Connections are answered one at a time on this thread; other clients wait in the
                // listen backlog meanwhile.
                Answer(connection);
                ::close(connection);
            }
        }
    }

    // One HTTP request carrying an IPP request, answered and the connection closed.
    void Answer(int connection) {
        std::string received;
        char chunk[4096];
        std::size_t headersEnd = std::string::npos;
        bool continued = false;
        // Each pass looks at all the bytes received so far, since headers and body may arrive
        // split over several reads.
        for (;;) {
            headersEnd = received.find("\r\n\r\n");
            if (headersEnd != std::string::npos) {
                const std::string headers = received.substr(0, headersEnd);
                const std::size_t at = headers.find("Content-Length:");
                // 15 is the length of "Content-Length:"; stoul skips the blank after it and stops
                // at the end of the line. Without the header the body counts as empty.
                const std::size_t length =
                    at == std::string::npos ? 0 : std::stoul(headers.substr(at + 15));
                // A client that sends "Expect: 100-continue" may hold its body back until told to
                // go on. The flag keeps this to one reply, as the headers are searched again on
                // every pass.
                if (!continued && headers.find("100-continue") != std::string::npos) {
                    const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
                    (void)!::write(connection, go.data(), go.size());
                    continued = true;
                }
                // The 4 is the blank line after the headers: with headersEnd at 200 and a length
                // of 150, the request is whole at 354 bytes.
                if (received.size() >= headersEnd + 4 + length) {
                    break;
                }
            }
            pollfd readable{connection, POLLIN, 0};
            // Two seconds of silence, at each wait and not over the whole request, drop the
            // connection without a reply.
            if (::poll(&readable, 1, 2000) <= 0) {
                return;
            }
            const ssize_t n = ::read(connection, chunk, sizeof chunk);
            if (n <= 0) {
                return;
            }
            received.append(chunk, static_cast<std::size_t>(n));
        }
        Buffer body{received.substr(headersEnd + 4)};
        ipp_t* request = ippNew();
        ipp_t* response = nullptr;
        // IPP_STATE_DATA means that the attributes were read to their end. For anything else
        // response stays null, and the reply below becomes a 400 with an empty body.
        if (ippReadIO(&body, ReadFrom, 1, nullptr, request) == IPP_STATE_DATA) {
            response = ippNewResponse(request);
            // Not found is the starting status; only a known queue asked for its attributes
            // replaces it with OK.
            ippSetStatusCode(response, IPP_STATUS_ERROR_NOT_FOUND);
            ipp_attribute_t* uri = ippFindAttribute(request, "printer-uri", IPP_TAG_URI);
            const std::string printerUri = uri != nullptr ? ippGetString(uri, 0, nullptr) : "";
            if (ippGetOperation(request) == IPP_OP_GET_PRINTER_ATTRIBUTES) {
                // Recorded before the queue is looked up, so requests for unknown queues are
                // listed too.
                const std::lock_guard<std::mutex> lock(mutex_);
                asked_.push_back(printerUri);
            }
            const std::size_t slash = printerUri.rfind('/');
            const auto queue = queues_.find(printerUri.substr(slash + 1));
            if (ippGetOperation(request) == IPP_OP_GET_PRINTER_ATTRIBUTES &&
                printerUri.find("/printers/") != std::string::npos && queue != queues_.end()) {
                ippSetStatusCode(response, IPP_STATUS_OK);
                // The separator ends the operation attributes, so that the printer's attributes
                // form a group of their own.
                ippAddSeparator(response);
                ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr,
                             queue->first.c_str());
                ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported",
                             nullptr, printerUri.c_str());
                ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state",
                              IPP_PSTATE_IDLE);
                ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-type",
                              CUPS_PRINTER_LOCAL);
                ippAddBoolean(response, IPP_TAG_PRINTER, "printer-is-accepting-jobs",
                              queue->second ? 1 : 0);
            }
        }
        Buffer answer;
        if (response != nullptr) {
            ippSetState(response, IPP_STATE_IDLE);
            ippWriteIO(&answer, WriteTo, 1, nullptr, response);
        }
        // A queue that is not found still travels as HTTP 200: the refusal is the IPP status
        // inside the body.
        const std::string reply =
            (response != nullptr ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 400 Bad Request\r\n") +
            std::string("Content-Type: application/ipp\r\n") +
            "Content-Length: " + std::to_string(answer.bytes.size()) +
            "\r\nConnection: close\r\n\r\n" + answer.bytes;
        (void)!::write(connection, reply.data(), reply.size());
        ippDelete(request);
        // ippDelete does nothing with a null pointer, so the unreadable request needs no check
        // here.
        ippDelete(response);
    }

    // Needs no lock: it is filled before the thread starts and only read afterwards.
    std::map<std::string, bool> queues_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread serving_;
    // Guards asked_, which the serving thread writes and the test reads.
    std::mutex mutex_;
    std::vector<std::string> asked_;
};

// Points this thread's CUPS requests at the server while it lives.
class UsingServer {
  public:
    explicit UsingServer(const FakeCupsServer& server) { cupsSetServer(server.Address().c_str()); }
    // A null name returns CUPS to its default server.
    ~UsingServer() { cupsSetServer(nullptr); }
};

TEST(CupsQueueStateTest, IsThePrintersAcceptingJobsAttribute) {
    FakeCupsServer server({{"Office", false}, {"Lab", true}});
    // Declared after the server, so it is destroyed first and CUPS stops pointing at the port
    // before the server goes.
    const UsingServer using_(server);
    EXPECT_EQ(CupsQueueState("Office"), QueueState::Refusing);
    EXPECT_EQ(CupsQueueState("Lab"), QueueState::Accepting);
    // An instance is a set of options on its printer's queue.
    EXPECT_EQ(CupsQueueState("Office/duplex"), QueueState::Refusing);
    const std::vector<std::string> asked = server.Asked();
    ASSERT_FALSE(asked.empty());
    // The first request recorded belongs to the first call above, so its address must name Office.
    EXPECT_NE(asked.front().find("/printers/Office"), std::string::npos) << asked.front();
}

TEST(CupsQueueStateTest, UnknownWhenCupsDoesNotKnowTheQueueOrCannotBeReached) {
    {
        // This server is running but lacks the queue, so Unknown here comes from a not-found
        // answer and not from a failed connection.
        FakeCupsServer server({{"Office", false}});
        const UsingServer using_(server);
        EXPECT_EQ(CupsQueueState("Elsewhere"), QueueState::Unknown);
    }
    // A port with nothing behind it.
    cupsSetServer("127.0.0.1:1");
    EXPECT_EQ(CupsQueueState("Office"), QueueState::Unknown);
    // No UsingServer covers the address set by hand, so it is reset here for the tests that
    // follow.
    cupsSetServer(nullptr);
}

TEST(CupsQueueStateTest, UnknownWhenTheCupsLibraryCannotBeOpenedOrLacksItsCalls) {
    FakeCupsServer server({{"Office", false}});
    const UsingServer using_(server);
    // Shows first that the server and queue answer through the real library, so that the two
    // Unknown results below can only come from the library named.
    EXPECT_EQ(CupsQueueStateOf("libcups.so.2", "Office"), QueueState::Refusing);
    EXPECT_EQ(CupsQueueStateOf("libtenavex-no-such-library.so.2", "Office"), QueueState::Unknown);
    // The maths library opens but has none of the CUPS functions, which tests the lookup of the
    // calls apart from the opening.
    EXPECT_EQ(CupsQueueStateOf("libm.so.6", "Office"), QueueState::Unknown);
}

}  // namespace
