#pragma once
// One decoded request as its handler sees it, and the answer a handler gives. A handler answers one API
// id, or a few of one family, from the world and may change it; RequestTable.cpp registers each.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devserver/Player.h"
#include "devserver/Record.h"
#include "devserver/Reply.h"
#include "devserver/RequestBody.h"
#include "devserver/ValueFormat.h"

namespace devserver {

class World;

struct Request {
    const RequestBody& body;
    const Fields& fields;
    int list;                  // the key list the table names for the reply
    bool apply;                // whether writes change the world
    Player* caller = nullptr;  // the player the user id names; none for a request that needs no player

    int api() const { return body.api; }
    Player& player() const { return *caller; }
    // Fields by position: as integers (0 when absent), texts ("" when absent) and "%d_" lists.
    std::int64_t update(std::size_t i) const { return Fields::integer(fields.update, i); }
    std::int64_t where(std::size_t i) const { return Fields::integer(fields.where, i); }
    const std::string& updateText(std::size_t i) const;
    const std::string& whereText(std::size_t i) const;
    std::vector<std::int64_t> updateList(std::size_t i) const { return Fields::list(fields.update, i); }
    // Sets each named key of record to the integer of the update field at its position; an empty key
    // passes its field by.
    void setFromUpdate(Record& record, std::initializer_list<std::string_view> keys) const;
};

struct Answer {
    Reply reply;
    bool unknownId = false;  // neither a read nor a write of the world: acknowledged
    bool badValue = false;   // error id 1
    std::string note;        // why, for the log

    // The acknowledgement of an action without data.
    static Answer ack(const Request& request, std::string note = {});
    // rows in the request's list, each with every key of the list in list order.
    static Answer rows(const Request& request, const Rows& rows, std::string note = {});
    // rows in another list (a catalogue's file names its own).
    static Answer rowsInList(const Request& request, int list, const Rows& rows);
    // rows, or when there are none one placeholder: a blank record of the list with these values.
    static Answer rowsOrPlaceholder(const Request& request, Rows rows,
                                    std::initializer_list<std::pair<std::string_view, std::int64_t>> values);
    // An id the world does not answer: acknowledged.
    static Answer unknown(const Request& request, std::string note);
    // Error 1: a value the world cannot take.
    static Answer refused(const Request& request, std::string note);
    // Any other error id, without records.
    static Answer error(const Request& request, int errorId, std::string note);
};

using Handler = Answer (*)(World& world, const Request& request);

// Handlers that serve many ids. Reads of a player table as it stands: the table whose rows follow the
// reply's list. Reads of tables the world keeps no rows for: an empty list. Actions the world only records.
Answer readPart(World& world, const Request& request);
Answer noRows(World& world, const Request& request);
Answer recordOnly(World& world, const Request& request);

}  // namespace devserver
