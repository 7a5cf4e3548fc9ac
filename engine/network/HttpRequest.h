// One HTTP request as the game builds it: address, method, raw body, tag and the handler its response
// goes to. It owns a copy of the body; the client retains it until the response is delivered or dropped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine::network {

class HttpClient;
class HttpResponse;

using HttpResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };

    // An autoreleased request; `new HttpRequest` with a matching release works as well.
    static HttpRequest* create();
    HttpRequest() = default;

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    // Copies `length` bytes; they are sent as they are, with that length.
    void setRequestData(const char* data, std::size_t length);
    const std::vector<char>& getRequestData() const { return _data; }
    std::size_t getRequestDataSize() const { return _data.size(); }
    void setTag(const std::string& tag) { _tag = tag; }
    const char* getTag() const { return _tag.c_str(); }
    void setResponseCallback(HttpResponseCallback callback) { _callback = std::move(callback); }
    const HttpResponseCallback& getResponseCallback() const { return _callback; }

private:
    std::string _url;
    Type _type = Type::GET;
    std::vector<char> _data;
    std::string _tag;
    HttpResponseCallback _callback;
};

}  // namespace engine::network
