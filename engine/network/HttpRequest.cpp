/*
 * Builds requests and pairs the response's retain of its request with the release in its
 * destructor.
 */
#include "engine/network/HttpRequest.h"

#include <new>

#include "engine/network/HttpResponse.h"

namespace engine::network {

HttpRequest* HttpRequest::create() {
    auto* request = new (std::nothrow) HttpRequest();
    if (request) request->autorelease();
    return request;
}

void HttpRequest::setRequestData(const char* data, std::size_t length) {
    // A null pointer gives an empty body, whatever length was passed.
    if (!data) length = 0;
    _data.assign(data, data + length);
}

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {
    if (_request) _request->retain();
}

HttpResponse::~HttpResponse() {
    if (_request) _request->release();
}

}  // namespace engine::network
