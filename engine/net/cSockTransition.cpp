/*
 * Runs one queue of requests over a single non-blocking connection, stepped by process once per
 * frame. When the queue is empty or a server packet is partly read, processDirectListen reads the
 * connection. Otherwise the front request is bound to the connection, which is opened on demand,
 * through an HTTP CONNECT tunnel when asked. The request then goes out either as the one test
 * exchange or as a normal exchange awaiting one answer packet. Each outcome ends in a handler call
 * followed by closing the connection or dropping the request by serial, so handlers may change the
 * queue.
 */
#include "engine/net/cSockTransition.h"

#include "engine/core/Guard.h"
#include "engine/core/cTimer.h"
#include "engine/net/cNetAddrIn.h"
#include "platform/Platform.h"

#include <optional>

namespace
{

using Platform::eNetError;

// A proxy reply that grows past this without reaching its blank line fails the tunnel.
constexpr size_t maxTunnelReply = 4096;

Int code(eNetError error)
{
    return static_cast<Int>(error);
}

// A stored error that is neither success nor a call that would have waited.
Bool isFailure(Int error)
{
    return error != 0 && error != code(eNetError::WouldBlock);
}

// "HTTP/1.x 200", then the end of the line or a space and the reason.
Bool isTunnelAccepted(const String& reply)
{
    String line = reply.substr(0, reply.find("\r\n"));
    // "HTTP/1.1 200 OK" passes: it is 15 long, line[7] is '1', the next four characters are " 200"
    // and line[12] is a space. "HTTP/1.1 2000" fails because line[12] is '0'.
    if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || line[7] < '0' || line[7] > '9')
        return false;
    return line.compare(8, 4, " 200") == 0 && (line.size() == 12 || line[12] == ' ');
}

} // namespace

cSockTransition::cSockTransition()
{
    m_listen.reset();
}

cSockTransition::~cSockTransition() noexcept(false)
{
    Engine::guard("cSockTransition::~cSockTransition()", [&] {
        closeConnection();
        m_queue.clear();
    });
}

LongLong cSockTransition::now()
{
    return Platform::clock().wallSeconds();
}

Bool cSockTransition::isDown(Int error)
{
    return error == code(eNetError::NetDown) || error == code(eNetError::NetReset) ||
           error == code(eNetError::ConnectionAborted) || error == code(eNetError::ConnectionReset) ||
           error == code(eNetError::Shutdown);
}

void cSockTransition::setServer(const String& host, UInt16 port)
{
    m_host = host;
    m_port = port;
}

Bool cSockTransition::setProxy(const String& host, UInt16 port)
{
    Bool valid = cNetAddrIn::isValidHost(host);
    // An invalid host clears any earlier proxy, so requests asking for one go direct, since
    // openConnection tunnels only when m_proxyHost is non-empty.
    m_proxyHost = valid ? host : String();
    m_proxyPort = valid ? port : 0;
    return valid;
}

Bool cSockTransition::useSystemProxy()
{
    String host;
    UInt16 port = 0;
    if (!Platform::network().systemProxy(host, port))
        return false;
    return setProxy(host, port);
}

void cSockTransition::setHandlers(fRequestFailed requestFailed, fConnectionDropped connectionDropped,
                                  fServerMessage serverMessage)
{
    m_requestFailed = requestFailed;
    m_connectionDropped = connectionDropped;
    m_serverMessage = serverMessage;
}

void cSockTransition::addRequest(const sSockRequest& request)
{
    Engine::guard("void cSockTransition::addRequest(const sSockRequest &request)", [&] {
        sSockRequest& added = m_queue.emplace_back(request);
        // Serials start at 1, so the 0 that onPacketReceive uses when there is no request never
        // matches a queued one.
        added.serial = m_nextSerial++;
        // The copied sockets may share a handle owned elsewhere; detaching forgets it without
        // closing, and the request gets the live connection only when it reaches the front.
        added.request.socket().detach();
        added.request.restartSending();
        added.tunnelRequest.socket().detach();
        added.answer.socket().detach();
        added.answer.reset();
    });
}

