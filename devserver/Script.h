#pragma once
// What a test can make the server answer for one API id, in place of (or on top of) the world's reply.
// Every member left unset keeps the world's behaviour; a script with nothing set answers from the world.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct Script {
    // Applies only to a request whose decoded texts equal these.
    std::optional<std::string> matchUpdate;
    std::optional<std::string> matchWhere;
    bool sticky = false;  // stays queued for every later request of the id

    // Reply members.
    std::optional<int> errorId;  // 1000 answers with maintenanceText; 2000 keeps the records
    std::string maintenanceText;
    std::optional<int> status;
    std::optional<int> list;   // any number, also 0 or one outside 1..88
    std::optional<int> phpId;  // a wrong id for listener tests
    std::optional<std::vector<std::map<std::string, std::string>>> records;  // plain texts, base64-encoded
    std::optional<std::string> param;  // the JSON text of "param" verbatim
    bool paramAsObject = false;        // the first record as an object instead of an array
    std::optional<std::string> body;   // the whole body verbatim ("" is an empty body)

    // Transport. A status other than 2xx and a closed transfer leave the world untouched, like a failure.
    int failTransfers = 0;  // the next n transfers fail before the world is touched
    int httpStatus = 200;
    bool close = false;  // no answer at all

    // Timing: a delay in frames (milliseconds on loopback), or held until released.
    std::optional<int> delay;
    bool hold = false;

    // Whether the world still takes the request's write.
    bool applyWrite = true;
};

}  // namespace devserver
