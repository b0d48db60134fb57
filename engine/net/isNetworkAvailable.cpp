/*
 * Answers the HTTP layer's network test from the platform's network service.
 */
#include "engine/net/isNetworkAvailable.h"

#include "platform/Platform.h"

Bool isNetworkAvailable()
{
    return Platform::network().isNetworkAlive();
}