void cSockTransition::stop()
{
    Engine::guard("void cSockTransition::stop()", [&] {
        closeConnection();
        m_queue.clear();
        m_active = false;
    });
}

void cSockTransition::closeConnection()
{
    m_connection.close();
    // The listen archive follows the connection: a new connection starts a new stream.
    m_listen.socket().detach();
    m_listen.reset();
    m_listening = false;
    m_tunneled = false;
}

void cSockTransition::removeRequest(UInt serial)
{
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it)
        if (it->serial == serial)
        {
            m_queue.erase(it);
            return;
        }
}

void cSockTransition::process()
{
    Engine::guard("void cSockTransition::process()", [&] {
        if (!m_active)
            return;
        // A partly read server packet keeps priority over the queue, so its bytes are never taken
        // as an answer.
        if (m_queue.empty() || m_listening)
            processDirectListen();
        else
        {
            sSockRequest& request = m_queue.front();
            Bool ready = true;
            // A front request bound to an older handle is rebound, which restarts its sending from
            // the first byte.
            if (!m_connection.isValid())
                ready = openConnection(request);
            else if (request.request.socket().getHandle() != m_connection.getHandle())
                bind(request);
            // openConnection returns false only when the socket cannot be created, and the request
            // is then reported failed.
            if (!ready)
                onPacketReceive(&request, nullptr, -1);
            else if (!m_tested)
                processDirectTestConnection(request);
            else
                processDirectConnection(request);
        }

        // The countdown falls by each frame's time, so the average is recomputed about once per
        // m_period seconds.
        if (auto* timer = cTimer::getInstance())
            m_countdown -= timer->getFrameTime();
        if (m_countdown <= 0)
        {
            m_countdown += m_period;
            resolveAverageResponceTime();
        }
    });
}

Bool cSockTransition::openConnection(sSockRequest& request)
{
    return Engine::guard("Bool cSockTransition::openConnection(sSockRequest& request)", [&]() -> Bool {
        // Tunnels only when the request asks for it and a proxy host is set.
        Bool tunnel = request.useProxy && !m_proxyHost.empty();
        // A bad server address is the owner's mistake and fails loudly, before any socket exists.
        cNetAddrIn address(tunnel ? m_proxyHost : m_host, tunnel ? m_proxyPort : m_port);
        if (!m_connection.create())
        {
            // Clears the handle, so the next process call tries to create a socket again.
            m_connection.close();
            return false;
        }
        // Failures here are only stored: the following polls and sends find them.
        m_connection.setNonBlocking(true);
        m_connection.setNoDelay();
        m_connection.connect(address);
        m_tunneled = tunnel;
        // bind marks the tunnel open; the tunnel branch below must come after it, to set it back
        // to closed so the CONNECT line goes first.
        bind(request);

        LongLong time = now();
        if (tunnel)
        {
            String line = "CONNECT " + m_host + ":" + std::to_string(m_port) + " HTTP/1.0\r\n\r\n";
            request.tunnelRequest.clear();
            request.tunnelRequest.transfer(line.data(), static_cast<UInt>(line.size()));
            request.tunnelOpen = false;
            request.tunnelReply.clear();
            request.tunnelTime = time;
            if (request.restartClockOnTunnel)
                request.startTime = time;
        }
        else
            request.startTime = time;
        request.connectTime = time;
        request.started = false;
        return true;
    });
}

void cSockTransition::bind(sSockRequest& request)
{
    // The request's archives share the connection's handle, and restarting the send means a packet
    // half sent on an older connection goes again whole.
    request.request.socket() = m_connection;
    request.request.restartSending();
    request.tunnelRequest.socket() = m_connection;
    request.tunnelRequest.restartSending();
    request.answer.socket() = m_connection;
    request.answer.reset();
    LongLong time = now();
    request.startTime = time;
    request.tunnelTime = time;
    request.sent = false;
    request.started = false;
    // On a connection that is already open the way to the server exists: no tunnel to make.
    request.tunnelOpen = true;
}

