#pragma once

#include "aiproxyserver.h"

namespace tarvolen::cloudgw {
class Gateway;
}

namespace tarvolen::aiproxy {

// Hosts the stand-in at functions/v1/ai-proxy of the backend gateway, taking
// calls without Authorization as the deployed function does. Delays and
// dropped connections are the bare server's; here every answer is at once.
void mountOnGateway(cloudgw::Gateway &gateway, AiProxyServer &server);

} // namespace tarvolen::aiproxy
