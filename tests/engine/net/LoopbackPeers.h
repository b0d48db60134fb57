#pragma once
// Test peers on 127.0.0.1: a TCP peer the test drives step by step on its own thread, and a small HTTP server
// thread. Every wait is bounded (a few seconds of real time) and the server stops by itself.
#include "engine/core/Types.h"
#include "platform/Platform.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace loopback
{

constexpr auto patience = std::chrono::seconds(5);

// Polls the condition until it holds or the patience runs out.
template <class F> bool waitFor(F&& condition)
{
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// A whole packet: the 16-bit little-endian length, then the payload.
inline String packet(const String& payload)
{
    String framed;
    framed.push_back(static_cast<char>(payload.size() & 0xFF));
    framed.push_back(static_cast<char>(payload.size() >> 8));
    return framed + payload;
}

// The peer side of one TCP connection, driven by the test thread.
class cPeer
{
public:
    cPeer() : m_network(Platform::createNetwork())
    {
        Platform::eNetError error;
        m_listener = m_network->listenLoopback(port, error);
    }
    ~cPeer()
    {
        close();
        if (m_listener != Platform::noSocket)
            m_network->close(m_listener);
    }

    bool accept()
    {
        Platform::eNetError error;
        return waitFor([&] {
            m_connection = m_network->accept(m_listener, error);
            if (m_connection != Platform::noSocket)
                m_network->setNoDelay(m_connection, true);
            return m_connection != Platform::noSocket;
        });
    }
    // Exactly count bytes, or what came before the patience ran out.
    String read(size_t count)
    {
        String bytes;
        waitFor([&] {
            char buffer[4096];
            Platform::eNetError error;
            size_t want = std::min(sizeof(buffer), count - bytes.size());
            Int got = m_network->receive(m_connection, buffer, static_cast<Int>(want), error);
            if (got > 0)
                bytes.append(buffer, static_cast<size_t>(got));
            return bytes.size() == count || got == 0;
        });
        return bytes;
    }
    // True when bytes (or the end) wait to be read now.
    bool readable()
    {
        Platform::eNetError error;
        return m_connection != Platform::noSocket && m_network->isReadable(m_connection, error);
    }
    // True once bytes (or the end) wait to be read.
    bool waitReadable()
    {
        Platform::eNetError error;
        return waitFor([&] { return m_network->isReadable(m_connection, error); });
    }
    // True when the other side closes the connection.
    bool sawEnd()
    {
        return waitFor([&] {
            char byte;
            Platform::eNetError error;
            return m_network->receive(m_connection, &byte, 1, error) == 0;
        });
    }
    void send(const String& bytes)
    {
        size_t sent = 0;
        waitFor([&] {
            Platform::eNetError error;
            Int done = m_network->send(m_connection, bytes.data() + sent, static_cast<Int>(bytes.size() - sent), error);
            if (done > 0)
                sent += static_cast<size_t>(done);
            return sent == bytes.size() || (done < 0 && error != Platform::eNetError::WouldBlock);
        });
    }
    void close()
    {
        if (m_connection != Platform::noSocket)
            m_network->close(m_connection);
        m_connection = Platform::noSocket;
    }
    // Stops listening: connections to the port are refused from now on.
    void stopListening()
    {
        m_network->close(m_listener);
        m_listener = Platform::noSocket;
    }

    UInt16 port = 0;

private:
    std::unique_ptr<Platform::iNetwork> m_network;
    Platform::SocketId m_listener = Platform::noSocket;
    Platform::SocketId m_connection = Platform::noSocket;
};

// Answers HTTP requests with what the test's function returns for the raw request; one request per
// connection, at most a few connections, for a few seconds.
class cHttpServer
{
public:
    using fRespond = std::function<String(const String& request)>;

    explicit cHttpServer(fRespond respond, int connections = 4)
        : m_network(Platform::createNetwork()), m_respond(std::move(respond)), m_connections(connections)
    {
        Platform::eNetError error;
        m_listener = m_network->listenLoopback(port, error);
        m_thread = std::thread([this] { run(); });
    }
    ~cHttpServer()
    {
        m_stop = true;
        m_thread.join();
        m_network->close(m_listener);
    }

    String url(const String& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    std::vector<String> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    UInt16 port = 0;

    static String response(const String& status, const String& body, const String& headers = "")
    {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + headers +
               "Connection: close\r\n\r\n" + body;
    }

private:
    void run()
    {
        auto deadline = std::chrono::steady_clock::now() + patience;
        while (!m_stop && m_connections > 0 && std::chrono::steady_clock::now() < deadline)
        {
            Platform::eNetError error;
            Platform::SocketId connection = m_network->accept(m_listener, error);
            if (connection == Platform::noSocket)
            {
                std::this_thread::yield();
                continue;
            }
            --m_connections;
            serve(connection, deadline);
            m_network->close(connection);
        }
    }

    void serve(Platform::SocketId connection, std::chrono::steady_clock::time_point deadline)
    {
        String request;
        size_t wanted = String::npos;
        while (!m_stop && std::chrono::steady_clock::now() < deadline && request.size() != wanted)
        {
            char buffer[4096];
            Platform::eNetError error;
            Int got = m_network->receive(connection, buffer, sizeof(buffer), error);
            if (got == 0)
                return;
            if (got < 0)
            {
                std::this_thread::yield();
                continue;
            }
            request.append(buffer, static_cast<size_t>(got));
            size_t end = request.find("\r\n\r\n");
            if (wanted == String::npos && end != String::npos)
                wanted = end + 4 + contentLength(request.substr(0, end));
        }
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        String answer = m_respond(request);
        size_t sent = 0;
        while (sent < answer.size() && !m_stop && std::chrono::steady_clock::now() < deadline)
        {
            Platform::eNetError error;
            Int done = m_network->send(connection, answer.data() + sent, static_cast<Int>(answer.size() - sent), error);
            if (done > 0)
                sent += static_cast<size_t>(done);
            else if (error != Platform::eNetError::WouldBlock)
                return;
            else
                std::this_thread::yield();
        }
    }

    static size_t contentLength(const String& head)
    {
        String lowered = head;
        for (char& c : lowered)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        size_t at = lowered.find("\r\ncontent-length:");
        return at == String::npos ? 0 : std::stoul(lowered.substr(at + 17));
    }

    std::unique_ptr<Platform::iNetwork> m_network;
    fRespond m_respond;
    std::atomic<int> m_connections;
    std::atomic<bool> m_stop{false};
    Platform::SocketId m_listener = Platform::noSocket;
    std::mutex m_mutex;
    std::vector<String> m_requests;
    std::thread m_thread;
};

} // namespace loopback