Int cSockTransition::processTunnel(sSockRequest& request)
{
    return Engine::guard("Int cSockTransition::processTunnel(sSockRequest& request)", [&]() -> Int {
        if (request.tunnelOpen)
            return 1;
        cMemoryOutArch& line = request.tunnelRequest;
        cTcpSocket& socket = line.socket();
        // Phase one sends the CONNECT line. A completed send still returns 0, so the reply is read
        // no earlier than the next call.
        if (line.getSentCount() < static_cast<UInt>(line.getSize()))
        {
            if (!socket.isWritable())
                return isFailure(socket.getLastError()) ? -1 : 0;
            return line.sendAll() < 0 ? -1 : 0;
        }
        // The reply is read a byte at a time so that nothing after its blank line leaves the stream.
        for (;;)
        {
            char byte = 0;
            Int got = socket.recv(&byte, 1);
            if (got < 0)
                return isFailure(socket.getLastError()) ? -1 : 0;
            // The proxy closing before its blank line fails the tunnel.
            if (got == 0)
                return -1;
            request.tunnelReply.push_back(byte);
            if (request.tunnelReply.size() > maxTunnelReply)
                return -1;
            const String& reply = request.tunnelReply;
            // The reply ends at the first CRLF CRLF, checked on its last four bytes after each
            // byte read.
            if (reply.size() >= 4 && reply.compare(reply.size() - 4, 4, "\r\n\r\n") == 0)
            {
                // Only a proxy that accepted the tunnel may see the request.
                if (!isTunnelAccepted(reply))
                    return -1;
                request.tunnelOpen = true;
                return 1;
            }
        }
    });
}

void cSockTransition::endTest(const sSockRequest& request, Int status)
{
    // Later requests go through processDirectConnection. m_testSent is cleared so that a later
    // test starts from sending.
    m_tested = true;
    m_testSent = false;
    onPacketReceive(&request, nullptr, status);
}

void cSockTransition::processDirectTestConnection(sSockRequest& request)
{
    Engine::guard("void cSockTransition::processDirectTestConnection(sSockRequest& request)", [&] {
        LongLong time = now();
        if (!m_testSent)
        {
            Int tunnel = processTunnel(request);
            if (tunnel < 0)
                return endTest(request, -1);
            if (tunnel > 0)
            {
                cTcpSocket& socket = request.request.socket();
                if (socket.isWritable())
                {
                    Int sent = request.request.sendAll();
                    if (sent == 1)
                    {
                        m_testSent = true;
                        request.answer.reset();
                        request.answer.socket() = m_connection;
                        request.answerWaitStart = time;
                        return;
                    }
                    if (sent < 0)
                        return endTest(request, -1);
                }
                else if (isFailure(socket.getLastError()))
                    return endTest(request, -1);
            }
            // While sending, the time-out runs from startTime.
            if (time - request.startTime >= timeoutSeconds)
                endTest(request, -1);
            return;
        }

        cMemoryInArch& answer = request.answer;
        if (answer.socket().isReadable())
        {
            Int result = answer.receiveStep();
            if (result == 1)
            {
                // The peer closing before any answer is a failed exchange, not an answer.
                if (answer.getSize() == 0)
                    return endTest(request, -1);
                // An answer of exactly one byte turns m_probe off; any non-empty answer ends the
                // test with status 1.
                if (answer.getSize() == 1)
                    m_probe = false;
                return endTest(request, 1);
            }
            if (result < 0 && answer.socket().getLastError() != code(eNetError::WouldBlock))
                return endTest(request, -1);
        }
        else if (time - request.answerWaitStart >= timeoutSeconds)
            endTest(request, -1);
    });
}

