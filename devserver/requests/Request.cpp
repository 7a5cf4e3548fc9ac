/*
 * Reads request fields by position and builds the Answers that handlers return. The row builders
 * all end in rowsInList, which encodes each record by a list's keys, while unknown and refused
 * start from ack and error and then raise a flag. Each reply repeats the request's API id and cd.
 * The handlers at the end serve requests that need no code of their own.
 */
#include "devserver/requests/Request.h"

#include <cassert>
#include <utility>

namespace devserver {
namespace {

// A field that wasn't sent reads as empty text. The fallback is static because callers receive a
// reference.
const std::string& fieldText(const std::vector<std::string>& fields, std::size_t i) {
    static const std::string kNone;
    return i < fields.size() ? fields[i] : kNone;
}

}  // namespace

const std::string& Request::updateText(std::size_t i) const {
    return fieldText(fields.update, i);
}

const std::string& Request::whereText(std::size_t i) const {
    return fieldText(fields.where, i);
}

// Keys match update fields by position, and an empty key passes over its field: with {"", "",
// "NUM"} only field 2 is stored, under NUM. Values are stored as integers, so text fields must be
// set separately.
void Request::setFromUpdate(Record& record, std::initializer_list<std::string_view> keys) const {
    std::size_t i = 0;
    for (const std::string_view key : keys) {
        if (!key.empty()) record.set(key, update(i));
        ++i;
    }
}

Answer Answer::ack(const Request& request, std::string note) {
    return {Reply::ack(request.api(), request.body.cd), false, false, std::move(note)};
}

Answer Answer::rows(const Request& request, const Rows& rows, std::string note) {
    Answer answer = rowsInList(request, request.list, rows);
    answer.note = std::move(note);
    return answer;
}

// The list is a parameter because a catalogue's list need not be the one the request names.
Answer Answer::rowsInList(const Request& request, int list, const Rows& rows) {
    Reply reply;
    reply.phpId = request.api();
    reply.cd = request.body.cd;
    reply.list = list;
    reply.records.reserve(rows.size());
    for (const Record& row : rows)
        reply.records.push_back(recordByList(row, list));
    return {std::move(reply), false, false, {}};
}

Answer Answer::rowsOrPlaceholder(const Request& request, Rows rows,
                                 std::initializer_list<std::pair<std::string_view, std::int64_t>> values) {
    // The given values overwrite those of the blank record; when there are rows, they are not
    // used.
    if (rows.empty()) {
        Record placeholder = blankRecord(request.list);
        for (const auto& [key, value] : values)
            placeholder.set(key, value);
        rows.push_back(std::move(placeholder));
    }
    return Answer::rows(request, rows);
}

Answer Answer::unknown(const Request& request, std::string note) {
    // The client gets an ordinary ack, and only unknownId tells the server's side that the id was
    // not served.
    Answer answer = ack(request, std::move(note));
    answer.unknownId = true;
    return answer;
}

Answer Answer::refused(const Request& request, std::string note) {
    // Unlike unknown, this sends an error id in the reply itself.
    Answer answer = error(request, kErrorBadValue, std::move(note));
    answer.badValue = true;
    return answer;
}

Answer Answer::error(const Request& request, int errorId, std::string note) {
    Reply reply;
    reply.phpId = request.api();
    reply.cd = request.body.cd;
    reply.errorId = errorId;
    reply.param = Reply::Param::Absent;
    return {std::move(reply), false, false, std::move(note)};
}

Answer readPart(World&, const Request& request) {
    const PartDef* part = partOfList(request.list);
    // The assert is gone in builds with NDEBUG, so this handler may only serve requests whose list
    // belongs to a player table.
    assert(part && "a part read names the list of a player table");
    return Answer::rows(request, request.player().rows(part->name));
}

Answer noRows(World&, const Request& request) {
    return Answer::rows(request, {});
}

Answer recordOnly(World&, const Request& request) {
    // Acknowledges without touching the world or the player.
    return Answer::ack(request);
}

}  // namespace devserver
