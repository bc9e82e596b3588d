#include "gatewaymount.h"

#include "cloudgw/gateway.h"

namespace tarvolen::aiproxy {

void mountOnGateway(cloudgw::Gateway &gateway, AiProxyServer &server)
{
    gateway.registerFunction(
        QStringLiteral("ai-proxy"),
        [&server](const cloudgw::FunctionRequest &request) {
            RecordedRequest rec;
            rec.method = request.method;
            rec.path = QStringLiteral("/functions/v1/ai-proxy") + request.subPath;
            rec.headers = request.headers;
            rec.body = request.body;
            server.record(rec);
            const ScriptedReply reply = server.replyFor(rec);
            cloudgw::FunctionResponse out;
            out.status = reply.drop ? 502 : reply.status;
            out.contentType = reply.contentType;
            out.body = reply.body;
            return out;
        },
        false);
}

} // namespace tarvolen::aiproxy
