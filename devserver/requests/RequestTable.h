#pragma once
// The requests the server knows: for each API id its value formats, whom it needs, the key list of its
// reply and its handler, in one table (RequestTable.cpp). A new request is one handler and one line there.
#include <string_view>

#include "devserver/RequestBody.h"
#include "devserver/ValueFormat.h"
#include "devserver/requests/Request.h"

namespace devserver {

struct Route {
    enum class Kind {
        Open,    // needs no player: the catalogues, and the logins by UUID
        Read,    // answers for the player the user id names
        Write,   // changes that player; acknowledged without its handler when writes are not applied
        Result,  // changes that player and replies with what it did: the handler runs either way and
                 // changes nothing when writes are not applied
    };

    int api;
    std::string_view update;  // the value formats (ValueFormat.h)
    std::string_view where;
    Kind kind;
    int list;  // the key list of the reply
    Handler handler;
};

// The table's line for api; nothing for an id it does not list.
const Route* findRoute(int api);

// Answers one decoded request: reads from the world, writes change it (unless applyWrites is false).
// Catalogues and the logins need no player; every other request needs one named by its user id.
Answer answerRequest(World& world, const RequestBody& body, const Fields& fields, bool applyWrites);

}  // namespace devserver