void cSockTransition::processDirectConnection(sSockRequest& request)
{
    Engine::guard("void cSockTransition::processDirectConnection(sSockRequest& request)", [&] {
        LongLong time = now();
        // The time-out clock is startTime while sending, and answerWaitStart once the packet is
        // out.
        LongLong since = request.startTime;
        if (!request.sent)
        {
            Int tunnel = processTunnel(request);
            // When the tunnel is still pending or the socket is not writable, this frame only
            // checks the time-out.
            if (tunnel > 0 && request.request.socket().isWritable())
            {
                // Marks the request as in flight, so resolveAverageResponceTime counts its elapsed
                // time.
                request.started = true;
                Int sent = request.request.sendAll();
                if (sent == 1)
                {
                    request.sent = true;
                    request.answer.reset();
                    request.answerWaitStart = time;
                    return;
                }
                Int error = request.request.socket().getLastError();
                // A zero return or a would-block error just waits for the next frame.
                if (sent < 0 && isFailure(error))
                    return onConnectionDropped(error);
            }
            else if (tunnel < 0)
                // The proxy refused or broke the tunnel: this request fails like an empty answer.
                return reportFailure(request);
        }
        else
        {
            since = request.answerWaitStart;
            cMemoryInArch& answer = request.answer;
            if (answer.socket().isReadable())
            {
                Int result = answer.receiveStep();
                Int error = answer.socket().getLastError();
                // A complete non-empty answer is delivered, while a complete empty one counts as a
                // failed request.
                if (result == 1 && answer.getSize() != 0)
                    return onPacketReceive(&request, &answer, 1);
                if (result == 1)
                    return reportFailure(request);
                if ((result < 0 && error != code(eNetError::WouldBlock)) || (result == 0 && isDown(error)))
                    return onConnectionDropped(error);
            }
        }
        // With the 15-second limit, a request sent at 100 s times out on the first frame at or
        // after 115 s.
        if (time - since >= timeoutSeconds)
            onTimeout(request);
    });
}

void cSockTransition::reportFailure(sSockRequest& request)
{
    // Copied before onPacketReceive removes the request, and that copy is what the failed handler
    // receives.
    std::optional<sSockRequest> copy;
    if (request.reportOnFailure)
        copy = request;
    onPacketReceive(&request, nullptr, -1);
    if (copy)
    {
        // Every other queued request is dropped without its own handler being called.
        m_queue.clear();
        if (m_requestFailed != nullptr)
            m_requestFailed(*copy);
    }
}

void cSockTransition::onTimeout(sSockRequest& request)
{
    Engine::guard("void cSockTransition::onTimeout(sSockRequest& request)", [&] {
        // Handlers may change the queue: everything needed afterwards is taken first.
        std::optional<sSockRequest> copy;
        if (request.reportOnFailure)
            copy = request;
        UInt serial = request.serial;
        fAnswerHandler handler = request.answerHandler;
        void* userData = request.userData;
        Int argument = request.argument;
        if (handler != nullptr)
            handler(userData, argument, nullptr, -1);
        // A time-out always closes the connection, so the next request opens a fresh one.
        closeConnection();
        if (copy)
        {
            m_queue.clear();
            if (m_requestFailed != nullptr)
                m_requestFailed(*copy);
        }
        else
            removeRequest(serial);
    });
}

void cSockTransition::onConnectionDropped(Int error)
{
    Engine::guard("void cSockTransition::onConnectionDropped(Int error)", [&] {
        // A dropped connection empties the whole queue silently. Only the dropped handler is told,
        // with whether the error means the network went down.
        Bool down = isDown(error);
        closeConnection();
        m_queue.clear();
        if (m_connectionDropped != nullptr)
            m_connectionDropped(down);
    });
}

