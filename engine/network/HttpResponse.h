// The outcome of one request as its handler sees it: success, status, body and error text. It retains
// its request for its whole life.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"

namespace engine::network {

class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    // Completed, status 2xx and the body read to its end.
    bool isSucceed() const { return _succeed; }
    // The HTTP status, -1 when no response came.
    long getResponseCode() const { return _responseCode; }
    std::vector<char>* getResponseData() { return &_data; }
    HttpRequest* getHttpRequest() const { return _request; }
    const char* getErrorBuffer() const { return _error.c_str(); }

    void setSucceed(bool succeed) { _succeed = succeed; }
    void setResponseCode(long code) { _responseCode = code; }
    void setResponseData(std::vector<char> data) { _data = std::move(data); }
    void setErrorBuffer(const std::string& error) { _error = error; }

private:
    HttpRequest* _request;
    bool _succeed = false;
    long _responseCode = -1;
    std::vector<char> _data;
    std::string _error;
};

}  // namespace engine::network
