#pragma once
// The reply document as the server writes it: complemented header numbers, records whose values are the
// base64 of their plain texts, the maintenance text. Everything a reply may hold, scripted shapes included.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devserver/KeyLists.h"
#include "devserver/Record.h"

namespace devserver {

// The error ids the server itself sends: a value that does not fit its format or names nothing,
// maintenance, an app update, and a user id that names no player.
constexpr int kErrorBadValue = 1;
constexpr int kErrorMaintenance = 1000;
constexpr int kErrorAppUpdate = 2000;
constexpr int kErrorUserStatus = 3000;

// Member name -> plain value, in the order written.
using ReplyRecord = std::vector<std::pair<std::string, std::string>>;

struct Reply {
    enum class Param { Array, Object, Absent, Raw };

    int phpId = 0;  // plain API id; written complemented like every header number
    int status = 0;
    int errorId = 0;
    int list = kAckList;
    int cd = -1;  // the request's, echoed
    Param param = Param::Array;
    std::vector<ReplyRecord> records;            // Object writes the first record only
    std::string rawParam;                        // the JSON text of "param" for Param::Raw
    std::optional<std::string> maintenanceText;  // "param": {"mente_text": base64}

    // The acknowledgement of an action without data: list 83 and one empty record.
    static Reply ack(int api, int cd);
};

// Every key of list from record, in list order; a key the record lacks is written as 0 or "".
ReplyRecord recordByList(const Record& record, int list);

// The JSON text of reply.
std::string writeReply(const Reply& reply);

}  // namespace devserver