void cSockTransition::processDirectListen()
{
    Engine::guard("void cSockTransition::processDirectListen()", [&] {
        // m_listening stays true while a packet is partly received, so process keeps returning
        // here even with requests queued.
        m_listening = true;
        if (!m_connection.isValid())
        {
            m_listening = false;
            return;
        }
        if (!m_listen.socket().isValid())
        {
            // The listen archive is rebound here because closeConnection detached it from the old
            // connection.
            m_listen.socket() = m_connection;
            m_listen.reset();
        }
        if (!m_listen.socket().isReadable())
        {
            // Listening continues only while m_listen is in the middle of a packet; otherwise the
            // queue gets the next turn.
            m_listening = m_listen.isReceiving();
            return;
        }
        Int result = m_listen.receiveStep();
        if (result == 1)
        {
            m_listening = false;
            // "receive zero size packet, order to close"
            if (m_listen.getSize() == 0)
                return onPacketReceive(nullptr, nullptr, -1);
            onPacketReceive(nullptr, &m_listen, 1);
            // Reset after the handler, so the next server packet is read from its start.
            m_listen.reset();
        }
        else if (result == 0 && isDown(m_listen.socket().getLastError()))
            m_listening = false;
    });
}

void cSockTransition::onPacketReceive(const sSockRequest* request, cMemoryInArch* answer, Int status)
{
    Engine::guard("void cSockTransition::onPacketReceive(const sSockRequest*, cMemoryInArch*, Int)", [&] {
        // Handlers may change the queue: everything needed afterwards is taken first.
        fAnswerHandler handler = request != nullptr ? request->answerHandler : nullptr;
        void* userData = request != nullptr ? request->userData : nullptr;
        Int argument = request != nullptr ? request->argument : 0;
        UInt serial = request != nullptr ? request->serial : 0;
        LongLong startTime = request != nullptr ? request->startTime : 0;

        // A failure always closes the connection, and the request is removed after its handler has
        // run.
        if (status == -1)
        {
            if (handler != nullptr)
            {
                handler(userData, argument, nullptr, -1);
                // The elapsed time since startTime becomes one response-time sample.
                addResponceTime(static_cast<Float>(now() - startTime));
            }
            closeConnection();
            // A request told of its failure is done; it is never reported twice.
            removeRequest(serial);
            return;
        }
        if (answer != nullptr)
        {
            // The first byte of every packet is its type; a non-zero type marks a server message,
            // not this request's answer.
            Byte type = 0;
            *answer << type;
            if (type != 0)
            {
                if (m_serverMessage != nullptr)
                    m_serverMessage(type, answer);
                // The current request keeps waiting for its own answer, if it is still there.
                if (request == nullptr || (!m_queue.empty() && m_queue.front().serial == serial))
                    answer->reset();
                return;
            }
        }
        if (handler != nullptr)
        {
            handler(userData, argument, answer, status);
            addResponceTime(static_cast<Float>(now() - startTime));
        }
        // With no request the serial is 0, which matches nothing in the queue.
        removeRequest(serial);
    });
}

void cSockTransition::addResponceTime(Float seconds)
{
    // Up to ten samples are kept. The eleventh forces an averaging pass and is not stored itself.
    if (m_sampleCount < sampleCapacity)
        m_samples[m_sampleCount++] = seconds;
    else
        resolveAverageResponceTime();
}

void cSockTransition::resolveAverageResponceTime()
{
    Float sum = 0;
    for (Int i = 0; i < m_sampleCount; ++i)
        sum += m_samples[i];
    Int count = m_sampleCount;
    // A front request in flight adds its elapsed time as one more sample; samples 2 and 4 plus a
    // request started 3 s ago average to 3.
    if (!m_queue.empty() && m_queue.front().started)
    {
        sum += static_cast<Float>(now() - m_queue.front().startTime);
        ++count;
    }
    // With no samples and nothing in flight, the average keeps its previous value.
    if (count > 0)
        m_average = sum / static_cast<Float>(count);
    m_countdown = m_period;
    m_sampleCount = 0;
}
