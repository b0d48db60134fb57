// The network service of every platform library: real sockets also in tests, which talk to local peers only.
#include "platform/Platform.h"
#include "platform/posix/cPosixNetwork.h"

namespace Platform
{

std::unique_ptr<iNetwork> createNetwork()
{
    return std::make_unique<posix::cPosixNetwork>();
}

} // namespace Platform
