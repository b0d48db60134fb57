#pragma once
// A request-and-answer client over one non-blocking TCP connection to one server, stepped once per frame by
// the frame driver: requests go one at a time, each matched with the next answer packet; packets the server
// sends by itself go to a handler by their type byte. Nothing here waits on the network.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"
#include "engine/net/cMemoryInArch.h"
#include "engine/net/cMemoryOutArch.h"
#include "engine/net/cTcpSocket.h"

#include <list>

// Told of the answer (status 1, the archive positioned after the type byte; none after the first exchange)
// or of the failure (status -1, no archive).
using fAnswerHandler = void (*)(void* userData, Int argument, iArch* answer, Int status);

struct sSockRequest
{
    // The whole packet: the 16-bit little-endian length, then the payload.
    cMemoryOutArch request;
    void* userData = nullptr;
    Int argument = 0;
    fAnswerHandler answerHandler = nullptr;
    LongLong startTime = 0;
    cMemoryOutArch tunnelRequest;
    LongLong tunnelTime = 0;
    cMemoryInArch answer;
    LongLong answerWaitStart = 0;
    Bool sent = false;
    // Go through the configured HTTP proxy with a CONNECT tunnel when this request opens the connection.
    Bool useProxy = false;
    Bool tunnelOpen = false;
    Bool restartClockOnTunnel = false;
    // On a time-out or an empty answer the whole queue is dropped and the request-failed handler gets a copy.
    Bool reportOnFailure = false;
    LongLong connectTime = 0;
    Bool started = false;
    String name;
    // The proxy's reply to the tunnel line, up to its blank line.
    String tunnelReply;
    // Tells this request from the ones queued after it, whatever handlers do to the queue meanwhile.
    UInt serial = 0;
};

using fRequestFailed = void (*)(sSockRequest request);
using fConnectionDropped = void (*)(Bool networkDown);
using fServerMessage = void (*)(Byte type, iArch* message);

class cSockTransition : public Engine::cSingleton<cSockTransition>
{
public:
    static constexpr LongLong timeoutSeconds = 15;
    static constexpr Int sampleCapacity = 10;

    cSockTransition();
    ~cSockTransition() noexcept(false) override;

    // The per-frame step; nothing while inactive.
    void process();
    // Closes the connection, empties the queue and deactivates.
    void stop();
    // True for the errors that mean the network or the connection went down.
    static Bool isDown(Int error);
    void addResponceTime(Float seconds);
    void resolveAverageResponceTime();

    // The owner's start-up. The host is a dotted IPv4 address (a bad one fails when the connection opens).
    void setServer(const String& host, UInt16 port);
    // The HTTP proxy for requests that ask for one; false (and no proxy) unless the host is a dotted address.
    Bool setProxy(const String& host, UInt16 port);
    // Takes the user's configured proxy, when it is given as a dotted address.
    Bool useSystemProxy();
    void setHandlers(fRequestFailed requestFailed, fConnectionDropped connectionDropped, fServerMessage serverMessage);
    void setPeriod(Float seconds) { m_period = seconds; }
    void setActive(Bool active) { m_active = active; }
    void setProbe(Bool probe) { m_probe = probe; }
    void setTested(Bool tested) { m_tested = tested; }
    // Appends a request whose request archive holds a whole packet.
    void addRequest(const sSockRequest& request);

    Bool isActive() const { return m_active; }
    Bool isProbe() const { return m_probe; }
    Bool isTested() const { return m_tested; }
    Bool isListening() const { return m_listening; }
    Bool isConnected() const { return m_connection.isValid(); }
    size_t getQueueSize() const { return m_queue.size(); }
    Float getAverageResponceTime() const { return m_average; }
    Int getSampleCount() const { return m_sampleCount; }

private:
    void onPacketReceive(const sSockRequest* request, cMemoryInArch* answer, Int status);
    void processDirectListen();
    void processDirectTestConnection(sSockRequest& request);
    void processDirectConnection(sSockRequest& request);
    void onTimeout(sSockRequest& request);
    // Reports the request with -1; one that asks for it takes the whole queue with it to the failed handler.
    void reportFailure(sSockRequest& request);
    void onConnectionDropped(Int error);
    Bool openConnection(sSockRequest& request);
    void bind(sSockRequest& request);
    // 1 when the request may be sent (no tunnel, or the proxy accepted it), 0 to wait, -1 when it failed.
    Int processTunnel(sSockRequest& request);
    void endTest(const sSockRequest& request, Int status);
    void closeConnection();
    void removeRequest(UInt serial);
    static LongLong now();

    std::list<sSockRequest> m_queue;
    cTcpSocket m_connection;
    UInt16 m_port = 0;
    String m_host;
    String m_proxyHost;
    UInt16 m_proxyPort = 0;
    // The connection was opened through the proxy and its tunnel is the way to the server.
    Bool m_tunneled = false;
    Bool m_probe = true;
    Bool m_tested = false;
    Bool m_testSent = false;
    Bool m_listening = false;
    Bool m_active = false;
    cMemoryInArch m_listen;
    fRequestFailed m_requestFailed = nullptr;
    fConnectionDropped m_connectionDropped = nullptr;
    fServerMessage m_serverMessage = nullptr;
    Int m_sampleCount = 0;
    Float m_samples[sampleCapacity] = {};
    Float m_average = 0;
    Float m_countdown = 0;
    Float m_period = 0;
    UInt m_nextSerial = 1;
};
