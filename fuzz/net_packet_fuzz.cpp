// Feeds outside bytes to the network layer's answer side: the 16-bit packet framing over receives of varying
// size, the typed reads of each packet, and the request client answering and listening over the same stream.
#include "engine/net/cMemoryInArch.h"
#include "engine/net/cSockTransition.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

using Platform::eNetError;

// A connection whose peer sends the fuzz input, a few bytes per receive, then closes.
class cFeedNetwork : public Platform::iNetwork
{
public:
    // Keeps only a pointer to the fuzz input and copies nothing, so those bytes must outlive every
    // receive; the read position starts at the beginning.
    cFeedNetwork(const std::uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Opening always succeeds with the same socket id, and every later call ignores whichever id
    // it is given.
    Platform::SocketId openTcp(eNetError& error) override
    {
        error = eNetError::None;
        return 3;
    }
    // Reports WouldBlock, as a non-blocking connect still under way does, so the client goes down
    // its pending-connection path.
    eNetError connect(Platform::SocketId, const Platform::IPv4Address&, UInt16) override
    {
        return eNetError::WouldBlock;
    }
    eNetError setNoDelay(Platform::SocketId, Bool) override { return eNetError::None; }
    eNetError setNonBlocking(Platform::SocketId, Bool) override { return eNetError::None; }
    // Every send claims all of its bytes were written, and the bytes are thrown away.
    Int send(Platform::SocketId, const void*, Int length, eNetError& error) override
    {
        error = eNetError::None;
        return length;
    }
    Int receive(Platform::SocketId, void* buffer, Int size, eNetError& error) override
    {
        error = eNetError::None;
        // Returning 0 with no error is what a peer's orderly close looks like, so once the input
        // runs out the stream ends; a non-positive buffer size also reads nothing.
        if (m_pos >= m_size || size <= 0)
            return 0;
        // The piece sizes follow the input itself, so framing is tried across every kind of split.
        size_t piece = 1 + m_data[m_pos] % 7;
        // For example, a leading byte of 10 gives 1 + 10 % 7 = 4, cut to 2 if only 2 input bytes
        // are left, or to 1 if the caller's buffer holds 1.
        piece = std::min({piece, m_size - m_pos, static_cast<size_t>(size)});
        std::copy(m_data + m_pos, m_data + m_pos + piece, static_cast<std::uint8_t*>(buffer));
        m_pos += piece;
        return static_cast<Int>(piece);
    }
    Bool isWritable(Platform::SocketId, eNetError& error) override
    {
        error = eNetError::None;
        return true;
    }
    Bool isReadable(Platform::SocketId, eNetError& error) override
    {
        error = eNetError::None;
        return true;
    }
    eNetError close(Platform::SocketId) override { return eNetError::None; }
    // There is no server side: listening fails and accept never yields a connection.
    Platform::SocketId listenLoopback(UInt16&, eNetError& error) override
    {
        error = eNetError::Failed;
        return Platform::noSocket;
    }
    Platform::SocketId accept(Platform::SocketId, eNetError& error) override
    {
        error = eNetError::WouldBlock;
        return Platform::noSocket;
    }
    // Any server name resolves to loopback, so setServer's address always parses.
    Bool parseIPv4(const String&, Platform::IPv4Address& address) override
    {
        address = {127, 0, 0, 1};
        return true;
    }
    Bool isNetworkAlive() override { return true; }
    void overrideNetworkAlive(std::optional<Bool>) override {}
    Bool systemProxy(String&, UInt16&) override { return false; }

    // Lets the second pass over the same connection start again from the first input byte.
    void rewind() { m_pos = 0; }
    bool exhausted() const { return m_pos >= m_size; }

private:
    const std::uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Reads a packet the way a protocol user would, choosing each next value by the packet's own bytes.
void readAll(iArch* archive)
{
    // The 256-step cap ends the loop even when a read fails to move the position.
    for (int step = 0; archive != nullptr && !archive->atEnd() && step < 256; ++step)
    {
        unsigned char kind = 0;
        *archive << kind;
        // Kinds 0 to 5 pick a typed read; 6 and 7 fall to the 32-bit default.
        switch (kind % 8)
        {
        case 0:
        {
            String text;
            *archive << text;
            break;
        }
        case 1:
        {
            WString text;
            *archive << text;
            break;
        }
        case 2:
        {
            Int value = 0;
            double precise = 0;
            *archive << value << precise;
            break;
        }
        case 3:
        {
            Vector2 point;
            *archive << point;
            break;
        }
        case 4:
        {
            std::uint64_t wide = 0;
            short narrow = 0;
            *archive << wide << narrow;
            break;
        }
        case 5:
            // Here kind is one of 5, 13, ..., 253, so the jump is often past the packet's end.
            archive->seek(archive->getPos() + kind);
            break;
        default:
        {
            std::uint32_t value = 0;
            *archive << value;
            break;
        }
        }
    }
}

void onAnswer(void*, Int, iArch* answer, Int)
{
    readAll(answer);
}

void onMessage(Byte, iArch* message)
{
    readAll(message);
}

sSockRequest makeRequest()
{
    sSockRequest request;
    // Each request carries the same four bytes.
    Byte framed[] = {2, 0, 0, 1};
    request.request.transfer(framed, sizeof(framed));
    request.answerHandler = &onAnswer;
    return request;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // Ownership moves to the platform, and the raw pointer stays valid until the network is
    // replaced at the end.
    auto owned = std::make_unique<cFeedNetwork>(data, size);
    cFeedNetwork* network = owned.get();
    Platform::installNetwork(std::move(owned));

    cMemoryInArch in;
    in.socket().create();
    // Only a receiveStep result of 1 leads on to reading; an empty packet ends the pass, and reset
    // clears the packet before the next one.
    for (int step = 0; step < 100000; ++step)
    {
        if (in.receiveStep() != 1)
            continue;
        if (in.getSize() == 0)
            break;
        readAll(&in);
        in.reset();
    }

    network->rewind();
    {
        cSockTransition transition;
        transition.setServer("127.0.0.1", 1);
        transition.setHandlers(nullptr, nullptr, &onMessage);
        transition.setActive(true);
        transition.addRequest(makeRequest());
        transition.addRequest(makeRequest());
        // The loop runs while requests wait or the link is up, capped at 20000 frames.
        for (int frame = 0; frame < 20000 && (transition.getQueueSize() > 0 || transition.isConnected()); ++frame)
        {
            transition.process();
            // A stream that never ends a packet would keep the client listening: the owner stops it.
            if (transition.getQueueSize() == 0 && !network->exhausted())
                transition.addRequest(makeRequest());
            // Past 10000 frames the client is stopped, so the loop ends even if the connection
            // stays up.
            if (frame > 10000)
                transition.stop();
        }
    }
    // Removes the network before returning, since it points into input bytes that are gone after
    // this call.
    Platform::installNetwork(nullptr);
    return 0;
}
